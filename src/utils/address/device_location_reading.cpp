/*
 * Runs a reading of the device position in a spawned coroutine and races it against a timer. The
 * two sides share a wait object: the reading stores its result there and emits `done`, while the
 * timer only emits `done`. The caller sleeps on that one signal and then looks at `ended` to learn
 * which side woke it. A reading that loses the race is not cancelled; its late result stays in the
 * wait object.
 */
#include "utils/address/device_location_reading.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"

#include <QObject>

#include <qcoro/qcorosignal.h>

namespace qv {
namespace {

// One reading that reports here when it ends; the caller stops waiting at
// the limit, whichever comes first.
class DeviceLocationWait : public QObject {
    Q_OBJECT
public:
    bool ended = false;
    DeviceLocationReading reading;

Q_SIGNALS:
    void done();
};

// `unableToDetermine` does not count as denied, so such a reading still goes on to ask for a
// position.
bool deniedPermission(LocationPermission p) {
    return p == LocationPermission::denied || p == LocationPermission::deniedForever;
}

QCoro::Task<DeviceLocationReading> readUnbounded(std::shared_ptr<DeviceLocationSource> source,
                                                 DeviceLocationReadOptions options) {
    using End = DeviceLocationEnd;
    try {
        if (options.serviceFirst) {
            auto asking = source->isLocationServiceEnabled();
            const bool enabled = co_await std::move(asking);
            if (!enabled) {
                co_return DeviceLocationReading{End::serviceOff, std::nullopt};
            }
        }
        auto checking = source->checkPermission();
        LocationPermission permission = co_await std::move(checking);
        // Only a plain `denied` leads to a request; `deniedForever` falls through to the test
        // below without asking the user.
        if (permission == LocationPermission::denied) {
            auto requesting = source->requestPermission();
            permission = co_await std::move(requesting);
        }
        if (deniedPermission(permission)) {
            co_return DeviceLocationReading{End::denied, std::nullopt};
        }
        // The full limit is passed on, but the caller's timer has been running since the start.
        // With 20 s, a permission prompt answered after 15 s leaves 5 s here.
        auto reading = source->currentPosition(options.limit);
        const std::optional<GeoPosition> position = co_await std::move(reading);
        if (!position) {
            // A platform that refuses only when asked for a position says so now.
            auto rechecking = source->checkPermission();
            const LocationPermission after = co_await std::move(rechecking);
            co_return DeviceLocationReading{deniedPermission(after) ? End::denied : End::failed, std::nullopt};
        }
        co_return DeviceLocationReading{End::position, position};
    } catch (...) {
        co_return DeviceLocationReading{End::failed, std::nullopt};
    }
}

// Holding `wait` by shared pointer keeps it alive for a reading that ends after the caller has
// timed out and returned.
QCoro::Task<> readInto(std::shared_ptr<DeviceLocationSource> source, DeviceLocationReadOptions options,
                       std::shared_ptr<DeviceLocationWait> wait) {
    auto reading = readUnbounded(std::move(source), options);
    const DeviceLocationReading result = co_await std::move(reading);
    // The result and the flag must be set before the signal, because the waiter reads both when it
    // resumes.
    wait->reading = result;
    wait->ended = true;
    Q_EMIT wait->done();
}

}  // namespace

QCoro::Task<DeviceLocationReading> readDeviceLocation(std::shared_ptr<DeviceLocationSource> source,
                                                      DeviceLocationReadOptions options) {
    if (!source) {
        co_return DeviceLocationReading{DeviceLocationEnd::serviceOff, std::nullopt};
    }
    const auto wait = std::make_shared<DeviceLocationWait>();
    spawn(readInto(std::move(source), options, wait));
    // A reading that has already ended has emitted its signal, and waiting for it now would last
    // until the limit.
    if (!wait->ended) {
        ClockTimer limit;
        limit.setSingleShot(true);
        DeviceLocationWait *target = wait.get();
        QObject::connect(&limit, &ClockTimer::timeout, target, [target] { Q_EMIT target->done(); });
        limit.start(options.limit);
        auto waiting = qCoro(target, &DeviceLocationWait::done);
        co_await std::move(waiting);
    }
    co_return wait->ended ? wait->reading : DeviceLocationReading{DeviceLocationEnd::timedOut, std::nullopt};
}

}  // namespace qv

#include "device_location_reading.moc"
