/*
 * Drives the pix-cadastro policy screen against a fake service to check when it may write the
 * policy and what then ends up in PixCadastroPolicyCache. The fixture signs a user in and prepares
 * a successful PUT. Each test adds its own GET reply before open(), because the screen reads the
 * policy as it opens. The tests then click switches or run save() and compare the screen, the
 * requests the service counted and the cached policy.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/settings/pix_cadastro/view/pix_cadastro_policy_settings_screen.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using Screen = PixCadastroPolicySettingsScreen;

namespace {

const QString kPolicyPath = u"/api/pix-cadastro-policy"_s;
// In each pair the first flag is accept-without and the second is warn. The values differ from the
// defaults, so a cache check can tell which of the two policies was kept.
const PixCadastroPolicy kStrictPolicy{.endereco = {false, false}, .foto = {true, true}, .documento = {false, false}};

class PixCadastroPolicyScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"1005"_s, u"KEY-1"_s);
        // Registering the same method and path again replaces this reply, which is how the
        // refused-save test gets its 500.
        service.on(u"PUT"_s, kPolicyPath, FakeReply::json(QJsonObject{{"ok", true}}));
        signIn(u"Gerente"_s);
    }
    void TearDown() override {
        // The window owns the screen, so the raw pointer is cleared before the window deletes it.
        // Events are pumped before the base teardown runs.
        screen = nullptr;
        window.reset();
        pumpEvents();
        ServiceTestFixture::TearDown();
    }

    // Sets the auth state directly, with no login request. A second call replaces the user from
    // SetUp, so a test can switch role before opening the screen.
    static void signIn(const QString &privilegio) {
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = UserAccount{.userId = 7, .usuarioLogin = u"ana"_s, .privilegio = privilegio};
        AppScope::root().get<AuthController>().setState(state);
    }

    // The ASSERT macros return only from this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void open() {
        window = std::make_unique<QWidget>();
        window->resize(800, 900);
        auto *layout = new QVBoxLayout(window.get());
        screen = new Screen(window.get());
        layout->addWidget(screen);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    }

    // Because of the "or", a false result proves that both buttons are off, while a true one
    // proves only that at least one is on.
    bool saveEnabled() const { return screen->titleSaveButton()->isEnabled() || screen->bottomSaveButton()->isEnabled(); }

    std::unique_ptr<QWidget> window;
    Screen *screen = nullptr;
};

}  // namespace

TEST_F(PixCadastroPolicyScreenTest, AFailedReadKeepsTheStoredPolicyInForceAndSavingOff) {
    PixCadastroPolicyCache::store(kStrictPolicy);
    service.on(u"GET"_s, kPolicyPath, FakeReply::json(QJsonObject{{"error", "indisponivel"}}, 500));
    ASSERT_NO_FATAL_FAILURE(open());

    EXPECT_EQ(screen->editedPolicy(), kStrictPolicy);
    EXPECT_FALSE(screen->aceitarSemSwitch(Screen::endereco)->isChecked());
    EXPECT_TRUE(screen->avisarSwitch(Screen::foto)->isChecked());
    EXPECT_EQ(PixCadastroPolicyCache::lastKnown(), kStrictPolicy) << "the defaults never replace the known policy";
    EXPECT_EQ(screen->errorText(), Screen::kReadFailedKnown);
    EXPECT_FALSE(saveEnabled());
    // Calls save() directly, past the disabled buttons, to show that the method itself refuses
    // while no read has succeeded.
    EXPECT_FALSE(runTask(screen->save()));
    EXPECT_EQ(service.count(u"PUT"_s, kPolicyPath), 0);

    // A later read that answers makes the screen editable.
    service.on(u"GET"_s, kPolicyPath, FakeReply::json(QJsonObject{{"policy", QJsonObject{{"aceitar_sem_endereco", true}}}}));
    click(findButton(screen, Screen::kReload));
    ASSERT_TRUE(waitUntil([this] { return !screen->isLoading() && saveEnabled(); }));
    // The reply named only aceitar_sem_endereco, so equality with the defaults shows that absent
    // keys take default values and not those of the strict policy held before.
    EXPECT_EQ(PixCadastroPolicyCache::lastKnown(), PixCadastroPolicy::defaults());
    EXPECT_FALSE(screen->errorText().has_value());
}

TEST_F(PixCadastroPolicyScreenTest, WithoutAnyKnownPolicyAFailedReadWarnsAndCachesNothing) {
    service.on(u"GET"_s, kPolicyPath, FakeReply::empty(503));
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(screen->errorText(), Screen::kReadFailedNone);
    EXPECT_FALSE(PixCadastroPolicyCache::isLoaded());
    EXPECT_FALSE(saveEnabled());
    EXPECT_FALSE(screen->isPixDirty());
}

TEST_F(PixCadastroPolicyScreenTest, AUserWhoIsNeitherMasterNorManagerSendsNothing) {
    signIn(u"Balanceiro"_s);
    service.on(u"GET"_s, kPolicyPath, FakeReply::json(kStrictPolicy.toApiPayload()));
    ASSERT_NO_FATAL_FAILURE(open());
    // The policy that was read has this switch off, so one click turns it on and makes the form
    // dirty.
    click(screen->aceitarSemSwitch(Screen::endereco));
    ASSERT_TRUE(screen->isPixDirty());
    click(screen->bottomSaveButton());
    ASSERT_TRUE(waitUntil([this] { return screen->errorText() == Screen::kNotPrivileged; }));
    EXPECT_TRUE(findLabel(screen, Screen::kNotPrivileged)->isVisible());
    EXPECT_EQ(service.count(u"PUT"_s, kPolicyPath), 0);
    EXPECT_TRUE(screen->aceitarSemSwitch(Screen::endereco)->isChecked()) << "the edit stays on screen";
    EXPECT_EQ(PixCadastroPolicyCache::lastKnown(), kStrictPolicy);
}

TEST_F(PixCadastroPolicyScreenTest, AManagerSavesTheFlatPolicyAndTheWarningSurvivesTurningAcceptOff) {
    service.on(u"GET"_s, kPolicyPath, FakeReply::json(PixCadastroPolicy::defaults().toApiPayload()));
    ASSERT_NO_FATAL_FAILURE(open());
    // The warning is switched on first, because its switch is disabled once accept is off.
    click(screen->avisarSwitch(Screen::documento));
    click(screen->aceitarSemSwitch(Screen::documento));
    EXPECT_FALSE(screen->avisarSwitch(Screen::documento)->isEnabled());
    // Two clicks cancel out: foto goes off and on again, so it must be saved with its default
    // values.
    click(screen->aceitarSemSwitch(Screen::foto));
    click(screen->aceitarSemSwitch(Screen::foto));
    ASSERT_TRUE(screen->isPixDirty());

    ASSERT_TRUE(runTask(screen->save()));
    const PixCadastroPolicy expected{.endereco = {}, .foto = {}, .documento = {false, true}};
    // Whole objects are compared, so a missing or an extra key in the request body fails too.
    EXPECT_EQ(service.lastRequest(u"PUT"_s, kPolicyPath).json().toObject(), expected.toApiPayload());
    EXPECT_EQ(PixCadastroPolicyCache::lastKnown(), expected);
    EXPECT_FALSE(screen->isPixDirty());
}

TEST_F(PixCadastroPolicyScreenTest, ARefusedSaveKeepsTheEditAndSaysSo) {
    service.on(u"GET"_s, kPolicyPath, FakeReply::json(PixCadastroPolicy::defaults().toApiPayload()));
    service.on(u"PUT"_s, kPolicyPath, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    ASSERT_NO_FATAL_FAILURE(open());
    click(screen->aceitarSemSwitch(Screen::endereco));
    EXPECT_FALSE(runTask(screen->save()));
    EXPECT_EQ(screen->errorText(), Screen::kSaveFailed);
    EXPECT_TRUE(screen->isPixDirty());
    // The cache still holds what the GET returned; an edit reaches it only after the service
    // accepts the PUT.
    EXPECT_EQ(PixCadastroPolicyCache::lastKnown(), PixCadastroPolicy::defaults());
}
