/*
 * Reads and writes the totals of a cash-desk period, keeping apart a figure that is zero and one
 * that was not sent. The five main totals are plain numbers and are written every time. The other
 * figures are optionals: the cashSummary helpers set them only if the map holds the key, and
 * putCashSummaryValue writes only those that are set. An answer without session keys therefore
 * goes out again without them.
 */
#include "domain/entities/cash_summary.h"

#include "domain/entities/record_fields.h"

namespace qv {

namespace {

// The figure of a key the answer holds; none when it does not hold it.
std::optional<double> cashSummaryReal(const QJsonObject &map, const char *key) {
    // Tests that the key exists, not what it holds. With saldoDisponivel sent as null the field is
    // set to 0; with the key left out it stays empty, and toJson omits it.
    if (!map.contains(QLatin1String(key))) {
        return std::nullopt;
    }
    return record_fields::real(map, {key});
}

// Follows the same rule for texts: a null endDate gives a set but empty text, a missing one gives
// no value.
std::optional<QString> cashSummaryText(const QJsonObject &map, const char *key) {
    if (!map.contains(QLatin1String(key))) {
        return std::nullopt;
    }
    return record_fields::text(map, {key});
}

// One template serves the numbers, the texts and the raw session id, since a QJsonValue can be
// built from each of these types.
template <typename Value>
void putCashSummaryValue(QJsonObject &out, const char *key, const std::optional<Value> &value) {
    // Asks whether the optional is set, not whether its value is non-zero: a set 0.0 is written as
    // 0.
    if (value) {
        out.insert(QLatin1String(key), QJsonValue(*value));
    }
}

}  // namespace

CashSummary CashSummary::fromJson(const QJsonObject &map) {
    using record_fields::real;
    CashSummary s;
    s.totalEntradas = real(map, {"totalEntradas"});
    s.totalSaidas = real(map, {"totalSaidas"});
    s.saldoAtual = real(map, {"saldoAtual"});
    s.totalEntradasDinheiro = real(map, {"totalEntradasDinheiro"});
    s.totalSaidasDinheiro = real(map, {"totalSaidasDinheiro"});
    s.totalEntradasSessao = cashSummaryReal(map, "totalEntradasSessao");
    s.totalSaidasSessao = cashSummaryReal(map, "totalSaidasSessao");
    s.totalSaidasNaoDinheiroSessao = cashSummaryReal(map, "totalSaidasNaoDinheiroSessao");
    s.saldoDisponivel = cashSummaryReal(map, "saldoDisponivel");
    s.saldoInicialSessao = cashSummaryReal(map, "saldoInicialSessao");
    s.saldoMovimentacoesDinheiro = cashSummaryReal(map, "saldoMovimentacoesDinheiro");
    // The guard keeps "no key" apart from "key sent as null". A null id gives a set optional that
    // holds a JSON null, which toJson writes back as null; without the key the optional stays
    // empty.
    if (map.contains(QLatin1String("sessionIdAberta"))) {
        s.sessionIdAberta = map.value(QLatin1String("sessionIdAberta"));
    }
    s.sessionOpenedAt = cashSummaryText(map, "sessionOpenedAt");
    s.totalEntradasDinheiroSessao = cashSummaryReal(map, "totalEntradasDinheiroSessao");
    s.totalSaidasDinheiroSessao = cashSummaryReal(map, "totalSaidasDinheiroSessao");
    s.startDate = cashSummaryText(map, "startDate");
    s.endDate = cashSummaryText(map, "endDate");
    return s;
}

// The five totals stay 0 and the optionals empty, so only the flag tells this record from a period
// without movements.
CashSummary CashSummary::unavailableDefault() {
    CashSummary s;
    s.unavailable = true;
    return s;
}

QJsonObject CashSummary::toJson() const {
    QJsonObject out{
        {QStringLiteral("totalEntradas"), totalEntradas},
        {QStringLiteral("totalSaidas"), totalSaidas},
        {QStringLiteral("saldoAtual"), saldoAtual},
        {QStringLiteral("totalEntradasDinheiro"), totalEntradasDinheiro},
        {QStringLiteral("totalSaidasDinheiro"), totalSaidasDinheiro},
    };
    putCashSummaryValue(out, "totalEntradasSessao", totalEntradasSessao);
    putCashSummaryValue(out, "totalSaidasSessao", totalSaidasSessao);
    putCashSummaryValue(out, "totalSaidasNaoDinheiroSessao", totalSaidasNaoDinheiroSessao);
    putCashSummaryValue(out, "saldoDisponivel", saldoDisponivel);
    putCashSummaryValue(out, "saldoInicialSessao", saldoInicialSessao);
    putCashSummaryValue(out, "saldoMovimentacoesDinheiro", saldoMovimentacoesDinheiro);
    putCashSummaryValue(out, "sessionIdAberta", sessionIdAberta);
    putCashSummaryValue(out, "sessionOpenedAt", sessionOpenedAt);
    putCashSummaryValue(out, "totalEntradasDinheiroSessao", totalEntradasDinheiroSessao);
    putCashSummaryValue(out, "totalSaidasDinheiroSessao", totalSaidasDinheiroSessao);
    putCashSummaryValue(out, "startDate", startDate);
    putCashSummaryValue(out, "endDate", endDate);
    if (unavailable) {
        out.insert(QStringLiteral("unavailable"), true);
    }
    return out;
}

}  // namespace qv
