// The movements tab of the cash desk against the fake service, offscreen:
// the timeline and its cards, the reversal, the manual movements and the
// period, driven through the window as the cashier does.
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "domain/entities/user_account.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/state/caixa_movement_rules.h"
#include "presentation/features/caixa/state/caixa_payment_rules.h"
#include "presentation/features/caixa/state/caixa_screen_rules.h"
#include "presentation/features/caixa/view/caixa_movements_tab.h"
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/caixa_movement_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/caixa_movement_list.h"
#include "utils/access/permission_service.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Texts = CaixaMovementTexts;

// The paths double as keys: a test passes the same string to serve a reply, count requests or hold
// answers. The movements path takes the GET of the list and the POST of a manual movement, so
// counts on it must name the method.
const QString kTabStatus = u"/api/caixa/session/status"_s;
const QString kTabSummary = u"/api/caixa/summary"_s;
const QString kTabMovements = u"/api/caixa/movements"_s;
const QString kTabHistory = u"/api/caixa/session/history"_s;
const QString kTabByCode = u"/api/caixa/payment-by-code"_s;

// Writes local date and time in the form the replies use. The tab starts on today's period, so
// rows dated today fall inside it; atToday(18, -1) is yesterday at 18:00 and lies before it.
QString atToday(int hour, int dayOffset = 0) {
    return QDateTime(QDate::currentDate().addDays(dayOffset), QTime(hour, 0)).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// Builds one row of the movements reply. Entries in extra win over the defaults, because
// QJsonObject::insert replaces the value of a key already there: {"valor", 70} turns the default
// 10 into 70.
QJsonObject movementJson(qint64 id, const QString &type, int hour, QJsonObject extra = {}) {
    QJsonObject out{{"id", id}, {"tipo_movimentacao", type}, {"data_hora", atToday(hour)}, {"valor", 10},
                    {"usuario", "marta"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        out.insert(it.key(), it.value());
    }
    return out;
}

// Closes every payment confirmation it is asked for.
class ClosingConfirmationDialog final : public CaixaFinancialConfirmationDialog {
public:
    // An empty result stands for a dialog closed without confirming, so the caller stops before
    // any payment is sent. The count still proves that the flow got as far as the dialog.
    QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> show(QWidget *, CaixaFinancialConfirmRequest) override {
        ++asked;
        co_return std::nullopt;
    }
    int asked = 0;
};

// Runs the whole cash desk screen with its scope filled first: session, scripted prompt,
// permissions, signed-in user and default replies are in place before open() builds the screen,
// because loading begins there. A test replaces the replies it cares about, calls open(), then
// acts through the helpers, which search the live screen and so work only between open() and
// TearDown().
class CaixaMovementsTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion leaves only the function it is in. The wrapper stops this SetUp too
        // when the base fixture fails, instead of going on without a service.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        // The fixture shares ownership with the scope, so the tests read the count on the very
        // object the screen asks.
        prompt = std::make_shared<ScriptedWritePrompt>();
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        UserAccount account;
        account.userId = 4;
        account.usuarioLogin = u"marta"_s;
        account.privilegio = u"master"_s;
        // The full name and the login differ on purpose: a manual movement must carry "Marta Lima"
        // as its user, not "marta".
        account.fullName = u"Marta Lima"_s;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
        // The desk starts closed with empty lists. A later on() for the same method and path takes
        // the place of the earlier one, so each test restates only the replies it changes.
        serveDesk(false);
        service.on("GET", kTabMovements, FakeReply::json(QJsonArray{}));
        service.on("GET", kTabHistory, FakeReply::json(QJsonArray{}));
        // The screen's receivables tab loads too (once more after its search
        // settles); unserved, its late refusal could replace the message a
        // test waits for.
        service.on("GET", u"/api/caixa/recebimentos"_s, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    }

    void TearDown() override {
        // Dialogs a test left open, such as the retained ones after a failed assertion, are closed
        // while the screen behind them still exists. Resetting the screen first would turn that
        // order round.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        screen.reset();
    }

    // Changes only what the service will answer. A screen that is already open keeps its old
    // session state until it reloads.
    void serveDesk(bool open) {
        service.on("GET", kTabStatus,
                   FakeReply::json(open ? QJsonObject{{"hasOpenSession", true}, {"id", 31}, {"status", "aberto"}}
                                        : QJsonObject{{"hasOpenSession", false}, {"status", "fechado"}}));
        service.on("GET", kTabSummary, FakeReply::json(QJsonObject{{"totalEntradas", 0}, {"totalSaidas", 0}}));
    }

    // Width picks the layout: 1200 gives the timeline and 700 the compact list. The manual
    // movement tests open the "caixa" tab, where they press the entry and exit buttons.
    CaixaScreen *open(int width = 1200, const QString &tab = u"movimentacoes"_s) {
        screen = std::make_unique<CaixaScreen>(CaixaScreenArgs{.tab = tab}, AppScope::root());
        screen->resize(width, 800);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // Being idle would also hold before loading has begun, so the wait asks for a history
        // request as well. EXPECT is used because gtest's ASSERT macros cannot return from a
        // function that has a value to give back.
        EXPECT_TRUE(waitUntil([this] { return service.count("GET", kTabHistory) >= 1 && !screen->isBusy(); }));
        pumpEvents();
        return screen.get();
    }

    CaixaMovementsTab *tab() const { return screen->findChild<CaixaMovementsTab *>(); }
    CaixaMovementList *list() const { return tab()->list(); }

    // Keeps the order of the cards, so one comparison checks the wording, the sorting and that no
    // extra card is present.
    QStringList titles() const {
        QStringList out;
        for (const CaixaMovementCard &card : tab()->cards()) {
            out << card.title;
        }
        return out;
    }

    // Gives the first card with exactly this title, accents included: "Saida Pix" and "Saída Pix"
    // are different cards in the timeline test. The result goes straight into cards.at(), so the
    // title must be present; -1 is no valid index there.
    int cardOf(const QString &title) const {
        const QList<CaixaMovementCard> &cards = tab()->cards();
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (cards.at(i).title == title) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Clicks a card's button where the list draws it.
    void pressCardButton(int row, CaixaMovementCardAction action) {
        // The row must be scrolled into view and laid out before its rectangle is read, since the
        // click goes to that point of the viewport.
        list()->scrollTo(list()->model()->index(row, 0));
        pumpEvents();
        const QRect rect = list()->buttonRect(row, action);
        // A card that does not offer the action has an empty rectangle. The assertion ends only
        // this helper, so the test itself goes on and then fails at its wait for the dialog.
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QPushButton *button(const QString &name) const { return screen->findChild<QPushButton *>(name); }

    void pressButton(QPushButton *b) {
        ASSERT_TRUE(b);
        // The click is delivered through the window at the button's position, so a button scrolled
        // out of sight would not receive it.
        scrollIntoView(b);
        clickThroughWindow(b);
    }

    std::shared_ptr<ScriptedWritePrompt> prompt;
    std::unique_ptr<CaixaScreen> screen;
};

// Seven movements and one session give eight cards: the session adds two, its opening and its
// closing, while movement 5, "estorno_pix", gets none. Types are trimmed and their case is
// ignored, so " SAIDA_PIX " reads "Saida Pix", but an accent in the type is kept.
TEST_F(CaixaMovementsTabTest, TheTimelineLabelsTheRowsAndOffersOnlyTheActionsAllowed) {
    const QJsonArray movements{
        movementJson(1, u" SAIDA_PIX "_s, 9, {{"podeEstornar", true}}),
        movementJson(2, u"estorno_saida_dinheiro"_s, 10),
        movementJson(3, u"saida_abatimento"_s, 11),
        movementJson(4, u"saída_pix"_s, 12),
        movementJson(5, u"estorno_pix"_s, 13),
        movementJson(6, u"entrada_dinheiro"_s, 14, {{"status", "ESTORNADO"}, {"podeEstornar", true}}),
        movementJson(7, u"saida_dinheiro"_s, 15, {{"podeEstornar", true}, {"numero_pedido", "88"}}),
    };
    service.on("GET", kTabMovements, FakeReply::json(movements));
    // Opened the day before, closed within the period.
    service.on("GET", kTabHistory,
               FakeReply::json(QJsonArray{QJsonObject{{"id", 30}, {"openedAt", atToday(18, -1)},
                                                      {"closedAt", atToday(8)}, {"operatorName", "Ana"},
                                                      {"initialBalance", 100}, {"finalBalance", 150}}}));
    open();
    // Newest first, with session events sorted among the movements by time: 15:00, 14:00, 12:00,
    // 11:00, 10:00, 09:00, the closing at 08:00 and last the opening of the day before.
    EXPECT_EQ(titles(), (QStringList{u"Saida Dinheiro"_s, u"Entrada Dinheiro"_s, u"Saída Pix"_s,
                                     u"Abatimento de dívidas"_s, u"Estorno Dinheiro"_s, u"Saida Pix"_s,
                                     u"Fechamento de caixa"_s, u"Abertura de caixa"_s}));
    const QList<CaixaMovementCard> &cards = tab()->cards();
    // The debt write-off has a title of its own but still counts as an exit, so its tone must stay
    // that of an exit.
    EXPECT_EQ(cards.at(cardOf(u"Abatimento de dívidas"_s)).tone, u"saida"_s);
    EXPECT_EQ(cards.at(cardOf(u"Estorno Dinheiro"_s)).badge, u"ESTORNO"_s);
    // This row says both "ESTORNADO" and podeEstornar true. The status wins: a movement already
    // reversed must not offer a second reversal, whatever the flag says.
    const int reversed = cardOf(u"Entrada Dinheiro"_s);
    EXPECT_EQ(cards.at(reversed).badge, u"ESTORNADO"_s);
    // No session: the cash exit offers nothing, the PIX exit its reversal.
    EXPECT_TRUE(list()->buttonRect(reversed, CaixaMovementCardAction::reverse).isEmpty());
    EXPECT_TRUE(list()->buttonRect(cardOf(u"Saida Dinheiro"_s), CaixaMovementCardAction::reverse).isEmpty());
    EXPECT_FALSE(list()->buttonRect(cardOf(u"Saida Pix"_s), CaixaMovementCardAction::reverse).isEmpty());
    // Of the order's movement only the service may allow the note.
    EXPECT_TRUE(list()->buttonRect(cardOf(u"Saida Dinheiro"_s), CaixaMovementCardAction::note).isEmpty());

    // With the session open the cash exit is reversible too.
    serveDesk(true);
    // The open session reaches the cards only through a reload, so the task has to end before the
    // buttons are read again.
    runTask(screen->reloadAll());
    EXPECT_FALSE(list()->buttonRect(cardOf(u"Saida Dinheiro"_s), CaixaMovementCardAction::reverse).isEmpty());
    // An open session lifts the limit on cash but not the one on reversed rows.
    EXPECT_TRUE(list()->buttonRect(cardOf(u"Entrada Dinheiro"_s), CaixaMovementCardAction::reverse).isEmpty());

    // The compact list has the entries and exits alone, with full-width buttons.
    screen->resize(700, 800);
    // Lets the resize event through, so that the tab has changed its layout before the cards are
    // read.
    pumpEvents(30ms);
    // The order is now that of the reply, which here runs from 09:00 to 15:00, the opposite of the
    // timeline. The session cards are gone and "estorno_pix" is still left out.
    EXPECT_EQ(titles(), (QStringList{u"Saida Pix"_s, u"Estorno Dinheiro"_s, u"Abatimento de dívidas"_s,
                                     u"Saída Pix"_s, u"Entrada Dinheiro"_s, u"Saida Dinheiro"_s}));
    const QRect full = list()->buttonRect(0, CaixaMovementCardAction::reverse);
    EXPECT_GT(full.width(), 500);
}

// Follows a reversal from end to end: card button, reason dialog, write prompt, POST, message,
// reload. The movement belongs to order 4000 and so does the remembered code, which is the link
// that lets the reversal drop it.
TEST_F(CaixaMovementsTabTest, AReversalAsksAReasonPassesTheGateAndForgetsTheOrdersConfirmedCodes) {
    service.on("GET", kTabMovements,
               FakeReply::json(QJsonArray{movementJson(7, u"entrada_pix"_s, 9,
                                                       {{"podeEstornar", true}, {"numero_pedido", "4000"}})}));
    service.on("POST", u"/api/caixa/movements/7/estornar"_s, FakeReply::json(QJsonObject{{"status", "ok"}}));
    service.on("GET", kTabByCode, FakeReply::json(QJsonObject{{"kind", "venda"}, {"number", "4000"}}));
    auto confirmation = std::make_shared<ClosingConfirmationDialog>();
    AppScope::root().overrideInstance<CaixaFinancialConfirmationDialog>(confirmation);
    // Puts the order in the state it has after a confirmed payment. Were this entry to outlive the
    // reversal, the code would still count as paid although the money went back.
    caixaConfirmedPayments(AppScope::root()).remember(u"CODE4000"_s, u"4000"_s, u"Marta"_s);
    open();
    ASSERT_EQ(titles(), QStringList{u"Entrada Pix"_s});

    pressCardButton(0, CaixaMovementCardAction::reverse);
    QuarvDialogRoute *route = waitForRoute(Texts::kReverseTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, u"Estornar Entrada Pix no valor de R$ 10,00?\n"_s + Texts::kReverseNotice));
    // A blank reason keeps the dialog open and says why.
    click(findButton(route, Texts::kConfirmReverse));
    EXPECT_TRUE(stillOpen(route));
    auto *error = route->findChild<QLabel *>(u"caixaReversalReasonError"_s);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), Texts::kReasonRequired);
    auto *reason = route->findChild<QPlainTextEdit *>(u"caixaReversalReason"_s);
    // Typed keys go to the widget that has the focus, and the click on the button may have moved
    // it.
    reason->setFocus();
    typeThroughWindow(route, u"cliente desistiu"_s);
    EXPECT_FALSE(error->isVisible()) << "typing clears the error";
    EXPECT_EQ(service.count("POST", u"/api/caixa/movements/7/estornar"_s), 0);

    // Opening the screen has already read the status, so the reload is measured as growth over
    // this count and not as a fixed number.
    const int statusReads = service.count("GET", kTabStatus);
    click(findButton(route, Texts::kConfirmReverse));
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", u"/api/caixa/movements/7/estornar"_s) == 1; }));
    // Once, not twice: the blank attempt was stopped in the dialog, before the prompt was reached.
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_EQ(service.lastRequest("POST", u"/api/caixa/movements/7/estornar"_s).json().toObject().value("motivo"),
              u"cliente desistiu"_s);
    EXPECT_TRUE(waitForSnack(Texts::kReversed));
    // Both conditions are needed. The extra status read shows that the reload has begun, and the
    // idle screen that it has ended.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kTabStatus) > statusReads && !screen->isBusy(); }));

    // The order's code is asked of the service again.
    runTask(screen->confirmPaymentByAuthCode(u"CODE4000"_s));
    // No lookup was made before this point, so the single one belongs to this call: the code was
    // not answered from memory. The dialog then closes without a payload, and the flow ends there.
    EXPECT_EQ(service.count("GET", kTabByCode), 1);
    EXPECT_EQ(confirmation->asked, 1);
}

// The service answers 409 with a code in the body. The cashier must see the sentence for that
// code, and the failed write must not set off a reload.
TEST_F(CaixaMovementsTabTest, TheServicesRefusalOfAReversalIsToldAndNothingReloads) {
    service.on("GET", kTabMovements,
               FakeReply::json(QJsonArray{movementJson(7, u"saida_pix"_s, 9, {{"podeEstornar", true}})}));
    service.on("POST", u"/api/caixa/movements/7/estornar"_s,
               FakeReply::json(QJsonObject{{"error", "ja_estornado"}}, 409));
    open();
    const int statusReads = service.count("GET", kTabStatus);
    pressCardButton(0, CaixaMovementCardAction::reverse);
    QuarvDialogRoute *route = waitForRoute(Texts::kReverseTitle);
    ASSERT_TRUE(route);
    route->findChild<QPlainTextEdit *>(u"caixaReversalReason"_s)->setPlainText(u"duplicado"_s);
    click(findButton(route, Texts::kConfirmReverse));
    EXPECT_TRUE(waitForSnack(u"Esta movimentação já foi estornada."_s));
    // The count below means something only once the work has ended; a reload still under way could
    // add its status read later.
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    EXPECT_EQ(service.count("GET", kTabStatus), statusReads);
}

// Walks a manual exit through its two dialogs. The form checks the amount, the confirmation
// repeats it, and only then is the POST sent, so each stage is checked for what must not have
// happened yet.
TEST_F(CaixaMovementsTabTest, AManualExitIsCheckedConfirmedAndSentOnceUnderAFreshKey) {
    service.on("POST", kTabMovements, FakeReply::json(QJsonObject{{"success", true}}));
    open(1200, u"caixa"_s);
    QPushButton *exit = button(u"caixaExitButton"_s);
    ASSERT_TRUE(exit->isEnabled()) << "the hybrid desk takes electronic movements without a session";
    pressButton(exit);
    QuarvDialogRoute *route = waitForRoute(Texts::kManualExitTitle);
    ASSERT_TRUE(route);
    auto *method = route->findChild<QComboBox *>(u"caixaManualMethod"_s);
    ASSERT_TRUE(method);
    QStringList methods;
    for (int i = 0; i < method->count(); ++i) {
        methods << method->itemText(i);
    }
    // Cash is not among the methods while the desk is closed, and the hint tells the cashier why.
    // PIX comes first and is therefore the method used when the choice is left alone.
    EXPECT_EQ(methods, (QStringList{u"PIX"_s, u"Cartão"_s, u"Transferência bancária"_s}));
    EXPECT_TRUE(routeShows(route, Texts::kManualSessionClosedHint));

    auto *amount = route->findChild<QLineEdit *>(u"caixaManualAmount"_s);
    auto *error = route->findChild<QLabel *>(u"caixaManualAmountError"_s);
    // Each text is paired with its own message. "1e9" is refused for its form, not its size: read
    // as scientific notation it would get the message for amounts that are too large, as ten
    // million and one cent does.
    const std::pair<QString, QString> refused[] = {
        {u"0"_s, Texts::kManualInvalidAmount},
        {u"abc"_s, Texts::kManualInvalidAmount},
        {u"-5"_s, Texts::kManualInvalidAmount},
        {u"1e9"_s, Texts::kManualInvalidAmount},
        {u"10.000.000,01"_s, Texts::kManualAmountTooLarge},
    };
    for (const auto &[typed, message] : refused) {
        // Each round starts from an empty, focused field; otherwise the next text would be added
        // to the refused one.
        amount->clear();
        amount->setFocus();
        typeThroughWindow(route, typed);
        click(findButton(route, Texts::kSave));
        EXPECT_TRUE(stillOpen(route)) << typed.toStdString();
        EXPECT_TRUE(error->isVisible()) << typed.toStdString();
        EXPECT_EQ(error->text(), message) << typed.toStdString();
    }
    // The form is the only dialog on screen. A confirmation opened by a refused amount would be a
    // second route.
    EXPECT_TRUE(visibleRoutes().size() == 1) << "no confirmation was asked";

    amount->clear();
    amount->setFocus();
    // Brazilian notation: the point groups thousands and the comma marks the decimals, so this
    // text must travel as the number 1234.5. Return has to submit the form just as the button
    // does.
    typeThroughWindow(route, u"1.234,50"_s);
    pressKeyThroughWindow(route, Qt::Key_Return);
    QuarvDialogRoute *confirm = waitForRoute(kCaixaMovementConfirmationTitle);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(routeShows(confirm, u"Tipo: Saída (PIX)"_s));
    EXPECT_TRUE(routeShows(confirm, u"Valor: R$ 1.234,50"_s));
    EXPECT_EQ(service.count("POST", kTabMovements), 0);
    click(findButton(confirm, u"Confirmar"_s));
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kTabMovements) == 1; }));
    const RecordedRequest sent = service.lastRequest("POST", kTabMovements);
    const QJsonObject body = sent.json().toObject();
    // The type joins the direction of the button pressed with the method chosen: an exit by PIX
    // becomes "saida_pix".
    EXPECT_EQ(body.value("tipo_movimentacao"), u"saida_pix"_s);
    EXPECT_DOUBLE_EQ(body.value("valor").toDouble(), 1234.5);
    EXPECT_EQ(body.value("usuario"), u"Marta Lima"_s);
    // A note left blank is omitted from a new movement. Editing an existing note differs: there
    // the empty text is sent, because it clears the old one.
    EXPECT_FALSE(body.contains("observacao"));
    // Lower case and without braces. In a version 4 UUID the third group starts with 4 and the
    // fourth with 8, 9, a or b. The key is what lets a service recognise a repeated request as the
    // same movement.
    const QRegularExpression uuidV4(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
    EXPECT_TRUE(uuidV4.match(QString::fromLatin1(sent.header("Idempotency-Key"))).hasMatch())
        << sent.header("Idempotency-Key").toStdString();
    EXPECT_TRUE(waitForSnack(Texts::kManualRegistered));
}

TEST_F(CaixaMovementsTabTest, ClosingTheConfirmationRecordsNothing) {
    open(1200, u"caixa"_s);
    pressButton(button(u"caixaEntryButton"_s));
    QuarvDialogRoute *route = waitForRoute(Texts::kManualEntryTitle);
    ASSERT_TRUE(route);
    route->findChild<QLineEdit *>(u"caixaManualAmount"_s)->setText(u"150,75"_s);
    click(findButton(route, Texts::kSave));
    QuarvDialogRoute *confirm = waitForRoute(kCaixaMovementConfirmationTitle);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(routeShows(confirm, u"Tipo: Entrada (PIX)"_s));
    pressEscape(confirm);
    // Escape on the confirmation must leave no dialog at all, so the cashier is not returned to
    // the form.
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    // There is no event to wait for when nothing should happen, so a short pause gives a wrong
    // POST the time to appear.
    pumpEvents(50ms);
    EXPECT_EQ(service.count("POST", kTabMovements), 0);
}

// Two loads overlap and answer in the opposite order to their requests. The newest request decides
// what is shown and when the screen stops being busy; the older answer must change neither.
TEST_F(CaixaMovementsTabTest, APeriodPickedWhileAnotherLoadsShowsOnlyItsOwnFigures) {
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // The month is a span of 30 days that includes today, hence 29 days back.
    const QString monthStart = QDate::currentDate().addDays(-29).toString(u"yyyy-MM-dd"_s);
    // Each period has its own movements.
    service.on("GET", kTabMovements, [today](const RecordedRequest &request) {
        // The reply depends on the first day asked for: today gives an entry of 5, any other start
        // an exit of 70. The title on screen therefore tells which period's answer was used.
        const bool day = request.query.queryItemValue(u"start_date"_s) == today;
        return FakeReply::json(QJsonArray{movementJson(day ? 1 : 2, day ? u"entrada_pix"_s : u"saida_cartao"_s, 9,
                                                       {{"valor", day ? 5 : 70}})});
    });
    open();
    // The hold comes after open(), so the first load can finish. Holding the summary alone is
    // enough to keep a later load from ending.
    service.hold(kTabSummary);
    pressButton(button(u"caixaMovementsPeriodQuick_Hoje"_s));
    // The day's request must be on its way before the month is pressed, or the two loads would not
    // overlap.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kTabSummary) == 1; }));
    EXPECT_TRUE(screen->isBusy());
    pressButton(button(u"caixaMovementsPeriodQuick_Mês"_s));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kTabSummary) == 2; }));
    EXPECT_EQ(service.held(kTabSummary).at(1).query.queryItemValue(u"start_date"_s), monthStart);
    // The month answers first; the day's answers, later, are dropped.
    ASSERT_TRUE(service.releaseOne(kTabSummary, [&](const RecordedRequest &r) {
        return r.query.queryItemValue(u"start_date"_s) == monthStart;
    }));
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); })) << "busy clears when the newest ends";
    EXPECT_EQ(titles(), QStringList{u"Saida Cartao"_s});
    // Lets the day's answer go, now out of date. The pause after it gives that answer the chance
    // to overwrite the cards, which it must not take.
    service.release(kTabSummary);
    pumpEvents(200ms);
    EXPECT_EQ(titles(), QStringList{u"Saida Cartao"_s});
    // The served summary says 0 for exits, so the 70 can only come from the movements: this line
    // is added up from the rows of the period.
    EXPECT_EQ(screen->findChild<QLabel *>(u"caixaPeriodOutLine"_s)->text(), u"Saídas no período: R$ 70,00"_s);
    EXPECT_EQ(button(u"caixaMovementsPeriodStart"_s)->text(),
              u"Início: "_s + QDate::currentDate().addDays(-29).toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(service.requestsTo("GET", kTabMovements).last().query.queryItemValue(u"start_date"_s), monthStart);
}

// An empty period and a failed read must not look alike, since a cashier would take the first to
// mean that no money moved. Both are shown as a single card, in the timeline and in the compact
// list, and only the text tells them apart.
TEST_F(CaixaMovementsTabTest, AnUnreadableListSaysSoInsteadOfAnEmptyPeriod) {
    open();
    ASSERT_EQ(titles(), QStringList{Texts::kEmptyTimeline});
    service.on("GET", kTabMovements, FakeReply::json(QJsonObject{{"error", "boom"}}, 500));
    runTask(screen->reloadAll());
    EXPECT_EQ(titles(), QStringList{Texts::kUnavailable});
    screen->resize(700, 800);
    pumpEvents(30ms);
    EXPECT_EQ(titles(), QStringList{Texts::kUnavailable});
}

TEST_F(CaixaMovementsTabTest, PullingTheCompactListDownOpensTheDrawer) {
    service.on("GET", kTabMovements, FakeReply::json(QJsonArray{movementJson(1, u"entrada_pix"_s, 9)}));
    open(700);
    auto *title = screen->findChild<QLabel *>(u"caixaMovementsDrawerTitle"_s);
    ASSERT_EQ(title->text(), CaixaScreenTexts::kDrawerCollapsedTitle);
    QWidget *viewport = list()->viewport();
    // A short pull does nothing.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(40, 20));
    // Moves 6 pixels, from 20 to 26, while the second pull moves 14, from 20 to 34. The distance
    // that opens the drawer lies between the two, and each pull is measured from its own press.
    QTest::mouseMove(viewport, QPoint(40, 26));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(40, 26));
    EXPECT_EQ(title->text(), CaixaScreenTexts::kDrawerCollapsedTitle);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(40, 20));
    QTest::mouseMove(viewport, QPoint(40, 34));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(40, 34));
    EXPECT_EQ(title->text(), CaixaScreenTexts::kDrawerExpandedTitle);
}

// The row has no order number, so its note can be edited; the order's movement in the timeline
// test offers no such button.
TEST_F(CaixaMovementsTabTest, TheNoteOfAManualEntryIsEditedThroughTheGate) {
    service.on("GET", kTabMovements,
               FakeReply::json(QJsonArray{movementJson(9, u"entrada_dinheiro"_s, 9, {{"observacao", "troco"}})}));
    service.on("PATCH", u"/api/caixa/movements/9/observacao"_s, FakeReply::json(QJsonObject{{"success", true}}));
    open();
    pressCardButton(0, CaixaMovementCardAction::note);
    QuarvDialogRoute *route = waitForRoute(Texts::kNoteTitle);
    ASSERT_TRUE(route);
    auto *field = route->findChild<QPlainTextEdit *>(u"caixaMovementNoteField"_s);
    EXPECT_EQ(field->toPlainText(), u"troco"_s);
    // An empty note is a valid value here, unlike the reason of a reversal, which is required.
    field->clear();
    click(findButton(route, Texts::kSave));
    ASSERT_TRUE(waitUntil([&] { return service.count("PATCH", u"/api/caixa/movements/9/observacao"_s) == 1; }));
    EXPECT_EQ(prompt->asked, 1);
    const QJsonObject body = service.lastRequest("PATCH", u"/api/caixa/movements/9/observacao"_s).json().toObject();
    // The key has to be present with an empty text. Leaving it out would not tell the service to
    // clear "troco".
    EXPECT_TRUE(body.contains("observacao"));
    EXPECT_EQ(body.value("observacao"), u""_s);
    EXPECT_TRUE(waitForSnack(Texts::kNoteSaved));
}

TEST_F(CaixaMovementsTabTest, APickedDayMovesTheOtherEndWhenNeededAndACancelledPickChangesNothing) {
    auto &picker = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    open();
    const QDate today = QDate::currentDate();
    const int reads = service.count("GET", kTabMovements);

    // An empty date makes the scripted picker behave as if it were cancelled.
    picker.date.reset();
    pressButton(button(u"caixaMovementsPeriodStart"_s));
    pumpEvents(50ms);
    EXPECT_EQ(picker.asked, 1);
    // The picker opens on the current first day, which is today before any choice is made, and
    // allows days up to a year ahead.
    EXPECT_EQ(picker.shown, today);
    EXPECT_EQ(picker.offered.second, today.addDays(365));
    EXPECT_EQ(service.count("GET", kTabMovements), reads);

    // A last day before the first one makes both that day.
    picker.date = today.addDays(-3);
    pressButton(button(u"caixaMovementsPeriodEnd"_s));
    // Exactly one more read: moving both ends is one change of period and must not load twice.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kTabMovements) == reads + 1 && !screen->isBusy(); }));
    const RecordedRequest sent = service.lastRequest("GET", kTabMovements);
    EXPECT_EQ(sent.query.queryItemValue(u"start_date"_s), today.addDays(-3).toString(u"yyyy-MM-dd"_s));
    EXPECT_EQ(sent.query.queryItemValue(u"end_date"_s), today.addDays(-3).toString(u"yyyy-MM-dd"_s));
    EXPECT_EQ(button(u"caixaMovementsPeriodEnd"_s)->text(),
              u"Fim: "_s + today.addDays(-3).toString(u"dd/MM/yyyy"_s));
}

}  // namespace
