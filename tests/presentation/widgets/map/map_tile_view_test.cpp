/*
 * Runs a map view against a tile server inside the test program and checks it from three sides:
 * the paths the server logged, the state the view reports, and the colours of its grabbed
 * viewport. The fixture starts the server first, then puts its address into two environment
 * variables, which a view made without a source of its own uses. A test then makes the view,
 * places the camera, shows it and waits until it has settled. Gestures, markers and lines are
 * tested with an empty template, so no tile is asked for and the background stays plain grey.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "widget_helpers.h"

#include "core/http/service_client_factory.h"
#include "presentation/widgets/map/map_tile_view.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const MapLatLon kSaoPaulo{-23.55052, -46.633308};
const QString kCartoPath = u"/rastertiles/voyager/"_s;
const QString kArcgisPath = u"/ArcGIS/rest/services/World_Imagery/MapServer/tile/"_s;

// A tile of one flat colour. PNG is lossless, so any pixel inside the drawn tile can be compared
// exactly, with no tolerance.
QByteArray mapTestPng(QColor color) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A tile server on this program's loopback address: Carto's and ArcGIS's
// paths, each answering a plain picture.
class MapTileViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cacheDir.isValid());
        // The server has to listen before the templates below are built, because they contain its
        // base address. A fatal failure in SetUp keeps the test body from running.
        ASSERT_NE(tiles.startOn(ownLoopbackAddress()), 0);
        const QByteArray street = mapTestPng(QColor(0xFF2E7D32));
        const QByteArray satellite = mapTestPng(QColor(0xFF1565C0));
        // The handlers hold the picture by value: they answer long after this function and its
        // locals are gone.
        tiles.on(u"GET"_s, kCartoPath + u"*"_s, [street](const RecordedRequest &) {
            return FakeReply::text(street, 200, "image/png");
        });
        tiles.on(u"GET"_s, kArcgisPath + u"*"_s, [satellite](const RecordedRequest &) {
            return FakeReply::text(satellite, 200, "image/jpeg");
        });
        qputenv("QV_MAP_TILES_STANDARD_URL", cartoTemplate().toUtf8());
        qputenv("QV_MAP_TILES_SATELLITE_URL",
                (tiles.baseUrl() + kArcgisPath + u"{z}/{y}/{x}"_s).toUtf8());
    }
    // The view goes first, while the server and the variables it was set up with are still there.
    // The variables belong to the whole process, so they are removed for whatever test runs next.
    void TearDown() override {
        view.reset();
        qunsetenv("QV_MAP_TILES_STANDARD_URL");
        qunsetenv("QV_MAP_TILES_SATELLITE_URL");
    }

    // The {r} part comes out empty in these tests: the paths they expect end in "18.png", with
    // nothing between the row and the suffix.
    QString cartoTemplate() const { return tiles.baseUrl() + kCartoPath + u"{z}/{x}/{y}{r}.png"_s; }

    // Leaving out the source is not the same as passing an empty one: the first uses the
    // environment's templates, the second asks for no tiles. A second call replaces the view, yet
    // both share the cache folder of the test.
    MapTileView &makeView(std::optional<MapTileSource> source = std::nullopt, QSize size = QSize(800, 600)) {
        MapTileView::Options options;
        options.diskCacheDirectory = cacheDir.path();
        options.source = std::move(source);
        view = std::make_unique<MapTileView>(options);
        view->resize(size);
        return *view;
    }
    // The camera is placed before the window shows, so that the tiles asked for belong to the
    // wanted place. The ASSERT leaves only this helper; the calling test continues.
    void show(MapLatLon center, double zoom) {
        view->moveCamera(center, zoom);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // A set, so neither the order of the requests nor a repeated one shows in it. A test that
    // cares about repeats also compares the number of requests.
    QSet<QString> askedPaths() const {
        QSet<QString> paths;
        for (const RecordedRequest &r : tiles.requests()) {
            paths.insert(r.path);
        }
        return paths;
    }
    // False when the wait runs out, so callers wrap it in an ASSERT. Looking at pixels or at the
    // log before this could catch a tile still on its way.
    bool settled() const {
        return waitUntil([this] { return view->isSettled() && view->pendingTiles().isEmpty(); });
    }

    // Qt tells the button that caused an event from the buttons held during it: a move has no
    // cause but a held button, and a release has a cause but nothing held any more. The events go
    // to the viewport, and positions are in its coordinates.
    void sendMouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget *vp = view->viewport();
        QMouseEvent event(type, at, vp->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &event);
    }
    // Five equal moves, for example 20 left and 10 up each from (400, 300) to (300, 250). The last
    // one lands on the end point, so the release adds no distance.
    void drag(QPointF from, QPointF to) {
        sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i) {
            sendMouse(QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton);
        }
        sendMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // The delta is in Qt's eighths of a degree, where 120 is one notch of a common wheel. Positive
    // zooms in, negative zooms out.
    void wheel(QPointF at, int delta) {
        QWidget *vp = view->viewport();
        QWheelEvent event(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &event);
    }

    QTemporaryDir cacheDir;
    FakeService tiles;
    std::unique_ptr<MapTileView> view;
};

TEST_F(MapTileViewTest, StandardTilesUseCartoPathsAndSatelliteSwapsRowAndColumn) {
    // 1 x 1 pixel on São Paulo at zoom 5: the one tile under it, column 11 row 18.
    makeView(std::nullopt, QSize(1, 1));
    // Zoom 5 has 32 columns: (180 - 46.633) / 360 * 32 = 11.85, so column 11. The row comes to
    // about 18.15, so row 18.
    show(kSaoPaulo, 5);
    ASSERT_TRUE(settled());
    EXPECT_EQ(askedPaths(), QSet<QString>{kCartoPath + u"5/11/18.png"_s});
    EXPECT_EQ(tiles.requests().first().header("User-Agent"), QByteArray(ServiceClientFactory::kMapTileUserAgent));
    EXPECT_TRUE(view->hasTileInMemory({5, 11, 18}));

    // Created after the camera has been placed, so it counts only what changing the view type
    // causes.
    QSignalSpy camera(view.get(), &MapTileView::cameraChanged);
    tiles.clearLog();
    view->setViewType(MapViewType::satelite);
    EXPECT_EQ(view->viewType(), MapViewType::satelite);
    ASSERT_TRUE(settled());
    // The same tile as before, but this template puts the row ahead of the column.
    EXPECT_EQ(askedPaths(), QSet<QString>{kArcgisPath + u"5/18/11"_s});
    // The other tiles at the same centre and zoom.
    EXPECT_EQ(view->zoom(), 5.0);
    EXPECT_EQ(camera.count(), 0);
    // Back to the street map: its tile is still in memory, nothing is asked.
    tiles.clearLog();
    view->setViewType(MapViewType::padrao);
    // That nothing is asked can only be judged after the queued work has run.
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_TRUE(tiles.requests().isEmpty());
}

// Expected ranges computed with Python's slippy-map formula (deg2num of the
// viewport's corners, themselves num2deg of the centre's pixel +- half the size).
TEST_F(MapTileViewTest, AViewAsksExactlyTheTilesOfItsViewport) {
    // The ranges include both ends. The tile level z is kept apart from the zoom because the two
    // differ at zoom 20.
    struct Case {
        MapLatLon center;
        double zoom;
        QSize size;
        int z, x0, x1, y0, y1;
    };
    // The first case is 4 columns by 3 rows, 12 tiles. Each case uses another level, so none can
    // be served from tiles that an earlier one left in the shared cache folder.
    const Case cases[] = {
        {kSaoPaulo, 16, QSize(800, 600), 16, 24277, 24280, 37180, 37182},
        {{-15.7939, -47.8828}, 13, QSize(640, 480), 13, 3005, 3007, 4459, 4460},
        // Zoom 20: the tiles of level 19, enlarged twice (the 19 view of 400 x 300 pixels).
        {kSaoPaulo, 20, QSize(800, 600), 19, 194228, 194230, 297450, 297451},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        tiles.clearLog();
        makeView(std::nullopt, c.size);
        show(c.center, c.zoom);
        ASSERT_TRUE(settled());
        QSet<QString> expected;
        for (int y = c.y0; y <= c.y1; ++y) {
            for (int x = c.x0; x <= c.x1; ++x) {
                expected.insert(kCartoPath + u"%1/%2/%3.png"_s.arg(c.z).arg(x).arg(y));
            }
        }
        EXPECT_EQ(askedPaths(), expected);
        // The set above hides repeats; equal counts show that each tile was asked for exactly
        // once.
        EXPECT_EQ(tiles.requests().size(), expected.size());
    }
}

TEST_F(MapTileViewTest, AnEmptyTemplateAsksNothingAndDrawsThePinOnGrey) {
    // A source is given here, but its template is empty, which keeps the view from using the
    // environment's one.
    makeView(MapTileSource(QString()), QSize(400, 300));
    view->addMarker(MapTileView::redPin(kSaoPaulo));
    show(kSaoPaulo, 16);
    ASSERT_TRUE(waitForPostedEvents());
    // With nothing to ask for, the view counts as settled at once and is not left waiting.
    EXPECT_TRUE(view->isSettled());
    EXPECT_TRUE(tiles.requests().isEmpty());
    const QImage shot = view->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixel(5, 5), MapTileView::kBackground);
    // The pin's head stands above the point it is centred on.
    EXPECT_TRUE(coloursNear(shot.pixelColor(200, 150 - 15), QColor(MapTileView::kPinColor)));
}

TEST_F(MapTileViewTest, AFileTemplateReadsTilesFromDiskAndAMissingFileLeavesGrey) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Folders follow the template's order: zoom, then column, with the row as the file name.
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"5/11"_s));
    QFile tile(folder.path() + u"/5/11/18.png"_s);
    ASSERT_TRUE(tile.open(QIODevice::WriteOnly));
    tile.write(mapTestPng(QColor(0xFF6A1B9A)));
    // Closing writes out what is still buffered, so the view finds a complete file.
    tile.close();
    // At 800 pixels wide, zoom 5 shows column 12 as well as 11, so a present and a missing tile
    // are both in view.
    makeView(MapTileSource(QUrl::fromLocalFile(folder.path()).toString() + u"/{z}/{x}/{y}.png"_s), QSize(800, 800));
    show(kSaoPaulo, 5);
    // A file that cannot be found must not stay pending, or this wait would fail.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(view->hasTileInMemory({5, 11, 18}));
    EXPECT_FALSE(view->hasTileInMemory({5, 12, 18}));
    EXPECT_TRUE(tiles.requests().isEmpty());
    const QImage shot = view->viewport()->grab().toImage();
    // Half a tile is added to reach the tile's centre, well away from its edges. The two centres
    // are 256 pixels apart, at about x 309 and x 565 in the viewport.
    const QPointF inTile = view->viewportPosOf(web_mercator::fromWorld(QPointF(11.5 * 256, 18.5 * 256), 5));
    EXPECT_EQ(shot.pixel(inTile.toPoint()), 0xFF6A1B9Au);
    const QPointF missing = view->viewportPosOf(web_mercator::fromWorld(QPointF(12.5 * 256, 18.5 * 256), 5));
    EXPECT_EQ(shot.pixel(missing.toPoint()), MapTileView::kBackground);
}

TEST_F(MapTileViewTest, TilesThatLeaveTheViewAreCancelledAndKeptOnesAreNotAskedAgain) {
    // The server keeps these requests unanswered, which holds the view in its loading state for as
    // long as the test needs to look at it.
    tiles.hold(kCartoPath + u"*"_s);
    makeView(std::nullopt, QSize(300, 300));
    show(kSaoPaulo, 5);
    // Waits until every visible tile has a request at the server, so that the camera move below
    // leaves real requests behind.
    ASSERT_TRUE(waitUntil([&] { return tiles.heldCount(kCartoPath + u"*"_s) == view->visibleTiles().size(); }));
    const QList<MapTileId> first = view->visibleTiles();
    EXPECT_EQ(view->pendingTiles().size(), first.size());
    EXPECT_FALSE(view->isSettled());

    // Far away: none of the first tiles is still waited for.
    const MapLatLon tokyo{35.6762, 139.6503};
    view->moveCamera(tokyo, 5);
    // Read straight after the move, without running the event loop: the visible and the pending
    // tiles have to be up to date when moveCamera returns.
    const QList<MapTileId> second = view->visibleTiles();
    for (const MapTileId &t : view->pendingTiles()) {
        EXPECT_TRUE(second.contains(t));
        EXPECT_FALSE(first.contains(t));
    }
    // The server is now free to answer the abandoned requests too. None of those tiles may turn up
    // in memory.
    tiles.release(kCartoPath + u"*"_s);
    ASSERT_TRUE(settled());
    for (const MapTileId &t : first) {
        EXPECT_FALSE(view->hasTileInMemory(t)) << t.x << "," << t.y;
    }
    for (const MapTileId &t : second) {
        EXPECT_TRUE(view->hasTileInMemory(t)) << t.x << "," << t.y;
    }
    // Back and forth over tiles in memory: nothing more is asked.
    view->moveCamera(kSaoPaulo, 5);
    // The first visit never received its tiles, so they are loaded here once. Only then can the
    // log be cleared and the moves back and forth be expected to ask nothing.
    ASSERT_TRUE(settled());
    tiles.clearLog();
    view->moveCamera(tokyo, 5);
    view->moveCamera(kSaoPaulo, 5);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(tiles.requests().isEmpty());
}

TEST_F(MapTileViewTest, DragPansWheelAndDoubleClickZoomAboutThePointerAndClicksTap) {
    makeView(MapTileSource(QString()), QSize(800, 600));
    show(kSaoPaulo, 12);
    QSignalSpy taps(view.get(), &MapTileView::tapped);
    QSignalSpy doubleTaps(view.get(), &MapTileView::doubleTapped);
    QSignalSpy cameras(view.get(), &MapTileView::cameraChanged);

    // A drag moves the map with the pointer: the point under it follows it.
    const MapLatLon grabbed = view->latLonAt(QPointF(400, 300));
    drag(QPointF(400, 300), QPointF(300, 250));
    EXPECT_EQ(view->zoom(), 12.0);
    const QPointF now = view->viewportPosOf(grabbed);
    EXPECT_NEAR(now.x(), 300.0, 1e-6);
    EXPECT_NEAR(now.y(), 250.0, 1e-6);
    EXPECT_EQ(taps.count(), 0);
    // One drag is several moves, so the number of camera signals is left open.
    EXPECT_GT(cameras.count(), 0);

    // One wheel notch: one level in, the point under the pointer stays.
    const QPointF at(600, 150);
    // The place under the pointer has to be read before zooming, as it is the fixed point of the
    // zoom.
    const MapLatLon under = view->latLonAt(at);
    wheel(at, 120);
    EXPECT_DOUBLE_EQ(view->zoom(), 13.0);
    EXPECT_NEAR(view->viewportPosOf(under).x(), at.x(), 1e-6);
    EXPECT_NEAR(view->viewportPosOf(under).y(), at.y(), 1e-6);
    // Two notches back in one event: 13 - 2 = 11, so the delta counts in proportion and not just
    // by its sign.
    wheel(at, -240);
    EXPECT_DOUBLE_EQ(view->zoom(), 11.0);

    // A click that does not move is a tap at its point.
    const MapLatLon clicked = view->latLonAt(QPointF(120, 80));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
    ASSERT_EQ(taps.count(), 1);
    const auto tappedAt = taps.at(0).at(0).value<MapLatLon>();
    EXPECT_NEAR(tappedAt.lat, clicked.lat, 1e-9);
    EXPECT_NEAR(tappedAt.lon, clicked.lon, 1e-9);

    // A double click: one level in about its point, no second tap.
    taps.clear();
    const MapLatLon dbl = view->latLonAt(QPointF(500, 400));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 400));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 400));
    // One level up from the 11 that the wheel left.
    EXPECT_DOUBLE_EQ(view->zoom(), 12.0);
    EXPECT_EQ(doubleTaps.count(), 1);
    // The first click of the pair may count as a tap, hence at most one and not exactly none.
    EXPECT_LE(taps.count(), 1);
    EXPECT_NEAR(view->viewportPosOf(dbl).x(), 500.0, 1e-6);
    EXPECT_NEAR(view->viewportPosOf(dbl).y(), 400.0, 1e-6);

    // Zoom stays within the view's limits.
    view->moveCamera(kSaoPaulo, 40);
    EXPECT_DOUBLE_EQ(view->zoom(), MapTileView::kMaxZoom);
    // Latitude, longitude and zoom are all out of range. The longitude check accepts 200 being
    // brought to 180 as well as being wrapped to -160.
    view->moveCamera({95.0, 200.0}, -3);
    EXPECT_DOUBLE_EQ(view->zoom(), MapTileView::kMinZoom);
    EXPECT_LE(view->center().lat, web_mercator::kMaxLatitude);
    EXPECT_LE(view->center().lon, 180.0);
}

TEST_F(MapTileViewTest, MarkersTakeTheirTapsAndFollowTheCameraAndFitBoundsShowsEveryPoint) {
    makeView(MapTileSource(QString()), QSize(800, 600));
    show(kSaoPaulo, 14);
    QSignalSpy taps(view.get(), &MapTileView::tapped);
    QSignalSpy markerTaps(view.get(), &MapTileView::markerTapped);
    MapMarker marker = MapTileView::redPin(kSaoPaulo);
    marker.tappable = true;
    marker.key = 7;
    const int id = view->addMarker(marker);
    // The marker stands on the centre (400, 300), and its head is about 15 pixels above that
    // point, so this is where the click goes.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300 - 15));
    ASSERT_EQ(markerTaps.count(), 1);
    EXPECT_EQ(markerTaps.at(0).at(0).toInt(), id);
    EXPECT_EQ(markerTaps.at(0).at(1).toInt(), 7);
    // A tap that a marker takes is not also reported as a tap on the map.
    EXPECT_EQ(taps.count(), 0);
    // Away from the marker: a map tap.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(taps.count(), 1);

    const QList<MapLatLon> points{{-23.50, -46.70}, {-23.62, -46.55}, {-23.58, -46.61}};
    // With 40 pixels kept free on each side, the points have to lie in 40 to 760 across and 40 to
    // 560 down. The small allowance in the checks is for rounding in the projection.
    view->fitBounds(points, 40);
    for (const MapLatLon &p : points) {
        const QPointF at = view->viewportPosOf(p);
        EXPECT_GE(at.x(), 40.0 - 1e-6);
        EXPECT_LE(at.x(), 760.0 + 1e-6);
        EXPECT_GE(at.y(), 40.0 - 1e-6);
        EXPECT_LE(at.y(), 560.0 + 1e-6);
    }
    view->removeMarker(id);
    EXPECT_TRUE(view->markerIds().isEmpty());
}

TEST_F(MapTileViewTest, LinesAreDrawnUnderTheMarkersAndFollowDragsZoomsAndChanges) {
    makeView(MapTileSource(QString()), QSize(400, 300));
    show(kSaoPaulo, 14);
    // A line across the view and far beyond it on both sides, through the pin's head.
    const QColor red(0xFFE53935);
    MapPolyline line;
    // The points are laid out in viewport pixels and turned into coordinates: 601 of them, 7
    // pixels apart, at height 135. That is 150 - 15, the head of the pin added below, so line and
    // pin overlap there.
    for (int x = -1200; x <= 3000; x += 7) {
        line.points.append(view->latLonAt(QPointF(x, 135)));
    }
    line.color = red;
    line.width = 6;
    const int id = view->addPolyline(line);
    view->addMarker(MapTileView::redPin(view->latLonAt(QPointF(200, 150))));
    // Runs the event loop before grabbing, so that updates queued by the last change are in the
    // picture.
    const auto pixel = [this](int x, int y) {
        QApplication::processEvents();
        return view->viewport()->grab().toImage().pixelColor(x, y);
    };
    const QColor grey = QColor::fromRgba(MapTileView::kBackground);
    // A width of 6 around 135 covers about 132 to 138, which leaves height 150 grey. At x 200 the
    // pin covers the line.
    EXPECT_TRUE(coloursNear(pixel(100, 135), red));
    EXPECT_TRUE(coloursNear(pixel(100, 150), grey));
    EXPECT_TRUE(coloursNear(pixel(200, 135), QColor(MapTileView::kPinColor)));

    // Dragged down and right: the line moves with the map.
    drag(QPointF(200, 200), QPointF(240, 230));
    EXPECT_TRUE(coloursNear(pixel(100, 165), red));
    EXPECT_TRUE(coloursNear(pixel(100, 135), grey));
    // Dragged far to the left, past what was drawn of it: still there.
    for (int i = 0; i < 4; ++i) {
        // Each drag goes 380 to the left, 1520 in all. The right end of the line moves from about
        // 3040 to 1520, still far beyond the 400 pixels of the view, so the line has to cross it
        // every time.
        drag(QPointF(390, 100), QPointF(10, 100));
        EXPECT_TRUE(coloursNear(pixel(50, 165), red)) << "drag " << i;
        EXPECT_TRUE(coloursNear(pixel(50, 190), grey)) << "drag " << i;
    }
    // A zoom about the line's height keeps it there, as thick as before.
    wheel(QPointF(200, 165), 120);
    EXPECT_TRUE(coloursNear(pixel(100, 165), red));
    // The width is in screen pixels and does not grow with the zoom: 3 on each side of 165 ends at
    // 168, short of 172.
    EXPECT_TRUE(coloursNear(pixel(100, 172), grey));

    // New points and colour: drawn again; removed: gone.
    line.color = QColor(0xFF1E88E5);
    // The points are the same coordinates as before; the colour is what shows that the stored line
    // was replaced.
    view->updatePolyline(id, line);
    EXPECT_TRUE(coloursNear(pixel(100, 165), QColor(0xFF1E88E5)));
    view->removePolyline(id);
    EXPECT_TRUE(coloursNear(pixel(100, 165), grey));
}

}  // namespace
