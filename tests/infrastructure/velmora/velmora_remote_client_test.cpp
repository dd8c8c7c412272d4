// The remote-signing client against the fake service: its session headers
// and client code, the conflict retry, a session the service forgot, the
// tablets, the remote documents and their PDFs, and data URLs.
#include "async_helpers.h"
#include "pdf_tools.h"
#include "seeded_yard_velmora_remoto.h"
#include "service_test_fixture.h"

#include "core/http/api_failure.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/velmora/velmora_remote_client.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Starts without a stored session; tests that need a token or client code save one themselves
// before building the client.
class VelmoraRemoteClientTest : public ServiceTestFixture {};

// Builds the service's answer for one signing session, wrapped under sessao as the client expects
// to find it.
QJsonObject velmoraSessaoAnswer(const QString &id, const QString &fase = u"aguardando"_s) {
    return {{u"sessao"_s, QJsonObject{{u"id"_s, id}, {u"fase"_s, fase}}}};
}

// The remote documents: the seeded yard's, signed in with a client code.
class VelmoraRemotoClientTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ServiceTestFixture::SetUp();
        // An API key is stored next to the token so that the checks for absent X-API-KEY and
        // X-Sign headers are made while a key is there to be used.
        saveTestSession(u"tok-r"_s, u"qv-1005"_s, u"api-key-secreta"_s);
        seedYardVelmoraRemoto(service);
        remoto.emplace();  // after the service's address is set
    }

    // The user text of the task's failure with the fallback; empty when it did not fail.
    template <typename T>
    static QString remotoFailureText(QCoro::Task<T> task, const QString &fallback) {
        // Catches std::exception, wider than ApiFailure, because the text shown to the user has to
        // come out right for failures raised by the client itself as well.
        try {
            runTask(std::move(task));
        } catch (const std::exception &e) {
            return userFacingError(e, fallback);
        }
        return {};
    }

    // Optional because the client cannot be built together with the fixture: SetUp has to prepare
    // the service and the session first.
    std::optional<VelmoraRemoteClient> remoto;
};

// Gives an empty text when the id is not listed, so a document that vanished fails a status check
// instead of passing it.
QString remotoStatusOf(const QList<QJsonObject> &documents, qint64 id) {
    for (const QJsonObject &document : documents) {
        if (document.value(u"id"_s).toInteger() == id) {
            return document.value(u"status"_s).toString();
        }
    }
    return {};
}

}  // namespace

TEST_F(VelmoraRemoteClientTest, EveryRequestCarriesTheTokenMachineAndClientCodeButNoSignature) {
    saveTestSession(u"tok-1"_s, u"qv-1005"_s, u"api-key-secreta"_s);
    service.on(u"POST"_s, u"/api/velmora/sessoes/s1/cancelar"_s, FakeReply::json(QJsonObject{}));
    // The text between the two objects is dropped, so the entry named B moves from index 2 to
    // index 1. It has no device_uuid and is kept all the same.
    service.on(u"GET"_s, u"/api/velmora/dispositivos"_s,
               FakeReply::json(QJsonObject{{u"dispositivos"_s, QJsonArray{QJsonObject{{u"device_uuid"_s, u"a"_s}},
                                                                          u"texto"_s, QJsonObject{{u"nome"_s, u"B"_s}}}}}));
    VelmoraRemoteClient client;
    runTask(client.cancelar(u"s1"_s));
    const QList<QJsonObject> devices = runTask(client.listarDispositivos());
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices.at(1).value(u"nome"_s).toString(), u"B"_s);

    const RecordedRequest post = service.lastRequest(u"POST"_s, u"/api/velmora/sessoes/s1/cancelar"_s);
    // The same token travels twice, as a bearer token and bare in X-Session-Token.
    EXPECT_EQ(post.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(post.header("X-Session-Token"), "tok-1");
    EXPECT_EQ(post.header("X-Machine-Id"), "MACHINE-1");
    EXPECT_EQ(post.header("X-Codigo-Cliente"), "qv-1005");
    EXPECT_FALSE(post.hasHeader("X-API-KEY"));
    EXPECT_FALSE(post.hasHeader("X-Sign"));
    // The client code goes out in the header, the query and the body of a POST; losing one of the
    // three would break this test.
    EXPECT_EQ(post.query.queryItemValue(u"codigo_cliente"_s), u"qv-1005"_s);
    // The empty body goes out as an object holding only the client code.
    EXPECT_EQ(post.json().toObject(), (QJsonObject{{u"codigo_cliente"_s, u"qv-1005"_s}}));
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/velmora/dispositivos"_s).query.queryItemValue(u"codigo_cliente"_s),
              u"qv-1005"_s);
}

TEST_F(VelmoraRemoteClientTest, WithoutATokenNoSessionHeadersAreSent) {
    // A number where the device list belongs reads as no devices, not as a failure.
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
    // The handler counts its calls, so the first POST meets a conflict naming session 42 and the
    // next one succeeds with s9. Getting s9 back therefore proves that the creation was repeated.
    service.on(u"POST"_s, u"/api/velmora/sessoes"_s, [&](const RecordedRequest &) {
        ++posts;
        return posts == 1 ? FakeReply::json(QJsonObject{{u"sessaoId"_s, 42}}, 409) : FakeReply::json(velmoraSessaoAnswer(u"s9"_s));
    });
    service.on(u"POST"_s, u"/api/velmora/sessoes/42/cancelar"_s, FakeReply::json(QJsonObject{}));
    VelmoraRemoteClient client;
    // The body names "outro" while the stored session holds qv-7, so the check below can tell
    // which of the two was sent on the repeated POST.
    const QJsonObject answer = runTask(client.criarSessao(QJsonObject{{u"codigo_cliente"_s, u"outro"_s}}));
    EXPECT_EQ(answer.value(u"sessao"_s).toObject().value(u"id"_s).toString(), u"s9"_s);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/velmora/sessoes/42/cancelar"_s), 1);
    // A body that names its client code keeps it.
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/velmora/sessoes"_s).json().toObject().value(u"codigo_cliente"_s),
              u"outro"_s);

    posts = 0;
    // Now the conflict never ends, and the session is named as text under sessao_id instead of as
    // a number under sessaoId. The repeated POST meets the conflict again and the failure is
    // raised; a retry without a limit would keep this call from returning.
    service.on(u"POST"_s, u"/api/velmora/sessoes"_s,
               [&](const RecordedRequest &) { return FakeReply::json(QJsonObject{{u"sessao_id"_s, u"42"_s}}, 409); });
    EXPECT_THROW(runTask(client.criarSessao(QJsonObject{})), ApiFailure);
    service.on(u"POST"_s, u"/api/velmora/sessoes"_s, FakeReply::json(QJsonObject{{u"message"_s, u"x"_s}}, 409));
    // Earlier steps have already cancelled session 42, so the count is taken here and compared
    // afterwards. A conflict that names no session must leave it unchanged, as there is nothing to
    // cancel.
    const int cancels = service.count(u"POST"_s, u"/api/velmora/sessoes/42/cancelar"_s);
    EXPECT_THROW(runTask(client.criarSessao(QJsonObject{})), ApiFailure);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/velmora/sessoes/42/cancelar"_s), cancels);
}

TEST_F(VelmoraRemoteClientTest, AForgottenSessionIsNoneAndOtherFailuresAreRaised) {
    service.on(u"GET"_s, u"/api/velmora/sessoes/s1"_s, FakeReply::json(QJsonObject{{u"error"_s, u"nao"_s}}, 404));
    service.on(u"GET"_s, u"/api/velmora/sessoes/s2"_s, FakeReply::json(velmoraSessaoAnswer(u"s2"_s, u"assinado"_s)));
    service.on(u"GET"_s, u"/api/velmora/sessoes/s3"_s, FakeReply::json(QJsonObject{}, 500));
    VelmoraRemoteClient client;
    // A 404 gives an empty optional, while the 500 below throws, so callers can tell a session
    // that is gone from one that could not be asked for.
    EXPECT_EQ(runTask(client.obterSessao(u"s1"_s)), std::nullopt);
    // The fase is read directly from the result, which shows that the client returns the object
    // under sessao and not the whole answer.
    EXPECT_EQ(runTask(client.obterSessao(u"s2"_s))->value(u"fase"_s).toString(), u"assinado"_s);
    EXPECT_THROW(runTask(client.obterSessao(u"s3"_s)), ApiFailure);
}

TEST(VelmoraDataUrlTest, DecodesTheBase64PartOrTheWholeText) {
    // Four base64 characters carry 4 x 6 = 24 bits, which is three bytes; "AAAA" stands for zero
    // bits throughout. The next check gives the same text without the data URL prefix and must
    // decode alike.
    EXPECT_EQ(VelmoraRemoteClient::decodeDataUrl(u"data:image/png;base64,AAAA"_s), QByteArray(3, '\0'));
    EXPECT_EQ(VelmoraRemoteClient::decodeDataUrl(u"AAAA"_s), QByteArray(3, '\0'));
    EXPECT_EQ(VelmoraRemoteClient::decodeDataUrl(QString()), std::nullopt);
    // Characters outside the alphabet reject the whole text. Qt's default decoding would skip them
    // and return bytes nobody encoded, so the decoder has to be strict.
    EXPECT_EQ(VelmoraRemoteClient::decodeDataUrl(u"não é base64!"_s), std::nullopt);
}

TEST_F(VelmoraRemotoClientTest, TheListAsksForFiftyWithTheSessionAndClientCodeButNoSignature) {
    const QList<QJsonObject> documents = runTask(remoto->listarRemotos());
    // Compared as a whole, so the order of the service's list must survive as well.
    EXPECT_EQ(documents, yardVelmoraRemotos());

    const RecordedRequest get = service.lastRequest(u"GET"_s, u"/api/velmora/remoto"_s);
    EXPECT_EQ(get.query.queryItemValue(u"limit"_s), u"50"_s);
    EXPECT_EQ(get.query.queryItemValue(u"codigo_cliente"_s), u"qv-1005"_s);
    EXPECT_EQ(get.header("Authorization"), "Bearer tok-r");
    EXPECT_EQ(get.header("X-Session-Token"), "tok-r");
    EXPECT_EQ(get.header("X-Codigo-Cliente"), "qv-1005");
    EXPECT_EQ(get.header("X-Machine-Id"), "MACHINE-1");
    EXPECT_FALSE(get.hasHeader("X-Sign"));
    EXPECT_FALSE(get.hasHeader("X-API-KEY"));
    // A GET has no body to hold the client code, so the query and header checked above are its
    // carriers.
    EXPECT_TRUE(get.body.isEmpty());

    // Items that are not objects are skipped; no list at all is no document.
    service.on(u"GET"_s, u"/api/velmora/remoto"_s,
               FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 1}}, u"x"_s, 3}}}));
    // Of the three items the object with id 1 is kept; the text and the number are dropped without
    // failing the list.
    EXPECT_EQ(runTask(remoto->listarRemotos()), (QList<QJsonObject>{QJsonObject{{u"id"_s, 1}}}));
    service.on(u"GET"_s, u"/api/velmora/remoto"_s, FakeReply::json(QJsonObject{{u"items"_s, u"nada"_s}}));
    EXPECT_TRUE(runTask(remoto->listarRemotos()).isEmpty());
}

TEST_F(VelmoraRemotoClientTest, OneDocumentIsTheObjectUnderDocumentoElseTheWholeAnswer) {
    const QJsonObject signedOne = runTask(remoto->obterRemoto(103));
    // Document 103 is the third of the seeded ones, hence index 2. Equality with it shows that the
    // wrapper under documento was removed.
    EXPECT_EQ(signedOne, yardVelmoraRemotos().at(2));
    EXPECT_EQ(signedOne.value(u"assinanteNome"_s).toString(), u"Carlos Lima"_s);
    const RecordedRequest get = service.lastRequest(u"GET"_s, u"/api/velmora/remoto/103"_s);
    EXPECT_EQ(get.header("Authorization"), "Bearer tok-r");
    EXPECT_EQ(get.query.queryItemValue(u"codigo_cliente"_s), u"qv-1005"_s);

    // Here documento exists but is text, so it cannot be the document. The whole answer is
    // returned instead, with its documento field still in it.
    const QJsonObject bare{{u"id"_s, 55}, {u"status"_s, u"aguardando"_s}, {u"documento"_s, u"texto"_s}};
    service.on(u"GET"_s, u"/api/velmora/remoto/55"_s, FakeReply::json(bare));
    EXPECT_EQ(runTask(remoto->obterRemoto(55)), bare);
}

TEST_F(VelmoraRemotoClientTest, CreatingSendsTheDocumentBodyAndAnswersTheNewRecordWithItsCode) {
    // Holds a nested list, so the check on the body also shows that the structure is passed on
    // without being flattened or changed.
    const QJsonObject estrutura{{u"placa"_s, u"ABC1D23"_s},
                                {u"materiais"_s, QJsonArray{QJsonObject{{u"descricao"_s, u"Cobre"_s}}}}};
    const QJsonObject created = runTask(remoto->criarRemoto({.titulo = u"Venda 12"_s,
                                                            .texto = u"Declaro que recebi."_s,
                                                            .tipo = u"venda_materiais"_s,
                                                            .nomeEmpresa = u"  Sucata Sul  "_s,
                                                            .ttlMinutos = 60,
                                                            .operador = u"Joana Lima"_s,
                                                            .usuarioId = 7,
                                                            .estrutura = estrutura}));
    const RecordedRequest post = service.lastRequest(u"POST"_s, u"/api/velmora/remoto"_s);
    // Comparing the whole object makes an unexpected field fail too. The company name arrives
    // trimmed, usuarioId goes out as usuario_id, and the client code is added although the caller
    // did not give one.
    EXPECT_EQ(post.json().toObject(), (QJsonObject{{u"titulo"_s, u"Venda 12"_s},
                                                   {u"texto"_s, u"Declaro que recebi."_s},
                                                   {u"tipo"_s, u"venda_materiais"_s},
                                                   {u"nomeEmpresa"_s, u"Sucata Sul"_s},
                                                   {u"ttlMinutos"_s, 60},
                                                   {u"operador"_s, u"Joana Lima"_s},
                                                   {u"usuario_id"_s, 7},
                                                   {u"estrutura"_s, estrutura},
                                                   {u"codigo_cliente"_s, u"qv-1005"_s}}));
    EXPECT_EQ(post.header("X-Session-Token"), "tok-r");
    EXPECT_FALSE(post.hasHeader("X-Sign"));

    const QString code = created.value(u"codigoAcesso"_s).toString();
    EXPECT_EQ(code.size(), 6);
    EXPECT_EQ(created.value(u"status"_s).toString(), u"aguardando"_s);
    // Listed again because the service keeps what was created: the new document must come first,
    // with the access code the creation returned.
    const QList<QJsonObject> documents = runTask(remoto->listarRemotos());
    ASSERT_FALSE(documents.isEmpty());
    EXPECT_EQ(documents.first().value(u"codigoAcesso"_s).toString(), code);

    // Blank company and operator, no user and no structure stay out of the body.
    for (const std::optional<qint64> &usuario : {std::optional<qint64>(), std::optional<qint64>(0)}) {
        // Runs once with no user and once with user 0, and both must give the same body, so 0
        // counts as no user and is not sent as an id.
        runTask(remoto->criarRemoto({.titulo = u"Termo"_s,
                                    .texto = u"Texto do termo"_s,
                                    .tipo = u"termo"_s,
                                    .nomeEmpresa = u"   "_s,
                                    .ttlMinutos = 30,
                                    .operador = u" "_s,
                                    .usuarioId = usuario}));
        EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/velmora/remoto"_s).json().toObject(),
                  (QJsonObject{{u"titulo"_s, u"Termo"_s},
                               {u"texto"_s, u"Texto do termo"_s},
                               {u"tipo"_s, u"termo"_s},
                               {u"ttlMinutos"_s, 30},
                               {u"codigo_cliente"_s, u"qv-1005"_s}}));
    }
}

TEST_F(VelmoraRemotoClientTest, CancellingPostsTheClientCodeAloneAndTheListFollows) {
    runTask(remoto->cancelarRemoto(101));
    const RecordedRequest post = service.lastRequest(u"POST"_s, u"/api/velmora/remoto/101/cancelar"_s);
    EXPECT_EQ(post.method, u"POST"_s);
    // An exact comparison: a further field beside the client code would fail it.
    EXPECT_EQ(post.json(), QJsonValue(QJsonObject{{u"codigo_cliente"_s, u"qv-1005"_s}}));
    EXPECT_EQ(post.header("Authorization"), "Bearer tok-r");
    EXPECT_EQ(post.header("X-Codigo-Cliente"), "qv-1005");
    EXPECT_FALSE(post.hasHeader("X-Sign"));
    EXPECT_EQ(remotoStatusOf(runTask(remoto->listarRemotos()), 101), u"cancelado"_s);

    // A signed document can no longer be cancelled: the service's own words reach the user.
    EXPECT_EQ(remotoFailureText(remoto->cancelarRemoto(103), VelmoraRemotoFalhas::cancelar()),
              u"Este documento nao pode mais ser cancelado."_s);
    // The refused cancellation must leave the document as it was, so its status is read again from
    // the service.
    EXPECT_EQ(remotoStatusOf(runTask(remoto->listarRemotos()), 103), u"assinado"_s);
}

TEST_F(VelmoraRemotoClientTest, TheSignedPdfComesBackAsItsBytes) {
    const QByteArray pdf = runTask(remoto->baixarPdfRemoto(103));
    // The bytes must match exactly; passing a binary body through a text conversion would damage
    // it.
    EXPECT_EQ(pdf, yardVelmoraRemotoPdf(103));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    const RecordedRequest get = service.lastRequest(u"GET"_s, u"/api/velmora/remoto/103/pdf"_s);
    EXPECT_EQ(get.header("Authorization"), "Bearer tok-r");
    EXPECT_EQ(get.query.queryItemValue(u"codigo_cliente"_s), u"qv-1005"_s);
    // Reading the text needs an external tool. Where it is not installed this part is skipped, and
    // the byte comparison above still holds.
    if (PdfTools::available(u"pdftotext"_s)) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // If no text can be extracted the result is empty, and the check below fails with that
        // empty text.
        const QString text =
            PdfTools::text(PdfTools::writeFile(folder.path(), u"remoto.pdf"_s, pdf)).value_or(QString());
        EXPECT_TRUE(text.contains(yardVelmoraRemotoPdfLine(103))) << text.toStdString();
    }

    // An answer without bytes is no PDF.
    service.on(u"GET"_s, u"/api/velmora/remoto/103/pdf"_s, FakeReply::text(QByteArray(), 200, "application/pdf"));
    // The status is 200, so the client itself has to notice the missing bytes. Its own text
    // reaches the user here, not the fallback for downloads, which reads "Nao foi possivel baixar
    // o PDF."
    EXPECT_EQ(remotoFailureText(remoto->baixarPdfRemoto(103), VelmoraRemotoFalhas::baixarPdf()),
              u"PDF indisponivel."_s);
    // A document the service holds no PDF for is refused.
    EXPECT_THROW(runTask(remoto->baixarPdfRemoto(105)), ApiFailure);
}

TEST_F(VelmoraRemotoClientTest, FailuresThatSayNothingGiveEachOperationsFallback) {
    struct Case {
        const char *name;
        QString method;
        QString path;
        // Runs one operation on the given client and returns the text the user would see. Stored
        // as a function because the rows call different operations.
        std::function<QString(VelmoraRemoteClient &)> failure;
        QString fallback;
    };
    // Generic because the operations return tasks of different types. The task is moved along,
    // since running it consumes it.
    const auto failing = [](auto task, const QString &fallback) {
        return remotoFailureText(std::move(task), fallback);
    };
    // Opening and downloading a PDF make the same request and differ in their fallback alone: the
    // wording is chosen by the caller of the operation, not by the client.
    const QList<Case> cases = {
        {"list", u"GET"_s, u"/api/velmora/remoto"_s,
         [&](VelmoraRemoteClient &c) { return failing(c.listarRemotos(), VelmoraRemotoFalhas::carregar()); },
         u"Nao foi possivel carregar as assinaturas remotas."_s},
        {"create", u"POST"_s, u"/api/velmora/remoto"_s,
         [&](VelmoraRemoteClient &c) {
             return failing(c.criarRemoto({.titulo = u"T"_s, .texto = u"Texto"_s, .tipo = u"termo"_s}),
                            VelmoraRemotoFalhas::criar());
         },
         u"Falha ao criar documento remoto."_s},
        {"cancel", u"POST"_s, u"/api/velmora/remoto/101/cancelar"_s,
         [&](VelmoraRemoteClient &c) { return failing(c.cancelarRemoto(101), VelmoraRemotoFalhas::cancelar()); },
         u"Falha ao cancelar."_s},
        {"open pdf", u"GET"_s, u"/api/velmora/remoto/103/pdf"_s,
         [&](VelmoraRemoteClient &c) { return failing(c.baixarPdfRemoto(103), VelmoraRemotoFalhas::abrirPdf()); },
         u"Nao foi possivel abrir o PDF."_s},
        {"download pdf", u"GET"_s, u"/api/velmora/remoto/103/pdf"_s,
         [&](VelmoraRemoteClient &c) { return failing(c.baixarPdfRemoto(103), VelmoraRemotoFalhas::baixarPdf()); },
         u"Nao foi possivel baixar o PDF."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty object and, further down, an empty body are two ways of failing without saying
        // why, and both must end in the fallback.
        service.on(c.method, c.path, FakeReply::json(QJsonObject{}, 500));
        EXPECT_EQ(c.failure(*remoto), c.fallback);
        service.on(c.method, c.path, FakeReply::empty(500));
        EXPECT_EQ(c.failure(*remoto), c.fallback);
        // A failure that says something readable says it.
        service.on(c.method, c.path,
                   FakeReply::json(QJsonObject{{u"message"_s, u"Servico de assinatura em manutencao."_s}}, 500));
        // The fallback was passed here too, but a message from the service takes its place.
        EXPECT_EQ(c.failure(*remoto), u"Servico de assinatura em manutencao."_s);
    }

    // Answers that are not the object the operation reads.
    const QList<std::pair<const char *, FakeReply>> malformed = {
        {"a list", FakeReply::json(QJsonArray{1, 2})},
        {"a number", FakeReply::json(QJsonValue(7))},
        {"not json", FakeReply::text("<html>ok</html>", 200, "text/html")},
    };
    // These replies fail by their shape, not by an error status. That differs from the list test
    // above, where an object whose items are no list reads as no documents: here the answer itself
    // is no object, and that is raised as a failure.
    for (const auto &[name, reply] : malformed) {
        SCOPED_TRACE(name);
        service.on(u"GET"_s, u"/api/velmora/remoto"_s, reply);
        service.on(u"GET"_s, u"/api/velmora/remoto/101"_s, reply);
        // One reply is registered for the list, the single document and the creation, since all
        // three expect an object and must refuse the same shapes.
        service.on(u"POST"_s, u"/api/velmora/remoto"_s, reply);
        EXPECT_EQ(remotoFailureText(remoto->listarRemotos(), VelmoraRemotoFalhas::carregar()),
                  VelmoraRemotoFalhas::carregar());
        EXPECT_EQ(remotoFailureText(remoto->obterRemoto(101), VelmoraRemotoFalhas::carregar()),
                  VelmoraRemotoFalhas::carregar());
        EXPECT_EQ(remotoFailureText(remoto->criarRemoto({.titulo = u"T"_s, .texto = u"Texto"_s, .tipo = u"termo"_s}),
                                    VelmoraRemotoFalhas::criar()),
                  VelmoraRemotoFalhas::criar());
    }
}
