#include "utils/pix/pix_emv_payload.h"

#include "utils/pix/pix_txid.h"
#include "utils/receipts/coupon_payment_names.h"

#include <cmath>

namespace qv {

namespace {

constexpr qsizetype kMaxNameLength = 25;
constexpr qsizetype kMaxFieldLength = 99;

// The digits as a phone with its country code: a number already carrying it
// (written with "+", or 12 or 13 digits starting with 55) gets only the "+".
QString phoneForEmv(const QString &key) {
    const QString digits = couponDigitsOnly(key);
    if (digits.isEmpty()) {
        return key;
    }
    const bool hasCountryCode =
        key.startsWith(u'+') || ((digits.size() == 12 || digits.size() == 13) && digits.startsWith(u"55"));
    return (hasCountryCode ? QStringLiteral("+") : QStringLiteral("+55")) + digits;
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
    return id + QString::number(value.size()).rightJustified(2, u'0') + value;
}

QString pixCrc16(const QString &text) {
    quint16 crc = 0xFFFF;
    for (const char byte : text.toUtf8()) {
        crc ^= static_cast<quint16>(static_cast<quint8>(byte) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
        }
    }
    return QString::number(crc, 16).toUpper().rightJustified(4, u'0');
}

QString normalizePixKeyForEmv(const QString &pixKey, const std::optional<QString> &pixKeyType,
                              const std::optional<QString> &registeredDocument) {
    const QString kind = resolvePixKeyTypeForCoupon(pixKeyType, pixKey, registeredDocument);
    const QString key = pixKey.trimmed();
    if (key.contains(u'@') || kind == pix_key_kind::email || kind.contains(u"mail")) {
        return key.toLower();
    }
    if (kind == pix_key_kind::telefone || kind == u"celular") {
        return phoneForEmv(key);
    }
    if (kind == pix_key_kind::cpf || kind == pix_key_kind::cnpj) {
        return couponDigitsOnly(key);
    }
    // A random key is written exactly as the bank issued it, even when its
    // hyphens and digits happen to look like a phone.
    if (kind != pix_key_kind::aleatoria) {
        const QString digits = couponDigitsOnly(key);
        if ((digits.size() == 10 || digits.size() == 11) &&
            (key.contains(u'(') || key.contains(u'-') || key.startsWith(u'+') || digits.at(2) == u'9')) {
            return phoneForEmv(key);
        }
    }
    return key;
}

QString buildPixEmvPayload(const QString &pixKey, const QString &beneficiaryName, std::optional<double> amount,
                           const std::optional<QString> &pixKeyType, const std::optional<QString> &txid,
                           const std::optional<QString> &registeredDocument) {
    const QString key = normalizePixKeyForEmv(pixKey, pixKeyType, registeredDocument);
    const QString account =
        pixEmvField(QStringLiteral("00"), QStringLiteral("BR.GOV.BCB.PIX")) + pixEmvField(QStringLiteral("01"), key);
    if (account.size() > kMaxFieldLength) {
        return QString();
    }
    const QString transactionId = sanitizePixTxidForEmv(txid).value_or(QStringLiteral("***"));

    QString payload = pixEmvField(QStringLiteral("00"), QStringLiteral("01"));
    payload += pixEmvField(QStringLiteral("26"), account);
    payload += pixEmvField(QStringLiteral("52"), QStringLiteral("0000"));
    payload += pixEmvField(QStringLiteral("53"), QStringLiteral("986"));
    if (amount && std::isfinite(*amount) && *amount > 0) {
        payload += pixEmvField(QStringLiteral("54"), QString::number(*amount, 'f', 2));
    }
    payload += pixEmvField(QStringLiteral("58"), QStringLiteral("BR"));
    payload += pixEmvField(QStringLiteral("59"), nameForEmv(beneficiaryName));
    payload += pixEmvField(QStringLiteral("60"), QStringLiteral("BRASIL"));
    payload += pixEmvField(QStringLiteral("62"), pixEmvField(QStringLiteral("05"), transactionId));
    payload += QStringLiteral("6304");
    return payload + pixCrc16(payload);
}

}  // namespace qv
