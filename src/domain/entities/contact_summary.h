#pragma once

#include <QString>
#include <QStringList>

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

    // Avatar letters of the name: one word gives its first two characters,
    // several the first character of the first and of the last word, in
    // capitals; "?" for a blank name.
    QString initials() const {
        const QStringList parts = nome.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.isEmpty()) {
            return QStringLiteral("?");
        }
        if (parts.size() == 1) {
            return parts.first().left(2).toUpper();
        }
        return (parts.first().left(1) + parts.last().left(1)).toUpper();
    }

    bool operator==(const ContactSummary &other) const = default;
};

}  // namespace qv
