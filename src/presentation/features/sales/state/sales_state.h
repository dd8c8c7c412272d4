#pragma once

#include "core/errors/user_facing_exception.h"
#include "core/state/clearable.h"
#include "domain/entities/material_item.h"
#include "domain/entities/price_tables_load_result.h"
#include "domain/entities/sale_line.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace qv {

// Table name to (material key to purchase price); a material key is the
// material's id, code or name as the service gave it.
using PriceTableMap = QMap<QString, QMap<QString, double>>;

// What SalesState::copyWith changes. A field that may be none takes a
// Clearable: left out it keeps its value, std::nullopt clears it. Every other
// field keeps its value when left out and can never become none.
struct SalesStateChanges {
    std::optional<QList<PurchaseLine>> purchases;
    std::optional<QList<SaleLine>> sales;
    std::optional<QList<PartnerLine>> partnerLines;
    std::optional<double> partnerShare;
    Clearable<QString> selectedClient;
    Clearable<QString> selectedSupplier;
    Clearable<QString> selectedPartner;
    Clearable<qint64> nextOrderNumber;
    std::optional<QList<MaterialItem>> materials;
    Clearable<QString> editingOrderNumber;
    Clearable<QString> editingOriginalOrderNumber;
    Clearable<SaleFlowType> editingFlow;
    Clearable<QDateTime> editingTimestamp;
    Clearable<QString> editingSessionId;
    Clearable<QString> editingSnapshotHash;
    std::optional<bool> editingIsPermuta;
    std::optional<PriceTableMap> priceTables;
    std::optional<QMap<QString, QString>> clientPriceTableAssignments;
    std::optional<QString> activePurchasePriceTable;
    std::optional<bool> restoredPurchaseDraft;
    std::optional<bool> restoredSaleDraft;
    std::optional<qint64> offlineImagensTick;
    std::optional<bool> isFinalizingOperation;
};

// Everything the operation window shows: the purchase, sale and partner lines
// side by side, their counterparties, the catalogue and price tables, and the
// order being edited. A value, replaced whole by the operation controller;
// equal when every field is equal.
struct SalesState {
    QList<PurchaseLine> purchases;
    QList<SaleLine> sales;
    QList<PartnerLine> partnerLines;
    double partnerShare = 0.5;  // the partner's fraction of the gross profit
    std::optional<QString> selectedClient;    // client of the sale
    std::optional<QString> selectedSupplier;  // supplier of the purchase
    std::optional<QString> selectedPartner;   // partner of the partner operation
    std::optional<qint64> nextOrderNumber;    // the service's next free order number
    QList<MaterialItem> materials;            // the active materials
    // The stored order being edited (drafts and editing).
    std::optional<QString> editingOrderNumber;
    std::optional<QString> editingOriginalOrderNumber;
    std::optional<SaleFlowType> editingFlow;
    std::optional<QDateTime> editingTimestamp;
    std::optional<QString> editingSessionId;
    std::optional<QString> editingSnapshotHash;
    bool editingIsPermuta = false;  // the edited sale is an exchange ("permuta")
    PriceTableMap priceTables = defaultPriceTables();
    QMap<QString, QString> clientPriceTableAssignments;  // normalised counterparty key to table name
    QString activePurchasePriceTable = tabelaPrecoPadrao();  // the table that prices new lines
    bool restoredPurchaseDraft = false;
    bool restoredSaleDraft = false;
    qint64 offlineImagensTick = 0;  // raised by one whenever a line's photos change
    bool isFinalizingOperation = false;  // an order submission is in progress

    // The state of a window that has loaded nothing.
    static const SalesState &initial();
    // Only the default table, with no prices.
    static PriceTableMap defaultPriceTables();

    SalesState copyWith(const SalesStateChanges &changes) const;

    // Sums of the rounded line totals, not rounded again.
    double purchaseTotal() const;
    double saleTotal() const;
    // Sum over the partner lines of what they sell for minus what they cost.
    double partnerGrossProfit() const;
    double partnerPartnerShare() const { return partnerGrossProfit() * partnerShare; }
    double partnerCompanyShare() const { return partnerGrossProfit() * (1 - partnerShare); }

    bool operator==(const SalesState &other) const = default;
};

// A submission refused or failed; the message is shown to the user unchanged.
class SalesSubmissionException : public UserFacingException {
public:
    using UserFacingException::UserFacingException;
};

}  // namespace qv
