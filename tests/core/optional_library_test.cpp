// A C library loaded on first use: its table filled from the library found,
// a missing function or library reported without a crash, and a library put
// in place after a failed attempt found on the next one.
#include "core/platform/optional_library.h"

#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

namespace qv::test {
namespace {

// The pointer types come from zlib's own header through decltype, so they cannot drift from the
// real signatures. Both stay null until a load fills them.
struct ZlibTable {
    decltype(&::zlibVersion) version = nullptr;
    decltype(&::crc32) crc = nullptr;
};

// The zlib this process has mapped (the program links it), for a copy.
QString mappedZlibPath() {
    // This listing exists on Linux; where it cannot be opened the path is empty and the test that
    // needs it is skipped.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // The columns before the path hold no slash, so the first one starts the path.
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains("/libz.so")) {
            return QString::fromLocal8Bit(line.mid(slash));
        }
    }
    return {};
}

TEST(OptionalLibraryTest, FillsTheTableFromTheFirstCandidateThatLoads) {
    ZlibTable table;
    // A candidate is a name with an optional version. The first does not exist, so the load has to
    // go on to the second.
    OptionalLibrary library({{QStringLiteral("qv-no-such-library"), 7}, {QStringLiteral("z"), 1}},
                            [&table](QLibrary &loaded, QString *why) {
                                // The && stops at the first function that is missing, so the
                                // reason is about that one.
                                return OptionalLibrary::resolve(loaded, "zlibVersion", table.version, why) &&
                                       OptionalLibrary::resolve(loaded, "crc32", table.crc, why);
                            });
    // Constructing the object loads nothing; ensureLoaded() does.
    EXPECT_FALSE(library.isLoaded());
    QString why;
    ASSERT_TRUE(library.ensureLoaded(&why)) << why.toStdString();
    EXPECT_TRUE(library.isLoaded());
    EXPECT_STREQ(table.version(), zlibVersion());
    const QByteArray text("123456789");
    // The check value of CRC-32 for these nine digits.
    EXPECT_EQ(table.crc(0, reinterpret_cast<const Bytef *>(text.constData()), static_cast<uInt>(text.size())),
              0xCBF43926u);
}

TEST(OptionalLibraryTest, AMissingFunctionOrLibraryIsAReasonNotACrash) {
    ZlibTable table;
    void (*absent)() = nullptr;
    // zlib itself loads here and its first function is found, yet without the second the whole
    // library counts as not loaded.
    OptionalLibrary lacking({{QStringLiteral("z"), 1}}, [&](QLibrary &loaded, QString *why) {
        return OptionalLibrary::resolve(loaded, "zlibVersion", table.version, why) &&
               OptionalLibrary::resolve(loaded, "qv_no_such_function", absent, why);
    });
    QString why;
    EXPECT_FALSE(lacking.ensureLoaded(&why));
    EXPECT_FALSE(lacking.isLoaded());
    EXPECT_TRUE(why.contains(QStringLiteral("qv_no_such_function"))) << why.toStdString();

    bool asked = false;
    // The callback would report success if it ran, so the failure below can come only from the
    // loading. The second candidate carries no version.
    OptionalLibrary missing({{QStringLiteral("qv-no-such-library"), 7}, {QStringLiteral("qv-no-such-library")}},
                            [&asked](QLibrary &, QString *) { return asked = true; });
    why.clear();
    EXPECT_FALSE(missing.ensureLoaded(&why));
    EXPECT_FALSE(asked) << "nothing loaded, nothing to resolve";
    EXPECT_TRUE(why.contains(QStringLiteral("qv-no-such-library"))) << why.toStdString();
    // The reason is optional, and asking again after a failure is allowed.
    EXPECT_FALSE(missing.ensureLoaded());
}

TEST(OptionalLibraryTest, ALibraryInstalledAfterAFailedLoadIsFoundOnTheNextCall) {
    const QString zlib = mappedZlibPath();
    if (zlib.isEmpty()) {
        GTEST_SKIP() << "zlib is not mapped in this process";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ZlibTable table;
    // Given as a path without prefix or suffix: on Linux QLibrary turns qvprobe with version 1
    // into libqvprobe.so.1, the name the copy gets below.
    OptionalLibrary library({{folder.filePath(QStringLiteral("qvprobe")), 1}}, [&table](QLibrary &loaded, QString *why) {
        return OptionalLibrary::resolve(loaded, "zlibVersion", table.version, why);
    });
    // This failure must not be remembered, or the copy made next would never be tried.
    EXPECT_FALSE(library.ensureLoaded());
    ASSERT_TRUE(QFile::copy(zlib, folder.filePath(QStringLiteral("libqvprobe.so.1"))));
    QString why;
    ASSERT_TRUE(library.ensureLoaded(&why)) << why.toStdString();
    EXPECT_STREQ(table.version(), zlibVersion());
}

}  // namespace
}  // namespace qv::test
