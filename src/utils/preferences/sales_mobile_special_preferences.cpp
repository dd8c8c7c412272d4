/*
 * Holds six operation settings in observable values in the state container's root, fills them once
 * from the local configuration store, and writes changes back as short texts. Loading treats each
 * setting separately, so one that fails to read does not stop the others. A setter publishes the
 * new value before it waits for the write, and the getters and notifiers work on that same state.
 * Enum settings are stored by text id, and the conversion functions fall back to a default for an
 * id they do not know.
 */
#include "utils/preferences/sales_mobile_special_preferences.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "utils/preferences/local_app_config_store.h"

#include <exception>
#include <functional>
#include <optional>

namespace qv {
namespace {

// The initial values are what readers see until loading ends, and what stays if the store cannot
// be opened. They match the fallbacks used in ensureLoaded(), so a setting that was never stored
// does not change value on loading.
struct SalesSpecialState {
    Notifier<bool> animationSound{true};
    Notifier<SalesMobileDrawerDirection> drawerDirection{SalesMobileDrawerDirection::rightToLeft};
    Notifier<bool> finalizeChecklist{false};
    Notifier<int> quantityDecimalPlaces{2};
    Notifier<SalesQuantityInputMode> quantityInputMode{SalesQuantityInputMode::manual};
    Notifier<SalesManualAndScaleEntryStyle> entryStyle{SalesManualAndScaleEntryStyle::focusLiveScale};
    bool loaded = false;
};

SalesSpecialState &salesSpecialState() { return AppScope::root().get<SalesSpecialState>(); }

// Must be called from inside a catch block, because it describes the exception being handled at
// that moment.
void logSalesSpecialFailure(const QString &step) {
    debugPrint(QStringLiteral("SalesMobileSpecialPreferences.") + step + QStringLiteral(": ") +
               describeException(std::current_exception()));
}

// One guarded read: a failure leaves the setting as it is.
void readSalesSpecialKey(const QString &key, const std::function<void(const std::optional<QString> &)> &apply) {
    try {
        // The apply step runs inside the same guard, so an exception thrown while converting or
        // publishing the value is logged as well and the next setting is still read.
        apply(LocalAppConfigStore::readString(key));
    } catch (...) {
        logSalesSpecialFailure(QStringLiteral("ensureLoaded"));
    }
}

// A non-blank text is true when it is "true" in any case; absent or blank keeps the value.
void readSalesSpecialSwitch(const QString &key, Notifier<bool> &target) {
    try {
        if (const std::optional<bool> stored = LocalAppConfigStore::readSwitch(key)) {
            target.setState(*stored);
        }
    } catch (...) {
        logSalesSpecialFailure(QStringLiteral("ensureLoaded"));
    }
}

// The key and value are taken by value so that they live in the coroutine's frame while the write
// is suspended. A failure ends here in the log: the setter that waits completes normally and
// memory keeps the new value.
QCoro::Task<> writeSalesSpecialKey(QString key, QString value) {
    try {
        co_await LocalAppConfigStore::writeString(std::move(key), std::move(value));
    } catch (...) {
        logSalesSpecialFailure(QStringLiteral("write"));
    }
}

}  // namespace

QString salesQuantityInputModeId(SalesQuantityInputMode mode) {
    switch (mode) {
    case SalesQuantityInputMode::manual:
        return QStringLiteral("manual");
    case SalesQuantityInputMode::manualAndScale:
        return QStringLiteral("manual_and_scale");
    case SalesQuantityInputMode::scaleOnly:
        return QStringLiteral("scale_only");
    }
    // Reached only by a value outside the enumerators, for example one cast from a number.
    return QStringLiteral("manual");
}

SalesQuantityInputMode salesQuantityInputModeFromId(const QString &id) {
    const QString trimmed = id.trimmed();
    // A new mode must be added to this list as well as to the switch above; otherwise its id is
    // written but reads back as manual. " scale_only " gives scaleOnly, while "SCALE_ONLY" gives
    // manual.
    for (SalesQuantityInputMode mode : {SalesQuantityInputMode::manual, SalesQuantityInputMode::manualAndScale,
                                        SalesQuantityInputMode::scaleOnly}) {
        if (salesQuantityInputModeId(mode) == trimmed) {
            return mode;
        }
    }
    return SalesQuantityInputMode::manual;
}

QString salesManualAndScaleEntryStyleId(SalesManualAndScaleEntryStyle style) {
    // Any style other than emptyUntilF6 gets the default id, which the reverse function maps back
    // to focusLiveScale.
    return style == SalesManualAndScaleEntryStyle::emptyUntilF6 ? QStringLiteral("empty_until_f6")
                                                               : QStringLiteral("focus_live_scale");
}

SalesManualAndScaleEntryStyle salesManualAndScaleEntryStyleFromId(const QString &id) {
    return id.trimmed() == QStringLiteral("empty_until_f6") ? SalesManualAndScaleEntryStyle::emptyUntilF6
                                                            : SalesManualAndScaleEntryStyle::focusLiveScale;
}

QCoro::Task<> SalesMobileSpecialPreferences::ensureLoaded() {
    // The shared pointer keeps the state alive across the wait below, and with it the reference
    // that the lambdas capture; they run before readSalesSpecialKey() returns.
    const std::shared_ptr<SalesSpecialState> held = AppScope::root().share<SalesSpecialState>();
    SalesSpecialState &state = *held;
    if (state.loaded) {
        co_return;
    }
    bool storeReady = true;
    try {
        co_await LocalAppConfigStore::ensureLoaded();
    } catch (...) {
        storeReady = false;
        logSalesSpecialFailure(QStringLiteral("ensureLoaded"));
    }
    // Checked again because another caller may have finished loading while this one was suspended.
    // Reading again could replace a value changed since then with an older stored one.
    if (state.loaded) {
        co_return;
    }
    if (storeReady) {
        readSalesSpecialSwitch(kAnimationSoundKey, state.animationSound);
        readSalesSpecialKey(kDrawerDirectionKey, [&state](const std::optional<QString> &stored) {
            // A missing text sets the default here, unlike the two switches, which keep the value
            // they have when nothing is stored.
            state.drawerDirection.setState(stored && stored->trimmed() == QStringLiteral("top_to_bottom")
                                               ? SalesMobileDrawerDirection::topToBottom
                                               : SalesMobileDrawerDirection::rightToLeft);
        });
        readSalesSpecialSwitch(kFinalizeChecklistKey, state.finalizeChecklist);
        readSalesSpecialKey(kQuantityDecimalPlacesKey, [&state](const std::optional<QString> &stored) {
            bool ok = false;
            const int places = stored ? stored->trimmed().toInt(&ok) : 0;
            // Only 3 is accepted besides the default: " 3 " gives 3, while "5", "abc" and a
            // missing text give 2. For a missing text, ok stays false.
            state.quantityDecimalPlaces.setState(ok && places == 3 ? 3 : 2);
        });
        readSalesSpecialKey(kQuantityInputModeKey, [&state](const std::optional<QString> &stored) {
            // A missing text is passed on as an empty one, which matches no id and so gives
            // manual.
            state.quantityInputMode.setState(salesQuantityInputModeFromId(stored.value_or(QString())));
        });
        readSalesSpecialKey(kManualAndScaleEntryStyleKey, [&state](const std::optional<QString> &stored) {
            state.entryStyle.setState(salesManualAndScaleEntryStyleFromId(stored.value_or(QString())));
        });
    }
    // Set even when the store failed, so the run goes on with the values in memory and later calls
    // do not try again.
    state.loaded = true;
}

bool SalesMobileSpecialPreferences::isLoaded() { return salesSpecialState().loaded; }

QCoro::Task<> SalesMobileSpecialPreferences::setQuantityDecimalPlaces(int places) {
    // The value is narrowed before it is published and stored, so memory and store agree and the
    // getter's range holds: 3 stays 3, while 0 or 5 becomes 2.
    const int value = places == 3 ? 3 : 2;
    salesSpecialState().quantityDecimalPlaces.setState(value);
    co_await writeSalesSpecialKey(kQuantityDecimalPlacesKey, QString::number(value));
}

QCoro::Task<> SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(bool enabled) {
    // Published before the wait, so finalizeChecklistEnabled() already gives the new value while
    // the write is still pending.
    salesSpecialState().finalizeChecklist.setState(enabled);
    QString text = QStringLiteral("false");
    if (enabled) {
        text = QStringLiteral("true");
    }
    co_await writeSalesSpecialKey(kFinalizeChecklistKey, std::move(text));
}

QCoro::Task<> SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode mode) {
    salesSpecialState().quantityInputMode.setState(mode);
    // Stored as the id text and not as the enumerator's number, so reordering the enumerators does
    // not change what a stored setting means.
    co_await writeSalesSpecialKey(kQuantityInputModeKey, salesQuantityInputModeId(mode));
}

QCoro::Task<> SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(SalesManualAndScaleEntryStyle style) {
    salesSpecialState().entryStyle.setState(style);
    co_await writeSalesSpecialKey(kManualAndScaleEntryStyleKey, salesManualAndScaleEntryStyleId(style));
}

// This value and the drawer direction have no setter in this class; loading is the one step here
// that changes them.
bool SalesMobileSpecialPreferences::animationSoundEnabled() { return salesSpecialState().animationSound.state(); }

SalesMobileDrawerDirection SalesMobileSpecialPreferences::drawerDirection() {
    return salesSpecialState().drawerDirection.state();
}

bool SalesMobileSpecialPreferences::finalizeChecklistEnabled() {
    return salesSpecialState().finalizeChecklist.state();
}

int SalesMobileSpecialPreferences::quantityDecimalPlaces() { return salesSpecialState().quantityDecimalPlaces.state(); }

SalesQuantityInputMode SalesMobileSpecialPreferences::quantityInputMode() {
    return salesSpecialState().quantityInputMode.state();
}

SalesManualAndScaleEntryStyle SalesMobileSpecialPreferences::manualAndScaleEntryStyle() {
    return salesSpecialState().entryStyle.state();
}

// The reference points into the shared state, so it follows later changes and must not be used
// after that state is gone. Calling setState() through it changes memory only; to have a value
// written too, use the matching setter where there is one. The same holds for the notifiers below.
Notifier<bool> &SalesMobileSpecialPreferences::animationSoundEnabledNotifier() {
    return salesSpecialState().animationSound;
}

Notifier<SalesMobileDrawerDirection> &SalesMobileSpecialPreferences::drawerDirectionNotifier() {
    return salesSpecialState().drawerDirection;
}

Notifier<bool> &SalesMobileSpecialPreferences::finalizeChecklistEnabledNotifier() {
    return salesSpecialState().finalizeChecklist;
}

Notifier<int> &SalesMobileSpecialPreferences::quantityDecimalPlacesNotifier() {
    return salesSpecialState().quantityDecimalPlaces;
}

Notifier<SalesQuantityInputMode> &SalesMobileSpecialPreferences::quantityInputModeNotifier() {
    return salesSpecialState().quantityInputMode;
}

Notifier<SalesManualAndScaleEntryStyle> &SalesMobileSpecialPreferences::manualAndScaleEntryStyleNotifier() {
    return salesSpecialState().entryStyle;
}

}  // namespace qv
