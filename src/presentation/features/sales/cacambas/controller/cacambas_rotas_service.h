#pragma once

// The requests and device facilities behind the map's route and share
// actions: the device position (bounded in time), the external directions link
// to a dumpster, opening links, sharing a dumpster's location through the
// messaging share link, the driving route (Google Directions with a key, then
// OSRM) and the company's position (its record, else geocoding its address).
//
// The service holds nothing but its settings, the location source, the link
// opener and the message callback; every call copies what it needs, so a
// running call does not need the object that started it. No call throws. The
// message callback may be called after a wait (the device position, the
// route): hand one that checks its widget is still there.
//
// Users: the operational map.
#include "presentation/features/sales/cacambas/controller/cacambas_geocoding_service.h"
#include "presentation/features/sales/cacambas/state/cacambas_rotas_rules.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qv {
class DeviceLocationSource;
class LinkOpener;
}  // namespace qv

namespace qv::cacambas {

struct CacambasRotasTexts {
    static inline const QString localizacaoDesligada =
        QStringLiteral("Ative a localizacao do dispositivo para continuar.");
    static inline const QString permissaoNegada = QStringLiteral("Permissao de localizacao negada no dispositivo.");
    static inline const QString localizacaoInvalida = QStringLiteral("Localizacao atual invalida. Tente novamente.");
    static inline const QString localizacaoFalhou = QStringLiteral("Nao foi possivel obter a localizacao atual.");
    static inline const QString semCoordenadas = QStringLiteral("Caçamba selecionada sem coordenadas válidas.");
    static inline const QString foraDaFaixa = QStringLiteral("Coordenadas da caçamba fora da faixa válida.");
    static inline const QString linkNaoAbre = QStringLiteral("Nao foi possivel abrir o link externo.");
    static inline const QString aberturaFalhou = QStringLiteral("Nao foi possivel abrir o Google Maps/WhatsApp.");
    static inline const QString falhaAplicativo = QStringLiteral("Falha ao abrir o aplicativo externo.");
};

struct CacambasRotasSettings {
    QString osrmBaseUrl, googleDirectionsBaseUrl, mapsWebBaseUrl, messagingShareBaseUrl;
    CacambasGeocodingSettings geocoding;  // its googleKey is the Google key of every request here
    std::chrono::milliseconds sendTimeout{8000}, receiveTimeout{12000};
    std::chrono::milliseconds localizacaoLimite{15000};  // the device position's bound
    // The hosts and key of this build (core/config/service_endpoints).
    static CacambasRotasSettings fromBuild();
};

class CacambasRotasService {
public:
    using Mensagem = std::function<void(const QString &)>;  // the screen's message bar
    // location: may be null (reads as the location service switched off); opener: the AppScope LinkOpener when null.
    CacambasRotasService(CacambasRotasSettings settings, std::shared_ptr<DeviceLocationSource> location,
                         std::shared_ptr<LinkOpener> opener, Mensagem mensagem);

    const CacambasRotasSettings &settings() const { return m_settings; }

    // The device's position, or none after a message; the whole read is
    // bounded by localizacaoLimite.
    QCoro::Task<std::optional<GeoPoint>> obterLocalizacaoAtualDispositivo() const;
    // The distance and directions link from the device to the row's dumpster,
    // or none after a message.
    QCoro::Task<std::optional<RotaExternaCacamba>> montarRotaExternaParaCacamba(QJsonObject row) const;
    // True when the opener took the link; otherwise false after a message.
    QCoro::Task<bool> abrirLinkExterno(QUrl link) const;
    // True only when the share link was opened; otherwise false after a message.
    QCoro::Task<bool> compartilharCacambaViaWhatsApp(QJsonObject row) const;
    // The driving route, or none (no message).
    QCoro::Task<std::optional<RotaMapaResultado>> tracarRota(GeoPoint origem, GeoPoint destino) const;
    // The position of the company's postal code and address, or none (no message).
    QCoro::Task<std::optional<GeoPoint>> geocodificarEnderecoEmpresa(QString cep, QString endereco) const;
    // The company's position: its record's coordinates, else the geocoding of its CEP and address.
    QCoro::Task<std::optional<GeoPoint>> posicaoEmpresa(QJsonObject empresa) const;

private:
    CacambasRotasSettings m_settings;
    std::shared_ptr<DeviceLocationSource> m_location;
    std::shared_ptr<LinkOpener> m_opener;
    Mensagem m_mensagem;
};

}  // namespace qv::cacambas
