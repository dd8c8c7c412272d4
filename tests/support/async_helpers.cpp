#include "async_helpers.h"

#include "core/http/http_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace qv::test {

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout) {
    if (condition()) {
        return true;
    }
    QDeadlineTimer deadline(scaled(timeout));
    do {
        if (deadline.hasExpired()) {
            if (!condition()) {
                return false;
            }
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!condition());
    QCoreApplication::sendPostedEvents();
    return true;
}

void waitUntilQuiet(const std::function<qsizetype()> &sent, std::chrono::milliseconds timeout) {
    qsizetype seen = -1;
    int quiet = 0;
    waitUntil(
        [&] {
            pumpEvents(std::chrono::milliseconds(25));
            const qsizetype now = sent();
            quiet = now == seen && HttpClient::exchangesInFlight() == 0 ? quiet + 1 : 0;
            seen = now;
            return quiet >= 8;
        },
        timeout);
}

void pumpEvents(std::chrono::milliseconds duration) {
    QDeadlineTimer deadline(duration);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::sendPostedEvents();
}

bool waitForPostedEvents() {
    auto arrived = std::make_shared<bool>(false);
    QTimer::singleShot(0, QCoreApplication::instance(), [arrived] { *arrived = true; });
    return waitUntil([arrived] { return *arrived; });
}

}  // namespace qv::test
