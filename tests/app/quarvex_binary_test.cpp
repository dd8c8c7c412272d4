// Starts the real program twice: the second start hands over to the first and ends.

#include "loopback_address.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Reads the process's standard error until it contains the text or the time is up.
bool waitForStderr(QProcess &process, QByteArray &seen, const QByteArray &text, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!seen.contains(text)) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning) {
            seen += process.readAllStandardError();
            return seen.contains(text);
        }
        process.waitForReadyRead(100);
        seen += process.readAllStandardError();
    }
    return true;
}

}  // namespace

TEST(QuarvexBinaryTest, SecondStartSendsFocusToTheFirstAndExitsWithoutAWindow) {
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/quarvex"));
    if (!QFileInfo(program).isExecutable()) {
        GTEST_SKIP() << "the program is not built: " << program.toStdString();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    // The application's own port, on an address of this test process.
    env.insert(QStringLiteral("QV_SINGLE_INSTANCE_ADDRESS"), qv::test::ownLoopbackAddress().toString());
    env.remove(QStringLiteral("QV_SINGLE_INSTANCE_PORT"));
    env.remove(QStringLiteral("USERPROFILE"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    QByteArray firstErr;
    ASSERT_TRUE(waitForStderr(first, firstErr, "[INFO] PointBootstrap: Start-up complete", 15000))
        << firstErr.toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer elapsed;
    elapsed.start();
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QByteArray secondErr = second.readAllStandardError();
    EXPECT_TRUE(secondErr.contains("[INFO] PointBootstrap: Another instance is running")) << secondErr.toStdString();

    // The first one keeps running and reported no error.
    first.waitForReadyRead(300);
    firstErr += first.readAllStandardError();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(firstErr.contains("[SEVERE]")) << firstErr.toStdString();
    EXPECT_FALSE(firstErr.contains("Error:")) << firstErr.toStdString();
    first.kill();
    first.waitForFinished(5000);
}
