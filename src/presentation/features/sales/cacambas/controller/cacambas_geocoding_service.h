#pragma once

// The dumpster screen's requests to the public address services: the postal
// code (ViaCEP), the geocoders of the OpenStreetMap family (Nominatim search
// and reverse, Photon, the fallback search) and Google (Places suggestions and
// details, Geocoding), which is asked only while a Google key is configured.
//
// The service holds nothing but its settings: build one wherever it is needed.
// Every request copies the settings, so a running request does not need the
// object that started it. The calls that may send several requests take a
// `StillWanted` check, asked before each request and after each answer: once it
// answers false the call sends nothing more and its outcome is dropped (the
// pin picker's overtaken searches).
//
// Users: the map pin picker, the client address registry and the routes.
#include "presentation/features/sales/cacambas/state/cacambas_geocoding_rules.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace qv::cacambas {

struct CacambasGeocodingSettings {
    QString nominatimBaseUrl;
    QString photonBaseUrl;
    QString mapsCoBaseUrl;
    QString googleGeocodingBaseUrl;
    QString googlePlacesBaseUrl;
    // Trimmed; empty means no Google request is ever sent.
    QString googleKey;
    // Each request's time-outs in place of its client's (tests shorten them).
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;

    // The hosts and key of this build (core/config/service_endpoints).
    static CacambasGeocodingSettings fromBuild();
};

// Asked between the requests of one call: false once its outcome is no longer
// wanted. An empty function always wants it.
using StillWanted = std::function<bool()>;

// The outcome of the picker's full search.
struct BuscaEnderecoResultado {
    // The items found, in the services' order (not ranked yet).
    QList<QJsonObject> itens;
    // The items are Google Places suggestions (they carry no coordinates).
    bool doGoogle = false;
    // The last candidate asked, and how many distinct candidates were asked.
    QString ultimoCandidato;
    int candidatosTentados = 0;
};

class CacambasGeocodingService {
public:
    CacambasGeocodingService();
    explicit CacambasGeocodingService(CacambasGeocodingSettings settings);

    const CacambasGeocodingSettings &settings() const { return m_settings; }
    bool hasGoogleKey() const { return !m_settings.googleKey.isEmpty(); }

    // The address dialogs' postal-code lookup of a field's text: wrong length
    // (nothing sent), found, not found, unexpected answer or failure, each with
    // its message. ViaCEP's client time-outs apply. Never throws.
    QCoro::Task<CepConsulta> consultarCep(QString fieldText) const;

    // The address text of exactly 8 digits on ViaCEP ("street, district, city,
    // UF"); none for anything else, for an unknown code and on any failure.
    QCoro::Task<std::optional<QString>> resolveAddressFromCep(QString digits) const;

    // The point of a typed address and postal code (any form): the queries of
    // consultasDeGeocodificacao, first on Google Geocoding (with a key), then on
    // Nominatim, one request at a time; the first usable answer wins. None when
    // nothing was found, when there is nothing to ask, or when no longer
    // wanted. Never throws.
    QCoro::Task<std::optional<GeoPoint>> geocodificarConsultaEndereco(QString cep, QString consulta,
                                                                       StillWanted stillWanted = {}) const;
    // The same search over the queries given, in their order (the company's
    // position asks its own list).
    QCoro::Task<std::optional<GeoPoint>> geocodificarConsultas(QStringList consultas,
                                                                StillWanted stillWanted = {}) const;

    // One search on each OpenStreetMap-family service: the address items of its
    // answer (points of interest dropped). A status from 400 to 499 gives no
    // items (with a debug line); a connection failure, a time-out or a status
    // of 500 or more throws ApiFailure.
    QCoro::Task<QList<QJsonObject>> fetchNominatim(QString query, bool restrictToBrazil) const;
    QCoro::Task<QList<QJsonObject>> fetchPhoton(QString query) const;
    QCoro::Task<QList<QJsonObject>> fetchMapsCo(QString query) const;

    // Up to 8 Google Places suggestions for a text of 2 characters or more;
    // empty without a key, for a shorter text and on any failure.
    QCoro::Task<QList<QJsonObject>> buscarSugestoesEnderecoGoogle(QString text) const;
    // The point of a Google place; none without a key, for an empty id and on
    // any failure.
    QCoro::Task<std::optional<GeoPoint>> coordenadasGooglePlaceId(QString placeId) const;

    // The structured address of a point: Google Geocoding (with a key), then
    // Nominatim reverse. None when neither knows it, on any failure and when no
    // longer wanted. Never throws.
    QCoro::Task<std::optional<EnderecoGeocodificado>> reverterGeocodificar(GeoPoint point,
                                                                            StillWanted stillWanted = {}) const;

    // The picker's full search: Google Places suggestions for the primary text
    // first; without any, each candidate (trimmed; empty and repeated ones
    // skipped) on Nominatim within Brazil, Nominatim anywhere, the same two with
    // its normalised text (when that differs), Photon and the fallback search,
    // until one gives items. A failure of any of those requests (ApiFailure:
    // connection, time-out, a status of 500 or more) ends the search and is
    // thrown. None when no longer wanted.
    QCoro::Task<std::optional<BuscaEnderecoResultado>> buscarEndereco(QString primaryText, QStringList candidates,
                                                                       StillWanted stillWanted = {}) const;

private:
    CacambasGeocodingSettings m_settings;
};

// An address as a log line may show it: the value of every `key` query
// parameter replaced, so a Google key never reaches a log.
QString enderecoParaLogSemChave(const QString &url);

}  // namespace qv::cacambas
