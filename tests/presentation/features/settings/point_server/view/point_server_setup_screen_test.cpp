/*
 * Runs the point server setup screen against a real JSON file on disk, covering how it loads,
 * checks and saves the host and port. A test that needs a given configuration writes it before
 * open(), which waits for the loaded values to reach the fields. The tests then type, click save
 * and look at the file's bytes, the last feedback message, the navigation signal and the save
 * button.
 */
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "widget_helpers.h"

#include "presentation/features/settings/point_server/view/point_server_setup_screen.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/preferences/points_preferences_impl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Must be the same path the screen's preferences use, since the tests plant and read the file
// without going through the screen.
QString configPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/data/point_config.json");
}

void writeConfig(const QByteArray &content) {
    // QFile does not create folders, so the parent path is made first. Opening with WriteOnly then
    // truncates any earlier content.
    QDir().mkpath(QFileInfo(configPath()).absolutePath());
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readConfig() {
    QFile file(configPath());
    // The marker keeps a file that cannot be opened distinct from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class PointServerSetupScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared so that values inherited from the shell cannot affect what the screen loads.
        qunsetenv("POINT_SERVER_HOST");
        qunsetenv("POINT_SERVER_PORT");
    }

    // Shows a new screen and waits for its fields to be filled.
    void open() {
        // A repeated call deletes the previous screen, so the field and button pointers below are
        // looked up again each time.
        screen = std::make_unique<PointServerSetupScreen>();
        screen->resize(800, 600);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        host = screen->findChild<QLineEdit *>(QStringLiteral("pointHostField"));
        port = screen->findChild<QLineEdit *>(QStringLiteral("pointPortField"));
        ASSERT_TRUE(host && port);
        // A non-empty host is the sign that loading has finished, so this only works for
        // configurations that lead to some host text.
        ASSERT_TRUE(waitUntil([this] { return !host->text().isEmpty(); }));
        save = findButton(screen.get(), QStringLiteral("Salvar e continuar"));
        ASSERT_TRUE(save);
        spy = std::make_unique<QSignalSpy>(screen.get(), &PointServerSetupScreen::navigationRequested);
    }

    void replaceText(QLineEdit *field, const QString &text) {
        field->selectAll();
        // Typing an empty string would leave the selected text in place, so clearing the field
        // needs a key press.
        if (text.isEmpty()) {
            pressKey(field, Qt::Key_Backspace);
        } else {
            typeText(field, text);
        }
    }

    QString lastSnack() const {
        const auto shown = lastFeedback();
        return shown ? shown->message : QString();
    }

    std::unique_ptr<PointServerSetupScreen> screen;
    // Declared after the screen and therefore destroyed before it.
    std::unique_ptr<QSignalSpy> spy;
    QLineEdit *host = nullptr;
    QLineEdit *port = nullptr;
    QAbstractButton *save = nullptr;
};

}  // namespace

TEST_F(PointServerSetupScreenTest, FirstRunShowsTheDefaultsItWroteAndTheScreensTexts) {
    open();
    EXPECT_EQ(host->text(), PointsPreferences::builtInHost());
    EXPECT_EQ(port->text(), QStringLiteral("5050"));
    // No test step wrote a configuration here: loading without one creates the file.
    EXPECT_NE(readConfig(), QByteArray("<missing>"));

    const QString shown = visibleText(screen.get());
    for (const char *text : {"Configurar conexao do ponto", "Este dispositivo é um ponto adicional.",
                             "IP do computador principal", "Porta de conexao", "Não há validações extras no ponto."}) {
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    }
    EXPECT_EQ(host->placeholderText(), QStringLiteral("Ex.: 192.168.0.10"));
    EXPECT_EQ(port->placeholderText(), QStringLiteral("Ex.: 5002"));
}

TEST_F(PointServerSetupScreenTest, AnUnreadableConfigurationShowsTheScreensOwnDefaults) {
    for (const QByteArray &content : {QByteArray("   "), QByteArray(R"([1, 2])"), QByteArray(R"({"port": 7000})")}) {
        writeConfig(content);
        open();
        EXPECT_EQ(host->text(), QStringLiteral("127.0.0.1")) << content.constData();
        EXPECT_EQ(port->text(), content.contains("7000") ? QStringLiteral("7000") : QStringLiteral("5002"))
            << content.constData();
        EXPECT_EQ(readConfig(), content) << "the load does not rewrite it";
    }
}

TEST_F(PointServerSetupScreenTest, SavingStoresTheTrimmedAddressAndGoesToTheLogin) {
    writeConfig(R"({"host":"10.0.0.1","port":5002})");
    open();
    EXPECT_EQ(host->text(), QStringLiteral("10.0.0.1"));

    replaceText(host, QStringLiteral("  192.168.0.30 "));
    // Letters in the port do not block the save. The file ends up with 5002, which is both the
    // port stored before and the screen's own default.
    replaceText(port, QStringLiteral("porta"));
    click(save);

    ASSERT_TRUE(waitUntil([this] { return spy->count() == 1; }));
    EXPECT_EQ(spy->first().first().toString(), QStringLiteral("/login"));
    // Compares exact bytes, so the compact form and the key order matter as well as the values.
    EXPECT_EQ(readConfig(), QByteArray(R"({"host":"192.168.0.30","port":5002})"));
    EXPECT_EQ(lastSnack(), QStringLiteral("Configuração salva"));
    EXPECT_FALSE(screen->isSaving());
    EXPECT_TRUE(save->isEnabled());
}

TEST_F(PointServerSetupScreenTest, AnEmptyHostIsRefusedAndNothingIsSaved) {
    writeConfig(R"({"host":"10.0.0.1","port":5002})");
    open();
    // Spaces alone count as empty, because the host is trimmed before it is checked.
    replaceText(host, QStringLiteral("   "));
    click(save);
    pumpEvents();
    EXPECT_EQ(lastSnack(), QStringLiteral("Informe o IP do computador principal"));
    EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(readConfig(), QByteArray(R"({"host":"10.0.0.1","port":5002})"));
}

TEST_F(PointServerSetupScreenTest, AFailedSaveSaysSoAndStaysOnTheScreen) {
    // Opened before the folder is spoiled, so that loading works and only the save fails.
    open();
    // A file where the data folder should be: nothing can be written any more.
    QFile::remove(configPath());
    QDir(QFileInfo(configPath()).absolutePath()).removeRecursively();
    QFile blocker(QFileInfo(configPath()).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    replaceText(host, QStringLiteral("192.168.0.30"));
    click(save);
    ASSERT_TRUE(waitUntil([this] { return lastSnack() == QStringLiteral("Nao foi possivel salvar a configuracao."); }));
    EXPECT_EQ(spy->count(), 0);
    // After a failure the button is enabled again with its usual label, so the user can retry.
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(save->text(), QStringLiteral("Salvar e continuar"));
}

TEST_F(PointServerSetupScreenTest, TheRefusalAndTheSavedNoticeStayFourSeconds) {
    writeConfig(R"({"host":"10.0.0.1","port":5002})");
    open();
    replaceText(host, QStringLiteral("   "));
    click(save);
    pumpEvents();
    ASSERT_EQ(lastSnack(), QStringLiteral("Informe o IP do computador principal"));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::seconds(4));

    // Continues on the same screen, which shows that a refusal does not block a later valid save.
    replaceText(host, QStringLiteral("192.168.0.30"));
    click(save);
    ASSERT_TRUE(waitUntil([this] { return spy->count() == 1; }));
    ASSERT_EQ(lastSnack(), QStringLiteral("Configuração salva"));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::seconds(4));
}
