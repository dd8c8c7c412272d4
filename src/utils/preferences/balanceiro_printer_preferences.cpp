/*
 * Holds three settings in the notifiers of one process-lifetime state and copies them from and to
 * the local configuration file. The getters read that state and so answer without waiting. A
 * setter marks the state as loaded, and ensureLoaded checks the mark both before and after reading
 * the file, so that an old file value does not replace one just set.
 */
#include "utils/preferences/balanceiro_printer_preferences.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "utils/preferences/local_app_config_store.h"

#include <exception>

namespace qv {
namespace {

// The process-wide cache and its notifiers.
struct BalanceiroPrinterState {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::process;

    bool loaded = false;
    Notifier<std::optional<QString>> printer{std::nullopt};
    Notifier<CouponFormat> format{CouponFormat::mm58};
    Notifier<bool> useDvr{true};
};

BalanceiroPrinterState &balanceiroState() { return AppScope::root().get<BalanceiroPrinterState>(); }

// Blank text and no text both become none, so a blank printer id in the file reads as no printer.
std::optional<QString> balanceiroTrimmedOrNone(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Call this only inside a catch block: it describes the exception being handled at that moment.
void logBalanceiroFailure(const char *where) {
    debugPrint(QStringLiteral("BalanceiroPrinterPreferences.%1: %2")
                   .arg(QLatin1String(where), describeException(std::current_exception())));
}

}  // namespace

CouponFormat BalanceiroPrinterPreferences::parseFormat(const QString &text) {
    return text == QStringLiteral("mm80") ? CouponFormat::mm80 : CouponFormat::mm58;
}

QCoro::Task<> BalanceiroPrinterPreferences::ensureLoaded() {
    // The shared handle keeps the state alive across the wait below, even if the scope lets go of
    // it meanwhile.
    const std::shared_ptr<BalanceiroPrinterState> held = AppScope::root().share<BalanceiroPrinterState>();
    if (held->loaded) {
        co_return;
    }
    // The values are collected in locals and published after the read, so a failure halfway leaves
    // no mix of file values and defaults.
    std::optional<QString> printer;
    CouponFormat format = CouponFormat::mm58;
    bool useDvr = true;
    try {
        co_await LocalAppConfigStore::ensureLoaded();
        printer = balanceiroTrimmedOrNone(LocalAppConfigStore::readString(kPrinterIdKey));
        format = parseFormat(LocalAppConfigStore::readString(kPrintFormatKey).value_or(QString()).trimmed());
        const QString flag = LocalAppConfigStore::readString(kUseDvrKey).value_or(QString()).trimmed().toLower();
        // An absent or blank flag means on. Otherwise only the word true, in upper or lower case,
        // means on: "TRUE" is on, "1" is off.
        useDvr = flag.isEmpty() || flag == QStringLiteral("true");
    } catch (...) {
        logBalanceiroFailure("ensureLoaded");
        printer.reset();
        format = CouponFormat::mm58;
        useDvr = true;
    }
    if (held->loaded) {
        // A setter ran while the file was being read: its value stands.
        co_return;
    }
    // Set before publishing, so a subscriber that asks isLoaded when it is notified gets true.
    held->loaded = true;
    held->printer.setState(printer);
    held->format.setState(format);
    held->useDvr.setState(useDvr);
}

// A QCoro task starts running when it is called, so the getters give the new value before the file
// write has finished.
QCoro::Task<> BalanceiroPrinterPreferences::setUseDvr(bool useDvr) {
    BalanceiroPrinterState &state = balanceiroState();
    state.loaded = true;
    state.useDvr.setState(useDvr);
    try {
        co_await LocalAppConfigStore::writeString(kUseDvrKey, useDvr ? QStringLiteral("true") : QStringLiteral("false"));
    } catch (...) {
        logBalanceiroFailure("setUseDvr");
    }
}

QCoro::Task<> BalanceiroPrinterPreferences::setFormat(CouponFormat format) {
    // The cache and the file both take this normalised value, so the next run reads back the same
    // format.
    const CouponFormat kept = format == CouponFormat::mm80 ? CouponFormat::mm80 : CouponFormat::mm58;
    BalanceiroPrinterState &state = balanceiroState();
    state.loaded = true;
    state.format.setState(kept);
    try {
        co_await LocalAppConfigStore::writeString(kPrintFormatKey, couponFormatName(kept));
    } catch (...) {
        logBalanceiroFailure("setFormat");
    }
}

QCoro::Task<> BalanceiroPrinterPreferences::setPrinterId(std::optional<QString> printerId) {
    // Normalised once for the cache and the file. The state is changed before the write and is not
    // rolled back when that fails.
    const std::optional<QString> kept = balanceiroTrimmedOrNone(printerId);
    BalanceiroPrinterState &state = balanceiroState();
    state.loaded = true;
    state.printer.setState(kept);
    try {
        if (kept) {
            co_await LocalAppConfigStore::writeString(kPrinterIdKey, *kept);
        } else {
            co_await LocalAppConfigStore::deleteKey(kPrinterIdKey);
        }
    } catch (...) {
        logBalanceiroFailure("setPrinterId");
    }
}

std::optional<QString> BalanceiroPrinterPreferences::printerId() { return balanceiroState().printer.state(); }

CouponFormat BalanceiroPrinterPreferences::format() { return balanceiroState().format.state(); }

bool BalanceiroPrinterPreferences::useDvr() { return balanceiroState().useDvr.state(); }

bool BalanceiroPrinterPreferences::isLoaded() { return balanceiroState().loaded; }

Notifier<std::optional<QString>> &BalanceiroPrinterPreferences::printerNotifier() {
    return balanceiroState().printer;
}

Notifier<CouponFormat> &BalanceiroPrinterPreferences::formatNotifier() { return balanceiroState().format; }

Notifier<bool> &BalanceiroPrinterPreferences::useDvrNotifier() { return balanceiroState().useDvr; }

}  // namespace qv
