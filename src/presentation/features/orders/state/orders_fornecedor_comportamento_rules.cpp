/*
 * Turns the service's JSON answers about supplier behaviour into values the views can show. The
 * rows come out of the answer with listaOf, are brought up to date by refreshedRows, become
 * display texts in rowViewsOf, and are then narrowed by filterRows, which yields positions in that
 * list. Missing or oddly typed fields end as an empty text, 0 or "-" and do not fail the load. The
 * status cards, their counts and the filter share one set of keys and must agree on which statuses
 * belong together. Long lists are handled in slices on several threads.
 */
#include "presentation/features/orders/state/orders_fornecedor_comportamento_rules.h"

#include "core/async/in_slices.h"
#include "core/clock/clock.h"
#include "core/errors/message_error.h"
#include "core/http/api_failure.h"
#include "core/utils/number_text.h"
#include "core/utils/user_facing_error.h"
#include "domain/services/fornecedor_comportamento_calculator.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::fornecedor_comportamento {

namespace {

const QString kFcrNome = QStringLiteral("nome");
const QString kFcrStatus = QStringLiteral("status");
const QString kFcrDias = QStringLiteral("diasSemNegociar");
const QString kFcrFreqMediana = QStringLiteral("freqMedianaDias");
// Read by rowViewOf when the median is absent or null.
const QString kFcrFreqMedia = QStringLiteral("freqMediaDias");
const QString kFcrIndice = QStringLiteral("indiceComportamental");
const QString kFcrConf = QStringLiteral("confiabilidade");
const QString kFcrQtd = QStringLiteral("qtdComprasAnalisadas");
const QString kFcrTipo = QStringLiteral("entidadeTipo");
// The other spelling of the same field, read when the first is absent or null; entidade_id pairs
// with entidadeId in the same way.
const QString kFcrTipoTwin = QStringLiteral("entidade_tipo");
const QString kFcrId = QStringLiteral("entidadeId");
const QString kFcrIdTwin = QStringLiteral("entidade_id");

// A number of a value for the formats: a JSON number, or a text that reads
// as one with "." as decimal point; none otherwise (and for infinities).
std::optional<double> fcrNumberOf(const QJsonValue &value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double d = text.toDouble(&ok);  // C locale, no group separators
    if (!ok || !std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

// "0.##" with a decimal comma and no grouping: two decimals, rounded, trailing
// zeros dropped.
QString fcrDecimal(double value) { return decimalEditText(value, 2); }

}  // namespace

// Built once, on the first call, so the references handed out stay valid. The all-rows card must
// remain last, because statusCardInfo falls back on the last entry.
const QList<StatusCardInfo> &statusCards() {
    static const QList<StatusCardInfo> cards = {
        {StatusCard::normal, kStatusNormal, 0xFF22C55E, QStringLiteral("No comportamento esperado"),
         QStringLiteral("Esperado")},
        {StatusCard::atencao, kStatusAtencao, 0xFFEAB308, QStringLiteral("Em atencao"), QStringLiteral("Atencao")},
        {StatusCard::risco, kStatusRisco, 0xFFEF4444, QStringLiteral("Em risco"), QStringLiteral("Risco")},
        {StatusCard::semHistorico, kStatusInsuficiente, 0xFF64748B, QStringLiteral("Sem / insuficiente"),
         QStringLiteral("Sem hist.")},
        {StatusCard::todos, QString(), 0xFF0EA5E9, QStringLiteral("Todos"), QStringLiteral("Todos")},
    };
    return cards;
}

const StatusCardInfo &statusCardInfo(StatusCard card) {
    for (const StatusCardInfo &info : statusCards()) {
        if (info.card == card) {
            return info;
        }
    }
    return statusCards().constLast();
}

StatusCard cardOfFilter(const QString &filter) {
    for (const StatusCardInfo &info : statusCards()) {
        // The comparison is exact. The no-history card carries the key "insuficiente", so
        // "sem_historico" passed as a filter finds no card and gives the all-rows one.
        if (!info.filter.isEmpty() && info.filter == filter) {
            return info.card;
        }
    }
    return StatusCard::todos;
}

int StatusCounts::of(StatusCard card) const {
    switch (card) {
    case StatusCard::normal:
        return normal;
    case StatusCard::atencao:
        return atencao;
    case StatusCard::risco:
        return risco;
    case StatusCard::semHistorico:
        return semHistorico;
    case StatusCard::todos:
        return total;
    }
    return 0;
}

// Two groups of the summary share the no-history card: 4 without history and 3 insufficient show
// as 7. The initialisers must follow the order in which StatusCounts declares its fields.
StatusCounts statusCountsOf(const FornecedorComportamentoResumo &resumo) {
    return StatusCounts{.normal = resumo.normal,
                        .atencao = resumo.atencao,
                        .risco = resumo.risco,
                        .semHistorico = resumo.semHistorico + resumo.insuficiente,
                        .total = resumo.total};
}

bool statusMatches(const QString &statusKey, const QString &filter) {
    if (filter.isEmpty()) {
        return true;
    }
    // This filter takes both keys because the card's count adds both groups; change one together
    // with statusCountsOf.
    if (filter == kStatusInsuficiente) {
        return statusKey == kStatusInsuficiente || statusKey == kStatusSemHistorico;
    }
    return statusKey == filter;
}

QJsonValue readValue(const QJsonObject &row, const QString &key, const QString &twin) {
    return FornecedorComportamentoCalculator::read(row, key, twin);
}

QString textOf(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers are written as integers, since the general format below could turn
        // 3000000000 into an exponent form. The bound keeps the cast within qint64 and within the
        // whole numbers a double holds exactly.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15) {
            return QString::number(static_cast<qint64>(d));
        }
        // The fewest digits that still read back as the same double, with a point: 12.5 gives
        // "12.5".
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, an absent key, a list and an object all end here.
    default:
        return QString();
    }
}

qint64 intOf(const QJsonValue &value) {
    if (value.isDouble()) {
        const double d = std::trunc(value.toDouble());
        // Converting a double outside the range of qint64 is undefined behaviour, so values near
        // its limit of about 9.22e18 and beyond give 0 instead.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) {
            return 0;
        }
        return static_cast<qint64>(d);
    }
    bool ok = false;
    // The text must be a whole number: " 42 " gives 42, but "42.5" gives 0, although the JSON
    // number 42.5 gives 42. Flags and null also end as 0.
    const qint64 parsed = textOf(value).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

QString fmtNum(const QJsonValue &value) {
    const std::optional<double> number = fcrNumberOf(value);
    return number ? fcrDecimal(*number) : QStringLiteral("-");
}

QString fmtDias(const QJsonValue &value) {
    const std::optional<double> number = fcrNumberOf(value);
    // The "d" goes on a number alone, so a missing value stays a bare "-".
    return number ? fcrDecimal(*number) + QLatin1Char('d') : QStringLiteral("-");
}

QString fmtCount(qint64 value) { return unitsDecimalText(value, 0, true, 0); }

RowView rowViewOf(const QJsonObject &row) {
    RowView view;
    view.nome = textOf(row.value(kFcrNome));
    view.nomeKey = view.nome.toLower();
    view.status = textOf(row.value(kFcrStatus));
    // filterRows and statusMatches compare without changing case, so they rely on the keys being
    // lower-cased here.
    view.statusKey = view.status.toLower();
    view.freq = fmtDias(readValue(row, kFcrFreqMediana, kFcrFreqMedia));
    const QJsonValue dias = row.value(kFcrDias);
    const QString diasText = textOf(dias);
    // Only an empty text becomes "-"; a JSON 0 stays "0", so a supplier who traded today is not
    // shown as unknown.
    view.dias = diasText.isEmpty() ? QStringLiteral("-") : diasText;
    view.indice = fmtNum(row.value(kFcrIndice));
    view.confiabilidade = textOf(row.value(kFcrConf));
    // An absent quantity passes through intOf as 0 and is shown as a count, not as "-".
    view.qtd = fmtCount(intOf(row.value(kFcrQtd)));
    const DetailTarget target = detailTargetOf(row);
    view.entidadeTipo = target.tipo;
    view.entidadeId = target.id;
    return view;
}

QList<RowView> rowViewsOf(const QList<QJsonObject> &rows) {
    // Each row's view is its own: a long list goes to the pool's threads in slices.
    QList<RowView> views(rows.size());
    inSlices(rows.size(), 128, [&](qsizetype from, qsizetype to) {
        for (qsizetype at = from; at < to; ++at) {
            // The list has its full size beforehand and each slice writes its own positions, so no
            // lock is needed. Appending here instead would make the threads race and lose the row
            // order.
            views[at] = rowViewOf(rows.at(at));
        }
    });
    return views;
}

QList<QJsonObject> refreshedRows(const QList<QJsonObject> &rows) {
    using Calc = FornecedorComportamentoCalculator;
    constexpr qsizetype kSlice = 128;
    if (rows.size() <= kSlice) {
        return Calc::refreshLista(rows);
    }
    // Read once for all slices, so that a load running across midnight cannot measure some rows
    // against one day and the rest against the next.
    const QDateTime now = Clock::current().now().toLocalTime();
    // Rounds up to cover a last, shorter slice: 300 rows give 427 / 128 = 3 parts.
    QList<QList<QJsonObject>> parts((rows.size() + kSlice - 1) / kSlice);
    inSlices(rows.size(), kSlice, [&](qsizetype from, qsizetype to) {
        // Slices start at multiples of kSlice, so each has its own part: the one starting at row
        // 256 goes to part 2.
        parts[from / kSlice] = Calc::refreshListaAt(rows.mid(from, to - from), now);
    });
    QList<QJsonObject> out;
    out.reserve(rows.size());
    // Joining by part number restores the row order, whichever slice finished first.
    for (const QList<QJsonObject> &part : parts) {
        out.append(part);
    }
    return out;
}

QList<QJsonObject> listaOf(const QJsonObject &answer) {
    QList<QJsonObject> rows;
    const QJsonValue lista = answer.value(QStringLiteral("lista"));
    if (!lista.isArray()) {
        return rows;
    }
    const QJsonArray items = lista.toArray();
    rows.reserve(items.size());
    for (const QJsonValue &item : items) {
        // Items that are not objects are dropped, so later readers can take every row as an
        // object.
        if (item.isObject()) {
            rows.append(item.toObject());
        }
    }
    return rows;
}

// The result holds positions, not copies, so it fits only the list it was made from and must be
// made again when the rows change.
QList<int> filterRows(const QList<RowView> &rows, const QString &filter, const QString &query) {
    const QString needle = query.trimmed().toLower();
    QList<int> kept;
    kept.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const RowView &row = rows.at(i);
        if (!statusMatches(row.statusKey, filter)) {
            continue;
        }
        // Both sides are lower-cased by now: " Sil " becomes "sil" and finds "Silva".
        if (!needle.isEmpty() && !row.nomeKey.contains(needle)) {
            continue;
        }
        kept.append(i);
    }
    return kept;
}

// Absent fields give an empty type and id 0, which fetches() and opensClient() both turn down. An
// id sent as the text "15" still counts as 15.
DetailTarget detailTargetOf(const QJsonObject &row) {
    return DetailTarget{.tipo = textOf(readValue(row, kFcrTipo, kFcrTipoTwin)),
                        .id = intOf(readValue(row, kFcrId, kFcrIdTwin))};
}

QList<QJsonObject> serieOf(const QJsonObject &evolution) {
    QList<QJsonObject> serie;
    const QJsonValue value = evolution.value(QStringLiteral("serie"));
    if (!value.isArray()) {
        return serie;
    }
    for (const QJsonValue &item : value.toArray()) {
        if (item.isObject()) {
            serie.append(item.toObject());
        }
    }
    return serie;
}

bool tendenciaReducaoOf(const QJsonObject &evolution) {
    const QJsonValue value = evolution.value(QStringLiteral("tendenciaReducao"));
    // The text "true" and the number 1 both give false.
    return value.isBool() && value.toBool();
}

QString detailTitle(const QJsonObject &detail, const QJsonObject &row, const QString &fallback) {
    const QString fromDetail = textOf(detail.value(kFcrNome));
    // Trimming serves the blank test alone; the name is returned with its spaces as received.
    if (!fromDetail.trimmed().isEmpty()) {
        return fromDetail;
    }
    const QString fromRow = textOf(row.value(kFcrNome));
    if (!fromRow.trimmed().isEmpty()) {
        return fromRow;
    }
    return fallback;
}

QString loadErrorText(const std::exception_ptr &error) {
    // Rethrowing a null exception pointer is undefined behaviour, so it is answered before the
    // try.
    if (!error) {
        return OrdersFornecedorComportamentoTexts::kFalhaServidor;
    }
    // Handlers are tried from top to bottom, so the specific types must stay ahead of
    // std::exception, which takes everything derived from it.
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &) {
        return OrdersFornecedorComportamentoTexts::kFalhaServidor;
    } catch (const MessageError &e) {
        // A blank message would leave the user with an empty error, so the general text replaces
        // it.
        return e.message().trimmed().isEmpty() ? defaultErrorFallback() : e.message();
    } catch (const std::exception &e) {
        return userFacingError(e);
    } catch (...) {
        return defaultErrorFallback();
    }
}

}  // namespace qv::fornecedor_comportamento
