#include "presentation/features/offline/view/offline_shell_screen.h"

#include "presentation/features/offline/view/offline_orders_tab.h"

#include <QTabBar>

namespace qv {

OfflineShellScreen::OfflineShellScreen(QWidget *parent)
    : QWidget(parent), TabResetOnActivateMixin(this), m_tabs(new QTabBar(this)) {}

OfflineShellScreen::~OfflineShellScreen() = default;

void OfflineShellScreen::refreshOrdersTab() {}
void OfflineShellScreen::editOrder(const OfflineOrderRow &) {}
void OfflineShellScreen::exitOffline() {}
void OfflineShellScreen::rebuildTabs() {}

}  // namespace qv
