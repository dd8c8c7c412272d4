/*
 * Drives the notification bell and its panel through real widgets, with scripted sources and a
 * recording navigator put into the application scope before a bell is built. A test sets the
 * answers on the shared doubles, shows the bell, opens the panel by clicking, then reads the
 * badge, the route's texts and the doubles' counters. Loading is asynchronous, so the answers have
 * to be in place before the action that triggers a load, and results are read after a wait. The
 * plain tests check the counting and query rules, and the sync screens' navigation, without the
 * fixture.
 */
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"

#include "core/state/app_scope.h"
#include "presentation/widgets/notifications/notification_bell.h"

#include <QJsonArray>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;
using namespace qv::test;

namespace {

class BellAccess : public NotificationAccess {
public:
    bool bell = true;
    bool canShowNotificationBell() const override { return bell; }
};

// The call is counted before the failure is thrown, so a failed load still shows in calls. The
// exception is raised inside a coroutine, so it is kept in the task and reaches the bell when the
// task is awaited.
class ScriptedReminders : public EmployeeRemindersSource {
public:
    QCoro::Task<QJsonObject> fetchEmployeeReminders() override {
        ++calls;
        if (fail) {
            throw std::runtime_error("offline");
        }
        QJsonObject copy = answer;  // the task takes its value over
        co_return copy;
    }
    QJsonObject answer;
    bool fail = false;
    int calls = 0;
};

// Replaces the two counts and the two screen openings. countCalls follows countPendingSync alone,
// so it rises once per recount even though the payee records are counted too. The open methods
// finish at once, as if the user had left the sync screen immediately.
class ScriptedOffline : public OfflinePendingSource {
public:
    QCoro::Task<int> countPendingSync() override {
        ++countCalls;
        co_return orders;
    }
    QCoro::Task<int> countPendingPagamentoSync() override { co_return pagamentos; }
    QCoro::Task<> openOrdersSyncScreen(QWidget *) override {
        opened.append(QStringLiteral("orders"));
        co_return;
    }
    QCoro::Task<> openPagamentosSyncScreen(QWidget *) override {
        opened.append(QStringLiteral("pagamentos"));
        co_return;
    }
    int orders = 0;
    int pagamentos = 0;
    int countCalls = 0;
    QStringList opened;
};

// Keeps the path and query of a navigation instead of changing screens, so a test can compare both
// exactly.
class RecordingNavigator : public NotificationNavigator {
public:
    void go(QWidget *, QString path, NavigationQuery query) override { visits.append({path, query}); }
    QList<QPair<QString, NavigationQuery>> visits;
};

// The three fixed fields are inserted last and replace the same keys in extra. Fields such as
// codigo come through extra, so a reminder without it stands for one that cannot be paid from the
// panel.
QJsonObject reminder(const QString &name, QJsonObject extra = {}) {
    extra.insert(QStringLiteral("nome"), name);
    extra.insert(QStringLiteral("nextPaymentDate"), QStringLiteral("20/01/2026"));
    extra.insert(QStringLiteral("nextPaymentAmount"), QStringLiteral("R$ 1.500,00"));
    return extra;
}

class NotificationBellTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppScope &scope = AppScope::root();
        // The scope and the fixture share the same objects, so a test can change an answer after
        // SetUp and the next load sees it. The overrides must be in place before showBell builds
        // the bell.
        scope.overrideInstance<NotificationAccess>(access);
        scope.overrideInstance<EmployeeRemindersSource>(reminders);
        scope.overrideInstance<OfflinePendingSource>(offline);
        scope.overrideInstance<NotificationNavigator>(navigator);
        host.resize(1000, 760);
        host.show();
        // Clicks and visibility checks need a window that is really on screen. A failed assertion
        // here makes the test body be skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    NotificationBell *showBell() {
        // The host owns the bell as its parent, so tests hold a plain pointer and do not delete
        // it.
        auto *bell = new NotificationBell(&host);
        bell->show();
        return bell;
    }

    // Needs a bell whose button exists, which is not so when the user lacks the right. Tests keep
    // the result in a QPointer, because the route may be deleted once it closes and stillOpen is
    // asked about it afterwards.
    QuarvDialogRoute *openPanel(NotificationBell *bell) {
        click(bell->button());
        return waitForRoute(QStringLiteral("Notificações"));
    }

    std::shared_ptr<BellAccess> access = std::make_shared<BellAccess>();
    std::shared_ptr<ScriptedReminders> reminders = std::make_shared<ScriptedReminders>();
    std::shared_ptr<ScriptedOffline> offline = std::make_shared<ScriptedOffline>();
    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
    // Declared last, so it is destroyed first: the bells it owns go while the fixture still holds
    // the doubles.
    QWidget host;
};

}  // namespace

TEST(NotificationBellRulesTest, ReminderCountIsTheServiceNumber) {
    struct Case {
        QJsonValue value;
        int count;
    };
    // Whole numbers count, also when they arrive as text: "4" gives 4. A fraction is not rounded,
    // so 3.5 gives 0, as do words, null and an undefined value, which is what a missing key
    // yields.
    const Case cases[] = {
        {QJsonValue(3), 3},
        {QJsonValue(QStringLiteral("4")), 4},
        {QJsonValue(QStringLiteral("quatro")), 0},
        {QJsonValue(3.5), 0},
        {QJsonValue(), 0},
        {QJsonValue(QJsonValue::Undefined), 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(notificationReminderCount(c.value), c.count) << reminderText(c.value).toStdString();
    }
    EXPECT_EQ(pendingOrdersTitle(1), QStringLiteral("1 compra offline aguardando envio"));
    EXPECT_EQ(pendingOrdersTitle(2), QStringLiteral("2 compras offline aguardando envio"));
    EXPECT_EQ(pendingPagamentosTitle(1), QStringLiteral("1 cadastro PIX/conta aguardando envio"));
    EXPECT_EQ(pendingPagamentosTitle(3), QStringLiteral("3 cadastros PIX/conta aguardando envio"));
}

TEST(NotificationBellRulesTest, PaymentQueryOpensTheReminderEmployee) {
    struct Case {
        QJsonObject reminder;
        NavigationQuery query;
    };
    // In the first case codigo is not a number, so the employee is 12 from codigo_funcionario. In
    // the second, the id "x" is not numeric and lembrete_id is left out. In the third no employee
    // number can be read, so open_payment_for is "0", and the null valor_previsto adds no key.
    const Case cases[] = {
        {QJsonObject{{"codigo", "abc"}, {"codigo_funcionario", 12}, {"id", "7"}, {"valor_previsto", 150.5},
                     {"data_vencimento", "2026-01-20"}},
         {{"open_payment_for", "12"}, {"lembrete_id", "7"}, {"valor_previsto", "150.5"},
          {"data_vencimento", "2026-01-20"}}},
        {QJsonObject{{"codigo", 5}, {"id", "x"}}, {{"open_payment_for", "5"}}},
        {QJsonObject{{"codigo", "abc"}, {"id", 9}, {"valor_previsto", QJsonValue()}},
         {{"open_payment_for", "0"}, {"lembrete_id", "9"}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(reminderPaymentQuery(c.reminder), c.query);
    }
}

TEST_F(NotificationBellTest, UserWithoutTheRightSeesNoBellAndNothingLoads) {
    access->bell = false;
    NotificationBell *bell = showBell();
    // The test expects nothing to happen, so there is no condition to wait for. Events run for a
    // short while to give an unwanted load the chance to show up in the counters.
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_FALSE(bell->isAvailable());
    EXPECT_EQ(bell->size(), QSize(0, 0));
    EXPECT_FALSE(bell->button());
    EXPECT_EQ(reminders->calls, 0);
    EXPECT_EQ(offline->countCalls, 0);
}

TEST_F(NotificationBellTest, BadgeAddsTheServiceCountNoticesAndOfflineRecords) {
    // The count of 3 differs from the two rows on purpose, so the badge shows which of them it
    // uses. Ana has a codigo and Bruno has none, which decides who gets a payment button.
    reminders->answer = {{"count", 3},
                         {"reminders", QJsonArray{reminder(QStringLiteral("Ana"), {{"codigo", 4}}),
                                                  reminder(QStringLiteral("Bruno"))}}};
    offline->orders = 1;
    offline->pagamentos = 2;
    inAppNotifications().push({.id = QStringLiteral("n1"), .title = kDraftRecoveryTitle,
                               .message = QStringLiteral("2 item(ns)"),
                               .createdAt = QDateTime(QDate(2026, 1, 15), QTime(8, 5)),
                               .kind = InAppNotificationKind::draftRecovery});
    NotificationBell *bell = showBell();
    // Both conditions are needed: calls rises when the fetch starts, before the answer has been
    // taken in, and isLoading alone could be read before the load has begun.
    ASSERT_TRUE(waitUntil([&] { return reminders->calls == 1 && !bell->isLoading(); }));
    EXPECT_EQ(bell->badgeCount(), 3 + 1 + 1 + 2) << "the service's count, not the two rows";
    EXPECT_EQ(bell->reminders().size(), 2);
    EXPECT_EQ(bell->button()->toolTip(), QStringLiteral("Notificações"));

    QPointer<QuarvDialogRoute> route = openPanel(bell);
    ASSERT_TRUE(route);
    EXPECT_EQ(reminders->calls, 2) << "opening the panel loads again";
    for (const QString &text : {QStringLiteral("Envios offline"), QStringLiteral("1 compra offline aguardando envio"),
                                QStringLiteral("2 cadastros PIX/conta aguardando envio"), QStringLiteral("App"),
                                QStringLiteral("08:05"), QStringLiteral("Lembretes de pagamento"),
                                QStringLiteral("Ana"), QStringLiteral("Bruno"),
                                QStringLiteral("20/01/2026 — R$ 1.500,00")}) {
        EXPECT_TRUE(routeShows(route, text)) << text.toStdString();
    }
    EXPECT_EQ(route->findChildren<QWidget *>(QStringLiteral("paymentReminder")).size(), 2);
    EXPECT_EQ(findWidgetsWithText(route, QStringLiteral("Registrar pagamento")).size(), 1)
        << "only the reminder with a code can be paid";
    ASSERT_TRUE(findButton(route, QStringLiteral("Ver Funcionários")));

    // Paying the reminder goes to the employees screen with its values.
    click(findButton(route, QStringLiteral("Registrar pagamento")));
    ASSERT_TRUE(waitUntil([&] { return !navigator->visits.isEmpty(); }));
    EXPECT_FALSE(stillOpen(route));
    EXPECT_EQ(navigator->visits.first().first, QStringLiteral("/sales/employees"));
    // The query holds one key, since Ana's reminder carries codigo 4 but no id, valor_previsto or
    // data_vencimento.
    EXPECT_EQ(navigator->visits.first().second, (NavigationQuery{{"open_payment_for", "4"}}));
}

TEST_F(NotificationBellTest, NothingToShowLeavesOnlyCloseAndRefresh) {
    NotificationBell *bell = showBell();
    QPointer<QuarvDialogRoute> route = openPanel(bell);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Nenhuma notificação no momento.")));
    EXPECT_TRUE(findButton(route, QStringLiteral("Fechar")));
    EXPECT_FALSE(findButton(route, QStringLiteral("Ver Funcionários")));

    // "Atualizar" closes and loads again; the badge follows, the panel stays closed.
    reminders->answer = {{"count", "2"}, {"reminders", QJsonArray()}};
    // Showing the bell and opening the panel have both caused loads by now, so the refresh is
    // measured against the current number. The count "2" with no rows also shows that the badge
    // does not need rows.
    const int before = reminders->calls;
    click(findButton(route, QStringLiteral("Atualizar")));
    ASSERT_TRUE(waitUntil([&] { return reminders->calls == before + 1 && !bell->isLoading(); }));
    EXPECT_FALSE(stillOpen(route));
    EXPECT_EQ(bell->badgeCount(), 2);

    // A failing service keeps what was loaded before.
    reminders->fail = true;
    route = openPanel(bell);
    ASSERT_TRUE(route);
    // The load started by opening the panel threw, yet the 2 from the refresh is still there.
    EXPECT_EQ(bell->reminderCount(), 2);
    click(findButton(route, QStringLiteral("Fechar")));
    EXPECT_FALSE(stillOpen(route));
}

TEST_F(NotificationBellTest, DismissingANoticeClosesThePanelAndLowersTheBadge) {
    inAppNotifications().push({.id = QStringLiteral("n1"), .title = kDraftRecoveryTitle,
                               .message = QStringLiteral("2 item(ns)"),
                               .createdAt = QDateTime(QDate(2026, 1, 15), QTime(8, 5)),
                               .kind = InAppNotificationKind::draftRecovery});
    NotificationBell *bell = showBell();
    QPointer<QuarvDialogRoute> route = openPanel(bell);
    ASSERT_TRUE(route);
    EXPECT_EQ(bell->badgeCount(), 1);
    auto *dismiss = route->findChild<QToolButton *>(QStringLiteral("dismissNotice"));
    ASSERT_TRUE(dismiss);
    EXPECT_EQ(dismiss->toolTip(), QStringLiteral("Dispensar"));
    click(dismiss);
    EXPECT_FALSE(stillOpen(route));
    // Dismissing removes the notice from the shared list, not just from the open panel, and the
    // badge falls from 1 to 0 with it.
    EXPECT_TRUE(inAppNotifications().state().isEmpty());
    EXPECT_EQ(bell->badgeCount(), 0);
}

TEST_F(NotificationBellTest, OfflineCardOpensItsScreenAndRecountsAfterwards) {
    offline->orders = 2;
    NotificationBell *bell = showBell();
    QPointer<QuarvDialogRoute> route = openPanel(bell);
    ASSERT_TRUE(route);
    QAbstractButton *card = findButton(route, QStringLiteral("2 compras offline aguardando envio"));
    ASSERT_TRUE(card);
    EXPECT_FALSE(findButton(route, QStringLiteral("cadastro PIX/conta"))) << "no payee records pending";
    // Set before the click so that the recount after the sync screen finds 0. The card was already
    // drawn with 2, and the counter is noted now because opening the panel may have counted as
    // well.
    offline->orders = 0;
    const int counted = offline->countCalls;
    click(card);
    ASSERT_TRUE(waitUntil([&] { return offline->countCalls == counted + 1; }));
    EXPECT_FALSE(stillOpen(route));
    EXPECT_EQ(offline->opened, QStringList{QStringLiteral("orders")});
    EXPECT_EQ(bell->pendingOfflineOrders(), 0);
}

TEST(OfflinePendingSourceTest, SyncScreensArePushedOnTheRouterOfTheWindow) {
    // Supplies just the screen. The pushing and waiting under test are the base class's own, and
    // the payee screen keeps the base behaviour.
    class WithOrdersScreen : public OfflinePendingSource {
    protected:
        QWidget *createOrdersSyncScreen() override {
            auto *screen = new QLabel(QStringLiteral("Sincronizar"));
            screen->setObjectName(QStringLiteral("ordersSync"));
            return screen;
        }
    };
    auto *opener = new QWidget;
    RoutedWindow window(opener);
    window.show();
    WithOrdersScreen source;

    // A QCoro task starts running when it is called, so the screen is already in the window on the
    // next line. The task itself stays unfinished until the screen is popped, which is why it is
    // kept and run to its end after pop.
    auto opening = source.openOrdersSyncScreen(opener);
    auto *sync = window.findChild<QWidget *>(QStringLiteral("ordersSync"));
    ASSERT_TRUE(sync);
    EXPECT_TRUE(sync->isVisible());
    EXPECT_FALSE(opener->isVisible());
    ASSERT_TRUE(window.router().canPop());
    window.router().pop();
    runTask(std::move(opening));
    EXPECT_TRUE(opener->isVisible());

    // A source without the screen pushes nothing.
    runTask(source.openPagamentosSyncScreen(opener));
    EXPECT_FALSE(window.router().canPop());
}

namespace {

// A pictograph the text fonts of a yard's machine have no glyph for.
bool holdsEmoji(const QString &text) {
    // Compared as whole code points: in UTF-16 an emoji such as U+1F4E6 is split into two
    // surrogates, neither of which would reach 0x1F000.
    for (const char32_t c : text.toUcs4()) {
        // U+FE0F asks for the emoji form of the character before it, and U+2600 to U+27BF holds
        // the older symbols and dingbats. The middle dot in the notice's title, U+00B7, lies below
        // these and passes.
        if (c >= 0x1F000 || c == 0xFE0F || (c >= 0x2600 && c <= 0x27BF)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(NotificationBellTest, TheRecoveryNoticeDrawsEachLineBesideAGlyphAndHoldsNoEmoji) {
    // The message is an optional, and dereferencing it relies on these arguments producing one.
    // The 3 and 2 items add up to the "5 item(ns)" looked for below.
    inAppNotifications().push({.id = QStringLiteral("n1"), .title = kDraftRecoveryTitle,
                               .message = *draftRecoveryMessage(true, true, 3, 2, 150.0, 80.0),
                               .createdAt = QDateTime(QDate(2026, 1, 15), QTime(8, 5)),
                               .kind = InAppNotificationKind::draftRecovery});
    NotificationBell *bell = showBell();
    ASSERT_TRUE(waitUntil([&] { return !bell->isLoading(); }));
    QPointer<QuarvDialogRoute> route = openPanel(bell);
    ASSERT_TRUE(route);
    auto *notice = route->findChild<QWidget *>(QStringLiteral("inAppNotice"));
    ASSERT_TRUE(notice);
    const QList<QLabel *> glyphs = notice->findChildren<QLabel *>(QStringLiteral("inAppNoticeLineGlyph"));
    ASSERT_EQ(glyphs.size(), 4) << "count, purchase, sale and total";
    for (QLabel *glyph : glyphs) {
        EXPECT_FALSE(glyph->pixmap().isNull());
        EXPECT_TRUE(glyph->isVisible());
    }
    for (const QString &text : {QStringLiteral("Quarvex · Itens recuperados"), QStringLiteral("5 item(ns)"),
                                QStringLiteral("Total: R$")}) {
        EXPECT_TRUE(routeShows(route, text)) << text.toStdString();
    }
    // Covers the labels of the whole notice, title included, so a pictograph left in the text is
    // found wherever it is drawn.
    for (QLabel *label : notice->findChildren<QLabel *>()) {
        EXPECT_FALSE(holdsEmoji(label->text())) << label->text().toStdString();
    }
}
