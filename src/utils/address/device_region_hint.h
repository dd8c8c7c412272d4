#pragma once

// The city and state where this computer is, as the address search's default
// region: from the device location through reverse geocoding, else from the
// company profile.
#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace qv {

struct DeviceRegionHint {
    QString city;
    QString uf;
    QString source;  // "gps" (device location) or "empresa" (company profile)

    // The trimmed city has at least 2 characters and the trimmed uf exactly 2.
    bool isValid() const;

    bool operator==(const DeviceRegionHint &) const = default;
};

inline constexpr char kRegionHintSourceGps[] = "gps";
inline constexpr char kRegionHintSourceEmpresa[] = "empresa";

// The stored hint (less than 45 minutes old), else the running lookup's
// result, else a new lookup; none when neither source gives a valid hint.
QCoro::Task<std::optional<DeviceRegionHint>> resolveDeviceRegionHint();

// ---- the platform's device location --------------------------------------

enum class LocationPermission { denied, deniedForever, unableToDetermine, whileInUse, always };

struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
};

// The location facility of the platform. The program puts the Qt Positioning
// form in place (services/location/qt_device_location_source: GeoClue on
// Linux, the system's location service on Windows); where the platform offers
// none, it reads as the location service switched off and the hint comes from
// the company profile. Tests put a fake in place.
class DeviceLocationSource {
public:
    virtual ~DeviceLocationSource() = default;
    virtual QCoro::Task<bool> isLocationServiceEnabled() = 0;
    virtual QCoro::Task<LocationPermission> checkPermission() = 0;
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    // One position with medium accuracy within the time limit; none otherwise.
    virtual QCoro::Task<std::optional<GeoPosition>> currentPosition(std::chrono::milliseconds timeLimit) = 0;
};

// The state container's entry for the location facility (none by default;
// the program sets the Qt Positioning form at start-up).
struct DeviceLocation {
    std::shared_ptr<DeviceLocationSource> source;
};

// The time-outs of the reverse geocoding (tests shorten them).
struct RegionHintTimeouts {
    std::chrono::milliseconds connect{6000};
    std::chrono::milliseconds receive{8000};
};

namespace address {

// The state code of one of the 16 state names the region hint knows; empty otherwise.
QString regionHintUfFromStateName(const QString &name);

// One lookup in progress, shared by the callers that arrive meanwhile.
class RegionHintLookup : public QObject {
    Q_OBJECT
public:
    bool done = false;
    std::optional<DeviceRegionHint> result;
    std::exception_ptr error;

Q_SIGNALS:
    void finished();
};

// The process-wide state of the hint.
struct DeviceRegionHintCache {
    std::optional<DeviceRegionHint> stored;
    QDateTime storedAt;
    std::shared_ptr<RegionHintLookup> inFlight;
    int lookupsStarted = 0;
};

}  // namespace address
}  // namespace qv
