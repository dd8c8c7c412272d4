/*
 * Answers a request for the digital term with an info dialog, tagged with the order number when
 * there is one, and reports no acceptance once it ends.
 */
#include "presentation/features/orders/widgets/order_termo_digital_launcher.h"

#include "presentation/widgets/dialog/quarv_dialog.h"

using namespace Qt::Literals::StringLiterals;

namespace qv {

QCoro::Task<bool> abrirTermoDigitalParaPedido(QWidget *context, QString operatorName, QString orderNumber) {
    Q_UNUSED(operatorName);
    QuarvDialogOptions options;
    options.message = OrderTermoDigitalTexts::kNotAvailable;
    const QString number = orderNumber.trimmed();
    // A blank number, such as two spaces, trims to empty and leaves the chip unset.
    if (!number.isEmpty()) {
        options.contextChip = u"Pedido "_s + number;
    }
    auto telling = showQuarvDialog(context, u"Termo digital"_s, QuarvDialogType::info, std::move(options));
    co_await std::move(telling);
    co_return false;
}

}  // namespace qv
