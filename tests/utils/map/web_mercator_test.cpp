/*
 * Checks the map arithmetic and the tile addresses against numbers worked out outside the program.
 * One part takes degrees to world pixels and tiles and back, then covers the tiles of a viewport,
 * the camera that fits a box and the thinning of a polyline. The other fills address templates
 * with a tile's level, column and row, or expects no address. World pixels count 256 to a tile at
 * a whole level, with x growing east and y growing south from the north-west corner.
 */
#include "utils/map/map_tile_source.h"
#include "utils/map/web_mercator.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace qv;
using namespace qv::web_mercator;
using namespace Qt::StringLiterals;

namespace {

// Expected values computed with the slippy-map formula in Python:
//   x = (lon + 180) / 360 * 2^z, y = (1 - asinh(tan(radians(lat))) / pi) / 2 * 2^z
struct PointCase {
    double lat;
    double lon;
    int z;
    double worldX;  // x * 256
    double worldY;  // y * 256
    int column;
    int row;
};

const PointCase kPointCases[] = {
    {-23.55052, -46.633308, 5, 3034.833169, 4647.665687, 11, 18},
    {-23.55052, -46.633308, 16, 6215338.330249, 9518419.326422, 24278, 37181},
    {-23.55052, -46.633308, 19, 49722706.641988, 76147354.611379, 194229, 297450},
    {0.0, 0.0, 1, 256.0, 256.0, 1, 1},
    {51.5074, -0.1278, 10, 130978.938880, 87169.570601, 511, 340},
    {-3.7319, -38.5267, 12, 412070.852836, 535165.640589, 1609, 2090},
    {35.6762, 139.6503, 14, 3724195.921920, 1651696.903623, 14547, 6451},
};

TEST(WebMercatorTest, PointsMatchTheSlippyMapFormulaAndGoBack) {
    for (const auto &c : kPointCases) {
        SCOPED_TRACE(testing::Message() << c.lat << "," << c.lon << " z" << c.z);
        const QPointF world = toWorld({c.lat, c.lon}, c.z);
        // Relative precision: the numbers of level 19 pass 7.6e7.
        EXPECT_NEAR(world.x(), c.worldX, std::max(1e-5, c.worldX * 1e-11));
        EXPECT_NEAR(world.y(), c.worldY, std::max(1e-5, c.worldY * 1e-11));
        EXPECT_EQ(tileAt({c.lat, c.lon}, c.z), (MapTileId{c.z, c.column, c.row}));
        const MapLatLon back = fromWorld(world, c.z);
        EXPECT_NEAR(back.lat, c.lat, 1e-9);
        EXPECT_NEAR(back.lon, c.lon, 1e-9);
    }
}

TEST(WebMercatorTest, LatitudeIsClampedToTheSquareWorld) {
    EXPECT_DOUBLE_EQ(clampLatitude(89.0), kMaxLatitude);
    EXPECT_DOUBLE_EQ(clampLatitude(-90.0), -kMaxLatitude);
    // NaN compares false with both limits, so an ordinary clamp would pass it on into the pixel
    // arithmetic; the expected answer is the equator.
    EXPECT_DOUBLE_EQ(clampLatitude(std::nan("")), 0.0);
    // The poles land on the world's top and bottom edges, never outside them.
    EXPECT_NEAR(toWorld({90.0, 0.0}, 3).y(), 0.0, 1e-6);
    EXPECT_NEAR(toWorld({-90.0, 0.0}, 3).y(), worldSize(3), 1e-6);
    // Longitude 180 gives x = 2048, and 2048 / 256 = 8 is one past the last column of level 3, so
    // the result has to be held to 7.
    EXPECT_EQ(tileAt({-90.0, 180.0}, 3), (MapTileId{3, 7, 7}));
    EXPECT_EQ(tileAt({90.0, -180.0}, 3), (MapTileId{3, 0, 0}));
    // Pixels beyond the world read as its edge.
    EXPECT_NEAR(fromWorld({-50, -50}, 2).lat, kMaxLatitude, 1e-9);
    EXPECT_NEAR(fromWorld({-50, -50}, 2).lon, -180.0, 1e-9);
}

TEST(WebMercatorTest, TileLevelFollowsTheViewZoomUpTo19) {
    EXPECT_EQ(tileZoomFor(0.0), 0);
    EXPECT_EQ(tileZoomFor(4.4), 4);
    // The level is the nearest whole one, not the one below: 4.4 goes down to 4, but 4.6 goes up
    // to 5.
    EXPECT_EQ(tileZoomFor(4.6), 5);
    EXPECT_EQ(tileZoomFor(19.0), 19);
    EXPECT_EQ(tileZoomFor(20.0), 19);
    EXPECT_EQ(tileZoomFor(-3.0), 0);
    // At zoom 20 a level-19 tile is drawn twice as large.
    EXPECT_DOUBLE_EQ(tileRect({19, 3, 5}, 20.0).width(), 512.0);
    EXPECT_EQ(tileRect({19, 3, 5}, 20.0).topLeft(), QPointF(3 * 512.0, 5 * 512.0));
}

// The viewport's corners taken back to degrees (num2deg) and then to tiles
// (deg2num) in Python give the column and row ranges.
struct ViewCase {
    double lat;
    double lon;
    int zoom;
    int width;
    int height;
    int x0, x1, y0, y1;
};

const ViewCase kViewCases[] = {
    {-23.55052, -46.633308, 16, 800, 600, 24277, 24280, 37180, 37182},
    {-23.55052, -46.633308, 5, 1024, 768, 9, 13, 16, 19},
    {-15.7939, -47.8828, 13, 640, 480, 3005, 3007, 4459, 4460},
    {-30.0346, -51.2177, 18, 300, 700, 93775, 93776, 154017, 154020},
};

TEST(WebMercatorTest, ViewportTilesMatchTheSlippyMapFormula) {
    for (const auto &c : kViewCases) {
        SCOPED_TRACE(testing::Message() << c.lat << "," << c.lon << " z" << c.zoom);
        const QList<MapTileId> tiles = tilesCovering({c.lat, c.lon}, c.zoom, QSizeF(c.width, c.height));
        QSet<MapTileId> expected;
        for (int y = c.y0; y <= c.y1; ++y) {
            for (int x = c.x0; x <= c.x1; ++x) {
                expected.insert({c.zoom, x, y});
            }
        }
        EXPECT_EQ(QSet<MapTileId>(tiles.begin(), tiles.end()), expected);
        // A set hides repeats, so the list's own size is compared too: a tile asked for twice
        // would pass the line above and fail here.
        EXPECT_EQ(tiles.size(), expected.size());
        // The tile under the centre comes first.
        ASSERT_FALSE(tiles.isEmpty());
        EXPECT_EQ(tiles.first(), tileAt({c.lat, c.lon}, c.zoom));
    }
}

TEST(WebMercatorTest, ViewportTilesStayInsideTheGridAndEnlargePast19) {
    // Zoom 0 in a large window: the one world tile.
    EXPECT_EQ(tilesCovering({0, 0}, 0, QSizeF(2000, 2000)), (QList<MapTileId>{{0, 0, 0}}));
    // At the world's north-west corner nothing left of column 0 or above row 0 is asked.
    for (const MapTileId &t : tilesCovering({kMaxLatitude, -180.0}, 3, QSizeF(600, 600))) {
        // Centred on the corner, a 600 pixel view runs from -300 to 300, which without a limit
        // would mean columns -2 to 1.
        EXPECT_GE(t.x, 0);
        EXPECT_GE(t.y, 0);
    }
    // Zoom 20, 512 x 512 pixels centred on a tile corner of level 19: its four level-19 tiles.
    const MapLatLon corner = fromWorld(QPointF(1000 * 256.0, 2000 * 256.0), 19);
    // At zoom 20 the corner lies at x = 512000 and a level 19 tile is 512 wide, so the view from
    // 511744 to 512256 spans columns 999.5 to 1000.5: half of each of two. The rows work the same
    // way.
    const QList<MapTileId> deep = tilesCovering(corner, 20.0, QSizeF(512, 512));
    EXPECT_EQ(QSet<MapTileId>(deep.begin(), deep.end()),
              (QSet<MapTileId>{{19, 999, 1999}, {19, 1000, 1999}, {19, 999, 2000}, {19, 1000, 2000}}));
    EXPECT_TRUE(tilesCovering({0, 0}, 3, QSizeF(0, 100)).isEmpty());
}

TEST(WebMercatorTest, FitBoundsCentresTheBoxAtTheLargestZoomThatHoldsIt) {
    const MapLatLon sw{-23.60, -46.70};
    const MapLatLon ne{-23.50, -46.60};
    // The padding of 20 comes off each side, which leaves 760 by 560 pixels for the box.
    const MapCamera camera = fitBounds(sw, ne, QSizeF(800, 600), 20);
    const QPointF a = toWorld({ne.lat, sw.lon}, camera.zoom);
    const QPointF b = toWorld({sw.lat, ne.lon}, camera.zoom);
    EXPECT_LE(b.x() - a.x(), 760.0 + 1e-6);
    EXPECT_LE(b.y() - a.y(), 560.0 + 1e-6);
    // One side fills its room exactly.
    EXPECT_NEAR(std::max((b.x() - a.x()) / 760.0, (b.y() - a.y()) / 560.0), 1.0, 1e-9);
    const QPointF c = toWorld(camera.center, camera.zoom);
    // The centre is the middle in world pixels. The mean of the two latitudes would lie slightly
    // off, since Mercator stretches degrees more away from the equator.
    EXPECT_NEAR(c.x(), (a.x() + b.x()) / 2, 1e-6);
    EXPECT_NEAR(c.y(), (a.y() + b.y()) / 2, 1e-6);
    // One point: the largest zoom allowed.
    EXPECT_DOUBLE_EQ(fitBounds(sw, sw, QSizeF(800, 600), 0, 17.0).zoom, 17.0);
}

// The distance of p from the polyline through `line`.
double distanceToLine(QPointF p, const QList<QPointF> &line) {
    double best = std::hypot(p.x() - line.first().x(), p.y() - line.first().y());
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line.at(i - 1);
        const QPointF ab = line.at(i) - a;
        const double length2 = QPointF::dotProduct(ab, ab);
        // t is the nearest place on the segment as a share of its length. For p = (20, 0) and the
        // segment (0, 0) to (10, 0) it is 200 / 100 = 2, cut to 1, so the distance is 10. Equal
        // neighbours have length 0 and would divide by zero, hence the fixed 0.
        const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
        const QPointF d = p - (a + ab * t);
        best = std::min(best, std::hypot(d.x(), d.y()));
    }
    return best;
}

TEST(WebMercatorTest, SimplifiedLinesKeepTheEndsAndEveryBendBeyondTheTolerance) {
    struct Case {
        const char *name;
        QList<QPointF> points;
        double tolerance;
        QList<QPointF> expected;
    };
    // The spike shows that distance is measured to the segment between the ends, not to the
    // endless line through them: (20, 0) lies on that line but 10 away from the segment, so it
    // stays. Both ends are kept even when equal, so three equal points come back as two.
    const Case cases[] = {
        {"empty", {}, 0.5, {}},
        {"two points", {{0, 0}, {5, 5}}, 0.5, {{0, 0}, {5, 5}}},
        {"straight", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {10, 0}}, 0.5, {{0, 0}, {10, 0}}},
        {"a wobble under the tolerance", {{0, 0}, {2, 0.3}, {4, -0.3}, {6, 0}}, 0.5, {{0, 0}, {6, 0}}},
        {"a corner", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, 0.5, {{0, 0}, {10, 0}, {10, 10}}},
        {"a spike past the end", {{0, 0}, {20, 0}, {10, 0}}, 0.5, {{0, 0}, {20, 0}, {10, 0}}},
        {"the same point again", {{3, 3}, {3, 3}, {3, 3}}, 0.5, {{3, 3}, {3, 3}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(simplifiedLine(c.points, c.tolerance), c.expected) << c.name;
    }

    // A winding road of 20,000 points: far fewer kept, none of the given
    // points farther than the tolerance from the line kept.
    QList<QPointF> road;
    for (int i = 0; i < 20000; ++i) {
        const double t = i / 19999.0;
        road.append(QPointF(300 * t + 12 * std::sin(t * 160), 200 * t - 12 * std::sin(t * 160)));
    }
    const QList<QPointF> kept = simplifiedLine(road, 0.35);
    EXPECT_EQ(kept.first(), road.first());
    EXPECT_EQ(kept.last(), road.last());
    EXPECT_LT(kept.size(), road.size() / 10);
    double farthest = 0;
    for (const QPointF &p : road) {
        farthest = std::max(farthest, distanceToLine(p, kept));
    }
    EXPECT_LE(farthest, 0.35 + 1e-9);
}

TEST(MapTileSourceTest, TemplatesFillSubdomainZoomColumnRowAndNoDensityMarker) {
    const MapTileSource carto(u"https://{s}.basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}{r}.png"_s);
    const MapTileSource arcgis(
        u"https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}"_s);
    // The row and column pick the subdomain, and {r} is replaced by nothing.
    EXPECT_EQ(carto.urlFor({5, 11, 18}).toString(),
              u"https://b.basemaps.cartocdn.com/rastertiles/voyager/5/11/18.png"_s);
    EXPECT_EQ(arcgis.urlFor({5, 11, 18}).path(), u"/ArcGIS/rest/services/World_Imagery/MapServer/tile/5/18/11"_s);
    struct SubCase {
        int x, y;
        const char *sub;
    };
    // The expected letters follow (x + y) mod 4 over a to d: 3 + 1 = 4 starts again at a, and 11 +
    // 18 = 29 leaves 1, which is b.
    for (const SubCase &c : {SubCase{0, 0, "a"}, SubCase{1, 0, "b"}, SubCase{1, 1, "c"}, SubCase{2, 1, "d"},
                             SubCase{3, 1, "a"}, SubCase{11, 18, "b"}}) {
        EXPECT_EQ(mapTileSubdomain({5, c.x, c.y}), QLatin1String(c.sub)) << c.x << "," << c.y;
    }
    EXPECT_TRUE(carto.isEnabled());
    EXPECT_FALSE(carto.isFile());
}

TEST(MapTileSourceTest, EmptyOrForeignTemplatesAndTilesOffTheGridGiveNoAddress) {
    EXPECT_FALSE(MapTileSource(u""_s).isEnabled());
    EXPECT_FALSE(MapTileSource(u"   "_s).isEnabled());
    EXPECT_FALSE(MapTileSource(u"ftp://host/{z}/{x}/{y}.png"_s).isEnabled());
    EXPECT_FALSE(MapTileSource(u"javascript:alert(1)"_s).isEnabled());
    EXPECT_TRUE(MapTileSource(u""_s).urlFor({1, 0, 0}).isEmpty());
    const MapTileSource file(u"file:///tmp/tiles/{z}/{x}/{y}.png"_s);
    EXPECT_TRUE(file.isFile());
    EXPECT_EQ(file.urlFor({2, 3, 1}).toLocalFile(), u"/tmp/tiles/2/3/1.png"_s);
    const MapTileSource web(u"http://127.0.0.1:9/{z}/{x}/{y}.png"_s);
    // Level 2 has columns 0 to 3, so column 4 is the first one off the grid.
    EXPECT_TRUE(web.urlFor({2, 4, 0}).isEmpty());
    EXPECT_TRUE(web.urlFor({2, 0, -1}).isEmpty());
    EXPECT_TRUE(web.urlFor({20, 0, 0}).isEmpty());
    EXPECT_FALSE(web.urlFor({19, 0, 0}).isEmpty());
}

TEST(MapTileSourceTest, ViewTypesReadTheirLabels) {
    EXPECT_EQ(mapViewTypeLabel(MapViewType::padrao), u"Padrão"_s);
    EXPECT_EQ(mapViewTypeLabel(MapViewType::satelite), u"Satélite"_s);
    EXPECT_EQ(mapViewTypeLabel(MapViewType::padrao, true), u"Pad."_s);
    EXPECT_EQ(mapViewTypeLabel(MapViewType::satelite, true), u"Sat."_s);
    // Satellite imagery for `satelite`, the street map otherwise.
    qputenv("QV_MAP_TILES_STANDARD_URL", "http://127.0.0.1:9/std/{z}/{x}/{y}.png");
    qputenv("QV_MAP_TILES_SATELLITE_URL", "http://127.0.0.1:9/sat/{z}/{y}/{x}");
    EXPECT_EQ(MapTileSource::forViewType(MapViewType::padrao).urlFor({5, 11, 18}).path(), u"/std/5/11/18.png"_s);
    EXPECT_EQ(MapTileSource::forViewType(MapViewType::satelite).urlFor({5, 11, 18}).path(), u"/sat/5/18/11"_s);
    // 7 names no view type and falls back to the street map.
    EXPECT_EQ(MapTileSource::forViewType(static_cast<MapViewType>(7)).urlFor({5, 11, 18}).path(), u"/std/5/11/18.png"_s);
    // The environment belongs to the whole process, so variables left set would reach tests that
    // run later in it.
    qunsetenv("QV_MAP_TILES_STANDARD_URL");
    qunsetenv("QV_MAP_TILES_SATELLITE_URL");
}

}  // namespace
