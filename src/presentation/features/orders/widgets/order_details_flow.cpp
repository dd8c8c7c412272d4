#include "presentation/features/orders/widgets/order_details_flow.h"

namespace qv {

QCoro::Task<> openOrderDetails(QWidget *, QString) { co_return; }

}  // namespace qv
