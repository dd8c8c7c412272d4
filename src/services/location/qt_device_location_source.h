#pragma once

// The device location of the platform through Qt Positioning: the platform's
// default position source (GeoClue on Linux desktops, the system's location
// service on Windows), or any source handed in (tests feed a recorded NMEA
// log). No source reads as the location service switched off; a source that
// reports an access error reads as a denied permission until permission is
// asked again.
#include "utils/address/device_region_hint.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QGeoPositionInfoSource;

namespace qv {

class QtDeviceLocationSource final : public QObject, public DeviceLocationSource {
    Q_OBJECT
public:
    // The platform's default source, made on first use (none when the
    // platform offers none), so start-up loads no positioning plugin.
    QtDeviceLocationSource();
    // The source given, which this object owns (null: no location service).
    explicit QtDeviceLocationSource(QGeoPositionInfoSource *source);
    ~QtDeviceLocationSource() override;

    QCoro::Task<bool> isLocationServiceEnabled() override;
    QCoro::Task<LocationPermission> checkPermission() override;
    // The desktop asks nothing of the user: the next read tries again.
    QCoro::Task<LocationPermission> requestPermission() override;
    // One requestUpdate with the time limit: the first position, or none on an
    // error or when the limit passes.
    QCoro::Task<std::optional<GeoPosition>> currentPosition(std::chrono::milliseconds timeLimit) override;

Q_SIGNALS:
    // A read in progress ended (each waiting read checks whether it was its own).
    void leituraTerminada();

private:
    QGeoPositionInfoSource *source();

    std::unique_ptr<QGeoPositionInfoSource> m_source;
    bool m_fonteResolvida = false;
    bool m_acessoNegado = false;
};

}  // namespace qv
