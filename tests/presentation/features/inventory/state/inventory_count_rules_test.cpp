// Physical counts: what a count field sends, the flow's messages and user,
// and how past sessions are read.
#include "pinned_time_zone.h"

#include "presentation/features/inventory/state/inventory_count_rules.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::inventory;
using namespace Qt::Literals::StringLiterals;

namespace {

// Fields not set here keep the defaults of InventoryItem. The unit is a parameter because a blank
// one has its own rule: the subtitle test passes a single space and expects UN.
InventoryItem countStockLine(double quantity, const QString &unit = u"KG"_s) {
    InventoryItem line;
    line.code = u"CU"_s;
    line.name = u"Cobre"_s;
    line.unit = unit;
    line.quantity = quantity;
    return line;
}

// Text that does not parse gives a null document, whose object() is empty. A typing slip in a
// test's JSON therefore looks like an answer without keys, not like a parse failure.
QJsonObject countJson(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Each row is a system quantity and the text left in its field. When nothing is to be sent, the
// counted value stays the system quantity, so the difference is 0 and the row reads as unchanged.
TEST(InventoryCountRulesTest, AFieldSendsOnlyAValueThatWasTypedAndDiffers) {
    const struct {
        double system;
        QString text;
        bool send;
        // Equal to system in every row whose send is false, also when the text itself would read
        // as a slightly different number.
        double counted;
    } cases[] = {
        {12.3456, u"12,35"_s, false, 12.3456},  // untouched: not moved by the rounding of its text
        {12.3456, u" 12,35 "_s, false, 12.3456},
        {12.3456, QString(), false, 12.3456},  // emptied
        {12.3456, u"abc"_s, false, 12.3456},
        {12.3456, u"12,5"_s, true, 12.5},
        {10, u"10.00"_s, false, 10},
        {10, u"10"_s, false, 10},
        {10, u"1.500"_s, true, 1500},
        {10, u"0"_s, true, 0},
        {0, u"0,01"_s, true, 0.01},  // a centesimal difference is sent
        {0, u"0,001"_s, false, 0},   // stock keeps two decimals: a third does not read
    };
    for (const auto &c : cases) {
        const InventoryItem line = countStockLine(c.system);
        // A dot before three digits groups thousands, so "1.500" reads 1500, while "10.00" reads
        // 10. Zero is a real count: "0" over a stock of 10 is sent, whereas an emptied field is
        // not.
        const InventoryCountEntry entry = inventoryCountEntry(line, c.text);
        EXPECT_EQ(entry.send, c.send) << c.system << " " << c.text.toStdString();
        EXPECT_DOUBLE_EQ(entry.counted, c.counted) << c.system << " " << c.text.toStdString();
        // A tolerance is used because subtracting decimals leaves binary residue. Typing 12,5 over
        // 12.3456 expects a difference of about 0.1544.
        EXPECT_NEAR(entry.difference, c.counted - c.system, 1e-12) << c.system << " " << c.text.toStdString();
    }
    // This is the text the first case above hands back untouched. Comparing its value 12.35 with
    // the stored 12.3456 would report a false difference of -0.0044 + 0.0088, so the entry has to
    // recognise the field's own starting text.
    EXPECT_EQ(inventoryCountInitialText(12.3456), u"12,35"_s);
    EXPECT_EQ(inventoryCountInitialText(0), u"0,00"_s);
    // The field's starting text carries no thousands separator: 1280,40 and not 1.280,40.
    EXPECT_EQ(inventoryCountInitialText(1280.4), u"1280,40"_s);
}

TEST(InventoryCountRulesTest, TheRowSubtitleShowsSystemRealAndDifference) {
    EXPECT_EQ(inventoryCountRowSubtitle(countStockLine(10), 12), u"Sistema: 10,00 KG | Real: 12,00 KG | Diferenca: 2,00 KG"_s);
    // A blank unit is written as UN in all three places, and the difference is real minus system:
    // 9.65 - 10 gives -0,35.
    EXPECT_EQ(inventoryCountRowSubtitle(countStockLine(10, u" "_s), 9.65),
              u"Sistema: 10,00 UN | Real: 9,65 UN | Diferenca: -0,35 UN"_s);
    // The second argument is what comes back when the text does not read as a number, so the
    // caller chooses the fallback.
    EXPECT_EQ(parseInventoryValue(u"abc"_s, 4.5), 4.5);
    EXPECT_EQ(parseInventoryValue(u"4,25"_s, 0), 4.25);
}

TEST(InventoryCountRulesTest, AppliedMovementsAreAWholeNumberOfTheAnswer) {
    const struct {
        // No value stands for having no answer at all, which counts the same as an answer without
        // the key: 0 movements.
        std::optional<QJsonObject> result;
        int movements;
    } cases[] = {
        {std::nullopt, 0},
        {countJson(R"({"ajustados":3})"), 3},
        {countJson(R"({"ajustados":3.9})"), 3},
        {countJson(R"({"ajustados":-2.5})"), -2},
        {countJson(R"({"ajustados":"3"})"), 0},
        {countJson(R"({"ajustados":null})"), 0},
        {countJson("{}"), 0},
        {countJson(R"({"ajustados":1e30})"), 0},
    };
    for (const auto &c : cases) {
        // Fractions are cut toward zero, so 3.9 gives 3 and -2.5 gives -2. Text is not converted,
        // and 1e30, which no int can hold, gives 0 instead of an overflowing cast.
        EXPECT_EQ(inventoryAppliedMovements(c.result), c.movements)
            << (c.result ? QJsonDocument(*c.result).toJson(QJsonDocument::Compact).toStdString() : "none");
    }
}

TEST(InventoryCountRulesTest, TheFlowsMessagesCountWhatWasSent) {
    // In order: changed items saved, unchanged items, failures. The three numbers differ, so
    // swapping two of them in the message would fail the test.
    const InventoryCountTally tally{2, 3, 1};
    EXPECT_EQ(inventoryCountDoneMessage(tally, 2, true),
              u"Inventario concluido. Itens alterados salvos: 2, sem alteracao: 3, falhas: 1, "
              "movimentos aplicados: 2."_s);
    // The last argument picks the wording: true says the count was concluded, false says the
    // adjustments were applied and the count stays open. The tally reads the same in both.
    EXPECT_EQ(inventoryCountDoneMessage(tally, 0, false),
              u"Ajustes aplicados. Itens alterados salvos: 2, sem alteracao: 3, falhas: 1, "
              "movimentos aplicados: 0. Inventario mantido aberto."_s);
    EXPECT_EQ(inventoryCountApplyFailedMessage(15), u"Falha ao aplicar os ajustes do inventario #15. Ele continua aberto."_s);
}

TEST(InventoryCountRulesTest, TheSessionUserIsTheRememberedLoginElseTheSignedInOne) {
    const struct {
        QString remembered;
        QString signedIn;
        QString expected;
    } cases[] = {
        {u" ana "_s, u"bruno"_s, u"ana"_s},
        {QString(), u"bruno"_s, u"bruno"_s},
        {u"  "_s, u" bruno "_s, u"bruno"_s},
        {QString(), QString(), u"sistema"_s},
    };
    for (const auto &c : cases) {
        // Both names are trimmed before they are judged, so a remembered login of two spaces gives
        // way to " bruno ", which comes out as "bruno". With neither present the user is
        // "sistema".
        EXPECT_EQ(inventoryCountUser(c.remembered, c.signedIn), c.expected);
    }
}

// Session dates are shown in local time; the zone is pinned so the expected
// texts hold on every machine.
class InventorySessionReadersTest : public ::testing::Test {
protected:
    void SetUp() override { m_zone.emplace(); }
    // Runs also when a failed ASSERT has left the test body early, so the pin does not outlive its
    // test.
    void TearDown() override { m_zone.reset(); }

private:
    // Empty outside SetUp and TearDown, which ties the pin's lifetime to one test body.
    std::optional<qv::test::PinnedTimeZone> m_zone;
};

TEST_F(InventorySessionReadersTest, ASessionRowReadsTheServicesLooseTypes) {
    // The id arrives as text and still reads as 15, while 2.7 differing items are cut to 2 in the
    // subtitle.
    const InventorySessionRow row = readInventorySessionRow(countJson(R"({
        "id": "15", "status": "aberto", "data_inicio": "2024-03-05T14:07:00Z", "usuario": "ana",
        "total_itens": 4, "itens_com_diferenca": 2.7, "itens_ajustados": 1, "observacao": "Galpao 2"})"));
    EXPECT_EQ(row.id, 15);
    EXPECT_EQ(inventorySessionRowTitle(row), u"Inventario #15 · aberto"_s);
    // 14:07 UTC is 11:07 in Sao Paulo.
    EXPECT_EQ(inventorySessionRowSubtitle(row),
              u"05/03/2024 11:07 · ana · 4 material(is), 2 com diff., 1 ajustado(s)\nObs.: Galpao 2"_s);

    // The id and the counts follow different rules: an id may be text, but a count given as the
    // text "12" reads 0. A fractional id of 16.9 is cut to 16.
    const InventorySessionRow loose = readInventorySessionRow(countJson(R"({
        "id": 16.9, "data_inicio": "ontem", "total_itens": "12", "itens_ajustados": null, "observacao": "   "})"));
    EXPECT_EQ(loose.id, 16);
    EXPECT_EQ(inventorySessionRowTitle(loose), u"Inventario #16 · "_s);
    // An unreadable start shows as a dash, a missing user leaves its place empty between the
    // separators, and a blank note adds no second line.
    EXPECT_EQ(inventorySessionRowSubtitle(loose), u"- ·  · 0 material(is), 0 com diff., 0 ajustado(s)"_s);
}

TEST_F(InventorySessionReadersTest, AnIdThatIsNotANumberReadsZero) {
    const struct {
        const char *session;
        qint64 id;
    } cases[] = {
        {R"({"id":15})", 15}, {R"({"id":" 15 "})", 15}, {R"({"id":"abc"})", 0},
        {R"({"id":null})", 0}, {R"({})", 0},          {R"({"id":true})", 0},
    };
    for (const auto &c : cases) {
        // Text around the digits may have spaces, but the boolean true is not taken as 1.
        EXPECT_EQ(readInventorySessionRow(countJson(c.session)).id, c.id) << c.session;
    }
    EXPECT_EQ(inventorySessionsCountLine(3),
              u"3 inventario(s) encontrado(s). Cada sessao fica registrada no banco com itens e ajustes."_s);
}

TEST_F(InventorySessionReadersTest, TheDetailIsClosedUnlessItSaysOtherwise) {
    // With no status given the session counts as closed. A date that does not parse ends as no
    // value, the same as one that is absent, as data_fim is here.
    const InventorySessionDetail bare = readInventorySessionDetail(countJson(R"({"data_inicio":"not a date"})"));
    EXPECT_EQ(bare.status, u"fechado"_s);
    EXPECT_EQ(bare.user, QString());
    EXPECT_EQ(bare.note, std::nullopt);
    EXPECT_EQ(bare.start, std::nullopt);
    EXPECT_EQ(bare.end, std::nullopt);

    const InventorySessionDetail full = readInventorySessionDetail(countJson(R"({
        "status": "aberto", "usuario": "ana", "observacao": "Galpao 2",
        "data_inicio": "2024-03-05T14:07:00Z", "data_fim": "2024-03-05T18:30:00"})"));
    EXPECT_EQ(full.status, u"aberto"_s);
    EXPECT_EQ(full.user, u"ana"_s);
    EXPECT_EQ(full.note, u"Galpao 2"_s);
    // Asserted rather than expected, since the next check dereferences the optional.
    ASSERT_TRUE(full.start);
    // Compared in UTC, so this checks the instant itself and not how the pinned zone would display
    // it.
    EXPECT_EQ(full.start->toUTC(), QDateTime(QDate(2024, 3, 5), QTime(14, 7), QTimeZone::utc()));
    ASSERT_TRUE(full.end);
    EXPECT_EQ(full.end->toString(u"dd/MM/yyyy HH:mm"_s), u"05/03/2024 18:30"_s);  // no zone: local clock time
}

}  // namespace
