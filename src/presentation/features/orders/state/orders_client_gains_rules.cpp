/*
 * Works out the period to ask for, reads the client gains answer and prepares what the views show
 * of it. resolveRange turns a period filter into a start and an end; answerOf then reads the
 * summary, the chart points and the client rows, whose texts are formatted once in rowOf.
 * visibleOrder searches and sorts by positions in the row list, using the Sort that toggleSort
 * produces, so its result is valid only for the list it was given. Chart periods stay raw text
 * until formatPeriodLabel reads them under a grouping mode. The pt-BR locale and the constant
 * lists are built on first use and shared.
 */
#include "presentation/features/orders/state/orders_client_gains_rules.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "core/utils/user_facing_error.h"

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qv::gains {

using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale &gainsLocale() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// Both ends are in local time, and the end is the day's last millisecond, so a range includes its
// final day instead of stopping at the next midnight.
QDateTime gainsDayStart(QDate day) { return QDateTime(day, QTime(0, 0)); }
QDateTime gainsDayEnd(QDate day) { return QDateTime(day, QTime(23, 59, 59, 999)); }

// Writes the day as the value holds it, with no change to local time, unlike fmtDate.
QString gainsDay(const QDateTime &value) { return value.toString(u"dd/MM/yyyy"_s); }

// The long date, "Segunda-feira, 04/03/2024".
QString gainsLongDate(QDate day) { return capitalize(gainsLocale().toString(day, u"dddd, dd/MM/yyyy"_s)); }

// The day is taken in the value's own time zone, so a period key keeps its written date and is not
// moved to a neighbouring day by a local conversion.
std::optional<QDate> gainsReadDay(const QString &text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QDateTime> read = parseIso8601DateTime(text);
    if (!read || !read->isValid()) {
        return std::nullopt;
    }
    return read->date();
}

}  // namespace

// The return after the switch covers a value outside the enum, which counts as day here and in the
// two group label functions.
QString groupModeKey(GroupMode mode) {
    switch (mode) {
    case GroupMode::day:
        return u"day"_s;
    case GroupMode::week:
        return u"week"_s;
    case GroupMode::month:
        return u"month"_s;
    }
    return u"day"_s;
}

const QList<PeriodFilter> &periodFilters() {
    static const QList<PeriodFilter> all{PeriodFilter::today, PeriodFilter::week, PeriodFilter::month,
                                         PeriodFilter::last90, PeriodFilter::custom};
    return all;
}

const QList<GroupMode> &groupModes() {
    static const QList<GroupMode> all{GroupMode::day, GroupMode::week, GroupMode::month};
    return all;
}

// With now on Wednesday 06/03/2024, `week` starts on Monday 04/03 and ends today, `month` runs
// from 01/03 to 31/03 and so past today, and `last90` starts on 08/12/2023.
Range resolveRange(PeriodFilter filter, const QDateTime &now, const std::optional<QDateTime> &customStart,
                   const std::optional<QDateTime> &customEnd) {
    const QDate today = now.date();
    const QDate monthStart(today.year(), today.month(), 1);
    switch (filter) {
    case PeriodFilter::today:
        return {gainsDayStart(today), gainsDayEnd(today)};
    case PeriodFilter::week:
        // dayOfWeek is 1 for Monday and 7 for Sunday, so Monday goes back 0 days and Sunday 6.
        return {gainsDayStart(today.addDays(-(today.dayOfWeek() - 1))), gainsDayEnd(today)};
    case PeriodFilter::month:
        // Going to the next month's first day and back one gives the last day for any month
        // length, leap years included.
        return {gainsDayStart(monthStart), gainsDayEnd(monthStart.addMonths(1).addDays(-1))};
    case PeriodFilter::last90:
        // 89 days back, because today itself is the ninetieth day.
        return {gainsDayStart(today.addDays(-89)), gainsDayEnd(today)};
    case PeriodFilter::custom: {
        // A missing or invalid end is replaced on its own: the start by the first of this month,
        // the end by today. A given start keeps its time of day, while a given end is widened to
        // the close of its day.
        const QDateTime start = customStart && customStart->isValid() ? *customStart : gainsDayStart(monthStart);
        const QDate endDay = customEnd && customEnd->isValid() ? customEnd->date() : today;
        return {start, gainsDayEnd(endDay)};
    }
    }
    return {gainsDayStart(today), gainsDayEnd(today)};
}

QString periodChipLabel(PeriodFilter filter, const std::optional<QDateTime> &customStart,
                        const std::optional<QDateTime> &customEnd) {
    using T = OrdersClientGainsTexts;
    switch (filter) {
    case PeriodFilter::today:
        return T::kHoje;
    case PeriodFilter::week:
        return T::kEstaSemana;
    case PeriodFilter::month:
        return T::kEsteMes;
    case PeriodFilter::last90:
        return T::kUltimos90;
    case PeriodFilter::custom:
        // The dates appear only when both are set. With one missing the label stays generic,
        // although resolveRange still fills the gap and yields a full range.
        if (customStart && customEnd) {
            return gainsDay(*customStart) + u" - "_s + gainsDay(*customEnd);
        }
        return T::kPeriodo;
    }
    return T::kPeriodo;
}

QString periodShortLabel(PeriodFilter filter, const std::optional<QDateTime> &customStart,
                         const std::optional<QDateTime> &customEnd) {
    using T = OrdersClientGainsTexts;
    switch (filter) {
    case PeriodFilter::today:
        return T::kHoje;
    case PeriodFilter::week:
        return T::kCurtoSemana;
    case PeriodFilter::month:
        return T::kCurtoMes;
    case PeriodFilter::last90:
        return T::kCurto90;
    case PeriodFilter::custom:
        if (customStart && customEnd) {
            return gainsDay(*customStart) + u"-"_s + gainsDay(*customEnd);
        }
        return T::kPeriodo;
    }
    return T::kPeriodo;
}

QString groupChipLabel(GroupMode mode) {
    using T = OrdersClientGainsTexts;
    switch (mode) {
    case GroupMode::day:
        return T::kPorDia;
    case GroupMode::week:
        return T::kPorSemana;
    case GroupMode::month:
        return T::kPorMes;
    }
    return T::kPorDia;
}

QString groupSegmentLabel(GroupMode mode) {
    using T = OrdersClientGainsTexts;
    switch (mode) {
    case GroupMode::day:
        return T::kDia;
    case GroupMode::week:
        return T::kSemana;
    case GroupMode::month:
        return T::kMes;
    }
    return T::kDia;
}

qint64 asInt(const QJsonValue &value) { return jsonLenientInteger(value); }

double asDouble(const QJsonValue &value) { return jsonLenientReal(value); }

// An invalid date becomes none here, so compareDate can test for presence alone before it takes
// the milliseconds.
std::optional<QDateTime> parseDate(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    const QString text = jsonTextForm(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    std::optional<QDateTime> read = parseIso8601DateTime(text);
    if (read && !read->isValid()) {
        return std::nullopt;
    }
    return read;
}

// The summary accepts two spellings of each key, whereas rowOf reads only one. The rates are
// stored as received, with no scaling.
Summary summaryOf(const QJsonObject &resumo) {
    Summary s;
    s.newRegistrations = asInt(jsonFirstOf(resumo, {"novosCadastros", "novos_cadastros"}));
    s.recurringClients = asInt(jsonFirstOf(resumo, {"clientesRecorrentes", "clientes_recorrentes"}));
    s.conversionRate = asDouble(jsonFirstOf(resumo, {"taxaConversao", "taxa_conversao"}));
    s.retention30 = asDouble(jsonFirstOf(resumo, {"retencao30", "retencao_30"}));
    s.retention60 = asDouble(jsonFirstOf(resumo, {"retencao60", "retencao_60"}));
    s.retention90 = asDouble(jsonFirstOf(resumo, {"retencao90", "retencao_90"}));
    return s;
}

ClientRow rowOf(const QJsonObject &item) {
    ClientRow row;
    const QJsonValue nome = item.value(u"nome"_s);
    row.name = nome.isString() ? nome.toString() : jsonTextForm(nome);
    // Search and default order use this lower-cased copy; sorting by the name column uses the name
    // as received.
    row.nameKey = row.name.toLower();
    row.registeredAt = parseDate(item.value(u"dataCadastro"_s));
    row.firstOrderAt = parseDate(item.value(u"primeiroPedido"_s));
    row.orderCount = asInt(item.value(u"qtdPedidos"_s));
    row.totalValue = asDouble(item.value(u"valorTotal"_s));
    row.lastMovementAt = parseDate(item.value(u"ultimaMovimentacao"_s));
    // The texts depend on the values read above, so they come last. The last movement gets two
    // forms, one with the time and one with the day alone.
    row.registeredText = fmtDate(row.registeredAt);
    row.firstOrderText = fmtDateTime(row.firstOrderAt);
    row.orderCountText = fmtCount(row.orderCount);
    row.totalText = fmtMoney(row.totalValue);
    row.lastMovementText = fmtDateTime(row.lastMovementAt);
    row.lastMovementDayText = fmtDate(row.lastMovementAt);
    return row;
}

Answer answerOf(const QJsonObject &answer) {
    Answer read;
    const QJsonValue resumo = answer.value(u"resumo"_s);
    read.summary = summaryOf(resumo.isObject() ? resumo.toObject() : QJsonObject{});
    for (const QJsonObject &item : jsonObjects(answer.value(u"serie"_s))) {
        // The period is kept as text because its meaning depends on the grouping mode, which is
        // not known here.
        const QJsonValue periodo = item.value(u"periodo"_s);
        read.points.append({periodo.isString() ? periodo.toString() : jsonTextForm(periodo),
                            asInt(item.value(u"ganhos"_s))});
    }
    const QList<QJsonObject> lista = jsonObjects(answer.value(u"lista"_s));
    read.rows.reserve(lista.size());
    for (const QJsonObject &item : lista) {
        read.rows.append(rowOf(item));
    }
    return read;
}

// The sort keys must be ones that gainsCompareBy knows. A column with any other key would leave
// the rows in the order received.
const QList<Column> &columns() {
    static const QList<Column> all{{u"Nome"_s, kSortNome, 3},           {u"Data cadastro"_s, kSortCadastro, 2},
                                   {u"Primeiro pedido"_s, kSortPrimeiro, 2}, {u"Qtd pedidos"_s, kSortQtd, 1},
                                   {u"Valor total"_s, kSortValor, 2},    {u"Ultimo pedido"_s, kSortUltima, 2}};
    return all;
}

// The same column again flips the direction; another column, or the first one chosen, starts
// ascending. The result always has a key, so the default name order does not come back through
// this function.
Sort toggleSort(const Sort &current, const QString &key) {
    if (current.key && *current.key == key) {
        return {current.key, !current.ascending};
    }
    return {key, true};
}

// A missing date counts as earlier than any other, so such rows come first when ascending and last
// when descending. Instants are compared, not written times: 10:00 UTC equals 07:00 at UTC-3.
int compareDate(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b) {
    if (!a && !b) {
        return 0;
    }
    if (!a) {
        return -1;
    }
    if (!b) {
        return 1;
    }
    const qint64 x = a->toMSecsSinceEpoch();
    const qint64 y = b->toMSecsSinceEpoch();
    return x < y ? -1 : (x > y ? 1 : 0);
}

QString queryOf(const QString &searchText) { return searchText.trimmed().toLower(); }

namespace {

// Needs only operator<, so it serves text, counts and amounts alike.
template <typename T>
int gainsCompareValues(const T &a, const T &b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The comparison of a column; none for a key outside the table.
std::optional<int> gainsCompareBy(const QString &key, const ClientRow &a, const ClientRow &b) {
    if (key == kSortNome) {
        return gainsCompareValues(a.name, b.name);  // character codes, case counts
    }
    if (key == kSortCadastro) {
        return compareDate(a.registeredAt, b.registeredAt);
    }
    if (key == kSortPrimeiro) {
        return compareDate(a.firstOrderAt, b.firstOrderAt);
    }
    if (key == kSortQtd) {
        return gainsCompareValues(a.orderCount, b.orderCount);
    }
    if (key == kSortValor) {
        return gainsCompareValues(a.totalValue, b.totalValue);
    }
    if (key == kSortUltima) {
        return compareDate(a.lastMovementAt, b.lastMovementAt);
    }
    return std::nullopt;
}

}  // namespace

// Expects a query from queryOf, since nameKey is lower-cased and the match is exact. The search
// runs first, so only matching rows are sorted.
QList<int> visibleOrder(const QList<ClientRow> &rows, const QString &query, const Sort &sort) {
    QList<int> order;
    order.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        if (query.isEmpty() || rows.at(i).nameKey.contains(query)) {
            order.append(i);
        }
    }
    // Without a chosen column case is ignored, so "ana" comes before "Bia". Sorting by the name
    // column puts "Bia" first, because "B" has a lower character code than "a".
    if (!sort.key) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return rows.at(a).nameKey < rows.at(b).nameKey; });
        return order;
    }
    const QString key = *sort.key;
    // Comparing two empty rows only finds out whether the key is known. This check has to stay
    // ahead of the sort, whose comparison dereferences the result without testing it.
    if (!gainsCompareBy(key, ClientRow{}, ClientRow{})) {
        return order;  // every pair equal
    }
    const bool ascending = sort.ascending;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = *gainsCompareBy(key, rows.at(a), rows.at(b));
        // Descending order swaps the test and does not reverse the sorted list, so equal rows keep
        // the order received in both directions. Both tests are strict, as the sort requires.
        return ascending ? c < 0 : c > 0;
    });
    return order;
}

// Returns the Monday of an ISO week, or none when the year has no such week: week 53 exists in
// 2020 but not in 2021.
std::optional<QDate> dateFromIsoWeek(int year, int week) {
    if (year < 1 || year > 9999 || week < 1) {
        return std::nullopt;
    }
    // A year has 53 ISO weeks when its 28 December lies in week 53.
    const int weeksInYear = QDate(year, 12, 28).weekNumber();
    if (week > weeksInYear) {
        return std::nullopt;
    }
    // 4 January always lies in ISO week 1, so its Monday starts the count. For 2024 that is 01/01,
    // and week 10 adds 63 days to reach 04/03/2024. Week 1 may begin in the previous year: for
    // 2020 it starts on 30/12/2019.
    const QDate fourth(year, 1, 4);
    const QDate monday = fourth.addDays(-(fourth.dayOfWeek() - 1));
    const QDate day = monday.addDays(qint64(week - 1) * 7);
    if (!day.isValid()) {
        return std::nullopt;
    }
    return day;
}

QString capitalize(const QString &text) {
    if (text.isEmpty()) {
        return text;
    }
    // Only the first letter changes, so "março de 2024" becomes "Março de 2024" with its "de" left
    // alone.
    return text.left(1).toUpper() + text.mid(1);
}

// The mode decides what a key means: "2024-10" is October in month mode and the week of 04/03/2024
// in week mode. A key that does not fit its mode is tried as a date next, and if that fails too it
// is shown as received, trimmed.
QString formatPeriodLabel(const QString &period, GroupMode mode) {
    const QString text = period.trimmed();
    if (text.isEmpty()) {
        return OrdersClientGainsTexts::kSemValor;
    }
    if (mode == GroupMode::month) {
        static const QRegularExpression monthKey(u"^(\\d{4})-(\\d{2})$"_s);
        const QRegularExpressionMatch m = monthKey.match(text);
        if (m.hasMatch()) {
            const QDate first(m.captured(1).toInt(), m.captured(2).toInt(), 1);
            // The pattern checks digits only, so "2024-13" matches it and is stopped here.
            if (first.isValid()) {
                return capitalize(gainsLocale().toString(first, u"MMMM 'de' yyyy"_s));
            }
        }
    } else if (mode == GroupMode::week) {
        static const QRegularExpression weekKey(u"^(\\d{4})-(\\d{1,2})$"_s);
        const QRegularExpressionMatch m = weekKey.match(text);
        if (m.hasMatch()) {
            if (const std::optional<QDate> monday = dateFromIsoWeek(m.captured(1).toInt(), m.captured(2).toInt())) {
                return OrdersClientGainsTexts::kSemanaDe + monday->toString(u"dd/MM/yyyy"_s);
            }
        }
    }
    if (const std::optional<QDate> day = gainsReadDay(text)) {
        return gainsLongDate(*day);
    }
    return text;
}

QString chartTooltip(const QString &period, qint64 gains, GroupMode mode) {
    return formatPeriodLabel(period, mode) + OrdersClientGainsTexts::kTooltipGains + fmtCount(gains);
}

QString fmtCount(qint64 value) { return gainsLocale().toString(value); }

QString fmtPercent(double value) {
    // A copy, because the shared locale is constant and fmtCount needs its group separator: 1234
    // reads "1.234" as a count, but 1234.5 reads "1234,5%". The value is taken as a percentage
    // already and is not multiplied by 100; one that is not finite reads "0,0%".
    QLocale locale = gainsLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(std::isfinite(value) ? value : 0.0, 'f', 1) + u"%"_s;
}

QString fmtMoney(double reais) { return brlCurrencyText(reais); }

// Converts to local time before taking the day, so an instant shortly after midnight UTC can show
// the previous day west of Greenwich.
QString fmtDate(const std::optional<QDateTime> &value) {
    if (!value || !value->isValid()) {
        return OrdersClientGainsTexts::kSemValor;
    }
    return value->toLocalTime().toString(u"dd/MM/yyyy"_s);
}

QString fmtDateTime(const std::optional<QDateTime> &value) {
    if (!value || !value->isValid()) {
        return OrdersClientGainsTexts::kSemValor;
    }
    return value->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s);
}

QString loadErrorText(const std::exception_ptr &error) {
    return OrdersClientGainsTexts::kFalhaPrefixo + userFacingError(error);
}

}  // namespace qv::gains
