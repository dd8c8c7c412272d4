#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The receipt settings kept on this computer. For now only the tenant's custom
// receipt footer, which the company profile hands over whenever it is read
// from the service; the receipt settings screen builds on it.
class CouponPreferences {
public:
    static inline const QString kCustomFooterMessageKey = QStringLiteral("coupon_custom_footer_message");

    // Keeps the trimmed text as the custom footer of the current tenant (the
    // key, "__" and the trimmed client code in the local configuration file;
    // the bare key without a client code), or deletes it when the text is
    // empty. Never fails.
    static QCoro::Task<> syncFooterFromTenant(QString message);

    // The footer kept by the last sync of this run, if any.
    static std::optional<QString> cachedCustomFooter();
    // The configuration key of the current tenant's footer.
    static QString customFooterKey();
};

}  // namespace qv
