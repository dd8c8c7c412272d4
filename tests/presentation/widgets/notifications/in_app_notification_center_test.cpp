/*
 * Checks in-app notices from the list that stores them to the desktop toast that repeats them. The
 * first tests use a centre of their own for the limit, the order and dismissal, then the text of
 * the draft recovery message is compared line by line. The last test runs the whole path: with the
 * access rule, the toast sink and the clock replaced, a notice has to pass every condition before
 * it reaches the centre of the process and the toast.
 */
#include "async_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/notifications/in_app_notification_center.h"
#include "presentation/widgets/notifications/notification_sources.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Money reads "R$", a no-break space and the amount.
QString money(QString text) { return text.replace(QStringLiteral("R$ "), QStringLiteral("R$") + QChar(0x00A0)); }

// Notices differ only in their id and share one creation time, so the order the tests see comes
// from pushing and not from the date.
InAppNotificationItem notice(const QString &id) {
    return {.id = id,
            .title = kDraftRecoveryTitle,
            .message = QStringLiteral("📦 1 item(ns)"),
            .createdAt = QDateTime(QDate(2026, 1, 15), QTime(9, 30)),
            .kind = InAppNotificationKind::draftRecovery};
}

QStringList ids(const QList<InAppNotificationItem> &items) {
    QStringList out;
    for (const InAppNotificationItem &item : items) {
        out.append(item.id);
    }
    return out;
}

// The flag is public so that a test can grant the right after this object has been installed.
class GrantingAccess : public NotificationAccess {
public:
    explicit GrantingAccess(bool bell) : bell(bell) {}
    bool canShowNotificationBell() const override { return bell; }

    bool bell;
};

// Keeps the text and finishes without suspending, so a toast is recorded by the time the awaiting
// code continues.
class RecordingToast : public DesktopToastSink {
public:
    QCoro::Task<> showDesktopToast(QString text) override {
        shown.append(text);
        co_return;
    }
    QStringList shown;
};

}  // namespace

// The list is newest first: the 31st push puts "31" in front and drops "1" from the end.
TEST(InAppNotificationCenterTest, KeepsTheNewestThirty) {
    InAppNotificationCenter center;
    for (int i = 1; i <= 31; ++i) {
        center.push(notice(QString::number(i)));
    }
    const QStringList shown = ids(center.state());
    ASSERT_EQ(shown.size(), 30);
    EXPECT_EQ(shown.first(), QStringLiteral("31"));
    EXPECT_EQ(shown.last(), QStringLiteral("2")) << "the oldest was dropped";
}

TEST(InAppNotificationCenterTest, DismissRemovesEveryItemWithTheId) {
    InAppNotificationCenter center;
    center.push(notice(QStringLiteral("a")));
    center.push(notice(QStringLiteral("b")));
    // The same id may be pushed twice and both items stay; pushing does not replace the earlier
    // one.
    center.push(notice(QStringLiteral("a")));
    QSignalSpy changed(&center, &NotifierBase::changed);
    center.dismiss(QStringLiteral("zzz"));
    EXPECT_EQ(ids(center.state()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
    // An unknown id changes nothing and sends no signal. Below, removing two items at once sends a
    // single one.
    EXPECT_EQ(changed.count(), 0);
    center.dismiss(QStringLiteral("a"));
    EXPECT_EQ(ids(center.state()), QStringList{QStringLiteral("b")});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(toString(InAppNotificationKind::draftRecovery), QStringLiteral("InAppNotificationKind.draftRecovery"));
    // The container keeps one centre for the process.
    EXPECT_EQ(&inAppNotifications(), &inAppNotifications(AppScope::root()));
}

TEST(InAppNotificationCenterTest, DraftRecoveryMessageCountsTheRestoredSides) {
    struct Case {
        bool purchase;
        bool sale;
        QString expected;
    };
    const Case cases[] = {
        {true, true,
         money(QStringLiteral("5 item(ns)\nCompra: 3 item(ns) · R$ 150,00\nVenda: 2 item(ns) · R$ 80,00\n"
                        "Total: R$ 230,00"))},
        {false, true, money(QStringLiteral("2 item(ns)\nVenda: 2 item(ns) · R$ 80,00\nTotal: R$ 80,00"))},
        {true, false, money(QStringLiteral("3 item(ns)\nCompra: 3 item(ns) · R$ 150,00\nTotal: R$ 150,00"))},
    };
    for (const Case &c : cases) {
        // Counts and amounts are the same in every case; the two flags alone decide what is
        // included. With both set the head line has 3 + 2 = 5 items and the total is 150 + 80 =
        // 230. With only the sale, the purchase's 3 and 150 are left out.
        EXPECT_EQ(draftRecoveryMessage(c.purchase, c.sale, 3, 2, 150.0, 80.0), c.expected);
    }
    // Each line has its glyph from the icon font in place of an emoji.
    const QStringList lines = draftRecoveryMessage(true, true, 3, 2, 150.0, 80.0)->split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(draftRecoveryLineGlyph(lines.at(0)), QuarvGlyph::inventory);
    EXPECT_EQ(draftRecoveryLineGlyph(lines.at(1)), QuarvGlyph::shoppingCart);
    EXPECT_EQ(draftRecoveryLineGlyph(lines.at(2)), QuarvGlyph::pointOfSale);
    EXPECT_EQ(draftRecoveryLineGlyph(lines.at(3)), QuarvGlyph::walletFilled);
    // With neither side restored there is no message at all, rather than one with zeros.
    EXPECT_FALSE(draftRecoveryMessage(false, false, 3, 2, 150.0, 80.0));
    EXPECT_EQ(currencyPt(1234567.891), money(QStringLiteral("R$ 1.234.567,89")));
    // Blank lines are dropped, so they leave no empty place between two separators.
    EXPECT_EQ(draftRecoveryToastBody(QStringLiteral("a\n  \nb\n")), QStringLiteral("a   ·   b"));
}

TEST(InAppNotificationCenterTest, NoticeReachesTheCentreAndTheToastForBellUsersOnly) {
    // The clock is replaced so that the notice's id and creation time can be compared exactly with
    // what the clock says.
    FakeClock clock;
    ScopedClock scoped(&clock);
    auto toast = std::make_shared<RecordingToast>();
    AppScope::root().overrideInstance<DesktopToastSink>(toast);
    auto access = std::make_shared<GrantingAccess>(false);
    AppScope::root().overrideInstance<NotificationAccess>(access);
    QWidget screen;

    // The purchase count 3 comes before the scope and the sale count 2 after it, followed by the
    // two amounts.
    runTask(showRestoredDraftRecoveryNotice(&screen, true, true, 3, &AppScope::root(), 2, 150.0, 80.0));
    // This is the centre shared by the process, so the check relies on no earlier push to it. The
    // tests above push to a local centre.
    EXPECT_TRUE(inAppNotifications().state().isEmpty()) << "no bell right: no notice";
    EXPECT_TRUE(toast->shown.isEmpty());

    access->bell = true;
    runTask(showRestoredDraftRecoveryNotice(&screen, false, false, 3, &AppScope::root(), 2, 150.0, 80.0));
    runTask(showRestoredDraftRecoveryNotice(nullptr, true, true, 3, &AppScope::root(), 2, 150.0, 80.0));
    EXPECT_TRUE(inAppNotifications().state().isEmpty()) << "nothing announced, or the screen is gone";

    runTask(showRestoredDraftRecoveryNotice(&screen, true, true, 3, &AppScope::root(), 2, 150.0, 80.0));
    ASSERT_EQ(inAppNotifications().state().size(), 1);
    const InAppNotificationItem item = inAppNotifications().state().first();
    EXPECT_EQ(item.id, QStringLiteral("draft_recovery_") + QString::number(clock.nowMs()));
    EXPECT_EQ(item.title, QStringLiteral("Quarvex · Itens recuperados"));
    EXPECT_EQ(item.createdAt, clock.now());
    EXPECT_EQ(item.message, draftRecoveryMessage(true, true, 3, 2, 150.0, 80.0));
    // Exactly one toast after four calls, so the refused ones did not reach the desktop either.
    ASSERT_EQ(toast->shown.size(), 1);
    // The toast has the same message on one line, with a spaced dot in place of each line break.
    EXPECT_EQ(toast->shown.first(), money(QStringLiteral("5 item(ns)   ·   Compra: 3 item(ns) · R$ 150,00   ·   "
                                                   "Venda: 2 item(ns) · R$ 80,00   ·   Total: R$ 230,00")));
}
