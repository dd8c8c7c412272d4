// The built program's end on a private X server, logged in on the fake
// service: closed by its window and confirmed with "Sim", or ended by the
// SIGTERM a desktop session's end sends, it ends with status 0, and the
// offline store it had open is whole. Skipped where Xvfb, xdotool or openbox
// is not installed.

#include "fake_service.h"
#include "program_on_private_display.h"

#include "core/storage/app_paths.h"

#include <QDir>
#include <QFileInfo>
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
