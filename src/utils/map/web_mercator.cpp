/*
 * Converts between degrees, world pixels and tile numbers, and builds on that to pick the tiles of
 * a viewport, fit a camera to a box and thin out a line. Everything goes through toWorld and
 * fromWorld, whose pixel values only mean something together with the zoom they were made for. The
 * functions keep no state, so they can be called in any order.
 */
#include "utils/map/web_mercator.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace qv {

size_t qHash(const MapTileId &tile, size_t seed) noexcept {
    return qHashMulti(seed, tile.z, tile.x, tile.y);
}

namespace web_mercator {

double clampLatitude(double lat) {
    // std::clamp would let a NaN through, since each comparison with it is false, so it is mapped
    // to the equator first.
    if (std::isnan(lat)) {
        return 0.0;
    }
    return std::clamp(lat, -kMaxLatitude, kMaxLatitude);
}

double worldSize(double zoom) { return kTileSize * std::exp2(zoom); }

QPointF toWorld(MapLatLon point, double zoom) {
    const double size = worldSize(zoom);
    const double latRad = clampLatitude(point.lat) * std::numbers::pi / 180.0;
    // The longitude is not clamped, unlike the latitude, so a value beyond ±180 gives an x outside
    // the world.
    const double x = (point.lon + 180.0) / 360.0 * size;
    // The equator gives asinh(0) = 0 and so half the size; at kMaxLatitude the asinh reaches pi
    // and y is 0, the north edge.
    const double y = (1.0 - std::asinh(std::tan(latRad)) / std::numbers::pi) / 2.0 * size;
    return {x, y};
}

MapLatLon fromWorld(QPointF pixel, double zoom) {
    const double size = worldSize(zoom);
    const double x = std::clamp(pixel.x(), 0.0, size);
    const double y = std::clamp(pixel.y(), 0.0, size);
    const double lon = x / size * 360.0 - 180.0;
    const double latRad = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y / size)));
    return {latRad * 180.0 / std::numbers::pi, lon};
}

int tileZoomFor(double zoom) {
    // Rounding an infinite or NaN zoom to an integer has no defined result, so it falls back to
    // level 0. Finite zooms round to the nearest level: 2.5 gives 3, and 19.6 gives 20, cut to 19.
    if (!std::isfinite(zoom)) {
        return 0;
    }
    return std::clamp(static_cast<int>(std::lround(zoom)), 0, kMaxTileZoom);
}

MapTileId tileAt(MapLatLon point, int z) {
    const QPointF world = toWorld(point, z);
    // The shift needs z within 0..30; this function does not check it. Longitude 180 lands exactly
    // on the world's right edge, one column past the grid, and the clamp below brings it back to
    // the last column.
    const int last = (1 << z) - 1;
    const int x = std::clamp(static_cast<int>(std::floor(world.x() / kTileSize)), 0, last);
    const int y = std::clamp(static_cast<int>(std::floor(world.y() / kTileSize)), 0, last);
    return {z, x, y};
}

QRectF tileRect(const MapTileId &tile, double zoom) {
    const double side = kTileSize * std::exp2(zoom - tile.z);
    return {tile.x * side, tile.y * side, side, side};
}

QList<MapTileId> tilesCovering(MapLatLon center, double zoom, QSizeF size, int z) {
    QList<MapTileId> tiles;
    // Above level 30 the shift that gives the last column would no longer fit an int.
    if (size.width() <= 0 || size.height() <= 0 || z < 0 || z > 30) {
        return tiles;
    }
    // The viewport in world pixels of level z.
    const double scale = std::exp2(zoom - z);
    const QPointF c = toWorld(center, z);
    // A view pixel covers 1 / scale pixels of level z. At zoom 4.0 with z = 3 the scale is 2, so a
    // viewport 800 wide reaches 200 level pixels to each side of the centre.
    const double halfW = size.width() / 2.0 / scale;
    const double halfH = size.height() / 2.0 / scale;
    const int last = (1 << z) - 1;
    // A tile whose edge only touches the viewport's edge is not shown.
    const double eps = 1e-9;
    const int x0 = std::max(0, static_cast<int>(std::floor((c.x() - halfW) / kTileSize)));
    // With the centre at 512 and a half width of 256 the right edge is 768, exactly where column 3
    // begins; taking eps off keeps the last column at 2.
    const int x1 = std::min(last, static_cast<int>(std::floor((c.x() + halfW - eps) / kTileSize)));
    const int y0 = std::max(0, static_cast<int>(std::floor((c.y() - halfH) / kTileSize)));
    const int y1 = std::min(last, static_cast<int>(std::floor((c.y() + halfH - eps) / kTileSize)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            tiles.append({z, x, y});
        }
    }
    const QPointF cTile(c.x() / kTileSize, c.y() / kTileSize);
    // Distances are measured in tile units to each tile's middle, hence the 0.5. The stable sort
    // leaves equally distant tiles in row order, so the result is the same on every call.
    std::stable_sort(tiles.begin(), tiles.end(), [cTile](const MapTileId &a, const MapTileId &b) {
        const auto dist = [cTile](const MapTileId &t) {
            const double dx = t.x + 0.5 - cTile.x();
            const double dy = t.y + 0.5 - cTile.y();
            return dx * dx + dy * dy;
        };
        return dist(a) < dist(b);
    });
    return tiles;
}

QList<MapTileId> tilesCovering(MapLatLon center, double zoom, QSizeF size) {
    return tilesCovering(center, zoom, size, tileZoomFor(zoom));
}

MapCamera fitBounds(MapLatLon southWest, MapLatLon northEast, QSizeF size, double padding, double maxZoom) {
    const MapLatLon sw{std::min(southWest.lat, northEast.lat), std::min(southWest.lon, northEast.lon)};
    const MapLatLon ne{std::max(southWest.lat, northEast.lat), std::max(southWest.lon, northEast.lon)};
    // World y grows southwards, so the box's top left corner pairs the northern latitude with the
    // western longitude. Both corners are taken at zoom 0, where the whole world is 256 pixels
    // wide.
    const QPointF a = toWorld({ne.lat, sw.lon}, 0);  // north-west
    const QPointF b = toWorld({sw.lat, ne.lon}, 0);  // south-east
    const MapLatLon center = fromWorld((a + b) / 2.0, 0);
    // Padding larger than the viewport would make the logarithm's argument zero or negative; at
    // least one pixel is kept.
    const double w = std::max(1.0, size.width() - 2 * padding);
    const double h = std::max(1.0, size.height() - 2 * padding);
    const double spanX = b.x() - a.x();
    const double spanY = b.y() - a.y();
    double zoom = maxZoom;
    if (spanX > 0) {
        // A span doubles with each zoom level, so log2 of room over span is the zoom that just
        // fills the room: 2 pixels at zoom 0 fill 512 at zoom 8. A span of zero sets no limit, so
        // a single point keeps maxZoom.
        zoom = std::min(zoom, std::log2(w / spanX));
    }
    if (spanY > 0) {
        zoom = std::min(zoom, std::log2(h / spanY));
    }
    return {center, std::max(0.0, zoom)};
}

QList<QPointF> simplifiedLine(const QList<QPointF> &points, double tolerance) {
    const qsizetype n = points.size();
    if (n < 3) {
        return points;
    }
    // Distances are compared squared, which spares the square roots; a negative tolerance counts
    // as zero.
    const double limit = std::max(0.0, tolerance) * std::max(0.0, tolerance);
    // The squared distance of p from the segment a-b.
    const auto distance2 = [](QPointF p, QPointF a, QPointF b) {
        const QPointF ab = b - a;
        const QPointF ap = p - a;
        const double length2 = QPointF::dotProduct(ab, ab);
        double t = length2 > 0 ? QPointF::dotProduct(ap, ab) / length2 : 0.0;
        // Clamping t measures to the segment and not to the endless line through it, so a point
        // beyond an end is measured to that end.
        t = std::clamp(t, 0.0, 1.0);
        const QPointF d = ap - ab * t;
        return QPointF::dotProduct(d, d);
    };
    std::vector<char> keep(static_cast<size_t>(n), 0);
    keep.front() = 1;
    keep.back() = 1;
    // The spans still to look at, without recursion (a route has thousands of points).
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    spans.emplace_back(0, n - 1);
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        double farthest = -1;
        qsizetype at = -1;
        for (qsizetype i = first + 1; i < last; ++i) {
            const double d = distance2(points.at(i), points.at(first), points.at(last));
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        // For (0,0), (5,3), (10,0) the middle point's squared distance is 9: a tolerance of 2
        // keeps it, one of 3 drops it, as 9 is not above 9. Both new spans are shorter than the
        // old one, so the loop ends.
        if (at >= 0 && farthest > limit) {
            keep[static_cast<size_t>(at)] = 1;
            spans.emplace_back(first, at);
            spans.emplace_back(at, last);
        }
    }
    QList<QPointF> kept;
    kept.reserve(std::count(keep.cbegin(), keep.cend(), char(1)));
    for (qsizetype i = 0; i < n; ++i) {
        if (keep[static_cast<size_t>(i)]) {
            kept.append(points.at(i));
        }
    }
    return kept;
}

}  // namespace web_mercator
}  // namespace qv
