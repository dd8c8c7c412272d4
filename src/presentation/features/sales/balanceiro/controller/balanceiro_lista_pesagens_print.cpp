/*
 * Turns an operation record into ticket rows, hands them to the ticket printer and reports the
 * outcome as one yes or no.
 */
#include "presentation/features/sales/balanceiro/controller/balanceiro_lista_pesagens_print.h"

#include "presentation/features/sales/balanceiro/state/balanceiro_operacoes_finalizadas_rules.h"
#include "services/printing/balanceiro_ticket_print.h"

namespace qv {

using namespace Qt::StringLiterals;

QCoro::Task<bool> imprimirListaPesagensOperacao(QJsonObject operacao, QList<MaterialItem> materiais) {
    namespace rules = balanceiro_finalizadas;
    const std::optional<QList<BalanceiroPesagemLinha>> pesagens = rules::pesagensParaImpressao(operacao, materiais);
    if (!pesagens) {
        co_return false;
    }
    try {
        // Going through QVariant keeps a code that came as a number: 123 prints as "123", where
        // QJsonValue::toString would give an empty text.
        auto printing = imprimirListaPesagensBalanceiroTicket(
            operacao.value(u"cliente_nome"_s).toVariant().toString(),
            operacao.value(u"codigo_operacao"_s).toVariant().toString(),
            rules::parseBalanceiroDateTime(operacao.value(u"finalizado_em"_s)),
            rules::parseBalanceiroDateTime(operacao.value(u"created_at"_s)), *pesagens);
        const bool sent = co_await std::move(printing);
        // False here is the printer's own answer, not an exception.
        co_return sent;
    } catch (...) {
        co_return false;
    }
}

}  // namespace qv
