/*
 * Follows a load operation from its JSON record to the printed PDF coupon. The first tests turn
 * records into CargaCupomDados and check how missing, untidy or unreadable fields are settled,
 * with a fake clock where the current time is the fallback. The PDF tests lay such data out, write
 * the file to a temporary folder and read its size and text back with the poppler tools. They are
 * skipped where those tools are missing.
 */
#include "async_helpers.h"
#include "pdf_tools.h"

#include "core/clock/clock.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/receipts/carga_cupom_pdf.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// A finished load operation as the section builds it: three load-exit lines,
// two weighed (one weight as text with a comma), one with packaging only.
QJsonObject operacaoDeTresLinhas() {
    // Four array entries give three lines, because the reader passes over the one that is not an
    // object. The spaces around code, plate and client are trimmed by the reader as well.
    return QJsonObject{
        {u"codigo_operacao"_s, u" GC-41 "_s},
        {u"placa"_s, u" abc1d23 "_s},
        {u"cliente_nome"_s, u" Sucata Sul "_s},
        {u"motorista_nome"_s, u"Joao"_s},
        {u"responsavel_marcacao_nome"_s, u"Rui"_s},
        {u"finalizado_em"_s, u"2026-03-07T12:05:04Z"_s},
        {u"_carga_linhas"_s,
         QJsonArray{
             QJsonObject{{u"material_nome"_s, u"Cobre"_s}, {u"pesado"_s, true}, {u"peso_kg"_s, 100}},
             QJsonObject{{u"material_nome"_s, u"Aluminio"_s}, {u"pesado"_s, true}, {u"peso_kg"_s, u"250,5"_s}},
             u"not an object"_s,
             QJsonObject{{u"material_nome"_s, u"Ferro"_s}, {u"pesado"_s, false}, {u"embalagem_qtd"_s, 4},
                         {u"embalagem_nome"_s, u"bag"_s}},
         }},
    };
}

class CargaCupomPdfTest : public ::testing::Test {
protected:
    // A skip or a failed assertion in SetUp keeps the test body from running, so the bodies can
    // use the tools and the folder without checking again.
    void SetUp() override {
        if (!PdfTools::available(u"pdftotext"_s) || !PdfTools::available(u"pdfinfo"_s)) {
            GTEST_SKIP() << "poppler-utils missing";
        }
        ASSERT_TRUE(folder.isValid());
    }
    // Every call uses the same file name, so a test has to finish reading one PDF before it writes
    // the next.
    QString write(const QByteArray &pdf) { return PdfTools::writeFile(folder.path(), u"cupom.pdf"_s, pdf); }
    // Each test gets its own folder, removed together with the fixture object.
    QTemporaryDir folder;
};

}  // namespace

TEST(CargaCupomDadosTest, AFinishedLoadOperationIsReadLineByLine) {
    const CargaCupomDados dados = cargaCupomDadosFromOperacao(operacaoDeTresLinhas());
    // The record names no direction, and the title then falls back to a load exit.
    EXPECT_EQ(dados.titulo, u"Saída de carga"_s);
    EXPECT_EQ(dados.codigoOperacao, u"GC-41"_s);
    EXPECT_EQ(dados.placa, u"abc1d23"_s);
    EXPECT_EQ(dados.cliente, u"Sucata Sul"_s);
    // The record's time is in UTC and the coupon shows local time. Converting the expected value
    // too keeps the test independent of the machine's time zone.
    EXPECT_EQ(dados.dataHora, QDateTime(QDate(2026, 3, 7), QTime(12, 5, 4), Qt::UTC).toLocalTime());
    // 100 as a number plus 250,5 as text; the unweighed Ferro adds nothing.
    EXPECT_DOUBLE_EQ(dados.pesoTotalKg, 350.5);
    ASSERT_EQ(dados.linhas.size(), 3);
    EXPECT_EQ(dados.linhas[1].pesoKg, 250.5);
    // The fields are name, weight, weighed, packaging name and packaging count. The packaging name
    // keeps its case in the data; embalagemRotulo makes the capitals.
    EXPECT_EQ(dados.linhas[2], (BalanceiroCargaCupomLinha{u"Ferro"_s, std::nullopt, false, u"bag"_s, 4.0}));
    EXPECT_EQ(embalagemRotulo(dados.linhas[2]), u"4 BAG"_s);
}

TEST(CargaCupomDadosTest, LenientFieldsByTheirRules) {
    // A record whose time is missing or unreadable takes the clock's time, which can only be
    // compared exactly when the clock stands still. scoped is declared after clock and so is
    // destroyed first, while the clock it points to still exists.
    FakeClock clock(QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
    ScopedClock scoped(&clock);
    struct Case {
        const char *what;
        QJsonObject record;
        QString titulo;
        BalanceiroCargaCupomLinha linha;
        double total;
        QDateTime hora;
    };
    const QDateTime agora = clock.now();
    // A record without a line array counts as one line itself, and Material stands in for a
    // missing name. Weighed must be a real JSON true; only then does a weight count. A packaging
    // count of zero becomes no count while its name is kept. The time without a zone in the third
    // case is read as local.
    const QList<Case> cases = {
        {"direction in lower case, no lines: the record is the line",
         {{u"sentido"_s, u" entrada "_s}, {u"peso"_s, 12}, {u"pesado"_s, true}, {u"created_at"_s, u"lixo"_s}},
         u"Entrada de carga"_s, {u"Material"_s, 12.0, true, std::nullopt, std::nullopt}, 12, agora},
        {"\"true\" as text is not weighed and its weight does not count",
         {{u"pesado"_s, u"true"_s}, {u"peso_kg"_s, 80}, {u"material_nome"_s, u"Latao"_s}},
         u"Saída de carga"_s, {u"Latao"_s, std::nullopt, false, std::nullopt, std::nullopt}, 0, agora},
        {"unreadable weight: weighed, no weight",
         {{u"pesado"_s, true}, {u"peso_kg"_s, u"doze"_s}, {u"embalagem_qtd"_s, u"1,5"_s},
          {u"embalagem_nome"_s, u" palete "_s}, {u"saida_em"_s, u"2026-04-02T10:00:00"_s}},
         u"Saída de carga"_s, {u"Material"_s, std::nullopt, true, u"palete"_s, 1.5}, 0,
         QDateTime(QDate(2026, 4, 2), QTime(10, 0))},
        {"no packaging count above zero",
         {{u"sentido"_s, u"SAIDA"_s}, {u"embalagem_qtd"_s, 0}, {u"embalagem_nome"_s, u"bag"_s}},
         u"Saída de carga"_s, {u"Material"_s, std::nullopt, false, u"bag"_s, std::nullopt}, 0, agora},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CargaCupomDados dados = cargaCupomDadosFromOperacao(c.record);
        EXPECT_EQ(dados.titulo, c.titulo);
        ASSERT_EQ(dados.linhas.size(), 1);
        EXPECT_EQ(dados.linhas[0], c.linha);
        EXPECT_DOUBLE_EQ(dados.pesoTotalKg, c.total);
        EXPECT_EQ(dados.dataHora, c.hora);
    }
    // The count shows decimals only when it has some and groups thousands with a dot. Without a
    // usable name or without a count there is no label at all.
    EXPECT_EQ(embalagemRotulo({u"x"_s, std::nullopt, false, u"palete"_s, 1.5}), u"1,5 PALETE"_s);
    EXPECT_EQ(embalagemRotulo({u"x"_s, std::nullopt, false, u"caixa"_s, 1234}), u"1.234 CAIXA"_s);
    EXPECT_EQ(embalagemRotulo({u"x"_s, std::nullopt, false, u"  "_s, 3}), QString());
    EXPECT_EQ(embalagemRotulo({u"x"_s, std::nullopt, false, u"bag"_s, std::nullopt}), QString());

    CargaCupomDados titulo;
    // Directions are recognised in any case and written out in full with their accent; another
    // title is only trimmed.
    for (const auto &[given, expected] : QList<std::pair<QString, QString>>{{u"ENTRADA"_s, u"Entrada de carga"_s},
                                                                             {u"saída"_s, u"Saída de carga"_s},
                                                                             {u" Transbordo "_s, u"Transbordo"_s},
                                                                             {u""_s, u"Carga"_s}}) {
        titulo.titulo = given;
        EXPECT_EQ(tituloDocumento(titulo), expected);
    }
}

TEST_F(CargaCupomPdfTest, The80mmCouponReadsBack) {
    CargaCupomDados dados = cargaCupomDadosFromOperacao(operacaoDeTresLinhas());
    // cargaCupomPdfLayout returns a function that takes the page format and yields the task. A
    // default format gives a page of 80 by 400 mm.
    const QByteArray pdf = runTask(cargaCupomPdfLayout(dados)(CouponPageFormat{}));
    const QString path = write(pdf);
    const auto size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    // Page sizes are in points; the margin of 0.5 is less than a fifth of a millimetre.
    EXPECT_NEAR(size->first, mmToPt(80), 0.5);
    EXPECT_NEAR(size->second, mmToPt(400), 0.5);
    const QString text = PdfTools::text(path).value_or(QString());
    // The PDF keeps the accents that the ESC/POS ticket drops from the same title, and puts the
    // plate in capitals.
    for (const QString &expected : {u"SAÍDA DE CARGA"_s, u"GC-41"_s, u"Cliente: Sucata Sul"_s, u"Caminhão: ABC1D23"_s,
                                    u"Motorista: Joao"_s, u"Responsável: Rui"_s, u"100,00 kg"_s, u"250,50 kg"_s,
                                    u"4 BAG"_s, u"sem peso"_s, u"Peso total: 350,50 kg"_s, u"Assinatura:"_s}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }

    // The page format's width is kept.
    const auto narrow = PdfTools::pageSize(write(runTask(buildCargaCupomPdf(dados, {mmToPt(58), 0, 0, 0, 0, 0}))));
    ASSERT_TRUE(narrow);
    EXPECT_NEAR(narrow->first, mmToPt(58), 0.5);

    // The total is a field of its own and is not worked out again from the lines, so both have to
    // be cleared.
    dados.linhas.clear();
    dados.pesoTotalKg = 0;
    const QString vazio = PdfTools::text(write(runTask(buildCargaCupomPdf(dados, {})))).value_or(QString());
    EXPECT_TRUE(vazio.contains(u"(sem materiais)"_s));
    EXPECT_TRUE(vazio.contains(u"Peso total: 0,00 kg"_s));
}

TEST_F(CargaCupomPdfTest, ALongLoadKeepsEveryLineOnATallerPage) {
    CargaCupomDados dados;
    dados.titulo = u"Entrada de carga"_s;
    dados.codigoOperacao = u"GC-9"_s;
    dados.dataHora = QDateTime(QDate(2026, 3, 7), QTime(9, 0));
    for (int i = 1; i <= 60; ++i) {
        // The zero padding makes the later search exact: without it Material 1 would also be found
        // inside Material 10, and a lost line could go unnoticed.
        dados.linhas.append({u"Material %1"_s.arg(i, 2, 10, QLatin1Char('0')), 10.0, true, u"bag"_s, 1.0});
        dados.pesoTotalKg += 10;
    }
    const QString path = write(runTask(buildCargaCupomPdf(dados, {})));
    // A long load makes the single page taller instead of starting a second one.
    EXPECT_EQ(PdfTools::pageCount(path), 1);
    const auto size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    // The extra point rules out a page that merely rounds to the usual 400 mm.
    EXPECT_GT(size->second, mmToPt(400) + 1);
    const QString text = PdfTools::text(path).value_or(QString());
    for (int i = 1; i <= 60; ++i) {
        EXPECT_TRUE(text.contains(u"Material %1"_s.arg(i, 2, 10, QLatin1Char('0')))) << i;
    }
    // 60 lines of 10 kg. The total and the signature come after the materials, so finding them
    // shows that the end of the coupon was not cut off.
    EXPECT_TRUE(text.contains(u"Peso total: 600,00 kg"_s));
    EXPECT_TRUE(text.contains(u"Assinatura:"_s));
}
