/*
 * Runs the free-text address search against a local fake server, after checking the helpers that
 * prepare its requests. A search first asks for streets by state, city and a stem of the street
 * name; when that finds too little it asks the geocoders, and answers without a postal code lead
 * to further street searches. The fixture points the services at the fake through environment
 * variables and answers empty by default, so a test registers only the replies it needs. The
 * request log has to be cleared between two searches whose requests are looked at separately.
 */
#include "async_helpers.h"
#include "fake_service.h"

#include "utils/address/via_cep_lookup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

TEST(AddressSearchHelpersTest, StreetNameStems) {
    // Prefixes from three letters up, then the word, then the forms with one inner letter left
    // out: btel, bael and batl. atel is absent, so the first letter is kept.
    EXPECT_EQ(address::streetNameViaCepStems(u"Batel"_s),
              (QStringList{u"bat"_s, u"bate"_s, u"batel"_s, u"btel"_s, u"bael"_s, u"batl"_s}));
    EXPECT_TRUE(address::streetNameViaCepStems(u"XV"_s).isEmpty());
    EXPECT_EQ(address::streetNameViaCepStems(u"das"_s), QStringList{u"das"_s});
    // Endings: -eiros/-eiro give -eiras/-eira, -os gives -as, -o gives -a.
    const QStringList palmeiros = address::streetNameViaCepStems(u"Palmeiros"_s);
    EXPECT_TRUE(palmeiros.contains(u"palmeiras"_s));
    EXPECT_TRUE(address::streetNameViaCepStems(u"Santos"_s).contains(u"santas"_s));
    const QStringList ribeiro = address::streetNameViaCepStems(u"Ribeiro"_s);
    EXPECT_TRUE(ribeiro.contains(u"ribeira"_s));
    // Without accents, and with a doubled letter also asked for once.
    const QStringList assuncao = address::streetNameViaCepStems(u"Assunção"_s);
    // Prefixes stop at six letters, so assunc is the last one; asuncao, with the double s reduced,
    // stands before the whole word.
    EXPECT_EQ(assuncao.mid(0, 6),
              (QStringList{u"ass"_s, u"assu"_s, u"assun"_s, u"assunc"_s, u"asuncao"_s, u"assuncao"_s}));
    // At most 20 deletion forms: prefixes, the word, endings, then deletions.
    const QStringList long10 = address::streetNameViaCepStems(u"Montenegro"_s);
    // Four prefixes of three to six letters, one form with a doubled letter reduced, the word, two
    // endings and 20 deletions: 28 at most. The next check wants them distinct, since a repeated
    // stem would only repeat a search.
    EXPECT_LE(long10.size(), 4 + 1 + 1 + 2 + 20);
    EXPECT_EQ(QSet<QString>(long10.begin(), long10.end()).size(), long10.size());
}

TEST(AddressSearchHelpersTest, QueryVariants) {
    // The order matters: the text as typed comes first, and the geocoder test below expects the
    // first request to carry exactly that text.
    EXPECT_EQ(address::queryVariants(u"rua das palmeiras"_s),
              (QStringList{u"rua das palmeiras"_s, u"rua rua das palmeiras"_s, u"rua palmeiras"_s,
                           u"das das palmeiras"_s, u"das palmeiras"_s, u"palmeiras"_s}));
    const QStringList accented = address::queryVariants(u"  Rua   São João  "_s);
    ASSERT_GE(accented.size(), 2);
    EXPECT_EQ(accented.mid(0, 2), (QStringList{u"Rua São João"_s, u"Rua Sao Joao"_s}));
    EXPECT_LE(address::queryVariants(u"avenida marechal floriano peixoto 1500 centro curitiba"_s).size(), 12);
    EXPECT_TRUE(address::queryVariants(u"ab"_s).isEmpty());
}

TEST(AddressSearchHelpersTest, StateFromItsName) {
    struct Case {
        QString name;
        QString uf;
    };
    // Only the full name counts. Pará and Paraná, or Mato Grosso and mato grosso do sul, would be
    // confused by a prefix match, and neither the cut-off Paran nor the abbreviation PR gives a
    // state.
    const Case cases[] = {
        {u"Paraná"_s, u"PR"_s},           {u" sao paulo "_s, u"SP"_s}, {u"ESPÍRITO SANTO"_s, u"ES"_s},
        {u"Distrito Federal"_s, u"DF"_s}, {u"Mato Grosso"_s, u"MT"_s}, {u"mato grosso do sul"_s, u"MS"_s},
        {u"Pará"_s, u"PA"_s},             {u"Tocantins"_s, u"TO"_s},   {u"Paran"_s, u""_s},
        {u"PR"_s, u""_s},                 {u""_s, u""_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(address::ufFromStateName(c.name), c.uf) << c.name.toStdString();
    }
}

namespace {

QJsonObject viaCepItem(const QString &cep, const QString &street, const QString &city, const QString &uf) {
    return QJsonObject{{u"cep"_s, cep},         {u"logradouro"_s, street}, {u"bairro"_s, u"Centro"_s},
                       {u"localidade"_s, city}, {u"uf"_s, uf},           {u"complemento"_s, u""_s}};
}

QJsonObject nominatimItem(const QString &road, const QString &city, const QString &state, const QString &postcode) {
    QJsonObject a{{u"road"_s, road}, {u"suburb"_s, u"Centro"_s}, {u"city"_s, city}, {u"state"_s, state}};
    // Without a postal code the key is left out altogether instead of being sent empty. The
    // completion test relies on such items.
    if (!postcode.isEmpty()) {
        a.insert(u"postcode"_s, postcode);
    }
    return QJsonObject{{u"address"_s, a}};
}

class AddressTextSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        service.start();
        for (const char *name : {"QV_VIACEP_BASE_URL", "QV_NOMINATIM_BASE_URL", "QV_PHOTON_BASE_URL",
                                 "QV_GOOGLE_GEOCODING_BASE_URL"}) {
            // These variables belong to the process and not to the fixture, so each test sets them
            // again for its own fake server.
            qputenv(name, service.baseUrl().toUtf8());
        }
        qputenv("QV_GEOCODER_CONTACT_EMAIL", "contato@example.test");
        // By default nobody knows anything.
        service.on(u"GET"_s, u"/ws/*"_s, FakeReply::json(QJsonArray{}));
        service.on(u"GET"_s, u"/search"_s, FakeReply::json(QJsonArray{}));
        service.on(u"GET"_s, u"/api/"_s, FakeReply::json(QJsonObject{{u"features"_s, QJsonArray{}}}));
        service.on(u"GET"_s, u"/maps/api/geocode/json"_s,
                   FakeReply::json(QJsonObject{{u"status"_s, u"ZERO_RESULTS"_s}}));
    }
    // The key decides whether Google is asked. Left set, it would make a later test send requests
    // it does not expect.
    void TearDown() override { qunsetenv("QV_GOOGLE_GEOCODING_KEY"); }

    QList<ViaCepResult> search(const QString &q, std::optional<QString> city = std::nullopt,
                               std::optional<QString> uf = std::nullopt) {
        return runTask(searchAddressByText(q, city, uf));
    }
    QList<RecordedRequest> streetSearches() const {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : service.requests()) {
            if (r.path.startsWith(u"/ws/"_s)) {
                out.append(r);
            }
        }
        return out;
    }

    FakeService service;
};

}  // namespace

TEST_F(AddressTextSearchTest, TooShortAQueryAsksNothing) {
    EXPECT_TRUE(search(u" ab "_s, u"Curitiba"_s, u"PR"_s).isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(AddressTextSearchTest, SixAddressesFromTheFirstStreetSearchEndTheSearch) {
    QJsonArray six;
    for (int i = 0; i < 6; ++i) {
        six.append(viaCepItem(u"8002000%1"_s.arg(i), u"Rua Marechal Deodoro"_s, u"Curitiba"_s, u"PR"_s));
    }
    six.append(QJsonObject{{u"erro"_s, true}});
    six.append(viaCepItem(u""_s, u"Rua Sem CEP"_s, u"Curitiba"_s, u"PR"_s));  // dropped: no postal code
    service.on(u"GET"_s, u"/ws/*"_s, FakeReply::json(six));

    const QList<ViaCepResult> results = search(u"rua marechal deodoro curitiba"_s);
    // One request in total: neither a longer stem nor a geocoder is asked once six addresses are
    // in. The item with erro and the one without a postal code are dropped and do not show up in
    // the result.
    ASSERT_EQ(service.requests().size(), 1);
    // PR is the default state, Curitiba is taken from the text, and mar is the first stem of
    // marechal.
    EXPECT_EQ(service.requests().first().path, u"/ws/PR/Curitiba/mar/json/"_s);
    ASSERT_EQ(results.size(), 6);
    for (const ViaCepResult &r : results) {
        EXPECT_EQ(r.city, u"Curitiba"_s);
        EXPECT_EQ(r.cep.size(), 8);
    }
}

TEST_F(AddressTextSearchTest, TheStateComesFromTheTextThenTheHintThenParana) {
    struct Case {
        QString query;
        std::optional<QString> ufHint;
        QString prefix;
    };
    // A state abbreviation in the text beats the hint: al. gives AL in spite of SP. The hint is
    // put in upper case and used if it has two letters, so sp works, while SPX falls through to
    // PR.
    const Case cases[] = {
        {u"al. santos 100"_s, u"SP"_s, u"/ws/AL/"_s},  // "al." reads as the state AL
        {u"xyzw qwerty 100"_s, u"sp"_s, u"/ws/SP/"_s},
        {u"xyzw qwerty 100"_s, std::nullopt, u"/ws/PR/"_s},
        {u"xyzw qwerty 100"_s, u"SPX"_s, u"/ws/PR/"_s},  // not a two-letter hint
    };
    for (const Case &c : cases) {
        service.clearLog();
        search(c.query, std::nullopt, c.ufHint);
        const QList<RecordedRequest> asked = streetSearches();
        ASSERT_FALSE(asked.isEmpty()) << c.query.toStdString();
        EXPECT_TRUE(asked.first().path.startsWith(c.prefix))
            << c.query.toStdString() << ": " << asked.first().path.toStdString();
    }
}

TEST_F(AddressTextSearchTest, StreetSearchSegmentsAreEncoded) {
    search(u"rua abc/../def curitiba"_s);
    for (const RecordedRequest &r : streetSearches()) {
        // A path such as /ws/PR/Curitiba/mar/json/ has six slashes. rawPath is the path before
        // decoding, so a slash from the typed text that was sent unencoded would raise the count.
        EXPECT_EQ(r.rawPath.count(u'/'), 6) << r.rawPath.toStdString();
    }
}

TEST_F(AddressTextSearchTest, WithoutStreetResultsTheGeocodersAreAskedAndGoogleOnlyWithAKey) {
    service.on(u"GET"_s, u"/search"_s,
               FakeReply::json(QJsonArray{nominatimItem(u"Rua Marechal Deodoro"_s, u"Curitiba"_s, u"Paraná"_s,
                                                        u"80010-010"_s)}));
    const QList<ViaCepResult> results = search(u"rua marechal deodoro curitiba"_s);
    // Both kinds of request are bounded for one search: at most 16 street searches and five
    // requests per geocoder. Google stays at zero as long as no key is set.
    EXPECT_LE(streetSearches().size(), 16);
    EXPECT_EQ(service.count(u"GET"_s, u"/maps/api/geocode/json"_s), 0);
    EXPECT_EQ(service.count(u"GET"_s, u"/search"_s), 5);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/"_s), 5);
    ASSERT_FALSE(results.isEmpty());
    // The answer is normalised: 80010-010 loses its hyphen, Paraná becomes PR and the suburb
    // becomes the district.
    EXPECT_EQ(results.first(),
              (ViaCepResult{u"80010010"_s, u"Rua Marechal Deodoro"_s, u"Centro"_s, u"Curitiba"_s, u"PR"_s, u""_s}));

    const RecordedRequest nominatim = service.requestsTo(u"GET"_s, u"/search"_s).first();
    EXPECT_EQ(nominatim.query.queryItemValue(u"q"_s, QUrl::FullyDecoded), u"rua marechal deodoro curitiba, Brasil"_s);
    EXPECT_EQ(nominatim.query.queryItemValue(u"format"_s), u"jsonv2"_s);
    EXPECT_EQ(nominatim.query.queryItemValue(u"countrycodes"_s), u"br"_s);
    // Nominatim's usage policy asks applications to identify themselves; the contact set in
    // SetUp() is part of the user agent.
    EXPECT_EQ(nominatim.header("user-agent"), "QuarvexApp/2.0 (contato@example.test)");
    EXPECT_EQ(nominatim.header("accept-language"), "pt-BR");
    const RecordedRequest photon = service.requestsTo(u"GET"_s, u"/api/"_s).first();
    EXPECT_EQ(photon.query.queryItemValue(u"q"_s, QUrl::FullyDecoded), u"rua marechal deodoro curitiba"_s);
    EXPECT_EQ(photon.query.queryItemValue(u"limit"_s), u"12"_s);

    service.clearLog();
    // The key is picked up at the time of the search, so setting it between two searches is
    // enough. Its outer spaces are trimmed before it is sent.
    qputenv("QV_GOOGLE_GEOCODING_KEY", " test-key ");
    search(u"rua marechal deodoro curitiba"_s);
    ASSERT_EQ(service.count(u"GET"_s, u"/maps/api/geocode/json"_s), 5);
    const RecordedRequest google = service.requestsTo(u"GET"_s, u"/maps/api/geocode/json"_s).first();
    EXPECT_EQ(google.query.queryItemValue(u"key"_s), u"test-key"_s);
    EXPECT_EQ(google.query.queryItemValue(u"language"_s), u"pt-BR"_s);
    EXPECT_EQ(google.query.queryItemValue(u"address"_s, QUrl::FullyDecoded), u"rua marechal deodoro curitiba, Brasil"_s);
}

TEST_F(AddressTextSearchTest, GeocoderAnswersAreReadPerService) {
    qputenv("QV_GOOGLE_GEOCODING_KEY", "k");
    // Covers what the reader has to tolerate: a lower-case status, spaces around the street, a
    // lower-case state and a hyphen in the postal code. Components are picked by type, not by
    // position: the number stands before the street here, yet the address reads Rua Goo, 77.
    const QJsonObject google{
        {u"status"_s, u"ok"_s},
        {u"results"_s,
         QJsonArray{QJsonObject{{u"address_components"_s,
                                 QJsonArray{
                                     QJsonObject{{u"types"_s, QJsonArray{u"street_number"_s}}, {u"long_name"_s, u"77"_s}},
                                     QJsonObject{{u"types"_s, QJsonArray{u"route"_s}}, {u"long_name"_s, u" Rua Goo "_s}},
                                     QJsonObject{{u"types"_s, QJsonArray{u"sublocality_level_1"_s}},
                                                 {u"long_name"_s, u"Batel"_s}},
                                     QJsonObject{{u"types"_s, QJsonArray{u"locality"_s}}, {u"long_name"_s, u"Curitiba"_s}},
                                     QJsonObject{{u"types"_s, QJsonArray{u"administrative_area_level_1"_s}},
                                                 {u"long_name"_s, u"Paraná"_s},
                                                 {u"short_name"_s, u"pr"_s}},
                                     QJsonObject{{u"types"_s, QJsonArray{u"postal_code"_s}},
                                                 {u"long_name"_s, u"80420-000"_s}},
                                 }}}}}};
    service.on(u"GET"_s, u"/maps/api/geocode/json"_s, FakeReply::json(google));
    // The first entry uses locality as the district and yields Rua Goo, 12. The entry for
    // Argentina has to go because of its country, while the last one names only a country code and
    // a state and must not upset the reading.
    const QJsonObject photon{
        {u"features"_s,
         QJsonArray{
             QJsonObject{{u"properties"_s, QJsonObject{{u"country"_s, u"Brasil"_s},
                                                       {u"street"_s, u" Rua Goo "_s},
                                                       {u"housenumber"_s, u"12"_s},
                                                       {u"locality"_s, u"Bigorrilho"_s},
                                                       {u"city"_s, u"Curitiba"_s},
                                                       {u"state"_s, u"Paraná"_s},
                                                       {u"postcode"_s, u"80420-001"_s}}}},
             QJsonObject{{u"properties"_s, QJsonObject{{u"country"_s, u"Argentina"_s},
                                                       {u"street"_s, u"Calle"_s},
                                                       {u"city"_s, u"Rosario"_s}}}},
             QJsonObject{{u"properties"_s, QJsonObject{{u"countrycode"_s, u"BR"_s}, {u"state"_s, u"PR"_s}}}},
         }}};
    service.on(u"GET"_s, u"/api/"_s, FakeReply::json(photon));
    // An item without an address object; the lines of the other two services must still come
    // through.
    service.on(u"GET"_s, u"/search"_s, FakeReply::json(QJsonArray{QJsonObject{{u"display_name"_s, u"x"_s}}}));

    const QList<ViaCepResult> results = search(u"rua goo batel curitiba"_s);
    QStringList lines;
    for (const ViaCepResult &r : results) {
        lines.append(r.displayLine());
    }
    EXPECT_TRUE(lines.contains(u"Rua Goo, 77, Batel, Curitiba, PR, CEP 80420000"_s)) << lines.join(u" | "_s).toStdString();
    EXPECT_TRUE(lines.contains(u"Rua Goo, 12, Bigorrilho, Curitiba, PR, CEP 80420001"_s)) << lines.join(u" | "_s).toStdString();
    EXPECT_FALSE(lines.join(u'|').contains(u"Rosario"_s));
}

TEST_F(AddressTextSearchTest, AnswersWithoutPostalCodeAreCompletedUpToSixStreets) {
    QJsonArray items;
    for (int i = 0; i < 8; ++i) {
        items.append(nominatimItem(u"Rua Numero %1"_s.arg(QChar(u'A' + i)), u"Curitiba"_s, u"PR"_s, u""_s));
    }
    service.on(u"GET"_s, u"/search"_s, FakeReply::json(items));
    service.on(u"GET"_s, u"/ws/*"_s, [](const RecordedRequest &r) {
        // Only the completion asks for a full street name.
        if (r.path.startsWith(u"/ws/PR/Curitiba/Numero "_s)) {
            const QString street = r.path.section(u'/', 4, 4);
            return FakeReply::json(QJsonArray{viaCepItem(u"80000-001"_s, u"Rua "_s + street, u"Curitiba"_s, u"PR"_s)});
        }
        return FakeReply::json(QJsonArray{});
    });
    const QList<ViaCepResult> results = search(u"rua numero curitiba"_s);
    QStringList completions;
    for (const RecordedRequest &r : streetSearches()) {
        if (r.path.startsWith(u"/ws/PR/Curitiba/Numero "_s)) {
            completions.append(r.path.section(u'/', 4, 4));
        }
    }
    // Of the eight streets A to H, the first six are asked about once each and in order; G and H
    // stay without a postal code.
    EXPECT_EQ(completions, (QStringList{u"Numero A"_s, u"Numero B"_s, u"Numero C"_s, u"Numero D"_s, u"Numero E"_s,
                                        u"Numero F"_s}));
    // A completed address (with its postal code) comes before the same street without.
    ASSERT_FALSE(results.isEmpty());
    // -1 stands for not found. Both must turn up, since completion adds an address and leaves the
    // one without a postal code in the list.
    int withCep = -1;
    int withoutCep = -1;
    for (int i = 0; i < results.size(); ++i) {
        if (results.at(i).street == u"Rua Numero A"_s) {
            (results.at(i).cep.isEmpty() ? withoutCep : withCep) = i;
        }
    }
    ASSERT_GE(withCep, 0);
    ASSERT_GE(withoutCep, 0);
    EXPECT_LT(withCep, withoutCep);
    EXPECT_LE(results.size(), 15);
}

TEST_F(AddressTextSearchTest, UnreachableServicesGiveAnEmptyList) {
    // The base addresses still point at the stopped server, so requests fail. That ends in an
    // empty list, the same as finding nothing, and not in an error.
    service.stop();
    EXPECT_TRUE(search(u"rua marechal deodoro curitiba"_s, u"Curitiba"_s, u"PR"_s).isEmpty());
}
