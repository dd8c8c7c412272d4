#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The receipt settings kept on this computer: the tenant's custom receipt
// footer, which the company profile hands over whenever it is read from the
// service, and the switches the receipt builder reads. Each value is read once
// per session and then served from memory; the receipt builder reads the
// memory synchronously, so callers load the values before they build.
class CouponPreferences {
public:
    static inline const QString kCustomFooterMessageKey = QStringLiteral("coupon_custom_footer_message");
    static inline const QString kPrintAuthQrOnlyKey = QStringLiteral("coupon_print_auth_qr_only");
    static inline const QString kRestrictedPrintEssentialsKey = QStringLiteral("coupon_restricted_print_essentials");
    static inline const QString kShowTaraImpurezaPurchaseKey = QStringLiteral("coupon_show_tara_impureza_purchase");
    static inline const QString kShowTaraImpurezaSaleKey = QStringLiteral("coupon_show_tara_impureza_sale");

    // Keeps the trimmed text as the custom footer of the current tenant (the
    // key, "__" and the trimmed client code in the local configuration file;
    // the bare key without a client code), or deletes it when the text is
    // empty. Never fails.
    static QCoro::Task<> syncFooterFromTenant(QString message);

    // The footer kept by the last sync of this run, if any.
    static std::optional<QString> cachedCustomFooter();
    // The configuration key of the current tenant's footer.
    static QString customFooterKey();

    // The tenant's custom footer, trimmed; empty when there is none or it
    // cannot be read. Read once, then from memory.
    static QCoro::Task<QString> getCustomFooterMessage();
    // Receipts reduced to the order and its authentication QR (default off).
    static QCoro::Task<bool> getPrintAuthQrOnly();
    // Restricted receipts reduced to the essentials (default off).
    static QCoro::Task<bool> getRestrictedPrintEssentials();
    // Purchase / sale receipts show each line's tare or impurity: "true" or
    // "1" (default off).
    static QCoro::Task<bool> getShowTaraImpurezaOnPurchase();
    static QCoro::Task<bool> getShowTaraImpurezaOnSale();
    // Loads every value above that the receipt builder reads synchronously.
    static QCoro::Task<> loadReceiptBuilderSettings();

    // What the receipt builder reads: the values in memory, the defaults
    // (off, no custom footer) before they are loaded.
    static QString cachedCustomFooterMessage();
    static bool cachedPrintAuthQrOnly();
    static bool cachedRestrictedPrintEssentials();
    static bool cachedShowTaraImpurezaOnPurchase();
    static bool cachedShowTaraImpurezaOnSale();
};

}  // namespace qv
