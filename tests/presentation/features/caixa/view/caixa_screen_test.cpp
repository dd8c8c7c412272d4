// The cash desk screen against the fake service, offscreen, with a scripted
// confirmation dialog in place of the real one.
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "domain/entities/user_account.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/state/caixa_screen_rules.h"
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/caixa_session_history_dialog.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "utils/access/permission_service.h"

#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using ScreenTexts = CaixaScreenTexts;

// The fake service is told what to answer, what to hold back and what to count by these same
// paths, so a test that scripts a reply and later counts the request must name the same constant.
// The history path doubles as the sign that a load has got under way.
const QString kScreenStatus = u"/api/caixa/session/status"_s;
const QString kScreenSummary = u"/api/caixa/summary"_s;
const QString kScreenMovements = u"/api/caixa/movements"_s;
const QString kScreenHistory = u"/api/caixa/session/history"_s;
const QString kScreenByCode = u"/api/caixa/payment-by-code"_s;

// Closes every confirmation it is asked for.
class CountingConfirmationDialog final : public CaixaFinancialConfirmationDialog {
public:
    // The count rises before the coroutine ends, so a test can wait on asked to learn that a
    // payment reached its confirmation. The empty optional ends it without a payload and no real
    // window is shown, so nothing has to be clicked away.
    QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> show(QWidget *, CaixaFinancialConfirmRequest) override {
        ++asked;
        co_return std::nullopt;
    }
    int asked = 0;
};

// Signs in one user, scripts a closed desk and swaps the confirmation dialog before any screen
// exists. A test changes the replies first and then calls open(), or builds the screen itself when
// it must look at a load that has not finished.
class CaixaScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // The base fixture goes first because the lines below use its service and session. Without
        // this wrapper a fatal failure in the base would only return from the base's own SetUp,
        // and this one would carry on.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        dialog = std::make_shared<CountingConfirmationDialog>();
        // The override has to be in the root scope before a screen is built with that scope. The
        // fixture keeps its own shared pointer to the same object, which is how the tests read
        // asked afterwards.
        AppScope::root().overrideInstance<CaixaFinancialConfirmationDialog>(dialog);
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        UserAccount account;
        // Tests look for these values again: the id 4 is posted as usuario_id when a session is
        // opened, and the full name is the operator shown before the desk has been read.
        account.userId = 4;
        account.usuarioLogin = u"marta"_s;
        account.privilegio = u"master"_s;
        account.fullName = u"Marta Lima"_s;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
        // A closed desk is the default. Scripting the same method and path again later replaces
        // the reply, which is how tests move the desk from closed to open and back.
        serveClosedDesk();
        service.on("GET", kScreenMovements, FakeReply::json(QJsonArray{}));
        service.on("GET", kScreenHistory, FakeReply::json(QJsonArray{}));
        service.on("GET", kScreenByCode, FakeReply::json(QJsonObject{{"kind", "venda"}, {"number", "4000"}}));
        service.on("GET", u"/api/caixa/recebimentos"_s, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    }

    // A test that stops at a failed assertion can leave a dialog up, with the screen's own open or
    // close coroutine still waiting on it. The routes are therefore closed while the screen is
    // alive, and the screen goes after them.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        screen.reset();
    }

    // Status and summary are scripted together so that the two reads agree. The zero totals are
    // real figures and show as R$ 0,00, unlike the dash shown for figures that are not known.
    void serveClosedDesk() {
        service.on("GET", kScreenStatus, FakeReply::json(QJsonObject{{"hasOpenSession", false}, {"status", "fechado"},
                                                                     {"operatorName", ""}}));
        service.on("GET", kScreenSummary,
                   FakeReply::json(QJsonObject{{"totalEntradas", 0}, {"totalSaidas", 0}, {"saldoAtual", 0},
                                               {"totalEntradasDinheiro", 0}, {"totalSaidasDinheiro", 0}}));
    }

    // The figures fit together: 500 at opening plus 120 in cash minus 20 out leaves 600 available,
    // while saldoAtual is 100 without the opening balance. The two differ on purpose of the checks
    // on closing, which expect 600. The id 31 comes back as sessao_id in the closing request.
    void serveOpenDesk() {
        service.on("GET", kScreenStatus,
                   FakeReply::json(QJsonObject{{"hasOpenSession", true}, {"id", 31}, {"status", "aberto"},
                                               {"operatorName", "Marta"}, {"saldo_inicial", 500},
                                               {"initialBalance", 500}, {"openedAt", "2026-03-04 08:00:00"}}));
        service.on("GET", kScreenSummary,
                   FakeReply::json(QJsonObject{{"totalEntradas", 120}, {"totalSaidas", 20}, {"saldoAtual", 100},
                                               {"totalEntradasDinheiro", 120}, {"totalSaidasDinheiro", 20},
                                               {"saldoDisponivel", 600}}));
    }

    // Builds, shows and waits for the first load. The checks here are EXPECT because googletest's
    // ASSERT macros need a function that returns void. A second call in one test builds the new
    // screen before the old one is destroyed, so pointers to widgets of the old screen must not be
    // used after it.
    CaixaScreen *open(CaixaScreenArgs args = {}, int width = 1200, int height = 800) {
        screen = std::make_unique<CaixaScreen>(std::move(args), AppScope::root());
        screen->resize(width, height);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // isBusy() alone could be false before the load has begun, so the wait also asks for a
        // history request to have reached the service.
        EXPECT_TRUE(waitUntil([this] { return service.count("GET", kScreenHistory) >= 1 && !screen->isBusy(); }));
        return screen.get();
    }

    // A label that is not found gives a default string instead of a null dereference, so a
    // comparison with an expected text fails with a readable message.
    QString line(const char *name) const {
        auto *label = screen->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }

    // Gives null when no button has that name, so a caller that wants a clear failure rather than
    // a crash asserts the pointer first.
    QPushButton *button(const char *name) const {
        return screen->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Clicks as a person does, scrolling the compact column to the widget first.
    static void press(QWidget *widget) {
        scrollIntoView(widget);
        clickThroughWindow(widget);
    }

    // An open session whose available balance is far below zero.
    void serveOpenDeskInDebt() {
        service.on("GET", kScreenStatus,
                   FakeReply::json(QJsonObject{{"hasOpenSession", true}, {"id", 31}, {"status", "aberto"},
                                               {"operatorName", "Marta Aparecida Gonçalves de Lima"},
                                               {"initialBalance", 100}, {"openedAt", "2026-03-04 08:00:00"}}));
        service.on("GET", kScreenSummary,
                   FakeReply::json(QJsonObject{{"totalEntradas", 0}, {"totalSaidas", 125463.75}, {"saldoAtual", 0},
                                               {"totalEntradasDinheiro", 0}, {"totalSaidasDinheiro", 125463.75},
                                               {"saldoDisponivel", -125363.75}}));
    }

    // Where the widget sits in the screen.
    QRect placeOf(const QWidget *widget) const {
        // Mapping to the screen puts widgets with different parents in one coordinate system, so
        // their rectangles can be compared and subtracted directly.
        return QRect(widget->mapTo(screen.get(), QPoint(0, 0)), widget->size());
    }

    // Shared with the root scope, which hands the same object to the screen.
    std::shared_ptr<CountingConfirmationDialog> dialog;
    std::unique_ptr<CaixaScreen> screen;
};

// Below 900 pixels the screen is one column of compact cards, an actions menu
// and the period card; at 900 and wider it is the band and the toolbar.
// The closed desk's status word is whole on the band, at 1366 within the
// band's even split, and on the narrowest desktop too.
TEST_F(CaixaScreenTest, TheClosedDesksStatusLineIsWhole) {
    // 900 is the first width that gets the wide layout, so it leaves the band the least room; 1366
    // is an ordinary desktop. Each pass opens a new screen, so the label is looked up again inside
    // the loop.
    for (const int width : {900, 1366}) {
        open({}, width, 768);
        auto *status = screen->findChild<QLabel *>(u"caixaStatusLine"_s);
        ASSERT_NE(status, nullptr);
        ASSERT_TRUE(waitUntil([&] { return status->text().startsWith(u"Status do Caixa: "_s); }));
        EXPECT_EQ(status->text(), u"Status do Caixa: FECHADO"_s);
        pumpEvents();
        // Polishing applies the style to the label. Measured before that, the font metrics could
        // belong to another font than the one drawn, and the width check below would prove
        // nothing.
        status->ensurePolished();
        // The contents rectangle leaves out the frame and margins, so this compares the room
        // really left for text with the width the whole text needs.
        EXPECT_GE(status->contentsRect().width(), status->fontMetrics().horizontalAdvance(status->text())) << width;
        // An ElidedLabel can also say for itself whether it shortened its text; a plain QLabel has
        // no such answer and rests on the width check alone.
        if (auto *elided = qobject_cast<ElidedLabel *>(status)) {
            EXPECT_FALSE(elided->isElided()) << width;
        }
    }
}

TEST_F(CaixaScreenTest, NarrowerThan900TheDeskIsOneCompactColumn) {
    // 899 is one pixel under the limit, so a comparison that is off by one would show the wide
    // layout here. The end of the test goes to exactly 900 for the other side.
    open({}, 899);
    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    auto *compact = screen->findChild<QWidget *>(u"caixaCompactLayout"_s);
    ASSERT_TRUE(compact);
    EXPECT_TRUE(compact->isVisible());
    // Both layouts exist at the same time and only their visibility changes, which is why the wide
    // one can be found, hidden, on a compact screen.
    EXPECT_FALSE(screen->findChild<QWidget *>(u"caixaWideLayout"_s)->isVisible());

    EXPECT_EQ(line("caixaCompactStatusLine"), u"Status do Caixa: FECHADO"_s);
    EXPECT_EQ(line("caixaCompactOpenedAtLine"), u"Data de abertura: -"_s);
    EXPECT_EQ(line("caixaCompactMoneyLine"), u"Entradas dinheiro: R$ 0,00 | Saídas dinheiro: R$ 0,00"_s);
    EXPECT_EQ(line("caixaCompactPeriodMovesLine"), u"Movimentações no período: Entradas R$ 0,00 | Saídas R$ 0,00"_s);
    EXPECT_TRUE(button("caixaCompactOpenButton")->isVisible());
    for (const char *key : {"cartao", "dinheiro", "pix", "transferencia"}) {
        auto *card = screen->findChild<QWidget *>(u"caixaCompactMethodCard_"_s + QString::fromLatin1(key));
        ASSERT_TRUE(card) << key;
        EXPECT_TRUE(card->isVisible()) << key;
        EXPECT_EQ(card->width(), 170) << key;
    }

    // The hybrid desk without a session: scanning, the electronic manual
    // movements, the history and the period controls act; closing does not.
    EXPECT_EQ(line("caixaActionsMenuSubtitle"), ScreenTexts::kActionsMenuCollapse);
    const struct {
        const char *name;
        bool enabled;
    } actions[] = {{"caixaCompactScanButton", true},  {"caixaCompactEntryButton", true},
                   {"caixaCompactExitButton", true},  {"caixaCompactCloseButton", false},
                   {"caixaCompactHistoryButton", true}};
    for (const auto &a : actions) {
        ASSERT_TRUE(button(a.name)) << a.name;
        EXPECT_TRUE(button(a.name)->isVisible()) << a.name;
        EXPECT_EQ(button(a.name)->isEnabled(), a.enabled) << a.name;
    }
    // The hint belongs to the closed desk: it shows here and is gone in the next test once a
    // session is open.
    EXPECT_TRUE(screen->findChild<QLabel *>(u"caixaActionsMenuHint"_s)->isVisible());
    // With no period chosen the screen starts on today, so both ends of the range are the same
    // date.
    EXPECT_EQ(line("caixaCompactPeriodLine"), u"Período atual: "_s + today + u" até "_s + today);
    for (const QString &name : {u"caixaCompactPeriodQuick_Hoje"_s, u"caixaCompactPeriodQuick_7 dias"_s,
                                u"caixaCompactPeriodQuick_30 dias"_s, u"caixaCompactPeriodStart"_s,
                                u"caixaCompactPeriodEnd"_s}) {
        auto *b = screen->findChild<QPushButton *>(name);
        ASSERT_TRUE(b) << name.toStdString();
        EXPECT_TRUE(b->isEnabled()) << name.toStdString();
    }
    EXPECT_EQ(screen->findChild<QPushButton *>(u"caixaCompactPeriodStart"_s)->text(), u"Início: "_s + today);

    // A tap on the menu's title folds it away and another brings it back.
    press(screen->findChild<QLabel *>(u"caixaActionsMenuSubtitle"_s));
    EXPECT_EQ(line("caixaActionsMenuSubtitle"), ScreenTexts::kActionsMenuExpand);
    EXPECT_FALSE(button("caixaCompactScanButton")->isVisible());
    press(screen->findChild<QLabel *>(u"caixaActionsMenuSubtitle"_s));
    EXPECT_TRUE(button("caixaCompactScanButton")->isVisible());

    // The same screen crosses the limit without being rebuilt, so the compact pointer taken at the
    // start is still valid. Events are pumped so that the resize is handled before visibility is
    // read.
    screen->resize(900, 800);
    pumpEvents(20ms);
    EXPECT_TRUE(screen->findChild<QWidget *>(u"caixaWideLayout"_s)->isVisible());
    EXPECT_FALSE(compact->isVisible());
}

TEST_F(CaixaScreenTest, TheCompactButtonsOpenAndCloseTheSession) {
    service.on("POST", u"/api/caixa/session/open"_s, FakeReply::json(QJsonObject{{"success", true}}));
    service.on("POST", u"/api/caixa/session/close"_s, FakeReply::json(QJsonObject{{"success", true}}));
    open({}, 600);
    // The session history opens over the compact column, and closes.
    press(button("caixaCompactHistoryButton"));
    QuarvDialogRoute *history = waitForRoute(CaixaSessionHistoryDialog::kTitle);
    ASSERT_TRUE(history);
    // The button is searched for inside the route, so another button with the same text elsewhere
    // on the screen cannot be clicked by mistake.
    clickThroughWindow(findButton(history, u"Fechar"_s));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));

    press(button("caixaCompactOpenButton"));
    QuarvDialogRoute *route = waitForRoute(ScreenTexts::kOpenMessage);
    ASSERT_TRUE(route);
    // The comma is the decimal mark: 150,50 has to reach the service as the number 150.5, which is
    // checked in the request body below.
    route->findChild<QLineEdit *>(u"caixaOpeningField"_s)->setText(u"150,50"_s);
    // The open desk is scripted before the confirmation, because the screen reads the desk again
    // after its request. Scripted later, that read could still find the closed desk and the status
    // line would never turn to ABERTO.
    serveOpenDesk();
    click(findButton(route, ScreenTexts::kOpenConfirm));
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", u"/api/caixa/session/open"_s) == 1; }));
    const QJsonObject opened = service.lastRequest("POST", u"/api/caixa/session/open"_s).json().toObject();
    EXPECT_DOUBLE_EQ(opened.value("saldo_inicial").toDouble(), 150.5);
    EXPECT_TRUE(waitForSnack(ScreenTexts::kOpened));
    ASSERT_TRUE(waitUntil([&] { return line("caixaCompactStatusLine") == u"Status do Caixa: ABERTO"_s; }));
    // The changed status text does not prove that the whole load has ended, and the buttons
    // checked next depend on the screen no longer being busy.
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    EXPECT_FALSE(button("caixaCompactOpenButton")->isVisible());
    EXPECT_FALSE(screen->findChild<QLabel *>(u"caixaActionsMenuHint"_s)->isVisible());
    EXPECT_EQ(line("caixaCompactAvailableLine"), u"Saldo disponível: R$ 600,00"_s);

    QPushButton *close = button("caixaCompactCloseButton");
    ASSERT_TRUE(close->isEnabled());
    press(close);
    route = waitForRoute(ScreenTexts::kCloseMessage);
    ASSERT_TRUE(route);
    // As with opening, the closed desk must be in place before the click, so that the read after
    // closing finds it.
    serveClosedDesk();
    click(findButton(route, ScreenTexts::kCloseConfirm));
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", u"/api/caixa/session/close"_s) == 1; }));
    const QJsonObject body = service.lastRequest("POST", u"/api/caixa/session/close"_s).json().toObject();
    // The id is the one the status reply gave, and the final balance is the 600 available, not the
    // 100 of saldoAtual.
    EXPECT_EQ(body.value("sessao_id").toInt(), 31);
    EXPECT_DOUBLE_EQ(body.value("saldo_final").toDouble(), 600);
    EXPECT_TRUE(waitForSnack(ScreenTexts::kClosed));
    ASSERT_TRUE(waitUntil([&] { return line("caixaCompactStatusLine") == u"Status do Caixa: FECHADO"_s; }));
}

TEST_F(CaixaScreenTest, TheCompactMovementsTabOpensWithItsDrawerClosed) {
    open({.tab = u"movimentacoes"_s}, 700);
    const QString period = QDate::currentDate().toString(u"dd/MM/yyyy"_s) + u" até "_s +
                           QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    auto *drawer = screen->findChild<QWidget *>(u"caixaMovementsDrawer"_s);
    ASSERT_TRUE(drawer);
    EXPECT_TRUE(drawer->isVisible());
    // A page for features that are not available could stand in the tab and still let it open, so
    // its absence is checked separately.
    EXPECT_FALSE(screen->tabs()->currentWidget()->findChild<FeatureUnavailablePage *>());
    EXPECT_EQ(line("caixaMovementsDrawerTitle"), ScreenTexts::kDrawerCollapsedTitle);
    // Folded, the drawer puts the desk's state and the period in one summary line. Unfolded, that
    // line is hidden and two chips carry the same facts, as checked after the press.
    EXPECT_EQ(line("caixaMovementsDrawerSummary"), u"Caixa FECHADO · "_s + period);
    EXPECT_FALSE(screen->findChild<QLabel *>(u"caixaMovementsDrawerSessionChip"_s)->isVisible());

    press(screen->findChild<QLabel *>(u"caixaMovementsDrawerTitle"_s));
    EXPECT_EQ(line("caixaMovementsDrawerTitle"), ScreenTexts::kDrawerExpandedTitle);
    EXPECT_FALSE(screen->findChild<QLabel *>(u"caixaMovementsDrawerSummary"_s)->isVisible());
    EXPECT_EQ(line("caixaMovementsDrawerSessionChip"), u"Caixa: FECHADO"_s);
    EXPECT_EQ(line("caixaMovementsDrawerPeriodChip"), u"Filtro: "_s + period);
    // The drawer offers today, week and month, while the compact cash desk column offers today, 7
    // days and 30 days, so the two sets of names are not interchangeable.
    for (const QString &name : {u"caixaDrawerPeriodQuick_Hoje"_s, u"caixaDrawerPeriodQuick_Semana"_s,
                                u"caixaDrawerPeriodQuick_Mês"_s, u"caixaDrawerPeriodStart"_s,
                                u"caixaDrawerPeriodEnd"_s}) {
        auto *b = screen->findChild<QPushButton *>(name);
        ASSERT_TRUE(b) << name.toStdString();
        EXPECT_TRUE(b->isVisible()) << name.toStdString();
        EXPECT_TRUE(b->isEnabled()) << name.toStdString();
    }

    // The wide movements tab has no drawer.
    screen->resize(1200, 800);
    pumpEvents(20ms);
    EXPECT_FALSE(drawer->isVisible());
}

// A drag on the drawer's header opens it when a move goes more than 6 pixels
// down and closes it when one goes more than 6 pixels up, each move judged by
// itself; a drag is no tap, however short its moves. The content fades in and
// out.
TEST_F(CaixaScreenTest, TheCompactDrawerFollowsADragOnItsHeaderAndFades) {
    open({.tab = u"movimentacoes"_s}, 700);
    auto *header = screen->findChild<QPushButton *>(u"caixaMovementsDrawerHeader"_s);
    ASSERT_TRUE(header);
    QWindow *window = screen->window()->windowHandle();
    // The header's centre is taken once in window coordinates and serves as the start of each
    // drag, which relies on the header staying in place when the drawer opens and closes below it.
    const QPoint start = header->mapTo(screen->window(), header->rect().center());
    // Presses, moves by each step in turn and releases where it ended.
    auto drag = [&](const QList<int> &steps) {
        QPoint at = start;
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        for (const int step : steps) {
            at += QPoint(0, step);
            QTest::mouseMove(window, at);
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        pumpEvents();
    };
    // The chip's parent is the drawer's content, the widget that carries the fade and is hidden
    // when the drawer is folded.
    auto *body = screen->findChild<QLabel *>(u"caixaMovementsDrawerSessionChip"_s)->parentWidget();

    // 15 pixels in total would pass a limit of 6 if the moves were summed. The title staying
    // folded shows that they are not, and also that the release on the header was not taken for a
    // tap.
    drag({3, 3, 3, 3, 3});
    EXPECT_EQ(line("caixaMovementsDrawerTitle"), ScreenTexts::kDrawerCollapsedTitle) << "no move above 6 pixels";

    drag({12});
    EXPECT_EQ(line("caixaMovementsDrawerTitle"), ScreenTexts::kDrawerExpandedTitle);
    // Fading in: visible at once, see-through at first, whole after 200 ms.
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(body->graphicsEffect());
    ASSERT_TRUE(fade);
    EXPECT_LT(fade->opacity(), 1.0);
    EXPECT_TRUE(body->isVisible());
    // The effect's removal marks the end of the fade. Qt deletes an effect when it is taken off
    // its widget, so the wait asks the body again and fade must not be used from here on.
    ASSERT_TRUE(waitUntil([body] { return body->graphicsEffect() == nullptr; }));
    EXPECT_TRUE(screen->findChild<QLabel *>(u"caixaMovementsDrawerSessionChip"_s)->isVisible());
    EXPECT_GT(body->height(), 0);

    drag({-12});
    EXPECT_EQ(line("caixaMovementsDrawerTitle"), ScreenTexts::kDrawerCollapsedTitle);
    // The title changes at once but the content stays visible until it has faded out, so hiding it
    // is waited for and not expected immediately.
    EXPECT_TRUE(body->isVisible()) << "fading out";
    ASSERT_TRUE(waitUntil([body] { return !body->isVisible(); }));

    // A tap still toggles.
    clickThroughWindow(header);
    EXPECT_EQ(line("caixaMovementsDrawerTitle"), ScreenTexts::kDrawerExpandedTitle);
}

TEST_F(CaixaScreenTest, TheRoutesCodeIsPaidOnceAfterTheFirstLoadWithItsReadsTogether) {
    // The path is held before the screen exists, so that its first load stops at the status read.
    // The screen is built here instead of through open(), which waits for a load to end and could
    // not succeed while the read is held.
    service.hold(kScreenStatus);
    screen = std::make_unique<CaixaScreen>(CaixaScreenArgs{.authCode = u"4000"_s}, AppScope::root());
    screen->show();
    // The screen's own load.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kScreenStatus) == 1; }));
    // The status path stays held: the payment's read, which may leave as soon
    // as the load ends, waits too.
    ASSERT_TRUE(service.releaseOne(kScreenStatus));
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kScreenHistory) == 1; }));
    // The payment path asks for the session and the lookup together.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kScreenByCode) == 1; }));
    // The two requests go out together; either may reach the service first.
    EXPECT_TRUE(waitUntil([&] { return service.heldCount(kScreenStatus) == 1; }));
    EXPECT_EQ(service.lastRequest("GET", kScreenByCode).query.queryItemValue(u"codigo"_s), u"4000"_s);
    service.release(kScreenStatus);
    // The scripted dialog answers with nothing, so the payment ends here: asked shows that the
    // lookup and the session read both led to a confirmation.
    ASSERT_TRUE(waitUntil([&] { return dialog->asked == 1 && !screen->isBusy(); }));

    // Rebuilds and reloads do not open it again.
    AppScope::root().get<AuthController>().setState(AppScope::root().get<AuthController>().state());
    runTask(screen->reloadAll());
    // That something does not happen cannot be waited for, so a stray second lookup is given 100
    // ms to appear before the counts are checked.
    pumpEvents(100ms);
    EXPECT_EQ(service.count("GET", kScreenByCode), 1);
    EXPECT_EQ(dialog->asked, 1);
}

TEST_F(CaixaScreenTest, OnTheReceivablesTabTheCodeIsOpenedOnceByTheTab) {
    open({.authCode = u"4000"_s, .tab = u"recebimentos"_s});
    // The tab looks the code up once its list has loaded; the screen does not.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kScreenByCode) == 1; }));
    // Index 2 is the receivables tab. The single lookup matters because the screen has the same
    // code in its arguments: if both it and the tab acted on it, the count would be 2.
    EXPECT_EQ(screen->tabs()->currentIndex(), 2);
    EXPECT_GE(service.count("GET", u"/api/caixa/recebimentos"_s), 1);
    runTask(screen->reloadAll());
    pumpEvents(100ms);
    EXPECT_EQ(service.count("GET", kScreenByCode), 1);
}

TEST_F(CaixaScreenTest, TheInitialTab) {
    // The rule is a plain function and needs no screen. Names match in any case here and with or
    // without accents, the digits 1 and 2 choose a tab directly, and no value or an unknown one
    // such as x falls back to the first tab.
    const struct {
        std::optional<QString> tab;
        int index;
    } cases[] = {{std::nullopt, 0}, {u"RECEBIMENTOS"_s, 2}, {u"2"_s, 2}, {u"Movimentações"_s, 1},
                 {u"movimentacoes"_s, 1}, {u"1"_s, 1}, {u"caixa"_s, 0}, {u"x"_s, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(caixaInitialTabIndex(c.tab), c.index) << c.tab.value_or(u"none"_s).toStdString();
    }
}

TEST_F(CaixaScreenTest, TheOpeningBalanceIsReadAsTheCashierWritesIt) {
    open();
    // A dot groups thousands and a comma starts the cents, so 1.234,56 is 1234.56 and 1.500 is
    // 1500, not 1.5. Zero is a valid opening balance. A negative amount, a third decimal as in
    // 0,001, an exponent as in 1e3 and plain letters are refused.
    const struct {
        QString typed;
        std::optional<double> posted;
    } cases[] = {{u"1.234,56"_s, 1234.56}, {u"150,50"_s, 150.5}, {u"0"_s, 0.0}, {u"abc"_s, std::nullopt},
                 {u"-5"_s, std::nullopt}, {u"1.500"_s, 1500.0}, {u"0,001"_s, std::nullopt},
                 {u"1e3"_s, std::nullopt}};
    // Only the POST answers; the status reply stays closed, so the desk still reads as closed
    // after a successful case and the next one can open it again.
    service.on("POST", u"/api/caixa/session/open"_s, FakeReply::json(QJsonObject{{"success", true}}));
    for (const auto &c : cases) {
        // The log is emptied for each case, so the counts of 0 and 1 below speak of this amount
        // alone.
        service.clearLog();
        // The coroutine runs until it waits for the dialog and then returns here. The task is kept
        // so that the test can fill in the dialog and afterwards run it to its end.
        auto opening = screen->openCashSession();
        QuarvDialogRoute *route = waitForRoute(ScreenTexts::kOpenMessage);
        ASSERT_TRUE(route) << c.typed.toStdString();
        auto *field = route->findChild<QLineEdit *>(u"caixaOpeningField"_s);
        ASSERT_TRUE(field);
        field->setText(c.typed);
        click(findButton(route, ScreenTexts::kOpenConfirm));
        // A refused amount keeps the dialog open with its message, so the coroutine is still
        // waiting. Cancel has to be clicked before runTask, which would otherwise wait for an
        // answer that nobody gives.
        if (!c.posted) {
            EXPECT_TRUE(waitUntil([&] { return routeShows(route, ScreenTexts::kInvalidAmount); }))
                << c.typed.toStdString();
            click(findButton(route, ScreenTexts::kCancel));
            runTask(std::move(opening));
            EXPECT_EQ(service.count("POST", u"/api/caixa/session/open"_s), 0) << c.typed.toStdString();
            continue;
        }
        runTask(std::move(opening));
        ASSERT_EQ(service.count("POST", u"/api/caixa/session/open"_s), 1) << c.typed.toStdString();
        const QJsonObject body = service.lastRequest("POST", u"/api/caixa/session/open"_s).json().toObject();
        EXPECT_DOUBLE_EQ(body.value("saldo_inicial").toDouble(), *c.posted) << c.typed.toStdString();
        EXPECT_EQ(body.value("usuario_id").toInt(), 4);
    }
}

TEST_F(CaixaScreenTest, AnUnreadableDeskIsUnavailableNotClosedAndAFailedReloadKeepsTheFigures) {
    service.on("GET", kScreenStatus, FakeReply::json(QJsonObject{{"message", "fora"}}, 503));
    service.on("GET", kScreenSummary, FakeReply::json(QJsonObject{{"message", "fora"}}, 503));
    open();
    // A desk that could not be read is not taken for a closed one: the money lines show no amounts
    // and the open button is hidden, so a session cannot be opened on a guess.
    EXPECT_EQ(line("caixaStatusLine"), u"Status do Caixa: "_s + ScreenTexts::kUnavailable);
    EXPECT_EQ(line("caixaAvailableLine"), u"Saldo disponível: —"_s);
    EXPECT_FALSE(line("caixaMoneyInLine").contains(u"R$"_s));
    EXPECT_FALSE(screen->findChild<QPushButton *>(u"caixaOpenButton"_s)->isVisible());
    EXPECT_TRUE(waitForSnack(ScreenTexts::kLoadFailed));

    serveOpenDesk();
    runTask(screen->reloadAll());
    EXPECT_EQ(line("caixaStatusLine"), u"Status do Caixa: ABERTO"_s);
    EXPECT_EQ(line("caixaAvailableLine"), u"Saldo disponível: R$ 600,00"_s);
    EXPECT_EQ(line("caixaMoneyInLine"), u"Entradas dinheiro: R$ 120,00"_s);

    // Now the summary alone fails while the status still answers. The period has not changed, so
    // the figures from the last good read stay up and a message tells of the failure.
    service.on("GET", kScreenSummary, FakeReply::json(QJsonObject{{"message", "fora"}}, 503));
    runTask(screen->reloadAll());
    EXPECT_EQ(line("caixaStatusLine"), u"Status do Caixa: ABERTO"_s);
    EXPECT_EQ(line("caixaAvailableLine"), u"Saldo disponível: R$ 600,00"_s);
    EXPECT_TRUE(waitForSnack(ScreenTexts::kLoadFailed));
}

TEST_F(CaixaScreenTest, BeforeAnyReadTheDeskReadsClosedWithTheUsersName) {
    // Holding the status keeps the first load from finishing, so the lines below show the starting
    // state, before any answer. It reads as closed, whereas a failed read shows as unavailable.
    service.hold(kScreenStatus);
    screen = std::make_unique<CaixaScreen>(CaixaScreenArgs{}, AppScope::root());
    screen->show();
    EXPECT_EQ(line("caixaStatusLine"), u"Status do Caixa: FECHADO"_s);
    EXPECT_EQ(line("caixaOperatorLine"), u"Operador: Marta Lima"_s);
    EXPECT_EQ(line("caixaInitialLine"), u"Saldo inicial: —"_s);
    EXPECT_EQ(line("caixaConfigLine"), u"Configuração: Ativo | Modo: HIBRIDO"_s);
    // The load is let go and waited for, so the screen is not torn down with a request still held.
    service.release(kScreenStatus);
    ASSERT_TRUE(waitUntil([&] { return screen->hasLoaded(); }));
}

TEST_F(CaixaScreenTest, ClosingSendsTheAvailableBalance) {
    // The desk must be open before the screen loads, since the close button is enabled from what
    // that first load reads.
    serveOpenDesk();
    service.on("POST", u"/api/caixa/session/close"_s, FakeReply::json(QJsonObject{{"success", true}}));
    open();
    auto *close = screen->findChild<QPushButton *>(u"caixaCloseButton"_s);
    ASSERT_TRUE(close->isEnabled());
    EXPECT_FALSE(screen->findChild<QPushButton *>(u"caixaOpenButton"_s)->isVisible());
    auto closing = screen->closeCashSession();
    QuarvDialogRoute *route = waitForRoute(ScreenTexts::kCloseMessage);
    ASSERT_TRUE(route);
    click(findButton(route, ScreenTexts::kCloseConfirm));
    runTask(std::move(closing));
    const QJsonObject body = service.lastRequest("POST", u"/api/caixa/session/close"_s).json().toObject();
    // The 600 is saldoDisponivel from the summary; a screen that sent saldoAtual would post 100.
    EXPECT_DOUBLE_EQ(body.value("saldo_final").toDouble(), 600);
    EXPECT_TRUE(waitForSnack(ScreenTexts::kClosed));
}

TEST_F(CaixaScreenTest, WhatEachModeOffers) {
    // In physical mode scanning needs an open session, in hybrid mode it does not, and electronic
    // mode scans but neither opens nor closes even with a session open. An inactive desk offers
    // nothing. mayOpen stays true in physical mode with a session open: the screen hides its open
    // button in that case, the rule itself does not look at the session.
    const struct {
        bool active;
        const char *mode;
        bool open;
        bool mayOpen;
        bool mayClose;
        bool mayScan;
    } cases[] = {
        {true, "fisico", false, true, false, false}, {true, "fisico", true, true, true, true},
        {true, "hibrido", false, true, false, true}, {true, "eletronico", false, false, false, true},
        {true, "eletronico", true, false, false, true}, {false, "hibrido", true, false, false, false},
    };
    for (const auto &c : cases) {
        const CaixaScreenMode mode{.active = c.active, .mode = QString::fromLatin1(c.mode), .sessionOpen = c.open,
                                   .busy = false};
        EXPECT_EQ(mode.mayOpen(), c.mayOpen) << c.mode << c.open;
        EXPECT_EQ(mode.mayClose(), c.mayClose) << c.mode << c.open;
        EXPECT_EQ(mode.mayScan(), c.mayScan) << c.mode << c.open;
    }
}

// The opening dialog's field has the focus as soon as the dialog shows:
// what the cashier types at once lands there, and Enter opens the session.
TEST_F(CaixaScreenTest, TheOpeningBalanceTypedAtOnceAndEnterOpenTheSession) {
    service.on("POST", u"/api/caixa/session/open"_s, FakeReply::json(QJsonObject{{"success", true}}));
    open({}, 1366, 768);
    QPushButton *openButton = button("caixaOpenButton");
    ASSERT_TRUE(openButton && openButton->isVisible());
    clickThroughWindow(openButton);
    // No event is handled between the click and the keys.
    QList<QuarvDialogRoute *> routes = visibleRoutes();
    ASSERT_EQ(routes.size(), 1);
    ASSERT_TRUE(routeShows(routes.first(), ScreenTexts::kOpenMessage));
    // The text goes to the window and not to the field, so it lands in the field only if that
    // already has the focus. setText would succeed without it.
    typeThroughWindow(routes.first(), u"100,00"_s);
    pressKeyThroughWindow(routes.first(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", u"/api/caixa/session/open"_s) == 1; }));
    const QJsonObject body = service.lastRequest("POST", u"/api/caixa/session/open"_s).json().toObject();
    EXPECT_DOUBLE_EQ(body.value("saldo_inicial").toDouble(), 100.0);
    EXPECT_TRUE(waitForSnack(ScreenTexts::kOpened));
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
}

// The band is 210 pixels high whatever it shows, split 40 % (the session and
// the summary, half each) and 60 % (the four method cards); its lines never
// wrap, so the toolbar under it stays where the cashier's hand expects it
// through opening the session, a balance of six figures and closing.
TEST_F(CaixaScreenTest, TheBandKeepsItsHeightAndTheToolbarItsPlace) {
    service.on("POST", u"/api/caixa/session/open"_s, FakeReply::json(QJsonObject{{"success", true}}));
    service.on("POST", u"/api/caixa/session/close"_s, FakeReply::json(QJsonObject{{"success", true}}));
    open({}, 1366, 768);
    auto *toolbar = screen->findChild<QWidget *>(u"caixaToolbar"_s);
    auto *session = screen->findChild<QWidget *>(u"caixaSessionCard"_s);
    auto *summary = screen->findChild<QWidget *>(u"caixaSummaryCard"_s);
    ASSERT_TRUE(toolbar && session && summary);
    // The closed desk's toolbar rectangle is the reference for all three checks, so a shift at any
    // stage shows, even one that is later undone.
    const QRect toolbarClosed = placeOf(toolbar);

    // Every card of the band is as high as the band, every line of it one line
    // high and inside its card.
    auto checkBand = [&](const char *when) {
        SCOPED_TRACE(when);
        QList<QWidget *> cards{session, summary};
        for (const char *key : {"cartao", "dinheiro", "pix", "transferencia"}) {
            cards << screen->findChild<QWidget *>(u"caixaMethodCard_"_s + QString::fromLatin1(key));
        }
        for (QWidget *card : cards) {
            ASSERT_TRUE(card);
            EXPECT_EQ(card->height(), 210) << card->objectName().toStdString();
            for (QLabel *label : card->findChildren<QLabel *>()) {
                if (!label->isVisible()) {
                    continue;
                }
                EXPECT_TRUE(card->contentsRect().contains(label->geometry()))
                    << label->objectName().toStdString() << " " << label->text().toStdString();
                // A wrapped label needs at least two line spacings, so staying under that proves a
                // single line while allowing some padding.
                EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing())
                    << label->objectName().toStdString() << " " << label->text().toStdString();
            }
            for (QPushButton *b : card->findChildren<QPushButton *>()) {
                EXPECT_TRUE(!b->isVisible() || card->contentsRect().contains(b->geometry()))
                    << b->text().toStdString();
            }
        }
        // QRect::right() is left plus width minus one, so the 1 is added back to get a width. The
        // last card in the list is the rightmost method card, which makes its right edge the end
        // of the band.
        const int bandWidth = placeOf(cards.last()).right() - placeOf(session).left() + 1;
        const int sessionPart = placeOf(summary).right() - placeOf(session).left() + 1;
        // A band 1000 pixels wide should give the session and summary 400 together; the 8 pixels
        // of tolerance take up the gaps between cards. The two halves may differ by one pixel when
        // the width is odd.
        EXPECT_NEAR(sessionPart, bandWidth * 0.4, 8);
        EXPECT_NEAR(session->width(), summary->width(), 1);
        EXPECT_EQ(placeOf(toolbar), toolbarClosed);
    };
    checkBand("closed");

    auto opening = screen->openCashSession();
    QuarvDialogRoute *route = waitForRoute(ScreenTexts::kOpenMessage);
    ASSERT_TRUE(route);
    route->findChild<QLineEdit *>(u"caixaOpeningField"_s)->setText(u"100"_s);
    // Scripted while the dialog is still open, so the read that follows the opening brings the
    // large negative balance.
    serveOpenDeskInDebt();
    click(findButton(route, ScreenTexts::kOpenConfirm));
    runTask(std::move(opening));
    ASSERT_EQ(line("caixaStatusLine"), u"Status do Caixa: ABERTO"_s);
    ASSERT_EQ(line("caixaAvailableLine"), u"Saldo disponível: -R$ 125.363,75"_s);
    pumpEvents();
    checkBand("open, in debt");

    auto closing = screen->closeCashSession();
    route = waitForRoute(ScreenTexts::kCloseMessage);
    ASSERT_TRUE(route);
    // Only the status goes back to closed; the summary keeps its six-figure debt. The available
    // line then carries both the long amount and the period suffix, a longer text than in either
    // earlier state.
    service.on("GET", kScreenStatus, FakeReply::json(QJsonObject{{"hasOpenSession", false}, {"status", "fechado"},
                                                                 {"operatorName", ""}}));
    click(findButton(route, ScreenTexts::kCloseConfirm));
    runTask(std::move(closing));
    ASSERT_EQ(line("caixaStatusLine"), u"Status do Caixa: FECHADO"_s);
    ASSERT_TRUE(line("caixaAvailableLine").endsWith(u" (no período)"_s));
    pumpEvents();
    checkBand("closed again, in debt");
}

// A failed reload of another period leaves no figure of the period held on the
// cards, which would read as the new period's; a failed reload of the period
// held keeps them.
TEST_F(CaixaScreenTest, AFailedReloadOfAnotherPeriodShowsNoFigures) {
    serveOpenDesk();
    // One pix movement of 5 gives the method cards an amount to lose, so that a card left
    // unchanged after the failed reload can be told from one that was cleared.
    service.on("GET", kScreenMovements,
               FakeReply::json(QJsonArray{QJsonObject{{"id", 1}, {"type", "entrada_pix"}, {"value", 5},
                                                      {"dateTime", "2026-03-04 09:00:00"}}}));
    open();
    // Lines of both layouts are listed. The compact ones are hidden at this width but must be kept
    // up to date as well, since a resize would bring them into view.
    const QStringList figureLines{u"caixaMoneyInLine"_s, u"caixaMoneyOutLine"_s, u"caixaPeriodInLine"_s,
                                  u"caixaPeriodOutLine"_s, u"caixaAvailableLine"_s, u"caixaMethodEntries_pix"_s,
                                  u"caixaMethodBalance_cartao"_s, u"caixaCompactMoneyLine"_s,
                                  u"caixaCompactPeriodMovesLine"_s, u"caixaCompactMethodEntries_pix"_s};
    // The text for a missing label contains neither an amount nor a dash, so it fails whichever of
    // the two is expected instead of passing quietly.
    auto shown = [&](const QString &name) {
        auto *label = screen->findChild<QLabel *>(name);
        return label ? label->text() : u"(none)"_s;
    };
    EXPECT_EQ(shown(u"caixaMoneyInLine"_s), u"Entradas dinheiro: R$ 120,00"_s);
    EXPECT_EQ(shown(u"caixaAvailableLine"_s), u"Saldo disponível: R$ 600,00"_s);

    // The steps build on each other and start from today's figures. Two failures on the month come
    // first, then today fails too but gets its held figures back, which shows that they were put
    // out of sight and not lost. The week is read properly last.
    const struct {
        const char *period;  // the toolbar button pressed
        bool summaryAnswers;
        bool figuresShown;
    } steps[] = {
        {"caixaPeriod_Mês", false, false},   // another period: nothing of today's stays
        {"caixaPeriod_Mês", false, false},   // still not known
        {"caixaPeriod_Hoje", false, true},   // the period held: its figures again
        {"caixaPeriod_Semana", true, true},  // read: the week's figures
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.period);
        if (step.summaryAnswers) {
            serveOpenDesk();
        } else {
            service.on("GET", kScreenSummary, FakeReply::json(QJsonObject{{"message", "fora"}}, 503));
        }
        // The count is taken before the click, so the wait below ends on a load this click started
        // and not on an earlier one.
        const int reads = service.count("GET", kScreenHistory);
        // The names contain an accented letter stored as UTF-8 in the source. fromLatin1, used
        // elsewhere for plain names, would turn it into two characters and the button would not be
        // found.
        QPushButton *period = screen->findChild<QPushButton *>(QString::fromUtf8(step.period));
        ASSERT_TRUE(period && period->isEnabled());
        click(period);
        ASSERT_TRUE(waitUntil([&] { return service.count("GET", kScreenHistory) > reads && !screen->isBusy(); }));
        pumpEvents();
        // The status read succeeds in all four steps, so the desk stays open on the screen even
        // when its figures are unknown.
        EXPECT_EQ(shown(u"caixaStatusLine"_s), u"Status do Caixa: ABERTO"_s);
        for (const QString &name : figureLines) {
            const QString text = shown(name);
            if (step.figuresShown) {
                EXPECT_TRUE(text.contains(u"R$"_s)) << name.toStdString() << ": " << text.toStdString();
                EXPECT_FALSE(text.contains(u"—"_s)) << name.toStdString() << ": " << text.toStdString();
            } else {
                EXPECT_TRUE(text.contains(u"—"_s)) << name.toStdString() << ": " << text.toStdString();
                EXPECT_FALSE(text.contains(u"R$"_s)) << name.toStdString() << ": " << text.toStdString();
            }
        }
        if (!step.figuresShown) {
            // The final balance would be the other period's: the desk is not closed on it.
            service.on("POST", u"/api/caixa/session/close"_s, FakeReply::json(QJsonObject{{"success", true}}));
            // The task runs to its end with no dialog answered: closing is refused before it asks
            // for confirmation. The count of 0 covers the whole test, so neither of the failed
            // month steps may have posted.
            runTask(screen->closeCashSession());
            ASSERT_TRUE(waitForSnack(ScreenTexts::kCloseNeedsFigures));
            EXPECT_EQ(service.count("POST", u"/api/caixa/session/close"_s), 0);
        }
    }
}

}  // namespace
