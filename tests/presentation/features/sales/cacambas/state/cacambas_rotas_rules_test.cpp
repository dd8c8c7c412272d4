/*
 * Checks the rules for routes to a dumpster: display texts, distances, map links, the message for
 * sharing, and the reading of route and company data. Two routing services are read into one
 * result type with points, metres and seconds; an answer without usable points gives no result,
 * while missing figures only become 0. The formatters in turn show such a 0 as a dash. Coordinate
 * order matters throughout, since GeoPoint and the Google texts put latitude first but OSRM puts
 * longitude first.
 */
#include "presentation/features/sales/cacambas/state/cacambas_rotas_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace qv::cacambas;
using namespace Qt::StringLiterals;

namespace {

const QString kMapsWeb = u"https://maps.example.test"_s;

// The route readers take raw bytes, as a response body would arrive, so the test objects are
// serialised first.
QByteArray rotasTestJson(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

}  // namespace

// The unit is chosen before rounding: 999.6 is under 1000 and stays in metres, though it prints as
// "1.000 m" with a dot for thousands. The two distance formatters differ only at zero and below,
// where the route version shows a dash.
TEST(CacambasRotasRules, DistanceAndDurationTexts) {
    const struct {
        double metros;
        const char *distance;
        const char *distanciaRota;
    } distances[] = {
        {12345, "12,3 km", "12,3 km"}, {1000, "1,0 km", "1,0 km"}, {999.6, "1.000 m", "1.000 m"},
        {850.4, "850 m", "850 m"},     {0, "0 m", "-"},           {-5, "-5 m", "-"},
    };
    for (const auto &c : distances) {
        EXPECT_EQ(formatDistance(c.metros), QString::fromUtf8(c.distance)) << c.metros;
        EXPECT_EQ(formatDistanciaRota(c.metros), QString::fromUtf8(c.distanciaRota)) << c.metros;
    }

    // Seconds are rounded to whole minutes before they are split into hours: 3570 s is 59.5 min,
    // which becomes 60 and prints as "1h", never as 60 minutes. Anything above zero shows at least
    // 1 min. The cap is 99999 minutes, that is 1666 * 60 + 39, and it also catches infinity, which
    // could not be converted to an integer.
    const struct {
        double segundos;
        const char *duration;
    } durations[] = {
        {10, "1 min"},        {89, "1 min"},      {90, "2 min"},      {1500, "25 min"},
        {3570, "1h"},         {3600, "1h"},       {3900, "1h 5min"},  {7200, "2h"},
        {99999.0 * 60, "1666h 39min"},            {1e12, "1666h 39min"},
        {std::numeric_limits<double>::infinity(), "1666h 39min"},
        {0, "-"},             {-30, "-"},         {std::numeric_limits<double>::quiet_NaN(), "-"},
    };
    for (const auto &c : durations) {
        EXPECT_EQ(formatDuration(c.segundos), QString::fromUtf8(c.duration)) << c.segundos;
        // The arrival suffix is left off the dash, so an unknown time does not read as "- até
        // chegar".
        const QString chegada = QString::fromUtf8(c.duration) == u"-"_s
                                    ? u"-"_s
                                    : QString::fromUtf8(c.duration) + u" até chegar"_s;
        EXPECT_EQ(formatTempoAteChegar(c.segundos), chegada) << c.segundos;
    }
}

// A label of blanks becomes "destino", so the summary does not start with a separator. In the
// second case 3900 s is 65 minutes, hence "1h 5min".
TEST(CacambasRotasRules, RouteSummaries) {
    const struct {
        const char *label;
        double metros;
        double segundos;
        const char *summary;
    } cases[] = {
        {"empresa", 12345, 1500, "empresa · 12,3 km · 25 min até chegar"},
        {"  Ferro Velho Sul ", 850.4, 3900, "Ferro Velho Sul · 850 m · 1h 5min até chegar"},
        {"   ", 1000, 90, "destino · 1,0 km · 2 min até chegar"},
        {"empresa", 0, 0, "empresa · - · -"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatResumoRota(QString::fromUtf8(c.label), c.metros, c.segundos), QString::fromUtf8(c.summary));
    }
}

// NaN needs its own case because each comparison with it is false: a rule that only looked for
// values beyond the limits would accept it.
TEST(CacambasRotasRules, ValidPositionsIncludeTheBounds) {
    const struct {
        GeoPoint p;
        bool valida;
    } cases[] = {
        {{90, 180}, true},   {{-90, -180}, true},  {{0, 0}, true},      {{-23.5, -46.6}, true},
        {{90.0001, 0}, false}, {{-91, 0}, false},  {{0, 180.5}, false}, {{0, -181}, false},
        {{std::numeric_limits<double>::quiet_NaN(), 0}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(posicaoValida(c.p), c.valida) << c.p.latitude << "," << c.p.longitude;
    }
}

// Expected values from Python: 2*R*asin(sqrt(sin(dphi/2)**2 + cos(phi1)*cos(phi2)*sin(dl/2)**2)), R = 6378137.
TEST(CacambasRotasRules, HaversineAgreesToTheMillimetre) {
    // Half the globe is pi * 6378137 = 20037508.343 m. The two antipodal pairs bring the argument
    // of asin to 1, where a rounding error upwards would give NaN. The last pair is only 0.0001
    // degrees apart and checks that small distances keep their precision.
    const struct {
        GeoPoint a;
        GeoPoint b;
        double metros;
    } cases[] = {
        {{-23.55052, -46.633308}, {-23.561684, -46.655981}, 2626.278},
        {{-23.55052, -46.633308}, {-22.906847, -43.172897}, 361153.367},
        {{0, 0}, {0, 180}, 20037508.343},
        {{90, 0}, {-90, 0}, 20037508.343},
        {{-25.4284, -49.2733}, {-25.4284, -49.2733}, 0.0},
        {{-23.5, -46.6}, {-23.5001, -46.6}, 11.132},
    };
    for (const auto &c : cases) {
        // The expected values have three decimals, so the tolerance is half of the last one. The
        // reversed call shows that direction does not matter.
        EXPECT_NEAR(distanciaHaversineMetros(c.a, c.b), c.metros, 0.0005) << c.metros;
        EXPECT_NEAR(distanciaHaversineMetros(c.b, c.a), c.metros, 0.0005) << c.metros;
    }
}

TEST(CacambasRotasRules, WebMapsLinksPutLatitudeFirstWithSixDecimals) {
    const GeoPoint cacamba{-23.55052, -46.633308};
    const GeoPoint dispositivo{-23.5, -46.6};
    // The destination is passed before the origin, while the link lists the origin first. Both are
    // GeoPoint, so swapped arguments would compile and send the driver the wrong way.
    EXPECT_EQ(googleMapsRouteUri(kMapsWeb, cacamba, dispositivo).toString(QUrl::FullyEncoded),
              u"https://maps.example.test/maps/dir/?api=1&origin=-23.500000,-46.600000&destination=-23.550520,-46.633308"_s);
    // A base that ends in a slash must not yield a double slash before the path.
    EXPECT_EQ(googleMapsDestinationUri(kMapsWeb + u"/"_s, cacamba).toString(QUrl::FullyEncoded),
              u"https://maps.example.test/maps/dir/?api=1&destination=-23.550520,-46.633308"_s);
}

TEST(CacambasRotasRules, EncodedPolylines) {
    const std::optional<QList<GeoPoint>> published = decodeGooglePolyline(u"_p~iF~ps|U_ulLnnqC_mqNvxq`@"_s);
    ASSERT_TRUE(published);
    const QList<GeoPoint> expected{{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}};
    // The sizes must agree before the loop, since at() must not be called with an index past the
    // end.
    ASSERT_EQ(published->size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(published->at(i).latitude, expected.at(i).latitude) << i;
        EXPECT_DOUBLE_EQ(published->at(i).longitude, expected.at(i).longitude) << i;
    }

    // Empty text decodes to an empty list, which is distinct from no result, the answer for
    // malformed text.
    const std::optional<QList<GeoPoint>> empty = decodeGooglePolyline(QString());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());

    // Cut after the second latitude, and after the very first one.
    EXPECT_FALSE(decodeGooglePolyline(u"_p~iF~ps|U_ulL"_s));
    EXPECT_FALSE(decodeGooglePolyline(u"_p~iF"_s));
    // A value that never ends is refused rather than shifted past its width.
    EXPECT_FALSE(decodeGooglePolyline(QString(40, u'~')));
}

TEST(CacambasRotasRules, ShareTextAndLink) {
    const GeoPoint p{-23.55052, -46.633308};
    // Both keys are filled so that the test shows which one wins; the blanks around the code must
    // go, while its punctuation stays.
    const QJsonObject row{{u"codigo_cacamba"_s, u" C-12 O'Brien!*~ "_s}, {u"codigo"_s, u"IGNORADO"_s}};
    const QString mensagem = mensagemCompartilhamentoCacamba(kMapsWeb, row, p);
    EXPECT_EQ(mensagem, QString::fromUcs4(U"\U0001F69B") + u" Caçamba C-12 O'Brien!*~ (Quarvex)\n"_s +
                            QString::fromUcs4(U"\U0001F4CD") + u" Localizacao da caçamba:\n"_s +
                            u"https://maps.example.test/maps/dir/?api=1&destination=-23.550520,-46.633308\n\n"_s +
                            QString::fromUcs4(U"\U0001F4E6") + u" Clique e abra a rota no Google Maps"_s);

    // Python: urllib.parse.quote(message, safe="-_.!~*'()")
    const QString expectedQuery =
        u"text=%F0%9F%9A%9B%20Ca%C3%A7amba%20C-12%20O'Brien!*~%20(Quarvex)%0A%F0%9F%93%8D%20Localizacao%20da%20ca%C3%A7amba%3A%0Ahttps%3A%2F%2Fmaps.example.test%2Fmaps%2Fdir%2F%3Fapi%3D1%26destination%3D-23.550520%2C-46.633308%0A%0A%F0%9F%93%A6%20Clique%20e%20abra%20a%20rota%20no%20Google%20Maps"_s;
    // The message contains a link with its own ? and &. Left unescaped, that & would end the text
    // parameter and cut the shared link before its destination, so these characters must be
    // percent-encoded in the query.
    const QUrl link = linkCompartilhamentoWhatsApp(u"https://share.example.test"_s, mensagem);
    ASSERT_TRUE(link.isValid());
    EXPECT_EQ(link.scheme(), u"https"_s);
    EXPECT_EQ(link.host(), u"share.example.test"_s);
    EXPECT_EQ(link.path(), u"/"_s);
    EXPECT_EQ(link.query(QUrl::FullyEncoded), expectedQuery);
    // The full link is compared as well, because it shows that no second round of encoding turns
    // %20 into %2520.
    EXPECT_EQ(QString::fromLatin1(link.toEncoded()), u"https://share.example.test/?"_s + expectedQuery);

    // Blank, null and empty codes fall through to the next key and finally to "Sem codigo"; a
    // numeric code such as 42 is accepted as text.
    const struct {
        QJsonObject row;
        const char *codigo;
    } codes[] = {
        {QJsonObject{{u"codigo_cacamba"_s, u"  "_s}, {u"codigo"_s, u"K7"_s}}, "K7"},
        {QJsonObject{{u"codigo"_s, 42}}, "42"},
        {QJsonObject{{u"codigo_cacamba"_s, QJsonValue()}, {u"codigo"_s, u""_s}}, "Sem codigo"},
        {QJsonObject{}, "Sem codigo"},
    };
    for (const auto &c : codes) {
        EXPECT_TRUE(mensagemCompartilhamentoCacamba(kMapsWeb, c.row, p)
                        .startsWith(QString::fromUcs4(U"\U0001F69B") + u" Caçamba "_s + QString::fromUtf8(c.codigo) +
                                    u" (Quarvex)\n"_s))
            << c.codigo;
    }
}

// OSRM takes longitude before latitude and separates the points with a semicolon, the reverse of
// the Google form checked next. Whole numbers keep one decimal, and small ones are written out
// without an exponent. Each text must also read back as exactly the same double.
TEST(CacambasRotasRules, OsrmPathAndNumbers) {
    EXPECT_EQ(caminhoOsrm({-23.55052, -46.633308}, {-25.0, -49.25}),
              u"/route/v1/driving/-46.633308,-23.55052;-49.25,-25.0"_s);
    EXPECT_EQ(coordenadaGoogleDirections({-23.55052, -46.0}), u"-23.55052,-46.0"_s);
    const struct {
        double value;
        const char *text;
    } numbers[] = {{0, "0.0"}, {-46, "-46.0"}, {0.1, "0.1"}, {1e-7, "0.0000001"}, {-23.123456789012, "-23.123456789012"}};
    for (const auto &c : numbers) {
        EXPECT_EQ(numeroRota(c.value), QString::fromUtf8(c.text));
        EXPECT_EQ(numeroRota(c.value).toDouble(), c.value);
    }
}

TEST(CacambasRotasRules, OsrmAnswers) {
    const QJsonObject good{
        {u"code"_s, u"NoRoute"_s},  // not read
        {u"routes"_s,
         QJsonArray{QJsonObject{
             {u"distance"_s, 12345.6},
             {u"duration"_s, u"1500.5"_s},
             {u"geometry"_s, QJsonObject{{u"coordinates"_s,
                                          QJsonArray{QJsonArray{-46.63, -23.55}, QJsonArray{u"-46.64"_s, u" -23.56 "_s},
                                                     QJsonArray{-46.65}, QJsonArray{u""_s, -23.57},
                                                     QJsonArray{u"x"_s, -23.57}, u"-46.66,-23.58"_s,
                                                     QJsonArray{-46.67, -23.59, 760}}}}}}}}};
    // Three of the seven entries survive: the plain pair, the pair given as text with blanks, and
    // the one with a third number, which is ignored. The short, empty, unreadable and non-array
    // entries are skipped without losing the route. The points come out with latitude first.
    const std::optional<RotaMapaResultado> route = lerRespostaOsrm(rotasTestJson(good));
    ASSERT_TRUE(route);
    const QList<GeoPoint> expected{{-23.55, -46.63}, {-23.56, -46.64}, {-23.59, -46.67}};
    EXPECT_EQ(route->pontos, expected);
    EXPECT_DOUBLE_EQ(route->distanciaMetros, 12345.6);
    EXPECT_DOUBLE_EQ(route->duracaoSegundos, 1500.5);

    // An unreadable distance and an absent duration both become 0; one good point is enough for
    // the line to be drawn.
    const QJsonObject semDistancia{
        {u"routes"_s, QJsonArray{QJsonObject{{u"distance"_s, u"abc"_s},
                                             {u"geometry"_s, QJsonObject{{u"coordinates"_s,
                                                                          QJsonArray{QJsonArray{1, 2}}}}}}}}};
    const std::optional<RotaMapaResultado> semNumeros = lerRespostaOsrm(rotasTestJson(semDistancia));
    ASSERT_TRUE(semNumeros);
    EXPECT_EQ(semNumeros->distanciaMetros, 0);
    EXPECT_EQ(semNumeros->duracaoSegundos, 0);

    // These bodies range from a wrong top level to a geometry whose only entry has a single
    // number. None leaves a point, so none gives a route.
    const QByteArray none[] = {
        "[]",
        "not json",
        rotasTestJson(QJsonObject{}),
        rotasTestJson(QJsonObject{{u"routes"_s, QJsonArray{}}}),
        rotasTestJson(QJsonObject{{u"routes"_s, QJsonArray{u"route"_s}}}),
        rotasTestJson(QJsonObject{{u"routes"_s, QJsonArray{QJsonObject{}}}}),
        rotasTestJson(QJsonObject{
            {u"routes"_s, QJsonArray{QJsonObject{{u"geometry"_s, QJsonObject{{u"coordinates"_s,
                                                                               QJsonArray{QJsonArray{1}}}}}}}}}),
    };
    for (const QByteArray &body : none) {
        EXPECT_FALSE(lerRespostaOsrm(body)) << body.toStdString();
    }
}

TEST(CacambasRotasRules, GoogleDirectionsAnswers) {
    // Only the status, the encoded line and the legs vary between the cases, so each refusal below
    // can be traced to one of them.
    const auto answer = [](const QJsonValue &status, const QString &points, const QJsonArray &legs) {
        return rotasTestJson(QJsonObject{
            {u"status"_s, status},
            {u"routes"_s, QJsonArray{QJsonObject{{u"overview_polyline"_s, QJsonObject{{u"points"_s, points}}},
                                                 {u"legs"_s, legs}}}}});
    };
    const QJsonArray legs{QJsonObject{{u"distance"_s, QJsonObject{{u"value"_s, 12345}}},
                                      {u"duration"_s, QJsonObject{{u"value"_s, 1500}}}}};
    // The status is trimmed and compared in any case, and the figures come from the value fields
    // of the leg.
    const std::optional<RotaMapaResultado> ok = lerRespostaGoogleDirections(answer(u" ok "_s, u"_p~iF~ps|U_ulLnnqC_mqNvxq`@"_s, legs));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->pontos.size(), 3);
    EXPECT_EQ(ok->distanciaMetros, 12345);
    EXPECT_EQ(ok->duracaoSegundos, 1500);

    // A leg that is not an object costs only the figures: the route stands with 0 for both.
    const std::optional<RotaMapaResultado> semTrecho =
        lerRespostaGoogleDirections(answer(u"OK"_s, u"_p~iF~ps|U"_s, QJsonArray{u"x"_s}));
    ASSERT_TRUE(semTrecho);
    EXPECT_EQ(semTrecho->distanciaMetros, 0);
    EXPECT_EQ(semTrecho->duracaoSegundos, 0);

    // The line and legs are good here, so the refusal can come only from the status.
    EXPECT_FALSE(lerRespostaGoogleDirections(answer(u"ZERO_RESULTS"_s, u"_p~iF~ps|U"_s, legs)));
    EXPECT_FALSE(lerRespostaGoogleDirections(answer(u"OK"_s, u"_p~iF~ps|U_ulL"_s, legs)));  // cut
    // An empty line decodes without error to no points, but a route needs at least one, so the
    // answer is still refused.
    EXPECT_FALSE(lerRespostaGoogleDirections(answer(u"OK"_s, QString(), legs)));            // empty
    EXPECT_FALSE(lerRespostaGoogleDirections(rotasTestJson(QJsonObject{{u"status"_s, u"OK"_s}, {u"routes"_s, QJsonArray{}}})));
    EXPECT_FALSE(lerRespostaGoogleDirections("<html>"));
}

TEST(CacambasRotasRules, CompanyRecord) {
    // A null latitude moves on to the alias "lat", and the longitude may be under "lng", "lon" or
    // "long". Numbers and numeric text are both read. If either half is missing or empty there is
    // no position, and a point out of range, which posicaoValida would refuse, is still returned
    // here.
    const struct {
        QJsonObject empresa;
        std::optional<GeoPoint> posicao;
    } positions[] = {
        {QJsonObject{{u"latitude"_s, u"-23.5"_s}, {u"longitude"_s, -46.6}}, GeoPoint{-23.5, -46.6}},
        {QJsonObject{{u"latitude"_s, QJsonValue()}, {u"lat"_s, -23.5}, {u"lng"_s, -46.6}}, GeoPoint{-23.5, -46.6}},
        {QJsonObject{{u"lat"_s, -23.5}, {u"lon"_s, -46.6}}, GeoPoint{-23.5, -46.6}},
        {QJsonObject{{u"lat"_s, -23.5}, {u"long"_s, u"-46.6"_s}}, GeoPoint{-23.5, -46.6}},
        // A value that does not read falls to the capitalised key, not to the alias.
        {QJsonObject{{u"latitude"_s, u"x"_s}, {u"lat"_s, 1}, {u"Latitude"_s, -23.5}, {u"Longitude"_s, -46.6}},
         GeoPoint{-23.5, -46.6}},
        {QJsonObject{{u"latitude"_s, 95}, {u"longitude"_s, 200}}, GeoPoint{95, 200}},  // no range test
        {QJsonObject{{u"latitude"_s, -23.5}}, std::nullopt},
        {QJsonObject{{u"latitude"_s, u""_s}, {u"longitude"_s, -46.6}}, std::nullopt},
    };
    for (const auto &c : positions) {
        EXPECT_EQ(posicaoDoRegistroEmpresa(c.empresa), c.posicao) << QJsonDocument(c.empresa).toJson().toStdString();
    }

    // The numeric house number has to appear as text, and the blank complement must leave no
    // doubled comma.
    const QJsonObject completa{{u"endereco"_s, u" Rua das Flores "_s}, {u"numero"_s, 120},
                               {u"complemento"_s, u"  "_s},           {u"bairro"_s, u"Centro"_s},
                               {u"cidade"_s, u"Curitiba"_s},          {u"uf"_s, u"PR"_s},
                               {u"cep"_s, u"80010-000"_s}};
    EXPECT_EQ(buildEmpresaEnderecoCompleto(completa), u"Rua das Flores, 120, Centro, Curitiba, PR, 80010-000, Brasil"_s);
    // The country is added even to an empty record, so the built address is never empty and cannot
    // serve as a test for missing data.
    EXPECT_EQ(buildEmpresaEnderecoCompleto(QJsonObject{}), u"Brasil"_s);
    EXPECT_EQ(enderecoEmpresaParaGeocodificar(completa), buildEmpresaEnderecoCompleto(completa));
    QJsonObject comCompleto = completa;
    comCompleto[u"endereco_completo"_s] = u" Av. Sete, 1 "_s;
    // A ready-made full address replaces the built one completely; it is trimmed but gets no
    // country added.
    EXPECT_EQ(enderecoEmpresaParaGeocodificar(comCompleto), u"Av. Sete, 1"_s);

    // The first name that is not blank wins, in the order nome, nome_fantasia, razao_social.
    EXPECT_EQ(rotuloEmpresa(QJsonObject{{u"nome"_s, u" "_s}, {u"nome_fantasia"_s, u" Sucata Sul "_s},
                                        {u"razao_social"_s, u"Sucata Sul Ltda"_s}}),
              u"Sucata Sul"_s);
    EXPECT_EQ(rotuloEmpresa(QJsonObject{{u"razao_social"_s, u"Sucata Sul Ltda"_s}}), u"Sucata Sul Ltda"_s);
    // With no name at all the label is empty, a case formatResumoRota covers with "destino".
    EXPECT_EQ(rotuloEmpresa(QJsonObject{}), QString());
}

// Surplus digits are cut, so the twelve digits of "800100001234" give 80010000, while six digits
// give no postal code query at all. The postal code goes first, plain and then with the country,
// and the trimmed address follows. The address "Brasil", which is what an empty record builds, is
// still asked; only when both inputs are blank is the list empty.
TEST(CacambasRotasRules, CompanyGeocodingQueries) {
    const struct {
        const char *cep;
        const char *endereco;
        QStringList consultas;
    } cases[] = {
        {"80010-000", " Rua XV, Curitiba ", {u"80010000"_s, u"80010000, Brasil"_s, u"Rua XV, Curitiba"_s}},
        {"800100001234", "", {u"80010000"_s, u"80010000, Brasil"_s}},
        {"8001-00", "Brasil", {u"Brasil"_s}},
        {"", "  ", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(consultasGeocodificacaoEmpresa(QString::fromUtf8(c.cep), QString::fromUtf8(c.endereco)), c.consultas)
            << c.cep;
    }
}
