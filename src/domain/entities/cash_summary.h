#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv {

// The totals of a cash-desk period. The five totals are always there; the
// session figures only when the service's answer holds their key (a key sent
// as null reads 0 or an empty text). When the service could not be read the
// record is the zero default with `unavailable` set.
struct CashSummary {
    double totalEntradas = 0;          // all money in
    double totalSaidas = 0;            // all money out
    double saldoAtual = 0;             // current balance
    double totalEntradasDinheiro = 0;  // cash in
    double totalSaidasDinheiro = 0;    // cash out

    std::optional<double> totalEntradasSessao;
    std::optional<double> totalSaidasSessao;
    std::optional<double> totalSaidasNaoDinheiroSessao;
    std::optional<double> saldoDisponivel;  // balance available in cash
    std::optional<double> saldoInicialSessao;
    std::optional<double> saldoMovimentacoesDinheiro;
    std::optional<QJsonValue> sessionIdAberta;  // as sent
    std::optional<QString> sessionOpenedAt;
    std::optional<double> totalEntradasDinheiroSessao;
    std::optional<double> totalSaidasDinheiroSessao;
    std::optional<QString> startDate;  // the period as the service read it
    std::optional<QString> endDate;

    bool unavailable = false;

    static CashSummary fromJson(const QJsonObject &map);
    // The zero default, marked as not read from the service.
    static CashSummary unavailableDefault();
    // The five totals, the session figures that are set, and `unavailable`
    // only when set.
    QJsonObject toJson() const;

    bool operator==(const CashSummary &other) const = default;
};

}  // namespace qv
