#include "presentation/features/offline/view/offline_catalog_sync_screen.h"

#include "presentation/routing/router.h"

namespace qv {

OfflineCatalogSyncScreen::OfflineCatalogSyncScreen(QWidget *parent) : QWidget(parent) {}

OfflineCatalogSyncScreen::~OfflineCatalogSyncScreen() { Q_EMIT closed(); }

QCoro::Task<> openOfflineCatalogSyncScreen(QWidget *context) {
    auto pushing = Router::pushPageOver(context, new OfflineCatalogSyncScreen);
    co_await std::move(pushing);
}

}  // namespace qv
