#pragma once

#include "presentation/features/sales/state/sales_state.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <optional>

namespace qv {

// Whose operation a draft is: the tenant's client code and the user. A draft
// is restored only for its owner, so another unit or login never gets lines
// with another unit's materials.
struct SalesDraftOwner {
    QString codigoCliente;  // trimmed; empty without a unit
    QString usuario;        // the user's id as text; empty without a login

    // The unit and user signed in now.
    static SalesDraftOwner current();

    bool operator==(const SalesDraftOwner &other) const = default;
};

// What the restore of one flow's draft found.
struct SalesDraftRestore {
    bool found = false;  // a readable draft of this owner was there
    std::optional<QString> counterparty;
    QList<PurchaseLine> purchases;
    QList<SaleLine> sales;
    // The editing session it carried, when one was taken (see restoreDrafts).
    bool editingTaken = false;
    std::optional<QString> editingOrderNumber;
    std::optional<QString> editingOriginalOrderNumber;
    std::optional<QDateTime> editingTimestamp;
    std::optional<QString> editingSessionId;
    std::optional<QString> editingSnapshotHash;
    bool editingIsPermuta = false;
};

// The local drafts of the purchase and the sale of the operation window, in the
// key-value preferences under "compra_temp" and "venda_temp", and the editing
// session's hash and id that travel in them.
//
// Each draft carries its owner. On restore each flow is read on its own: a
// draft that does not read is moved aside under a key of its own (never
// overwritten by the next write), and a draft of another owner is moved to that
// owner's key and offered again only when that owner is back.
class SalesDrafts {
public:
    static inline const QString kPurchaseKey = QStringLiteral("compra_temp");
    static inline const QString kSaleKey = QStringLiteral("venda_temp");

    // -- writing (never raises) --
    // The flow's draft document; none when its line list is empty.
    static std::optional<QByteArray> buildPurchaseDraft(const SalesState &state, const SalesDraftOwner &owner);
    static std::optional<QByteArray> buildSaleDraft(const SalesState &state, const SalesDraftOwner &owner);
    // Stores the flow's draft of the state, or removes the key when it has no lines.
    static void persist(SaleFlowType flow, const SalesState &state, const SalesDraftOwner &owner);
    static void clear(SaleFlowType flow);
    // Moves both stored drafts to their owner's keys, so they are offered again
    // only to that owner and the next writes do not replace them.
    static void keepAsideForOwner();
    // A draft of this owner is stored (under the flow's key or kept aside).
    static bool hasDraftOf(const SalesDraftOwner &owner);
    // The line keys of every readable draft stored, whoever its owner (a unit
    // left with its drafts set aside): their photos stay while the draft may
    // come back.
    static QSet<QString> storedLineIds();

    // -- restoring (never raises) --
    static SalesDraftRestore restorePurchase(const SalesDraftOwner &owner, const QList<MaterialItem> &materials);
    static SalesDraftRestore restoreSale(const SalesDraftOwner &owner, const QList<MaterialItem> &materials);

    // -- editing session --
    // The editing meta of the state for that flow (members in draft order).
    static QByteArray buildDraftEditingMeta(const SalesState &state, SaleFlowType flow);
    // 8 lower-case hex digits of the 32-bit FNV-1a hash of the text's UTF-16 units.
    static QString stableHashHex(const QString &text);
    // The text the snapshot hash is taken of (exposed for its tests).
    static QString editingSnapshotText(const std::optional<QString> &counterparty, SaleFlowType flow,
                                       const QList<PartnerLine> &partnerLines, const QList<PurchaseLine> &purchases,
                                       const QList<SaleLine> &sales);
    static QString buildEditingSnapshotHash(const std::optional<QString> &counterparty, SaleFlowType flow,
                                            const QList<PartnerLine> &partnerLines,
                                            const QList<PurchaseLine> &purchases, const QList<SaleLine> &sales);
    // "<flow>_<trimmed number>_<milliseconds since the epoch>".
    static QString buildEditingSessionId(const QString &orderNumber, SaleFlowType flow, qint64 epochMilliseconds);

    // -- readers shared with the editing of stored orders --
    // "" for null or undefined, else the value's text trimmed.
    static QString stringValue(const QJsonValue &value);
    // A number as it is; text read as this system reads numbers (parseToDouble); else 0.
    static double parseTempDouble(const QJsonValue &value);
    // A number or a text read as above, kept when greater than 0; else none.
    static std::optional<double> parseNullableDouble(const QJsonValue &value);
    // Trimmed, case-insensitive "purchase", "sale" or "partner".
    static std::optional<SaleFlowType> parseSaleFlowType(const QJsonValue &value);
    // The raw id when it reads as an integer above 0, else the id of the first
    // material of that name (case-insensitive) whose id is one.
    static std::optional<qint64> resolveMaterialId(const QString &name, const QJsonValue &rawId,
                                                   const QList<MaterialItem> &materials);
    // None for null or blank text; the first blank becomes "T"; a text with "Z"
    // or a zone offset is converted to local time; other text is local.
    static std::optional<QDateTime> parseDateTime(const QJsonValue &value);
    // A boolean as it is; "1", "true", "yes" or "sim" (trimmed, any case).
    static bool parseBool(const QJsonValue &value);
    // An integer above 0: numbers truncated, text parsed as an integer.
    static std::optional<qint64> parseNullableInt(const QJsonValue &value);
};

}  // namespace qv
