/*
 * Decides whether a purchase or sale needs a question about the other flow's counterparty, and
 * asks it. The message function holds the whole rule, and the coroutine opens a dialog only when
 * it gets a text back.
 */
#include "presentation/features/sales/widgets/counterparty_mix_warning_dialog.h"

#include "presentation/widgets/dialog/confirm_action_dialog.h"

namespace qv {

using namespace Qt::StringLiterals;

std::optional<QString> counterpartyMixWarningMessage(CounterpartyMixFlow flow, const std::optional<QString> &supplier,
                                                     const std::optional<QString> &client) {
    // A missing name and one of blanks both become empty here, and either means no question.
    const QString supplierText = supplier.value_or(QString()).trimmed();
    const QString clientText = client.value_or(QString()).trimmed();
    // The comparison is exact after trimming: "Sol " equals "Sol", while "SOL" and "Sol" count as
    // different and are asked about.
    if (supplierText.isEmpty() || clientText.isEmpty() || supplierText == clientText) {
        return std::nullopt;
    }
    if (flow == CounterpartyMixFlow::purchase) {
        return u"Há um cliente selecionado no fluxo de vendas: \""_s + clientText +
               u"\". Deseja continuar a compra com o fornecedor \""_s + supplierText + u"\"?"_s;
    }
    return u"Há um fornecedor selecionado no fluxo de compras: \""_s + supplierText +
           u"\". Deseja continuar a venda para o cliente \""_s + clientText + u"\"?"_s;
}

QCoro::Task<bool> confirmCounterpartyMix(QWidget *parent, CounterpartyMixFlow flow, std::optional<QString> supplier,
                                         std::optional<QString> client) {
    const std::optional<QString> message = counterpartyMixWarningMessage(flow, supplier, client);
    if (!message) {
        // Nothing to ask counts as consent, so callers can go on without a case of their own.
        co_return true;
    }
    QuarvConfirmActionOptions options;
    options.cancelLabel = u"Cancelar"_s;
    auto asking = showConfirmActionDialog(parent, u"Cliente e fornecedor diferentes"_s, *message, u"Continuar"_s,
                                          std::move(options));
    const bool goOn = co_await std::move(asking);
    co_return goOn;
}

}  // namespace qv
