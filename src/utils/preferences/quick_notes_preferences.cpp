/*
 * Keeps one note and its pinned flag in memory and writes them to the local configuration store. A
 * text change only updates memory and restarts a delay timer; when the timer fires, flush() writes
 * whatever text is current by then. flush() also cancels a pending timer, makes sure the stored
 * values were loaded, and waits for the write it finds running before it starts its own. The
 * coroutines hold a shared pointer to the state across their suspensions, so it stays valid even
 * when the root lets go of it.
 */
#include "utils/preferences/quick_notes_preferences.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "utils/preferences/local_app_config_store.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

namespace qv {
namespace {

// One write of the note; later flushes wait for it to end.
struct WriteRecord {
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
};

// Plain members only: GCC 12 can destroy a temporary awaiter's own members
// twice across the suspension. The waiting frame keeps the record alive.
struct WriteAwaiter {
    WriteRecord *record;
    bool await_ready() const noexcept { return record->done; }
    void await_suspend(std::coroutine_handle<> handle) { record->waiters.push_back(handle); }
    void await_resume() const noexcept {}
};

void finishWrite(const std::shared_ptr<WriteRecord> &record) {
    record->done = true;
    // The list is moved out first because resume() runs a waiting flush right here, up to its next
    // suspension, and the loop must not walk a list that could change meanwhile. With done already
    // set, a later await on this record does not suspend.
    const std::vector<std::coroutine_handle<>> waiters = std::move(record->waiters);
    record->waiters.clear();
    for (std::coroutine_handle<> waiter : waiters) {
        waiter.resume();
    }
}

// The note of this computer, in the state container's root.
struct PreferencesState {
    bool loaded = false;
    QString text;
    bool pinned = false;
    Clock *timerClock = nullptr;
    quint64 timerId = 0;
    std::shared_ptr<WriteRecord> inProgress;

    ~PreferencesState() {
        // A clock replaced since (a test's fake clock gone) is left alone.
        if (timerId != 0 && timerClock == &Clock::current()) {
            timerClock->cancel(timerId);
        }
    }
};

PreferencesState &prefs() { return AppScope::root().get<PreferencesState>(); }

}  // namespace

std::optional<bool> QuickNotesPreferences::parsePinned(const std::optional<QString> &stored) {
    if (!stored) {
        return std::nullopt;
    }
    const QString value = stored->trimmed().toLower();
    if (value.isEmpty()) {
        return std::nullopt;
    }
    return value == QStringLiteral("true");
}

QCoro::Task<> QuickNotesPreferences::ensureLoaded() {
    const std::shared_ptr<PreferencesState> held = AppScope::root().share<PreferencesState>();
    PreferencesState &s = *held;
    if (s.loaded) {
        co_return;
    }
    try {
        co_await LocalAppConfigStore::ensureLoaded();
        if (const std::optional<QString> text = LocalAppConfigStore::readString(kTextKey)) {
            s.text = *text;
        }
        if (const std::optional<bool> pinned = parsePinned(LocalAppConfigStore::readString(kPinnedKey))) {
            s.pinned = *pinned;
        }
    } catch (...) {
        // Unreadable values leave the defaults.
    }
    // Set after a failed read too, so later calls return at the top instead of trying again.
    s.loaded = true;
}

void QuickNotesPreferences::cancelSaveTimer() {
    PreferencesState &s = prefs();
    // A clock replaced since (a test's fake clock gone) is left alone.
    if (s.timerId != 0 && s.timerClock == &Clock::current()) {
        s.timerClock->cancel(s.timerId);
    }
    s.timerId = 0;
    s.timerClock = nullptr;
}

void QuickNotesPreferences::notifyTextChanged(const QString &text) {
    PreferencesState &s = prefs();
    s.text = text;
    // Each change restarts the delay: with changes at 0 ms and 300 ms the first timer is cancelled
    // and the write starts at about 700 ms.
    cancelSaveTimer();
    s.timerClock = &Clock::current();
    const quint64 id = s.timerClock->schedule(std::chrono::milliseconds(kSaveDelayMs), [] {
        // The fired timer's id is dropped before the flush starts, so cancelSaveTimer() inside
        // flush() finds nothing to cancel.
        prefs().timerId = 0;
        prefs().timerClock = nullptr;
        spawn(flushIgnoringErrors());
    });
    s.timerId = id;
}

QCoro::Task<> QuickNotesPreferences::flush() {
    cancelSaveTimer();
    const std::shared_ptr<PreferencesState> held = AppScope::root().share<PreferencesState>();
    co_await ensureLoaded();
    if (std::shared_ptr<WriteRecord> running = held->inProgress) {
        co_await WriteAwaiter{running.get()};
    }
    auto mine = std::make_shared<WriteRecord>();
    held->inProgress = mine;
    std::exception_ptr error;
    try {
        // The text is read only here, after the waits above, so changes made during them are part
        // of this write.
        co_await LocalAppConfigStore::writeString(kTextKey, held->text);
    } catch (...) {
        error = std::current_exception();
    }
    // Another flush may have put its own record here meanwhile; clearing that one would hide its
    // write from later flushes.
    if (held->inProgress == mine) {
        held->inProgress.reset();
    }
    // The failure is held back until the waiters have resumed; rethrowing earlier would leave them
    // suspended for good.
    finishWrite(mine);
    if (error) {
        std::rethrow_exception(error);
    }
}

QCoro::Task<> QuickNotesPreferences::flushIgnoringErrors() {
    try {
        co_await flush();
    } catch (...) {
        // The delayed and background saves ignore their outcome.
    }
}

QCoro::Task<> QuickNotesPreferences::setPinned(bool pinned) {
    const std::shared_ptr<PreferencesState> held = AppScope::root().share<PreferencesState>();
    // Loading first keeps the stored flag from replacing the new one afterwards.
    co_await ensureLoaded();
    held->pinned = pinned;
    co_await LocalAppConfigStore::writeString(kPinnedKey, pinned ? QStringLiteral("true") : QStringLiteral("false"));
}

bool QuickNotesPreferences::isLoaded() { return prefs().loaded; }

QString QuickNotesPreferences::text() { return prefs().text; }

bool QuickNotesPreferences::pinned() { return prefs().pinned; }

}  // namespace qv
