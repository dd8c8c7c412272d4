/*
 * Checks the text and lookup helpers behind emergency prices entered offline: reading a typed
 * price, listing table names, searching materials, keying pending prices by material and table,
 * and wording rows and upload results. Each test builds its rows in memory, calls the free
 * functions directly and compares exact results, so no state passes between tests. The expected
 * Portuguese strings are compared whole, so a wording change in a helper must be repeated here.
 */
#include "presentation/features/offline/state/offline_emergency_prices.h"
#include "presentation/features/offline/state/offline_purchase_form_format.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// The unit is always "kg", and the subtitle checks rely on it.
OfflineMaterialRow emergencyMaterial(qint64 id, QString code, QString name) {
    OfflineMaterialRow row;
    row.materialId = id;
    row.code = std::move(code);
    row.name = std::move(name);
    row.unit = QStringLiteral("kg");
    return row;
}

TEST(OfflineEmergencyPrices, ATypedPriceReadsAsEveryTypedAmountOfTheProgram) {
    struct Case {
        const char *text;
        std::optional<double> value;
    };
    // A point followed by exactly three digits groups thousands, so "1.500" is 1500, while "12.5"
    // stays 12.5. Up to four decimals are accepted: "1.234,5678" passes and "0,12345" is refused.
    const Case cases[] = {
        // Points group thousands, a comma marks the decimals.
        {"1.000", 1000},          {"1.234,56", 1234.56},    {"1.500", 1500},         {"12,5", 12.5},
        {"12.5", 12.5},           {" 3, 20 ", 3.2},         {"0,045", 0.045},        {"1.234,5678", 1234.5678},
        {"0", 0},
        // Refused, never a price of 0 or a rounded one.
        {"", std::nullopt},       {"   ", std::nullopt},    {"1,2,3", std::nullopt}, {"4..2", std::nullopt},
        {"4,2,", std::nullopt},   {",", std::nullopt},      {"abc", std::nullopt},   {"1e3", std::nullopt},
        {"0,12345", std::nullopt}, {"0,00001", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing the optional itself keeps a refusal apart from a real zero: "0" must give a
        // value of 0, while an empty text must give no value.
        EXPECT_EQ(readOfflinePrice(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(OfflineEmergencyPrices, DefaultTableNamesComeFirstAndPadraoIsAlwaysThere) {
    // The names after the default come back sorted, not in input order: Especial, Atacado turns
    // into Atacado, Especial.
    EXPECT_EQ(offlineEmergencyTableNames({{"Padrão", {}}, {"Especial", {}}, {"Atacado", {}}}),
              QStringList({"Padrão", "Atacado", "Especial"}));
    // A copy without the default table's exact name still offers it first.
    EXPECT_EQ(offlineEmergencyTableNames({{"padrao", {}}, {"Especial", {}}}),
              QStringList({"Padrão", "padrao", "Especial"}));
    // With no tables at all the list still holds the default, so a caller has at least one name to
    // offer.
    EXPECT_EQ(offlineEmergencyTableNames({}), QStringList({"Padrão"}));
}

TEST(OfflineEmergencyPrices, TheSearchMatchesNameCodeOrIdInListOrder) {
    const QList<OfflineMaterialRow> all = {emergencyMaterial(57, "01", "Cobre mel"),
                                           emergencyMaterial(58, "A-9", "Alumínio lata"),
                                           emergencyMaterial(101, "LAT", "Latão")};
    // Returns ids rather than rows, so one comparison checks both which materials matched and that
    // they kept the order of the list.
    const auto ids = [&](const QString &search) {
        QList<qint64> out;
        for (const OfflineMaterialRow &m : filterOfflineEmergencyMaterials(all, search)) {
            out << m.materialId;
        }
        return out;
    };
    // 57 matches through its code "01", and 101 because its id contains those digits.
    EXPECT_EQ(ids("01"), (QList<qint64>{57, 101}));
    EXPECT_EQ(ids("  ALUM "), (QList<qint64>{58}));
    // 58 matches inside its name, "Alumínio lata", so a match need not be at the start.
    EXPECT_EQ(ids("lat"), (QList<qint64>{58, 101}));
    // An empty search keeps the whole list, unlike the material search index, where blank text
    // finds nothing.
    EXPECT_EQ(ids(""), (QList<qint64>{57, 58, 101}));
    EXPECT_TRUE(ids("ferro").isEmpty());
}

TEST(OfflineEmergencyPrices, PendingPricesAreFoundByMaterialAndNormalisedTable) {
    OfflinePurchasePriceOverride padrao;
    padrao.materialId = 57;
    padrao.tableName = QStringLiteral("Padrão");
    padrao.price = 4.4;
    OfflinePurchasePriceOverride especial = padrao;
    especial.tableName = QStringLiteral("Especial");
    especial.price = 3.2;
    const QMap<QString, double> pending = offlineEmergencyPendingPrices({padrao, especial});
    // The key ignores outer spaces, case and accents, so " padrao " finds the price stored under
    // "Padrão". Both sides must build their keys with the same function.
    EXPECT_EQ(pending.value(offlineEmergencyPriceKey(57, QStringLiteral(" padrao "))), 4.4);
    EXPECT_EQ(pending.value(offlineEmergencyPriceKey(57, QStringLiteral("Especial"))), 3.2);
    EXPECT_FALSE(pending.contains(offlineEmergencyPriceKey(58, QStringLiteral("Especial"))));
}

TEST(OfflineEmergencyPrices, RowTexts) {
    const OfflineMaterialRow cobre = emergencyMaterial(57, "01", "Cobre mel");
    EXPECT_EQ(offlineEmergencyMaterialSubtitle(cobre, false), "01 · kg");
    EXPECT_EQ(offlineEmergencyMaterialSubtitle(cobre, true), "01 · kg · alterado localmente");

    OfflinePurchasePriceOverride price;
    price.materialId = 57;
    price.tableName = QStringLiteral("Padrão");
    price.code = QStringLiteral("01");
    price.name = QStringLiteral("  Cobre mel ");
    EXPECT_EQ(offlinePendingPriceTitle(price), "Cobre mel");
    EXPECT_EQ(offlinePendingPriceSubtitle(price), "01 · tabela Padrão");
    // A name of spaces only counts as missing, so the title falls back to the code.
    price.name = QStringLiteral("  ");
    EXPECT_EQ(offlinePendingPriceTitle(price), "01");

    OfflinePurchasePriceOverride local;
    // A negative id marks a material that has no server id yet. With no name or code either, the
    // title is built from the id and the subtitle shows a dash for the code.
    local.materialId = -4;
    local.tableName = QStringLiteral("Especial");
    EXPECT_EQ(offlinePendingPriceTitle(local), "Material #-4");
    EXPECT_EQ(offlinePendingPriceSubtitle(local), "— · tabela Especial · ainda sem id no servidor");
}

TEST(OfflineEmergencyPrices, TheUploadMessageNamesTheCountsAboveZero) {
    // The counts are, in order, sent, failed and still local only. A zero count drops its part,
    // and three zeros give a message of their own.
    EXPECT_EQ(offlinePriceSyncMessage({2, 1, 0}), "2 enviado(s) · 1 falha(s)");
    EXPECT_EQ(offlinePriceSyncMessage({0, 0, 1}), "1 material(is) ainda só local(is)");
    EXPECT_EQ(offlinePriceSyncMessage({3, 0, 2}), "3 enviado(s) · 2 material(is) ainda só local(is)");
    EXPECT_EQ(offlinePriceSyncMessage({0, 0, 0}), "Nada a enviar.");
}

}  // namespace
}  // namespace qv::test
