#pragma once

// What one row of the orders list shows and offers, as values: the texts the
// row paints and the entries of its action menu by the user's rights. No
// widget: the list's delegate and the row's menu both read these.

#include "domain/entities/order_summary.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace qv {

// The rights the row's menu depends on, read from the access rules when the
// menu opens (and again when an entry is chosen).
struct OrderRowRights {
    bool canConfirmOrderPayment = false;
    bool canEditOrder = false;
    bool canDeleteOrder = false;
    bool canOrderAttachments = false;
    bool canGenerateOrderTermo = false;
};

struct OrderRowMenuEntry {
    QString id;
    QString label;
    QString iconName;
    bool destructive = false;
    bool operator==(const OrderRowMenuEntry &other) const = default;
};

struct OrderRowTexts {
    static inline const QString kHiddenTotal = QStringLiteral("••••••");
    static inline const QString kNoClient = QStringLiteral("Não informado");
    static inline const QString kMenuTitle = QStringLiteral("Ações do pedido");
    static inline const QString kMenuTooltip = QStringLiteral("Ações do pedido");
    static inline const QString kEditing = QStringLiteral("Em edição");
};

// Pay/receive and the item check: a purchase or a sale, not paid, and the
// cashier's right.
bool showOrderPaymentMenuItem(bool paid, bool isPurchase, bool isSale, const OrderRowRights &rights);

// The menu's entries in their fixed order, each only when it applies.
QList<OrderRowMenuEntry> orderRowMenuEntries(bool isMarked, bool paid, bool isPurchase, bool isSale,
                                             const OrderRowRights &rights);

// "R$ 1.234,50", or the six bullets for a purchase in restricted mode.
QString orderRowTotalText(const OrderSummary &order, bool restrictedPurchase);
// "Data: dd/MM/yyyy HH:mm:ss", "Data: --" without a date.
QString orderRowDateText(const OrderSummary &order);
// The recording operator's name; none when nothing names one.
std::optional<QString> orderRowOperatorLabel(const OrderSummary &order, const QString &currentLogin,
                                             const QString &currentUserName);
// Who the row acts as (deletion, digital term): the login, the display name,
// the operator, else "sistema".
QString orderRowActingUserName(const OrderSummary &order, const QString &currentLogin,
                               const QString &currentUserName);
// "Venda", "Compra" or empty (the sale test is asked first).
QString orderRowTypeWord(const OrderSummary &order);
// "#E64A19" for a sale, "#388E3C" for a purchase, none otherwise.
std::optional<QString> orderRowTypeColor(const OrderSummary &order);

}  // namespace qv
