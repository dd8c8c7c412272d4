/*
 * Checks how the host and port of the point server are kept in a JSON file under the application
 * data folder, with environment variables and then built-in values as defaults. A missing file is
 * created from the defaults, while a file that cannot be used gives no configuration and keeps its
 * bytes. The fixture collects the debug lines, so the tests can tell a quiet fallback from a
 * reported error. Environment variables belong to the whole process, so both are cleared before
 * and after a test.
 */
#include "async_helpers.h"

#include "core/logging/logger.h"
#include "utils/preferences/points_preferences_impl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class PointServerConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        qunsetenv("POINT_SERVER_HOST");
        qunsetenv("POINT_SERVER_PORT");
        // The callback captures this fixture, so it has to be unregistered before the fixture is
        // destroyed. The returned id is kept for that.
        m_sink = addDebugPrintSink([this](const QString &line) { printed.append(line); });
    }
    void TearDown() override {
        removeDebugPrintSink(m_sink);
        qunsetenv("POINT_SERVER_HOST");
        qunsetenv("POINT_SERVER_PORT");
    }
    // Has to name the same path the preferences use, since the tests read and write the file
    // behind their back.
    static QString configPath() {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
               QStringLiteral("/data/point_config.json");
    }
    // Opening with WriteOnly truncates the old content, and the file is closed on return, so a
    // load that follows sees the whole text. A failed ASSERT here leaves this helper only; the
    // calling test goes on.
    static void writeFile(const QByteArray &content) {
        QDir().mkpath(QFileInfo(configPath()).absolutePath());
        QFile file(configPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The marker keeps a file that cannot be opened apart from one that exists but is empty.
    static QByteArray readFile() {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QStringList printed;

private:
    int m_sink = 0;
};

}  // namespace

TEST_F(PointServerConfigTest, FirstLoadWritesTheBuiltInDefaults) {
    // The test is meaningful only if no earlier test left a file behind.
    ASSERT_FALSE(QFileInfo::exists(configPath()));
    const auto config = runTask(PointsPreferences::loadPointServerConfig());
    ASSERT_TRUE(config);
    EXPECT_EQ(*config, (QJsonObject{{"host", PointsPreferences::builtInHost()}, {"port", 5050}}));
    // The text is compact JSON with the keys in sorted order, host before port.
    EXPECT_EQ(readFile(), QByteArray(R"({"host":")") + PointsPreferences::builtInHost().toUtf8() +
                              QByteArray(R"(","port":5050})"));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(PointServerConfigTest, DefaultsComeFromTheEnvironment) {
    struct Case {
        const char *host;  // nullptr: unset
        const char *port;
        QString expectedHost;
        int expectedPort;
    };
    const QString builtIn = PointsPreferences::builtInHost();
    // An empty variable counts like an unset one, and a port that is not a whole number, such as
    // "porta" or "12.5", gives 5050. The port is trimmed, so " 7000 " gives 7000, but the host is
    // kept exactly as given, blanks included.
    const QList<Case> cases = {
        {"192.168.0.20", "6001", QStringLiteral("192.168.0.20"), 6001},
        {nullptr, "porta", builtIn, 5050},
        {"", "", builtIn, 5050},
        {" 10.0.0.9 ", " 7000 ", QStringLiteral(" 10.0.0.9 "), 7000},
        {nullptr, "12.5", builtIn, 5050},
    };
    for (const Case &c : cases) {
        if (c.host) {
            qputenv("POINT_SERVER_HOST", c.host);
        } else {
            qunsetenv("POINT_SERVER_HOST");
        }
        qputenv("POINT_SERVER_PORT", c.port);
        EXPECT_EQ(PointsPreferences::defaultPointServerConfig(),
                  (QJsonObject{{"host", c.expectedHost}, {"port", c.expectedPort}}))
            << (c.host ? c.host : "<unset>") << " / " << c.port;
    }
}

TEST_F(PointServerConfigTest, UnusableFilesAnswerNoneAndAreLeftAsTheyAre) {
    struct Case {
        QByteArray content;
        bool printsError;
    };
    // Blank text and valid JSON of the wrong shape are passed over quietly; only text that fails
    // to parse prints an error.
    const QList<Case> cases = {
        {"   \n\t ", false},
        {R"(["192.168.0.10", 5002])", false},
        {R"({"host": "192.168.0.10", )", true},
    };
    for (const Case &c : cases) {
        // Lines collected in an earlier row must not count for this one.
        printed.clear();
        writeFile(c.content);
        EXPECT_FALSE(runTask(PointsPreferences::loadPointServerConfig())) << c.content.constData();
        EXPECT_EQ(readFile(), c.content) << "not rewritten";
        EXPECT_EQ(!printed.isEmpty(), c.printsError) << c.content.constData();
        // The missing line was already reported above; the guard keeps first() from being called
        // on an empty list.
        if (c.printsError && !printed.isEmpty()) {
            EXPECT_TRUE(printed.first().startsWith(QStringLiteral("PointsPreferences.loadPointServerConfig error: ")));
        }
    }
}

TEST_F(PointServerConfigTest, SaveReplacesTheFileWholeAndLoadAnswersWhatItHolds) {
    // The extra key is answered by the load as it stands, but must be gone after the save, which
    // replaces the file instead of merging into it.
    writeFile(R"({"host": "antigo", "port": 1, "extra": true})");
    EXPECT_EQ(*runTask(PointsPreferences::loadPointServerConfig()),
              (QJsonObject{{"host", "antigo"}, {"port", 1}, {"extra", true}}));

    EXPECT_TRUE(runTask(PointsPreferences::savePointServerConfig(QStringLiteral("192.168.0.10"), 5002)));
    EXPECT_EQ(readFile(), QByteArray(R"({"host":"192.168.0.10","port":5002})"));
    EXPECT_EQ(*runTask(PointsPreferences::loadPointServerConfig()),
              (QJsonObject{{"host", "192.168.0.10"}, {"port", 5002}}));
    // Nothing of the temporary file stays beside it.
    EXPECT_EQ(QDir(QFileInfo(configPath()).absolutePath()).entryList(QDir::Files),
              QStringList{QStringLiteral("point_config.json")});
}

TEST_F(PointServerConfigTest, AFailedSaveIsPrintedAndReportedToTheCaller) {
    // A file where the folder should be: the folder cannot be created.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(base);
    // The configuration folder is called "data", so an empty file of that name blocks its
    // creation.
    QFile blocker(base + QStringLiteral("/data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The failure arrives as a false result, not as an exception.
    EXPECT_FALSE(runTask(PointsPreferences::savePointServerConfig(QStringLiteral("10.0.0.1"), 5002)));
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("PointsPreferences.savePointServerConfig error: ")));

    // The load still answers the defaults it could not write.
    printed.clear();
    // A failed write costs a printed line but not the answer: the caller still gets a usable host
    // and port.
    EXPECT_EQ(runTask(PointsPreferences::loadPointServerConfig()), PointsPreferences::defaultPointServerConfig());
    EXPECT_FALSE(printed.isEmpty());
}
