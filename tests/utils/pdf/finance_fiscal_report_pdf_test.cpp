// The day's fiscal report document read back with poppler's tools: the first
// page's header, the footers of the middle and last pages, the summary and
// per-material tables, and the merging rules of the report's records.
#include "async_helpers.h"
#include "pdf_tools.h"
#include "pinned_time_zone.h"

#include "utils/pdf/finance_fiscal_report_pdf.h"
#include "utils/preferences/company_preferences.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the fiscal report from hand-made payee groups and compares the text, page by page, with
// what a reader should see. The helpers turn plain figures into item, payment and group records.
// The fixture passes these to the builder with a fixed day and generation time, saves the bytes in
// a temporary directory and hands back the path for text extraction. One test takes the bytes from
// the preview's layout callback instead. The two record tests at the end use neither fixture nor
// PDF tools, so they still run where the document tests are skipped.
const QDateTime kDia(QDate(2025, 3, 14), QTime(0, 0));
const QDateTime kGerado(QDate(2025, 3, 14), QTime(17, 42));

// The total is derived from quantity and price, so it agrees with them by construction. The
// merging test fills the record by hand where it needs its own totals.
FinanceFiscalItemLinha item(const QString &material, double quantidade, double unitario) {
    return FinanceFiscalItemLinha{material, quantidade, unitario, quantidade * unitario};
}

// Makes a group with exactly one payment line; group and line share the same name and tax id. A
// test that changes the id has to change it in both places.
FinanceFiscalFornecedorGrupo grupo(const QString &nome, const QStringList &numeros,
                                   QList<FinanceFiscalItemLinha> itens, const QString &beneficiario = {}) {
    FinanceFiscalPedidoLinha linha;
    // Every group gets the same payment id, yet the forty-group report expects "40 pagamento(s)",
    // so that count does not go by distinct ids.
    linha.pagamentoId = 7;
    linha.numerosPedido = numeros;
    linha.horarios = {u"14/03/2025 09:30"_s};
    linha.fornecedor = nome;
    // A null beneficiary, which is the default argument, takes the supplier's name. An empty but
    // non-null string is kept, and that is how a test gets a line without a beneficiary.
    linha.beneficiario = beneficiario.isNull() ? nome : beneficiario;
    linha.formaPagamento = u"PIX"_s;
    linha.chavePix = u"chave@pix.com"_s;
    linha.cpfCnpj = u"123.456.789-09"_s;
    // The sum has to run before the list is moved into the line below; afterwards itens can no
    // longer be relied on to hold the items.
    for (const FinanceFiscalItemLinha &i : itens) {
        linha.total += i.total;
    }
    linha.itens = std::move(itens);
    return FinanceFiscalFornecedorGrupo{nome, linha.cpfCnpj, {linha}};
}

class FinanceFiscalReportPdfTest : public ::testing::Test {
protected:
    // A skip or a failed ASSERT here also keeps the test body from running, so the bodies can use
    // the tools and the directory without checking again.
    void SetUp() override {
        if (!PdfTools::available(u"pdftotext"_s) || !PdfTools::available(u"pdfinfo"_s)) {
            GTEST_SKIP() << "poppler-utils missing";
        }
        ASSERT_TRUE(dir.isValid());
    }

    QString save(const QByteArray &pdf) {
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions only work in functions
        // returning void.
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        // The counter gives each document saved by one test its own name, starting at
        // fiscal-1.pdf. GoogleTest makes a new fixture for each test, so counter and directory
        // start afresh.
        return PdfTools::writeFile(dir.path(), u"fiscal-%1.pdf"_s.arg(++m_count), pdf);
    }

    QString build(const QList<FinanceFiscalFornecedorGrupo> &grupos,
                  const std::optional<PdfReportCompanyBlock> &empresa = std::nullopt) {
        return save(FinanceFiscalReportPdfBuilder(kDia, grupos, kGerado).buildWith(empresa));
    }

    static QString pageText(const QString &path, int page) {
        // A failed extraction becomes an empty text, so the checks for expected words fail instead
        // of reading an empty optional.
        return PdfTools::lines(PdfTools::text(path, page).value_or(QString())).join(u'\n');
    }

    PinnedTimeZone zone;
    QTemporaryDir dir;

private:
    int m_count = 0;
};

// Enough payees, each with a few lines, to run over several pages; the
// copper lines of all of them add up to 1234.5 kg.
QList<FinanceFiscalFornecedorGrupo> muitosGrupos(int quantos) {
    QList<FinanceFiscalFornecedorGrupo> grupos;
    for (int i = 0; i < quantos; ++i) {
        // The first payee takes what the others leave: with 40 payees, 1234.5 - 0.5 * 39 = 1215
        // kg, and the other 39 add 19.5 kg. The sum therefore stays the same for other payee
        // counts.
        const double cobre = i == 0 ? 1234.5 - 0.5 * (quantos - 1) : 0.5;
        grupos.append(grupo(u"Fornecedor %1"_s.arg(i, 3, 10, QLatin1Char('0')), {QString::number(1000 + i)},
                            {item(u"Cobre"_s, cobre, 40), item(u"Alumínio"_s, 2, 8), item(u"Latão"_s, 1, 20)}));
    }
    return grupos;
}

TEST_F(FinanceFiscalReportPdfTest, SeveralPagesCarryTheHeaderOnceAndTheLastPageTheDayTotals) {
    PdfReportCompanyBlock empresa{{{u"Sucata Boa Vista"_s, 11, true}, {u"CNPJ: 11.222.333/0001-81"_s, 8, false}}};
    const QString path = build(muitosGrupos(40), empresa);
    const std::optional<int> pages = PdfTools::pageCount(path);
    ASSERT_TRUE(pages);
    // Three pages are the least that give a middle page, one that is neither first nor last.
    ASSERT_GE(*pages, 3);
    const auto size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->first, 595.28, 0.5);
    EXPECT_NEAR(size->second, 841.89, 0.5);

    for (int page = 1; page <= *pages; ++page) {
        SCOPED_TRACE(page);
        const QString text = pageText(path, page);
        // Comparing contains() with this flag checks both sides at once: the header texts must be
        // on page one and must be absent from the later pages.
        const bool first = page == 1;
        EXPECT_EQ(text.contains(u"Relatorio Fiscal - Compras do Dia"_s), first);
        EXPECT_EQ(text.contains(u"Sucata Boa Vista"_s), first);
        EXPECT_EQ(text.contains(u"Data: 14/03/2025"_s), first);
        EXPECT_EQ(text.contains(u"Gerado em 14/03/2025 17:42"_s), first);
        EXPECT_TRUE(text.contains(u"Pagina %1"_s.arg(page))) << text.toStdString();
        const QStringList lines = text.split(u'\n');
        if (page < *pages) {
            EXPECT_EQ(lines.last(), u"Continua na proxima pagina"_s);
            EXPECT_TRUE(text.contains(u"Total do dia: R$"_s));
            // Copper 1234.5, aluminium 40 * 2 = 80 and brass 40 * 1 = 40 make 1354.5. Pages before
            // the last already show the whole day's figure, not a running sum.
            EXPECT_TRUE(text.contains(u"Quantidade total: 1.354,5"_s));
            EXPECT_FALSE(text.contains(u"Total geral do dia:"_s));
        } else {
            EXPECT_FALSE(text.contains(u"Continua na proxima pagina"_s));
            EXPECT_TRUE(text.contains(u"Total geral do dia: R$"_s));
            EXPECT_TRUE(text.contains(u"40 pagamento(s)"_s));
            EXPECT_TRUE(text.contains(u"Peso total por material"_s));
            // The day's copper, across all payees, in the quantity format.
            EXPECT_TRUE(QRegularExpression(u"Cobre\\s+1\\.234,5\\b"_s).match(text).hasMatch()) << text.toStdString();
            // Two kilos from each of 40 payees. The word boundary keeps 80 from matching the start
            // of a longer number such as 800.
            EXPECT_TRUE(QRegularExpression(u"Alumínio\\s+80\\b"_s).match(text).hasMatch());
        }
    }

    const auto fonts = PdfTools::fonts(path);
    ASSERT_TRUE(fonts);
    QStringList names;
    for (const auto &font : *fonts) {
        names.append(font.first);
    }
    // The list compares whole names, so a font name carrying a subset prefix would not match.
    EXPECT_TRUE(names.contains(u"Helvetica"_s));
    EXPECT_TRUE(names.contains(u"Helvetica-Bold"_s));
    EXPECT_TRUE(names.contains(u"Helvetica-Oblique"_s));
}

TEST_F(FinanceFiscalReportPdfTest, OnePageHasNoPageLineAndPrintsTheOrderBlocks) {
    FinanceFiscalFornecedorGrupo mesclado = grupo(u"Maria Lima"_s, {u"1000"_s, u"999"_s},
                                                  {item(u"Cobre"_s, 6, 40), item(u"Ferro"_s, 4, 1)});
    FinanceFiscalFornecedorGrupo semItens = grupo(u"Zeca Sucatas"_s, {u"1001"_s}, {}, u""_s);
    // The helper copied the id into the group and its line, so both are cleared. Otherwise the
    // count of two id lines further down would no longer hold.
    semItens.pedidos[0].cpfCnpj.clear();
    semItens.cpfCnpj.clear();
    const QString path = build({mesclado, semItens});
    ASSERT_EQ(PdfTools::pageCount(path), 1);
    const QString text = pageText(path, 1);

    EXPECT_FALSE(text.contains(u"Pagina"_s));
    EXPECT_FALSE(text.contains(u"Continua"_s));
    EXPECT_TRUE(text.contains(u"Relatorio Fiscal - Compras do Dia"_s));
    // The summary counts the merged group's two orders.
    EXPECT_TRUE(QRegularExpression(u"Maria Lima\\s+R\\$\\s244,00\\s+2\\b"_s).match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Pedido(s) #1000, #999 | 14/03/2025 09:30 | R$"_s));
    EXPECT_TRUE(text.contains(u"Pagamento: Maria Lima | Forma: PIX"_s));
    EXPECT_TRUE(text.contains(u"Chave PIX: chave@pix.com"_s));
    EXPECT_TRUE(text.contains(u"Pagamento: - | Forma: PIX"_s));
    EXPECT_TRUE(text.contains(u"Sem itens listados."_s));
    EXPECT_EQ(text.count(u"CPF/CNPJ: 123.456.789-09"_s), 2);  // the group's and its line's
    EXPECT_TRUE(text.contains(u"Total geral do dia: R$"_s));
    // Quantities 6 + 4 from the first group and none from the second. The newline in the pattern
    // rules out 100 or 10,5.
    EXPECT_TRUE(text.contains(u"Quantidade total: 10\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"2 pagamento(s)"_s));
    EXPECT_TRUE(text.contains(u"Peso total por material"_s));
}

TEST_F(FinanceFiscalReportPdfTest, ADayWithoutGroupsSaysSo) {
    const QString path = build({});
    const QString text = pageText(path, 1);
    EXPECT_TRUE(text.contains(u"Nenhuma compra no dia."_s));
    EXPECT_TRUE(text.contains(u"0 pagamento(s)"_s));
    EXPECT_FALSE(text.contains(u"Peso total por material"_s));
}

TEST_F(FinanceFiscalReportPdfTest, ThePreviewsCallbackLaysTheDocumentOutOnAWorker) {
    // With company data switched off the title is expected as the first line. The other tests pass
    // the company block to the builder directly.
    CompanyPreferences::setShowCompanyDataOnPdfReports(false);
    const CouponLayoutCallback layout = financeFiscalReportPdfLayout(kDia, muitosGrupos(3), kGerado);
    const QByteArray pdf = runTask(layout(CouponPageFormat{}));
    const QString path = save(pdf);
    const QStringList lines = pageText(path, 1).split(u'\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), u"Relatorio Fiscal - Compras do Dia"_s);
}

TEST(FinanceFiscalReportRecords, LabelsTotalsAndQuantities) {
    FinanceFiscalPedidoLinha linha;
    EXPECT_EQ(linha.rotuloPedidos(), u"-"_s);
    EXPECT_EQ(linha.rotuloHoras(), u"-"_s);
    linha.numerosPedido = {u"101"_s};
    EXPECT_EQ(linha.rotuloPedidos(), u"#101"_s);
    linha.numerosPedido = {u"101"_s, u"102"_s};
    // Four entries give two labels: the blank one is dropped and the repeated time is written
    // once, while a literal dash is kept as it is.
    linha.horarios = {u"14/03/2025 09:30"_s, u""_s, u"14/03/2025 09:30"_s, u"-"_s};
    EXPECT_EQ(linha.rotuloPedidos(), u"#101, #102"_s);
    EXPECT_EQ(linha.rotuloHoras(), u"14/03/2025 09:30 · -"_s);

    linha.total = 10.5;
    // The same line twice, with two order numbers each: the group adds up to 2 * 10.5 = 21 and
    // counts 4 orders, not 2 lines.
    FinanceFiscalFornecedorGrupo g{u"A"_s, {}, {linha, linha}};
    EXPECT_DOUBLE_EQ(g.total(), 21.0);
    EXPECT_EQ(g.quantidadePedidos(), 4);

    // At most two decimals with trailing zeros dropped: 2.456 rounds to 2,46, 10.0 loses its
    // decimals and 0.001 rounds down to a plain 0.
    const QList<std::pair<double, QString>> casos = {
        {1234.5, u"1.234,5"_s}, {10.0, u"10"_s}, {0.0, u"0"_s}, {2.456, u"2,46"_s}, {1000000.25, u"1.000.000,25"_s},
        {0.001, u"0"_s},
    };
    for (const auto &[valor, esperado] : casos) {
        EXPECT_EQ(quantidadeRelatorioFiscal(valor), esperado) << valor;
    }
}

TEST(FinanceFiscalReportRecords, ItemsMergeByTrimmedLowerCaseNameKeepingTheFirstSpelling) {
    const QList<FinanceFiscalItemLinha> somados = somarItensRelatorioFiscal({
        {u"Cobre "_s, 10, 2.5, 25},
        {u"ferro"_s, 0, 3, 0},
        {u"cobre"_s, 30, 3.0, 90},
        {u"Ferro"_s, 0, 9, 0},
        {u"Ácido"_s, 1, 1, 1},
        {u"Zinco"_s, 1, 1, 1},
    });
    // Six rows fall to four, as copper and iron each appear in two spellings. The order follows
    // the spelling shown, not the lower-case merge key: by key, "ferro" would come before "zinco".
    ASSERT_EQ(somados.size(), 4);
    // By character code: upper case first, accented letters after "z".
    EXPECT_EQ(somados[0].material, u"Cobre "_s);
    EXPECT_DOUBLE_EQ(somados[0].quantidade, 40);
    EXPECT_DOUBLE_EQ(somados[0].total, 115);
    // The merged price is the summed total over the summed quantity, 115 / 40 = 2.875, and not the
    // plain mean of 2.5 and 3.0.
    EXPECT_DOUBLE_EQ(somados[0].valorUnitario, 115.0 / 40.0);
    EXPECT_EQ(somados[1].material, u"Zinco"_s);
    // No quantity: the earlier unit price stays.
    EXPECT_EQ(somados[2].material, u"ferro"_s);
    // Both iron rows have zero quantity and zero total, so an average would be 0 / 0. The first
    // row's 3 is kept and the second row's 9 is ignored.
    EXPECT_DOUBLE_EQ(somados[2].valorUnitario, 3);
    EXPECT_EQ(somados[3].material, u"Ácido"_s);
}

}  // namespace
