// The evidence PDF of a signed term, read back with poppler: its sections,
// photo sheets, footers, the QR block, and the canonical evidence digest.
#include "pdf_tools.h"

#include "async_helpers.h"

#include "core/crypto/crypto.h"
#include "utils/pdf/termo_digital_pdf.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/receipts/coupon_termo.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Returns a small one-colour PNG as a data URL. The prefix is 22 characters long, which is what
// `signedSession` cuts off with `mid(22)` to get back to the plain base64.
QString pngDataUrl(QColor color) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64());
}

// An accepted term with `photos` readable pictures on the first item, plus one that cannot be
// decoded. A test that wants no photos at all must also clear the item's list, since 0 still
// leaves the broken one.
TermoDigitalSession signedSession(int photos) {
    TermoDigitalSession s;
    s.payload.orderNumber = u"1234"_s;
    s.payload.textoLegal = u"Declaro que o material é de origem lícita."_s;
    s.payload.nomeQuemTrouxe = u"Ana Souza"_s;
    s.payload.documentoQuemTrouxe = u"123.456.789-09"_s;
    s.payload.nomeEmpresa = u"Sucata Sul"_s;
    s.payload.totalPedido = 1234.56;
    TermoDigitalItem cobre;
    // The long dash and the ordinal sign are there to be replaced: on the page the name reads
    // "Cobre - 1o".
    cobre.nome = u"Cobre – 1º"_s;
    cobre.quantidade = 150;
    cobre.valorUnitario = 30;
    TermoDigitalItem latas;
    latas.nome = u"Latas"_s;
    latas.quantidade = 12.5;
    for (int i = 0; i < photos; ++i) {
        // The red channel differs for each photo, so the images and their digests differ too. 20 *
        // i stays within 255 up to i = 12.
        cobre.imagens.append({i == 0 ? u""_s : u"foto"_s, pngDataUrl(QColor(20 * i, 80, 120))});
    }
    // Placed last, so skipping it does not shift the numbers of the readable photos.
    cobre.imagens.append({u"foto"_s, u"data:image/jpeg;base64,@@nao-e-base64@@"_s});
    s.payload.itens = {cobre, latas};
    s.operador = u"joao"_s;
    s.assinatura = QByteArray::fromBase64(pngDataUrl(Qt::black).mid(22).toLatin1());
    s.selfie = QByteArray::fromBase64(pngDataUrl(Qt::gray).mid(22).toLatin1());
    s.clientIp = u"10.0.0.8"_s;
    s.latitude = -23.55;
    s.longitude = -46.63;
    // Signature, selfie and acceptance are a minute apart, so a record that mixed them up would
    // not match the expected times.
    s.assinadoEm = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0));
    s.selfieEm = QDateTime(QDate(2024, 5, 1), QTime(10, 1, 0));
    s.aceitoEm = QDateTime(QDate(2024, 5, 1), QTime(10, 2, 0));
    return s;
}

class TermoDigitalPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PdfTools::available(u"pdftotext"_s)) {
            GTEST_SKIP() << "poppler-utils missing";
        }
        ASSERT_TRUE(folder.isValid());
    }
    // Each call writes to the same file name and reads it at once, so the path is good only until
    // the next call.
    QString textOf(const TermoDigitalPdfResult &pdf, int page = 0) {
        const QString path = PdfTools::writeFile(folder.path(), u"termo.pdf"_s, pdf.bytes);
        return PdfTools::text(path, page).value_or(QString());
    }
    // Takes the number after "Pages:", a label of six characters, from pdfinfo's output. It
    // returns -1 when the tool fails or the line is missing, which fails the caller's minimum.
    int pages(const TermoDigitalPdfResult &pdf) {
        const QString path = PdfTools::writeFile(folder.path(), u"termo.pdf"_s, pdf.bytes);
        const QString info = QString::fromUtf8(PdfTools::run(u"pdfinfo"_s, {path}).value_or(QByteArray()));
        for (const QString &line : info.split(u'\n')) {
            if (line.startsWith(u"Pages:"_s)) {
                return line.mid(6).trimmed().toInt();
            }
        }
        return -1;
    }
    QTemporaryDir folder;
};

}  // namespace

TEST_F(TermoDigitalPdfTest, SevenPhotosMakeTwoSheetsAndEveryPageCountsThem) {
    const TermoDigitalPdfResult pdf = gerarTermoDigitalPdf(signedSession(7));
    // This digest covers the finished file, so it is returned beside the bytes. The one printed in
    // the footer is the evidence digest, which is known before the file exists.
    EXPECT_EQ(pdf.sha256Pdf, QString::fromLatin1(crypto::sha256(pdf.bytes).toHex()));
    const int total = pages(pdf);
    // At least one page of text and two photo sheets. Seven photos at six per sheet split into 6
    // and 1, and the sheets come last, at `total - 1` and `total`.
    ASSERT_GE(total, 3);
    const QString first = textOf(pdf, 1);
    EXPECT_TRUE(first.contains(u"TERMO DE RESPONSABILIDADE PESSOAL"_s));
    EXPECT_TRUE(first.contains(u"Pedido: 1234"_s));
    EXPECT_TRUE(first.contains(u"Valor do pedido: R$ 1.234,56"_s));
    // The undecodable photo is left out of the count.
    EXPECT_TRUE(first.contains(u"Fotos de evidencia: 7"_s));
    // A whole quantity prints without decimals and a fractional one with two: 150 becomes "150 kg"
    // and 12.5 becomes "12.50 kg". Prices use the Brazilian comma, quantities a point.
    EXPECT_TRUE(first.contains(u"- Cobre - 1o: 150 kg - R$ 30,00 / kg"_s)) << first.toStdString();
    EXPECT_TRUE(first.contains(u"- Latas: 12.50 kg"_s));
    EXPECT_TRUE(first.contains(u"Geolocalizacao: -23.550000, -46.630000"_s));
    // The footer (pdftotext lays out its blanks as it likes).
    EXPECT_TRUE(first.contains(u"SHA-256 evidencia: "_s + pdf.sha256Evidencia)) << first.toStdString();
    EXPECT_TRUE(first.contains(u"pagina 1/"_s + QString::number(total)));
    // Neither a code nor an address was passed, so the validation block is left out.
    EXPECT_FALSE(first.contains(u"Validacao publica do documento"_s));

    const QString sheet1 = textOf(pdf, total - 1);
    const QString sheet2 = textOf(pdf, total);
    EXPECT_TRUE(sheet1.contains(u"(folha 1/2, ate 6 por folha, grade 2x3)"_s)) << sheet1.toStdString();
    EXPECT_TRUE(sheet2.contains(u"(folha 2/2, ate 6 por folha, grade 2x3)"_s));
    EXPECT_TRUE(sheet1.contains(u"Cobre - 1o #1 (foto)"_s));
    // One photo on the second sheet means one digest caption. The footer's "SHA-256 evidencia: "
    // is not counted, because the searched text has the colon right after the number.
    EXPECT_EQ(sheet2.count(u"SHA-256: "_s), 1);
}

TEST_F(TermoDigitalPdfTest, WithoutPhotosThereAreNoSheetsAndTheQrNeedsTheAddress) {
    TermoDigitalSession s = signedSession(0);
    // `signedSession(0)` still adds the undecodable photo; clearing the list gives an item with no
    // photos whatsoever.
    s.payload.itens.first().imagens.clear();
    const TermoDigitalPdfResult noAddress = gerarTermoDigitalPdf(s, u"ABC123"_s, std::nullopt);
    const QString text = textOf(noAddress);
    EXPECT_FALSE(text.contains(u"Fotos de evidencia"_s));
    EXPECT_FALSE(text.contains(u"Evidencias fotograficas"_s));
    // A code without an address is not printed even as text: the whole block depends on the
    // address.
    EXPECT_FALSE(text.contains(u"ABC123"_s));

    const TermoDigitalPdfResult withAddress =
        gerarTermoDigitalPdf(s, u" ABC123 "_s, u" https://valida.exemplo.com.br/t/ABC123 "_s);
    const QString withText = textOf(withAddress);
    EXPECT_TRUE(withText.contains(u"Validacao publica do documento"_s));
    EXPECT_TRUE(withText.contains(u"Codigo: ABC123"_s));
    // The QR is decoded only where both tools are installed; the text checks above hold without
    // them.
    if (PdfTools::available(u"zbarimg"_s) && PdfTools::available(u"pdftoppm"_s)) {
        const QString path = PdfTools::writeFile(folder.path(), u"qr.pdf"_s, withAddress.bytes);
        PdfTools::run(u"pdftoppm"_s, {u"-r"_s, u"200"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path,
                                      folder.filePath(u"page"_s)});
        // pdftoppm adds the page number to the name, padded according to the number of pages, so
        // the file is found by pattern.
        QStringList pngs = QDir(folder.path()).entryList({u"page*.png"_s});
        ASSERT_FALSE(pngs.isEmpty());
        // With --raw zbarimg prints the content without the symbol type in front; the closing line
        // break is trimmed below.
        const QString decoded = QString::fromUtf8(
            PdfTools::run(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, folder.filePath(pngs.first())}).value_or(QByteArray()));
        EXPECT_EQ(decoded.trimmed(), u"https://valida.exemplo.com.br/t/ABC123"_s);
    }
}

TEST(TermoDigitalEvidenceTest, TheCanonicalRecordIsStableAndOrdered) {
    const TermoDigitalSession s = signedSession(2);
    const QList<termo_digital_pdf::FotoEvidencia> fotos = termo_digital_pdf::coletarFotosEvidencia(s.payload);
    // Two of the three photos are collected, as the broken one is dropped. The ASSERT also
    // protects `first()`.
    ASSERT_EQ(fotos.size(), 2);
    EXPECT_EQ(fotos.first().rotulo, u"Cobre - 1o #1 (foto)"_s);
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray record = termo_digital_pdf::registroEvidencia(s, fotos, now);
    EXPECT_EQ(record, termo_digital_pdf::registroEvidencia(s, fotos, now.addSecs(60)))
        << "the acceptance time is the session's";
    // The record is compared as bytes, not as parsed JSON, because a digest depends on the order
    // of the fields and the form of the numbers, which parsing would hide.
    EXPECT_TRUE(record.startsWith(R"({"pedido":"1234","tipo_fluxo":"compra","texto":"Declaro que o material é)"));
    // Whole numbers keep a decimal (150 is written 150.0), and the price appears under both
    // spellings of its key.
    EXPECT_TRUE(record.contains(R"("quantidade":150.0,"unidade":"kg","valor_unitario":30.0,"valorUnitario":30.0,)"));
    EXPECT_TRUE(record.contains(R"("lat":-23.55,"lng":-46.63,"assinado_em":"2024-05-01T10:00:00.000")"));
    EXPECT_TRUE(record.endsWith(R"("operador":"joao","aceito_em":"2024-05-01T10:02:00.000"})"));
    // Matching the start, some middle parts and the end does not prove the JSON well formed, so it
    // is parsed once too.
    EXPECT_FALSE(QJsonDocument::fromJson(record).isNull());

    TermoDigitalSession unaccepted = s;
    // Without an acceptance time the `now` argument goes into the record, so calls 60 seconds
    // apart must differ.
    unaccepted.aceitoEm.reset();
    EXPECT_NE(termo_digital_pdf::registroEvidencia(unaccepted, fotos, now),
              termo_digital_pdf::registroEvidencia(unaccepted, fotos, now.addSecs(60)));
    EXPECT_EQ(termo_digital_pdf::textoPdfSeguro(u"“a” – b… § 1º"_s), u"\"a\" - b... par. 1o"_s);
}

TEST_F(TermoDigitalPdfTest, ALoadExitTermPrintsTheRecipientAsPayee) {
    TermoDigitalSession s = signedSession(0);
    // This flow changes the labels: the same number is printed after "Operacao" instead of
    // "Pedido".
    s.payload.tipoFluxo = u"carga_saida"_s;
    s.payload.totalPedido.reset();
    s.payload.destinatarioNome = u"Recicla SA"_s;
    s.payload.nomeBeneficiario = u"Recicla SA"_s;
    s.payload.placa = u"ABC1D23"_s;
    s.payload.motoristaNome = u"Carlos"_s;
    const QString text = textOf(gerarTermoDigitalPdf(s), 1);
    EXPECT_TRUE(text.contains(u"Operacao: 1234"_s));
    EXPECT_TRUE(text.contains(u"Placa: ABC1D23"_s));
    EXPECT_TRUE(text.contains(u"Beneficiario / recebedor PIX: Recicla SA"_s));
    // The payee's missing document and PIX key show as "-". The document of the person who brought
    // the material is set in the session and must not be used in their place.
    EXPECT_TRUE(text.contains(u"Documento (beneficiario): -"_s));
    EXPECT_TRUE(text.contains(u"Chave PIX: -"_s));
    EXPECT_FALSE(text.contains(u"Valor do pedido"_s));
}

TEST_F(TermoDigitalPdfTest, AnOrdersTermWithoutAConfiguredTextCarriesTheBuiltInParagraphs) {
    // The order's term takes the yard's term text, the built-in one when none is stored.
    const QString stored = runTask(CouponPreferences::getTermoResponsabilidadeTexto());
    TermoDigitalSession s = signedSession(0);
    // The built-in text is expected below, so this test needs a preference store without a term
    // text of its own.
    s.payload.textoLegal = textoTermoResponsabilidadeEfetivo(stored);
    const QStringList paragraphs = {
        u"Declaro, sob minha inteira responsabilidade, que sou o legítimo proprietário dos materiais ora vendidos, "
        u"que sua procedência é lícita e que assumo integral responsabilidade civil e penal pela origem dos "
        u"materiais ofertados, nos termos do § 2º do art. 3º da Lei Estadual do Paraná nº 21.154/2022."_s,
        u"Estou ciente de que a prestação de declaração falsa poderá sujeitar-me às responsabilidades civis, "
        u"penais e administrativas cabíveis."_s};
    EXPECT_EQ(s.payload.textoLegal, paragraphs.join(u"\n\n"_s));

    // The evidence record keeps the text as signed; the page prints it with plain characters.
    const QByteArray record = termo_digital_pdf::registroEvidencia(s, {}, QDateTime::currentDateTime());
    // Parsed rather than searched in the bytes, because JSON escapes the line breaks between the
    // paragraphs.
    EXPECT_EQ(QJsonDocument::fromJson(record).object().value(u"texto"_s).toString(), s.payload.textoLegal);
    // Wrapping on the page puts line breaks inside the paragraphs; `simplified()` turns them into
    // single blanks so each can be found whole.
    const QString text = textOf(gerarTermoDigitalPdf(s)).simplified();
    for (const QString &paragraph : paragraphs) {
        // The expected text goes through the same replacement as the page: "§ 2º do art. 3º" is
        // looked for as "par. 2o do art. 3o".
        const QString printed = termo_digital_pdf::textoPdfSeguro(paragraph);
        EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << "\n" << text.toStdString();
    }
}
