/*
 * Checks the forms in which a price table is shared: a title, a plain text, the data for a receipt
 * and a PDF. All of them take the same fixed date, so month names, file name and order number can
 * be compared literally. The first three are compared as values in memory. The PDF is written to a
 * temporary folder and read back with external programs, which give its text, page count, page
 * size and word positions.
 */
#include "presentation/features/materials/utils/price_table_share.h"

#include "pdf_tools.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The seconds are not zero so that they can be seen in the order number.
const QDateTime kShareJanuary(QDate(2026, 1, 15), QTime(10, 0, 7));

TEST(PriceTableShareTest, TheTitleNamesATableOnlyWhenItIsNotTheDefaultOne) {
    struct Case {
        QString table;
        QDateTime date;
        QString title;
    };
    // The name is trimmed before it is compared, and a blank one counts as the default. The month
    // is written in Portuguese, including the cedilla of "março".
    const QList<Case> cases{
        {"Padrão", kShareJanuary, "Tabela de preços - janeiro/2026"},
        {"  Padrão ", kShareJanuary, "Tabela de preços - janeiro/2026"},
        {"   ", kShareJanuary, "Tabela de preços - janeiro/2026"},
        {" Atacado ", kShareJanuary, "Tabela de preços Atacado - janeiro/2026"},
        // Only the exact default name counts as the default table.
        {"padrao", QDateTime(QDate(2025, 3, 2), QTime(8, 0)), "Tabela de preços padrao - março/2025"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(priceTableTitle(c.table, c.date), c.title) << c.table.toStdString();
    }
}

TEST(PriceTableShareTest, TheTextOfTwoMaterialsHasNineLinesEndingWithALineFeed) {
    const QString text =
        priceTableShareText("Atacado", {{"Cobre mel", 1234.5}, {"Alumínio lata", 6}}, kShareJanuary);
    EXPECT_TRUE(text.endsWith('\n'));
    // Only the final line feed is cut off. The text opens with three lines, and each material adds
    // its name, its price and a blank line, so two materials give 3 + 2 × 3 = 9, the last being
    // empty.
    const QStringList lines = text.chopped(1).split('\n');
    EXPECT_EQ(lines, (QStringList{"Tabela de preços", "Tabela de preços Atacado - janeiro/2026", "", "Cobre mel",
                                  "R$ 1.234,50", "", "Alumínio lata", "R$ 6,00", ""}));
}

TEST(PriceTableShareTest, TheReceiptListsEachMaterialAtOneUnitWithTheColonMoney) {
    const CouponData data =
        priceTableCouponData({{"Cobre mel", 1234.5}, {"Ferro", 0.456}}, kShareJanuary, {"Sucata Boa Vista"}, {});
    EXPECT_EQ(data.operation, "tabela de preços");
    // The date and time run together as digits: 2026-01-15 at 10:00:07.
    EXPECT_EQ(data.orderNumber, "20260115100007");
    EXPECT_EQ(data.timestamp, kShareJanuary);
    // A price list has nothing to add up, so the total stays 0 although two items are listed.
    EXPECT_EQ(data.total, 0);
    EXPECT_EQ(data.itemCount, 2);
    ASSERT_EQ(data.lines.size(), 2);
    EXPECT_EQ(data.lines[0].material, "Cobre mel");
    EXPECT_EQ(data.lines[0].quantity, "1 UN");
    EXPECT_EQ(data.lines[0].unitPrice, "R$:1.234,50");
    // With a quantity of one unit, the line total equals the unit price.
    EXPECT_EQ(data.lines[0].total, "R$:1.234,50");
    // 0.456 is rounded to two decimals.
    EXPECT_EQ(data.lines[1].unitPrice, "R$:0,46");
    EXPECT_FALSE(data.lines[0].detail);
    EXPECT_FALSE(data.counterpartyLabel);
    EXPECT_FALSE(data.authenticationCode);
    EXPECT_FALSE(data.footerMessage);
    EXPECT_FALSE(data.logoPath);
}

TEST(PriceTableShareTest, TheCompanyNameIsTheFirstHeaderLineAndTheRestFollowOnlyFromTwoLines) {
    struct Case {
        QStringList header;
        QString name;
        QStringList rest;
    };
    // Without a header a fixed name stands in. A single line becomes the name and leaves no header
    // lines, so it is not printed twice; with three lines, the second and third remain.
    const QList<Case> cases{
        {{}, "Quarvex Desktop", {}},
        {{"Sucata Boa Vista"}, "Sucata Boa Vista", {}},
        {{"Sucata Boa Vista", "CNPJ 12.345.678/0001-90", "Rua A, 10"},
         "Sucata Boa Vista",
         {"CNPJ 12.345.678/0001-90", "Rua A, 10"}},
    };
    for (const Case &c : cases) {
        const CouponData data = priceTableCouponData({{"Cobre", 1}}, kShareJanuary, c.header, {});
        EXPECT_EQ(data.companyName, c.name);
        EXPECT_EQ(data.headerLines, c.rest);
    }
    CouponCompanyStyle style;
    style.logoPath = QStringLiteral(" /srv/logo.png ");
    // The path is trimmed, and an empty list of prices is accepted.
    EXPECT_EQ(priceTableCouponData({}, kShareJanuary, {}, style).logoPath, QStringLiteral("/srv/logo.png"));
}

TEST(PriceTableShareTest, ThePdfCarriesTheHeadingTitleAndPricesAndFlowsOntoMorePages) {
    for (const char *tool : {"pdftotext", "pdfinfo"}) {
        if (!PdfTools::available(QString::fromLatin1(tool))) {
            // Skips the whole test instead of failing it, since the PDF can't be inspected without
            // these programs.
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    EXPECT_EQ(priceTablePdfFileName(kShareJanuary), "tabela_precos_202601.pdf");
    QList<PriceTableShareEntry> entries;
    for (int i = 1; i <= 120; ++i) {
        // Prices run from 1001.50 to 1120.50, one per material, so a price found in the text
        // points to a single row.
        entries.append({QStringLiteral("Material %1").arg(i), 1000.0 + i + 0.5});
    }
    QTemporaryDir dir;
    const QString path = PdfTools::writeFile(dir.path(), "tabela.pdf", priceTablePdf("Padrão", entries, kShareJanuary));
    const std::optional<QString> first = PdfTools::text(path, 1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->contains("Tabela de preços")) << first->toStdString();
    EXPECT_TRUE(first->contains("Tabela de preços - janeiro/2026"));
    // The line feed keeps "Material 10" or "Material 100" from passing for "Material 1".
    EXPECT_TRUE(first->contains("Material 1\n")) << first->toStdString();
    EXPECT_TRUE(first->contains("R$ 1.001,50"));
    // The last material must be missing here and present on the last page, which shows that the
    // rows flow on instead of being squeezed or cut.
    EXPECT_FALSE(first->contains("Material 120"));

    const std::optional<int> pages = PdfTools::pageCount(path);
    ASSERT_TRUE(pages);
    EXPECT_GT(*pages, 1);
    const std::optional<QString> last = PdfTools::text(path, *pages);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->contains("Material 120")) << last->toStdString();
    EXPECT_TRUE(last->contains("R$ 1.120,50"));

    // Every page is A4; the price stands at the right margin.
    const std::optional<std::pair<double, double>> size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    // Sizes are in points of 1/72 inch: 210 mm / 25.4 × 72 = 595.28, and 297 mm gives 841.89.
    EXPECT_NEAR(size->first, 595.28, 0.5);
    EXPECT_NEAR(size->second, 841.89, 0.5);
    const std::optional<QList<PdfTools::Word>> words = PdfTools::words(path);
    ASSERT_TRUE(words);
    // The amount is looked up without "R$", which the space makes a word of its own.
    const auto price = std::find_if(words->begin(), words->end(),
                                    [](const PdfTools::Word &word) { return word.text == "1.001,50"; });
    ASSERT_NE(price, words->end());
    // The right edge of the price is expected 24 points from the page edge, at about 571.28.
    EXPECT_NEAR(price->xMax, 595.28 - 24, 1.5);
}

}  // namespace
