#include "utils/preferences/coupon_preferences.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>
#include <map>

namespace qv {

namespace {

// The footer belongs to the tenant of the session.
struct CouponFooterCache {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    std::optional<QString> footer;
};

CouponFooterCache &couponFooterCache() { return AppScope::root().get<CouponFooterCache>(); }

// The switches of the receipt builder, read once per session.
struct CouponSwitchCache {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    std::optional<bool> printAuthQrOnly;
    std::optional<bool> restrictedPrintEssentials;
    std::optional<bool> showTaraImpurezaPurchase;
    std::optional<bool> showTaraImpurezaSale;
    std::optional<bool> showSaldoDevedor;
    std::optional<bool> escPosPixAfterFooterCut;
    std::optional<bool> escPosCutBeforeTermo;
    std::optional<bool> printTermoResponsabilidade;
    std::optional<QString> termoResponsabilidadeTexto;
    std::optional<QString> purchaseFinalizeReceipt;
    std::optional<bool> requirePixOnPurchaseFinalize;
    std::optional<bool> pixQrIncludeAmount;
    std::optional<bool> pixQrIncludeOrderTxid;
};

struct CouponLayoutCache {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    std::map<CouponFormat, CouponLayoutSettings> layouts;
};

CouponLayoutCache &couponLayoutCache() { return AppScope::root().get<CouponLayoutCache>(); }

CouponSwitchCache &couponSwitchCache() { return AppScope::root().get<CouponSwitchCache>(); }

// "true" in any case, trimmed; with acceptOne also "1". Absent or unreadable
// is off.
bool readSwitchSetting(const QString &key, bool acceptOne) {
    try {
        const std::optional<QString> stored = LocalAppConfigStore::readString(key);
        if (!stored) {
            return false;
        }
        const QString text = stored->trimmed().toLower();
        return text == QStringLiteral("true") || (acceptOne && text == QStringLiteral("1"));
    } catch (...) {
        debugPrint(QStringLiteral("CouponPreferences: erro ao ler ") + key + QStringLiteral(": ") +
                   describeException(std::current_exception()));
        return false;
    }
}

bool cachedSwitch(std::optional<bool> &slot, const QString &key, bool acceptOne) {
    if (!slot) {
        slot = readSwitchSetting(key, acceptOne);
    }
    return *slot;
}

// The stored text, trimmed; none when absent, blank or unreadable.
std::optional<QString> readTrimmedSetting(const QString &key) {
    try {
        const std::optional<QString> stored = LocalAppConfigStore::readString(key);
        if (!stored || stored->trimmed().isEmpty()) {
            return std::nullopt;
        }
        return stored->trimmed();
    } catch (...) {
        debugPrint(QStringLiteral("CouponPreferences: erro ao ler ") + key + QStringLiteral(": ") +
                   describeException(std::current_exception()));
        return std::nullopt;
    }
}

QCoro::Task<> writeSetting(QString key, QString value) {
    try {
        co_await LocalAppConfigStore::writeString(key, value);
    } catch (...) {
        debugPrint(QStringLiteral("CouponPreferences: erro ao salvar ") + key + QStringLiteral(": ") +
                   describeException(std::current_exception()));
    }
}

QString normalisedFinalizeReceipt(const std::optional<QString> &stored) {
    const QString text = stored.value_or(QString()).trimmed().toLower();
    if (text == QStringLiteral("imprimir")) {
        return text;
    }
    if (text == QStringLiteral("nao_imprimir") || text == QStringLiteral("não_imprimir")) {
        return QStringLiteral("nao_imprimir");
    }
    return QStringLiteral("perguntar");
}

}  // namespace

QString CouponPreferences::customFooterKey() {
    // The tenant's key as the company data scope theirs.
    return CompanyPreferences::scopedStorageKey(kCustomFooterMessageKey);
}

QCoro::Task<> CouponPreferences::syncFooterFromTenant(QString message) {
    try {
        const QString text = message.trimmed();
        const QString key = customFooterKey();
        couponFooterCache().footer = text;
        if (text.isEmpty()) {
            co_await LocalAppConfigStore::deleteKey(key);
        } else {
            co_await LocalAppConfigStore::writeString(key, text);
        }
    } catch (...) {
        debugPrint(QStringLiteral("CouponPreferences: erro ao sincronizar rodape do cupom: ") +
                   describeException(std::current_exception()));
    }
}

std::optional<QString> CouponPreferences::cachedCustomFooter() { return couponFooterCache().footer; }

QCoro::Task<QString> CouponPreferences::getCustomFooterMessage() {
    CouponFooterCache &cache = couponFooterCache();
    if (!cache.footer) {
        try {
            co_await LocalAppConfigStore::ensureLoaded();
            cache.footer = LocalAppConfigStore::readString(customFooterKey()).value_or(QString()).trimmed();
        } catch (...) {
            debugPrint(QStringLiteral("CouponPreferences: erro ao ler rodape do cupom: ") +
                       describeException(std::current_exception()));
            cache.footer = QString();
        }
    }
    co_return QString(*couponFooterCache().footer);
}

QCoro::Task<bool> CouponPreferences::getPrintAuthQrOnly() {
    co_return cachedSwitch(couponSwitchCache().printAuthQrOnly, kPrintAuthQrOnlyKey, false);
}

QCoro::Task<bool> CouponPreferences::getRestrictedPrintEssentials() {
    co_return cachedSwitch(couponSwitchCache().restrictedPrintEssentials, kRestrictedPrintEssentialsKey, false);
}

QCoro::Task<bool> CouponPreferences::getShowTaraImpurezaOnPurchase() {
    co_return cachedSwitch(couponSwitchCache().showTaraImpurezaPurchase, kShowTaraImpurezaPurchaseKey, true);
}

QCoro::Task<bool> CouponPreferences::getShowTaraImpurezaOnSale() {
    co_return cachedSwitch(couponSwitchCache().showTaraImpurezaSale, kShowTaraImpurezaSaleKey, true);
}

QCoro::Task<bool> CouponPreferences::getEscPosPixAfterFooterCut() {
    co_return cachedSwitch(couponSwitchCache().escPosPixAfterFooterCut, kEscPosPixAfterFooterCutKey, false);
}

QCoro::Task<bool> CouponPreferences::getEscPosCutBeforeTermo() {
    co_return cachedSwitch(couponSwitchCache().escPosCutBeforeTermo, kEscPosCutBeforeTermoKey, false);
}

QCoro::Task<bool> CouponPreferences::getPrintTermoResponsabilidade() {
    co_return cachedSwitch(couponSwitchCache().printTermoResponsabilidade, kPrintTermoResponsabilidadeKey, false);
}

QCoro::Task<QString> CouponPreferences::getTermoResponsabilidadeTexto() {
    auto &slot = couponSwitchCache().termoResponsabilidadeTexto;
    if (!slot) {
        try {
            slot = LocalAppConfigStore::readString(kTermoResponsabilidadeTextoKey).value_or(QString()).trimmed();
        } catch (...) {
            debugPrint(QStringLiteral("CouponPreferences: erro ao ler ") + kTermoResponsabilidadeTextoKey +
                       QStringLiteral(": ") + describeException(std::current_exception()));
            slot = QString();
        }
    }
    co_return QString(*slot);
}

QCoro::Task<CouponLayoutSettings> CouponPreferences::getLayoutSettings(CouponFormat format) {
    auto &layouts = couponLayoutCache().layouts;
    if (const auto found = layouts.find(format); found != layouts.end()) {
        co_return CouponLayoutSettings(found->second);
    }
    CouponLayoutSettings settings = CouponLayoutSettings::defaultsFor(format);
    try {
        const std::optional<QString> stored = LocalAppConfigStore::readString(kLayoutKeyPrefix + couponFormatName(format));
        if (stored && !stored->trimmed().isEmpty()) {
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
            if (error.error == QJsonParseError::NoError && document.isObject()) {
                settings = CouponLayoutSettings::fromJson(document.object());
            }
        }
    } catch (...) {
        debugPrint(QStringLiteral("CouponPreferences: erro ao ler layout do cupom: ") +
                   describeException(std::current_exception()));
    }
    couponLayoutCache().layouts[format] = settings;
    co_return settings;
}

QCoro::Task<> CouponPreferences::saveLayoutSettings(CouponFormat format, CouponLayoutSettings settings) {
    couponLayoutCache().layouts[format] = settings;
    try {
        const QString text = QString::fromUtf8(QJsonDocument(settings.toJson()).toJson(QJsonDocument::Compact));
        co_await LocalAppConfigStore::writeString(kLayoutKeyPrefix + couponFormatName(format), text);
    } catch (...) {
        debugPrint(QStringLiteral("CouponPreferences: erro ao salvar layout do cupom: ") +
                   describeException(std::current_exception()));
    }
}

QCoro::Task<bool> CouponPreferences::getShowSaldoDevedorAposAbatimento() {
    std::optional<bool> &slot = couponSwitchCache().showSaldoDevedor;
    if (!slot) {
        try {
            const QString text = LocalAppConfigStore::readString(kShowSaldoDevedorKey).value_or(QString()).trimmed().toLower();
            slot = !(text == QStringLiteral("false") || text == QStringLiteral("0") || text == QStringLiteral("off"));
        } catch (...) {
            slot = true;
        }
    }
    co_return *couponSwitchCache().showSaldoDevedor;
}

QCoro::Task<std::optional<QString>> CouponPreferences::getLastPurchaseReceiptAction() {
    co_return readTrimmedSetting(kLastPurchaseReceiptActionKey);
}

QCoro::Task<> CouponPreferences::setLastPurchaseReceiptAction(QString action) {
    co_await writeSetting(kLastPurchaseReceiptActionKey, action.trimmed());
}

QCoro::Task<QString> CouponPreferences::getOperationsPurchaseFinalizeReceipt() {
    std::optional<QString> &slot = couponSwitchCache().purchaseFinalizeReceipt;
    if (!slot) {
        slot = normalisedFinalizeReceipt(readTrimmedSetting(kOperationsPurchaseFinalizeReceiptKey));
    }
    co_return QString(*couponSwitchCache().purchaseFinalizeReceipt);
}

QCoro::Task<bool> CouponPreferences::getRequirePixOnPurchaseFinalize() {
    co_return cachedSwitch(couponSwitchCache().requirePixOnPurchaseFinalize, kRequirePixOnPurchaseFinalizeKey, false);
}

QCoro::Task<> CouponPreferences::setRequirePixOnPurchaseFinalize(bool required) {
    couponSwitchCache().requirePixOnPurchaseFinalize = required;
    const QString text = required ? QStringLiteral("true") : QStringLiteral("false");
    co_await writeSetting(kRequirePixOnPurchaseFinalizeKey, text);
}

QCoro::Task<bool> CouponPreferences::getPixQrIncludeAmount() {
    co_return cachedSwitch(couponSwitchCache().pixQrIncludeAmount, kPixQrIncludeAmountKey, true);
}

QCoro::Task<bool> CouponPreferences::getPixQrIncludeOrderTxid() {
    std::optional<bool> &slot = couponSwitchCache().pixQrIncludeOrderTxid;
    if (!slot) {
        const QString text = readTrimmedSetting(kPixQrIncludeOrderTxidKey).value_or(QString()).toLower();
        slot = !(text == QStringLiteral("false") || text == QStringLiteral("0") || text == QStringLiteral("off"));
    }
    co_return *couponSwitchCache().pixQrIncludeOrderTxid;
}

QCoro::Task<> CouponPreferences::loadReceiptBuilderSettings() {
    co_await getShowSaldoDevedorAposAbatimento();
    co_await getCustomFooterMessage();
    co_await getPrintAuthQrOnly();
    co_await getRestrictedPrintEssentials();
    co_await getShowTaraImpurezaOnPurchase();
    co_await getShowTaraImpurezaOnSale();
}

QString CouponPreferences::cachedCustomFooterMessage() {
    return couponFooterCache().footer.value_or(QString()).trimmed();
}

bool CouponPreferences::cachedPrintAuthQrOnly() { return couponSwitchCache().printAuthQrOnly.value_or(false); }

bool CouponPreferences::cachedRestrictedPrintEssentials() {
    return couponSwitchCache().restrictedPrintEssentials.value_or(false);
}

bool CouponPreferences::cachedShowTaraImpurezaOnPurchase() {
    return couponSwitchCache().showTaraImpurezaPurchase.value_or(false);
}

bool CouponPreferences::cachedShowSaldoDevedorAposAbatimento() {
    return couponSwitchCache().showSaldoDevedor.value_or(true);
}

bool CouponPreferences::cachedShowTaraImpurezaOnSale() {
    return couponSwitchCache().showTaraImpurezaSale.value_or(false);
}

}  // namespace qv
