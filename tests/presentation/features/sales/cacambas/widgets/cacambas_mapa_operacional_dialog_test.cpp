// The operational map offscreen against the loopback fake service (the yard's
// dumpsters and the company record), a loopback tile server, and loopback
// stand-ins for OSRM and Nominatim: the rows it keeps, one-row mode, marker
// colours, the company route drawn on the map, the company geocoded by its
// postal code, an answer overtaken by a focus change, "Finalizar" and the
// switch between the layouts.
#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "seeded_yard_cacambas.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/controller/cacambas_rotas_service.h"
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_finalizar_dialog.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_operacional_dialog.h"

#include "presentation/features/sales/cacambas/view/cacambas_screen.h"
#include "presentation/widgets/link_opener.h"
#include "presentation/widgets/map/map_tile_view.h"
#include "utils/address/device_region_hint.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::cacambas;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using MapaAcao = CacambasMapaOperacionalDialog::Acao;

// Encodes one flat 256 by 256 tile in memory, which then answers every tile request. The single
// background colour matters to the tests that count pixels by exact colour: what they find comes
// from the marker or the line and not from map detail.
QByteArray mapaOpTilePng() {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xFFF2EFE9));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before the image is saved through it. It writes
    // straight into bytes, so nothing has to be copied out before the return.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An OSRM answer through the points (lat, lon), 12.3 km and 25 min.
QJsonObject mapaOpOsrm(const QList<GeoPoint> &points) {
    // GeoJSON puts longitude first, the reverse of GeoPoint. The point {-23.6, -46.7} goes out as
    // [-46.7, -23.6]; swapped, the line would land elsewhere on the map.
    QJsonArray coordinates;
    for (const GeoPoint &p : points) {
        coordinates.append(QJsonArray{p.longitude, p.latitude});
    }
    // OSRM gives metres and seconds, so 12300 becomes "12,3 km" and 1500 / 60 becomes "25 min" in
    // the status line. The figures are fixed and do not follow from the points passed in.
    return QJsonObject{
        {u"code"_s, u"Ok"_s},
        {u"routes"_s,
         QJsonArray{QJsonObject{{u"distance"_s, 12300.0},
                                {u"duration"_s, 1500.0},
                                {u"geometry"_s, QJsonObject{{u"type"_s, u"LineString"_s},
                                                           {u"coordinates"_s, coordinates}}}}}}};
}

// Records the links it is given; opens them unless told to refuse.
class MapaOpOpener : public LinkOpener {
public:
    // The link is recorded before the answer is given, so a refused link counts in abertos too.
    // The share test depends on this to see that a refused attempt did reach the opener.
    bool abrirUrl(const QUrl &url) override {
        abertos.append(url);
        return aceitar;
    }
    // Can be changed in the middle of a test: the fixture and the route service hold the same
    // opener through a shared pointer.
    bool aceitar = true;
    QList<QUrl> abertos;
};

// The device, switched on and allowed, at a fixed position.
class MapaOpLocation : public DeviceLocationSource {
public:
    // None of these coroutines waits on anything, so no permission prompt or slow position fix can
    // stall a test.
    QCoro::Task<bool> isLocationServiceEnabled() override { co_return true; }
    QCoro::Task<LocationPermission> checkPermission() override { co_return LocationPermission::whileInUse; }
    QCoro::Task<LocationPermission> requestPermission() override { co_return LocationPermission::whileInUse; }
    // The time limit is ignored because the position is ready at once.
    QCoro::Task<std::optional<GeoPosition>> currentPosition(std::chrono::milliseconds) override {
        co_return GeoPosition{-23.6, -46.7};
    }
};

// Shared between the fixture and the coroutine that open() starts. Each open() makes a new one, so
// an earlier flow that ends late marks its own object and not the one the test is now watching.
struct MapaOpAberto {
    bool done = false;
};

// Builds the world of each test: fakes listening first, then the addresses that point at them,
// then a visible parent window, and last a controller already loaded with the yard's two rows.
// Tests add their own company record and OSRM answer, call open(), and read the result from the
// dialog's accessors or from a grab of the map.
class CacambasMapaOperacionalDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion only returns from the function it stands in. Without this wrapper a
        // failed base SetUp would let the lines below run on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"sessao"_s, u"1007"_s);
        seedYardCacambas(service);
        service.on("GET", u"/api/clients"_s, FakeReply::json(QJsonArray{}));
        // The fakes must be listening before their baseUrl() is read below. A result of 0 counts
        // as a failed start.
        for (FakeService *s : {&tiles, &osrm, &nominatim}) {
            ASSERT_NE(s->startOn(ownLoopbackAddress()), 0);
        }
        const QByteArray png = mapaOpTilePng();
        // The image is captured by value because the handler goes on answering after SetUp has
        // returned and its local is gone.
        tiles.setFallback([png](const RecordedRequest &) { return FakeReply::text(png, 200, "image/png"); });
        const QByteArray tileTemplate = (tiles.baseUrl() + u"/{z}/{x}/{y}.png"_s).toUtf8();
        // These variables belong to the whole process, so they are set before a test opens a map
        // and removed again in TearDown. Both map styles get the same template.
        qputenv("QV_MAP_TILES_STANDARD_URL", tileTemplate);
        qputenv("QV_MAP_TILES_SATELLITE_URL", tileTemplate);
        // The defaults find nothing: an empty list from the geocoder and NoRoute from OSRM. A test
        // that needs a place or a road has to register its own answer.
        nominatim.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonArray{}); });
        osrm.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{u"code"_s, u"NoRoute"_s}}); });

        // Every base address set here leads to a loopback fake. The web map and sharing links use
        // the OSRM fake's address as well, which is how a test recognises a link built from these
        // settings.
        CacambasRotasSettings settings;
        settings.osrmBaseUrl = osrm.baseUrl();
        settings.googleDirectionsBaseUrl = osrm.baseUrl();
        settings.mapsWebBaseUrl = osrm.baseUrl();
        settings.messagingShareBaseUrl = osrm.baseUrl();
        settings.geocoding.nominatimBaseUrl = nominatim.baseUrl();
        settings.geocoding.photonBaseUrl = nominatim.baseUrl();
        settings.geocoding.mapsCoBaseUrl = nominatim.baseUrl();
        settings.geocoding.googleGeocodingBaseUrl = nominatim.baseUrl();
        settings.geocoding.googlePlacesBaseUrl = nominatim.baseUrl();
        // The service receives the fixture's own opener, and its messages land in the same list as
        // the controller's, in order of arrival.
        rotas = std::make_shared<const CacambasRotasService>(settings, std::make_shared<MapaOpLocation>(), opener,
                                                             [this](const QString &t) { messages.append(t); });

        context = std::make_unique<QWidget>();
        context->resize(1200, 800);
        // Clicks sent through the window and grabs of the map need a window that is really
        // exposed, so SetUp waits for that before going on.
        context->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(context.get()));
        controller = std::make_unique<CacambasController>(SalesLocalDataSource());
        QObject::connect(controller.get(), &CacambasController::messageRequested,
                         [this](const QString &text) { messages.append(text); });
        // The load is run to its end here, so rows exist before a test opens the map. Several
        // tests depend on there being exactly two, for instance for the title "Caçambas no mapa
        // (2)" and for the second row being the last.
        runTask(controller->reloadAll());
        ASSERT_EQ(controller->state().cacambasMapa.size(), 2);
    }

    // Order matters. Routes still on screen are closed without a result, the events are pumped so
    // that waiting flows can finish, and only then do the controller and the parent window go.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        controller.reset();
        context.reset();
        qunsetenv("QV_MAP_TILES_STANDARD_URL");
        qunsetenv("QV_MAP_TILES_SATELLITE_URL");
    }

    // May be called again within a test; the later record takes the place of the earlier answer,
    // as the company route test does after its error reply.
    void empresa(const QJsonObject &record) { service.on("GET", u"/empresa/logada"_s, FakeReply::json(record)); }

    // Looks through all visible routes rather than under the fixture's own window, so it also
    // finds a map opened by the whole screen. Returns null when there is none.
    CacambasMapaOperacionalDialog *shownDialog() const {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (auto *d = qobject_cast<CacambasMapaOperacionalDialog *>(route->content())) {
                return d;
            }
        }
        return nullptr;
    }

    // Opens the map and waits until it shows with its tiles drawn.
    CacambasMapaOperacionalDialog *open(std::optional<QList<QJsonObject>> itens = std::nullopt, int indice = 0) {
        aberto = std::make_shared<MapaOpAberto>();
        // The lambda captures nothing on purpose. It is a temporary that dies at the end of this
        // statement, while the coroutine's parameters live in its frame for as long as it is
        // suspended; captured values would be left dangling.
        m_flow.emplace([](QWidget *c, QPointer<CacambasController> ctl, std::shared_ptr<const CacambasRotasService> r,
                          std::optional<QList<QJsonObject>> i, int n,
                          std::shared_ptr<MapaOpAberto> out) -> QCoro::Task<> {
            auto showing = showMapaOperacionalDialog(c, ctl, std::move(r), std::move(i), n);
            co_await std::move(showing);
            out->done = true;
        }(context.get(), controller.get(), rotas, std::move(itens), indice, aberto));
        CacambasMapaOperacionalDialog *dialog = nullptr;
        // Ends on either outcome. With no usable row the flow finishes without a dialog, and
        // waiting for the dialog alone would run until the wait gave up.
        waitUntil([&] { return (dialog = shownDialog()) != nullptr || aberto->done; });
        if (dialog) {
            // Screen positions and grabs mean something only once the map has its real size and
            // its tiles have settled.
            waitUntil([&] {
                return dialog->mapView()->isVisible() && dialog->mapView()->width() > 100 &&
                       dialog->mapView()->isSettled();
            });
        }
        return dialog;
    }

    // The button may lie outside the visible part of its panel, and a click through the window
    // reaches only what is visible, so it is scrolled into view first. The assertion ends this
    // helper but not the calling test.
    void clickAcao(CacambasMapaOperacionalDialog *dialog, MapaAcao acao) {
        QPushButton *button = dialog->botaoAcao(acao);
        ASSERT_TRUE(button);
        scrollIntoView(button);
        clickThroughWindow(button);
    }

    // Whether the map shows the route's blue on the segment between two
    // points, away from both ends (where the markers stand).
    int routePixelsBetween(CacambasMapaOperacionalDialog *dialog, GeoPoint a, GeoPoint b) const {
        // Samples seven places, at 35, 40, 45, 50, 55, 60 and 65 percent of the way, and returns
        // how many show the route colour. Callers ask for at least 6, which leaves room for one
        // miss.
        MapTileView *map = dialog->mapView();
        const QImage shot = map->viewport()->grab().toImage();
        // The grab is in device pixels and the map's positions are in logical ones. At a ratio of
        // 2, the position (100, 50) is read at pixel (200, 100).
        const qreal dpr = shot.devicePixelRatio();
        const QPointF from = map->viewportPosOf(MapLatLon{a.latitude, a.longitude});
        const QPointF to = map->viewportPosOf(MapLatLon{b.latitude, b.longitude});
        int found = 0;
        for (int i = 35; i <= 65; i += 5) {
            // With the ends at x 100 and 300, the first sample, at 35 percent, falls on x 170.
            const QPointF at = from + (to - from) * (i / 100.0);
            bool hit = false;
            // Looks at the sample and its eight neighbours, since rounding may put the sample just
            // beside a thin line. The bounds check keeps samples off the viewport from being read.
            for (int dy = -1; dy <= 1 && !hit; ++dy) {
                for (int dx = -1; dx <= 1 && !hit; ++dx) {
                    const QPoint px(qRound((at.x() + dx) * dpr), qRound((at.y() + dy) * dpr));
                    hit = shot.rect().contains(px) &&
                          shot.pixel(px) == CacambasMapaOperacionalDialog::kCorRota;
                }
            }
            found += hit ? 1 : 0;
        }
        return found;
    }

    FakeService tiles;
    FakeService osrm;
    FakeService nominatim;
    std::shared_ptr<MapaOpOpener> opener = std::make_shared<MapaOpOpener>();
    std::shared_ptr<const CacambasRotasService> rotas;
    std::unique_ptr<QWidget> context;
    std::unique_ptr<CacambasController> controller;
    QStringList messages;
    std::shared_ptr<MapaOpAberto> aberto;

private:
    // Keeps the task after open() has returned. Being the last member it is destroyed first, while
    // the fakes and the controller's holder still exist.
    std::optional<QCoro::Task<>> m_flow;
};

TEST_F(CacambasMapaOperacionalDialogTest, RowsWithoutCoordinatesAreLeftOutAndOneRowIsShownAlone) {
    // Nothing to show, and nothing with coordinates: a message and no dialog.
    EXPECT_EQ(open(QList<QJsonObject>{}), nullptr);
    EXPECT_TRUE(aberto->done);
    // Both coordinates must be usable. The longitude here is a proper number, but the latitude is
    // text with a decimal comma, so the whole row is dropped.
    const QJsonObject semPosicao{{u"codigo_cacamba"_s, u"C-09"_s}, {u"latitude"_s, u"-23,5"_s},
                                 {u"longitude"_s, -46.6}};
    EXPECT_EQ(open(QList<QJsonObject>{semPosicao}), nullptr);
    // The two cases have different messages: an empty list first, then a list in which no row has
    // a position.
    EXPECT_EQ(messages, (QStringList{MapaOperacionalTexts::nenhumaCacamba, MapaOperacionalTexts::semCoordenadas}));

    // One of two rows with coordinates, the start index beyond the rows.
    const QJsonObject c01 = controller->state().cacambasMapa.at(0);
    CacambasMapaOperacionalDialog *dialog = open(QList<QJsonObject>{semPosicao, c01}, 5);
    ASSERT_TRUE(dialog);
    // The start index is settled against the rows that are kept: index 5 with one row left ends as
    // 0.
    EXPECT_EQ(dialog->linhas().size(), 1);
    EXPECT_TRUE(dialog->umaLinha());
    EXPECT_EQ(dialog->focado(), 0);
    EXPECT_EQ(dialog->tituloLabel()->text(), u"Caçamba "_s + c01.value(u"codigo_cacamba"_s).toString());
    // Checks the accessors and then the labels, so a navigation button left in the dialog under
    // its usual text would be noticed too.
    EXPECT_FALSE(dialog->anteriorButton());
    EXPECT_FALSE(dialog->proximoButton());
    EXPECT_FALSE(findButton(dialog, MapaOperacionalTexts::anterior));
    EXPECT_FALSE(findButton(dialog, MapaOperacionalTexts::proximo));
    EXPECT_EQ(dialog->mapView()->markerIds().size(), 1);

    clickThroughWindow(dialog->fecharButton());
    ASSERT_TRUE(waitUntil([&] { return aberto->done; }));
    EXPECT_FALSE(shownDialog());
}

TEST_F(CacambasMapaOperacionalDialogTest, MarkersWearTheirColoursAndNavigationMovesTheFocus) {
    CacambasMapaOperacionalDialog *dialog = open();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->linhas().size(), 2);
    EXPECT_EQ(dialog->tituloLabel()->text(), u"Caçambas no mapa (2)"_s);
    MapTileView *map = dialog->mapView();
    for (int i = 0; i < 2; ++i) {
        const QJsonObject &row = dialog->linhas().at(i);
        // The expected colour comes from the row itself, and the assertion guards the dereferences
        // that follow.
        const std::optional<CorArgb> stored = corDeHex(row.value(u"cor_marcador"_s).toString());
        ASSERT_TRUE(stored) << i;
        EXPECT_EQ(dialog->corDaLinha(i).rgba(), *stored);
        // The marker's truck, in the map as drawn.
        map->moveCamera(MapLatLon{row.value(u"latitude"_s).toDouble(), row.value(u"longitude"_s).toDouble()});
        // The camera has just been centred on this row, so its marker is near the middle of the
        // viewport. The events must run before the grab, or it could show the previous position.
        pumpEvents();
        const QImage shot = map->viewport()->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        const QPoint centre(qRound(map->viewport()->width() / 2.0 * dpr), qRound(map->viewport()->height() / 2.0 * dpr));
        int painted = 0;
        // Searches 40 logical pixels to each side and 33 up and down, an area of 80 by 66. Only
        // exact matches count, so blended edge pixels add nothing; more than 30 solid ones are
        // required.
        for (int y = centre.y() - qRound(33 * dpr); y < centre.y() + qRound(33 * dpr); ++y) {
            for (int x = centre.x() - qRound(40 * dpr); x < centre.x() + qRound(40 * dpr); ++x) {
                painted += shot.valid(x, y) && shot.pixel(x, y) == *stored ? 1 : 0;
            }
        }
        EXPECT_GT(painted, 30) << i;
    }

    QAbstractButton *anterior = dialog->anteriorButton();
    QAbstractButton *proximo = dialog->proximoButton();
    ASSERT_TRUE(anterior && proximo);
    // Navigation stops at the ends and does not wrap. With two rows, one step forward reverses
    // which button is enabled.
    EXPECT_FALSE(anterior->isEnabled());
    EXPECT_TRUE(proximo->isEnabled());
    clickThroughWindow(proximo);
    EXPECT_EQ(dialog->focado(), 1);
    EXPECT_TRUE(anterior->isEnabled());
    EXPECT_FALSE(proximo->isEnabled());
    EXPECT_DOUBLE_EQ(map->zoom(), 16);
    EXPECT_TRUE(dialog->textoPainel().contains(dialog->linhas().at(1).value(u"codigo_cacamba"_s).toString()));
}

TEST_F(CacambasMapaOperacionalDialogTest, CompanyRouteDrawsTheStandInGeometryAndTheCompanyMarker) {
    CacambasMapaOperacionalDialog *dialog = open();
    ASSERT_TRUE(dialog);
    const std::optional<GeoPoint> cacamba = posicaoLinhaMapaOperacional(dialog->linhaFocada());
    ASSERT_TRUE(cacamba);
    // The company 0.12° east of the dumpster; the road goes east, then north-east.
    const GeoPoint meio{cacamba->latitude, cacamba->longitude + 0.08};
    // The bend lets each leg be told from a straight line. Direct from dumpster to company, the
    // line would already be about 0.013° north at the longitude of the bend (0.02 * 0.08 / 0.12),
    // well off the real road.
    const GeoPoint sede{cacamba->latitude + 0.02, cacamba->longitude + 0.12};
    empresa(QJsonObject{{u"nome"_s, u"Sucatas Paulista"_s}, {u"latitude"_s, sede.latitude},
                        {u"longitude"_s, sede.longitude}});
    osrm.on("GET", u"/route/v1/driving/*"_s, FakeReply::json(mapaOpOsrm({*cacamba, meio, sede})));

    // The route of a company that cannot be read: the error, the flag cleared.
    service.on("GET", u"/empresa/logada"_s, FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 500));
    clickAcao(dialog, MapaAcao::rotaEmpresa);
    ASSERT_TRUE(waitUntil([&] { return dialog->erro().has_value(); }));
    EXPECT_EQ(*dialog->erro(), MapaOperacionalTexts::erroEmpresa);
    EXPECT_FALSE(dialog->execucao().rotaEmpresa);

    empresa(QJsonObject{{u"nome"_s, u"Sucatas Paulista"_s}, {u"latitude"_s, sede.latitude},
                        {u"longitude"_s, sede.longitude}});
    clickAcao(dialog, MapaAcao::rotaEmpresa);
    // The status is filled only when a route has succeeded, so it serves as the signal for the end
    // of the run. The earlier error must be gone by then.
    ASSERT_TRUE(waitUntil([&] { return !dialog->status().isEmpty(); }));
    EXPECT_EQ(dialog->status(), u"Sucatas Paulista · 12,3 km · 25 min até chegar"_s);
    EXPECT_FALSE(dialog->erro());
    EXPECT_FALSE(dialog->execucao().rotaEmpresa);
    // One request after two clicks: the first attempt stopped at the unreadable company and never
    // asked for a route.
    ASSERT_EQ(osrm.requests().size(), 1);
    EXPECT_TRUE(osrm.requests().first().path.startsWith(u"/route/v1/driving/"_s));
    EXPECT_EQ(dialog->linhaRota().size(), 3);
    ASSERT_TRUE(dialog->posicaoEmpresa());
    EXPECT_EQ(*dialog->posicaoEmpresa(), sede);
    // An id of 0 means that nothing is drawn, as the checks after the focus change show.
    EXPECT_NE(dialog->marcadorEmpresa(), 0);
    EXPECT_NE(dialog->polilinhaRota(), 0);
    // At zoom 12 the world is 256 * 4096 pixels wide, so the 0.12° between the two ends takes
    // about 350 pixels and both fit in view.
    EXPECT_DOUBLE_EQ(dialog->mapView()->zoom(), 12);
    EXPECT_TRUE(dialog->textoPainel().contains(dialog->status()));

    // The blue line along both legs of the geometry, in a grab of the map.
    pumpEvents();
    EXPECT_GE(routePixelsBetween(dialog, *cacamba, meio), 6);
    EXPECT_GE(routePixelsBetween(dialog, meio, sede), 6);
    // Closer in, a leg whose both ends are far off the screen still crosses it.
    MapTileView *map = dialog->mapView();
    const GeoPoint quarto{cacamba->latitude, cacamba->longitude + 0.02};
    // At zoom 17 one degree of longitude is about 93,200 pixels. The dumpster, 0.02° west, is some
    // 1,860 pixels left of the centre, and the bend, 0.06° east, some 5,600 pixels right of it.
    map->moveCamera(MapLatLon{quarto.latitude, quarto.longitude}, 17);
    pumpEvents();
    ASSERT_GT(map->viewportPosOf(MapLatLon{cacamba->latitude, cacamba->longitude}).x(), -2000);
    EXPECT_LT(map->viewportPosOf(MapLatLon{cacamba->latitude, cacamba->longitude}).x(), -200);
    EXPECT_GT(map->viewportPosOf(MapLatLon{meio.latitude, meio.longitude}).x(), map->viewport()->width() + 200);
    // The sampled stretch reaches about 93 pixels to each side of the centre, so it lies wholly on
    // screen with no marker near it.
    EXPECT_GE(routePixelsBetween(dialog, {quarto.latitude, quarto.longitude - 0.001},
                                 {quarto.latitude, quarto.longitude + 0.001}),
              6);

    // Focusing the other row takes the line and the company marker away.
    clickThroughWindow(dialog->proximoButton());
    // A route belongs to the row it was asked for, so nothing of it may stay once another row has
    // the focus.
    EXPECT_TRUE(dialog->linhaRota().isEmpty());
    EXPECT_FALSE(dialog->posicaoEmpresa());
    EXPECT_EQ(dialog->marcadorEmpresa(), 0);
    EXPECT_EQ(dialog->polilinhaRota(), 0);
    EXPECT_TRUE(dialog->status().isEmpty());
}

TEST_F(CacambasMapaOperacionalDialogTest, CompanyWithoutCoordinatesIsGeocodedByItsPostalCodeFirst) {
    CacambasMapaOperacionalDialog *dialog = open();
    ASSERT_TRUE(dialog);
    const GeoPoint cacamba = *posicaoLinhaMapaOperacional(dialog->linhaFocada());
    const GeoPoint sede{cacamba.latitude - 0.03, cacamba.longitude + 0.1};
    // The record has no coordinates, which forces the lookup. The name is under nome_fantasia
    // here, and the status line below must still use it.
    empresa(QJsonObject{{u"nome_fantasia"_s, u"Ferro Velho Central"_s},
                        {u"cep"_s, u"01310-100"_s},
                        {u"logradouro"_s, u"Avenida Paulista"_s},
                        {u"numero"_s, u"1000"_s},
                        {u"cidade"_s, u"São Paulo"_s},
                        {u"uf"_s, u"SP"_s}});
    // Nominatim sends coordinates as text. Six decimals round by at most 0.0000005, which is why
    // the position is compared within 1e-6 and not for equality.
    nominatim.setFallback([sede](const RecordedRequest &) {
        return FakeReply::json(QJsonArray{QJsonObject{{u"lat"_s, QString::number(sede.latitude, 'f', 6)},
                                                      {u"lon"_s, QString::number(sede.longitude, 'f', 6)},
                                                      {u"display_name"_s, u"Avenida Paulista, São Paulo"_s}}});
    });
    osrm.on("GET", u"/route/v1/driving/*"_s, FakeReply::json(mapaOpOsrm({cacamba, sede})));

    clickAcao(dialog, MapaAcao::rotaEmpresa);
    // Waiting for either outcome lets a failed lookup end the test at once with its own error
    // text.
    ASSERT_TRUE(waitUntil([&] { return !dialog->status().isEmpty() || dialog->erro(); }));
    ASSERT_FALSE(dialog->erro()) << dialog->erro()->toStdString();
    ASSERT_FALSE(nominatim.requests().isEmpty());
    // The first query is the postal code alone, with its hyphen removed: "01310-100" is sent as
    // "01310100".
    EXPECT_EQ(nominatim.requests().first().query.queryItemValue(u"q"_s, QUrl::FullyDecoded), u"01310100"_s);
    ASSERT_TRUE(dialog->posicaoEmpresa());
    EXPECT_NEAR(dialog->posicaoEmpresa()->latitude, sede.latitude, 1e-6);
    EXPECT_NEAR(dialog->posicaoEmpresa()->longitude, sede.longitude, 1e-6);
    EXPECT_EQ(dialog->status(), u"Ferro Velho Central · 12,3 km · 25 min até chegar"_s);
}

TEST_F(CacambasMapaOperacionalDialogTest, AnAnswerHeldPastProximoOnlyClearsItsFlag) {
    CacambasMapaOperacionalDialog *dialog = open();
    ASSERT_TRUE(dialog);
    const GeoPoint cacamba = *posicaoLinhaMapaOperacional(dialog->linhaFocada());
    const GeoPoint sede{cacamba.latitude, cacamba.longitude + 0.1};
    empresa(QJsonObject{{u"nome"_s, u"Sucatas"_s}, {u"latitude"_s, sede.latitude}, {u"longitude"_s, sede.longitude}});
    osrm.on("GET", u"/route/v1/driving/*"_s, FakeReply::json(mapaOpOsrm({cacamba, sede})));
    // Holding the reply fixes the order of events: the focus is certain to change while the
    // request is still open.
    osrm.hold(u"/route/v1/driving/*"_s);

    clickAcao(dialog, MapaAcao::rotaEmpresa);
    ASSERT_TRUE(waitUntil([&] { return osrm.heldCount(u"/route/v1/driving/*"_s) == 1; }));
    EXPECT_TRUE(dialog->execucao().rotaEmpresa);
    // The button stays disabled and its ring turns for as long as the run lasts, so a second click
    // cannot start another.
    EXPECT_FALSE(dialog->botaoAcao(MapaAcao::rotaEmpresa)->isEnabled());
    EXPECT_TRUE(dialog->anelAcao(MapaAcao::rotaEmpresa)->isVisible());
    clickThroughWindow(dialog->proximoButton());
    ASSERT_EQ(dialog->focado(), 1);
    // The company route's run goes on across the focus change.
    EXPECT_TRUE(dialog->execucao().rotaEmpresa);

    osrm.release(u"/route/v1/driving/*"_s);
    // Waits on the flag and not on the status, because the status must stay empty here.
    ASSERT_TRUE(waitUntil([&] { return !dialog->execucao().rotaEmpresa; }));
    // Gives any late update the chance to show itself before the checks that nothing was drawn.
    pumpEvents();
    EXPECT_TRUE(dialog->linhaRota().isEmpty());
    EXPECT_FALSE(dialog->posicaoEmpresa());
    EXPECT_EQ(dialog->polilinhaRota(), 0);
    EXPECT_EQ(dialog->marcadorEmpresa(), 0);
    EXPECT_TRUE(dialog->status().isEmpty());
    EXPECT_FALSE(dialog->erro());
    EXPECT_TRUE(dialog->botaoAcao(MapaAcao::rotaEmpresa)->isEnabled());
    EXPECT_FALSE(dialog->anelAcao(MapaAcao::rotaEmpresa)->isVisible());
}

TEST_F(CacambasMapaOperacionalDialogTest, FinalizarClosesTheMapThenOpensThePickUp) {
    CacambasMapaOperacionalDialog *dialog = open();
    ASSERT_TRUE(dialog);
    clickThroughWindow(dialog->proximoButton());
    // Copied before the click, since the action closes the map and the dialog should not be read
    // afterwards.
    const QJsonObject focused = dialog->linhaFocada();
    clickAcao(dialog, MapaAcao::finalizar);
    CacambaFinalizarDialog *pickUp = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Searches each route's children at any depth, so the pick-up is found wherever it sits
        // inside its route.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (auto *d = route->findChild<CacambaFinalizarDialog *>()) {
                pickUp = d;
            }
        }
        return pickUp != nullptr;
    }));
    EXPECT_FALSE(shownDialog());
    // The second row was focused, so a matching id shows that the focused row, not the first, was
    // handed on.
    EXPECT_EQ(pickUp->alocacaoId(), focused.value(u"alocacao_id"_s).toInteger());
}

TEST_F(CacambasMapaOperacionalDialogTest, CrossingNineHundredPixelsKeepsTheDialogState) {
    CacambasMapaOperacionalDialog *dialog = open();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->isDesktop());
    EXPECT_TRUE(dialog->fecharButton()->isVisible());
    clickThroughWindow(dialog->proximoButton());
    const GeoPoint cacamba = *posicaoLinhaMapaOperacional(dialog->linhaFocada());
    empresa(QJsonObject{{u"nome"_s, u"Sucatas"_s}, {u"latitude"_s, cacamba.latitude + 0.05},
                        {u"longitude"_s, cacamba.longitude}});
    osrm.on("GET", u"/route/v1/driving/*"_s,
            FakeReply::json(mapaOpOsrm({cacamba, {cacamba.latitude + 0.05, cacamba.longitude}})));
    clickAcao(dialog, MapaAcao::rotaEmpresa);
    ASSERT_TRUE(waitUntil([&] { return !dialog->status().isEmpty(); }));
    const QString status = dialog->status();

    // 800 is below the limit of 900 in the test's name. The dialog follows its parent's width, and
    // the switch is waited for because it need not happen within the resize call.
    context->resize(800, 700);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isDesktop(); }));
    pumpEvents();
    EXPECT_EQ(dialog->focado(), 1);
    EXPECT_EQ(dialog->status(), status);
    EXPECT_EQ(dialog->linhaRota().size(), 2);
    // The wide layout's close button still exists but is hidden, and the compact one takes over.
    EXPECT_FALSE(dialog->fecharButton()->isVisible());
    ASSERT_TRUE(dialog->fecharCompactoButton());
    EXPECT_EQ(dialog->painel()->height(), 322);
    // The compact panel puts "Rota: " before the same status text, while status() itself stays
    // unchanged.
    EXPECT_TRUE(dialog->textoPainel().contains(u"Rota: "_s + status));
    EXPECT_TRUE(dialog->anteriorButton()->isEnabled());
    EXPECT_FALSE(dialog->proximoButton()->isEnabled());
    EXPECT_TRUE(dialog->botaoAcao(MapaAcao::rotaEmpresa)->text() == MapaOperacionalTexts::rotaEmpresaCompacto);

    // Going back checks the other direction: focus and status must survive both switches.
    context->resize(1200, 800);
    ASSERT_TRUE(waitUntil([&] { return dialog->isDesktop(); }));
    EXPECT_EQ(dialog->focado(), 1);
    EXPECT_EQ(dialog->status(), status);
    EXPECT_TRUE(dialog->fecharButton()->isVisible());

    clickThroughWindow(dialog->fecharButton());
    ASSERT_TRUE(waitUntil([&] { return aberto->done; }));
}

TEST_F(CacambasMapaOperacionalDialogTest, ShareOnlyWhenOpenedAndTheDumpsterRouteAsksBeforeOpeningTheLink) {
    CacambasMapaOperacionalDialog *dialog = open();
    ASSERT_TRUE(dialog);

    // A share the opener refuses is not reported as shared.
    opener->aceitar = false;
    clickAcao(dialog, MapaAcao::compartilhar);
    // Needs both conditions: the link is recorded during the action, while the flag clears only
    // when the action has ended, and a second click before that could find the button disabled.
    ASSERT_TRUE(waitUntil([&] { return opener->abertos.size() == 1 && !dialog->execucao().compartilhando; }));
    EXPECT_TRUE(dialog->status().isEmpty());
    opener->aceitar = true;
    clickAcao(dialog, MapaAcao::compartilhar);
    ASSERT_TRUE(waitUntil([&] { return !dialog->status().isEmpty(); }));
    EXPECT_EQ(dialog->status(), MapaOperacionalTexts::compartilhada);
    EXPECT_TRUE(dialog->textoPainel().contains(MapaOperacionalTexts::compartilhada));
    EXPECT_TRUE(dialog->botaoAcao(MapaAcao::compartilhar)->isEnabled());

    // The route to the dumpster: the summary, the question, the link opened.
    clickAcao(dialog, MapaAcao::rotaCacamba);
    QPointer<QuarvDialogRoute> question = waitForRoute(MapaOperacionalTexts::confirmarPergunta);
    ASSERT_TRUE(question);
    // The run includes the question: its flag stays set and the other actions stay locked until
    // the user answers.
    EXPECT_TRUE(dialog->execucao().rotaCacamba);
    EXPECT_FALSE(dialog->botaoAcao(MapaAcao::compartilhar)->isEnabled());
    EXPECT_FALSE(dialog->botaoAcao(MapaAcao::rotaEmpresa)->isEnabled());
    // Only the two ends of the text are checked. No road is registered in this test, so OSRM's
    // default is NoRoute, and a summary must appear all the same.
    EXPECT_TRUE(dialog->status().startsWith(MapaOperacionalTexts::rotuloSuaPosicao + u" · "_s))
        << dialog->status().toStdString();
    EXPECT_TRUE(dialog->status().endsWith(u" até chegar"_s));
    answerRoute(MapaOperacionalTexts::confirmarPergunta, MapaOperacionalTexts::confirmarAbrir);
    ASSERT_TRUE(waitUntil([&] { return !dialog->execucao().rotaCacamba; }));
    // Three links in order: the refused share, the accepted share and the route.
    ASSERT_EQ(opener->abertos.size(), 3);
    EXPECT_TRUE(opener->abertos.last().toString().startsWith(osrm.baseUrl())) << opener->abertos.last().toString().toStdString();

    // Focusing the other row empties the status line.
    clickThroughWindow(dialog->proximoButton());
    EXPECT_TRUE(dialog->status().isEmpty());
}

TEST_F(CacambasMapaOperacionalDialogTest, TheScreensMapButtonAndMenuEntryOpenTheMap) {
    // The fixture's window goes first, so that the screen is the only parent a map can open under.
    context.reset();
    auto screen = std::make_unique<CacambasScreen>(SalesLocalDataSource());
    screen->resize(1200, 800);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    // The screen has its own controller and loads by itself, so the test waits for a first
    // finished load before expecting the map button to be enabled.
    ASSERT_TRUE(waitUntil([&] { return screen->controller().state().cargasConcluidas >= 1; }));
    QAbstractButton *mapa = findButton(screen.get(), CacambasScreenTexts::kVerNoMapa);
    ASSERT_TRUE(mapa);
    EXPECT_TRUE(mapa->isEnabled());
    clickThroughWindow(mapa);
    CacambasMapaOperacionalDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    EXPECT_EQ(dialog->linhas().size(), 2);
    EXPECT_EQ(dialog->titulo(), u"Caçambas no mapa (2)"_s);
    dialog->fechar();
    // The first map must be gone before the next is opened, or shownDialog() could return the old
    // one and the single-row check would look at the wrong dialog.
    ASSERT_TRUE(waitUntil([&] { return shownDialog() == nullptr; }));

    // One row and index 0, as the allocated list's "Ver no mapa" asks.
    screen->abrirMapaOperacional(QList<QJsonObject>{screen->controller().state().cacambasMapa.at(1)}, 0);
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    EXPECT_TRUE(dialog->umaLinha());
    dialog->fechar();
    ASSERT_TRUE(waitUntil([&] { return shownDialog() == nullptr; }));
    screen.reset();
}

}  // namespace
