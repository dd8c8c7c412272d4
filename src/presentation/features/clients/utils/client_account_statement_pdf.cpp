#include "presentation/features/clients/utils/client_account_statement_pdf.h"

using namespace Qt::Literals::StringLiterals;

namespace qv {

QString clientAccountPdfFilterText(const QString &periodo, const QString &tipo, std::optional<qint64> operacaoId) {
    QStringList parts{u"periodo: "_s + periodo};
    if (!tipo.isEmpty()) {
        parts << u"tipo: "_s + tipo;
    }
    if (operacaoId) {
        parts << u"operacao #"_s + QString::number(*operacaoId);
    }
    return parts.join(u" | "_s);
}

QList<ClientCreditCycleView> clientAccountPdfCycles(const QList<ClientCreditCycleView> &allCycles,
                                                    const QString &creditKind, std::optional<qint64> operacaoId,
                                                    const std::optional<QDateTime> &start,
                                                    const std::optional<QDateTime> &end) {
    QList<ClientCreditCycleView> kept;
    for (const ClientCreditCycleView &cycle : allCycles) {
        if (!creditKind.isEmpty() && cycle.tipo.toUpper() != creditKind.toUpper()) {
            continue;
        }
        if (operacaoId && cycle.creditMovementId != *operacaoId) {
            continue;
        }
        if ((start && cycle.inicio < *start) || (end && cycle.inicio > *end)) {
            continue;
        }
        kept.append(cycle);
    }
    return kept;
}

ClientAccountStatementSummary clientAccountStatementSummary(const QList<ClientCreditCycleView> &, double) {
    return {};
}

QString clientAccountPdfTipoLabel(const QString &tipo) { return tipo; }

QString clientAccountPdfNota(const ClientAccountEntry &, const ClientAccountLedger &) { return u"-"_s; }

QCoro::Task<QByteArray> buildClientAccountStatementPdf(ClientAccountStatementPdfInput) { co_return QByteArray(); }

CouponLayoutCallback clientAccountStatementPdfLayout(ClientAccountStatementPdfInput input) {
    return [input](CouponPageFormat) { return buildClientAccountStatementPdf(input); };
}

}  // namespace qv
