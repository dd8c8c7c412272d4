// The receivables tab against the fake service, in an offscreen window.
#include "feedback_recorder.h"
#include "scripted_date_picker.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "domain/entities/user_account.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/view/caixa_recebimentos_tab.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "services/caixa/caixa_recebimento_comprovante.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/auth_preferences.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A receipt passes through these in turn: the row comes from the list, the lookup describes its
// payment, and the confirmation is posted after the dialog returns a payload.
const QString kReceivables = u"/api/caixa/recebimentos"_s;
const QString kLookup = u"/api/caixa/payment-by-code"_s;
const QString kConfirm = u"/api/caixa/confirm-payment"_s;

// The pending amount is a JSON value because the service may send a number or a text such as
// "12,50". The code is built from the sale, so sale 000123 has "AUTH000123", which tests can match
// against.
QJsonObject receivable(int id, const QString &sale, const QJsonValue &pending, bool canReceive = true,
                       const QString &status = u"pendente"_s, const QString &due = {}) {
    return QJsonObject{{"paymentId", id},       {"saleNumber", sale},       {"clientName", u"Cliente "_s + sale},
                       {"saleDate", "2025-03-01T10:00:00"}, {"dueDate", due}, {"valorOriginal", 100},
                       {"valorRecebido", 0},    {"valorPendente", pending}, {"status", status},
                       {"authCode", u"AUTH"_s + sale}, {"canReceive", canReceive}};
}

// Answers a confirmation with the scripted payload, or cancels.
class ScriptedConfirmation final : public CaixaFinancialConfirmationDialog {
public:
    // Keeps the request before answering, so a cancelled dialog still shows what it was asked.
    QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> show(QWidget *, CaixaFinancialConfirmRequest request) override {
        requests.append(request);
        co_return payload;
    }
    QList<CaixaFinancialConfirmRequest> requests;
    // Empty until a test fills it, which makes cancelling the default. It has to be set before the
    // action that opens the dialog.
    std::optional<CaixaFinancialConfirmPayload> payload;
};

// Hosts the tab alone in a plain window, without the cash desk screen; what the screen would
// supply comes in through the inputs. The scripted dialog and the session are in place before
// open(), because the tab loads and may act on its inputs as soon as it is shown.
class CaixaRecebimentosTabTest : public ServiceTestFixture {
protected:
    // The tenant the session belongs to (none: unknown).
    virtual QString clientCode() const { return u"5"_s; }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", clientCode());
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        UserAccount account;
        account.userId = 4;
        account.usuarioLogin = u"marta"_s;
        account.privilegio = u"master"_s;
        account.fullName = u"Marta Lima"_s;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
        dialog = std::make_shared<ScriptedConfirmation>();
        AppScope::root().overrideInstance<CaixaFinancialConfirmationDialog>(dialog);
        // The filtered list has one row and "todas" three, the last of which cannot be received.
        // The different sizes show which answer a figure came from.
        serveLists({receivable(1, u"000123"_s, 10)}, {receivable(1, u"000123"_s, 10), receivable(2, u"000124"_s, u"12,50"_s),
                                                     receivable(3, u"000125"_s, 99, false)});
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        // The layout made the window the tab's parent, and a Qt parent deletes its children. The
        // tab must go first, which takes it off the window; the other way round it would be
        // deleted twice.
        tab.reset();
        window.reset();
    }

    // The "todas" list and the list of every other filter.
    void serveLists(QJsonArray filtered, QJsonArray todas) {
        // The lists are captured by value, since the handler runs long after the arguments are
        // gone. Each request picks its list by the status it asks for.
        service.on("GET", kReceivables, [filtered, todas](const RecordedRequest &request) {
            const bool all = request.query.queryItemValue(u"status"_s) == u"todas"_s;
            return FakeReply::json(QJsonObject{{"items", all ? todas : filtered}});
        });
    }

    void open(CaixaRecebimentosTabInputs inputs = {}, int width = 1200) {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        tab = std::make_unique<CaixaRecebimentosTab>(AppScope::root(), std::move(inputs));
        column->addWidget(tab.get());
        window->resize(width, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        waitIdle();
    }

    // Covers the list loads alone. A lookup, a dialog or a confirmation is not part of this flag,
    // and tests wait for those separately.
    void waitIdle() {
        // The flag is also down before a load has begun, so pending events run first to let it
        // start.
        pumpEvents(30ms);
        ASSERT_TRUE(waitUntil([&] { return !tab->state().loadInFlight; }));
    }

    QList<RecordedRequest> listRequests() const { return service.requestsTo(u"GET"_s, kReceivables); }

    QString label(const char *name) const {
        auto *found = tab->findChild<QLabel *>(QString::fromLatin1(name));
        // A missing label reads as an empty text, so the comparison fails with both values shown
        // instead of the test crashing on a null pointer.
        return found ? found->text() : QString();
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<CaixaRecebimentosTab> tab;
    std::shared_ptr<ScriptedConfirmation> dialog;
};

}  // namespace

// The list and the summary come from separate requests unless the filter is "todas", when one
// answer serves both. The request counts follow from that: 2 on opening, 3 after the chip, 5 after
// going back to the default filter.
TEST_F(CaixaRecebimentosTabTest, TheSummaryCountsTheTodasListAndTodasAloneAsksOnce) {
    open();
    QList<RecordedRequest> requests = listRequests();
    ASSERT_EQ(requests.size(), 2);
    QStringList statuses{requests[0].query.queryItemValue(u"status"_s), requests[1].query.queryItemValue(u"status"_s)};
    // The two requests may arrive in either order, so they are sorted before the comparison.
    statuses.sort();
    EXPECT_EQ(statuses, (QStringList{u"pendentes_parciais"_s, u"todas"_s}));
    EXPECT_EQ(tab->state().items.size(), 1);
    // Rows that may be received, from the "todas" answer; "12,50" reads as 12.5.
    EXPECT_EQ(label("recebimentosCount"), u"2 pedidos"_s);
    // 10 plus 12.5 makes 22.50. The third row's 99 is left out because it cannot be received, and
    // for the same reason the count is 2 and not 3.
    EXPECT_EQ(label("recebimentosTotal"), u"R$ 22,50"_s);
    EXPECT_EQ(label("recebimentosTotalTitle"), u"Total pendente"_s);

    clickThroughWindow(tab->findChild<QWidget *>(u"recebimentosChip_todas"_s));
    waitIdle();
    requests = listRequests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[2].query.queryItemValue(u"status"_s), u"todas"_s);
    // The list itself does show the row that cannot be received; only the figures skip it.
    EXPECT_EQ(tab->state().items.size(), 3);

    // Entering the tab again goes back to the default filter.
    runTask(tab->enterRecebimentosTab());
    waitIdle();
    EXPECT_EQ(tab->state().status, u"pendentes_parciais"_s);
    EXPECT_EQ(listRequests().size(), 5);
}

// An answer of 500 rows is taken as cut off at the limit, so there may be more: the count gets a
// plus sign and the total is called partial.
TEST_F(CaixaRecebimentosTabTest, AFullTodasAnswerMarksTheFiguresPartial) {
    QJsonArray many;
    for (int i = 1; i <= 500; ++i) {
        many.append(receivable(i, QString::number(i), 1));
    }
    serveLists({}, many);
    open();
    EXPECT_EQ(label("recebimentosCount"), u"500+ pedidos"_s);
    EXPECT_EQ(label("recebimentosTotalTitle"), u"Total pendente (parcial)"_s);
    // The filtered list is empty here, so the empty notice shows below figures that are not zero.
    // The two must not be derived from each other.
    EXPECT_EQ(tab->findChild<QLabel *>(u"recebimentosEmpty"_s)->isVisible(), true);
}

// Digits alone are searched as a sale number and anything else as a client, never both at once.
// Return searches at once, while plain typing waits for a pause of 350 ms.
TEST_F(CaixaRecebimentosTabTest, TheSearchFiltersByNumberOrClientAndWaitsForTheLastKeystroke) {
    open();
    auto *search = tab->findChild<QLineEdit *>(u"recebimentosSearch"_s);
    ASSERT_TRUE(search);
    clickThroughWindow(search);
    typeThroughWindow(window.get(), u"000123"_s);
    pressKeyThroughWindow(window.get(), Qt::Key_Return);
    waitIdle();
    RecordedRequest last = listRequests().last();
    EXPECT_EQ(last.query.queryItemValue(u"numero_venda"_s), u"000123"_s);
    EXPECT_FALSE(last.query.hasQueryItem(u"cliente"_s));

    search->clear();
    // Clearing the field starts the same delay. Waiting longer than 350 ms gets that reload out of
    // the way before the count is taken.
    pumpEvents(400ms);
    waitIdle();
    const qsizetype before = listRequests().size();
    // Three keystrokes within 350 ms: one reload, 350 ms after the last.
    QElapsedTimer timer;
    timer.start();
    for (const QString &key : {u"M"_s, u"a"_s, u"r"_s}) {
        typeThroughWindow(window.get(), key);
        pumpEvents(60ms);
    }
    // Guards the timing of what follows: on a machine so slow that the keystrokes took 350 ms, a
    // reload between them would be correct.
    EXPECT_LT(timer.elapsed(), 350);
    // About 260 ms after the last keystroke but 380 ms after the first. A delay that did not
    // restart with each key would have fired by now, and the count would show it.
    pumpEvents(200ms);
    EXPECT_EQ(listRequests().size(), before) << "nothing before the pause";
    // Takes the pause after the last keystroke to about 560 ms, well past the delay.
    pumpEvents(300ms);
    waitIdle();
    EXPECT_EQ(listRequests().size(), before + 2) << "one reload: its filtered and its todas request";

    typeThroughWindow(window.get(), u"ia 2"_s);
    pressKeyThroughWindow(window.get(), Qt::Key_Return);
    waitIdle();
    last = listRequests().last();
    // The new keys were added to "Mar". One digit in the text does not make it a sale number.
    EXPECT_EQ(last.query.queryItemValue(u"cliente"_s), u"Maria 2"_s);
    EXPECT_FALSE(last.query.hasQueryItem(u"numero_venda"_s));
}

// Overdue means due before today and still unpaid. Of the three rows only the first is both: the
// second is paid, and the third is due today, which is not late yet.
TEST_F(CaixaRecebimentosTabTest, OverdueRowsAreMarkedInTheTable) {
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    serveLists({receivable(1, u"1"_s, 10, true, u"pendente"_s, yesterday),
                receivable(2, u"2"_s, 10, true, u"pago"_s, yesterday),
                receivable(3, u"3"_s, 10, true, u"pendente"_s, today)},
               {});
    open();
    QAbstractItemView *view = tab->rowsView();
    ASSERT_EQ(view->objectName(), u"recebimentosTable"_s);
    const QColor red(0xFFC62828u);
    EXPECT_EQ(view->model()->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), red);
    // An invalid value means the model sets no colour, so the view paints the cell in its normal
    // one.
    EXPECT_FALSE(view->model()->index(1, 3).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(view->model()->index(2, 3).data(Qt::ForegroundRole).isValid());
    EXPECT_TRUE(view->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(view->model()->index(1, 7).data().toString(), u"Pago"_s);

    // Narrow: the same rows as cards.
    window->resize(700, 700);
    pumpEvents(50ms);
    // The view is asked for again because the tab keeps one for each layout; the pointer taken
    // above still refers to the table.
    EXPECT_EQ(tab->rowsView()->objectName(), u"recebimentosCards"_s);
}

// A payment handed in by the route is opened without a click. Tenant 1005 is accepted for the
// session's tenant 5, the payment is looked up once by its id, and the caller is told through
// onConsumed that the input has been used.
TEST_F(CaixaRecebimentosTabTest, TheRoutesReceivableOpensWhenThePixTenantIsThisYards) {
    service.on("GET", kLookup, FakeReply::json(QJsonObject{{"kind", "venda"}, {"number", "000123"}, {"paymentId", 1}}));
    CaixaRecebimentosTabInputs inputs;
    inputs.paymentId = 1;
    inputs.pixTenant = 1005;  // a branch of tenant 5
    bool consumed = false;
    inputs.onConsumed = [&consumed] { consumed = true; };
    open(std::move(inputs));
    // The dialog comes after the load and the lookup, so waiting for it covers both.
    ASSERT_TRUE(waitUntil([&] { return dialog->requests.size() == 1; }));
    EXPECT_TRUE(consumed);
    const QList<RecordedRequest> lookups = service.requestsTo(u"GET"_s, kLookup);
    ASSERT_EQ(lookups.size(), 1);
    EXPECT_EQ(lookups[0].query.queryItemValue(u"payment_id"_s), u"1"_s);
    // Cancelled: nothing sent, nothing said.
    EXPECT_TRUE(service.requestsTo(u"POST"_s, kConfirm).isEmpty());
}

class CaixaRecebimentosNoTenantTest : public CaixaRecebimentosTabTest {
protected:
    QString clientCode() const override { return {}; }
};

// The same tenant 1005 that tenant 5 accepts is refused here: with nothing to compare it to, a
// code that names a tenant counts as foreign. The check comes before the lookup, so neither a
// request nor a dialog follows.
TEST_F(CaixaRecebimentosNoTenantTest, WithoutALocalTenantThePixCodeIsForeign) {
    CaixaRecebimentosTabInputs inputs;
    inputs.paymentId = 1;
    inputs.pixTenant = 1005;
    open(std::move(inputs));
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message,
              u"Este QR PIX é de outra empresa (QV1005). Não é possível abrir o pedido neste caixa."_s);
    EXPECT_TRUE(dialog->requests.isEmpty());
    EXPECT_TRUE(service.requestsTo(u"GET"_s, kLookup).isEmpty());
}

// The button leads through lookup and dialog to a POST that names the payment by id. After it, the
// tab reads its own list again and also calls the reload given by its owner, once.
TEST_F(CaixaRecebimentosTabTest, ReceivingARowConfirmsItByIdAndReloads) {
    service.on("GET", kLookup, FakeReply::json(QJsonObject{{"kind", "venda"}, {"number", "000123"}, {"paymentId", 1},
                                                           {"authCode", "AUTH000123"}}));
    service.on("POST", kConfirm, FakeReply::json(QJsonObject{{"status", "confirmed"}}));
    CaixaFinancialConfirmPayload payload;
    payload.paymentParts = {QJsonObject{{"method", "PIX"}, {"value", 10}}};
    payload.dataPagamento = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
    dialog->payload = payload;
    int screenReloads = 0;
    CaixaRecebimentosTabInputs inputs;
    inputs.sessionOpen = true;
    // The co_return is what makes the lambda a coroutine, so it can be awaited like the screen's
    // real reload.
    inputs.reload = [&screenReloads]() -> QCoro::Task<> {
        ++screenReloads;
        co_return;
    };
    open(std::move(inputs));
    const qsizetype before = listRequests().size();

    QAbstractItemView *view = tab->rowsView();
    // Column 9 holds the row's buttons. They are drawn in the cell and are not widgets, so the
    // click has to be aimed by position.
    const QRect cell = view->visualRect(view->model()->index(0, 9));
    // "Receber" is the right-hand button of the actions cell.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 20, cell.center().y()));
    ASSERT_TRUE(waitUntil([&] { return !service.requestsTo(u"POST"_s, kConfirm).isEmpty(); }));
    waitIdle();
    ASSERT_EQ(dialog->requests.size(), 1);
    // The open session given in the inputs must reach the dialog's request.
    EXPECT_TRUE(dialog->requests[0].hasOpenSession);
    const QJsonObject sent = service.requestsTo(u"POST"_s, kConfirm).first().json().toObject();
    EXPECT_EQ(sent.value(u"payment_id"_s).toInt(), 1);
    // Two more list requests make up one reload: the filtered list and "todas".
    ASSERT_TRUE(waitUntil([&] { return listRequests().size() >= before + 2; }));
    EXPECT_EQ(screenReloads, 1);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Recebimento confirmado com sucesso"_s);
}

// The code from the inputs is matched against the loaded rows without regard to case. The row
// found has canReceive false, so it is refused on the spot and the service is not asked.
TEST_F(CaixaRecebimentosTabTest, ARowThatCannotBeReceivedIsRefusedWithoutALookup) {
    CaixaRecebimentosTabInputs inputs;
    inputs.authCode = u"auth000125"_s;  // matches row 3's code in another case
    serveLists({receivable(3, u"000125"_s, 99, false)}, {});
    open(std::move(inputs));
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, u"Este recebimento nao esta disponivel para confirmacao."_s);
    EXPECT_TRUE(service.requestsTo(u"GET"_s, kLookup).isEmpty());
    // Not tried again by later loads.
    runTask(tab->loadItems());
    waitIdle();
    EXPECT_TRUE(service.requestsTo(u"GET"_s, kLookup).isEmpty());
}

// Start and end are both unset at first. Picking 5 March as the end and then 9 March as the start
// would give a period that runs backwards, so the end moves to 9 March as well.
TEST_F(CaixaRecebimentosTabTest, APickedStartAfterTheEndPullsTheEndUpAndReloads) {
    auto picker = std::make_shared<ScriptedDatePicker>();
    AppScope::root().overrideInstance<PtBrDatePicker>(picker);
    open();
    auto *start = tab->findChild<QPushButton *>(u"recebimentosStart"_s);
    auto *end = tab->findChild<QPushButton *>(u"recebimentosEnd"_s);
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->text(), u"Inicio: -"_s);

    picker->date = QDate(2025, 3, 5);
    clickThroughWindow(end);
    waitIdle();
    // The days on offer run from 1 January 2020 to one year from today.
    EXPECT_EQ(picker->offered.first, QDate(2020, 1, 1));
    EXPECT_EQ(picker->offered.second, QDate::currentDate().addDays(365));
    picker->date = QDate(2025, 3, 9);
    clickThroughWindow(start);
    waitIdle();
    EXPECT_EQ(start->text(), u"Inicio: 09/03/2025"_s);
    EXPECT_EQ(end->text(), u"Fim: 09/03/2025"_s);
    const RecordedRequest last = listRequests().last();
    // Only the date part is compared, so the test does not depend on what may follow it in the
    // parameter.
    EXPECT_TRUE(last.query.queryItemValue(u"start"_s).startsWith(u"2025-03-09"_s)) << last.query.toString().toStdString();
    EXPECT_TRUE(last.query.queryItemValue(u"end"_s).startsWith(u"2025-03-09"_s));

    // Cancelling changes nothing and asks nothing.
    const qsizetype before = listRequests().size();
    picker->date.reset();
    clickThroughWindow(start);
    pumpEvents(50ms);
    EXPECT_EQ(listRequests().size(), before);
    EXPECT_EQ(start->text(), u"Inicio: 09/03/2025"_s);
}

// The payment and its proof are two steps, and the first stands even if the second fails. The
// cashier is offered another try for the proof, while the rest of the application already learns
// of the payment.
TEST_F(CaixaRecebimentosTabTest, AProofThatFailsAfterTheConfirmationIsToldAndCanBeSentAgain) {
    service.on("GET", kLookup, FakeReply::json(QJsonObject{{"kind", "venda"}, {"number", "000123"}, {"paymentId", 1}}));
    service.on("POST", kConfirm, FakeReply::json(QJsonObject{{"status", "confirmed"}}));
    // The receivable cannot be read to find the new part: the proof stays unsent.
    service.on("GET", u"/api/caixa/recebimentos/1/detalhes"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    CaixaFinancialConfirmPayload payload;
    payload.paymentParts = {QJsonObject{{"method", "PIX"}, {"value", 10}}};
    payload.dataPagamento = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
    // A proof in the payload is what adds the second step; the other receipt test has none and
    // ends with the success message.
    payload.pendingProofs = {CaixaPendingComprovante{u"pix"_s, QByteArray("%PDF-1.4"), u"p.pdf"_s, u"application/pdf"_s}};
    dialog->payload = payload;
    open();
    const qsizetype before = listRequests().size();
    // Other parts of the application watch this counter to know when to refresh, so it is read
    // before the click and must have grown afterwards.
    const int counter = appDataRefreshProvider(AppScope::root()).state();

    QAbstractItemView *view = tab->rowsView();
    const QRect cell = view->visualRect(view->model()->index(0, 9));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 20, cell.center().y()));
    QuarvDialogRoute *retry = waitForRoute(u"Recebimento confirmado, mas o comprovante da venda 000123 não foi enviado."_s);
    ASSERT_TRUE(retry);
    EXPECT_TRUE(findButton(retry, u"Tentar novamente"_s));
    // The receivable stands: the counter moved and the list was read again.
    EXPECT_GT(appDataRefreshProvider(AppScope::root()).state(), counter);
    ASSERT_TRUE(waitUntil([&] { return listRequests().size() >= before + 2; }));
    // The failed proof must not cause the payment to be confirmed a second time.
    EXPECT_EQ(service.requestsTo(u"POST"_s, kConfirm).size(), 1);
}
