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

namespace {

// How a Windows program's C runtime splits the command line after the program
// name into its arguments (the Microsoft C runtime's documented rules, which
// CommandLineToArgvW shares for everything this quoting produces):
// - space and tab outside double quotes separate arguments;
// - 2n backslashes before a double quote give n backslashes, and the quote
//   opens or closes a quoted part (inside a quoted part, a doubled quote gives
//   one literal quote);
// - 2n+1 backslashes before a double quote give n backslashes and a literal quote;
// - backslashes not followed by a double quote are literal.
QStringList parseWindowsArguments(const QString &line) {
    QStringList arguments;
    qsizetype i = 0;
    const qsizetype n = line.size();
    // One round reads one argument. The line may end in blanks, so the end is tested after they
    // are skipped.
    while (true) {
        while (i < n && (line[i] == u' ' || line[i] == u'\t')) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        // From here on an argument exists, even if nothing is added to it: a bare pair of quotes
        // toggles quoted twice and gives an empty argument, which is how an empty text survives
        // the trip.
        QString argument;
        bool quoted = false;
        while (i < n) {
            const QChar c = line[i];
            if ((c == u' ' || c == u'\t') && !quoted) {
                break;
            }
            if (c == u'\\') {
                // A run of backslashes is counted as a whole, because its meaning hangs on the
                // character after it. Three before a quote give one backslash and a literal quote;
                // two give one backslash and leave the quote at i, so the next round opens or
                // closes the quoted part.
                qsizetype slashes = 0;
                while (i < n && line[i] == u'\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && line[i] == u'"') {
                    argument += QString(slashes / 2, u'\\');
                    if (slashes % 2 == 1) {
                        argument += u'"';
                        ++i;
                    }
                } else {
                    argument += QString(slashes, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                if (quoted && i + 1 < n && line[i + 1] == u'"') {
                    argument += u'"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            argument += c;
            ++i;
        }
        arguments << argument;
    }
    return arguments;
}

// The plain apostrophe and four typographic ones. The reader below treats them alike, so a text
// may be ended by a different mark than the one that opened it.
bool isPowerShellQuote(QChar c) {
    return c == u'\'' || c == u'\u2018' || c == u'\u2019' || c == u'\u201A' || c == u'\u201B';
}

// How PowerShell reads a single-quoted text at the start of script: any of its
// single-quote characters opens and closes it, and two of them in a row stand
// for the second one. Answers the text and what follows the closing quote.
std::pair<QString, QString> parsePowerShellLiteral(const QString &script) {
    // Without an opening quote the whole script is handed back as the rest. An empty value alone
    // would look right for the empty text, but the rest then differs from what the test expects.
    if (script.isEmpty() || !isPowerShellQuote(script[0])) {
        return {QString(), script};
    }
    QString value;
    qsizetype i = 1;
    while (i < script.size()) {
        const QChar c = script[i];
        if (isPowerShellQuote(c)) {
            if (i + 1 < script.size() && isPowerShellQuote(script[i + 1])) {
                value += script[i + 1];
                i += 2;
                continue;
            }
            return {value, script.mid(i + 1)};
        }
        value += c;
        ++i;
    }
    return {value, QStringLiteral("<unterminated>")};
}

// Texts a version from the service or a folder name could hold.
const QStringList kHostileTexts = {
    QString(),
    QStringLiteral("3.9.0"),
    QStringLiteral("3.9.0\" --app-dir \"C:\\evil"),
    QStringLiteral("3.9.0\\\" --wait-pid 1 \\\""),
    QStringLiteral("C:\\Program Files\\Quarvex\\"),
    QStringLiteral("C:\\Quarvex\\"),
    QStringLiteral("C:\\Users\\Ana Paula\\AppData\\Local\\Quarvex_\\update\\new_version"),
    QStringLiteral("\\\\server\\share\\D'Ávila\\"),
    QStringLiteral("a\\\\\\\"b"),
    QStringLiteral("\""),
    QStringLiteral("\"\""),
    QStringLiteral("\\"),
    QStringLiteral("\\\\"),
    QStringLiteral("\\\""),
    QStringLiteral("ends with quote\""),
    QStringLiteral("tab\there"),
    QStringLiteral("line\nbreak"),
    QStringLiteral("vertical\vtab"),
    QStringLiteral(" leading and trailing "),
    QStringLiteral("'; Start-Process calc; '"),
    QStringLiteral("\u2019; Start-Process calc; \u2018"),
    QStringLiteral("\u201Alow\u201B and ''doubled''"),
    QStringLiteral("$(Start-Process calc) `n $env:PATH"),
    QStringLiteral("%SystemRoot% ^& | < > ( ) !x!"),
    QStringLiteral("Conceição 日本"),
};

}  // namespace

TEST(UpdateInstallerTest, WindowsCommandLineGivesBackEveryArgumentUnchanged) {
    // One argument at a time, between neighbours, and all of them in one line.
    for (const QString &text : kHostileTexts) {
        const QStringList arguments = {QStringLiteral("--to-version"), text, QStringLiteral("--wait-pid"),
                                       QStringLiteral("42")};
        EXPECT_EQ(parseWindowsArguments(buildWindowsCommandLineArgs(arguments)), arguments) << text.toStdString();
        // On its own an empty text has to be written as a pair of quotes; an empty line would be
        // read back as no argument at all.
        EXPECT_EQ(parseWindowsArguments(buildWindowsCommandLineArgs({text})), QStringList{text}) << text.toStdString();
    }
    EXPECT_EQ(parseWindowsArguments(buildWindowsCommandLineArgs(kHostileTexts)), kHostileTexts);

    // The readable form: plain arguments as they are, a closing quote never escaped.
    EXPECT_EQ(buildWindowsCommandLineArgs({QStringLiteral("--app-dir"), QStringLiteral("C:\\Program Files\\Quarvex\\"),
                                           QString(), QStringLiteral("say \"hi\""), QStringLiteral("C:\\Quarvex\\")}),
              QStringLiteral("--app-dir \"C:\\Program Files\\Quarvex\\\\\" \"\" \"say \\\"hi\\\"\" C:\\Quarvex\\"));
}

TEST(UpdateInstallerTest, PowerShellLiteralsHoldEveryQuoteKindAsText) {
    for (const QString &text : kHostileTexts) {
        // The known tail has to come back untouched. If a mark inside the text closed the literal
        // early, the rest would begin with part of the text.
        const auto [value, rest] = parsePowerShellLiteral(escapePsSingleQuoted(text) + QStringLiteral("; exit 0"));
        EXPECT_EQ(value, text) << text.toStdString();
        EXPECT_EQ(rest, QStringLiteral("; exit 0")) << text.toStdString();
    }
    EXPECT_EQ(escapePsSingleQuoted(QStringLiteral("C:\\D'Ávila\\x")), QStringLiteral("'C:\\D''Ávila\\x'"));
}

TEST(UpdateInstallerTest, PowerShellIsStartedByItsFullPath) {
    EXPECT_EQ(powerShellHiddenBaseArgs(QStringLiteral("powershell.exe")),
              (QStringList{"-NoProfile", "-WindowStyle", "Hidden", "-ExecutionPolicy", "Bypass"}));
    // The file name is matched without regard to case and taken from the end of a full path. For
    // powershellw.exe the window option is left out.
    EXPECT_EQ(powerShellHiddenBaseArgs(QStringLiteral("C:\\Windows\\System32\\PowerShellW.EXE")),
              (QStringList{"-NoProfile", "-ExecutionPolicy", "Bypass"}));

    QTemporaryDir windows;
    const QString folder = windows.filePath(QStringLiteral("System32/WindowsPowerShell/v1.0"));
    // The temporary folder plays the Windows folder and holds no PowerShell yet, so the answer
    // does not depend on the file being there.
    EXPECT_EQ(resolvePowerShellHost(windows.path()),
              QDir::toNativeSeparators(folder + QStringLiteral("/powershell.exe")));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/powershellw.exe"), "MZ"));
    EXPECT_EQ(resolvePowerShellHost(QStringLiteral(" ") + windows.path() + QStringLiteral(" ")),
              QDir::toNativeSeparators(folder + QStringLiteral("/powershellw.exe")));
    // No system folder named: the default one, never a bare name.
    EXPECT_TRUE(resolvePowerShellHost(QString()).startsWith(QStringLiteral("C:\\Windows")));
}

namespace {

class UpdateLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder with a blank, as under a user name with one.
        appDir = root.filePath(QStringLiteral("Quarvex App"));
        QDir().mkpath(appDir);
        installer = std::make_shared<RecordingInstaller>();
        manager = &installUpdateManager({.installer = installer,
                                         .exitHandler = [this](int code) { exitCodes.append(code); },
                                         .executablePath = QDir(appDir).filePath(QStringLiteral("quarvex")),
                                         .buildVersion = QStringLiteral("3.7.0+479")});
        UpdateManagerTestAccess::setPresenter(*manager, presenter);
        manager->statusNotifier().setState(manager->status().copyWith({.latestVersion = QStringLiteral("3.9.0")}));
        staging = UpdateManagerTestAccess::stagingDirectoryPath(*manager);
        package = UpdateManagerTestAccess::packageFilePath(*manager);
        // The sink holds this, so TearDown has to remove it before the fixture goes.
        debugSink = addDebugPrintSink([this](const QString &line) { debugLines.append(line); });
    }
    void TearDown() override { removeDebugPrintSink(debugSink); }

    // Stages a package as a successful download leaves it.
    void stage(const QList<ZipEntry> &entries, const QString &version = QStringLiteral("3.9.0")) {
        // A test may stage more than once, and a file left or changed by the round before must not
        // reach the next.
        QDir(staging).removeRecursively();
        stageOnDisk(signedPackage(key, makeZip(entries), version), package, staging, version);
    }
    void stageWithUpdater(const QString &entryName, bool announce = true) {
        stage({{entryName, standInUpdaterScript(argsFile(), announce), 0755},
               {QStringLiteral("app/quarvex"), QByteArrayLiteral("new build")}});
    }
    QString argsFile() const { return root.filePath(QStringLiteral("args.txt")); }
    QString logFile() const { return QDir(appDir).filePath(QStringLiteral("quarvex_updater.log")); }
    QString installedUpdater() const { return QDir(appDir).filePath(QStringLiteral("quarvex-updater")); }
    bool start() { return runTask(UpdateManagerTestAccess::startUpdater(*manager, staging, &presenter->screen)); }
    bool logged(const QString &prefix) const {
        return std::any_of(debugLines.begin(), debugLines.end(),
                           [&](const QString &line) { return line.startsWith(prefix); });
    }

    // Declared first and so destroyed last, after the members that are built later. In the same
    // way key stands before pem, whose initializer reads it.
    QTemporaryDir root;
    QString appDir, staging, package;
    SigningKey key = SigningKey::ed25519();
    ScopedUpdateKey pem{key.publicPem()};
    std::shared_ptr<RecordingInstaller> installer;
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    UpdateManager *manager = nullptr;
    QList<int> exitCodes;
    QStringList debugLines;
    int debugSink = 0;
};

// Shown both when the updater does not answer and when the staged files are refused; in the first
// case the cause itself goes to the debug log.
const QString kStartFailed =
    QStringLiteral("Falha ao iniciar atualizador. Tente instalar pelo site ou exclua a pasta update e baixe de novo.");

}  // namespace

TEST_F(UpdateLaunchTest, StartsTheStagedUpdaterWithItsArgumentsAndEndsTheApplication) {
    // The updater lies in a sub-folder of the package.
    stageWithUpdater(QStringLiteral("tools/quarvex-updater"));
    EXPECT_EQ(UpdateManagerTestAccess::resolveStagedUpdater(*manager, staging),
              QDir(staging).filePath(QStringLiteral("tools/quarvex-updater")));

    ASSERT_TRUE(start());
    EXPECT_EQ(exitCodes, QList<int>{0});

    ASSERT_EQ(installer->launches.size(), 1);
    // The program started is the copy in the application folder, although the updater was staged
    // under tools.
    EXPECT_EQ(installer->launches.first().program, installedUpdater());
    EXPECT_EQ(QDir(installer->launches.first().folder), QDir(appDir));
    // These are the arguments the script itself received, so they have passed through a real start
    // of a process, blank in the folder name included. The build number stays in --from-version,
    // and --wait-pid names this process.
    EXPECT_EQ(readLines(argsFile()),
              (QStringList{"--app-dir", QDir::toNativeSeparators(appDir), "--staged-dir",
                           QDir::toNativeSeparators(staging), "--exe-name", "quarvex", "--from-version",
                           "3.7.0+479", "--to-version", "3.9.0", "--wait-pid",
                           QString::number(QCoreApplication::applicationPid())}));
    EXPECT_TRUE(QFileInfo(installedUpdater()).isExecutable());
}

TEST_F(UpdateLaunchTest, OnlyAStartLineWrittenAfterTheLaunchCounts) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    // The script runs and writes its arguments but not its start line, while the log already holds
    // such a line from before. A search through the whole log would take the launch for a success.
    stageWithUpdater(QStringLiteral("quarvex-updater"), /*announce=*/false);
    ASSERT_TRUE(writeFile(logFile(), "Updater iniciado\n"));

    bool done = false;
    bool started = true;
    // Without captures, as the coroutine outlives the lambda object. The result comes back through
    // references to locals, which last until the test ends.
    auto task = [](UpdateManager &m, QString staging, QPointer<QObject> screen, bool &result,
                   bool &finished) -> QCoro::Task<> {
        auto inner = UpdateManagerTestAccess::startUpdater(m, std::move(staging), std::move(screen));
        result = co_await std::move(inner);
        finished = true;
    }(*manager, staging, &presenter->screen, started, done);
    // The stand-in runs for real; the wait for its start line runs on the fake clock.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(argsFile()) && !installer->launches.isEmpty(); }));
    // Up to 60 steps of 400 ms give the wait 24 seconds of fake time for about 5 ms of real time a
    // step. Events are pumped after each step, or the coroutine could not resume.
    for (int step = 0; step < 60 && !done; ++step) {
        clock.advance(400ms);
        pumpEvents(5ms);
    }
    ASSERT_TRUE(done);
    EXPECT_FALSE(started);
    EXPECT_TRUE(exitCodes.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("UPDATE_START_FAIL error=O atualizador nao respondeu apos o lancamento.")));
    EXPECT_EQ(presenter->messages, QStringList{kStartFailed});
    // A launch that failed must give up its mark, or later attempts would be skipped as already in
    // progress.
    EXPECT_FALSE(UpdateManagerTestAccess::launchInProgress(*manager));
    EXPECT_TRUE(UpdateManagerTestAccess::hasPendingUpdate(staging));  // the package stays
}

TEST_F(UpdateLaunchTest, ASecondStartWhileOneRunsIsSkipped) {
    stageWithUpdater(QStringLiteral("quarvex-updater"));
    // The first start runs up to its first wait and is then held in first, so the second call
    // meets it half done. It is finished afterwards, so that the one launch can be counted.
    auto first = UpdateManagerTestAccess::startUpdater(*manager, staging, &presenter->screen);
    EXPECT_FALSE(runTask(UpdateManagerTestAccess::startUpdater(*manager, staging, &presenter->screen)));
    EXPECT_TRUE(logged(QStringLiteral("UPDATE_START_SKIP launch already in progress")));
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_EQ(installer->launches.size(), 1);
}

TEST_F(UpdateLaunchTest, WithoutAnUpdaterEveryAttemptSaysSo) {
    stage({{QStringLiteral("app/quarvex"), QByteArrayLiteral("new build")}});
    // Two calls in a row, because the first failure must not leave the launch marked as running:
    // the second has to give the same message instead of being skipped.
    EXPECT_FALSE(start());
    EXPECT_FALSE(start());
    EXPECT_EQ(presenter->messages, (QStringList{QStringLiteral("Atualizador nao encontrado (quarvex-updater)."),
                                                QStringLiteral("Atualizador nao encontrado (quarvex-updater).")}));
    EXPECT_TRUE(installer->launches.isEmpty());
    EXPECT_FALSE(UpdateManagerTestAccess::launchInProgress(*manager));
}

TEST_F(UpdateLaunchTest, AnUpdaterThatIsNotTheSignedOneNeitherReplacesTheInstalledOneNorStarts) {
    const QByteArray previousUpdater = "#!/bin/sh\necho installed earlier\n";
    const auto readPackage = [&] {
        QFile file(package);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    struct Case {
        const char *name;
        std::function<void()> spoil;
    };
    // Each entry spoils one aspect of a package that was staged correctly. The functions are
    // called in the loop, after staging, and hold the test's locals by reference.
    const QList<Case> cases = {
        {"staged updater replaced after staging",
         [&] { writeFile(QDir(staging).filePath(QStringLiteral("quarvex-updater")), "#!/bin/sh\necho evil\n"); }},
        {"manifest signature gone", [&] { QFile::remove(updateManifestSignaturePathFor(package)); }},
        {"manifest signed by someone else",
         [&] {
             // The manifest stays as it was and gets a well-formed signature from a fresh key, so
             // what is wrong is the signer alone.
             QFile file(updateManifestPathFor(package));
             file.open(QIODevice::ReadOnly);
             writeFile(updateManifestSignaturePathFor(package), SigningKey::ed25519().sign(file.readAll()));
         }},
        {"archive replaced after staging",
         [&] { writeFile(package, readPackage() + QByteArrayLiteral("tail")); }},
        {"a signed package of an older version",
         [&] {
             // The archive bytes are the same and the signature is made with the accepted key.
             // What differs is the version, 3.6.0, older than the installed 3.7.0.
             const SignedPackage old = signedPackage(key, readPackage(), QStringLiteral("3.6.0"));
             writeFile(updateManifestPathFor(package), old.manifest);
             writeFile(updateManifestSignaturePathFor(package), old.signature);
         }},
    };
    for (const Case &c : cases) {
        stageWithUpdater(QStringLiteral("quarvex-updater"));
        // Written before the start, so that the file read at the end of the round shows whether
        // start() touched it.
        ASSERT_TRUE(writeFile(installedUpdater(), previousUpdater));
        c.spoil();
        presenter->messages.clear();
        EXPECT_FALSE(start()) << c.name;
        EXPECT_TRUE(installer->launches.isEmpty()) << c.name;
        EXPECT_EQ(presenter->messages, QStringList{kStartFailed}) << c.name;
        EXPECT_FALSE(QFileInfo::exists(argsFile())) << c.name;
        QFile installed(installedUpdater());
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
        EXPECT_EQ(installed.readAll(), previousUpdater) << c.name << ": the installed updater stays";
    }
}

TEST_F(UpdateLaunchTest, ClosingInstallsAStagedPackageOnly) {
    // With nothing staged the exit is left to the caller: the answer is false and no program
    // starts.
    EXPECT_FALSE(runTask(manager->handleAppExit()));
    EXPECT_TRUE(installer->launches.isEmpty());

    stageWithUpdater(QStringLiteral("quarvex-updater"));
    EXPECT_TRUE(runTask(manager->handleAppExit()));
    EXPECT_EQ(exitCodes, QList<int>{0});
    // The second argument is the value after --app-dir. value() gives an empty text if the file is
    // too short, so the check fails instead of reading past the end.
    EXPECT_EQ(readLines(argsFile()).value(1), QDir::toNativeSeparators(appDir));
}

TEST_F(UpdateLaunchTest, AStartStillRunningWhenTheEntryGoesDoesNotEndTheApplication) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    stageWithUpdater(QStringLiteral("quarvex-updater"));
    bool done = false;
    bool started = false;
    auto task = [](UpdateManager &m, QString staging, bool &result, bool &finished) -> QCoro::Task<> {
        auto inner = UpdateManagerTestAccess::startUpdater(m, std::move(staging), nullptr);
        result = co_await std::move(inner);
        finished = true;
    }(*manager, staging, started, done);
    // The script writes the log in real time, while the manager's wait stands still on the fake
    // clock, so the start is still unfinished at this point.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(logFile()); }));
    // The scope closes while the start waits for the updater's evidence.
    AppScope::root().invalidate<UpdateManager>();
    manager = nullptr;
    for (int step = 0; step < 30 && !done; ++step) {
        clock.advance(100ms);
        pumpEvents(5ms);
    }
    ASSERT_TRUE(done);
    // The updater did announce itself, so the start counts as true, but a manager that has left
    // the scope may no longer end the application.
    EXPECT_TRUE(started);
    EXPECT_TRUE(exitCodes.isEmpty());
}
