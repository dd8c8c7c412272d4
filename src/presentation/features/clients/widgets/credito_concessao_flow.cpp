#include "presentation/features/clients/widgets/credito_concessao_flow.h"

#include "core/utils/json_values.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace qv {

std::optional<QString> CreditoConcessaoFlow::resolveClientKey(const std::optional<QJsonObject> &clientAccount,
                                                              const QJsonObject &lookup) {
    const QJsonObject account = clientAccount.value_or(QJsonObject());
    QJsonValue id = jsonFirstOf(lookup, {"clienteId", "cliente_id"});
    if (id.isUndefined()) {
        id = jsonFirstOf(account, {"clienteId", "cliente_id"});
    }
    const QString idText = jsonText(id, {.trim = true});
    if (!idText.isEmpty()) {
        return idText;
    }
    QJsonValue name = jsonFirstOf(lookup, {"clientName", "cliente"});
    if (name.isUndefined()) {
        name = account.value(u"clienteNome"_s);
    }
    const QString nameText = jsonText(name, {.trim = true});
    if (!nameText.isEmpty()) {
        return nameText;
    }
    return std::nullopt;
}

QCoro::Task<bool> CreditoConcessaoFlow::vincularAposConfirmacaoCaixa(QString clientKey, QJsonObject confirmacao,
                                                                     SalesLocalDataSource &dataSource,
                                                                     std::optional<qint64> solicitacaoId) {
    if (!solicitacaoId || *solicitacaoId <= 0 || clientKey.trimmed().isEmpty()) {
        co_return true;
    }
    if (jsonIsTrue(confirmacao.value(u"creditoSolicitacaoVinculada"_s))) {
        co_return true;
    }
    qint64 movimentoId = 0;
    const QJsonValue direct = confirmacao.value(u"creditoConcessaoMovimentoId"_s);
    if (direct.isDouble()) {
        movimentoId = jsonInteger(direct).value_or(0);
    }
    if (movimentoId < 1) {
        const QJsonValue list = confirmacao.value(u"creditoConcessaoMovimentos"_s);
        if (list.isArray() && !list.toArray().isEmpty() && list.toArray().first().isObject()) {
            const QJsonValue first = list.toArray().first().toObject().value(u"movimentoId"_s);
            if (first.isDouble()) {
                movimentoId = jsonInteger(first).value_or(0);
            }
        }
    }
    if (movimentoId < 1) {
        co_return true;
    }
    auto linking = dataSource.vincularCreditoSolicitacao(clientKey.trimmed(), movimentoId, *solicitacaoId);
    const bool linked = co_await std::move(linking);
    co_return linked;
}

}  // namespace qv
