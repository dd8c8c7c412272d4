// The report of a receivable's received parts, read back with poppler's tools.
#include "async_helpers.h"
#include "pdf_tools.h"

#include "presentation/features/caixa/utils/caixa_recebimento_pago_pdf.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// All three tools are needed: text, page count and size, and fonts are read by different programs.
bool popplerMissing() {
    return !PdfTools::available(u"pdftotext"_s) || !PdfTools::available(u"pdfinfo"_s) ||
           !PdfTools::available(u"pdffonts"_s);
}

// The sale's three amounts are fixed and not summed from partes, so the line with Original and
// Recebido can differ from the report's own total in these tests.
CaixaRecebimentoPagoPdfInput reportOf(QList<QJsonObject> partes, QString client = u"Maria Souza"_s) {
    CaixaRecebimentoPagoPdfInput input;
    input.clientName = std::move(client);
    // A fixed moment, so that the issue date in the text can be compared exactly.
    input.emitidoEm = QDateTime(QDate(2025, 3, 10), QTime(14, 30));
    input.partes = std::move(partes);
    input.saleNumber = u"000123"_s;
    input.valorOriginal = 100;
    input.valorRecebido = 12.5;
    input.valorPendente = 87.5;
    return input;
}

class CaixaRecebimentoPagoPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so a machine without the tools
        // reports a skip and not a failure.
        if (popplerMissing()) {
            GTEST_SKIP() << "poppler-utils missing";
        }
        ASSERT_TRUE(dir.isValid());
    }

    // Renders the report, writes it into the temporary folder and returns its path for the tools
    // to read.
    QString build(const CaixaRecebimentoPagoPdfInput &input, const QString &name = u"report.pdf"_s) {
        // Through the preview's callback, which ignores the page it is offered.
        const CouponLayoutCallback layout = caixaRecebimentoPagoPdfLayout(input);
        const QByteArray pdf = runTask(layout(CouponPageFormat{}));
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a QString.
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        return PdfTools::writeFile(dir.path(), name, pdf);
    }

    // A page of 0 is used for checks on the whole report, and pages count from 1. If the text
    // cannot be extracted the result is empty.
    static QString textOf(const QString &path, int page = 0) { return PdfTools::text(path, page).value_or(QString()); }

    // Each test gets its own fixture and so its own folder, which lets them all use the same
    // default file name; the folder is removed with the fixture.
    QTemporaryDir dir;
};

}  // namespace

// A separate suite without the fixture, so the rule is still checked where poppler is missing.
TEST(CaixaRecebimentoPagoPdfRules, OnlyConfirmedPartsAboveACentCountAsReceived) {
    struct Case {
        const char *name;
        QJsonObject part;
        bool received;
    };
    // A part is left out when it is a forecast, when its label, key, status or note speaks of a
    // reversal, or when its amount is unreadable or below a cent: 0.009 is out, 0.01 is in. The
    // amount may be a number or pt_BR text, and valor is read when value is absent.
    const Case cases[] = {
        {"a plain part", {{"method", "PIX"}, {"value", 10}}, true},
        {"a forecast part", {{"method", "PIX"}, {"value", 10}, {"previsto", true}}, false},
        {"a reversal entry by its label", {{"method", " Estorno PIX"}, {"value", 10}}, false},
        {"a reversal entry by its key", {{"methodKey", "estorno_pix"}, {"value", 10}}, false},
        {"a reversed status", {{"method", "PIX"}, {"value", 10}, {"status", "ESTORNADO"}}, false},
        {"a status note on a reversal", {{"method", "PIX"}, {"value", 10}, {"statusNote", "Estornado pelo caixa"}}, false},
        {"less than a cent", {{"method", "PIX"}, {"value", 0.009}}, false},
        {"one cent", {{"method", "PIX"}, {"value", 0.01}}, true},
        {"a pt_BR text amount", {{"method", "PIX"}, {"value", "12,50"}}, true},
        {"an amount only under valor", {{"method", "PIX"}, {"valor", 30}}, true},
        {"an unreadable amount", {{"method", "PIX"}, {"value", "abc"}}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parteRecebidaNoRelatorio(c.part), c.received) << c.name;
    }
}

TEST_F(CaixaRecebimentoPagoPdfTest, OnePartReadsBackOnA4InTheEmbeddedOpenSansFaces) {
    const QString path = build(reportOf({QJsonObject{{"method", "PIX"}, {"value", "12,50"},
                                                     {"paidAt", "2025-03-09T10:15:00"}, {"note", " troco "}}}));
    const QString text = textOf(path);
    EXPECT_TRUE(text.contains(u"Relatorio de recebimentos"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Total neste relatorio: R$ 12,50"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Venda: 000123"_s));
    EXPECT_TRUE(text.contains(u"Cliente: Maria Souza"_s));
    // Blanks are collapsed first because text extraction may put runs of spaces or line breaks
    // between the pieces.
    EXPECT_TRUE(text.simplified().contains(u"Original: R$ 100,00 · Recebido: R$ 12,50 · Pendente: R$ 87,50"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Emitido em: 10/03/2025 14:30"_s));
    EXPECT_TRUE(text.contains(u"09/03/2025 10:15"_s));
    EXPECT_TRUE(text.contains(u"Pagina 1 de 1"_s));

    const auto size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    // A4 in points: 210 mm / 25.4 x 72 = 595.28 and 297 mm / 25.4 x 72 = 841.89.
    EXPECT_NEAR(size->first, 595.28, 0.5);
    EXPECT_NEAR(size->second, 841.89, 0.5);

    // The helper answers with a text, so a failure prints what is wrong with the fonts.
    EXPECT_EQ(PdfTools::openSansFacesProblem(path), QString());
}

// Two of the five parts count, 20 from Dinheiro and 30 from Permuta, which gives the 50,00 checked
// below; the forecast's own 50 would raise it to 100,00. The client name is nothing but blanks, so
// its line must be left out.
TEST_F(CaixaRecebimentoPagoPdfTest, LeftOutPartsNeitherShowNorAddToTheTotal) {
    const QString path = build(reportOf({
        QJsonObject{{"method", "Dinheiro"}, {"value", 20}, {"createdAt", "2025-03-08T09:00:00"}},
        QJsonObject{{"method", "Previsto boleto"}, {"value", 50}, {"previsto", true}},
        QJsonObject{{"method", "Estorno PIX"}, {"value", 7}},
        QJsonObject{{"method", "Cartao"}, {"value", 0.009}},
        QJsonObject{{"method", "Permuta"}, {"valor", 30}},
    }, u"   "_s));
    const QString text = textOf(path);
    EXPECT_FALSE(text.contains(u"Previsto boleto"_s));
    EXPECT_FALSE(text.contains(u"Estorno PIX"_s));
    EXPECT_FALSE(text.contains(u"Cartao"_s));
    // A part sent with `valor` alone is listed at that amount and summed.
    // A part without dates shows a dash (the writer's sanitiser writes the
    // em dash as a plain one).
    const QString permuta = text.split(u'\n').filter(u"Permuta"_s).value(0).simplified();
    EXPECT_TRUE(permuta.startsWith(u"- Permuta R$ 30,00"_s)) << permuta.toStdString();
    // A part with valor alone would show up as zero if the fallback key were ignored in the table.
    EXPECT_FALSE(text.contains(u"R$ 0,00"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Total neste relatorio: R$ 50,00"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Cliente:"_s));
}

// The service writes a part's amount with a comma or a point as its decimal
// separator: "1.500" is one real and a half, not fifteen hundred.
TEST_F(CaixaRecebimentoPagoPdfTest, TextAmountsReadWithTheServicesDecimalSeparator) {
    // A lone point is the decimal separator here, but with a comma after it the point groups
    // thousands: 1.5 + 1234.56 + 2.5 = 1238.56. This differs from the typed fields of the purchase
    // review, where 1.500 means 1500.
    const QString path = build(reportOf({
        QJsonObject{{"method", "PIX"}, {"value", "1.500"}},
        QJsonObject{{"method", "Dinheiro"}, {"value", "1.234,56"}},
        QJsonObject{{"method", "Cheque"}, {"valor", "2,5"}},
    }));
    const QStringList lines = PdfTools::lines(textOf(path));
    // value(0) gives an empty string when no line matches, so a missing row fails the check
    // instead of reading past the list.
    EXPECT_TRUE(lines.filter(u"PIX"_s).value(0).contains(u"R$ 1,50"_s)) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(u"Dinheiro"_s).value(0).contains(u"R$ 1.234,56"_s));
    EXPECT_TRUE(lines.filter(u"Cheque"_s).value(0).contains(u"R$ 2,50"_s));
    EXPECT_TRUE(lines.filter(u"Total neste relatorio: R$ 1.238,56"_s).size() == 1) << lines.join(u'\n').toStdString();
}

// The sole part is a forecast, so the table has no rows; the sentence takes its place and no total
// of zero is printed.
TEST_F(CaixaRecebimentoPagoPdfTest, WithoutReceivedPartsTheBodySaysSo) {
    const QString path = build(reportOf({QJsonObject{{"method", "PIX"}, {"value", 5}, {"previsto", true}}}));
    const QString text = textOf(path);
    EXPECT_TRUE(text.contains(u"Nenhum recebimento confirmado nesta venda."_s));
    EXPECT_FALSE(text.contains(u"Total neste relatorio"_s));
}

TEST_F(CaixaRecebimentoPagoPdfTest, ALongTableRepeatsHeaderAndCountsItsPagesInEveryFooter) {
    QList<QJsonObject> parts;
    // Ninety rows are enough to spill over two page breaks, and the numbered labels let the last
    // row be told from the others.
    for (int i = 0; i < 90; ++i) {
        parts.append(QJsonObject{{"method", u"PIX %1"_s.arg(i + 1)}, {"value", 1}, {"paidAt", "2025-03-09T10:15:00"}});
    }
    const QString path = build(reportOf(parts));
    // Checked first and fatally, since the page texts below are built on there being three pages.
    ASSERT_EQ(PdfTools::pageCount(path), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = textOf(path, page);
        EXPECT_TRUE(text.contains(u"Relatorio de recebimentos"_s)) << page;
        // The first footer already names the last page, so the page count has to be known by the
        // time the footers are written.
        EXPECT_TRUE(text.contains(u"Pagina %1 de 3"_s.arg(page))) << page;
        EXPECT_TRUE(text.contains(u"Quarvex - Relatorio do que ja foi recebido nesta venda"_s)) << page;
    }
    // The total comes after the last row, 90 x 1 = 90,00, and both must land on the final page.
    EXPECT_TRUE(textOf(path, 3).contains(u"Total neste relatorio: R$ 90,00"_s));
    EXPECT_TRUE(textOf(path, 3).contains(u"PIX 90"_s));
}
