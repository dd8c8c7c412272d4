// The client gains tab's rules: periods, readers, the answer, the account
// list's search and sort, and the chart's period labels.
#include "presentation/features/orders/state/orders_client_gains_rules.h"

#include "core/utils/user_facing_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

// Inside the rules' namespace: the names of the rules read unqualified.
namespace qv::gains {
namespace {

// Builds a local date-time whose time parts default to zero, so a bare date means midnight, the
// value range starts are compared with.
QDateTime gainsAt(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}

// The order holds indexes into rows, as visibleOrder returns them, so the rows list itself must
// stay unchanged between the two calls.
QStringList gainsNames(const QList<ClientRow> &rows, const QList<int> &order) {
    QStringList names;
    for (int i : order) {
        names.append(rows.at(i).name);
    }
    return names;
}

TEST(OrdersClientGainsRulesTest, PeriodsResolveFromTheLocalClock) {
    // The clock is passed in as a value, so the results do not depend on the day the test runs.
    // The three dates belong to one week, which runs from Monday 7 to Sunday 13 February 2028.
    const QDateTime wednesday = gainsAt(2028, 2, 9, 15, 30);
    const QDateTime monday = gainsAt(2028, 2, 7, 8);
    const QDateTime sunday = gainsAt(2028, 2, 13, 20);
    const QDateTime endOf9 = gainsAt(2028, 2, 9, 23, 59, 59, 999);
    struct Case {
        PeriodFilter filter;
        QDateTime now;
        Range expected;
    };
    // A week starts on Monday and ends with the current day, so on Monday it is one day long and
    // on Sunday seven. A month runs to its last day even when that lies ahead. Custom without
    // dates goes from the first of the month to the end of today.
    const Case cases[] = {
        {PeriodFilter::today, wednesday, {gainsAt(2028, 2, 9), endOf9}},
        {PeriodFilter::week, wednesday, {gainsAt(2028, 2, 7), endOf9}},
        {PeriodFilter::week, monday, {gainsAt(2028, 2, 7), gainsAt(2028, 2, 7, 23, 59, 59, 999)}},
        {PeriodFilter::week, sunday, {gainsAt(2028, 2, 7), gainsAt(2028, 2, 13, 23, 59, 59, 999)}},
        // A leap February ends on the 29th.
        {PeriodFilter::month, wednesday, {gainsAt(2028, 2, 1), gainsAt(2028, 2, 29, 23, 59, 59, 999)}},
        {PeriodFilter::month, gainsAt(2027, 12, 31, 23), {gainsAt(2027, 12, 1), gainsAt(2027, 12, 31, 23, 59, 59, 999)}},
        // Today is the 90th day.
        {PeriodFilter::last90, wednesday, {gainsAt(2027, 11, 12), endOf9}},
        {PeriodFilter::custom, wednesday, {gainsAt(2028, 2, 1), endOf9}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resolveRange(c.filter, c.now), c.expected)
            << static_cast<int>(c.filter) << " at " << c.now.toString().toStdString();
    }
    // 89 days lie between the first and last dates, which makes 90 when both are counted.
    EXPECT_EQ(resolveRange(PeriodFilter::last90, wednesday).start.daysTo(gainsAt(2028, 2, 9)), 89);
    // A chosen end at 10:00 is stretched to the last millisecond of its day, so orders later that
    // day still fall inside.
    EXPECT_EQ(resolveRange(PeriodFilter::custom, wednesday, gainsAt(2027, 5, 3), gainsAt(2027, 6, 4, 10)),
              (Range{gainsAt(2027, 5, 3), gainsAt(2027, 6, 4, 23, 59, 59, 999)}));

    EXPECT_EQ(groupModeKey(GroupMode::day), u"day"_s);
    EXPECT_EQ(groupModeKey(GroupMode::week), u"week"_s);
    EXPECT_EQ(groupModeKey(GroupMode::month), u"month"_s);
    // The short label joins the dates without spaces, the chip label with them. A custom period
    // without dates has no range to print, so its chip shows a general word.
    EXPECT_EQ(periodShortLabel(PeriodFilter::custom, gainsAt(2028, 1, 3), gainsAt(2028, 1, 9)),
              u"03/01/2028-09/01/2028"_s);
    EXPECT_EQ(periodChipLabel(PeriodFilter::custom, gainsAt(2028, 1, 3), gainsAt(2028, 1, 9)),
              u"03/01/2028 - 09/01/2028"_s);
    EXPECT_EQ(periodChipLabel(PeriodFilter::custom, std::nullopt, std::nullopt), u"Periodo"_s);
    EXPECT_EQ(periodShortLabel(PeriodFilter::last90, std::nullopt, std::nullopt), u"90 dias"_s);
}

TEST(OrdersClientGainsRulesTest, ReadersTakeNumbersTextsAndDates) {
    struct IntCase {
        QJsonValue value;
        qint64 expected;
    };
    // Fractions are cut toward zero for JSON numbers, but a text has to be a whole number: 3.9
    // gives 3 while "3.9" gives 0. Null, undefined and booleans give 0 as well.
    const IntCase ints[] = {{3, 3},          {3.9, 3},   {-3.9, -3},           {u"42"_s, 42},
                            {u" 7 "_s, 7},   {u"abc"_s, 0}, {u"3.9"_s, 0},     {QJsonValue(), 0},
                            {QJsonValue(QJsonValue::Undefined), 0}, {true, 0}};
    for (const IntCase &c : ints) {
        EXPECT_EQ(asInt(c.value), c.expected) << c.value.toVariant().toString().toStdString();
    }
    struct RealCase {
        QJsonValue value;
        double expected;
    };
    // Text uses a decimal point here; with a comma it is unreadable and gives 0.
    const RealCase reals[] = {{12.5, 12.5}, {u"12.5"_s, 12.5}, {u"12,5"_s, 0}, {u"x"_s, 0}, {QJsonValue(), 0}, {7, 7}};
    for (const RealCase &c : reals) {
        EXPECT_DOUBLE_EQ(asDouble(c.value), c.expected) << c.value.toVariant().toString().toStdString();
    }
    // A date alone becomes local midnight. Blank, null and unreadable values give no date rather
    // than an invalid one, so callers test the optional.
    EXPECT_EQ(parseDate(u" 2024-03-10 "_s), gainsAt(2024, 3, 10));
    EXPECT_EQ(parseDate(u"2024-03-10T14:05:00"_s), gainsAt(2024, 3, 10, 14, 5));
    EXPECT_EQ(parseDate(u"  "_s), std::nullopt);
    EXPECT_EQ(parseDate(QJsonValue()), std::nullopt);
    EXPECT_EQ(parseDate(u"ontem"_s), std::nullopt);
}

TEST(OrdersClientGainsRulesTest, TheAnswerFillsSummarySeriesAndAccounts) {
    // Camel-case and snake-case keys are mixed on purpose, with taxaConversao present in both
    // spellings and retencao60 null in the first. The series and the list also contain entries
    // that are not objects.
    const QJsonObject answer{
        {"resumo", QJsonObject{{"novosCadastros", "muitos"},
                               {"clientes_recorrentes", 4},
                               {"taxaConversao", 40.0},
                               {"taxa_conversao", 99.0},
                               {"retencao30", "12.5"},
                               {"retencao60", QJsonValue()},
                               {"retencao_60", 8.25},
                               {"retencao_90", 1}}},
        {"serie", QJsonArray{QJsonObject{{"periodo", "2028-02-01"}, {"ganhos", 2.7}}, 5, QJsonObject{{"ganhos", 1}}}},
        {"lista", QJsonArray{QJsonObject{{"nome", "Ana"},
                                         {"dataCadastro", "2028-02-03T09:00:00"},
                                         {"primeiroPedido", "2028-02-04T10:15:00"},
                                         {"qtdPedidos", 3.9},
                                         {"valorTotal", 1234.5},
                                         {"ultimaMovimentacao", "2028-02-08T16:40:00"}},
                             "not an account", QJsonObject{}}}};
    const Answer read = answerOf(answer);
    EXPECT_EQ(read.summary.newRegistrations, 0) << "not a number";
    EXPECT_EQ(read.summary.recurringClients, 4) << "the snake-case key when the first is absent";
    EXPECT_DOUBLE_EQ(read.summary.conversionRate, 40.0) << "the camel-case key wins";
    EXPECT_DOUBLE_EQ(read.summary.retention30, 12.5);
    EXPECT_DOUBLE_EQ(read.summary.retention60, 8.25) << "a null first value falls back";
    EXPECT_DOUBLE_EQ(read.summary.retention90, 1);
    // Percentages get one rounded decimal with a comma and no thousands point, so 1234.56 becomes
    // 1234,6%.
    EXPECT_EQ(fmtPercent(read.summary.retention30), u"12,5%"_s);
    EXPECT_EQ(fmtPercent(1234.56), u"1234,6%"_s);
    EXPECT_EQ(fmtPercent(0), u"0,0%"_s);

    // The bare 5 is dropped, but an object without a period is kept with an empty one. The gain
    // 2.7 is read as a whole number, giving 2.
    EXPECT_EQ(read.points, (QList<ChartPoint>{{u"2028-02-01"_s, 2}, {QString(), 1}}));
    // The text entry is dropped while the empty object still makes a row. Asserted because both
    // rows are indexed next.
    ASSERT_EQ(read.rows.size(), 2);
    const ClientRow &ana = read.rows.at(0);
    EXPECT_EQ(ana.name, u"Ana"_s);
    EXPECT_EQ(ana.nameKey, u"ana"_s);
    // The count is stored as a number for sorting and as text for display; 3.9 is cut to 3 in
    // both.
    EXPECT_EQ(ana.orderCount, 3);
    EXPECT_EQ(ana.orderCountText, u"3"_s);
    EXPECT_EQ(QString(ana.totalText).replace(QChar(0x00A0), u' '), u"R$ 1.234,50"_s) << "a no-break space after R$";
    EXPECT_EQ(ana.registeredText, u"03/02/2028"_s);
    // The first order and the last movement show hours and minutes, while the registration shows
    // the day alone. The last movement also has a day-only form.
    EXPECT_EQ(ana.firstOrderText, u"04/02/2028 10:15"_s);
    EXPECT_EQ(ana.lastMovementText, u"08/02/2028 16:40"_s);
    EXPECT_EQ(ana.lastMovementDayText, u"08/02/2028"_s);
    const ClientRow &blank = read.rows.at(1);
    EXPECT_EQ(blank.name, QString());
    // Dates that are not there are shown as a dash, while an absent name stays empty.
    EXPECT_EQ(blank.registeredText, u"-"_s);
    EXPECT_EQ(blank.firstOrderText, u"-"_s);
    EXPECT_EQ(fmtCount(5000), u"5.000"_s);

    // Parts of the wrong type are read as empty, so an odd answer yields a default summary and no
    // points or rows instead of a failure.
    const Answer nothing = answerOf(QJsonObject{{"resumo", 3}, {"serie", "x"}, {"lista", QJsonObject{}}});
    EXPECT_EQ(nothing.summary, Summary{});
    EXPECT_TRUE(nothing.points.isEmpty());
    EXPECT_TRUE(nothing.rows.isEmpty());

    // The text of a UserFacingException is shown as it is after the prefix, so whoever throws one
    // decides what the user reads.
    const std::exception_ptr failure = std::make_exception_ptr(UserFacingException(u"erro: sem banco"_s));
    EXPECT_EQ(loadErrorText(failure), u"Falha ao carregar: erro: sem banco"_s);
}

// Rows go through rowOf, so their lower-cased names and texts are derived as for a real answer.
// The data holds two accounts without a date and two pairs with equal order counts, which expose
// how ties are ordered.
QList<ClientRow> gainsAccounts() {
    auto row = [](const QString &name, std::optional<QDateTime> registered, qint64 orders, double total) {
        QJsonObject item{{"nome", name}, {"qtdPedidos", orders}, {"valorTotal", total}};
        // Without a date the key is left out of the object. With one, it is written as ISO text
        // and parsed back by rowOf.
        if (registered) {
            item.insert(u"dataCadastro"_s, registered->toString(Qt::ISODate));
        }
        return rowOf(item);
    };
    return {row(u"bruno"_s, gainsAt(2028, 2, 5), 2, 50), row(u"Ana Paula"_s, std::nullopt, 5, 10),
            row(u"Élio"_s, gainsAt(2028, 2, 1), 1, 70), row(u"carla"_s, gainsAt(2028, 2, 3), 2, 20),
            row(u"Zeca"_s, std::nullopt, 1, 30), row(u"elias"_s, gainsAt(2028, 2, 9), 4, 40)};
}

TEST(OrdersClientGainsRulesTest, SearchFindsNamesInAnyCaseAndLeavesAccentsAlone) {
    const QList<ClientRow> rows = gainsAccounts();
    // queryOf trims and lower-cases the search, so "  ANA " finds Ana Paula. The empty sort leaves
    // the choice of columns out of the search checks.
    EXPECT_EQ(gainsNames(rows, visibleOrder(rows, queryOf(u"  ANA "_s), {})), (QStringList{u"Ana Paula"_s}));
    EXPECT_EQ(gainsNames(rows, visibleOrder(rows, queryOf(u"eli"_s), {})), (QStringList{u"elias"_s}))
        << "an accented letter does not match its plain form";
    // Lower-casing covers accented letters, so "éli" finds Élio even though its initial is a
    // capital.
    EXPECT_EQ(gainsNames(rows, visibleOrder(rows, queryOf(u"éli"_s), {})), (QStringList{u"Élio"_s}));
    EXPECT_TRUE(visibleOrder(rows, queryOf(u"xyz"_s), {}).isEmpty());
    // Without a sort column: lower-cased names, by character code.
    EXPECT_EQ(gainsNames(rows, visibleOrder(rows, QString(), {std::nullopt, false})),
              (QStringList{u"Ana Paula"_s, u"bruno"_s, u"carla"_s, u"elias"_s, u"Zeca"_s, u"Élio"_s}));
}

TEST(OrdersClientGainsRulesTest, HeaderClicksSortAndReverseTheColumns) {
    const QList<ClientRow> rows = gainsAccounts();
    // Each step feeds the previous sort back in, as clicks on the headers would, so the statements
    // must stay in this sequence.
    Sort sort;
    sort = toggleSort(sort, kSortCadastro);
    EXPECT_EQ(sort, (Sort{kSortCadastro, true}));
    // Dates then rise from the 1st to the 9th: Élio, carla, bruno, elias.
    EXPECT_EQ(gainsNames(rows, visibleOrder(rows, QString(), sort)),
              (QStringList{u"Ana Paula"_s, u"Zeca"_s, u"Élio"_s, u"carla"_s, u"bruno"_s, u"elias"_s}))
        << "missing dates first, in the order received";
    sort = toggleSort(sort, kSortCadastro);
    EXPECT_EQ(sort, (Sort{kSortCadastro, false}));
    // Descending is not the ascending list read backwards: Ana Paula still precedes Zeca among the
    // accounts without a date. The comparison has to be reversed and the sort kept stable;
    // reversing the finished list would swap the two.
    EXPECT_EQ(gainsNames(rows, visibleOrder(rows, QString(), sort)),
              (QStringList{u"elias"_s, u"bruno"_s, u"carla"_s, u"Élio"_s, u"Ana Paula"_s, u"Zeca"_s}))
        << "missing dates last";
    sort = toggleSort(sort, kSortNome);
    EXPECT_EQ(sort, (Sort{kSortNome, true})) << "another header starts ascending";
    // This column compares the names as written, so capitals precede lower-case letters and É
    // follows them all. Without a sort column the lower-cased names are compared, which places
    // Zeca after elias.
    EXPECT_EQ(gainsNames(rows, visibleOrder(rows, QString(), sort)),
              (QStringList{u"Ana Paula"_s, u"Zeca"_s, u"bruno"_s, u"carla"_s, u"elias"_s, u"Élio"_s}))
        << "the name column lets upper-case initials come first";
    // The counts fall 5, 4, 2, 2, 1, 1. bruno precedes carla and Élio precedes Zeca because equal
    // counts keep the order received, in a descending sort too.
    EXPECT_EQ(gainsNames(rows, visibleOrder(rows, QString(), {kSortQtd, false})),
              (QStringList{u"Ana Paula"_s, u"elias"_s, u"bruno"_s, u"carla"_s, u"Élio"_s, u"Zeca"_s}));
    // The totals differ from one another, so no ties arise: 10, 20, 30, 40, 50, 70.
    EXPECT_EQ(gainsNames(rows, visibleOrder(rows, QString(), {kSortValor, true})),
              (QStringList{u"Ana Paula"_s, u"carla"_s, u"Zeca"_s, u"elias"_s, u"bruno"_s, u"Élio"_s}));
    EXPECT_EQ(gainsNames(rows, visibleOrder(rows, QString(), {u"outra"_s, true})),
              (QStringList{u"bruno"_s, u"Ana Paula"_s, u"Élio"_s, u"carla"_s, u"Zeca"_s, u"elias"_s}))
        << "a key outside the table leaves the order received";
    // A three-way comparison in which no date is less than any date and equal to another absent
    // one. Treating two absent dates as equal gives the sort a consistent order.
    EXPECT_EQ(compareDate(std::nullopt, std::nullopt), 0);
    EXPECT_LT(compareDate(std::nullopt, gainsAt(2000, 1, 1)), 0);
    EXPECT_GT(compareDate(gainsAt(2000, 1, 2), gainsAt(2000, 1, 1)), 0);
}

TEST(OrdersClientGainsRulesTest, PeriodLabelsFollowTheGrouping) {
    struct Case {
        QString period;
        GroupMode mode;
        QString expected;
    };
    // The same shape means a month or a week depending on the mode: "2024-03" is March when
    // grouped by month. Week numbers follow ISO, so week 1 of 2021 starts on 4 January, week 53
    // exists in 2020 and not in 2021, and the number may lack its leading zero.
    const Case cases[] = {
        {u"2024-03"_s, GroupMode::month, u"Março de 2024"_s},
        {u"2024-1"_s, GroupMode::week, u"Semana de 01/01/2024"_s},
        {u"2024-01"_s, GroupMode::week, u"Semana de 01/01/2024"_s},
        {u"2021-1"_s, GroupMode::week, u"Semana de 04/01/2021"_s},
        {u"2020-53"_s, GroupMode::week, u"Semana de 28/12/2020"_s},
        {u" 2024-03-04 "_s, GroupMode::day, u"Segunda-feira, 04/03/2024"_s},
        {u"2024-03-10"_s, GroupMode::day, u"Domingo, 10/03/2024"_s},
        // A day key under another grouping still reads as a long date.
        {u"2024-03-09"_s, GroupMode::month, u"Sábado, 09/03/2024"_s},
        // No form: shown unchanged.
        {u"2024-03"_s, GroupMode::day, u"2024-03"_s},
        {u"2024-13"_s, GroupMode::month, u"2024-13"_s},
        {u"2021-53"_s, GroupMode::week, u"2021-53"_s},
        {u"T1 2024"_s, GroupMode::week, u"T1 2024"_s},
        {u"  "_s, GroupMode::day, u"-"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatPeriodLabel(c.period, c.mode), c.expected) << c.period.toStdString();
    }
    // The label and the count stand on separate lines, and the count gets a thousands point.
    EXPECT_EQ(chartTooltip(u"2024-03"_s, 1200, GroupMode::month), u"Março de 2024\nCadastros novos: 1.200"_s);
    EXPECT_EQ(capitalize(u"março"_s), u"Março"_s);
    // An empty text has no first letter to read, so it must come back empty.
    EXPECT_EQ(capitalize(QString()), QString());
}

// Every ISO week of 2020 to 2030, and the weeks a year does not have, as
// Python's date.fromisocalendar answers them.
TEST(OrdersClientGainsRulesTest, IsoWeeksMatchPythonsCalendar) {
    QProcess python;
    // Prints one line per year and week: year, week, and the date of its Monday, or a dash where
    // Python raises ValueError. Weeks 0 and 54 exist in no year, so both ends of the range are
    // tested, along with week 53 of the shorter years.
    python.start(u"python3"_s,
                 {u"-c"_s, u"import datetime\n"
                           "for y in range(2020, 2031):\n"
                           "    for w in range(0, 55):\n"
                           "        try:\n"
                           "            print(y, w, datetime.date.fromisocalendar(y, w, 1).isoformat())\n"
                           "        except ValueError:\n"
                           "            print(y, w, '-')\n"_s});
    // Fails both when the interpreter cannot be started and when it takes longer than 30 seconds,
    // so python3 has to be on the path of the machine that runs the tests.
    ASSERT_TRUE(python.waitForFinished(30000)) << "python3 did not run";
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Eleven years with 55 week numbers each give 605 lines. A shorter output would otherwise pass
    // with fewer weeks compared.
    ASSERT_EQ(lines.size(), 11 * 55);
    int weeks = 0;
    for (const QString &line : lines) {
        const QStringList parts = line.split(u' ');
        ASSERT_EQ(parts.size(), 3) << line.toStdString();
        const int year = parts.at(0).toInt();
        const int week = parts.at(1).toInt();
        const std::optional<QDate> ours = dateFromIsoWeek(year, week);
        // A dash means the year has no such week, and dateFromIsoWeek must then answer with no
        // date instead of running on into the next year.
        if (parts.at(2) == u"-"_s) {
            EXPECT_EQ(ours, std::nullopt) << line.toStdString();
            continue;
        }
        ++weeks;
        const QDate expected = QDate::fromString(parts.at(2), Qt::ISODate);
        // Asserted because the optional is dereferenced next.
        ASSERT_TRUE(ours.has_value()) << line.toStdString();
        EXPECT_EQ(*ours, expected) << line.toStdString();
        // The key is built without padding, as in "2024-1", so the label code is checked on
        // single-digit weeks as well.
        EXPECT_EQ(formatPeriodLabel(u"%1-%2"_s.arg(year).arg(week), GroupMode::week),
                  u"Semana de "_s + expected.toString(u"dd/MM/yyyy"_s));
    }
    // Each ISO year has 52 or 53 weeks, so at least 572 real dates must have been compared. This
    // catches an output made up mostly of dashes.
    EXPECT_GE(weeks, 11 * 52);
}

}  // namespace
}  // namespace qv::gains
