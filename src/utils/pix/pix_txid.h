#pragma once

#include <QString>

#include <optional>

namespace qv {

// A PIX transaction id of this system read back: "QV", the tenant code, "P"
// and the order number (QV12P4587).
struct QuarvexPixTxid {
    qint64 tenantCode = 0;  // at least 1
    QString orderNumber;    // decimal digits as read, leading zeros kept

    bool operator==(const QuarvexPixTxid &other) const = default;
};

// A label of an order recorded offline and not yet on the service ("OFF-"
// and the local number, any case). Its digits are no order of the service,
// so no transaction id, order code or order link is ever made from it.
bool isProvisionalOrderLabel(const QString &orderNumber);

// The id of an order: the given tenant code when it is 1 or more (a client code
// above 1000 is reduced by 1000), else the cached one. None without a tenant,
// without digits in the order number, for a provisional label, or when the id
// would not fit the payload.
std::optional<QString> composeQuarvexPixTxid(const QString &orderNumber,
                                             std::optional<qint64> tenantCode = std::nullopt);

// The text fit for the payload's transaction-id field: letters and digits only,
// 1 to 25 characters; "***" stays as it is.
std::optional<QString> sanitizePixTxidForEmv(const std::optional<QString> &text);

// The order's id with the cached tenant when the receipt option is on, else none.
std::optional<QString> resolvePixEmvTxid(bool includeOrderTxid, const QString &orderNumber);

// Reads an id of the QV form (blanks and hyphens between the parts allowed).
std::optional<QuarvexPixTxid> parseQuarvexPixTxid(const QString &text);

// A scanned text: the id itself, or the id inside a PIX payment payload.
std::optional<QuarvexPixTxid> tryParseQuarvexPixFromQr(const QString &text);

// The transaction-id field (62, sub-field 05) of a PIX payment payload.
std::optional<QString> extractPixEmvTxid(const QString &text);

bool looksLikePixEmvPayload(const QString &text);

// The tenant code of a stored client code ("1012", "QV1012", "qv-1012" and "12"
// all give 12); none when no positive code can be read.
std::optional<qint64> normalizeTenantCodeForPixTxid(const std::optional<QString> &text);

// Whether two codes name the same tenant (12 and 1012 do).
bool tenantCodesMatchForPixTxid(qint64 a, qint64 b);

namespace detail {
// The value of the first top-level field with the two-character id in a flat
// EMV field list; none when the list cannot be walked that far.
std::optional<QString> emvFindValue(const QString &text, const QString &id);
}  // namespace detail

}  // namespace qv
