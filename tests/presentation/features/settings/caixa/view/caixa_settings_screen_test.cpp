// The cash settings of this computer, offscreen, over the configuration file
// of the test's temporary home.
#include "async_helpers.h"
#include "fake_background_scanner_channel.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/settings/caixa/view/caixa_settings_screen.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "services/notifications/background_scanner_channel.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class CaixaSettingsScreenTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        screen.reset();
    }

    CaixaSettingsScreen *open() {
        screen = std::make_unique<CaixaSettingsScreen>();
        screen->resize(900, 900);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
        return screen.get();
    }

    template <typename T>
    T *control(const char *name) const {
        return screen->findChild<T *>(QString::fromLatin1(name));
    }
    QComboBox *mode() const { return control<QComboBox>("caixaSettingsMode"); }
    QComboBox *operation() const { return control<QComboBox>("caixaSettingsOperationMode"); }
    QComboBox *receipt() const { return control<QComboBox>("caixaSettingsPurchaseReceipt"); }
    QCheckBox *active() const { return control<QCheckBox>("caixaSettingsActive"); }
    QCheckBox *requirePix() const { return control<QCheckBox>("caixaSettingsRequirePix"); }
    QCheckBox *scanner() const { return control<QCheckBox>("caixaSettingsBackgroundScanner"); }

    // Picks the entry with that text as a person does with the keyboard: the
    // drop-down focused, then the arrow keys sent to the window.
    static void choose(QComboBox *box, const QString &text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setFocus(Qt::TabFocusReason);
        pumpEvents();
        while (box->currentIndex() != index) {
            const int before = box->currentIndex();
            pressKeyThroughWindow(box->window(), box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(box->currentIndex(), before) << "the key moved nothing";
        }
        ASSERT_EQ(box->currentText(), text);
    }

    // config.json read back by Python's json module.
    static QJsonObject configFileThroughPython() {
        QProcess python;
        python.start(u"/usr/bin/python3"_s, {u"-m"_s, u"json.tool"_s, LocalAppConfigStore::filePath()});
        EXPECT_TRUE(python.waitForFinished(15000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    std::unique_ptr<CaixaSettingsScreen> screen;
};

// With nothing stored the defaults show and nothing counts as changed;
// turning the desk off locks its two modes, which keep their values.
TEST_F(CaixaSettingsScreenTest, NothingStoredShowsTheDefaultsUnchanged) {
    open();
    EXPECT_TRUE(active()->isChecked());
    EXPECT_EQ(mode()->currentText(), u"Híbrido"_s);
    EXPECT_EQ(operation()->currentText(), u"Transferência + dinheiro"_s);
    EXPECT_FALSE(requirePix()->isChecked());
    EXPECT_EQ(receipt()->currentText(), u"Perguntar"_s);
    EXPECT_FALSE(scanner()->isChecked());
    EXPECT_FALSE(screen->isDirty());
    EXPECT_EQ(CaixaSettingsScreen::snapshot(screen->values()),
              u"true|hibrido|transferencia_e_dinheiro|false|perguntar|false"_s);

    choose(mode(), u"Físico"_s);
    clickThroughWindow(active());
    EXPECT_FALSE(active()->isChecked());
    EXPECT_FALSE(mode()->isEnabled());
    EXPECT_FALSE(operation()->isEnabled());
    clickThroughWindow(active());
    EXPECT_TRUE(mode()->isEnabled());
    EXPECT_EQ(mode()->currentText(), u"Físico"_s);
    EXPECT_FALSE(QFile::exists(LocalAppConfigStore::filePath())) << "nothing is stored before saving";
}

// A change undone leaves nothing to save, so leaving asks nothing; a change
// kept asks, and "Descartar" leaves without storing.
TEST_F(CaixaSettingsScreenTest, LeavingAsksOnlyWhileAChangeIsKept) {
    putInScope<BackgroundScannerChannel, FakeBackgroundScannerChannel>();  // a host with the reader's hook
    open();
    choose(receipt(), u"Imprimir"_s);
    EXPECT_TRUE(screen->isDirty());
    choose(receipt(), u"Perguntar"_s);
    clickThroughWindow(scanner());
    clickThroughWindow(scanner());
    EXPECT_FALSE(screen->isDirty());
    EXPECT_TRUE(runTask(screen->unsavedScope()->maybeLeave()));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // The page has been left: a new one.
    screen.reset();
    open();
    clickThroughWindow(requirePix());
    EXPECT_TRUE(screen->isDirty());
    bool left = false;
    bool done = false;
    spawn([](CaixaSettingsScreen *s, bool &out, bool &finished) -> QCoro::Task<> {
        auto asking = s->unsavedScope()->maybeLeave();
        out = co_await std::move(asking);
        finished = true;
    }(screen.get(), left, done));
    QuarvDialogRoute *question = waitForRoute(u"Alterações não salvas"_s);
    ASSERT_TRUE(question);
    clickThroughWindow(findButton(question, u"Descartar"_s));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(left);
    EXPECT_FALSE(QFile::exists(LocalAppConfigStore::filePath()));
}

// "Salvar configuração" writes the six keys to config.json at once; the
// screen then counts nothing as changed.
TEST_F(CaixaSettingsScreenTest, SavingWritesTheSixKeysToTheFile) {
    putInScope<BackgroundScannerChannel, FakeBackgroundScannerChannel>();  // a host with the reader's hook
    open();
    clickThroughWindow(active());
    clickThroughWindow(active());
    choose(mode(), u"Eletrônico"_s);
    choose(operation(), u"Somente transferência"_s);
    clickThroughWindow(requirePix());
    choose(receipt(), u"Não imprimir"_s);
    clickThroughWindow(scanner());
    clickThroughWindow(control<QPushButton>("caixaSettingsSave"));
    ASSERT_TRUE(waitForSnack(CaixaSettingsScreen::kSaved));
    EXPECT_FALSE(screen->isDirty());

    const QJsonObject file = configFileThroughPython();
    EXPECT_EQ(file.value("cash_active").toString(), u"true"_s);
    EXPECT_EQ(file.value("cash_mode").toString(), u"eletronico"_s);
    EXPECT_EQ(file.value("cash_operation_mode").toString(), u"somente_transferencia"_s);
    EXPECT_EQ(file.value("coupon_require_pix_on_purchase_finalize").toString(), u"true"_s);
    EXPECT_EQ(file.value("cash_purchase_finalize_receipt").toString(), u"nao_imprimir"_s);
    EXPECT_EQ(file.value("cash_windows_background_scanner").toString(), u"true"_s);

    // The next opening reads them back.
    screen.reset();
    restartApplicationState();
    open();
    EXPECT_EQ(mode()->currentText(), u"Eletrônico"_s);
    EXPECT_EQ(receipt()->currentText(), u"Não imprimir"_s);
    EXPECT_TRUE(scanner()->isChecked());
    EXPECT_FALSE(screen->isDirty());
}

// A folder standing where config.json is written: no rewrite can replace it,
// not even as root. The failure shows, never the success; the screen keeps
// its edits and the values hold in memory for this run.
TEST_F(CaixaSettingsScreenTest, AFileThatCannotBeWrittenShowsTheFailure) {
    open();
    ASSERT_TRUE(QDir().mkpath(LocalAppConfigStore::filePath()));
    choose(mode(), u"Físico"_s);
    clickThroughWindow(requirePix());
    EXPECT_FALSE(runTask(screen->save()));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, CaixaSettingsScreen::kNotWritten);
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    EXPECT_TRUE(screen->isDirty());
    EXPECT_TRUE(control<QPushButton>("caixaSettingsSave")->isEnabled());
    EXPECT_TRUE(QFileInfo(LocalAppConfigStore::filePath()).isDir());
    EXPECT_EQ(runTask(CouponPreferences::getCashLocalConfig()).mode, u"fisico"_s);
    EXPECT_TRUE(runTask(CouponPreferences::getRequirePixOnPurchaseFinalize()));
}

// The background scanner follows the saved flag: on, with a tenant code
// known, the native hook starts; off, it stops.
TEST_F(CaixaSettingsScreenTest, SavingStartsOrStopsTheBackgroundScanner) {
    FakeBackgroundScannerChannel &channel = putInScope<BackgroundScannerChannel, FakeBackgroundScannerChannel>();
    channel.setResult("start", true);
    AuthPreferences::saveCodigoCliente(u"1005"_s);
    WindowsBackgroundScanner::instance().bind([] { return true; }, [](QString) -> QCoro::Task<> { co_return; });
    open();
    clickThroughWindow(scanner());
    ASSERT_TRUE(runTask(screen->save()));
    EXPECT_EQ(channel.methods(), QStringList{u"start"_s});
    EXPECT_TRUE(WindowsBackgroundScanner::instance().running());

    channel.clearCalls();
    clickThroughWindow(scanner());
    ASSERT_TRUE(runTask(screen->save()));
    EXPECT_EQ(channel.methods(), QStringList{u"stop"_s});
    EXPECT_FALSE(WindowsBackgroundScanner::instance().running());
}

// Where no host side answers the reader's channel (every build of today),
// the row says so and its switch cannot be turned on.
TEST_F(CaixaSettingsScreenTest, TheBackgroundReaderIsUnavailableWithoutAHostSide) {
    const auto rowSays = [this](const QString &text) {
        QWidget *row = scanner()->parentWidget();
        for (QLabel *label : row->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text) {
                return true;
            }
        }
        return false;
    };
    open();
    ASSERT_FALSE(BackgroundScannerChannel::instance().hasHostSide());
    EXPECT_TRUE(rowSays(u"Leitor em segundo plano"_s));
    EXPECT_TRUE(rowSays(u"indisponível neste computador"_s));
    EXPECT_FALSE(scanner()->isEnabled());
    clickThroughWindow(scanner());
    EXPECT_FALSE(scanner()->isChecked());
    EXPECT_FALSE(screen->isDirty());
}

TEST_F(CaixaSettingsScreenTest, TheBackgroundReaderIsOfferedWhereAHostSideAnswers) {
    putInScope<BackgroundScannerChannel, FakeBackgroundScannerChannel>();
    open();
    EXPECT_TRUE(scanner()->isEnabled());
    EXPECT_FALSE(findLabel(scanner()->parentWidget(), CaixaSettingsScreen::kScannerUnavailable));
}

}  // namespace
