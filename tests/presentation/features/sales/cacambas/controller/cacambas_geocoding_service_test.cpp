/*
 * Checks postal code lookup, address search, forward and reverse geocoding, and log redaction
 * without leaving the machine. The fixture starts a fake for each public service and points the
 * environment settings at them, and makeService() builds a service from those settings with a
 * short timeout. Most tests register replies, run one call and then read the request logs, because
 * which service is asked, in what order and with which parameters matters as much as the result.
 * The methods differ in how they treat failure: some skip to the next source, some give no value,
 * and the picker search throws.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"

#include "presentation/features/sales/cacambas/controller/cacambas_geocoding_service.h"

#include "core/http/api_failure.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace qv;
using namespace qv::cacambas;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Both the saving and the restoring loops run over this list, so a variable set in SetUp() must
// also be named here or its test value would leak into later tests.
const char *const kGeocodingEnvNames[] = {
    "QV_VIACEP_BASE_URL",           "QV_NOMINATIM_BASE_URL",     "QV_PHOTON_BASE_URL",
    "QV_MAPS_CO_BASE_URL",          "QV_GOOGLE_GEOCODING_BASE_URL", "QV_GOOGLE_PLACES_BASE_URL",
    "QV_GOOGLE_GEOCODING_KEY",      "QV_GEOCODER_CONTACT_EMAIL",
};

// Keeps the order in which the parameters were sent, so comparing with a list also fixes their
// order and shows that no extra one, such as a key, went along.
QStringList queryKeys(const RecordedRequest &r) {
    QStringList keys;
    for (const auto &item : r.query.queryItems(QUrl::FullyDecoded)) {
        keys.append(item.first);
    }
    return keys;
}

// Fully decoded, so tests can compare with plain text such as "Rua Augusta, 100" instead of its
// percent-encoded form.
QString queryValue(const RecordedRequest &r, const QString &key) {
    return r.query.queryItemValue(key, QUrl::FullyDecoded);
}

// One stand-in per public service, each on this program's own loopback
// address, and the settings pointed at them (restored afterwards).
class CacambasGeocodingServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (FakeService *s : {&viaCep, &nominatim, &photon, &mapsCo, &google}) {
            ASSERT_NE(s->startOn(ownLoopbackAddress()), 0);
        }
        for (const char *name : kGeocodingEnvNames) {
            // A variable that is set but empty counts as set and is saved, so TearDown() can tell
            // it from one that did not exist and must be removed.
            if (qEnvironmentVariableIsSet(name)) {
                m_saved[name] = qgetenv(name);
            }
        }
        // These have to be in place before makeService() is called, since that is where the
        // settings are built.
        qputenv("QV_VIACEP_BASE_URL", viaCep.baseUrl().toUtf8());
        qputenv("QV_NOMINATIM_BASE_URL", nominatim.baseUrl().toUtf8());
        qputenv("QV_PHOTON_BASE_URL", photon.baseUrl().toUtf8());
        qputenv("QV_MAPS_CO_BASE_URL", mapsCo.baseUrl().toUtf8());
        // Geocoding and Places share one fake; their different paths keep the requests apart, and
        // a single empty log proves that neither was asked.
        qputenv("QV_GOOGLE_GEOCODING_BASE_URL", google.baseUrl().toUtf8());
        qputenv("QV_GOOGLE_PLACES_BASE_URL", google.baseUrl().toUtf8());
        qputenv("QV_GOOGLE_GEOCODING_KEY", "");
        qputenv("QV_GEOCODER_CONTACT_EMAIL", "contato@example.test");
    }

    void TearDown() override {
        for (const char *name : kGeocodingEnvNames) {
            const auto saved = m_saved.find(name);
            if (saved != m_saved.end()) {
                qputenv(name, saved->second);
            } else {
                qunsetenv(name);
            }
        }
    }

    // The key argument replaces whatever the settings held, so a test without an argument runs
    // without a key. The short timeout keeps tests with held answers quick. In calls such as
    // runTask(makeService().consultarCep(...)) the temporary service lives until the whole
    // expression ends, which covers the run of the task.
    static CacambasGeocodingService makeService(const QString &googleKey = {}) {
        CacambasGeocodingSettings settings = CacambasGeocodingSettings::fromBuild();
        settings.googleKey = googleKey;
        settings.receiveTimeout = 300ms;
        return CacambasGeocodingService(std::move(settings));
    }

    // Every OpenStreetMap-family request in the order sent, as "service|query".
    void recordOsmOrder(QStringList &order) {
        // Empty answers keep a search moving, so the log shows the full path through the sources.
        // The list is held by reference and must outlive the requests; a test can set a fallback
        // again to replace one of these.
        nominatim.setFallback([&order](const RecordedRequest &r) {
            // The country parameter is what separates the two Nominatim queries made for the same
            // text: the one limited to Brazil and the open one.
            const bool br = r.query.hasQueryItem(u"countrycodes"_s);
            order.append((br ? u"nominatim-br|"_s : u"nominatim|"_s) + queryValue(r, u"q"_s));
            return FakeReply::json(QJsonArray{});
        });
        photon.setFallback([&order](const RecordedRequest &r) {
            order.append(u"photon|"_s + queryValue(r, u"q"_s));
            // Photon answers with an object holding "features", while the other two answer with a
            // bare array.
            return FakeReply::json(QJsonObject{{u"features"_s, QJsonArray{}}});
        });
        mapsCo.setFallback([&order](const RecordedRequest &r) {
            order.append(u"mapsco|"_s + queryValue(r, u"q"_s));
            return FakeReply::json(QJsonArray{});
        });
    }

    FakeService viaCep;
    FakeService nominatim;
    FakeService photon;
    FakeService mapsCo;
    FakeService google;

private:
    // The keys are compared as pointers, not as text. That works because both loops take them from
    // the same array; a lookup with another copy of a name could miss.
    std::map<const char *, QByteArray> m_saved;
};

// Builds an answer item that counts as a street: it has a road and coordinates, the latter as
// text, the way Nominatim sends them.
QJsonObject nominatimStreet(const QString &road, const QString &lat, const QString &lon) {
    return QJsonObject{{u"display_name"_s, road + u", Curitiba"_s},
                       {u"lat"_s, lat},
                       {u"lon"_s, lon},
                       {u"address"_s, QJsonObject{{u"road"_s, road}}}};
}

}  // namespace

TEST_F(CacambasGeocodingServiceTest, PostalCodeLookupOutcomes) {
    using Situacao = CepConsulta::Situacao;
    const QString path = u"/ws/01310100/json/"_s;
    // Each row is one kind of answer. An "erro" field in a good answer means the code was not
    // found, an array or an HTML page is an unexpected answer, and a 400 is a failure even though
    // its body also has "erro", so the status is judged before the body.
    const struct {
        FakeReply reply;
        Situacao situacao;
        QString mensagem;
    } cases[] = {
        {FakeReply::json(QJsonObject{{u"logradouro"_s, u" Rua Augusta "_s},
                                     {u"bairro"_s, u"Consolação"_s},
                                     {u"localidade"_s, u"São Paulo"_s},
                                     {u"uf"_s, u"SP"_s}}),
         Situacao::encontrado, QString()},
        {FakeReply::json(QJsonObject{{u"erro"_s, true}}), Situacao::naoEncontrado, u"CEP não encontrado."_s},
        {FakeReply::json(QJsonArray{QJsonObject{{u"logradouro"_s, u"x"_s}}}), Situacao::respostaInesperada,
         u"Resposta inesperada ao consultar CEP."_s},
        {FakeReply::json(QJsonObject{{u"erro"_s, u"Bad Request"_s}}, 400), Situacao::falha,
         u"Erro ao consultar CEP."_s},
        {FakeReply::text("<html>", 200, "text/html"), Situacao::respostaInesperada,
         u"Resposta inesperada ao consultar CEP."_s},
    };
    for (const auto &c : cases) {
        // Clears the log so that the count of one request below applies to this row alone.
        viaCep.clearLog();
        viaCep.on(u"GET"_s, path, c.reply);
        // The hyphen is dropped before the request, so "01310-100" asks for the path with
        // 01310100, and the outcome carries the digits alone.
        const CepConsulta outcome = runTask(makeService().consultarCep(u"01310-100"_s));
        EXPECT_EQ(outcome.situacao, c.situacao) << c.mensagem.toStdString();
        EXPECT_EQ(outcome.mensagem, c.mensagem);
        EXPECT_EQ(outcome.cep, u"01310100"_s);
        ASSERT_EQ(viaCep.requests().size(), 1);
        EXPECT_EQ(viaCep.requests().first().method, u"GET"_s);
        EXPECT_EQ(viaCep.requests().first().path, path);
        if (c.situacao == Situacao::encontrado) {
            // The reply had blanks around the street name, which must be trimmed.
            EXPECT_EQ(outcome.logradouro, u"Rua Augusta"_s);
            EXPECT_EQ(outcome.uf, u"SP"_s);
            // A field missing from the reply stays without a value and does not become an empty
            // text.
            EXPECT_EQ(outcome.complemento, std::nullopt);
        }
    }
    // No Google, no geocoder: the lookup asks ViaCEP only.
    EXPECT_TRUE(google.requests().isEmpty());
    EXPECT_TRUE(nominatim.requests().isEmpty());
}

TEST_F(CacambasGeocodingServiceTest, PostalCodeOfWrongLengthSendsNothing) {
    // Seven digits, nine digits and no text: both sides of the required eight, and the empty case.
    for (const QString &text : {u"0131010"_s, u"013101000"_s, QString()}) {
        const CepConsulta outcome = runTask(makeService().consultarCep(text));
        EXPECT_EQ(outcome.situacao, CepConsulta::Situacao::tamanhoInvalido);
        EXPECT_EQ(outcome.mensagem, u"Informe um CEP com 8 dígitos."_s);
    }
    // This call has no way to report a reason, so a code of the wrong length simply gives no
    // value.
    EXPECT_EQ(runTask(makeService().resolveAddressFromCep(u"0131010"_s)), std::nullopt);
    // Eight characters that are not all digits never reach the path.
    EXPECT_EQ(runTask(makeService().resolveAddressFromCep(u"0131/../"_s)), std::nullopt);
    // Eight characters long but with seven digits, so the digits must be counted and not the
    // length of the text.
    EXPECT_EQ(runTask(makeService().resolveAddressFromCep(u"01310-10"_s)), std::nullopt);
    EXPECT_TRUE(viaCep.requests().isEmpty());
}

TEST_F(CacambasGeocodingServiceTest, HeldPostalCodeAnswerEndsAsFailureAndTheNextLookupWorks) {
    // A service that accepts the request and stays silent. Each of the two calls below ends
    // through the 300 ms receive timeout, the first as a failure with a message and the second
    // with no value.
    FakeReply silent;
    silent.neverAnswer = true;
    viaCep.on(u"GET"_s, u"/ws/01310100/json/"_s, silent);
    const CepConsulta held = runTask(makeService().consultarCep(u"01310100"_s));
    EXPECT_EQ(held.situacao, CepConsulta::Situacao::falha);
    EXPECT_EQ(held.mensagem, u"Erro ao consultar CEP."_s);
    EXPECT_EQ(runTask(makeService().resolveAddressFromCep(u"01310100"_s)), std::nullopt);

    // Registering the path again replaces the silent reply. The empty district is left out of the
    // joined address, so no double comma appears between street and city.
    viaCep.on(u"GET"_s, u"/ws/01310100/json/"_s,
              FakeReply::json(QJsonObject{{u"logradouro"_s, u"Rua Augusta"_s},
                                          {u"bairro"_s, u""_s},
                                          {u"localidade"_s, u"São Paulo"_s},
                                          {u"uf"_s, u"SP"_s}}));
    EXPECT_EQ(runTask(makeService().consultarCep(u"01310100"_s)).situacao, CepConsulta::Situacao::encontrado);
    EXPECT_EQ(runTask(makeService().resolveAddressFromCep(u"01310100"_s)), u"Rua Augusta, São Paulo, SP"_s);
}

TEST_F(CacambasGeocodingServiceTest, TypedAddressAsksTheFourQueriesOfNominatimInOrder) {
    nominatim.on(u"GET"_s, u"/search"_s, [](const RecordedRequest &r) {
        // Answers with coordinates for the last of the four queries alone, so the call has to go
        // through the other three to find the point.
        if (queryValue(r, u"q"_s) == u"01310100, Brasil"_s) {
            return FakeReply::json(QJsonArray{QJsonObject{{u"lat"_s, u"-23.5613"_s}, {u"lon"_s, u"-46.6565"_s}}});
        }
        return FakeReply::json(QJsonArray{});
    });
    const std::optional<GeoPoint> point =
        runTask(makeService().geocodificarConsultaEndereco(u"01310-100"_s, u"Rua Augusta, 100"_s));
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, (GeoPoint{-23.5613, -46.6565}));

    QStringList asked;
    for (const RecordedRequest &r : nominatim.requests()) {
        asked.append(queryValue(r, u"q"_s));
        // The same parameters are expected on each request, with the country limit among them.
        EXPECT_EQ(queryKeys(r),
                  (QStringList{u"format"_s, u"addressdetails"_s, u"limit"_s, u"countrycodes"_s, u"q"_s}));
        EXPECT_EQ(queryValue(r, u"format"_s), u"jsonv2"_s);
        EXPECT_EQ(queryValue(r, u"limit"_s), u"1"_s);
        EXPECT_EQ(queryValue(r, u"countrycodes"_s), u"br"_s);
        // The contact address in the header comes from the setting made in SetUp().
        EXPECT_EQ(r.header("user-agent"), "QuarvexApp/2.0 (contato@example.test)");
        EXPECT_EQ(r.header("accept-language"), "pt-BR");
    }
    // From narrow to wide: the street with the code, the street with the country, the street as
    // typed, and last the code with the country.
    EXPECT_EQ(asked, (QStringList{u"Rua Augusta, 100, 01310100, Brasil"_s, u"Rua Augusta, 100, Brasil"_s,
                                  u"Rua Augusta, 100"_s, u"01310100, Brasil"_s}));
    EXPECT_TRUE(google.requests().isEmpty());
}

TEST_F(CacambasGeocodingServiceTest, TypedAddressSkipsFailedAnswersAndMayFindNothing) {
    // Gives each query a different bad answer: a 503, then a body that is not JSON, then a
    // latitude that is not a number for the third and fourth. None of them ends the call early, so
    // four requests are sent and no point is found.
    int calls = 0;
    nominatim.on(u"GET"_s, u"/search"_s, [&calls](const RecordedRequest &) {
        ++calls;
        if (calls == 1) {
            return FakeReply::json(QJsonObject{{u"erro"_s, u"x"_s}}, 503);
        }
        if (calls == 2) {
            return FakeReply::text("not json");
        }
        return FakeReply::json(QJsonArray{QJsonObject{{u"lat"_s, u"abc"_s}, {u"lon"_s, u"1"_s}}});
    });
    EXPECT_EQ(runTask(makeService().geocodificarConsultaEndereco(u"01310100"_s, u"Rua Augusta, 100"_s)), std::nullopt);
    EXPECT_EQ(nominatim.requests().size(), 4);

    nominatim.clearLog();
    // With no code and a blank street there is nothing to build a query from, so no request is
    // sent.
    EXPECT_EQ(runTask(makeService().geocodificarConsultaEndereco(QString(), u"  "_s)), std::nullopt);
    EXPECT_TRUE(nominatim.requests().isEmpty());
}

TEST_F(CacambasGeocodingServiceTest, WithAKeyGoogleGeocodingComesFirst) {
    // The first answer has no results and the second is a 500 whose body claims "OK", so neither
    // may end the search. The third has a point, which is found before Nominatim is needed.
    int googleCalls = 0;
    google.on(u"GET"_s, u"/maps/api/geocode/json"_s, [&googleCalls](const RecordedRequest &) {
        ++googleCalls;
        if (googleCalls == 1) {
            return FakeReply::json(QJsonObject{{u"status"_s, u"ZERO_RESULTS"_s}, {u"results"_s, QJsonArray{}}});
        }
        if (googleCalls == 2) {
            return FakeReply::json(QJsonObject{{u"status"_s, u"OK"_s}}, 500);
        }
        return FakeReply::json(QJsonObject{
            {u"status"_s, u"OK"_s},
            {u"results"_s, QJsonArray{QJsonObject{
                               {u"geometry"_s, QJsonObject{{u"location"_s, QJsonObject{{u"lat"_s, -23.5},
                                                                                        {u"lng"_s, -46.6}}}}}}}}});
    });
    // The key is passed with blanks around it and must be sent without them, as checked below.
    const std::optional<GeoPoint> point =
        runTask(makeService(u" chave-secreta "_s).geocodificarConsultaEndereco(u"01310100"_s, u"Rua Augusta"_s));
    EXPECT_EQ(point, (GeoPoint{-23.5, -46.6}));
    ASSERT_EQ(google.requests().size(), 3);
    const RecordedRequest &first = google.requests().first();
    EXPECT_EQ(queryKeys(first), (QStringList{u"address"_s, u"key"_s, u"language"_s, u"region"_s}));
    EXPECT_EQ(queryValue(first, u"address"_s), u"Rua Augusta, 01310100, Brasil"_s);
    EXPECT_EQ(queryValue(first, u"key"_s), u"chave-secreta"_s);
    EXPECT_EQ(queryValue(first, u"region"_s), u"br"_s);
    // The app's own user agent is meant for the OpenStreetMap services; the request to Google may
    // carry another one or none.
    EXPECT_FALSE(first.hasHeader("user-agent") && first.header("user-agent").startsWith("QuarvexApp"));
    EXPECT_TRUE(nominatim.requests().isEmpty());
}

TEST_F(CacambasGeocodingServiceTest, WithoutAKeyGoogleHearsNothing) {
    QStringList order;
    recordOsmOrder(order);
    // One service is used for each entry point in turn, so the single check of Google's log at the
    // end covers suggestions, place details, forward and reverse geocoding and the picker search.
    const CacambasGeocodingService service = makeService();
    EXPECT_FALSE(service.hasGoogleKey());
    EXPECT_TRUE(runTask(service.buscarSugestoesEnderecoGoogle(u"Rua Augusta"_s)).isEmpty());
    EXPECT_EQ(runTask(service.coordenadasGooglePlaceId(u"abc"_s)), std::nullopt);
    EXPECT_EQ(runTask(service.geocodificarConsultaEndereco(u"01310100"_s, u"Rua Augusta"_s)), std::nullopt);
    EXPECT_EQ(runTask(service.reverterGeocodificar(GeoPoint{-23.5, -46.6})), std::nullopt);
    const auto search = runTask(service.buscarEndereco(u"Rua Augusta"_s, {u"Rua Augusta"_s}));
    // The search ran to its end, so there is an outcome with an empty list. No outcome at all is
    // kept for a search that was overtaken.
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->itens.isEmpty());
    EXPECT_TRUE(google.requests().isEmpty());
    // Shows that the silence towards Google does not come from the calls doing nothing.
    EXPECT_FALSE(nominatim.requests().isEmpty());
}

TEST_F(CacambasGeocodingServiceTest, OsmSearchRequestsAndClientErrors) {
    // Two items are answered, but the second is an amenity without coordinates and is filtered
    // out, so one is expected.
    nominatim.on(u"GET"_s, u"/search"_s,
                 FakeReply::json(QJsonArray{nominatimStreet(u"Rua das Flores"_s, u"-25.4"_s, u"-49.2"_s),
                                            QJsonObject{{u"class"_s, u"amenity"_s},
                                                        {u"address"_s, QJsonObject{{u"road"_s, u"Rua A"_s}}}}}));
    const CacambasGeocodingService service = makeService();
    const QList<QJsonObject> items = runTask(service.fetchNominatim(u"Rua das Flores"_s, false));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().value(u"lat"_s).toString(), u"-25.4"_s);
    // The flag limits the search to Brazil: it adds the country parameter between the limit and
    // the text, and changes nothing else in the order.
    runTask(service.fetchNominatim(u"Rua das Flores"_s, true));
    ASSERT_EQ(nominatim.requests().size(), 2);
    EXPECT_EQ(queryKeys(nominatim.requests()[0]), (QStringList{u"format"_s, u"addressdetails"_s, u"limit"_s, u"q"_s}));
    EXPECT_EQ(queryKeys(nominatim.requests()[1]),
              (QStringList{u"format"_s, u"addressdetails"_s, u"limit"_s, u"countrycodes"_s, u"q"_s}));
    EXPECT_EQ(queryValue(nominatim.requests()[1], u"limit"_s), u"8"_s);

    runTask(service.fetchPhoton(u"Rua X"_s));
    runTask(service.fetchMapsCo(u"Rua X"_s));
    ASSERT_EQ(photon.requests().size(), 1);
    EXPECT_EQ(photon.requests().first().path, u"/api/"_s);
    // Photon gets a limit but Maps.co gets the text alone, so the three sources cannot share one
    // parameter list.
    EXPECT_EQ(queryKeys(photon.requests().first()), (QStringList{u"q"_s, u"limit"_s}));
    ASSERT_EQ(mapsCo.requests().size(), 1);
    EXPECT_EQ(mapsCo.requests().first().path, u"/search"_s);
    EXPECT_EQ(queryKeys(mapsCo.requests().first()), QStringList{u"q"_s});
    for (const FakeService *s : {&photon, &mapsCo}) {
        EXPECT_EQ(s->requests().first().header("user-agent"), "QuarvexApp/2.0 (contato@example.test)");
        EXPECT_EQ(s->requests().first().header("accept-language"), "pt-BR");
    }

    // 4xx is no failure: no items. 5xx and a held answer throw.
    for (FakeService *s : {&nominatim, &photon, &mapsCo}) {
        s->on(u"GET"_s, u"*"_s, FakeReply::json(QJsonObject{{u"error"_s, u"limite"_s}}, 429));
    }
    EXPECT_TRUE(runTask(service.fetchNominatim(u"Rua"_s, true)).isEmpty());
    EXPECT_TRUE(runTask(service.fetchPhoton(u"Rua"_s)).isEmpty());
    EXPECT_TRUE(runTask(service.fetchMapsCo(u"Rua"_s)).isEmpty());
    // A 502 throws where the 429 gave an empty list: the caller can go on after a refusal but is
    // told about a broken service.
    photon.on(u"GET"_s, u"/api/"_s, FakeReply::json(QJsonObject{}, 502));
    EXPECT_THROW(runTask(service.fetchPhoton(u"Rua"_s)), ApiFailure);
    FakeReply silent;
    silent.neverAnswer = true;
    mapsCo.on(u"GET"_s, u"/search"_s, silent);
    EXPECT_THROW(runTask(service.fetchMapsCo(u"Rua"_s)), ApiFailure);
}

TEST_F(CacambasGeocodingServiceTest, PickerSearchTriesTheSevenCandidatesInOrder) {
    QStringList order;
    recordOsmOrder(order);
    // Written without accents, so the normalised text equals the original and no extra query is
    // sent for it. That leaves four requests for each candidate.
    const QString a = u"Rua Augusta, Consolacao, Sao Paulo, SP"_s;
    const QString d = u"01310100"_s;
    const QStringList candidates = candidatosDeBusca(a, u"Rua Augusta, 100"_s, d);
    ASSERT_EQ(candidates.size(), 7);
    const auto outcome = runTask(makeService().buscarEndereco(a, candidates));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->itens.isEmpty());
    // The outcome names the last candidate that was tried, here the bare postal code, because none
    // gave an item.
    EXPECT_EQ(outcome->ultimoCandidato, d);
    EXPECT_EQ(outcome->candidatosTentados, 7);

    QStringList expected;
    // The candidates in order: the address with the code, the address, the address with the
    // country, the typed text, that with the country, the code with the country, and the code
    // alone. Seven candidates times four requests make 28 entries.
    for (const QString &c : QStringList{a + u", "_s + d, a, a + u", Brasil"_s, u"Rua Augusta, 100"_s,
                                        u"Rua Augusta, 100, Brasil"_s, d + u", Brasil"_s, d}) {
        expected << u"nominatim-br|"_s + c << u"nominatim|"_s + c << u"photon|"_s + c << u"mapsco|"_s + c;
    }
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(google.requests().isEmpty());
}

TEST_F(CacambasGeocodingServiceTest, PickerSearchAsksTheNormalisedTextAndStopsAtTheFirstItems) {
    QStringList order;
    recordOsmOrder(order);
    // Replaces the fallback set just above with one that finds a place. The coordinates are in
    // GeoJSON order, longitude before latitude.
    photon.setFallback([&order](const RecordedRequest &r) {
        order.append(u"photon|"_s + queryValue(r, u"q"_s));
        return FakeReply::json(QJsonObject{
            {u"features"_s,
             QJsonArray{QJsonObject{{u"geometry"_s, QJsonObject{{u"coordinates"_s, QJsonArray{-46.6, -23.5}}}},
                                    {u"properties"_s, QJsonObject{{u"street"_s, u"Praça da Sé"_s}}}}}}});
    });
    // Repeated and blank candidates are asked once.
    const auto outcome =
        runTask(makeService().buscarEndereco(u"Praça  da Sé"_s, {u" Praça  da Sé "_s, u"Praça  da Sé"_s, u" "_s,
                                                                 u"Sé, Brasil"_s}));
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->itens.size(), 1);
    EXPECT_FALSE(outcome->doGoogle);
    // The first two candidates are equal once trimmed and the blank one is dropped, so one was
    // tried; the last is not reached because items were already found.
    EXPECT_EQ(outcome->candidatosTentados, 1);
    // The typed form keeps its accents and double blank, and the normalised form loses both.
    // Nominatim is asked for the two forms before Photon gets its turn, and the item from Photon
    // ends the search before Maps.co.
    EXPECT_EQ(order, (QStringList{u"nominatim-br|Praça  da Sé"_s, u"nominatim|Praça  da Sé"_s,
                                  u"nominatim-br|Praca da Se"_s, u"nominatim|Praca da Se"_s,
                                  u"photon|Praça  da Sé"_s}));
    EXPECT_TRUE(mapsCo.requests().isEmpty());
}

TEST_F(CacambasGeocodingServiceTest, PickerSearchFailureEndsTheSearch) {
    QStringList order;
    recordOsmOrder(order);
    nominatim.setFallback([&order](const RecordedRequest &r) {
        order.append(u"nominatim|"_s + queryValue(r, u"q"_s));
        return FakeReply::json(QJsonObject{}, 500);
    });
    // A 500 in the first request ends the search: neither the other sources nor the second
    // candidate are tried. This differs from geocodificarConsultaEndereco(), which goes on to its
    // next query after a failed answer.
    EXPECT_THROW(runTask(makeService().buscarEndereco(u"Rua A"_s, {u"Rua A"_s, u"Rua B"_s})), ApiFailure);
    EXPECT_EQ(order, QStringList{u"nominatim|Rua A"_s});
}

TEST_F(CacambasGeocodingServiceTest, OvertakenCallsSendNothingMoreAndDropTheirOutcome) {
    bool wanted = true;
    QStringList order;
    recordOsmOrder(order);
    // Replaces the recording fallback with one that gives a usable street, so the missing outcome
    // can come only from the check and not from an empty answer.
    nominatim.setFallback([&](const RecordedRequest &r) {
        order.append(queryValue(r, u"q"_s));
        wanted = false;  // a newer search starts while this answer travels
        return FakeReply::json(QJsonArray{nominatimStreet(u"Rua A"_s, u"-25"_s, u"-49"_s)});
    });
    // Captures the flag by reference, so the service sees the change made while its answer was on
    // the way.
    const StillWanted stillWanted = [&wanted] { return wanted; };
    const CacambasGeocodingService service = makeService();
    // The answer had an item, yet it is dropped and no second request follows, so the check has to
    // run again after each answer and before its items are used.
    EXPECT_EQ(runTask(service.buscarEndereco(u"Rua A"_s, {u"Rua A"_s, u"Rua B"_s}, stillWanted)), std::nullopt);
    EXPECT_EQ(order, QStringList{u"Rua A"_s});

    // The handler cleared the flag, so it must be set again or the next call would be stopped
    // before its first request.
    wanted = true;
    order.clear();
    EXPECT_EQ(runTask(service.geocodificarConsultaEndereco(QString(), u"Rua A"_s, stillWanted)), std::nullopt);
    // Without a postal code the queries start from the street with the country; the plain street
    // that would come next is not sent.
    EXPECT_EQ(order, QStringList{u"Rua A, Brasil"_s});

    wanted = true;
    order.clear();
    // Unwanted from the start: the check comes before the first request too, so nothing is sent.
    EXPECT_EQ(runTask(service.reverterGeocodificar(GeoPoint{-25, -49}, [] { return false; })), std::nullopt);
    EXPECT_TRUE(order.isEmpty());
}

TEST_F(CacambasGeocodingServiceTest, GooglePlacesSuggestionsAndDetails) {
    QJsonArray predictions;
    // More predictions than are kept: of these twelve, eight reach the result.
    for (int i = 1; i <= 12; ++i) {
        predictions.append(QJsonObject{{u"place_id"_s, u"p%1"_s.arg(i)}, {u"description"_s, u"Rua %1"_s.arg(i)}});
    }
    google.on(u"GET"_s, u"/maps/api/place/autocomplete/json"_s,
              FakeReply::json(QJsonObject{{u"status"_s, u"OK"_s}, {u"predictions"_s, predictions}}));
    google.on(u"GET"_s, u"/maps/api/place/details/json"_s,
              FakeReply::json(QJsonObject{
                  {u"status"_s, u"OK"_s},
                  {u"result"_s, QJsonObject{{u"geometry"_s, QJsonObject{{u"location"_s, QJsonObject{
                                                                                          {u"lat"_s, -23.56},
                                                                                          {u"lng"_s, -46.65}}}}}}}}));
    const CacambasGeocodingService service = makeService(u"k1"_s);
    // One character is left after trimming, which is too short to ask Google about.
    EXPECT_TRUE(runTask(service.buscarSugestoesEnderecoGoogle(u" a "_s)).isEmpty());
    EXPECT_TRUE(google.requests().isEmpty());

    const auto outcome = runTask(service.buscarEndereco(u"Rua Au"_s, {u"Rua Au"_s}));
    ASSERT_TRUE(outcome);
    // Suggestions from Google are enough on their own, so the OpenStreetMap services are not asked
    // and the outcome is marked as Google's.
    EXPECT_TRUE(outcome->doGoogle);
    EXPECT_EQ(outcome->itens.size(), 8);
    EXPECT_TRUE(nominatim.requests().isEmpty());
    const RecordedRequest autocomplete = google.lastRequest(u"GET"_s, u"/maps/api/place/autocomplete/json"_s);
    EXPECT_EQ(queryKeys(autocomplete), (QStringList{u"input"_s, u"key"_s, u"language"_s, u"components"_s}));
    // Limits suggestions to Brazil; Google takes this as a component filter, unlike the "region"
    // parameter used for geocoding.
    EXPECT_EQ(queryValue(autocomplete, u"components"_s), u"country:br"_s);

    EXPECT_EQ(runTask(service.coordenadasGooglePlaceId(u"p1"_s)), (GeoPoint{-23.56, -46.65}));
    const RecordedRequest details = google.lastRequest(u"GET"_s, u"/maps/api/place/details/json"_s);
    EXPECT_EQ(queryKeys(details), (QStringList{u"place_id"_s, u"fields"_s, u"key"_s, u"language"_s}));
    // Asks for the geometry alone, which holds the one thing this call returns.
    EXPECT_EQ(queryValue(details, u"fields"_s), u"geometry"_s);

    // A held Place Details answer ends by the client's time-out with none.
    FakeReply silent;
    silent.neverAnswer = true;
    google.on(u"GET"_s, u"/maps/api/place/details/json"_s, silent);
    EXPECT_EQ(runTask(service.coordenadasGooglePlaceId(u"p1"_s)), std::nullopt);
    // A refused request gives an empty list instead of throwing, so the suggestions can fail
    // without ending the caller's work.
    google.on(u"GET"_s, u"/maps/api/place/autocomplete/json"_s, FakeReply::json(QJsonObject{}, 403));
    EXPECT_TRUE(runTask(service.buscarSugestoesEnderecoGoogle(u"Rua"_s)).isEmpty());
}

TEST_F(CacambasGeocodingServiceTest, ReverseGeocodingFallsBackToNominatim) {
    nominatim.on(u"GET"_s, u"/reverse"_s,
                 FakeReply::json(QJsonObject{{u"display_name"_s, u"Rua A, 10, Centro, Curitiba"_s},
                                             {u"address"_s, QJsonObject{{u"road"_s, u"Rua A"_s},
                                                                        {u"house_number"_s, u"10"_s},
                                                                        {u"suburb"_s, u"Centro"_s},
                                                                        {u"city"_s, u"Curitiba"_s},
                                                                        {u"state"_s, u"Paraná"_s}}}}));
    // Registered before the first call, which has no key: the empty Google log further down then
    // shows that the key decides, not a missing reply.
    google.on(u"GET"_s, u"/maps/api/geocode/json"_s,
              FakeReply::json(QJsonObject{{u"status"_s, u"ZERO_RESULTS"_s}, {u"results"_s, QJsonArray{}}}));

    const std::optional<EnderecoGeocodificado> plain =
        runTask(makeService().reverterGeocodificar(GeoPoint{-25.4284, -49.2733}));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->rua, u"Rua A"_s);
    // The state is passed on as the service wrote it, so this field can hold a full name and not
    // just a two-letter code.
    EXPECT_EQ(plain->uf, u"Paraná"_s);
    EXPECT_EQ(plain->enderecoCompleto, u"Rua A, 10, Centro, Curitiba"_s);
    const RecordedRequest reverse = nominatim.lastRequest(u"GET"_s, u"/reverse"_s);
    EXPECT_EQ(queryKeys(reverse), (QStringList{u"format"_s, u"lat"_s, u"lon"_s, u"addressdetails"_s}));
    // The coordinates are sent with the decimals they were given, neither rounded nor padded.
    EXPECT_EQ(queryValue(reverse, u"lat"_s), u"-25.4284"_s);
    EXPECT_EQ(queryValue(reverse, u"lon"_s), u"-49.2733"_s);
    EXPECT_EQ(reverse.header("user-agent"), "QuarvexApp/2.0 (contato@example.test)");
    EXPECT_TRUE(google.requests().isEmpty());

    // With a key Google is asked first; its empty answer moves on.
    EXPECT_TRUE(runTask(makeService(u"k1"_s).reverterGeocodificar(GeoPoint{-25.4284, -49.2733})));
    ASSERT_EQ(google.requests().size(), 1);
    EXPECT_EQ(queryValue(google.requests().first(), u"latlng"_s), u"-25.4284,-49.2733"_s);
    // Two in total: one from the call without a key and one as the fallback after Google's empty
    // answer.
    EXPECT_EQ(nominatim.count(u"GET"_s, u"/reverse"_s), 2);

    google.on(u"GET"_s, u"/maps/api/geocode/json"_s,
              FakeReply::json(QJsonObject{
                  {u"status"_s, u"OK"_s},
                  {u"results"_s,
                   QJsonArray{QJsonObject{{u"formatted_address"_s, u"R. Augusta, 100 - Consolação"_s},
                                          {u"address_components"_s,
                                           QJsonArray{QJsonObject{{u"types"_s, QJsonArray{u"route"_s}},
                                                                  {u"long_name"_s, u"Rua Augusta"_s}}}}}}}}));
    const auto fromGoogle = runTask(makeService(u"k1"_s).reverterGeocodificar(GeoPoint{-23.5, -46.6}));
    ASSERT_TRUE(fromGoogle);
    // The full address is Google's own formatted text, not one joined from the components.
    EXPECT_EQ(fromGoogle->enderecoCompleto, u"R. Augusta, 100 - Consolação"_s);
    // Still two, so an answer from Google ends the call without asking Nominatim.
    EXPECT_EQ(nominatim.count(u"GET"_s, u"/reverse"_s), 2);

    // Nominatim is the last source here, and its failure gives no value instead of an exception.
    nominatim.on(u"GET"_s, u"/reverse"_s, FakeReply::json(QJsonObject{}, 500));
    EXPECT_EQ(runTask(makeService().reverterGeocodificar(GeoPoint{-23.5, -46.6})), std::nullopt);
}

TEST(CacambasGeocodingLogTest, GoogleKeysAreRedactedFromLoggedAddresses) {
    // The value is hidden up to the next "&", so the parameters after it stay readable in the log.
    EXPECT_EQ(enderecoParaLogSemChave(u"https://maps.example/x?input=a&key=SEGREDO&language=pt-BR"_s),
              u"https://maps.example/x?input=a&key=***&language=pt-BR"_s);
    // The name is matched without regard to case and keeps its own spelling, and a key at the end
    // of the address is hidden as well.
    EXPECT_EQ(enderecoParaLogSemChave(u"https://maps.example/x?KEY=SEGREDO"_s), u"https://maps.example/x?KEY=***"_s);
    // "monkey" ends in "key" but is another parameter, so the whole name must match and this
    // address stays unchanged.
    EXPECT_EQ(enderecoParaLogSemChave(u"https://osm.example/search?monkey=1&q=a"_s),
              u"https://osm.example/search?monkey=1&q=a"_s);
}
