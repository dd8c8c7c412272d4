#pragma once

// The rules behind the map's route and share actions, free of requests and
// widgets: valid positions, the great-circle distance, the distance and
// travel-time summaries, the web maps directions links, the encoded polyline
// decoder, the share text and link, reading the routing services' answers, and
// the company's position and address as its record gives them.
//
// Used by the routes service (controller/cacambas_rotas_service) and the
// operational map.
#include "presentation/features/sales/cacambas/state/cacambas_geocoding_rules.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace qv::cacambas {

// A driving route: its positions in travel order (at least one), the distance
// in metres and the duration in seconds (0 when the service gave none).
struct RotaMapaResultado {
    QList<GeoPoint> pontos;
    double distanciaMetros = 0;
    double duracaoSegundos = 0;
};

// The way from the device to a dumpster: the straight-line distance in metres
// and the web maps directions link.
struct RotaExternaCacamba {
    double distanciaMetros = 0;
    QUrl link;
};

// Latitude in -90..90 and longitude in -180..180, bounds included (NaN is not valid).
bool posicaoValida(GeoPoint p);
// The haversine distance on a sphere of radius 6,378,137 m.
double distanciaHaversineMetros(GeoPoint a, GeoPoint b);

// "12.3 km" from 1000 m up (the unit chosen before rounding), else "850 m".
QString formatDistance(double metros);
// "-" for 0 or less, else formatDistance.
QString formatDistanciaRota(double metros);
// "-" for 0 or less; else whole minutes (halves away from zero, 1..99999):
// "25 min", "2h", "1h 5min".
QString formatDuration(double segundos);
// "-", or formatDuration followed by " até chegar".
QString formatTempoAteChegar(double segundos);
// "<label> · <distance> · <time até chegar>"; a blank label reads "destino".
QString formatResumoRota(const QString &label, double metros, double segundos);

// The velocity the map turns a straight-line distance into a travel time with.
inline constexpr double kVelocidadeEstimadaMps = 11.11;

// The web maps directions page: "<base>/maps/dir/?api=1&origin=<lat>,<lon>&destination=<lat>,<lon>",
// every coordinate with 6 decimals.
QUrl googleMapsRouteUri(const QString &mapsWebBase, GeoPoint destino, GeoPoint origem);
// The same page from wherever the user is: "?api=1&destination=<lat>,<lon>".
QUrl googleMapsDestinationUri(const QString &mapsWebBase, GeoPoint destino);

// The encoded polyline (precision 5) as positions: empty for an empty text;
// none for a text cut after a latitude.
std::optional<QList<GeoPoint>> decodeGooglePolyline(const QString &text);

// The dumpster's code: codigo_cacamba, else codigo, else "Sem codigo".
QString codigoCompartilhamentoCacamba(const QJsonObject &row);
// The share text of a dumpster at p (its code, the directions link to it).
QString mensagemCompartilhamentoCacamba(const QString &mapsWebBase, const QJsonObject &row, GeoPoint p);
// "<shareBase>/?text=<message as a URI component>".
QUrl linkCompartilhamentoWhatsApp(const QString &shareBase, const QString &mensagem);
// The message encoded as a URI component: UTF-8, every byte other than
// letters, digits and - _ . ! ~ * ' ( ) as %XX.
QString codificarComponenteUri(const QString &text);

// A route from an OSRM answer (geometries=geojson); none when the body is not
// an object, has no first route object or no usable coordinate pair. Linear
// in the number of coordinates.
std::optional<RotaMapaResultado> lerRespostaOsrm(const QByteArray &body);
// A route from a Google Directions answer: status OK, the first route's
// overview polyline (at least one position) and its first leg's distance and
// duration; none otherwise (a cut polyline included).
std::optional<RotaMapaResultado> lerRespostaGoogleDirections(const QByteArray &body);

// A number in its shortest decimal form that reads back to the same value,
// always with a point and at least one digit after it ("-46.0", "-23.55").
QString numeroRota(double value);
// "/route/v1/driving/<lon>,<lat>;<lon>,<lat>" (longitude first).
QString caminhoOsrm(GeoPoint origem, GeoPoint destino);
// "<lat>,<lon>" as the Google Directions origin and destination.
QString coordenadaGoogleDirections(GeoPoint p);

// The company's coordinates from its record (latitude/lat/Latitude,
// longitude/lng/lon/long/Longitude); none unless both read.
std::optional<GeoPoint> posicaoDoRegistroEmpresa(const QJsonObject &empresa);
// The address parts of the record and "Brasil", the non-blank ones joined by ", ".
QString buildEmpresaEnderecoCompleto(const QJsonObject &empresa);
// endereco_completo when not blank, else buildEmpresaEnderecoCompleto.
QString enderecoEmpresaParaGeocodificar(const QJsonObject &empresa);
// The first non-blank of nome, nome_fantasia, razao_social (trimmed).
QString rotuloEmpresa(const QJsonObject &empresa);
// The company's geocoding queries: the first 8 digits of the postal code
// (only with 8 or more), the same followed by ", Brasil", then the trimmed
// address when not blank.
QStringList consultasGeocodificacaoEmpresa(const QString &cep, const QString &endereco);

}  // namespace qv::cacambas
