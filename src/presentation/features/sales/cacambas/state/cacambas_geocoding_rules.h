#pragma once

// The dumpster screen's address rules, free of requests and widgets: postal
// codes and state codes, the queries asked for a typed address, reading the
// geocoders' answers into result items (JSON objects with display_name, lat,
// lon, place_id, fonte, class, type, addresstype and address), dropping points
// of interest, scoring and ranking the items against the address the user
// expects, and the structured address of a map point.
//
// Used by the geocoding service (controller/cacambas_geocoding_service), the
// map pin picker, the client address registry and the routes.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::cacambas {

// A latitude/longitude pair in degrees, as the services give it (no rounding).
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoPoint &) const = default;
};

// The structured address of a map point. Every field is a text, possibly
// empty. `uf` is as the service gives it (a code from Google, usually the full
// state name from Nominatim: normalizarUfBrasil makes it a code); `cep` as the
// service gives it, with or without "-".
struct EnderecoGeocodificado {
    QString rua;
    QString numero;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString enderecoCompleto;
    bool operator==(const EnderecoGeocodificado &) const = default;
};

// ---- Postal codes and states ------------------------------------------------

// Every character other than the digits 0 to 9 removed.
QString onlyDigits(const QString &text);
// The first 8 digits of a postal code (any value, read as text), or "" when it
// holds fewer than 8.
QString normalizeCepDigits(const QJsonValue &value);
QString normalizeCepDigits(const QString &text);
// A text of exactly 8 characters as "NNNNN-NNN"; any other text unchanged.
QString formatCep(const QString &digits);
// The two-letter state code of a state written as a code or a full name
// (upper-cased; a 2-character text unchanged; a name not in the table gives
// its first 2 characters, a shorter text itself; a null or blank text "").
QString normalizarUfBrasil(const QString &text);

// ---- Postal-code request of the address dialogs ----------------------------

struct CepConsultaTexts {
    static inline const QString tamanhoInvalido = QStringLiteral("Informe um CEP com 8 dígitos.");
    static inline const QString naoEncontrado = QStringLiteral("CEP não encontrado.");
    static inline const QString respostaInesperada = QStringLiteral("Resposta inesperada ao consultar CEP.");
    static inline const QString erro = QStringLiteral("Erro ao consultar CEP.");
};

// The outcome of looking a postal-code field up on ViaCEP.
struct CepConsulta {
    enum class Situacao { tamanhoInvalido, encontrado, naoEncontrado, respostaInesperada, falha };
    Situacao situacao = Situacao::falha;
    // The message under the field: empty when found.
    QString mensagem;
    // The 8 digits looked up (empty for a wrong length).
    QString cep;
    // Found only: each none when its key is absent; trimmed, except `uf`,
    // which the dialog normalises.
    std::optional<QString> logradouro;
    std::optional<QString> bairro;
    std::optional<QString> localidade;
    std::optional<QString> uf;
    std::optional<QString> complemento;

    static CepConsulta comFalha(CepConsulta::Situacao situacao, QString cep);
};

// A ViaCEP body (already received with a status of 200..299) as found, not
// found or unexpected answer.
CepConsulta cepConsultaDaResposta(const QString &cepDigits, const QJsonValue &body);

// The address text of a ViaCEP body: its street, district, city and state, the
// non-empty ones joined with ", "; none for a body that is not an object, an
// `erro` of true or nothing to show.
std::optional<QString> enderecoDoCepViaCep(const QJsonValue &body);

// ---- Queries ----------------------------------------------------------------

// The queries of a typed address for its first pin, in order: text, CEP and
// "Brasil"; text and "Brasil"; the text; CEP and "Brasil" (each only when its
// parts are there; the CEP as 8 plain digits).
QStringList consultasDeGeocodificacao(const QString &cep, const QString &consulta);

// The picker's search candidates, in order: primary and CEP; primary; primary
// and "Brasil"; the typed text and the typed text with "Brasil" (when it differs
// from the primary text); the CEP with "Brasil"; the CEP alone. `cepDigits`
// counts only with exactly 8 characters.
QStringList candidatosDeBusca(const QString &primaryText, const QString &typedText, const QString &cepDigits);

// ---- Text normalisation and filters ----------------------------------------

// Trimmed, the Portuguese accents replaced by their plain letters (case kept),
// every run of white space one blank.
QString normalizeQueryText(const QString &text);
// normalizeQueryText, lower-cased: the form every comparison uses.
QString comparisonForm(const QString &text);
// One of the 17 point-of-interest categories (amenity, shop, ..., cafe).
bool isPoiCategory(const QString &text);
// Holds a whole address word (rua, avenida, ..., street, road).
bool hasAddressKeyword(const QString &text);
// A Nominatim-style item that names an address rather than a place.
bool isAddressCandidate(const QJsonObject &item);

// The non-blank parts joined as they are with ", ", trimmed.
QString composeAddressFromParts(const QStringList &parts);

// ---- Scoring ----------------------------------------------------------------

// The text before the first comma of the normalised text, lower-cased.
QString extractStreetToken(const QString &text);
// The first number of 1 to 6 digits standing alone in the normalised text.
QString extractNumberToken(const QString &text);
// The item's 8-digit postal code: its address.postcode, else one written in
// its display_name; "" when neither has 8 digits.
QString extractItemCepDigits(const QJsonObject &item);
// The item's display name and address parts, in comparison form.
QString composeItemText(const QJsonObject &item);
// From -35 to 160: 100 for the expected postal code (-25 for another one), 45
// for the expected street (-10 without it), 15 for the expected number.
int computeResultScore(const QJsonObject &item, const QString &expectedCepDigits, const QString &expectedAddress);
// A new list by decreasing score; equal scores keep their order.
QList<QJsonObject> sortResultsByRelevance(const QList<QJsonObject> &items, const QString &expectedAddress,
                                          const QString &expectedCepDigits);

// ---- Reading the services' answers -----------------------------------------

// A number written as text, in its shortest decimal form (no exponent).
QString geoNumberText(double value);
// A value's text form, trimmed, read as a number; none when it does not read.
std::optional<double> geoNumber(const QJsonValue &value);

// The address items of a Nominatim (or fallback) search answer, in order.
QList<QJsonObject> itensDeBuscaNominatim(const QJsonValue &body);
// The address items of a Photon answer, each built with display_name, lat and
// lon ("Resultado aproximado" when its parts are all empty).
QList<QJsonObject> itensDePhoton(const QJsonValue &body);
// The first 8 suggestions of a Places Autocomplete answer (display_name,
// place_id, fonte "google").
QList<QJsonObject> sugestoesGooglePlaces(const QJsonValue &body);
// The point of a Place Details answer.
std::optional<GeoPoint> pontoDeDetalhesGoogle(const QJsonValue &body);
// The point of the first result of a Google Geocoding answer whose status is OK.
std::optional<GeoPoint> pontoDeGeocodificacaoGoogle(const QJsonValue &body);
// The point of the first element of a Nominatim search answer.
std::optional<GeoPoint> pontoDeBuscaNominatim(const QJsonValue &body);

inline constexpr char kResultadoAproximado[] = "Resultado aproximado";

// The structured address of a Nominatim `address` object; none without street,
// district and city.
std::optional<EnderecoGeocodificado> enderecoDeMapaNominatim(const QJsonObject &address);
// The structured address of a Google result's `address_components`; none
// without street, district and city.
std::optional<EnderecoGeocodificado> enderecoDeComponentesGoogle(const QJsonArray &components);
// The address of a Google reverse-geocoding answer (its formatted_address as
// the whole line), or of a Nominatim reverse answer (its display_name).
std::optional<EnderecoGeocodificado> enderecoDeReversoGoogle(const QJsonValue &body);
std::optional<EnderecoGeocodificado> enderecoDeReversoNominatim(const QJsonValue &body);

}  // namespace qv::cacambas
