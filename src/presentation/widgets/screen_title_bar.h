#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QIcon;
class QLabel;
class QToolButton;

namespace qv {

// The title bar of a full-page screen shown outside the shell: the primary
// colour across the top, an optional back arrow, the title, then whatever the
// screen adds at the right (a save button, the notification bell).
//
// The screens that show it inside the shell hide it there themselves; the bar
// only draws and reports the back arrow's click.
// Whether `widget` sits inside the application shell (an AppShell among its
// ancestors): a screen there hides its own title bar, the shell's top shows.
bool isInsideAppShell(const QWidget *widget);

class ScreenTitleBar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        // The bar's object name (tests and style sheets find it by it).
        QString objectName;
        // A back arrow at the left with this tool tip; none when empty.
        QString backToolTip;
        // The object name of the back arrow.
        QString backObjectName;
        // The notification bell at the right end.
        bool notificationBell = false;
    };

    explicit ScreenTitleBar(Options options, QWidget *parent = nullptr);

    // Adds a widget at the right, before the bell; the bar becomes its parent.
    void addTrailing(QWidget *widget);
    // Adds an auto-raised white icon button at the right, its tool tip also
    // its accessible name.
    QToolButton *addTrailingAction(const QIcon &icon, const QString &toolTip, const QString &objectName);
    // The back arrow pops the full page that holds `page`, or closes `page`
    // when it was not opened as one.
    void popPageOrCloseOnBack(QWidget *page);
    void setTitle(const QString &title);
    // The back arrow, or null when the bar has none.
    QToolButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }

signals:
    void backClicked();

private:
    QHBoxLayout *m_layout = nullptr;
    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    int m_trailingIndex = 0;
};

}  // namespace qv
