/*
 * Builds load-operation documents from hand-made data, saves them to a temporary folder and reads
 * them back with poppler's command line tools, so the checks concern printed text and embedded
 * images instead of drawing calls. The fixture supplies what the builder takes from its
 * surroundings: a saved session, fake answers for the company logo and profile, a preference and a
 * fixed clock. A test fills the data, runs the build task to its end, writes the bytes and then
 * inspects the file. The last test needs none of this, because it only converts a coupon into the
 * document's data.
 */
#include "async_helpers.h"
#include "pdf_tools.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "utils/pdf/operacao_carga_pdf.h"
#include "utils/preferences/company_preferences.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Format_RGB32 has no alpha channel. A transparent photo could bring a soft mask with it, which
// pdfimages lists as a row of its own, and imageCount would then no longer equal the number of
// photos.
QByteArray cargaPhoto(QColor color, const char *format = "JPG") {
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Skips its tests when pdftotext or pdfimages is missing, since nothing could be read back without
// them.
class OperacaoCargaPdfTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // The macro leaves SetUp at once if the base fixture failed, so the fake service is not
        // used half prepared.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        if (!PdfTools::available(u"pdftotext"_s) || !PdfTools::available(u"pdfimages"_s)) {
            GTEST_SKIP() << "poppler-utils missing";
        }
        ASSERT_TRUE(folder.isValid());
        saveTestSession(u"TOKEN-1"_s, u"T1"_s, u"KEY-1"_s);
        // No logo anywhere unless a test gives one.
        CompanyPreferences::setLogoAssetLoaderForTests([](const QString &) { return std::optional<QByteArray>(); });
        // With no logo from the service and none from the asset loader, the header has to fall
        // back to the word "Logomarca", and the images counted in a document are the photos alone.
        service.on(u"GET"_s, u"/company/logo"_s, FakeReply::json(QJsonObject{{u"found"_s, false}}));
        service.on(u"GET"_s, u"/company/profile"_s,
                   FakeReply::json(QJsonObject{{u"found"_s, true},
                                               {u"profile"_s, QJsonObject{{u"nome_fantasia"_s, u"Sucata Sul"_s},
                                                                          {u"razao_social"_s, u"Sul Metais Ltda"_s},
                                                                          {u"cnpj"_s, u"11222333000181"_s}}}}));
        // Set before every test of the fixture, because one of them turns the preference off.
        CompanyPreferences::setShowCompanyDataOnPdfReports(true);
    }

    // Common data without material lines or a driver. The plate is padded with spaces on purpose,
    // and a test adds only what it wants to see printed.
    static OperacaoCargaPdfDados dadosDaSecao() {
        OperacaoCargaPdfDados dados;
        dados.codigoOperacao = u"GC-12"_s;
        dados.sentidoRotulo = u"Saída"_s;
        dados.status = u"CANCELADA"_s;
        dados.dataHora = u"07/03/2026 09:05"_s;
        dados.placa = u" ABC1D23 "_s;
        dados.responsavel = u"Rui"_s;
        dados.cliente = u"Metais Norte"_s;
        return dados;
    }

    // Every call uses the same file name, so finish reading one document before writing the next
    // in the same test.
    QString write(const QByteArray &pdf) { return PdfTools::writeFile(folder.path(), u"carga.pdf"_s, pdf); }

    // The image rows of pdfimages -list (after its two header lines).
    int imageCount(const QString &path) {
        // If the tool fails, the empty text gives 0 - 2 = -2, which equals no expected count. A
        // document without images gives just the two header lines, hence 0.
        const QString list = QString::fromUtf8(PdfTools::run(u"pdfimages"_s, {u"-list"_s, path}).value_or(QByteArray()));
        QStringList rows = list.split(u'\n', Qt::SkipEmptyParts);
        return static_cast<int>(rows.size()) - 2;
    }

    // Declared before scopedClock, which holds its address: members are built in this order and
    // destroyed in reverse. The fixed time is what makes the "Gerado em 08/03/2026 15:30" line
    // predictable.
    FakeClock clock{QDateTime(QDate(2026, 3, 8), QTime(15, 30))};
    ScopedClock scopedClock{&clock};
    QTemporaryDir folder;
};

}  // namespace

TEST_F(OperacaoCargaPdfTest, PhotosWeightsPackagingAndTheCompanyHeaderWithoutALogo) {
    OperacaoCargaPdfDados dados = dadosDaSecao();
    const QByteArray red = cargaPhoto(Qt::red);
    // Three kinds of line: a full one with five photos, one flagged as weighed but without a
    // value, and one with the flag off that still carries 20.0 and a package count without a
    // package name. The last prints neither "20,00 kg" nor the count, only "Embalagens: -".
    dados.linhas = {
        {u"Cobre"_s, 1250.5, true, u"Bag"_s, 3.0, {red, cargaPhoto(Qt::blue), cargaPhoto(Qt::green), red, red}},
        {u"Ferro"_s, std::nullopt, true, u"Bag"_s, std::nullopt, {}},
        {u"Latao"_s, 20.0, false, std::nullopt, 2.0, {cargaPhoto(Qt::yellow, "PNG"), cargaPhoto(Qt::black)}},
    };
    const QString path = write(runTask(buildOperacaoCargaPdf(dados)));
    // Two photos of the first line, two of the third; the box shows the word
    // instead of a logo.
    EXPECT_EQ(imageCount(path), 4);
    const QString text = PdfTools::text(path).value_or(QString());
    // Several of these are derived: 1250.5 becomes "1.250,50 kg", the 14 digits of the CNPJ gain
    // their punctuation, and five photos with two drawn leave "+3".
    for (const QString &expected :
         {u"Logomarca"_s, u"Sucata Sul"_s, u"Sul Metais Ltda"_s, u"CNPJ: 11.222.333/0001-81"_s,
          u"Comprovante de Saída"_s, u"Operação de carga GC-12"_s, u"CANCELADA"_s, u"07/03/2026 09:05"_s,
          u"Placa / caminhão"_s, u"ABC1D23"_s, u"Metais Norte"_s, u"Materiais (3)"_s, u"1. Cobre"_s,
          u"1.250,50 kg"_s, u"+3 · "_s, u"Embalagens: Bag × 3"_s, u"2. Ferro"_s, u"Sem peso"_s, u"Bag"_s,
          u"3. Latao"_s, u"Embalagens: -"_s, u"Gerado em 08/03/2026 15:30"_s}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(u"× 3.0"_s)) << "a count as a person writes it";
    // The line with exactly two photos carries no "+" count; the unweighed
    // line's weight is ignored.
    EXPECT_EQ(text.count(u"+3 · "_s), 1);
    EXPECT_FALSE(text.contains(u"+0"_s));
    EXPECT_FALSE(text.contains(u"20,00 kg"_s));
    EXPECT_FALSE(text.contains(u"Assinatura do motorista"_s));

    // One line of five photos alone: two images in the whole document.
    dados.linhas = {dados.linhas.first()};
    const QString one = write(runTask(buildOperacaoCargaPdf(dados)));
    // Together with the four images above, this shows that the limit of two photos applies to each
    // line and not to the document.
    EXPECT_EQ(imageCount(one), 2);
    EXPECT_TRUE(PdfTools::text(one).value_or(QString()).contains(u"+3 · "_s));
}

TEST_F(OperacaoCargaPdfTest, EmptyValuesDashesSignatureAndManyLinesOverPages) {
    // The fake service would still answer with a profile, so the missing CNPJ below is due to the
    // preference alone.
    CompanyPreferences::setShowCompanyDataOnPdfReports(false);
    OperacaoCargaPdfDados dados;
    dados.sentidoRotulo = u"Entrada"_s;
    dados.assinaturaMotorista = true;
    // Enough lines with a photo each to pass one page. Forty images at the end mean that no photo
    // was lost or drawn twice at a page break.
    for (int i = 1; i <= 40; ++i) {
        dados.linhas.append({u"Material %1"_s.arg(i), 10.0, true, std::nullopt, std::nullopt, {cargaPhoto(Qt::gray)}});
    }
    const QString path = write(runTask(buildOperacaoCargaPdf(dados)));
    EXPECT_GE(PdfTools::pageCount(path).value_or(0), 2);
    EXPECT_EQ(imageCount(path), 40);
    const QString text = PdfTools::text(path).value_or(QString());
    EXPECT_FALSE(text.contains(u"CNPJ"_s));
    EXPECT_TRUE(text.contains(u"Comprovante de Entrada"_s));
    // "Material 1" also begins "Material 10" to "Material 19", so the character after it must be
    // checked too.
    EXPECT_TRUE(text.contains(u"Material 1\n"_s) || text.contains(u"Material 1 "_s));
    EXPECT_TRUE(text.contains(u"40. Material 40"_s));
    EXPECT_TRUE(text.contains(u"Assinatura do motorista"_s));
    EXPECT_TRUE(text.contains(QString(32, u'_')));
    // Status, date, plate, driver, person responsible and client are all
    // empty: six dashes (the writer prints the long dash as "-").
    const QStringList rows = text.split(u'\n');
    int dashed = 0;
    for (const QString &row : rows) {
        // The tool pads columns with runs of spaces; simplified() reduces them to one, so a label
        // and its dash can be compared as a whole row.
        const QString simplified = row.simplified();
        for (const QString &label : {u"Status"_s, u"Data"_s, u"Placa / caminhão"_s, u"Motorista"_s,
                                     u"Responsável"_s, u"Cliente"_s}) {
            if (simplified == label + u" -"_s) {
                ++dashed;
            }
        }
    }
    EXPECT_EQ(dashed, 6) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Operação de carga"_s));

    // The same document with a driver now prints the name.
    dados.motorista = u" Joao Motorista "_s;
    const QString signed_ = PdfTools::text(write(runTask(buildOperacaoCargaPdf(dados)))).value_or(QString());
    EXPECT_TRUE(signed_.contains(u"Joao Motorista"_s));
}

TEST_F(OperacaoCargaPdfTest, TheLogoIsDrawnWhenThereIsOne) {
    // Registered after SetUp's answer for the same route, and has to win over it. The data has no
    // material lines, so the single image counted can only be the logo.
    service.on(u"GET"_s, u"/company/logo"_s,
               FakeReply::json(QJsonObject{{u"found"_s, true},
                                           {u"image_base64"_s, QString::fromLatin1(cargaPhoto(Qt::darkGreen, "PNG").toBase64())}}));
    OperacaoCargaPdfDados dados = dadosDaSecao();
    const QString path = write(runTask(buildOperacaoCargaPdf(dados)));
    EXPECT_EQ(imageCount(path), 1);
    EXPECT_FALSE(PdfTools::text(path).value_or(QString()).contains(u"Logomarca"_s));
}

TEST(OperacaoCargaPdfFromCupomTest, TheLoadTabsCouponBecomesTheDocumentsData) {
    CargaCupomDados cupom;
    cupom.titulo = u"saida"_s;
    cupom.codigoOperacao = u"GC-3"_s;
    // The 59 seconds show that the minute is cut and not rounded: 09:05:59 prints as 09:05.
    cupom.dataHora = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 59));
    cupom.placa = u"ABC1D23"_s;
    cupom.responsavelMarcacao = u"Rui"_s;
    cupom.cliente = u" Sucata Sul "_s;
    // A driver of blanks only must become no value at all, not an empty text.
    cupom.motorista = u"  "_s;
    cupom.linhas = {{u"Cobre"_s, 10.0, true, u"bag"_s, 2.0}};

    // Without a client or driver of its own, the call takes both from the coupon, trimmed. The
    // coupon is given no status here, yet the result is "ATIVA".
    const OperacaoCargaPdfDados dados = operacaoCargaPdfFromCupom(cupom, std::nullopt, true, std::nullopt);
    EXPECT_EQ(dados.codigoOperacao, u"GC-3"_s);
    EXPECT_EQ(dados.sentidoRotulo, u"Saída de carga"_s);
    EXPECT_EQ(dados.status, u"ATIVA"_s);
    EXPECT_EQ(dados.dataHora, u"07/03/2026 09:05"_s);
    EXPECT_EQ(dados.cliente, u"Sucata Sul"_s);
    EXPECT_EQ(dados.motorista, std::nullopt);
    EXPECT_TRUE(dados.assinaturaMotorista);
    ASSERT_EQ(dados.linhas.size(), 1);
    EXPECT_EQ(dados.linhas[0], (OperacaoCargaPdfLinha{u"Cobre"_s, 10.0, true, u"bag"_s, 2.0, {}}));

    // A client and a driver passed in take the place of the coupon's, and the driver is trimmed as
    // well.
    const OperacaoCargaPdfDados dado = operacaoCargaPdfFromCupom(cupom, u"Outro"_s, false, u" Ze "_s);
    EXPECT_EQ(dado.cliente, u"Outro"_s);
    EXPECT_EQ(dado.motorista, u"Ze"_s);
}
