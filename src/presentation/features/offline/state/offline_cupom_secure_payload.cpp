/*
 * Packs a receipt into a link that only its password can open. The coupon becomes a list of
 * short-named entries, which is written as compact JSON, compressed, encrypted with a key derived
 * from the password, and put in the link as URL-friendly base64. The plain object and the JSON
 * text are built from the same list, so they carry the same entries. The background variant runs
 * the same steps on a worker thread and throws any failure in the awaiting coroutine.
 */
#include "presentation/features/offline/state/offline_cupom_secure_payload.h"

#include "core/crypto/crypto.h"
#include "core/utils/gzip.h"
#include "qv_build_config.h"
#include "utils/receipts/coupon_payment_details.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <utility>

namespace qv {
namespace {

using SecurePayloadEntry = std::pair<QString, QJsonValue>;

// Text made only of spaces counts as absent, so callers add an entry only when there is something
// to show.
std::optional<QString> securePayloadTrimmed(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    const QString value = text->trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// The payload's entries in their fixed order; optional ones only when present.
QList<SecurePayloadEntry> securePayloadEntries(const CouponData &coupon) {
    // A list of pairs is used because QJsonObject sorts its keys and would lose this order. A new
    // entry appears in the JSON text at the position where it is appended here.
    QList<SecurePayloadEntry> entries;
    entries.append({QStringLiteral("v"), 1});
    entries.append({QStringLiteral("n"), coupon.orderNumber});
    entries.append({QStringLiteral("op"), coupon.operation});
    // The time is converted to local time, and Qt writes local times without an offset, so the
    // text doesn't tell a reader which time zone it belongs to.
    entries.append({QStringLiteral("ts"), coupon.timestamp.toLocalTime().toString(Qt::ISODateWithMs)});
    entries.append({QStringLiteral("e"), coupon.companyName});
    if (const auto name = securePayloadTrimmed(coupon.counterpartyValue)) {
        entries.append({QStringLiteral("cv"), *name});
    }
    entries.append({QStringLiteral("tot"), coupon.total});
    entries.append({QStringLiteral("ic"), coupon.itemCount});
    if (coupon.totalWeight) {
        entries.append({QStringLiteral("tw"), *coupon.totalWeight});
    }
    QJsonArray items;
    for (const CouponLine &line : coupon.lines) {
        // Keys of each line in the order d, q, u, t: QJsonObject sorts them
        // alphabetically, which happens to be that order.
        QJsonObject item;
        item.insert(QStringLiteral("d"), line.material);
        item.insert(QStringLiteral("q"), line.quantity);
        item.insert(QStringLiteral("t"), line.total);
        item.insert(QStringLiteral("u"), line.unitPrice);
        items.append(item);
    }
    entries.append({QStringLiteral("items"), items});
    if (const auto auth = securePayloadTrimmed(coupon.authenticationCode)) {
        entries.append({QStringLiteral("auth"), *auth});
    }
    const auto pixName = securePayloadTrimmed(coupon.pixBeneficiaryName);
    const auto pixKey = securePayloadTrimmed(coupon.pixKey);
    if (pixName) {
        entries.append({QStringLiteral("pixn"), *pixName});
    }
    if (pixKey) {
        entries.append({QStringLiteral("pixk"), *pixKey});
    }
    if (const auto type = securePayloadTrimmed(coupon.pixKeyType)) {
        entries.append({QStringLiteral("pixt"), *type});
    }
    // A code needs both the key and the beneficiary name. The changes below go into a copy, which
    // leaves the caller's coupon as it was.
    if (pixKey && pixName) {
        // The shared receipt rule: no code for a bank account or a bare type
        // label, and the order's transaction id only when the receipt asks for
        // it (a provisional label never gives one, so the code reads "***").
        CouponData forCode = coupon;
        forCode.pixKey = pixKey;
        forCode.pixBeneficiaryName = pixName;
        forCode.pixIncludeAmountInQr = true;
        forCode.restrictedPurchase = false;
        const QString code = buildCouponPixEmvPayload(forCode);
        if (!code.isEmpty()) {
            entries.append({QStringLiteral("pix"), code});
        }
    }
    return entries;
}

// One value as JSON text (a scalar is written through a one-element array).
QByteArray securePayloadJsonText(const QJsonValue &value) {
    if (value.isObject()) {
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }
    if (value.isArray()) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    }
    // QJsonDocument accepts only an object or an array at the top level. A scalar is therefore
    // wrapped and the two brackets are cut off: the number 5 becomes [5], 3 bytes long, and mid(1,
    // 1) leaves 5.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

}  // namespace

// Trailing slashes are removed one at a time, so a base ending in two slashes loses both. An empty
// setting gives an empty string.
QString OfflineCupomSecurePayload::revealPageBaseUrl() {
    QString base = QString::fromUtf8(build::kRestrictedReceiptBaseUrl).trimmed();
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    return base;
}

QJsonObject OfflineCupomSecurePayload::buildPlainPayload(const CouponData &coupon) {
    QJsonObject object;
    for (const SecurePayloadEntry &entry : securePayloadEntries(coupon)) {
        object.insert(entry.first, entry.second);
    }
    return object;
}

// The object is written by hand to keep the entry order. Names and values both pass through the
// JSON writer, so quotes and control characters are escaped.
QByteArray OfflineCupomSecurePayload::plainPayloadJson(const CouponData &coupon) {
    QByteArray out("{");
    bool first = true;
    for (const SecurePayloadEntry &entry : securePayloadEntries(coupon)) {
        if (!first) {
            out.append(',');
        }
        first = false;
        out.append(securePayloadJsonText(entry.first));
        out.append(':');
        out.append(securePayloadJsonText(entry.second));
    }
    out.append('}');
    return out;
}

// The same password and salt give the same key, so whoever opens the link must use the same
// iteration count and key size. Changing either constant makes links already handed out impossible
// to open.
QByteArray OfflineCupomSecurePayload::deriveKey(const QString &password, const QByteArray &salt) {
    return crypto::pbkdf2HmacSha256(password.toUtf8(), salt, kIterations, kKeySize);
}

// Each call draws a new salt, so encrypting the same data twice gives different results. The salt
// is stored in the clear because the reader needs it to derive the key.
QByteArray OfflineCupomSecurePayload::encrypt(const QString &password, const QByteArray &data) {
    const QByteArray salt = crypto::randomBytes(kSaltSize);
    const QByteArray key = deriveKey(password, salt);
    // The cipher draws its own nonce and answers nonce, ciphertext and tag.
    const QByteArray sealed = crypto::aes256GcmEncrypt(key, data);
    QByteArray blob;
    blob.reserve(1 + salt.size() + sealed.size());
    // The layout is fixed: the version at byte 0, the salt from byte 1, and the sealed data from
    // byte 1 + kSaltSize. A reader splits the blob by these positions.
    blob.append(kFormatVersion);
    blob.append(salt);
    blob.append(sealed);
    return blob;
}

QString OfflineCupomSecurePayload::base64UrlEncode(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

QString OfflineCupomSecurePayload::buildRevealUrl(const CouponData &coupon, const QString &password,
                                                  const QString &baseUrl) {
    // Compression has to come before encryption, since encrypted bytes look random and would not
    // shrink.
    const QByteArray compressed = gzipCompress(plainPayloadJson(coupon), 6);
    QString text = base64UrlEncode(encrypt(password, compressed));
    // The equals signs are only padding and can be worked out again from the length: 4 bytes
    // encode to 8 characters, of which 2 are padding, so 6 remain.
    text.remove(u'=');
    return baseUrl + kPagePath + kFragmentPrefix + text;
}

// The arguments are taken by value and moved into the worker, so the caller's own objects may
// change or go away while the link is being built.
QCoro::Task<QString> OfflineCupomSecurePayload::buildRevealUrlInBackground(CouponData coupon, QString password,
                                                                           QString baseUrl) {
    // The worker answers the failure's text instead of throwing across threads.
    QFuture<std::pair<QString, QString>> work = QtConcurrent::run(
        [coupon = std::move(coupon), password = std::move(password), baseUrl = std::move(baseUrl)] {
            try {
                return std::pair<QString, QString>(buildRevealUrl(coupon, password, baseUrl), QString());
            } catch (const std::exception &error) {
                return std::pair<QString, QString>(QString(), QString::fromUtf8(error.what()));
            }
        });
    const std::pair<QString, QString> answer = co_await work;
    // The pair holds the link first and the error text second. An exception with an empty message
    // leaves both empty, so the link is tested as well and a general message stands in.
    if (!answer.second.isEmpty() || answer.first.isEmpty()) {
        throw crypto::CryptoError(answer.second.isEmpty() ? std::string("reveal link failed") : answer.second.toStdString());
    }
    co_return answer.first;
}

}  // namespace qv
