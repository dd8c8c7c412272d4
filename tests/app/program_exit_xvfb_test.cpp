// The built program's end on a private X server, logged in on the fake
// service: closed by its window and confirmed with "Sim", or ended by the
// SIGTERM a desktop session's end sends, it ends with status 0, and the
// offline store it had open is whole. A second SIGTERM ends a teardown that
// hangs at once, and the store keeps what it held. Skipped where Xvfb, xdotool
// or openbox is not installed.

#include "fake_service.h"
#include "program_on_private_display.h"

#include "offline/offline_test_support.h"

#include "core/storage/app_paths.h"
#include "offline/storage/offline_database.h"
#include "utils/preferences/auth_preferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// What `PRAGMA integrity_check` says of the SQLite file (its first line).
QString integrityOf(const QString &path) {
    const QString name = u"integrity-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(u"PRAGMA integrity_check"_s) && query.next()) {
                result = query.value(0).toString();
            } else {
                result = u"no answer"_s;
            }
            db.close();
        } else {
            result = u"does not open"_s;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// The unit's offline store of the test's home (client code 1012: tenant 12).
QString offlineStoreFile() {
    return QDir(documentsDir()).filePath(u"Quarvex_/offline/tenant_12/offline.db"_s);
}

class ProgramExitUnderXvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A window manager closes the window as a person's click on its
        // close button does (the window's close request).
        const QString unavailable = program.prepare(u"openbox"_s);
        if (!unavailable.isEmpty()) {
            GTEST_SKIP() << unavailable.toStdString();
        }
        ASSERT_FALSE(HasFailure());
        ProgramOnPrivateDisplay::answerLogin(service);
        service.start();
        ProgramOnPrivateDisplay::answerInternetProbe(internet);
        internet.start();
        ASSERT_NO_FATAL_FAILURE(program.logIn(service, internet));
    }

    // Ended on its own, normally, with status 0, and said nothing severe on the way.
    void expectACleanEnd() {
        ASSERT_TRUE(program.waitForExit(30000)) << "still running\n" << program.log().toStdString();
        QProcess &process = program.process();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.log().toStdString();
        EXPECT_EQ(process.exitCode(), 0) << program.log().toStdString();
        EXPECT_FALSE(program.log().contains("[SEVERE]")) << program.log().toStdString();
    }

    FakeService service;
    FakeService internet;
    ProgramOnPrivateDisplay program;
};

}  // namespace

TEST_F(ProgramExitUnderXvfbTest, ClosedByItsWindowAndConfirmedItEndsWithStatusZero) {
    program.xdo({u"key"_s, u"alt+F4"_s});
    ASSERT_TRUE(program.waitForLog("[AppExit] confirmExitOnce: abrindo novo dialogo", 15000))
        << program.log().toStdString();
    ASSERT_TRUE(program.waitForFocusOffTheMainWindow(15000)) << "the question did not take the keyboard";
    // The question opens with no button focused: the first Tab goes to
    // "Não", the second to "Sim".
    program.xdo({u"key"_s, u"Tab"_s, u"Tab"_s, u"space"_s});
    ASSERT_TRUE(program.waitForLog("[AppExit] dialogo: Sim clicado", 15000)) << program.log().toStdString();
    ASSERT_NO_FATAL_FAILURE(expectACleanEnd());
    const QString store = offlineStoreFile();
    ASSERT_TRUE(QFileInfo::exists(store)) << store.toStdString();
    EXPECT_EQ(integrityOf(store), u"ok"_s);
}

TEST_F(ProgramExitUnderXvfbTest, TheSessionsEndEndsItWithoutTheQuestionAndTheOfflineStoreIsWhole) {
    const QString store = offlineStoreFile();
    ASSERT_TRUE(QFileInfo::exists(store)) << store.toStdString();
    program.process().terminate();
    ASSERT_NO_FATAL_FAILURE(expectACleanEnd());
    EXPECT_FALSE(program.log().contains("[AppExit] confirmExitOnce")) << program.log().toStdString();
    EXPECT_EQ(integrityOf(store), u"ok"_s);
}

namespace {

// A teardown that hangs: loaded into the program, tests/tools/held_sqlite_close
// holds its first SQLite close once the flag file exists, as a store or a
// device that never closes would. The offline store holds an order from an
// earlier run (already sent, so the login asks nothing about it).
class HeldTeardownUnderXvfbTest : public ProgramExitUnderXvfbTest {
protected:
    void SetUp() override {
        const QString held = QCoreApplication::applicationDirPath() + u"/libqv_held_sqlite_close.so"_s;
        ASSERT_TRUE(QFileInfo::exists(held)) << held.toStdString();
        ASSERT_NO_FATAL_FAILURE(storeAnEarlierOrder());
        holdFlag = QDir(documentsDir()).filePath(u"hold-the-close"_s);
        program.setEnvironment(u"LD_PRELOAD"_s, held);
        program.setEnvironment(u"QV_HELD_CLOSE_FLAG"_s, holdFlag);
        // In a sanitizer build the runtime is then not the first library
        // loaded, which it otherwise refuses.
        program.setEnvironment(u"ASAN_OPTIONS"_s,
                               qEnvironmentVariable("ASAN_OPTIONS") + u":verify_asan_link_order=0"_s);
        ProgramExitUnderXvfbTest::SetUp();
    }

    // Written through the unit's store, as the offline purchase writes it.
    void storeAnEarlierOrder() {
        AuthPreferences::saveCodigoCliente(u"1012"_s);
        OfflineDatabase &store = OfflineDatabase::instance();
        order = storeOfflineOrder(5, 12).uuid;
        ASSERT_TRUE(store.updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, order, 321));
        const std::optional<OfflineOrderRow> row = store.getOrder(order);
        ASSERT_TRUE(row);
        payload = row->payloadJson;
        ASSERT_EQ(store.currentPath(), offlineStoreFile());
        store.close();
        AuthPreferences::saveCodigoCliente(std::nullopt);
    }

    QString holdFlag;
    QString order;
    QString payload;
};

}  // namespace

TEST_F(HeldTeardownUnderXvfbTest, ASecondSigtermEndsATeardownThatHangsAtOnceAndTheOfflineStoreKeepsItsOrder) {
    const QString store = offlineStoreFile();
    ASSERT_TRUE(QFileInfo::exists(store)) << store.toStdString();
    QFile flag(holdFlag);
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.close();

    QProcess &process = program.process();
    process.terminate();
    ASSERT_TRUE(program.waitForLog("[HeldClose] a SQLite close is held", 30000)) << program.log().toStdString();
    // Held in the teardown the first signal started, not before it.
    const qsizetype teardown = program.log().indexOf("Closing the windows and the program's state");
    ASSERT_GE(teardown, 0) << program.log().toStdString();
    EXPECT_LT(teardown, program.log().indexOf("[HeldClose]"));
    ASSERT_EQ(process.state(), QProcess::Running);

    QElapsedTimer sinceTheSecond;
    qint64 endedAfterMs = -1;
    QObject::connect(&process, &QProcess::finished, &process, [&] { endedAfterMs = sinceTheSecond.elapsed(); });
    sinceTheSecond.start();
    process.terminate();
    ASSERT_TRUE(program.waitForExit(10000)) << "the second SIGTERM did not end it\n" << program.log().toStdString();
    EXPECT_GE(endedAfterMs, 0);
    EXPECT_LT(endedAfterMs, 1000);
    // Ended by the signal itself, as without the watcher.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(integrityOf(store), u"ok"_s);
    // The next start reads the order as it was stored.
    AuthPreferences::saveCodigoCliente(u"1012"_s);
    const QList<OfflineOrderRow> orders = OfflineDatabase::instance().listOrders();
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].uuid, order);
    EXPECT_EQ(orders[0].status, OfflineOrderSyncStatus::synced);
    EXPECT_EQ(orders[0].serverOrderNumber, 321);
    EXPECT_EQ(orders[0].payloadJson, payload);
    EXPECT_EQ(QJsonDocument::fromJson(orders[0].payloadJson.toUtf8()).object().value("total").toDouble(), 25);
    OfflineDatabase::instance().close();
}
