#pragma once

#include "domain/entities/material_item.h"
#include "presentation/features/sales/controller/sales_controller.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// The guards of a purchase line's price: the material's sale price is the
// ceiling of what the yard pays, and prices that differ from the supplier's
// table are confirmed before the purchase is finalized.

inline const QString kPurchasePriceConflictTitle = QStringLiteral("Preço de compra inválido");
inline const QString kPurchaseDivergenceTitle = QStringLiteral("Divergência de preço na compra");
inline const QString kAtualizarPrecosTitle = QStringLiteral("Atualizar preços");

using PurchasePriceDivergence = SalesController::PurchasePriceDivergence;

// "R$ 1.234,50", the purchase screens' money text.
QString purchaseCurrencyText(double value);

// The material's sale price: the ceiling of its purchase price.
double resolvePurchaseSaleReference(const MaterialItem &material);
// Whether the price may be used: always without a sale price or without a
// price; otherwise only up to the sale price plus 0.0001.
bool purchasePriceWithinSaleReference(double saleReference, double purchaseUnitPrice);

// Shows why a price above the sale price is refused; nobody waits for it.
void showPurchasePriceConflictDialog(QWidget *context, const QString &material, double purchaseUnitPrice,
                                     double saleReference);
// True when the price may be used; false after showing the conflict dialog.
bool validatePurchaseLinePricing(QWidget *context, const MaterialItem &material, double purchaseUnitPrice);
// Why a batch line at that price may not be added: a price of 0 or less, or
// one above the sale price ("Não é possível comprar … Venda atual: …"); none
// when it may.
std::optional<QString> purchaseBatchLineRefusal(const MaterialItem &material, double purchaseUnitPrice);

// After a supplier change on a purchase with lines: true to take the new
// table's prices, false to keep them, none when dismissed.
QCoro::Task<std::optional<bool>> perguntarAtualizarPrecosCompraTabela(QWidget *context);

// The rows of the divergence dialog: one per divergence for the first ten,
// then how many more there are.
QStringList purchaseDivergenceRows(const QList<PurchasePriceDivergence> &divergences);
// True at once without divergences; otherwise only when the operator
// confirms them ("Confirmar e continuar").
QCoro::Task<bool> confirmPurchasePriceDivergence(QWidget *context, std::optional<QString> supplier,
                                                 QString tableName, QList<PurchasePriceDivergence> divergences);

}  // namespace qv
