#include "presentation/features/orders/view/orders_screen.h"

#include "core/state/app_scope.h"
#include "presentation/features/orders/controller/orders_controller.h"

namespace qv {

struct OrdersScreen::Ui {};

OrdersScreen::OrdersScreen(AppScope &scope, OrdersScreenArgs args, QWidget *parent)
    : QWidget(parent), m_controller(scope.share<OrdersController>()), m_args(std::move(args)),
      m_ui(std::make_unique<Ui>()) {}

OrdersScreen::~OrdersScreen() = default;

OrdersScreenContext OrdersScreen::context() const { return {}; }
void OrdersScreen::toggleOrderMark(const QString &) {}
void OrdersScreen::toggleMarkingMode() {}
void OrdersScreen::exitMarkingMode(bool) {}
QString OrdersScreen::periodLabel(const OrdersState &, const QDateTime &) { return {}; }
QList<OrderSummary> OrdersScreen::filterOrdersLocally(const QList<OrderSummary> &orders, const OrdersState &,
                                                      const std::optional<QString> &, bool) {
    return orders;
}
bool OrdersScreen::sameUser(const std::optional<QString> &, const std::optional<QString> &) { return false; }
QString OrdersScreen::counterpartyLabel(const std::optional<QString> &) { return {}; }
QString normalizeMarkedOrderNumber(const QString &orderNumber) { return orderNumber.trimmed(); }

}  // namespace qv
