/*
 * Drives the code-reading page and its manual-entry dialog through real key presses and clicks on
 * a shown host window. Each test starts a coroutine task, waits until the page or dialog is up,
 * acts on it, and only then runs the task to its end to read the optional result. An empty
 * optional means the user left without a code. The burst test also attaches the application-wide
 * wedge service and Enter guard, which are shared state and must be detached again.
 */
#include "quarv_dialog_test_helpers.h"
#include "timed_keys.h"

#include "presentation/widgets/app_qr_scanner_page.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/widgets/input/scanner_enter_guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qv {

// Starts the manual-code dialog directly, so its test needs no scanner page first.
struct AppQrScannerPageTestAccess {
    static QCoro::Task<std::optional<QString>> askManualCode(QWidget *context) {
        return AppQrScannerPage::askManualCode(context);
    }
};

}  // namespace qv

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class AppQrScannerPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1000, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Call it after the task has been started. It finds the page by its hint text and returns null
    // if no route appears, so callers assert on the result. The outcome of the wait for focus is
    // not reported: a page without focus is still returned.
    static AppQrScannerPage *waitForPage() {
        QuarvDialogRoute *route = waitForRoute(QStringLiteral("Use o leitor USB ou digite o código."));
        if (!route) {
            return nullptr;
        }
        auto *page = route->findChild<AppQrScannerPage *>();
        if (page) {
            waitUntil([&] { return page->codeField()->hasFocus(); });
        }
        return page;
    }

    QWidget host;
};

}  // namespace

TEST_F(AppQrScannerPageTest, AReaderTypingACodeAndEnterClosesThePageWithIt) {
    // The task runs at once up to its first wait, which is what opens the page; its result is
    // collected at the end.
    auto task = AppQrScannerPage::scan(&host);
    AppQrScannerPage *page = waitForPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), QStringLiteral("Ler QR Code"));
    EXPECT_TRUE(findLabel(page, QStringLiteral("Ler QR Code")));
    EXPECT_TRUE(page->codeField()->hasFocus()) << "the field takes the reader's keys at once";
    EXPECT_EQ(page->size(), host.size()) << "a full page";
    // The blanks around the code are typed on purpose: the result must come back without them.
    QTest::keyClicks(page->codeField(), QStringLiteral("  https://nfce.example/qr?p=351234|2|1  "));
    QTest::keyClick(page->codeField(), Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(task)), std::optional<QString>(QStringLiteral("https://nfce.example/qr?p=351234|2|1")));
}

// The application's receipt detector listens on every screen; a reader's
// burst into the page's field (keys at a reader's pace to the window, Enter
// last) is still the page's: it closes at once with the code, and the
// detector opens nothing of its own behind it.
TEST_F(AppQrScannerPageTest, AReadersBurstIsThePagesWhileTheReceiptDetectorListens) {
    QStringList openedByTheDetector;
    ScannerEnterGuard::ensureAttached();
    GlobalCupomWedgeService &wedge = GlobalCupomWedgeService::instance();
    wedge.ensureAttached([] { return true; },
                         [&openedByTheDetector](QString code) -> QCoro::Task<> {
                             openedByTheDetector.append(code);
                             co_return;
                         },
                         [] { return nullptr; });
    // The service and the guard outlive a single test, so they are detached by a scope guard,
    // which also runs when an ASSERT returns early. It runs before the list captured by the
    // callback is destroyed.
    const auto detach = qScopeGuard([&wedge] {
        wedge.detach();
        wedge.setPaused(false);
        ScannerEnterGuard::detach();
    });
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    auto task = AppQrScannerPage::scan(&host);
    AppQrScannerPage *page = waitForPage();
    ASSERT_TRUE(page);
    // Held weakly, because the route may be destroyed as soon as the page closes.
    const QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(page);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == page->codeField(); }));
    TimedKeys keys;
    keys.wait(2000ms);
    keys.type(QStringLiteral("5306"), 5ms);
    keys.press(Qt::Key_Return, 5ms);
    const bool closed = waitUntil([&] { return !stillOpen(route); }, 3000ms);
    EXPECT_TRUE(closed) << "the page stays open behind what the detector opened";
    // If the page stayed open, the task would have no result to finish with, so the route is
    // closed by hand. The empty result then fails the comparison below instead of leaving the test
    // waiting.
    if (!closed && route) {
        route->closeWith(std::nullopt);
    }
    EXPECT_EQ(runTask(std::move(task)), std::optional<QString>(QStringLiteral("5306")));
    // Leaves time for a late callback of the detector, so the empty list is not just checked too
    // early.
    pumpEvents(50ms);
    EXPECT_TRUE(openedByTheDetector.isEmpty()) << openedByTheDetector.join(u' ').toStdString();
    EXPECT_FALSE(wedge.paused()) << "no scan of the detector's own is under way";
}

TEST_F(AppQrScannerPageTest, BlankCodeDoesNothingAndBackGivesNothing) {
    auto task = AppQrScannerPage::scan(&host);
    AppQrScannerPage *page = waitForPage();
    ASSERT_TRUE(page);
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(page);
    // Tries an empty field with Return, then three blanks with the button and with the keypad's
    // Enter; none may close the page.
    QTest::keyClick(page->codeField(), Qt::Key_Return);
    QTest::keyClicks(page->codeField(), QStringLiteral("   "));
    click(page->confirmButton());
    QTest::keyClick(page->codeField(), Qt::Key_Enter);
    EXPECT_TRUE(stillOpen(route)) << "a blank code keeps the page open";
    EXPECT_EQ(page->codeField()->toPlainText(), QStringLiteral("   ")) << "Enter adds no line break";
    click(page->backButton());
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(AppQrScannerPageTest, ConfirmButtonSubmitsAndLongCodesGrowTheFieldUpToFourLines) {
    auto task = AppQrScannerPage::scan(&host);
    AppQrScannerPage *page = waitForPage();
    ASSERT_TRUE(page);
    AppQrCodeField *field = page->codeField();
    EXPECT_EQ(field->visibleLines(), 1);
    const int oneLine = field->height();
    // 60 digits are enough to wrap past the first line. The 2000 that follow would need far more
    // than four, so they show the cap.
    QTest::keyClicks(field, QString(60, QLatin1Char('7')));
    pumpEvents();
    EXPECT_GT(field->visibleLines(), 1);
    EXPECT_GT(field->height(), oneLine);
    QTest::keyClicks(field, QString(2000, QLatin1Char('8')));
    pumpEvents();
    EXPECT_EQ(field->visibleLines(), 4);
    // Replaces the long text, and the button must trim just as Enter does: " 12345 " gives
    // "12345".
    field->setPlainText(QStringLiteral(" 12345 "));
    click(page->confirmButton());
    EXPECT_EQ(runTask(std::move(task)), std::optional<QString>(QStringLiteral("12345")));
}

TEST_F(AppQrScannerPageTest, EscapeLeavesWithNothing) {
    auto task = AppQrScannerPage::scan(&host);
    AppQrScannerPage *page = waitForPage();
    ASSERT_TRUE(page);
    // Text is already in the field, so Escape has to discard it and not submit it.
    QTest::keyClicks(page->codeField(), QStringLiteral("999"));
    pressEscape(page->codeField());
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(AppQrScannerPageTest, ManualCodeDialogConfirmsTrimmedCapitalsOrCancels) {
    struct Case {
        QString typed;
        bool confirm;
        std::optional<QString> expected;
    };
    // Confirming an empty field gives an empty string, which is a result, while cancelling gives
    // none even with text typed. Callers can tell the two apart.
    const QList<Case> cases = {
        {QStringLiteral(" ab12c "), true, QStringLiteral("AB12C")},
        {QString(), true, QString()},
        {QStringLiteral("x"), false, std::nullopt},
    };
    for (const Case &c : cases) {
        auto task = AppQrScannerPageTestAccess::askManualCode(&host);
        QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Informar código"));
        ASSERT_TRUE(route);
        auto *field = route->findChild<QLineEdit *>(QStringLiteral("appQrManualCode"));
        ASSERT_TRUE(field);
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        tapBarrier(route);
        EXPECT_TRUE(stillOpen(route)) << "a tap outside does not close it";
        QTest::keyClicks(field, c.typed);
        // Capitals appear while typing but the blanks stay: " ab12c " reads " AB12C " in the field
        // and becomes "AB12C" only in the result.
        if (!c.typed.trimmed().isEmpty()) {
            EXPECT_EQ(field->text(), c.typed.toUpper());
        }
        click(findButton(route, c.confirm ? QStringLiteral("Confirmar") : QStringLiteral("Cancelar")));
        EXPECT_EQ(runTask(std::move(task)), c.expected);
    }
}
