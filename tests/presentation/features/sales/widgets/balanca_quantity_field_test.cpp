/*
 * Drives the quantity field end to end: frames written to a pseudo-terminal reach the live-weight
 * hub, the helper turns them into text, and timed key presses go to the field. Each test picks an
 * entry style through start(), which also takes the hub and gives the field focus, and then checks
 * who may write to the field, the scale or the person typing. Time is a fake clock shared by scale
 * and keys, so it moves only when a test or its helpers advance it.
 */
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "services/balanca/balanca_hub_na_pty.h"
#include "test_environment.h"
#include "timed_keys.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_quantidade_helper.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// One complete frame with its line ending; its 12.50 kg shows up in the field as "12,50".
const QByteArray kEstavel12 = "ST,GS,+012.50kg\r\n";

// A quantity field bound to a scale on a pseudo-terminal, read by the
// live-weight hub; keys go to the field's window.
class BalancaQuantityFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_balanca.scale().ok());
        m_field = std::make_unique<BalancaQuantityField>();
        // Field and helper refer to each other, so the field is built first, its campo() goes to
        // the helper, and the link is set last. The formatter turns 12.5 into "12.50" and then
        // "12,50".
        m_helper = std::make_unique<BalancaQuantidadeHelper>(
            m_field->campo(), [](double peso) { return QString::number(peso, 'f', 2).replace(u'.', u','); });
        m_field->setLink(m_helper.get());
        m_field->resize(300, 60);
    }

    void start(SalesManualAndScaleEntryStyle style) {
        // Mode and style are stored before the helper starts, and the hub is held before any
        // reading begins.
        runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manualAndScale));
        runTask(SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(style));
        ASSERT_TRUE(m_balanca.reter());
        runTask(m_helper->iniciar([this] { m_field->refresh(); }));
        runTask(m_helper->iniciarLeituraContinuaMaterial([] { return true; }, [this] { m_field->refresh(); }));
        m_field->show();
        // A line edit gets keyboard focus only in an active window, so activation comes before
        // setFocus() and the wait for focado().
        m_field->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_field.get()));
        m_field->lineEdit()->setFocus();
        ASSERT_TRUE(waitUntil([this] { return m_helper->focado(); }));
    }

    // The scale holds 12.5 kg with its stable status until the hub calls it stable.
    void holdStableWeight() { ASSERT_TRUE(m_balanca.manterEstavel(kEstavel12)); }

    // The scale goes on sending while time passes (the hub republishes every 200 ms).
    void keepStreaming(int frames) {
        // Each frame is worth 100 ms, so five frames span 500 ms, more than two republish periods,
        // and two frames span just one.
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(m_balanca.frame(kEstavel12));
            m_clock.advance(100ms);
        }
    }

    // Declaration order matters: the scale takes the directory and the clock in its initializer.
    // Destruction runs in reverse, so the helper goes before the field it was given, and the clock
    // goes last.
    FakeClock m_clock;
    ScopedClock m_installed{&m_clock};
    QTemporaryDir m_dir;
    BalancaHubNaPty m_balanca{m_dir.filePath(QStringLiteral("ttyQuantidade")), m_clock};
    TimedKeys m_keys{&m_clock};
    std::unique_ptr<BalancaQuantityField> m_field;
    std::unique_ptr<BalancaQuantidadeHelper> m_helper;
};

}  // namespace

TEST_F(BalancaQuantityFieldTest, F6FillsTheFocusedFieldWithTheStableWeight) {
    start(SalesManualAndScaleEntryStyle::emptyUntilF6);
    EXPECT_FALSE(m_field->lineEdit()->isReadOnly());
    EXPECT_EQ(m_field->lineEdit()->placeholderText(), QStringLiteral("Digite ou F6 para peso da balanca"));
    holdStableWeight();
    // In this style a stable weight alone writes nothing; it takes the key.
    EXPECT_TRUE(m_field->text().isEmpty());

    m_keys.press(Qt::Key_F6);
    ASSERT_TRUE(waitUntil([this] { return m_field->text() == QStringLiteral("12,50"); }));
    // A quantity filled by the scale is not marked as manual.
    EXPECT_FALSE(m_helper->deveTarjaQuantidadeManualNaCaptura());
}

TEST_F(BalancaQuantityFieldTest, F6WritesNothingOnceTheScaleIsGone) {
    start(SalesManualAndScaleEntryStyle::emptyUntilF6);
    holdStableWeight();
    ASSERT_TRUE(m_balanca.desligar());

    // The hub still held: its last weight is from before the loss.
    m_keys.press(Qt::Key_F6);
    ASSERT_TRUE(waitForSnack(BalancaQuantidadeHelper::kBalancaDesconectada));
    EXPECT_TRUE(m_field->text().isEmpty());

    // Nobody holds the hub: F6 reads the port itself for 2 s, and the port is gone.
    runTask(BalancaPesoAoVivoHub::instancia().liberar());
    // Both presses give the same message, so the first one is forgotten or it would satisfy the
    // wait below at once.
    forgetLastFeedback();
    m_keys.press(Qt::Key_F6, 10ms);
    ASSERT_TRUE(waitUntil([this] {
        // The wait itself moves the fake clock, 100 ms a poll; without that a 2 s read could never
        // run out. Twenty polls cover it.
        m_clock.advance(100ms);
        return lastFeedback().has_value();
    }));
    EXPECT_EQ(lastFeedback()->message, BalancaQuantidadeHelper::kBalancaDesconectada);
    EXPECT_TRUE(m_field->text().isEmpty());
}

TEST_F(BalancaQuantityFieldTest, InFocusLiveScaleTheFirstF6FreesTheFieldForTyping) {
    start(SalesManualAndScaleEntryStyle::focusLiveScale);
    EXPECT_TRUE(m_field->lineEdit()->isReadOnly());
    EXPECT_EQ(m_field->lineEdit()->placeholderText(), QStringLiteral("Peso da balanca (F6 para entrada manual)"));

    m_keys.press(Qt::Key_F6);
    // Checked without waiting, so the release must take effect during the key press.
    EXPECT_TRUE(m_helper->liberado());
    EXPECT_FALSE(m_field->lineEdit()->isReadOnly());
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, BalancaQuantityField::kEntradaLiberada);
    m_keys.type(QStringLiteral("7"), 100ms);
    EXPECT_EQ(m_field->text(), QStringLiteral("7"));
    EXPECT_TRUE(m_helper->deveTarjaQuantidadeManualNaCaptura());
}

TEST_F(BalancaQuantityFieldTest, AFieldFreedByF6KeepsWhatIsTypedWhileTheScaleStreams) {
    start(SalesManualAndScaleEntryStyle::focusLiveScale);
    holdStableWeight();
    ASSERT_TRUE(waitUntil([this] { return m_field->text() == QStringLiteral("12,50"); }))
        << "the focused field follows the live weight";

    m_keys.press(Qt::Key_F6);
    ASSERT_TRUE(m_helper->liberado());
    // Freeing the field also clears the weight it was showing, so typing starts from empty.
    EXPECT_TRUE(m_field->text().isEmpty());
    keepStreaming(5);
    EXPECT_TRUE(m_field->text().isEmpty()) << "the live weight came back into the freed field";

    m_keys.type(QStringLiteral("7,25"), 150ms);
    // The frames still carry 12.50, so any write from the scale would replace the typed 7,25 and
    // be seen.
    keepStreaming(5);
    EXPECT_EQ(m_field->text(), QStringLiteral("7,25"));
    // Leaving the field and coming back writes no weight either.
    m_field->lineEdit()->clearFocus();
    m_field->lineEdit()->setFocus();
    keepStreaming(3);
    EXPECT_EQ(m_field->text(), QStringLiteral("7,25"));
    EXPECT_TRUE(m_helper->deveTarjaQuantidadeManualNaCaptura());

    // Bound again for the next material, the field follows the scale once more.
    runTask(m_helper->iniciarLeituraContinuaMaterial([] { return true; }, [this] { m_field->refresh(); }));
    // The field already has focus, so no new focus event will come; the helper is told by hand.
    m_helper->aoFocarQuantidade();
    keepStreaming(2);
    EXPECT_EQ(m_field->text(), QStringLiteral("12,50"));
}

TEST_F(BalancaQuantityFieldTest, EnterSubmitsWhatAPersonTypedButNotAReadersBurst) {
    start(SalesManualAndScaleEntryStyle::emptyUntilF6);
    ScannerEnterGuard::ensureAttached();
    QStringList submitted;
    m_field->setSubmitCallback([&](const QString &text) { submitted.append(text); });

    // Speed is what tells the two apart: keys 10 ms apart pass for a reader, keys 150 ms apart for
    // a person.
    m_keys.type(QStringLiteral("12345"), 10ms);
    m_keys.press(Qt::Key_Return, 10ms);
    EXPECT_TRUE(submitted.isEmpty()) << "a reader's Enter submitted the quantity";

    // A second of quiet separates the burst from the typing that follows, and clearing removes any
    // digits it left.
    m_keys.wait(1000ms);
    m_field->lineEdit()->clear();
    m_keys.type(QStringLiteral("3,5"), 150ms);
    m_keys.press(Qt::Key_Return, 150ms);
    // Exactly one entry also shows that the burst was not submitted late.
    EXPECT_EQ(submitted, QStringList{QStringLiteral("3,5")});
    // The guard was attached through a static call and outlives the fixture, so it is detached
    // before the next test.
    ScannerEnterGuard::detach();
}
