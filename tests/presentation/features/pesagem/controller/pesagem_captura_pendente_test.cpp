/*
 * Checks how a captured weight is sent and what remains stored when the answer is lost. Sending
 * posts the capture under its idempotency key; a reply, good or bad, settles it, while a dropped
 * connection leads to one read of the ticket to see whether the weighing arrived. A capture that
 * stays unconfirmed is kept in the preferences by unit and ticket, so a later send can reuse the
 * same key and body. The tests share a baseline ticket with one known weighing and judge each
 * outcome by the result, the request counts and the store.
 */
#include "presentation/features/pesagem/controller/pesagem_captura_pendente.h"

#include "async_helpers.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using Tipo = ResultadoCapturaPendente::Tipo;

QJsonObject pesagem(qint64 id, double peso) { return QJsonObject{{"id", id}, {"peso_atual", peso}}; }

// The ticket id is fixed at 7, matching the paths that posts() and gets() count and the id the
// store is asked for.
QJsonObject ticketAnswer(QJsonArray pesagens, const char *status = "DESCARREGANDO") {
    return QJsonObject{{"ticket", QJsonObject{{"id", 7}, {"codigo_ticket", "TK-7"}, {"status", status}}},
                       {"pesagens", pesagens},
                       {"ultima_diferenca", 1200}};
}

// The result is dereferenced unchecked, so pass only answers that fromJson accepts.
PesagemTicketOperacional ticketOf(const QJsonObject &answer) { return *PesagemTicketOperacional::fromJson(answer); }

// The state known before the capture: one weighing, id 3 at 18000. Whatever a later answer holds
// is judged new or old against this.
const PesagemTicketOperacional kTicketAntes = ticketOf(ticketAnswer({pesagem(3, 18000)}));

class PesagemCapturaPendenteTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
    }

    // Builds a new store object on each call over the same preferences, so a test sees what enviar
    // kept only if it was really written there.
    PesagemCapturasPendentes store() { return PesagemCapturasPendentes(KeyValuePreferences::instance()); }

    PesagemCapturaPendente nova(double peso = 16800) {
        return PesagemCapturaPendente::nova(kTicketAntes, 2, peso, QStringLiteral("saida_traseira"),
                                            QStringLiteral("1005"));
    }

    ResultadoCapturaPendente enviar(const PesagemCapturaPendente &p) {
        return runTask(enviarCapturaPendente(SalesLocalDataSource(), store(), p));
    }

    int posts() const { return service.count("POST", "/api/pesagem/tickets/7/pesagem"); }
    int gets() const { return service.count("GET", "/api/pesagem/tickets/7"); }
};

// Leaves the sender without an answer, so it cannot tell whether the request took effect. It
// serves for the POST and for the GET that follows.
FakeReply dropped() {
    FakeReply reply = FakeReply::empty(200);
    reply.dropConnection = true;
    return reply;
}

}  // namespace

TEST_F(PesagemCapturaPendenteTest, AnAnswerOrARefusalSettlesTheCaptureAndKeepsNothing) {
    struct Case {
        const char *name;
        FakeReply reply;
        Tipo tipo;
    };
    const QList<Case> cases = {
        {"stored", FakeReply::json(ticketAnswer({pesagem(3, 18000), pesagem(4, 16800)}), 201), Tipo::Confirmada},
        {"refused", FakeReply::json(QJsonObject{{"message", "Peso maior"}}, 409), Tipo::Recusada},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        service.on("POST", "/api/pesagem/tickets/7/pesagem", c.reply);
        const PesagemCapturaPendente p = nova();
        const ResultadoCapturaPendente resultado = enviar(p);
        EXPECT_EQ(resultado.tipo, c.tipo);
        EXPECT_EQ(resultado.ticket.has_value(), c.tipo == Tipo::Confirmada);
        EXPECT_TRUE(store().todas().isEmpty());
        // The key itself must be gone, not left behind holding an empty list.
        EXPECT_FALSE(KeyValuePreferences::instance().contains(PesagemCapturasPendentes::kChave));
        ASSERT_EQ(posts(), 1);
        // Any answer from the service, even a 409, settles the matter, so the ticket is not read
        // again.
        EXPECT_EQ(gets(), 0);
        const RecordedRequest sent = service.lastRequest("POST", "/api/pesagem/tickets/7/pesagem");
        EXPECT_EQ(sent.header("Idempotency-Key"), p.idempotencyKey.toUtf8());
        EXPECT_EQ(sent.json()["peso_atual"].toDouble(), 16800);
        EXPECT_EQ(sent.json()["tipo_camera"].toString(), "saida_traseira");
    }
}

TEST_F(PesagemCapturaPendenteTest, ALostAnswerIsSettledByReadingTheTicketOnceNeverBySendingAgain) {
    // This reply stays in force for all three parts below; clearLog resets the counts but not the
    // registered replies.
    service.on("POST", "/api/pesagem/tickets/7/pesagem", dropped());

    // Stored: the ticket read again holds a new weighing of the kept weight.
    service.on("GET", "/api/pesagem/tickets/7",
               FakeReply::json(ticketAnswer({pesagem(3, 18000), pesagem(4, 16800)})));
    ResultadoCapturaPendente resultado = enviar(nova());
    EXPECT_EQ(resultado.tipo, Tipo::Confirmada);
    ASSERT_TRUE(resultado.ticket.has_value());
    EXPECT_EQ(resultado.ticket->pesagens.size(), 2);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(gets(), 1);
    EXPECT_TRUE(store().todas().isEmpty());

    // Not stored: the record stays for a retry with the same key.
    service.clearLog();
    service.on("GET", "/api/pesagem/tickets/7", FakeReply::json(ticketAnswer({pesagem(3, 18000)})));
    const PesagemCapturaPendente p = nova();
    resultado = enviar(p);
    EXPECT_EQ(resultado.tipo, Tipo::NaoConfirmada);
    // The read succeeded, so its ticket is handed back even though the capture was not found in
    // it.
    ASSERT_TRUE(resultado.ticket.has_value());
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(gets(), 1);
    EXPECT_EQ(store().doTicket("1005", 7), p);

    // The ticket cannot be read either: still unknown, still kept.
    service.clearLog();
    service.on("GET", "/api/pesagem/tickets/7", dropped());
    resultado = enviar(p);
    EXPECT_EQ(resultado.tipo, Tipo::NaoConfirmada);
    EXPECT_FALSE(resultado.ticket.has_value());
    EXPECT_EQ(store().doTicket("1005", 7), p);
}

TEST_F(PesagemCapturaPendenteTest, AKeptCaptureOutlivesARestartAndIsSentAgainUnderItsOwnKey) {
    service.on("POST", "/api/pesagem/tickets/7/pesagem", dropped());
    service.on("GET", "/api/pesagem/tickets/7", FakeReply::json(ticketAnswer({pesagem(3, 18000)})));
    // The half unit checks that a fraction survives both the stored record and the request body.
    const PesagemCapturaPendente p = nova(16800.5);
    ASSERT_EQ(enviar(p).tipo, Tipo::NaoConfirmada);

    restartState();
    const std::optional<PesagemCapturaPendente> kept = store().doTicket("1005", 7);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, p);
    // Another unit on this computer does not see it.
    EXPECT_FALSE(store().doTicket("2002", 7).has_value());

    // Only the POST reply changes. The GET still lists just the old weighing, so the confirmation
    // below can come only from the answer to the second send.
    service.on("POST", "/api/pesagem/tickets/7/pesagem",
               FakeReply::json(ticketAnswer({pesagem(3, 18000), pesagem(4, 16800.5)})));
    EXPECT_EQ(enviar(*kept).tipo, Tipo::Confirmada);
    const QList<RecordedRequest> sent = service.requestsTo("POST", "/api/pesagem/tickets/7/pesagem");
    // The log was not cleared, so it holds the first send and the retry, which must match in key
    // and body for the service to recognise a repeat.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).header("Idempotency-Key"), sent.at(1).header("Idempotency-Key"));
    EXPECT_EQ(sent.at(0).body, sent.at(1).body);
    EXPECT_TRUE(store().todas().isEmpty());
}

TEST_F(PesagemCapturaPendenteTest, OnlyANewWeighingOfTheKeptWeightCountsAsStored) {
    const PesagemCapturaPendente p = nova(16800);
    struct Case {
        const char *name;
        QJsonArray pesagens;
        bool registrou;
    };
    // With ids, a weighing counts only if its id was unknown: id 3 at 16800 is refused although
    // the weight fits. Without ids, position decides: one weighing was known, so the second of two
    // is new and a lone one is not. Weights match within a small tolerance, as 16800.004 passes
    // for 16800 and 16750 does not, and a weight sent as text is read as a number.
    const QList<Case> cases = {
        {"a new weighing of that weight", {pesagem(3, 18000), pesagem(9, 16800.004)}, true},
        {"a new weighing of another weight", {pesagem(3, 18000), pesagem(9, 16750)}, false},
        {"the known weighing of that weight", {pesagem(3, 16800)}, false},
        {"without ids, one past those known", {QJsonObject{{"peso_atual", 18000}}, QJsonObject{{"peso_atual", "16800"}}},
         true},
        {"without ids, only those known", {QJsonObject{{"peso_atual", 16800}}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ticketRegistrouCaptura(ticketOf(ticketAnswer(c.pesagens)), p), c.registrou);
    }
    QJsonObject outro = ticketAnswer({pesagem(3, 18000), pesagem(9, 16800)});
    // The weighings alone would count as stored, so the false result comes from the ticket id, 8
    // instead of 7.
    outro["ticket"] = QJsonObject{{"id", 8}};
    EXPECT_FALSE(ticketRegistrouCaptura(ticketOf(outro), p));
}

TEST_F(PesagemCapturaPendenteTest, TheStoreKeepsOneCapturePerTicketAndSkipsWhatDoesNotRead) {
    PesagemCapturasPendentes s = store();
    const PesagemCapturaPendente a = nova(100);
    PesagemCapturaPendente b = nova(200);
    b.ticketId = 8;
    s.guardar(a);
    s.guardar(b);
    const PesagemCapturaPendente a2 = nova(90);
    s.guardar(a2);
    // Three saves leave two records, because the third has the same unit and ticket as the first
    // and takes its place.
    ASSERT_EQ(s.todas().size(), 2);
    EXPECT_EQ(s.doTicket("1005", 7), a2);
    s.descartar("1005", 7);
    EXPECT_FALSE(s.doTicket("1005", 7).has_value());
    EXPECT_EQ(s.doTicket("1005", 8), b);

    // The array is cut off after its first entry, so the text as a whole does not parse and the
    // store reads as empty instead of failing.
    KeyValuePreferences::instance().setString(PesagemCapturasPendentes::kChave, "[{\"ticket_id\":7},");
    EXPECT_TRUE(s.todas().isEmpty());
    // Here the array is valid but its first entry lacks the other fields. That entry is skipped
    // alone, and the complete record beside it is still returned.
    KeyValuePreferences::instance().setString(PesagemCapturasPendentes::kChave,
                                              "[{\"ticket_id\":7}, " +
                                                  QString::fromUtf8(QJsonDocument(b.toJson()).toJson()) + "]");
    EXPECT_EQ(s.todas(), QList<PesagemCapturaPendente>{b});
}
