/*
 * Takes a credit grant from the check before a purchase to the link made after the cash desk
 * confirms it. executarAntesDaConcessao() awaits simulation, decision and registration in that
 * order and reports how far it got through a status and flags. The functions that read JSON work
 * out its inputs: the client's key, and the movement type with its amount.
 * vincularAposConfirmacaoCaixa() later ties the registered request to the movement named in the
 * confirmation. A separate question lets the operator go on when the credit analysis failed.
 */
#include "presentation/features/clients/widgets/credito_concessao_flow.h"

#include "core/utils/number_text.h"

#include "core/utils/json_values.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/widgets/credito_concessao_decisao_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QJsonArray>
#include <QPointer>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// A JSON number as it is; else its text with "," read as "."; 0 otherwise.
double partValue(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    // An unreadable text becomes 0, so concessaoNaCompra() passes over that part and still adds up
    // the others.
    return tryParseServiceDecimal(QJsonValue(jsonText(value))).value_or(0);
}

}  // namespace

QCoro::Task<bool> askContinuarSemAnaliseDeCredito(QWidget *context, QString title) {
    QuarvDialogOptions options;
    // The title selects the message by exact match; any title other than kRegistrationFailed gets
    // the one about the unavailable simulation.
    options.message = title == CreditoConcessaoGateTexts::kRegistrationFailed
                          ? CreditoConcessaoGateTexts::kRegistrationFailedMessage
                          : CreditoConcessaoGateTexts::kSimulationUnavailableMessage;
    options.priority = QuarvDialogPriority::important;
    options.barrierDismissible = false;
    options.actions = QList<QuarvDialogAction>{{CreditoConcessaoGateTexts::kBack, false, false, false},
                                               {CreditoConcessaoGateTexts::kContinue, true, true, false}};
    auto asking = showQuarvDialog(context, title, QuarvDialogType::warning, std::move(options));
    const std::optional<QVariant> answer = co_await std::move(asking);
    // A dialog that ends without a valid answer counts as not continuing.
    co_return answer && answer->isValid() && answer->toBool();
}

QCoro::Task<CreditoConcessaoFlowResult> CreditoConcessaoFlow::executarAntesDaConcessao(
    QString clientKey, QWidget *context, SalesLocalDataSource dataSource, std::optional<QString> finalidade,
    QString tipoMovimento, double valor) {
    const QString key = clientKey.trimmed();
    // Written as !(valor > 0) so that NaN is turned away too; valor <= 0 would let it through. The
    // default result is returned before anything is simulated.
    if (key.isEmpty() || !(valor > 0)) {
        co_return CreditoConcessaoFlowResult{};
    }
    // The widget may be destroyed during an await. QPointer then turns null, where the raw pointer
    // would dangle.
    QPointer<QWidget> screen = context;
    auto simulating = dataSource.simulateCreditoConcessao(key, finalidade, tipoMovimento, valor);
    const std::optional<CreditoConcessaoSimulacao> simulacao = co_await std::move(simulating);
    if (!screen) {
        co_return CreditoConcessaoFlowResult{.status = CreditoConcessaoFlowStatus::cancelled};
    }
    // Reported as skipped with a flag, so the caller can tell a missing simulation from a
    // cancelled grant.
    if (!simulacao) {
        co_return CreditoConcessaoFlowResult{.status = CreditoConcessaoFlowStatus::skipped,
                                             .simulacaoIndisponivel = true};
    }
    auto deciding = CreditoConcessaoDecisaoDialog::show(screen, *simulacao);
    const std::optional<bool> confirmed = co_await std::move(deciding);
    // Both false and no answer cancel, and nothing has been registered at this point. The screen
    // is not used after this, so it needs no further check.
    if (!screen || confirmed != true) {
        co_return CreditoConcessaoFlowResult{.status = CreditoConcessaoFlowStatus::cancelled};
    }
    // The override reason goes along when the operator confirmed against a refusal; otherwise none
    // is sent.
    const std::optional<QString> override =
        simulacao->isNegar() ? std::optional<QString>(kMotivoOverrideNegar) : std::nullopt;
    auto registering =
        dataSource.registrarCreditoSolicitacao(key, simulacao->codigo, finalidade, override, tipoMovimento, valor);
    const std::optional<CreditoConcessaoSimulacao> registrada = co_await std::move(registering);
    CreditoConcessaoFlowResult result{.status = CreditoConcessaoFlowStatus::completed};
    // A failed registration still completes the flow: the result then carries the simulation the
    // operator saw, and registroFalhou tells the two cases apart.
    result.simulacao = registrada ? registrada : simulacao;
    result.registroFalhou = !registrada.has_value();
    co_return result;
}

std::optional<CreditoConcessaoNaCompra> CreditoConcessaoFlow::concessaoNaCompra(
    const QList<QJsonObject> &paymentParts) {
    double permuta = 0;
    double conta = 0;
    for (const QJsonObject &part : paymentParts) {
        const QString method = jsonText(part.value(u"method"_s)).toLower();
        const double value = partValue(part.value(u"value"_s));
        if (!(value > 0)) {
            continue;
        }
        // Tested first, so a method that matches both groups is added once, as permuta. In the
        // second group, "conta_corrente" matches because it contains both words.
        if (method.contains(u"permut"_s)) {
            permuta += value;
        } else if (method.contains(u"credito"_s) || (method.contains(u"conta"_s) && method.contains(u"corrente"_s))) {
            conta += value;
        }
    }
    // Sums below a cent count as nothing. Permuta takes precedence: with 50 in permuta and 200 on
    // account, the result is PERMUTA with 50.
    if (permuta > 0.009) {
        return CreditoConcessaoNaCompra{.tipoMovimento = u"PERMUTA"_s, .valor = permuta};
    }
    if (conta > 0.009) {
        return CreditoConcessaoNaCompra{.tipoMovimento = u"ADIANTAMENTO"_s, .valor = conta};
    }
    return std::nullopt;
}

std::optional<QString> CreditoConcessaoFlow::resolveClientKey(const std::optional<QJsonObject> &clientAccount,
                                                              const QJsonObject &lookup) {
    const QJsonObject account = clientAccount.value_or(QJsonObject());
    QJsonValue id = jsonFirstOf(lookup, {"clienteId", "cliente_id"});
    // The account is consulted when the lookup has no id at all. An id that is there but blank as
    // text goes on to the name instead.
    if (id.isUndefined()) {
        id = jsonFirstOf(account, {"clienteId", "cliente_id"});
    }
    const QString idText = jsonText(id, {.trim = true});
    if (!idText.isEmpty()) {
        return idText;
    }
    // The cash desk's typed lookup carries the client's name as "name".
    QJsonValue name = jsonFirstOf(lookup, {"clientName", "cliente", "name"});
    if (name.isUndefined()) {
        name = account.value(u"clienteNome"_s);
    }
    const QString nameText = jsonText(name, {.trim = true});
    // The name stands in as the key when no id was found; a blank name gives no key.
    if (!nameText.isEmpty()) {
        return nameText;
    }
    return std::nullopt;
}

QCoro::Task<bool> CreditoConcessaoFlow::vincularAposConfirmacaoCaixa(QString clientKey, QJsonObject confirmacao,
                                                                     SalesLocalDataSource &dataSource,
                                                                     std::optional<qint64> solicitacaoId) {
    // True means that nothing is left to link, so a missing request id or client key is no
    // failure. False can come from the link call alone.
    if (!solicitacaoId || *solicitacaoId <= 0 || clientKey.trimmed().isEmpty()) {
        co_return true;
    }
    // The confirmation says the link exists already, so a second one is not asked for.
    if (jsonIsTrue(confirmacao.value(u"creditoSolicitacaoVinculada"_s))) {
        co_return true;
    }
    qint64 movimentoId = 0;
    const QJsonValue direct = confirmacao.value(u"creditoConcessaoMovimentoId"_s);
    if (direct.isDouble()) {
        movimentoId = jsonInteger(direct).value_or(0);
    }
    // Without a usable direct id, the first entry of the list is read and later ones are ignored:
    // ids 7 and 8 give 7. An id that is not a JSON number leaves 0.
    if (movimentoId < 1) {
        const QJsonValue list = confirmacao.value(u"creditoConcessaoMovimentos"_s);
        if (list.isArray() && !list.toArray().isEmpty() && list.toArray().first().isObject()) {
            const QJsonValue first = list.toArray().first().toObject().value(u"movimentoId"_s);
            if (first.isDouble()) {
                movimentoId = jsonInteger(first).value_or(0);
            }
        }
    }
    // No movement was named, so there is nothing to tie the request to.
    if (movimentoId < 1) {
        co_return true;
    }
    auto linking = dataSource.vincularCreditoSolicitacao(clientKey.trimmed(), movimentoId, *solicitacaoId);
    const bool linked = co_await std::move(linking);
    co_return linked;
}

}  // namespace qv
