// A signing session against a fake signing service: the tablet choice, the
// creation with its conflict retry, the mirror (one poll at a time, none while
// accepting), and the acceptance that stores the new term before removing the
// older one and confirms the PDF's digest.
#include "async_helpers.h"
#include "form_parts.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/crypto/crypto.h"
#include "presentation/features/velmora/controller/order_termo_session_controller.h"
#include "services/termo_digital/termo_speech.h"
#include "utils/preferences/velmora_preferences.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Stands in for the speech engine: it notes each text and finishes without suspending, so a
// session never waits for sound.
class TermoSilentSpeech final : public SpeechEngine {
public:
    QCoro::Task<SpeechOutcome> speak(QString text) override {
        spoken.append(text);
        co_return SpeechOutcome{};
    }
    void stop() override {}
    QStringList spoken;
};

// Builds a small but real PNG as a data URL, so code that decodes the image gets one it can read.
// The fake service uses it for the signature and for the selfie alike.
QString termoPngDataUrl() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before save() can put the image into bytes.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64());
}

// One entry of the service's device list. Without a name the field is still present, but empty.
QJsonObject velmoraDevice(const QString &uuid, const QString &nome = {}) {
    return {{u"device_uuid"_s, uuid}, {u"nome"_s, nome}};
}

// The number has to match the payload's orderNumber set in SetUp, or the acceptance would call
// routes that the fake service doesn't have.
const QString kTermoOrderPath = u"/api/orders/77"_s;

// Plays the whole signing service. A test moves the tablet along by changing fase, which the next
// poll picks up, and reads the outcome from the shared session or from the request log.
class TermoSessionControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok"_s, u"qv-9"_s);
        // Registered before any controller is created, so a controller that takes the engine from
        // the scope finds this one.
        putInScope<SpeechEngine, TermoSilentSpeech>();
        // The test and the controller share this object, so what the controller writes while
        // polling can be checked here directly.
        session = std::make_shared<TermoDigitalSession>();
        session->payload.orderNumber = u"77"_s;
        session->payload.nomeQuemTrouxe = u"Ana"_s;
        session->payload.nomeEmpresa = u"Sucata Sul"_s;
        session->payload.totalPedido = 100;
        session->vincularPedido = true;
        session->operador = u"joao"_s;
        // With a single tablet online and no preferred one, the controller takes it without
        // asking.
        service.on(u"GET"_s, u"/api/velmora/dispositivos"_s,
                   FakeReply::json(QJsonObject{{u"dispositivos"_s, QJsonArray{velmoraDevice(u"tab-1"_s)}}}));
        service.on(u"POST"_s, u"/api/velmora/sessoes"_s,
                   FakeReply::json(QJsonObject{{u"sessao"_s, QJsonObject{{u"id"_s, u"s1"_s}}}}, 201));
        // The reply is built on each poll from the current fase. The latitude has a decimal comma
        // on purpose: the controller has to turn "-23,55" into -23.55.
        service.on(u"GET"_s, u"/api/velmora/sessoes/s1"_s, [this](const RecordedRequest &) {
            QJsonObject s{{u"id"_s, u"s1"_s}, {u"fase"_s, fase}, {u"dados_confirmados"_s, true},
                          {u"latitude"_s, u"-23,55"_s}, {u"assinado_em"_s, u"2024-05-01T13:00:00Z"_s}};
            // The signature comes with both the signed and the selfie phase, the selfie with the
            // latter only. Any other phase sends neither, which is how a test withdraws them.
            if (fase == u"assinado"_s || fase == u"selfie_capturada"_s) {
                s.insert(u"assinatura_png"_s, termoPngDataUrl());
            }
            if (fase == u"selfie_capturada"_s) {
                s.insert(u"selfie_jpeg"_s, termoPngDataUrl());
                s.insert(u"selfie_em"_s, u"2024-05-01T13:01:00Z"_s);
            }
            return FakeReply::json(QJsonObject{{u"sessao"_s, s}});
        });
        service.on(u"POST"_s, u"/api/velmora/sessoes/s1/aceitar"_s,
                   FakeReply::json(QJsonObject{{u"sessao"_s, QJsonObject{{u"fase"_s, u"aceito"_s}}}}));
        service.on(u"POST"_s, u"/api/velmora/sessoes/s1/cancelar"_s, FakeReply::json(QJsonObject{}));
        service.on(u"POST"_s, kTermoOrderPath + u"/termo-verificacao/reservar"_s,
                   FakeReply::json(QJsonObject{{u"codigo_validacao"_s, u"ABC123"_s},
                                               {u"url_verificacao"_s, u"http://127.0.0.1:9/v/ABC123"_s}}));
        service.on(u"POST"_s, kTermoOrderPath + u"/termo-verificacao/confirmar"_s, FakeReply::json(QJsonObject{}));
        // The older term's type is written with spaces and a capital, and it must still be
        // recognised as a term. The pix attachment is there to show that other types are left
        // alone.
        service.on(u"GET"_s, kTermoOrderPath + u"/attachments"_s,
                   FakeReply::json(QJsonObject{{u"attachments"_s,
                                                QJsonArray{QJsonObject{{u"name"_s, u"termo_antigo.pdf"_s},
                                                                       {u"tipo"_s, u" Termo "_s}},
                                                           QJsonObject{{u"name"_s, u"pix.png"_s},
                                                                       {u"tipo"_s, u"pix"_s}}}}}));
        // The stored name differs from the one uploaded, so a test can tell which of the two the
        // confirmation sends.
        service.on(u"POST"_s, kTermoOrderPath + u"/attachments"_s,
                   FakeReply::json(QJsonObject{{u"name"_s, u"termo_77_novo.pdf"_s}}, 201));
        service.on(u"DELETE"_s, kTermoOrderPath + u"/attachments"_s, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
    }

    // Returns a controller whose start has finished, whether or not a session was created; a
    // refusal is read from erro(). The short interval is set before iniciar() so that the polling
    // it starts is quick enough for a test.
    std::unique_ptr<TermoSessionController> started() {
        auto controller = std::make_unique<TermoSessionController>(session);
        controller->setPollInterval(40ms);
        runTask(controller->iniciar());
        return controller;
    }

    // The requests after the session was created, as "METHOD path".
    QStringList acceptanceLog() const {
        // Keeps the order's requests and the final acceptance and leaves out the polls, whose
        // number depends on timing. Only the last part of the path is kept, so a POST to
        // /api/orders/77/termo-verificacao/reservar becomes "POST reservar".
        QStringList log;
        for (const RecordedRequest &r : service.requests()) {
            if (r.path.startsWith(kTermoOrderPath) || r.path.endsWith(u"/aceitar"_s)) {
                log.append(r.method + u" "_s + r.path.mid(r.path.lastIndexOf(u'/') + 1));
            }
        }
        return log;
    }

    std::shared_ptr<TermoDigitalSession> session;
    QString fase = u"aguardando"_s;
};

}  // namespace

TEST_F(TermoSessionControllerTest, AcceptingStoresTheNewTermThenRemovesTheOlderAndConfirmsItsDigest) {
    auto controller = started();
    ASSERT_EQ(controller->sessaoId(), u"s1"_s);
    // The client code comes from the session saved in SetUp and the target is the only tablet
    // online.
    const QJsonObject body = service.lastRequest(u"POST"_s, u"/api/velmora/sessoes"_s).json().toObject();
    EXPECT_EQ(body.value(u"codigo_cliente"_s).toString(), u"qv-9"_s);
    EXPECT_EQ(body.value(u"target_device_uuid"_s).toString(), u"tab-1"_s);
    EXPECT_EQ(body.value(u"order_number"_s).toString(), u"77"_s);
    EXPECT_EQ(body.value(u"total_pedido"_s).toDouble(), 100);
    EXPECT_TRUE(body.contains(u"tipo_fluxo"_s));

    fase = u"selfie_capturada"_s;
    // Nothing tells the controller about the new phase; it has to learn of it from its next poll.
    ASSERT_TRUE(waitUntil([&] { return controller->podeDecidir(); }));
    EXPECT_EQ(session->latitude, -23.55);
    EXPECT_TRUE(session->dadosConfirmados);
    EXPECT_EQ(controller->faseLabel(), u"Selfie recebida — Aceitar ou Recusar"_s);

    // Stays empty until finished is emitted, so it shows both that the signal came and whether it
    // reported success.
    std::optional<QString> notice;
    QObject::connect(controller.get(), &TermoSessionController::finished,
                     [&](bool ok, QString text) { notice = ok ? text : u"cancelado"_s; });
    // Drops the requests made while starting, so the log below begins with the acceptance.
    service.clearLog();
    runTask(controller->aceitar());
    ASSERT_TRUE(notice.has_value());
    // The order protects the order's papers. The new term is uploaded before the older one is
    // deleted, so a failed upload leaves the older one in place. The session is marked as accepted
    // last, after the digest is confirmed.
    EXPECT_EQ(acceptanceLog(), (QStringList{u"POST reservar"_s, u"GET attachments"_s, u"POST attachments"_s,
                                           u"DELETE attachments"_s, u"POST confirmar"_s, u"POST aceitar"_s}));
    EXPECT_EQ(service.lastRequest(u"DELETE"_s, kTermoOrderPath + u"/attachments"_s).query.queryItemValue(u"name"_s),
              u"termo_antigo.pdf"_s);

    const QList<FormPart> parts = formParts(service.lastRequest(u"POST"_s, kTermoOrderPath + u"/attachments"_s));
    QByteArray uploaded;
    QString tipo;
    // The form has a file part and a tipo field, whose order is not assumed. The file's bytes are
    // kept to compute the digest below.
    for (const FormPart &part : parts) {
        if (part.isFile()) {
            uploaded = part.value;
            EXPECT_EQ(part.contentType, "application/pdf");
            EXPECT_TRUE(part.fileName.startsWith(u"termo_77_"_s));
        } else if (part.name == u"tipo"_s) {
            tipo = QString::fromUtf8(part.value);
        }
    }
    EXPECT_EQ(tipo, u"termo"_s);
    ASSERT_TRUE(uploaded.startsWith("%PDF"));
    const QJsonObject confirmed =
        service.lastRequest(u"POST"_s, kTermoOrderPath + u"/termo-verificacao/confirmar"_s).json().toObject();
    // Computed from the bytes the service received, so it fails if the PDF that was confirmed is
    // not the one that was uploaded.
    const QString digest = QString::fromLatin1(crypto::sha256(uploaded).toHex());
    EXPECT_EQ(confirmed.value(u"hash_sha256_pdf"_s).toString(), digest);
    EXPECT_EQ(confirmed.value(u"codigo_validacao"_s).toString(), u"ABC123"_s);
    // The confirmation must use the name the service gave in its answer to the upload, not the
    // file name that was sent.
    EXPECT_EQ(confirmed.value(u"nome_arquivo"_s).toString(), u"termo_77_novo.pdf"_s);
    // The message shows only the first 12 of the 64 hex digits, while the confirmation carries
    // them all.
    EXPECT_EQ(*notice, u"Termo vinculado ao pedido 77. SHA-256: "_s + digest.left(12) + u"… QR de validacao embutido."_s);
    EXPECT_EQ(session->fase, TermoDigitalFase::aceito);
}

TEST_F(TermoSessionControllerTest, AFailedUploadKeepsTheOlderTermAndTheSession) {
    // Replaces the route from SetUp before the controller starts, so only the upload fails and the
    // steps before it still work.
    service.on(u"POST"_s, kTermoOrderPath + u"/attachments"_s, FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 500));
    auto controller = started();
    fase = u"selfie_capturada"_s;
    ASSERT_TRUE(waitUntil([&] { return controller->podeDecidir(); }));
    runTask(controller->aceitar());
    // Nothing after the upload may run: the older term stays and the session is not accepted. The
    // accepting flag is cleared as well, so the controller is not left busy.
    EXPECT_EQ(service.count(u"DELETE"_s, kTermoOrderPath + u"/attachments"_s), 0);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/velmora/sessoes/s1/aceitar"_s), 0);
    EXPECT_EQ(controller->erro(), u"PDF gerado, mas falhou o envio do anexo ao pedido."_s);
    EXPECT_FALSE(controller->aceitando());
}

TEST_F(TermoSessionControllerTest, TheTabletChoiceDecidesWhetherASessionIsCreated) {
    // One row of the table. With a target, the session must be created for that tablet; without
    // one, no session is created and erro is the message expected.
    struct Case {
        QJsonArray devices;
        std::optional<QString> preferred;
        std::optional<QString> nome;
        std::optional<QString> target;  // none: no session, this message
        QString erro;
    };
    // Two tablets need a preference to decide between them. A preferred tablet that is offline is
    // never replaced by the one online: with only "a" present and "b" preferred, the start is
    // refused. A blank identifier counts as none.
    const QList<Case> cases{
        {QJsonArray{velmoraDevice(u"a"_s), velmoraDevice(u"b"_s)}, std::nullopt, std::nullopt, std::nullopt,
         u"Ha 2 tablets Velmora online. Escolha qual usar em Configuracoes > Operacoes > Quarvex Velmora."_s},
        {QJsonArray{velmoraDevice(u"a"_s), velmoraDevice(u"b"_s)}, u"b"_s, u"Patio"_s, u"b"_s, {}},
        {QJsonArray{velmoraDevice(u"a"_s)}, u"b"_s, u"Patio"_s, std::nullopt,
         u"O tablet Velmora preferido (Patio) esta offline. Abra o app no tablet ou escolha outro em Configuracoes > "
         u"Quarvex Velmora."_s},
        {QJsonArray{}, std::nullopt, std::nullopt, std::nullopt,
         u"Nenhum Quarvex Velmora online. Abra o app no tablet do patio e aguarde alguns segundos."_s},
        {QJsonArray{velmoraDevice(u" "_s)}, std::nullopt, std::nullopt, std::nullopt,
         u"Tablet Velmora sem identificador. Reative o Velmora."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.erro.toStdString());
        service.on(u"GET"_s, u"/api/velmora/dispositivos"_s,
                   FakeReply::json(QJsonObject{{u"dispositivos"_s, c.devices}}));
        // A preference saved by one row would still apply to the next, so each row either sets its
        // own or clears it.
        if (c.preferred) {
            VelmoraPreferences::salvarPreferido(*c.preferred, c.nome);
        } else {
            VelmoraPreferences::limpar();
        }
        // The log keeps growing over the rows, so each one compares with the count from just
        // before its start.
        const int before = service.count(u"POST"_s, u"/api/velmora/sessoes"_s);
        auto controller = started();
        EXPECT_FALSE(controller->iniciando());
        if (c.target) {
            EXPECT_EQ(service.count(u"POST"_s, u"/api/velmora/sessoes"_s), before + 1);
            EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/velmora/sessoes"_s)
                          .json()
                          .toObject()
                          .value(u"target_device_uuid"_s)
                          .toString(),
                      *c.target);
        } else {
            EXPECT_EQ(service.count(u"POST"_s, u"/api/velmora/sessoes"_s), before);
            EXPECT_EQ(controller->erro(), c.erro);
        }
    }
}

TEST_F(TermoSessionControllerTest, AConflictIsRetriedOnceAndTheServicesMessageShown) {
    int posts = 0;
    // The first creation is refused with 409 and names the session in the way. The controller has
    // to cancel that one and try again, which gives two creations and one cancellation.
    service.on(u"POST"_s, u"/api/velmora/sessoes"_s, [&](const RecordedRequest &) {
        ++posts;
        return posts == 1 ? FakeReply::json(QJsonObject{{u"sessao_id"_s, u"velha"_s}}, 409)
                          : FakeReply::json(QJsonObject{{u"sessao"_s, QJsonObject{{u"id"_s, u"s1"_s}}}}, 201);
    });
    service.on(u"POST"_s, u"/api/velmora/sessoes/velha/cancelar"_s, FakeReply::json(QJsonObject{}));
    auto controller = started();
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/velmora/sessoes/velha/cancelar"_s), 1);
    EXPECT_EQ(controller->sessaoId(), u"s1"_s);

    // Any other refusal carries its own message, which has to reach the user unchanged, and it
    // leaves the controller without a session.
    service.on(u"POST"_s, u"/api/velmora/sessoes"_s,
               FakeReply::json(QJsonObject{{u"message"_s, u"Tablet ocupado"_s}}, 422));
    auto refused = started();
    EXPECT_EQ(refused->erro(), u"Tablet ocupado"_s);
    EXPECT_FALSE(refused->sessaoId().has_value());
}

TEST_F(TermoSessionControllerTest, OnePollAtATimeAndNoneWhileAccepting) {
    fase = u"selfie_capturada"_s;
    auto controller = started();
    ASSERT_TRUE(waitUntil([&] { return controller->podeDecidir(); }));

    // A held poll stays unanswered while the timer goes on. At 40 ms a tick, the 200 ms below
    // cover about five ticks, none of which may send another request.
    service.hold(u"/api/velmora/sessoes/s1"_s);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/velmora/sessoes/s1"_s) == 1; }));
    pumpEvents(200ms);
    EXPECT_EQ(service.heldCount(u"/api/velmora/sessoes/s1"_s), 1) << "ticks are skipped while a poll waits";
    service.release(u"/api/velmora/sessoes/s1"_s);

    // The tablet goes back to "lendo" meanwhile; the acceptance still holds
    // the selfie because no poll runs while it does.
    fase = u"lendo"_s;
    // Stops the acceptance at its first request, so there is time to see whether any poll runs
    // beside it.
    service.hold(kTermoOrderPath + u"/termo-verificacao/reservar"_s);
    // The coroutine starts on the call and goes on as the waits below process events. It is kept
    // here so that it can be run to its end after the release.
    auto accepting = controller->aceitar();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kTermoOrderPath + u"/termo-verificacao/reservar"_s) == 1; }));
    // Counted once the acceptance is known to be under way, so earlier polls don't matter and any
    // new one shows as a difference.
    const int polls = service.count(u"GET"_s, u"/api/velmora/sessoes/s1"_s);
    pumpEvents(200ms);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/velmora/sessoes/s1"_s), polls);
    service.release(kTermoOrderPath + u"/termo-verificacao/reservar"_s);
    runTask(std::move(accepting));
    EXPECT_EQ(session->fase, TermoDigitalFase::aceito);
    EXPECT_TRUE(session->selfie.has_value());
}

TEST_F(TermoSessionControllerTest, TheMirrorDropsAWithdrawnSelfieAndAForgottenSessionIsCancelled) {
    fase = u"selfie_capturada"_s;
    auto controller = started();
    ASSERT_TRUE(waitUntil([&] { return session->selfie.has_value(); }));
    // Going back to this phase makes the service leave the selfie out, and the controller must
    // drop its copy and the time with it, not keep the last one seen.
    fase = u"lendo"_s;
    ASSERT_TRUE(waitUntil([&] { return !session->selfie.has_value(); }));
    EXPECT_FALSE(session->selfieEm.has_value());
    EXPECT_EQ(controller->faseLabel(), u"Materiais aceitos — cliente assinando o termo"_s);

    // The service no longer knows the session, and the controller must take that as a cancellation
    // and not as a poll to try again.
    service.on(u"GET"_s, u"/api/velmora/sessoes/s1"_s, FakeReply::json(QJsonObject{}, 404));
    ASSERT_TRUE(waitUntil([&] { return session->fase == TermoDigitalFase::cancelado; }));
    EXPECT_EQ(controller->faseLabel(), u"Cancelado (materiais recusados ou operador)"_s);

    bool cancelled = false;
    QObject::connect(controller.get(), &TermoSessionController::finished, [&](bool ok, QString) { cancelled = !ok; });
    // Closing without an acceptance must report finished with false.
    runTask(controller->fechar());
    EXPECT_TRUE(cancelled);
    // The request to cancel may reach the service after fechar() has ended, so the count is
    // awaited and not read at once.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, u"/api/velmora/sessoes/s1/cancelar"_s) == 1; }));
}
