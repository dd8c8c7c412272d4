// The HR screen over the loopback fake service: its start, the search, the
// paging, the employee menu, the details by window width, and the payment a
// reminder's link asks for.
#include "presentation/features/employees/employees_test_fixture.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "seeded_yard_employees.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/employees/view/payments_history_tab.h"
#include "presentation/features/employees/widgets/employee_add_payment_dialog.h"
#include "presentation/features/employees/widgets/employee_details.h"
#include "presentation/features/employees/widgets/employees_list.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QComboBox>
#include <QJsonArray>
#include <QContextMenuEvent>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using HrTexts = EmployeesScreenTexts;
// The tests count requests by exact path and method, so reads of the list, reads of the reminders
// and saved records stay apart in the fake service's log.
const QString kHrListPath = u"/api/employees"_s;
const QString kHrRemindersPath = u"/api/employees/reminders"_s;
const QString kHrUpsertPath = u"/api/employees/upsert"_s;

// Drives the screen with window and widget events and judges it by its rows, its dialogs and the
// requests the service recorded. Timed steps such as the search pause run on the fake clock, so a
// test has to advance it; pumpEvents and waitUntil then let the loopback traffic arrive.
class EmployeesScreenTest : public EmployeesTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base only returns from the base's SetUp. The wrapper makes it end
        // this one too, before anything is seeded on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(EmployeesTestFixture::SetUp());
        // The handle shares its data with the service's answers: a test edits the employees before
        // open(), or sets an error status later, and the next request sees the change.
        yard = seedYardEmployees(service);
    }

    // The base is torn down while the screen still exists. The screen is then destroyed here
    // rather than with the members, so events left over from it run before the fixture goes.
    void TearDown() override {
        EmployeesTestFixture::TearDown();
        screen.reset();
        pumpEvents();
    }

    // Builds the screen at the given width, waits until its window is shown and active, then until
    // its start is over. Tests that open twice in one body reset the screen first, because the
    // assignment below would build the new one before destroying the old.
    EmployeesScreen *open(int width = 1100) {
        EmployeesScreenArgs args;
        // The two callbacks play the router. go() records the visit and also moves the location,
        // so the screen reads back the place it navigated to, and a link's query is gone once it
        // has gone to the plain route.
        args.currentLocation = [this] { return location; };
        args.go = [this](const QString &to) {
            visits.append(to);
            location = to;
        };
        screen = std::make_unique<EmployeesScreen>(AppScope::root(), std::move(args));
        screen->resize(width, 800);
        screen->show();
        // The ASSERT macros need a function returning void, and this one returns the screen. A
        // timeout here is recorded as a failure while the test runs on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        // The reminders are asked after the first page, so one reminders request means the list
        // was already asked; the loading flag then tells that the rows are in.
        EXPECT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kHrRemindersPath) >= 1 && !loading(); }));
        pumpEvents();
        return screen.get();
    }

    bool loading() const { return screen->controller()->state().loading; }
    // Counts since the service was set up, not since the last check. Tests therefore note the
    // value first and compare against that plus the reads they expect.
    int lists() const { return service.count(u"GET"_s, kHrListPath); }
    RecordedRequest lastList() const { return service.lastRequest(u"GET"_s, kHrListPath); }

    // One entry per row in the order shown, with -1 for an employee without a code. Skipping such
    // a row would shift the positions that rowOf() hands out as row numbers.
    QList<qint64> shownCodes() const {
        QList<qint64> codes;
        for (int row = 0; row < screen->listModel()->rowCount(); ++row) {
            codes.append(screen->listModel()->employeeAt(row)->codigo.value_or(-1));
        }
        return codes;
    }

    // Gives -1 when no row has the code. That serves as the check that somebody left the list, but
    // it is no row to click, so a test unsure of the row asserts it first.
    int rowOf(qint64 codigo) const { return static_cast<int>(shownCodes().indexOf(codigo)); }

    // visualRect() answers in viewport coordinates, so the event goes to the viewport and not to
    // the list itself. sendEvent() delivers it before returning and takes no ownership, which lets
    // the event live on the stack.
    QuarvDialogRoute *openMenu(int row) {
        QListView *list = screen->listView();
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        return waitForRoute(HrTexts::kMenuTitulo);
    }

    // Returns void so that it can use ASSERT. Callers wrap it in ASSERT_NO_FATAL_FAILURE,
    // otherwise a missing menu or entry would end this helper and the test would go on without its
    // click.
    void choose(int row, const QString &action) {
        QuarvDialogRoute *menu = openMenu(row);
        ASSERT_TRUE(menu);
        QAbstractButton *entry = findButton(menu, action);
        ASSERT_TRUE(entry) << action.toStdString();
        // Scrolling can move the entry, so events run for a moment before the click is aimed at
        // it.
        scrollIntoView(entry);
        pumpEvents(60ms);
        clickThroughWindow(entry);
    }

    void tapRow(int row) {
        QListView *list = screen->listView();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }

    // Finds the details by object name among the visible routes, looking again on each pass of the
    // wait. On a timeout the result stays null, which the callers assert on.
    static QuarvDialogRoute *waitForDetailsDialog() {
        QuarvDialogRoute *found = nullptr;
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (route->findChild<QWidget *>(u"employeeDetailsDialog"_s)) {
                    found = route;
                    return true;
                }
            }
            return false;
        });
        pumpEvents();
        return found;
    }

    // Codes start at 101, clear of the codes the tests name themselves, and the number is padded
    // to three digits: the first is "Func 001". They are appended, so the seeded employee keeps
    // the first place.
    void addEmployees(int count) {
        for (int i = 1; i <= count; ++i) {
            yard->employees.append(QJsonObject{{"codigo", 100 + i},
                                               {"nome", u"Func %1"_s.arg(i, 3, 10, QLatin1Char('0'))},
                                               {"ativo", true}});
        }
    }

    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(9, 0))};
    // Declared after the clock it installs, so it is undone before that clock is destroyed.
    ScopedClock usingClock{&clock};
    std::shared_ptr<YardEmployees> yard;
    QString location = EmployeesScreen::kRoute;
    QStringList visits;
    // Declared last and so destroyed first: its callbacks write to the location and the visits
    // above.
    std::unique_ptr<EmployeesScreen> screen;
};

}  // namespace

// "RH" asks for the first page of active employees, then the reminders; one
// person's two records show once, under the lower code, where the other stood.
TEST_F(EmployeesScreenTest, StartsWithTheFirstPageThenTheRemindersAndMergesOnePerson) {
    // The two records of Ana Souza write the same number, one with punctuation and one without, so
    // the match has to ignore it. Listed as 12, 15, 7, they become 7, 15: code 7 takes the first
    // row, where 12 stood.
    yard->employees = {QJsonObject{{"codigo", 12}, {"nome", "Ana Souza"}, {"cpf_cnpj", "529.982.247-25"}, {"ativo", true}},
                       QJsonObject{{"codigo", 15}, {"nome", "Bruno"}, {"ativo", true}},
                       QJsonObject{{"codigo", 7}, {"nome", "Ana Souza"}, {"cpf_cnpj", "52998224725"}, {"ativo", true}}};
    ASSERT_TRUE(open());
    QList<QString> order;
    for (const RecordedRequest &r : service.requests()) {
        // Other requests are left out, and just the first two of the rest are compared, so a later
        // reload of either path cannot disturb the order being checked.
        if (r.path == kHrListPath || r.path == kHrRemindersPath) {
            order.append(r.path);
        }
    }
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.mid(0, 2), (QList<QString>{kHrListPath, kHrRemindersPath}));
    // The first list request is examined, not the latest, since these are the parameters of the
    // start: 50 rows from offset 0.
    const RecordedRequest first = service.requestsTo(u"GET"_s, kHrListPath).first();
    EXPECT_EQ(first.query.queryItemValue(u"limit"_s), u"50"_s);
    EXPECT_EQ(first.query.queryItemValue(u"status"_s), u"ATIVO"_s);
    EXPECT_EQ(first.query.queryItemValue(u"ativo"_s), u"true"_s);
    EXPECT_EQ(first.query.queryItemValue(u"offset"_s), u"0"_s);
    EXPECT_EQ(first.query.queryItemValue(u"include_next_payment"_s), u"true"_s);
    EXPECT_EQ(shownCodes(), (QList<qint64>{7, 15}));
    // The plain digits are how the record with code 7 writes the number.
    EXPECT_EQ(screen->listModel()->index(0).data(EmployeesListModel::SubtitleRole).toString(), u"52998224725"_s);
    EXPECT_FALSE(screen->titleBar()->isHidden()) << "outside the shell the screen has its own title";
    EXPECT_TRUE(visits.isEmpty()) << "no link, no navigation";
}

// The list is emptied before open(), because the first page is read during the start; the message
// then has to be visible and not merely hold the right text.
TEST_F(EmployeesScreenTest, AnEmptyListSaysSo) {
    yard->employees.clear();
    ASSERT_TRUE(open());
    EXPECT_TRUE(screen->messageLabel()->isVisible());
    EXPECT_EQ(screen->messageLabel()->text(), HrTexts::kVazio);
}

// Five keys typed quickly send one search, 300 ms after the last; a search
// answer held until the field was cleared lands on nothing.
TEST_F(EmployeesScreenTest, TypingSendsOneSearchAfterThePauseAndALateAnswerChangesNothing) {
    ASSERT_TRUE(open());
    const int before = lists();
    clickThroughWindow(screen->searchField());
    for (const QString &key : {u"a"_s, u"n"_s, u"a"_s, u" "_s, u"s"_s}) {
        typeThroughWindow(screen.get(), key);
        // Each key is followed by 50 ms, well short of the pause, so the next key has to restart
        // it. A pause counted from the first key would end during the 249 ms below.
        clock.advance(50ms);
        pumpEvents(5ms);
    }
    // The last key already had its 50 ms, so 249 more make 299 and nothing may be sent; the single
    // millisecond further down completes the 300. The pump gives a request sent too early time to
    // be counted.
    clock.advance(249ms);
    pumpEvents(30ms);
    EXPECT_EQ(lists(), before);
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return lists() == before + 1 && !loading(); }));
    EXPECT_EQ(lastList().query.queryItemValue(u"q"_s), u"ana s"_s);
    EXPECT_EQ(shownCodes(), (QList<qint64>{7}));

    // From here list requests stay unanswered. "bruno" is sent and held, then clearing the field
    // sends a second request while the first still waits, which the held count of 2 confirms.
    service.hold(kHrListPath);
    screen->searchField()->setText(u"bruno"_s);
    clock.advance(300ms);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kHrListPath) == 1; }));
    screen->searchField()->clear();
    clock.advance(300ms);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kHrListPath) == 2; }));
    // Picks the held request without a search text, so the newer request is answered before the
    // older one.
    ASSERT_TRUE(service.releaseOne(kHrListPath, [](const RecordedRequest &r) { return r.query.queryItemValue(u"q"_s).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !loading(); }));
    EXPECT_EQ(shownCodes(), (QList<qint64>{7}));
    // Now the older "bruno" answer goes out. The 100 ms let it arrive, so unchanged rows show that
    // it was dropped, and the loading flag must not be left on by it.
    service.release(kHrListPath);
    pumpEvents(100ms);
    EXPECT_EQ(shownCodes(), (QList<qint64>{7}));
    EXPECT_FALSE(loading());
}

// The next page is asked 200 px from the end, not 201; tapping "Colaboradores"
// lists everybody again while the field keeps its text, which the next page
// then carries.
TEST_F(EmployeesScreenTest, PagingByScrollAndTheTabReload) {
    // With the seeded employee this makes 61, which is a first page of 50 and a second of 11.
    addEmployees(60);
    ASSERT_TRUE(open(1100));
    ASSERT_EQ(screen->listModel()->rowCount(), 50);
    QScrollBar *bar = screen->listView()->verticalScrollBar();
    // setValue() clamps to the bar's range. On a short list, maximum minus 201 would fall to 0 and
    // the two positions below would no longer test the distance.
    ASSERT_GT(bar->maximum(), 400);
    const int before = lists();
    bar->setValue(bar->maximum() - 201);
    pumpEvents(30ms);
    EXPECT_EQ(lists(), before);
    bar->setValue(bar->maximum() - 200);
    // Exactly one more read: the scroll must ask for the page at offset 50 once.
    ASSERT_TRUE(waitUntil([&] { return lists() == before + 1 && !loading(); }));
    EXPECT_EQ(lastList().query.queryItemValue(u"offset"_s), u"50"_s);
    EXPECT_EQ(screen->listModel()->rowCount(), 61);

    screen->searchField()->setText(u"func"_s);
    clock.advance(300ms);
    ASSERT_TRUE(waitUntil([&] { return lastList().query.queryItemValue(u"q"_s) == u"func"_s && !loading(); }));
    const int searched = lists();
    QTabBar *tabs = screen->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    ASSERT_TRUE(waitUntil([&] { return lists() == searched + 1 && !loading(); }));
    // The parameter has to be absent; an empty "q" would fail here as well.
    EXPECT_FALSE(lastList().query.hasQueryItem(u"q"_s));
    EXPECT_EQ(screen->searchField()->text(), u"func"_s);
    // The reload brought back the first page, so the end of the list again has a next page to ask
    // for.
    bar = screen->listView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return lists() == searched + 2 && !loading(); }));
    EXPECT_EQ(lastList().query.queryItemValue(u"q"_s), u"func"_s);
}

// "Desligar" sends the record as listed with ativo false; an employee who is
// not "ATIVO" gets no payment dialog and no request.
TEST_F(EmployeesScreenTest, DismissalKeepsTheRecordAndOnlyActiveEmployeesArePaid) {
    // This record has a status and no "ativo" at all. The fake service still lists it, which lets
    // the menu be opened on somebody who is not "ATIVO".
    yard->employees.append(QJsonObject{{"codigo", 30}, {"nome", "Carlos"}, {"status", "DEMITIDO"}});
    ASSERT_TRUE(open());
    // Without this, a row of -1 would aim the menu at an invalid index.
    ASSERT_NE(rowOf(30), -1);
    ASSERT_NO_FATAL_FAILURE(choose(rowOf(30), HrTexts::kMenuPagamento));
    EXPECT_TRUE(waitForSnack(HrTexts::kSomenteAtivos));
    EXPECT_EQ(lastFeedback()->duration, 4000ms);
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    EXPECT_EQ(service.count(u"POST"_s, u"/api/employees/30/payments"_s), 0);

    const int before = lists();
    // Choosing the entry only opens the question; the upsert follows once the dialog with Ana's
    // name is answered.
    ASSERT_NO_FATAL_FAILURE(choose(rowOf(7), HrTexts::kMenuDesligar));
    ASSERT_NO_FATAL_FAILURE(answerRoute(HrTexts::desligarMensagem(u"Ana Souza"_s), HrTexts::kDesligar));
    ASSERT_TRUE(waitForSnack(HrTexts::kDesligado));
    const QJsonObject body = service.lastRequest(u"POST"_s, kHrUpsertPath).json().toObject();
    EXPECT_EQ(body.value("codigo").toInteger(), 7);
    // Compared as a JSON value, since toBool() would also give false for a missing key. The fields
    // below are ones the dismissal does not touch, so they must have come from the listed record.
    EXPECT_EQ(body.value("ativo"), QJsonValue(false));
    EXPECT_EQ(body.value("cpf_cnpj").toString(), u"529.982.247-25"_s);
    EXPECT_EQ(body.value("chave_pix").toString(), u"ana@pix.com"_s);
    EXPECT_EQ(body.value("rua").toString(), u"Rua das Flores"_s);
    EXPECT_EQ(body.value("cidade").toString(), u"Santos"_s);
    // Two further reads of the list follow the dismissal. Waiting for both, and for loading to
    // end, keeps the row check from looking at the old rows.
    ASSERT_TRUE(waitUntil([&] { return lists() >= before + 2 && !loading(); }));
    EXPECT_EQ(rowOf(7), -1) << "the dismissed employee leaves the active list";
}

// A payment from the menu: "1.500" is 1500; a refused answer keeps the dialog
// and its key, the retry carries the same key, and success says so.
TEST_F(EmployeesScreenTest, PaymentFromTheMenuIsRecordedOnceAcrossARetry) {
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(choose(rowOf(7), HrTexts::kMenuPagamento));
    // A closed route may be deleted. QPointer turns null then, so the wait at the end can test it
    // without touching a dead object.
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Registrar pagamento — Ana Souza"_s);
    ASSERT_TRUE(route);
    auto *dialog = route->findChild<EmployeeAddPaymentDialog *>();
    ASSERT_TRUE(dialog);
    // In typed text the point groups thousands. A stored "valor" of "1.500" is read differently:
    // the payments history tests expect 1,50 for it.
    dialog->findChild<FormTextField *>(u"employeeAddPaymentValor"_s)->setText(u"1.500"_s);
    // The picker answers with this date, so it is set before the button is clicked.
    days->date = QDate(2025, 3, 6);
    clickThroughWindow(dialog->findChild<QPushButton *>(u"employeeAddPaymentData"_s));
    ASSERT_TRUE(waitUntil([&] { return dialog->date() == QDate(2025, 3, 6); }));
    auto *tipo = dialog->findChild<QComboBox *>(u"employeeAddPaymentTipo"_s);
    tipo->setCurrentIndex(tipo->findText(u"Adiantamentos"_s));

    const QString path = u"/api/employees/7/payments"_s;
    // 500 makes the service refuse payments until the value is set back to 0.
    yard->paymentStatus = 500;
    QAbstractButton *adicionar = findButton(route, u"Adicionar"_s);
    ASSERT_TRUE(adicionar);
    clickThroughWindow(adicionar);
    ASSERT_TRUE(waitForSnack(u"Falha ao registrar pagamento"_s));
    ASSERT_TRUE(stillOpen(route));
    const RecordedRequest refused = service.lastRequest(u"POST"_s, path);
    const QJsonObject body = refused.json().toObject();
    EXPECT_DOUBLE_EQ(body.value("valor").toDouble(), 1500);
    EXPECT_EQ(body.value("tipo").toString(), u"Adiantamentos"_s);
    // The chosen type travels under both names, "tipo" and "forma_pagamento", with the same text.
    EXPECT_EQ(body.value("forma_pagamento").toString(), u"Adiantamentos"_s);
    // A refusal does not prove that nothing was stored. Sending the same key again lets a service
    // recognise the second request as the same payment.
    const QByteArray key = refused.header("Idempotency-Key");
    EXPECT_FALSE(key.isEmpty());

    yard->paymentStatus = 0;
    // The button can be disabled while the save runs, and a click on a disabled button does
    // nothing, so the retry waits for it.
    ASSERT_TRUE(waitUntil([&] { return adicionar->isEnabled(); }));
    clickThroughWindow(adicionar);
    ASSERT_TRUE(waitForSnack(HrTexts::kPagamentoRegistrado));
    EXPECT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    EXPECT_EQ(service.count(u"POST"_s, path), 2);
    EXPECT_EQ(service.lastRequest(u"POST"_s, path).header("Idempotency-Key"), key);
}

// The reminder's link: 120 ms after the start the dialog shows the forecast
// and the due date, the location drops its query at once, and the payment
// carries the reminder, which is then marked paid.
TEST_F(EmployeesScreenTest, AReminderLinkOpensItsPaymentOnceAndMarksTheReminderPaid) {
    // Set before open(), since the screen gets its location through the callback.
    location = u"/sales/employees?open_payment_for=7&lembrete_id=3&valor_previsto=1234.5&data_vencimento=2025-03-05"_s;
    ASSERT_TRUE(open());
    // Waiting for the start moves no fake time, so 119 ms is one short of the delay and the next
    // millisecond reaches 120.
    clock.advance(119ms);
    pumpEvents(30ms);
    EXPECT_TRUE(visibleRoutes().isEmpty());
    clock.advance(1ms);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Registrar pagamento — Ana Souza"_s);
    ASSERT_TRUE(route);
    // One visit, to the route without its query. With the link's parameters gone from the
    // location, they cannot ask for the same payment again.
    EXPECT_EQ(visits, QStringList{EmployeesScreen::kRoute});
    auto *dialog = route->findChild<EmployeeAddPaymentDialog *>();
    ASSERT_TRUE(dialog);
    // The link writes 1234.5 with a point; the field shows a decimal comma, two decimals and no
    // thousands mark.
    EXPECT_EQ(dialog->findChild<FormTextField *>(u"employeeAddPaymentValor"_s)->text(), u"1234,50"_s);
    EXPECT_EQ(dialog->findChild<QPushButton *>(u"employeeAddPaymentData"_s)->text(), u"2025-03-05"_s);
    auto *tipo = dialog->findChild<QComboBox *>(u"employeeAddPaymentTipo"_s);
    EXPECT_EQ(tipo->count(), 2);

    // Counted before the click, so the read that follows the payment stands apart from the one
    // made at the start.
    const int remindersBefore = service.count(u"GET"_s, kHrRemindersPath);
    clickThroughWindow(findButton(route, u"Adicionar"_s));
    ASSERT_TRUE(waitForSnack(HrTexts::kPagamentoRegistrado));
    const QJsonObject body = service.lastRequest(u"POST"_s, u"/api/employees/7/payments"_s).json().toObject();
    EXPECT_EQ(body.value("lembrete_id").toInteger(), 3);
    EXPECT_DOUBLE_EQ(body.value("valor").toDouble(), 1234.5);
    EXPECT_FALSE(body.contains("tipo")) << "no type chosen";
    // The whole list is compared, so marking the reminder twice or marking another one would fail
    // too.
    EXPECT_EQ(yard->remindersMarkedPaid, QList<qint64>{3});
    EXPECT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kHrRemindersPath) == remindersBefore + 1; }));
    EXPECT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
}

// Neither "abc" nor an empty value is a whole code. No dialog may open, and the location must keep
// its query, since nothing was taken from it.
TEST_F(EmployeesScreenTest, AReminderLinkWithoutAWholeCodeOpensNothing) {
    for (const QString &link : {u"/sales/employees?open_payment_for=abc&lembrete_id=3"_s,
                                u"/sales/employees?open_payment_for=&lembrete_id=3"_s}) {
        location = link;
        ASSERT_TRUE(open());
        // The reminders count in open() covers the whole test, so for the second link the first
        // screen has already met it. This asks the present screen about its own start.
        ASSERT_TRUE(waitUntil([&] { return screen->hasStarted(); }));
        // Well past the 120 ms after which a valid link opens its dialog.
        clock.advance(200ms);
        pumpEvents(30ms);
        EXPECT_TRUE(visibleRoutes().isEmpty()) << link.toStdString();
        EXPECT_TRUE(visits.isEmpty()) << link.toStdString();
        EXPECT_EQ(location, link);
        screen.reset();
    }
}

// A code the list does not hold titles the dialog with the code; with no due
// date "Adicionar" waits for one.
TEST_F(EmployeesScreenTest, AReminderForAnUnlistedCodeShowsTheCodeAndNeedsADate) {
    // The link brings the amount but no due date, so the date is what stops the payment here: the
    // reminder test above pays without a type.
    location = u"/sales/employees?open_payment_for=44&valor_previsto=80"_s;
    ASSERT_TRUE(open());
    clock.advance(120ms);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Registrar pagamento — 44"_s);
    ASSERT_TRUE(route);
    // A dash stands in the date button while there is no date.
    EXPECT_EQ(route->findChild<QPushButton *>(u"employeeAddPaymentData"_s)->text(), u"-"_s);
    clickThroughWindow(findButton(route, u"Adicionar"_s));
    EXPECT_TRUE(stillOpen(route));
    EXPECT_EQ(service.count(u"POST"_s, u"/api/employees/44/payments"_s), 0);
}

// 900 px wide: the dialog; 899: the sheet. "Salvar Status" sends the name and
// the status over the record's own fields, closes and reloads; unchanged it
// sends nothing.
TEST_F(EmployeesScreenTest, DetailsByWidthAndTheStatusChange) {
    ASSERT_TRUE(open(899));
    tapRow(rowOf(7));
    ASSERT_TRUE(waitUntil([] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (route->findChild<QuarvBottomSheet *>()) {
                return true;
            }
        }
        return false;
    }));
    QuarvDialogRoute *sheet = visibleRoutes().last();
    EXPECT_TRUE(sheet->findChild<QWidget *>(u"employeeDetailsSheet"_s));
    auto *sheetTabs = sheet->findChild<EmployeeDetailsTabs *>();
    ASSERT_TRUE(sheetTabs);
    EXPECT_EQ(sheetTabs->tabs()->tabText(0), HrTexts::kSheetDados);
    // Closed without a result, and waited for, so the sheet is gone before its screen is destroyed
    // and the wider one opened.
    sheet->closeWith(std::nullopt);
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    screen.reset();

    ASSERT_TRUE(open(900));
    tapRow(rowOf(7));
    QPointer<QuarvDialogRoute> route = waitForDetailsDialog();
    ASSERT_TRUE(route);
    EXPECT_TRUE(route->findChild<QWidget *>(u"employeeDetailsDialog"_s));
    auto *data = route->findChild<EmployeeDataView *>();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->statusBox()->currentText(), u"ATIVO"_s);

    // The status box still shows the stored "ATIVO", so saving has nothing to send. The short pump
    // lets a request sent by mistake reach the count.
    const int upserts = service.count(u"POST"_s, kHrUpsertPath);
    clickThroughWindow(data->saveButton());
    pumpEvents(40ms);
    EXPECT_EQ(service.count(u"POST"_s, kHrUpsertPath), upserts);

    data->statusBox()->setCurrentIndex(data->statusBox()->findText(u"AFASTADO"_s));
    const int before = lists();
    clickThroughWindow(data->saveButton());
    ASSERT_TRUE(waitForSnack(HrTexts::kStatusAtualizado));
    const QJsonObject body = service.lastRequest(u"POST"_s, kHrUpsertPath).json().toObject();
    EXPECT_EQ(body.value("nome").toString(), u"Ana Souza"_s);
    EXPECT_EQ(body.value("status").toString(), u"AFASTADO"_s);
    // The status change does not touch the Pix key; its presence shows that the listed record went
    // along.
    EXPECT_EQ(body.value("chave_pix").toString(), u"ana@pix.com"_s);
    EXPECT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return lists() >= before + 2 && !loading(); }));
}

// "FERIAS" is not among the box's choices, so the index is -1 and no status may be shown as if it
// were the stored one. Saving in that state sends nothing.
TEST_F(EmployeesScreenTest, AStatusOutsideTheThreeStartsWithNoneChosenAndAFailureKeepsTheDetails) {
    yard->employees = {QJsonObject{{"codigo", 31}, {"nome", "Dora"}, {"status", "FERIAS"}}};
    ASSERT_TRUE(open(1100));
    tapRow(0);
    QPointer<QuarvDialogRoute> route = waitForDetailsDialog();
    ASSERT_TRUE(route);
    auto *data = route->findChild<EmployeeDataView *>();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->statusBox()->currentIndex(), -1);
    const int upserts = service.count(u"POST"_s, kHrUpsertPath);
    clickThroughWindow(data->saveButton());
    pumpEvents(40ms);
    EXPECT_EQ(service.count(u"POST"_s, kHrUpsertPath), upserts);

    yard->upsertStatus = 500;
    // Any listed status differs from the stored one, so this save does go out and meets the
    // refusal set above. The details stay open, so the choice can be sent again.
    data->statusBox()->setCurrentIndex(0);
    clickThroughWindow(data->saveButton());
    ASSERT_TRUE(waitForSnack(HrTexts::kFalhaStatus));
    EXPECT_TRUE(stillOpen(route));
}

// "Pagamentos" is the year's history, read when first shown and again on
// every later tap.
TEST_F(EmployeesScreenTest, ThePaymentsTabReloadsWhenTappedAgain) {
    ASSERT_TRUE(open());
    // Registered after the start but before the tab is tapped, which is when the history is first
    // read.
    service.on(u"GET"_s, u"/api/finance/employee-payments"_s, FakeReply::json(QJsonArray{}));
    const QString path = u"/api/finance/employee-payments"_s;
    QTabBar *tabs = screen->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    // The tab is tested for null first, as the wait can run before it has been built.
    ASSERT_TRUE(waitUntil([&] { return screen->paymentsHistoryTab() && service.count(u"GET"_s, path) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !screen->paymentsHistoryTab()->state().loading; }));
    // The tab is already the current one, and QTabBar emits currentChanged only when the index
    // changes. The reload therefore has to come from the click itself. The first read was waited
    // for, so the count of 2 belongs to this tap.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(waitUntil([&] { return service.count(u"GET"_s, path) == 2; }));
}
