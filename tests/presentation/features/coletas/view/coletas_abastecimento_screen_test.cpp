// The fuelling screen offscreen against the loopback fake service, keys given
// to the window: the amounts filling each other, the refusals before sending,
// the record sent with and without a vehicle, and a failed save kept as typed.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/coletas/view/coletas_abastecimento_screen.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using AbastTexts = ColetasAbastecimentoTexts;

// These paths key the scripted answers as well as the holds and the request counts, so a test that
// scripts one path and counts another would read 0 without noticing.
const QString kVeiculos = u"/api/coletas/veiculos"_s;
const QString kAbastecimentos = u"/api/coletas/abastecimentos"_s;
const QString kRotaAbastecimento = u"/coletas/abastecimento"_s;

// SetUp leaves a session and a working POST in place, but no screen. A test calls seedVeiculos()
// first and open() after it, because open() waits for the vehicle list to end. From then on input
// goes through the real window, and results are read from the fields, the recorded requests and
// lastFeedback().
class ColetasAbastecimentoScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The token "T" comes back in the Authorization header that the saving test checks.
        saveTestSession(u"T"_s, u"1007"_s);
        // The default answer is a success; a test that wants a failure puts refuseNext() in front
        // of it.
        service.on("POST", kAbastecimentos, FakeReply::json(QJsonObject{{"ok", true}, {"id", 5}}));
    }

    void TearDown() override {
        // The window goes first and the events are pumped after it, so what its widgets leave in
        // the queue is handled inside this test and not during the next one.
        window.reset();
        pumpEvents();
    }

    void seedVeiculos() {
        // The two vehicles differ in shape on purpose: one has a numeric id, a label and a plate
        // with blanks around it, the other a text id and no label. In the box they stand at index
        // 1 and 2, since index 0 is the "not informed" entry.
        service.on("GET", kVeiculos,
                   FakeReply::json(QJsonObject{
                       {"items", QJsonArray{QJsonObject{{"id", 12}, {"rotulo", "Truck Volvo"}, {"placa", " ABC1D23 "}},
                                            QJsonObject{{"id", "14"}, {"placa", "XYZ9K88"}}}}}));
    }

    // The screen at its route over a blank first page, its vehicles asked.
    void open() {
        // The page is pushed over "/" so that a save that closes it can be seen as the router's
        // location going back to "/".
        window = std::make_unique<RoutedWindow>();
        window->router().addRoute(
            {kRotaAbastecimento, u"coletas-abastecimento"_s, [this](const RouteMatch &) {
                 // The router's page is only watched here, not owned: the QPointer turns null when
                 // the page is destroyed, which the closing test waits for.
                 screen = new ColetasAbastecimentoScreen(AppScope::root());
                 return static_cast<QWidget *>(screen.data());
             }});
        window->resize(480, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->router().push(kRotaAbastecimento);
        // The null check comes first because the route's builder may not have run yet.
        ASSERT_TRUE(waitUntil([&] { return screen && screen->isVisible(); }));
        // The vehicle box stays hidden until its list ends, so waiting here lets later clicks aim
        // at a layout that has settled.
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoadingVeiculos(); }));
        pumpEvents();
    }

    // Replaces the field's text by real key presses. An ASSERT in a helper leaves only the helper,
    // so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test too.
    void type(QLineEdit *field, const QString &text) {
        clickThroughWindow(field);
        // Keys are sent to the window and land in whatever has focus; without this check a missed
        // click would fill another field.
        ASSERT_TRUE(field->hasFocus());
        // Without the selection, "10" typed into a field holding "40" would be added to it instead
        // of replacing it.
        field->selectAll();
        typeThroughWindow(window.get(), text);
    }

    // Picks an entry by its row in the popup, where 0 is "not informed" and the vehicles start at
    // 1.
    void chooseVeiculo(int index) {
        QComboBox *box = screen->veiculoBox();
        clickThroughWindow(box);
        ASSERT_TRUE(waitUntil([&] { return box->view()->isVisible(); }));
        box->view()->setCurrentIndex(box->model()->index(index, 0));
        // Setting the current index only highlights the row; Return commits it. The popup is a
        // window of its own, so the key goes there and not to the main window.
        pressKeyThroughWindow(box->view()->window(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !box->view()->isVisible(); }));
    }

    // A plain click, whatever the button's state, so it also serves to press while a save is
    // running.
    void save() { clickThroughWindow(screen->salvarButton()); }

    // Reads the newest POST, so wait for the count or for the page to close before calling it.
    QJsonObject lastBody() const { return service.lastRequest("POST", kAbastecimentos).json().toObject(); }

    std::unique_ptr<RoutedWindow> window;
    QPointer<ColetasAbastecimentoScreen> screen;
};

TEST_F(ColetasAbastecimentoScreenTest, TypedAmountsFillTheThirdAndThePriceWinsAsAnInput) {
    seedVeiculos();
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(type(screen->valorLitroField(), u"5,899"_s));
    // A price alone fixes neither of the other two amounts, so nothing is written.
    EXPECT_TRUE(screen->totalField()->text().isEmpty());
    ASSERT_NO_FATAL_FAILURE(type(screen->litrosField(), u"40"_s));
    // 5,899 x 40 = 235,96: the comma is the decimal mark and the total is written with two
    // decimals.
    EXPECT_EQ(screen->totalField()->text(), u"235,96"_s);
    // The total written did not compute the price back.
    EXPECT_EQ(screen->valorLitroField()->text(), u"5,899"_s);

    // With price and total filled, new litres give a new total.
    ASSERT_NO_FATAL_FAILURE(type(screen->litrosField(), u"10"_s));
    // 5,899 x 10 = 58,99. All three fields are filled here, and the price is the one kept as
    // given.
    EXPECT_EQ(screen->totalField()->text(), u"58,99"_s);
    EXPECT_EQ(screen->valorLitroField()->text(), u"5,899"_s);

    // A total typed with a price gives the litres.
    ASSERT_NO_FATAL_FAILURE(type(screen->valorLitroField(), u"6,15"_s));
    ASSERT_NO_FATAL_FAILURE(type(screen->totalField(), u"250"_s));
    // 250 / 6,15 = 40,6504, written with three decimals as 40,650.
    EXPECT_EQ(screen->litrosField()->text(), u"40,650"_s);

    // A price of 0 leaves the litres as they were.
    ASSERT_NO_FATAL_FAILURE(type(screen->valorLitroField(), u"0"_s));
    // A zero price still multiplies: 0 x 40,650 gives 0,00. Only the division in the next step has
    // no result, so 300 typed as the total leaves the litres alone.
    EXPECT_EQ(screen->totalField()->text(), u"0,00"_s);
    ASSERT_NO_FATAL_FAILURE(type(screen->totalField(), u"300"_s));
    EXPECT_EQ(screen->litrosField()->text(), u"40,650"_s);
}

TEST_F(ColetasAbastecimentoScreenTest, RefusesBeforeSendingWithoutLitresOrTotalAndWithAnUnreadableAmount) {
    seedVeiculos();
    ASSERT_NO_FATAL_FAILURE(open());
    // A price is filled but neither litres nor total, which is not enough for a record.
    ASSERT_NO_FATAL_FAILURE(type(screen->valorLitroField(), u"5,899"_s));
    save();
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, AbastTexts::kInformeLitrosOuTotal);
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);

    // "1e3" reads as no amount, and is not left out of the record unseen.
    ASSERT_NO_FATAL_FAILURE(type(screen->litrosField(), u"40"_s));
    // By now price and litres have filled the total with 235,96; the typed text replaces it and
    // must stay as typed, not be computed over.
    ASSERT_NO_FATAL_FAILURE(type(screen->totalField(), u"1e3"_s));
    EXPECT_EQ(screen->totalField()->text(), u"1e3"_s);
    save();
    // The first refusal is still the last feedback, so has_value() would be true at once; the wait
    // is for a different message.
    ASSERT_TRUE(waitUntil([] { return lastFeedback()->message != AbastTexts::kInformeLitrosOuTotal; }));
    EXPECT_EQ(lastFeedback()->message, AbastTexts::kCampoInvalido.arg(u"Total (R$)"_s));
    // Queued work runs before the count is read; a request sent in spite of the refusal could
    // otherwise still be on its way while the count says 0.
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(service.count("POST", kAbastecimentos), 0);
    EXPECT_TRUE(screen->isVisible());
}

TEST_F(ColetasAbastecimentoScreenTest, SavesTheRecordWithTheChosenVehicleAndCloses) {
    seedVeiculos();
    ASSERT_NO_FATAL_FAILURE(open());
    QComboBox *box = screen->veiculoBox();
    ASSERT_TRUE(box->isVisible());
    // Two vehicles plus the "not informed" entry.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), AbastTexts::kNaoInformado);
    EXPECT_EQ(box->itemText(1), u"Truck Volvo"_s);
    // With no label, the plate stands in as the entry's text.
    EXPECT_EQ(box->itemText(2), u"XYZ9K88"_s);
    ASSERT_NO_FATAL_FAILURE(chooseVeiculo(1));
    EXPECT_EQ(screen->selectedVeiculo(), 12);

    ASSERT_NO_FATAL_FAILURE(type(screen->valorLitroField(), u"5,5"_s));
    ASSERT_NO_FATAL_FAILURE(type(screen->litrosField(), u"100"_s));
    ASSERT_NO_FATAL_FAILURE(type(screen->postoField(), u"  Posto Trevo "_s));
    ASSERT_NO_FATAL_FAILURE(type(screen->observacoesField(), u" tanque cheio "_s));
    save();
    ASSERT_TRUE(waitUntil([&] { return window->router().currentLocation() == u"/"_s; }));
    EXPECT_EQ(lastFeedback()->message, AbastTexts::kRegistrado);
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::success);

    ASSERT_EQ(service.count("POST", kAbastecimentos), 1);
    const QJsonObject body = lastBody();
    EXPECT_EQ(body.value("litros").toDouble(), 100.0);
    // 5,5 x 100 = 550, the total the screen filled in itself.
    EXPECT_EQ(body.value("valor").toDouble(), 550.0);
    EXPECT_EQ(body.value("posto").toString(), u"Posto Trevo"_s);
    EXPECT_EQ(body.value("veiculo_id").toInteger(), 12);
    // The plate goes out in its own key exactly as the service listed it, blanks included, but
    // trimmed inside the notes below.
    EXPECT_EQ(body.value("placa").toString(), u" ABC1D23 "_s);
    // The price per litre, the vehicle's id and its plate come first in the notes, the price with
    // a decimal point, then " | " and the driver's own text, trimmed.
    EXPECT_EQ(body.value("observacoes").toString(), u"valor_litro=5.5; veiculo_id=12; placa=ABC1D23 | tanque cheio"_s);
    EXPECT_EQ(service.lastRequest("POST", kAbastecimentos).header("Authorization"), "Bearer T");
}

TEST_F(ColetasAbastecimentoScreenTest, NaoInformadoAfterAVehicleSendsNeitherVehicleNorPlate) {
    seedVeiculos();
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseVeiculo(1));
    // Choosing a vehicle before going back to entry 0 shows that the selection is cleared, and not
    // merely that it was never set.
    ASSERT_NO_FATAL_FAILURE(chooseVeiculo(0));
    EXPECT_FALSE(screen->selectedVeiculo().has_value());
    EXPECT_FALSE(screen->placa().has_value());
    // Only a total: sent alone.
    ASSERT_NO_FATAL_FAILURE(type(screen->totalField(), u"180,40"_s));
    save();
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kAbastecimentos) == 1; }));
    const QJsonObject body = lastBody();
    EXPECT_EQ(body.value("valor").toDouble(), 180.4);
    // The keys must be missing altogether: contains() would also be true for a key sent as null.
    for (const char *absent : {"litros", "veiculo_id", "placa", "observacoes", "posto"}) {
        EXPECT_FALSE(body.contains(QLatin1String(absent))) << absent;
    }
}

TEST_F(ColetasAbastecimentoScreenTest, AGroupedTotalIsFifteenHundredAndAPumpsLitresAreRefused) {
    seedVeiculos();
    ASSERT_NO_FATAL_FAILURE(open());
    // A dot before three digits could mean 40,650 litres or 40650, and as litres it is refused.
    // The total accepts the same shape as grouping, so "1.500" becomes 1500.
    ASSERT_NO_FATAL_FAILURE(type(screen->litrosField(), u"40.650"_s));
    // With no price there is nothing to divide by, so typing the total does not overwrite the
    // litres under test.
    ASSERT_NO_FATAL_FAILURE(type(screen->totalField(), u"250"_s));
    save();
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, AbastTexts::kCampoInvalido.arg(u"Litros"_s));
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(service.count("POST", kAbastecimentos), 0);

    // Without the litres, "1.500" is a total of fifteen hundred reais.
    clickThroughWindow(screen->litrosField());
    screen->litrosField()->selectAll();
    // Backspace over the selection empties the field, which has to be done because the unreadable
    // litres would get the second save refused as well.
    pressKeyThroughWindow(window.get(), Qt::Key_Backspace);
    ASSERT_TRUE(screen->litrosField()->text().isEmpty());
    ASSERT_NO_FATAL_FAILURE(type(screen->totalField(), u"1.500"_s));
    save();
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kAbastecimentos) == 1; }));
    const QJsonObject body = lastBody();
    EXPECT_FALSE(body.contains(u"litros"_s));
    EXPECT_EQ(body.value("valor").toDouble(), 1500.0);
}

TEST_F(ColetasAbastecimentoScreenTest, BusyWhileSendingAndAFailureKeepsEveryField) {
    seedVeiculos();
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(type(screen->valorLitroField(), u"6"_s));
    ASSERT_NO_FATAL_FAILURE(type(screen->litrosField(), u"50"_s));
    ASSERT_NO_FATAL_FAILURE(type(screen->postoField(), u"Posto Sul"_s));

    // Both are set before the save: the hold keeps the request open long enough to see the busy
    // state, and the refusal then ends it as a 500.
    service.hold(kAbastecimentos);
    service.refuseNext("POST", kAbastecimentos, 500);
    save();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kAbastecimentos) == 1; }));
    EXPECT_TRUE(screen->isSaving());
    EXPECT_FALSE(screen->salvarButton()->isEnabled());
    // A second press while the first runs sends nothing more.
    save();
    // The second press came while the request was held, so the count of 1 below covers it as well.
    service.release(kAbastecimentos);
    ASSERT_TRUE(waitUntil([&] { return !screen->isSaving(); }));
    ASSERT_TRUE(lastFeedback().has_value());
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    EXPECT_EQ(lastFeedback()->message, u"falha_simulada"_s);
    EXPECT_TRUE(screen->salvarButton()->isEnabled());
    EXPECT_EQ(service.count("POST", kAbastecimentos), 1);
    EXPECT_EQ(screen->valorLitroField()->text(), u"6"_s);
    EXPECT_EQ(screen->litrosField()->text(), u"50"_s);
    // 6 x 50 = 300, computed while typing and still there after the failure along with the typed
    // fields.
    EXPECT_EQ(screen->totalField()->text(), u"300,00"_s);
    EXPECT_EQ(screen->postoField()->text(), u"Posto Sul"_s);
    EXPECT_EQ(window->router().currentLocation(), kRotaAbastecimento);
}

TEST_F(ColetasAbastecimentoScreenTest, VehicleBoxWaitsForTheListAndAFailedListLeavesNaoInformado) {
    service.hold(kVeiculos);
    service.refuseNext("GET", kVeiculos, 500);
    // open() is not used because it waits for the list to end, and here the list is held. The
    // screen is the window's own page, and the same pointer is kept in the fixture.
    window = std::make_unique<RoutedWindow>(screen = new ColetasAbastecimentoScreen(AppScope::root()));
    window->resize(480, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kVeiculos) == 1; }));
    EXPECT_TRUE(screen->isLoadingVeiculos());
    EXPECT_FALSE(screen->veiculoBox()->isVisible());
    service.release(kVeiculos);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoadingVeiculos(); }));
    pumpEvents();
    EXPECT_TRUE(screen->veiculoBox()->isVisible());
    // Only the "not informed" entry is left, so the form can still be used without a vehicle.
    ASSERT_EQ(screen->veiculoBox()->count(), 1);
    EXPECT_EQ(screen->veiculoBox()->itemText(0), AbastTexts::kNaoInformado);
    // Silent: no message for the list.
    EXPECT_FALSE(lastFeedback().has_value());
}

TEST_F(ColetasAbastecimentoScreenTest, ClosingWhileSavingTouchesNothing) {
    seedVeiculos();
    ASSERT_NO_FATAL_FAILURE(open());
    // Litres alone are enough for a record to be sent.
    ASSERT_NO_FATAL_FAILURE(type(screen->litrosField(), u"30"_s));
    service.hold(kAbastecimentos);
    save();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kAbastecimentos) == 1; }));
    window->router().pop();
    // The page may be destroyed a little after pop(), so the answer is released only once the
    // pointer is null; released earlier, it could still find a living screen.
    ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }));
    service.release(kAbastecimentos);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kAbastecimentos) == 0; }));
    ASSERT_TRUE(waitForPostedEvents());
    // Neither the success nor a failure is announced for a screen that is gone.
    EXPECT_FALSE(lastFeedback().has_value());
}

}  // namespace
