#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace qv {

// The brand row at the top of the desktop drawer: the word mark "Quarvex_" in
// two colours and, when an action is given, the compact "Ler cupom" button.
class DrawerBrandHeader : public QWidget {
    Q_OBJECT
public:
    static inline const QString kLerCupomLabel = QStringLiteral("Ler cupom");
    static constexpr QRgb kBrandGreen = 0xFF43E97B;

    explicit DrawerBrandHeader(std::function<void()> onLerCupom = {}, QWidget *parent = nullptr);

    QLabel *wordMark() const { return m_wordMark; }
    // Null when no action was given.
    QToolButton *lerCupomButton() const { return m_lerCupom; }

    // The word mark's rich text for the look (monochrome or not).
    static QString wordMarkHtml(bool monochrome);

private:
    QLabel *m_wordMark = nullptr;
    QToolButton *m_lerCupom = nullptr;
};

}  // namespace qv
