#pragma once

// The filters of a client's statement and what they ask the service for.
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace qv {

enum class ClientAccountPeriod { today, month, all, custom };
enum class ClientAccountCreditKind { none, adiantamento, permuta };

struct ClientAccountStatementFilters {
    ClientAccountPeriod period = ClientAccountPeriod::all;
    std::optional<QDateTime> customStart;
    std::optional<QDateTime> customEnd;
    std::optional<QString> tipo;  // movement kind code of "Tipo"
    ClientAccountCreditKind creditKind = ClientAccountCreditKind::none;
    std::optional<qint64> creditCycle;  // id of the credit movement of "Operação de crédito"
    bool ascending = false;

    // Start and end, both inclusive, in local time, as of `now`: a day runs
    // from 00:00:00 to 23:59:59, a month from its first day to its last.
    std::pair<std::optional<QDateTime>, std::optional<QDateTime>> range(const QDateTime &now) const;

    // The movement kind sent: none while a credit kind is chosen.
    std::optional<QString> tipoSent() const;
    // "PERMUTA" or "ADIANTAMENTO" for a credit kind; empty for none.
    QString creditKindCode() const;
    // A credit kind without a chosen operation: the list is the movements of
    // that family's cycles started in the period.
    bool familyMode() const { return creditKind != ClientAccountCreditKind::none && !creditCycle; }

    // The chip of a credit kind pressed: off when it was on, otherwise on
    // with "Tipo" and the operation cleared.
    void toggleCreditKind(ClientAccountCreditKind kind);

    // The text of the custom period's chip: "dd/MM - dd/MM" once both days
    // are picked and the period is custom, else "Periodo".
    QString customChipText() const;

    // How the statement PDF names the period ("mes atual", "03/03/2028 a
    // 05/03/2028", "personalizado" while a day is missing) and the kind
    // ("adiantamentos", "permutas", else `tipoLabel` of the chosen movement
    // kind, else empty).
    QString pdfPeriodo() const;
    QString pdfTipo(const QString &tipoLabel) const;
};

}  // namespace qv
