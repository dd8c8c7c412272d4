#pragma once

// What the order details screen derives from an order's header and item rows:
// the type and its tests, the counterparty, the authentication code, totals,
// weight, profit, the payee and payment method, and the text forms of dates,
// quantities and statuses. Pure functions over the service's JSON; a value
// that is absent or unreadable gives the neutral value named at each one.
#include "core/utils/quantity_totals.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct OrderDetailsTexts {
    static inline const QString kMasked = QStringLiteral("••••••");
    static inline const QString kDefaultTypeLabel = QStringLiteral("Pedido");
    static inline const QString kMethodBank = QStringLiteral("Conta Bancária");
    static inline const QString kMethodPix = QStringLiteral("PIX");
    static inline const QString kMethodNone = QStringLiteral("Não informado");
};

// The header's value under the first key that holds one (not null), trimmed
// text; empty when none does.
QString orderHeaderFirstText(const QJsonObject &header, std::initializer_list<const char *> keys);
// The first non-blank of the keys, trimmed.
QString orderHeaderFirstNonBlank(const QJsonObject &header, std::initializer_list<const char *> keys);
// For each key in order the row's value as trimmed text; the first non-empty.
QString orderValueFromRow(const QJsonObject &row, std::initializer_list<const char *> keys);

// "type", else "tipo", as text (empty when absent).
QString orderRawType(const QJsonObject &header);
// The type label: the normalised "type", "Pedido" when blank.
QString orderTypeLabel(const QJsonObject &header);
bool orderLabelIsPurchase(const QString &typeLabel);
bool orderLabelIsSale(const QString &typeLabel);
// Whether the order is a sale for the test emission and the financial status:
// the upper-cased type holds a "V", or its normalised label reads "venda"
// (so the "sale" the sale submission sends counts).
bool orderIsSale(const QJsonObject &header);
// Whether the order is a purchase for the restricted view and the receipt
// marks: its normalised type reads "compra", or the orders list's purchase
// test recognises it ("entrada", "purchase", "C").
bool orderIsPurchaseForRestriction(const QJsonObject &header);

QString orderShownNumber(const QJsonObject &header, const QString &screenNumber);
QString orderAuthenticationCode(const QJsonObject &header);
std::optional<QString> orderCounterpartyLabel(const QString &typeLabel, const QJsonObject &header);
std::optional<QString> orderCounterpartyValue(const QJsonObject &header);
// The counterparty line's value as shown: the value, else the header's
// "clientName" as text when present, else "--".
QString orderCounterpartyShown(const QJsonObject &header);

// A loose number: a JSON number as it is, a text with a comma or a point as
// the decimal separator (parseServiceDecimal: "1.500" is 1.5, "12,5" is 12.5,
// "1.234,56" is 1234.56), anything else 0.
double orderDoubleValue(const QJsonValue &value);
double orderItemQuantity(const QJsonObject &item);
double orderItemShownQuantity(const QJsonObject &item);
double orderItemShownUnitPrice(const QJsonObject &item);
double orderItemRowTotal(const QJsonObject &item);
std::optional<double> orderItemFrozenSaleValue(const QJsonObject &item);
std::optional<double> orderItemSaleUnitPrice(const QJsonObject &item);
std::optional<double> orderItemAverageCost(const QJsonObject &item);
std::optional<QString> orderItemUnit(const QJsonObject &item);
std::optional<qint64> orderItemId(const QJsonObject &item);

double orderTotal(const QJsonObject &header, const QList<QJsonObject> &items);
// The weight sums the kilogram lines only (a line without a unit is one);
// lines in other units are totalled apart, each with its unit.
double orderTotalWeight(const QList<QJsonObject> &items);
QuantityTotals orderQuantityTotals(const QList<QJsonObject> &items);
double orderSaleProfit(const QList<QJsonObject> &items);
double orderPurchaseProfit(const QList<QJsonObject> &items);

// The payee saved on the order, from its header.
struct OrderPayee {
    QString name;
    QString pixKey;
    QString contact;
    QString document;
    QString keyType;
    QString paymentType;  // lower-cased
    QString bankName;
    QString bankCode;
    QString agency;
    QString account;
    QString accountType;

    bool paidToBank() const;
    bool paidByPix() const;
    QString methodLabel() const;
};
OrderPayee orderPayee(const QJsonObject &header);

QString formatOrderMoney(double value);
QString formatOrderTimestamp(const QJsonValue &value);
QString formatFinancialDate(const QJsonValue &value);
QString financialStatusLabel(const QJsonValue &value);
// Two decimals with the decimal comma: "465,20", "1.234,50".
QString formatOrderWeight(double kilograms);
// "Itens: 3 | Peso total: 464,20 kg", then " | 22 UN" for each counted unit.
QString formatOrderItemsAndWeight(const QList<QJsonObject> &items);
// A quantity shown on an item line: "12" when whole, else "12,50".
QString formatEditableDouble(double value);
QString formatQuantityLabel(const std::optional<QString> &unit, double value);

}  // namespace qv
