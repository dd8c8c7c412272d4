// Reading a receipt into the scan dialog, against the fake service, with the
// Enter guard and the keyboard-wedge service attached as the application does
// and a scripted confirmation dialog in place of the real one.
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "timed_keys.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "domain/entities/user_account.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/navigation/router.h"
#include "presentation/shell/cupom_scan_to_caixa.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "services/notifications/background_scanner_channel.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QUrl>
#include <QLineEdit>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Texts = CupomScanToCaixaTexts;

// The fake service is keyed by verb and path alone. The code asked for travels in the query, so
// the tests check it through the last recorded request.
const QString kCaixaByCode = u"/api/caixa/payment-by-code"_s;
const QString kCaixaStatus = u"/api/caixa/session/status"_s;

// A PIX payment payload whose transaction id names order 4000 of tenant 12.
const QString kPixPayload =
    u"00020126580014BR.GOV.BCB.PIX0136123e4567-e12b-12d1-a456-4266554400005204000053039865406150.00"
    u"5802BR5913Sucata Centro6008BRASILIA62130509QV12P40006304ABCD"_s;

// Keeps what each opening was asked with and answers none, or throws when told.
class ScriptedConfirmationDialog final : public CaixaFinancialConfirmationDialog {
public:
    // Records the request before it can throw, so an opening that fails is still counted. The body
    // is a coroutine, so the exception is kept in the returned task and comes out where that task
    // is awaited, not at the call itself.
    QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> show(QWidget *, CaixaFinancialConfirmRequest request) override {
        requests.append(request);
        if (fail) {
            throw std::runtime_error("falha no diálogo");
        }
        co_return std::nullopt;
    }
    QList<CaixaFinancialConfirmRequest> requests;
    bool fail = false;
};

// Puts the scan dialog in its real surroundings: signed-in user, open cash session, Enter guard
// and wedge detector. Two lists record what happens around it: scannerPauses keeps each pause
// change in order, and wedgeOpened keeps the codes the detector took for itself.
class CupomScanToCaixaTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside a called function ends that function alone, so the wrapper is
        // what stops this set-up when the base one fails.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        dialog = std::make_shared<ScriptedConfirmationDialog>();
        // The fixture keeps its own shared pointer to the instance it registers, so a test can
        // script the dialog beforehand and read its requests afterwards.
        AppScope::root().overrideInstance<CaixaFinancialConfirmationDialog>(dialog);
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        UserAccount account;
        account.userId = 4;
        account.usuarioLogin = u"marta"_s;
        account.privilegio = u"master"_s;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
        runTask(LocalAppConfigStore::writeString(CouponPreferences::kCashPurchaseFinalizeReceiptKey, u"nao_imprimir"_s));
        service.on("GET", kCaixaStatus, FakeReply::json(QJsonObject{{"hasOpenSession", true}, {"id", 5}}));
        // The lookup answers with number 4000, the same order the payload names, so the query sent
        // and the request handed to the confirmation dialog can both be compared with 4000.
        service.on("GET", kCaixaByCode,
                   FakeReply::json(QJsonObject{{"kind", "venda"}, {"number", "4000"}, {"paymentId", 9}, {"value", 150}}));

        // The hook captures the fixture, so it has to be removed before the fixture is destroyed.
        ScannerPauseBridge::setHook([this](bool paused) { scannerPauses.append(paused); });
        ScannerEnterGuard::ensureAttached();
        // The detector is live during these tests. A code it claimed would land in wedgeOpened, so
        // an empty list shows that the keys stayed with the dialog.
        GlobalCupomWedgeService::instance().ensureAttached([] { return true; },
                                                           [this](QString code) -> QCoro::Task<> {
                                                               wedgeOpened.append(code);
                                                               co_return;
                                                           },
                                                           [] { return nullptr; });
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        // A test that stopped at a failed assertion may leave its dialog open, so whatever is
        // still visible is closed before the services around it are detached.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        GlobalCupomWedgeService::instance().detach();
        // The detector is a single instance shared by the whole process. A pause left behind by a
        // failed test would otherwise carry over into the next one.
        GlobalCupomWedgeService::instance().setPaused(false);
        ScannerEnterGuard::detach();
        // Comes last, so a pause change reported by the steps above still finds the list it is
        // written to.
        ScannerPauseBridge::setHook({});
    }

    // The dialog's field, with the dialog's window holding the keyboard.
    QLineEdit *openField() {
        // Each missing step gives null, because a function that returns a value cannot use the
        // fatal assertions. The callers assert on the result.
        QuarvDialogRoute *route = waitForRoute(Texts::kTitle);
        if (!route) {
            return nullptr;
        }
        auto *field = route->findChild<QLineEdit *>(u"cupomScanField"_s);
        if (!field) {
            return nullptr;
        }
        // Key events go to the active window, so typing before the dialog is active could miss the
        // field.
        route->activateWindow();
        if (!QTest::qWaitForWindowActive(route)) {
            return nullptr;
        }
        // The outcome of the wait is not used here. The next line looks at the focus again and
        // turns a timeout into null.
        waitUntil([field] { return QApplication::focusWidget() == field; });
        return QApplication::focusWidget() == field ? field : nullptr;
    }

    static bool paused() { return GlobalCupomWedgeService::instance().paused(); }

    QWidget host;
    std::shared_ptr<ScriptedConfirmationDialog> dialog;
    QList<bool> scannerPauses;
    QStringList wedgeOpened;
};

TEST_F(CupomScanToCaixaTest, APixPayloadReadAtReaderSpeedOpensItsPaymentWhilePaused) {
    bool done = false;
    // The state is passed as parameters because a coroutine frame copies its parameters but
    // reaches captures through the lambda object. The flag is set after the awaited scan, so it
    // stays false if the scan throws.
    auto run = [](QWidget *context, bool &finished) -> QCoro::Task<> {
        auto scan = openCupomScanToCaixa(context, &AppScope::root());
        co_await std::move(scan);
        finished = true;
    };
    // The task starts running at the call and suspends once the dialog waits for input. Running it
    // to its end here would block, because the keys that close the dialog are sent further down.
    auto scanning = run(&host, done);
    QLineEdit *field = openField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(paused());
    // One entry means that opening the dialog reported the pause a single time.
    EXPECT_EQ(scannerPauses, QList<bool>{true});

    TimedKeys reader;
    // Return follows at the same 10 ms pace as the characters, so the guard and the detector see
    // one continuous burst, as from a reader.
    reader.type(kPixPayload, 10ms);
    reader.press(Qt::Key_Return, 10ms);
    runTask(std::move(scanning));
    ASSERT_TRUE(done);

    // The field kept the whole read, the detector took none of it, and the
    // payment of the payload's order was asked for once.
    EXPECT_TRUE(wedgeOpened.isEmpty());
    EXPECT_EQ(service.count("GET", kCaixaByCode), 1);
    // The transaction id QV12P4000 splits into tenant 12 and order 4000, and the order alone is
    // sent as the code.
    EXPECT_EQ(service.lastRequest("GET", kCaixaByCode).query.queryItemValue(u"codigo"_s), u"4000"_s);
    ASSERT_EQ(dialog->requests.size(), 1);
    EXPECT_EQ(dialog->requests.at(0).lookup.number, u"4000"_s);
    EXPECT_FALSE(paused());
    EXPECT_EQ(scannerPauses, (QList<bool>{true, false}));
}

// Runs each way out of the dialog that gives no code and expects the same result: one pause, one
// resume, no request and no payment dialog.
TEST_F(CupomScanToCaixaTest, LeavingTheDialogOrGivingBlanksOpensNothingAndResumes) {
    struct Case {
        const char *name;
        std::function<void(QuarvDialogRoute *, QLineEdit *)> leave;
    };
    const Case cases[] = {
        {"cancel", [](QuarvDialogRoute *, QLineEdit *) { click(findButtonAnywhere(Texts::kCancel)); }},
        {"tap outside", [](QuarvDialogRoute *route, QLineEdit *) { tapBarrier(route); }},
        {"escape", [](QuarvDialogRoute *, QLineEdit *) { TimedKeys().press(Qt::Key_Escape); }},
        {"blanks, then cancel",
         [](QuarvDialogRoute *route, QLineEdit *field) {
             // Tries both ways of confirming, Return and the open button, on the same three spaces
             // before leaving through cancel.
             TimedKeys keys;
             keys.type(u"   "_s, 10ms);
             keys.press(Qt::Key_Return, 10ms);
             click(findButtonAnywhere(Texts::kOpen));
             // Lets queued events run first, so a close requested by the click would have taken
             // effect before visibility is checked.
             EXPECT_TRUE(waitForPostedEvents());
             // Blanks keep the dialog open and the read paused.
             EXPECT_TRUE(route->isVisible());
             EXPECT_EQ(field->text(), u"   "_s);
             EXPECT_TRUE(GlobalCupomWedgeService::instance().paused());
             click(findButtonAnywhere(Texts::kCancel));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and would keep growing over the cases, while the
        // comparison below expects exactly one pause and one resume.
        scannerPauses.clear();
        auto scanning = openCupomScanToCaixa(&host, &AppScope::root());
        QLineEdit *field = openField();
        ASSERT_NE(field, nullptr);
        // The route is looked up again because openField hands back the field and not its dialog.
        c.leave(waitForRoute(Texts::kTitle), field);
        runTask(std::move(scanning));
        EXPECT_FALSE(paused());
        EXPECT_EQ(scannerPauses, (QList<bool>{true, false}));
    }
    // Checked after the loop, so it covers the four cases together.
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(dialog->requests.isEmpty());
}

TEST_F(CupomScanToCaixaTest, AFailureInsideThePaymentResumesBeforeReachingTheCaller) {
    // Inside the payment flow (its confirmation dialog), and in what is opened.
    dialog->fail = true;
    for (bool throughCallback : {false, true}) {
        SCOPED_TRACE(throughCallback ? "open callback" : "payment flow");
        scannerPauses.clear();
        // Taken at the moment of failure. It proves that the read was still paused then, so the
        // resume seen later comes after the failure.
        bool pausedWhenFailing = false;
        auto scanning = throughCallback
                            ? openCupomScanToCaixa(&host, OpenCaixaCode([&pausedWhenFailing](QString) -> QCoro::Task<> {
                                  pausedWhenFailing = GlobalCupomWedgeService::instance().paused();
                                  throw std::runtime_error("falha ao abrir");
                                  // Not reached, but it makes the lambda a coroutine. Without it
                                  // the exception would leave the call directly instead of
                                  // travelling inside the task.
                                  co_return;
                              }))
                            : openCupomScanToCaixa(&host, &AppScope::root());
        QLineEdit *field = openField();
        ASSERT_NE(field, nullptr);
        TimedKeys reader;
        reader.type(u"4000"_s, 10ms);
        reader.press(Qt::Key_Return, 10ms);
        bool failed = false;
        // Both rounds catch the exception so that the resume can be checked. Reaching the caller
        // is required of the callback round alone.
        try {
            runTask(std::move(scanning));
        } catch (const std::exception &) {
            failed = true;
        }
        if (throughCallback) {
            EXPECT_TRUE(failed) << "the failure reaches the caller";
            EXPECT_TRUE(pausedWhenFailing);
        }
        EXPECT_FALSE(paused());
        EXPECT_EQ(scannerPauses, (QList<bool>{true, false}));
    }
    // The one request comes from the payment flow round, because the callback takes the place of
    // that flow in the other.
    EXPECT_EQ(dialog->requests.size(), 1);
}

QLabel *scanPage(const QString &text) { return new QLabel(text); }

TEST(CupomScanToCaixaNavigationTest, ACodeGoesToTheCashDeskEachTimeAndOtherTextStaysPut) {
    // Time moves here through advance alone, which makes the gap between the two reads below
    // exact.
    FakeClock clock;
    ScopedClock scoped(&clock);
    QStackedWidget stack;
    Router router;
    router.addRoute({"/", "home", [](const RouteMatch &) { return scanPage(u"home"_s); }});
    router.addRoute({"/caixa", "caixa", [](const RouteMatch &m) { return scanPage(m.queryValue("authCode")); }});
    router.attach(&stack);
    stack.resize(600, 400);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    router.go(u"/"_s);
    // Connected after the move to the home page, so the list holds the locations caused by scans
    // and nothing earlier.
    QStringList locations;
    QObject::connect(&router, &Router::locationChanged, &router,
                     [&locations](const QString &location, const QString &) { locations.append(location); });

    // The same receipt read twice is a new location each time.
    runTask(navigateCupomScanToCaixa(stack.currentWidget(), u" 4000 "_s));
    // The spaces around the first code are dropped, so both reads give 4000. The clock moves on
    // between them and the two locations must still differ, through their _scan value.
    clock.advance(5ms);
    runTask(navigateCupomScanToCaixa(stack.currentWidget(), u"4000"_s));
    ASSERT_EQ(locations.size(), 2);
    EXPECT_NE(locations.at(0), locations.at(1));
    for (const QString &location : locations) {
        const QUrl url(location);
        EXPECT_EQ(url.path(), u"/caixa"_s);
        EXPECT_EQ(QUrlQuery(url).queryItemValue(u"authCode"_s), u"4000"_s);
        EXPECT_FALSE(QUrlQuery(url).queryItemValue(u"_scan"_s).isEmpty());
    }

    // A PIX transaction id carries its tenant along.
    runTask(navigateCupomScanToCaixa(stack.currentWidget(), u"QV12P4587"_s));
    ASSERT_EQ(locations.size(), 3);
    // QV12P4587 gives order 4587 as the code and 12 as the tenant, each in its own query item.
    EXPECT_EQ(QUrlQuery(QUrl(locations.last())).queryItemValue(u"authCode"_s), u"4587"_s);
    EXPECT_EQ(QUrlQuery(QUrl(locations.last())).queryItemValue(u"pixTenant"_s), u"12"_s);

    // Text that holds no payment code says so and goes nowhere.
    runTask(navigateCupomScanToCaixa(stack.currentWidget(), u"olá mundo"_s));
    EXPECT_EQ(locations.size(), 3);
    EXPECT_TRUE(waitForSnack(Texts::kNotRecognised));
}

}  // namespace
