// The pin colour chooser against the loopback fake service: a save the
// service refuses stays on the device and says so; a cancel saves nothing.
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "seeded_yard_cacambas.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_cor_marcador_dialog.h"

#include "core/async/spawn.h"
#include "core/storage/key_value_preferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using CorTexts = CacambasCorMarcadorTexts;

// Gives the chooser a plain shown window as its context and a real controller over seeded
// dumpsters. No list is involved: the tests start the chooser's coroutine directly and answer its
// dialog.
class CacambasCorMarcadorDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"sessao"_s, u"1007"_s);
        seedYardCacambas(service);
        service.on("GET", u"/api/clients"_s, FakeReply::json(QJsonArray{}));
        // The window has to be exposed before a test starts the chooser, since the dialog is
        // opened over it and clicked through it.
        context = std::make_unique<QWidget>();
        context->resize(800, 600);
        context->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(context.get()));
        controller = std::make_unique<CacambasController>(SalesLocalDataSource());
        QObject::connect(controller.get(), &CacambasController::messageRequested,
                         [this](const QString &text) { messages.append(text); });
    }

    // Closing with no value answers any dialog left open as a cancel. Pumping events then lets a
    // waiting flow finish while the controller and window it refers to still exist.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        controller.reset();
        context.reset();
    }

    // Needs a non-null route, so tests assert the route before calling this.
    CacambasCorMarcadorPicker *picker(QuarvDialogRoute *route) const {
        return route->findChild<CacambasCorMarcadorPicker *>();
    }

    std::unique_ptr<QWidget> context;
    std::unique_ptr<CacambasController> controller;
    QStringList messages;
};

TEST_F(CacambasCorMarcadorDialogTest, ServiceRefusalKeepsTheColourOnTheDeviceAndSaysSo) {
    service.on("PATCH", u"/api/cacambas/*"_s, FakeReply::json(QJsonObject{{"error", "falha"}}, 500));
    bool done = false;
    // Everything comes in as a parameter because captures would live in the temporary lambda
    // object, which is gone once this statement ends, while the coroutine is still suspended. The
    // references point at the fixture and at `done`, which outlive the flow.
    auto flow = [](QWidget *c, CacambasController &ctl, bool &d) -> QCoro::Task<> {
        auto choosing = escolherCorMarcadorCacamba(c, ctl, 7, u"C-07"_s, QColor::fromRgba(0xFFFF6D00));
        co_await std::move(choosing);
        d = true;
    }(context.get(), *controller, done);

    QPointer<QuarvDialogRoute> route = waitForRoute(u"Cor do pino · C-07"_s);
    ASSERT_TRUE(route);
    CacambasCorMarcadorPicker *swatches = picker(route);
    ASSERT_TRUE(swatches);
    // The checks below rely on the palette order: index 0 is the orange passed in as the current
    // colour, and index 3 is `#1E88E5`.
    ASSERT_EQ(swatches->swatches().size(), 10);
    // The current orange shows chosen; the blue is tapped.
    EXPECT_TRUE(swatches->swatches().at(0)->escolhida());
    clickThroughWindow(swatches->swatches().at(3));
    EXPECT_TRUE(swatches->swatches().at(3)->escolhida());
    EXPECT_FALSE(swatches->swatches().at(0)->escolhida());
    clickThroughWindow(findButton(route, CorTexts::kSalvar));

    // The flag is set after the chooser's task completes, so the checks below see the outcome of
    // the whole flow, not just a closed dialog.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Exactly one PATCH: the refusal is not followed by another attempt.
    ASSERT_EQ(service.count("PATCH", u"/api/cacambas/7"_s), 1);
    EXPECT_EQ(service.lastRequest("PATCH", u"/api/cacambas/7"_s).json().toObject(),
              (QJsonObject{{"cor_marcador", "#1E88E5"}}));
    EXPECT_EQ(messages, QStringList{CorTexts::kSalvaNoAparelho});
    // The key ends in the "1007" given to the test session, and the value maps the dumpster id, as
    // text, to its colour.
    EXPECT_EQ(KeyValuePreferences::instance().getString(u"cacamba_marker_colors_v1__1007"_s),
              std::optional<QString>(uR"({"7":"#1E88E5"})"_s));
    // The screen's data were loaded again.
    EXPECT_EQ(service.count("GET", u"/api/cacambas"_s), 1);
    // The test starts no load itself, so this single completed load comes from the chooser's flow,
    // even though the save was refused.
    EXPECT_EQ(controller->state().cargasConcluidas, 1);
}

TEST_F(CacambasCorMarcadorDialogTest, AnsweredSaveSaysUpdatedAndCancelOrNoIdSavesNothing) {
    bool done = false;
    // Takes the label by value so that the coroutine's frame owns it; the caller's temporary
    // string is gone while the dialog is still open.
    auto run = [](QWidget *c, CacambasController &ctl, qint64 id, QString rotulo, bool &d) -> QCoro::Task<> {
        auto choosing = escolherCorMarcadorCacamba(c, ctl, id, std::move(rotulo), QColor(Qt::darkCyan));
        co_await std::move(choosing);
        d = true;
    };

    // A colour outside the palette: no swatch shows chosen; cancelling saves nothing.
    auto cancelled = run(context.get(), *controller, 2, QString(), done);
    // An empty label is replaced by the word "Caçamba" in the title.
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Cor do pino · Caçamba"_s);
    ASSERT_TRUE(route);
    for (CacambaCorPinoSwatch *swatch : picker(route)->swatches()) {
        EXPECT_FALSE(swatch->escolhida());
    }
    clickThroughWindow(findButton(route, CorTexts::kCancelar));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(service.count("PATCH", u"/api/cacambas/2"_s), 0);
    // Cancelling leaves the device store alone too: the key is not even created.
    EXPECT_FALSE(KeyValuePreferences::instance().contains(u"cacamba_marker_colors_v1__1007"_s));
    EXPECT_TRUE(messages.isEmpty());

    // No dumpster id: no dialog at all.
    done = false;
    auto none = run(context.get(), *controller, 0, u"C-00"_s, done);
    // With id 0 the flow completes by itself, with no dialog to answer.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // Answered: "Cor do pino atualizada." and the service's colour after the reload.
    done = false;
    auto saved = run(context.get(), *controller, 2, u"C-02"_s, done);
    route = waitForRoute(u"Cor do pino · C-02"_s);
    ASSERT_TRUE(route);
    clickThroughWindow(picker(route)->swatches().at(9));
    clickThroughWindow(findButton(route, CorTexts::kSalvar));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // The list holds this one message, so the cancelled run and the run without an id announced
    // nothing.
    EXPECT_EQ(messages, QStringList{CorTexts::kAtualizada});
    // Colours in the state are ARGB numbers with full opacity, so `#D81B60` reads as 0xFFD81B60.
    EXPECT_EQ(controller->state().coresMarcadores.value(2), 0xFFD81B60u);
}

}  // namespace
