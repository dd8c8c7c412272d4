#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;

namespace qv {

// One shortcut of the settings hub: its symbol in a round badge, the title in
// bold, one sentence under it and a small "Abrir" label at the bottom right.
// The whole card reacts to a click (and to Enter or Space when focused) and
// runs its action.
class SettingsShortcutCard : public QFrame {
    Q_OBJECT
public:
    static inline const QString kOpen = QStringLiteral("Abrir");
    static constexpr QRgb kAccent = 0xFF3B82F6;

    SettingsShortcutCard(QuarvIcon icon, QString title, QString subtitle, std::function<void()> onTap,
                         QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_subtitle;
    std::function<void()> m_onTap;
};

}  // namespace qv
