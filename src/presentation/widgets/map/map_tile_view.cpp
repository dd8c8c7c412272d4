/*
 * Shows a pannable, zoomable web map in a QGraphicsView: tiles and lines are painted as the
 * background, markers are scene items above them. The shown ways to move the camera end in
 * setCamera, which re-places the markers and has refreshTiles cancel loads no longer wanted and
 * start the missing ones. Each load is a coroutine that comes back through loadTile, with its
 * result kept in m_memory under source template and tile. The scene does not scroll: its rectangle
 * is kept equal to the viewport, and every position is worked out from m_center and m_zoom.
 */
#include "presentation/widgets/map/map_tile_view.h"

#include "core/async/spawn.h"
#include "core/http/service_client_factory.h"

#include <QDir>
#include <QFile>
#include <QGestureEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QStandardPaths>
#include <QStyleHints>
#include <QGuiApplication>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

namespace wm = web_mercator;

// Levels below a missing tile searched for a stand-in already in memory.
constexpr int kMapTileFallbackLevels = 6;

QString mapTileDefaultCacheDir() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/map_tiles");
}

// The bytes of one tile, decoded on a worker thread; none when the tile could
// not be had (a failure, a cancel, an unreadable picture).
// A decoded tile, and whether it came over the network (only those fade in: a
// tile read from the disk cache or a folder is shown at once).
struct MapTileViewFetched {
    QImage image;
    bool fromNetwork = false;
};

// The parameters are taken by value because a coroutine's references could dangle after it
// suspends. A file that does not open, a failed request, an empty body, a cancel and an
// undecodable picture all come back as nullopt, so the caller has one failure case.
QCoro::Task<std::optional<MapTileViewFetched>> mapTileViewFetchImage(HttpClient client, QUrl url,
                                                                     std::shared_ptr<CancelToken> token) {
    QByteArray bytes;
    bool fromNetwork = false;
    if (url.isLocalFile()) {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) {
            co_return std::nullopt;
        }
        // A tile is a few tens of kilobytes; anything beyond this is no tile.
        bytes = file.read(8 * 1024 * 1024);
    } else {
        try {
            HttpRequest request;
            request.path = url.toString(QUrl::FullyEncoded);
            request.responseType = ResponseType::Bytes;
            request.maxResponseBytes = 8 * 1024 * 1024;
            request.cancelToken = token;
            auto fetching = client.fetch(std::move(request));
            HttpResponse response = co_await std::move(fetching);
            // An answer out of the client's cache does not count as network, so its tile skips the
            // fade.
            fromNetwork = !response.fromCache;
            bytes = std::move(response.rawBody);
        } catch (const std::exception &) {
            co_return std::nullopt;
        }
    }
    // A cancel that came during the request is noticed here, before a worker thread is spent on
    // decoding.
    if (bytes.isEmpty() || (token && token->isCancelled())) {
        co_return std::nullopt;
    }
    // QImage may be used off the GUI thread, QPixmap may not: the worker decodes to a QImage and
    // tileArrived makes the pixmap later. The bytes are moved in, so the worker owns what it
    // reads.
    QFuture<QImage> decoding = QtConcurrent::run([bytes = std::move(bytes)]() {
        QImage image;
        image.loadFromData(bytes);
        // Converted on the worker to a format that Qt paints quickly, so the GUI thread does not
        // pay for it at each draw. A palette picture with transparency becomes
        // ARGB32_Premultiplied, one without becomes RGB32.
        if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied &&
            image.format() != QImage::Format_RGB32) {
            image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                   : QImage::Format_RGB32);
        }
        return image;
    });
    QImage image = co_await std::move(decoding);
    if (image.isNull()) {
        co_return std::nullopt;
    }
    co_return MapTileViewFetched{std::move(image), fromNetwork};
}

}  // namespace

MapTileView::MapTileView(QWidget *parent) : MapTileView(Options{}, parent) {}

// The client and the source are built from m_options and not from options, which has been moved
// from by then; m_options must therefore be declared before both in the class.
MapTileView::MapTileView(Options options, QWidget *parent)
    : QGraphicsView(parent),
      m_options(std::move(options)),
      m_client(ServiceClientFactory::mapTileClient(m_options.diskCacheDirectory.isEmpty()
                                                       ? mapTileDefaultCacheDir()
                                                       : m_options.diskCacheDirectory)),
      m_source(m_options.source.value_or(MapTileSource::forViewType(MapViewType::padrao))) {
    // mkpath also succeeds for a folder that already exists. On failure the path is emptied, so
    // the client is not left with a folder that could not be made.
    if (!QDir().mkpath(m_client.options().diskCacheDirectory)) {
        m_client.options().diskCacheDirectory.clear();
    }
    // Costs are counted in kilobytes, as in tileArrived. A 256 x 256 tile at 4 bytes a pixel costs
    // 256, so even the lowest limit holds one such tile.
    m_memory.setMaxCost(std::max(256, m_options.memoryCacheKb));
    m_clock.start();
    setScene(new QGraphicsScene(this));
    // Every overlay moves with every camera change: an index of their places
    // would be rebuilt on each frame for nothing.
    scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // With the content pinned to the top left and both anchors off, Qt does not shift the view by
    // itself on a resize or a transform, which would part scene coordinates from viewport ones.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    // The tiles are part of the background and change with each pan, arrival and fade step; a
    // cached background would show old ones.
    setCacheMode(QGraphicsView::CacheNone);
    setRenderHint(QPainter::Antialiasing, true);
    setRenderHint(QPainter::SmoothPixmapTransform, true);
    setDragMode(QGraphicsView::NoDrag);
    setMouseTracking(false);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, true);
    // Grabbed on the viewport, pinches arrive as QEvent::Gesture in viewportEvent.
    viewport()->grabGesture(Qt::PinchGesture);
    setBackgroundBrush(QColor::fromRgba(kBackground));
    // About 60 repaints a second, running just while a tile loads or fades; checkSettled starts
    // and stops it.
    m_fadeTimer.setInterval(16);
    connect(&m_fadeTimer, &QTimer::timeout, this, [this]() {
        viewport()->update();
        checkSettled();
    });
}

MapTileView::~MapTileView() {
    // Loads still waiting may resume after the view is gone; the cancel tells them to give up, and
    // loadTile also checks its QPointer.
    for (const auto &token : std::as_const(m_inFlight)) {
        token->cancel();
    }
}

// ---- Tiles ------------------------------------------------------------------

void MapTileView::setViewType(MapViewType type) {
    m_viewType = type;
    setTileSource(MapTileSource::forViewType(type));
}

// Tiles of the previous source stay in m_memory under their own template, so switching back shows
// those not yet evicted without a new request.
void MapTileView::setTileSource(const MapTileSource &source) {
    if (source == m_source) {
        return;
    }
    m_source = source;
    for (const auto &token : std::as_const(m_inFlight)) {
        token->cancel();
    }
    // A cancelled load returns from loadTile before it touches m_inFlight, so its entry has to be
    // removed by whoever cancels it.
    m_inFlight.clear();
    // Forgetting the failures lets a return to an earlier source try its tiles again before
    // kRetryMs has passed.
    m_failed.clear();
    refreshTiles();
    viewport()->update();
}

QList<MapTileId> MapTileView::visibleTiles() const {
    return wm::tilesCovering(m_center, m_zoom, QSizeF(viewport()->size()));
}

QList<MapTileId> MapTileView::pendingTiles() const {
    QList<MapTileId> pending;
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it) {
        pending.append(it.key().tile);
    }
    std::sort(pending.begin(), pending.end());
    return pending;
}

bool MapTileView::hasTileInMemory(const MapTileId &tile) const {
    return m_memory.contains(TileKey{m_source.urlTemplate(), tile});
}

// Settled means that nothing is in flight and no visible tile is still fading. A failed tile does
// not hold it back, so a view without a network settles too.
bool MapTileView::isSettled() const {
    if (!m_inFlight.isEmpty()) {
        return false;
    }
    const qint64 now = m_clock.elapsed();
    for (const MapTileId &tile : m_visible) {
        const CachedTile *cached = m_memory.object(TileKey{m_source.urlTemplate(), tile});
        if (cached && cached->readyAtMs > 0 && now - cached->readyAtMs < kFadeInMs) {
            return false;
        }
    }
    return true;
}

void MapTileView::checkSettled() {
    const bool settled = isSettled();
    if (settled) {
        m_fadeTimer.stop();
    } else if (!m_fadeTimer.isActive()) {
        m_fadeTimer.start();
    }
    if (settled && !m_settledSignalled) {
        // Set before the signal: a slot that moves the camera passes through refreshTiles, which
        // clears the flag for the new view, and setting it afterwards would undo that and lose the
        // next signal.
        m_settledSignalled = true;
        Q_EMIT tilesSettled();
    }
}

void MapTileView::refreshTiles() {
    // A hidden view wants no tiles: the list becomes empty and the loop below cancels all that is
    // in flight. showEvent asks for them again.
    m_visible = isVisible() ? visibleTiles() : QList<MapTileId>{};
    const QString src = m_source.urlTemplate();
    QSet<TileKey> wanted;
    for (const MapTileId &tile : std::as_const(m_visible)) {
        wanted.insert(TileKey{src, tile});
    }
    // Requests of tiles no longer shown are given up.
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (!wanted.contains(it.key())) {
            it.value()->cancel();
            it = m_inFlight.erase(it);
        } else {
            ++it;
        }
    }
    // A disabled source starts nothing, but the loads dropped above stay dropped.
    if (m_source.isEnabled()) {
        for (const MapTileId &tile : std::as_const(m_visible)) {
            startTile(tile);
        }
    }
    m_settledSignalled = false;
    checkSettled();
}

// Starts a load unless the tile is in memory, on its way, or failed less than kRetryMs ago. No
// timer retries a failed tile: it is asked for again by the first refreshTiles after that time,
// such as at a camera change.
void MapTileView::startTile(const MapTileId &tile) {
    const TileKey key{m_source.urlTemplate(), tile};
    if (m_memory.contains(key) || m_inFlight.contains(key)) {
        return;
    }
    const auto failed = m_failed.constFind(key);
    if (failed != m_failed.cend() && m_clock.elapsed() - failed.value() < kRetryMs) {
        return;
    }
    const QUrl url = m_source.urlFor(tile);
    // A tile without an address counts as failed at once, with no coroutine started.
    if (url.isEmpty()) {
        m_failed.insert(key, m_clock.elapsed());
        return;
    }
    auto token = std::make_shared<CancelToken>();
    // Entered before the load begins. A QCoro task runs at once up to its first real wait, so for
    // a local file that does not open loadTile can finish inside this call; its remove(key) must
    // find the entry, or the tile would stay in flight.
    m_inFlight.insert(key, token);
    spawn(loadTile(key, url, token));
}

// The coroutine can outlive the view. After the co_await no member may be touched until self has
// been checked, which is why the rest goes through self.
QCoro::Task<> MapTileView::loadTile(TileKey key, QUrl url, std::shared_ptr<CancelToken> token) {
    QPointer<MapTileView> self(this);
    // A copy, so that the request does not lean on a member of a view that may be destroyed
    // meanwhile.
    HttpClient client = m_client;
    auto fetching = mapTileViewFetchImage(std::move(client), std::move(url), token);
    std::optional<MapTileViewFetched> image = co_await std::move(fetching);
    // The entry under this key may no longer be ours. Pan away and back, and the first load is
    // cancelled and erased while a second one stands under the same key; removing it here would
    // drop the second.
    if (!self || token->isCancelled()) {
        co_return;
    }
    self->m_inFlight.remove(key);
    self->m_failed.remove(key);
    if (image) {
        self->tileArrived(key, image->image, image->fromNetwork);
    } else {
        // The time of the failure starts the kRetryMs pause in startTile. The failed tile may have
        // been the last one awaited, so the settled state is checked here, as tileArrived does
        // after a success.
        self->m_failed.insert(key, self->m_clock.elapsed());
        self->checkSettled();
    }
}

// Stores the tile and starts its fade if it has one. A fading tile is stamped with at least 1,
// because a stamp of 0 means opaque.
void MapTileView::tileArrived(const TileKey &key, const QImage &image, bool fadeIn) {
    // readyAtMs 0: drawn opaque from the first frame.
    auto *cached = new CachedTile{QPixmap::fromImage(image), fadeIn ? std::max<qint64>(1, m_clock.elapsed()) : 0};
    const qint64 bytes = static_cast<qint64>(image.sizeInBytes());
    // The cache takes ownership and may delete the tile at once if it costs more than the whole
    // limit, so cached must not be used after this line. The cost is at least 1, so that even a
    // tiny picture counts against the limit.
    m_memory.insert(key, cached, static_cast<int>(std::max<qint64>(1, bytes / 1024)));
    viewport()->update();
    checkSettled();
}

// ---- Painting ---------------------------------------------------------------

QPointF MapTileView::worldTopLeft(double zoom) const {
    // World pixels of the viewport's top left corner. With the centre at (5000, 3000) and a
    // viewport of 800 x 600 it is (4600, 2700).
    const QPointF c = wm::toWorld(m_center, zoom);
    return c - QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
}

void MapTileView::drawBackground(QPainter *painter, const QRectF &rect) {
    painter->fillRect(rect, QColor::fromRgba(kBackground));
    drawTiles(painter);
    // The lines over the tiles, under every marker.
    drawLines(painter);
}

void MapTileView::drawTiles(QPainter *painter) {
    if (!m_source.isEnabled() || m_visible.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QString src = m_source.urlTemplate();
    const QPointF origin = worldTopLeft(m_zoom);
    const qint64 now = m_clock.elapsed();
    for (const MapTileId &tile : std::as_const(m_visible)) {
        // Pixel edges rounded so neighbouring tiles meet without seams.
        const QRectF world = wm::tileRect(tile, m_zoom).translated(-origin);
        // Rounded outwards: a tile from 100.4 to 356.4 is drawn from 100 to 357 and its neighbour
        // starts at 356, so the two overlap by a pixel.
        const QRectF target(QPointF(std::floor(world.left()), std::floor(world.top())),
                            QPointF(std::ceil(world.right()), std::ceil(world.bottom())));
        // object() also marks the tile as just used, so tiles on the screen are evicted after
        // those long out of view.
        CachedTile *cached = m_memory.object(TileKey{src, tile});
        double opacity = 1.0;
        if (cached && cached->readyAtMs > 0) {
            const qint64 age = now - cached->readyAtMs;
            if (age >= kFadeInMs) {
                // The fade is over; from now on the age test is skipped here and in isSettled.
                cached->readyAtMs = 0;
            } else {
                opacity = std::clamp(static_cast<double>(age) / kFadeInMs, 0.0, 1.0);
            }
        }
        if (!cached || opacity < 1.0) {
            // A lower level's tile from memory, enlarged, until this one is there.
            for (int up = 1; up <= kMapTileFallbackLevels && tile.z - up >= 0; ++up) {
                const MapTileId parent{tile.z - up, tile.x >> up, tile.y >> up};
                const CachedTile *stand = m_memory.object(TileKey{src, parent});
                if (!stand) {
                    continue;
                }
                const int span = 1 << up;
                const double side = static_cast<double>(stand->pixmap.width()) / span;
                const QRectF source((tile.x - (parent.x << up)) * side, (tile.y - (parent.y << up)) * side,
                                    side, side);
                painter->drawPixmap(target, stand->pixmap, source);
                // The search goes upwards from the nearest level, so the first hit is the sharpest
                // and ends it.
                break;
            }
        }
        if (cached) {
            painter->setOpacity(opacity);
            painter->drawPixmap(target, cached->pixmap, QRectF(cached->pixmap.rect()));
            painter->setOpacity(1.0);
        }
    }
}

// ---- Camera -----------------------------------------------------------------

void MapTileView::setCamera(MapLatLon center, double zoom) {
    // A zoom or centre that is not finite keeps the current one. The clamp below would let NaN
    // through, as every comparison with it is false.
    if (!std::isfinite(zoom)) {
        zoom = m_zoom;
    }
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (!std::isfinite(center.lat) || !std::isfinite(center.lon)) {
        center = m_center;
    }
    center.lat = wm::clampLatitude(center.lat);
    // Longitude is clamped, not wrapped: 190 becomes 180, and a pan stops at the edge of the
    // world.
    center.lon = std::clamp(center.lon, -180.0, 180.0);
    // No change, no signal: a slot of cameraChanged that sets the same camera again ends here and
    // does not loop.
    if (center == m_center && zoom == m_zoom) {
        return;
    }
    // Both members are set before the calls below, which read them. The signal comes last, so its
    // slots find markers and tiles already matching the new camera.
    m_center = center;
    m_zoom = zoom;
    layoutOverlays();
    refreshTiles();
    viewport()->update();
    Q_EMIT cameraChanged(m_center, m_zoom);
}

void MapTileView::moveCamera(MapLatLon center, double zoom) { setCamera(center, zoom); }

void MapTileView::moveCamera(MapLatLon center) { setCamera(center, m_zoom); }

void MapTileView::fitBounds(const QList<MapLatLon> &points, double padding, double maxZoom) {
    if (points.isEmpty()) {
        return;
    }
    // The box starts from the first point; starting from zeros would draw (0, 0) into every fit.
    MapLatLon sw = points.first();
    MapLatLon ne = points.first();
    for (const MapLatLon &p : points) {
        sw = {std::min(sw.lat, p.lat), std::min(sw.lon, p.lon)};
        ne = {std::max(ne.lat, p.lat), std::max(ne.lon, p.lon)};
    }
    // Fitted to the viewport's size at this moment; a later resize keeps centre and zoom and does
    // not fit again.
    const wm::MapCamera camera = wm::fitBounds(sw, ne, QSizeF(viewport()->size()), padding, maxZoom);
    setCamera(camera.center, camera.zoom);
}

MapLatLon MapTileView::latLonAt(QPointF viewportPos) const {
    return wm::fromWorld(worldTopLeft(m_zoom) + viewportPos, m_zoom);
}

QPointF MapTileView::viewportPosOf(MapLatLon point) const {
    return wm::toWorld(point, m_zoom) - worldTopLeft(m_zoom);
}

void MapTileView::zoomAbout(QPointF viewportPos, double newZoom) {
    newZoom = std::clamp(newZoom, kMinZoom, kMaxZoom);
    // The point under the pointer stays under it.
    const MapLatLon anchor = latLonAt(viewportPos);
    // One level in doubles world coordinates. With the pointer 200 pixels right of the middle over
    // world x 1000, the centre goes from 800 to 2000 - 200 = 1800 and the point stays put. At the
    // edge of the world the clamps in setCamera win and the point may slide.
    const QPointF anchorWorld = wm::toWorld(anchor, newZoom);
    const QPointF offset = viewportPos - QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
    setCamera(wm::fromWorld(anchorWorld - offset, newZoom), newZoom);
}

void MapTileView::panBy(QPointF viewportDelta) {
    // The centre moves against the drag: 30 pixels to the right lower its x by 30, and the map
    // follows the pointer.
    const QPointF c = wm::toWorld(m_center, m_zoom) - viewportDelta;
    setCamera(wm::fromWorld(c, m_zoom), m_zoom);
}

void MapTileView::resizeEvent(QResizeEvent *event) {
    QGraphicsView::resizeEvent(event);
    // Scene rectangle, transform and scroll are set again so that one scene unit stays one
    // viewport pixel. The camera keeps its centre, so markers move and other tiles may come into
    // view.
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(viewport()->size())));
    resetTransform();
    centerOn(scene()->sceneRect().center());
    layoutOverlays();
    refreshTiles();
}

// refreshTiles asks for nothing while the view is hidden, so the tiles of a camera set before the
// first show are requested here.
void MapTileView::showEvent(QShowEvent *event) {
    QGraphicsView::showEvent(event);
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(viewport()->size())));
    layoutOverlays();
    refreshTiles();
}

// ---- Markers and lines --------------------------------------------------------

void MapTileView::placeMarker(Overlay &overlay) {
    overlay.item->setPos(viewportPosOf(overlay.marker.position));
}

void MapTileView::projectLine(Line &line) const {
    if (line.worldZoom == m_zoom) {
        return;
    }
    // Projected and simplified once per zoom: a point within a fraction of a
    // pixel of the line through its neighbours changes no pixel of the
    // stroke, and a route's thousands of points would each cost a round join.
    constexpr qreal kSimplifyTolerance = 0.35;
    const QList<MapLatLon> &points = line.line.points;
    QList<QPointF> world(points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        world[i] = wm::toWorld(points.at(i), m_zoom);
    }
    line.world = wm::simplifiedLine(world, kSimplifyTolerance);
    line.worldBounds = QRectF();
    for (const QPointF &p : std::as_const(line.world)) {
        // Uniting rectangles ignores a null one, so a bare point would be lost; the tiny size
        // makes it count.
        line.worldBounds |= QRectF(p, QSizeF(0.0001, 0.0001));
    }
    const qreal pen = line.line.width / 2 + 2;
    line.worldBounds.adjust(-pen, -pen, pen, pen);
    line.worldZoom = m_zoom;
}

QPainterPath MapTileView::linePath(const Line &line, QPointF origin, const QRectF &area) {
    // One path through the points, of what can show in `area` (coordinates
    // from `origin`): a segment whose box misses the area (with a margin for
    // the pen) is left out and the path starts again after it, and a point
    // less than a pixel from the last one kept adds nothing to the drawing.
    // A route of thousands of points so strokes only what is on the screen.
    constexpr qreal kMinStep = 1.5;
    const qreal margin = line.line.width + 8;
    const QRectF within = area.adjusted(-margin, -margin, margin, margin);
    const auto touches = [&within](QPointF a, QPointF b) {
        // Compares boxes, not the segment itself: a slanted one passing outside a corner may be
        // kept, which costs a little, but one that crosses the area is not dropped.
        return std::max(a.x(), b.x()) >= within.left() && std::min(a.x(), b.x()) <= within.right() &&
               std::max(a.y(), b.y()) >= within.top() && std::min(a.y(), b.y()) <= within.bottom();
    };
    QPainterPath path;
    QPointF prev;
    QPointF last;        // the last point the path went through
    bool drawing = false;
    bool skipped = false;  // prev was left out for being too near `last`
    for (qsizetype i = 0; i < line.world.size(); ++i) {
        const QPointF at = line.world.at(i) - origin;
        if (i > 0) {
            if (touches(prev, at)) {
                if (!drawing) {
                    path.moveTo(prev);
                    last = prev;
                    drawing = true;
                }
                // The distance is the horizontal and vertical steps added up. From (0, 0), a point
                // at (1, 0) is skipped and one at (2, 0) is joined straight to the start.
                if (std::abs(at.x() - last.x()) + std::abs(at.y() - last.y()) >= kMinStep) {
                    path.lineTo(at);
                    last = at;
                    skipped = false;
                } else {
                    skipped = true;
                }
            } else if (drawing) {
                // The visible stretch ends at a point that was skipped as too near; it is added so
                // that the line reaches its true end. The same holds after the loop.
                if (skipped) {
                    path.lineTo(prev);
                }
                drawing = false;
                skipped = false;
            }
        }
        prev = at;
    }
    if (drawing && skipped) {
        path.lineTo(prev);
    }
    return path;
}

void MapTileView::drawLines(QPainter *painter) {
    if (m_lines.isEmpty()) {
        return;
    }
    // The lines are stroked once into a picture of their own, in world
    // pixels at this zoom, over the part of them near the viewport; a pan
    // only moves the picture, and it is stroked again when the zoom or a
    // line changes or the view leaves what it holds.
    const QPointF topLeft = worldTopLeft(m_zoom);
    const QSizeF size(viewport()->size());
    const QRectF view(topLeft, size);
    QRectF bounds;
    for (Line &line : m_lines) {
        projectLine(line);
        bounds |= line.worldBounds;
    }
    const QRectF needed = bounds & view;
    if (needed.isEmpty()) {
        return;
    }
    const qreal dpr = viewport()->devicePixelRatioF();
    const QPointF offset = (m_lineLayer.origin - topLeft) * dpr;
    // The picture may move by whole device pixels only, or it would blur. A pan of 0.5 is one
    // device pixel at a ratio of 2 and reuses it, but at a ratio of 1 it needs a new stroke. The
    // tolerance absorbs rounding from the trip through latitude and longitude.
    const bool aligned = std::abs(offset.x() - std::round(offset.x())) < 0.01 &&
                         std::abs(offset.y() - std::round(offset.y())) < 0.01;
    // A null pixmap is how adding, changing or removing a line asks for a new stroke.
    if (m_lineLayer.pixmap.isNull() || m_lineLayer.zoom != m_zoom || m_lineLayer.dpr != dpr || !aligned ||
        !m_lineLayer.area.contains(needed)) {
        // The viewport and half of it again on each side, within the lines'
        // bounds; the picture's pixels meet the viewport's.
        const qreal mx = std::max<qreal>(256, size.width() / 2);
        const qreal my = std::max<qreal>(256, size.height() / 2);
        const QRectF area = bounds & view.adjusted(-mx, -my, mx, my);
        // Measured from the viewport's corner and rounded down to a device pixel, so the picture
        // starts on the viewport's own pixel grid and covers the area's left and top edges.
        const QPointF start((std::floor((area.left() - topLeft.x()) * dpr)) / dpr,
                            (std::floor((area.top() - topLeft.y()) * dpr)) / dpr);
        const QPointF origin = topLeft + start;
        const QSize pixels(static_cast<int>(std::ceil((area.right() - origin.x()) * dpr)),
                           static_cast<int>(std::ceil((area.bottom() - origin.y()) * dpr)));
        m_lineLayer.pixmap = QPixmap(pixels);
        m_lineLayer.pixmap.setDevicePixelRatio(dpr);
        m_lineLayer.pixmap.fill(Qt::transparent);
        m_lineLayer.origin = origin;
        m_lineLayer.area = area;
        m_lineLayer.zoom = m_zoom;
        m_lineLayer.dpr = dpr;
        QPainter p(&m_lineLayer.pixmap);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(Qt::NoBrush);
        // In the order they were added.
        QList<int> ids = m_lines.keys();
        // Ids come from a counter that only grows, so ascending ids give that order and a later
        // line covers an earlier one.
        std::sort(ids.begin(), ids.end());
        const QRectF local = area.translated(-origin);
        for (int id : std::as_const(ids)) {
            const Line &line = m_lines[id];
            p.setPen(QPen(line.line.color, line.line.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(linePath(line, origin, local));
        }
    }
    const QPointF at = m_lineLayer.origin - topLeft;
    // Takes out the remainder below 0.01 of a pixel that the aligned test lets through.
    painter->drawPixmap(QPointF(std::round(at.x() * dpr) / dpr, std::round(at.y() * dpr) / dpr),
                        m_lineLayer.pixmap);
}

void MapTileView::layoutOverlays() {
    for (auto &overlay : m_markers) {
        placeMarker(overlay);
    }
}

int MapTileView::addMarker(const MapMarker &marker) {
    // Markers and lines share the counter, so an id is not used by both.
    const int id = m_nextId++;
    Overlay overlay{marker, new QGraphicsPixmapItem()};
    scene()->addItem(overlay.item);
    m_markers.insert(id, overlay);
    // Fills in picture, offset and place; it looks the marker up by id, so the insert has to come
    // first.
    updateMarker(id, marker);
    return id;
}

void MapTileView::updateMarker(int id, const MapMarker &marker) {
    auto it = m_markers.find(id);
    if (it == m_markers.end()) {
        return;
    }
    it->marker = marker;
    QGraphicsPixmapItem *item = it->item;
    item->setPixmap(marker.pixmap);
    item->setTransformationMode(Qt::SmoothTransformation);
    const QSizeF logical = marker.pixmap.deviceIndependentSize();
    // The anchor is the point of the picture that sits on the position, its middle when none is
    // given. A picture of 48 device pixels at a ratio of 2 is 24 wide and gets an offset of -12.
    item->setOffset(-marker.anchor.value_or(QPointF(logical.width() / 2.0, logical.height() / 2.0)));
    item->setToolTip(marker.toolTip);
    // Lines are drawn with the background: every marker is drawn above them.
    item->setZValue(marker.zValue);
    placeMarker(*it);
}

void MapTileView::removeMarker(int id) {
    auto it = m_markers.find(id);
    if (it == m_markers.end()) {
        return;
    }
    // Deleting an item also takes it out of its scene.
    delete it->item;
    m_markers.erase(it);
}

void MapTileView::clearMarkers() {
    // A copy of the ids, because removeMarker changes m_markers during the loop.
    const QList<int> ids = m_markers.keys();
    for (int id : ids) {
        removeMarker(id);
    }
}

QList<int> MapTileView::markerIds() const {
    QList<int> ids = m_markers.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

int MapTileView::addPolyline(const MapPolyline &line) {
    const int id = m_nextId++;
    m_lines.insert(id, Line{line});
    m_lineLayer.pixmap = QPixmap();
    viewport()->update();
    return id;
}

void MapTileView::updatePolyline(int id, const MapPolyline &line) {
    auto it = m_lines.find(id);
    if (it == m_lines.end()) {
        return;
    }
    it->line = line;
    it->worldZoom = -1;  // new points: projected again
    m_lineLayer.pixmap = QPixmap();
    viewport()->update();
}

void MapTileView::removePolyline(int id) {
    if (m_lines.remove(id) > 0) {
        m_lineLayer.pixmap = QPixmap();
        viewport()->update();
    }
}

void MapTileView::clearPolylines() {
    if (!m_lines.isEmpty()) {
        m_lines.clear();
        m_lineLayer.pixmap = QPixmap();
        viewport()->update();
    }
}

// size is in logical pixels and at least 8; at a ratio of 2, a pin of 36 gets a picture of 72 x 72
// device pixels.
QPixmap MapTileView::pinPixmap(int size, QColor color, qreal devicePixelRatio) {
    size = std::max(8, size);
    const int px = static_cast<int>(std::ceil(size * devicePixelRatio));
    QPixmap pixmap(px, px);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The Material location pin on its 24-unit grid: a round head over a point at (12, 22).
    const double s = size / 24.0;
    QPainterPath pin;
    pin.moveTo(12 * s, 2 * s);
    pin.cubicTo(8.13 * s, 2 * s, 5 * s, 5.13 * s, 5 * s, 9 * s);
    pin.cubicTo(5 * s, 14.25 * s, 12 * s, 22 * s, 12 * s, 22 * s);
    pin.cubicTo(12 * s, 22 * s, 19 * s, 14.25 * s, 19 * s, 9 * s);
    pin.cubicTo(19 * s, 5.13 * s, 15.87 * s, 2 * s, 12 * s, 2 * s);
    pin.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(12 * s, 9 * s), 2.5 * s, 2.5 * s);
    // The hole is cut out, not painted over, so the map shows through the head.
    const QPainterPath shape = pin.subtracted(hole);
    // The soft shadow: the shape a little lower, in growing dark rings.
    for (int i = 3; i >= 1; --i) {
        // Pens of 2.7, 1.8 and 0.9 pixels at size 24, one over the other: each is nearly
        // transparent, and they add up to a shadow darkest near the shape.
        p.setPen(QPen(QColor(0, 0, 0, 18), i * s * 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0, 0, 0, 22));
        p.drawPath(shape.translated(0, 1.2 * s));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(shape);
    return pixmap;
}

MapMarker MapTileView::redPin(MapLatLon position, int size) {
    MapMarker marker;
    marker.position = position;
    marker.pixmap = pinPixmap(size);
    // Centred on the point, as the pin picker shows it.
    marker.anchor = QPointF(size / 2.0, size / 2.0);
    marker.zValue = 10;
    return marker;
}

// ---- Gestures ---------------------------------------------------------------

int MapTileView::markerAt(QPoint viewportPos) const {
    // Topmost first, so the upper of two overlapping markers wins, while one that is not tappable
    // lets the tap through to those below.
    const QList<QGraphicsItem *> under = items(viewportPos);
    for (QGraphicsItem *item : under) {
        for (auto it = m_markers.cbegin(); it != m_markers.cend(); ++it) {
            if (it->item == item && it->marker.tappable) {
                return it.key();
            }
        }
    }
    // 0 stands for no marker, here and in m_pressMarker, so no marker may have it as its id.
    return 0;
}

void MapTileView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    // The press is only noted; whether it becomes a drag or a tap is decided by the moves and the
    // release that follow.
    m_pressPos = event->position();
    m_lastDragPos = event->position();
    m_dragging = false;
    m_pressMarker = markerAt(event->position().toPoint());
    viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void MapTileView::mouseMoveEvent(QMouseEvent *event) {
    // Without a noted press, as after a double click, there is no drag. During a pinch the pointer
    // must not pan as well.
    if (!m_pressPos || !(event->buttons() & Qt::LeftButton) || m_pinching) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    if (!m_dragging &&
        (event->position() - *m_pressPos).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance()) {
        m_dragging = true;
    }
    if (m_dragging) {
        // m_lastDragPos is still the press position at the first pan, so the map makes up the
        // distance of the drag threshold and the grabbed point comes back under the pointer.
        panBy(event->position() - m_lastDragPos);
        m_lastDragPos = event->position();
    }
    event->accept();
}

void MapTileView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_pressPos) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    viewport()->unsetCursor();
    const bool tap = !m_dragging && !m_pinching;
    const int pressedMarker = m_pressMarker;
    // Cleared before any signal, so that a slot which opens a dialog or moves the camera finds no
    // press left over.
    m_pressPos.reset();
    m_dragging = false;
    m_pressMarker = 0;
    event->accept();
    if (!tap) {
        return;
    }
    // A marker is tapped only when press and release are both on it; a press on a marker released
    // beside it counts as a tap on the map.
    if (pressedMarker != 0 && markerAt(event->position().toPoint()) == pressedMarker) {
        Q_EMIT markerTapped(pressedMarker, m_markers.value(pressedMarker).marker.key);
        return;
    }
    Q_EMIT tapped(latLonAt(event->position()));
}

void MapTileView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mouseDoubleClickEvent(event);
        return;
    }
    // The second press of a double click: no tap of its own, no drag.
    m_pressPos.reset();
    m_dragging = false;
    m_pressMarker = 0;
    event->accept();
    // Read before the zoom, whose clamps could put another place under the pointer.
    const MapLatLon point = latLonAt(event->position());
    // Goes to the next whole level: 12.4 to 13, and 13 to 14. The small addition makes
    // 12.9999999999 count as 13, so the step is not lost to rounding.
    zoomAbout(event->position(), std::floor(m_zoom + 1e-9) + 1.0);
    Q_EMIT doubleTapped(point);
}

void MapTileView::wheelEvent(QWheelEvent *event) {
    const QPoint steps = event->angleDelta();
    // A purely sideways wheel is left to the parent widget.
    if (steps.y() == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // One notch of a common mouse wheel is 120 and moves one level; a touchpad's step of 30 moves
    // a quarter.
    zoomAbout(event->position(), m_zoom + steps.y() / 120.0);
}

bool MapTileView::gestureEvent(QGestureEvent *event) {
    auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture));
    if (!pinch) {
        return false;
    }
    if (pinch->state() == Qt::GestureStarted) {
        m_pinching = true;
    }
    if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
        const double factor = pinch->scaleFactor();
        if (factor > 0 && std::isfinite(factor)) {
            const QPointF at = viewport()->mapFromGlobal(pinch->centerPoint().toPoint());
            // The factor is the change since the last update, and a level doubles the scale: 2
            // adds one level, 0.5 takes one away.
            zoomAbout(at, m_zoom + std::log2(factor));
        }
    }
    // A cancelled pinch has to clear the flag too, or drags and taps would stay blocked.
    if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled) {
        m_pinching = false;
    }
    event->accept(pinch);
    return true;
}

bool MapTileView::viewportEvent(QEvent *event) {
    // A gesture event without a pinch goes on to the base class.
    if (event->type() == QEvent::Gesture) {
        if (gestureEvent(static_cast<QGestureEvent *>(event))) {
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

}  // namespace qv
