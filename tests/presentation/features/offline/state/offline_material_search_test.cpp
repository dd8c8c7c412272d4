#include "core/utils/number_text.h"
#include "presentation/features/offline/state/offline_material_search.h"
#include "presentation/features/offline/state/offline_purchase_form_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;

namespace {

OfflineMaterialRow searchMaterial(qint64 id, const QString &code, const QString &name) {
    OfflineMaterialRow row;
    row.materialId = id;
    row.code = code;
    row.name = name;
    return row;
}

QList<qint64> idsAt(const OfflineMaterialSearchIndex &index, const QList<qsizetype> &positions) {
    QList<qint64> ids;
    for (const qsizetype position : positions) {
        ids.append(index.at(position).materialId);
    }
    return ids;
}

// "fun" is held by the name of the first material and is the code of the
// third, in another case.
OfflineMaterialSearchIndex yardCatalogue() {
    return OfflineMaterialSearchIndex({searchMaterial(1, "F1", "Ferro fundido"), searchMaterial(2, "CM", "Cobre mel"),
                                       searchMaterial(3, "FUN", "Latão"), searchMaterial(4, "", "Cobre misto"),
                                       searchMaterial(-5, "AL-9", "Alumínio lata")});
}

TEST(OfflineMaterialSearchTest, FilterMatchesNameOrCodeInListOrder) {
    const OfflineMaterialSearchIndex index = yardCatalogue();
    const struct {
        const char *typed;
        QList<qint64> ids;
    } cases[] = {
        {"fun", {1, 3}},           // a name and a code, in list order
        {"  COBRE ", {2, 4}},      // trimmed, case ignored
        {"cm", {2}},               // a code
        {"alumínio", {-5}},        // accented text lower-cased the same way
        {"al-9", {-5}},            // a local material's code
        {"zinco", {}},             // nothing
        {"   ", {}},               // blank: nothing, not everything
    };
    for (const auto &c : cases) {
        EXPECT_EQ(idsAt(index, index.filter(QString::fromUtf8(c.typed))), c.ids) << c.typed;
    }
}

TEST(OfflineMaterialSearchTest, FilterHasNoLimit) {
    QList<OfflineMaterialRow> rows;
    for (int i = 0; i < 300; ++i) {
        rows.append(searchMaterial(i, QString::number(i), QStringLiteral("Sucata %1").arg(i)));
    }
    const OfflineMaterialSearchIndex index(rows);
    EXPECT_EQ(index.filter(QStringLiteral("sucata")).size(), 300);
}

TEST(OfflineMaterialSearchTest, ResolvePrefersAnExactNameOrCodeOverAnEarlierPartialName) {
    const OfflineMaterialSearchIndex index = yardCatalogue();
    const struct {
        const char *typed;
        std::optional<qint64> id;
    } cases[] = {
        {"fun", 3},              // the code equals it, though an earlier name holds it
        {"COBRE MISTO", 4},      // an exact name
        {"cobre", 2},            // only names hold it: the first of them
        {"fundido", 1},
        {"mel ", 2},
        {"zinco", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<qsizetype> found = index.resolve(QString::fromUtf8(c.typed));
        EXPECT_EQ(found ? std::optional(index.at(*found).materialId) : std::nullopt, c.id) << c.typed;
    }
}

TEST(OfflinePurchaseFormFormatTest, QuantitiesAndPricesWriteWithADecimalCommaAndNoGrouping) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int decimals;
        const char *text;
    } quantities[] = {
        {2.0, 3, "2,000"},  {1.23456789, 3, "1,235"}, {2.0, 2, "2,00"},   {1.23456789, 2, "1,23"},
        {1500, 3, "1500,000"}, {0.1 + 0.2, 2, "0,30"}, {-0.0001, 2, "0,00"}, {nan, 3, "0,000"},
        {inf, 2, "0,00"},   {2.5, 7, "2,50"},
    };
    for (const auto &c : quantities) {
        EXPECT_EQ(formatOfflineQuantityEditable(c.value, c.decimals), QString::fromLatin1(c.text))
            << c.value << " with " << c.decimals;
    }
    const struct {
        double value;
        const char *text;
    } prices[] = {{12.5, "12,50"},      {1234.567, "1234,567"}, {0.045, "0,045"}, {0.1 + 0.2, "0,30"},
                  {0.123456, "0,1235"}, {0, "0,00"},            {nan, "0,00"},    {-inf, "0,00"}};
    for (const auto &c : prices) {
        EXPECT_EQ(formatOfflinePriceEditable(c.value), QString::fromLatin1(c.text)) << c.value;
    }
}

TEST(OfflinePurchaseFormFormatTest, AWrittenNumberReadsBackAsTheSameNumber) {
    // A line loaded for editing and confirmed unchanged keeps its numbers.
    for (const double value : {1500.0, 1234.5, 0.75, 12.0, 1000000.25}) {
        EXPECT_DOUBLE_EQ(parseToDouble(formatOfflineQuantityEditable(value, 3)), value);
        EXPECT_DOUBLE_EQ(parseToDouble(formatOfflinePriceEditable(value)), value);
    }
    // A price finer than a cent too: edited and confirmed, it is not cut to the cent.
    for (const double value : {0.045, 0.1234, 1234.5678, 12.5}) {
        EXPECT_EQ(readOfflinePrice(formatOfflinePriceEditable(value)), value) << value;
    }
}

}  // namespace
