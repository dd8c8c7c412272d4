#pragma once

#include <QString>

#include <optional>

namespace qv {

// One counterparty (a client or a supplier of the registry) as the lists for
// choosing one show it. The name is never empty; the other texts are none
// rather than empty. Two summaries are equal when all six fields are.
struct ContactSummary {
    QString nome;
    std::optional<QString> id;
    std::optional<QString> codigo;
    std::optional<QString> documento;
    std::optional<qint64> pagamentoId;         // the default payee; 1 or more
    std::optional<double> saldoContaCorrente;  // current account; negative: the client owes the yard

    bool operator==(const ContactSummary &other) const = default;
};

}  // namespace qv
