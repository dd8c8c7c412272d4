// Whose order a service row is, how its values are read, and the history's
// ranges and side tests.
#include "pinned_time_zone.h"

#include "presentation/features/clients/state/client_history_filters.h"
#include "presentation/features/clients/state/client_order_readers.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

#include <string>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed local zone: Sao Paulo, three hours behind UTC all year since 2019.
class ClientOrderDatesTest : public ::testing::Test {
protected:
    // Dates without an offset are read in the local zone, so the zone has to be set before the
    // test body builds or parses one.
    void SetUp() override {
        m_zone.emplace();
    }
    void TearDown() override {
        m_zone.reset();
    }

private:
    std::optional<qv::test::PinnedTimeZone> m_zone;
};

// Id and code are unset, not empty texts, unless a test gives them.
ContactSummary readersClient(const QString &name, std::optional<QString> id = std::nullopt,
                        std::optional<QString> code = std::nullopt) {
    ContactSummary client;
    client.nome = name;
    client.id = std::move(id);
    client.codigo = std::move(code);
    return client;
}

// Month and day count from 1, and the time is local to the zone in force when the helper is
// called.
QDateTime readersLocal(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

}  // namespace

// A client id on the order settles the matter: equal to the client's id or code it matches
// whatever the name, and another id rules the order out even when the names are equal. Without
// one, an equal code or a matching name is enough, provided the order has a name.
TEST(ClientOrderMatchTest, NamesIdsAndCodesDecideWhoseOrderItIs) {
    const ContactSummary ana = readersClient(u"Ana"_s);
    const ContactSummary anaWithId = readersClient(u"Ana"_s, u"7"_s);
    // Jose has a code and no id, so an order's client id can be compared with his code alone.
    const ContactSummary jose = readersClient(u"Jose"_s, std::nullopt, u"15"_s);
    const ContactSummary joao = readersClient(u"João"_s);
    const struct {
        const char *what;
        ContactSummary client;
        QJsonObject order;
        bool mine;
    } cases[] = {
        // A name inside another's is no match; whole words are.
        {"Mariana is not Ana", ana, {{"clientName", "Mariana"}}, false},
        {"ana  maria holds Ana", ana, {{"clientName", "ana  maria"}}, true},
        {"case and blanks do not count", ana, {{"clientName", "  ANA  "}}, true},
        {"a longer client name holds the order's", readersClient(u"Mariana Ana"_s), {{"clientName", "Ana"}}, true},
        {"the shorter name as a run of words", joao, {{"nome_cliente", "joão  da silva"}}, true},
        {"a run must be contiguous", readersClient(u"joão silva"_s), {{"clientName", "joão da silva"}}, false},
        // An order of another client id is not the client's, whatever its name.
        {"client id 9 is not client 7", anaWithId, {{"clientName", "Ana"}, {"cliente_id", "9"}}, false},
        {"the client's own id takes any name", anaWithId, {{"clientName", "Outro"}, {"clienteId", "7"}}, true},
        {"an id equal to the client's code", jose, {{"clientName", "Outro"}, {"client_id", "15"}}, true},
        {"no id on the order: the name decides", anaWithId, {{"clientName", "Ana"}}, true},
        // The code is equal or nothing.
        {"code 15 is not 150", jose, {{"clientName", "Joao"}, {"codigo_cliente", "150"}}, false},
        {"code 15 is 15", jose, {{"clientName", "Joao"}, {"codigo_cliente", "15"}}, true},
        {"the order's own code", jose, {{"clientName", "Joao"}, {"codigo", "15"}}, true},
        {"an empty order name never matches", jose, {{"clientName", ""}, {"codigo_cliente", "15"}}, false},
        {"nor does a missing one", ana, {{"total", 10}}, false},
        {"an empty name ends the search of the name keys", ana, {{"clientName", ""}, {"nome_cliente", "Ana"}}, false},
        {"a later name key when the first is null", ana, {{"clientName", QJsonValue()}, {"fornecedor", "Ana"}}, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(client_orders::orderMatchesClient(c.client, c.order), c.mine) << c.what;
    }
}

TEST_F(ClientOrderDatesTest, DatesOfTheServiceReadAsEpochValuesIsoAndDayFirstTexts) {
    const QDateTime november = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // The date depends on the zone: the instant is 22:13:20 UTC, 19:13:20 in the pinned zone, and
    // would fall on the 15th two or more hours ahead of UTC.
    ASSERT_EQ(november.date(), QDate(2023, 11, 14));
    // Size tells seconds from milliseconds: the two large numbers, a thousand times apart, are the
    // same instant. 170,000,000 is refused, so a small number in a date field does not turn into a
    // day in the 1970s.
    const struct {
        const char *what;
        QJsonValue value;
        std::optional<QDateTime> date;
    } cases[] = {
        {"seconds", QJsonValue(1'700'000'000.0), november},
        {"milliseconds", QJsonValue(1'700'000'000'000.0), november},
        {"seconds as text", QJsonValue(u"1700000000"_s), november},
        {"milliseconds as text", QJsonValue(u" 1700000000000 "_s), november},
        {"too small an integer", QJsonValue(170'000'000.0), std::nullopt},
        {"too small an integer text", QJsonValue(u"170000000"_s), std::nullopt},
        {"a fraction is no epoch value", QJsonValue(1'700'000'000.5), std::nullopt},
        {"ISO with a blank", QJsonValue(u"2025-03-10 14:30:00"_s), readersLocal(2025, 3, 10, 14, 30)},
        {"ISO with a T", QJsonValue(u"2025-03-10T14:30:00"_s), readersLocal(2025, 3, 10, 14, 30)},
        {"day first with time", QJsonValue(u"10/03/2025 14:30"_s), readersLocal(2025, 3, 10, 14, 30)},
        {"day first", QJsonValue(u"10/03/2025"_s), readersLocal(2025, 3, 10)},
        {"blank text", QJsonValue(u"  "_s), std::nullopt},
        {"unreadable text", QJsonValue(u"ontem"_s), std::nullopt},
        {"a boolean", QJsonValue(true), std::nullopt},
        {"null", QJsonValue(), std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<QDateTime> read = client_orders::parseDateValue(c.value);
        // The presence must agree before c.date is read below; ASSERT ends the test if it does
        // not.
        ASSERT_EQ(read.has_value(), c.date.has_value()) << c.what;
        if (read) {
            // Compared as instants, so the zone that either QDateTime carries does not matter.
            EXPECT_EQ(read->toMSecsSinceEpoch(), c.date->toMSecsSinceEpoch()) << c.what;
        }
    }
    // The order's date: "timestamp", else "data_hora", else "data".
    EXPECT_TRUE(client_orders::parseOrderDate({{"data_hora", "10/03/2025"}, {"data", "11/03/2025"}}) ==
                std::optional<QDateTime>(readersLocal(2025, 3, 10)));
    // No date key gives an empty optional, not an invalid QDateTime.
    EXPECT_FALSE(client_orders::parseOrderDate({{"total", 1}}));
}

TEST(ClientOrderReadersTest, NumbersNamesAndNumbersOfOrders) {
    // A comma makes the dots before it group thousands; without a comma a dot is the decimal
    // point. So 1.234,56 is 1234.56 while 12.5 stays 12.5. Unreadable text and null are 0, not an
    // error.
    const struct {
        QJsonValue value;
        double number;
    } numbers[] = {
        {QJsonValue(u"1.234,56"_s), 1234.56}, {QJsonValue(u"1234,56"_s), 1234.56}, {QJsonValue(u"12.5"_s), 12.5},
        {QJsonValue(30.0), 30.0},            {QJsonValue(u"abc"_s), 0.0},         {QJsonValue(), 0.0},
    };
    for (const auto &c : numbers) {
        EXPECT_DOUBLE_EQ(client_orders::readNumber(c.value), c.number) << c.value.toVariant().toString().toStdString();
    }
    EXPECT_DOUBLE_EQ(client_orders::readOrderTotal({{"total", "1.234,56"}}), 1234.56);
    // Null passes on to the next key, and the number 77 becomes text.
    EXPECT_EQ(client_orders::readOrderNumber({{"orderNumber", QJsonValue()}, {"numero_pedido", 77}}), u"77"_s);
    // With both keys filled the first wins, and its blanks are trimmed.
    EXPECT_EQ(client_orders::readOrderNumber({{"orderNumber", " 5 "}, {"numero_pedido", 77}}), u"5"_s);
    EXPECT_EQ(client_orders::readOrderClientId({{"clienteId", QJsonValue()}, {"cliente_id", 9}}), u"9"_s);
    // The tab counts as a blank, so the run around it becomes one space.
    EXPECT_EQ(client_orders::normalizeName(u"  Ana \t  MARIA "_s), u"ana maria"_s);
}

// The current time is passed in instead of read from the clock, so the cases can choose month ends
// and leap years. It and the expected bounds are built in the same local zone.
TEST(ClientHistoryRangeTest, QuickFiltersGiveWholeLocalDays) {
    const QDateTime lastOfJanuary = readersLocal(2026, 1, 31, 15, 20);
    // The last day of a month has to come from the calendar: December must roll into no thirteenth
    // month, and February 2024 has 29 days. Ten years before 29 February 2024 there is no such
    // day, so the start falls back to 28 February 2014.
    const struct {
        const char *what;
        ClientHistoryFilter filter;
        QDateTime now;
        ClientHistoryRange range;
    } cases[] = {
        {"today", ClientHistoryFilter::today, lastOfJanuary,
         {readersLocal(2026, 1, 31), readersLocal(2026, 1, 31, 23, 59, 59, 999)}},
        {"the month on its last day", ClientHistoryFilter::month, lastOfJanuary,
         {readersLocal(2026, 1, 1), readersLocal(2026, 1, 31, 23, 59, 59, 999)}},
        {"December ends on the 31st", ClientHistoryFilter::month, readersLocal(2025, 12, 2, 8),
         {readersLocal(2025, 12, 1), readersLocal(2025, 12, 31, 23, 59, 59, 999)}},
        {"February of a leap year", ClientHistoryFilter::month, readersLocal(2024, 2, 10),
         {readersLocal(2024, 2, 1), readersLocal(2024, 2, 29, 23, 59, 59, 999)}},
        {"ten years up to the end of today", ClientHistoryFilter::all, lastOfJanuary,
         {readersLocal(2016, 1, 31), readersLocal(2026, 1, 31, 23, 59, 59, 999)}},
        {"29 February ten years back", ClientHistoryFilter::all, readersLocal(2024, 2, 29, 9),
         {readersLocal(2014, 2, 28), readersLocal(2024, 2, 29, 23, 59, 59, 999)}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(clientHistoryQuickRange(c.filter, c.now), c.range) << c.what;
    }
    // The two limits lie on the edges of years: for January 2026, the first day of the year five
    // back and the last day of the next. The range of the all filter starts earlier than this day,
    // in 2016.
    EXPECT_EQ(clientHistoryEarliestDay(lastOfJanuary), QDate(2021, 1, 1));
    EXPECT_EQ(clientHistoryLatestDay(lastOfJanuary), QDate(2027, 12, 31));
    // Days alone are shown, so the end at 23:59:59.999 still reads as the 31st.
    EXPECT_EQ(clientHistoryRangeText({readersLocal(2025, 3, 1), readersLocal(2025, 3, 31, 23, 59, 59, 999)}),
              u"01/03/2025 - 31/03/2025"_s);
}

TEST(ClientHistoryRangeTest, AnOrderCountsOnItsSideAndWithinTheRange) {
    // The kind may come as type, tipo or status, in upper or lower case. It is searched for words,
    // so one kind can fit both sides or neither. An empty type is taken as it is, and the venda
    // under tipo does not narrow it.
    const struct {
        QJsonObject order;
        bool purchase;
        bool sale;
    } sides[] = {
        {{{"type", "compra"}}, true, false},
        {{{"type", "Venda"}}, false, true},
        {{{"type", "compra_cliente"}}, true, true},  // holds both words
        {{{"type", ""}, {"tipo", "venda"}}, true, true},  // an empty kind is both sides'
        {{{"tipo", "entrada"}}, true, false},
        {{{"status", "saida"}}, false, true},
        {{{"type", "parceiro"}}, false, false},
    };
    for (const auto &c : sides) {
        const std::string kind = QJsonDocument(c.order).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_EQ(clientHistoryMatchesOrderStatus(c.order, u"purchase"_s), c.purchase) << kind;
        EXPECT_EQ(clientHistoryMatchesOrderStatus(c.order, u"sale"_s), c.sale) << kind;
        // A side other than purchase and sale filters nothing, so even parceiro passes.
        EXPECT_TRUE(clientHistoryMatchesOrderStatus(c.order, u"other"_s)) << kind;
    }

    // The range is closed at both ends: the last millisecond of March counts, the next one,
    // midnight of 1 April, does not.
    const ClientHistoryRange march{readersLocal(2025, 3, 1), readersLocal(2025, 3, 31, 23, 59, 59, 999)};
    // An order whose date is unreadable or missing lies outside the range, whereas the history
    // rows accept undated orders.
    const struct {
        QJsonObject order;
        bool inside;
    } dates[] = {
        {{{"timestamp", "2025-03-01T00:00:00"}}, true},
        {{{"timestamp", "2025-03-31T23:59:59.999"}}, true},
        {{{"timestamp", "2025-04-01T00:00:00"}}, false},
        {{{"timestamp", "2025-02-28T23:59:59"}}, false},
        {{{"data", "15/03/2025"}}, true},
        {{{"timestamp", "sem data"}}, false},
        {{{"total", 10}}, false},
    };
    for (const auto &c : dates) {
        EXPECT_EQ(clientHistoryIsWithinRange(c.order, march), c.inside)
            << QJsonDocument(c.order).toJson(QJsonDocument::Compact).toStdString();
    }
}

// Names are compared word by word: the shorter a run of whole words of the
// longer, found wherever it lies.
TEST(ClientOrderReadersTest, NormalisedNamesMatchOnWholeWords) {
    // A line break, a tab and a no-break space count as blanks like the space, and accented
    // letters are lowered too, É to é. A text of blanks alone becomes empty.
    const struct {
        const char *raw;
        const char *normalised;
    } names[] = {
        {"  Ana \t  MARIA ", "ana maria"}, {"\nJOSÉ\u00a0 DA  Silva ", "josé da silva"}, {"", ""}, {" \t ", ""},
        {"Ferro Velho 2", "ferro velho 2"},
    };
    for (const auto &c : names) {
        EXPECT_EQ(client_orders::normalizeName(QString::fromUtf8(c.raw)), QString::fromUtf8(c.normalised)) << c.raw;
    }
    // The text o da s lies inside joão da silva but starts and ends within words. In mariana ana
    // the first find is the end of mariana, so the search has to go on to the second; in mariana
    // anabela that one fails as well, because bela follows. An empty name matches nothing,
    // although an empty text lies in every text.
    const struct {
        const char *a;
        const char *b;
        bool match;
    } pairs[] = {
        {"ana", "ana", true},
        {"ana", "ana maria", true},
        {"maria", "ana maria", true},
        {"da", "joão da silva", true},
        {"joão da", "joão da silva", true},
        {"o da s", "joão da silva", false},
        {"ana", "mariana", false},
        // The first place it lies is inside a word, a later one is whole.
        {"ana", "mariana ana", true},
        {"ana", "mariana anabela", false},
        {"silva", "silvana silvaes", false},
        {"ana maria", "maria ana", false},
        {"", "ana", false},
        {"ana", "", false},
        {"ana", "anx", false},
    };
    for (const auto &c : pairs) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(client_orders::namesMatch(a, b), c.match) << c.a << " / " << c.b;
        // Either name may be the shorter one, so the answer must not depend on the order of the
        // arguments.
        EXPECT_EQ(client_orders::namesMatch(b, a), c.match) << c.b << " / " << c.a;
    }
}
