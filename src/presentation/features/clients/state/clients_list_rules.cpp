/*
 * Prepares the service's answer for the clients list: the query filter comes first, then the sort,
 * then the paging flag and, for a blank query, the total owed. The same debtor test drives the
 * labels, the order and the total, so a row counted in the total is also worded as a debt. Nothing
 * is kept between calls; the caller holds the limit and the last total.
 */
#include "presentation/features/clients/state/clients_list_rules.h"

#include "core/utils/money_cents.h"

#include <QtMath>

#include <algorithm>
#include <vector>

namespace qv {

// An absent balance is neither debt nor credit, and exactly -0.009 still counts as even.
bool isSaldoDevedor(std::optional<double> saldo) { return saldo && *saldo < -kSaldoTolerance; }

bool isSaldoCredor(std::optional<double> saldo) { return saldo && *saldo > kSaldoTolerance; }

std::optional<QString> formatClientSaldoLabel(std::optional<double> saldo) {
    if (!saldo) {
        return std::nullopt;
    }
    if (isSaldoDevedor(saldo)) {
        return ClientsListTexts::kDeve + brlCurrencyText(qAbs(*saldo));
    }
    if (isSaldoCredor(saldo)) {
        return ClientsListTexts::kAFavor + brlCurrencyText(*saldo);
    }
    return ClientsListTexts::kEmDia;
}

void sortClientsForDisplay(QList<ContactSummary> &rows, bool canViewAccount) {
    // The keys are worked out once per row, not once per comparison.
    struct Keyed {
        bool debtor;
        double saldo;
        QString name;
        qsizetype at;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ContactSummary &row = rows.at(i);
        // Without the right to see accounts no row is marked as debtor, so the order gives away
        // nothing about balances.
        const bool debtor = canViewAccount && isSaldoDevedor(row.saldoContaCorrente);
        // A debtor's name stays empty because debtors are compared by balance alone.
        keyed.push_back({debtor, row.saldoContaCorrente.value_or(0.0), debtor ? QString() : row.nome.toLower(), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.debtor != b.debtor) {
            return a.debtor;
        }
        if (a.debtor) {
            // Debts are negative, so ascending order puts -500 before -20.
            return a.saldo < b.saldo;
        }
        return a.name < b.name;
    });
    QList<ContactSummary> sorted;
    sorted.reserve(rows.size());
    for (const Keyed &k : keyed) {
        // Each index occurs once in the keys, so no row is moved from twice. The non-const access
        // detaches a shared list first, which leaves the answer that the rows were copied from
        // intact.
        sorted.append(std::move(rows[k.at]));
    }
    rows = std::move(sorted);
}

qint64 totalAReceberCents(const QList<ContactSummary> &rows) {
    qint64 total = 0;
    for (const ContactSummary &row : rows) {
        if (isSaldoDevedor(row.saldoContaCorrente)) {
            // Two debts of 10.004 add 1000 + 1000 centavos, matching the rounded amounts of the
            // rows rather than their raw sum.
            total += qRound64(qAbs(*row.saldoContaCorrente) * 100.0);
        }
    }
    return total;
}

QString formatTotalAReceber(qint64 cents) { return brlCurrencyText(static_cast<double>(cents) / 100.0); }

bool totalAReceberIsDue(qint64 cents) { return cents > 0; }

QList<ContactSummary> filterClientsByQuery(const QList<ContactSummary> &rows, const QString &query, bool exactName) {
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty()) {
        return rows;
    }
    if (exactName) {
        QList<ContactSummary> exact;
        for (const ContactSummary &row : rows) {
            if (row.nome.trimmed().toLower() == wanted) {
                exact.append(row);
            }
        }
        // Without an exact match the search goes on to the looser one below instead of answering
        // with nothing.
        if (!exact.isEmpty()) {
            return exact;
        }
    }
    QList<ContactSummary> kept;
    for (const ContactSummary &row : rows) {
        // An absent code or document becomes an empty text, which cannot contain the query since
        // that is not blank here.
        if (row.nome.toLower().contains(wanted) || row.codigo.value_or(QString()).toLower().contains(wanted) ||
            row.documento.value_or(QString()).toLower().contains(wanted)) {
            kept.append(row);
        }
    }
    return kept;
}

// 500 grows to 1000, then 1500, and stays there.
qint64 ClientsPaging::nextLimit(qint64 limit) { return std::min(limit + kStep, kMaxLimit); }

bool ClientsPaging::hasMoreAfter(const QString &query, qsizetype answered, qint64 limit) {
    // 500 rows at limit 500 may have more behind them; 499 rows, or any number at limit 1500, end
    // the paging.
    return query.trimmed().isEmpty() && answered >= limit && limit < kMaxLimit;
}

ClientsAnswerView viewOfClientsAnswer(const QList<ContactSummary> &answer, const QString &query, bool exactName,
                                      qint64 limit, bool canViewAccount) {
    ClientsAnswerView view;
    view.rows = filterClientsByQuery(answer, query, exactName);
    sortClientsForDisplay(view.rows, canViewAccount);
    // Takes the size of the service's answer, since that is what the limit was applied to.
    view.hasMore = ClientsPaging::hasMoreAfter(query, answer.size(), limit);
    if (query.trimmed().isEmpty()) {
        view.totalCents = totalAReceberCents(view.rows);
    }
    return view;
}

}  // namespace qv
