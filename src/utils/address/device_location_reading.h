#pragma once

// One bounded reading of the device position, shared by the screens that
// place something on the map or stamp a record with where it was made: the
// location service asked first when the caller wants it, the permission
// checked and asked once when it was denied, one reading of medium accuracy,
// and never more than the limit on the program's clock (a location service
// that never answers would otherwise hold the caller for good). Never fails:
// every way of ending is told in the reading.
#include "utils/address/device_region_hint.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace qv {

enum class DeviceLocationEnd {
    position,
    // No source, or the location service is switched off.
    serviceOff,
    denied,
    // The platform gave no position or failed.
    failed,
    // The limit passed first.
    timedOut,
};

struct DeviceLocationReading {
    DeviceLocationEnd end = DeviceLocationEnd::failed;
    // Set with `position` only.
    std::optional<GeoPosition> position;
};

struct DeviceLocationReadOptions {
    std::chrono::milliseconds limit{20000};
    // Ask whether the location service is on before the permission.
    bool serviceFirst = true;
};

QCoro::Task<DeviceLocationReading> readDeviceLocation(std::shared_ptr<DeviceLocationSource> source,
                                                      DeviceLocationReadOptions options);

}  // namespace qv
