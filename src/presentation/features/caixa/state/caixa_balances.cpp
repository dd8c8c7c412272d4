/*
 * Works out the cash desk's figures from the loaded movements, summary and session status, as free
 * functions that share only constant tables. Movement types are free text, so they pass through
 * caixaNormalizedText before prefixes or substrings are tested. caixaMovementCountsInSummary
 * filters the movements before their values are added up. The available balance looks at the
 * service's figures first and falls back on sums over the movements.
 */
#include "presentation/features/caixa/state/caixa_balances.h"

#include "core/utils/api_date_time.h"
#include "utils/receipts/coupon_shared.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

constexpr double kCentavo = 0.01;

// Two amounts count as equal unless they are more than a centavo apart, so 100.00 and 100.004 are
// the same balance here.
bool caixaDiffers(double a, double b) { return std::abs(a - b) > kCentavo; }

}  // namespace

QString caixaNormalizedText(const QString &text) {
    // Built once, on the first call. The two strings pair up by position, so a letter added to one
    // needs its replacement at the same index in the other. Lower-case letters suffice because the
    // text is lower-cased before the lookup.
    static const QHash<QChar, QChar> accents = [] {
        QHash<QChar, QChar> table;
        const QString from = u"áàâãäéèêëíìîïóòôõöúùûüç"_s;
        const QString to = u"aaaaaeeeeiiiiooooouuuuc"_s;
        for (qsizetype i = 0; i < from.size(); ++i) {
            table.insert(from.at(i), to.at(i));
        }
        return table;
    }();
    QString out = text.trimmed().toLower();
    for (QChar &c : out) {
        // Plain ASCII (nearly every type the service sends) needs no lookup.
        if (c.unicode() >= 0x80) {
            c = accents.value(c, c);
        }
    }
    return out;
}

// Accepts the reversal of an entry too, so the sums rely on caixaMovementCountsInSummary having
// dropped "estorno_entrada" types beforehand.
bool caixaIsEntryType(const QString &type) {
    const QString t = caixaNormalizedText(type);
    return t.startsWith(u"entrada"_s) || t.startsWith(u"estorno_entrada"_s);
}

bool caixaIsExitType(const QString &type) {
    const QString t = caixaNormalizedText(type);
    return t.startsWith(u"saida"_s) || t.startsWith(u"estorno_saida"_s);
}

// Both sides of a reversal have to go: an entry of 50 and its "estorno_entrada" of 50 then add 0,
// while dropping just one of them would leave 50 in the entries.
bool caixaMovementCountsInSummary(const CashMovement &movement) {
    const bool reversed = movement.status.trimmed().toUpper() == u"ESTORNADO"_s;
    const bool reversal = caixaNormalizedText(movement.type).startsWith(u"estorno_"_s);
    return !reversed && !reversal;
}

// The first match wins, so the order of the tests decides a text that names two methods:
// "entrada_cartao_credito_cliente" is "cartao", since that test comes before the one for
// "credito_cliente".
QString caixaMovementMethodKey(const QString &text) {
    const QString t = caixaNormalizedText(text);
    auto has = [&t](std::initializer_list<const char16_t *> parts) {
        return std::any_of(parts.begin(), parts.end(), [&t](const char16_t *p) { return t.contains(QString::fromUtf16(p)); });
    };
    if (has({u"dinheiro", u"especie", u"cash"})) {
        return u"dinheiro"_s;
    }
    if (has({u"pix"})) {
        return u"pix"_s;
    }
    if (has({u"cartao", u"cart"})) {
        return u"cartao"_s;
    }
    if (has({u"transferencia", u"transf", u"ted", u"doc"})) {
        return u"transferencia"_s;
    }
    if (has({u"permut"})) {
        return u"permuta"_s;
    }
    if (has({u"credito"}) && has({u"cliente"})) {
        return u"credito_cliente"_s;
    }
    if (has({u"abatimento"})) {
        return u"abatimento"_s;
    }
    if (has({u"manual"})) {
        return u"manual"_s;
    }
    return u"outros"_s;
}

QString caixaMovementMethodLabel(const QString &text) {
    static const QHash<QString, QString> labels{
        {u"dinheiro"_s, u"Dinheiro"_s},         {u"pix"_s, u"PIX"_s},
        {u"cartao"_s, u"Cartão"_s},             {u"transferencia"_s, u"Transferência"_s},
        {u"permuta"_s, u"Permuta"_s},           {u"credito_cliente"_s, u"Crédito Cliente"_s},
        {u"abatimento"_s, u"Abatimento de dívidas"_s}, {u"manual"_s, u"Manual"_s},
        {u"outros"_s, u"Outros"_s},
    };
    return labels.value(caixaMovementMethodKey(text), u"Outros"_s);
}

double caixaSumMoneyMovementsSinceOpening(const QList<CashMovement> &movements, const QString &openedAt,
                                          bool entries) {
    const std::optional<QDateTime> opening = openedAt.isNull() ? std::nullopt : parseApiDateTime(openedAt);
    double sum = 0;
    for (const CashMovement &movement : movements) {
        if (!caixaMovementCountsInSummary(movement) || !caixaNormalizedText(movement.type).contains(u"dinheiro"_s)) {
            continue;
        }
        if (opening) {
            const std::optional<QDateTime> at = parseApiDateTime(movement.dateTime);
            // A movement is dropped only when its time reads and is earlier than the opening; one
            // at the opening instant, or with an unreadable time, still counts.
            if (at && *at < *opening) {
                continue;
            }
        }
        if (entries ? caixaIsEntryType(movement.type) : caixaIsExitType(movement.type)) {
            sum += movement.value;
        }
    }
    return sum;
}

double caixaSumMoneyMovements(const QList<CashMovement> &movements, bool entries) {
    return caixaSumMoneyMovementsSinceOpening(movements, QString(), entries);
}

CaixaTotals caixaMoneyTotals(const CaixaBalanceInputs &inputs) {
    if (inputs.summary) {
        const CashSummary &s = *inputs.summary;
        // One session figure is enough to choose the session pair, with the absent one taken as 0.
        // Session entries of 80 without exits give 80 and 0; the period's exits are not mixed in.
        if (s.totalEntradasDinheiroSessao || s.totalSaidasDinheiroSessao) {
            return {s.totalEntradasDinheiroSessao.value_or(0), s.totalSaidasDinheiroSessao.value_or(0)};
        }
        // A read summary always has the period's figures.
        return {s.totalEntradasDinheiro, s.totalSaidasDinheiro};
    }
    return {caixaSumMoneyMovements(inputs.movements, true), caixaSumMoneyMovements(inputs.movements, false)};
}

CaixaTotals caixaPeriodTotals(const QList<CashMovement> &movements) {
    CaixaTotals totals;
    for (const CashMovement &movement : movements) {
        if (!caixaMovementCountsInSummary(movement)) {
            continue;
        }
        if (caixaIsEntryType(movement.type)) {
            totals.entries += movement.value;
        } else if (caixaIsExitType(movement.type)) {
            totals.exits += movement.value;
        }
    }
    return totals;
}

double caixaAvailableCashBalance(const CaixaBalanceInputs &inputs) {
    const bool open = inputs.status.hasOpenSession;
    double initial = 0;
    const std::optional<double> summaryInitial =
        inputs.summary ? inputs.summary->saldoInicialSessao : std::nullopt;
    // A positive opening balance in the summary wins, even with no session open. The status
    // supplies one for an open session only, and otherwise the balance starts from 0.
    if (summaryInitial.value_or(0) > 0) {
        initial = *summaryInitial;
    } else if (open) {
        initial = inputs.status.initialBalance;
    }
    auto sinceOpening = [&inputs] {
        return caixaSumMoneyMovementsSinceOpening(inputs.movements, inputs.status.openedAt, true) -
               caixaSumMoneyMovementsSinceOpening(inputs.movements, inputs.status.openedAt, false);
    };
    if (open && inputs.summary && inputs.summary->saldoDisponivel) {
        const double service = *inputs.summary->saldoDisponivel;
        // A service balance that differs from the opening one is taken as it stands. When the two
        // agree, the movements are consulted: an opening of 100, a service balance of 100 and a
        // cash entry of 50 since then give 150.
        if (caixaDiffers(service, initial)) {
            return service;
        }
        const double moved = sinceOpening();
        return caixaDiffers(moved, 0) ? initial + moved : service;
    }
    const CaixaTotals money = caixaMoneyTotals(inputs);
    const double net = money.entries - money.exits;
    // Totals that come to zero get a second look through the movements since the opening, so a
    // zero in the summary does not hide cash that the movements show.
    if (open && !caixaDiffers(net, 0)) {
        const double moved = sinceOpening();
        if (caixaDiffers(moved, 0)) {
            return initial + moved;
        }
    }
    return initial + net;
}

QString formatCaixaMoney(double value) { return formatCouponCurrency(value); }

QString caixaSaldoDisponivelLabel(double amount, bool sessionOpen) {
    return formatCaixaMoney(amount) + (sessionOpen ? QString() : u" (no período)"_s);
}

QString caixaSaldoInicialLabel(double amount, bool sessionOpen) {
    return sessionOpen || amount != 0 ? formatCaixaMoney(amount) : u"—"_s;
}

QList<CaixaMethodSummary> caixaPaymentMethodSummaries(const QList<CashMovement> &movements) {
    // The hash has no order of its own, so the keys are also kept as first seen.
    QList<QString> order;
    QHash<QString, CaixaMethodSummary> groups;
    for (const CashMovement &movement : movements) {
        if (!caixaMovementCountsInSummary(movement)) {
            continue;
        }
        const bool entry = caixaIsEntryType(movement.type);
        if (!entry && !caixaIsExitType(movement.type)) {
            continue;
        }
        const QString key = caixaMovementMethodKey(movement.type);
        if (!groups.contains(key)) {
            groups.insert(key, CaixaMethodSummary{caixaMovementMethodLabel(movement.type), 0, 0});
            order.append(key);
        }
        CaixaMethodSummary &group = groups[key];
        (entry ? group.entries : group.exits) += movement.value;
    }
    QList<CaixaMethodSummary> out;
    for (const QString &key : order) {
        out.append(groups.value(key));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const CaixaMethodSummary &a, const CaixaMethodSummary &b) { return a.label < b.label; });
    return out;
}

QList<CaixaMethodCard> caixaPaymentMethodCards(const QList<CashMovement> &movements) {
    QHash<QString, CaixaMethodSummary> byKey;
    for (const CaixaMethodSummary &summary : caixaPaymentMethodSummaries(movements)) {
        // A summary carries its label but not its key, so the key is worked out again from the
        // label. This holds only while each label normalises back to its own key, as "Cartão" does
        // to "cartao"; otherwise its card would show zeros.
        byKey.insert(caixaMovementMethodKey(summary.label), summary);
    }
    QList<CaixaMethodCard> cards;
    for (const QString &key : {u"cartao"_s, u"dinheiro"_s, u"pix"_s, u"transferencia"_s}) {
        cards.append({key, byKey.value(key, CaixaMethodSummary{caixaMovementMethodLabel(key), 0, 0})});
    }
    return cards;
}

}  // namespace qv
