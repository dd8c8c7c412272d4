// The stock count PDF read back with poppler's tools, and the readers that
// turn a count in progress or a past session into its lines.
#include "async_helpers.h"
#include "pdf_tools.h"
#include "pinned_time_zone.h"

#include "domain/entities/company_profile.h"
#include "utils/pdf/inventory_audit_pdf.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace qv {

// Checks the stock count document from its input records through to text, word positions and pixel
// colours. The fixture builds a PDF with a fixed emission time, saves it and gives tests its path;
// helpers then reduce the extracted text to lines with single spaces. Further tests without the
// fixture call the difference formatter and the two readers directly, comparing whole lists of
// line records. The printer below makes a failed comparison of those lists readable, and it lives
// in the record's own namespace because GoogleTest finds it through argument-dependent lookup.
void PrintTo(const InventoryAuditPdfLinha &l, std::ostream *os) {
    *os << "{" << l.codigo.toStdString() << ", " << l.material.toStdString() << ", '" << l.unidade.toStdString()
        << "', " << l.sistema << ", " << l.real << ", " << l.diferenca << ", " << (l.ajustado ? "true" : "false")
        << "}";
}

}  // namespace qv

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// 13:30 UTC is 10:30 in Sao Paulo.
const QDateTime kStart(QDate(2028, 3, 5), QTime(13, 30), Qt::UTC);
// The tests expect this instant as 12:05 and the emission time below as 13:00, three hours behind
// UTC. The pinned zone in the fixture keeps that independent of the machine's own zone.
const QDateTime kEnd(QDate(2028, 3, 5), QTime(15, 5), Qt::UTC);
const QDateTime kEmitted(QDate(2028, 3, 5), QTime(16, 0), Qt::UTC);

// Difference and adjusted flag are passed in rather than worked out, so a test can set up lines
// whose flag and figures disagree.
InventoryAuditPdfLinha linha(const QString &codigo, const QString &material, const QString &unidade, double sistema,
                             double real, double diferenca, bool ajustado) {
    return InventoryAuditPdfLinha{codigo, material, unidade, sistema, real, diferenca, ajustado};
}

// Describes a closed count with both times set. A test for an open count starts from this and
// takes away what such a count does not have.
InventoryAuditPdfBuilder::Input inputOf(QList<InventoryAuditPdfLinha> linhas) {
    InventoryAuditPdfBuilder::Input input;
    input.id = 15;
    input.status = u"fechado"_s;
    input.usuario = u"joão.conferente"_s;
    input.observacao = u"  contagem do pátio  "_s;
    input.dataInicio = kStart;
    input.dataFim = kEnd;
    input.linhas = std::move(linhas);
    return input;
}

class InventoryAuditPdfTest : public ::testing::Test {
protected:
    // Skipping here also skips the body of the test. The tests further down that do not use this
    // fixture run without the tools.
    void SetUp() override {
        if (!PdfTools::available(u"pdftotext"_s) || !PdfTools::available(u"pdfinfo"_s)) {
            GTEST_SKIP() << "poppler-utils missing";
        }
        ASSERT_TRUE(dir.isValid());
    }

    QString save(const QByteArray &pdf) {
        // A wrong signature is recorded but the file is still written, since a fatal ASSERT cannot
        // be used in a function that returns a value.
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        return PdfTools::writeFile(dir.path(), u"inventario-%1.pdf"_s.arg(++m_count), pdf);
    }

    QString build(const InventoryAuditPdfBuilder::Input &input,
                  const std::optional<CompanyProfile> &profile = std::nullopt) {
        // The emission time is an argument, so the "Emitido em" line can be compared word for
        // word.
        return save(InventoryAuditPdfBuilder(input).buildWith(profile, kEmitted));
    }

    static QString textOf(const QString &path, int page = 0) { return PdfTools::text(path, page).value_or(QString()); }
    // pdftotext spaces out table columns with varying gaps. Collapsing them to one space and
    // dropping blank lines lets a table row be compared as one plain string.
    static QStringList linesOf(const QString &text) {
        QStringList lines;
        for (const QString &line : text.split(u'\n')) {
            if (!line.simplified().isEmpty()) {
                lines.append(line.simplified());
            }
        }
        return lines;
    }
    // Gives the first line with that beginning, or an empty string when there is none. A missing
    // line therefore fails an equality check, and isEmpty() can test for absence.
    static QString lineStarting(const QString &text, const QString &start) {
        for (const QString &line : linesOf(text)) {
            if (line.startsWith(start)) {
                return line;
            }
        }
        return {};
    }

    PinnedTimeZone zone;
    QTemporaryDir dir;

private:
    int m_count = 0;
};

TEST_F(InventoryAuditPdfTest, HeaderSummaryAndRowsOfACount) {
    // Four rows, each a different case: a real adjusted difference, a negative one without a unit,
    // one too small to count, and an adjusted flag with no difference.
    const QString path = build(inputOf({
        linha(u"101"_s, u"Cobre mel"_s, u"KG"_s, 10, 12, 2, true),
        linha(u"102"_s, u"Latão"_s, u""_s, 1, 0.65, -0.35, false),
        // Noise of the sums: no difference, and not counted as one.
        linha(u"103"_s, u"Alumínio"_s, u"KG"_s, 5, 5 + 5e-10, 5e-10, false),
        // Marked adjusted by the service but nothing moved: not an adjusted line.
        linha(u"104"_s, u"Ferro"_s, u"KG"_s, 3, 3, 0, true),
    }));
    const auto size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->first, 595.28, 0.01);
    EXPECT_NEAR(size->second, 841.89, 0.01);
    EXPECT_EQ(PdfTools::pageCount(path), 1);

    const QString text = textOf(path);
    const QStringList lines = linesOf(text);
    // Without company data the page opens with the title.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), u"Inventario fisico #15"_s);
    EXPECT_EQ(lineStarting(text, u"Status:"_s), u"Status: fechado"_s);
    EXPECT_EQ(lineStarting(text, u"Inicio:"_s), u"Inicio: 05/03/2028 10:30"_s);
    EXPECT_EQ(lineStarting(text, u"Fim:"_s), u"Fim: 05/03/2028 12:05"_s);
    EXPECT_EQ(lineStarting(text, u"Usuario:"_s), u"Usuario: joão.conferente"_s);
    EXPECT_EQ(lineStarting(text, u"Obs.:"_s), u"Obs.: contagem do pátio"_s);
    EXPECT_EQ(lineStarting(text, u"Emitido em"_s), u"Emitido em 05/03/2028 13:00"_s);

    EXPECT_TRUE(lines.contains(u"Materiais Com diferenca Ajustados Total listados"_s)) << text.toStdString();
    // In column order: 4 materials, 2 with a difference (101 and 102), 1 adjusted (101) and 4
    // listed. Row 103 differs by only 5e-10 and row 104 by nothing, so neither adds to the middle
    // figures.
    EXPECT_TRUE(lines.contains(u"4 2 1 4"_s)) << text.toStdString();
    EXPECT_TRUE(lines.contains(u"Conferencia material a material"_s));
    EXPECT_TRUE(lines.contains(u"Codigo Material Sistema Real Diferenca Ajustado"_s)) << text.toStdString();
    // The space after the code makes the search match the whole code and not the beginning of a
    // longer one.
    EXPECT_EQ(lineStarting(text, u"101 "_s), u"101 Cobre mel 10,00 KG 12,00 KG +2,00 KG Sim"_s);
    // The blank unit is written as UN in all three quantity columns.
    EXPECT_EQ(lineStarting(text, u"102 "_s), u"102 Latão 1,00 UN 0,65 UN -0,35 UN Nao"_s);
    EXPECT_EQ(lineStarting(text, u"103 "_s), u"103 Alumínio 5,00 KG 5,00 KG 0 Nao"_s);
    // The row still says "Sim", as its flag is printed as given. Only the summary above also asks
    // for a difference before counting the line as adjusted.
    EXPECT_EQ(lineStarting(text, u"104 "_s), u"104 Ferro 3,00 KG 3,00 KG 0 Sim"_s);
    // The note may wrap on the page; simplified() turns the line breaks into spaces so that the
    // sentence can be found in one piece.
    EXPECT_TRUE(text.simplified().contains(
        u"Documento para conferencia. Ajustes aplicados geram movimentacao de estoque com origem AJUSTE "
        u"vinculada ao inventario."_s));
    EXPECT_EQ(lines.last(), u"Pagina 1 de 1"_s);
}

TEST_F(InventoryAuditPdfTest, AnEmptyOpenCountLeavesOutTheEndAndABlankNote) {
    InventoryAuditPdfBuilder::Input input = inputOf({});
    input.status = u"aberto"_s;
    // Without an end time the "Fim:" line must be left out altogether, not printed with an empty
    // value.
    input.dataFim.reset();
    input.observacao = u"   "_s;
    // Through the preview's callback, which ignores the page it is offered
    // and reads the company switch itself (off here).
    const QString path = save(runTask(inventoryAuditPdfLayout(input)(CouponPageFormat{})));
    const QString text = textOf(path);
    const QStringList lines = linesOf(text);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), u"Inventario fisico #15"_s);
    EXPECT_EQ(lineStarting(text, u"Status:"_s), u"Status: aberto"_s);
    EXPECT_FALSE(lineStarting(text, u"Inicio:"_s).isEmpty());
    EXPECT_FALSE(text.contains(u"Fim:"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Obs.:"_s));
    EXPECT_TRUE(lines.contains(u"0 0 0 0"_s)) << text.toStdString();
    // The line table is its heading row alone, followed by the closing note.
    const qsizetype heading = lines.indexOf(u"Codigo Material Sistema Real Diferenca Ajustado"_s);
    // indexOf() gives -1 when the heading is missing, and heading + 1 would then point at the
    // title. Stopping here keeps the next check meaningful.
    ASSERT_GE(heading, 0);
    EXPECT_TRUE(lines.value(heading + 1).startsWith(u"Documento para conferencia."_s));
    EXPECT_TRUE(text.contains(u"Pagina 1 de 1"_s));
}

TEST_F(InventoryAuditPdfTest, ALongCountRunsOverPagesWithEveryRowOnceAndTheHeaderOnEachPage) {
    QList<InventoryAuditPdfLinha> linhas;
    for (int i = 1; i <= 120; ++i) {
        // Zero-padded codes M001 to M120 have one fixed width, so a single pattern finds them all.
        // Each row differs by 1, and the even ones, 60 of them, are marked adjusted.
        linhas.append(linha(u"M%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"Material %1"_s.arg(i), u"KG"_s, i, i + 1, 1,
                            i % 2 == 0));
    }
    CompanyProfile company;
    company.tradeName = u"Sucata São José"_s;
    company.cnpj = u"11222333000181"_s;
    const QString path = build(inputOf(linhas), company);

    const std::optional<int> pages = PdfTools::pageCount(path);
    ASSERT_TRUE(pages);
    // Two pages are needed for the repeated header and the repeated heading row to be tested at
    // all.
    ASSERT_GE(*pages, 2);
    for (int page = 1; page <= *pages; ++page) {
        SCOPED_TRACE(page);
        const QString text = textOf(path, page);
        const QStringList lines = linesOf(text);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), u"Sucata São José"_s);
        EXPECT_TRUE(lines.contains(u"Inventario fisico #15"_s));
        EXPECT_TRUE(lines.contains(u"Usuario: joão.conferente"_s));
        EXPECT_TRUE(lines.contains(u"Emitido em 05/03/2028 13:00"_s));
        // A page the table continues on repeats its heading row.
        if (text.contains(QRegularExpression(u"\\bM\\d{3}\\b"_s))) {
            EXPECT_TRUE(lines.contains(u"Codigo Material Sistema Real Diferenca Ajustado"_s)) << text.toStdString();
        }
        EXPECT_EQ(lines.last(), u"Pagina %1 de %2"_s.arg(page).arg(*pages));
        // Matches a counter with any page numbers, so a second one on the same page is caught even
        // when its figures are wrong.
        const QRegularExpression anyCounter(u"Pagina \\d+ de (\\d+)"_s);
        EXPECT_EQ(lines.filter(anyCounter).size(), 1);
    }
    // The summary on the first page covers the whole count and not just the rows on that page: 120
    // materials, 120 differences, 60 adjusted, 120 listed.
    EXPECT_TRUE(linesOf(textOf(path, 1)).contains(u"120 120 60 120"_s));
    EXPECT_TRUE(textOf(path, *pages).contains(u"Documento para conferencia."_s));

    // Every row once, in order, none reaching into the footer.
    const auto words = PdfTools::words(path);
    ASSERT_TRUE(words);
    QStringList codes;
    QHash<int, double> lowestRow;
    QHash<int, double> footerTop;
    // Anchored at both ends, so words such as "Material" or bare numbers from the other columns
    // are not taken for codes.
    const QRegularExpression code(u"^M\\d{3}$"_s);
    for (const PdfTools::Word &word : *words) {
        if (code.match(word.text).hasMatch()) {
            codes.append(word.text);
            // The y values grow down the page, so the largest yMax is the bottom edge of the
            // lowest row. A page not yet in the hash starts from 0.
            lowestRow[word.page] = std::max(lowestRow.value(word.page), word.yMax);
        } else if (word.text == u"Pagina"_s) {
            footerTop[word.page] = word.yMin;
        }
    }
    QStringList expected;
    for (const InventoryAuditPdfLinha &l : linhas) {
        expected.append(l.codigo);
    }
    // Comparing the whole lists catches a missing row, a repeated row and a wrong order in one
    // check.
    EXPECT_EQ(codes, expected);
    for (int page = 1; page <= *pages; ++page) {
        ASSERT_TRUE(footerTop.contains(page)) << page;
        // A page holding only the closing note has no entry in lowestRow; value() then gives 0,
        // which passes.
        EXPECT_LT(lowestRow.value(page), footerTop.value(page)) << page;
        EXPECT_LE(footerTop.value(page), 841.89 - 24) << page;
    }
}

TEST_F(InventoryAuditPdfTest, HeadingRowsAreFilledInTheHeadingColour) {
    // Only this test renders the page to an image, so the extra tool is asked for here and not in
    // SetUp, where its absence would skip the others too.
    if (!PdfTools::available(u"pdftoppm"_s)) {
        GTEST_SKIP() << "pdftoppm missing";
    }
    const QString path = build(inputOf({linha(u"101"_s, u"Cobre"_s, u"KG"_s, 10, 12, 2, true)}));
    // At 72 dots per inch a pixel is a point.
    ASSERT_TRUE(PdfTools::run(u"pdftoppm"_s, {u"-r"_s, u"72"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-png"_s,
                                              u"-singlefile"_s, path, dir.filePath(u"page"_s)}));
    // With -singlefile pdftoppm adds no page number to the name, only the extension, which is why
    // the file is simply page.png.
    const QImage page(dir.filePath(u"page.png"_s));
    ASSERT_FALSE(page.isNull());
    const auto words = PdfTools::words(path);
    ASSERT_TRUE(words);
    QStringList seen;
    for (const PdfTools::Word &word : *words) {
        // These are the first heading words of the two tables, the summary and the list of lines,
        // so one sample is taken from each heading row.
        if (word.text != u"Materiais"_s && word.text != u"Codigo"_s) {
            continue;
        }
        seen.append(word.text);
        // Inside the cell's margin, left of the centred word.
        const QColor fill = page.pixelColor(int(word.xMin) - 4, int((word.yMin + word.yMax) / 2));
        // A light blue-gray, not the gray of the same lightness (229, 229, 229).
        EXPECT_NEAR(fill.red(), 0xE5, 1) << word.text.toStdString();
        // A tolerance of one step per channel leaves room for rounding when the colour is
        // rendered. The blue-gray expected is (229, 231, 235).
        EXPECT_NEAR(fill.green(), 0xE7, 1) << word.text.toStdString();
        EXPECT_NEAR(fill.blue(), 0xEB, 1) << word.text.toStdString();
    }
    // Without this the test would pass when neither word was found, because the loop would then
    // check nothing.
    EXPECT_EQ(seen, (QStringList{u"Materiais"_s, u"Codigo"_s}));
}

TEST(InventoryAuditPdfTexts, SignedDifferences) {
    // The cut-off for "no difference" lies between 5e-10 and 1e-6: the first gives a bare 0
    // without sign or unit, the second still counts and reads +0,00 KG. Units are trimmed, and a
    // blank one becomes UN.
    const struct {
        double diferenca;
        QString unidade;
        QString expected;
    } cases[] = {
        {2, u"KG"_s, u"+2,00 KG"_s},
        {-0.35, u""_s, u"-0,35 UN"_s},
        {-0.35, u"   "_s, u"-0,35 UN"_s},
        {1.5, u" kg "_s, u"+1,50 kg"_s},
        {0, u"KG"_s, u"0"_s},
        {5e-10, u"KG"_s, u"0"_s},
        {-5e-10, u"KG"_s, u"0"_s},
        {1e-6, u"KG"_s, u"+0,00 KG"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(InventoryAuditPdfBuilder::fmtDiff(c.diferenca, c.unidade), c.expected)
            << c.diferenca << " '" << c.unidade.toStdString() << "'";
    }
}

TEST(InventoryAuditPdfLines, FromASessionDetail) {
    // Mixes the shapes the reader has to cope with: numbers as text with a comma or a point, a
    // numeric code, nulls, missing keys, values of the wrong type and entries that are not
    // objects.
    const QJsonObject detail = QJsonDocument::fromJson(R"({
        "id": 15,
        "itens": [
            {"codigo": "101", "material": "Cobre", "unidade": "KG", "estoque_sistema": 10,
             "estoque_real": "3,5", "diferenca": "-6,5", "ajustado": true},
            {"codigo": 102, "material": null, "material_nome": "Latão", "estoque_sistema": "1.25",
             "estoque_real": "abc", "diferenca": null, "ajustado": "true"},
            "not an item",
            {},
            {"codigo": null, "material_nome": "Bronze", "unidade": "", "estoque_sistema": true, "ajustado": 1},
            7
        ]
    })")
                                   .object();
    // Six entries give four lines: the text and the number are dropped, while the empty object
    // stays as a line of defaults. A missing unit becomes UN but an empty one stays empty, and
    // only a JSON true counts as adjusted. In the second line the difference stays 0 although 1.25
    // and 0 differ, so it is read from its field and not worked out.
    const QList<InventoryAuditPdfLinha> expected{
        linha(u"101"_s, u"Cobre"_s, u"KG"_s, 10, 3.5, -6.5, true),
        linha(u"102"_s, u"Latão"_s, u"UN"_s, 1.25, 0, 0, false),
        linha(u""_s, u"Sem nome"_s, u"UN"_s, 0, 0, 0, false),
        linha(u""_s, u"Bronze"_s, u""_s, 0, 0, 0, false),
    };
    EXPECT_EQ(InventoryAuditPdfBuilder::linhasFromSessionDetail(detail), expected);

    // No key, null, an object and a text in place of the array each give an empty list rather than
    // a line of defaults.
    for (const char *itens : {R"({})", R"({"itens": null})", R"({"itens": {"codigo": "101"}})",
                              R"({"itens": "101"})"}) {
        EXPECT_TRUE(
            InventoryAuditPdfBuilder::linhasFromSessionDetail(QJsonDocument::fromJson(itens).object()).isEmpty())
            << itens;
    }
}

TEST(InventoryAuditPdfLines, FromACountInProgress) {
    InventoryItem cobre;
    cobre.code = u"101"_s;
    cobre.name = u"Cobre"_s;
    cobre.unit = u"KG"_s;
    cobre.quantity = 10;
    // Starts as a copy of the first item, so each field that should differ has to be set again
    // below.
    InventoryItem cabo = cobre;
    cabo.code = u"205"_s;
    cabo.name = u"Cabo"_s;
    cabo.unit = QString();
    cabo.quantity = -2;
    const QList<InventoryAuditPdfLinha> expected{
        linha(u"101"_s, u"Cobre"_s, u"KG"_s, 10, 12.5, 2.5, false),
        linha(u"205"_s, u"Cabo"_s, u""_s, -2, 0, 2, false),
    };
    // Each pair holds the counted quantity first and the item second. Here the difference is
    // worked out as counted minus system: 12.5 - 10 = 2.5 and 0 - (-2) = 2. The blank unit is
    // passed on unchanged, and no line is marked adjusted.
    EXPECT_EQ(InventoryAuditPdfBuilder::linhasFromContagem({{12.5, cobre}, {0, cabo}}), expected);
}

}  // namespace
