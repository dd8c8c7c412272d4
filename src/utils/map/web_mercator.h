#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

namespace qv {

// A point of the map in degrees.
struct MapLatLon {
    double lat = 0.0;
    double lon = 0.0;
    friend bool operator==(const MapLatLon &, const MapLatLon &) = default;
};

// One raster tile of the Web-Mercator grid: zoom level, column (x, from the
// west) and row (y, from the north).
struct MapTileId {
    int z = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const MapTileId &, const MapTileId &) = default;
    friend auto operator<=>(const MapTileId &, const MapTileId &) = default;
};

size_t qHash(const MapTileId &tile, size_t seed = 0) noexcept;

// The Web-Mercator ("slippy map") arithmetic of the tile map. World pixels
// count from the north-west corner of the world, which is 256 * 2^zoom pixels
// wide and high at a zoom (fractional zooms allowed).
namespace web_mercator {

inline constexpr int kTileSize = 256;
// The latitude where the square world ends (atan(sinh(pi)) in degrees).
inline constexpr double kMaxLatitude = 85.05112877980659;
// The deepest level the tile services are asked for; deeper views enlarge it.
inline constexpr int kMaxTileZoom = 19;

double clampLatitude(double lat);
// 256 * 2^zoom.
double worldSize(double zoom);
// The world pixel of a point (latitude clamped to the square world).
QPointF toWorld(MapLatLon point, double zoom);
// The point of a world pixel (outside the world: clamped to its edges).
MapLatLon fromWorld(QPointF pixel, double zoom);
// The tile level drawn at a view zoom: the nearest level, 0 to kMaxTileZoom.
int tileZoomFor(double zoom);
// The tile holding a point at an integer level (column and row clamped into the grid).
MapTileId tileAt(MapLatLon point, int z);
// The world-pixel rectangle of a tile at a view zoom (it is scaled by
// 2^(zoom - tile.z)).
QRectF tileRect(const MapTileId &tile, double zoom);

// The tiles of level z that a viewport of `size` logical pixels, centred on
// `center` at the view zoom `zoom`, shows, nearest the centre first. Columns
// and rows outside the grid are left out (the world does not repeat).
QList<MapTileId> tilesCovering(MapLatLon center, double zoom, QSizeF size, int z);
// As above with the level the view draws (tileZoomFor(zoom)).
QList<MapTileId> tilesCovering(MapLatLon center, double zoom, QSizeF size);

// The largest zoom (at most maxZoom, at least 0) at which the box from
// south-west to north-east fits a viewport of `size` with `padding` pixels
// kept on each side, and the centre of the box.
struct MapCamera {
    MapLatLon center;
    double zoom = 0.0;
};
MapCamera fitBounds(MapLatLon southWest, MapLatLon northEast, QSizeF size, double padding = 0.0,
                    double maxZoom = 19.0);

// The line through `points` (world pixels at one zoom) with the points left
// out that lie within `tolerance` pixels of the line kept around them
// (Douglas-Peucker): the first and last point always stay, and no point of the
// given line is farther than `tolerance` from the line returned.
QList<QPointF> simplifiedLine(const QList<QPointF> &points, double tolerance);

}  // namespace web_mercator
}  // namespace qv
