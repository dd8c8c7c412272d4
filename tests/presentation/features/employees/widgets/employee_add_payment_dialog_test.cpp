/*
 * Drives the dialog that registers an employee's payment, from opening it to the POST it sends,
 * and checks the fields, the request body, the idempotency key and the bool it ends with. Each
 * test starts the dialog's coroutine through open(), acts on its widgets, and then waits until the
 * coroutine has stored its result. The fake service records the requests, and the yard behind it
 * decides whether a payment is accepted, so a test sets the wanted status before it presses
 * "Adicionar". A refused payment leaves the same dialog open, which is how the retries are tested.
 */
#include "presentation/features/employees/employees_test_fixture.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "seeded_yard_employees.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/widgets/employee_add_payment_dialog.h"
#include "presentation/widgets/form_text_field.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using AddDialogTexts = EmployeeAddPaymentTexts;

class EmployeeAddPaymentDialogTest : public EmployeesTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside a called function only returns from that function; the wrapper
        // makes it end this SetUp too. The base runs first because the yard is seeded into its
        // service.
        ASSERT_NO_FATAL_FAILURE(EmployeesTestFixture::SetUp());
        yard = seedYardEmployees(service);
        controller.emplace(SalesLocalDataSource{});
        ASSERT_NO_FATAL_FAILURE(showWindow(window));
    }

    void TearDown() override {
        EmployeesTestFixture::TearDown();
    }

    // Gives null when no dialog with an "Adicionar" button appears, or when the route holds no
    // such dialog, so callers assert on it before use.
    EmployeeAddPaymentDialog *open(EmployeeAddPaymentRequest request) {
        // A test may open a second dialog; without the reset, finished() would be true at once
        // with the first one's answer.
        result.reset();
        running.emplace(keepResult(registrarPagamentoColaborador(&window, *controller, std::move(request)), &result));
        QuarvDialogRoute *route = waitForRoute(AddDialogTexts::kAdicionar);
        return route ? route->findChild<EmployeeAddPaymentDialog *>() : nullptr;
    }

    // The object names share a prefix, so "Valor" finds employeeAddPaymentValor.
    static FormTextField *field(QWidget *dialog, const QString &name) {
        return dialog->findChild<FormTextField *>(u"employeeAddPayment"_s + name);
    }
    static QComboBox *tipo(QWidget *dialog) { return dialog->findChild<QComboBox *>(u"employeeAddPaymentTipo"_s); }
    static QAbstractButton *data(QWidget *dialog) {
        return dialog->findChild<QAbstractButton *>(u"employeeAddPaymentData"_s);
    }

    // Sets the day the fake picker will answer, then clicks and waits until it has been asked once
    // more. The count is read before the click so that this request is told apart from earlier
    // ones. It asserts inside, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void pickDay(QWidget *dialog, QDate day) {
        days->date = day;
        const int asked = days->asked;
        clickThroughWindow(data(dialog));
        ASSERT_TRUE(waitUntil([&] { return days->asked == asked + 1; }));
    }

    // Finds the button by its text, which is "Salvando..." during a save, so an earlier save has
    // to end before this is called again.
    void add(QWidget *dialog) { clickThroughWindow(findButton(dialog, AddDialogTexts::kAdicionar)); }

    int paymentPosts() const { return service.count(u"POST"_s, u"/api/employees/7/payments"_s); }

    // A static function with parameters, because a coroutine keeps its parameters in its own frame
    // across suspension. The out pointer has to stay valid until the task ends; here it is the
    // fixture's result.
    static QCoro::Task<> keepResult(QCoro::Task<bool> task, std::optional<bool> *out) {
        *out = co_await std::move(task);
    }

    // Tells "still open" from "closed with false": a cancelled dialog has finished too, with the
    // value false.
    bool finished() const { return result.has_value(); }

    // Declared before usingClock, which holds its address: members are built in this order and
    // destroyed in reverse.
    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(15, 30))};
    ScopedClock usingClock{&clock};
    std::shared_ptr<YardEmployees> yard;
    // Made once the fixture points the service client at the fake.
    std::optional<EmployeesController> controller;
    QWidget window;
    std::optional<QCoro::Task<>> running;
    std::optional<bool> result;
};

}  // namespace

// "1.500" is fifteen hundred; the payment carries the type as tipo and
// forma_pagamento and a key. Refused, the dialog keeps what was typed and the
// next "Adicionar" sends the same key; accepted, it closes with true.
TEST_F(EmployeeAddPaymentDialogTest, RetryAfterARefusalKeepsTheInputAndTheKey) {
    // Guarded, because the dialog goes away once the payment is accepted.
    QPointer<EmployeeAddPaymentDialog> dialog = open({.codigo = 7});
    ASSERT_TRUE(dialog);
    field(dialog, u"Valor"_s)->setText(u"1.500"_s);
    ASSERT_NO_FATAL_FAILURE(pickDay(dialog, QDate(2025, 3, 5)));
    EXPECT_EQ(data(dialog)->text(), u"2025-03-05"_s);
    tipo(dialog)->setCurrentIndex(tipo(dialog)->findText(u"Adiantamentos"_s));
    field(dialog, u"Observacao"_s)->setText(u"  vale  "_s);

    yard->paymentStatus = 500;
    // Holding the answer keeps the dialog in its saving state long enough to be checked; it has to
    // be set before the click.
    service.hold(u"/api/employees/7/payments"_s);
    add(dialog);
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(u"/api/employees/7/payments"_s) == 1; }));
    // Waiting for the answer: "Salvando...", nothing can be sent or cancelled.
    EXPECT_TRUE(dialog->isSaving());
    EXPECT_TRUE(findButton(dialog, u"Salvando..."_s));
    // A second add() during the save returns a task that is already done. The count of one POST
    // below shows that it sent nothing.
    QCoro::Task<> again = dialog->add();
    EXPECT_TRUE(again.isReady());
    service.release(u"/api/employees/7/payments"_s);
    ASSERT_TRUE(waitForSnack(AddDialogTexts::kFalha));
    ASSERT_TRUE(waitUntil([&] { return dialog && !dialog->isSaving(); }));
    EXPECT_EQ(paymentPosts(), 1);
    EXPECT_FALSE(finished());
    EXPECT_EQ(field(dialog, u"Valor"_s)->text(), u"1.500"_s);
    EXPECT_EQ(tipo(dialog)->currentText(), u"Adiantamentos"_s);
    EXPECT_EQ(dialog->date(), QDate(2025, 3, 5));

    // Copied before the retry, after which lastRequest answers with the second POST.
    const RecordedRequest first = service.lastRequest(u"POST"_s, u"/api/employees/7/payments"_s);
    const QByteArray key = first.header("Idempotency-Key");
    EXPECT_FALSE(key.isEmpty());
    const QJsonObject body = first.json().toObject();
    EXPECT_DOUBLE_EQ(body.value(u"valor"_s).toDouble(), 1500);
    EXPECT_EQ(body.value(u"tipo"_s).toString(), u"Adiantamentos"_s);
    EXPECT_EQ(body.value(u"forma_pagamento"_s).toString(), u"Adiantamentos"_s);
    // Typed as "  vale  " and sent without the outer spaces.
    EXPECT_EQ(body.value(u"observacao"_s).toString(), u"vale"_s);
    EXPECT_EQ(body.value(u"usuario_login"_s).toString(), u"rh.maria"_s);
    // Only the day is compared; whatever follows it in the text is left open.
    EXPECT_TRUE(body.value(u"data_pagamento"_s).toString().startsWith(u"2025-03-05"_s));
    EXPECT_FALSE(body.contains(u"lembrete_id"_s));

    // 0 lifts the forced failure, so the next POST is accepted.
    yard->paymentStatus = 0;
    add(dialog);
    ASSERT_TRUE(waitUntil([this] { return finished(); }));
    // result is an optional: this fails both for false and for a dialog that never answered.
    EXPECT_EQ(result, true);
    EXPECT_EQ(paymentPosts(), 2);
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/employees/7/payments"_s).header("Idempotency-Key"), key);
    // Two POSTs went out under one key, and one payment is stored.
    EXPECT_EQ(yard->payments.size(), 1);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

// Without an amount above 0 or without a date nothing is sent and the dialog
// stays; "Cancelar" closes with false.
TEST_F(EmployeeAddPaymentDialogTest, NothingIsSentWithoutAnAmountAndADate) {
    QPointer<EmployeeAddPaymentDialog> dialog = open({.codigo = 7});
    ASSERT_TRUE(dialog);
    EXPECT_EQ(data(dialog)->text(), u"-"_s);
    EXPECT_EQ(tipo(dialog)->currentIndex(), -1);
    EXPECT_TRUE(field(dialog, u"Valor"_s)->text().isEmpty());

    // A valid amount with no date yet, so this first click is refused for the date alone.
    field(dialog, u"Valor"_s)->setText(u"250"_s);
    add(dialog);
    for (const QString &valor : {u""_s, u"0"_s, u"-5"_s, u"abc"_s, u"1.500,50,1"_s}) {
        field(dialog, u"Valor"_s)->setText(valor);
        // True on the first pass only. From then on the date is set, and the amount is the one
        // reason left to refuse.
        if (!dialog->date()) {
            ASSERT_NO_FATAL_FAILURE(pickDay(dialog, QDate(2025, 3, 6)));
        }
        add(dialog);
    }
    // There is no event to wait for when nothing should happen, so a stray POST gets 50 ms to show
    // up before the count.
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(paymentPosts(), 0);
    // Refused input does not even create a key.
    EXPECT_FALSE(dialog->idempotencyKey().has_value());
    EXPECT_TRUE(stillOpen(waitForRoute(AddDialogTexts::kAdicionar)));

    clickThroughWindow(findButton(dialog, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([this] { return finished(); }));
    EXPECT_EQ(result, false);
    EXPECT_EQ(paymentPosts(), 0);
}

// The amount is read to the centavo: a thousandth of a real, an exponent and
// an amount above the payment's ceiling are refused in the field with
// nothing sent; "1.234,56" goes out as exactly 1234.56.
TEST_F(EmployeeAddPaymentDialogTest, TheAmountIsReadToTheCentavoWithinTheCeiling) {
    QPointer<EmployeeAddPaymentDialog> dialog = open({.codigo = 7});
    ASSERT_TRUE(dialog);
    // With the date set first, a refusal below can only come from the amount.
    ASSERT_NO_FATAL_FAILURE(pickDay(dialog, QDate(2025, 3, 6)));
    FormTextField *valor = field(dialog, u"Valor"_s);
    // Types as a user would, through the window. Selecting everything first makes the new text
    // replace the previous amount, and the last check shows that the field took each character
    // unchanged.
    const auto typeAmount = [&](const QString &text) {
        valor->lineEdit()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return valor->lineEdit()->hasFocus(); }));
        valor->lineEdit()->selectAll();
        typeThroughWindow(valor->window(), text);
        ASSERT_EQ(valor->text(), text);
    };
    // The first two have three decimals, the third is an exponent, and the last is one centavo
    // over a million.
    for (const QString &refused : {u"0,001"_s, u"12,345"_s, u"1e3"_s, u"1.000.000,01"_s}) {
        ASSERT_NO_FATAL_FAILURE(typeAmount(refused));
        add(dialog);
        ASSERT_TRUE(waitUntil([&] { return valor->errorText() == u"Valor inválido."_s; }))
            << refused.toStdString();
        EXPECT_EQ(paymentPosts(), 0) << refused.toStdString();
        EXPECT_TRUE(stillOpen(waitForRoute(AddDialogTexts::kAdicionar)));
    }

    ASSERT_NO_FATAL_FAILURE(typeAmount(u"1.234,56"_s));
    add(dialog);
    ASSERT_TRUE(waitUntil([this] { return finished(); }));
    EXPECT_EQ(result, true);
    // Searched as raw bytes, since parsing to a double would hide a number written as
    // 1234.5599999.
    const QByteArray body = service.lastRequest(u"POST"_s, u"/api/employees/7/payments"_s).body;
    EXPECT_TRUE(body.contains("\"valor\":1234.56")) << body.toStdString();
}

// A suggestion fills in the name, the amount with two decimals and the date;
// "Outros" sends the trimmed "Especifique" text, and no type at all sends none.
TEST_F(EmployeeAddPaymentDialogTest, FilledInDialogAndTypedTypes) {
    QPointer<EmployeeAddPaymentDialog> dialog =
        open({.codigo = 7, .nome = u"Ana Souza"_s, .valorPrevisto = 1234.5, .dataVencimento = QDate(2025, 3, 7)});
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(routeShows(waitForRoute(AddDialogTexts::kAdicionar), AddDialogTexts::kTitulo + u"Ana Souza"_s));
    // Written with a decimal comma and no thousands dot: 1234.5 becomes "1234,50".
    EXPECT_EQ(field(dialog, u"Valor"_s)->text(), u"1234,50"_s);
    EXPECT_EQ(data(dialog)->text(), u"2025-03-07"_s);
    QStringList offered;
    for (int i = 0; i < tipo(dialog)->count(); ++i) {
        offered.append(tipo(dialog)->itemText(i));
    }
    EXPECT_EQ(offered, (QStringList{u"Salário"_s, u"Adiantamentos"_s, u"Bônus"_s, u"Outros"_s}));

    FormTextField *especifique = field(dialog, u"Especifique"_s);
    // The field exists from the start and is merely hidden until "Outros" is chosen.
    EXPECT_FALSE(especifique->isVisible());
    tipo(dialog)->setCurrentIndex(tipo(dialog)->findText(u"Outros"_s));
    EXPECT_TRUE(especifique->isVisible());
    especifique->setText(u"  Vale transporte "_s);
    add(dialog);
    ASSERT_TRUE(waitUntil([this] { return finished(); }));
    QJsonObject body = service.lastRequest(u"POST"_s, u"/api/employees/7/payments"_s).json().toObject();
    EXPECT_EQ(body.value(u"tipo"_s).toString(), u"Vale transporte"_s);
    // The prefilled "1234,50" was never edited, so this also covers reading the dialog's own text
    // back.
    EXPECT_DOUBLE_EQ(body.value(u"valor"_s).toDouble(), 1234.5);

    // The second dialog gets neither a type nor a note.
    dialog = open({.codigo = 7, .valorPrevisto = 80, .dataVencimento = QDate(2025, 3, 7)});
    ASSERT_TRUE(dialog);
    add(dialog);
    ASSERT_TRUE(waitUntil([this] { return finished(); }));
    body = service.lastRequest(u"POST"_s, u"/api/employees/7/payments"_s).json().toObject();
    // Leaving the field out and sending null are both accepted as "none".
    EXPECT_FALSE(body.contains(u"tipo"_s) && !body.value(u"tipo"_s).isNull());
    EXPECT_FALSE(body.contains(u"observacao"_s) && !body.value(u"observacao"_s).isNull());
    // Two payments, two keys.
    EXPECT_EQ(yard->paymentKeys.size(), 2);
}

// A reminder's dialog offers its two types, sends "salario" and the reminder
// id, and the reminder is marked paid.
TEST_F(EmployeeAddPaymentDialogTest, ReminderPaymentMarksTheReminderPaid) {
    QPointer<EmployeeAddPaymentDialog> dialog = open({.codigo = 7,
                                                      .nome = u"Ana Souza"_s,
                                                      .valorPrevisto = 1234.5,
                                                      .dataVencimento = QDate(2025, 3, 5),
                                                      .lembreteId = 3,
                                                      .tiposDoLembrete = true});
    ASSERT_TRUE(dialog);
    // tiposDoLembrete replaces the usual four types with these two.
    EXPECT_EQ(tipo(dialog)->count(), 2);
    EXPECT_EQ(tipo(dialog)->itemText(0), u"Salário"_s);
    EXPECT_EQ(tipo(dialog)->itemText(1), u"Pagamento"_s);
    EXPECT_EQ(data(dialog)->text(), u"2025-03-05"_s);
    tipo(dialog)->setCurrentIndex(0);
    add(dialog);
    ASSERT_TRUE(waitUntil([this] { return finished(); }));
    EXPECT_EQ(result, true);
    const QJsonObject body = service.lastRequest(u"POST"_s, u"/api/employees/7/payments"_s).json().toObject();
    // Here the label "Salário" goes out as "salario", while the ordinary dialog sends its label as
    // shown.
    EXPECT_EQ(body.value(u"tipo"_s).toString(), u"salario"_s);
    EXPECT_EQ(body.value(u"lembrete_id"_s).toInteger(), 3);
    // The id given to open() comes back exactly once, so the reminder was not marked twice.
    EXPECT_EQ(yard->remindersMarkedPaid, QList<qint64>{3});
}

// The key belongs to what was sent: after a 500, the payment changed from
// "Adiantamentos" to "Salário" is another payment and goes out under a new
// key (the service would otherwise answer it with the advance it may have
// stored); sent again unchanged after another 500, it keeps that new key.
TEST_F(EmployeeAddPaymentDialogTest, AnEditAfterAFailureIsANewKey) {
    QPointer<EmployeeAddPaymentDialog> dialog = open({.codigo = 7});
    ASSERT_TRUE(dialog);
    field(dialog, u"Valor"_s)->setText(u"800"_s);
    ASSERT_NO_FATAL_FAILURE(pickDay(dialog, QDate(2025, 3, 5)));
    tipo(dialog)->setCurrentIndex(tipo(dialog)->findText(u"Adiantamentos"_s));

    yard->paymentStatus = 500;
    // Waits for the n-th POST and returns its key. On a timeout it returns an empty array, which
    // the checks on the first two keys turn into a failure.
    const auto keyOfPost = [this](int n) {
        return waitUntil([&] { return paymentPosts() == n; })
                   ? service.lastRequest(u"POST"_s, u"/api/employees/7/payments"_s).header("Idempotency-Key")
                   : QByteArray();
    };
    // Needed between two sends: the button has its "Adicionar" text back only when the save has
    // ended.
    const auto failed = [&] { return waitUntil([&] { return dialog && !dialog->isSaving(); }); };
    add(dialog);
    const QByteArray adiantamento = keyOfPost(1);
    ASSERT_FALSE(adiantamento.isEmpty());
    ASSERT_TRUE(failed());

    // Only the type changes; amount and date stay, so the new key can come from nothing else.
    tipo(dialog)->setCurrentIndex(tipo(dialog)->findText(u"Salário"_s));
    add(dialog);
    const QByteArray salario = keyOfPost(2);
    ASSERT_FALSE(salario.isEmpty());
    EXPECT_NE(salario, adiantamento);
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/employees/7/payments"_s).json().toObject().value(u"tipo"_s).toString(),
              u"Salário"_s);
    ASSERT_TRUE(failed());

    add(dialog);
    // Nothing was edited since the second POST, so the third repeats its key.
    EXPECT_EQ(keyOfPost(3), salario);
    ASSERT_TRUE(failed());

    // Another amount is another payment as well.
    field(dialog, u"Valor"_s)->setText(u"850"_s);
    add(dialog);
    const QByteArray outroValor = keyOfPost(4);
    EXPECT_NE(outroValor, salario);
    // Compared with the oldest key as well, so falling back to an earlier one would be noticed.
    EXPECT_NE(outroValor, adiantamento);

    // The fourth POST has to be refused before the status is lifted, or the retry would have
    // nothing to repeat.
    ASSERT_TRUE(failed());
    yard->paymentStatus = 0;
    add(dialog);
    ASSERT_TRUE(waitUntil([this] { return finished(); }));
    // The accepted fifth POST still carries the key of the fourth, as the payment did not change
    // between them.
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/employees/7/payments"_s).header("Idempotency-Key"), outroValor);
}
