/*
 * Drives the drawer through real window clicks, polling for widgets instead of assuming they are
 * ready. chooseInDrawer() waits for the menu button, clicks it, waits for the entry and hands that
 * to clickWhereItRests(). A missing button or entry comes back as an assertion failure.
 */
#include "drawer_steps.h"

#include "async_helpers.h"
#include "widget_helpers.h"

#include "presentation/widgets/desktop_drawer_menu_button.h"

#include <QAbstractButton>
#include <QPoint>

#include <chrono>

namespace qv::test {

using namespace std::chrono_literals;

void clickWhereItRests(QWidget *widget) {
    scrollIntoView(widget);
    // No earlier position exists yet, so the click needs two equal readings in a row, 30 ms apart.
    QPoint at(-1, -1);
    waitUntil([&] {
        const QPoint now = widget->mapTo(widget->window(), widget->rect().center());
        const bool still = now == at;
        at = now;
        pumpEvents(30ms);
        return still;
    });
    clickThroughWindow(widget);
}

::testing::AssertionResult chooseInDrawer(QWidget *root, const QString &title) {
    DesktopDrawerMenuButton *menu = nullptr;
    if (!waitUntil([&] { return (menu = shownIn<DesktopDrawerMenuButton>(root)) != nullptr; }, 10000ms)) {
        return ::testing::AssertionFailure() << "no menu button shows";
    }
    clickThroughWindow(menu);
    // Every entry of the drawer is a tile of that name.
    QAbstractButton *entry = nullptr;
    const bool listed = waitUntil([&] {
        // Reset on each poll, so a match from an earlier pass is not reused.
        entry = nullptr;
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>(QStringLiteral("drawerEntry"))) {
            if (b->isVisible() && b->text() == title) {
                entry = b;
            }
        }
        return entry != nullptr;
    });
    if (!listed) {
        return ::testing::AssertionFailure() << "the drawer lists no \"" << title.toStdString() << "\"";
    }
    clickWhereItRests(entry);
    return ::testing::AssertionSuccess();
}

}  // namespace qv::test
