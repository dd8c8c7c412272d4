#pragma once

// The provisional receipt of an offline purchase: the receipt model the shared
// dispatcher prints. Its order number is the "OFF-" label, so no order QR,
// order link or PIX transaction id is made from it; in restricted mode the
// lines carry no prices and the full copy travels in the sealed reveal link.
#include "domain/entities/sale_line.h"
#include "offline/models/offline_pagamento_record.h"
#include "offline/storage/offline_database_models.h"
#include "utils/receipts/coupon_shared.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

namespace offline_receipt_text {
inline const QString kProvisional = QStringLiteral("*** COMPROVANTE PROVISORIO (SEM CONEXAO) ***");
inline const QString kSendLater = QStringLiteral("Envie este pedido quando a internet voltar.");
inline const QString kScanReveal =
    QStringLiteral("Escaneie o QR \"Dados do cupom\" e informe a senha para ver valores e PIX.");
inline const QString kAwaitingNumber = QStringLiteral("Aguardando envio para confirmar o numero do pedido.");
inline const QString kProvisionalOrderPrefix = QStringLiteral("Pedido (provisorio): ");
inline const QString kDefaultCompanyName = QStringLiteral("Quarvex Desktop");
inline const QString kBankAccountLabel = QStringLiteral("Conta bancaria");
}  // namespace offline_receipt_text

struct OfflinePurchaseCouponInput {
    // In restricted mode the local order number; none outside it.
    std::optional<QString> authCode;
    QList<PurchaseLine> lines;
    QList<OfflineMaterialRow> materials;
    QString orderLabel;  // "OFF-" and the local number
    std::optional<OfflinePagamentoRecord> payment;
    double total = 0;
    bool restricted = false;
    QString supplierName;
    QDateTime timestamp;
    // The company header lines; none reads the cached company profile.
    std::optional<QStringList> headerLines;
    // The custom footer; none takes the one the receipt settings hold in memory.
    std::optional<QString> customFooterMessage;
    // Restricted mode with a stored reveal password weaker than the rule:
    // asked for a new one (stored by it) before the link is made. None, or an
    // answer of none, prints the restricted receipt without the link.
    std::function<QCoro::Task<std::optional<QString>>()> renewRevealPassword;
};

// The unit of the line's material: by id, else by exact name; "" when unknown.
QString offlineUnitForLine(const PurchaseLine &line, const QList<OfflineMaterialRow> &materials);

// The quantity as the offline screens write it: "12,50 KG", "3,00 UN".
QString offlineReceiptQuantityText(double quantity, const QString &unit);

// A copy of the receipt with the payee's PIX key or bank account; unchanged
// for a payee with neither.
CouponData applyOfflinePaymentToCoupon(const OfflinePagamentoRecord &payment, const CouponData &coupon);

// The provisional footer, the custom footer appended.
QString buildOfflineProvisionalFooter(bool restricted, const std::optional<QString> &authCode,
                                      const std::optional<QString> &customFooterMessage = std::nullopt);

// The model without the reveal link. With full set, the lines keep their
// prices even in restricted mode (the copy the link carries).
CouponData buildOfflinePurchaseCouponModel(const OfflinePurchaseCouponInput &input, bool full = false);

// Makes the reveal link of a full copy; throws on failure.
using OfflineRevealLinkBuilder = std::function<QCoro::Task<QString>(CouponData full, QString password)>;

// The receipt to print. In restricted mode it reads the reveal password and,
// with one, adds the link built off the user-interface thread; a failure
// there leaves the receipt restricted without the link. A stored password
// weaker than the rule never seals a new link: the input's renewal gives the
// one to use.
QCoro::Task<CouponData> buildOfflinePurchaseCouponData(OfflinePurchaseCouponInput input,
                                                       OfflineRevealLinkBuilder linkBuilder = {});

}  // namespace qv
