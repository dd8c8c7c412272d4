#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QVBoxLayout;

namespace qv {

struct MobileFanFabAction {
    QString label;  // also part of the button's identifier
    QuarvIcon icon;
    std::function<void()> onPressed;
    bool enabled = true;
};

// One floating button in the corner that fans its actions out above it as
// labelled floating buttons, the first action nearest to it.
class MobileFanFabMenu : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QList<MobileFanFabAction> actions;
        QString tag;  // unique on the page
        QString openLabel = QStringLiteral("Acoes");
        QString closeLabel = QStringLiteral("Fechar");
    };

    explicit MobileFanFabMenu(Config config, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    void toggle() { setOpen(!m_open); }

    QAbstractButton *mainButton() const { return m_main; }
    // The action buttons as shown, top to bottom (empty while closed).
    QList<QAbstractButton *> shownActionButtons() const;

Q_SIGNALS:
    void openChanged(bool open);

private:
    void press(int index);
    void refresh();

    Config m_config;
    bool m_open = false;
    QVBoxLayout *m_layout = nullptr;
    QList<QAbstractButton *> m_actions;  // in the order of the list
    QAbstractButton *m_main = nullptr;
};

}  // namespace qv
