/*
 * Drives the theme settings screen with clicks and keys sent through a real window, then checks
 * the theme controller, the secure store and the widgets against each other. Each test first calls
 * open(), which signs a user in, builds the screen and waits until the stored start screen is
 * loaded. The theme settings and the start screen are kept under separate keys of the store, so
 * the tests read them with separate helpers. Writes to the store may land after the click, which
 * is why several checks poll with waitUntil.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "widget_helpers.h"

#include "core/storage/secure_store.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/settings/theme/state/theme_customization_texts.h"
#include "presentation/features/settings/theme/view/theme_customization_settings_screen.h"
#include "presentation/widgets/form_text_field.h"
#include "utils/preferences/home_screen_preferences.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using ThemeText = ThemeCustomizationTexts;

namespace {

// A click where the widget is, once scrolled into view.
void themeClickShown(QWidget *widget) {
    // The click is delivered at a position in the window, so a widget scrolled out of sight would
    // not receive it.
    scrollIntoView(widget);
    clickThroughWindow(widget);
}

UserAccount themeScreenUser(const QString &role) {
    UserAccount account;
    account.userId = 7;
    account.usuarioLogin = QStringLiteral("carla");
    account.privilegio = role;
    return account;
}

// The record the theme keeps in the secure store, as stored.
QJsonObject themeScreenStoredRecord() {
    // A missing record comes back as an empty object, so a later lookup gives 0 or an empty string
    // and the comparison fails plainly instead of crashing.
    const std::optional<QString> raw = SecureStore::instance().read(ThemePreferences::kStorageKey);
    return raw ? QJsonDocument::fromJson(raw->toUtf8()).object() : QJsonObject();
}

std::optional<QString> themeScreenStoredHome() { return SecureStore::instance().read(HomeScreenPreferences::kStorageKey); }

class ThemeSettingsScreenTest : public ::testing::Test {
protected:
    // Dialogs still open are closed before their window is destroyed; the restart test, for one,
    // ends with the colour dialog showing. The last pumpEvents lets work queued by the closing run
    // before the next test starts.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        window.reset();
        pumpEvents();
    }

    void open(const QString &role = QStringLiteral("master")) {
        // The session is in place before the screen is built, so the first layout already follows
        // the role, for instance when it decides whether to show the dashboard entry.
        AuthState session;
        session.status = AuthStatus::authenticated;
        session.user = themeScreenUser(role);
        AppScope::root().get<AuthController>().setState(session);
        screen = new ThemeCustomizationSettingsScreen;
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(900, 1100);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The start screen is loaded asynchronously; without this wait a test could check the
        // entries before the stored one is selected.
        ASSERT_TRUE(waitUntil([this] { return screen->isHomeLoaded(); }));
    }

    // Opens the colour dialog, types the text over what it shows and applies.
    QuarvDialogRoute *applyColor(const QString &text) {
        // An accepted colour may already have closed the route when this returns, so callers in
        // that case only test the pointer for null. The test for refused colours puts it in a
        // QPointer before using it further.
        themeClickShown(screen->customColorButton());
        QuarvDialogRoute *route = waitForRoute(ThemeText::kColorTitle);
        if (!route) {
            ADD_FAILURE() << "the colour dialog did not open";
            return nullptr;
        }
        auto *edit = route->findChild<QLineEdit *>(QStringLiteral("themeCustomColorEdit"));
        // Keys typed through the window go to the focused widget, so typing before the field has
        // focus would lose them. selectAll then makes the text replace the seed shown instead of
        // being added to it.
        EXPECT_TRUE(waitUntil([edit] { return edit->hasFocus(); }));
        edit->selectAll();
        typeThroughWindow(route, text);
        themeClickShown(findButton(route, ThemeText::kColorApply));
        pumpEvents();
        return route;
    }

    ThemeController &controller() { return themeControllerProvider(); }

    std::unique_ptr<RoutedWindow> window;
    ThemeCustomizationSettingsScreen *screen = nullptr;
};

}  // namespace

TEST_F(ThemeSettingsScreenTest, AnAcceptedColourBecomesTheCustomSeedAndIsStored) {
    open();
    QuarvDialogRoute *route = applyColor(QStringLiteral("ff00e676"));
    ASSERT_TRUE(route);
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    EXPECT_EQ(controller().state().preset, AppThemePreset::personalizado);
    EXPECT_EQ(controller().state().seedColor, 0xFF00E676u);
    const QJsonObject stored = themeScreenStoredRecord();
    EXPECT_EQ(stored.value(QStringLiteral("seedColor")).toDouble(), 4278249078.0);
    EXPECT_EQ(stored.value(QStringLiteral("preset")).toString(), QStringLiteral("personalizado"));

    // Custom: no chip is selected and the line says so; a chip gives its seed back.
    for (AppThemePreset preset : {AppThemePreset::padrao, AppThemePreset::verde, AppThemePreset::magenta}) {
        EXPECT_FALSE(screen->presetChip(preset)->isChecked());
    }
    EXPECT_TRUE(findLabel(screen, ThemeText::kCustomActive)->isVisible());
    // Choosing a chip replaces both the preset and the seed, so nothing of the custom colour
    // remains in the state.
    themeClickShown(screen->presetChip(AppThemePreset::roxo));
    EXPECT_EQ(controller().state().preset, AppThemePreset::roxo);
    EXPECT_EQ(controller().state().seedColor, 0xFFD500F9u);
    EXPECT_TRUE(screen->presetChip(AppThemePreset::roxo)->isChecked());
    EXPECT_FALSE(findLabel(screen, ThemeText::kCustomActive)->isVisible());
}

TEST_F(ThemeSettingsScreenTest, ARefusedColourKeepsTheDialogOpenWithItsMessage) {
    open();
    // The whole settings value is kept for comparison, so a refused colour that altered any
    // compared field, not just the seed, would be noticed.
    const ThemeSettings before = controller().state();
    struct Case {
        QString text;
        QString message;
    };
    const Case cases[] = {{QStringLiteral("0057B8"), ThemeText::kColorNeedsEight},
                          {QStringLiteral("FF0057BG"), ThemeText::kColorInvalid}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // If the dialog closed and was deleted after all, the QPointer becomes null and the
        // assertion stops the test before the route is used.
        QPointer<QuarvDialogRoute> route = applyColor(c.text);
        ASSERT_TRUE(route);
        EXPECT_TRUE(stillOpen(route));
        auto *field = route->findChild<FormTextField *>(QStringLiteral("themeCustomColorField"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->errorText(), c.message);
        EXPECT_TRUE(findLabel(route, c.message));
        EXPECT_EQ(controller().state(), before);
        // Each case closes its own dialog and waits until none is visible, so the next applyColor
        // finds the new one and not this one.
        themeClickShown(findButton(route, ThemeText::kColorCancel));
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    }
    EXPECT_EQ(controller().state(), before);
}

// "000057B8" is what one types to pad "0057B8": the look stays opaque, now and
// once the program starts again over the same store.
TEST_F(ThemeSettingsScreenTest, AColourTypedWithAlphaZeroGivesAnOpaqueAccentAlsoAfterARestart) {
    open();
    ASSERT_TRUE(applyColor(QStringLiteral("000057B8")));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    // The typed alpha 00 becomes FF before the seed is kept: 000057B8 turns into 0xFF0057B8, which
    // is 4278212536 in the stored record. The opaque value is therefore what gets saved, not a
    // correction made only when drawing.
    EXPECT_EQ(controller().state().seedColor, 0xFF0057B8u);
    EXPECT_EQ(themeScreenStoredRecord().value(QStringLiteral("seedColor")).toDouble(), 4278212536.0);
    const ThemeData theme = AppTheme::resolve(controller().state(), Brightness::light);
    EXPECT_EQ(theme.colors.primary.alpha(), 255);

    // The window goes first because its screen works on the state that the restart replaces. The
    // controller must then be fetched anew, as a reference taken earlier would belong to the old
    // state.
    window.reset();
    restartApplicationState();
    ThemeController &again = themeControllerProvider();
    // A new controller starts from the defaults and takes up the stored record later. Waiting for
    // the custom preset shows that the load has finished before the seed is checked.
    ASSERT_TRUE(waitUntil([&again] { return again.state().preset == AppThemePreset::personalizado; }));
    EXPECT_EQ(again.state().seedColor, 0xFF0057B8u);
    EXPECT_EQ(AppTheme::resolve(again.state(), Brightness::dark).colors.primary.alpha(), 255);
    // The dialog starts from the opaque seed.
    open();
    themeClickShown(screen->customColorButton());
    QuarvDialogRoute *route = waitForRoute(ThemeText::kColorTitle);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->findChild<QLineEdit *>(QStringLiteral("themeCustomColorEdit"))->text(), QStringLiteral("FF0057B8"));
}

TEST_F(ThemeSettingsScreenTest, RestoringDefaultsAlsoPutsTheStartScreenBackOnOperations) {
    open();
    // Every setting checked below is first moved away from its default, otherwise the restore
    // could pass without doing anything. The wait makes sure that this write is stored before the
    // restore writes its own value.
    themeClickShown(screen->homeEntry(AppHomeScreen::pedidos));
    ASSERT_TRUE(waitUntil([] { return themeScreenStoredHome() == QStringLiteral("pedidos"); }));
    themeClickShown(screen->presetChip(AppThemePreset::laranja));
    themeClickShown(screen->modeButton(ThemeMode::dark));
    themeClickShown(screen->motionSwitch());
    ASSERT_TRUE(controller().state().reducedMotion);

    themeClickShown(screen->restoreButton());
    ASSERT_TRUE(waitUntil([] { return themeScreenStoredHome() == QStringLiteral("operacoes"); }));
    // Equality with a default-constructed ThemeSettings covers the theme fields together; the
    // start screen is not among them and is checked on its own.
    EXPECT_EQ(controller().state(), ThemeSettings{});
    EXPECT_EQ(screen->home(), AppHomeScreen::operacoes);
    EXPECT_TRUE(screen->homeEntry(AppHomeScreen::operacoes)->isChecked());
    EXPECT_TRUE(screen->modeButton(ThemeMode::system)->isChecked());
    EXPECT_TRUE(screen->presetChip(AppThemePreset::padrao)->isChecked());
    EXPECT_FALSE(screen->motionSwitch()->isChecked());
}

TEST_F(ThemeSettingsScreenTest, DashboardIsOfferedOnlyToUsersAllowedToOpenIt) {
    // Saved before open(), so the screen loads a start screen that this role may not use.
    runTask(HomeScreenPreferences::save(AppHomeScreen::dashboard));
    open(QStringLiteral("usuario"));
    EXPECT_FALSE(screen->homeEntry(AppHomeScreen::dashboard)->isVisible());
    // The stored dashboard is not theirs to open: no entry is selected.
    for (AppHomeScreen home : {AppHomeScreen::operacoes, AppHomeScreen::pedidos, AppHomeScreen::balanceiro,
                               AppHomeScreen::financeiro}) {
        EXPECT_TRUE(screen->homeEntry(home)->isVisible());
        EXPECT_FALSE(screen->homeEntry(home)->isChecked());
    }

    // A manager may, and the session's change shows at once.
    AuthState session = AppScope::root().get<AuthController>().state();
    session.user = themeScreenUser(QStringLiteral("gerente"));
    AppScope::root().get<AuthController>().setState(session);
    EXPECT_TRUE(screen->homeEntry(AppHomeScreen::dashboard)->isVisible());
    EXPECT_TRUE(screen->homeEntry(AppHomeScreen::dashboard)->isChecked());
}

TEST_F(ThemeSettingsScreenTest, TheBlackAndWhiteLookTurnsOffThePresetsAndTheContrastUntilItIsOff) {
    open();
    // Contrast is switched on before the black and white look, so the test can tell a value that
    // is kept but disabled from one that was reset.
    themeClickShown(screen->contrastSwitch());
    ASSERT_TRUE(controller().state().highContrast);
    themeClickShown(screen->monochromeSwitch());
    ASSERT_TRUE(controller().state().monochromeVisual);

    EXPECT_TRUE(findLabel(screen, ThemeText::kLookDisabled)->isVisible());
    EXPECT_FALSE(screen->customColorButton()->isEnabled());
    EXPECT_FALSE(screen->presetChip(AppThemePreset::verde)->isEnabled());
    EXPECT_FALSE(screen->contrastSwitch()->isEnabled());
    EXPECT_TRUE(screen->contrastSwitch()->isChecked());  // its stored value still shows
    EXPECT_TRUE(findLabel(screen, ThemeText::kContrastUnavailable));
    // A click on a dimmed chip changes nothing.
    themeClickShown(screen->presetChip(AppThemePreset::verde));
    EXPECT_EQ(controller().state().preset, AppThemePreset::padrao);

    // Contrast is enabled and still on after this single click: the black and white look only
    // blocked the switch and did not clear its value.
    themeClickShown(screen->monochromeSwitch());
    EXPECT_FALSE(controller().state().monochromeVisual);
    EXPECT_TRUE(screen->customColorButton()->isEnabled());
    EXPECT_TRUE(screen->contrastSwitch()->isEnabled());
    EXPECT_TRUE(screen->contrastSwitch()->isChecked());
    EXPECT_FALSE(findLabel(screen, ThemeText::kLookDisabled)->isVisible());
    EXPECT_TRUE(findLabel(screen, ThemeText::kContrastText));
}
