// The detailed orders PDF read back with poppler's tools, and its item
// readers and material summaries.
#include "async_helpers.h"
#include "pdf_tools.h"

#include "utils/pdf/orders_marked_pdf_builder.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The client's name is derived from the number, so order 123 belongs to "Cliente 123", and the
// entries share one timestamp. The total is passed apart from the items and is not computed from
// them.
MarkedOrderPdfEntry entry(const QString &number, const QString &type, double total, QList<QJsonObject> items) {
    return {number, u"Cliente "_s + number, total, type, QDateTime(QDate(2026, 3, 4), QTime(10, 15, 30)),
            std::move(items)};
}

// pdfinfo is needed besides pdftotext because the tests also ask for page sizes and page counts.
bool toolsMissing() { return !PdfTools::available(u"pdftotext"_s) || !PdfTools::available(u"pdfinfo"_s); }

}  // namespace

TEST(OrdersMarkedPdfReaders, NumbersAsTextsAndMissingTotals) {
    struct Case {
        QJsonObject item;
        QString name;
        double quantity;
        double unitPrice;
        double lineTotal;
    };
    // First row: the blank material is passed over for the name, and "1,5" is read with a decimal
    // comma, so 1.5 x 10 = 15. Second: a total of 0 counts as missing, so 2 x 3.5 = 7. Third: an
    // unreadable quantity is 0, yet the given line total of 9 stands. Fourth: null does not count
    // as present, so the search goes on to 4, while the unreadable "x" stops it and the price is
    // 0, not 9.
    const Case cases[] = {
        {{{"material", "  "}, {"name", "Cobre"}, {"quantity", "1,5"}, {"unitPrice", 10}}, u"Cobre"_s, 1.5, 10, 15},
        {{{"descricao", "Latão"}, {"quantidade", 2}, {"preco", "3.5"}, {"total", 0}}, u"Latão"_s, 2, 3.5, 7},
        {{{"material", "Ferro"}, {"quantity", "abc"}, {"valor", 4}, {"line_total", 9}}, u"Ferro"_s, 0, 4, 9},
        // A present value ends the search even when it cannot be read.
        {{{"quantity", QJsonValue::Null}, {"quantidade", 4}, {"unitPrice", "x"}, {"preco", 9}}, QString(), 4, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resolveMarkedPdfMaterialName(c.item), c.name);
        EXPECT_DOUBLE_EQ(resolveMarkedPdfQuantity(c.item), c.quantity);
        EXPECT_DOUBLE_EQ(resolveMarkedPdfUnitPrice(c.item), c.unitPrice);
        EXPECT_DOUBLE_EQ(resolveMarkedPdfLineTotal(c.item), c.lineTotal);
    }
}

TEST(OrdersMarkedPdfReaders, MaterialsAggregateByExactNameSortedIgnoringCase) {
    // The two "cobre" items add up to 1.5 and 15, and "Alumínio" has no total, so its value is 2 x
    // 5 = 10. The item of zero quantity and the one without a name give no row.
    const QList<QJsonObject> items = {
        {{"material", "cobre"}, {"quantity", 1}, {"total", 10}},
        {{"material", "Alumínio"}, {"quantity", 2}, {"unitPrice", 5}},
        {{"material", "Cobre"}, {"quantity", 3}, {"total", 30}},
        {{"material", "cobre"}, {"quantity", 0.5}, {"total", 5}},
        {{"material", "Zinco"}, {"quantity", 0}, {"total", 99}},  // listed in its order, not summed
        {{"quantity", 5}, {"total", 50}},
    };
    const QList<MaterialAggregate> aggregates = aggregateMaterialsByName(items);
    ASSERT_EQ(aggregates.size(), 3);
    EXPECT_EQ(aggregates[0], (MaterialAggregate{u"Alumínio"_s, 2, 10}));
    // "Cobre" and "cobre" stay apart, next to each other.
    EXPECT_EQ(aggregates[1].name.toLower(), u"cobre"_s);
    // Which of the two spellings comes first is left open, because they are equal when case is
    // ignored. The test only requires that they are neighbours and not merged.
    EXPECT_EQ(aggregates[2].name.toLower(), u"cobre"_s);
    EXPECT_NE(aggregates[1].name, aggregates[2].name);
    // 2 + 1.5 + 3 = 6.5 and 10 + 15 + 30 = 55. The 99 and the 50 of the items left out do not slip
    // into the totals.
    const MaterialSummaryTotals totals = materialSummaryTotals(aggregates);
    EXPECT_DOUBLE_EQ(totals.totalQuantity, 6.5);
    EXPECT_DOUBLE_EQ(totals.totalValue, 55);
}

// Quantities in kilograms go into one sum, and other units are summed per unit, so that pieces are
// never added to a weight.
TEST(OrdersMarkedPdfReaders, CountedLinesAreSummedApartFromTheWeight) {
    struct Case {
        const char *name;
        QList<QJsonObject> items;
        double kilograms;
        QList<UnitQuantity> counted;
        qsizetype aggregates;
    };
    // An item without a unit counts as kilograms, and so does "quilo": 10 + 2.5 + 4 = 16.5. "un"
    // and "UN" are one unit, giving 22 in a single row. In the mixed case Motor has two rows and
    // Fardo one, and CX precedes UN because Fardo sorts before Motor. The unit is found under
    // three different keys.
    const Case cases[] = {
        {"kg only, with and without a unit",
         {{{"material", "Cobre"}, {"quantity", 10}, {"unit", "KG"}},
          {{"material", "Cobre"}, {"quantity", 2.5}},
          {{"material", "Ferro"}, {"quantity", 4}, {"unidade", "quilo"}}},
         16.5, {}, 2},
        {"units only",
         {{{"material", "Bateria"}, {"quantity", 20}, {"unit", "un"}},
          {{"material", "Bateria"}, {"quantity", 2}, {"unidade", "UN"}}},
         0, {{u"UN"_s, 22}}, 1},
        // One material sold both ways keeps a row per unit.
        {"mixed",
         {{{"material", "Motor"}, {"quantity", 464.2}, {"unit", "KG"}},
          {{"material", "Motor"}, {"quantity", 3}, {"unit", "UN"}},
          {{"material", "Fardo"}, {"quantity", 2}, {"unidade_medida", "CX"}}},
         464.2, {{u"CX"_s, 2}, {u"UN"_s, 3}}, 3},  // in the summary's (name) order
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<MaterialAggregate> aggregates = aggregateMaterialsByName(c.items);
        EXPECT_EQ(aggregates.size(), c.aggregates);
        const MaterialSummaryTotals totals = materialSummaryTotals(aggregates);
        // Compared with a tolerance, since decimal quantities added as doubles need not give the
        // exact literal.
        EXPECT_NEAR(totals.totalQuantity, c.kilograms, 1e-9);
        EXPECT_EQ(totals.counted, c.counted);
    }
}

TEST(OrdersMarkedPdf, TheWeightColumnHoldsKilogramsAndCountedUnitsStandApart) {
    if (toolsMissing()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    QTemporaryDir dir;
    const QList<MarkedOrderPdfEntry> entries = {
        entry(u"5300"_s, u"Compra"_s, 1000,
              {{{"material", "Cobre"}, {"quantity", 464.2}, {"unit", "KG"}, {"total", 890}},
               {{"material", "Bateria"}, {"quantity", 22}, {"unit", "UN"}, {"total", 110}}}),
    };
    const QByteArray pdf = runTask(buildMarkedOrdersPdfDocument(u"dd/MM/yyyy HH:mm:ss"_s, entries));
    const QString path = PdfTools::writeFile(dir.path(), u"unidades.pdf"_s, pdf);
    // simplified() turns line breaks and column padding into single spaces, so a phrase is found
    // even where the tool splits it over the layout.
    const QString text = PdfTools::text(path).value_or(QString()).simplified();
    EXPECT_TRUE(text.contains(u"Totais das compras: 464,200 kg · 22 UN · R$"_s)) << text.toStdString();
    // 486.2 would be 464.2 + 22, the kilograms and the pieces added together.
    EXPECT_FALSE(text.contains(u"486.200"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Outras unidades"_s)) << text.toStdString();
    // The battery row: nothing in the weight column, its count beside it.
    EXPECT_TRUE(text.contains(u"Bateria - 22 UN"_s)) << text.toStdString();
    // A count of 22 written with three decimals would mean that it had been treated as a weight.
    EXPECT_FALSE(text.contains(u"22.000"_s)) << text.toStdString();
}

TEST(OrdersMarkedPdf, APurchaseAndASaleGiveTwoSummariesTheNoticeAndGroupedSections) {
    if (toolsMissing()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    QTemporaryDir dir;
    // One order of each type, plus one typed "-" with no items. The first has its quantity as the
    // text "2,5", which must come out as "2,500 kg" in the purchase totals.
    const QList<MarkedOrderPdfEntry> entries = {
        entry(u"123"_s, u"Compra"_s, 80, {{{"material", "Cobre"}, {"quantity", "2,5"}, {"unitPrice", 32}}}),
        entry(u"124"_s, u"Venda"_s, 50, {{{"material", "Sucata mista"}, {"quantity", 10}, {"total", 50}}}),
        entry(u"125"_s, u"-"_s, 7, {}),
    };
    const QByteArray pdf = runTask(buildMarkedOrdersPdfDocument(u"dd/MM/yyyy HH:mm:ss"_s, entries));
    const QString path = PdfTools::writeFile(dir.path(), u"marcados.pdf"_s, pdf);
    const auto size = PdfTools::pageSize(path);
    ASSERT_TRUE(size.has_value());
    // A4 in points: 210 mm x 72 / 25.4 = 595.28 and 297 mm gives 841.89.
    EXPECT_NEAR(size->first, 595.28, 0.5);
    EXPECT_NEAR(size->second, 841.89, 0.5);

    const QString text = PdfTools::text(path).value_or(QString()).simplified();
    EXPECT_TRUE(text.contains(u"Pedidos selecionados - detalhado"_s));
    // Three orders in all but one purchase: the order typed "-" enters the overall count only.
    EXPECT_TRUE(text.contains(u"Quantidade de pedidos: 3"_s));
    EXPECT_TRUE(text.contains(u"Compras: 1 pedido(s)"_s));
    EXPECT_TRUE(text.contains(u"Este relatório contém pedidos de COMPRA e VENDA."_s)) << text.toStdString();
    // Positions in the extracted text stand for the reading order: purchases, sales, then the
    // details.
    const qsizetype purchases = text.indexOf(u"RESUMO POR MATERIAL - COMPRAS"_s);
    const qsizetype sales = text.indexOf(u"RESUMO POR MATERIAL - VENDAS"_s);
    const qsizetype details = text.indexOf(u"DETALHAMENTO POR PEDIDO"_s);
    // indexOf gives -1 for a missing text. Once this position is known to be at least 0, the two
    // comparisons after it also prove that the other headings were found.
    ASSERT_GE(purchases, 0);
    EXPECT_GT(sales, purchases);
    EXPECT_GT(details, sales);
    EXPECT_TRUE(text.contains(u"Totais das compras: 2,500 kg"_s)) << text.toStdString();
    // Searching from the details heading onwards skips the same words in the summary headings
    // above it.
    EXPECT_LT(text.indexOf(u"COMPRAS"_s, details), text.indexOf(u"VENDAS"_s, details));
    EXPECT_TRUE(text.contains(u"Data: 04/03/2026 10:15:30"_s));
    // The order typed "-" is counted but detailed in no group.
    EXPECT_FALSE(text.contains(u"Pedido 125"_s));
}

TEST(OrdersMarkedPdf, OnlyPurchasesHaveOneSummaryAndNoGroupsAndTheLayoutLeavesTheCallersThread) {
    if (toolsMissing()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    QTemporaryDir dir;
    QList<MarkedOrderPdfEntry> entries;
    // Sixty orders, numbered 500 to 559, are enough to spill over one page. The last number is
    // looked for at the end, to see that the later pages were written too.
    for (int i = 0; i < 60; ++i) {
        entries.append(entry(QString::number(500 + i), u"Compra"_s, 10,
                             {{{"material", "Ferro"}, {"quantity", 1}, {"unitPrice", 10}},
                              {{"material", "Cobre"}, {"quantity", 2}, {"unitPrice", 5}}}));
    }
    // An order without items must still be detailed, with the notice "Sem itens disponíveis." in
    // place of its rows.
    entries.append(entry(u"900"_s, u"Compra"_s, 0, {}));
    OrdersDetailedPdfOptions options;
    options.periodLabel = u"01/03/2026 a 31/03/2026"_s;
    // Printed as given, not recomputed: the items add up to 60 x 3 = 180 kg, yet the document
    // shows the caller's 1.234,50 KG.
    options.summaryLines = {u"Pedidos: 61"_s, u"Peso total: 1.234,50 KG"_s};
    const QByteArray pdf =
        runTask(buildOrdersDetailedPdfDocument(u"dd/MM/yyyy HH:mm:ss"_s, entries, u"Pedidos do período filtrado"_s, options));
    // The first check shows that a layout thread was recorded at all; without it, a null pointer
    // would pass the second check as a different thread.
    EXPECT_NE(ordersDetailedPdfLastLayoutThread(), nullptr);
    EXPECT_NE(ordersDetailedPdfLastLayoutThread(), QThread::currentThread());

    const QString path = PdfTools::writeFile(dir.path(), u"filtrados.pdf"_s, pdf);
    EXPECT_GT(PdfTools::pageCount(path).value_or(0), 1);
    const QString text = PdfTools::text(path).value_or(QString()).simplified();
    EXPECT_TRUE(text.contains(u"Período: 01/03/2026 a 31/03/2026"_s));
    EXPECT_TRUE(text.contains(u"Peso total: 1.234,50 KG"_s));
    EXPECT_TRUE(text.contains(u"RESUMO POR MATERIAL - COMPRAS"_s));
    // With a single type present, the other summary, the count per type and the mixed-types notice
    // are all left out. "Compras: " is matched with its case and colon, so the "COMPRAS" of the
    // headings does not trigger it.
    EXPECT_FALSE(text.contains(u"RESUMO POR MATERIAL - VENDAS"_s));
    EXPECT_FALSE(text.contains(u"Compras: "_s));
    EXPECT_FALSE(text.contains(u"Este relatório contém"_s));
    EXPECT_TRUE(text.contains(u"Sem itens disponíveis."_s));
    EXPECT_TRUE(text.contains(u"Pedido 559"_s));
}
