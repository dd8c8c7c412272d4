#include "services/location/qt_device_location_source.h"

#include <QGeoPositionInfoSource>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <limits>

namespace qv {
namespace {

// One read's outcome, shared between the signal handlers and the waiting read.
struct QtLocalizacaoLeitura {
    bool terminada = false;
    std::optional<GeoPosition> posicao;
};

}  // namespace

QtDeviceLocationSource::QtDeviceLocationSource() = default;

QtDeviceLocationSource::QtDeviceLocationSource(QGeoPositionInfoSource *source)
    : m_source(source), m_fonteResolvida(true) {
    if (m_source) {
        m_source->setParent(nullptr);
    }
}

QtDeviceLocationSource::~QtDeviceLocationSource() = default;

QGeoPositionInfoSource *QtDeviceLocationSource::source() {
    if (!m_fonteResolvida) {
        m_fonteResolvida = true;
        m_source.reset(QGeoPositionInfoSource::createDefaultSource(nullptr));
    }
    return m_source.get();
}

QCoro::Task<bool> QtDeviceLocationSource::isLocationServiceEnabled() { co_return source() != nullptr; }

QCoro::Task<LocationPermission> QtDeviceLocationSource::checkPermission() {
    QGeoPositionInfoSource *fonte = source();
    if (m_acessoNegado || (fonte && fonte->error() == QGeoPositionInfoSource::AccessError)) {
        co_return LocationPermission::denied;
    }
    co_return LocationPermission::whileInUse;
}

QCoro::Task<LocationPermission> QtDeviceLocationSource::requestPermission() {
    // There is no question to put to the user here: forget the last refusal,
    // so the next read asks the platform again.
    m_acessoNegado = false;
    co_return LocationPermission::unableToDetermine;
}

// coroutine guard: the object is checked through a QPointer after the wait.
QCoro::Task<std::optional<GeoPosition>> QtDeviceLocationSource::currentPosition(std::chrono::milliseconds timeLimit) {
    QGeoPositionInfoSource *fonte = source();
    if (!fonte) {
        co_return std::nullopt;
    }
    const auto leitura = std::make_shared<QtLocalizacaoLeitura>();
    const QMetaObject::Connection aoChegar = connect(
        fonte, &QGeoPositionInfoSource::positionUpdated, this, [this, leitura](const QGeoPositionInfo &info) {
            if (leitura->terminada) {
                return;
            }
            leitura->terminada = true;
            if (info.isValid() && info.coordinate().isValid()) {
                leitura->posicao = GeoPosition{info.coordinate().latitude(), info.coordinate().longitude()};
            }
            Q_EMIT leituraTerminada();
        });
    const QMetaObject::Connection aoFalhar = connect(
        fonte, &QGeoPositionInfoSource::errorOccurred, this, [this, leitura](QGeoPositionInfoSource::Error error) {
            if (leitura->terminada) {
                return;
            }
            if (error == QGeoPositionInfoSource::AccessError) {
                m_acessoNegado = true;
            }
            leitura->terminada = true;
            Q_EMIT leituraTerminada();
        });
    const qint64 limite = std::clamp<qint64>(timeLimit.count(), 1, std::numeric_limits<int>::max());
    fonte->requestUpdate(static_cast<int>(limite));
    QPointer<QtDeviceLocationSource> self(this);
    while (!leitura->terminada) {
        co_await qCoro(this, &QtDeviceLocationSource::leituraTerminada);
        if (!self) {
            co_return std::nullopt;
        }
    }
    disconnect(aoChegar);
    disconnect(aoFalhar);
    co_return leitura->posicao;
}

}  // namespace qv
