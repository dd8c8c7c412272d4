// The session history opened from the cash desk, against the fake service,
// with a scripted day picker.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/api_date_time.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/caixa_session_history_dialog.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>


using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the session history dialog against a fake service and checks both the requests the
// service logged and the labels and buttons on view. A test registers a reply for the history path
// and then opens the dialog over a period; open() runs the first read to its end before it
// returns. Later reads start from load() or from clicks, and a click is followed by a wait because
// its read finishes later. The fixture owns the dialog, while the scripted picker sits in the app
// scope and answers with whatever day the test put into it beforehand.
const QString kHistory = u"/api/caixa/session/history"_s;

class CaixaSessionHistoryDialogTest : public ServiceTestFixture {
protected:
    // A fatal assertion inside the base SetUp only leaves that function, so the wrapper is what
    // stops this one too. Session and picker must be in place before a dialog or screen is built
    // from the scope.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        // Borrowed pointer: the picker is registered in the scope as the PtBrDatePicker, and the
        // fixture keeps its address only to script it and read what it was asked.
        picker = &putInScope<PtBrDatePicker, ScriptedDatePicker>();
    }

    void TearDown() override {
        // A fatal assertion leaves a test body early, possibly with a dialog still up. Closing
        // what is left keeps it out of the next test's visibleRoutes().
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        // Does nothing in the test that goes through the cash desk, which never fills this member.
        dialog.reset();
    }

    // Calling it again replaces the answer for the reads that follow, which is how one test goes
    // from an empty period to a failing service and on to one session.
    void serve(const QJsonArray &sessions) { service.on("GET", kHistory, FakeReply::json(sessions)); }

    // Shows the dialog before loading, since isVisible() on a child is false until its window is
    // shown. The returned pointer stays owned by the fixture, and another call destroys the dialog
    // opened before.
    CaixaSessionHistoryDialog *open(QDate start, QDate end) {
        dialog = std::make_unique<CaixaSessionHistoryDialog>(ordersLocalDataSourceProvider(AppScope::root()), start,
                                                             end);
        dialog->resize(900, 700);
        dialog->show();
        runTask(dialog->load());
        return dialog.get();
    }

    // Pairs each title with the lines label under the same parent, so texts of two cards can't be
    // mixed. Every title's parent must hold such a label. The list follows the order in which the
    // labels are found, which lets a test compare the order of the sessions too.
    QStringList cards() const {
        QStringList out;
        for (QLabel *title : dialog->findChildren<QLabel *>(u"caixaHistoryCardTitle"_s)) {
            auto *lines = title->parentWidget()->findChild<QLabel *>(u"caixaHistoryCardLines"_s);
            out << title->text() + u'\n' + lines->text();
        }
        return out;
    }

    // Finds the label even while it is hidden, so tests check visibility and text separately. The
    // same label carries the empty text and the failure text.
    QLabel *emptyLine() const { return dialog->findChild<QLabel *>(u"caixaHistoryEmpty"_s); }
    QPushButton *button(const char *name) const { return dialog->findChild<QPushButton *>(QString::fromLatin1(name)); }

    ScriptedDatePicker *picker = nullptr;
    std::unique_ptr<CaixaSessionHistoryDialog> dialog;
};

// "Histórico de sessões" on the cash desk opens the dialog over the screen's
// period (today): the buttons read today and today's sessions are asked for,
// at most 300 of them.
TEST_F(CaixaSessionHistoryDialogTest, TheDeskOpensItForItsPeriodAndAsksForAtMost300Sessions) {
    // The user is made a master both in the permission service and in the auth state, before the
    // screen is built.
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    UserAccount account;
    account.userId = 4;
    account.privilegio = u"master"_s;
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = account;
    AppScope::root().get<AuthController>().setState(state);
    service.on("GET", u"/api/caixa/session/status"_s,
               FakeReply::json(QJsonObject{{"hasOpenSession", false}, {"status", "fechado"}}));
    service.on("GET", u"/api/caixa/summary"_s, FakeReply::json(QJsonObject{{"totalEntradas", 0}}));
    service.on("GET", u"/api/caixa/movements"_s, FakeReply::json(QJsonArray{}));
    serve(QJsonArray{QJsonObject{{"id", 9}, {"status", "aberto"}, {"operatorName", "Marta"}}});

    CaixaScreen screen({}, AppScope::root());
    screen.resize(1200, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // The screen reads the history by itself, before any click. That read has to be over first, or
    // it could land in the log after it is cleared.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kHistory) >= 1 && !screen.isBusy(); }));
    // Without this the screen's own read would be counted below, where exactly one request is
    // expected.
    service.clearLog();

    clickThroughWindow(screen.findChild<QPushButton *>(u"caixaHistoryButton"_s));
    QuarvDialogRoute *route = waitForRoute(CaixaSessionHistoryDialog::kTitle);
    ASSERT_TRUE(route);
    // The dialog is on screen before its read is answered, so the wait is for the card and not
    // just for the route.
    ASSERT_TRUE(waitUntil([&] { return route->findChildren<QLabel *>(u"caixaHistoryCardTitle"_s).size() == 1; }));
    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    EXPECT_EQ(route->findChild<QPushButton *>(u"caixaHistoryStart"_s)->text(), u"Início: "_s + today);
    EXPECT_EQ(route->findChild<QPushButton *>(u"caixaHistoryEnd"_s)->text(), u"Fim: "_s + today);
    const QList<RecordedRequest> asked = service.requestsTo("GET", kHistory);
    ASSERT_EQ(asked.size(), 1);
    // The buttons and the query write the same day differently: 10 March 2025 reads 10/03/2025 on
    // the button and goes out as 2025-03-10.
    const QString day = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    EXPECT_EQ(asked.first().query.queryItemValue(u"limit"_s), u"300"_s);
    EXPECT_EQ(asked.first().query.queryItemValue(u"start_date"_s), day);
    EXPECT_EQ(asked.first().query.queryItemValue(u"end_date"_s), day);

    clickThroughWindow(findButton(route, u"Fechar"_s));
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
}

// Each session is one card, in the service's order; missing values read "-"
// or R$ 0,00, a status is shown upper-cased.
TEST_F(CaixaSessionHistoryDialogTest, EachSessionIsACardInTheServicesOrder) {
    // The first session is complete but padded with spaces, the second has an empty status and
    // neither closing time nor balances, and the third has no id and an opening time that is no
    // date.
    serve(QJsonArray{
        QJsonObject{{"id", 12},
                    {"status", " fechado "},
                    {"operatorName", " Marta Lima "},
                    {"openedAt", "2025-03-10 08:00:00"},
                    {"closedAt", "2025-03-10 18:30:00"},
                    {"initialBalance", 1234.5},
                    {"finalBalance", 1500}},
        QJsonObject{{"id", 13}, {"status", ""}, {"openedAt", "2025-03-11 07:45:00"}},
        QJsonObject{{"status", "aberto"}, {"openedAt", "não é data"}},
    });
    open(QDate(2025, 3, 10), QDate(2025, 3, 11));
    // The service's times are read as the cash desk reads them.
    const std::optional<QDateTime> opened = parseApiDateTime(u"2025-03-10 08:00:00"_s);
    const std::optional<QDateTime> closed = parseApiDateTime(u"2025-03-10 18:30:00"_s);
    const std::optional<QDateTime> second = parseApiDateTime(u"2025-03-11 07:45:00"_s);
    ASSERT_TRUE(opened && closed && second);
    // Converts to local time, so the expected text follows the zone of the machine. The argument
    // must hold a value, which the assertion above ensures.
    const auto shown = [](const std::optional<QDateTime> &at) {
        return at->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s);
    };
    // Worked from the first row: " fechado " is trimmed and upper-cased to FECHADO, and 1234.5
    // becomes R$ 1.234,50, with a dot for thousands and a comma before two decimals.
    EXPECT_EQ(cards(), (QStringList{
                           u"Sessão #12 | FECHADO\nOperador: Marta Lima\nAbertura: "_s + shown(opened) +
                               u"\nFechamento: "_s + shown(closed) +
                               u"\nSaldo inicial: R$ 1.234,50 | Saldo final: R$ 1.500,00"_s,
                           u"Sessão #13 | -\nOperador: -\nAbertura: "_s + shown(second) +
                               u"\nFechamento: -\nSaldo inicial: R$ 0,00 | Saldo final: R$ 0,00"_s,
                           u"Sessão #- | ABERTO\nOperador: -\nAbertura: -\nFechamento: -\n"
                           u"Saldo inicial: R$ 0,00 | Saldo final: R$ 0,00"_s,
                       }));
    EXPECT_FALSE(emptyLine()->isVisible());
}

// An empty period says so; a service that cannot answer is told apart from
// an empty period, and the sessions read before stay.
TEST_F(CaixaSessionHistoryDialogTest, AFailedReadIsToldApartFromAnEmptyPeriod) {
    serve(QJsonArray{});
    open(QDate(2025, 3, 10), QDate(2025, 3, 10));
    EXPECT_TRUE(emptyLine()->isVisible());
    EXPECT_EQ(emptyLine()->text(), CaixaSessionHistoryDialog::kEmptyText);

    service.on("GET", kHistory, FakeReply::json(QJsonObject{{"error", "falha"}}, 500));
    // Nothing was read before this failure, so no card is there and the line changes from the
    // empty text to the failure text.
    runTask(dialog->load());
    EXPECT_TRUE(dialog->isUnavailable());
    EXPECT_TRUE(emptyLine()->isVisible());
    EXPECT_EQ(emptyLine()->text(), u"Não foi possível carregar as sessões."_s);

    serve(QJsonArray{QJsonObject{{"id", 1}, {"status", "fechado"}}});
    clickThroughWindow(button("caixaHistoryRefresh"));
    // Waiting for the end of the loading as well matters for the next click, because the refresh
    // button is disabled while a read runs.
    ASSERT_TRUE(waitUntil([this] { return cards().size() == 1 && !dialog->isLoading(); }));
    EXPECT_FALSE(emptyLine()->isVisible());
    // This failure has no body at all, unlike the 500 above, and must be recognised just the same.
    service.on("GET", kHistory, FakeReply::empty(503));
    clickThroughWindow(button("caixaHistoryRefresh"));
    ASSERT_TRUE(waitUntil([this] { return dialog->isUnavailable() && !dialog->isLoading(); }));
    EXPECT_EQ(cards().size(), 1) << "the sessions read before stay";
    EXPECT_EQ(emptyLine()->text(), u"Não foi possível carregar as sessões."_s);
}

// A first day after the last moves the last to it, a last day before the
// first moves the first; each choice reads the new period. The picker offers
// 1 January 2020 to a year from today, starting at the current day.
TEST_F(CaixaSessionHistoryDialogTest, ChoosingADayKeepsThePeriodInOrderAndReadsItAgain) {
    serve(QJsonArray{});
    open(QDate(2025, 3, 10), QDate(2025, 3, 12));
    // Drops the opening read, so the counts below start at zero.
    service.clearLog();
    const auto lastPeriod = [this] {
        const RecordedRequest r = service.lastRequest("GET", kHistory);
        return r.query.queryItemValue(u"start_date"_s) + u".."_s + r.query.queryItemValue(u"end_date"_s);
    };

    // The picker's answer must be set before the click that asks for it. 20 March lies after the
    // last day, 12 March, so the last day has to move along.
    picker->date = QDate(2025, 3, 20);
    clickThroughWindow(button("caixaHistoryStart"));
    ASSERT_TRUE(waitUntil([this] { return service.count("GET", kHistory) == 1 && !dialog->isLoading(); }));
    EXPECT_EQ(lastPeriod(), u"2025-03-20..2025-03-20"_s);
    EXPECT_EQ(button("caixaHistoryEnd")->text(), u"Fim: 20/03/2025"_s);
    ASSERT_EQ(picker->asked, 1);
    EXPECT_EQ(picker->offered.first, QDate(2020, 1, 1));
    EXPECT_EQ(picker->offered.second, QDate::currentDate().addDays(365));
    // The picker opened on the first day as it was before the choice.
    EXPECT_EQ(picker->shown, QDate(2025, 3, 10));

    // Now the other way round: 1 March lies before the first day, 20 March, and pulls it back.
    picker->date = QDate(2025, 3, 1);
    clickThroughWindow(button("caixaHistoryEnd"));
    // The log was not cleared in between, so the second choice makes the count two.
    ASSERT_TRUE(waitUntil([this] { return service.count("GET", kHistory) == 2 && !dialog->isLoading(); }));
    EXPECT_EQ(lastPeriod(), u"2025-03-01..2025-03-01"_s);
    EXPECT_EQ(button("caixaHistoryStart")->text(), u"Início: 01/03/2025"_s);

    // A cancelled choice changes and reads nothing.
    picker->date.reset();
    clickThroughWindow(button("caixaHistoryEnd"));
    // There is no event to wait for when nothing should happen, so pending work gets a chance to
    // send a request before the count is checked.
    pumpEvents();
    EXPECT_EQ(service.count("GET", kHistory), 2);
    EXPECT_EQ(dialog->endDate(), QDate(2025, 3, 1));
}

// While a read runs the period buttons are locked and a second read waits
// for nothing: one request at a time.
TEST_F(CaixaSessionHistoryDialogTest, OneReadAtATimeWithThePeriodLocked) {
    serve(QJsonArray{});
    // The request arrives and is logged, but its reply is kept back, which freezes the dialog in
    // its loading state.
    service.hold(kHistory);
    // Built by hand because open() waits for the read to finish, which can't happen while the
    // reply is held.
    dialog = std::make_unique<CaixaSessionHistoryDialog>(ordersLocalDataSourceProvider(AppScope::root()),
                                                         QDate(2025, 3, 10), QDate(2025, 3, 10));
    dialog->show();
    spawn(dialog->load());
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(kHistory) == 1; }));
    EXPECT_FALSE(button("caixaHistoryStart")->isEnabled());
    EXPECT_FALSE(button("caixaHistoryRefresh")->isEnabled());
    EXPECT_TRUE(dialog->findChild<QWidget *>(u"caixaHistoryProgress"_s)->isVisible());
    // Called directly, past the disabled buttons, so it is load() itself that has to refuse a
    // second request.
    spawn(dialog->load());
    pumpEvents();
    EXPECT_EQ(service.count("GET", kHistory), 1);
    service.release(kHistory);
    ASSERT_TRUE(waitUntil([this] { return !dialog->isLoading(); }));
    EXPECT_TRUE(button("caixaHistoryStart")->isEnabled());
    EXPECT_FALSE(dialog->findChild<QWidget *>(u"caixaHistoryProgress"_s)->isVisible());
}

TEST_F(CaixaSessionHistoryDialogTest, TheServicesTextsAreShownAsTextNeverAsMarkup) {
    serve(QJsonArray{QJsonObject{{"id", 9}, {"status", "<b>x</b>"}, {"operatorName", "<b>x</b>"}}});
    open(QDate(2026, 3, 4), QDate(2026, 3, 4));
    // The status goes into the title and the operator into the lines, so both labels are checked.
    for (const QString &name : {u"caixaHistoryCardTitle"_s, u"caixaHistoryCardLines"_s}) {
        SCOPED_TRACE(name.toStdString());
        auto *label = dialog->findChild<QLabel *>(name);
        ASSERT_TRUE(label);
        // A QLabel guesses the format by default and would draw the tags as bold text.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // The title upper-cases the status to <B>X</B> while the lines keep <b>x</b>, hence the
        // comparison without case.
        EXPECT_TRUE(label->text().contains(u"<B>X</B>"_s, Qt::CaseInsensitive));
    }
}

}  // namespace
