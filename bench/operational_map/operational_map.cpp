// The operational map with 500 allocated dumpsters around São Paulo, offscreen
// in a 1366 x 768 window, against loopback stand-ins (the service for the
// company record, OSRM, a tile server whose tiles the disk cache keeps):
//  - opening: from the call that opens the map to the first frame painted
//    with every visible tile drawn, the tiles read from the disk cache (a
//    fresh map each time, its memory cache empty). Bound: 150 ms.
//  - a drag frame with the 500 markers and the company route (20,000 points)
//    on the map: from the mouse move of 40 px to the repainted viewport, the
//    tiles in memory. Bound: 16 ms.
//  - a 20,000-point OSRM answer: read (lerRespostaOsrm) and drawn, from the
//    body to the repainted viewport. Bound: 50 ms.
#include "fake_service.h"
#include "loopback_address.h"
#include "service_test_fixture.h"

#include "../support/bench_widget_waits.h"

#include "core/async/spawn.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/controller/cacambas_rotas_service.h"
#include "presentation/features/sales/cacambas/state/cacambas_rotas_rules.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_operacional_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/map/map_tile_view.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using qv::cacambas::CacambasMapaOperacionalDialog;

// Opens the real map dialog over generated rows and measures opening, dragging and redrawing a
// long route by the paints of its viewport. opMapWorld builds the loopback servers, the session,
// the window and the controller once, and all three benchmarks share them. Each benchmark opens
// the map through opMapOpen, finds it again with opMapShown and must close it before it ends,
// because the next one looks for a map in the same way. Timings come from opMapSettle, which needs
// an OpMapPaints counter that was alive before the measured action. Missing markers, tiles or
// route points turn a measurement into an error.
constexpr int kOpMapRows = 500;
constexpr int kOpMapRoutePoints = 20000;
constexpr QSize kOpMapWindow(1366, 768);
const qv::cacambas::GeoPoint kOpMapCentre{-23.55052, -46.633308};

// The condition is tested before any event is handled, so one that already holds costs nothing.
// Otherwise events are handled in short passes until it holds, and false is returned after 10
// seconds.
bool opMapWaitUntil(const std::function<bool()> &condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 10'000) {
            return false;
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// The 500 allocations: a grid of about 0.25° around the centre, row 0 on it.
QJsonObject opMapRow(int i) {
    // The remainders spread the rows over 101 by 103 steps of 0.0025°, about 0.125° to each side.
    // Row 1 lies at -13 steps of latitude and +2 of longitude, that is -0.0325° and +0.005°. As
    // 101 and 103 share no factor, a pair of remainders repeats only after 10,403 rows, so no two
    // of the 500 share a point. Row 0 is set on the centre by hand.
    const double lat = kOpMapCentre.latitude + (i == 0 ? 0 : ((i * 37) % 101 - 50) * 0.0025);
    const double lon = kOpMapCentre.longitude + (i == 0 ? 0 : ((i * 53) % 103 - 51) * 0.0025);
    return QJsonObject{{"alocacao_id", 5000 + i},
                       {"cacamba_id", i + 1},
                       {"codigo_cacamba", QStringLiteral("C-%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                       {"modelo", QStringLiteral("%1 m³").arg(3 + i % 5)},
                       {"nome_cliente", QStringLiteral("Cliente %1 Reciclagem").arg(i)},
                       {"nome_local", QStringLiteral("Obra %1").arg(i)},
                       {"rua", QStringLiteral("Rua %1").arg(i % 40)},
                       {"numero", QString::number(100 + i)},
                       {"bairro", QStringLiteral("Bairro %1").arg(i % 12)},
                       {"cidade", QStringLiteral("São Paulo")},
                       {"uf", QStringLiteral("SP")},
                       {"data_entrega", QStringLiteral("2025-03-01T08:30:00")},
                       {"previsao_coleta", QStringLiteral("2025-03-08T17:00:00")},
                       {"cor_marcador", QStringLiteral("#1E88E5")},
                       {"latitude", lat},
                       {"longitude", lon}};
}

// The company, 0.1° north-east of row 0; the road there winds through 20,000
// points.
const qv::cacambas::GeoPoint kOpMapCompany{kOpMapCentre.latitude + 0.06, kOpMapCentre.longitude + 0.1};

// An answer in OSRM's shape with one route. Its line runs from the centre towards kOpMapCompany
// and sways about 25 times on the way, so the points do not lie on a straight line.
QByteArray opMapOsrmBody() {
    QJsonArray coordinates;
    for (int i = 0; i < kOpMapRoutePoints; ++i) {
        // Dividing by the count less one makes t run from exactly 0 to exactly 1, so the first
        // point is the centre itself and the last lies within 0.001° of the company.
        const double t = static_cast<double>(i) / (kOpMapRoutePoints - 1);
        const double wiggle = 0.004 * std::sin(t * 160.0);
        // GeoJSON puts longitude before latitude, the reverse of GeoPoint. Swapping them would
        // place the line far from the markers.
        coordinates.append(QJsonArray{kOpMapCentre.longitude + 0.1 * t + wiggle,
                                      kOpMapCentre.latitude + 0.06 * t - wiggle});
    }
    const QJsonObject body{
        {"code", "Ok"},
        {"routes", QJsonArray{QJsonObject{{"distance", 14800.0},
                                          {"duration", 1720.0},
                                          {"geometry", QJsonObject{{"type", "LineString"},
                                                                   {"coordinates", coordinates}}}}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Draws a tile with nothing random in it: the variant shifts the blocks and tilts the road, so the
// same number gives the same picture. For variant 1 the first block starts at (31, 17) and
// measures 24 by 18.
QByteArray opMapTilePng(int variant) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int b = 0; b < 12; ++b) {
        p.fillRect(QRect((b * 53 + variant * 31) % 220, (b * 89 + variant * 17) % 220, 24 + (b * 7) % 30,
                         18 + (b * 11) % 26),
                   QColor(0xE0, 0xDC, 0xD4));
    }
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 9));
    p.drawLine(0, 40 + variant * 30, 256, 110 + variant * 20);
    // The painter has to finish before the image is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The stand-ins of the whole run, each on an address of this program's own
// loopback block, and the session signed in.
struct OpMapWorld {
    qv::test::FakeService service;
    qv::test::FakeService tiles;
    qv::test::FakeService osrm;
    QByteArray osrmBody;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<qv::CacambasController> controller;
    std::shared_ptr<const qv::cacambas::CacambasRotasService> rotas;
    QList<QJsonObject> rows;
};

OpMapWorld *opMapWorld() {
    // Built by the first benchmark that asks and kept until the program ends, so a filter that
    // leaves this file's benchmarks out never starts the servers. The later ones find the same
    // window, controller and warm tile cache.
    static OpMapWorld *world = [] {
        auto *w = new OpMapWorld;
        w->service.answerWithoutDelay();
        w->tiles.answerWithoutDelay();
        w->osrm.answerWithoutDelay();
        // The server must be listening before its base URL is put into the tile pattern below.
        w->tiles.startOn(QHostAddress(qv::test::ownLoopbackIp(12)));
        const QList<QByteArray> pictures{opMapTilePng(0), opMapTilePng(1), opMapTilePng(2), opMapTilePng(3)};
        w->tiles.setFallback([pictures](const qv::test::RecordedRequest &r) {
            // Splits "/12/1517/2323.png" into zoom, column and file name; the part before the dot
            // is the row. Here (1517 + 2323) % 4 is 0, the first picture. Adding the two makes
            // neighbouring tiles differ both across and down. A missing part reads as 0.
            const QStringList parts = r.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            const int x = parts.value(1).toInt();
            const int y = parts.value(2).section(QLatin1Char('.'), 0, 0).toInt();
            qv::test::FakeReply reply = qv::test::FakeReply::text(pictures.at((x + y) % 4), 200, "image/png");
            // Lets the disk cache keep a tile for a day and serve it without asking again.
            // BM_OperationalMapOpenToFirstFrame depends on this, as it fails if a tile is
            // requested after the warm-up.
            reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=86400")));
            return reply;
        });
        const QByteArray pattern = (w->tiles.baseUrl() + QStringLiteral("/{z}/{x}/{y}.png")).toUtf8();
        qputenv("QV_MAP_TILES_STANDARD_URL", pattern);
        qputenv("QV_MAP_TILES_SATELLITE_URL", pattern);

        w->osrmBody = opMapOsrmBody();
        w->osrm.startOn(QHostAddress(qv::test::ownLoopbackIp(13)));
        // The handler holds its own QByteArray, which shares the data. The member stays for the
        // benchmark that parses the body directly, so both routes to the parser see the same
        // 20,000 points.
        const QByteArray body = w->osrmBody;
        w->osrm.setFallback([body](const qv::test::RecordedRequest &) {
            qv::test::FakeReply reply;
            reply.body = body;
            return reply;
        });

        w->service.startOn(QHostAddress(qv::test::ownLoopbackIp(11)));
        // Paths without a route of their own get a 404 with an empty object; the company record
        // below is the one path that succeeds.
        w->service.setFallback(
            [](const qv::test::RecordedRequest &) { return qv::test::FakeReply::json(QJsonObject{}, 404); });
        // The same position that opMapOsrmBody() draws its line towards, so marker and route meet
        // on the map.
        w->service.on(QStringLiteral("GET"), QStringLiteral("/empresa/logada"),
                      qv::test::FakeReply::json(QJsonObject{{"nome", "Sucatas Paulista"},
                                                            {"latitude", kOpMapCompany.latitude},
                                                            {"longitude", kOpMapCompany.longitude}}));
        qv::setApiBaseUrlOverride(w->service.baseUrl());
        qv::AppScope::root().overrideInstance<qv::MachineIdSource>(
            std::make_shared<qv::test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
        qv::test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1005"), QStringLiteral("key-bench"),
                                  24 * 3600);
        // Comes after the base URL, the machine id and the saved session, so that the session
        // begins with all three in place.
        qv::AppScope::root().beginSession();

        qv::cacambas::CacambasRotasSettings settings;
        settings.osrmBaseUrl = w->osrm.baseUrl();
        settings.googleDirectionsBaseUrl = w->osrm.baseUrl();
        settings.mapsWebBaseUrl = w->osrm.baseUrl();
        settings.messagingShareBaseUrl = w->osrm.baseUrl();
        settings.geocoding.nominatimBaseUrl = w->osrm.baseUrl();
        settings.geocoding.photonBaseUrl = w->osrm.baseUrl();
        settings.geocoding.mapsCoBaseUrl = w->osrm.baseUrl();
        settings.geocoding.googleGeocodingBaseUrl = w->osrm.baseUrl();
        settings.geocoding.googlePlacesBaseUrl = w->osrm.baseUrl();
        w->rotas = std::make_shared<const qv::cacambas::CacambasRotasService>(settings, nullptr, nullptr,
                                                                              [](const QString &) {});
        for (int i = 0; i < kOpMapRows; ++i) {
            w->rows.append(opMapRow(i));
        }
        w->window = std::make_unique<QWidget>();
        w->window->resize(kOpMapWindow);
        w->window->show();
        const bool exposed = QTest::qWaitForWindowExposed(w->window.get());
        Q_UNUSED(exposed)
        w->controller = std::make_unique<qv::CacambasController>(qv::SalesLocalDataSource());
        return w;
    }();
    return world;
}

// Finds the map from outside, since opening it hands back no pointer. It looks through the
// top-level widgets for a visible dialog route that holds the map. A route that is hidden but not
// yet destroyed does not count, so null means that no map is on screen. The pointer is valid only
// while that dialog lives.
CacambasMapaOperacionalDialog *opMapShown() {
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *route = qobject_cast<qv::QuarvDialogRoute *>(top); route && route->isVisible()) {
            if (auto *dialog = qobject_cast<CacambasMapaOperacionalDialog *>(route->content())) {
                return dialog;
            }
        }
    }
    return nullptr;
}

// Starts the dialog's coroutine and returns without waiting for the dialog to close. Callers have
// to run the event loop and ask opMapShown() until the map is there.
void opMapOpen(OpMapWorld &w) {
    qv::spawn(qv::cacambas::showMapaOperacionalDialog(w.window.get(), w.controller.get(), w.rotas, w.rows, 0));
}

// Closing may need the event loop, so this waits until the map is gone. It also returns true when
// none was open, and false if one is still shown after 10 seconds.
bool opMapClose() {
    if (CacambasMapaOperacionalDialog *dialog = opMapShown()) {
        dialog->fechar();
    }
    return opMapWaitUntil([] { return opMapShown() == nullptr; });
}

bool opMapTilesInMemory(const qv::MapTileView &view) {
    const QList<qv::MapTileId> visible = view.visibleTiles();
    // The test for an empty list matters: all_of over nothing is true, and a map not yet laid out
    // would pass as fully loaded.
    return !visible.isEmpty() && std::all_of(visible.cbegin(), visible.cend(), [&view](const qv::MapTileId &t) {
        return view.hasTileInMemory(t);
    });
}

// Counts the paints of the map's viewport, whichever dialog holds it.
class OpMapPaints : public QObject {
public:
    // Watches the whole application, so it can be created before the dialog whose first paint it
    // has to see.
    OpMapPaints() { qApp->installEventFilter(this); }
    ~OpMapPaints() override { qApp->removeEventFilter(this); }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override {
        if (event->type() == QEvent::Paint && receiver->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(receiver);
            // A paint counts when the widget's parent is a map view and the widget is that view's
            // viewport. Other children of the view, such as controls laid over it, are left out.
            if (auto *view = qobject_cast<qv::MapTileView *>(widget->parentWidget());
                view && view->viewport() == widget) {
                ++m_paints;
            }
        }
        return false;
    }

private:
    int m_paints = 0;
};

// Runs the loop until `done` holds and the map painted since `before`, then
// until a pass paints nothing more; the nanoseconds at the last paint, or -1.
qint64 opMapSettle(const OpMapPaints &paints, int before, const QElapsedTimer &timer,
                   const std::function<bool()> &done) {
    int seen = paints.paints();
    qint64 paintedAt = -1;
    while (timer.elapsed() < 10'000) {
        // Taken before the events are handled. Until it holds, short passes let tiles and dialogs
        // arrive; afterwards each pass sends the posted events first, so a requested repaint is
        // not left waiting.
        const bool finished = done();
        if (finished) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents(QEventLoop::AllEvents);
        } else {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
        }
        const bool painted = paints.paints() != seen;
        if (painted) {
            seen = paints.paints();
            paintedAt = timer.nsecsElapsed();
        }
        // Four things must hold: the condition before the pass, no paint during it, at least one
        // paint since `before`, and the condition still true afterwards. If passes 5 and 6 paint
        // and pass 7 is quiet, the result is the clock after pass 6, and the quiet pass is not
        // counted.
        if (finished && !painted && paints.paints() != before && done()) {
            return paintedAt;
        }
    }
    return -1;
}

// Delivers the event straight to the viewport and returns once it has been handled. `button` is
// the one that changed and `buttons` are those held afterwards: a move passes none and left, a
// release passes left and none.
void opMapSendMouse(qv::MapTileView &view, QEvent::Type type, QPointF at, Qt::MouseButton button,
                    Qt::MouseButtons buttons) {
    QWidget *vp = view.viewport();
    QMouseEvent event(type, at, vp->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(vp, &event);
}

void BM_OperationalMapOpenToFirstFrame(benchmark::State &state) {
    OpMapWorld &w = *opMapWorld();
    // Once from the tile server: the disk cache keeps the tiles.
    opMapOpen(w);
    CacambasMapaOperacionalDialog *warm = nullptr;
    // The condition also stores the dialog it finds. Waiting for the map to settle before closing
    // lets the tiles of this view arrive, so the timed openings can do without the server.
    if (!opMapWaitUntil([&] { return (warm = opMapShown()) && warm->mapView()->isSettled(); }) || !opMapClose()) {
        state.SkipWithError("the map did not open and settle");
        return;
    }
    // Read after the warm-up. If the number is the same at the end, none of the timed openings
    // asked the server for a tile.
    const qsizetype requestsBefore = w.tiles.requests().size();
    double totalMs = 0;
    double slowestMs = 0;
    qint64 failures = 0;
    for (auto _ : state) {
        // Created before the map is opened, so its count starts at 0 and the first paint is seen.
        OpMapPaints paints;
        QElapsedTimer timer;
        timer.start();
        opMapOpen(w);
        // The dialog does not exist when the wait begins, so the condition looks it up again in
        // each pass instead of holding a pointer.
        const qint64 at = opMapSettle(paints, 0, timer, [] {
            CacambasMapaOperacionalDialog *d = opMapShown();
            return d && d->mapView()->isVisible() && opMapTilesInMemory(*d->mapView());
        });
        CacambasMapaOperacionalDialog *shown = opMapShown();
        // Exactly the 500 rows: without a route, no company marker is expected here, unlike in the
        // drag benchmark.
        const bool everyMarker = shown && shown->mapView()->markerIds().size() == kOpMapRows;
        // Closing the map is left out of the time the library reports; the counters use their own
        // timer, which was read earlier.
        state.PauseTiming();
        const bool closed = opMapClose();
        state.ResumeTiming();
        if (at < 0 || !everyMarker || !closed) {
            ++failures;
            break;
        }
        const double ms = static_cast<double>(at) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
    }
    if (failures > 0 || w.tiles.requests().size() != requestsBefore) {
        state.SkipWithError("an opening was not painted from the disk cache alone");
        return;
    }
    state.counters["open_to_frame_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["open_to_frame_ms_max"] = 150;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["markers"] = kOpMapRows;
}
BENCHMARK(BM_OperationalMapOpenToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The map open with the company route drawn; null when it did not get there.
CacambasMapaOperacionalDialog *opMapWithRoute(OpMapWorld &w) {
    opMapOpen(w);
    CacambasMapaOperacionalDialog *dialog = nullptr;
    if (!opMapWaitUntil([&] { return (dialog = opMapShown()) && dialog->mapView()->isSettled(); })) {
        return nullptr;
    }
    // Starts the request for the route and returns. The line counts as there once all 20,000
    // points have arrived, and a second wait lets the map settle again with the route on it.
    qv::spawn(dialog->tracarRotaAteEmpresa());
    if (!opMapWaitUntil([&] { return dialog->linhaRota().size() == kOpMapRoutePoints; }) ||
        !opMapWaitUntil([&] { return dialog->mapView()->isSettled(); })) {
        return nullptr;
    }
    return dialog;
}

// A step of (32, 24) is 40 px long, as 32² + 24² = 40². Frames 0 to 7 go one way and 8 to 15 come
// back, so after 16 frames the steps add up to zero, and 160 timed frames make ten such walks.
QPointF opMapDragStep(int frame) {
    const QPointF step(32, 24);
    return frame % 16 < 8 ? step : -step;
}

void BM_OperationalMapDragFrame(benchmark::State &state) {
    OpMapWorld &w = *opMapWorld();
    CacambasMapaOperacionalDialog *dialog = opMapWithRoute(w);
    if (!dialog) {
        state.SkipWithError("the map did not draw the company route");
        return;
    }
    qv::MapTileView &view = *dialog->mapView();
    const QPointF pressAt(view.viewport()->width() / 2.0, view.viewport()->height() / 2.0);
    // Once over the whole walk, each position settled.
    for (int frame = 0; frame < 16; ++frame) {
        // A step is a whole drag from the middle of the viewport. Pressing at the same point each
        // time keeps the pointer inside the view however far the map has moved.
        opMapSendMouse(view, QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
        opMapSendMouse(view, QEvent::MouseMove, pressAt + opMapDragStep(frame), Qt::NoButton, Qt::LeftButton);
        opMapSendMouse(view, QEvent::MouseButtonRelease, pressAt + opMapDragStep(frame), Qt::LeftButton,
                       Qt::NoButton);
        // The tiles of each position must be in memory before the timed walk passes there, since a
        // missing one fails the frame.
        if (!opMapWaitUntil([&] { return view.isSettled() && view.pendingTiles().isEmpty(); })) {
            state.SkipWithError("a position of the walk did not settle");
            return;
        }
    }
    qv::bench::BenchFrameTimes frames;
    qint64 failures = 0;
    int frame = 0;
    for (auto _ : state) {
        opMapSendMouse(view, QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
        // Handles whatever the press set off before the counter and the timer exist, so the frame
        // measured belongs to the move alone.
        QApplication::processEvents();
        OpMapPaints paints;
        QElapsedTimer timer;
        timer.start();
        opMapSendMouse(view, QEvent::MouseMove, pressAt + opMapDragStep(frame), Qt::NoButton, Qt::LeftButton);
        // There is nothing to wait for but the paint, so the condition is constant. The release
        // comes after the time has been taken.
        const qint64 at = opMapSettle(paints, 0, timer, [] { return true; });
        opMapSendMouse(view, QEvent::MouseButtonRelease, pressAt + opMapDragStep(frame), Qt::LeftButton,
                       Qt::NoButton);
        ++frame;
        // A frame painted with a gap where a tile should be does less work, so it counts as a
        // failure and not as a fast frame.
        if (at < 0 || !opMapTilesInMemory(view)) {
            ++failures;
            break;
        }
        frames.add(static_cast<double>(at) / 1e6);
    }
    // The route brings the company's own marker, which makes 501, and a line id of 0 stands for no
    // line. Both are read before the map is closed, because they belong to the dialog.
    const bool whole = view.markerIds().size() == kOpMapRows + 1 && dialog->polilinhaRota() != 0;
    // Done before an error is reported, so a failed run does not leave its map for the next
    // benchmark to find.
    opMapClose();
    if (failures > 0 || !whole) {
        state.SkipWithError("a drag frame was not painted with every marker and the route");
        return;
    }
    state.counters["drag_frame_ms"] = frames.meanMs();
    state.counters["drag_frame_ms_max"] = 16;
    // The first frame of the timed drag is a warm-up: the worst is of the rest.
    state.counters["slowest_ms"] = frames.worstMs();
    state.counters["drag_frame_ms_p95"] = frames.p95Ms();
    state.counters["route_points"] = kOpMapRoutePoints;
}
BENCHMARK(BM_OperationalMapDragFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(160);

void BM_OperationalMapOsrmGeometryReadAndDrawn(benchmark::State &state) {
    OpMapWorld &w = *opMapWorld();
    CacambasMapaOperacionalDialog *dialog = opMapWithRoute(w);
    if (!dialog) {
        state.SkipWithError("the map did not draw the company route");
        return;
    }
    qv::MapTileView &view = *dialog->mapView();
    // Each pass replaces the points of this one line, so lines do not pile up on the map from pass
    // to pass.
    const int line = dialog->polilinhaRota();
    double totalMs = 0;
    double slowestMs = 0;
    qint64 failures = 0;
    for (auto _ : state) {
        OpMapPaints paints;
        QElapsedTimer timer;
        timer.start();
        // The answer's body read, then its points handed to the map's one path.
        const std::optional<qv::cacambas::RotaMapaResultado> rota = qv::cacambas::lerRespostaOsrm(w.osrmBody);
        // A body that was refused or read in part would make a short time worthless, so the full
        // count is required before anything is drawn.
        if (!rota || rota->pontos.size() != kOpMapRoutePoints) {
            ++failures;
            break;
        }
        qv::MapPolyline polyline;
        // The size is known, so the list is allocated once instead of growing on the way to 20,000
        // points.
        polyline.points.reserve(rota->pontos.size());
        for (const qv::cacambas::GeoPoint &p : rota->pontos) {
            polyline.points.append(qv::MapLatLon{p.latitude, p.longitude});
        }
        polyline.color = QColor::fromRgba(CacambasMapaOperacionalDialog::kCorRota);
        polyline.width = 4;
        view.updatePolyline(line, polyline);
        // The points are the same in each pass, so the repaint is asked for outright. Without a
        // paint, opMapSettle would run for 10 seconds and return -1.
        view.viewport()->update();
        const qint64 at = opMapSettle(paints, 0, timer, [] { return true; });
        if (at < 0) {
            ++failures;
            break;
        }
        // The timer started before the parsing, so this covers reading, converting and painting
        // together; nsecsElapsed() / 1e6 gives milliseconds, so 12,500,000 becomes 12.5.
        const double ms = static_cast<double>(at) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
    }
    opMapClose();
    if (failures > 0) {
        state.SkipWithError("the geometry was not read and drawn");
        return;
    }
    state.counters["read_and_drawn_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["read_and_drawn_ms_max"] = 50;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["route_points"] = kOpMapRoutePoints;
}
BENCHMARK(BM_OperationalMapOsrmGeometryReadAndDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
