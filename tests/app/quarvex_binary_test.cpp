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
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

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

// What `readelf -d` prints for the files, one after the other; none when it cannot run.
std::optional<QByteArray> dynamicSections(const QStringList &files) {
    QByteArray all;
    for (const QString &file : files) {
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), file});
        if (!readelf.waitForStarted(5000) || !readelf.waitForFinished(10000)) {
            return std::nullopt;
        }
        all += readelf.readAllStandardOutput();
    }
    return all;
}

QString builtProgram() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/quarvex"));
}

// Offscreen, with the application's own port on an address of this test process.
QProcessEnvironment programEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    env.insert(QStringLiteral("QV_SINGLE_INSTANCE_ADDRESS"), qv::test::ownLoopbackAddress().toString());
    env.remove(QStringLiteral("QV_SINGLE_INSTANCE_PORT"));
    env.remove(QStringLiteral("USERPROFILE"));
    return env;
}

}  // namespace

TEST(QuarvexBinaryTest, SecondStartSendsFocusToTheFirstAndExitsWithoutAWindow) {
    const QString program = builtProgram();
    if (!QFileInfo(program).isExecutable()) {
        GTEST_SKIP() << "the program is not built: " << program.toStdString();
    }
    const QProcessEnvironment env = programEnvironment();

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
    // The start program saw the running one and showed no window of its own.
    EXPECT_FALSE(secondErr.contains("Main window shown")) << secondErr.toStdString();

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
    const QString program = builtProgram();
    if (!QFileInfo(program).isExecutable()) {
        GTEST_SKIP() << "the program is not built: " << program.toStdString();
    }
    // The start program and, where the build splits it off, the program's library.
    QStringList files{program};
    const QString library = QFileInfo(program).dir().filePath(QStringLiteral("libquarvex_program.so"));
    if (QFileInfo::exists(library)) {
        files.append(library);
    }
    const std::optional<QByteArray> read = dynamicSections(files);
    if (!read) {
        GTEST_SKIP() << "readelf is not installed";
    }
    const QByteArray dynamic = *read;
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

    const QProcessEnvironment env = programEnvironment();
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

// Where the build splits the program off, the start program shows the window
// with Qt Widgets and the shell alone; the program's library comes after. A
// start whose library is missing says so, and does not crash.
TEST(QuarvexBinaryTest, TheStartProgramNeedsOnlyQtWidgetsAndSaysSoWhenTheProgramsLibraryIsMissing) {
    const QString program = builtProgram();
    const QDir binDir = QFileInfo(program).dir();
    if (!QFileInfo(program).isExecutable() || !binDir.exists(QStringLiteral("libquarvex_program.so"))) {
        GTEST_SKIP() << "the program is not built as a start program and a library";
    }
    const std::optional<QByteArray> dynamic = dynamicSections({program});
    if (!dynamic) {
        GTEST_SKIP() << "readelf is not installed";
    }
    const QList<QByteArray> allowed{"libquarvex_shell.so", "libQt6Widgets.so", "libQt6Gui.so", "libQt6Core.so",
                                    "libstdc++.so",        "libgcc_s.so",      "libc.so",      "libm.so",
                                    "libasan.so",          "libubsan.so"};
    for (const QByteArray &line : dynamic->split('\n')) {
        if (!line.contains("(NEEDED)")) {
            continue;
        }
        const bool known = std::any_of(allowed.begin(), allowed.end(),
                                       [&](const QByteArray &name) { return line.contains("[" + name); });
        EXPECT_TRUE(known) << "the start program needs more: " << line.toStdString();
    }

    QTemporaryDir alone;
    ASSERT_TRUE(alone.isValid());
    for (const QString &name : {QStringLiteral("quarvex"), QStringLiteral("libquarvex_shell.so")}) {
        ASSERT_TRUE(QFile::copy(binDir.filePath(name), alone.filePath(name))) << name.toStdString();
    }
    QFile::setPermissions(alone.filePath(QStringLiteral("quarvex")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess start;
    start.setProcessEnvironment(programEnvironment());
    start.start(alone.filePath(QStringLiteral("quarvex")), {});
    ASSERT_TRUE(start.waitForStarted(5000));
    QByteArray err;
    EXPECT_TRUE(waitForStderr(start, err, "[SEVERE] Start: the program's library did not load", 15000))
        << err.toStdString();
    EXPECT_TRUE(err.contains("Main window shown")) << err.toStdString();
    // Its message box waits for a person; the process is still whole.
    EXPECT_EQ(start.state(), QProcess::Running);
    start.kill();
    start.waitForFinished(5000);
}
