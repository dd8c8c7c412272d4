#include "presentation/features/employees/employees_test_fixture.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "seeded_yard_employee_payments.h"
#include "seeded_yard_employees.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/utils/money_cents.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/state/payments_history_tab_state.h"
#include "presentation/features/employees/view/employee_payments_tab.h"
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

#include <algorithm>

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
    EXPECT_EQ(tab->model()->entryAt(1)->valueCents, 15050);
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
    EXPECT_EQ(tab->model()->entryAt(0)->valueCents, 150050);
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

// One employee payment, one amount: the employee's payments tab and this
// history read the same stored "valor" the same way, show it the same, and an
// unchanged "Salvar" in either edit dialog sends back the amount that was
// shown.
namespace {

using AmountMenuTexts = PaymentsHistoryTexts;

// How the service may write one amount, and the centavos it is. "1.500" is
// the case that split the screens: a point alone is the service's decimal
// point, so it is R$ 1,50 everywhere.
struct AmountCase {
    const char *what;
    QJsonValue valor;
    qint64 cents;
};

const AmountCase kAmounts[] = {
    {"text 1.500", u"1.500"_s, 150},
    {"text 1500.00", u"1500.00"_s, 150000},
    {"text 150.50", u"150.50"_s, 15050},
    {"text 150,50", u"150,50"_s, 15050},
    {"text 1500", u"1500"_s, 150000},
    {"number 1234.5", 1234.5, 123450},
};
constexpr int kCases = static_cast<int>(std::size(kAmounts));

// The case's payment date: one day each, the first case the newest, so the
// tab's statement (newest first) and the history (the service's order) list
// the cases in the table's order.
QString amountPaidOn(int i) { return QDate(2025, 3, 1 + kCases - i).toString(u"yyyy-MM-dd"_s) + u" 10:00:00"_s; }

QString amountPaymentId(int i) { return QString::number(i + 1); }

class EmployeePaymentAmountTest : public EmployeesTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EmployeesTestFixture::SetUp());
        yard = seedYardEmployees(service);
        controller.emplace(SalesLocalDataSource{});
        QList<QJsonObject> history;
        for (int i = 0; i < kCases; ++i) {
            yard->payments.append(QJsonObject{{u"id"_s, i + 1},
                                              {u"codigo_funcionario"_s, 7},
                                              {u"tipo"_s, u"Salário"_s},
                                              {u"valor"_s, kAmounts[i].valor},
                                              {u"data_pagamento"_s, amountPaidOn(i)}});
            history.append(QJsonObject{{u"id"_s, amountPaymentId(i)},
                                       {u"codigo"_s, 7},
                                       {u"nome"_s, u"Ana Souza"_s},
                                       {u"transacao"_s, u"Salário"_s},
                                       {u"valor"_s, kAmounts[i].valor},
                                       {u"data_pagamento"_s, amountPaidOn(i)}});
        }
        // The same payments in the finance list; being seeded last, it also
        // answers the changes, whichever screen sends them.
        seedYardEmployeePayments(service, history);
        ASSERT_NO_FATAL_FAILURE(showWindow(window));
    }

    void TearDown() override {
        EmployeesTestFixture::TearDown();
        paymentsTab.reset();
        historyTab.reset();
    }

    static Employee ana() {
        Employee e;
        e.codigo = 7;
        e.nome = u"Ana Souza"_s;
        e.status = u"ATIVO"_s;
        e.salarioBase = 2500;
        e.periodicidadePagamento = u"mensal"_s;
        return e;
    }

    int tabReads() const { return service.count(u"GET"_s, u"/api/employees/7/payments"_s); }
    int historyReads() const { return service.count(u"GET"_s, u"/api/finance/employee-payments"_s); }
    int puts(int i) const { return service.count(u"PUT"_s, u"/api/employees/7/payments/"_s + amountPaymentId(i)); }
    QJsonValue sentValor(int i) const {
        return service.lastRequest(u"PUT"_s, u"/api/employees/7/payments/"_s + amountPaymentId(i))
            .json()
            .toObject()
            .value(u"valor"_s);
    }

    bool openTab() {
        paymentsTab = std::make_unique<EmployeePaymentsTab>(*controller, ana(), &window);
        paymentsTab->resize(window.size());
        paymentsTab->show();
        if (!waitUntil([this] { return tabReads() >= 1 && !paymentsTab->isLoading() && tabRows().size() == kCases; })) {
            return false;
        }
        pumpEvents();
        return true;
    }

    bool openHistory() {
        historyTab = std::make_unique<PaymentsHistoryTab>(SalesLocalDataSource(), &window);
        historyTab->resize(window.size());
        historyTab->show();
        return waitUntil([this] {
            return historyReads() >= 1 && !historyTab->state().loading && historyTab->model()->rowCount() == kCases;
        });
    }

    // The statement's rows as they stand, top to bottom.
    QList<QWidget *> tabRows() const {
        QList<QWidget *> out;
        for (QWidget *w : paymentsTab->findChildren<QWidget *>(u"employeePaymentsRow"_s)) {
            if (w->isVisible()) {
                out.append(w);
            }
        }
        std::sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) {
            return a->property("statementRow").toInt() < b->property("statementRow").toInt();
        });
        return out;
    }

    QString tabShown(int row) const {
        return tabRows().value(row)->findChild<QLabel *>(u"employeePaymentsRowValor"_s)->text();
    }

    QString historyShown(int row) const {
        return historyTab->model()->index(row).data(PaymentsHistoryModel::ValueRole).toString();
    }

    // The statement row's menu, by the press a person makes on it.
    static QuarvDialogRoute *menuOn(QWidget *target, const QPoint &at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        return waitForRoute(AmountMenuTexts::kMenuTitulo);
    }

    QuarvDialogRoute *tabMenuOf(int row) {
        QWidget *target = tabRows().value(row);
        return target ? menuOn(target, target->rect().center()) : nullptr;
    }

    QuarvDialogRoute *historyMenuOf(int row) {
        QListView *list = historyTab->listView();
        return menuOn(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
    }

    // "Editar pagamento" from the menu, then the dialog it opens.
    static EmployeePaymentEditDialog *editFrom(QuarvDialogRoute *menu) {
        if (!menu) {
            return nullptr;
        }
        QAbstractButton *entry = findButton(menu, AmountMenuTexts::kEditar);
        if (!entry || !QTest::qWaitForWindowExposed(menu)) {
            return nullptr;
        }
        scrollIntoView(entry);
        pumpEvents(std::chrono::milliseconds(60));
        clickThroughWindow(entry);
        QuarvDialogRoute *route = waitForRoute(AmountMenuTexts::kDataPagamento);
        return route ? route->findChild<EmployeePaymentEditDialog *>() : nullptr;
    }

    // What the dialog starts with in "Valor"; then "Salvar" pressed with
    // nothing changed, until the change is sent and the dialog is gone.
    bool saveUnchanged(EmployeePaymentEditDialog *dialog, int i, QString &valorText) {
        QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
        valorText = dialog->findChild<FormTextField *>(u"employeePaymentEditValor"_s)->text();
        const int before = puts(i);
        clickThroughWindow(findButton(dialog, AmountMenuTexts::kSalvar));
        return waitUntil([&] { return puts(i) == before + 1 && !stillOpen(route); });
    }

    // The edit dialog of payment i opened from its menu and saved unchanged:
    // it starts from the amount and sends it back as a number of reais.
    void editAndSaveUnchanged(QuarvDialogRoute *menu, int i, qint64 cents) {
        EmployeePaymentEditDialog *dialog = editFrom(menu);
        ASSERT_TRUE(dialog);
        QString valorText;
        ASSERT_TRUE(saveUnchanged(dialog, i, valorText));
        EXPECT_EQ(valorText, centsDecimalText(cents));
        EXPECT_TRUE(sentValor(i).isDouble());
        EXPECT_DOUBLE_EQ(sentValor(i).toDouble(), static_cast<double>(cents) / 100.0);
    }

    FakeClock clock{QDateTime(QDate(2025, 3, 10), QTime(9, 0))};
    ScopedClock usingClock{&clock};
    std::shared_ptr<YardEmployees> yard;
    std::optional<EmployeesController> controller;
    QWidget window;
    std::unique_ptr<EmployeePaymentsTab> paymentsTab;
    std::unique_ptr<PaymentsHistoryTab> historyTab;
};

}  // namespace

// Each way of writing the amount shows one amount in the tab's statement and
// in the history; each edit dialog starts from it, and saving unchanged sends
// it back as a number of reais, from either screen.
TEST_F(EmployeePaymentAmountTest, OnePaymentReadsOneAmountInTheTabAndTheHistory) {
    // The history first: its saves change the finance list, not the
    // employee's own list the tab reads.
    ASSERT_TRUE(openHistory());
    for (int i = 0; i < kCases; ++i) {
        SCOPED_TRACE(kAmounts[i].what);
        const qint64 cents = kAmounts[i].cents;
        EXPECT_EQ(historyShown(i), moneyText(cents));
        ASSERT_NO_FATAL_FAILURE(editAndSaveUnchanged(historyMenuOf(i), i, cents));
        ASSERT_TRUE(waitUntil(
            [this] { return !historyTab->state().loading && historyTab->model()->rowCount() == kCases; }));
        // Saved as shown, the reloaded list shows the same amount again.
        EXPECT_EQ(historyShown(i), moneyText(cents));
    }
    historyTab->hide();

    ASSERT_TRUE(openTab());
    qint64 total = 0;
    for (int i = 0; i < kCases; ++i) {
        SCOPED_TRACE(kAmounts[i].what);
        const qint64 cents = kAmounts[i].cents;
        total += cents;
        EXPECT_EQ(tabShown(i), moneyText(cents));
        ASSERT_NO_FATAL_FAILURE(editAndSaveUnchanged(tabMenuOf(i), i, cents));
        ASSERT_TRUE(waitUntil([this] { return !paymentsTab->isLoading() && tabRows().size() == kCases; }));
    }
    // The statement's total adds the amounts it shows.
    QString totais;
    for (const QLabel *label : paymentsTab->findChildren<QLabel *>(u"employeePaymentsTotais"_s)) {
        if (label->isVisible()) {
            totais = label->text();
        }
    }
    EXPECT_TRUE(totais.startsWith(u"Pagamentos: "_s + moneyText(total) + u" · "_s)) << totais.toStdString();
}
