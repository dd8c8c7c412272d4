/*
 * Checks how a purchase price is found: a table is picked by name, the material is looked up in
 * it, and its own price is the fallback. The same question can be answered by walking the table or
 * through a prebuilt index, and the last test holds the two to the same results.
 */
#include "utils/purchase_price_vigente.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using Tables = QMap<QString, QMap<QString, double>>;

// The keys are irregular on purpose: blanks around an id, upper case, a leading zero. There is
// also a price of 0 and a table with no entries.
Tables samplePriceTables() {
    return Tables{
        {QStringLiteral("Padrão"), {{QStringLiteral("1"), 4.0}}},
        {QStringLiteral("Tabela A"),
         {{QStringLiteral(" 7 "), 3.5}, {QStringLiteral("COBRE"), 8.0}, {QStringLiteral("ferro"), 0.0},
          {QStringLiteral("02"), 2.2}}},
        {QStringLiteral("Vazia"), {}},
    };
}

TEST(PurchasePriceVigente, TableByNameAndPriceByIdCodeOrName) {
    const Tables tables = samplePriceTables();
    ASSERT_NE(priceTableMapForName(tables, QStringLiteral(" tabela a ")), nullptr);
    // Names match without regard to accents, and an empty name means the default table. Comparing
    // addresses shows that the result points into the caller's map, so that map must outlive the
    // pointer.
    EXPECT_EQ(priceTableMapForName(tables, QStringLiteral("padrao")), &tables.find(QStringLiteral("Padrão")).value());
    EXPECT_EQ(priceTableMapForName(tables, QString()), &tables.find(QStringLiteral("Padrão")).value());
    EXPECT_EQ(priceTableMapForName(tables, QStringLiteral("Outra")), nullptr);

    const QMap<QString, double> &a = tables[QStringLiteral("Tabela A")];
    // A key with blanks around the id is found only by the second pass.
    EXPECT_EQ(lookupPriceInTable(a, QString(), QStringLiteral("7"), QStringLiteral("x")), 3.5);
    EXPECT_EQ(lookupPriceInTable(a, QStringLiteral("02"), QStringLiteral("99"), QStringLiteral("x")), 2.2);
    EXPECT_EQ(lookupPriceInTable(a, QString(), QString(), QStringLiteral("cobre")), 8.0);
    // No match is reported as nullopt, which keeps it apart from a stored price of 0.
    EXPECT_EQ(lookupPriceInTable(a, QString(), QStringLiteral("5"), QStringLiteral("Latão")), std::nullopt);
}

TEST(PurchasePriceVigente, PriceInForceFallsBackToTheMaterialsOwnPrice) {
    const Tables tables = samplePriceTables();
    const auto *a = priceTableMapForName(tables, QStringLiteral("Tabela A"));
    EXPECT_DOUBLE_EQ(resolvePurchasePriceVigente(QString(), QStringLiteral("7"), QString(), a, QStringLiteral("Tabela A"), 1), 3.5);
    // The default table name ignores the map; a price of 0 in the table gives the material's.
    EXPECT_DOUBLE_EQ(resolvePurchasePriceVigente(QString(), QStringLiteral("7"), QString(), a, QStringLiteral("PADRAO"), 1.25), 1.25);
    EXPECT_DOUBLE_EQ(resolvePurchasePriceVigente(QString(), QString(), QStringLiteral("ferro"), a, QStringLiteral("Tabela A"), 1.1), 1.1);
    // With 0 in the table and 0 on the material there is nothing left to fall back to, and the
    // result is 0.
    EXPECT_DOUBLE_EQ(resolvePurchasePriceVigente(QString(), QString(), QStringLiteral("ferro"), a, QStringLiteral("Tabela A"), 0), 0);
}

// The index answers what the table walk answers, for every kind of match.
TEST(PurchasePriceVigente, TheIndexAgreesWithTheTableWalk) {
    const Tables tables = samplePriceTables();
    const PurchasePriceIndex index(tables);
    // Six names against five materials give 30 pairs. They cover other letter case, the default by
    // name and by empty text, an empty table and an unknown one.
    const QStringList tableNames = {QStringLiteral("Tabela A"), QStringLiteral("tabela a"), QStringLiteral("Padrão"),
                                    QStringLiteral(""), QStringLiteral("Vazia"), QStringLiteral("Outra")};
    struct Material {
        QString code, id, name;
        double price;
    };
    const Material materials[] = {
        {QString(), QStringLiteral("7"), QStringLiteral("Cobre"), 1},
        {QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("X"), 0},
        {QString(), QString(), QStringLiteral("cobre"), 2},
        {QString(), QString(), QStringLiteral("FERRO"), 3},
        {QStringLiteral(" "), QStringLiteral("404"), QStringLiteral("Latão"), 0},
    };
    for (const QString &table : tableNames) {
        // An unknown table gives a null map. The walk then counts as no match, and the index has
        // to say the same.
        const auto *map = priceTableMapForName(tables, table);
        for (const Material &m : materials) {
            const auto walked = map ? lookupPriceInTable(*map, m.code, m.id, m.name) : std::nullopt;
            EXPECT_EQ(index.lookup(table, m.code, m.id, m.name), walked) << table.toStdString() << " " << m.name.toStdString();
            EXPECT_DOUBLE_EQ(index.resolve(m.code, m.id, m.name, table, m.price),
                             resolvePurchasePriceVigente(m.code, m.id, m.name, map, table, m.price));
        }
    }
}

}  // namespace
