// The signing tablet of this computer: choosing one stores it and the next
// term goes to it; a failed listing keeps what was shown; removing forgets it.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/storage/key_value_preferences.h"
#include "presentation/features/velmora/controller/order_termo_session_controller.h"
#include "presentation/features/settings/velmora/view/velmora_settings_screen.h"
#include "services/termo_digital/termo_speech.h"
#include "utils/preferences/velmora_preferences.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using VelmoraTexts = VelmoraSettingsTexts;

namespace {

// Finishes each speech request at once with a default outcome and plays nothing. The term
// controller in the first test runs with this engine in scope, so starting a term does not wait
// for audio.
class SettingsQuietSpeech final : public SpeechEngine {
public:
    QCoro::Task<SpeechOutcome> speak(QString) override { co_return SpeechOutcome{}; }
    void stop() override {}
};

// Tests register their replies before calling show(), because opening the screen runs the first
// listing. SetUp already serves three tablets, and a test that needs another answer registers its
// own over it.
class VelmoraSettingsScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok"_s, u"qv-3"_s);
        putInScope<SpeechEngine, SettingsQuietSpeech>();
        // One tablet is complete, one has spaces around its name and no user, and one has no
        // identifier. They exercise the plain card, the trimming of the name and the card that
        // cannot be chosen.
        serveTablets(QJsonArray{
            QJsonObject{{u"device_uuid"_s, u"aaaa1111-2222"_s}, {u"nome"_s, u"Balcao"_s}, {u"usuario"_s, u"ana"_s}},
            QJsonObject{{u"device_uuid"_s, u"bbbb3333-4444"_s}, {u"nome"_s, u" Patio "_s},
                        {u"ultimo_visto"_s, u"2024-05-01 10:00"_s}},
            QJsonObject{{u"nome"_s, u"Sem id"_s}}});
    }
    // Can be called again in the middle of a test: the next refresh then gets the new list, as the
    // failed listing test does to go from an error to one tablet.
    void serveTablets(const QJsonArray &tablets) {
        service.on(u"GET"_s, u"/api/velmora/dispositivos"_s,
                   FakeReply::json(QJsonObject{{u"dispositivos"_s, tablets}}));
    }
    // Waits for the window to be exposed, since the tests click through it, and then for the first
    // listing to end, whether it succeeded or failed.
    VelmoraSettingsScreen *show() {
        screen = std::make_unique<VelmoraSettingsScreen>();
        screen->resize(800, 900);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(waitUntil([&] { return !screen->loading(); }));
        return screen.get();
    }
    // Finds a tablet's card by the identifier it carries as a property. A null QString equals an
    // empty one, so cardOf(QString()) and cardOf(u"") both find the tablet without an identifier.
    // Hidden cards are skipped, and null means that no visible card matches.
    QWidget *cardOf(const QString &uuid) {
        for (QWidget *card : screen->findChildren<QWidget *>(u"velmoraTabletCard"_s)) {
            if (card->property("deviceUuid").toString() == uuid && card->isVisible()) {
                return card;
            }
        }
        return nullptr;
    }
    std::unique_ptr<VelmoraSettingsScreen> screen;
};

}  // namespace

TEST_F(VelmoraSettingsScreenTest, UsingATabletStoresItAndTheNextTermGoesToIt) {
    show();
    ASSERT_EQ(screen->tablets().size(), 3);
    EXPECT_TRUE(findLabel(screen.get(), VelmoraTexts::kNenhumSelecionado));
    // A tablet without an identifier is listed but cannot be chosen.
    QWidget *noId = cardOf(QString());
    ASSERT_TRUE(noId);
    clickThroughWindow(noId->findChild<QAbstractButton *>(u"velmoraTabletUse"_s));
    pumpEvents();
    EXPECT_FALSE(KeyValuePreferences::instance().contains(u"velmora_target_device_uuid"_s));

    QWidget *second = cardOf(u"bbbb3333-4444"_s);
    ASSERT_TRUE(second);
    clickThroughWindow(second->findChild<QAbstractButton *>(u"velmoraTabletUse"_s));
    // The listing sent " Patio "; the message and the stored name below both have the spaces
    // removed.
    ASSERT_TRUE(waitForSnack(u"Tablet preferido: Patio"_s));
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    EXPECT_EQ(prefs.getString(u"velmora_target_device_uuid"_s), u"bbbb3333-4444"_s);
    EXPECT_EQ(prefs.getString(u"velmora_target_device_nome"_s), u"Patio"_s);
    // The card is looked up again on each poll instead of reusing `second`, so the check does not
    // depend on the same widget surviving the change of preference.
    ASSERT_TRUE(waitUntil([&] { return cardOf(u"bbbb3333-4444"_s) && cardOf(u"bbbb3333-4444"_s)->property("preferred").toBool(); }));
    EXPECT_TRUE(cardOf(u"bbbb3333-4444"_s)->findChild<QWidget *>(u"velmoraTabletChosen"_s));
    EXPECT_FALSE(cardOf(u""_s)->findChild<QWidget *>(u"velmoraTabletChosen"_s));

    // Starting a term posts a session and gets the id s1 back; the session is then served under
    // that id. Both replies must be in place before iniciar() runs.
    service.on(u"POST"_s, u"/api/velmora/sessoes"_s,
               FakeReply::json(QJsonObject{{u"sessao"_s, QJsonObject{{u"id"_s, u"s1"_s}}}}, 201));
    service.on(u"GET"_s, u"/api/velmora/sessoes/s1"_s, FakeReply::json(QJsonObject{{u"sessao"_s, QJsonObject{}}}));
    auto term = std::make_shared<TermoDigitalSession>();
    term->payload.orderNumber = u"5"_s;
    TermoSessionController controller(term);
    runTask(controller.iniciar());
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/velmora/sessoes"_s)
                  .json()
                  .toObject()
                  .value(u"target_device_uuid"_s)
                  .toString(),
              u"bbbb3333-4444"_s);
}

TEST_F(VelmoraSettingsScreenTest, AFailedListingKeepsTheListAndTheStoredTablet) {
    VelmoraPreferences::salvarPreferido(u"bbbb3333-4444"_s, u"Patio"_s);
    // Replaces the listing from SetUp before the screen opens, so no tablet has been received when
    // the error appears.
    service.on(u"GET"_s, u"/api/velmora/dispositivos"_s, FakeReply::json(QJsonObject{}, 500));
    show();
    // Even the first listing failing shows the stored choice.
    EXPECT_EQ(screen->erro(), VelmoraTexts::kListarFalhou);
    EXPECT_TRUE(findLabel(screen.get(), u"Patio"_s));
    EXPECT_TRUE(findLabel(screen.get(), VelmoraTexts::kNenhumOnline));

    serveTablets(QJsonArray{QJsonObject{{u"device_uuid"_s, u"aaaa1111-2222"_s}}});
    clickThroughWindow(screen->findChild<QAbstractButton *>(u"velmoraSettingsRefresh"_s));
    // Not loading is already true before the refresh starts, so the wait also asks for the one
    // tablet that only the new reply brings.
    ASSERT_TRUE(waitUntil([&] { return !screen->loading() && screen->tablets().size() == 1; }));
    EXPECT_FALSE(screen->erro().has_value());

    // This failure carries a message in its body, which is shown as it came. The empty body of the
    // 500 above led to the general text instead.
    service.on(u"GET"_s, u"/api/velmora/dispositivos"_s,
               FakeReply::json(QJsonObject{{u"message"_s, u"Servico Velmora em manutencao"_s}}, 503));
    clickThroughWindow(screen->findChild<QAbstractButton *>(u"velmoraSettingsRefresh"_s));
    // The successful refresh cleared the error, so an error present here belongs to this second
    // failure.
    ASSERT_TRUE(waitUntil([&] { return !screen->loading() && screen->erro().has_value(); }));
    EXPECT_EQ(screen->erro(), u"Servico Velmora em manutencao"_s);
    EXPECT_EQ(screen->tablets().size(), 1);
    // A tablet without a name is labelled with the start of its identifier: aaaa1111-2222 gives
    // "Velmora (aaaa1111)". An identifier as short as "abc" appears whole in the next test.
    EXPECT_TRUE(findLabel(screen.get(), u"Velmora (aaaa1111)"_s));
    EXPECT_TRUE(findLabel(screen.get(), u"Patio"_s));
}

TEST_F(VelmoraSettingsScreenTest, RemovingThePreferenceForgetsBothKeys) {
    VelmoraPreferences::salvarPreferido(u"abc"_s, std::nullopt);
    show();
    EXPECT_TRUE(findLabel(screen.get(), u"Velmora (abc)"_s));
    clickThroughWindow(screen->findChild<QAbstractButton *>(u"velmoraPreferredRemove"_s));
    ASSERT_TRUE(waitForSnack(VelmoraTexts::kRemovida));
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    EXPECT_FALSE(prefs.contains(u"velmora_target_device_uuid"_s));
    EXPECT_FALSE(prefs.contains(u"velmora_target_device_nome"_s));
    ASSERT_TRUE(waitUntil([&] { return findLabel(screen.get(), VelmoraTexts::kNenhumSelecionado) != nullptr; }));

    // A name saved before goes with a choice without one; a blank choice forgets both.
    VelmoraPreferences::salvarPreferido(u" x1 "_s, u"Nome"_s);
    VelmoraPreferences::salvarPreferido(u"x2"_s, u"  "_s);
    EXPECT_EQ(VelmoraPreferences::carregarDeviceUuid(), u"x2"_s);
    // The blank name saved with x2 removes "Nome", which belonged to x1; otherwise the new tablet
    // would be shown under the old one's name.
    EXPECT_EQ(VelmoraPreferences::carregarDeviceNome(), std::nullopt);
    VelmoraPreferences::salvarPreferido(u"  "_s, u"Nome"_s);
    EXPECT_EQ(VelmoraPreferences::carregarDeviceUuid(), std::nullopt);
}
