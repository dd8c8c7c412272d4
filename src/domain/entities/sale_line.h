#pragma once

#include "core/crypto/crypto.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace qv {

// The three flows of the operation window: a purchase from a supplier, a sale
// to a client and a partner operation with a partner ("sócio").
enum class SaleFlowType { purchase, sale, partner };

// "SaleFlowType.purchase", "SaleFlowType.sale", "SaleFlowType.partner".
QString toString(SaleFlowType flow);
// The bare name: "purchase", "sale" or "partner".
QString saleFlowTypeName(SaleFlowType flow);

// What a line's weight discount takes away: the container (tare) or dirt and
// foreign matter (impurity).
enum class ItemPesoDescontoTipo { tara, impureza };

// "ItemPesoDescontoTipo.tara" / "ItemPesoDescontoTipo.impureza".
QString toString(ItemPesoDescontoTipo tipo);
// "TARA" / "IMPUREZA", as the service and the drafts store it.
QString itemPesoDescontoTipoApiValue(ItemPesoDescontoTipo tipo);

// Reads a stored or typed kind: "TARA" or "T" is a tare, "IMPUREZA",
// "IMPUREZAS" or "I" an impurity (any case, blanks around ignored); anything
// else, and nothing, is no kind.
std::optional<ItemPesoDescontoTipo> tryParseItemPesoDescontoTipo(const QVariant &value);
std::optional<ItemPesoDescontoTipo> tryParseItemPesoDescontoTipo(const QJsonValue &value);

// The receipt's detail line of a discount ("Tara: -12,5 kg · bruto 300 kg"), or
// nothing when the line has no positive discount of a known kind.
std::optional<QString> itemPesoDescontoCupomDetail(std::optional<double> descontoPeso,
                                                   const std::function<QString(double)> &formatter,
                                                   std::optional<double> pesoBruto,
                                                   std::optional<ItemPesoDescontoTipo> tipoDesconto,
                                                   const QString &unit);

// The discount as fields of an order item (each under a snake-case and a
// camel-case key); empty unless kind, a positive discount and a positive gross
// weight are all given.
QJsonObject itemPesoDescontoToApi(std::optional<double> descontoPeso, std::optional<double> pesoBruto,
                                  std::optional<ItemPesoDescontoTipo> tipoDesconto);

// A line total: quantity times unit price, rounded to cents the way the text
// "%.2f" rounds it.
double lineTotal(double quantity, double unitPrice);

// Replacement values for a line's copyWith; an absent value keeps the old one.
struct PurchaseLineChanges {
    std::optional<QString> material;
    std::optional<double> quantity;
    std::optional<double> unitPrice;
    std::optional<double> saleUnitPrice;
    std::optional<qint64> materialId;
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<ItemPesoDescontoTipo> tipoDesconto;
};

// One material line of a purchase. A value: equal when every field is equal.
struct PurchaseLine {
    QString id = crypto::uuidV4();  // line key
    QString material;               // material name as shown and sent
    double quantity = 0;
    double unitPrice = 0;
    double saleUnitPrice = 0;       // the material's sale price when the line was made
    std::optional<qint64> materialId;
    std::optional<qint64> serverItemId;  // stored item id of an order being edited
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<ItemPesoDescontoTipo> tipoDesconto;

    double total() const { return lineTotal(quantity, unitPrice); }
    // The id and the stored item id are always kept.
    PurchaseLine copyWith(const PurchaseLineChanges &changes) const;

    bool operator==(const PurchaseLine &other) const = default;
};

struct SaleLineChanges {
    std::optional<QString> material;
    std::optional<double> quantity;
    std::optional<double> unitPrice;
    std::optional<qint64> materialId;
    std::optional<qint64> serverItemId;
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<ItemPesoDescontoTipo> tipoDesconto;
};

// One material line of a sale.
struct SaleLine {
    QString id = crypto::uuidV4();
    QString material;
    double quantity = 0;
    double unitPrice = 0;
    std::optional<qint64> materialId;
    std::optional<qint64> serverItemId;
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<ItemPesoDescontoTipo> tipoDesconto;

    double total() const { return lineTotal(quantity, unitPrice); }
    // The id is always kept.
    SaleLine copyWith(const SaleLineChanges &changes) const;

    bool operator==(const SaleLine &other) const = default;
};

// One material line of a partner operation; a changed line is rebuilt whole
// with the old id.
struct PartnerLine {
    QString id = crypto::uuidV4();
    QString material;
    double quantity = 0;
    double purchaseUnitPrice = 0;
    double saleUnitPrice = 0;
    std::optional<qint64> materialId;

    bool operator==(const PartnerLine &other) const = default;
};

}  // namespace qv
