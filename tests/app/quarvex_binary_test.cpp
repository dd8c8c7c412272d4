// The real program as built: a second start hands over to the first and ends,
// and the start leaves the camera player library out.

#include "loopback_address.h"
#include "time_scale.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QList>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Reads the process's standard error until it contains the text or the (scaled) time is up.
bool waitForStderr(QProcess &process, QByteArray &seen, const QByteArray &text, int timeoutMs) {
    QDeadlineTimer deadline(qv::test::scaledMs(timeoutMs));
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

// The live camera player (libmpv, with ffmpeg and a couple of hundred
// libraries behind it) and the print service's client (libcups, with its TLS
// and Kerberos libraries) and the picture scaler (libswscale, with libavutil
// and its own dozen) stay off the start path, as do the C libraries of single
// features: the PDF writer (libharu), zip archives (libzip), QR codes, serial
// ports and password hashes; and Qt's OpenGL libraries, which only the DVR's
// OpenGL surface uses, from a module of ours (the charts are drawn with
// QPainter, so Qt Charts is not used at all). The program links none of them,
// and a started program has loaded none.
TEST(QuarvexBinaryTest, HeavyLibrariesAreNeitherLinkedNorLoadedAtStart) {
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/quarvex"));
    if (!QFileInfo(program).isExecutable()) {
        GTEST_SKIP() << "the program is not built: " << program.toStdString();
    }
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), program});
    if (!readelf.waitForStarted(5000)) {
        GTEST_SKIP() << "readelf is not installed";
    }
    ASSERT_TRUE(readelf.waitForFinished(10000));
    const QByteArray dynamic = readelf.readAllStandardOutput();
    ASSERT_TRUE(dynamic.contains("(NEEDED)")) << dynamic.toStdString();
    // "libcrypt." and not "libcrypt", which would take libcrypto for it.
    // "libQt6OpenGL" stands for libQt6OpenGLWidgets as well.
    const QList<QByteArray> deferred{"libmpv",      "libavcodec",    "libcups",      "libgnutls",    "libswscale",
                                     "libavutil",   "libhpdf",       "libzip.",      "libqrencode",  "libserialport",
                                     "libcrypt.",   "libQt6OpenGL",  "libQt6Charts", "quarvex_dvr_gl"};
    for (const QByteArray &library : deferred) {
        EXPECT_FALSE(dynamic.contains(library)) << library.toStdString() << " linked:\n" << dynamic.toStdString();
    }
    // libcrypto as well, though the sealed store opens it before the first
    // page (after the window), so it is mapped by the time that is complete.
    EXPECT_FALSE(dynamic.contains("libcrypto")) << dynamic.toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    env.insert(QStringLiteral("QV_SINGLE_INSTANCE_ADDRESS"), qv::test::ownLoopbackAddress().toString());
    env.remove(QStringLiteral("QV_SINGLE_INSTANCE_PORT"));
    QProcess running;
    running.setProcessEnvironment(env);
    running.start(program, {});
    ASSERT_TRUE(running.waitForStarted(5000));
    QByteArray err;
    ASSERT_TRUE(waitForStderr(running, err, "[INFO] PointBootstrap: Start-up complete", 15000)) << err.toStdString();
    QFile maps(QStringLiteral("/proc/%1/maps").arg(running.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libQt6Widgets")) << "the maps were read";
    for (const QByteArray &library : deferred) {
        EXPECT_FALSE(mapped.contains(library)) << library.toStdString() << " loaded at start";
    }
    running.kill();
    running.waitForFinished(5000);
}
