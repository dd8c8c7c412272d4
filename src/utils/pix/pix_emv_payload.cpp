#include "utils/pix/pix_emv_payload.h"

#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/pix_chave_capturada.h"
#include "utils/pix/pix_txid.h"
#include "utils/receipts/coupon_payment_names.h"

#include <algorithm>
#include <array>

namespace qv {

namespace {

constexpr qsizetype kMaxNameLength = 25;
constexpr qsizetype kMaxFieldLength = 99;
// The longest amount a BR Code carries ("9999999999.99").
constexpr qsizetype kMaxAmountLength = 13;

// The digits as a phone with its country code: a number already carrying it
// (written with "+", or 12 or 13 digits starting with 55) gets only the "+".
QString phoneForEmv(const QString &key) {
    const QString digits = digitsOnly(key);
    if (digits.isEmpty()) {
        return key;
    }
    const bool hasCountryCode = key.startsWith(u'+') || pixDigitsCarryCountryCode(digits);
    return (hasCountryCode ? QStringLiteral("+") : QStringLiteral("+55")) + digits;
}

bool isPrintableAscii(const QString &text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// The key as the code can carry it: ASCII only. An e-mail must already be
// ASCII (stripping its accents would name another mailbox); other keys lose
// their accents. None when something outside printable ASCII is left.
std::optional<QString> asciiKeyForEmv(const QString &key) {
    const QString reduced = key.contains(u'@') ? key : stripPixAccents(key);
    return isPrintableAscii(reduced) ? std::optional<QString>(reduced) : std::nullopt;
}

// The name in the characters every bank app reads: accents stripped, any
// other letter outside ASCII decomposed to its base letter or dropped.
QString nameForEmv(const QString &name) {
    const QString stripped = stripPixAccents(name.trimmed()).normalized(QString::NormalizationForm_D);
    QString ascii;
    for (const QChar c : stripped) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            ascii.append(c);
        }
    }
    return ascii.left(kMaxNameLength);
}

}  // namespace

QString stripPixAccents(const QString &text) {
    static const QString accented = QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüçÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇ");
    static const QString base = QStringLiteral("aaaaaeeeeiiiiooooouuuucAAAAAEEEEIIIIOOOOOUUUUC");
    QString result = text;
    for (QChar &c : result) {
        const qsizetype index = accented.indexOf(c);
        if (index >= 0) {
            c = base.at(index);
        }
    }
    return result;
}

QString pixEmvField(const QString &id, const QString &value) {
    return id + QString::number(value.toUtf8().size()).rightJustified(2, u'0') + value;
}

QString pixCrc16(const QString &text) {
    // The register's next value for each top byte, computed once.
    static constexpr std::array<quint16, 256> table = [] {
        std::array<quint16, 256> out{};
        for (int byte = 0; byte < 256; ++byte) {
            auto crc = static_cast<quint16>(byte << 8);
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
            }
            out[static_cast<std::size_t>(byte)] = crc;
        }
        return out;
    }();
    quint16 crc = 0xFFFF;
    for (const char byte : text.toUtf8()) {
        crc = static_cast<quint16>((crc << 8) ^ table[((crc >> 8) ^ static_cast<quint8>(byte)) & 0xFF]);
    }
    return QString::number(crc, 16).toUpper().rightJustified(4, u'0');
}

QString pixKeyDirectoryForm(const QString &pixKey, const std::optional<QString> &pixKeyType,
                            const std::optional<QString> &registeredDocument) {
    const QString kind = resolvePixKeyTypeForCoupon(pixKeyType, pixKey, registeredDocument);
    const QString key = pixKey.trimmed();
    if (key.contains(u'@') || kind == pix_key_kind::email || kind.contains(u"mail")) {
        return key.toLower();
    }
    if (kind == pix_key_kind::telefone || kind == u"celular") {
        return phoneForEmv(key);
    }
    if (kind == pix_key_kind::cpf) {
        return digitsOnly(key);
    }
    if (kind == pix_key_kind::cnpj) {
        // A CNPJ may carry letters: they are part of the number.
        return normalizeCnpj(key);
    }
    if (kind == pix_key_kind::aleatoria) {
        // A random key is written as the bank issued it, even when its hyphens
        // and digits happen to look like a phone; a UUID in the lower case the
        // directory holds.
        return isChavePixAleatoria(key) ? key.toLower() : key;
    }
    const QString digits = digitsOnly(key);
    if ((digits.size() == 10 || digits.size() == 11) &&
        (key.contains(u'(') || key.contains(u'-') || key.startsWith(u'+') || digits.at(2) == u'9')) {
        return phoneForEmv(key);
    }
    return key;
}

QString buildPixEmvPayload(const QString &pixKey, const QString &beneficiaryName, std::optional<double> amount,
                           const std::optional<QString> &pixKeyType, const std::optional<QString> &txid,
                           const std::optional<QString> &registeredDocument) {
    const std::optional<QString> key = asciiKeyForEmv(pixKeyDirectoryForm(pixKey, pixKeyType, registeredDocument));
    if (!key) {
        return QString();
    }
    const QString account =
        pixEmvField(QStringLiteral("00"), QStringLiteral("BR.GOV.BCB.PIX")) + pixEmvField(QStringLiteral("01"), *key);
    if (account.size() > kMaxFieldLength) {
        return QString();
    }
    const QString transactionId = sanitizePixTxidForEmv(txid).value_or(QStringLiteral("***"));

    QString payload = pixEmvField(QStringLiteral("00"), QStringLiteral("01"));
    payload += pixEmvField(QStringLiteral("26"), account);
    payload += pixEmvField(QStringLiteral("52"), QStringLiteral("0000"));
    payload += pixEmvField(QStringLiteral("53"), QStringLiteral("986"));
    const std::optional<qint64> cents = amount ? moneyCents(*amount) : std::nullopt;
    if (cents && *cents > 0) {
        const QString text = centsDecimalText(*cents);
        if (text.size() <= kMaxAmountLength) {
            payload += pixEmvField(QStringLiteral("54"), text);
        }
    }
    payload += pixEmvField(QStringLiteral("58"), QStringLiteral("BR"));
    payload += pixEmvField(QStringLiteral("59"), nameForEmv(beneficiaryName));
    payload += pixEmvField(QStringLiteral("60"), QStringLiteral("BRASIL"));
    payload += pixEmvField(QStringLiteral("62"), pixEmvField(QStringLiteral("05"), transactionId));
    payload += QStringLiteral("6304");
    return payload + pixCrc16(payload);
}

}  // namespace qv
