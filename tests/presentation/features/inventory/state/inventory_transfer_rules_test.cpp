// Transfers between materials: sources and targets, the search, the typed
// quantity, the service's answer and the key kept for a lost answer.
#include "presentation/features/inventory/state/inventory_transfer_rules.h"
#include "presentation/features/inventory/inventory_test_lines.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace qv::inventory;
using namespace Qt::Literals::StringLiterals;

namespace {

// The tests call the transfer rules directly with hand-built stock lines or with JSON parsed from
// literals, and compare what comes back. The balance test chains two rules: readTransferAnswer
// turns the service's object into optional balances, and withTransferBalances puts those into a
// new list, leaving the given one as it was. The key test depends on the order of its calls,
// because one keeper goes from empty to holding a lost key and back to empty.
QStringList transferCodesOf(const QList<InventoryItem> &items) {
    QStringList codes;
    for (const InventoryItem &line : items) {
        codes.append(line.code);
    }
    return codes;
}

// A text that does not parse, or whose root is no object, gives an empty object. A typo in a
// literal therefore does not fail here; it looks like an answer without fields.
QJsonObject transferJson(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(InventoryTransferRulesTest, SourcesHaveABalanceAndTargetsAnotherCode) {
    const QList<InventoryItem> items{
        stockItem(u"C"_s, u"cobre"_s, 4),   stockItem(u"A"_s, u"Alumínio"_s, 0), stockItem(u"B"_s, u"Bronze"_s, 2),
        stockItem(u"N"_s, u"Níquel"_s, -2), stockItem(u"C"_s, u"Cobre velho"_s, 1),
    };
    // The input order is C, A, B, N, C. A at 0 and N at -2 drop out and the rest come back sorted.
    // Both lines of C stay, so sources are not made unique by code.
    EXPECT_EQ(transferCodesOf(transferSourceCandidates(items)), (QStringList{u"B"_s, u"C"_s, u"C"_s}));
    EXPECT_TRUE(transferSourceCandidates({stockItem(u"A"_s, u"A"_s, 0), stockItem(u"B"_s, u"B"_s, -1)}).isEmpty());

    // The second "C", named differently, is the same material: never a target.
    EXPECT_EQ(transferCodesOf(transferTargets(items, items.first())), (QStringList{u"A"_s, u"B"_s, u"N"_s}));
    EXPECT_TRUE(transferTargets({items.first()}, items.first()).isEmpty());
}

TEST(InventoryTransferRulesTest, TheSearchLooksInNameCodeAndUnit) {
    const InventoryItem copper = stockItem(u"CU-01"_s, u"Cobre mel"_s, 3, u"kg"_s);
    const InventoryItem pieces = stockItem(u"P9"_s, u"Motor"_s, 3, u"UN"_s);
    // A blank search passes every line. Otherwise case and outer spaces do not count, and one
    // search may draw on two fields: "mel cu" takes mel from the name and cu from the code CU-01,
    // and "p9 un" takes the code and the unit of the motor.
    const struct {
        QString search;
        bool copperPasses;
        bool piecesPass;
    } cases[] = {
        {QString(), true, true},   {u"   "_s, true, true},     {u"KG"_s, true, false},
        {u" mel "_s, true, false}, {u"cu-01"_s, true, false},  {u"mel cu"_s, true, false},
        {u"p9 un"_s, false, true}, {u"ferro"_s, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(transferSearchMatches(copper, c.search), c.copperPasses) << c.search.toStdString();
        EXPECT_EQ(transferSearchMatches(pieces, c.search), c.piecesPass) << c.search.toStdString();
    }
}

TEST(InventoryTransferRulesTest, TheQuantityMustBePositiveAndCoveredBySource) {
    const QString invalid = u"Informe uma quantidade válida"_s;
    const QString insufficient = u"Saldo de origem insuficiente"_s;
    const struct {
        QString text;
        std::optional<double> quantity;
        QString error;
    } cases[] = {
        {u"2,5"_s, 2.5, {}},
        {u"10"_s, 10, {}},  // the whole balance
        {u"10,01"_s, std::nullopt, insufficient},
        {u"0"_s, std::nullopt, invalid},
        {u"-1"_s, std::nullopt, invalid},
        {u"abc"_s, std::nullopt, invalid},
        {QString(), std::nullopt, invalid},
    };
    for (const auto &c : cases) {
        // The source balance is 10 for every row and the limit is inclusive, so 10 passes and
        // 10,01 does not. Zero and negative amounts count as invalid, not as insufficient. A
        // quantity comes with an empty error and an error comes without a quantity, so the caller
        // never has to weigh one against the other.
        const TransferQuantityCheck check = checkTransferQuantity(c.text, 10);
        EXPECT_EQ(check.quantity, c.quantity) << c.text.toStdString();
        EXPECT_EQ(check.error, c.error) << c.text.toStdString();
    }
}

TEST(InventoryTransferRulesTest, TheAnswerTellsSuccessAndTheNewBalances) {
    // A null error counts as no error, while an empty one is still a failure and gets the general
    // text. A numeric error is turned into text, and the balance sent beside it is ignored. A
    // balance may be a number or a text such as "7.50"; one that does not read stays empty instead
    // of becoming 0, which would pass for a real balance.
    const struct {
        const char *answer;
        bool succeeded;
        QString errorText;
        std::optional<double> source;
        std::optional<double> target;
    } cases[] = {
        {R"({"error":"Saldo alterado"})", false, u"Saldo alterado"_s, std::nullopt, std::nullopt},
        {R"({"error":409,"source":{"saldo":1}})", false, u"409"_s, std::nullopt, std::nullopt},
        {R"({"error":""})", false, u"Falha ao transferir material."_s, std::nullopt, std::nullopt},
        {R"({"error":null,"source":{"saldo":7.5}})", true, {}, 7.5, std::nullopt},
        {R"({"source":{"saldo":"7.50"},"target":{"saldo":"abc"}})", true, {}, 7.5, std::nullopt},
        {R"({"source":{"saldo":"1.125"},"target":{"saldo":-2}})", true, {}, 1.125, -2},
        {R"({"source":5,"target":{"saldo":null}})", true, {}, std::nullopt, std::nullopt},
        {R"({"ok":true})", true, {}, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const TransferAnswer answer = readTransferAnswer(transferJson(c.answer));
        EXPECT_EQ(answer.succeeded, c.succeeded) << c.answer;
        EXPECT_EQ(answer.errorText, c.errorText) << c.answer;
        EXPECT_EQ(answer.sourceBalance, c.source) << c.answer;
        EXPECT_EQ(answer.targetBalance, c.target) << c.answer;
    }
}

TEST(InventoryTransferRulesTest, OnlyTheBalancesReadArePutInAtOnce) {
    const QList<InventoryItem> items{stockItem(u"A"_s, u"A"_s, 10), stockItem(u"B"_s, u"B"_s, 1), stockItem(u"C"_s, u"C"_s, 5)};

    // The answer has no target balance, so B keeps its 1. The rule does not work out 1 + 2.5 = 3.5
    // by itself; it shows only balances the service sent.
    const QList<InventoryItem> sourceOnly =
        withTransferBalances(items, u"A"_s, u"B"_s, readTransferAnswer(transferJson(R"({"source":{"saldo":7.5}})")));
    EXPECT_DOUBLE_EQ(sourceOnly.at(0).quantity, 7.5);
    EXPECT_DOUBLE_EQ(sourceOnly.at(1).quantity, 1);
    EXPECT_EQ(sourceOnly.at(2), items.at(2));

    const QList<InventoryItem> both = withTransferBalances(
        items, u"A"_s, u"B"_s, readTransferAnswer(transferJson(R"({"source":{"saldo":7.5},"target":{"saldo":3.5}})")));
    EXPECT_DOUBLE_EQ(both.at(0).quantity, 7.5);
    EXPECT_DOUBLE_EQ(both.at(1).quantity, 3.5);

    // A failed answer and a successful one without balances both leave the list equal to the one
    // given.
    EXPECT_EQ(withTransferBalances(items, u"A"_s, u"B"_s, readTransferAnswer(transferJson(R"({"error":"x"})"))), items);
    EXPECT_EQ(withTransferBalances(items, u"A"_s, u"B"_s, readTransferAnswer(transferJson("{}"))), items);
}

TEST(InventoryTransferRulesTest, TheTextsNameQuantityUnitAndBothMaterials) {
    const InventoryItem copper = stockItem(u"A"_s, u"Cobre"_s, 10, u"kg"_s);
    const InventoryItem motor = stockItem(u"B"_s, u"Motor"_s, 1, u"UN"_s);
    // The unit is a single space, which counts as blank, so the text below falls back to UN.
    const InventoryItem noUnit = stockItem(u"C"_s, u"Sucata"_s, 3, u" "_s);
    // The unit comes from the source: the target is counted in UN, yet the line says kg.
    EXPECT_EQ(transferAuthorisationLine(2.5, copper, motor), u"Transferir 2,50 kg de Cobre para Motor"_s);
    EXPECT_EQ(transferAuthorisationLine(1, noUnit, copper), u"Transferir 1,00 UN de Sucata para Cobre"_s);
    EXPECT_EQ(transferSuccessMessage(2.5, copper, motor),
              u"Transferência de 2,50 kg de Cobre para Motor realizada com sucesso."_s);
    EXPECT_EQ(transferNoPositiveBalanceMessage(motor), u"Não é possível transferir: Motor está sem saldo positivo."_s);
}

TEST(InventoryTransferRulesTest, ALostAnswerKeepsItsKeyForTheSameTransferOnly) {
    TransferKeyKeeper keeper;
    const QString first = keeper.keyFor(u"A"_s, u"B"_s, 2.5);
    EXPECT_EQ(first.size(), 36);
    EXPECT_NE(keeper.keyFor(u"A"_s, u"B"_s, 2.5), first);  // nothing kept: every try is new

    // The keeper stores source, target and quantity together with the key. Only a call with the
    // same three values gets that key back, so a repeat can go out under the key of the try whose
    // answer was lost.
    keeper.lostAnswer(u"A"_s, u"B"_s, 2.5, first);
    EXPECT_EQ(keeper.keyFor(u"A"_s, u"B"_s, 2.5), first);
    EXPECT_EQ(keeper.keyFor(u"A"_s, u"B"_s, 2.5), first);  // still kept until an answer comes
    // Each row departs from the lost transfer in one way: the quantity, the target, or the
    // direction. Giving any of these the old key would pass a different transfer off as a repeat.
    const struct {
        QString source;
        QString target;
        double quantity;
    } others[] = {{u"A"_s, u"B"_s, 2.4}, {u"A"_s, u"C"_s, 2.5}, {u"B"_s, u"A"_s, 2.5}};
    for (const auto &o : others) {
        EXPECT_NE(keeper.keyFor(o.source, o.target, o.quantity), first) << o.source.toStdString() << o.quantity;
    }
    // The assertion stops the test before an empty optional is dereferenced. It also shows that
    // asking for keys of other transfers has not replaced the one kept.
    ASSERT_TRUE(keeper.pending());
    EXPECT_EQ(keeper.pending()->key, first);

    // Once an answer has come the same three values get a new key, so moving 2.5 from A to B a
    // second time counts as a transfer of its own.
    keeper.answered();
    EXPECT_FALSE(keeper.pending());
    EXPECT_NE(keeper.keyFor(u"A"_s, u"B"_s, 2.5), first);
}

}  // namespace
