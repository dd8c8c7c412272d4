// The updater's checks, schedule and state, against the fake service.
#include "update_test_helpers.h"

#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/update/update_archive.h"
#include "utils/auth_preferences.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

TEST(UpdateVersionTest, VersionsCompareByPartsWithTheBuildNumberLast) {
    EXPECT_EQ(UpdateManagerTestAccess::parseVersionTuple(QStringLiteral(" 3.7.0+479 ")), (QList<qint64>{3, 7, 0, 479}));
    EXPECT_EQ(UpdateManagerTestAccess::parseVersionTuple(QStringLiteral("3.x.1+abc")), (QList<qint64>{3, 0, 1, 0}));
    EXPECT_EQ(UpdateManagerTestAccess::parseVersionTuple(QStringLiteral("+12")), (QList<qint64>{0, 12}));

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
        EXPECT_EQ(UpdateManagerTestAccess::isVersionNewer(QString::fromLatin1(c.current),
                                                          QString::fromLatin1(c.candidate)),
                  c.newer)
            << c.current << " -> " << c.candidate;
    }
}

namespace {

const QString kVersionPath = QStringLiteral("/app/version");
const QString kApiCheckPath = QStringLiteral("/api/app/update-check");

class UpdateManagerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        UpdateManager::resetForTests();
        installer = std::make_shared<RecordingInstaller>();
        UpdateManager::setInstaller(installer);
        UpdateManager::setExitHandler([this](int code) { exitCodes.append(code); });
        UpdateManagerTestAccess::setExecutablePath(appDir.filePath(QStringLiteral("quarvex")));
        UpdateManagerTestAccess::setBuildVersion(QStringLiteral("3.7.0+479"));
        staging = UpdateManagerTestAccess::stagingDirectoryPath();
        package = UpdateManagerTestAccess::packageFilePath();
    }
    void TearDown() override {
        UpdateManager::resetForTests();
        ServiceTestFixture::TearDown();
    }

    // The service offers a version; the package, when given, is served signed.
    void offer(const QString &version, bool critical, std::optional<QByteArray> zip, QString notes = {}) {
        QJsonObject body{{"version", version}, {"has_update", true}, {"critical", critical}};
        if (!notes.isEmpty()) {
            body.insert(QStringLiteral("notes"), notes);
        }
        if (zip) {
            body.insert(QStringLiteral("download_url"), service.baseUrl() + QStringLiteral("/files/update.zip"));
            service.on(QStringLiteral("GET"), QStringLiteral("/files/update.zip"),
                       FakeReply{.body = *zip, .contentType = "application/zip"});
            service.on(QStringLiteral("GET"), QStringLiteral("/files/update.zip.sig"), FakeReply::text(key.sign(*zip)));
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
    }
    QByteArray updaterPackage() {
        return makeZip({{QStringLiteral("quarvex-updater"), standInUpdaterScript(argsFile()), 0755},
                        {QStringLiteral("app/quarvex"), QByteArrayLiteral("new build")}});
    }
    QString argsFile() const { return appDir.filePath(QStringLiteral("args.txt")); }
    void check(UpdateCheckOrigin origin) { runTask(UpdateManager::checkNow(&context, origin)); }

    QTemporaryDir appDir;
    SigningKey key = SigningKey::ed25519();
    ScopedUpdateKey pem{key.publicPem()};
    std::shared_ptr<RecordingInstaller> installer;
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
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
    EXPECT_EQ(UpdateManagerTestAccess::backgroundInterval(), 1800s);
    check(UpdateCheckOrigin::background);  // too early: not even counted
    EXPECT_EQ(UpdateManagerTestAccess::failedChecks(), 1);
    for (const auto expected : {3600s, 7200s}) {
        clock.advance(UpdateManagerTestAccess::backgroundInterval());
        check(UpdateCheckOrigin::background);
        EXPECT_EQ(UpdateManagerTestAccess::backgroundInterval(), expected);
    }
    UpdateManagerTestAccess::setFailedChecks(7);
    EXPECT_EQ(UpdateManagerTestAccess::backgroundInterval(), 7200s);
    EXPECT_EQ(UpdateManager::status().serverOnline, false);
    EXPECT_EQ(UpdateManager::status().lastError, QStringLiteral("Falha ao verificar atualizacao."));

    // A success returns the interval to 900 s.
    offerNothing();
    clock.advance(7200s);
    check(UpdateCheckOrigin::background);
    EXPECT_EQ(UpdateManagerTestAccess::backgroundInterval(), 900s);
    EXPECT_EQ(UpdateManager::status().serverOnline, true);

    // While the connection is lost only manual and exit checks run.
    UpdateManager::setConnectionLost(true);
    clock.advance(7200s);
    const int before = service.count(QStringLiteral("GET"), kVersionPath);
    check(UpdateCheckOrigin::background);
    check(UpdateCheckOrigin::startup);
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), before);
    check(UpdateCheckOrigin::manual);
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), before + 1);
    UpdateManager::setConnectionLost(false);
    EXPECT_TRUE(UpdateManagerTestAccess::shouldRunAutomaticCheck(UpdateCheckOrigin::background));
}

TEST_F(UpdateManagerTest, InitializeChecksAtOnceAndThenEveryFifteenMinutes) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    offerNothing();
    UpdateManager::initialize(&context, presenter);
    UpdateManager::initialize(&context, presenter);  // only the first call starts anything
    ASSERT_TRUE(waitUntil([&] { return UpdateManager::status().serverOnline.has_value(); }));
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), 1);

    clock.advance(899s);
    pumpEvents();
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), 1);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return service.count(QStringLiteral("GET"), kVersionPath) == 2; }));
}

TEST_F(UpdateManagerTest, ManualCheckReportsFailuresAndNothingNew) {
    UpdateManagerTestAccess::setPresenter(presenter);
    presenter->messages.clear();
    serviceDown();
    check(UpdateCheckOrigin::manual);
    EXPECT_FALSE(UpdateManager::status().isChecking);
    EXPECT_EQ(UpdateManager::status().serverOnline, false);

    offerNothing();
    stageEarlier(QStringLiteral("3.8.0"));
    check(UpdateCheckOrigin::manual);
    EXPECT_EQ(presenter->messages, (QStringList{QStringLiteral("Falha ao verificar atualizacao."),
                                                QStringLiteral("Nenhuma nova atualizacao encontrada.")}));
    const UpdateUiState &state = UpdateManager::status();
    EXPECT_FALSE(state.isChecking);
    EXPECT_FALSE(state.hasReadyUpdate);
    EXPECT_EQ(state.lastError, std::nullopt);
    EXPECT_TRUE(state.lastCheckedAt.has_value());
    // Nothing newer on the service: the staged package goes.
    EXPECT_FALSE(UpdateManagerTestAccess::hasPendingUpdate(staging));
}

TEST_F(UpdateManagerTest, StagedPackageNotNewerThanTheInstalledVersionIsClearedAtTheNextCheck) {
    ASSERT_TRUE(writeFile(appDir.filePath(QStringLiteral(".quarvex_installed_version")), "3.8.0\n"));
    EXPECT_EQ(UpdateManagerTestAccess::resolveEffectiveAppVersion(), QStringLiteral("3.8.0"));
    stageEarlier(QStringLiteral("3.8.0"));
    EXPECT_FALSE(UpdateManagerTestAccess::isStagedUpdateApplicable(staging));

    offer(QStringLiteral("3.9.0"), false, std::nullopt);  // no download address
    check(UpdateCheckOrigin::startup);
    EXPECT_FALSE(UpdateManagerTestAccess::hasPendingUpdate(staging));
    EXPECT_FALSE(UpdateManager::status().hasReadyUpdate);
    // The service was asked with the installed version.
    EXPECT_EQ(service.requestsTo(kVersionPath).last().query.queryItemValue(QStringLiteral("current_version")),
              QStringLiteral("3.8.0"));
}

TEST_F(UpdateManagerTest, AnswerWithoutDownloadAddressKeepsTheStagedPackageAndOffersIt) {
    UpdateManagerTestAccess::setPresenter(presenter);
    stageEarlier(QStringLiteral("3.9.0"));
    offer(QStringLiteral("3.9.0"), false, std::nullopt, QStringLiteral("  Correções  "));
    installer->refuseLaunch = true;

    check(UpdateCheckOrigin::background);
    EXPECT_TRUE(UpdateManagerTestAccess::hasPendingUpdate(staging));
    const UpdateUiState &state = UpdateManager::status();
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
    UpdateManagerTestAccess::setPresenter(presenter);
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
    EXPECT_FALSE(UpdateManager::status().isChecking);

    EXPECT_EQ(UpdateManagerTestAccess::applyPendingDetails(QStringLiteral("1.0"), QStringLiteral("1.1"), QStringLiteral("  ")),
              QStringLiteral("Uma atualizacao ja foi baixada e esta pronta para instalacao.\n\n"
                             "Versao atual: 1.0\nNova versao: 1.1\n\nDeseja atualizar agora?"));
}

TEST_F(UpdateManagerTest, ManualCheckWithACriticalUpdateInstallsAtOnce) {
    UpdateManagerTestAccess::setPresenter(presenter);
    offer(QStringLiteral("3.9.0+10"), true, updaterPackage());
    check(UpdateCheckOrigin::manual);

    ASSERT_EQ(installer->launches.size(), 1);
    EXPECT_EQ(exitCodes, QList<int>{0});
    ASSERT_TRUE(waitUntil([&] { return readLines(argsFile()).size() == 12; }));
    const QStringList args = readLines(argsFile());
    // The state learns the new version only after this check, so the updater is
    // told "nova".
    EXPECT_EQ(args.mid(6, 4), (QStringList{"--from-version", "3.7.0+479", "--to-version", "nova"}));
    EXPECT_FALSE(UpdateManager::status().isCriticalCountdownActive);
}

TEST_F(UpdateManagerTest, BackgroundCheckWithACriticalUpdateCountsDownThenInstalls) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    UpdateManagerTestAccess::setPresenter(presenter);
    offer(QStringLiteral("3.9.0"), true, updaterPackage());
    installer->refuseLaunch = true;
    clock.advance(900s);
    check(UpdateCheckOrigin::background);

    EXPECT_EQ(installer->notices.last(), QStringLiteral("Atualizacao disponivel|Pacote baixado. Pronto para instalar."));
    EXPECT_TRUE(UpdateManager::status().hasReadyUpdate);
    EXPECT_TRUE(UpdateManager::status().isCriticalUpdate);
    EXPECT_TRUE(UpdateManager::status().isCriticalCountdownActive);
    EXPECT_EQ(UpdateManager::status().criticalCountdownSeconds, 60);
    EXPECT_TRUE(installer->launches.isEmpty());

    clock.advance(1s);
    EXPECT_EQ(UpdateManager::status().criticalCountdownSeconds, 59);
    clock.advance(58s);
    EXPECT_EQ(UpdateManager::status().criticalCountdownSeconds, 1);
    EXPECT_TRUE(installer->launches.isEmpty());

    // At zero the updater is started; refused, an exit check follows (which
    // tries the start once more and then counts down again).
    const int checksBefore = service.count(QStringLiteral("GET"), kVersionPath);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return installer->launches.size() >= 2; }));
    ASSERT_TRUE(waitUntil([&] { return UpdateManager::status().isCriticalCountdownActive; }));
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), checksBefore + 1);
    EXPECT_EQ(UpdateManager::status().criticalCountdownSeconds, 60);
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(UpdateManagerTest, FailedStagingIsReportedInTheState) {
    UpdateManagerTestAccess::setPresenter(presenter);
    presenter->messages.clear();
    const QByteArray zip = updaterPackage();
    QJsonObject body{{"version", "3.9.0"}, {"has_update", true}, {"critical", true},
                     {"download_url", service.baseUrl() + QStringLiteral("/files/update.zip")}};
    service.on(QStringLiteral("GET"), kVersionPath, FakeReply::json(body));
    service.on(QStringLiteral("GET"), QStringLiteral("/files/update.zip"),
               FakeReply{.body = zip, .contentType = "application/zip"});
    service.on(QStringLiteral("GET"), QStringLiteral("/files/update.zip.sig"),
               FakeReply::text(SigningKey::ed25519().sign(zip)));

    check(UpdateCheckOrigin::manual);
    const UpdateUiState &state = UpdateManager::status();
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
    UpdateManagerTestAccess::setPresenter(presenter);
    presenter->messages.clear();
    UpdateManagerTestAccess::startCriticalCountdown(nullptr, staging, QStringLiteral("3.9.0"));
    EXPECT_TRUE(UpdateManager::status().isCriticalCountdownActive);

    runTask(UpdateManager::applyReadyUpdate(&context));
    const UpdateUiState &state = UpdateManager::status();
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
    UpdateManagerTestAccess::setCheckRunning(true);
    check(UpdateCheckOrigin::manual);
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), 0);

    bool done = false;
    auto exitCheck = [](QPointer<QObject> screen, bool &finished) -> QCoro::Task<> {
        auto task = UpdateManager::checkNow(screen, UpdateCheckOrigin::onExit);
        co_await std::move(task);
        finished = true;
    }(&context, done);
    clock.advance(1900ms);
    pumpEvents();
    EXPECT_FALSE(done);
    clock.advance(100ms);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(service.count(QStringLiteral("GET"), kVersionPath), 1);
}
