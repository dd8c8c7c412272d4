/*
 * Checks which requests must be confirmed by the user, how the question is worded and how long one
 * answer holds. The fixture puts a scripted prompt in the app scope, starts a fake service and
 * attaches the gate to a client, so a request runs from the client through the gate to the prompt
 * and, once granted, on to the service. The number of questions on the prompt and of requests
 * recorded by the service show whether a request was asked about, sent or stopped.
 */
#include "async_helpers.h"
#include "fake_service.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/write_confirmation/write_confirmation_gate.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Answers the code dialog from a queue; an answer left open until release() is
// how two requests end up waiting for one dialog.
class ScriptedPrompt : public WriteConfirmationPrompt {
public:
    // False plays a run without a screen, where the gate lets the request go and askForCode is not
    // called.
    bool canPrompt() const override { return screen; }
    QCoro::Task<bool> askForCode(QString title, QString message, QString confirmLabel) override {
        // Counted before the wait, so a test can see that a question is open while it is still
        // unanswered.
        ++asked;
        lastTitle = title;
        lastMessage = message;
        lastConfirm = confirmLabel;
        if (holdOpen) {
            co_await waitUntilReleased();
        }
        // Read after the wait, so the answer that counts is the one set when the dialog is
        // released. It stays in force for later questions until a test changes it.
        co_return nextAnswer;
    }
    QCoro::Task<> waitUntilReleased() {
        // The flag is a plain bool that signals nothing, so it is polled every 5 ms on the current
        // Clock. The tests that hold the dialog open install no FakeClock, so time moves on by
        // itself there.
        while (holdOpen) {
            co_await Clock::current().sleep(5ms);
        }
    }

    bool screen = true;
    bool nextAnswer = true;
    bool holdOpen = false;
    int asked = 0;
    QString lastTitle, lastMessage, lastConfirm;
};

HttpRequest req(const QString &method, const QString &path, HttpBody body = {}) {
    return HttpClient::request(method, path, std::move(body));
}

HttpBody json(const QJsonObject &o) { return HttpBody::json(o); }

class GateTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompt = std::make_shared<ScriptedPrompt>();
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        // A zero means the service did not start; the set-up then stops here, before baseUrl() is
        // read for the client.
        ASSERT_NE(service.start(), 0);
        // An empty JSON object answers the requests, so one that passes the gate succeeds without
        // a route set up by the test.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
        HttpClientOptions o;
        o.baseUrl = service.baseUrl();
        client = HttpClient(o);
        WriteConfirmationGate::attachTo(client);
        WriteConfirmationGate::attachTo(client);  // a second attach adds nothing
    }

    std::shared_ptr<ScriptedPrompt> prompt;
    FakeService service;
    HttpClient client;
};

}  // namespace

TEST(WriteConfirmationRulesTest, WhichRequestsAreGated) {
    struct Case {
        HttpRequest request;
        bool gated;
        const char *why;
    };
    // The method alone does not decide. Exempt sections win over it: a PUT on a price table
    // passes, and within pesagem the tickets pass while a driver's record is gated. A POST counts
    // as an edit through an id in its body or path or an edit word in the path, where 0 and the
    // text "null" count as no id and item_id is not taken for the record's own.
    const QList<Case> cases = {
        {req("GET", "/api/clients/5"), false, "reads are never gated"},
        {req("PUT", "/api/clients/5", json({{"nome", "X"}})), true, "client edit"},
        {req("DELETE", "/api/orders/12"), false, "order deletion is part of the order flow"},
        {req("POST", "/api/clients", json({{"nome", "X"}})), false, "a new client"},
        {req("POST", "/api/clients", json({{"id", 0}})), false, "id 0 is a new record"},
        {req("POST", "/api/clients", json({{"id", "null"}})), false, "id null is a new record"},
        {req("POST", "/api/clients", json({{"id", 9}})), true, "an id makes a POST an edit"},
        {req("POST", "/api/supplies/stock/movements", json({{"item_id", 3}})), false, "new movement of an item"},
        {req("POST", "/api/supplies/stock/movements/77", json({{"item_id", 3}})), true, "existing movement"},
        {req("POST", "/api/expenses/items", json({{"item_id", 3}})), false, "item of an expense"},
        {req("POST", "/api/caixa/movements/5/estornar", json({})), true, "edit word in the path"},
        {req("DELETE", "/api/balanceiro/ops/1"), false, "scale-operator section"},
        {req("PUT", "/api/pesagem/tickets/301", json({{"placa_veiculo", "ABC1D23"}})), false, "truck ticket header"},
        {req("POST", "/api/pesagem/tickets/301/pesagem", json({{"id", 301}})), false, "truck weighing capture"},
        {req("PUT", "/api/pesagem/motoristas/4", json({{"nome", "Joao"}})), true, "a driver's registry edit"},
        {req("PUT", "/api/price-tables/2", json({})), false, "price lists"},
        {req("PUT", "/api/materials/3/price", json({})), false, "material price"},
        {req("PUT", "/api/materials/3", json({})), true, "material edit"},
        {req("DELETE", "/api/ponto/batidas/1"), false, "time clock"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WriteConfirmationGate::shouldConfirm(c.request), c.gated) << c.why;
    }
    // Without the extra this DELETE would be gated; the flag lets a caller opt out for a single
    // request.
    HttpRequest skipped = req("DELETE", "/api/clients/5");
    skipped.extras.insert(QStringLiteral("skipWriteConfirm"), true);
    EXPECT_FALSE(WriteConfirmationGate::shouldConfirm(skipped));
}

TEST(WriteConfirmationRulesTest, DescribesTheOperation) {
    EXPECT_EQ(WriteConfirmationGate::describeOperation(req("DELETE", "/api/clients/1")),
              QStringLiteral("excluir este cliente"));
    // The path names both a client and the current account, and the client wording wins; without
    // the clients part, as in the next check, the current account gets its own.
    EXPECT_EQ(WriteConfirmationGate::describeOperation(req("PUT", "/api/clients/1/account-current/3")),
              QStringLiteral("alterar dados do cliente"));
    EXPECT_EQ(WriteConfirmationGate::describeOperation(req("DELETE", "/api/x/account-current/3")),
              QStringLiteral("excluir este lancamento da conta corrente"));
    // The wording for caixa says "alterar" even for a DELETE.
    EXPECT_EQ(WriteConfirmationGate::describeOperation(req("DELETE", "/api/caixa/movements/1")),
              QStringLiteral("alterar movimento no caixa"));
    // A path with no wording of its own falls back to the neutral "este registro".
    EXPECT_EQ(WriteConfirmationGate::describeOperation(req("PUT", "/api/coisas/1")),
              QStringLiteral("alterar este registro"));
}

TEST_F(GateTest, AGrantCoversItsScopeForFiveMinutesAndAnotherScopeReplacesIt) {
    // The age of a grant is measured on the current Clock, so five minutes can pass here without
    // waiting.
    FakeClock clock;
    ScopedClock installed(&clock);
    runTask(client.put(QStringLiteral("/api/clients/5"), json({{"nome", "A"}})));
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_EQ(prompt->lastTitle, QStringLiteral("Confirmar alteração"));
    EXPECT_EQ(prompt->lastMessage, QStringLiteral("Digite o código abaixo para alterar dados do cliente."));
    EXPECT_EQ(prompt->lastConfirm, QStringLiteral("Confirmar"));

    clock.advance(299s);
    // The path is not under /api/clients/ but belongs to the same scope, and at 299 s the grant
    // has one second left of its 300.
    runTask(client.del(QStringLiteral("/api/clientes-x/account-current/8")));
    EXPECT_EQ(prompt->asked, 1) << "same area within the grant";

    runTask(client.put(QStringLiteral("/api/caixa/movements/3"), json({{"valor", 1}})));
    EXPECT_EQ(prompt->asked, 2) << "another area asks again";
    // The first grant would still be within its time, as the clock has not moved since 299 s.
    // Being asked again shows that only the latest grant is kept.
    runTask(client.put(QStringLiteral("/api/clients/5"), json({{"nome", "B"}})));
    EXPECT_EQ(prompt->asked, 3) << "the earlier grant was replaced";

    // The latest grant was given at 299 s, so at 600 s it is 301 s old, one second past its end.
    clock.advance(301s);
    runTask(client.put(QStringLiteral("/api/clients/5"), json({{"nome", "C"}})));
    EXPECT_EQ(prompt->asked, 4) << "the grant expired";
    // Five requests were sent for four questions, since the second one passed on the first grant.
    EXPECT_EQ(service.requests().size(), 5);
}

TEST_F(GateTest, RefusalFailsAsCancelledAndSendsNothing) {
    prompt->nextAnswer = false;
    try {
        runTask(client.del(QStringLiteral("/api/clients/5")));
        // Reached only when the refused request throws nothing.
        FAIL();
    } catch (const ApiFailure &f) {
        EXPECT_EQ(f.kind, ApiFailureKind::cancel);
        EXPECT_EQ(f.message, QStringLiteral("Gravação cancelada pelo usuário."));
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(GateTest, TwoRequestsTogetherShareOneDialogAndOneRefusalFailsBoth) {
    prompt->holdOpen = true;
    prompt->nextAnswer = false;
    auto first = client.del(QStringLiteral("/api/clients/1"));
    // This request is in another area, which would need a question of its own, but while a dialog
    // is open it joins that one.
    auto second = client.put(QStringLiteral("/api/caixa/movements/2"), json({{"v", 1}}));
    pumpEvents();
    EXPECT_EQ(prompt->asked, 1);
    prompt->holdOpen = false;
    EXPECT_THROW(runTask(std::move(first)), ApiFailure);
    EXPECT_THROW(runTask(std::move(second)), ApiFailure);
    // The second request takes the refusal as its own answer too, and does not open a new dialog
    // after the first has failed.
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_TRUE(service.requests().isEmpty());
}

// While the question is open the requests wait on the user, not on the
// network: they are not in flight, and a screen settles with the dialog open.
// Once confirmed they are in flight again until their answers are taken.
TEST_F(GateTest, RequestsWaitingOnTheQuestionAreNotInFlight) {
    // The counter belongs to the class and not to this client, so the test compares with the
    // starting value instead of zero.
    const int before = HttpClient::exchangesInFlight();
    prompt->holdOpen = true;
    auto first = client.del(QStringLiteral("/api/clients/1"));
    auto second = client.put(QStringLiteral("/api/clients/2"), json({{"v", 1}}));
    ASSERT_TRUE(waitUntil([&] { return prompt->asked == 1; }));
    EXPECT_EQ(HttpClient::exchangesInFlight(), before);
    EXPECT_TRUE(waitUntilQuiet([this] { return service.requests().size(); })) << "settles with the question open";

    // The replies are held before the question is answered. The other way round, both requests
    // could finish before they are counted.
    service.hold(QStringLiteral("/api/clients/*"));
    prompt->holdOpen = false;
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(QStringLiteral("/api/clients/*")) == 2; }));
    EXPECT_EQ(HttpClient::exchangesInFlight(), before + 2) << "confirmed, both wait on the service";
    service.release(QStringLiteral("/api/clients/*"));
    // The requests leave the count once their answers are taken, so both tasks must finish before
    // the last comparison.
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(HttpClient::exchangesInFlight(), before);
    EXPECT_EQ(prompt->asked, 1);
}

TEST_F(GateTest, WithoutAScreenTheRequestProceedsUnconfirmed) {
    prompt->screen = false;
    runTask(client.del(QStringLiteral("/api/clients/5")));
    EXPECT_EQ(prompt->asked, 0);
    EXPECT_EQ(service.requests().size(), 1);
}
