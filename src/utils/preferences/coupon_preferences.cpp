/*
 * Serves the receipt and cash desk settings of this computer from a local store, with an in-memory
 * cache in front of most of them. A getter fills its cache slot from the store on first use, and a
 * setter changes the slot first and then writes the store. The cached functions never touch the
 * store, so they give defaults until a getter, a setter or reloadFromStore has filled the slot.
 * Layouts are also published through notifiers. Failed reads and writes of cached settings are
 * logged and otherwise ignored, whereas the cash desk configuration lets failures reach its
 * caller.
 */
#include "utils/preferences/coupon_preferences.h"

#include "core/errors/user_facing_exception.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/coupon_preferences_state.h"
#include "utils/preferences/local_app_config_store.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace coupon_state {

CouponSettingsCache &cache() { return AppScope::root().get<CouponSettingsCache>(); }

// Each notifier is created with its format's default, so listeners have a value before anything is
// loaded. The slot is the enum's numeric value, the same index layoutNotifier uses, and not the
// position in this loop.
CouponPublished::CouponPublished() {
    for (const CouponFormat format : {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58}) {
        const auto index = static_cast<std::size_t>(format);
        layouts[index] = std::make_unique<Notifier<CouponLayoutSettings>>(CouponLayoutSettings::defaultsFor(format));
        templates[index] = std::make_unique<Notifier<CouponTemplateVariant>>(CouponTemplateVariant::standard);
    }
}

// The notifiers are a separate scope entry from the settings cache, and reloadFromStore
// invalidates only the cache.
CouponPublished &published() { return AppScope::root().get<CouponPublished>(); }

// A failed read looks the same as an absent key. The getters then cache the default that follows
// from it and do not retry until the cache is invalidated.
std::optional<QString> readSetting(const QString &key) {
    try {
        return LocalAppConfigStore::readString(key);
    } catch (...) {
        debugPrint(u"CouponPreferences: erro ao ler "_s + key + u": "_s + describeException(std::current_exception()));
        return std::nullopt;
    }
}

// No value means the key is deleted. Errors end here, so a setter that has already changed the
// cache keeps its new value in memory even when the store did not take it. Key and value are taken
// by value because the coroutine may be suspended after the caller's own strings are gone.
QCoro::Task<> writeSetting(QString key, std::optional<QString> value) {
    try {
        if (value) {
            co_await LocalAppConfigStore::writeString(key, *value);
        } else {
            co_await LocalAppConfigStore::deleteKey(key);
        }
    } catch (...) {
        debugPrint(u"CouponPreferences: erro ao salvar "_s + key + u": "_s +
                   describeException(std::current_exception()));
    }
}

}  // namespace coupon_state

using coupon_state::cache;
using coupon_state::CouponSettingsCache;
using coupon_state::published;
using coupon_state::readSetting;
using coupon_state::writeSetting;

namespace {

// How a switch reads its stored text ("true" means the trimmed text in lower
// case equals "true").
enum class SwitchReading {
    trueOnly,         // true only
    trueOrOne,        // "true" or "1"
    onUnlessNotTrue,  // absent or blank: on; else true only
    onUnlessOff,      // "false", "0" or "off": off; anything else on
};

// What a switch's setter stores.
enum class SwitchWriting {
    trueOrFalse,    // "true" or "false"
    trueOrDelete,   // on: "true"; off deletes the key
    deleteOrFalse,  // on deletes the key; off: "false"
};

// Describes one switch as data, so a single getter, setter and cached reader serve them all. The
// key is held by reference and must outlive the entry. The slot is a pointer to member, resolved
// against cache() on each use, so it stays valid when the cache is replaced.
struct SwitchSetting {
    const QString &key;
    SwitchReading reading;
    SwitchWriting writing;
    // Used only by cachedSwitch before the store was read. It has to equal what the reading rule
    // gives for an absent key, otherwise the value would flip on first load: false for trueOnly
    // and trueOrOne, true for the other two.
    bool defaultValue;
    std::optional<bool> CouponSettingsCache::*slot;
};

bool readSwitchText(const std::optional<QString> &stored, SwitchReading reading) {
    // An absent key and a blank text both become the empty string, which is off for trueOnly and
    // trueOrOne and on for the other two. The text "yes" is on only under onUnlessOff, and " TRUE
    // " is on under every rule.
    const QString text = stored.value_or(QString()).trimmed().toLower();
    switch (reading) {
    case SwitchReading::trueOnly:
        return text == u"true"_s;
    case SwitchReading::trueOrOne:
        return text == u"true"_s || text == u"1"_s;
    case SwitchReading::onUnlessNotTrue:
        return text.isEmpty() || text == u"true"_s;
    case SwitchReading::onUnlessOff:
        return !(text == u"false"_s || text == u"0"_s || text == u"off"_s);
    }
    return false;
}

// The empty optional tells writeSetting to delete the key. Writing and reading rules must be
// paired so that a deleted key reads back as the value that was set: trueOrDelete needs a rule
// where absent is off, deleteOrFalse one where absent is on.
std::optional<QString> switchText(bool value, SwitchWriting writing) {
    switch (writing) {
    case SwitchWriting::trueOrFalse:
        return value ? u"true"_s : u"false"_s;
    case SwitchWriting::trueOrDelete:
        return value ? std::optional<QString>(u"true"_s) : std::nullopt;
    case SwitchWriting::deleteOrFalse:
        return value ? std::nullopt : std::optional<QString>(u"false"_s);
    }
    return std::nullopt;
}

// Reads the store once and answers from the slot afterwards. The slot is optional so that a stored
// "off" differs from "not read yet".
bool getSwitch(const SwitchSetting &setting) {
    std::optional<bool> &slot = cache().*setting.slot;
    if (!slot) {
        slot = readSwitchText(readSetting(setting.key), setting.reading);
    }
    return *slot;
}

// The slot is set before the write is awaited, so cachedSwitch sees the new value at once. The
// setting is passed by reference into a coroutine, which holds because the entries are constants
// that live as long as the program.
QCoro::Task<> setSwitch(const SwitchSetting &setting, bool value) {
    cache().*setting.slot = value;
    const std::optional<QString> stored = switchText(value, setting.writing);
    co_await writeSetting(setting.key, stored);
}

bool cachedSwitch(const SwitchSetting &setting) {
    return (cache().*setting.slot).value_or(setting.defaultValue);
}

// On while nothing is stored, so switching it off has to write "false" explicitly; any other
// non-blank text also reads as off.
const SwitchSetting kPixQrIncludeOrderTxid{CouponPreferences::kPixQrIncludeOrderTxidKey,
                                           SwitchReading::onUnlessNotTrue, SwitchWriting::trueOrFalse, true,
                                           &CouponSettingsCache::pixQrIncludeOrderTxid};
const SwitchSetting kPixQrIncludeAmount{CouponPreferences::kPixQrIncludeAmountKey, SwitchReading::trueOnly,
                                        SwitchWriting::trueOrFalse, false, &CouponSettingsCache::pixQrIncludeAmount};
const SwitchSetting kEscPosPixAfterFooterCut{CouponPreferences::kEscPosPixAfterFooterCutKey, SwitchReading::trueOnly,
                                             SwitchWriting::trueOrFalse, false,
                                             &CouponSettingsCache::escPosPixAfterFooterCut};
const SwitchSetting kEscPosCutBeforeTermo{CouponPreferences::kEscPosCutBeforeTermoKey, SwitchReading::trueOnly,
                                          SwitchWriting::trueOrFalse, false,
                                          &CouponSettingsCache::escPosCutBeforeTermo};
const SwitchSetting kPrintTermoResponsabilidade{CouponPreferences::kPrintTermoResponsabilidadeKey,
                                                SwitchReading::trueOnly, SwitchWriting::trueOrFalse, false,
                                                &CouponSettingsCache::printTermoResponsabilidade};
// Off is the absence of the key: switching it off deletes it, and the next read finds no text and
// gives false.
const SwitchSetting kShowTaraImpurezaPurchase{CouponPreferences::kShowTaraImpurezaPurchaseKey,
                                              SwitchReading::trueOrOne, SwitchWriting::trueOrDelete, false,
                                              &CouponSettingsCache::showTaraImpurezaPurchase};
const SwitchSetting kShowTaraImpurezaSale{CouponPreferences::kShowTaraImpurezaSaleKey, SwitchReading::trueOrOne,
                                          SwitchWriting::trueOrDelete, false,
                                          &CouponSettingsCache::showTaraImpurezaSale};
const SwitchSetting kRestrictedPrintEssentials{CouponPreferences::kRestrictedPrintEssentialsKey,
                                               SwitchReading::trueOrOne, SwitchWriting::trueOrDelete, false,
                                               &CouponSettingsCache::restrictedPrintEssentials};
const SwitchSetting kPrintAuthQrOnly{CouponPreferences::kPrintAuthQrOnlyKey, SwitchReading::trueOrOne,
                                     SwitchWriting::trueOrDelete, false, &CouponSettingsCache::printAuthQrOnly};
// The mirror image of the entries that delete on off: on is the absence of the key, and only
// "false", "0" or "off" turn it off.
const SwitchSetting kShowSaldoDevedor{CouponPreferences::kShowSaldoDevedorKey, SwitchReading::onUnlessOff,
                                      SwitchWriting::deleteOrFalse, true, &CouponSettingsCache::showSaldoDevedor};
const SwitchSetting kRequirePixOnPurchaseFinalize{CouponPreferences::kRequirePixOnPurchaseFinalizeKey,
                                                  SwitchReading::trueOnly, SwitchWriting::trueOrFalse, false,
                                                  &CouponSettingsCache::requirePixOnPurchaseFinalize};

// The three finalize-receipt settings, normalised when read and written.
QString getFinalizeReceipt(std::optional<QString> CouponSettingsCache::*slot, const QString &key) {
    std::optional<QString> &value = cache().*slot;
    if (!value) {
        // Absent, unreadable and unknown texts all end as "perguntar", so the slot holds only one
        // of the three accepted words.
        value = CouponPreferences::normalizePurchaseFinalizeReceipt(readSetting(key).value_or(QString()));
    }
    return *value;
}

QCoro::Task<> setFinalizeReceipt(std::optional<QString> CouponSettingsCache::*slot, QString key, QString text) {
    // Normalising comes before both the cache and the store, so they agree: "IMPRIMIR " is kept as
    // "imprimir", an unknown word as "perguntar".
    const QString value = CouponPreferences::normalizePurchaseFinalizeReceipt(text);
    cache().*slot = value;
    co_await writeSetting(std::move(key), value);
}

QString cachedFinalizeReceipt(std::optional<QString> CouponSettingsCache::*slot) {
    // The fallback has to match what normalizePurchaseFinalizeReceipt gives for an empty text, so
    // that the answer is the same before and after loading when nothing is stored.
    return (cache().*slot).value_or(u"perguntar"_s);
}

// The footer under the tenant's key; a tenant never reads the bare key.
QString readCustomFooterMessage() {
    return readSetting(CouponPreferences::customFooterKey()).value_or(QString()).trimmed();
}

QCoro::Task<> keepFooter(QString message) {
    const QString text = message.trimmed();
    // A blank footer is cached as an empty text, which counts as loaded, while its key is deleted
    // below. The getter therefore does not go back to the store for it.
    cache().footer = text;
    std::optional<QString> stored;
    if (!text.isEmpty()) {
        stored = text;
    }
    co_await writeSetting(CouponPreferences::customFooterKey(), stored);
}

const QList<CouponFormat> &allFormats() {
    static const QList<CouponFormat> formats{CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58};
    return formats;
}

}  // namespace

// ---- footer -----------------------------------------------------------------

QString CouponPreferences::customFooterKey() { return CompanyPreferences::scopedStorageKey(kCustomFooterMessageKey); }

QCoro::Task<QString> CouponPreferences::getCustomFooterMessage() {
    std::optional<QString> &footer = cache().footer;
    if (!footer) {
        footer = readCustomFooterMessage();
    }
    // Returns a copy, so the caller cannot change or empty the cached text.
    co_return QString(*footer);
}

QCoro::Task<> CouponPreferences::setCustomFooterMessage(QString message) { co_await keepFooter(std::move(message)); }

// Takes the same path as a footer set by the user: it replaces the cached text and is written
// under the tenant's key, and a blank message removes the stored footer.
QCoro::Task<> CouponPreferences::syncFooterFromTenant(QString message) { co_await keepFooter(std::move(message)); }

// An empty result can mean either no footer or one that has not been loaded yet.
QString CouponPreferences::cachedCustomFooterMessage() { return cache().footer.value_or(QString()); }

// ---- switches ---------------------------------------------------------------

QCoro::Task<bool> CouponPreferences::getPixQrIncludeOrderTxid() { co_return getSwitch(kPixQrIncludeOrderTxid); }
QCoro::Task<> CouponPreferences::setPixQrIncludeOrderTxid(bool value) {
    co_await setSwitch(kPixQrIncludeOrderTxid, value);
}
bool CouponPreferences::cachedPixQrIncludeOrderTxid() { return cachedSwitch(kPixQrIncludeOrderTxid); }

// The switch getters return a task but await nothing, because getSwitch reads the store
// synchronously. The cached variants exist for code that cannot await.
QCoro::Task<bool> CouponPreferences::getPixQrIncludeAmount() { co_return getSwitch(kPixQrIncludeAmount); }
QCoro::Task<> CouponPreferences::setPixQrIncludeAmount(bool value) { co_await setSwitch(kPixQrIncludeAmount, value); }
bool CouponPreferences::cachedPixQrIncludeAmount() { return cachedSwitch(kPixQrIncludeAmount); }

QCoro::Task<bool> CouponPreferences::getEscPosPixAfterFooterCut() { co_return getSwitch(kEscPosPixAfterFooterCut); }
QCoro::Task<> CouponPreferences::setEscPosPixAfterFooterCut(bool value) {
    co_await setSwitch(kEscPosPixAfterFooterCut, value);
}
bool CouponPreferences::cachedEscPosPixAfterFooterCut() { return cachedSwitch(kEscPosPixAfterFooterCut); }

QCoro::Task<bool> CouponPreferences::getEscPosCutBeforeTermo() { co_return getSwitch(kEscPosCutBeforeTermo); }
QCoro::Task<> CouponPreferences::setEscPosCutBeforeTermo(bool value) {
    co_await setSwitch(kEscPosCutBeforeTermo, value);
}
bool CouponPreferences::cachedEscPosCutBeforeTermo() { return cachedSwitch(kEscPosCutBeforeTermo); }

QCoro::Task<bool> CouponPreferences::getPrintTermoResponsabilidade() {
    co_return getSwitch(kPrintTermoResponsabilidade);
}
QCoro::Task<> CouponPreferences::setPrintTermoResponsabilidade(bool value) {
    co_await setSwitch(kPrintTermoResponsabilidade, value);
}
bool CouponPreferences::cachedPrintTermoResponsabilidade() { return cachedSwitch(kPrintTermoResponsabilidade); }

QCoro::Task<QString> CouponPreferences::getTermoResponsabilidadeTexto() {
    std::optional<QString> &slot = cache().termoTexto;
    if (!slot) {
        // The trimmed text is cached even when it is empty, so a missing text is looked up only
        // once.
        slot = readSetting(kTermoResponsabilidadeTextoKey).value_or(QString()).trimmed();
    }
    co_return QString(*slot);
}

QCoro::Task<> CouponPreferences::setTermoResponsabilidadeTexto(QString text) {
    const QString value = text.trimmed();
    cache().termoTexto = value;
    // A blank text is written as an empty value instead of deleting the key, unlike the footer;
    // the getter gives an empty text in both cases.
    co_await writeSetting(kTermoResponsabilidadeTextoKey, value);
}

QString CouponPreferences::cachedTermoResponsabilidadeTexto() { return cache().termoTexto.value_or(QString()); }

QCoro::Task<bool> CouponPreferences::getShowTaraImpurezaOnPurchase() {
    co_return getSwitch(kShowTaraImpurezaPurchase);
}
QCoro::Task<> CouponPreferences::setShowTaraImpurezaOnPurchase(bool value) {
    co_await setSwitch(kShowTaraImpurezaPurchase, value);
}
bool CouponPreferences::cachedShowTaraImpurezaOnPurchase() { return cachedSwitch(kShowTaraImpurezaPurchase); }

QCoro::Task<bool> CouponPreferences::getShowTaraImpurezaOnSale() { co_return getSwitch(kShowTaraImpurezaSale); }
QCoro::Task<> CouponPreferences::setShowTaraImpurezaOnSale(bool value) {
    co_await setSwitch(kShowTaraImpurezaSale, value);
}
bool CouponPreferences::cachedShowTaraImpurezaOnSale() { return cachedSwitch(kShowTaraImpurezaSale); }

QCoro::Task<bool> CouponPreferences::getRestrictedPrintEssentials() {
    co_return getSwitch(kRestrictedPrintEssentials);
}
QCoro::Task<> CouponPreferences::setRestrictedPrintEssentials(bool value) {
    co_await setSwitch(kRestrictedPrintEssentials, value);
}
bool CouponPreferences::cachedRestrictedPrintEssentials() { return cachedSwitch(kRestrictedPrintEssentials); }

QCoro::Task<bool> CouponPreferences::getPrintAuthQrOnly() { co_return getSwitch(kPrintAuthQrOnly); }
QCoro::Task<> CouponPreferences::setPrintAuthQrOnly(bool value) { co_await setSwitch(kPrintAuthQrOnly, value); }
bool CouponPreferences::cachedPrintAuthQrOnly() { return cachedSwitch(kPrintAuthQrOnly); }

QCoro::Task<bool> CouponPreferences::getShowSaldoDevedorAposAbatimento() { co_return getSwitch(kShowSaldoDevedor); }
QCoro::Task<> CouponPreferences::setShowSaldoDevedorAposAbatimento(bool value) {
    co_await setSwitch(kShowSaldoDevedor, value);
}
bool CouponPreferences::cachedShowSaldoDevedorAposAbatimento() { return cachedSwitch(kShowSaldoDevedor); }

QCoro::Task<bool> CouponPreferences::getRequirePixOnPurchaseFinalize() {
    co_return getSwitch(kRequirePixOnPurchaseFinalize);
}
QCoro::Task<> CouponPreferences::setRequirePixOnPurchaseFinalize(bool value) {
    co_await setSwitch(kRequirePixOnPurchaseFinalize, value);
}
bool CouponPreferences::cachedRequirePixOnPurchaseFinalize() { return cachedSwitch(kRequirePixOnPurchaseFinalize); }

// ---- layouts ----------------------------------------------------------------

QCoro::Task<CouponLayoutSettings> CouponPreferences::getLayoutSettings(CouponFormat format) {
    CouponSettingsCache &settings = cache();
    // Whether a format was loaded is recorded apart from its layout, once per format, so loading
    // one format leaves the others untouched.
    if (!settings.layoutLoaded.contains(format)) {
        // The defaults stand unless the stored text parses without error into a JSON object;
        // blank, broken or non-object text leaves them in place.
        CouponLayoutSettings layout = CouponLayoutSettings::defaultsFor(format);
        const std::optional<QString> stored = readSetting(kLayoutKeyPrefix + couponFormatName(format));
        if (stored && !stored->trimmed().isEmpty()) {
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
            if (error.error == QJsonParseError::NoError && document.isObject()) {
                layout = CouponLayoutSettings::fromJson(document.object());
            }
        }
        settings.layouts[format] = layout;
        // The format is marked as loaded even when its text was unusable, so the defaults are kept
        // and the text is not parsed again on each call.
        settings.layoutLoaded.insert(format);
        // Published after the cache is filled, so a listener that asks cachedLayoutFor gets the
        // same layout.
        layoutNotifier(format).setState(layout);
    }
    co_return cachedLayoutFor(format);
}

QCoro::Task<> CouponPreferences::setLayoutSettings(CouponFormat format, CouponLayoutSettings settings) {
    CouponSettingsCache &held = cache();
    held.layouts[format] = settings;
    // Without this mark the next getLayoutSettings would read the store and overwrite the layout
    // just set, which matters if the write below is still pending or failed.
    held.layoutLoaded.insert(format);
    layoutNotifier(format).setState(settings);
    const QString text = QString::fromUtf8(QJsonDocument(settings.toJson()).toJson(QJsonDocument::Compact));
    // Each format has its own key, the prefix followed by the format's name, so saving one does
    // not touch the others.
    co_await writeSetting(kLayoutKeyPrefix + couponFormatName(format), text);
}

CouponLayoutSettings CouponPreferences::cachedLayoutFor(CouponFormat format) {
    const CouponSettingsCache &settings = cache();
    const auto found = settings.layouts.find(format);
    // A format that was neither loaded nor set gets its defaults, without reading the store or
    // adding an entry to the cache.
    return found != settings.layouts.end() ? found->second : CouponLayoutSettings::defaultsFor(format);
}

Notifier<CouponLayoutSettings> &CouponPreferences::layoutNotifier(CouponFormat format) {
    // The enum value is the index, as in the constructor of CouponPublished. A new format needs a
    // notifier there before it can be used here.
    return *published().layouts.at(static_cast<std::size_t>(format));
}

// ---- finalizing ---------------------------------------------------------------

QString CouponPreferences::normalizePurchaseFinalizeReceipt(const QString &text) {
    // Case and outer spaces are ignored: " Imprimir " gives "imprimir", while an empty or unknown
    // text such as "sim" gives "perguntar".
    const QString value = text.trimmed().toLower();
    if (value == u"imprimir"_s || value == u"nao_imprimir"_s) {
        return value;
    }
    return u"perguntar"_s;
}

QCoro::Task<std::optional<QString>> CouponPreferences::getLastPurchaseReceiptAction() {
    // The last action has no cache slot and is not normalised. Each call reads the store, and
    // nullopt means that nothing is stored or the read failed.
    co_return readSetting(kLastPurchaseReceiptActionKey);
}

QCoro::Task<> CouponPreferences::setLastPurchaseReceiptAction(QString action) {
    // Stored exactly as given, so whoever reads it back has to cope with any text.
    co_await writeSetting(kLastPurchaseReceiptActionKey, action);
}

QCoro::Task<std::optional<QString>> CouponPreferences::getLastSaleReceiptAction() {
    co_return readSetting(kLastSaleReceiptActionKey);
}

QCoro::Task<> CouponPreferences::setLastSaleReceiptAction(QString action) {
    co_await writeSetting(kLastSaleReceiptActionKey, action);
}

QCoro::Task<QString> CouponPreferences::getPurchaseFinalizeReceipt() {
    // The three finalize-receipt settings share their code but not their data: each has its own
    // slot and key, so changing this one leaves the two operations settings alone.
    co_return getFinalizeReceipt(&CouponSettingsCache::purchaseFinalizeReceipt, kCashPurchaseFinalizeReceiptKey);
}
QCoro::Task<> CouponPreferences::setPurchaseFinalizeReceipt(QString value) {
    co_await setFinalizeReceipt(&CouponSettingsCache::purchaseFinalizeReceipt, kCashPurchaseFinalizeReceiptKey,
                                std::move(value));
}
QString CouponPreferences::cachedPurchaseFinalizeReceipt() {
    return cachedFinalizeReceipt(&CouponSettingsCache::purchaseFinalizeReceipt);
}

QCoro::Task<QString> CouponPreferences::getOperationsPurchaseFinalizeReceipt() {
    co_return getFinalizeReceipt(&CouponSettingsCache::operationsPurchaseFinalizeReceipt,
                                 kOperationsPurchaseFinalizeReceiptKey);
}
QCoro::Task<> CouponPreferences::setOperationsPurchaseFinalizeReceipt(QString value) {
    co_await setFinalizeReceipt(&CouponSettingsCache::operationsPurchaseFinalizeReceipt,
                                kOperationsPurchaseFinalizeReceiptKey, std::move(value));
}
QString CouponPreferences::cachedOperationsPurchaseFinalizeReceipt() {
    return cachedFinalizeReceipt(&CouponSettingsCache::operationsPurchaseFinalizeReceipt);
}

QCoro::Task<QString> CouponPreferences::getOperationsSaleFinalizeReceipt() {
    co_return getFinalizeReceipt(&CouponSettingsCache::operationsSaleFinalizeReceipt,
                                 kOperationsSaleFinalizeReceiptKey);
}
QCoro::Task<> CouponPreferences::setOperationsSaleFinalizeReceipt(QString value) {
    co_await setFinalizeReceipt(&CouponSettingsCache::operationsSaleFinalizeReceipt,
                                kOperationsSaleFinalizeReceiptKey, std::move(value));
}
QString CouponPreferences::cachedOperationsSaleFinalizeReceipt() {
    return cachedFinalizeReceipt(&CouponSettingsCache::operationsSaleFinalizeReceipt);
}

// ---- cash desk ----------------------------------------------------------------

QCoro::Task<bool> CouponPreferences::getWindowsBackgroundScannerEnabled() {
    // Read from the store on each call, with no cached variant. An absent key or a failed read
    // gives false, because only "true" turns it on.
    co_return readSwitchText(readSetting(kWindowsBackgroundScannerKey), SwitchReading::trueOnly);
}

QCoro::Task<> CouponPreferences::setWindowsBackgroundScannerEnabled(bool value) {
    const QString stored = value ? u"true"_s : u"false"_s;
    co_await writeSetting(kWindowsBackgroundScannerKey, stored);
}

QCoro::Task<CashLocalConfig> CouponPreferences::getCashLocalConfig() {
    CashLocalConfig config;
    // These reads go to the store directly and not through readSetting, so an error reaches the
    // caller instead of passing for a default. An absent or blank value means active.
    config.active = readSwitchText(LocalAppConfigStore::readString(kCashActiveKey), SwitchReading::onUnlessNotTrue);
    const QString mode = LocalAppConfigStore::readString(kCashModeKey).value_or(QString()).trimmed();
    // A blank mode leaves the value that CashLocalConfig starts with, and the operation mode below
    // is treated the same way.
    if (!mode.isEmpty()) {
        config.mode = mode;
    }
    const QString operationMode = LocalAppConfigStore::readString(kCashOperationModeKey).value_or(QString()).trimmed();
    if (!operationMode.isEmpty()) {
        config.operationMode = operationMode;
    }
    co_return config;
}

QCoro::Task<> CouponPreferences::setCashLocalConfig(bool active, QString mode, QString operationMode) {
    // The batch is opened before the three writes and committed after them. An exception from a
    // write leaves the function before the commit is reached.
    LocalAppConfigStore::Batch batch;
    const QString activeText = active ? u"true"_s : u"false"_s;
    co_await LocalAppConfigStore::writeString(kCashActiveKey, activeText);
    co_await LocalAppConfigStore::writeString(kCashModeKey, mode);
    co_await LocalAppConfigStore::writeString(kCashOperationModeKey, operationMode);
    // Unlike the other setters, a failed save is reported to the user, and no cached copy exists
    // that could show the new values in the meantime.
    if (!batch.commit()) {
        throw UserFacingException(u"Não foi possível salvar as configurações do caixa neste computador."_s);
    }
}

// ---- memory -------------------------------------------------------------------

QCoro::Task<> CouponPreferences::loadReceiptBuilderSettings() {
    // Fills the slots so that the cached readers of these six settings answer with stored values.
    // Settings already loaded are not read again, so repeated calls are cheap, but they do not
    // pick up changes made in the store behind the cache.
    co_await getShowSaldoDevedorAposAbatimento();
    co_await getCustomFooterMessage();
    co_await getPrintAuthQrOnly();
    co_await getRestrictedPrintEssentials();
    co_await getShowTaraImpurezaOnPurchase();
    co_await getShowTaraImpurezaOnSale();
}

QCoro::Task<> CouponPreferences::reloadFromStore() {
    // Has to come first: with their slots still filled, the getters below would return the old
    // values without reading the store.
    AppScope::root().invalidate<CouponSettingsCache>();
    co_await getDefaultPrinterId();
    co_await getDefaultPrintFormat();
    for (const CouponFormat format : allFormats()) {
        // With the cache emptied, each format is read again and its layout published, so listeners
        // follow the reloaded settings.
        co_await getLayoutSettings(format);
        co_await getTemplateForFormat(format);
    }
    co_await getEscPosHost();
    co_await getCustomFooterMessage();
    co_await getTermoResponsabilidadeTexto();
    // A new switch has to be added to this list. Otherwise its cached reader gives the default
    // after a reload until its own getter or setter runs.
    for (const SwitchSetting *setting :
         {&kPixQrIncludeOrderTxid, &kPixQrIncludeAmount, &kEscPosPixAfterFooterCut, &kEscPosCutBeforeTermo,
          &kPrintTermoResponsabilidade, &kShowTaraImpurezaPurchase, &kShowTaraImpurezaSale,
          &kRestrictedPrintEssentials, &kPrintAuthQrOnly, &kShowSaldoDevedor, &kRequirePixOnPurchaseFinalize}) {
        getSwitch(*setting);
    }
    // Loaded last but needed just as much, since the cached readers of these three would answer
    // "perguntar" after the invalidation, whatever the store holds.
    co_await getPurchaseFinalizeReceipt();
    co_await getOperationsPurchaseFinalizeReceipt();
    co_await getOperationsSaleFinalizeReceipt();
}

}  // namespace qv
