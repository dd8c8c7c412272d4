// The pin picker offscreen, with loopback stand-ins for the postal-code
// service and the geocoders and a tile folder without tiles (no tile traffic):
// debounced suggestions, taps, the full search's candidates and scores,
// overtaken searches, the view-only mode.
#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_pino_dialog.h"
#include "presentation/features/sales/cacambas/state/cacambas_mapa_pino_rules.h"

#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/map/map_tile_view.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace qv;
using namespace qv::cacambas;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// SetUp overwrites these variables and TearDown puts them back. The saved values are keyed by the
// pointers in this array, so both loops must run over this same array for a lookup to match.
const char *const kMapaPinoEnvNames[] = {
    "QV_VIACEP_BASE_URL",        "QV_NOMINATIM_BASE_URL",        "QV_PHOTON_BASE_URL",
    "QV_MAPS_CO_BASE_URL",       "QV_GOOGLE_GEOCODING_BASE_URL", "QV_GOOGLE_PLACES_BASE_URL",
    "QV_GOOGLE_GEOCODING_KEY",   "QV_GEOCODER_CONTACT_EMAIL",    "QV_MAP_TILES_STANDARD_URL",
    "QV_MAP_TILES_SATELLITE_URL",
};

// Builds one geocoder result in the shape Nominatim sends, with the coordinates as strings. An
// empty postcode leaves the key out altogether, which lets a test offer a street without a postal
// code. The road comes back as display_name with the city appended, so "Rua 0" reads "Rua 0, São
// Paulo" in the list.
QJsonObject mapaPinoStreet(const QString &road, const QString &postcode, const QString &lat, const QString &lon) {
    QJsonObject address{{u"road"_s, road}, {u"city"_s, u"São Paulo"_s}};
    if (!postcode.isEmpty()) {
        address.insert(u"postcode"_s, postcode);
    }
    return QJsonObject{{u"display_name"_s, road + u", São Paulo"_s},
                       {u"lat"_s, lat},
                       {u"lon"_s, lon},
                       {u"class"_s, u"highway"_s},
                       {u"type"_s, u"residential"_s},
                       {u"address"_s, address}};
}

// Fully decoded, so that spaces, commas and accents compare equal to the text that was typed.
QString pinoQ(const RecordedRequest &r) { return r.query.queryItemValue(u"q"_s, QUrl::FullyDecoded); }

// Shared between the waiting coroutine and the test. The flag is separate from the result because
// an empty result is a regular ending, the one that cancelling gives, and must not be taken for a
// dialog that is still open.
struct PinoOutcome {
    bool done = false;
    std::optional<MapaPinoResultado> result;
};

class CacambasMapaPinoDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services start first, because their base URLs are read further down to fill the
        // environment variables.
        for (FakeService *s : {&viaCep, &nominatim, &photon, &mapsCo, &google}) {
            ASSERT_NE(s->startOn(ownLoopbackAddress()), 0);
        }
        for (const char *name : kMapaPinoEnvNames) {
            // A variable that was not set gets no entry in the map, and TearDown takes the missing
            // entry as the order to unset it again.
            if (qEnvironmentVariableIsSet(name)) {
                m_saved[name] = qgetenv(name);
            }
        }
        ASSERT_TRUE(tilesFolder.isValid());
        // The braces stay literal in the URL as the template's placeholders. The folder is new and
        // stays empty, so a tile lookup ends at a missing local file.
        const QByteArray tiles = (QUrl::fromLocalFile(tilesFolder.path()).toString() + u"/{z}/{x}/{y}.png"_s).toUtf8();
        qputenv("QV_MAP_TILES_STANDARD_URL", tiles);
        qputenv("QV_MAP_TILES_SATELLITE_URL", tiles);
        qputenv("QV_VIACEP_BASE_URL", viaCep.baseUrl().toUtf8());
        qputenv("QV_NOMINATIM_BASE_URL", nominatim.baseUrl().toUtf8());
        qputenv("QV_PHOTON_BASE_URL", photon.baseUrl().toUtf8());
        qputenv("QV_MAPS_CO_BASE_URL", mapsCo.baseUrl().toUtf8());
        qputenv("QV_GOOGLE_GEOCODING_BASE_URL", google.baseUrl().toUtf8());
        qputenv("QV_GOOGLE_PLACES_BASE_URL", google.baseUrl().toUtf8());
        qputenv("QV_GOOGLE_GEOCODING_KEY", "");
        qputenv("QV_GEOCODER_CONTACT_EMAIL", "contato@example.test");
        // Nothing is found unless a test says otherwise.
        nominatim.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonArray{}); });
        // Photon wraps its results in an object with a features list, while Nominatim and the
        // maps.co double answer with a bare array. ViaCEP reports an unknown postal code with an
        // erro field rather than with an HTTP error status.
        photon.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{u"features"_s, QJsonArray{}}}); });
        mapsCo.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonArray{}); });
        viaCep.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{u"erro"_s, true}}); });

        // The widget that the picker opens over. It has to be exposed first, since the tests send
        // clicks and keys through the window, and its size is the one at which the dialog is
        // expected to call itself desktop.
        context = std::make_unique<QWidget>();
        context->resize(1000, 900);
        context->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(context.get()));
    }

    void TearDown() override {
        // A test that stopped early may leave its dialog open. Closing the route with nothing lets
        // the coroutine behind it finish while the events are pumped, before the widget it was
        // opened over is destroyed.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        context.reset();
        for (const char *name : kMapaPinoEnvNames) {
            const auto saved = m_saved.find(name);
            if (saved != m_saved.end()) {
                qputenv(name, saved->second);
            } else {
                qunsetenv(name);
            }
        }
    }

    // Opens the picker and waits until it shows.
    CacambasMapaPinoDialog *open(QString query, QString cep, std::optional<GeoPoint> point,
                                 MapaPinoOpcoes opcoes = {}) {
        // Each call gets a new outcome, so a test that opens several dialogs in turn does not read
        // the ending of the one before.
        outcome = std::make_shared<PinoOutcome>();
        // The lambda captures nothing and takes everything as by-value parameters. Parameters are
        // kept in the coroutine frame, whereas captures would live in the temporary lambda and be
        // gone after this statement, while the picker is still waiting. The shared pointer
        // likewise keeps the outcome alive until the coroutine has written to it.
        m_flow.emplace([](QWidget *c, QString q, QString z, std::optional<GeoPoint> p, MapaPinoOpcoes o,
                          std::shared_ptr<PinoOutcome> out) -> QCoro::Task<> {
            auto picking = pickCoordinatesOnMap(c, std::move(q), std::move(z), p, std::move(o));
            out->result = co_await std::move(picking);
            out->done = true;
        }(context.get(), std::move(query), std::move(cep), point, std::move(opcoes), outcome));
        CacambasMapaPinoDialog *dialog = nullptr;
        // The route appears some time after the call, so it is polled for and recognised by the
        // type of its content. If it never shows, the pointer stays null, which is why callers
        // assert on the returned dialog before using it.
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (auto *d = qobject_cast<CacambasMapaPinoDialog *>(route->content())) {
                    dialog = d;
                    return true;
                }
            }
            return false;
        });
        if (dialog) {
            // Tap positions are worked out from the viewport, so the map must have its real size
            // before a test goes on. A width above 100 tells a laid-out map from one that has not
            // been given its place yet.
            waitUntil([&] { return dialog->mapView()->isVisible() && dialog->mapView()->width() > 100; });
            pumpEvents();
        }
        return dialog;
    }

    // Press and release fall on the same point, so the gesture is a tap and not a drag. The
    // position is in viewport coordinates, the same ones latLonAt is given when a test works out
    // the expected pin.
    static void tapMap(CacambasMapaPinoDialog *dialog, QPoint at) {
        QWidget *viewport = dialog->mapView()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }

    // The keys go to the window and reach the field by way of the focus, so the focus must be set
    // first.
    static void focusAndType(QLineEdit *field, const QString &text) {
        field->setFocus(Qt::MouseFocusReason);
        typeThroughWindow(field->window(), text);
    }

    FakeService viaCep;
    FakeService nominatim;
    FakeService photon;
    FakeService mapsCo;
    FakeService google;
    QTemporaryDir tilesFolder;
    std::unique_ptr<QWidget> context;
    std::shared_ptr<PinoOutcome> outcome;

private:
    // Keyed by pointer and not by text, which works because the keys come from the one array of
    // names.
    std::map<const char *, QByteArray> m_saved;
    // Holds the coroutine that awaits the picker, and is empty until open is called. Being the
    // last member it is destroyed first, before the outcome and the services.
    std::optional<QCoro::Task<>> m_flow;
};

}  // namespace

TEST_F(CacambasMapaPinoDialogTest, WithNothingFoundItOpensAtTheDefaultPointAndCancelGivesNothing) {
    // No point is passed, so the dialog has to look for a first pin from the query. The spaces
    // around the text are there to show that the search field receives it trimmed.
    CacambasMapaPinoDialog *dialog = open(u" Rua Inexistente "_s, QString(), std::nullopt);
    ASSERT_TRUE(dialog);
    // The first-pin lookup asked and found nothing: default point at zoom 5.
    EXPECT_FALSE(nominatim.requests().isEmpty());
    EXPECT_EQ(dialog->pin(), (GeoPoint{-23.55052, -46.633308}));
    // The default position is only somewhere to show the map: the pin has coordinates, yet the
    // dialog does not count it as a point.
    EXPECT_FALSE(dialog->hasPoint());
    EXPECT_DOUBLE_EQ(dialog->mapView()->zoom(), 5.0);
    EXPECT_EQ(dialog->coordinatesLabel()->text(), u"Latitude: -23.550520 · Longitude: -46.633308"_s);
    EXPECT_EQ(dialog->searchEdit()->text(), u"Rua Inexistente"_s);
    EXPECT_TRUE(dialog->isDesktop());
    // The first frame's silent search ends with nothing found.
    ASSERT_TRUE(waitUntil([&] { return dialog->message() == u"Nenhum endereço encontrado para a busca."_s; }));
    EXPECT_FALSE(dialog->isSearching());

    QAbstractButton *cancelar = findButton(dialog, u"Cancelar"_s);
    ASSERT_TRUE(cancelar);
    clickThroughWindow(cancelar);
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->result, std::nullopt);
}

TEST_F(CacambasMapaPinoDialogTest, LiveSuggestionsGoOutOnceForTheTextOf350MsAfterTheLastKey) {
    // The service's handler and the test read this same clock, so the time between the last key
    // and the request can be had by subtraction.
    QElapsedTimer clock;
    clock.start();
    QList<std::pair<QString, qint64>> asked;
    nominatim.setFallback([&](const RecordedRequest &r) {
        asked.append({pinoQ(r), clock.elapsed()});
        QJsonArray items;
        // Ten results are offered although the dialog is expected to keep eight, so the cut is
        // tested as well.
        for (int i = 0; i < 10; ++i) {
            items.append(mapaPinoStreet(u"Rua %1"_s.arg(i), QString(), u"-23.7"_s, u"-46.8"_s));
        }
        return FakeReply::json(items);
    });
    // With a point given and no text there is nothing to look up on opening. The checks below that
    // nothing was asked depend on this.
    CacambasMapaPinoDialog *dialog = open(QString(), QString(), GeoPoint{-23.5, -46.6});
    ASSERT_TRUE(dialog);
    QLineEdit *search = dialog->searchEdit();

    // One character: the list and the message are cleared, nothing is asked.
    focusAndType(search, u"R"_s);
    // Waits for the pause to run out by itself, then lets posted events through, so that a request
    // sent for a single letter would have its chance to show up.
    ASSERT_TRUE(waitUntil([&] { return !dialog->typingTimer().isActive(); }));
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(dialog->suggestions().isEmpty());

    typeThroughWindow(dialog->window(), u"ua"_s);
    // 300 ms is just short of the 350 ms pause. The next key must start the pause again: if it did
    // not, the request would leave some 50 ms later instead of 350.
    QTest::qWait(300);  // the pause between the keys, not an assertion
    EXPECT_TRUE(asked.isEmpty());
    typeThroughWindow(dialog->window(), u"s"_s);
    // Read after the key has been delivered, so the dialog's pause began slightly earlier than
    // this moment. The lower bound of 340 instead of 350 makes room for that.
    const qint64 lastKey = clock.elapsed();
    ASSERT_TRUE(waitUntil([&] { return dialog->suggestions().size() == 8; }));
    // A single request for the whole typing: neither "R" nor "Rua" was sent on its own.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().first, u"Ruas"_s);
    EXPECT_GE(asked.first().second - lastKey, 340);
    EXPECT_FALSE(dialog->typingTimer().isActive());
    EXPECT_FALSE(dialog->isSearching());
    EXPECT_EQ(dialog->suggestionList()->count(), 8);
    EXPECT_EQ(dialog->suggestionList()->item(0)->text(), u"Rua 0, São Paulo"_s);
    EXPECT_TRUE(photon.requests().isEmpty());

    // A tapped suggestion moves the pin and clears the list.
    nominatim.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonArray{}); });
    // Copied before the click, because the tap empties the list it comes from. All ten results
    // share the same coordinates, so it is the text in the search field, not the pin, that proves
    // row 3 was taken.
    QJsonObject chosen = dialog->suggestions().at(3);
    clickListRow(dialog->suggestionList(), 3);
    ASSERT_TRUE(waitUntil([&] { return dialog->suggestions().isEmpty(); }));
    EXPECT_EQ(dialog->pin(), (GeoPoint{-23.7, -46.8}));
    EXPECT_EQ(search->text(), chosen.value(u"display_name"_s).toString());
}

TEST_F(CacambasMapaPinoDialogTest, TwoQuickTapsReverseGeocodeTheSecondPointAndConfirmReturnsIt) {
    QList<RecordedRequest> reverses;
    nominatim.on(u"GET"_s, u"/reverse"_s, [&](const RecordedRequest &r) {
        reverses.append(r);
        return FakeReply::json(QJsonObject{
            {u"display_name"_s, u"Rua Tocada, 10, Centro, São Paulo"_s},
            {u"address"_s, QJsonObject{{u"road"_s, u"Rua Tocada"_s},
                                       {u"house_number"_s, u"10"_s},
                                       {u"suburb"_s, u"Centro"_s},
                                       {u"city"_s, u"São Paulo"_s},
                                       {u"state"_s, u"São Paulo"_s},
                                       {u"postcode"_s, u"01000-000"_s}}}});
    });
    CacambasMapaPinoDialog *dialog = open(QString(), QString(), GeoPoint{-23.5, -46.6});
    ASSERT_TRUE(dialog);
    EXPECT_DOUBLE_EQ(dialog->mapView()->zoom(), 16.0);
    MapTileView *map = dialog->mapView();
    // Taken from the viewport's size, so both points lie on the map whatever the layout gives it.
    // At a width of 900, for example, they are at 300 and 600.
    const QPoint first(map->viewport()->width() / 3, map->viewport()->height() / 3);
    const QPoint second(2 * map->viewport()->width() / 3, 2 * map->viewport()->height() / 3);

    // Held before the first tap, so that the lookup stays unanswered while the state in between is
    // examined.
    nominatim.hold(u"/reverse"_s);
    tapMap(dialog, first);
    // Read after the tap: the expected text is the pin's position only as long as a tap leaves the
    // map where it is.
    const MapLatLon p1 = map->latLonAt(first);
    EXPECT_EQ(dialog->coordinatesLabel()->text(), textoCoordenadasMapaPino({p1.lat, p1.lon}));
    tapMap(dialog, second);
    const MapLatLon p2 = map->latLonAt(second);
    EXPECT_EQ(dialog->coordinatesLabel()->text(), textoCoordenadasMapaPino({p2.lat, p2.lon}));

    // While the address is looked up the button cannot be pressed.
    ASSERT_TRUE(waitUntil([&] { return nominatim.heldCount(u"/reverse"_s) == 1; }));
    EXPECT_TRUE(dialog->isResolvingPin());
    EXPECT_EQ(dialog->coordinatesLabel()->text(), u"Buscando endereço do pino..."_s);
    EXPECT_FALSE(dialog->usarPinoButton()->isEnabled());
    // One lookup for two taps, and it is for the second point. The coordinates are compared as
    // exact doubles, so the query must carry enough digits for the number to be read back
    // unchanged.
    const RecordedRequest held = nominatim.held(u"/reverse"_s).first();
    EXPECT_EQ(held.query.queryItemValue(u"lat"_s).toDouble(), p2.lat);
    EXPECT_EQ(held.query.queryItemValue(u"lon"_s).toDouble(), p2.lon);
    nominatim.release(u"/reverse"_s);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isResolvingPin(); }));
    EXPECT_EQ(reverses.size(), 1);
    EXPECT_EQ(dialog->searchEdit()->text(), u"Rua Tocada, 10, Centro, São Paulo"_s);
    EXPECT_TRUE(dialog->usarPinoButton()->isEnabled());

    clickThroughWindow(dialog->usarPinoButton());
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->posicao, (GeoPoint{p2.lat, p2.lon}));
    ASSERT_TRUE(outcome->result->endereco);
    EXPECT_EQ(outcome->result->endereco->rua, u"Rua Tocada"_s);
    // Confirming asks for the address once more, which makes the second reverse request. The
    // result therefore waits for the service and not just for the click.
    EXPECT_EQ(reverses.size(), 2);
}

TEST_F(CacambasMapaPinoDialogTest, FullSearchAsksTheSevenCandidatesInOrder) {
    // The postal code's address joined from its four parts: street, district, city and state. It
    // opens the first three candidates and is also what an empty search field is filled with.
    const QString a = u"Rua Augusta, Consolacao, Sao Paulo, SP"_s;
    viaCep.on(u"GET"_s, u"/ws/01310100/json/"_s,
              FakeReply::json(QJsonObject{{u"logradouro"_s, u"Rua Augusta"_s},
                                          {u"bairro"_s, u"Consolacao"_s},
                                          {u"localidade"_s, u"Sao Paulo"_s},
                                          {u"uf"_s, u"SP"_s}}));
    QStringList brazil;
    nominatim.setFallback([&](const RecordedRequest &r) {
        // Only requests that carry countrycodes are recorded. Others get the same empty answer but
        // stay out of the compared list.
        if (r.query.hasQueryItem(u"countrycodes"_s)) {
            brazil.append(pinoQ(r));
        }
        return FakeReply::json(QJsonArray{});
    });
    CacambasMapaPinoDialog *dialog = open(QString(), QString(), GeoPoint{-23.5, -46.6});
    ASSERT_TRUE(dialog);
    focusAndType(dialog->cepEdit(), u"01310100"_s);
    EXPECT_EQ(dialog->cepEdit()->text(), u"01310-100"_s);
    focusAndType(dialog->searchEdit(), u"Rua Augusta, 100"_s);
    pressKeyThroughWindow(dialog->window(), Qt::Key_Return);
    // The long limit is needed because nothing is ever found, so the search goes through each
    // candidate at several services before it gives up.
    ASSERT_TRUE(waitUntil([&] { return dialog->message() == u"Nenhum endereço encontrado para a busca."_s; }, 10s));
    // From the most exact to the broadest: the postal code's address with the code, alone and with
    // the country, then the typed text alone and with the country, and at last the bare code with
    // and without it.
    EXPECT_EQ(brazil, (QStringList{a + u", 01310100"_s, a, a + u", Brasil"_s, u"Rua Augusta, 100"_s,
                                   u"Rua Augusta, 100, Brasil"_s, u"01310100, Brasil"_s, u"01310100"_s}));
    EXPECT_EQ(photon.requests().size(), 7);
    EXPECT_EQ(mapsCo.requests().size(), 7);

    // An empty search field takes the postal code's address before anything is asked.
    dialog->searchEdit()->clear();
    // Emptied so that the wait below is met by the new search and not by the entries of the first
    // one.
    brazil.clear();
    pressKeyThroughWindow(dialog->window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !brazil.isEmpty(); }));
    EXPECT_EQ(dialog->searchEdit()->text(), a);

    // Seven digits and no text: nothing is sent.
    ASSERT_TRUE(waitUntil([&] { return !dialog->isSearching(); }, 10s));
    dialog->searchEdit()->clear();
    dialog->cepEdit()->setText(u"0131010"_s);
    // Counted only once the previous search has ended, since its late requests would otherwise
    // raise the number. The two services are added up, so an equal sum means that neither was
    // asked.
    const qsizetype before = nominatim.requests().size() + viaCep.requests().size();
    pressKeyThroughWindow(dialog->window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return dialog->message() == u"CEP incompleto. Informe os 8 dígitos."_s; }));
    EXPECT_EQ(nominatim.requests().size() + viaCep.requests().size(), before);
}

TEST_F(CacambasMapaPinoDialogTest, OnlyATopScoreOfTwentyMovesThePin) {
    // The first case lands exactly on the threshold, 45 - 25 = 20, and so shows that 20 itself is
    // enough.
    const struct {
        QJsonObject item;
        bool moves;
    } cases[] = {
        // The street (45) under another postal code (-25): 20.
        {mapaPinoStreet(u"Rua Augusta"_s, u"80000-000"_s, u"-25.4"_s, u"-49.2"_s), true},
        // Neither street nor postal code: -10.
        {mapaPinoStreet(u"Praça da Sé"_s, QString(), u"-25.4"_s, u"-49.2"_s), false},
    };
    for (const auto &c : cases) {
        // The same single result is returned whatever is asked, so its score alone decides whether
        // the pin moves. The handler keeps its own copy of the item.
        nominatim.setFallback([item = c.item](const RecordedRequest &) { return FakeReply::json(QJsonArray{item}); });
        const GeoPoint start{-23.5, -46.6};
        CacambasMapaPinoDialog *dialog = open(QString(), QString(), start);
        ASSERT_TRUE(dialog);
        // The postal code is needed for the first case: 01310100 against the result's 80000-000 is
        // the mismatch that costs the 25 points.
        dialog->cepEdit()->setText(u"01310100"_s);
        focusAndType(dialog->searchEdit(), u"Rua Augusta"_s);
        pressKeyThroughWindow(dialog->window(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !dialog->suggestions().isEmpty() && !dialog->isSearching(); }));
        if (c.moves) {
            EXPECT_EQ(dialog->pin(), (GeoPoint{-25.4, -49.2}));
            EXPECT_EQ(dialog->message(), std::nullopt);
            EXPECT_NEAR(dialog->mapView()->center().lat, -25.4, 1e-6);
            EXPECT_DOUBLE_EQ(dialog->mapView()->zoom(), 16.0);
        } else {
            EXPECT_EQ(dialog->pin(), start);
            EXPECT_EQ(dialog->message(), u"Resultado aproximado encontrado. Revise o pino antes de salvar."_s);
            EXPECT_TRUE(dialog->messageLabel()->isVisible());
        }
        // The result is listed in both cases, so one that scored too low to move the pin can still
        // be picked by hand.
        EXPECT_EQ(dialog->suggestionList()->count(), 1);
        clickThroughWindow(findButton(dialog, u"Cancelar"_s));
        // The dialog must be gone before the next round, because open takes a visible route with
        // this kind of content and could otherwise return the old one.
        ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    }
}

TEST_F(CacambasMapaPinoDialogTest, AHeldLiveAnswerReleasedAfterANewerSearchChangesNothing) {
    // The query comes back as the road's name, so each suggestion tells which request it answers.
    nominatim.setFallback([](const RecordedRequest &r) {
        return FakeReply::json(QJsonArray{mapaPinoStreet(pinoQ(r), QString(), u"-23.6"_s, u"-46.7"_s)});
    });
    CacambasMapaPinoDialog *dialog = open(QString(), QString(), GeoPoint{-23.5, -46.6});
    ASSERT_TRUE(dialog);
    nominatim.hold(u"/search"_s);
    focusAndType(dialog->searchEdit(), u"Rua Velha"_s);
    ASSERT_TRUE(waitUntil([&] { return nominatim.heldCount(u"/search"_s) == 1; }));
    EXPECT_TRUE(dialog->isSearching());

    // Selecting the old text makes the typing replace it. Return then starts the full search at
    // once, while the live request for "Rua Velha" is still held.
    dialog->searchEdit()->selectAll();
    typeThroughWindow(dialog->window(), u"Rua Nova"_s);
    pressKeyThroughWindow(dialog->window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return nominatim.heldCount(u"/search"_s) == 2; }));
    // Only the newer request is let go, which turns the order of the answers around: the later
    // question is answered first.
    ASSERT_TRUE(nominatim.releaseOne(u"/search"_s, [](const RecordedRequest &r) { return pinoQ(r) == u"Rua Nova"_s; }));
    ASSERT_TRUE(waitUntil([&] { return !dialog->suggestions().isEmpty() && !dialog->isSearching(); }));
    EXPECT_EQ(dialog->suggestions().first().value(u"display_name"_s).toString(), u"Rua Nova, São Paulo"_s);

    const qsizetype asked = nominatim.requests().size() + photon.requests().size();
    // Noted before the old answer is released. Without waiting for this count to rise, the checks
    // that follow could pass simply because the answer had not been read yet.
    const int liveEnded = dialog->liveRunsEnded();
    nominatim.release(u"/search"_s);
    // The overtaken live run has read its answer and ended.
    ASSERT_TRUE(waitUntil([&] { return dialog->liveRunsEnded() > liveEnded; }));
    EXPECT_EQ(dialog->suggestions().size(), 1);
    EXPECT_EQ(dialog->suggestions().first().value(u"display_name"_s).toString(), u"Rua Nova, São Paulo"_s);
    EXPECT_FALSE(dialog->isSearching());
    // The overtaken run sends nothing more.
    EXPECT_EQ(nominatim.requests().size() + photon.requests().size(), asked);
}

TEST_F(CacambasMapaPinoDialogTest, ViewOnlyShowsThePointIgnoresTapsAndClosesWithNothing) {
    MapaPinoOpcoes opcoes;
    opcoes.allowSelection = false;
    opcoes.title = u"Visualizar endereço no mapa"_s;
    CacambasMapaPinoDialog *dialog = open(u"Rua Augusta, 100"_s, u"01310-100"_s, GeoPoint{-23.56, -46.65}, opcoes);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(findLabel(dialog, u"Visualizar endereço no mapa"_s));
    EXPECT_TRUE(findLabel(dialog, u"Visualização da localização cadastrada no mapa."_s));
    // In this mode the fields and the two buttons are not created at all, rather than being
    // disabled.
    EXPECT_EQ(dialog->searchEdit(), nullptr);
    EXPECT_EQ(dialog->cepEdit(), nullptr);
    EXPECT_EQ(findButton(dialog, u"Usar este pino"_s), nullptr);
    EXPECT_EQ(findButton(dialog, u"Cancelar"_s), nullptr);
    tapMap(dialog, QPoint(30, 30));
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(dialog->pin(), (GeoPoint{-23.56, -46.65}));
    // The timer that leads to an address lookup was not started either, so the ignored tap has no
    // delayed effect.
    EXPECT_FALSE(dialog->pinTimer().isActive());
    EXPECT_TRUE(nominatim.requests().isEmpty());
    EXPECT_TRUE(viaCep.requests().isEmpty());
    QAbstractButton *fechar = findButton(dialog, u"Fechar"_s);
    ASSERT_TRUE(fechar);
    clickThroughWindow(fechar);
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->result, std::nullopt);
}

TEST_F(CacambasMapaPinoDialogTest, AFailedRequestEndsTheSearchWithTheConnectionMessageAndEscapeDropsTheRest) {
    nominatim.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 503); });
    CacambasMapaPinoDialog *dialog = open(QString(), QString(), GeoPoint{-23.5, -46.6});
    ASSERT_TRUE(dialog);
    focusAndType(dialog->searchEdit(), u"Rua Augusta"_s);
    pressKeyThroughWindow(dialog->window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return dialog->message() == u"Erro de conexão ao buscar endereço no mapa."_s; }));
    EXPECT_FALSE(dialog->isSearching());
    EXPECT_TRUE(dialog->suggestions().isEmpty());
    // A failure ends the whole search. An empty answer would have moved on to the next service,
    // but here the first refused request is also the last.
    EXPECT_EQ(nominatim.requests().size(), 1);
    EXPECT_TRUE(photon.requests().isEmpty());

    // A tap, then Escape before its lookup is due: the dialog closes with
    // nothing and the lookup never goes out.
    QPointer<CacambasMapaPinoDialog> alive(dialog);
    tapMap(dialog, QPoint(40, 40));
    EXPECT_TRUE(dialog->pinTimer().isActive());
    pressKeyThroughWindow(dialog->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->result, std::nullopt);
    EXPECT_TRUE(!alive || (alive->isClosed() && !alive->pinTimer().isActive()));
    EXPECT_EQ(nominatim.requestsTo(u"/reverse"_s).size(), 0);
}
