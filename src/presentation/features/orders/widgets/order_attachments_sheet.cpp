#include "presentation/features/orders/widgets/order_attachments_sheet.h"

namespace qv {

QCoro::Task<> showOrderAttachmentsSheet(QWidget *, OrderAttachmentsSheetOptions) {
    co_return;
}

}  // namespace qv
