#pragma once

#include "core/http/http_client.h"
#include "utils/map/map_tile_source.h"
#include "utils/map/web_mercator.h"

#include <QCache>
#include <QColor>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariant>

#include <memory>
#include <optional>

class QGestureEvent;
class QPainterPath;
class QGraphicsPixmapItem;

namespace qv {

class CancelToken;

// A point drawn over the map: a picture whose `anchor` (logical pixels within
// the picture; default its centre) stands on `position`. A tappable marker
// takes taps on its picture (markerTapped) instead of the map.
struct MapMarker {
    MapLatLon position;
    QPixmap pixmap;
    std::optional<QPointF> anchor;
    QString toolTip;
    bool tappable = false;
    QVariant key;     // handed back by markerTapped
    qreal zValue = 0;  // markers with a higher value are drawn above
};

// A line through points, drawn between the tiles and the markers with round
// caps and joins.
struct MapPolyline {
    QList<MapLatLon> points;
    QColor color = QColor(0xFF1976D2);
    qreal width = 4.0;
};

// The application's tile map (the dumpster screen's pin picker and
// operational map): Web-Mercator raster tiles of a MapTileSource drawn under
// markers and polylines, on 0xFFE0E0E0 where no tile is drawn.
//
// Tiles of levels 0 to 19 are asked; deeper views enlarge level 19. A new
// tile fades in over 100 ms; until it is there, a lower level's tile from
// memory stands in for it. Requests of tiles that left the view are
// cancelled. Decoded tiles are kept in a bounded memory cache, answers in the
// disk cache of the tile client (the application's cache folder). A file:
// template reads the tiles from disk; an empty one fetches nothing.
//
// Gestures: drag to pan, the wheel (one notch: one level) and a double click
// (one level in) zoom about the pointer, a pinch zooms about its centre. A
// click that does not move is a tap.
class MapTileView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double kMinZoom = 0.0;
    // The view's own limit (the services stop at level 19; deeper levels
    // enlarge it): far enough for any yard, near enough for the arithmetic.
    static constexpr double kMaxZoom = 22.0;
    static constexpr int kFadeInMs = 100;
    static constexpr int kRetryMs = 15000;
    static constexpr QRgb kBackground = 0xFFE0E0E0;
    static constexpr QRgb kPinColor = 0xFFD32F2F;

    struct Options {
        // The folder of the tiles' disk cache; empty: <cache folder>/map_tiles.
        QString diskCacheDirectory;
        // The memory cache's size in kilobytes of decoded tiles (a tile is 256 KB).
        int memoryCacheKb = 96 * 1024;
        // The tiles the view starts from (default: the standard view type's).
        std::optional<MapTileSource> source;
    };

    explicit MapTileView(QWidget *parent = nullptr);
    explicit MapTileView(Options options, QWidget *parent = nullptr);
    ~MapTileView() override;

    // Tiles: a view type's configured template, or any source. A change
    // draws the other tiles at the same centre and zoom.
    void setViewType(MapViewType type);
    MapViewType viewType() const { return m_viewType; }
    void setTileSource(const MapTileSource &source);
    const MapTileSource &tileSource() const { return m_source; }

    // Camera. The zoom is kept within kMinZoom..kMaxZoom and the centre
    // within the world; cameraChanged follows every change.
    void moveCamera(MapLatLon center, double zoom);
    void moveCamera(MapLatLon center);
    // Shows every point with `padding` pixels kept on each side, at most at maxZoom.
    void fitBounds(const QList<MapLatLon> &points, double padding = 40.0, double maxZoom = 18.0);
    MapLatLon center() const { return m_center; }
    double zoom() const { return m_zoom; }
    // Viewport pixels and degrees, at the current camera.
    MapLatLon latLonAt(QPointF viewportPos) const;
    QPointF viewportPosOf(MapLatLon point) const;

    // Markers and polylines, by the id their add gave.
    int addMarker(const MapMarker &marker);
    void updateMarker(int id, const MapMarker &marker);
    void removeMarker(int id);
    void clearMarkers();
    QList<int> markerIds() const;
    int addPolyline(const MapPolyline &line);
    void updatePolyline(int id, const MapPolyline &line);
    void removePolyline(int id);
    void clearPolylines();

    // The location pin: `size` logical pixels in `color` with a soft dark
    // shadow; its tip is the anchor of redPin().
    static QPixmap pinPixmap(int size = 48, QColor color = QColor(kPinColor), qreal devicePixelRatio = 1.0);
    static MapMarker redPin(MapLatLon position, int size = 48);

    // Loading, for waits: the visible tiles asked and not answered yet, and
    // whether every visible tile is drawn (or failed) and done fading in.
    QList<MapTileId> pendingTiles() const;
    bool isSettled() const;
    bool hasTileInMemory(const MapTileId &tile) const;
    // The tiles the current viewport shows.
    QList<MapTileId> visibleTiles() const;

Q_SIGNALS:
    void tapped(qv::MapLatLon point);
    void doubleTapped(qv::MapLatLon point);
    void markerTapped(int id, const QVariant &key);
    void cameraChanged(qv::MapLatLon center, double zoom);
    // Every visible tile is drawn (or failed) and faded in.
    void tilesSettled();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int, int) override {}

private:
    struct TileKey {
        QString source;
        MapTileId tile;
        friend bool operator==(const TileKey &, const TileKey &) = default;
        friend size_t qHash(const TileKey &key, size_t seed = 0) noexcept {
            return qHashMulti(seed, key.source, key.tile);
        }
    };
    struct CachedTile {
        QPixmap pixmap;
        qint64 readyAtMs = 0;  // on m_clock; 0: shown before, no fade
    };
    struct Overlay {
        MapMarker marker;
        QGraphicsPixmapItem *item = nullptr;
    };
    struct Line {
        MapPolyline line;
        // The points in world pixels at worldZoom, simplified at that zoom
        // (a pan only moves them), and their box with the pen.
        QList<QPointF> world;
        QRectF worldBounds;
        double worldZoom = -1;
    };
    // Every line stroked into one picture: its top-left at `origin` (world
    // pixels at `zoom`), holding the lines within `area`.
    struct LineLayer {
        QPixmap pixmap;
        QPointF origin;
        QRectF area;
        double zoom = -1;
        qreal dpr = 1;
    };

    void setCamera(MapLatLon center, double zoom);
    void zoomAbout(QPointF viewportPos, double newZoom);
    void panBy(QPointF viewportDelta);
    void layoutOverlays();
    void placeMarker(Overlay &overlay);
    void projectLine(Line &line) const;
    static QPainterPath linePath(const Line &line, QPointF origin, const QRectF &area);
    void drawTiles(QPainter *painter);
    void drawLines(QPainter *painter);
    void refreshTiles();
    void startTile(const MapTileId &tile);
    QCoro::Task<> loadTile(TileKey key, QUrl url, std::shared_ptr<CancelToken> token);
    void tileArrived(const TileKey &key, const QImage &image, bool fadeIn);
    void checkSettled();
    bool gestureEvent(QGestureEvent *event);
    int markerAt(QPoint viewportPos) const;
    QPointF worldTopLeft(double zoom) const;

    Options m_options;
    HttpClient m_client;
    MapTileSource m_source;
    MapViewType m_viewType = MapViewType::padrao;
    MapLatLon m_center;
    double m_zoom = 2.0;
    QCache<TileKey, CachedTile> m_memory;
    QHash<TileKey, std::shared_ptr<CancelToken>> m_inFlight;
    // Tiles that could not be had, with when: asked again after kRetryMs.
    QHash<TileKey, qint64> m_failed;
    QList<MapTileId> m_visible;
    QHash<int, Overlay> m_markers;
    QHash<int, Line> m_lines;
    LineLayer m_lineLayer;
    int m_nextId = 1;
    QElapsedTimer m_clock;
    QTimer m_fadeTimer;
    bool m_settledSignalled = false;
    // A press not yet known to be a tap or a drag.
    std::optional<QPointF> m_pressPos;
    QPointF m_lastDragPos;
    bool m_dragging = false;
    int m_pressMarker = 0;
    bool m_pinching = false;
};

}  // namespace qv
