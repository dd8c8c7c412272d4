#pragma once

// How regularly a supplier brings material, recomputed on this computer from
// a behaviour row of the service ("/api/fornecedores/comportamento"): the
// index is the days without trading over the supplier's usual interval, so
// 1.00 is exactly on rhythm, above 1.2 late ("atencao") and above 1.8 at risk
// ("risco"). A row fetched earlier, or computed by the service days ago, is
// brought to today with refreshStale before it is shown or counted.
//
// Rows are text-keyed objects; each value is read under its camel-case key
// first and under its snake-case twin while that is absent or null.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The outcome of classify.
struct FornecedorComportamentoClassificacao {
    QString alerta;
    QString confiabilidade;          // "alta", "media", "baixa" or "nenhuma"
    std::optional<double> indice;    // none without two purchases
    QString status;                  // "normal", "atencao", "risco", "insuficiente", "sem_historico"

    bool operator==(const FornecedorComportamentoClassificacao &other) const = default;
};

// Rows counted by status (resumoOf).
struct FornecedorComportamentoResumo {
    int normal = 0;
    int atencao = 0;
    int risco = 0;
    int semHistorico = 0;  // "sem_historico", an empty status and every unknown one
    int insuficiente = 0;
    int total = 0;

    bool operator==(const FornecedorComportamentoResumo &other) const = default;
};

class FornecedorComportamentoCalculator {
public:
    static inline const QString kAlertaSemHistorico = QStringLiteral("Cliente nunca negociou.");
    static inline const QString kAlertaInsuficiente =
        QStringLiteral("Historico insuficiente para estimar o ritmo de visitas.");
    static inline const QString kAlertaNormal =
        QStringLiteral("Dentro do ritmo usual de entrega de materiais (media dos ultimos 30 dias).");
    static inline const QString kAlertaAtencao =
        QStringLiteral("Esta demorando um pouco mais que o ritmo medio dos ultimos 30 dias.");
    static inline const QString kAlertaRisco = QStringLiteral(
        "Ritmo bem abaixo do usual deste fornecedor (comparado a media dos ultimos 30 dias). Vale acompanhar a "
        "proxima entrega de materiais.");

    static inline const QString kExplicacaoSemHistorico =
        QStringLiteral("Ainda nao ha compras para estimar o ritmo de visitas.");
    static inline const QString kExplicacaoInsuficiente = QStringLiteral(
        "Historico insuficiente: precisa de pelo menos duas visitas em dias diferentes para estimar o ritmo.");

    // Status, reliability, index and alert for the days without trading, the
    // mean interval in days (none or 0 or less counts as 1) and the number of
    // purchases analysed.
    static FornecedorComportamentoClassificacao classify(int daysWithoutTrading, std::optional<double> meanInterval,
                                                         int purchasesAnalysed);

    // A copy of the row recomputed as of Clock::current(): the days without
    // trading from the last purchase's date (0 when it lies in the future; the
    // row's own count when it has no readable date), then "status",
    // "confiabilidade", the index, "alerta" and "calculadoLocalEm" (local
    // ISO-8601 without zone). The other keys are kept.
    static QJsonObject refreshStale(const QJsonObject &row);
    // refreshStale of every row, in order.
    static QList<QJsonObject> refreshLista(const QList<QJsonObject> &rows);
    // The same as of `now` (a local time): a long list refreshed in parts
    // gives every part the same instant.
    static QList<QJsonObject> refreshListaAt(const QList<QJsonObject> &rows, const QDateTime &now);

    // Counts by the lower-cased "status".
    static FornecedorComportamentoResumo resumoOf(const QList<QJsonObject> &rows);

    // The sentence that explains an index in plain words.
    static QString explicacaoIndice(int days, std::optional<double> meanInterval, std::optional<double> index,
                                    const QString &status);
    static QString explicacaoIndiceFromRow(const QJsonObject &row);

    // The row's usual interval: the mean, else (only when the mean is absent
    // or unreadable) the median.
    static std::optional<double> meanIntervalOf(const QJsonObject &row);

    // Lenient readers of row values.
    static int asInt(const QJsonValue &value);
    static std::optional<double> asDouble(const QJsonValue &value);
    // The value under the key, else under its twin while it is absent or null.
    static QJsonValue read(const QJsonObject &row, const QString &key, const QString &twin = {});

    // A number as the explanation writes it: the nearest integer when within
    // 0.005 of it, else two decimals with a decimal comma.
    static QString fmtPt(double value);
};

}  // namespace qv
