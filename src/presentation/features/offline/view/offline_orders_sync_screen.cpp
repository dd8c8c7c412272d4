#include "presentation/features/offline/view/offline_orders_sync_screen.h"

#include "presentation/routing/router.h"

namespace qv {

OfflineOrdersSyncScreen::OfflineOrdersSyncScreen(QWidget *parent) : QWidget(parent) {}

OfflineOrdersSyncScreen::~OfflineOrdersSyncScreen() { Q_EMIT closed(); }

QCoro::Task<> OfflineOrdersSyncScreen::reload() { co_return; }

QCoro::Task<> OfflineOrdersSyncScreen::syncSelected(bool) { co_return; }

void OfflineOrdersSyncScreen::setTicked(const QString &, bool) {}

QString OfflineOrdersSyncScreen::supplierLabel(const OfflineOrderRow &row) { return row.supplierName; }

QString OfflineOrdersSyncScreen::orderLabel(const OfflineOrderRow &row) { return row.supplierName; }

std::optional<QJsonObject> OfflineOrdersSyncScreen::decodePayload(const QString &) { return std::nullopt; }

QCoro::Task<OfflineSyncProgress> OfflineOrdersSyncScreen::syncOneInteractive(OfflineOrderRow) { co_return {}; }

QCoro::Task<std::optional<qint64>> OfflineOrdersSyncScreen::editOrderPaymentRecord(OfflineOrderRow) {
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>> OfflineOrdersSyncScreen::resolveExistingOnlinePayment(OfflineOrderRow) {
    co_return std::nullopt;
}

QCoro::Task<> OfflineOrdersSyncScreen::dismissOrder(OfflineOrderRow) { co_return; }

void OfflineOrdersSyncScreen::render() {}

QCoro::Task<> openOfflineOrdersSyncScreen(QWidget *context) {
    auto pushing = Router::pushPageFrom(context, new OfflineOrdersSyncScreen);
    co_await std::move(pushing);
}

}  // namespace qv
