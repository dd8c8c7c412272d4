// The updater's checks, schedule and state, against the fake service.
#include "update_test_helpers.h"

#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/update/update_archive.h"
#include "services/update/update_version.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

TEST(UpdateVersionTest, VersionsCompareByPartsWithTheBuildNumberLast) {
    EXPECT_EQ(parseVersionTuple(QStringLiteral(" 3.7.0+479 ")), (QList<qint64>{3, 7, 0, 479}));
    EXPECT_EQ(parseVersionTuple(QStringLiteral("3.x.1+abc")), (QList<qint64>{3, 0, 1, 0}));
    EXPECT_EQ(parseVersionTuple(QStringLiteral("+12")), (QList<qint64>{0, 12}));

    struct Case {
        const char *current;
        const char *candidate;
        bool newer;
    };
    const QList<Case> cases = {
        {"3.7.0+479", "3.7.1", true},
        {"3.7.0+479", "3.7.0+480", true},
        {"3.7.0+480", "3.7.0+479", false},
        {"3.7", "3.7.0", false},
        {"3.7.0", "3.7", false},
        {"3.7.0+479", "3.7+5", true},
        {"3.7.0+479", "3.7.0+479", false},
        {"3.10.0", "3.9.9", false},
        {"3.9.9", "3.10.0", true},
        {"", "0.0.1", true},
        {"1.0.0", "", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isVersionNewer(QString::fromLatin1(c.current), QString::fromLatin1(c.candidate)), c.newer)
            << c.current << " -> " << c.candidate;
    }
}

TEST(UpdateVersionTest, OnlyPlainVersionTextsAreVersions) {
    const QStringList valid = {"3", "3.7", "3.7.1", "3.7.0.12", "3.7.0+479", "3.7+5", "0.0.1", "123456789.0"};
    for (const QString &text : valid) {
        EXPECT_TRUE(isUpdateVersionText(text)) << text.toStdString();
    }
    const QStringList invalid = {
        "",          " 3.7",        "3.7 ",          "3.7.",          ".3",           "3..7",
        "3.7.0.1.2", "3.7.0+",      "+479",          "3.7.0+abc",     "3.7.0-beta",   "3.7.0+479+1",
        "v3.7",      "1234567890",  "3.7\n",         "3.7\" --x \"",  "3.7'; calc",   "3.7\\",
        "3,7",       u"\u0663.\u0667"_s, u"\uFF13.7"_s, "3.7\t1",       "3.7.0+4 79",   "3.7.0%00",
    };
    for (const QString &text : invalid) {
        EXPECT_FALSE(isUpdateVersionText(text)) << text.toStdString();
    }
}

namespace {

const QString kVersionPath = QStringLiteral("/app/version");
const QString kApiCheckPath = QStringLiteral("/api/app/update-check");

class UpdateManagerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        installer = std::make_shared<RecordingInstaller>();
        manager = &installUpdateManager({.installer = installer,
                                         .exitHandler = [this](int code) { exitCodes.append(code); },
                                         .executablePath = appDir.filePath(QStringLiteral("quarvex")),
                                         .buildVersion = QStringLiteral("3.7.0+479")});
        staging = UpdateManagerTestAccess::stagingDirectoryPath(*manager);
        package = UpdateManagerTestAccess::packageFilePath(*manager);
    }

    // The service offers a version; the package, when given, is served with a
    // manifest signed for manifestVersion (the offered one unless told).
    void offer(const QString &version, bool critical, std::optional<QByteArray> zip, QString notes = {},
               std::optional<QString> manifestVersion = std::nullopt) {
        QJsonObject body{{"version", version}, {"has_update", true}, {"critical", critical}};
        if (!notes.isEmpty()) {
            body.insert(QStringLiteral("notes"), notes);
        }
        if (zip) {
            body.insert(QStringLiteral("download_url"), service.baseUrl() + QStringLiteral("/files/update.zip"));
            servePackage(service, QStringLiteral("/files/update.zip"),
                         signedPackage(key, *zip, manifestVersion.value_or(version)));
        }
        service.on(QStringLiteral("GET"), kVersionPath, FakeReply::json(body));
    }
    void offerNothing() {
        service.on(QStringLiteral("GET"), kVersionPath,
                   FakeReply::json(QJsonObject{{"version", "3.7.0+479"}, {"has_update", false}}));
    }
    void serviceDown() {
        service.on(QStringLiteral("GET"), kVersionPath, FakeReply::json(QJsonObject{{"error", "x"}}, 503));
        service.on(QStringLiteral("GET"), kApiCheckPath, FakeReply::json(QJsonObject{{"error", "x"}}, 503));
    }
    // A package staged by an earlier run.
    void stageEarlier(const QString &targetVersion) {
        ASSERT_TRUE(writeFile(QDir(staging).filePath(QStringLiteral("app/quarvex")), "old"));
        ASSERT_TRUE(writeFile(QDir(staging).filePath(QStringLiteral(".quarvex_target_version")), targetVersion.toUtf8()));
        ASSERT_TRUE(writeFile(QDir(staging).filePath(QStringLiteral(".quarvex_staging_complete")), targetVersion.toUtf8()));
    }
    QByteArray updaterPackage() {
        return makeZip({{QStringLiteral("quarvex-updater"), standInUpdaterScript(argsFile()), 0755},
                        {QStringLiteral("app/quarvex"), QByteArrayLiteral("new build")}});
    }
    QString argsFile() const { return appDir.filePath(QStringLiteral("args.txt")); }
    void check(UpdateCheckOrigin origin) { runTask(manager->checkNow(&context, origin)); }
    int downloads() const { return service.count(QStringLiteral("GET"), QStringLiteral("/files/update.zip")); }

    QTemporaryDir appDir;
    SigningKey key = SigningKey::ed25519();
    ScopedUpdateKey pem{key.publicPem()};
    std::shared_ptr<RecordingInstaller> installer;
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    UpdateManager *manager = nullptr;
    QObject context;
    QList<int> exitCodes;
    QString staging, package;
};

}  // namespace

TEST_F(UpdateManagerTest, ScheduleBacksOffAfterFailuresAndPausesWhileTheConnectionIsLost) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    serviceDown();

    // Three failed checks: 1800, 3600, then 7200 s between automatic checks.
    check(UpdateCheckOrigin::startup);
    EXPECT_EQ(UpdateManagerTestAccess::backgroundInterval(*manager), 1800s);
    check(UpdateCheckOrigin::background);  // too early: not even counted
    EXPECT_EQ(UpdateManagerTestAccess::failedChecks(*manager), 1);
    for (const auto expected : {3600s, 7200s}) {
        clock.advance(UpdateManagerTestAccess::backgroundInterval(*manager));
        check(UpdateCheckOrigin::background);
        EXPECT_EQ(UpdateManagerTestAccess::backgroundInterval(*manager), expected);
    }
    UpdateManagerTestAccess::setFailedChecks(*manager, 7);
    EXPECT_EQ(UpdateManagerTestAccess::backgroundInterval(*manager), 7200s);
    EXPECT_EQ(manager->status().serverOnline, false);
    EXPECT_EQ(manager->status().lastError, QStringLiteral("Falha ao verificar atualizacao."));

    // A success returns the interval to 900 s.
    offerNothing();
    clock.advance(7200s);
    check(UpdateCheckOrigin::background);
    EXPECT_EQ(UpdateManagerTestAccess::backgroundInterval(*manager), 900s);
    EXPECT_EQ(manager->status().serverOnline, true);

    // While the connection is lost only manual and exit checks run.
    manager->setConnectionLost(true);
    clock.advance(7200s);
    const int before = service.count(QStringLiteral("GET"), kVersionPath);
    check(UpdateCheckOrigin::background);
    check(UpdateCheckOrigin::startup);
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), before);
    check(UpdateCheckOrigin::manual);
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), before + 1);
    manager->setConnectionLost(false);
    EXPECT_TRUE(UpdateManagerTestAccess::shouldRunAutomaticCheck(*manager, UpdateCheckOrigin::background));
}

TEST_F(UpdateManagerTest, InitializeChecksAtOnceAndThenEveryFifteenMinutes) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    offerNothing();
    manager->initialize(&context, presenter);
    manager->initialize(&context, presenter);  // only the first call starts anything
    ASSERT_TRUE(waitUntil([&] { return manager->status().serverOnline.has_value(); }));
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), 1);

    clock.advance(899s);
    pumpEvents();
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), 1);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return service.count(QStringLiteral("GET"), kVersionPath) == 2; }));
}

TEST_F(UpdateManagerTest, ManualCheckReportsFailuresAndNothingNew) {
    UpdateManagerTestAccess::setPresenter(*manager, presenter);
    presenter->messages.clear();
    serviceDown();
    check(UpdateCheckOrigin::manual);
    EXPECT_FALSE(manager->status().isChecking);
    EXPECT_EQ(manager->status().serverOnline, false);

    offerNothing();
    stageEarlier(QStringLiteral("3.8.0"));
    check(UpdateCheckOrigin::manual);
    EXPECT_EQ(presenter->messages, (QStringList{QStringLiteral("Falha ao verificar atualizacao."),
                                                QStringLiteral("Nenhuma nova atualizacao encontrada.")}));
    const UpdateUiState &state = manager->status();
    EXPECT_FALSE(state.isChecking);
    EXPECT_FALSE(state.hasReadyUpdate);
    EXPECT_EQ(state.lastError, std::nullopt);
    EXPECT_TRUE(state.lastCheckedAt.has_value());
    // Nothing newer on the service: the staged package goes.
    EXPECT_FALSE(UpdateManagerTestAccess::hasPendingUpdate(staging));
}

TEST_F(UpdateManagerTest, StagedPackageNotNewerThanTheInstalledVersionIsClearedAtTheNextCheck) {
    ASSERT_TRUE(writeFile(appDir.filePath(QStringLiteral(".quarvex_installed_version")), "3.8.0\n"));
    EXPECT_EQ(UpdateManagerTestAccess::resolveEffectiveAppVersion(*manager), QStringLiteral("3.8.0"));
    stageEarlier(QStringLiteral("3.8.0"));
    EXPECT_FALSE(UpdateManagerTestAccess::isStagedUpdateApplicable(*manager, staging));

    offer(QStringLiteral("3.9.0"), false, std::nullopt);  // no download address
    check(UpdateCheckOrigin::startup);
    EXPECT_FALSE(UpdateManagerTestAccess::hasPendingUpdate(staging));
    EXPECT_FALSE(manager->status().hasReadyUpdate);
    // The service was asked with the installed version.
    EXPECT_EQ(service.requestsTo(kVersionPath).last().query.queryItemValue(QStringLiteral("current_version")),
              QStringLiteral("3.8.0"));
}

TEST_F(UpdateManagerTest, AnswerWithoutDownloadAddressKeepsTheStagedPackageAndOffersIt) {
    UpdateManagerTestAccess::setPresenter(*manager, presenter);
    stageEarlier(QStringLiteral("3.9.0"));
    offer(QStringLiteral("3.9.0"), false, std::nullopt, QStringLiteral("  Correções  "));
    installer->refuseLaunch = true;

    check(UpdateCheckOrigin::background);
    EXPECT_TRUE(UpdateManagerTestAccess::hasPendingUpdate(staging));
    const UpdateUiState &state = manager->status();
    EXPECT_TRUE(state.hasReadyUpdate);
    EXPECT_FALSE(state.isCriticalUpdate);
    EXPECT_EQ(state.latestVersion, QStringLiteral("3.9.0"));
    EXPECT_EQ(state.releaseNotes, QStringLiteral("  Correções  "));
    EXPECT_FALSE(state.isCriticalCountdownActive);
    // Announced once per version outside the window.
    EXPECT_EQ(installer->notices,
              QStringList{QStringLiteral("Atualizacao disponivel|Atualizacao encontrada. Preparando download...")});
    check(UpdateCheckOrigin::startup);
    EXPECT_EQ(installer->notices.size(), 1);
    EXPECT_TRUE(presenter->questions.isEmpty());
}

TEST_F(UpdateManagerTest, ManualCheckWithAStagedUpdateAsksAndYesStartsTheUpdater) {
    UpdateManagerTestAccess::setPresenter(*manager, presenter);
    presenter->answer = true;
    offer(QStringLiteral("3.9.0"), false, updaterPackage(), QStringLiteral(" Balança nova "));
    // The launch is refused inside the manual check, so the question comes.
    installer->refuseLaunch = true;
    check(UpdateCheckOrigin::manual);
    ASSERT_TRUE(waitUntil([&] { return presenter->questions.size() == 1; }));
    EXPECT_EQ(presenter->questions.first(),
              QStringLiteral("Uma atualizacao ja foi baixada e esta pronta para instalacao.\n\n"
                             "Versao atual: 3.7.0+479\nNova versao: 3.9.0\n\n"
                             "O que ha de novo:\nBalança nova\n\nDeseja atualizar agora?"));
    ASSERT_TRUE(waitUntil([&] { return installer->launches.size() == 2; }));
    EXPECT_FALSE(manager->status().isChecking);

    EXPECT_EQ(UpdateManagerTestAccess::applyPendingDetails(QStringLiteral("1.0"), QStringLiteral("1.1"), QStringLiteral("  ")),
              QStringLiteral("Uma atualizacao ja foi baixada e esta pronta para instalacao.\n\n"
                             "Versao atual: 1.0\nNova versao: 1.1\n\nDeseja atualizar agora?"));
}

TEST_F(UpdateManagerTest, ManualCheckWithACriticalUpdateInstallsAtOnce) {
    UpdateManagerTestAccess::setPresenter(*manager, presenter);
    offer(QStringLiteral("3.9.0+10"), true, updaterPackage());
    check(UpdateCheckOrigin::manual);

    ASSERT_EQ(installer->launches.size(), 1);
    EXPECT_EQ(exitCodes, QList<int>{0});
    ASSERT_TRUE(waitUntil([&] { return readLines(argsFile()).size() == 12; }));
    const QStringList args = readLines(argsFile());
    // The state learns the new version only after this check, so the updater is
    // told "nova".
    EXPECT_EQ(args.mid(6, 4), (QStringList{"--from-version", "3.7.0+479", "--to-version", "nova"}));
    EXPECT_FALSE(manager->status().isCriticalCountdownActive);
}

TEST_F(UpdateManagerTest, BackgroundCheckWithACriticalUpdateCountsDownThenInstalls) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    UpdateManagerTestAccess::setPresenter(*manager, presenter);
    offer(QStringLiteral("3.9.0"), true, updaterPackage());
    installer->refuseLaunch = true;
    clock.advance(900s);
    check(UpdateCheckOrigin::background);

    EXPECT_EQ(installer->notices.last(), QStringLiteral("Atualizacao disponivel|Pacote baixado. Pronto para instalar."));
    EXPECT_TRUE(manager->status().hasReadyUpdate);
    EXPECT_TRUE(manager->status().isCriticalUpdate);
    EXPECT_TRUE(manager->status().isCriticalCountdownActive);
    EXPECT_EQ(manager->status().criticalCountdownSeconds, 60);
    EXPECT_TRUE(installer->launches.isEmpty());

    clock.advance(1s);
    EXPECT_EQ(manager->status().criticalCountdownSeconds, 59);
    clock.advance(58s);
    EXPECT_EQ(manager->status().criticalCountdownSeconds, 1);
    EXPECT_TRUE(installer->launches.isEmpty());

    // At zero the updater is started; refused, an exit check follows (which
    // tries the start once more and then counts down again).
    const int checksBefore = service.count(QStringLiteral("GET"), kVersionPath);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return installer->launches.size() >= 2; }));
    ASSERT_TRUE(waitUntil([&] { return manager->status().isCriticalCountdownActive; }));
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), checksBefore + 1);
    EXPECT_EQ(manager->status().criticalCountdownSeconds, 60);
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(UpdateManagerTest, FailedStagingIsReportedInTheState) {
    UpdateManagerTestAccess::setPresenter(*manager, presenter);
    presenter->messages.clear();
    const QByteArray zip = updaterPackage();
    QJsonObject body{{"version", "3.9.0"}, {"has_update", true}, {"critical", true},
                     {"download_url", service.baseUrl() + QStringLiteral("/files/update.zip")}};
    service.on(QStringLiteral("GET"), kVersionPath, FakeReply::json(body));
    servePackage(service, QStringLiteral("/files/update.zip"),
                 signedPackage(SigningKey::ed25519(), zip, QStringLiteral("3.9.0")));

    check(UpdateCheckOrigin::manual);
    const UpdateUiState &state = manager->status();
    EXPECT_FALSE(state.hasReadyUpdate);
    EXPECT_TRUE(state.isCriticalUpdate);
    EXPECT_EQ(state.latestVersion, QStringLiteral("3.9.0"));
    EXPECT_EQ(state.serverOnline, true);
    EXPECT_EQ(state.lastError,
              QStringLiteral("Atualizacao encontrada, mas falha ao preparar download. Verifique permissao de escrita."));
    EXPECT_EQ(presenter->messages,
              QStringList{QStringLiteral("Atualizacao encontrada, mas falha ao preparar download.")});
    EXPECT_TRUE(installer->launches.isEmpty());
    EXPECT_FALSE(UpdateManagerTestAccess::hasPendingUpdate(staging));
}

TEST_F(UpdateManagerTest, ApplyReadyUpdateWithoutAPackageClearsTheReadyState) {
    UpdateManagerTestAccess::setPresenter(*manager, presenter);
    presenter->messages.clear();
    UpdateManagerTestAccess::startCriticalCountdown(*manager, nullptr, staging, QStringLiteral("3.9.0"));
    EXPECT_TRUE(manager->status().isCriticalCountdownActive);

    runTask(manager->applyReadyUpdate(&context));
    const UpdateUiState &state = manager->status();
    EXPECT_FALSE(state.hasReadyUpdate);
    EXPECT_FALSE(state.isCriticalUpdate);
    EXPECT_FALSE(state.isCriticalCountdownActive);
    EXPECT_EQ(state.criticalCountdownSeconds, std::nullopt);
    EXPECT_EQ(state.latestVersion, std::nullopt);
    EXPECT_EQ(presenter->messages, QStringList{QStringLiteral("Nao ha atualizacao pronta para instalar.")});
}

TEST_F(UpdateManagerTest, ExitCheckWaitsForARunningCheckButOthersGiveUp) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    offerNothing();
    UpdateManagerTestAccess::setCheckRunning(*manager, true);
    check(UpdateCheckOrigin::manual);
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), 0);

    bool done = false;
    auto exitCheck = [](UpdateManager &m, QPointer<QObject> screen, bool &finished) -> QCoro::Task<> {
        auto task = m.checkNow(screen, UpdateCheckOrigin::onExit);
        co_await std::move(task);
        finished = true;
    }(*manager, &context, done);
    clock.advance(1900ms);
    pumpEvents();
    EXPECT_FALSE(done);
    clock.advance(100ms);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), 1);
}

TEST_F(UpdateManagerTest, AnOfferWhoseVersionIsNotAVersionTextIsRefused) {
    UpdateManagerTestAccess::setPresenter(*manager, presenter);
    stageEarlier(QStringLiteral("3.8.0"));
    const QStringList hostile = {
        QStringLiteral("3.9.0\" --app-dir \"C:\\evil"),
        QStringLiteral("3.9.0\\\" --wait-pid 1"),
        QStringLiteral("3.9.0'; Start-Process calc; '"),
        QStringLiteral("3.9.0\u2019; calc; \u2018"),
        QStringLiteral("3.9.0\n--exe-name evil.exe"),
        QStringLiteral("3.9.0 beta"),
        QStringLiteral("99999999999.0"),
    };
    for (const QString &version : hostile) {
        presenter->messages.clear();
        // Signed as the package of that very text, so only the version form stops it.
        offer(version, true, updaterPackage());
        check(UpdateCheckOrigin::manual);
        EXPECT_EQ(downloads(), 0) << version.toStdString();
        EXPECT_TRUE(installer->launches.isEmpty()) << version.toStdString();
        const UpdateUiState &state = manager->status();
        EXPECT_EQ(state.latestVersion, std::nullopt) << version.toStdString();
        EXPECT_EQ(state.lastError, QStringLiteral("Falha ao verificar atualizacao.")) << version.toStdString();
        EXPECT_FALSE(state.isChecking);
        EXPECT_EQ(presenter->messages, QStringList{QStringLiteral("Falha ao verificar atualizacao.")});
    }
    // Nothing was done on such an answer: the earlier package is still there.
    EXPECT_TRUE(UpdateManagerTestAccess::hasPendingUpdate(staging));
    EXPECT_FALSE(manager->status().hasReadyUpdate);
}

TEST_F(UpdateManagerTest, AnOlderSignedPackageOfferedAsNewerIsNotStaged) {
    UpdateManagerTestAccess::setPresenter(*manager, presenter);
    // The service offers 3.9.0, but the signed package it serves is that of 3.6.0.
    offer(QStringLiteral("3.9.0"), true, updaterPackage(), {}, QStringLiteral("3.6.0"));
    check(UpdateCheckOrigin::manual);
    EXPECT_FALSE(UpdateManagerTestAccess::hasPendingUpdate(staging));
    EXPECT_FALSE(manager->status().hasReadyUpdate);
    EXPECT_EQ(manager->status().lastError,
              QStringLiteral("Atualizacao encontrada, mas falha ao preparar download. Verifique permissao de escrita."));
    EXPECT_TRUE(installer->launches.isEmpty());
    EXPECT_EQ(downloads(), 0) << "the archive is not even fetched";
}

TEST_F(UpdateManagerTest, AnInterruptedStagingIsNeverOfferedAndIsDiscarded) {
    UpdateManagerTestAccess::setPresenter(*manager, presenter);
    // A staging whose download or clean-up was cut short: files, but no completion mark.
    stageEarlier(QStringLiteral("3.9.0"));
    QFile::remove(QDir(staging).filePath(QStringLiteral(".quarvex_staging_complete")));
    ASSERT_TRUE(writeFile(QFileInfo(package).dir().filePath(QStringLiteral("new_version.partial/app/quarvex")), "half"));
    EXPECT_FALSE(UpdateManagerTestAccess::hasPendingUpdate(staging));

    offer(QStringLiteral("3.9.0"), false, std::nullopt);  // no download address
    check(UpdateCheckOrigin::background);
    EXPECT_FALSE(manager->status().hasReadyUpdate);
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(package).dir().filePath(QStringLiteral("new_version.partial"))));
    EXPECT_FALSE(runTask(manager->handleAppExit()));
    EXPECT_TRUE(installer->launches.isEmpty());
}
