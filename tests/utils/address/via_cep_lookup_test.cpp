/*
 * Tests lookupViaCep(), which turns a postal code into an address by asking several public
 * services in turn until one gives a usable answer. The order is ViaCEP, AwesomeAPI, BrasilAPI v2,
 * then v1 if v2 answers 404, and last ApiCEP. The base URLs point at one fake server, so its
 * request log shows both which services were asked and in what order. Bad input throws before a
 * request is sent, while failing services end in an empty result.
 */
#include "async_helpers.h"
#include "fake_service.h"

#include "utils/address/via_cep_lookup.h"

#include "core/errors/invalid_argument_error.h"
#include "core/state/app_scope.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kViaCep = u"/ws/80010000/json/"_s;
const QString kAwesome = u"/json/80010000"_s;
const QString kBrasilV2 = u"/api/cep/v2/80010000"_s;
const QString kBrasilV1 = u"/api/cep/v1/80010000"_s;
const QString kApiCep = u"/file/apicep/80010-000.json"_s;

// Every postal-code service on one fake; unknown paths answer 404.
class ViaCepLookupTest : public ::testing::Test {
protected:
    // The variables belong to the process and outlive a test, so they are set again for each one.
    void SetUp() override {
        service.start();
        for (const char *name : {"QV_VIACEP_BASE_URL", "QV_AWESOMEAPI_CEP_BASE_URL", "QV_BRASILAPI_BASE_URL",
                                 "QV_APICEP_BASE_URL"}) {
            qputenv(name, service.baseUrl().toUtf8());
        }
    }

    QStringList askedPaths() const {
        QStringList out;
        for (const RecordedRequest &r : service.requests()) {
            out.append(r.path);
        }
        return out;
    }

    std::optional<ViaCepResult> lookup(const QString &cep) { return runTask(lookupViaCep(cep)); }

    FakeService service;
};

// An answer for the services other than ViaCEP, whose members have Portuguese names instead of
// city, state, street and neighborhood.
QJsonObject cityAnswer(const QString &city, const QString &state) {
    return QJsonObject{{u"city"_s, city}, {u"state"_s, state}, {u"street"_s, u"Rua XV de Novembro"_s},
                       {u"neighborhood"_s, u"Centro"_s}};
}

}  // namespace

// Texts from ViaCEP are passed on with their spaces, as the street shows. The state is put in
// upper case, and the code is reduced to its digits.
TEST_F(ViaCepLookupTest, ViaCepAnswerFillsEveryFieldAsSent) {
    service.on(u"GET"_s, kViaCep,
               FakeReply::json(QJsonObject{{u"cep"_s, u"80010-000"_s},
                                           {u"logradouro"_s, u" Rua XV de Novembro "_s},
                                           {u"complemento"_s, u"até 999"_s},
                                           {u"bairro"_s, u"Centro"_s},
                                           {u"localidade"_s, u"Curitiba"_s},
                                           {u"uf"_s, u"pr"_s}}));
    for (const QString &typed : {u"80010-000"_s, u"80.010-000"_s, u"  80010000 "_s}) {
        // Drops the requests of the previous spelling, so that askedPaths() tells of this one
        // alone.
        service.clearLog();
        const std::optional<ViaCepResult> r = lookup(typed);
        ASSERT_TRUE(r) << typed.toStdString();
        EXPECT_EQ(*r, (ViaCepResult{u"80010000"_s, u" Rua XV de Novembro "_s, u"Centro"_s, u"Curitiba"_s, u"PR"_s,
                                    u"até 999"_s}));
        EXPECT_EQ(askedPaths(), QStringList{kViaCep});
    }
    const RecordedRequest request = service.lastRequest(u"GET"_s, kViaCep);
    EXPECT_EQ(request.header("user-agent"), "QuarvexApp/1.0 (cep-lookup)");
    EXPECT_EQ(request.header("accept"), "application/json");
}

TEST_F(ViaCepLookupTest, WrongNumberOfDigitsFailsWithoutARequest) {
    for (const QString &typed : {u"8001000"_s, u"800100000"_s, u""_s, u"abc"_s}) {
        // Reaching ADD_FAILURE means that nothing was thrown. An error of another type leaves the
        // try block and fails the test as well.
        try {
            lookup(typed);
            ADD_FAILURE() << "no error for " << typed.toStdString();
        } catch (const InvalidArgumentError &e) {
            EXPECT_EQ(e.message(), u"CEP deve ter 8 digitos."_s);
        }
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(ViaCepLookupTest, FallsThroughTheServicesInOrder) {
    // ViaCEP does not know the code, AwesomeAPI calls it invalid, BrasilAPI v2
    // has nothing (404) and v1 has the city: v1's data, the code asked for and
    // no complement.
    service.on(u"GET"_s, kViaCep, FakeReply::json(QJsonObject{{u"erro"_s, true}}));
    service.on(u"GET"_s, kAwesome, FakeReply::json(QJsonObject{{u"code"_s, u"invalid"_s}, {u"city"_s, u"X"_s}}));
    service.on(u"GET"_s, kBrasilV2, FakeReply::json(QJsonObject{{u"message"_s, u"not found"_s}}, 404));
    // The city and state are padded to show that, unlike ViaCEP's, these texts are trimmed. The
    // differing cep 99999999 shows that the result carries the code asked for and not the one
    // received.
    QJsonObject v1 = cityAnswer(u" Curitiba "_s, u" pr "_s);
    v1.insert(u"cep"_s, u"99999999"_s);
    service.on(u"GET"_s, kBrasilV1, FakeReply::json(v1));
    const std::optional<ViaCepResult> r = lookup(u"80010-000"_s);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (ViaCepResult{u"80010000"_s, u"Rua XV de Novembro"_s, u"Centro"_s, u"Curitiba"_s, u"PR"_s, u""_s}));
    EXPECT_EQ(askedPaths(), (QStringList{kViaCep, kAwesome, kBrasilV2, kBrasilV1}));
}

TEST_F(ViaCepLookupTest, ATimedOutServiceIsPassedOver) {
    // Cuts the default wait of eight seconds to 300 ms, since the silent fake makes the lookup use
    // up the limit.
    AppScope::root().get<AddressLookupTimeouts>().cepReceive = 300ms;
    FakeReply silent;
    silent.neverAnswer = true;
    service.on(u"GET"_s, kViaCep, silent);
    // AwesomeAPI's street may also come under address and its district under district, where
    // cityAnswer() uses street and neighborhood.
    service.on(u"GET"_s, kAwesome,
               FakeReply::json(QJsonObject{{u"address"_s, u"Rua A"_s}, {u"district"_s, u"Centro"_s},
                                           {u"city"_s, u"Curitiba"_s}, {u"state"_s, u"PR"_s}}));
    const std::optional<ViaCepResult> r = lookup(u"80010000"_s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->street, u"Rua A"_s);
    EXPECT_EQ(r->district, u"Centro"_s);
    EXPECT_EQ(askedPaths(), (QStringList{kViaCep, kAwesome}));
}

TEST_F(ViaCepLookupTest, UnreachableServicesGiveNone) {
    // The URLs still name the stopped server, so the services cannot be reached. That counts as no
    // answer and does not surface as an exception.
    service.stop();
    EXPECT_EQ(lookup(u"80010000"_s), std::nullopt);
}

TEST_F(ViaCepLookupTest, DefaultTimeoutsAreSixAndEightSeconds) {
    const AddressLookupTimeouts timeouts;
    EXPECT_EQ(timeouts.cepConnect, 6s);
    EXPECT_EQ(timeouts.cepReceive, 8s);
}

// A 404 from v2 leads on to v1, as the earlier test shows, but a 500 skips it and ApiCEP is next.
TEST_F(ViaCepLookupTest, BrasilApiV2FailureSkipsV1AndApiCepIsAsked) {
    service.on(u"GET"_s, kBrasilV2, FakeReply::json(QJsonObject{}, 500));
    service.on(u"GET"_s, kApiCep,
               FakeReply::json(QJsonObject{{u"ok"_s, true}, {u"status"_s, 200}, {u"address"_s, u"Rua B"_s},
                                           {u"neighborhood"_s, u"Batel"_s}, {u"city"_s, u"Curitiba"_s},
                                           {u"state"_s, u"PR"_s}}));
    const std::optional<ViaCepResult> r = lookup(u"80010000"_s);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (ViaCepResult{u"80010000"_s, u"Rua B"_s, u"Batel"_s, u"Curitiba"_s, u"PR"_s, u""_s}));
    EXPECT_EQ(askedPaths(), (QStringList{kViaCep, kAwesome, kBrasilV2, kApiCep}));
}

TEST_F(ViaCepLookupTest, UsableAnswersPerService) {
    struct Case {
        const char *name;
        QString path;
        QJsonObject body;
        int status;
        bool usable;
    };
    const QJsonObject city = cityAnswer(u"Curitiba"_s, u"PR"_s);
    const auto with = [&city](const QString &key, const QJsonValue &value) {
        QJsonObject o = city;
        o.insert(key, value);
        return o;
    };
    // The checks look at the JSON type. The number 400 in status makes an answer unusable, but the
    // text 400 does not, and ViaCEP's erro is ignored as text although the boolean true counts in
    // the test above. An empty ViaCEP object is usable too, whereas AwesomeAPI needs a city or a
    // state that is not blank.
    const Case cases[] = {
        {"viacep erro as text", kViaCep, QJsonObject{{u"erro"_s, u"true"_s}}, 200, true},
        {"viacep with empty members", kViaCep, QJsonObject{}, 200, true},
        {"viacep 201", kViaCep, QJsonObject{{u"localidade"_s, u"X"_s}}, 201, false},
        {"awesome status 400", kAwesome, with(u"status"_s, 400), 200, false},
        {"awesome status text 400", kAwesome, with(u"status"_s, u"400"_s), 200, true},
        {"awesome erro", kAwesome, with(u"erro"_s, true), 200, false},
        {"awesome blank city and state", kAwesome, QJsonObject{{u"city"_s, u"  "_s}, {u"state"_s, u""_s}}, 200,
         false},
        {"awesome state only", kAwesome, QJsonObject{{u"state"_s, u"PR"_s}}, 200, true},
        {"apicep ok false", kApiCep, with(u"ok"_s, false), 200, false},
        {"apicep status 404", kApiCep, with(u"status"_s, 404), 200, false},
        {"apicep status as text", kApiCep, with(u"status"_s, u"404"_s), 200, true},
    };
    for (const Case &c : cases) {
        service.clearLog();
        // A new server for each case has none of the replies registered for earlier ones. The
        // lookup must read the variables at each call for the new address to take effect.
        FakeService one;
        one.start();
        for (const char *name : {"QV_VIACEP_BASE_URL", "QV_AWESOMEAPI_CEP_BASE_URL", "QV_BRASILAPI_BASE_URL",
                                 "QV_APICEP_BASE_URL"}) {
            qputenv(name, one.baseUrl().toUtf8());
        }
        one.on(u"GET"_s, c.path, FakeReply::json(c.body, c.status));
        const std::optional<ViaCepResult> r = runTask(lookupViaCep(u"80010000"_s));
        EXPECT_EQ(r.has_value(), c.usable) << c.name;
        // An unusable answer passes on to every later service.
        EXPECT_EQ(one.requests().last().path, c.usable ? c.path : kApiCep) << c.name;
    }
}

// Each reply fails in its own way: a page that is not JSON, a good body with status 502, a 503
// that also skips v1, and an array where an object is needed.
TEST_F(ViaCepLookupTest, AllServicesFailingGivesNone) {
    service.on(u"GET"_s, kViaCep, FakeReply::text("<html>", 200, "text/html"));
    service.on(u"GET"_s, kAwesome, FakeReply::json(QJsonObject{{u"city"_s, u"Curitiba"_s}}, 502));
    service.on(u"GET"_s, kBrasilV2, FakeReply::json(QJsonObject{}, 503));
    service.on(u"GET"_s, kApiCep, FakeReply::json(QJsonArray{}));
    EXPECT_EQ(lookup(u"80010000"_s), std::nullopt);
    EXPECT_EQ(askedPaths(), (QStringList{kViaCep, kAwesome, kBrasilV2, kApiCep}));
}
