// Launch of the updater program for a staged package: a stand-in updater
// records the arguments it was given and announces its start in the log.
#include "update_test_helpers.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "services/update/update_archive.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

TEST(UpdateInstallerTest, WindowsCommandLineAndPowerShellQuoting) {
    EXPECT_EQ(buildWindowsCommandLineArgs({QStringLiteral("--app-dir"), QStringLiteral("C:\\Users\\Ana Paula\\Quarvex"),
                                           QString(), QStringLiteral("say \"hi\""), QStringLiteral("tab\there")}),
              QStringLiteral("--app-dir \"C:\\Users\\Ana Paula\\Quarvex\" \"\" \"say \\\"hi\\\"\" \"tab\there\""));
    EXPECT_EQ(escapePsSingleQuoted(QStringLiteral("C:\\D'Ávila\\x")), QStringLiteral("'C:\\D''Ávila\\x'"));
    EXPECT_EQ(powerShellHiddenBaseArgs(QStringLiteral("powershell.exe")),
              (QStringList{"-NoProfile", "-WindowStyle", "Hidden", "-ExecutionPolicy", "Bypass"}));
    EXPECT_EQ(powerShellHiddenBaseArgs(QStringLiteral("C:\\Windows\\System32\\PowerShellW.EXE")),
              (QStringList{"-NoProfile", "-ExecutionPolicy", "Bypass"}));
    EXPECT_EQ(resolvePowerShellHost(QStringLiteral("/nonexistent")), QStringLiteral("powershell.exe"));
}

namespace {

class UpdateLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        UpdateManager::resetForTests();
        installer = std::make_shared<RecordingInstaller>();
        UpdateManager::setInstaller(installer);
        UpdateManagerTestAccess::setPresenter(presenter);
        UpdateManager::setExitHandler([this](int code) { exitCodes.append(code); });
        // A folder with a blank, as under a user name with one.
        appDir = root.filePath(QStringLiteral("Quarvex App"));
        QDir().mkpath(appDir);
        UpdateManagerTestAccess::setExecutablePath(QDir(appDir).filePath(QStringLiteral("quarvex")));
        UpdateManagerTestAccess::setBuildVersion(QStringLiteral("3.7.0+479"));
        UpdateManager::statusNotifier().setState(
            UpdateManager::status().copyWith({.latestVersion = QStringLiteral("3.9.0")}));
        staging = UpdateManagerTestAccess::stagingDirectoryPath();
        package = UpdateManagerTestAccess::packageFilePath();
        debugSink = addDebugPrintSink([this](const QString &line) { debugLines.append(line); });
    }
    void TearDown() override {
        removeDebugPrintSink(debugSink);
        UpdateManager::resetForTests();
    }

    // Stages a package as a successful download leaves it.
    void stage(const QList<ZipEntry> &entries) {
        const QByteArray zip = makeZip(entries);
        ASSERT_TRUE(writeFile(package, zip));
        ASSERT_TRUE(writeFile(package + QStringLiteral(".sig"), key.sign(zip)));
        QDir().mkpath(staging);
        ASSERT_EQ(UpdateArchive::extract(zip, staging), std::nullopt);
    }
    void stageWithUpdater(const QString &entryName, bool announce = true) {
        stage({{entryName, standInUpdaterScript(argsFile(), announce), 0755},
               {QStringLiteral("app/quarvex"), QByteArrayLiteral("new build")}});
    }
    QString argsFile() const { return root.filePath(QStringLiteral("args.txt")); }
    QString logFile() const { return QDir(appDir).filePath(QStringLiteral("quarvex_updater.log")); }
    bool start() { return runTask(UpdateManagerTestAccess::startUpdater(staging, &presenter->screen)); }
    bool logged(const QString &prefix) const {
        return std::any_of(debugLines.begin(), debugLines.end(),
                           [&](const QString &line) { return line.startsWith(prefix); });
    }

    QTemporaryDir root;
    QString appDir, staging, package;
    SigningKey key = SigningKey::ed25519();
    ScopedUpdateKey pem{key.publicPem()};
    std::shared_ptr<RecordingInstaller> installer;
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    QList<int> exitCodes;
    QStringList debugLines;
    int debugSink = 0;
};

const QString kStartFailed =
    QStringLiteral("Falha ao iniciar atualizador. Tente instalar pelo site ou exclua a pasta update e baixe de novo.");

}  // namespace

TEST_F(UpdateLaunchTest, StartsTheStagedUpdaterWithItsArgumentsAndEndsTheApplication) {
    // The updater lies in a sub-folder of the package.
    stageWithUpdater(QStringLiteral("tools/quarvex-updater"));
    EXPECT_EQ(UpdateManagerTestAccess::resolveStagedUpdater(staging),
              QDir(staging).filePath(QStringLiteral("tools/quarvex-updater")));

    ASSERT_TRUE(start());
    EXPECT_EQ(exitCodes, QList<int>{0});

    const QString installed = QDir(appDir).filePath(QStringLiteral("quarvex-updater"));
    ASSERT_EQ(installer->launches.size(), 1);
    EXPECT_EQ(installer->launches.first().program, installed);
    EXPECT_EQ(QDir(installer->launches.first().folder), QDir(appDir));
    EXPECT_EQ(readLines(argsFile()),
              (QStringList{"--app-dir", QDir::toNativeSeparators(appDir), "--staged-dir",
                           QDir::toNativeSeparators(staging), "--exe-name", "quarvex", "--from-version",
                           "3.7.0+479", "--to-version", "3.9.0", "--wait-pid",
                           QString::number(QCoreApplication::applicationPid())}));
    EXPECT_TRUE(QFileInfo(installed).isExecutable());
}

TEST_F(UpdateLaunchTest, OnlyAStartLineWrittenAfterTheLaunchCounts) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    stageWithUpdater(QStringLiteral("quarvex-updater"), /*announce=*/false);
    ASSERT_TRUE(writeFile(logFile(), "Updater iniciado\n"));

    bool done = false;
    bool started = true;
    auto task = [](QString staging, QPointer<QObject> screen, bool &result, bool &finished) -> QCoro::Task<> {
        auto inner = UpdateManagerTestAccess::startUpdater(std::move(staging), std::move(screen));
        result = co_await std::move(inner);
        finished = true;
    }(staging, &presenter->screen, started, done);
    // The stand-in runs for real; the wait for its start line runs on the fake clock.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(argsFile()) && !installer->launches.isEmpty(); }));
    for (int step = 0; step < 60 && !done; ++step) {
        clock.advance(400ms);
        pumpEvents(5ms);
    }
    ASSERT_TRUE(done);
    EXPECT_FALSE(started);
    EXPECT_TRUE(exitCodes.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("UPDATE_START_FAIL error=O atualizador nao respondeu apos o lancamento.")));
    EXPECT_EQ(presenter->messages, QStringList{kStartFailed});
    EXPECT_FALSE(UpdateManagerTestAccess::launchInProgress());
    EXPECT_TRUE(UpdateManagerTestAccess::hasPendingUpdate(staging));  // the package stays
}

TEST_F(UpdateLaunchTest, ASecondStartWhileOneRunsIsSkipped) {
    stageWithUpdater(QStringLiteral("quarvex-updater"));
    auto first = UpdateManagerTestAccess::startUpdater(staging, &presenter->screen);
    EXPECT_FALSE(runTask(UpdateManagerTestAccess::startUpdater(staging, &presenter->screen)));
    EXPECT_TRUE(logged(QStringLiteral("UPDATE_START_SKIP launch already in progress")));
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_EQ(installer->launches.size(), 1);
}

TEST_F(UpdateLaunchTest, WithoutAnUpdaterEveryAttemptSaysSo) {
    stage({{QStringLiteral("app/quarvex"), QByteArrayLiteral("new build")}});
    EXPECT_FALSE(start());
    EXPECT_FALSE(start());
    EXPECT_EQ(presenter->messages, (QStringList{QStringLiteral("Atualizador nao encontrado (quarvex-updater)."),
                                                QStringLiteral("Atualizador nao encontrado (quarvex-updater).")}));
    EXPECT_TRUE(installer->launches.isEmpty());
    EXPECT_FALSE(UpdateManagerTestAccess::launchInProgress());
}

TEST_F(UpdateLaunchTest, AnUpdaterThatIsNotTheSignedOneIsNeverStarted) {
    struct Case {
        const char *name;
        std::function<void()> spoil;
    };
    const QList<Case> cases = {
        {"updater replaced after staging",
         [&] {
             writeFile(QDir(staging).filePath(QStringLiteral("quarvex-updater")), "#!/bin/sh\necho evil\n");
             writeFile(QDir(appDir).filePath(QStringLiteral("quarvex-updater")), "#!/bin/sh\necho evil\n");
         }},
        {"package signature gone", [&] { QFile::remove(package + QStringLiteral(".sig")); }},
        {"package signed by someone else",
         [&] {
             QFile file(package);
             file.open(QIODevice::ReadOnly);
             writeFile(package + QStringLiteral(".sig"), SigningKey::ed25519().sign(file.readAll()));
         }},
    };
    for (const Case &c : cases) {
        stageWithUpdater(QStringLiteral("quarvex-updater"));
        c.spoil();
        presenter->messages.clear();
        EXPECT_FALSE(start()) << c.name;
        EXPECT_TRUE(installer->launches.isEmpty()) << c.name;
        EXPECT_EQ(presenter->messages, QStringList{kStartFailed}) << c.name;
        EXPECT_FALSE(QFileInfo::exists(argsFile())) << c.name;
    }
}

TEST_F(UpdateLaunchTest, ClosingInstallsAStagedPackageOnly) {
    EXPECT_FALSE(runTask(UpdateManager::handleAppExit()));
    EXPECT_TRUE(installer->launches.isEmpty());

    stageWithUpdater(QStringLiteral("quarvex-updater"));
    EXPECT_TRUE(runTask(UpdateManager::handleAppExit()));
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_EQ(readLines(argsFile()).value(1), QDir::toNativeSeparators(appDir));
}
