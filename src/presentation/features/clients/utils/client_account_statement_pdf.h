#pragma once

#include "domain/entities/client_account_entry.h"
#include "utils/credit/client_credit_operations.h"
#include "utils/receipts/coupon_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace qv {

// What one client statement PDF is drawn from, captured when the preview
// opens and not refreshed while it is shown.
struct ClientAccountStatementPdfInput {
    QList<ClientCreditCycleView> cycles;  // the credit operations that match the filters
    QString clientName;
    QString filterText;  // "periodo: mes atual | tipo: adiantamentos | operacao #42"
    QDateTime emittedAt;
    QList<ClientAccountEntry> movements;     // the movements the statement shows, in its order
    double balance = 0;                      // the account's balance; below 0 the client owes
    QList<ClientAccountEntry> allMovements;  // every movement of the client
};

// The summary box of the statement, over every credit cycle of all movements
// (filters ignored). Amounts are summed in cents.
struct ClientAccountStatementSummary {
    double adiantamentosTotal = 0;  // credited by ADIANTAMENTO and UTILIZACAO_CREDITO cycles
    double permutasTotal = 0;       // credited by PERMUTA cycles
    double totalPago = 0;           // compensated on those and AJUSTE_NEGATIVO cycles
    double saldoDevedor = 0;        // the debt without sign; 0 unless the balance is below -0.009
    int adiantamentosQtd = 0;
    int permutasQtd = 0;

    bool operator==(const ClientAccountStatementSummary &other) const = default;
};

ClientAccountStatementSummary clientAccountStatementSummary(const QList<ClientCreditCycleView> &allCycles,
                                                            double balance);

// The filter line of the header: the period ("periodo: mes atual"), the kind
// ("tipo: adiantamentos") when one is chosen, and "operacao #<id>" when an
// operation is, joined by " | ".
QString clientAccountPdfFilterText(const QString &periodo, const QString &tipo, std::optional<qint64> operacaoId);

// The credit operations the PDF lists: of `creditKind` ("ADIANTAMENTO",
// "PERMUTA"; empty for all), the chosen operation only when there is one, and
// started within the period's bounds when it has any.
QList<ClientCreditCycleView> clientAccountPdfCycles(const QList<ClientCreditCycleView> &allCycles,
                                                    const QString &creditKind, std::optional<qint64> operacaoId,
                                                    const std::optional<QDateTime> &start,
                                                    const std::optional<QDateTime> &end);

// The PDF's name of a movement kind ("Abatimento de divida", "Utilizacao de
// credito", ...); an unlisted kind as stored.
QString clientAccountPdfTipoLabel(const QString &tipo);

// The note column of a movement, one line each: its formatted observation
// (each " — " piece on a line of its own), the partial payments and summary
// of a barter credit, "Obs.: " with the user's words when not already shown,
// and "Abateu 40,0% do pedido (...)" on an order's first abatement; "-" when
// nothing is left.
QString clientAccountPdfNota(const ClientAccountEntry &movement, const ClientAccountLedger &ledger);

// The statement as A4 PDF bytes in the two embedded Open Sans faces: the
// company block (when the company shows its data on reports), the client,
// balance, filters and emission time on every page, the financial summary,
// the credit operations and the movements, and "Pagina n de m" at the foot
// of every page. A missing font file fails with a UserFacingException.
QCoro::Task<QByteArray> buildClientAccountStatementPdf(ClientAccountStatementPdfInput input);

// The preview's layout callback: whatever page it proposes, the statement is
// built anew on A4.
CouponLayoutCallback clientAccountStatementPdfLayout(ClientAccountStatementPdfInput input);

}  // namespace qv
