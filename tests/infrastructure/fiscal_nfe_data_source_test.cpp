// The fiscal client against the fake service: paths, bodies, the service's
// headers, the list, object and envelope rules, the issuer read that tells a
// failure from an answer, and the error replies that carry the reason.
#include "async_helpers.h"
#include "fake_service.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"

#include "infrastructure/fiscal/fiscal_nfe_data_source.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Stores a session before each test, so requests carry the "tok-1" token, and collects the debug
// lines that the tests search for failure messages.
class FiscalNfeDataSourceTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // If the base setup fails fatally, the macro returns from here, so no session is stored
        // and no sink is added on top of a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // The sink captures this, so it has to be removed in TearDown; left registered, it would
        // write into a destroyed fixture on the next debug line.
        m_sink = addDebugPrintSink([this](const QString &line) { debugLines.append(line); });
    }
    void TearDown() override { removeDebugPrintSink(m_sink); }

    // Matches the start of any line collected since the last clear, so a line from an earlier call
    // also satisfies it. A test that checks several replies for one method must clear debugLines
    // between them.
    bool logged(const QString &prefix) const {
        return std::any_of(debugLines.cbegin(), debugLines.cend(),
                           [&prefix](const QString &line) { return line.startsWith(prefix); });
    }

    QStringList debugLines;

private:
    // Stays -1 until a sink is registered. GoogleTest runs TearDown even after a fatal failure in
    // SetUp, so this value can reach removeDebugPrintSink.
    int m_sink = -1;
};

// The order number "QV 12/3" holds a space and a slash. Sent as is, the slash would split it into
// two path segments; encoded, it travels as QV%2012%2F3. The fake service is keyed by the decoded
// path, so the encoding is checked on rawPath.
TEST_F(FiscalNfeDataSourceTest, ReadinessEncodesTheNumberAsOnePathSegmentAndSendsTheSessionHeaders) {
    service.on("GET", u"/api/fiscal/nfe/prontidao/QV 12/3"_s,
               FakeReply::json(QJsonObject{{"pronto", true}, {"preview", QJsonObject{{"itens", 2}}}}));
    FiscalNfeDataSource fiscal;
    const std::optional<QJsonObject> answer = runTask(fiscal.prontidaoPedido(u"QV 12/3"_s));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->value(u"pronto"_s).toBool());
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest &sent = service.requests().first();
    EXPECT_EQ(sent.rawPath, u"/api/fiscal/nfe/prontidao/QV%2012%2F3"_s);
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok-1"));
}

// For the readiness read, a 422 with a map is still an answer: the caller needs its message and
// list of pending items. The 500 with plain text has no map to hand over and becomes nullopt.
TEST_F(FiscalNfeDataSourceTest, AnErrorReplyWithAnObjectIsTheAnswerAndOtherFailuresAreNone) {
    service.on("GET", u"/api/fiscal/nfe/prontidao/9"_s,
               FakeReply::json(QJsonObject{{"pronto", false}, {"message", "Sem emitente"},
                                           {"pendentes", QJsonArray{"CNPJ", "IE"}}},
                               422));
    service.on("POST", u"/api/fiscal/nfe/emitir"_s, FakeReply::text("falhou", 500));
    FiscalNfeDataSource fiscal;
    const std::optional<QJsonObject> readiness = runTask(fiscal.prontidaoPedido(u"9"_s));
    ASSERT_TRUE(readiness);
    EXPECT_EQ(readiness->value(u"message"_s).toString(), u"Sem emitente"_s);
    EXPECT_EQ(runTask(fiscal.emitirPedido(u"9"_s)), std::nullopt);
    // The failed call had already sent its body, and the order number travels as the text "9", not
    // as a number.
    EXPECT_EQ(service.lastRequest("POST", u"/api/fiscal/nfe/emitir"_s).json().toObject(),
              (QJsonObject{{"numero_pedido", "9"}}));
}

// The list rule has three steps: the status must be exactly 200, the body must be a map with an
// "items" array, and elements that are not maps are dropped. Breaking either of the first two
// gives an empty list.
TEST_F(FiscalNfeDataSourceTest, ListsKeepOnlyObjectsOfA200ItemsArray) {
    struct Case {
        const char *name;
        FakeReply reply;
        int expected;
    };
    // In the mixed case the number and the null are dropped and one map is left. The 201,
    // bare-array and 500 cases carry a usable element, so their 0 comes from the rule and not from
    // empty data.
    const QList<Case> cases{
        {"mixed items", FakeReply::json(QJsonObject{{"items", QJsonArray{1, QJsonObject{{"id", 2}}, QJsonValue()}}}),
         1},
        {"items not an array", FakeReply::json(QJsonObject{{"items", QJsonObject{}}}), 0},
        {"201 with a list", FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 1}}}}}, 201), 0},
        {"body is an array", FakeReply::json(QJsonArray{QJsonObject{{"id", 1}}}), 0},
        {"500", FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 1}}}}}, 500), 0},
    };
    FiscalNfeDataSource fiscal;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on("GET", u"/api/fiscal/naturezas"_s, c.reply);
        const QList<QJsonObject> items = runTask(fiscal.listNaturezas());
        ASSERT_EQ(items.size(), c.expected);
        if (c.expected == 1) {
            EXPECT_EQ(items.first(), (QJsonObject{{"id", 2}}));
        }
    }
    // The lines of all five cases are still collected here, so this shows that the method logs on
    // failure, not which case did it.
    EXPECT_TRUE(logged(u"FiscalNfeDataSource.listNaturezas: "_s));

    // Every list member reads its own path through the same rule.
    const QJsonObject one{{"items", QJsonArray{QJsonObject{{"id", 9}}}}};
    for (const char *path : {"/api/fiscal/materiais", "/api/fiscal/nfe/mock", "/api/fiscal/ms/documentos",
                             "/api/fiscal/ms/requisicoes", "/api/fiscal/ms/certificados",
                             "/api/fiscal/ms/numeracao"}) {
        service.on("GET", QString::fromLatin1(path), FakeReply::json(one));
    }
    EXPECT_EQ(runTask(fiscal.listMateriaisFiscais()).size(), 1);
    EXPECT_EQ(runTask(fiscal.listMockDocs()).size(), 1);
    EXPECT_EQ(runTask(fiscal.listDocumentos()).size(), 1);
    EXPECT_EQ(runTask(fiscal.listRequisicoes()).size(), 1);
    EXPECT_EQ(runTask(fiscal.listCertificados()).size(), 1);
    EXPECT_EQ(runTask(fiscal.listNumeracao()).size(), 1);
    // Called without filters, the documents list sends no query at all.
    EXPECT_TRUE(service.lastRequest("GET", u"/api/fiscal/ms/documentos"_s).query.isEmpty());
}

// Two fields give separate facts: answered says whether the service replied usefully, and emitente
// holds the issuer, if there is one. An answered read without an issuer means none is stored yet,
// which must not be confused with a failed read.
TEST_F(FiscalNfeDataSourceTest, TheIssuerReadTellsAFailureFromAnAnswer) {
    struct Case {
        const char *name;
        FakeReply reply;
        bool answered;
        std::optional<QJsonObject> emitente;
    };
    const QJsonObject issuer{{"cnpj", "12345678000199"}, {"crt", "3"}};
    // The 503 about a missing relation counts as answered and comes back as a map with an "_error"
    // marker, so a caller has to look for that key before treating the map as an issuer. The plain
    // 500 and the text body are not answers.
    const QList<Case> cases{
        {"an issuer", FakeReply::json(QJsonObject{{"emitente", issuer}}), true, issuer},
        {"no issuer yet", FakeReply::json(QJsonObject{{"emitente", QJsonValue()}}), true, std::nullopt},
        {"schema missing", FakeReply::json(QJsonObject{{"error", "relation does not exist"}}, 503), true,
         QJsonObject{{"_error", "schema_pendente"}}},
        {"server error", FakeReply::json(QJsonObject{{"error", "x"}}, 500), false, std::nullopt},
        {"text body", FakeReply::text("ok"), false, std::nullopt},
    };
    FiscalNfeDataSource fiscal;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this clear, the line logged for the server error would still be there for the
        // text body and satisfy its check.
        debugLines.clear();
        service.on("GET", u"/api/fiscal/emitente"_s, c.reply);
        const FiscalEmitenteReading reading = runTask(fiscal.getEmitente());
        EXPECT_EQ(reading.answered, c.answered);
        EXPECT_EQ(reading.emitente, c.emitente);
        // Checks both directions: a failure must log, and an answer, the schema marker included,
        // must not.
        EXPECT_EQ(logged(u"FiscalNfeDataSource.getEmitente: "_s), !c.answered);
    }

    // A closed port is no answer either.
    debugLines.clear();
    // Comes last because the service can answer nothing once it is stopped.
    service.stop();
    const FiscalEmitenteReading unreachable = runTask(fiscal.getEmitente());
    EXPECT_FALSE(unreachable.answered);
    EXPECT_EQ(unreachable.emitente, std::nullopt);
    EXPECT_TRUE(logged(u"FiscalNfeDataSource.getEmitente: "_s));
}

// Each save unwraps its own key from the reply: "item" for a natureza, "config" for a material.
// The issuer save gets a bare "ok" map without the envelope it looks for, so it gives nullopt and
// logs, although the status was 200.
TEST_F(FiscalNfeDataSourceTest, SavesReadTheirEnvelopeAndPutsPassTheTypedCode) {
    auto prompt = std::make_shared<ScriptedWritePrompt>(true);
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
    service.on("PUT", u"/api/fiscal/emitente"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("PUT", u"/api/fiscal/naturezas/12"_s,
               FakeReply::json(QJsonObject{{"item", QJsonObject{{"id", 12}}}}));
    service.on("POST", u"/api/fiscal/naturezas"_s, FakeReply::json(QJsonObject{{"item", QJsonObject{{"id", 13}}}}));
    service.on("PUT", u"/api/fiscal/materiais/5/config"_s,
               FakeReply::json(QJsonObject{{"config", QJsonObject{{"ncm", "7404"}}}}));
    FiscalNfeDataSource fiscal;

    EXPECT_EQ(runTask(fiscal.saveEmitente(QJsonObject{{"cnpj", "1"}})), std::nullopt);
    EXPECT_TRUE(logged(u"FiscalNfeDataSource.saveEmitente: "_s));
    // The optional id picks the request: 12 gives a PUT to /naturezas/12, and nullopt a POST to
    // /naturezas. The differing ids in the two replies show which one was used.
    EXPECT_EQ(runTask(fiscal.saveNatureza(QJsonObject{{"nome", "Venda"}}, 12)), (QJsonObject{{"id", 12}}));
    EXPECT_EQ(runTask(fiscal.saveNatureza(QJsonObject{{"nome", "Nova"}}, std::nullopt)), (QJsonObject{{"id", 13}}));
    EXPECT_EQ(runTask(fiscal.saveMaterialConfig(5, QJsonObject{{"ncm", "7404"}})), (QJsonObject{{"ncm", "7404"}}));
    // The id travels in the path alone; the body stays as the caller gave it.
    EXPECT_EQ(service.lastRequest("PUT", u"/api/fiscal/naturezas/12"_s).json().toObject(),
              (QJsonObject{{"nome", "Venda"}}));
    EXPECT_EQ(prompt->asked, 1);  // one grant of "geral" covers the later PUTs
}

TEST_F(FiscalNfeDataSourceTest, ADeclinedTypedCodeSendsNothing) {
    auto prompt = std::make_shared<ScriptedWritePrompt>(false);
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
    // This reply would make the save succeed if a request got through, so the nullopt below can
    // come only from the declined prompt.
    service.on("PUT", u"/api/fiscal/emitente"_s, FakeReply::json(QJsonObject{{"emitente", QJsonObject{}}}));
    FiscalNfeDataSource fiscal;
    EXPECT_EQ(runTask(fiscal.saveEmitente(QJsonObject{{"cnpj", "1"}})), std::nullopt);
    EXPECT_EQ(runTask(fiscal.saveMaterialConfig(5, QJsonObject{})), std::nullopt);
    // A refusal is not remembered: each of the two saves asks again, whereas a granted code is
    // reused.
    EXPECT_EQ(prompt->asked, 2);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(logged(u"FiscalNfeDataSource.saveEmitente: "_s));
}

TEST_F(FiscalNfeDataSourceTest, PostsSendTheirBodiesWithoutAnIdempotencyKey) {
    // This prompt would refuse, so a POST that went through the confirmation would be stopped and
    // show up both in the count of questions and in the missing request.
    auto prompt = std::make_shared<ScriptedWritePrompt>(false);
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
    // Answers any path that has no reply of its own, so the calls below need no registration and
    // the test can look at the recorded bodies.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"ok", true}}); });
    FiscalNfeDataSource fiscal;

    // Without an order number the key is left out of the body rather than sent as null.
    EXPECT_EQ(runTask(fiscal.mockEmitir(std::nullopt, true)), (QJsonObject{{"ok", true}}));
    EXPECT_EQ(service.requests().last().json().toObject(), (QJsonObject{{"simular_rejeicao", true}}));
    runTask(fiscal.mockEmitir(12, false));
    EXPECT_EQ(service.requests().last().json().toObject(),
              (QJsonObject{{"numero_pedido", 12}, {"simular_rejeicao", false}}));
    runTask(fiscal.saveNumeracao(3, 41));
    EXPECT_EQ(service.requests().last().path, u"/api/fiscal/ms/numeracao"_s);
    // The caller passes just the series 3 and the last number 41; "ambiente" with the value 2 is
    // added by the data source.
    EXPECT_EQ(service.requests().last().json().toObject(),
              (QJsonObject{{"serie", 3}, {"ultimo_numero", 41}, {"ambiente", 2}}));
    runTask(fiscal.enqueueRequisicao(QJsonObject{{"id", 7}}));
    // The caller's map is nested unchanged under "payload", beside an operation type and a source
    // name that the data source fills in.
    EXPECT_EQ(service.requests().last().json().toObject(),
              (QJsonObject{{"tipo_operacao", "emitir_nfe"}, {"origem_sistema", "quarvex_erp"},
                           {"payload", QJsonObject{{"id", 7}}}}));
    runTask(fiscal.registrarCce(7, u"Corrige o peso"_s));
    EXPECT_EQ(service.requests().last().path, u"/api/fiscal/ms/documentos/7/cce"_s);
    EXPECT_EQ(service.requests().last().json().toObject(), (QJsonObject{{"correcao", "Corrige o peso"}}));
    runTask(fiscal.cancelarDocumento(7, u"Pedido duplicado"_s));
    EXPECT_EQ(service.requests().last().path, u"/api/fiscal/ms/documentos/7/cancelar"_s);
    runTask(fiscal.uploadCertificado(u"QUJD"_s, u"s3nha"_s));
    // The certificate text is passed on as given and not encoded a second time, so callers must
    // supply it already in base64.
    EXPECT_EQ(service.requests().last().json().toObject(), (QJsonObject{{"pfx_base64", "QUJD"}, {"senha", "s3nha"}}));
    runTask(fiscal.emitirPedido(u"9"_s));
    runTask(fiscal.saveNatureza(QJsonObject{{"nome", "Nova"}}, std::nullopt));

    EXPECT_EQ(prompt->asked, 0);  // no POST here is gated
    int posts = 0;
    for (const RecordedRequest &sent : service.requests()) {
        if (sent.method == u"POST"_s) {
            ++posts;
            EXPECT_FALSE(sent.hasHeader("Idempotency-Key")) << sent.path.toStdString();
        }
    }
    // mockEmitir runs twice and seven other calls once each, which makes 9. The count also keeps
    // the loop from passing when no POST was recorded.
    EXPECT_EQ(posts, 9);
}

TEST_F(FiscalNfeDataSourceTest, ObjectsAndDownloadsComeAsSentAndFailuresAreNone) {
    // The NUL and the 0xff byte would be cut off or altered if the download passed through a text
    // type. The space after \xff ends the hex escape, which would otherwise go on taking hex
    // digits.
    const QByteArray pdf = QByteArrayLiteral("%PDF-1.4\n") + QByteArray(1, '\0') + QByteArrayLiteral("\xff tail");
    service.on("GET", u"/api/fiscal/ms/documentos/7/danfe"_s, FakeReply::text(pdf, 200, "application/pdf"));
    service.on("GET", u"/api/fiscal/ms/documentos/7/xml"_s, FakeReply::text("<nfeProc/>", 500));
    service.on("GET", u"/api/fiscal/ms/documentos/7"_s, FakeReply::json(QJsonObject{{"id", 7}}));
    service.on("GET", u"/api/fiscal/ms/requisicoes/3"_s, FakeReply::json(QJsonArray{1}));
    service.on("GET", u"/api/fiscal/status"_s, FakeReply::json(QJsonObject{{"ok", true}}, 202));
    service.on("GET", u"/api/fiscal/ms/health"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    FiscalNfeDataSource fiscal;

    EXPECT_EQ(runTask(fiscal.downloadDanfeBytes(7)), std::optional<QByteArray>(pdf));
    // The body looks like XML, but the status is 500; an error page must not be handed over as a
    // document.
    EXPECT_EQ(runTask(fiscal.downloadXmlBytes(7)), std::nullopt);
    EXPECT_EQ(runTask(fiscal.getDocumento(7)), (QJsonObject{{"id", 7}}));
    // A 200 whose body is a list is not an object, so the single-object read gives none.
    EXPECT_EQ(runTask(fiscal.getRequisicao(3)), std::nullopt);
    EXPECT_EQ(runTask(fiscal.getStatus()), std::nullopt);  // only exactly 200
    EXPECT_EQ(runTask(fiscal.getMsHealth()), (QJsonObject{{"ok", true}}));
    // Each of the three failures logs under its own method name, so the log tells which read went
    // wrong.
    for (const char *member : {"downloadXmlBytes", "getRequisicao", "getStatus"}) {
        EXPECT_TRUE(logged(u"FiscalNfeDataSource."_s + QString::fromLatin1(member) + u": "_s)) << member;
    }
}

// The service's error message repeats both values that were sent, so printing that message
// unchanged would put them in the log.
TEST_F(FiscalNfeDataSourceTest, AFailedUploadLogsNeitherThePasswordNorTheCertificate) {
    service.on("POST", u"/api/fiscal/ms/certificados"_s,
               FakeReply::json(QJsonObject{{"message", "senha s3nh@-Secreta invalida para QUJDRA=="}}, 400));
    FiscalNfeDataSource fiscal;
    // Unlike the readiness read, an upload refused with a map in the body gives nullopt, so the
    // caller does not receive the service's message.
    EXPECT_EQ(runTask(fiscal.uploadCertificado(u"QUJDRA=="_s, u"s3nh@-Secreta"_s)), std::nullopt);
    // Fatal on purpose: if nothing had been logged, the loop below would have no upload line to
    // inspect and would prove nothing.
    ASSERT_TRUE(logged(u"FiscalNfeDataSource.uploadCertificado: "_s));
    // Goes through every collected line, not just the upload's own, so a value printed by another
    // layer during the request is caught too.
    for (const QString &line : debugLines) {
        EXPECT_FALSE(line.contains(u"s3nh@-Secreta"_s)) << line.toStdString();
        EXPECT_FALSE(line.contains(u"QUJDRA=="_s)) << line.toStdString();
    }
}

}  // namespace
