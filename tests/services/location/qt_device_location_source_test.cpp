/*
 * Drives QtDeviceLocationSource through runTask against Qt position sources that need no hardware:
 * a recorded NMEA log, a null source, and a stub that fails on request. The tests read positions
 * and permission in turn, because a refusal shows up only after a position request has failed. An
 * access error must turn the permission to denied until it is requested again, while other errors
 * must leave it as it was.
 */
#include "test_environment.h"
#include "async_helpers.h"

#include "services/location/qt_device_location_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString locationFixture(const QString &name) {
    return QDir(qv::test::testSourceDir()).filePath(u"tests/fixtures/location/"_s + name);
}

// A platform source that answers each request with the error it is given
// (from the event loop, as a platform backend does).
class ScriptedErrorSource final : public QGeoPositionInfoSource {
public:
    // The scripted error stays hidden at first: error() returns NoError until a request has been
    // answered, so a test can check the state before any failure.
    explicit ScriptedErrorSource(Error error) : QGeoPositionInfoSource(nullptr), m_script(error) {}
    Error reported = NoError;
    int requests = 0;

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return reported; }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int) override {
        ++requests;
        // The zero timer delivers the error after requestUpdate has returned. The error is stored
        // before the signal goes out, so a slot that calls error() sees the same value, and the
        // context object drops the callback if the source is destroyed first.
        QTimer::singleShot(0, this, [this] {
            reported = m_script;
            Q_EMIT errorOccurred(m_script);
        });
    }

private:
    Error m_script;
};

}  // namespace

TEST(QtDeviceLocationSource, RecordedNmeaLogGivesItsFirstFix) {
    auto *file = new QFile(locationFixture(u"sao_paulo.nmea"_s));
    ASSERT_TRUE(file->open(QIODevice::ReadOnly)) << file->fileName().toStdString();
    auto *nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
    // The NMEA source reads from the file for as long as it lives, so the file becomes its child
    // and is deleted with it.
    file->setParent(nmea);
    nmea->setDevice(file);
    QtDeviceLocationSource source(nmea);

    EXPECT_TRUE(runTask(source.isLocationServiceEnabled()));
    EXPECT_EQ(runTask(source.checkPermission()), LocationPermission::whileInUse);
    const std::optional<GeoPosition> first = runTask(source.currentPosition(5000ms));
    ASSERT_TRUE(first);
    // $GPGGA/$GPRMC 2333.0312,S 04637.9985,W
    EXPECT_NEAR(first->latitude, -(23 + 33.0312 / 60), 1e-9);
    // NMEA joins whole degrees and minutes: 2333.0312 S is 23 + 33.0312/60 = 23.55052 degrees,
    // negative for south, and 04637.9985 W is about -46.633308.
    EXPECT_NEAR(first->longitude, -(46 + 37.9985 / 60), 1e-9);
}

TEST(QtDeviceLocationSource, NoPlatformSourceReadsAsSwitchedOff) {
    QtDeviceLocationSource source(nullptr);
    EXPECT_FALSE(runTask(source.isLocationServiceEnabled()));
    EXPECT_FALSE(runTask(source.currentPosition(100ms)));
}

TEST(QtDeviceLocationSource, AccessErrorReadsAsDeniedUntilAskedAgain) {
    auto *platform = new ScriptedErrorSource(QGeoPositionInfoSource::AccessError);
    QtDeviceLocationSource source(platform);
    EXPECT_EQ(runTask(source.checkPermission()), LocationPermission::whileInUse);
    // This failed read is what changes the permission. The check before it still says whileInUse,
    // since no request had met the error yet.
    EXPECT_FALSE(runTask(source.currentPosition(5000ms)));
    EXPECT_EQ(runTask(source.checkPermission()), LocationPermission::denied);

    // Asking again lets the next read try the platform once more.
    platform->reported = QGeoPositionInfoSource::NoError;
    EXPECT_NE(runTask(source.requestPermission()), LocationPermission::denied);
    EXPECT_EQ(runTask(source.checkPermission()), LocationPermission::whileInUse);
    EXPECT_FALSE(runTask(source.currentPosition(5000ms)));
    // The stub fails the second read as well, so an empty position alone would not show that the
    // platform was asked. The count of two does.
    EXPECT_EQ(platform->requests, 2);
}

TEST(QtDeviceLocationSource, OtherErrorsGiveNoPositionAndNoRefusal) {
    for (const auto error : {QGeoPositionInfoSource::UpdateTimeoutError, QGeoPositionInfoSource::ClosedError,
                             QGeoPositionInfoSource::UnknownSourceError}) {
        QtDeviceLocationSource source(new ScriptedErrorSource(error));
        EXPECT_FALSE(runTask(source.currentPosition(5000ms))) << error;
        EXPECT_EQ(runTask(source.checkPermission()), LocationPermission::whileInUse) << error;
    }
}
