// The payment by code against the fake service, with a scripted confirmation
// dialog in place of the real one.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "timed_keys.h"

#include "core/logging/logger.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core/state/order_payment_changed.h"
#include "domain/entities/user_account.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/features/caixa/widgets/caixa_already_paid_dialog.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/caixa_price_divergence_dialog.h"
#include "presentation/widgets/input/cupom_wedge_detector.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using PayResult = CaixaPaymentByCodeResult;
using PayTexts = CaixaPaymentByCodeTexts;

// These strings both register the fake answers and pick out the recorded requests, so a count of
// zero can't come from a path spelled two ways.
const QString kCaixaByCode = u"/api/caixa/payment-by-code"_s;
const QString kCaixaStatus = u"/api/caixa/session/status"_s;
const QString kCaixaConfirm = u"/api/caixa/confirm-payment"_s;

// Answers each opening with the next scripted payload (none when the script
// is empty), and keeps what it was opened with.
class ScriptedConfirmationDialog final : public CaixaFinancialConfirmationDialog {
public:
    QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> show(QWidget *context,
                                                                 CaixaFinancialConfirmRequest request) override {
        // Kept before the branch, because the standard path moves the request away. The size of
        // this list therefore counts the openings of both kinds, scripted and standard.
        requests.append(request);
        if (standard) {
            // The qualified name calls the base class directly; an unqualified call would come
            // back to this override through the virtual call and never end.
            auto showing = CaixaFinancialConfirmationDialog::show(context, std::move(request));
            co_return co_await std::move(showing);
        }
        // With no payload left the answer is an empty optional, which the flow reports as
        // cancelled. Tests rely on this: cancelled from an empty script means the opening got as
        // far as the dialog.
        std::optional<CaixaFinancialConfirmPayload> answer;
        if (!payloads.isEmpty()) {
            answer = payloads.takeFirst();
        }
        co_return answer;
    }
    QList<CaixaFinancialConfirmRequest> requests;
    QList<CaixaFinancialConfirmPayload> payloads;
    bool standard = false;  // opens the standard dialog instead
};

// One payment part carries the whole value, and the date is fixed so that nothing sent depends on
// the clock.
CaixaFinancialConfirmPayload paidInCash(double value) {
    CaixaFinancialConfirmPayload payload;
    payload.paymentParts = {QJsonObject{{"method", "Dinheiro"}, {"value", value}}};
    payload.dataPagamento = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    return payload;
}

// The starting state lets a payment go through: tenant 12 signed in, an open cash session, an
// unpaid sale 4000 and a service that confirms. Each test changes just the piece it is about, and
// a later service.on for the same route replaces the answer given here.
class CaixaPaymentByCodeTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns from that function alone; the macro makes this
        // one stop as well, instead of going on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        dialog = std::make_shared<ScriptedConfirmationDialog>();
        // The override has to last through renewSession and beginSession, because the test of
        // remembered codes goes on scripting answers after both.
        AppScope::root().overrideInstance<CaixaFinancialConfirmationDialog>(dialog);
        signIn();
        // Without this setting a confirmed purchase could stop at the question about printing, and
        // open() would wait for a click that nobody makes. The lost-answer test sets it to ask on
        // purpose.
        runTask(LocalAppConfigStore::writeString(CouponPreferences::kCashPurchaseFinalizeReceiptKey, u"nao_imprimir"_s));
        service.on("GET", kCaixaStatus, FakeReply::json(QJsonObject{{"hasOpenSession", true}, {"id", 5}}));
        serveLookup(QJsonObject{{"kind", "venda"}, {"number", "4000"}, {"paymentId", 9}, {"value", 120}});
        service.on("POST", kCaixaConfirm, FakeReply::json(QJsonObject{{"status", "confirmed"}}));
        m_sink = addDebugPrintSink([this](const QString &line) { printed.append(line); });
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        // The sink's lambda holds the fixture's address, so it must be gone before the fixture is
        // destroyed.
        removeDebugPrintSink(m_sink);
        // A test that stops at a failed ASSERT can leave its dialog open, and the later tests that
        // count visible routes would then see it.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
    }

    // Permissions and the login state are kept in separate places and both are set here. The full
    // name matters too: the already-paid notice shows it as the person who confirmed.
    static void signIn(const QString &name = u"Marta Lima"_s) {
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        UserAccount account;
        account.userId = 4;
        account.usuarioLogin = u"marta"_s;
        account.privilegio = u"master"_s;
        account.fullName = name;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
    }

    // A delay keeps the lookup unanswered for a while, which leaves room for a second opening to
    // overlap the first.
    void serveLookup(const QJsonObject &lookup, int delayMs = 0) {
        FakeReply reply = FakeReply::json(lookup);
        reply.delayMs = delayMs;
        service.on("GET", kCaixaByCode, reply);
    }

    // Runs the opening to its end, so it fits only flows that finish without a click. Where a
    // dialog needs an answer, the test keeps the task, clicks, and then runs it.
    PayResult open(const QString &code, CaixaPaymentByCodeOptions options = {}) {
        return runTask(openCaixaPaymentByCode(&host, code, AppScope::root(), std::move(options)));
    }

    // Looks for the text anywhere in any line since SetUp; the lines are not cleared between
    // openings within one test.
    bool logged(const QString &text) const {
        return std::any_of(printed.begin(), printed.end(), [&](const QString &line) { return line.contains(text); });
    }

    QWidget host;
    std::shared_ptr<ScriptedConfirmationDialog> dialog;
    QStringList printed;

private:
    int m_sink = 0;
};

TEST_F(CaixaPaymentByCodeTest, ThePixTenantMustBeThisYardsOwn) {
    struct Case {
        const char *name;
        QString code;
        // The tenant the caller expects, for a plain number that names none itself. Empty means
        // that only the code can tell the tenant.
        std::optional<qint64> expected;
        PayResult result;
    };
    // Cancelled is the passing outcome here: the tenant was accepted, the lookup was made, and the
    // unscripted dialog gave no answer. For local tenant 12, both 12 and 1012 are accepted and 13
    // is blocked, whether the tenant stands in the code or comes from the caller. Three accepted
    // rows give the three lookups counted below.
    const Case cases[] = {
        {"branch form of the local tenant", u"QV1012P4000"_s, std::nullopt, PayResult::cancelled},
        {"the local tenant itself", u"QV12P4000"_s, std::nullopt, PayResult::cancelled},
        {"another tenant", u"QV13P4000"_s, std::nullopt, PayResult::blocked},
        {"a plain number expected for another tenant", u"4000"_s, 13, PayResult::blocked},
        {"a plain number expected for this tenant", u"4000"_s, 1012, PayResult::cancelled},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(open(c.code, {.expectedPixTenant = c.expected, .onAfterConfirmed = {}}), c.result) << c.name;
        if (c.result == PayResult::blocked) {
            // The row QV13P4000 has no expected tenant, so 13 is filled in from its code; the
            // other blocked row expects 13 already. Either way the message must name QV13.
            EXPECT_TRUE(waitForSnack(PayTexts::otherTenant(c.expected.value_or(13)))) << c.name;
        }
    }
    EXPECT_TRUE(lastFeedback()->message.startsWith(u"Confirmação cancelada."_s) ||
                lastFeedback()->message == PayTexts::kCancelled);
    // The blocked openings asked the service nothing.
    EXPECT_EQ(service.count("GET", kCaixaByCode), 3);
    // The wording is spelled out once, since the checks above compare the message with the same
    // function that builds it and would accept a changed text.
    EXPECT_EQ(PayTexts::otherTenant(13), u"Este QR PIX é de outra empresa (QV13). Não é possível abrir o pedido neste caixa."_s);
}

TEST_F(CaixaPaymentByCodeTest, AnUnknownLocalTenantBlocksEveryPixCode) {
    AuthPreferences::saveCodigoCliente(std::nullopt);
    AppScope::root().renewSession();
    // This same code passes while tenant 12 is saved. With no saved tenant there is nothing to
    // compare it with, and the opening must be refused rather than let through, before any request
    // goes out.
    EXPECT_EQ(open(u"QV12P4000"_s), PayResult::blocked);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(CaixaPaymentByCodeTest, TextsThatHoldNoCodeOpenNothing) {
    // A payment text from elsewhere is full of digits, yet none of them may be taken for an order
    // number. It returns the same result as blank input, so the message is what tells the two
    // apart.
    const QString foreignPix = u"00020126580014BR.GOV.BCB.PIX0136123e4567-e12b-12d1-a456-426655440000"
                               u"5204000053039865406150.005802BR5913Sucata Centro6008BRASILIA62070503***6304ABCD"_s;
    EXPECT_EQ(open(u"   "_s), PayResult::invalidCode);
    EXPECT_EQ(open(foreignPix), PayResult::invalidCode);
    EXPECT_TRUE(waitForSnack(PayTexts::kForeignPix));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(dialog->requests.isEmpty());
}

TEST_F(CaixaPaymentByCodeTest, ReadsGoOutTogetherAndTheDialogGetsTheSessionAndTheLookup) {
    // With the status held, a flow that waited for it before asking for the lookup would never
    // reach a lookup count of one, and the wait below would fail.
    service.hold(kCaixaStatus);
    auto opening = openCaixaPaymentByCode(&host, u" 40 00 "_s, AppScope::root());
    // The lookup is asked while the status is still held.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kCaixaByCode) == 1; }));
    EXPECT_EQ(service.heldCount(kCaixaStatus), 1);
    // The spaces inside and around the code are dropped before it is sent: the seven characters
    // typed become 4000. The log line further down reports 4 characters, so it measures the
    // cleaned code.
    EXPECT_EQ(service.lastRequest("GET", kCaixaByCode).query.queryItemValue(u"codigo"_s), u"4000"_s);
    service.release(kCaixaStatus);
    EXPECT_EQ(runTask(std::move(opening)), PayResult::cancelled);
    ASSERT_EQ(dialog->requests.size(), 1);
    EXPECT_TRUE(dialog->requests.at(0).hasOpenSession);
    EXPECT_TRUE(dialog->requests.at(0).canReviewRestrictedPurchase);
    EXPECT_EQ(dialog->requests.at(0).lookup.number, u"4000"_s);
    EXPECT_TRUE(logged(u"[caixa] boot codigo=4 chars sessao="_s)) << "the code's length, never the code";
    EXPECT_TRUE(logged(u"[caixa] dialog confirmacao apos "_s));
}

TEST_F(CaixaPaymentByCodeTest, TheNewestOfTwoQuickOpeningsIsTheOneThatAsks) {
    // The answer takes 150 ms and the second opening starts after about 50 ms, so the first is
    // still waiting for its lookup when it is overtaken. Both end as cancelled; only the log line
    // and the single dialog request show which rule ended the first.
    serveLookup(QJsonObject{{"kind", "venda"}, {"number", "4000"}, {"paymentId", 9}}, 150);
    auto first = openCaixaPaymentByCode(&host, u"4000"_s, AppScope::root());
    pumpEvents(50ms);
    auto second = openCaixaPaymentByCode(&host, u"4000"_s, AppScope::root());
    EXPECT_EQ(runTask(std::move(first)), PayResult::cancelled);
    EXPECT_EQ(runTask(std::move(second)), PayResult::cancelled);
    EXPECT_TRUE(logged(u"[caixa] abertura supersedida por bip mais recente"_s));
    EXPECT_EQ(dialog->requests.size(), 1);
}

TEST_F(CaixaPaymentByCodeTest, ANewScanClosesTheDialogAnOlderOpeningHolds) {
    // The standard dialog stays open until closed; the second scan closes it.
    dialog->standard = true;
    auto first = openCaixaPaymentByCode(&host, u"4000"_s, AppScope::root());
    ASSERT_TRUE(waitForRoute(u"Confirmação financeira — Venda"_s));
    auto second = openCaixaPaymentByCode(&host, u"4001"_s, AppScope::root());
    // Both dialogs have the same title. The first opening is run to its end before the title is
    // looked for again, so that the route found belongs to the second scan; the count of one
    // visible route confirms it.
    EXPECT_EQ(runTask(std::move(first)), PayResult::cancelled);
    QuarvDialogRoute *route = waitForRoute(u"Confirmação financeira — Venda"_s);
    ASSERT_TRUE(route);
    EXPECT_EQ(visibleRoutes().size(), 1);
    click(findButton(route, u"Cancelar"_s));
    EXPECT_EQ(runTask(std::move(second)), PayResult::cancelled);
}

TEST_F(CaixaPaymentByCodeTest, ACodeConfirmedInThisSessionIsAnsweredHereUntilTheSessionEnds) {
    dialog->payloads = {paidInCash(120)};
    EXPECT_EQ(open(u"4000"_s), PayResult::confirmed);
    EXPECT_EQ(service.count("POST", kCaixaConfirm), 1);
    EXPECT_EQ(service.lastRequest("POST", kCaixaConfirm).json().toObject().value("codigo").toString(), u"4000"_s);
    // Emptied so that the check for no requests covers the repeated opening alone, not the payment
    // before it.
    service.clearLog();

    auto again = openCaixaPaymentByCode(&host, u"4000"_s, AppScope::root());
    QuarvDialogRoute *paid = waitForRoute(CaixaAlreadyPaidTexts::kTitle);
    ASSERT_TRUE(paid);
    // No request is made for this notice, so the name can only come from what was kept here when
    // the payment was confirmed.
    EXPECT_TRUE(routeShows(paid, u"Marta Lima"_s));
    click(findButton(paid, u"Entendi"_s));
    EXPECT_EQ(runTask(std::move(again)), PayResult::alreadyPaid);
    EXPECT_TRUE(service.requests().isEmpty());

    // A reversal forgets it, and so do a unit switch and a new login.
    for (int way = 0; way < 3; ++way) {
        if (way == 0) {
            forgetConfirmedOrder(AppScope::root(), u"4000"_s);
        } else if (way == 1) {
            AppScope::root().renewSession();
        } else {
            AppScope::root().beginSession();
            signIn();
        }
        service.clearLog();
        // Each turn starts with the code remembered as paid. Cancelled, together with one lookup,
        // proves it was forgotten; had it been remembered, the notice would have opened and no
        // request would have been made.
        EXPECT_EQ(open(u"4000"_s), PayResult::cancelled) << way;
        EXPECT_EQ(service.count("GET", kCaixaByCode), 1) << way;
        dialog->payloads = {paidInCash(120)};
        // Confirmed again so that the next turn has something to forget.
        EXPECT_EQ(open(u"4000"_s), PayResult::confirmed) << way;
    }
}

TEST_F(CaixaPaymentByCodeTest, APaidOrBlockedLookupAndAnAlreadyProcessedConfirmationShowTheNotice) {
    serveLookup(QJsonObject{{"kind", "venda"}, {"number", "4000"}, {"blocked", true},
                            {"blockedMessage", "Pedido bloqueado para pagamento."}});
    auto blocked = openCaixaPaymentByCode(&host, u"4000"_s, AppScope::root());
    QuarvDialogRoute *notice = waitForRoute(u"Pedido bloqueado para pagamento."_s);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(routeShows(notice, u"Pedido 4000"_s));
    click(findButton(notice, u"Entendi"_s));
    // A blocked order ends with the same result as a paid one, although this lookup reports no
    // payment. The service's own message takes the place of the usual title.
    EXPECT_EQ(runTask(std::move(blocked)), PayResult::alreadyPaid);
    EXPECT_TRUE(dialog->requests.isEmpty());

    serveLookup(QJsonObject{{"kind", "venda"}, {"number", "4000"}, {"paymentId", 9}});
    service.on("POST", kCaixaConfirm, FakeReply::json(QJsonObject{{"alreadyPaid", true}, {"message", "Pagamento já foi processado"}}));
    dialog->payloads = {paidInCash(120)};
    auto processed = openCaixaPaymentByCode(&host, u"4000"_s, AppScope::root());
    notice = waitForRoute(CaixaAlreadyPaidTexts::kTitle);
    ASSERT_TRUE(notice);
    // The service's answer names nobody. The signed-in user must not be shown as the payer, since
    // the payment was made before this attempt.
    EXPECT_TRUE(routeShows(notice, CaixaAlreadyPaidTexts::kUnknownUser));
    click(findButton(notice, u"Entendi"_s));
    EXPECT_EQ(runTask(std::move(processed)), PayResult::alreadyPaid);
}

TEST_F(CaixaPaymentByCodeTest, ASwitchedOffDeskAndAFailedLookupEndBeforeTheDialog) {
    runTask(CouponPreferences::setCashLocalConfig(false, u"hibrido"_s, u"transferencia_e_dinheiro"_s));
    EXPECT_EQ(open(u"4000"_s), PayResult::caixaInactive);
    EXPECT_TRUE(waitForSnack(PayTexts::kInactive));

    // Switched on again, because otherwise the second opening would end as inactive and never
    // reach the 404.
    runTask(CouponPreferences::setCashLocalConfig(true, u"hibrido"_s, u"transferencia_e_dinheiro"_s));
    service.on("GET", kCaixaByCode, FakeReply::json(QJsonObject{{"message", "Código não encontrado"}}, 404));
    EXPECT_EQ(open(u"4000"_s), PayResult::notFound);
    EXPECT_TRUE(logged(u"[caixa] lookup falhou: "_s));
    EXPECT_TRUE(dialog->requests.isEmpty());
}

TEST_F(CaixaPaymentByCodeTest, APurchaseWithDivergingPricesIsWarnedOfFirst) {
    // The warning follows the item's precoDiverge flag, here with a current price of 30 against an
    // entered 32.
    serveLookup(QJsonObject{{"kind", "compra"}, {"number", "4000"}, {"paymentId", 9},
                            {"items", QJsonArray{QJsonObject{{"material", "Cobre"}, {"precoDiverge", true},
                                                             {"precoVigente", 30}, {"precoInserido", 32}}}}});
    auto opening = openCaixaPaymentByCode(&host, u"4000"_s, AppScope::root());
    QuarvDialogRoute *warning = waitForRoute(CaixaPriceDivergenceTexts::kTitle);
    ASSERT_TRUE(warning);
    EXPECT_TRUE(dialog->requests.isEmpty());
    // Closing the warning continues the flow instead of ending it: the financial dialog is asked
    // for only afterwards, and its empty script gives the cancelled result.
    click(findButton(warning, u"Entendi"_s));
    EXPECT_EQ(runTask(std::move(opening)), PayResult::cancelled);
    EXPECT_EQ(dialog->requests.size(), 1);
}

TEST_F(CaixaPaymentByCodeTest, AProofNotTakenAfterTheConfirmationIsToldApartAndSentAgainOnce) {
    // The 9 in the path is the paymentId from the lookup served in SetUp; changing one without the
    // other leaves this route unused.
    service.on("GET", u"/api/caixa/recebimentos/9/detalhes"_s,
               FakeReply::json(QJsonObject{{"pagamentoId", 9}, {"partes", QJsonArray{QJsonObject{{"parte", 1}}}}}));
    int uploads = 0;
    service.on("POST", u"/api/orders/4000/attachments"_s, [&uploads](const RecordedRequest &) {
        // The first upload fails and the second succeeds, so one retry is enough and a third
        // upload would show in the counter.
        return ++uploads == 1 ? FakeReply::json(QJsonObject{}, 500) : FakeReply::json(QJsonObject{{"name", "p.jpg"}}, 201);
    });
    CaixaFinancialConfirmPayload payload = paidInCash(120);
    // The hex escape ends at the p, which is not a hex digit. A text starting with a to f would be
    // swallowed into the escape.
    payload.pendingProofs = {{u"dinheiro"_s, QByteArray("\xff\xd8proof"), u"p.jpg"_s, u"image/jpeg"_s}};
    dialog->payloads = {payload};
    const int before = appDataRefreshProvider(AppScope::root()).state();
    bool after = false;
    // The order's paid mark is announced changed before the lists reload.
    QList<std::pair<std::optional<QString>, int>> announced;
    QObject::connect(&orderPaymentChangedProvider(AppScope::root()), &OrderPaymentChangedNotifier::paymentChanged,
                     &host, [&announced](const std::optional<QString> &number) {
                         // Each entry keeps the refresh counter as it stood when the signal came,
                         // which turns the order of the two events into a value that can be
                         // compared.
                         announced.append({number, appDataRefreshProvider(AppScope::root()).state()});
                     });

    EXPECT_EQ(open(u"4000"_s, {.expectedPixTenant = std::nullopt, .onAfterConfirmed = [&after] { after = true; }}),
              PayResult::confirmed);
    EXPECT_TRUE(after);
    EXPECT_EQ(appDataRefreshProvider(AppScope::root()).state(), before + 1);
    // If the counter starts at 0, the entry must be 4000 with 0 while the counter ends at 1. A
    // signal sent after the reload would have recorded 1.
    EXPECT_EQ(announced, (QList<std::pair<std::optional<QString>, int>>{{u"4000"_s, before}}));
    EXPECT_EQ(lastFeedback()->message, PayTexts::kConfirmed);
    // The opening has already returned confirmed, so this notice stands on its own and does not
    // hold the result back.
    QuarvDialogRoute *apart = waitForRoute(PayTexts::proofsNotSent(u"4000"_s));
    ASSERT_TRUE(apart);
    EXPECT_EQ(uploads, 1);
    click(findButton(apart, PayTexts::kRetry));
    ASSERT_TRUE(waitUntil([&] { return uploads == 2; }));
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    // Time for an unwanted third upload to show itself before the count is checked. The
    // confirmation count below shows that the retry sends the proof alone and not the payment.
    pumpEvents(100ms);
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(service.count("POST", kCaixaConfirm), 1);
    EXPECT_EQ(PayTexts::proofsNotSent(u"4000"_s), u"Pagamento confirmado (pedido 4000), mas o comprovante não foi enviado."_s);
}

TEST_F(CaixaPaymentByCodeTest, ALostConfirmationAnswerIsLookedUpAgainBeforeAnyRetry) {
    // The service stores the payment, then drops the connection unanswered.
    // What the second look finds decides.
    enum class SecondLook { paid, unpaid, fails };
    struct Case {
        const char *name;
        QString code;
        SecondLook look;
    };
    // Each case has its own code, because a code confirmed earlier in the session is answered
    // locally and would never reach the service.
    const Case cases[] = {
        {"the payment stands", u"4000"_s, SecondLook::paid},
        {"the payment is not seen", u"4001"_s, SecondLook::unpaid},
        {"the service cannot be asked", u"4002"_s, SecondLook::fails},
    };
    // Works together with the purchase kind served below: the paid case is recognised by the
    // printing question, which the value set in SetUp would suppress.
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kCashPurchaseFinalizeReceiptKey, u"perguntar"_s));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        int stored = 0;
        // The first lookup comes while stored is 0, so it reports an unpaid order in all the
        // cases. Only after the POST does the case decide what is answered: paid, unpaid or a 503.
        service.on("GET", kCaixaByCode, [&stored, &c](const RecordedRequest &request) {
            if (stored > 0 && c.look == SecondLook::fails) {
                return FakeReply::json(QJsonObject{{"message", "indisponivel"}}, 503);
            }
            return FakeReply::json(QJsonObject{{"kind", "compra"},
                                               {"number", request.query.queryItemValue(u"codigo"_s)},
                                               {"paymentId", 9},
                                               {"value", 120},
                                               {"alreadyPaid", stored > 0 && c.look == SecondLook::paid}});
        });
        service.on("POST", kCaixaConfirm, [&stored](const RecordedRequest &) {
            // Counted before the connection drops, so the payment exists on the service although
            // the program never hears of it.
            ++stored;
            FakeReply reply;
            reply.dropConnection = true;
            return reply;
        });
        dialog->payloads = {paidInCash(120)};
        const int refreshBefore = appDataRefreshProvider(AppScope::root()).state();

        auto opening = openCaixaPaymentByCode(&host, c.code, AppScope::root());
        if (c.look == SecondLook::paid) {
            // Told as paid, with the receipt offered.
            QuarvDialogRoute *question = waitForRoute(u"Pagamento confirmado. Deseja imprimir o cupom do pedido?"_s);
            ASSERT_TRUE(question);
            EXPECT_TRUE(routeShows(question, PayTexts::kConfirmed));
            click(findButton(question, u"Não"_s));
            EXPECT_EQ(runTask(std::move(opening)), PayResult::confirmed);
            EXPECT_TRUE(caixaConfirmedPayments(AppScope::root()).contains(c.code));
        } else {
            // Not seeing the payment is no proof that it is missing: in the unpaid case stored is
            // 1 as well. Both cases therefore end as unverified, and the code is not remembered as
            // paid.
            EXPECT_EQ(runTask(std::move(opening)), PayResult::unverified);
            ASSERT_TRUE(lastFeedback());
            EXPECT_EQ(lastFeedback()->message, PayTexts::kUnverified);
            EXPECT_FALSE(caixaConfirmedPayments(AppScope::root()).contains(c.code));
        }
        EXPECT_EQ(service.count("GET", kCaixaByCode), 2) << "looked up again";
        EXPECT_EQ(service.count("POST", kCaixaConfirm), 1);
        EXPECT_EQ(stored, 1) << "one payment stored";
        // The refresh happens even when the outcome is unknown, since the payment may be there to
        // be shown.
        EXPECT_EQ(appDataRefreshProvider(AppScope::root()).state(), refreshBefore + 1) << "the screens read it again";
    }
    EXPECT_EQ(PayTexts::kUnverified, u"Não foi possível confirmar. Verifique em Pedidos se o pagamento já foi "
                                     u"registrado antes de tentar de novo."_s);
}

TEST_F(CaixaPaymentByCodeTest, AConfirmationTheServiceRefusesLeavesTheCodeUnpaidHere) {
    service.on("POST", kCaixaConfirm, FakeReply::json(QJsonObject{{"message", "erro"}}, 500));
    dialog->payloads = {paidInCash(120)};
    const int before = appDataRefreshProvider(AppScope::root()).state();
    // A 500 is an answer, unlike a dropped connection, so the outcome is a plain error: no refresh
    // of the lists, and a later opening of the code starts afresh.
    EXPECT_EQ(open(u"4000"_s), PayResult::error);
    EXPECT_EQ(appDataRefreshProvider(AppScope::root()).state(), before);
    EXPECT_FALSE(caixaConfirmedPayments(AppScope::root()).contains(u"4000"_s));
}

// Every line the program writes while the test runs: the console lines, the
// log records and Qt's own messages.
QStringList &capturedQtMessages() {
    // Static because Qt's message handler is a plain function pointer, which cannot carry a
    // captured object.
    static QStringList messages;
    return messages;
}

// Listens from construction to destruction. The two sinks hold this object's address, so it must
// not be copied or moved, and only one may exist at a time because the Qt messages share one list.
class WrittenLines {
public:
    WrittenLines() {
        m_debugSink = addDebugPrintSink([this](const QString &line) { m_lines.append(line); });
        m_logSink = Logger::addSink([this](const LogRecord &record) { m_lines.append(formatLogRecord(record)); });
        capturedQtMessages().clear();
        // Qt's messages are not passed on to the previous handler while this one is installed; the
        // destructor puts that one back.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            capturedQtMessages().append(message);
        });
    }
    ~WrittenLines() {
        qInstallMessageHandler(m_previous);
        Logger::removeSink(m_logSink);
        removeDebugPrintSink(m_debugSink);
    }
    // Sink lines come first and Qt messages after them, so the list does not show the order in
    // which they were written.
    QStringList all() const { return m_lines + capturedQtMessages(); }

private:
    QStringList m_lines;
    int m_debugSink = 0;
    int m_logSink = 0;
    QtMessageHandler m_previous = nullptr;
};

// The scan detector attached as the application attaches it, opening the
// payment by code for what it takes: a password, or a code a person types,
// keyed at a reader's pace is theirs, and only an ordinary field's burst is
// looked up.
TEST_F(CaixaPaymentByCodeTest, AFastTypedPasswordOrTypedCodeIsNeverLookedUpNorWritten) {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *search = new QLineEdit(&window);
    auto *password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    auto *onEdit = new QLineEdit(&window);
    // This mode shows the characters while they are typed, so the field looks ordinary at the very
    // moment the detector must leave it alone.
    onEdit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    auto *typedCode = new QLineEdit(&window);
    // The field has the normal echo mode; this registration is all that sets it apart from the
    // search field.
    CupomWedgeDetector::registerTypedCodeField(typedCode);
    int enters = 0;
    for (QLineEdit *field : {search, password, onEdit, typedCode}) {
        layout->addWidget(field);
        QObject::connect(field, &QLineEdit::returnPressed, field, [&enters] { ++enters; });
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // Without an active window QApplication reports no focus widget, and the waits for focus below
    // would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const QPointer<QWidget> context(&host);
    ScannerEnterGuard::ensureAttached();
    GlobalCupomWedgeService &wedge = GlobalCupomWedgeService::instance();
    wedge.ensureAttached([] { return true; },
                         [context](QString code) -> QCoro::Task<> {
                             auto opening = openCaixaPaymentByCode(context, std::move(code), AppScope::root());
                             co_await std::move(opening);
                         },
                         [] { return nullptr; });
    // The detector is one instance for the whole process, so it must be detached even when an
    // ASSERT leaves the test early. Declared after the window and its fields, the guard runs
    // before they are destroyed.
    const auto detach = qScopeGuard([&wedge] {
        wedge.detach();
        wedge.setPaused(false);
        ScannerEnterGuard::detach();
    });

    WrittenLines written;
    TimedKeys keys;
    // The texts differ from one another, so a leaked line shows which field it came from.
    const struct {
        const char *name;
        QLineEdit *field;
        QString text;
    } privateCases[] = {
        {"a password", password, u"48213377"_s},
        {"a password shown while edited", onEdit, u"59120466"_s},
        {"a typed confirmation code", typedCode, u"73519482"_s},
    };
    for (const auto &c : privateCases) {
        SCOPED_TRACE(c.name);
        c.field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == c.field; }));
        // The long pause keeps these keys apart from the ones before, so that no burst runs across
        // two fields.
        keys.wait(2000ms);
        keys.type(c.text, 30ms);
        keys.press(Qt::Key_Return, 30ms);
        EXPECT_EQ(c.field->text(), c.text) << "the field keeps what was typed";
    }
    EXPECT_EQ(enters, 3) << "each Enter reached its field";

    // The same pace in an ordinary field is still a scan, and is looked up.
    search->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == search; }));
    keys.wait(2000ms);
    keys.type(u"12345"_s, 30ms);
    keys.press(Qt::Key_Return, 30ms);
    ASSERT_TRUE(waitUntil([this] { return dialog->requests.size() == 1; }));
    // Still 3, one for each private field: the Enter that ended the scan never reached the search
    // field.
    EXPECT_EQ(enters, 3) << "the scan's Enter was taken";
    // The scan opened after the keys before it: none of those was looked up.
    const QList<RecordedRequest> lookups = service.requestsTo("GET", kCaixaByCode);
    ASSERT_EQ(lookups.size(), 1);
    EXPECT_EQ(lookups.first().query.queryItemValue(u"codigo"_s), u"12345"_s);

    const QStringList lines = written.all();
    // This compares whole lines, and the 5 is the length of 12345. The loop below searches inside
    // each line instead, so that a private text is found even within a longer message.
    EXPECT_TRUE(lines.contains(u"[CupomWedge] bip (rajada+Enter) \u2192 caixa: 5 chars"_s)) << lines.join(u'\n').toStdString();
    for (const QString &line : lines) {
        for (const auto &c : privateCases) {
            EXPECT_FALSE(line.contains(c.text)) << c.name << " written: " << line.toStdString();
        }
        EXPECT_FALSE(line.contains(u"12345"_s)) << "a code is written by its length: " << line.toStdString();
    }
}

}  // namespace
