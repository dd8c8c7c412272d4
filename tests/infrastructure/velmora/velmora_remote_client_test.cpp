// The remote-signing client against the fake service: its session headers
// and client code, the conflict retry, a session the service forgot, the
// tablets, and data URLs.
#include "async_helpers.h"
#include "service_test_fixture.h"

#include "core/http/api_failure.h"
#include "infrastructure/velmora/velmora_remote_client.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class VelmoraRemoteClientTest : public ServiceTestFixture {};

QJsonObject velmoraSessaoAnswer(const QString &id, const QString &fase = u"aguardando"_s) {
    return {{u"sessao"_s, QJsonObject{{u"id"_s, id}, {u"fase"_s, fase}}}};
}

}  // namespace

TEST_F(VelmoraRemoteClientTest, EveryRequestCarriesTheTokenMachineAndClientCodeButNoSignature) {
    saveTestSession(u"tok-1"_s, u"qv-1005"_s, u"api-key-secreta"_s);
    service.on(u"POST"_s, u"/api/velmora/sessoes/s1/cancelar"_s, FakeReply::json(QJsonObject{}));
    service.on(u"GET"_s, u"/api/velmora/dispositivos"_s,
               FakeReply::json(QJsonObject{{u"dispositivos"_s, QJsonArray{QJsonObject{{u"device_uuid"_s, u"a"_s}},
                                                                          u"texto"_s, QJsonObject{{u"nome"_s, u"B"_s}}}}}));
    VelmoraRemoteClient client;
    runTask(client.cancelar(u"s1"_s));
    const QList<QJsonObject> devices = runTask(client.listarDispositivos());
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices.at(1).value(u"nome"_s).toString(), u"B"_s);

    const RecordedRequest post = service.lastRequest(u"POST"_s, u"/api/velmora/sessoes/s1/cancelar"_s);
    EXPECT_EQ(post.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(post.header("X-Session-Token"), "tok-1");
    EXPECT_EQ(post.header("X-Machine-Id"), "MACHINE-1");
    EXPECT_EQ(post.header("X-Codigo-Cliente"), "qv-1005");
    EXPECT_FALSE(post.hasHeader("X-API-KEY"));
    EXPECT_FALSE(post.hasHeader("X-Sign"));
    EXPECT_EQ(post.query.queryItemValue(u"codigo_cliente"_s), u"qv-1005"_s);
    // The empty body goes out as an object holding only the client code.
    EXPECT_EQ(post.json().toObject(), (QJsonObject{{u"codigo_cliente"_s, u"qv-1005"_s}}));
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/velmora/dispositivos"_s).query.queryItemValue(u"codigo_cliente"_s),
              u"qv-1005"_s);
}

TEST_F(VelmoraRemoteClientTest, WithoutATokenNoSessionHeadersAreSent) {
    service.on(u"GET"_s, u"/api/velmora/dispositivos"_s, FakeReply::json(QJsonObject{{u"dispositivos"_s, 3}}));
    VelmoraRemoteClient client;
    EXPECT_TRUE(runTask(client.listarDispositivos()).isEmpty());
    const RecordedRequest get = service.lastRequest(u"GET"_s, u"/api/velmora/dispositivos"_s);
    EXPECT_FALSE(get.hasHeader("Authorization"));
    EXPECT_FALSE(get.hasHeader("X-Session-Token"));
}

TEST_F(VelmoraRemoteClientTest, AConflictNamingTheOpenSessionCancelsItAndPostsOnceMore) {
    saveTestSession(u"tok"_s, u"qv-7"_s);
    int posts = 0;
    service.on(u"POST"_s, u"/api/velmora/sessoes"_s, [&](const RecordedRequest &) {
        ++posts;
        return posts == 1 ? FakeReply::json(QJsonObject{{u"sessaoId"_s, 42}}, 409) : FakeReply::json(velmoraSessaoAnswer(u"s9"_s));
    });
    service.on(u"POST"_s, u"/api/velmora/sessoes/42/cancelar"_s, FakeReply::json(QJsonObject{}));
    VelmoraRemoteClient client;
    const QJsonObject answer = runTask(client.criarSessao(QJsonObject{{u"codigo_cliente"_s, u"outro"_s}}));
    EXPECT_EQ(answer.value(u"sessao"_s).toObject().value(u"id"_s).toString(), u"s9"_s);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/velmora/sessoes/42/cancelar"_s), 1);
    // A body that names its client code keeps it.
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/velmora/sessoes"_s).json().toObject().value(u"codigo_cliente"_s),
              u"outro"_s);

    posts = 0;
    service.on(u"POST"_s, u"/api/velmora/sessoes"_s,
               [&](const RecordedRequest &) { return FakeReply::json(QJsonObject{{u"sessao_id"_s, u"42"_s}}, 409); });
    EXPECT_THROW(runTask(client.criarSessao(QJsonObject{})), ApiFailure);
    service.on(u"POST"_s, u"/api/velmora/sessoes"_s, FakeReply::json(QJsonObject{{u"message"_s, u"x"_s}}, 409));
    const int cancels = service.count(u"POST"_s, u"/api/velmora/sessoes/42/cancelar"_s);
    EXPECT_THROW(runTask(client.criarSessao(QJsonObject{})), ApiFailure);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/velmora/sessoes/42/cancelar"_s), cancels);
}

TEST_F(VelmoraRemoteClientTest, AForgottenSessionIsNoneAndOtherFailuresAreRaised) {
    service.on(u"GET"_s, u"/api/velmora/sessoes/s1"_s, FakeReply::json(QJsonObject{{u"error"_s, u"nao"_s}}, 404));
    service.on(u"GET"_s, u"/api/velmora/sessoes/s2"_s, FakeReply::json(velmoraSessaoAnswer(u"s2"_s, u"assinado"_s)));
    service.on(u"GET"_s, u"/api/velmora/sessoes/s3"_s, FakeReply::json(QJsonObject{}, 500));
    VelmoraRemoteClient client;
    EXPECT_EQ(runTask(client.obterSessao(u"s1"_s)), std::nullopt);
    EXPECT_EQ(runTask(client.obterSessao(u"s2"_s))->value(u"fase"_s).toString(), u"assinado"_s);
    EXPECT_THROW(runTask(client.obterSessao(u"s3"_s)), ApiFailure);
}

TEST(VelmoraDataUrlTest, DecodesTheBase64PartOrTheWholeText) {
    EXPECT_EQ(VelmoraRemoteClient::decodeDataUrl(u"data:image/png;base64,AAAA"_s), QByteArray(3, '\0'));
    EXPECT_EQ(VelmoraRemoteClient::decodeDataUrl(u"AAAA"_s), QByteArray(3, '\0'));
    EXPECT_EQ(VelmoraRemoteClient::decodeDataUrl(QString()), std::nullopt);
    EXPECT_EQ(VelmoraRemoteClient::decodeDataUrl(u"não é base64!"_s), std::nullopt);
}
