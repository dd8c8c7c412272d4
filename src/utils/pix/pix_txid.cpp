/*
 * Builds the transaction id that ties a PIX payment to an order, and reads it back from typed or
 * scanned text. Composing takes the tenant from the caller, or else from PixTxidCache, joins it
 * with the digits of the order number and lets sanitizePixTxidForEmv enforce the length. Reading
 * goes the other way: a scanned text is tried as an id first, then as a payload whose fields are
 * walked down to the id. Both directions reduce client codes with one helper, so 1012 and 12 end
 * up as the same tenant.
 */
#include "utils/pix/pix_txid.h"

#include "utils/pix/pix_txid_cache.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

constexpr int kMaxTxidLength = 25;
constexpr qint64 kClientCodeOffset = 1000;
const QString kNoTxid = u"***"_s;

// QChar::isDigit would also accept digits of other scripts, which have no place in the payload's
// ASCII text.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiAlnum(QChar c) {
    return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString keepAsciiAlnum(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (isAsciiAlnum(c)) {
            out.append(c);
        }
    }
    return out;
}

QString keepDigits(const QString &text) {
    QString out;
    for (QChar c : text) {
        if (isAsciiDigit(c)) {
            out.append(c);
        }
    }
    return out;
}

// A client code above 1000 is the tenant id plus 1000.
qint64 reduceClientCode(qint64 value) { return value > kClientCodeOffset ? value - kClientCodeOffset : value; }

// An empty text, zero, or a number above the qint64 range (9223372036854775807) gives none, so
// callers need no overflow check of their own.
std::optional<qint64> readPositive(const QString &digits) {
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || value < 1) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool isProvisionalOrderLabel(const QString &orderNumber) {
    return orderNumber.trimmed().startsWith(u"OFF-"_s, Qt::CaseInsensitive);
}

// Order "4587" with code 1012 gives tenant 12 and the id QV12P4587.
std::optional<QString> composeQuarvexPixTxid(const QString &orderNumber, std::optional<qint64> tenantCode) {
    if (isProvisionalOrderLabel(orderNumber)) {
        return std::nullopt;
    }
    std::optional<qint64> tenant;
    if (tenantCode && *tenantCode >= 1) {
        tenant = reduceClientCode(*tenantCode);
    } else {
        // The cached code was already reduced by normalizeTenantCodeForPixTxid. It is none until
        // PixTxidCache::ensureLoaded has found a code, and then no id is made.
        tenant = PixTxidCache::tenantCode();
    }
    if (!tenant || *tenant < 1) {
        return std::nullopt;
    }
    const QString digits = keepDigits(orderNumber.trimmed());
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    // With tenant 12 the prefix QV12P takes 5 of the 25 characters, so an order number of up to 20
    // digits fits and a longer one gives none.
    return sanitizePixTxidForEmv(u"QV"_s + QString::number(*tenant) + u"P"_s + digits);
}

std::optional<QString> sanitizePixTxidForEmv(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // This test must come before the cleaning, which would strip the asterisks and leave nothing.
    if (trimmed == kNoTxid) {
        return kNoTxid;
    }
    const QString cleaned = keepAsciiAlnum(trimmed);
    // A long id is refused, not cut: a shortened order number would point to another order.
    if (cleaned.isEmpty() || cleaned.size() > kMaxTxidLength) {
        return std::nullopt;
    }
    return cleaned;
}

std::optional<QString> resolvePixEmvTxid(bool includeOrderTxid, const QString &orderNumber) {
    if (!includeOrderTxid) {
        return std::nullopt;
    }
    return composeQuarvexPixTxid(orderNumber);
}

std::optional<QuarvexPixTxid> parseQuarvexPixTxid(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }

    // Accepts "qv-1012 - P 4587" as tenant 12, order "4587". A text that matches here is decided
    // here and never reaches the loose form below.
    static const QRegularExpression strict(
        uR"(^QV\s*-?\s*([0-9]+)\s*-?\s*P\s*-?\s*([0-9]+)$)"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch strictMatch = strict.match(trimmed);
    if (strictMatch.hasMatch()) {
        const std::optional<qint64> raw = readPositive(strictMatch.captured(1));
        if (!raw) {
            return std::nullopt;
        }
        const qint64 tenant = reduceClientCode(*raw);
        const QString order = strictMatch.captured(2);
        // Composing the id again rejects one that would exceed the payload's length. The tenant is
        // at least 1 at this point, so the cache is not consulted.
        if (!composeQuarvexPixTxid(order, tenant)) {
            return std::nullopt;
        }
        return QuarvexPixTxid{tenant, order};
    }

    // Other separators are dropped before matching, so "QV12/P4587" is read as QV12P4587.
    static const QRegularExpression loose(uR"(^QV([0-9]+)P([0-9]+)$)"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch looseMatch = loose.match(keepAsciiAlnum(trimmed));
    if (!looseMatch.hasMatch()) {
        return std::nullopt;
    }
    const std::optional<qint64> raw = readPositive(looseMatch.captured(1));
    if (!raw) {
        return std::nullopt;
    }
    return QuarvexPixTxid{reduceClientCode(*raw), looseMatch.captured(2)};
}

namespace detail {

// Each field is two characters of id, two of length, then the value: "000201" is field 00 with the
// value "01", and the next field starts at position 6.
std::optional<QString> emvFindValue(const QString &text, const QString &id) {
    qsizetype position = 0;
    while (text.size() - position >= 4) {
        const QString fieldId = text.mid(position, 2);
        const QString lengthText = text.mid(position + 2, 2);
        // Both characters are checked because toInt would also take a sign, and a negative length
        // would break the walk.
        if (!isAsciiDigit(lengthText[0]) || !isAsciiDigit(lengthText[1])) {
            return std::nullopt;
        }
        const qsizetype length = lengthText.toInt();
        if (position + 4 + length > text.size()) {
            return std::nullopt;
        }
        if (fieldId == id) {
            return text.mid(position + 4, length);
        }
        position += 4 + length;
    }
    return std::nullopt;
}

}  // namespace detail

std::optional<QString> extractPixEmvTxid(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 20 || !trimmed.startsWith(u"000201"_s)) {
        return std::nullopt;
    }
    // The id is nested: in "62070503***" field 62 holds the 7 characters "0503***", whose
    // sub-field 05 holds "***".
    const std::optional<QString> additional = detail::emvFindValue(trimmed, u"62"_s);
    if (!additional || additional->isEmpty()) {
        return std::nullopt;
    }
    return detail::emvFindValue(*additional, u"05"_s);
}

std::optional<QuarvexPixTxid> tryParseQuarvexPixFromQr(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // A payload starts with digits and an id with QV, so trying the id first cannot misread a
    // payload.
    if (std::optional<QuarvexPixTxid> direct = parseQuarvexPixTxid(trimmed)) {
        return direct;
    }
    const std::optional<QString> txid = extractPixEmvTxid(trimmed);
    if (!txid || *txid == kNoTxid) {
        return std::nullopt;
    }
    return parseQuarvexPixTxid(*txid);
}

bool looksLikePixEmvPayload(const QString &text) {
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(u"000201"_s) && trimmed.contains(u"BR.GOV.BCB.PIX"_s);
}

std::optional<qint64> normalizeTenantCodeForPixTxid(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    QString value = text->trimmed();
    if (value.isEmpty()) {
        return std::nullopt;
    }
    if (value.startsWith(u"QV"_s, Qt::CaseInsensitive)) {
        value.remove(0, 2);
        if (!value.isEmpty() && (value[0].isSpace() || value[0] == u'-')) {
            value.remove(0, 1);
        }
    }
    const QString digits = keepDigits(value);
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<qint64> code = readPositive(digits);
    if (!code) {
        return std::nullopt;
    }
    return reduceClientCode(*code);
}

bool tenantCodesMatchForPixTxid(qint64 a, qint64 b) {
    // Codes below 1 name no tenant, so two zeros do not match either.
    if (a < 1 || b < 1) {
        return false;
    }
    if (a == b) {
        return true;
    }
    return reduceClientCode(a) == reduceClientCode(b);
}

}  // namespace qv
