/*
 * Completes with false at once, showing nothing and ignoring both arguments.
 */
#include "presentation/features/orders/widgets/order_termo_session_dialog.h"

namespace qv {

QCoro::Task<bool> showTermoDigitalSessionDialog(QWidget *, std::shared_ptr<TermoDigitalSession>) {
    co_return false;
}

}  // namespace qv
