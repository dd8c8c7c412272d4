// The employees list against the loopback fake service: what a load asks
// for, the merges of one person's records, paging, overlapping loads, and the
// writes with their reloads.
#include "async_helpers.h"
#include "seeded_yard_employees.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/employees/controller/employees_controller.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the employees controller against a fake service and checks both sides: the requests that
// went out and the state left behind. The fixture seeds a shared set of employees that tests
// change between calls, so the next load sees the change. Loads either replace the list or append
// a page at the offset, and accepted writes trigger a fresh load. Tests of overlapping loads hold
// replies in the service and release them in a chosen order.
const QString kEmployeesListPath = u"/api/employees"_s;

// One active employee as the list route returns it. The cpf_cnpj key is present even when no
// number is given.
QJsonObject listedEmployee(qint64 code, const QString &nome, const QString &cpf = {}) {
    return QJsonObject{{"codigo", code}, {"nome", nome}, {"cpf_cnpj", cpf}, {"ativo", true}};
}

// Keeps the list order, so a comparison checks sorting as well as content. A missing code becomes
// -1 and would show up in the result instead of vanishing.
QList<qint64> employeeCodesOf(const QList<Employee> &employees) {
    QList<qint64> codes;
    for (const Employee &e : employees) {
        codes.append(e.codigo.value_or(-1));
    }
    return codes;
}

class EmployeesControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function. This wrapper also
        // stops here, before the session and the seed are set up on a fixture that did not start.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        yard = seedYardEmployees(service);
    }

    // Shared with the fake service's handlers: changing its lists or status fields in a test
    // alters the answers to later requests.
    std::shared_ptr<YardEmployees> yard;
};

}  // namespace

TEST_F(EmployeesControllerTest, FirstPageAsksForActiveEmployeesAndMergesOnePersonsRecords) {
    // Six rows come back and three remain. The row without a code and the one whose code is text
    // are dropped, and codes 12 and 7 are one person because their CPFs hold the same digits once
    // the punctuation is ignored.
    yard->employees = {
        listedEmployee(20, u"Zeca"_s),
        listedEmployee(12, u" Ana Souza "_s, u"529.982.247-25"_s),
        listedEmployee(15, u"Bruno"_s),
        listedEmployee(7, u"Ana Souza"_s, u"52998224725"_s),
        QJsonObject{{"nome", "Sem codigo"}, {"ativo", true}},
        QJsonObject{{"codigo", "x1"}, {"nome", "Codigo texto"}, {"ativo", true}},
    };
    EmployeesController controller{SalesLocalDataSource{}};
    runTask(controller.loadEmployees());

    const RecordedRequest sent = service.lastRequest(u"GET"_s, kEmployeesListPath);
    EXPECT_EQ(sent.query.queryItemValue(u"limit"_s), u"50"_s);
    EXPECT_EQ(sent.query.queryItemValue(u"status"_s), u"ATIVO"_s);
    EXPECT_EQ(sent.query.queryItemValue(u"ativo"_s), u"true"_s);
    EXPECT_EQ(sent.query.queryItemValue(u"offset"_s), u"0"_s);
    EXPECT_EQ(sent.query.queryItemValue(u"include_next_payment"_s), u"true"_s);
    // Without a search the parameter is left out altogether, not sent empty.
    EXPECT_FALSE(sent.query.hasQueryItem(u"q"_s));

    // Sorted by name (" Ana" with its blank sorts first), then code 7 takes
    // code 12's place.
    EXPECT_EQ(employeeCodesOf(controller.state().employees), (QList<qint64>{7, 15, 20}));
    EXPECT_FALSE(controller.state().loading);
    EXPECT_FALSE(controller.state().error);
    // Paging continues from the rows received, not from the rows shown. Counting the 3 entries
    // left would make the next page start at 3 and read half of this one again.
    EXPECT_EQ(controller.offset(), 6) << "the offset counts the page before the merges";
}

// Calls the merge directly, with no request involved. Merging comes first and the filter works on
// what is left, so a record that lost its place can no longer be found by its own data.
TEST_F(EmployeesControllerTest, MergesAndTheSearchFilter) {
    const auto e = [](qint64 code, const char *nome, std::optional<QString> cpf = std::nullopt,
                      std::optional<QString> cidade = std::nullopt) {
        Employee out;
        out.codigo = code;
        out.nome = QString::fromUtf8(nome);
        out.cpfCnpj = std::move(cpf);
        out.cidade = std::move(cidade);
        return out;
    };
    // The helper needs a code, so it is removed afterwards. This record appears in none of the
    // expected lists, not even the unfiltered one.
    Employee noCode = e(0, "Sem codigo");
    noCode.codigo.reset();
    // Without a filter seven records become three. Carla 9 stays apart from Carla 4 despite the
    // same name, because their CPF digits differ (222 and 111). A replacement takes over the
    // position of the record it replaces, hence the order 4, 3, 9.
    const QList<Employee> combined = {
        e(5, "Carla", u"111"_s, u"Santos"_s), e(5, "Carla outra"), noCode, e(8, "Dario", u"abc"_s),
        e(3, "DARIO", u"-"_s), e(9, "Carla", u"222"_s), e(4, "Carla", u"1.1.1"_s, u"Guarujá"_s),
    };
    struct Case {
        std::optional<QString> q;
        QList<qint64> codes;
    };
    const Case cases[] = {
        // The repeated code 5 is dropped; "Dario" without CPF digits merges
        // with "DARIO" (lower code 3); Carla 4 replaces 5 (same digits 111).
        {std::nullopt, {4, 3, 9}},
        {u"   "_s, {4, 3, 9}},
        {u" carla "_s, {4, 9}},
        {u"1.1"_s, {4}},
        {u"GUARU"_s, {4}},
        {u"santos"_s, {}},  // the city of the record that was replaced
        {u"xyz"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.q.value_or(u"<none>"_s).toStdString());
        EXPECT_EQ(employeeCodesOf(EmployeesController::mergeAndFilter(combined, c.q)), c.codes);
    }
}

TEST_F(EmployeesControllerTest, PagesAppendAtTheOffsetUntilAnEmptyPage) {
    yard->employees.clear();
    for (int i = 0; i < 60; ++i) {
        // The number is padded to three digits so that sorting by name gives numeric order.
        // Unpadded, "Func 10" would come before "Func 2" and the index checks below would not
        // hold.
        yard->employees.append(listedEmployee(i + 1, u"Func %1"_s.arg(i + 1, 3, 10, QChar(u'0'))));
    }
    EmployeesController controller{SalesLocalDataSource{}};
    runTask(controller.loadEmployees());
    ASSERT_EQ(controller.state().employees.size(), 50);
    EXPECT_EQ(controller.offset(), 50);

    // A repeat of a listed code on the next page keeps the earlier entry.
    QJsonObject repeat = listedEmployee(3, u"Outro nome"_s);
    // Placed at index 50, the repeat is the first row of the second page. That page has 11 rows,
    // the repeat and codes 51 to 60, so the list grows by 10 to 60 while the offset grows by 11 to
    // 61.
    yard->employees.insert(50, repeat);
    runTask(controller.loadMoreEmployees(QString()));
    EXPECT_EQ(service.lastRequest(u"GET"_s, kEmployeesListPath).query.queryItemValue(u"offset"_s), u"50"_s);
    EXPECT_EQ(controller.state().employees.size(), 60);
    EXPECT_EQ(controller.state().employees.at(2).nome, u"Func 003"_s);
    EXPECT_EQ(controller.offset(), 61);
    // A page shorter than the limit does not end the paging. It takes the empty page of the next
    // call to do that.
    EXPECT_TRUE(controller.hasMore());

    runTask(controller.loadMoreEmployees(QString()));
    EXPECT_FALSE(controller.hasMore());
    const int asked = service.count(u"GET"_s, kEmployeesListPath);
    runTask(controller.loadMoreEmployees(QString()));
    EXPECT_EQ(service.count(u"GET"_s, kEmployeesListPath), asked) << "no page after an empty one";
    EXPECT_EQ(controller.state().employees.size(), 60);

    // A new search starts the paging over.
    runTask(controller.loadEmployees(u"Func 00"_s));
    EXPECT_EQ(service.lastRequest(u"GET"_s, kEmployeesListPath).query.queryItemValue(u"offset"_s), u"0"_s);
    // Matches Func 001 to Func 009. The nine replace the 60 listed before, and the end reached by
    // the earlier paging is forgotten.
    EXPECT_EQ(controller.state().employees.size(), 9);
    EXPECT_TRUE(controller.hasMore());
}

TEST_F(EmployeesControllerTest, NoSecondPageWhileALoadRuns) {
    yard->employees = {listedEmployee(1, u"Ana"_s)};
    EmployeesController controller{SalesLocalDataSource{}};
    runTask(controller.loadEmployees());
    service.hold(kEmployeesListPath);
    // Started with spawn because the reply is held: runTask would wait for an answer that is
    // released only further down.
    spawn(controller.loadMoreEmployees(QString()));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kEmployeesListPath) == 1; }));
    EXPECT_TRUE(controller.state().loading);
    // Returns at once because a load is already running. Had it sent a request, that would be held
    // too and the count on the next line would be 2.
    runTask(controller.loadMoreEmployees(QString()));
    EXPECT_EQ(service.heldCount(kEmployeesListPath), 1);
    service.release(kEmployeesListPath);
    // Lets the spawned load finish while the local controller it works on still exists.
    ASSERT_TRUE(waitUntil([&] { return !controller.state().loading; }));
}

TEST_F(EmployeesControllerTest, AnOutrunSearchAnswerChangesNeitherTheListNorTheOffset) {
    yard->employees.clear();
    for (int i = 0; i < 3; ++i) {
        yard->employees.append(listedEmployee(i + 1, u"Nome %1"_s.arg(i + 1)));
    }
    yard->employees.append(listedEmployee(9, u"Zilda"_s));
    EmployeesController controller{SalesLocalDataSource{}};
    // A search held by the service, then the field cleared.
    service.hold(kEmployeesListPath);
    spawn(controller.loadEmployees(u"zil"_s));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kEmployeesListPath) == 1; }));
    // Unlike a further page, a new load is not turned away while another runs: both requests are
    // now waiting in the service.
    spawn(controller.loadEmployees());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kEmployeesListPath) == 2; }));
    // Answers the newer request first, picked out by its missing search parameter. The older "zil"
    // request stays held.
    ASSERT_TRUE(service.releaseOne(kEmployeesListPath, [](const RecordedRequest &r) {
        return !r.query.hasQueryItem(u"q"_s);
    }));
    ASSERT_TRUE(waitUntil([&] { return !controller.state().loading; }));
    ASSERT_EQ(controller.state().employees.size(), 4);
    ASSERT_EQ(controller.offset(), 4);

    // Now the outrun answer arrives. If it were applied, the search result would replace the four
    // entries and move the offset.
    service.release(kEmployeesListPath);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kEmployeesListPath) == 0; }));
    // The held count drops as soon as the service lets go, which can be before the controller has
    // handled the reply. Nothing visible should change, so there is no condition to wait for and
    // the event loop is simply run for a while.
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(controller.state().employees.size(), 4);
    EXPECT_EQ(controller.offset(), 4);
    EXPECT_FALSE(controller.state().loading);
}

// A refused read or an answer that is no list is a failure, not "no employees":
// the list stays, the error shows, and the paging stays where it was.
TEST_F(EmployeesControllerTest, AFailedReadKeepsTheListShowsTheErrorAndKeepsThePaging) {
    EmployeesController controller{SalesLocalDataSource{}};
    runTask(controller.loadEmployees());
    const QList<Employee> listed = controller.state().employees;
    ASSERT_FALSE(listed.isEmpty());
    const int offset = controller.offset();
    // The second reply is valid JSON without an error status, but it wraps the rows in an object
    // where the controller expects a plain array. Its empty "items" must not be taken for the
    // empty page that ends the paging.
    for (const FakeReply &reply : {FakeReply::json(QJsonObject{{"message", "x"}}, 500),
                                   FakeReply::json(QJsonObject{{"items", QJsonArray{}}})}) {
        service.on(u"GET"_s, kEmployeesListPath, reply);
        runTask(controller.loadMoreEmployees(QString()));
        EXPECT_EQ(controller.state().employees, listed);
        EXPECT_EQ(controller.state().error, EmployeesController::kLoadFailed);
        EXPECT_FALSE(controller.state().loading);
        EXPECT_EQ(controller.offset(), offset);
        // A failure must not count as the end of the list. If it did, one bad answer would block
        // every further page until a new load.
        EXPECT_TRUE(controller.hasMore()) << "the next scroll asks the page again";
    }
}

TEST_F(EmployeesControllerTest, APaymentIsSentOnlyForActiveEmployeesAndSettlesItsReminder) {
    yard->employees.append(
        QJsonObject{{"codigo", 9}, {"nome", "Bruno Lima"}, {"ativo", true}, {"status", "ATIVO"}});
    EmployeesController controller{SalesLocalDataSource{}};
    runTask(controller.loadEmployees());
    // A listed employee whose status is not ATIVO (the list is the service's;
    // the flag is checked again here).
    QList<Employee> listed = controller.state().employees;
    // Only the controller's copy is changed. The service still has code 9 as ATIVO, so the refusal
    // below can come only from the check on the listed status.
    for (Employee &e : listed) {
        if (e.codigo == 9) {
            e.status = u"DEMITIDO"_s;
        }
    }
    controller.setState(controller.state().copyWith(false, listed));
    const QDateTime paidAt(QDate(2025, 3, 7), QTime(10, 0));
    EXPECT_FALSE(runTask(controller.addPayment(9, paidAt, std::nullopt, u"PIX"_s, u"marta"_s, 100)));
    // Refused before anything is sent: the service sees no request for this employee.
    EXPECT_EQ(service.count(u"POST"_s, u"/api/employees/9/payments"_s), 0);

    // Taken after the first load so that the checks below count just the reads caused by payments.
    const int readsBefore = service.count(u"GET"_s, kEmployeesListPath);
    EXPECT_TRUE(runTask(controller.addPayment(7, paidAt, u"vale"_s, u"Adiantamentos"_s, u"marta"_s, 1500, 3,
                                              u"key-1"_s)));
    const RecordedRequest post = service.lastRequest(u"POST"_s, u"/api/employees/7/payments"_s);
    EXPECT_EQ(post.header("Idempotency-Key"), "key-1");
    const QJsonObject body = post.json().toObject();
    EXPECT_EQ(body.value("valor").toDouble(), 1500.0);
    EXPECT_EQ(body.value("tipo").toString(), u"Adiantamentos"_s);
    // Both tipo and forma_pagamento carry the fourth argument, "Adiantamentos". The "vale" passed
    // before it does not end up in either.
    EXPECT_EQ(body.value("forma_pagamento").toString(), u"Adiantamentos"_s);
    EXPECT_EQ(body.value("usuario_login").toString(), u"marta"_s);
    EXPECT_EQ(body.value("lembrete_id").toInteger(), 3);
    // Reminder 3, passed along with the payment, is marked paid once the payment has been
    // accepted.
    EXPECT_EQ(yard->remindersMarkedPaid, (QList<qint64>{3}));
    EXPECT_EQ(service.count(u"GET"_s, kEmployeesListPath), readsBefore + 1) << "an accepted payment reloads";

    // A code that is not listed is sent; a refused payment neither reloads nor
    // settles a reminder.
    yard->paymentStatus = 500;
    // Code 55 is not in the list, so there is no status to refuse it by and the request goes out.
    // The service answers 500, so reminder 4 stays open and the list is not read again.
    EXPECT_FALSE(runTask(controller.addPayment(55, paidAt, std::nullopt, std::nullopt, u"marta"_s, 10, 4)));
    EXPECT_EQ(service.count(u"POST"_s, u"/api/employees/55/payments"_s), 1);
    EXPECT_EQ(yard->remindersMarkedPaid, (QList<qint64>{3}));
    EXPECT_EQ(service.count(u"GET"_s, kEmployeesListPath), readsBefore + 1);
}

TEST_F(EmployeesControllerTest, WritesReloadOnlyWhenTheyWereAccepted) {
    EmployeesController controller{SalesLocalDataSource{}};
    // Starts with a search on purpose: the check after the first write can then tell a reload
    // without a search from one that repeats the last search.
    runTask(controller.loadEmployees(u"ana"_s));
    const int reads = service.count(u"GET"_s, kEmployeesListPath);

    // No code means a new employee. The fake service stores it under code 100, which the reload
    // brings into the list and the delete below uses.
    EXPECT_TRUE(runTask(controller.upsertEmployee(std::nullopt, QVariantMap{{u"nome"_s, u"Caio"_s}})));
    EXPECT_EQ(service.count(u"GET"_s, kEmployeesListPath), reads + 1);
    EXPECT_FALSE(service.lastRequest(u"GET"_s, kEmployeesListPath).query.hasQueryItem(u"q"_s))
        << "a write reloads from the first page without a search";
    EXPECT_TRUE(employeeCodesOf(controller.state().employees).contains(100));

    yard->upsertStatus = 500;
    EXPECT_FALSE(runTask(controller.upsertEmployee(7, QVariantMap{{u"nome"_s, u"Ana"_s}})));
    EXPECT_EQ(service.count(u"GET"_s, kEmployeesListPath), reads + 1);

    // An empty result means the delete was accepted; a refusal returns the message to show. In the
    // second call 404 is an employee code that does not exist, not a status.
    EXPECT_EQ(runTask(controller.deleteEmployee(100)), std::nullopt);
    EXPECT_EQ(service.count(u"GET"_s, kEmployeesListPath), reads + 2);
    EXPECT_FALSE(employeeCodesOf(controller.state().employees).contains(100));
    EXPECT_EQ(runTask(controller.deleteEmployee(404)), u"Nao encontrado"_s);
    EXPECT_EQ(service.count(u"GET"_s, kEmployeesListPath), reads + 2);

    yard->payments = {QJsonObject{{"id", 1}, {"codigo_funcionario", 7}, {"valor", 10}}};
    EXPECT_EQ(runTask(controller.fetchPaymentsFor(7)).size(), 1);
    // Replaces the seeded answer for this route. A failed read of payments gives an empty list, so
    // the caller cannot tell it from an employee without payments. The employees list, by
    // contrast, keeps its rows and sets an error.
    service.on(u"GET"_s, u"/api/employees/7/payments"_s, FakeReply::empty(500));
    EXPECT_TRUE(runTask(controller.fetchPaymentsFor(7)).isEmpty());
}

TEST_F(EmployeesControllerTest, TheControllerBelongsToOneSession) {
    AppScope &session = AppScope::root().beginSession();
    EmployeesController &first = employeesControllerProvider(session);
    // Asking through the root scope gives the very same object as asking through the session, so
    // both share one list.
    EXPECT_EQ(&employeesControllerProvider(AppScope::root()), &first);
    runTask(first.loadEmployees());
    ASSERT_FALSE(first.state().employees.isEmpty());

    // A unit switch starts over with an empty list.
    AppScope &renewed = AppScope::root().renewSession();
    // Taken from the scope that renewSession returned. The earlier references belong to the
    // session it replaced and are not used past this point.
    EmployeesController &next = employeesControllerProvider(renewed);
    EXPECT_TRUE(next.state().employees.isEmpty());
    // The root scope is global to the process, so the session is closed here to keep it from
    // reaching the next test.
    AppScope::root().endSession();
}
