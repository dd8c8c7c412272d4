#pragma once

// The state behind an order's details: the load of the order with its
// authentication code and, for a sale, its financial status; the totals and
// profit switch; and what the receipt and payee actions do to the loaded
// header before they hand it on. One per open details page.
//
// A load never fails: an order that cannot be read leaves no header and no
// items. A second load started while one runs makes the older one's answers
// void, so the page always shows the newest read.
#include "core/state/notifier.h"
#include "domain/entities/user_account.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/printing/coupon_share.h"
#include "services/printing/cupom_service.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

struct OrderDetailsState {
    bool loading = false;
    // True once a load has ended (the page then shows the order, or its
    // empty state).
    bool loaded = false;
    bool sendImages = false;
    bool moneyShown = true;
    std::optional<QJsonObject> header;
    QList<QJsonObject> items;
    std::optional<QJsonObject> financialStatus;

    // The receipt actions act on an order that has a header or an item.
    bool actionsEnabled() const { return header.has_value() || !items.isEmpty(); }

    bool operator==(const OrderDetailsState &other) const = default;
};

class OrderDetailsController : public Notifier<OrderDetailsState> {
    Q_OBJECT
public:
    OrderDetailsController(QString numeroPedido, SalesLocalDataSource dataSource, QObject *parent = nullptr);

    // The number the page was opened with; the service is always asked with it.
    const QString &numeroPedido() const { return m_numeroPedido; }
    SalesLocalDataSource dataSource() const { return m_dataSource; }

    QCoro::Task<> load();
    QCoro::Task<> loadMoneyPreference();
    QCoro::Task<> toggleMoneyShown();
    void setSendImages(bool on);

    // ---- receipts ----
    // Reads the order again into the state (printing and previewing); a
    // failure is logged and the state stays as it was.
    QCoro::Task<> refreshForCoupon();
    // Writes the payment's authentication code (when the service has one)
    // and the two PIX QR options of the receipt settings into the header.
    QCoro::Task<> applyPaymentCodeAndPixOptions();
    // The logged-in user's name as the operator when the header names none
    // and the order was recorded by that user.
    void applyOperatorFallback(const std::optional<UserAccount> &user);
    // Marks a purchase's header for a user in restricted mode, so its receipt
    // shows no money.
    void applyRestrictedPurchaseMarks(bool restrictedUser);
    CupomRequest couponRequest(std::optional<CouponFormat> format = std::nullopt) const;
    // The order's photos for the share: the attachments whose names end in an
    // image extension, downloaded one after another; a failure ends the list.
    QCoro::Task<QList<CouponWhatsAppAttachment>> shareAttachments();

    // ---- payee ----
    // Saves the payee row on the order; true when the service took it.
    QCoro::Task<bool> applyPayeeRow(QString orderNumber, QJsonObject row);

    static bool sameUser(const QString &first, const QString &second);

private:
    void writeHeader(const std::function<void(QJsonObject &)> &change);

    QString m_numeroPedido;
    SalesLocalDataSource m_dataSource;
    int m_loadGeneration = 0;
};

}  // namespace qv
