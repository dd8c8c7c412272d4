/*
 * Turns the Qt event loop by hand so that a test can wait for a condition instead of a fixed time.
 * The other waits build on waitUntil, which applies the time scale to its timeout; callers
 * therefore pass unscaled values. waitUntilQuiet adds a count of calm turns, and
 * waitForPostedEvents a marker event.
 */
#include "async_helpers.h"

#include "core/http/http_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qv::test {

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout) {
    if (condition()) {
        return true;
    }
    QDeadlineTimer deadline(scaled(timeout));
    do {
        if (deadline.hasExpired()) {
            // One last look after the deadline: the condition may have come true during the final
            // turn.
            if (!condition()) {
                return false;
            }
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents does not carry out deleteLater calls made outside a running event loop, so
        // they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!condition());
    QCoreApplication::sendPostedEvents();
    return true;
}

bool waitUntilQuiet(const std::function<qsizetype()> &sent, std::chrono::milliseconds timeout,
                    std::source_location where) {
    qsizetype seen = -1;
    int quiet = 0;
    int inFlight = 0;
    qsizetype first = -1;
    QElapsedTimer sinceLastSent;
    sinceLastSent.start();
    const bool settled = waitUntil(
        [&] {
            pumpEvents(std::chrono::milliseconds(25));
            const qsizetype now = sent();
            inFlight = HttpClient::exchangesInFlight();
            if (first < 0) {
                first = now;
            }
            if (now != seen) {
                sinceLastSent.restart();
            }
            // A new request or an open exchange resets the count. The first turn cannot count,
            // since `seen` starts at -1, so settling takes at least nine turns.
            quiet = now == seen && inFlight == 0 ? quiet + 1 : 0;
            seen = now;
            return quiet >= 8;
        },
        timeout);
    if (!settled) {
        std::string sending = first == seen ? "no request sent meanwhile (" + std::to_string(seen) + " in all)"
                                            : "requests sent went from " + std::to_string(first) + " to " +
                                                  std::to_string(seen) + ", the last " +
                                                  std::to_string(sinceLastSent.elapsed()) + " ms before the end";
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "waitUntilQuiet: the screen never settled in " << scaled(timeout).count() << " ms: " << inFlight
            << " exchange(s) still in flight (HttpClient::exchangesInFlight()); " << sending;
    }
    return settled;
}

void pumpEvents(std::chrono::milliseconds duration) {
    QDeadlineTimer deadline(duration);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::sendPostedEvents();
}

bool waitForPostedEvents() {
    // Shared with the timer's callback, which may still fire after a timed-out wait has returned.
    auto arrived = std::make_shared<bool>(false);
    QTimer::singleShot(0, QCoreApplication::instance(), [arrived] { *arrived = true; });
    return waitUntil([arrived] { return *arrived; });
}

}  // namespace qv::test
