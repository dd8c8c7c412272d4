/*
 * Checks the logic behind the import without opening a window: choosing the importable weighings
 * of a JSON operation, matching a counterparty's name, picking an item's pictures, numbering marks
 * and reading typed numbers. The functions get what they need as arguments, so the tests are
 * independent and share only a small constant catalogue. A text that does not read as a number
 * gives an empty optional.
 */
#include "presentation/features/sales/widgets/balanceiro_pedido_import.h"
#include "presentation/features/sales/widgets/balanceiro_import_sheets.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

MaterialItem importMaterial(const QString &id, const QString &code, const QString &name) {
    MaterialItem item;
    item.id = id;
    item.code = code;
    item.name = name;
    item.unit = u"KG"_s;
    item.status = u"Ativo"_s;
    return item;
}

// Ids are strings here, while an operation may carry material_id as a number or as text, so 7 and
// "7" both have to reach Cobre.
const QList<MaterialItem> kCatalogue{importMaterial(u"7"_s, u"07"_s, u"Cobre"_s), importMaterial(u"9"_s, u"09"_s, u"Latão"_s)};

TEST(BalanceiroImportTest, AnOperationWithoutItemsUsesItsOwnWeighing) {
    // With an empty itens list the operation itself counts as one weighing. Its peso is text with
    // a comma and reads as 12.5.
    const QJsonObject operacao{{"itens", QJsonArray{}}, {"material_id", 7}, {"peso", "12,5"}};
    const QList<BalanceiroItemImportavel> items = resolverItensBalanceiroImportaveis(kCatalogue, operacao);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).material.name, u"Cobre"_s);
    EXPECT_DOUBLE_EQ(items.at(0).weight, 12.5);
}

// Two of the six entries survive, in their original order. The first has an id outside the
// catalogue and is found by its name in lower case; in the second a matching name does not make up
// for an id of 0.
TEST(BalanceiroImportTest, WeighingsNeedAnIdAWeightAndACatalogueMaterial) {
    const QJsonObject operacao{{"itens", QJsonArray{
        QJsonObject{{"id", 1}, {"material_id", 99}, {"material_nome", "latão"}, {"peso", 3}},   // found by name
        QJsonObject{{"id", 2}, {"material_id", 0}, {"material_nome", "Cobre"}, {"peso", 4}},    // no id
        QJsonObject{{"id", 3}, {"material_id", 7}, {"peso", "0"}},                              // no weight
        QJsonObject{{"id", 4}, {"material_id", 55}, {"material_nome", "Ouro"}, {"peso", 1}},    // not in the catalogue
        QJsonObject{{"id", 5}, {"material_id", "7"}, {"peso", 2.25}},
        QJsonValue(u"not an item"_s),
    }}};
    const QList<BalanceiroItemImportavel> items = resolverItensBalanceiroImportaveis(kCatalogue, operacao);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).material.name, u"Latão"_s);
    EXPECT_EQ(items.at(1).material.name, u"Cobre"_s);
    EXPECT_DOUBLE_EQ(items.at(1).weight, 2.25);
}

TEST(BalanceiroImportTest, TheCounterpartyNameMatchesTheListOrMeansNoClient) {
    // Outer spaces and case do not count, and "Sucata Central" is enough to find the entry ending
    // in ME. The answer is the list's own spelling, not the typed one.
    const QStringList names{u"SUCATA CENTRAL ME"_s, u"Ana"_s};
    EXPECT_EQ(matchNomeNaLista(u" ana "_s, names), u"Ana"_s);
    EXPECT_EQ(matchNomeNaLista(u"Sucata Central"_s, names), u"SUCATA CENTRAL ME"_s);
    EXPECT_FALSE(matchNomeNaLista(u"Pedro"_s, names));
    EXPECT_FALSE(matchNomeNaLista(u"  "_s, names));
    for (const QString &none : {u""_s, u"Usuário não identificado"_s, u"NAO IDENTIFICADO"_s, u" não identificado "_s}) {
        EXPECT_TRUE(isClienteBalanceiroNaoIdentificado(none)) << none.toStdString();
    }
    EXPECT_FALSE(isClienteBalanceiroNaoIdentificado(u"Ana"_s));
}

TEST(BalanceiroImportTest, AnItemsOwnPicturesWinOverTheOperations) {
    const QJsonArray own{QJsonObject{{"tipo", "material"}, {"content_url", "/api/a.jpg"}}};
    const QJsonArray operation{QJsonObject{{"tipo", "balanca"}, {"balanceiro_item_id", "5"}, {"content_url", "/b"}},
                               QJsonObject{{"tipo", "balanca"}, {"balanceiro_item_id", 6}, {"content_url", "/c"}}};
    // The operation's picture /b also belongs to item 5, so a size of 1 shows that the two sources
    // are not merged.
    EXPECT_EQ(resolverImagensBalanceiroItem(5, own, operation).size(), 1);
    const QList<QJsonObject> taken = resolverImagensBalanceiroItem(5, {}, operation);
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.at(0).value("content_url").toString(), u"/b"_s);
    EXPECT_TRUE(resolverImagensBalanceiroItem(std::nullopt, {}, operation).isEmpty());
}

TEST(BalanceiroImportTest, ClearingAMarkRenumbersTheOthers) {
    BalanceiroOrdemMarcas marks(3);
    marks.toggle(0);
    marks.toggle(1);
    marks.toggle(2);
    EXPECT_TRUE(marks.allMarked());
    // Marks count from 1, item indexes from 0. Clearing item 1, which held mark 2, moves item 2
    // from mark 3 to 2; marked again, item 1 goes last, which gives 0, 2, 1.
    marks.toggle(1);
    EXPECT_EQ(marks.mark(0), 1);
    EXPECT_FALSE(marks.mark(1));
    EXPECT_EQ(marks.mark(2), 2);
    EXPECT_FALSE(marks.allMarked());
    marks.toggle(1);
    EXPECT_EQ(marks.order(), (QList<int>{0, 2, 1}));
}

TEST(BalanceiroImportTest, TypedNumbersTakeACommaAndNothingElse) {
    EXPECT_EQ(lerNumeroBalanceiro(u" 12,5 "_s), 12.5);
    EXPECT_EQ(lerNumeroBalanceiro(u"1.250,5"_s), 1250.5);
    EXPECT_EQ(lerNumeroBalanceiro(u"1.250"_s), 1250.0);
    EXPECT_FALSE(lerNumeroBalanceiro(u"1e3"_s));
    EXPECT_FALSE(lerNumeroBalanceiro(u""_s));
    EXPECT_FALSE(lerNumeroBalanceiro(u"inf"_s));
}

// A price is money: the same text never means a thousand in one screen and
// one in another.
TEST(BalanceiroImportTest, TypedPricesAreReadAsEveryTypedAmount) {
    // The point in 1.000 stands before three digits and groups thousands, giving 1000, while in
    // 12.5 it marks the decimals.
    const struct {
        const char16_t *text;
        std::optional<double> price;
    } cases[] = {
        {u"1.000", 1000.0}, {u"1.234,56", 1234.56}, {u" 4,25 ", 4.25}, {u"12.5", 12.5},
        {u"", std::nullopt}, {u"abc", std::nullopt},  {u"4,2,", std::nullopt}, {u"1e3", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(lerPrecoBalanceiro(QString::fromUtf16(c.text)), c.price) << QString::fromUtf16(c.text).toStdString();
    }
}

}  // namespace
