#include "utils/pix/pix_emv_payload.h"
#include "utils/receipts/coupon_payment_details.h"
#include "utils/receipts/coupon_shared.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <qrencode.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// A BR Code read back the way a bank app reads it: the UTF-8 bytes walked as
// id, two length digits (a count of bytes) and value; the top-level fields by
// id, the merchant account and additional data templates by their sub-ids,
// and the CRC checked bit by bit with its own table-free loop over the bytes.
struct ParsedBrCode {
    std::map<QString, QString> fields;
    std::map<QString, QString> account;
    std::map<QString, QString> additional;
    bool crcMatches = false;
};

std::optional<std::map<QString, QString>> parseTlv(const QByteArray &bytes) {
    std::map<QString, QString> out;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        if (pos + 4 > bytes.size()) {
            return std::nullopt;
        }
        const QString id = QString::fromLatin1(bytes.mid(pos, 2));
        bool ok = false;
        const int length = bytes.mid(pos + 2, 2).toInt(&ok);
        if (!ok || pos + 4 + length > bytes.size()) {
            return std::nullopt;
        }
        out[id] = QString::fromUtf8(bytes.mid(pos + 4, length));
        pos += 4 + length;
    }
    return out;
}

unsigned referenceCrc(const QByteArray &bytes) {
    unsigned crc = 0xFFFF;
    for (unsigned char byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) & 1) != ((byte >> bit) & 1);
            crc = (crc << 1) & 0xFFFF;
            if (top) {
                crc ^= 0x1021;
            }
        }
    }
    return crc;
}

std::optional<ParsedBrCode> parseBrCode(const QString &payload) {
    const QByteArray bytes = payload.toUtf8();
    const std::optional<std::map<QString, QString>> top = parseTlv(bytes);
    if (!top || !top->count(u"63"_s) || top->begin()->first != u"00"_s || !top->count(u"26"_s) ||
        !top->count(u"62"_s)) {
        return std::nullopt;
    }
    ParsedBrCode parsed;
    parsed.fields = *top;
    parsed.account = parseTlv(top->at(u"26"_s).toUtf8()).value_or(std::map<QString, QString>{});
    parsed.additional = parseTlv(top->at(u"62"_s).toUtf8()).value_or(std::map<QString, QString>{});
    const QByteArray withoutCrc = bytes.left(bytes.size() - 4);
    parsed.crcMatches = bytes.endsWith(top->at(u"63"_s).toLatin1()) &&
                        top->at(u"63"_s) == QString::number(referenceCrc(withoutCrc), 16).toUpper().rightJustified(4, u'0');
    return parsed;
}

// The value of one top-level field, by the same byte walk, without the maps
// and the CRC (the loops that read thousands of codes).
std::optional<QString> topFieldOf(const QString &payload, const char *wanted) {
    const QByteArray bytes = payload.toUtf8();
    qsizetype pos = 0;
    while (pos + 4 <= bytes.size()) {
        const int length = (bytes[pos + 2] - '0') * 10 + (bytes[pos + 3] - '0');
        if (length < 0 || pos + 4 + length > bytes.size()) {
            return std::nullopt;
        }
        if (bytes[pos] == wanted[0] && bytes[pos + 1] == wanted[1]) {
            return QString::fromUtf8(bytes.mid(pos + 4, length));
        }
        pos += 4 + length;
    }
    return std::nullopt;
}

QString keyOf(const QString &key, const std::optional<QString> &type) {
    const std::optional<ParsedBrCode> parsed = parseBrCode(buildPixEmvPayload(key, u"Ana"_s, std::nullopt, type));
    return parsed ? parsed->account.at(u"01"_s) : u"<unparsable>"_s;
}

}  // namespace

TEST(PixEmvPayload, CrcIsCcittFalse) {
    EXPECT_EQ(pixCrc16(u"123456789"_s), u"29B1"_s);
    EXPECT_EQ(pixCrc16(QString()), u"FFFF"_s);
    EXPECT_EQ(pixCrc16(u"ç"_s), QString::number(referenceCrc(QByteArray("\xc3\xa7")), 16).toUpper().rightJustified(4, u'0'));
}

TEST(PixEmvPayload, IndependentParserReadsEveryField) {
    const QString payload = buildPixEmvPayload(u" Ana.Souza@Exemplo.com "_s, u"Construção Árvore Útil"_s, 1234.5,
                                               u"E-mail"_s, u"QV12P-4587"_s);
    const std::optional<ParsedBrCode> parsed = parseBrCode(payload);
    ASSERT_TRUE(parsed) << payload.toStdString();
    EXPECT_TRUE(parsed->crcMatches);
    EXPECT_EQ(parsed->fields.at(u"00"_s), u"01"_s);
    EXPECT_EQ(parsed->account.at(u"00"_s), u"BR.GOV.BCB.PIX"_s);
    EXPECT_EQ(parsed->account.at(u"01"_s), u"ana.souza@exemplo.com"_s);
    EXPECT_EQ(parsed->fields.at(u"52"_s), u"0000"_s);
    EXPECT_EQ(parsed->fields.at(u"53"_s), u"986"_s);
    EXPECT_EQ(parsed->fields.at(u"54"_s), u"1234.50"_s);
    EXPECT_TRUE(payload.contains(u"54071234.50"_s));
    EXPECT_EQ(parsed->fields.at(u"58"_s), u"BR"_s);
    EXPECT_EQ(parsed->fields.at(u"59"_s), u"Construcao Arvore Util"_s);
    EXPECT_EQ(parsed->fields.at(u"60"_s), u"BRASIL"_s);
    EXPECT_EQ(parsed->additional.at(u"05"_s), u"QV12P4587"_s);
    // Fields in their fixed order, the CRC last.
    QStringList ids;
    for (qsizetype pos = 0; pos < payload.size(); pos += 4 + payload.mid(pos + 2, 2).toInt()) {
        ids.append(payload.mid(pos, 2));
    }
    EXPECT_EQ(ids, (QStringList{u"00"_s, u"26"_s, u"52"_s, u"53"_s, u"54"_s, u"58"_s, u"59"_s, u"60"_s, u"62"_s, u"63"_s}));
}

TEST(PixEmvPayload, KeysAreWrittenForTheirKind) {
    struct Row {
        QString key;
        std::optional<QString> type;
        QString written;
    };
    const std::vector<Row> rows = {
        {u"123.456.789-09"_s, u"CPF"_s, u"12345678909"_s},
        {u"11.222.333/0001-81"_s, u"cnpj"_s, u"11222333000181"_s},
        // A CNPJ's letters are part of the number, typed or not, in any case.
        {u"12.ABC.345/01DE-35"_s, u"CNPJ"_s, u"12ABC34501DE35"_s},
        {u"12abc34501de35"_s, u"cnpj"_s, u"12ABC34501DE35"_s},
        {u"12ABC34501DE35"_s, std::nullopt, u"12ABC34501DE35"_s},
        {u"12.ABC.345/01DE-35"_s, std::nullopt, u"12ABC34501DE35"_s},
        {u"(11) 91234-5678"_s, u"Celular"_s, u"+5511912345678"_s},
        // Area code 55 is not the country code: an 11-digit number still gets +55.
        {u"(55) 91234-5678"_s, u"Celular"_s, u"+5555912345678"_s},
        {u"5511912345678"_s, u"telefone"_s, u"+5511912345678"_s},
        {u"551187654321"_s, std::nullopt, u"+551187654321"_s},
        {u"+55 11 91234-5678"_s, u"Celular"_s, u"+5511912345678"_s},
        {u"1133334444"_s, u"Celular"_s, u"+551133334444"_s},
        // Untyped: the same kind rule as the printed key.
        {u"11912345678"_s, std::nullopt, u"+5511912345678"_s},
        {u"12345678909"_s, std::nullopt, u"12345678909"_s},
        {u"123.456.789-09"_s, std::nullopt, u"12345678909"_s},
        {u"ANA@X.COM"_s, std::nullopt, u"ana@x.com"_s},
        // A random key stays as issued, hyphens and all.
        {u"123e4567-e89b-12d3-a456-426614174000"_s, u"Chave aleatoria"_s, u"123e4567-e89b-12d3-a456-426614174000"_s},
        {u"1234-5678-901a"_s, u"aleatoria"_s, u"1234-5678-901a"_s},
        // A UUID in the lower case the directory holds.
        {u"123E4567-E89B-12D3-A456-426614174000"_s, u"aleatoria"_s, u"123e4567-e89b-12d3-a456-426614174000"_s},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(keyOf(row.key, row.type), row.written) << row.key.toStdString();
    }
    // An untyped key equal to the payee's CPF is a CPF even with a 9 in third place.
    EXPECT_EQ(pixKeyDirectoryForm(u"52998224725"_s, std::nullopt, u"529.982.247-25"_s), u"52998224725"_s);
}

TEST(PixEmvPayload, AmountNameAndTxidEdges) {
    for (const std::optional<double> amount : {std::optional<double>(), std::optional<double>(0), std::optional<double>(-3)}) {
        EXPECT_FALSE(parseBrCode(buildPixEmvPayload(u"a@b.c"_s, u"Ana"_s, amount, std::nullopt))->fields.count(u"54"_s));
    }
    for (const std::optional<QString> &txid : {std::optional<QString>(), std::optional<QString>(u"  "_s),
                                               std::optional<QString>(QString(26, u'A')), std::optional<QString>(u"--"_s)}) {
        const QString payload = buildPixEmvPayload(u"a@b.c"_s, u"Ana"_s, std::nullopt, std::nullopt, txid);
        EXPECT_TRUE(payload.contains(u"62070503***6304"_s)) << payload.toStdString();
    }
    const QString longName = u"Áéíóú Çãõ Ferro Velho do Seu José"_s;
    EXPECT_EQ(parseBrCode(buildPixEmvPayload(u"a@b.c"_s, longName, std::nullopt, std::nullopt))->fields.at(u"59"_s),
              u"Aeiou Cao Ferro Velho do "_s);
    // Letters outside the accent table are reduced to ASCII, so the length
    // digits and the CRC agree on every byte.
    const std::optional<ParsedBrCode> foreign =
        parseBrCode(buildPixEmvPayload(u"a@b.c"_s, u"Ñandú Müller ß"_s, std::nullopt, std::nullopt));
    EXPECT_EQ(foreign->fields.at(u"59"_s), u"Nandu Muller "_s);
    EXPECT_TRUE(foreign->crcMatches);
    // A key too long for its field gives no code at all rather than a broken one.
    EXPECT_EQ(buildPixEmvPayload(QString(70, u'a') + u"@exemplo.com"_s, u"Ana"_s, std::nullopt, std::nullopt), QString());
}

TEST(PixEmvPayload, AmountsThatRoundToNothingOrOverflowTheFieldAreLeftOut) {
    const struct {
        double amount;
        const char *field;  // nullptr: no field 54
    } cases[] = {
        {0.004, nullptr},
        {0.005, "0.01"},
        {2.675, "2.68"},
        {9999999999.99, "9999999999.99"},
        {1e10, nullptr},
        {1e15, nullptr},
        {std::nan(""), nullptr},
        {-0.01, nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<ParsedBrCode> parsed = parseBrCode(buildPixEmvPayload(u"a@b.c"_s, u"Ana"_s, c.amount, std::nullopt));
        ASSERT_TRUE(parsed) << c.amount;
        EXPECT_TRUE(parsed->crcMatches);
        if (c.field) {
            ASSERT_TRUE(parsed->fields.count(u"54"_s)) << c.amount;
            EXPECT_EQ(parsed->fields.at(u"54"_s), QString::fromLatin1(c.field));
        } else {
            EXPECT_FALSE(parsed->fields.count(u"54"_s)) << c.amount;
        }
    }
}

TEST(PixEmvPayload, TheCodesAmountIsThePrintedTotal) {
    // Totals as purchases make them (weights with three decimals times prices
    // in cents, summed) and arbitrary reals, from a fixed seed.
    std::mt19937_64 random(20260305);
    std::uniform_int_distribution<int> grams(1, 2'000'000);
    std::uniform_int_distribution<int> priceCents(1, 5'000);
    std::uniform_int_distribution<int> lineCount(1, 4);
    std::uniform_real_distribution<double> anyReal(0, 100'000);
    CouponData data;
    data.orderNumber = u"4587"_s;
    data.pixKey = u"ana@x.com"_s;
    data.pixBeneficiaryName = u"Ana"_s;
    data.pixIncludeAmountInQr = true;
    data.pixIncludeOrderTxidInQr = false;
    int mismatches = 0;
    QStringList examples;
    for (int i = 0; i < 200'000; ++i) {
        double total = 0;
        if (i % 2 == 0) {
            for (int line = lineCount(random); line > 0; --line) {
                total += grams(random) / 1000.0 * (priceCents(random) / 100.0);
            }
        } else {
            total = anyReal(random);
        }
        data.total = total;
        // "R$ 1.234,56" read back as 1234.56.
        QString printed = formatCouponCurrency(total).mid(3);
        printed.remove(u'.');
        printed.replace(u',', u'.');
        const QString field = topFieldOf(buildCouponPixEmvPayload(data), "54").value_or(QString());
        const QString expected = printed == u"0.00"_s ? QString() : printed;
        if (field != expected) {
            ++mismatches;
            if (examples.size() < 5) {
                examples.append(QString::number(total, 'g', 17) + u": "_s + printed + u" / "_s + field);
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << examples.join(u"; "_s).toStdString();
}

TEST(PixEmvPayload, OnlyAsciiReachesThePayloadAndLengthsCountItsBytes) {
    struct Row {
        QString key;
        std::optional<QString> type;
        QString name;
        QString writtenKey;  // empty: no code at all
    };
    const std::vector<Row> rows = {
        {u"ana@x.com"_s, u"E-mail"_s, u"José Ñandú Ærøskøbing"_s, u"ana@x.com"_s},
        // Without its accent an e-mail names another mailbox: no code.
        {u"joão@exemplo.com"_s, u"E-mail"_s, u"João"_s, QString()},
        {u"JOÃO@exemplo.com"_s, std::nullopt, u"João"_s, QString()},
        // Other keys lose their accents as names do; what is left outside ASCII stops the code.
        {u"chave-ção"_s, u"aleatoria"_s, u"Ana"_s, u"chave-cao"_s},
        {u"chave€"_s, u"aleatoria"_s, u"Ana"_s, QString()},
        {u"chave"_s, u"aleatoria"_s, u"Ana"_s, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        const QString payload = buildPixEmvPayload(row.key, row.name, 12.5, row.type);
        if (row.writtenKey.isEmpty()) {
            EXPECT_EQ(payload, QString());
            continue;
        }
        for (const QChar c : payload) {
            ASSERT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7F) << payload.toStdString();
        }
        const std::optional<ParsedBrCode> parsed = parseBrCode(payload);
        ASSERT_TRUE(parsed) << payload.toStdString();
        EXPECT_TRUE(parsed->crcMatches);
        EXPECT_EQ(parsed->account.at(u"01"_s), row.writtenKey);
    }
    // A field's length digits count bytes.
    EXPECT_EQ(pixEmvField(u"59"_s, u"ção"_s), u"5905ção"_s);
}

TEST(PixEmvPayload, ReceiptPayloadHidesTheAmountOfRestrictedPurchases) {
    CouponData data;
    data.orderNumber = u"4587"_s;
    data.total = 150;
    data.pixKey = u"ana@x.com"_s;
    data.pixBeneficiaryName = u"Ana"_s;
    data.pixIncludeAmountInQr = true;
    data.pixIncludeOrderTxidInQr = false;
    EXPECT_EQ(parseBrCode(buildCouponPixEmvPayload(data))->fields.at(u"54"_s), u"150.00"_s);
    data.restrictedPurchase = true;
    EXPECT_FALSE(parseBrCode(buildCouponPixEmvPayload(data))->fields.count(u"54"_s));
    data.pixKey = u"Conta bancaria"_s;
    data.pixKeyType = u"Conta bancaria"_s;
    EXPECT_EQ(buildCouponPixEmvPayload(data), QString());
    data.pixKey = u"Chave aleatoria"_s;
    data.pixKeyType.reset();
    EXPECT_EQ(buildCouponPixEmvPayload(data), QString());
    data.pixKey.reset();
    EXPECT_EQ(buildCouponPixEmvPayload(data), QString());
    // A random key keeps its code: the key itself, as issued.
    data.pixKey = u"123e4567-e89b-12d3-a456-426614174000"_s;
    data.pixKeyType = u"Chave aleatoria"_s;
    EXPECT_EQ(parseBrCode(buildCouponPixEmvPayload(data))->account.at(u"01"_s), *data.pixKey);
}

TEST(PixEmvPayload, ScannerReadsTheQrOfThePayload) {
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (zbarimg.isEmpty()) {
        GTEST_SKIP() << "zbarimg is not installed";
    }
    const QString payload =
        buildPixEmvPayload(u"(11) 91234-5678"_s, u"José da Silva"_s, 10.5, u"Celular"_s, u"QV12P4587"_s);
    QRcode *code = QRcode_encodeString(payload.toUtf8().constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    ASSERT_NE(code, nullptr);
    const int scale = 6;
    const int margin = 4 * scale;
    QImage image(code->width * scale + 2 * margin, code->width * scale + 2 * margin, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width * scale; ++y) {
        for (int x = 0; x < code->width * scale; ++x) {
            if (code->data[(y / scale) * code->width + (x / scale)] & 1) {
                image.setPixel(x + margin, y + margin, qRgb(0, 0, 0));
            }
        }
    }
    QRcode_free(code);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"pix.png"_s);
    ASSERT_TRUE(image.save(file));
    QProcess scanner;
    scanner.start(zbarimg, {u"--quiet"_s, u"--raw"_s, file});
    ASSERT_TRUE(scanner.waitForFinished(20000));
    const QString read = QString::fromUtf8(scanner.readAllStandardOutput()).trimmed();
    EXPECT_EQ(read, payload);
    const std::optional<ParsedBrCode> parsed = parseBrCode(read);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->crcMatches);
    EXPECT_EQ(parsed->account.at(u"01"_s), u"+5511912345678"_s);
    EXPECT_EQ(parsed->fields.at(u"59"_s), u"Jose da Silva"_s);
}
