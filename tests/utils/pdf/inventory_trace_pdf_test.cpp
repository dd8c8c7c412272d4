// The stock origin trace PDF read back with poppler's tools: twenty entries
// to a page, the short header of the following pages, the running numbers,
// the total on the last page, the empty document and the cell texts.
#include "pdf_tools.h"
#include "pinned_time_zone.h"

#include "domain/entities/company_profile.h"
#include "utils/pdf/inventory_trace_pdf.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Follows trace records from JSON objects to the rows of the finished document. Numbered origins
// go into an input with fixed header figures; the fixture builds and saves the PDF, and helpers
// pull the clean lines and running numbers from each page. Because an origin's number is also part
// of its names, the tests can tell whether rows were lost, repeated or moved between pages. The
// last test calls the slicing, quantity and date functions directly, without a document.
const QDateTime kGenerated(QDate(2028, 3, 5), QTime(10, 30));

// The number n goes into the payment name, the supplier name and the order number: n = 1 gives
// Pag1, Forn1 and 1001. The other values are the same for each origin, so rows differ only by n.
QJsonObject traceOrigin(int n) {
    return QJsonObject{
        {u"nomePagamento"_s, u"Pag%1"_s.arg(n)},
        {u"nomeFornecedor"_s, u"Forn%1"_s.arg(n)},
        {u"cpfCnpj"_s, u"111"_s},
        {u"telefoneContato"_s, u"9999"_s},
        {u"formaPagamento"_s, u"PIX"_s},
        {u"numeroPedido"_s, QString::number(1000 + n)},
        {u"dataCompra"_s, u"2024-05-10 08:15:00"_s},
        {u"quantidadeRemanescente"_s, 2.0},
        {u"quantidadeOriginal"_s, 5.0},
        {u"quantidadeConsumida"_s, 3.0},
    };
}

QList<QJsonObject> traceOrigins(int count) {
    QList<QJsonObject> origins;
    // Counts from 1 so that an origin's own number equals the running number its row should get.
    for (int i = 1; i <= count; ++i) {
        origins.append(traceOrigin(i));
    }
    return origins;
}

InventoryTracePdfBuilder::Input traceInput(QList<QJsonObject> origins, const QString &code = u"CU-01"_s,
                                           const QString &unit = u"KG"_s) {
    InventoryTracePdfBuilder::Input input;
    input.materialNome = u"Cobre mel"_s;
    input.materialCodigo = code;
    input.unidade = unit;
    input.estoqueAtual = 120;
    // The two header figures are set on their own and do not follow from the origins. Twenty
    // origins with 2 left in each make 40, yet the page is expected to show 118,50.
    input.totalIdentificado = 118.5;
    input.origens = std::move(origins);
    input.geradoEm = kGenerated;
    return input;
}

class InventoryTracePdfTest : public ::testing::Test {
protected:
    // Leaving SetUp through a skip or a failed ASSERT also keeps the test body from running.
    void SetUp() override {
        if (!PdfTools::available(u"pdftotext"_s) || !PdfTools::available(u"pdfinfo"_s)) {
            GTEST_SKIP() << "poppler-utils missing";
        }
        ASSERT_TRUE(dir.isValid());
    }

    QString build(const InventoryTracePdfBuilder::Input &input,
                  const std::optional<CompanyProfile> &profile = std::nullopt) {
        const QByteArray pdf = InventoryTracePdfBuilder(input).buildWith(profile);
        // A failed EXPECT is recorded and the file is written all the same; the fatal ASSERT form
        // is not allowed in a function with a return value.
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        return PdfTools::writeFile(dir.path(), u"rastreio-%1.pdf"_s.arg(++m_count), pdf);
    }

    // Collapses the column gaps left by pdftotext and drops blank lines, so rows and headings can
    // be compared as plain strings. If the extraction fails the list is empty.
    static QStringList linesOf(const QString &path, int page = 0) {
        QStringList lines;
        for (const QString &line : PdfTools::text(path, page).value_or(QString()).split(u'\n')) {
            if (!line.simplified().isEmpty()) {
                lines.append(line.simplified());
            }
        }
        return lines;
    }
    // The running numbers of the data rows on a page, in order.
    static QList<int> rowNumbers(const QString &path, int page) {
        // The \\2 demands that payment and supplier carry the same number, so a row mixing two
        // origins is not matched and its number goes missing from the result.
        static const QRegularExpression row(u"^(\\d+) Pag(\\d+) Forn\\2 "_s);
        QList<int> numbers;
        for (const QString &line : linesOf(path, page)) {
            const QRegularExpressionMatch match = row.match(line);
            if (match.hasMatch()) {
                numbers.append(match.captured(1).toInt());
                // Compares the printed running number with the origin's own number. This also
                // catches a numbering that starts again on a new page.
                EXPECT_EQ(match.captured(1), match.captured(2)) << line.toStdString();
            }
        }
        return numbers;
    }
    // Both ends are included, so range(1, 20) holds twenty numbers.
    static QList<int> range(int from, int to) {
        QList<int> numbers;
        for (int i = from; i <= to; ++i) {
            numbers.append(i);
        }
        return numbers;
    }

    PinnedTimeZone zone;
    QTemporaryDir dir;

private:
    int m_count = 0;
};

TEST_F(InventoryTracePdfTest, TwentyOriginsFillOnePageWithTheFullHeaderAndTheTotal) {
    const QString path = build(traceInput(traceOrigins(20)));
    const auto size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->first, 595.28, 0.01);
    EXPECT_NEAR(size->second, 841.89, 0.01);
    EXPECT_EQ(PdfTools::pageCount(path), 1);

    const QStringList lines = linesOf(path, 1);
    ASSERT_GE(lines.size(), 8);
    // The order matters as well as the texts: the page counter comes fourth, after the material
    // code, and the two stock figures close the header.
    EXPECT_EQ(lines.mid(0, 7), (QStringList{u"Rastreio de origem do estoque"_s, u"Cobre mel"_s, u"Codigo: CU-01"_s,
                                            u"Pagina 1 de 1"_s, u"Gerado em 05/03/2028 10:30"_s,
                                            u"Estoque atual: 120,00 KG"_s, u"Total identificado: 118,50 KG"_s}));
    EXPECT_EQ(lines.value(7),
              u"# Pagamento Fornecedor CPF/CNPJ Contato Forma pag. Pedido Data Saldo Entrada Consumido"_s);
    // The first origin written out in full: the date turns from 2024-05-10 08:15:00 into day-first
    // form without seconds, and the quantities 2, 5 and 3 get two decimals and the unit.
    EXPECT_EQ(lines.value(8), u"1 Pag1 Forn1 111 9999 PIX 1001 10/05/2024 08:15 2,00 KG 5,00 KG 3,00 KG"_s);
    EXPECT_EQ(rowNumbers(path, 1), range(1, 20));
    EXPECT_EQ(lines.last(), u"Total de registros: 20"_s);
}

TEST_F(InventoryTracePdfTest, MoreThanTwentyOriginsContinueOnPagesWithTheShortHeader) {
    struct Case {
        int origins;
        QList<QList<int>> rowsPerPage;
    };
    // 21 is the smallest count that needs a second page, which then holds a single row. 45 gives
    // two full pages and a rest of 5, with the numbers running on from 20 to 21 and from 40 to 41.
    const QList<Case> cases{
        {21, {range(1, 20), {21}}},
        {45, {range(1, 20), range(21, 40), range(41, 45)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.origins);
        const QString path = build(traceInput(traceOrigins(c.origins)));
        const int pages = static_cast<int>(c.rowsPerPage.size());
        // Fatal, because the loop below reads each expected page and would only add follow-up
        // failures on a wrong count.
        ASSERT_EQ(PdfTools::pageCount(path), pages);
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const QStringList lines = linesOf(path, page);
            ASSERT_GE(lines.size(), 4);
            const QString counter = u"Pagina %1 de %2"_s.arg(page).arg(pages);
            if (page == 1) {
                EXPECT_EQ(lines.first(), u"Rastreio de origem do estoque"_s);
                // Fourth line here but third on the following pages, whose header has no code
                // line.
                EXPECT_EQ(lines.value(3), counter);
            } else {
                // The short header: no code, no figures, no generation time.
                EXPECT_EQ(lines.mid(0, 3),
                          (QStringList{u"Rastreio de origem do estoque (continuacao)"_s, u"Cobre mel"_s, counter}));
                EXPECT_FALSE(lines.contains(u"Codigo: CU-01"_s));
                EXPECT_TRUE(lines.filter(u"Estoque atual:"_s).isEmpty());
            }
            // The column heading is expected once on each page, the first as well as the ones that
            // continue the table.
            EXPECT_EQ(lines.filter(QRegularExpression(u"^# Pagamento "_s)).size(), 1);
            EXPECT_EQ(rowNumbers(path, page), c.rowsPerPage.at(page - 1));
            // The total belongs to the last page alone; the earlier pages must not carry it.
            EXPECT_EQ(lines.filter(u"Total de registros:"_s).size(), page == pages ? 1 : 0);
        }
        EXPECT_EQ(linesOf(path, pages).last(), u"Total de registros: %1"_s.arg(c.origins));
    }
}

TEST_F(InventoryTracePdfTest, NoOriginsGiveOnePageWithTheHeaderAndTheEmptyText) {
    // The code is only spaces, so the "Codigo:" line must be missing as well.
    const QString path = build(traceInput({}, u"  "_s));
    EXPECT_EQ(PdfTools::pageCount(path), 1);
    const QStringList lines = linesOf(path, 1);
    // Comparing the complete list also shows what must be absent: the column heading and the line
    // with the total of records.
    EXPECT_EQ(lines, (QStringList{u"Rastreio de origem do estoque"_s, u"Cobre mel"_s, u"Pagina 1 de 1"_s,
                                  u"Gerado em 05/03/2028 10:30"_s, u"Estoque atual: 120,00 KG"_s,
                                  u"Total identificado: 118,50 KG"_s, u"Nenhuma entrada com saldo identificado."_s}));
}

TEST_F(InventoryTracePdfTest, CellTextsAndTheirFallbacks) {
    // Each origin's row as pdftotext reads it, a blank unit writing "UN".
    struct Case {
        const char *name;
        QJsonObject origin;
        QString row;
    };
    // Empty document and contact cells leave nothing in the row text, a missing payment form reads
    // "Nao informada", and the other missing texts become a dash. Saldo is written even when it is
    // zero, as 0,00 UN, while Entrada and Consumido show a dash. In the first case Saldo comes
    // from quantidade, as quantidadeRemanescente is not there.
    const QList<Case> cases{
        {"no payment form, document or contact; nothing bought or used",
         QJsonObject{{u"nomePagamento"_s, u"João Sucatas"_s},
                     {u"nomeFornecedor"_s, u"Forn"_s},
                     {u"numeroPedido"_s, u"77"_s},
                     {u"quantidade"_s, u"12,5"_s},
                     {u"quantidadeOriginal"_s, 0}},
         u"1 João Sucatas Forn Nao informada 77 - 12,50 UN - -"_s},
        {"a blank payment name falls back to pagamento; a Z date keeps the service's hour",
         QJsonObject{{u"nomePagamento"_s, u"  "_s},
                     {u"pagamento"_s, u"Caixa 2"_s},
                     {u"formaPagamento"_s, u" Dinheiro "_s},
                     {u"dataCompra"_s, u"2024-05-10T13:00:00Z"_s},
                     {u"quantidadeRemanescente"_s, 4},
                     {u"quantidadeConsumida"_s, u"1,25"_s}},
         u"1 Caixa 2 - Dinheiro - 10/05/2024 13:00 4,00 UN - 1,25 UN"_s},
        {"a date that does not read is written as it came",
         QJsonObject{{u"dataCompra"_s, u"ontem"_s}, {u"quantidadeRemanescente"_s, u"x"_s}},
         u"1 - - Nao informada - ontem 0,00 UN - -"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One origin per document, so its row is number 1 and directly follows the column heading.
        const QString path = build(traceInput({c.origin}, u"CU-01"_s, u" "_s));
        const QStringList lines = linesOf(path, 1);
        const qsizetype heading = lines.indexOf(
            u"# Pagamento Fornecedor CPF/CNPJ Contato Forma pag. Pedido Data Saldo Entrada Consumido"_s);
        // Stops when the heading is missing, since heading + 1 would then be 0 and the title would
        // be compared with the row.
        ASSERT_GE(heading, 0) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.value(heading + 1), c.row);
        // The fallback unit has to reach the header figures too, not just the table cells.
        EXPECT_TRUE(lines.contains(u"Estoque atual: 120,00 UN"_s));
    }
}

TEST_F(InventoryTracePdfTest, ALongTextIsCutToTwoLinesAndTheCompanyBlockOpensThePage) {
    QJsonObject origin = traceOrigin(1);
    // Only the supplier's name changes, so the row is otherwise an ordinary one. The name is far
    // too long for its column.
    origin[u"nomeFornecedor"_s] = u"Comercio de Sucatas e Aparas Reciclaveis do Vale do Paraiba Limitada Filial Norte"_s;
    CompanyProfile company;
    company.tradeName = u"Sucata São José"_s;
    company.cnpj = u"11222333000181"_s;
    const QString path = build(traceInput({origin}), company);
    const QStringList lines = linesOf(path, 1);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), u"Sucata São José"_s);
    EXPECT_TRUE(lines.contains(u"Rastreio de origem do estoque"_s));
    // The name wraps, so its parts lie on different lines. Joining them lets the checks look for
    // the beginning, the dots and the cut-off end across the whole page.
    const QString all = lines.join(u' ');
    EXPECT_TRUE(all.contains(u"Comercio"_s));
    EXPECT_TRUE(all.contains(u"..."_s)) << all.toStdString();
    EXPECT_FALSE(all.contains(u"Filial Norte"_s)) << all.toStdString();
    EXPECT_EQ(lines.last(), u"Total de registros: 1"_s);
}

TEST(InventoryTracePdfTexts, SlicesQuantitiesAndDates) {
    // This test does not use the fixture, so it pins the time zone itself.
    PinnedTimeZone zone;
    // No origins means no slices, although the document for that case still has one page.
    EXPECT_TRUE(InventoryTracePdfBuilder::fatiasPorPagina({}).isEmpty());
    // 41 origins split into 20, 20 and 1. The check on the last slice shows that the order is
    // kept, as it holds origin 41.
    const QList<QList<QJsonObject>> slices = InventoryTracePdfBuilder::fatiasPorPagina(traceOrigins(41));
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices.at(0).size(), 20);
    EXPECT_EQ(slices.at(2).size(), 1);
    EXPECT_EQ(slices.at(2).first(), traceOrigin(41));

    // The binary noise of 3.005 is absorbed before the half rounds away from zero.
    EXPECT_EQ(InventoryTracePdfBuilder::qtd(3.005, u" kg "_s), u"3,01 kg"_s);
    // A null unit gets the same UN as a blank one, and a negative quantity keeps its sign.
    EXPECT_EQ(InventoryTracePdfBuilder::qtd(-2, QString()), u"-2,00 UN"_s);

    // A null value and a blank text both give nullopt, which keeps "no date" apart from a date
    // that cannot be read.
    EXPECT_EQ(InventoryTracePdfBuilder::formatarData(QJsonValue()), std::nullopt);
    EXPECT_EQ(InventoryTracePdfBuilder::formatarData(QJsonValue(u"  "_s)), std::nullopt);
    // The Z does not move the time into the pinned zone: 13:00 stays 13:00. The stock count
    // document, by contrast, does convert its UTC times.
    EXPECT_EQ(InventoryTracePdfBuilder::formatarData(QJsonValue(u"2024-05-10T13:00:00Z"_s)),
              u"10/05/2024 13:00"_s);
    // Text that is not a date in a known form comes back trimmed but otherwise unchanged.
    EXPECT_EQ(InventoryTracePdfBuilder::formatarData(QJsonValue(u" 31/02 "_s)), u"31/02"_s);
}

}  // namespace
