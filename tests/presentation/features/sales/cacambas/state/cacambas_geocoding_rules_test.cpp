/*
 * Turns typed addresses, postal codes and provider JSON into the values the address search works
 * with, and checks each result against a fixed expectation. Two small helpers parse JSON literals,
 * and the tests pass those or plain strings straight to free functions, so no test needs a
 * network, a fixture or the outcome of another. Input that cannot be used is expected back as an
 * empty string, an empty list or std::nullopt, not as an error. List order matters in the
 * comparisons: queries, candidates and ranked results must come back in exactly the sequence
 * written.
 */
#include "presentation/features/sales/cacambas/state/cacambas_geocoding_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::cacambas;
using namespace Qt::StringLiterals;

namespace {

// Malformed text gives a null document, which ends up here as an empty object. A typo in a literal
// therefore shows as missing fields, not as a parse error.
QJsonValue parsed(const char *json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// An array literal becomes an empty object here, because toObject() has no object to return.
QJsonObject item(const char *json) { return parsed(json).toObject(); }

}  // namespace

// A known state name gives its code; other text is cut to its first two letters in upper case.
// Names match as a whole, not by prefix or substring: Paraná must not stop at Pará, and "Estado de
// São Paulo" matches no name, so it gives ES from its first letters.
TEST(CacambasGeocodingRulesTest, StateCodesFromCodesAndNames) {
    const struct {
        QString input;
        QString expected;
    } cases[] = {
        {u"sp"_s, u"SP"_s},
        {u"  Minas Gerais  "_s, u"MG"_s},
        {u"São Paulo"_s, u"SP"_s},
        {u"Espírito Santo"_s, u"ES"_s},
        {u"Pará"_s, u"PA"_s},
        {u"Paraná"_s, u"PR"_s},
        {u"Maranhão"_s, u"MA"_s},
        {u"mato grosso do sul"_s, u"MS"_s},
        {u"xy"_s, u"XY"_s},
        {u"S"_s, u"S"_s},
        {u"Estado de São Paulo"_s, u"ES"_s},
        {QString(), QString()},
        {u"   "_s, QString()},
        // Only the listed accents are replaced: a name spelt with another one
        // is not in the table and keeps its first two letters.
        {u"Paranå"_s, u"PA"_s},
    };
    for (const auto &c : cases) {
        // The input is streamed into the message because each row fails on the same source line.
        EXPECT_EQ(normalizarUfBrasil(c.input), c.expected) << c.input.toStdString();
    }
}

TEST(CacambasGeocodingRulesTest, PostalCodeDigitsAndDisplay) {
    EXPECT_EQ(normalizeCepDigits(u"01310-100"_s), u"01310100"_s);
    // Seven digits are not padded; an incomplete code counts as no code.
    EXPECT_EQ(normalizeCepDigits(u"0131010"_s), QString());
    // Surplus digits are cut from the end, so nine digits keep the first eight.
    EXPECT_EQ(normalizeCepDigits(u"013101009"_s), u"01310100"_s);
    EXPECT_EQ(normalizeCepDigits(QJsonValue(QJsonValue::Null)), QString());
    // A postal code may arrive as a JSON number and is read by its decimal digits.
    EXPECT_EQ(normalizeCepDigits(QJsonValue(80010000)), u"80010000"_s);
    EXPECT_EQ(onlyDigits(u"a1-2 ３4"_s), u"124"_s);  // a full-width digit is not 0 to 9
    EXPECT_EQ(formatCep(u"01310100"_s), u"01310-100"_s);
    // Text that does not hold a full code is returned unchanged, so a half-typed value is not lost
    // on display.
    EXPECT_EQ(formatCep(u"0131010"_s), u"0131010"_s);
}

TEST(CacambasGeocodingRulesTest, QueriesOfATypedAddress) {
    // The queries run from the most specific to the broadest: address with code, address with
    // country, bare address, code alone. The address is trimmed and the code loses its hyphen
    // before they are joined.
    EXPECT_EQ(consultasDeGeocodificacao(u"01310-100"_s, u"  Rua Augusta, 100 "_s),
              (QStringList{u"Rua Augusta, 100, 01310100, Brasil"_s, u"Rua Augusta, 100, Brasil"_s,
                           u"Rua Augusta, 100"_s, u"01310100, Brasil"_s}));
    // The seven-digit code is dropped, which removes both queries that would carry it and leaves
    // two of the four.
    EXPECT_EQ(consultasDeGeocodificacao(u"0131010"_s, u"Rua Augusta, 100"_s),
              (QStringList{u"Rua Augusta, 100, Brasil"_s, u"Rua Augusta, 100"_s}));
    EXPECT_EQ(consultasDeGeocodificacao(u"01310100"_s, u" "_s), QStringList{u"01310100, Brasil"_s});
    EXPECT_TRUE(consultasDeGeocodificacao(QString(), QString()).isEmpty());
}

TEST(CacambasGeocodingRulesTest, PickerCandidatesInOrder) {
    const QString a = u"Rua Augusta, Consolação, São Paulo, SP"_s;
    // The full address comes first in three forms, then the typed text in two, then the postal
    // code in two. Within the first group the form with the code leads; for the code itself the
    // form with the country leads.
    EXPECT_EQ(candidatosDeBusca(a, u"Rua Augusta, 100"_s, u"01310100"_s),
              (QStringList{a + u", 01310100"_s, a, a + u", Brasil"_s, u"Rua Augusta, 100"_s,
                           u"Rua Augusta, 100, Brasil"_s, u"01310100, Brasil"_s, u"01310100"_s}));
    // Both addresses are the same here, so their forms would appear twice. Each is kept once, at
    // its first position, giving two entries instead of four.
    EXPECT_EQ(candidatosDeBusca(u"Rua Augusta, 100"_s, u"Rua Augusta, 100"_s, QString()),
              (QStringList{u"Rua Augusta, 100"_s, u"Rua Augusta, 100, Brasil"_s}));
    // With no address, an incomplete code yields nothing to search for.
    EXPECT_TRUE(candidatosDeBusca(QString(), QString(), u"0131010"_s).isEmpty());
}

TEST(CacambasGeocodingRulesTest, NormalisingAndKeywords) {
    // Runs of spaces and tabs shrink to one space and the ends are trimmed, while commas and
    // letter case stay. The comma has to survive because the street token is cut at it.
    EXPECT_EQ(normalizeQueryText(u"  Praça   da\tSé,  São João  "_s), u"Praca da Se, Sao Joao"_s);
    // The ñ stays as it is: accents are replaced from a fixed set, not by general Unicode
    // decomposition.
    EXPECT_EQ(normalizeQueryText(u"ÀÉÎÕÜÇ ñ"_s), u"AEIOUC ñ"_s);
    // The comparison form also lowers the case, so it suits matching but not display.
    EXPECT_EQ(comparisonForm(u"Café"_s), u"cafe"_s);

    // Keywords match as whole words, whatever their case or accents. "Ruas" and "Travessas" fail
    // because a letter follows the keyword, while the hyphen in "Estrada-velha" ends the word and
    // lets it match.
    const struct {
        QString text;
        bool keyword;
    } keywords[] = {
        {u"Praça da Sé"_s, true},        {u"AVENIDA Brasil"_s, true}, {u"Ruas do centro"_s, false},
        {u"Padaria Central"_s, false},   {u"cep 01310-100"_s, true},  {u"Estrada-velha"_s, true},
        {u"Travessas"_s, false},
    };
    for (const auto &k : keywords) {
        EXPECT_EQ(hasAddressKeyword(k.text), k.keyword) << k.text.toStdString();
    }
    // The category is trimmed and compared without case or accents, but as a whole value: "Café"
    // matches and "cafeteria" does not.
    EXPECT_TRUE(isPoiCategory(u" Amenity "_s));
    EXPECT_TRUE(isPoiCategory(u"Café"_s));
    EXPECT_FALSE(isPoiCategory(u"highway"_s));
    EXPECT_FALSE(isPoiCategory(u"cafeteria"_s));
}

TEST(CacambasGeocodingRulesTest, AddressCandidates) {
    // A point-of-interest category in class, type or addresstype rejects the item even when it has
    // a road. Otherwise a road is enough, a house number needs a city or village beside it, and a
    // street keyword in display_name can qualify an item with no address object. An address of the
    // wrong type counts as absent.
    const struct {
        const char *json;
        bool candidate;
    } cases[] = {
        {R"({"class":"amenity","address":{"road":"Rua A"}})", false},
        {R"({"type":"Café","address":{"road":"Rua A"}})", false},
        {R"({"addresstype":"shop","address":{"road":"Rua A"}})", false},
        {R"({"address":{"road":"Rua das Flores"}})", true},
        {R"({"address":{"house_number":"10","city":"Curitiba"}})", true},
        {R"({"address":{"house_number":"10","village":"Vila"}})", true},
        {R"({"address":{"house_number":"10"}})", false},
        {R"({"display_name":"Praça da Sé, Sé, São Paulo"})", true},
        {R"({"display_name":"Shopping Center","address":"not an object"})", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isAddressCandidate(item(c.json)), c.candidate) << c.json;
    }
}

TEST(CacambasGeocodingRulesTest, ComposingAddressesFromParts) {
    // Blank and null parts are skipped, so no doubled comma appears between the street and the
    // number.
    EXPECT_EQ(composeAddressFromParts({u"  "_s, u"Rua A"_s, QString(), u"10"_s}), u"Rua A, 10"_s);
    // Parts are kept as they are, only the whole is trimmed.
    EXPECT_EQ(composeAddressFromParts({u" Rua A "_s, u" 10 "_s}), u"Rua A ,  10"_s);
    EXPECT_EQ(composeAddressFromParts({}), QString());
}

TEST(CacambasGeocodingRulesTest, TokensAndItemPostalCodes) {
    // The street token is the text before the first comma, in comparison form, so the number and
    // district do not take part in the street match.
    EXPECT_EQ(extractStreetToken(u"Rua São João, 45, Centro"_s), u"rua sao joao"_s);
    EXPECT_EQ(extractStreetToken(u"   "_s), QString());
    // The first run of digits wins, even inside a street name: "Rua 25 de Março, 100" gives 25,
    // not 100.
    EXPECT_EQ(extractNumberToken(u"Rua 25 de Março, 100"_s), u"25"_s);
    // A seven-digit run is too long for a house number and is not shortened to fit.
    EXPECT_EQ(extractNumberToken(u"Rodovia 1234567"_s), QString());
    EXPECT_EQ(extractNumberToken(u"Rua Sem Número"_s), QString());

    EXPECT_EQ(extractItemCepDigits(item(R"({"address":{"postcode":"01310-100"}})")), u"01310100"_s);
    // The five-digit postcode is incomplete, so the code is looked for in display_name, where
    // 80010-000 gives eight digits.
    EXPECT_EQ(extractItemCepDigits(item(R"({"display_name":"Rua X, 80010-000, Curitiba","address":{"postcode":"80010"}})")),
              u"80010000"_s);
    // Here neither place holds a full code. The 123 is not joined with the partial postcode to
    // make one.
    EXPECT_EQ(extractItemCepDigits(item(R"({"display_name":"Rua X, 123, Curitiba","address":{"postcode":"80010"}})")),
              QString());
}

TEST(CacambasGeocodingRulesTest, ScoresAgainstTheExpectedAddress) {
    const QString expected = u"Avenida Paulista, 900"_s;
    const QString cep = u"01310100"_s;
    // The rows can be read against each other. Street and number without a postal code give 60,
    // and a matching code lifts that to 160, so it is worth 100. With neither street nor number
    // the score is -10, and a different code makes it -35, a cost of 25. Adding that 25 back to
    // the second row's 20 gives 45 for the street without its number, 15 less than with it.
    const struct {
        const char *json;
        QString expectedCep;
        int score;
    } cases[] = {
        {R"({"display_name":"Avenida Paulista, 900, Bela Vista","address":{"postcode":"01310-100"}})", cep, 160},
        {R"({"display_name":"Avenida Paulista, Bela Vista","address":{"postcode":"01311-000"}})", cep, 20},
        {R"({"display_name":"Rua Augusta, Consolação"})", cep, -10},
        {R"({"display_name":"Rua Augusta, 01311-000"})", cep, -35},
        // Without an expected postal code an item's own code counts for nothing.
        {R"({"display_name":"Rua Augusta","address":{"postcode":"01311-000"}})", QString(), -10},
        // The street is looked for in the address parts too, accents ignored.
        {R"({"display_name":"Bela Vista","address":{"road":"Avenída Paulista","house_number":"900"}})", QString(),
         60},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(computeResultScore(item(c.json), c.expectedCep, expected), c.score) << c.json;
    }
}

TEST(CacambasGeocodingRulesTest, RankingKeepsTheOrderOfEqualScores) {
    // The n field tags each item's input position. It can be read back after sorting because the
    // items are returned with their fields intact.
    const QList<QJsonObject> items{
        item(R"({"display_name":"Rua B","n":1})"),
        item(R"({"display_name":"Avenida Paulista","n":2})"),
        item(R"({"display_name":"Rua C","n":3})"),
        item(R"({"display_name":"Avenida Paulista, 900","n":4})"),
    };
    const QList<QJsonObject> ranked = sortResultsByRelevance(items, u"Avenida Paulista, 900"_s, QString());
    QList<int> order;
    for (const QJsonObject &i : ranked) {
        order.append(i.value(u"n"_s).toInt());
    }
    // Item 4 has street and number, item 2 the street alone. Items 1 and 3 both match nothing and
    // tie at -10, so they must stay in input order; an unstable sort could swap them.
    EXPECT_EQ(order, (QList<int>{4, 2, 1, 3}));
}

TEST(CacambasGeocodingRulesTest, NominatimAnswersKeepTheirAddressObjectsOnly) {
    // One entry of four survives. The hospital is a point of interest, 7 is not an object, and the
    // last has neither a road nor a street keyword.
    const QList<QJsonObject> items = itensDeBuscaNominatim(parsed(R"([
        {"display_name":"Rua das Flores, Curitiba","lat":"-25.4","lon":"-49.2","address":{"road":"Rua das Flores"}},
        {"display_name":"Hospital","class":"amenity","address":{"road":"Rua A"}},
        7,
        {"display_name":"Centro, Curitiba","address":{"suburb":"Centro"}}
    ])"));
    // ASSERT stops the test here, since first() on an empty list is invalid.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().value(u"lat"_s).toString(), u"-25.4"_s);
    EXPECT_TRUE(itensDeBuscaNominatim(parsed(R"({"error":"x"})")).isEmpty());
}

TEST(CacambasGeocodingRulesTest, PhotonFeaturesBecomeItems) {
    // Photon answers in GeoJSON, where a coordinate pair is longitude first, then latitude. The
    // first and last features are kept. The others fail in turn on a shop category, a name without
    // a street keyword, a missing second coordinate and a coordinate that is not a number.
    const QList<QJsonObject> items = itensDePhoton(parsed(R"({"features":[
        {"geometry":{"coordinates":[-46.65, -23.56]},
         "properties":{"osm_key":"highway","street":"Rua Augusta","housenumber":"100","city":"São Paulo",
                       "state":"São Paulo","postcode":"01310-100","country":"Brasil"}},
        {"geometry":{"coordinates":[-46.6, -23.5]},"properties":{"osm_key":"Shop","street":"Rua X"}},
        {"geometry":{"coordinates":[-46.6, -23.5]},"properties":{"name":"Padaria Central"}},
        {"geometry":{"coordinates":[-46.6]},"properties":{"street":"Rua Y"}},
        {"geometry":{"coordinates":["-46.7", "x"]},"properties":{"street":"Rua Z"}},
        {"geometry":{"coordinates":["-43.2", "-22.9"]},"properties":{"name":"Avenida Brasil"}}
    ]})"));
    ASSERT_EQ(items.size(), 2);
    // City and state share a name here and both stay in the label; equal parts are not merged.
    EXPECT_EQ(items[0].value(u"display_name"_s).toString(),
              u"Rua Augusta, 100, São Paulo, São Paulo, 01310-100, Brasil"_s);
    // Latitude comes from the second coordinate and is stored as text, the same shape Nominatim
    // items have, so later steps can read both alike.
    EXPECT_EQ(items[0].value(u"lat"_s).toString(), u"-23.56"_s);
    EXPECT_EQ(items[0].value(u"lon"_s).toString(), u"-46.65"_s);
    // Accepted by its name's keyword, with no label parts of its own.
    EXPECT_EQ(items[1].value(u"display_name"_s).toString(), u"Resultado aproximado"_s);
    EXPECT_EQ(items[1].value(u"lat"_s).toString(), u"-22.9"_s);
    EXPECT_TRUE(itensDePhoton(parsed(R"({"features":{}})")).isEmpty());
}

TEST(CacambasGeocodingRulesTest, GooglePlacesSuggestionsAndDetails) {
    QJsonArray predictions;
    predictions.append(QJsonObject{{u"place_id"_s, u""_s}, {u"description"_s, u"sem id"_s}});
    // Twelve valid predictions exceed the limit of eight. The entry without an id is skipped
    // before counting, so the list runs from p1 to p8 and not to p7.
    for (int i = 1; i <= 12; ++i) {
        predictions.append(QJsonObject{{u"place_id"_s, u"p%1"_s.arg(i)}, {u"description"_s, u"Rua %1"_s.arg(i)}});
    }
    const QList<QJsonObject> items =
        sugestoesGooglePlaces(QJsonObject{{u"status"_s, u"ok"_s}, {u"predictions"_s, predictions}});
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items.first(), (QJsonObject{{u"display_name"_s, u"Rua 1"_s}, {u"place_id"_s, u"p1"_s},
                                          {u"fonte"_s, u"google"_s}}));
    EXPECT_EQ(items.last().value(u"place_id"_s).toString(), u"p8"_s);
    // The status decides before the predictions are looked at: the same filled list gives nothing
    // under another status.
    EXPECT_TRUE(
        sugestoesGooglePlaces(QJsonObject{{u"status"_s, u"ZERO_RESULTS"_s}, {u"predictions"_s, predictions}}).isEmpty());

    // Each coordinate may be a number or numeric text, and the two kinds can be mixed in one
    // location.
    EXPECT_EQ(pontoDeDetalhesGoogle(parsed(R"({"status":"OK","result":{"geometry":{"location":{"lat":-23.5,"lng":"-46.6"}}}})")),
              (GeoPoint{-23.5, -46.6}));
    EXPECT_EQ(pontoDeDetalhesGoogle(parsed(R"({"status":"OK","result":{}})")), std::nullopt);
    // A decimal comma is not accepted, and one unreadable coordinate discards the whole point.
    EXPECT_EQ(pontoDeDetalhesGoogle(parsed(R"({"status":"OK","result":{"geometry":{"location":{"lat":"1,5","lng":2}}}})")),
              std::nullopt);
}

TEST(CacambasGeocodingRulesTest, FirstPointsOfGeocodingAnswers) {
    // The status is trimmed and compared without case, and numeric text may have spaces around it.
    EXPECT_EQ(pontoDeGeocodificacaoGoogle(
                  parsed(R"({"status":" ok ","results":[{"geometry":{"location":{"lat":" -23.5 ","lng":-46.6}}}]})")),
              (GeoPoint{-23.5, -46.6}));
    EXPECT_EQ(pontoDeGeocodificacaoGoogle(parsed(R"({"status":"OK","results":[]})")), std::nullopt);
    // A usable location is ignored when the status is not OK.
    EXPECT_EQ(pontoDeGeocodificacaoGoogle(
                  parsed(R"({"status":"OVER_QUERY_LIMIT","results":[{"geometry":{"location":{"lat":1,"lng":2}}}]})")),
              std::nullopt);
    EXPECT_EQ(pontoDeBuscaNominatim(parsed(R"([{"lat":"-25.43","lon":"-49.27"}])")), (GeoPoint{-25.43, -49.27}));
    EXPECT_EQ(pontoDeBuscaNominatim(parsed(R"([])")), std::nullopt);
    EXPECT_EQ(pontoDeBuscaNominatim(parsed(R"([{"lat":"abc","lon":"-49.27"}])")), std::nullopt);
}

TEST(CacambasGeocodingRulesTest, StructuredAddressOfGoogleComponents) {
    // The components arrive out of display order, so each must be found by its types. The
    // administrative_area_level_2 entry supplies the city here, ahead of the later locality, and
    // the state uses short_name, giving SP.
    const QJsonArray components = parsed(R"([
        {"types":["street_number"],"long_name":"100"},
        {"types":["route"],"long_name":"Rua Augusta"},
        {"types":["sublocality","sublocality_level_1","political"],"long_name":"Consolação"},
        {"types":["administrative_area_level_2","political"],"long_name":"São Paulo"},
        {"types":["locality"],"long_name":"Outra Cidade"},
        {"types":["administrative_area_level_1"],"long_name":"São Paulo","short_name":"SP"},
        {"types":["postal_code"],"long_name":"01310-100"}
    ])").toArray();
    const std::optional<EnderecoGeocodificado> e = enderecoDeComponentesGoogle(components);
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (EnderecoGeocodificado{.rua = u"Rua Augusta"_s,
                                          .numero = u"100"_s,
                                          .bairro = u"Consolação"_s,
                                          .cidade = u"São Paulo"_s,
                                          .uf = u"SP"_s,
                                          .cep = u"01310-100"_s,
                                          .enderecoCompleto =
                                              u"Rua Augusta, 100, Consolação, São Paulo, SP, 01310-100"_s}));
    // A state by itself is too little to count as an address.
    EXPECT_EQ(enderecoDeComponentesGoogle(parsed(R"([{"types":["administrative_area_level_1"],"long_name":"Paraná"}])")
                                              .toArray()),
              std::nullopt);

    const QJsonValue reverse = parsed(R"({"status":"OK","results":[{"formatted_address":"R. Augusta, 100 - SP",
        "address_components":[{"types":["route"],"long_name":"Rua Augusta"}]}]})");
    ASSERT_TRUE(enderecoDeReversoGoogle(reverse));
    // The provider's formatted_address takes precedence; composing from the components would give
    // just "Rua Augusta".
    EXPECT_EQ(enderecoDeReversoGoogle(reverse)->enderecoCompleto, u"R. Augusta, 100 - SP"_s);
}

TEST(CacambasGeocodingRulesTest, StructuredAddressOfNominatimAnswers) {
    const std::optional<EnderecoGeocodificado> e = enderecoDeMapaNominatim(
        item(R"({"pedestrian":"Calçadão","neighbourhood":"Centro","town":"Vila Nova","state":"Paraná"})"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->rua, u"Calçadão"_s);
    EXPECT_EQ(e->bairro, u"Centro"_s);
    EXPECT_EQ(e->cidade, u"Vila Nova"_s);
    EXPECT_EQ(e->uf, u"Paraná"_s);
    EXPECT_EQ(e->enderecoCompleto, u"Calçadão, Centro, Vila Nova, Paraná"_s);
    // State and postal code together still do not make an address.
    EXPECT_EQ(enderecoDeMapaNominatim(item(R"({"state":"São Paulo","postcode":"01310-100"})")), std::nullopt);

    const std::optional<EnderecoGeocodificado> reverse = enderecoDeReversoNominatim(
        parsed(R"({"display_name":"Rua A, 10, Curitiba","address":{"road":"Rua A","city":"Curitiba"}})"));
    ASSERT_TRUE(reverse);
    // display_name replaces the composed text, which would be "Rua A, Curitiba" without the
    // number.
    EXPECT_EQ(reverse->enderecoCompleto, u"Rua A, 10, Curitiba"_s);
    EXPECT_EQ(enderecoDeReversoNominatim(parsed(R"({"address":"x"})")), std::nullopt);
}

TEST(CacambasGeocodingRulesTest, ViaCepAnswers) {
    using Situacao = CepConsulta::Situacao;
    // An erro field that is false does not make the lookup fail. Text fields are trimmed, and one
    // absent from the answer, like complemento, stays std::nullopt instead of becoming an empty
    // string.
    const CepConsulta found = cepConsultaDaResposta(
        u"01310100"_s, parsed(R"({"logradouro":" Rua Augusta ","bairro":"Consolação","localidade":"São Paulo",
                                  "uf":"SP","erro":false})"));
    EXPECT_EQ(found.situacao, Situacao::encontrado);
    EXPECT_EQ(found.mensagem, QString());
    EXPECT_EQ(found.logradouro, u"Rua Augusta"_s);
    EXPECT_EQ(found.uf, u"SP"_s);
    EXPECT_EQ(found.complemento, std::nullopt);

    const CepConsulta missing = cepConsultaDaResposta(u"01310100"_s, parsed(R"({"erro":true})"));
    EXPECT_EQ(missing.situacao, Situacao::naoEncontrado);
    EXPECT_EQ(missing.mensagem, u"CEP não encontrado."_s);
    // Only the boolean true means not found.
    EXPECT_EQ(cepConsultaDaResposta(u"01310100"_s, parsed(R"({"erro":"true"})")).situacao, Situacao::encontrado);
    // An array is reported as an unexpected answer, separately from a code that does not exist, so
    // the user sees a different message.
    const CepConsulta list = cepConsultaDaResposta(u"01310100"_s, parsed(R"([{"logradouro":"x"}])"));
    EXPECT_EQ(list.situacao, Situacao::respostaInesperada);
    EXPECT_EQ(list.mensagem, u"Resposta inesperada ao consultar CEP."_s);

    // The empty bairro leaves no gap in the joined text.
    EXPECT_EQ(enderecoDoCepViaCep(parsed(R"({"logradouro":"Rua Augusta","bairro":"","localidade":"São Paulo","uf":"SP"})")),
              u"Rua Augusta, São Paulo, SP"_s);
    EXPECT_EQ(enderecoDoCepViaCep(parsed(R"({"erro":true})")), std::nullopt);
    // A code without street, district, city or state leaves nothing to compose.
    EXPECT_EQ(enderecoDoCepViaCep(parsed(R"({"cep":"01310-100"})")), std::nullopt);
}

TEST(CacambasGeocodingRulesTest, NumbersInTheirShortestForm) {
    EXPECT_EQ(geoNumberText(-23.55052), u"-23.55052"_s);
    EXPECT_EQ(geoNumberText(-46.633308), u"-46.633308"_s);
    // Small values must stay in plain decimal notation; Qt's default number format would write
    // 1e-05.
    EXPECT_EQ(geoNumberText(0.00001), u"0.00001"_s);
    EXPECT_EQ(geoNumberText(10), u"10"_s);
    // Reading is more lenient than writing: an exponent is accepted, and 1.5e1 becomes 15.
    EXPECT_EQ(geoNumber(QJsonValue(u" 1.5e1 "_s)), 15.0);
    EXPECT_EQ(geoNumber(QJsonValue(u"1,5"_s)), std::nullopt);
}
