#pragma once

// The in-memory state of CouponPreferences, shared by its source files.

#include "core/state/notifier.h"
#include "core/state/scope_lifetime.h"
#include "utils/receipts/coupon_layout_settings.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace qv::coupon_state {

// The values read from the configuration file, each with its loaded flag
// (an optional holds a value once loaded). Dropped with the session, so a
// new session reads the file's values again.
struct CouponSettingsCache {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    std::optional<std::optional<QString>> printerId;
    CouponFormat format = CouponFormat::a4;
    bool formatLoaded = false;
    std::map<CouponFormat, CouponLayoutSettings> layouts;
    std::set<CouponFormat> layoutLoaded;
    std::map<CouponFormat, CouponTemplateVariant> templates;
    std::set<CouponFormat> templateLoaded;
    std::optional<QString> footer;
    std::optional<QString> termoTexto;

    std::optional<bool> pixQrIncludeOrderTxid;
    std::optional<bool> pixQrIncludeAmount;
    std::optional<bool> escPosPixAfterFooterCut;
    std::optional<bool> escPosCutBeforeTermo;
    std::optional<bool> printTermoResponsabilidade;
    std::optional<bool> showTaraImpurezaPurchase;
    std::optional<bool> showTaraImpurezaSale;
    std::optional<bool> restrictedPrintEssentials;
    std::optional<bool> printAuthQrOnly;
    std::optional<bool> showSaldoDevedor;
    std::optional<bool> requirePixOnPurchaseFinalize;

    std::optional<QString> purchaseFinalizeReceipt;
    std::optional<QString> operationsPurchaseFinalizeReceipt;
    std::optional<QString> operationsSaleFinalizeReceipt;

    bool escPosLoaded = false;
    QString escPosHost;
    int escPosPort = 9100;
};

CouponSettingsCache &cache();

// The published values: they live as long as the process, so a listener
// keeps its connection across sessions.
struct CouponPublished {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::process;

    CouponPublished();

    Notifier<std::optional<QString>> printer;
    Notifier<CouponFormat> format{CouponFormat::a4};
    std::array<std::unique_ptr<Notifier<CouponLayoutSettings>>, 3> layouts;
    std::array<std::unique_ptr<Notifier<CouponTemplateVariant>>, 3> templates;
};

CouponPublished &published();

// The stored text; none when absent or the store cannot be read.
std::optional<QString> readSetting(const QString &key);
// Writes or (for none) deletes the key; a failure is logged and swallowed.
QCoro::Task<> writeSetting(QString key, std::optional<QString> value);

}  // namespace qv::coupon_state
