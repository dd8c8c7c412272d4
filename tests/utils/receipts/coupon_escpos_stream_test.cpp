/*
 * Checks the ESC/POS bytes built for a coupon by decoding them into short tokens and comparing
 * those with the expected print-out. A test starts from one shared sample purchase, changes the
 * fields it is about, builds the stream for a paper format and looks at the tokens, their count or
 * their order. The authentication layout and the cut setting are not arguments of the build but
 * stored preferences, so they must be written before the build they should affect, and they hold
 * for later builds in the same test. Expected texts are padded to the paper's columns, 32 on 58 mm
 * and 48 on 80 mm.
 */
#include "async_helpers.h"

#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/receipts/coupon_escpos_stream.h"
#include "utils/receipts/coupon_payment_details.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The stream read back as streamTokens: "INIT", "T|align|flags|text" (flags: b bold,
// c compact, h double height, w double width, s double strike, u underline),
// "IMG|width|height|align", "QR|module|data", "CUT", "LF", "A0", "RAW|text".
QStringList streamTokens(const QByteArray &b) {
    QStringList out;
    qsizetype i = 0;
    // Near the end of the stream mid() returns fewer bytes than asked for, so a sequence that is
    // cut short simply does not match.
    const auto at = [&](qsizetype pos, const QByteArray &what) { return b.mid(pos, what.size()) == what; };
    while (i < b.size()) {
        // The length is given because the sequence holds a NUL: converted from a plain literal, it
        // would stop there and match on the first four bytes alone.
        if (at(i, QByteArray("\x1B\x40\x1B\x4D\x00\x1B\x74\x10", 8))) {
            out.append(u"INIT"_s);
            i += 8;
        } else if (at(i, "\x1B\x61") && at(i + 3, "\x1B\x21")) {
            QString flags;
            // A text line opens with seven three-byte commands, 21 bytes in all, each with its
            // value in the third byte: alignment at 2, mode at 5, compact at 8, bold at 11, double
            // strike at 14, underline at 17 and the size at 20. The text starts at 21, so a
            // command added to or taken from this frame shifts the offsets below.
            const char mode = b[i + 5];
            if (b[i + 11]) flags += u'b';
            if (b[i + 8]) flags += u'c';
            // Height and width are two bits of one mode byte, so 0x30 gives "hw". Flags are
            // appended in a fixed order, which is why a test can compare a whole string such as
            // "bhws".
            if (mode & 0x10) flags += u'h';
            if (mode & 0x20) flags += u'w';
            if (b[i + 14]) flags += u's';
            if (b[i + 17]) flags += u'u';
            const qsizetype nl = b.indexOf('\n', i + 21);
            out.append(u"T|%1|%2|%3"_s.arg(int(b[i + 2])).arg(flags, QString::fromLatin1(b.mid(i + 21, nl - i - 21))));
            i = nl + 1;
        } else if (at(i, "\x1B\x61") && at(i + 3, QByteArray("\x1D\x76\x30\x00", 4))) {
            // The raster header holds the width in bytes and the height in dots, both low byte
            // first. A width of 48 bytes is 384 dots, and at a height of 146 the image takes 11 +
            // 48 * 146 = 7019 bytes. Skipping it by size matters because pixel data may contain
            // any byte, line feeds included.
            const int rowBytes = static_cast<uchar>(b[i + 7]) | (static_cast<uchar>(b[i + 8]) << 8);
            const int height = static_cast<uchar>(b[i + 9]) | (static_cast<uchar>(b[i + 10]) << 8);
            out.append(u"IMG|%1|%2|%3"_s.arg(rowBytes * 8).arg(height).arg(int(b[i + 2])));
            i += 11 + rowBytes * height;
        } else if (at(i, "\x1B\x61\x01\x1D\x28\x6B")) {
            // A QR code is several commands in a row. The module size follows the bytes 31 43, and
            // the data follows 31 50 30 in the store command.
            const qsizetype module = b.indexOf("\x31\x43", i) + 2;
            const qsizetype store = b.indexOf("\x31\x50\x30", i);
            // The two bytes before the store marker are the command's length, low byte first. It
            // also counts the three marker bytes, so for the data "1234" the length is 7 and n is
            // 4.
            const int n = static_cast<uchar>(b[store - 2]) + 256 * static_cast<uchar>(b[store - 1]) - 3;
            out.append(u"QR|%1|%2"_s.arg(int(b[module])).arg(QString::fromUtf8(b.mid(store + 3, n))));
            // Steps over the data, the eight-byte print command and three more bytes, so none of
            // these shows up as a token of its own.
            i = store + 3 + n + 8 + 3;
        } else if (at(i, QByteArray("\x1B\x61\x00", 3))) {
            // Left-aligned text and images start with these same three bytes, so this branch must
            // come after theirs or it would swallow the start of both.
            out.append(u"A0"_s);
            i += 3;
        } else if (at(i, "\x1D\x56\x42\x01")) {
            out.append(u"CUT"_s);
            i += 4;
        } else if (b[i] == '\n') {
            out.append(u"LF"_s);
            ++i;
        } else {
            // Whatever no branch recognises is taken up to the next line feed. This keeps the loop
            // moving and leaves a visible RAW token instead of dropping the bytes.
            qsizetype end = i;
            while (end < b.size() && b[end] != '\n') ++end;
            out.append(u"RAW|"_s + QString::fromLatin1(b.mid(i, end - i)));
            i = end + 1;
        }
    }
    return out;
}

QStringList streamTexts(const QStringList &all) {
    QStringList out;
    for (const QString &token : all) {
        // The section runs from the fourth field to the end, so a text that itself contains "|"
        // stays whole. An empty line gives an empty string.
        if (token.startsWith(u"T|"_s)) out.append(token.section(u'|', 3));
    }
    return out;
}

qsizetype streamCount(const QStringList &all, const QString &prefix) {
    // Matches the start of a token: "QR|" counts QR codes of any module size, while "QR|5|" would
    // count those of module 5.
    return std::count_if(all.begin(), all.end(), [&](const QString &t) { return t.startsWith(prefix); });
}

bool streamHas(const QStringList &all, const QString &part) {
    // Searches the whole token, not just its text, so a word can also be found inside a QR code's
    // data. Absence checks are stricter for it.
    return std::any_of(all.begin(), all.end(), [&](const QString &t) { return t.contains(part); });
}

CouponLine streamLine(const QString &material, const QString &quantity, const QString &price, const QString &total) {
    CouponLine l;
    l.material = material;
    l.quantity = quantity;
    l.unitPrice = price;
    l.total = total;
    return l;
}

CouponData streamPurchase() {
    CouponData data;
    data.companyName = u"Sucata Boa"_s;
    data.headerLines = {u"Rua A, 1 - Curitiba"_s};
    data.logoBytes = QByteArray("no image");  // no logo: the company prints as text
    data.operation = u"compra"_s;
    data.orderNumber = u"1234"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
    // The amounts agree with the two lines below: 100,00 + 50,50 = 150,50, and 10 kg + 5,5 kg =
    // 15,5 kg, the weight the tests look for.
    data.total = 150.5;
    data.itemCount = 2;
    data.lines = {streamLine(u"Cobre"_s, u"10 kg"_s, u"R$ 10,00"_s, u"R$ 100,00"_s),
                  streamLine(u"Alumínio"_s, u"5,5 kg"_s, u"R$ 9,18"_s, u"R$ 50,50"_s)};
    data.counterpartyValue = u"Joao da Silva"_s;
    // Stored as bare digits; the receipts are expected to print it with the CPF punctuation.
    data.pixKey = u"52998224725"_s;
    data.pixKeyType = u"CPF"_s;
    data.pixBeneficiaryName = u"Joao da Silva"_s;
    return data;
}

QByteArray buildStream(const CouponData &data, CouponFormat format = CouponFormat::mm80) {
    return runTask(buildEscPosCouponBytes(data, format));
}

void streamLayoutAuth(CouponFormat format, CouponAuthDisplay display) {
    // Starts from the format's defaults and changes the authentication display alone, so the other
    // layout settings stay at their default values.
    const CouponLayoutSettings settings = CouponLayoutSettings::defaultsFor(format).copyWith(display);
    runTask(CouponPreferences::setLayoutSettings(format, settings));
}

void streamSetConfig(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

}  // namespace

TEST(CouponEscPosStream, FullReceiptFrameTextAndPix) {
    CouponData data = streamPurchase();
    data.footerMessage = u"Obrigado \u201Cvolte sempre\u201D \U0001F600"_s;
    const QByteArray bytes = buildStream(data);
    // The stream must begin with the set-up commands, before any text, and end with a line feed
    // followed by the cut.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x1B\x40\x1B\x4D\x00\x1B\x74\x10", 8)));
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x0A\x1D\x56\x42\x01", 5)));
    // Accents in ISO 8859-1, one byte each.
    EXPECT_TRUE(bytes.contains("Opera\xE7\xE3o: Compra"));
    EXPECT_TRUE(bytes.contains("Alum\xEDnio"));

    const QStringList all = streamTokens(bytes);
    const QStringList lines = streamTexts(all);
    EXPECT_EQ(streamCount(all, u"CUT"_s), 1);
    // Without a logo the name is whole, in the chosen alignment (centred by default).
    EXPECT_TRUE(all.contains(u"T|1|b|Sucata Boa"_s));
    EXPECT_TRUE(all.contains(u"T|0|b|Pedido: 1234"_s));
    EXPECT_TRUE(lines.contains(u"Fornecedor: Joao da Silva"_s));
    EXPECT_TRUE(lines.contains(u"Data/Hora: 05/03/2026 14:30"_s));
    EXPECT_FALSE(streamHas(lines, u"Código legado"_s));
    EXPECT_TRUE(all.contains(u"T|0|b|Cobre"_s));
    const QString cobre = u"10,00 KG x R$ 10,00"_s;
    // The amount is pushed to the right edge with blanks: 19 characters on the left, 9 for the
    // amount and 20 blanks between them make 48. The quantity given as "10 kg" is printed as
    // "10,00 KG".
    EXPECT_TRUE(lines.contains(cobre + QString(48 - cobre.size() - 9, u' ') + u"R$ 100,00"_s));
    EXPECT_TRUE(lines.contains(QString(48, u'.')));
    const QString total = u"Total: "_s + formatCouponCurrency(150.5);
    // The right alignment is made of blanks too, so the alignment value in the token stays 0.
    EXPECT_TRUE(all.contains(u"T|0|bhws|"_s + QString(48 - total.size(), u' ') + total));
    EXPECT_TRUE(streamHas(lines, u"Peso total: 15,50 KG"_s));
    // The PIX block, its key in the CPF form, and the payment code at module 5.
    EXPECT_TRUE(all.contains(u"T|1|b|----- PIX -----"_s));
    EXPECT_TRUE(lines.contains(u"Beneficiario: JOAO DA SILVA"_s));
    EXPECT_TRUE(lines.contains(u"Chave: 529.982.247-25"_s));
    EXPECT_TRUE(lines.contains(u"Contato: NAO INFORMADO"_s));
    // The expected payload comes from the same function the program has for it, so this checks
    // that the stream carries it unchanged, not how the payload is composed.
    EXPECT_TRUE(all.contains(u"QR|5|"_s + buildCouponPixEmvPayload(data)));
    // The layout shows the code only: no order QR.
    EXPECT_EQ(streamCount(all, u"QR|"_s), 1);
    // The footer is printable: straight quotes, the emoji gone.
    EXPECT_TRUE(streamHas(lines, u"Obrigado \"volte sempre\""_s));
    // These are the first two bytes of the emoji in UTF-8.
    EXPECT_FALSE(bytes.contains("\xF0\x9F"));
    // Every line sets every attribute: a bold line is followed by a plain one.
    EXPECT_TRUE(bytes.contains(QByteArray("\x1B\x61\x00\x1B\x21\x00\x1B\x4D\x00\x1B\x45\x00\x1B\x47\x00\x1B\x2D\x00\x1D\x21\x00"
                                      "Fornecedor:", 32)));
}

TEST(CouponEscPosStream, OrderQrOnlyAndRestrictedLayouts) {
    streamLayoutAuth(CouponFormat::mm80, CouponAuthDisplay::qrAndCode);
    CouponData qrOnly = streamPurchase();
    qrOnly.printAuthQrOnly = true;
    qrOnly.authenticationCode = u"ABC-1"_s;
    const QStringList only = streamTokens(buildStream(qrOnly));
    // Stops the test here if the list is too short for the fixed positions read below.
    ASSERT_GE(only.size(), 6);
    EXPECT_EQ(only[1], u"T|1|b|Pedido: 1234"_s);
    EXPECT_EQ(only[2], u"T|1||05/03/2026 14:30"_s);
    EXPECT_FALSE(streamHas(only, u"Sucata"_s));
    EXPECT_FALSE(streamHas(only, u"R$"_s));
    // The QR code holds the order number although an authentication code is set as well.
    EXPECT_EQ(only.mid(only.size() - 5), (QStringList{u"T|1|b|Pedido"_s, u"QR|6|1234"_s, u"LF"_s, u"LF"_s, u"CUT"_s}));
    // The beneficiary block of restricted receipts is on it too.
    EXPECT_TRUE(streamHas(only, u"----- BENEFICIARIO -----"_s));

    // No key at all: no order QR anywhere, even when asked for the QR only.
    CouponData noKey = qrOnly;
    noKey.authenticationCode.reset();
    // An order number of blanks counts as none, so with the code cleared too there is nothing to
    // encode.
    noKey.orderNumber = u"  "_s;
    EXPECT_EQ(streamCount(streamTokens(buildStream(noKey)), u"QR|"_s), 0);

    CouponData restricted = streamPurchase();
    restricted.restrictedPurchase = true;
    restricted.footerMessage = u"Volte sempre"_s;
    const QStringList weights = streamTokens(buildStream(restricted));
    EXPECT_TRUE(weights.contains(u"T|1|bh|PESOS"_s));
    EXPECT_TRUE(streamTexts(weights).contains(u"10,00 KG"_s));
    EXPECT_FALSE(streamHas(weights, u"R$"_s));
    EXPECT_FALSE(streamHas(weights, u"PIX"_s));
    EXPECT_TRUE(weights.contains(u"QR|6|1234"_s));
    // The one QR code is the order's, at module 6, so the payment code is gone along with the
    // prices.
    EXPECT_EQ(streamCount(weights, u"QR|"_s), 1);
    EXPECT_TRUE(streamHas(weights, u"Volte sempre"_s));

    // Builds on the restricted purchase above, footer included, so the missing items and footer
    // below come from this flag alone.
    restricted.restrictedPrintEssentials = true;
    restricted.operatorName = u"Maria"_s;
    const QStringList essentials = streamTokens(buildStream(restricted));
    EXPECT_TRUE(essentials.contains(u"T|1||Usuario: Maria"_s));
    EXPECT_FALSE(streamHas(essentials, u"Cobre"_s));
    EXPECT_FALSE(streamHas(essentials, u"R$"_s));
    EXPECT_FALSE(streamHas(essentials, u"Volte sempre"_s));
    EXPECT_TRUE(essentials.contains(u"QR|6|1234"_s));
}

// A line in units prints its own quantity and unit, in the full and in the
// weights-only layout, and adds nothing to the weight; kilograms print as before.
TEST(CouponEscPosStream, LinesInOtherUnitsPrintTheirOwn) {
    CouponData data = streamPurchase();
    data.lines.append(streamLine(u"Bateria"_s, u"12,00 UN"_s, u"R$ 8,00"_s, u"R$ 96,00"_s));
    data.lines.append(streamLine(u"Oleo"_s, u"2,500 L"_s, u"R$ 4,90/L"_s, u"R$ 12,25"_s));
    data.itemCount = 4;
    const QStringList lines = streamTexts(streamTokens(buildStream(data)));
    const QString bateria = u"12,00 UN x R$ 8,00"_s;
    // Here 18 characters on the left and 8 for the amount leave 22 blanks.
    EXPECT_TRUE(lines.contains(bateria + QString(48 - bateria.size() - 8, u' ') + u"R$ 96,00"_s))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(streamHas(lines, u"2,500 L x R$ 4,90/L"_s));
    EXPECT_TRUE(streamHas(lines, u"10,00 KG x R$ 10,00"_s));
    // Guards against a count of units being printed as kilograms.
    EXPECT_FALSE(streamHas(lines, u"12,00 KG"_s));
    // Still 10 + 5,5: neither the 12 units nor the 2,5 litres are added.
    EXPECT_TRUE(streamHas(lines, u"Peso total: 15,50 KG"_s));

    data.restrictedPurchase = true;
    const QStringList weights = streamTexts(streamTokens(buildStream(data)));
    EXPECT_TRUE(weights.contains(u"12,00 UN"_s));
    EXPECT_TRUE(weights.contains(u"10,00 KG"_s));
    EXPECT_TRUE(streamHas(weights, u"Peso total: 15,50 KG"_s));
}

TEST(CouponEscPosStream, PaidOrdersAndBankData) {
    streamLayoutAuth(CouponFormat::mm80, CouponAuthDisplay::qrAndCode);
    CouponData paid = streamPurchase();
    paid.alreadyPaid = true;
    paid.paymentMethodsLabel = u"PIX"_s;
    const QStringList paidTokens = streamTokens(buildStream(paid));
    // Looks for the block's heading and not just "PIX", since that word is also the payment
    // method's label on this order.
    EXPECT_FALSE(streamHas(paidTokens, u"----- PIX -----"_s));
    EXPECT_TRUE(paidTokens.contains(u"T|0|bh|STATUS: PAGO"_s));
    EXPECT_EQ(streamCount(paidTokens, u"QR|"_s), 1);
    // The order QR is at module 4 in this full receipt, against 6 in the restricted and QR-only
    // layouts.
    EXPECT_TRUE(paidTokens.contains(u"QR|4|1234"_s));

    CouponData bank = streamPurchase();
    bank.pixKey = u"Conta bancaria"_s;
    // The type "conta" turns the payment block into bank details. The bank's name and the kind of
    // account are left unset, so both print as not informed.
    bank.pixKeyType = u"conta"_s;
    bank.bankAgency = u"1234"_s;
    bank.bankAccount = u"56789-0"_s;
    const QStringList bankTokens = streamTokens(buildStream(bank));
    const QStringList bankLines = streamTexts(bankTokens);
    EXPECT_TRUE(bankTokens.contains(u"T|1|b|----- DADOS BANCARIOS -----"_s));
    EXPECT_TRUE(bankLines.contains(u"Banco: NAO INFORMADO"_s));
    EXPECT_TRUE(bankLines.contains(u"Tipo conta: NAO INFORMADO"_s));
    EXPECT_TRUE(streamHas(bankLines, u"Agencia: "_s));
    // A bank account has no payment code.
    EXPECT_FALSE(std::any_of(bankTokens.begin(), bankTokens.end(),
                             [](const QString &t) { return t.startsWith(u"QR|5|"_s); }));
}

TEST(CouponEscPosStream, PixAfterCutAndTheTerm) {
    // The blanks and capitals are deliberate input: the value must still be read as on.
    streamSetConfig(CouponPreferences::kEscPosPixAfterFooterCutKey, u" TRUE "_s);
    CouponData data = streamPurchase();
    data.secureRevealQrUrl = u"https://app.quarvex.com.br/c/xyz"_s;
    data.printTermoResponsabilidade = true;
    data.termoResponsabilidadeTexto = u"Linha um\n\nLinha dois"_s;
    data.responsavelTrouxeNome = u"Pedro"_s;

    const QStringList mm58 = streamTokens(buildStream(data, CouponFormat::mm58));
    EXPECT_EQ(streamCount(mm58, u"CUT"_s), 2);
    const qsizetype firstCut = mm58.indexOf(u"CUT"_s);
    // The password-protected QR and the money total come after the first cut;
    // the payment data stays hidden behind it.
    const qsizetype reveal = mm58.indexOf(u"T|1|b|Dados do cupom (exige senha)"_s);
    EXPECT_GT(reveal, firstCut);
    // The reveal QR is sent as an image, so it appears as IMG and not as a QR token.
    EXPECT_TRUE(mm58[reveal + 1].startsWith(u"IMG|"_s));
    EXPECT_FALSE(streamHas(mm58, u"Chave"_s));
    // Finds the last total by searching backwards. base() points one past the match, hence the -
    // 1: a total at index 20 gives a base at 21. With no total the result is -1 and the check
    // below fails.
    const qsizetype total = std::find_if(mm58.rbegin(), mm58.rend(),
                                         [](const QString &t) { return t.startsWith(u"T|0|bhws|"_s); })
                                .base() -
                            mm58.begin() - 1;
    EXPECT_GT(total, reveal);
    EXPECT_EQ(streamCount(mm58, u"T|0|bhws|"_s), 2);
    // The term after a dashed line, centred and bold.
    const qsizetype term = mm58.indexOf(u"T|1|b|TERMO DE RESPONSABILIDADE"_s);
    EXPECT_GT(term, total);
    EXPECT_EQ(mm58[term - 1], u"T|0||"_s + QString(32, u'-'));
    EXPECT_TRUE(mm58.contains(u"T|1|b|Quem trouxe: Pedro"_s));
    EXPECT_TRUE(mm58.contains(u"T|1|b|Quem recebeu: Joao da Silva"_s));
    // The term repeats the quantity as it was entered, not in the "10,00 KG" form of the item
    // lines.
    EXPECT_TRUE(mm58.contains(u"T|1|b|Cobre - 10 kg"_s));
    const qsizetype one = mm58.indexOf(u"T|1|b|Linha um"_s);
    // The empty line in the term's text is kept as an empty printed line.
    EXPECT_EQ(mm58.mid(one, 3), (QStringList{u"T|1|b|Linha um"_s, u"T|1|b|"_s, u"T|1|b|Linha dois"_s}));
    EXPECT_TRUE(mm58.contains(u"T|1|b|Assinatura do fornecedor"_s));

    // A cut before the term makes three.
    data.escPosCutBeforeTermo = true;
    EXPECT_EQ(streamCount(streamTokens(buildStream(data, CouponFormat::mm58)), u"CUT"_s), 3);

    // On A4 the setting has no effect: one cut, the reveal QR in the body.
    const QStringList a4 = streamTokens(buildStream(data, CouponFormat::a4));
    // The data still asks for a cut before the term from the step above, so the single cut shows
    // that this has no effect on A4 either.
    EXPECT_EQ(streamCount(a4, u"CUT"_s), 1);
    EXPECT_LT(a4.indexOf(u"T|1|b|Dados do cupom (exige senha)"_s), a4.indexOf(u"T|1|b|TERMO DE RESPONSABILIDADE"_s));
    // Needed beside the order check: indexOf gives -1 for a missing token, which would also be
    // less than the term's position.
    EXPECT_GE(a4.indexOf(u"T|1|b|Dados do cupom (exige senha)"_s), 0);
    EXPECT_FALSE(streamHas(a4, u"----- PIX -----"_s));
    EXPECT_EQ(streamCount(a4, u"QR|"_s), 0);

    // Unpaid with a key: the PIX data and its code after the cut.
    CouponData pix = streamPurchase();
    // The setting written at the top of the test is still on. This purchase has no reveal address,
    // so its payment data prints openly, under a different heading than in the body.
    const QStringList after = streamTokens(buildStream(pix, CouponFormat::mm80));
    const qsizetype cut = after.indexOf(u"CUT"_s);
    EXPECT_GT(after.indexOf(u"T|1|b|----- DADOS PIX -----"_s), cut);
    EXPECT_GT(after.indexOf(u"T|0||Chave PIX: 529.982.247-25"_s), cut);
    EXPECT_GT(after.indexOf(u"QR|5|"_s + buildCouponPixEmvPayload(pix)), cut);

    // A paid order prints no PIX block and, with the PIX block after the cut,
    // no order QR at all.
    streamLayoutAuth(CouponFormat::mm80, CouponAuthDisplay::qrAndCode);
    CouponData paid = streamPurchase();
    paid.alreadyPaid = true;
    const QStringList paidTokens = streamTokens(buildStream(paid));
    EXPECT_EQ(streamCount(paidTokens, u"QR|"_s), 0);
    // With nothing to print after the footer, there is no second cut.
    EXPECT_EQ(streamCount(paidTokens, u"CUT"_s), 1);
    EXPECT_FALSE(streamHas(paidTokens, u"DADOS PIX"_s));

    // A sale has no term whatever the record says.
    CouponData sale = streamPurchase();
    sale.operation = u"venda"_s;
    sale.printTermoResponsabilidade = true;
    EXPECT_FALSE(streamHas(streamTokens(buildStream(sale)), u"TERMO DE RESPONSABILIDADE"_s));
}

TEST(CouponEscPosStream, PriceTable) {
    CouponData table = streamPurchase();
    table.operation = u"Tabela de preços"_s;
    const QStringList all = streamTokens(buildStream(table, CouponFormat::mm58));
    // The title is printed in capitals and without the cedilla.
    EXPECT_EQ(all[1], u"T|1|bh|TABELA DE PRECOS"_s);
    EXPECT_EQ(all[2], u"T|1||Data: 05/03/2026 14:30"_s);
    // The table shows the unit price, not the line's total of R$ 100,00: 5 letters, 19 blanks and
    // 8 characters of price fill the 32 columns.
    EXPECT_TRUE(all.contains(u"T|0|b|Cobre"_s + QString(32 - 5 - 8, u' ') + u"R$ 10,00"_s));
    EXPECT_FALSE(streamHas(all, u"PIX"_s));
    EXPECT_FALSE(streamHas(all, u"Total:"_s));
    EXPECT_EQ(all.last(), u"CUT"_s);
}

TEST(CouponEscPosStream, TheCounterpartyIsNamedByTheModelsLabel) {
    const struct {
        std::optional<QString> label;
        QString operation;
        QString line;
    } cases[] = {
        {u"Fornecedor"_s, u"compra"_s, u"Fornecedor: Joao da Silva"_s},
        // A model without a label takes its operation's.
        {std::nullopt, u"compra"_s, u"Fornecedor: Joao da Silva"_s},
        {std::nullopt, u"venda"_s, u"Cliente: Joao da Silva"_s},
        {u"Sócio"_s, u"sociedade"_s, u"Sócio: Joao da Silva"_s},
    };
    for (const auto &c : cases) {
        CouponData data = streamPurchase();
        data.counterpartyLabel = c.label;
        data.operation = c.operation;
        const QStringList lines = streamTexts(streamTokens(buildStream(data)));
        EXPECT_TRUE(lines.contains(c.line)) << c.line.toStdString() << "\n" << lines.join(u'\n').toStdString();
        // The supplier's label must replace the customer's, not stand beside it.
        if (c.line.startsWith(u"Fornecedor"_s)) {
            EXPECT_FALSE(streamHas(lines, u"Cliente:"_s));
        }
    }
}

TEST(CouponEscPosStream, NoTextFieldCarriesAControlToThePrinter) {
    // ESC p (drawer pulse), NUL, GS V (cut), DLE, CR and NEL: what a name or a
    // key from outside could hold to drive the printer.
    const QString poison = QChar(0x1B) + u"p0"_s + QChar(0x00) + QChar(0x1D) + u"V"_s + QChar(0x10) + QChar(0x0D) +
                           QChar(0x85) + QChar(0x7F) + QChar(0x09) + u"fim"_s;
    // What is left of the poison once its controls are gone (wrapping may
    // break the line at the blanks among them).
    const QString visible = u"p0V"_s;
    const QList<std::pair<const char *, std::function<void(CouponData &)>>> fields = {
        {"counterparty", [&](CouponData &d) { d.counterpartyValue = u"Joao"_s + poison; }},
        {"company", [&](CouponData &d) { d.companyName = u"Sucata"_s + poison; }},
        {"header", [&](CouponData &d) { d.headerLines = {u"Rua A"_s + poison}; }},
        {"material", [&](CouponData &d) { d.lines[0].material = u"Cobre"_s + poison; }},
        {"line detail", [&](CouponData &d) { d.lines[0].detail = u"Tara"_s + poison; }},
        {"operator", [&](CouponData &d) { d.operatorName = u"Maria"_s + poison; }},
        {"beneficiary", [&](CouponData &d) { d.pixBeneficiaryName = u"Joao"_s + poison; }},
        {"key",
         [&](CouponData &d) {
             d.pixKey = u"chave"_s + poison;
             d.pixKeyType = u"aleatoria"_s;
         }},
        {"footer", [&](CouponData &d) { d.footerMessage = u"Volte"_s + poison; }},
        {"term", [&](CouponData &d) {
             d.printTermoResponsabilidade = true;
             d.termoResponsabilidadeTexto = u"Declaro"_s + poison;
         }},
    };
    // Every layout: the full receipt, its PIX block after the cut, restricted
    // weights, restricted essentials, the order QR only and the price table.
    const QList<std::pair<const char *, std::function<void(CouponData &)>>> layouts = {
        {"full", [](CouponData &) {}},
        {"restricted", [](CouponData &d) { d.restrictedPurchase = true; }},
        {"essentials",
         [](CouponData &d) {
             d.restrictedPurchase = true;
             d.restrictedPrintEssentials = true;
         }},
        {"order QR", [](CouponData &d) {
             d.restrictedPurchase = true;
             d.printAuthQrOnly = true;
         }},
        {"price table", [](CouponData &d) { d.operation = u"Tabela de preços"_s; }},
    };
    // The NUL needs the count form: taken from a literal it would be an empty array, which every
    // text contains, and the check would fail each time. The line feed is not listed because it is
    // what ends a printed line.
    const QList<QByteArray> controls = {"\x1B", QByteArray(1, '\0'), "\x1D", "\x10", "\r", "\x85", "\x7F", "\t"};
    for (const QString &afterCut : {u"false"_s, u"true"_s}) {
        streamSetConfig(CouponPreferences::kEscPosPixAfterFooterCutKey, afterCut);
        for (const auto &[field, poisonField] : fields) {
            // Gathered over the layouts, since a layout may leave a field out. It is enough that
            // one of them prints the field, which shows that the checks had something to examine.
            bool printed = false;
            for (const auto &[layout, shape] : layouts) {
                SCOPED_TRACE(std::string(field) + " / " + layout + " / after cut " + afterCut.toStdString());
                CouponData data = streamPurchase();
                poisonField(data);
                shape(data);
                const QByteArray bytes = buildStream(data);
                const QStringList tokens = streamTokens(bytes);
                for (const QString &token : tokens) {
                    ASSERT_FALSE(token.startsWith(u"RAW|"_s)) << "bytes outside any command or text";
                    // Images and QR codes are not lines of text, so their contents are not
                    // searched.
                    if (!token.startsWith(u"T|"_s)) {
                        continue;
                    }
                    // Turns the decoded text back into the single bytes sent to the printer, so
                    // that NEL is compared as 85.
                    const QByteArray text = token.section(u'|', 3).toLatin1();
                    for (const QByteArray &control : controls) {
                        ASSERT_FALSE(text.contains(control)) << token.toStdString();
                    }
                    // Case is ignored because some fields, such as the beneficiary, are printed in
                    // capitals.
                    printed = printed || token.contains(visible, Qt::CaseInsensitive);
                }
            }
            EXPECT_TRUE(printed) << field << ": the field's text reaches the paper without its controls";
        }
    }
    // The last pass leaves the setting on, so it is put back to off.
    streamSetConfig(CouponPreferences::kEscPosPixAfterFooterCutKey, u"false"_s);
}

// On 58 mm paper the order lines wrap at the paper's width (no QR shares
// them): the supplier's whole name and the date with its time. The company's
// name is kept whole and takes the chosen alignment.
TEST(CouponEscPosStream, A58mmReceiptKeepsTheWholeNameTheTimeAndTheHeadersAlignment) {
    CouponData data = streamPurchase();
    data.companyName = u"Reciclagem Paulista de Metais Ltda"_s;  // 34 characters
    data.headerLines = {u"Rua A, 1 - Curitiba"_s};
    data.counterpartyValue = u"Fundicao Paulista Ltda"_s;
    data.companyStyle.showLogo = false;
    data.lines[0].detail = u"Tara: -50,00 KG · bruto 1.500,00 KG"_s;  // 35 characters

    const QStringList lines = streamTexts(streamTokens(buildStream(data, CouponFormat::mm58)));
    const qsizetype supplier = lines.indexOf(u"Fornecedor: Fundicao Paulista"_s);
    ASSERT_GE(supplier, 0) << lines.join(u'\n').toStdString();
    // Label and name need 34 characters, two more than the paper has, so the last word moves down
    // whole and without an indent.
    EXPECT_EQ(lines[supplier + 1], u"Ltda"_s);
    EXPECT_TRUE(lines.contains(u"Data/Hora: 05/03/2026 14:30"_s));
    EXPECT_TRUE(lines.contains(u"Operação: Compra"_s));
    // A line detail and its indent fit the paper.
    EXPECT_TRUE(lines.contains(u"  Tara: -50,00 KG · bruto"_s));
    EXPECT_TRUE(lines.contains(u"  1.500,00 KG"_s));
    for (const QString &line : lines) {
        EXPECT_LE(line.size(), 32) << line.toStdString();
    }

    const struct {
        CompanyHeaderAlignment alignment;
        QStringList tokens;
    } cases[] = {
        {CompanyHeaderAlignment::left,
         {u"T|0|b|Reciclagem Paulista de Metais"_s, u"T|0|b|Ltda"_s, u"T|0||Rua A, 1 - Curitiba"_s}},
        {CompanyHeaderAlignment::center,
         {u"T|1|b|Reciclagem Paulista de Metais"_s, u"T|1|b|Ltda"_s, u"T|1||Rua A, 1 - Curitiba"_s}},
        {CompanyHeaderAlignment::right,
         {u"T|0|b|   Reciclagem Paulista de Metais"_s, u"T|0|b|"_s + QString(28, u' ') + u"Ltda"_s,
          u"T|0||"_s + QString(13, u' ') + u"Rua A, 1 - Curitiba"_s}},
    };
    for (const auto &c : cases) {
        data.companyStyle.alignment = c.alignment;
        const QStringList all = streamTokens(buildStream(data, CouponFormat::mm58));
        ASSERT_EQ(all[0], u"INIT"_s);
        // Three header lines and the dashed line that must follow them directly.
        EXPECT_EQ(all.mid(1, 4), c.tokens + QStringList{u"T|0||"_s + QString(32, u'-')})
            << all.mid(0, 6).join(u'\n').toStdString();
    }

}

// The logo prints only where the company's style shows it. A receipt without a
// logo of its own still resolves one (the product's icon), so "show logo" off
// must keep both off the paper: it starts with the company's name. With the
// logo shown, the logo and the company's lines are one header image.
TEST(CouponEscPosStream, TheLogoPrintsOnlyWhereTheStyleShowsIt) {
    QImage square(40, 40, QImage::Format_RGB32);
    square.fill(Qt::black);
    QBuffer png;
    // The buffer has to be open for writing before the image can be saved into it.
    png.open(QIODevice::WriteOnly);
    square.save(&png, "PNG");
    const struct {
        const char *name;
        std::optional<QByteArray> logo;
    } logos[] = {{"its own logo", png.data()}, {"no logo of its own", std::nullopt}};
    for (const auto &logo : logos) {
        for (const CouponFormat format : {CouponFormat::mm58, CouponFormat::mm80}) {
            SCOPED_TRACE(std::string(logo.name) + " on " + couponFormatName(format).toStdString());
            const int columns = format == CouponFormat::mm58 ? 32 : 48;
            CouponData data = streamPurchase();
            // An absent logo differs from the sample's unreadable one: with none given a default
            // is found and printed, while unreadable bytes leave the name as text.
            data.logoBytes = logo.logo;
            data.companyStyle.alignment = CompanyHeaderAlignment::left;

            data.companyStyle.showLogo = false;
            const QStringList hidden = streamTokens(buildStream(data, format));
            EXPECT_EQ(streamCount(hidden, u"IMG|"_s), 0) << hidden.mid(0, 4).join(u'\n').toStdString();
            EXPECT_EQ(hidden.mid(0, 4), (QStringList{u"INIT"_s, u"T|0|b|Sucata Boa"_s, u"T|0||Rua A, 1 - Curitiba"_s,
                                                     u"T|0||"_s + QString(columns, u'-')}));

            data.companyStyle.showLogo = true;
            const QStringList shown = streamTokens(buildStream(data, format));
            ASSERT_GE(shown.size(), 3);
            // The image spans the paper at 12 dots a column: 32 * 12 = 384 and 48 * 12 = 576. Its
            // height is the same for both logos and both widths.
            EXPECT_EQ(shown[1], u"IMG|%1|146|0"_s.arg(format == CouponFormat::mm58 ? 384 : 576));
            EXPECT_EQ(shown[2], u"LF"_s);
            EXPECT_EQ(shown[3], u"T|0||"_s + QString(columns, u'-')) << "the image carries the company's lines";
            // The name is now part of the picture, so printing it as text too would show it twice.
            EXPECT_FALSE(streamHas(streamTexts(shown), u"Sucata Boa"_s));
        }
    }
}
