#include "presentation/features/employees/employees_test_fixture.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "seeded_yard_employee_payments.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/employees/view/payments_history_tab.h"
#include "presentation/features/employees/widgets/employee_payment_edit_dialog.h"
#include "presentation/features/employees/widgets/payments_history_list.h"
#include "presentation/widgets/form_text_field.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using Texts = PaymentsHistoryTexts;

QJsonObject payment(const QString &id, const QJsonValue &codigo, const QString &nome, const QString &transacao,
                    const QJsonValue &valor, const QString &data) {
    QJsonObject row{{u"codigo"_s, codigo},  {u"nome"_s, nome},
                    {u"transacao"_s, transacao}, {u"valor"_s, valor},
                    {u"data_pagamento"_s, data}, {u"usuario_login"_s, u"caixa1"_s}};
    if (!id.isEmpty()) {
        row.insert(u"id"_s, id);
    }
    return row;
}

class PaymentsHistoryTabTest : public EmployeesTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EmployeesTestFixture::SetUp());
        seedYardEmployeePayments(
            service, {payment(u"p1"_s, 7, u"Rui"_s, u"Salário"_s, 1500, u"2025-03-05 10:00:00"_s),
                      payment(u"p2"_s, u"abc"_s, u"Ana"_s, u""_s, u"150,50"_s, u"2025-03-06 11:00:00"_s),
                      payment(u""_s, 9, u"Zé"_s, u"Bônus"_s, 80, u"2025-03-07 12:00:00"_s),
                      payment(u"p9"_s, 7, u"Rui"_s, u"Salário"_s, 1400, u"2024-12-05 10:00:00"_s)});
        ASSERT_NO_FATAL_FAILURE(showWindow(window));
    }

    void TearDown() override {
        EmployeesTestFixture::TearDown();
        tab.reset();
    }

    int listRequests() const { return service.count(u"GET"_s, u"/api/finance/employee-payments"_s); }

    PaymentsHistoryTab *open() {
        tab = std::make_unique<PaymentsHistoryTab>(SalesLocalDataSource(), &window);
        tab->resize(window.size());
        tab->show();
        if (!waitUntil([this] { return listRequests() == 1 && !tab->state().loading; })) {
            return nullptr;
        }
        return tab.get();
    }

    QuarvDialogRoute *openMenuOf(int row) {
        QListView *list = tab->listView();
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        return waitForRoute(Texts::kMenuTitulo);
    }

    static void choose(QuarvDialogRoute *menu, const QString &label) {
        QAbstractButton *entry = findButton(menu, label);
        ASSERT_TRUE(entry) << label.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        scrollIntoView(entry);
        pumpEvents(std::chrono::milliseconds(60));
        clickThroughWindow(entry);
    }

    EmployeePaymentEditDialog *openEditOf(int row) {
        QuarvDialogRoute *menu = openMenuOf(row);
        if (!menu) {
            return nullptr;
        }
        choose(menu, Texts::kEditar);
        QuarvDialogRoute *route = waitForRoute(Texts::kDataPagamento);
        return route ? route->findChild<EmployeePaymentEditDialog *>() : nullptr;
    }

    FakeClock clock{QDateTime(QDate(2025, 6, 10), QTime(9, 0))};
    ScopedClock usingClock{&clock};
    QWidget window;
    std::unique_ptr<PaymentsHistoryTab> tab;
};

}  // namespace

// The current year's payments in the service's order; another year asks for
// that year alone; an empty or failed list says there is nothing.
TEST_F(PaymentsHistoryTabTest, ListsTheChosenYearAndSaysWhenThereIsNothing) {
    ASSERT_TRUE(open());
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/finance/employee-payments"_s).query.toString(), u"year=2025"_s);
    auto *years = tab->findChild<QComboBox *>(u"paymentsHistoryYear"_s);
    ASSERT_TRUE(years);
    QStringList offered;
    for (int i = 0; i < years->count(); ++i) {
        offered.append(years->itemText(i));
    }
    EXPECT_EQ(offered, (QStringList{u"2022"_s, u"2023"_s, u"2024"_s, u"2025"_s, u"2026"_s, u"2027"_s}));
    EXPECT_EQ(years->currentText(), u"2025"_s);
    ASSERT_EQ(tab->model()->rowCount(), 3);
    EXPECT_EQ(tab->model()->index(0).data(PaymentsHistoryModel::TitleRole).toString(), u"Rui — Salário"_s);
    EXPECT_EQ(tab->model()->index(1).data(PaymentsHistoryModel::TitleRole).toString(), u"Ana"_s);
    EXPECT_EQ(tab->model()->entryAt(1)->value, 150.5);
    EXPECT_TRUE(tab->listView()->isVisible());

    years->setCurrentIndex(years->findText(u"2023"_s));
    ASSERT_TRUE(waitUntil([this] { return listRequests() == 2 && !tab->state().loading; }));
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/finance/employee-payments"_s).query.toString(), u"year=2023"_s);
    EXPECT_EQ(tab->state().year, 2023);
    EXPECT_EQ(tab->model()->rowCount(), 0);
    auto *empty = tab->findChild<QLabel *>(u"paymentsHistoryEmpty"_s);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), Texts::kVazio);

    years->setCurrentIndex(years->findText(u"2024"_s));
    ASSERT_TRUE(waitUntil([this] { return listRequests() == 3 && !tab->state().loading; }));
    EXPECT_EQ(tab->model()->rowCount(), 1);

    service.on(u"GET"_s, u"/api/finance/employee-payments"_s, FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 500));
    clickThroughWindow(findButton(tab.get(), Texts::kAtualizar));
    ASSERT_TRUE(waitUntil([this] { return listRequests() == 4 && !tab->state().loading; }));
    // A refused list is no year without payments: saying so could get a
    // payment recorded twice.
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), Texts::kFalhaCarregar);
    EXPECT_EQ(tab->model()->rowCount(), 0);

    service.on(u"GET"_s, u"/api/finance/employee-payments"_s, FakeReply::json(QJsonArray{}));
    clickThroughWindow(findButton(tab.get(), Texts::kAtualizar));
    ASSERT_TRUE(waitUntil([this] { return listRequests() == 5 && !tab->state().loading; }));
    EXPECT_EQ(empty->text(), Texts::kVazio);
}

// The edit starts from the stored payment; the pickers set day and time (no
// seconds); the change goes to the payment's own path and the list reloads.
TEST_F(PaymentsHistoryTabTest, EditThroughThePickersSendsTheChangeAndReloads) {
    ASSERT_TRUE(open());
    EmployeePaymentEditDialog *dialog = openEditOf(0);
    ASSERT_TRUE(dialog);
    auto *valor = dialog->findChild<FormTextField *>(u"employeePaymentEditValor"_s);
    EXPECT_EQ(valor->text(), u"1500.00"_s);
    EXPECT_EQ(dialog->findChild<QComboBox *>(u"employeePaymentEditTipo"_s)->currentText(), u"Salário"_s);
    EXPECT_FALSE(dialog->findChild<FormTextField *>(u"employeePaymentEditEspecifique"_s)->isVisible());
    auto *data = dialog->findChild<QAbstractButton *>(u"employeePaymentEditData"_s);
    EXPECT_EQ(data->text(), u"05/03/2025 10:00:00"_s);

    // A cancelled time keeps the date as it was.
    days->date = QDate(2025, 4, 2);
    clickThroughWindow(data);
    ASSERT_TRUE(waitUntil([this] { return times->asked == 1; }));
    EXPECT_EQ(days->offered.first, QDate(2000, 1, 1));
    EXPECT_EQ(days->offered.second, QDate(2030, 1, 1));
    EXPECT_EQ(days->shown, QDate(2025, 3, 5));
    EXPECT_EQ(times->shown, QList<QTime>{QTime(10, 0)});
    EXPECT_EQ(data->text(), u"05/03/2025 10:00:00"_s);

    times->time = QTime(16, 45, 30);
    clickThroughWindow(data);
    ASSERT_TRUE(waitUntil([&] { return data->text() == u"02/04/2025 16:45:00"_s; }));

    valor->setText(u"1500,5"_s);
    clickThroughWindow(findButton(dialog, Texts::kSalvar));
    ASSERT_TRUE(waitUntil([this] { return listRequests() == 2 && !tab->state().loading; }));
    const RecordedRequest put = service.lastRequest(u"PUT"_s, u"/api/employees/7/payments/p1"_s);
    const QJsonObject body = put.json().toObject();
    EXPECT_EQ(body.value(u"data_pagamento"_s).toString(), u"2025-04-02 16:45:00"_s);
    EXPECT_DOUBLE_EQ(body.value(u"valor"_s).toDouble(), 1500.5);
    EXPECT_EQ(body.value(u"tipo"_s).toString(), u"Salário"_s);
    EXPECT_FALSE(body.contains(u"observacao"_s));
    EXPECT_EQ(body.value(u"usuario_login"_s).toString(), u"rh.maria"_s);
    EXPECT_TRUE(visibleRoutes().isEmpty());
    ASSERT_TRUE(tab->model()->entryAt(0));
    EXPECT_DOUBLE_EQ(tab->model()->entryAt(0)->value, 1500.5);
}

// A refused change keeps the dialog with what was typed and says so; saving
// again sends again. An amount of 0 sends nothing and says nothing.
TEST_F(PaymentsHistoryTabTest, ARefusedEditKeepsTheDialogAndItsInput) {
    ASSERT_TRUE(open());
    service.on(u"PUT"_s, u"/api/employees/*"_s, FakeReply::json(QJsonObject{{u"error"_s, u"falhou"_s}}, 500));
    EmployeePaymentEditDialog *dialog = openEditOf(0);
    ASSERT_TRUE(dialog);
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
    auto *valor = dialog->findChild<FormTextField *>(u"employeePaymentEditValor"_s);

    valor->setText(u"0"_s);
    clickThroughWindow(findButton(dialog, Texts::kSalvar));
    EXPECT_TRUE(stillOpen(route));
    EXPECT_EQ(service.count(u"PUT"_s, u"/api/employees/7/payments/p1"_s), 0);
    EXPECT_FALSE(lastFeedback().has_value());

    // "Outros" shows the stored transaction to specify.
    auto *tipo = dialog->findChild<QComboBox *>(u"employeePaymentEditTipo"_s);
    auto *especifique = dialog->findChild<FormTextField *>(u"employeePaymentEditEspecifique"_s);
    tipo->setCurrentIndex(tipo->findText(Texts::kOutros));
    ASSERT_TRUE(waitUntil([especifique] { return especifique->isVisible(); }));
    EXPECT_EQ(especifique->text(), u"Salário"_s);
    especifique->setText(u"Acerto de férias"_s);

    valor->setText(u"1.700"_s);
    dialog->findChild<FormTextField *>(u"employeePaymentEditObservacao"_s)->setText(u" acerto "_s);
    clickThroughWindow(findButton(dialog, Texts::kSalvar));
    ASSERT_TRUE(waitForSnack(Texts::kFalhaSalvar));
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->isSaving(); }));
    EXPECT_TRUE(stillOpen(route));
    EXPECT_EQ(valor->text(), u"1.700"_s);
    const QJsonObject body = service.lastRequest(u"PUT"_s, u"/api/employees/7/payments/p1"_s).json().toObject();
    EXPECT_DOUBLE_EQ(body.value(u"valor"_s).toDouble(), 1700);
    EXPECT_EQ(body.value(u"observacao"_s).toString(), u"acerto"_s);
    EXPECT_EQ(body.value(u"tipo"_s).toString(), u"Acerto de férias"_s);

    clickThroughWindow(findButton(dialog, Texts::kSalvar));
    ASSERT_TRUE(waitUntil([this] { return service.count(u"PUT"_s, u"/api/employees/7/payments/p1"_s) == 2; }));
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->isSaving(); }));
    EXPECT_TRUE(stillOpen(route));
    EXPECT_EQ(listRequests(), 1);
}

// Without an id neither edit nor delete can reach the payment: each says so
// and sends nothing.
TEST_F(PaymentsHistoryTabTest, AnEntryWithoutIdCanBeNeitherEditedNorDeleted) {
    ASSERT_TRUE(open());
    for (const auto &[escolha, mensagem] :
         {std::pair{Texts::kEditar, Texts::kSemIdEdicao}, std::pair{Texts::kExcluir, Texts::kSemIdExclusao}}) {
        QuarvDialogRoute *menu = openMenuOf(2);
        ASSERT_TRUE(menu);
        choose(menu, escolha);
        QPointer<QuarvDialogRoute> aviso = waitForRoute(mensagem);
        ASSERT_TRUE(aviso) << mensagem.toStdString();
        EXPECT_TRUE(routeShows(aviso, Texts::kIndisponivel));
        clickThroughWindow(findButton(aviso, Texts::kOk));
        ASSERT_TRUE(waitUntil([&] { return !aviso || !aviso->isVisible(); }));
    }
    for (const RecordedRequest &request : service.requests()) {
        EXPECT_EQ(request.method, u"GET"_s) << request.path.toStdString();
    }
}

// Delete runs at once with the code read as a whole number (0 when it is
// not); a success reloads, a refusal says so and keeps the list.
TEST_F(PaymentsHistoryTabTest, DeleteSendsAtOnceAndAFailureSaysSo) {
    ASSERT_TRUE(open());
    service.on(u"DELETE"_s, u"/api/employees/0/payments/p2"_s, FakeReply::json(QJsonObject{}, 500));
    QuarvDialogRoute *menu = openMenuOf(1);
    ASSERT_TRUE(menu);
    choose(menu, Texts::kExcluir);
    ASSERT_TRUE(waitForSnack(Texts::kFalhaExcluir));
    EXPECT_EQ(service.count(u"DELETE"_s, u"/api/employees/0/payments/p2"_s), 1);
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(tab->model()->rowCount(), 3);

    menu = openMenuOf(0);
    ASSERT_TRUE(menu);
    choose(menu, Texts::kExcluir);
    ASSERT_TRUE(waitUntil([this] { return listRequests() == 2 && !tab->state().loading; }));
    EXPECT_EQ(service.count(u"DELETE"_s, u"/api/employees/7/payments/p1"_s), 1);
    EXPECT_EQ(tab->model()->rowCount(), 2);
    EXPECT_EQ(tab->model()->entryAt(0)->name, u"Ana"_s);
}
