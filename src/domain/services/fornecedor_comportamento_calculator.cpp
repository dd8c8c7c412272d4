#include "domain/services/fornecedor_comportamento_calculator.h"

#include "core/clock/clock.h"
#include "core/utils/api_date_time.h"

#include <QDateTime>
#include <QJsonValue>


#include <cmath>
#include <limits>

namespace qv {

namespace {
namespace fcc {

const QString kQtdCompras = QStringLiteral("qtdComprasAnalisadas");
const QString kQtdComprasTwin = QStringLiteral("qtd_compras_analisadas");
const QString kUltimaCompra = QStringLiteral("ultimaCompra");
const QString kUltimaCompraTwin = QStringLiteral("ultima_compra");
const QString kDias = QStringLiteral("diasSemNegociar");
const QString kDiasTwin = QStringLiteral("dias_sem_negociar");
const QString kFreqMedia = QStringLiteral("freqMediaDias");
const QString kFreqMediaTwin = QStringLiteral("freq_media_dias");
const QString kFreqMediana = QStringLiteral("freqMedianaDias");
const QString kFreqMedianaTwin = QStringLiteral("freq_mediana_dias");
const QString kIndice = QStringLiteral("indiceComportamental");
const QString kIndiceTwin = QStringLiteral("indice_comportamental");
const QString kStatus = QStringLiteral("status");

// The text of any value: a text as is, a number or flag written out, none empty.
QString textOf(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15) {
            return QString::number(static_cast<qint64>(d));
        }
        return QString::number(d);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

// The calendar date of a last-purchase value; none when empty or unreadable.
std::optional<QDate> purchaseDateOf(const QJsonValue &value) {
    if (value.type() != QJsonValue::String) {
        return std::nullopt;
    }
    QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // "2026-01-02 10:00:00" is as good as "2026-01-02T10:00:00".
    if (text.size() > 10 && text.at(10) == QLatin1Char(' ')) {
        text[10] = QLatin1Char('T');
    }
    const std::optional<QDateTime> parsed = parseIso8601DateTime(text);
    if (!parsed || !parsed->isValid()) {
        return std::nullopt;
    }
    return parsed->date();
}

double roundTo4(double value) { return std::round(value * 10000.0) / 10000.0; }

}  // namespace fcc
}  // namespace

QJsonValue FornecedorComportamentoCalculator::read(const QJsonObject &row, const QString &key, const QString &twin) {
    const QJsonValue first = row.value(key);
    if (!first.isUndefined() && !first.isNull()) {
        return first;
    }
    if (twin.isEmpty()) {
        return QJsonValue();
    }
    const QJsonValue second = row.value(twin);
    return second.isUndefined() ? QJsonValue() : second;
}

int FornecedorComportamentoCalculator::asInt(const QJsonValue &value) {
    if (value.isDouble()) {
        const double d = std::trunc(value.toDouble());
        if (!std::isfinite(d) || d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min()) {
            return 0;
        }
        return static_cast<int>(d);
    }
    bool ok = false;
    const int parsed = fcc::textOf(value).trimmed().toInt(&ok);
    return ok ? parsed : 0;
}

std::optional<double> FornecedorComportamentoCalculator::asDouble(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (value.isDouble()) {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    bool ok = false;
    const double parsed = fcc::textOf(value).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(parsed)) {
        return std::nullopt;
    }
    return parsed;
}

std::optional<double> FornecedorComportamentoCalculator::meanIntervalOf(const QJsonObject &row) {
    const std::optional<double> mean = asDouble(read(row, fcc::kFreqMedia, fcc::kFreqMediaTwin));
    if (mean) {
        return mean;
    }
    return asDouble(read(row, fcc::kFreqMediana, fcc::kFreqMedianaTwin));
}

FornecedorComportamentoClassificacao FornecedorComportamentoCalculator::classify(int daysWithoutTrading,
                                                                                std::optional<double> meanInterval,
                                                                                int purchasesAnalysed) {
    if (purchasesAnalysed < 1) {
        return {kAlertaSemHistorico, QStringLiteral("nenhuma"), std::nullopt, QStringLiteral("sem_historico")};
    }
    if (purchasesAnalysed == 1) {
        return {kAlertaInsuficiente, QStringLiteral("nenhuma"), std::nullopt, QStringLiteral("insuficiente")};
    }
    const double interval = meanInterval && *meanInterval > 0 ? *meanInterval : 1.0;
    const QString confiabilidade = purchasesAnalysed >= 8   ? QStringLiteral("alta")
                                   : purchasesAnalysed >= 4 ? QStringLiteral("media")
                                                            : QStringLiteral("baixa");
    const double ratio = daysWithoutTrading / interval;
    const double indice = fcc::roundTo4(ratio);
    if (ratio <= 1.2) {
        return {kAlertaNormal, confiabilidade, indice, QStringLiteral("normal")};
    }
    if (ratio <= 1.8) {
        return {kAlertaAtencao, confiabilidade, indice, QStringLiteral("atencao")};
    }
    return {kAlertaRisco, confiabilidade, indice, QStringLiteral("risco")};
}

namespace {

// One recomputation as of `now`. A list shares `now`, its text and the local
// midnights already worked out (a zone lookup each), so a long list pays for
// them once per distinct purchase day.
QJsonObject refreshStaleAtFcc(const QJsonObject &row, qint64 nowMs, const QString &nowText,
                           QHash<QDate, std::optional<qint64>> &midnights) {
    using Calc = FornecedorComportamentoCalculator;
    QJsonObject out = row;
    const int purchases = Calc::asInt(Calc::read(row, fcc::kQtdCompras, fcc::kQtdComprasTwin));
    int days = Calc::asInt(Calc::read(row, fcc::kDias, fcc::kDiasTwin));
    if (const std::optional<QDate> last =
            fcc::purchaseDateOf(Calc::read(row, fcc::kUltimaCompra, fcc::kUltimaCompraTwin))) {
        // The local midnight as an instant, kept: turning a local time into
        // an instant asks the zone each time (one lock for the whole process).
        auto found = midnights.constFind(*last);
        if (found == midnights.constEnd()) {
            const QDateTime midnight(*last, QTime(0, 0), Qt::LocalTime);
            found = midnights.insert(*last, midnight.isValid() ? std::optional<qint64>(midnight.toMSecsSinceEpoch())
                                                                : std::nullopt);
        }
        const qint64 whole = *found ? (nowMs - **found) / 1000 / 86400 : 0;
        days = whole < 0 ? 0 : static_cast<int>(qMin<qint64>(whole, std::numeric_limits<int>::max()));
    }
    const FornecedorComportamentoClassificacao c = Calc::classify(days, Calc::meanIntervalOf(row), purchases);
    out.insert(fcc::kDias, days);
    out.insert(fcc::kDiasTwin, days);
    out.insert(fcc::kStatus, c.status);
    out.insert(QStringLiteral("confiabilidade"), c.confiabilidade);
    const QJsonValue indice = c.indice ? QJsonValue(*c.indice) : QJsonValue(QJsonValue::Null);
    out.insert(fcc::kIndice, indice);
    out.insert(fcc::kIndiceTwin, indice);
    out.insert(QStringLiteral("alerta"), c.alerta);
    out.insert(QStringLiteral("calculadoLocalEm"), nowText);
    return out;
}

QString calculadoEmTextFcc(const QDateTime &now) { return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

}  // namespace

QJsonObject FornecedorComportamentoCalculator::refreshStale(const QJsonObject &row) {
    const QDateTime now = Clock::current().now().toLocalTime();
    QHash<QDate, std::optional<qint64>> midnights;
    return refreshStaleAtFcc(row, now.toMSecsSinceEpoch(), calculadoEmTextFcc(now), midnights);
}

QList<QJsonObject> FornecedorComportamentoCalculator::refreshLista(const QList<QJsonObject> &rows) {
    return refreshListaAt(rows, Clock::current().now().toLocalTime());
}

QList<QJsonObject> FornecedorComportamentoCalculator::refreshListaAt(const QList<QJsonObject> &rows,
                                                                    const QDateTime &now) {
    const QString nowText = calculadoEmTextFcc(now);
    const qint64 nowMs = now.toMSecsSinceEpoch();
    QHash<QDate, std::optional<qint64>> midnights;
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        out.append(refreshStaleAtFcc(row, nowMs, nowText, midnights));
    }
    return out;
}

FornecedorComportamentoResumo FornecedorComportamentoCalculator::resumoOf(const QList<QJsonObject> &rows) {
    FornecedorComportamentoResumo resumo;
    for (const QJsonObject &row : rows) {
        const QString status = fcc::textOf(row.value(fcc::kStatus)).toLower();
        if (status == u"normal") {
            ++resumo.normal;
        } else if (status == u"atencao") {
            ++resumo.atencao;
        } else if (status == u"risco") {
            ++resumo.risco;
        } else if (status == u"insuficiente") {
            ++resumo.insuficiente;
        } else {
            ++resumo.semHistorico;
        }
    }
    resumo.total = static_cast<int>(rows.size());
    return resumo;
}

QString FornecedorComportamentoCalculator::fmtPt(double value) {
    const double nearest = std::round(value);
    if (std::abs(value - nearest) < 0.005) {
        return QString::number(static_cast<qint64>(nearest));
    }
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString FornecedorComportamentoCalculator::explicacaoIndice(int days, std::optional<double> meanInterval,
                                                            std::optional<double> index, const QString &status) {
    const QString key = status.trimmed().toLower();
    if (key == u"sem_historico") {
        return kExplicacaoSemHistorico;
    }
    if (key == u"insuficiente" || !index || !meanInterval || *meanInterval <= 0) {
        return kExplicacaoInsuficiente;
    }
    QString sentence;
    QString label;
    if (*index <= 1.2) {
        label = QStringLiteral("Normal");
        sentence = *index >= 0.95 ? QStringLiteral("Esta dentro do ritmo usual.")
                                  : QStringLiteral("Esta adiantado em relacao ao ritmo.");
    } else if (*index > 1.8) {
        label = QStringLiteral("Em risco");
        sentence = QStringLiteral("Ja demorou bem alem do ritmo usual.");
    } else {
        label = QStringLiteral("Atencao");
        sentence = QStringLiteral("Esta demorando um pouco mais que o ritmo medio.");
    }
    return QStringLiteral("Indice ") + fmtPt(*index) + QStringLiteral(": ultima entrega ha ") +
           QString::number(days) + QStringLiteral(" dia(s); o ritmo medio dele e ") + fmtPt(*meanInterval) +
           QStringLiteral(" dias. Se viesse exatamente no ritmo, o indice seria 1,00. ") + sentence +
           QStringLiteral(" (") + label + QStringLiteral(").");
}

QString FornecedorComportamentoCalculator::explicacaoIndiceFromRow(const QJsonObject &row) {
    return explicacaoIndice(asInt(read(row, fcc::kDias, fcc::kDiasTwin)), meanIntervalOf(row),
                            asDouble(read(row, fcc::kIndice, fcc::kIndiceTwin)), fcc::textOf(row.value(fcc::kStatus)));
}

}  // namespace qv
