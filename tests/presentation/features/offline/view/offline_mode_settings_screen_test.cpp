/*
 * Works the offline settings screen from the outside: a card on the settings hub is clicked, the
 * pushed page is fetched from the router, and fields and buttons are found by object name. Saves
 * and refreshes answer in a status line, and tests wait for it before they look at the stores.
 * Passwords and the restricted flag sit in an in-memory secure store whose write counter shows
 * that a refusal wrote nothing; the catalogue copy is read back from the offline database. Seeded
 * data and scope overrides must be in place before openFromHub().
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "recording_pdf_printer.h"
#include "recording_raw_printer.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "offline/offline_catalog_fake.h"
#include "offline/offline_test_support.h"

#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/view/offline_mode_settings_screen.h"
#include "presentation/features/offline/view/offline_prices_sync_screen.h"
#include "presentation/features/offline/widgets/offline_pending_notification_source.h"
#include "presentation/features/settings/view/settings_screen.h"
#include "presentation/features/settings/widgets/settings_shortcut_card.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/notifications/notification_bell.h"
#include "services/printing/pdf_printer.h"
#include "services/printing/raw_printer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using SettingsTexts = OfflineModeSettingsTexts;
using Restricted = OfflineRestrictedSettingsStore;

// Grants every permission asked for, so the bell appears on the screen and the queue test can
// click it.
class SettingsBellAllowed : public NotificationAccess {
public:
    bool canShowNotificationBell() const override { return true; }
    bool has(const QString &) const override { return true; }
};

// The purchase price keeps its default, as the queue test hands the price to setOverride() itself.
OfflineMaterialRow settingsMaterial(qint64 id, QString code) {
    OfflineMaterialRow row;
    row.materialId = id;
    row.code = std::move(code);
    row.name = QStringLiteral("Cobre");
    row.unit = QStringLiteral("kg");
    return row;
}

// The settings hub in a routed window, its "Modo offline" card opened as a
// person opens it; the fake service answers the catalogue copy.
class OfflineModeSettingsScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1007", "key-9");
        // These four go into the scope before any widget exists to ask for them. The bell needs
        // the last two: leave to be shown, and a source for its pending count.
        putInScope<RawPrinter, RecordingRawPrinter>();
        putInScope<PdfPrinter, RecordingPdfPrinter>();
        AppScope::root().overrideInstance<NotificationAccess>(std::make_shared<SettingsBellAllowed>());
        AppScope::root().overrideInstance<OfflinePendingSource>(std::make_shared<OfflineStorePendingSource>());
        // An engaged outer optional holding an empty one means "there is no default password". The
        // plain nullopt in TearDown() means "no override", so the two calls are not
        // interchangeable.
        OfflinePasswordStore::overrideDefaultOfflinePassword(std::optional<QString>());
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        window.reset();
        pumpEvents();
        // The override is static state that outlives the fixture; left in place, later tests would
        // run without a default password.
        OfflinePasswordStore::overrideDefaultOfflinePassword(std::nullopt);
    }

    // Null as long as the page on top is not a FullPageRoute, for instance before the push has
    // happened. qobject_cast accepts null, so callers can poll this.
    QWidget *pushedPage() const {
        auto *route = qobject_cast<FullPageRoute *>(window->router().currentPage());
        return route ? route->page() : nullptr;
    }

    // Returns once the screen has loaded, so whatever a test stored beforehand is what the screen
    // starts from. On failure screen may still be null, hence the ASSERT_NO_FATAL_FAILURE around
    // the calls.
    void openFromHub() {
        hub = new SettingsScreen(false, nullptr);
        window = std::make_unique<RoutedWindow>(hub);
        window->resize(1000, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pumpEvents();
        SettingsShortcutCard *card = nullptr;
        // Found by title, so the order of the cards does not matter. The loop has no break: of two
        // cards with the same title the last would be taken.
        for (SettingsShortcutCard *c : hub->cards(0)) {
            if (c->title() == SettingsTexts::kTitle) {
                card = c;
            }
        }
        ASSERT_TRUE(card);
        // A card outside the visible part would not receive the click. The event round lets the
        // scrolling take effect first.
        hub->findChild<QScrollArea *>(QStringLiteral("settingsOperationsTab"))->ensureWidgetVisible(card);
        pumpEvents();
        clickThroughWindow(card);
        // Two waits, because the page is pushed first and loads afterwards, and isLoading() can
        // only be asked once the page exists.
        ASSERT_TRUE(waitUntil([this] { return qobject_cast<OfflineModeSettingsScreen *>(pushedPage()) != nullptr; }));
        screen = qobject_cast<OfflineModeSettingsScreen *>(pushedPage());
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    }

    QLineEdit *field(const char *name) const { return screen->findChild<QLineEdit *>(QLatin1String(name)); }
    // Needs a label of that name to exist, as the result of the search is dereferenced; field()
    // hands its result back unchecked.
    QString text(const char *name) const { return screen->findChild<QLabel *>(QLatin1String(name))->text(); }

    // Types into a field as a person does: a click on it, then the keys.
    void fill(const char *name, const QString &value) {
        // Replaces the content instead of adding to it. For an empty value the deletion is the
        // whole job, which is how the refusal cases get a blank field. The keys go to the window
        // and reach whatever has the focus, so the click must come first.
        QLineEdit *edit = field(name);
        scrollIntoView(edit);
        clickThroughWindow(edit);
        pressKeyThroughWindow(window.get(), Qt::Key_A, Qt::ControlModifier);
        pressKeyThroughWindow(window.get(), Qt::Key_Delete);
        if (!value.isEmpty()) {
            typeThroughWindow(window.get(), value);
        }
    }

    // Searches for a plain QWidget, so it serves the switch, the buttons and the queue cards
    // alike. It does not wait for the outcome; the caller has to.
    void press(const char *name) {
        QWidget *button = screen->findChild<QWidget *>(QLatin1String(name));
        scrollIntoView(button);
        clickThroughWindow(button);
    }

    // Comparing optionals means that "no status yet" never matches. Only the current status is
    // looked at, so a text still standing from an earlier step would match as well.
    bool waitForStatus(const QString &expected) {
        return waitUntil([&] { return screen->status() == std::optional<QString>(expected); });
    }

    // A cast to a reference throws std::bad_cast when another kind of store is installed, so a
    // test stops there instead of writing to it.
    InMemorySecureStore &secure() { return dynamic_cast<InMemorySecureStore &>(SecureStore::instance()); }

    std::unique_ptr<RoutedWindow> window;
    // A plain pointer, used only while the window is up. The screen below is a QPointer because
    // pages come and go during a test.
    SettingsScreen *hub = nullptr;
    QPointer<OfflineModeSettingsScreen> screen;
};

// Two refusals, then two accepted saves, all on one form. Each press on the switch flips the state
// left by the step before, so no step can be moved or dropped on its own.
TEST_F(OfflineModeSettingsScreenTest, TheRestrictedReceiptFormRefusesWithoutWritingAndSavesAValidPassword) {
    ASSERT_NO_FATAL_FAILURE(openFromHub());
    EXPECT_EQ(text("offlineSettingsRevealNote"), SettingsTexts::kRevealOptional);

    // On, no reveal password stored, both fields empty.
    press("offlineSettingsRestrictedSwitch");
    // The switch changes the form and its note at once, the store only with a save. That is why
    // the screen is asked here and the store after the button.
    EXPECT_TRUE(screen->isRestricted());
    EXPECT_EQ(text("offlineSettingsRevealNote"), SettingsTexts::kRevealRequired);
    press("offlineSettingsSaveRestricted");
    ASSERT_TRUE(waitForStatus(
        QStringLiteral("Com o modo offline restrito ligado, defina a senha para exibir o cupom na pagina.")));
    EXPECT_FALSE(Restricted().isRestricted()) << "the stored flag stays off";
    // The key must be absent, not "0": a refused save writes nothing.
    EXPECT_EQ(secure().read(Restricted::kRestrictedModeKey), std::nullopt);

    // Off, a 3-character password: refused, nothing written, the fields kept.
    press("offlineSettingsRestrictedSwitch");
    // Switched off, the form needs no password, yet a typed one is still checked. With both fields
    // empty this save would go through, as the last step shows.
    fill("offlineSettingsRevealPassword", "abc");
    fill("offlineSettingsRevealConfirm", "abc");
    // Counted right before the press, so a difference could only come from this save.
    const int writes = secure().writeCount();
    press("offlineSettingsSaveRestricted");
    ASSERT_TRUE(waitForStatus(Restricted::kRevealTooShortMessage));
    EXPECT_EQ(secure().writeCount(), writes);
    EXPECT_EQ(field("offlineSettingsRevealPassword")->text(), "abc");

    // On, with blanks around the password only: both are trimmed and stored.
    press("offlineSettingsRestrictedSwitch");
    // The blanks are in one field only, so the pair matches only when trimming comes before the
    // comparison. What remains is "Cupom#2026", exactly 10 characters.
    fill("offlineSettingsRevealPassword", "  Cupom#2026 ");
    fill("offlineSettingsRevealConfirm", "Cupom#2026");
    press("offlineSettingsSaveRestricted");
    ASSERT_TRUE(waitForStatus(SettingsTexts::kRestrictedSavedOn));
    EXPECT_TRUE(Restricted().isRestricted());
    EXPECT_EQ(Restricted().getRevealPassword(), QStringLiteral("Cupom#2026"));
    // An accepted save empties the fields, while the refused "abc" above stayed in its field.
    EXPECT_TRUE(field("offlineSettingsRevealPassword")->text().isEmpty());
    EXPECT_EQ(text("offlineSettingsRevealNote"), SettingsTexts::kRevealSet);

    // Off with empty fields: only the flag, the password kept.
    press("offlineSettingsRestrictedSwitch");
    // No offline password is stored in this test, so the mode goes off without asking for the
    // current one.
    press("offlineSettingsSaveRestricted");
    ASSERT_TRUE(waitForStatus(SettingsTexts::kRestrictedSavedOff));
    // Off is written as "0" and the key stays, which differs from the untouched store after the
    // first refusal.
    EXPECT_EQ(secure().read(Restricted::kRestrictedModeKey), QStringLiteral("0"));
    EXPECT_EQ(Restricted().getRevealPassword(), QStringLiteral("Cupom#2026"));
}

TEST_F(OfflineModeSettingsScreenTest, AGuessableRevealPasswordIsRefusedWithTheRule) {
    ASSERT_NO_FATAL_FAILURE(openFromHub());
    // Pressed once for the whole test: refusals leave the switch on, so the accepted save at the
    // end stores the mode as on. The write count taken next covers all four refusals too.
    press("offlineSettingsRestrictedSwitch");
    const int writes = secure().writeCount();
    // "4821" is short and has no letter, "patio2026" has both kinds but only 9 characters,
    // "sucatabonita" has 12 but no digit, and "4821337790" has 10 but no letter.
    for (const char *typed : {"4821", "patio2026", "sucatabonita", "4821337790"}) {
        SCOPED_TRACE(typed);
        fill("offlineSettingsRevealPassword", QString::fromUtf8(typed));
        fill("offlineSettingsRevealConfirm", QString::fromUtf8(typed));
        press("offlineSettingsSaveRestricted");
        ASSERT_TRUE(waitForStatus(
            QStringLiteral("A senha de revelação deve ter pelo menos 10 caracteres, com letras e números.")));
        EXPECT_EQ(secure().writeCount(), writes) << "nothing written, the switch included";
        EXPECT_FALSE(Restricted().isRestricted());
    }
    fill("offlineSettingsRevealPassword", "Patio-4821-x");
    fill("offlineSettingsRevealConfirm", "Patio-4821-x");
    press("offlineSettingsSaveRestricted");
    ASSERT_TRUE(waitForStatus(SettingsTexts::kRestrictedSavedOn));
    EXPECT_EQ(Restricted().getRevealPassword(), QStringLiteral("Patio-4821-x"));
}

TEST_F(OfflineModeSettingsScreenTest, AStoredWeakRevealPasswordIsNamedOnTheCard) {
    // Written straight into the store, since the form refuses "4821". The screen has to judge a
    // password it has read, not one typed into it, so both keys are set before it loads.
    secure().write(Restricted::kRevealPasswordKey, QStringLiteral("4821"));
    secure().write(Restricted::kRestrictedModeKey, QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(openFromHub());
    EXPECT_TRUE(screen->revealPasswordIsWeak());
    EXPECT_EQ(text("offlineSettingsRevealNote"), SettingsTexts::kRevealWeak);
}

TEST_F(OfflineModeSettingsScreenTest, ChangingTheOfflinePasswordAsksForTheCurrentOne) {
    // Stored before the screen opens, so that it loads with a password already set and shows the
    // field for the current one.
    runTask(OfflinePasswordStore::setPassword(QStringLiteral("patio-offline")));
    ASSERT_NO_FATAL_FAILURE(openFromHub());
    ASSERT_TRUE(field("offlineSettingsCurrentPassword")->isVisible());
    // Filled once: both refusals keep the new password in its fields, and only the current one
    // changes between attempts.
    fill("offlineSettingsNewPassword", "nova-senha");
    fill("offlineSettingsConfirmPassword", "nova-senha");

    const struct {
        const char *current;
        QString status;
    } refusals[] = {
        {"", OfflinePasswordStore::kCurrentRequiredMessage},
        {"patio-errada", OfflinePasswordStore::kCurrentWrongMessage},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.current);
        fill("offlineSettingsCurrentPassword", QString::fromUtf8(r.current));
        press("offlineSettingsSavePassword");
        ASSERT_TRUE(waitForStatus(r.status));
        EXPECT_TRUE(runTask(OfflinePasswordStore::verify(QStringLiteral("patio-offline")))) << "unchanged";
    }

    fill("offlineSettingsCurrentPassword", "patio-offline");
    press("offlineSettingsSavePassword");
    ASSERT_TRUE(waitForStatus(SettingsTexts::kPasswordSaved));
    EXPECT_TRUE(field("offlineSettingsCurrentPassword")->text().isEmpty());
    EXPECT_TRUE(runTask(OfflinePasswordStore::verify(QStringLiteral("nova-senha"))));
    // The new password passing would not show by itself that the old one has stopped working.
    EXPECT_FALSE(runTask(OfflinePasswordStore::verify(QStringLiteral("patio-offline"))));
}

// What is asked for is the offline password, not the reveal password being replaced, and it goes
// into a field of the restricted card itself. State carries over between the steps: three presses
// take the switch off, on and off again.
TEST_F(OfflineModeSettingsScreenTest, ReplacingTheRevealPasswordOrSwitchingTheRestrictedModeOffAsksForTheCurrentOne) {
    runTask(OfflinePasswordStore::setPassword(QStringLiteral("patio-offline")));
    // Password, confirmation and switch state, saved past the screen so that it opens with the
    // mode on.
    runTask(Restricted().save(QStringLiteral("Cupom#2026"), QStringLiteral("Cupom#2026"), true));
    ASSERT_NO_FATAL_FAILURE(openFromHub());
    ASSERT_TRUE(screen->isRestricted());
    ASSERT_TRUE(field("offlineSettingsRestrictedCurrentPassword")->isVisible());

    // The switch off, with no current password and then a wrong one: refused, still on.
    press("offlineSettingsRestrictedSwitch");
    ASSERT_FALSE(screen->isRestricted());
    press("offlineSettingsSaveRestricted");
    ASSERT_TRUE(waitForStatus(OfflinePasswordStore::kCurrentRequiredMessage));
    fill("offlineSettingsRestrictedCurrentPassword", "patio-errada");
    press("offlineSettingsSaveRestricted");
    ASSERT_TRUE(waitForStatus(OfflinePasswordStore::kCurrentWrongMessage));
    // Asked of the store, because the switch on the screen already reads off at this point.
    EXPECT_TRUE(Restricted().isRestricted());

    // A new reveal password with the switch back on, the wrong current one: refused, the old one kept.
    press("offlineSettingsRestrictedSwitch");
    // The wrong current password is not typed again: the refusal before kept it in its field. An
    // empty field would give the "required" message instead.
    fill("offlineSettingsRevealPassword", "Cupom#2027");
    fill("offlineSettingsRevealConfirm", "Cupom#2027");
    press("offlineSettingsSaveRestricted");
    ASSERT_TRUE(waitForStatus(OfflinePasswordStore::kCurrentWrongMessage));
    EXPECT_EQ(Restricted().getRevealPassword(), QStringLiteral("Cupom#2026"));

    // The right one: the new reveal password, then the switch off.
    fill("offlineSettingsRestrictedCurrentPassword", "patio-offline");
    press("offlineSettingsSaveRestricted");
    ASSERT_TRUE(waitForStatus(SettingsTexts::kRestrictedSavedOn));
    EXPECT_EQ(Restricted().getRevealPassword(), QStringLiteral("Cupom#2027"));
    EXPECT_TRUE(field("offlineSettingsRestrictedCurrentPassword")->text().isEmpty());
    press("offlineSettingsRestrictedSwitch");
    // The accepted save emptied this field, so the next save needs the password typed anew.
    fill("offlineSettingsRestrictedCurrentPassword", "patio-offline");
    press("offlineSettingsSaveRestricted");
    ASSERT_TRUE(waitForStatus(SettingsTexts::kRestrictedSavedOff));
    EXPECT_FALSE(Restricted().isRestricted());
}

TEST_F(OfflineModeSettingsScreenTest, TheOfflinePasswordIsComparedAsTypedAndStoredTrimmed) {
    ASSERT_NO_FATAL_FAILURE(openFromHub());
    // Nothing is stored and SetUp() has ruled out a default, which is the case this note is for.
    // It is also why the saves below go through without a current password.
    EXPECT_FALSE(screen->hasPassword());
    EXPECT_EQ(text("offlineSettingsPasswordNote"), SettingsTexts::kNoPasswordWithoutDefault)
        << "without a configured default the first offline entry creates the password";

    struct Case {
        const char *typed;
        const char *confirmation;
        QString status;
    };
    // "abcd" and "abcd " would match once trimmed, so this refusal shows that the raw texts are
    // compared, unlike the reveal password. The empty pair is equal and gets past the comparison;
    // the minimum of 4 characters stops it.
    const Case refusals[] = {
        {"abcd", "abcd ", QStringLiteral("As senhas não coincidem.")},
        {"", "", QStringLiteral("A senha offline deve ter pelo menos 4 caracteres.")},
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.typed);
        fill("offlineSettingsNewPassword", QString::fromUtf8(c.typed));
        fill("offlineSettingsConfirmPassword", QString::fromUtf8(c.confirmation));
        press("offlineSettingsSavePassword");
        ASSERT_TRUE(waitForStatus(c.status));
        EXPECT_FALSE(OfflinePasswordStore::hasPassword());
    }

    // Equal blanks on both sides pass the comparison, and verify() then accepts the password
    // without them.
    fill("offlineSettingsNewPassword", " nova-senha ");
    fill("offlineSettingsConfirmPassword", " nova-senha ");
    press("offlineSettingsSavePassword");
    ASSERT_TRUE(waitForStatus(QStringLiteral("Senha offline salva.")));
    EXPECT_TRUE(screen->hasPassword());
    EXPECT_TRUE(field("offlineSettingsNewPassword")->text().isEmpty());
    EXPECT_TRUE(field("offlineSettingsConfirmPassword")->text().isEmpty());
    // Only the start is compared, as the note may go on after it.
    EXPECT_TRUE(text("offlineSettingsPasswordNote").startsWith(SettingsTexts::kPasswordSet));
    EXPECT_TRUE(runTask(OfflinePasswordStore::verify(QStringLiteral("nova-senha"))));
}

TEST_F(OfflineModeSettingsScreenTest, TheCatalogueRefreshReportsTheCopysCounts) {
    // Declared before the screen opens and kept in scope to the end, because both refreshes are
    // answered through it.
    CatalogueService catalogue(service);
    ASSERT_NO_FATAL_FAILURE(openFromHub());
    EXPECT_EQ(text("offlineSettingsCatalogTime"), SettingsTexts::kCatalogNever);
    press("offlineSettingsRefreshCatalog");
    // Waits for any status, not for the expected one, so a wrong text shows up in the comparison
    // below and not as a timeout.
    ASSERT_TRUE(waitUntil([this] { return screen->status().has_value(); }, std::chrono::seconds(15)));
    // The service's one selectable supplier and three materials; with no payee
    // online the list on this computer is kept.
    EXPECT_EQ(*screen->status(), QStringLiteral("Catalogo atualizado: 1 fornecedores, 3 materiais, 0 cadastros "
                                                "PIX/conta (nenhum novo online; mantivemos a lista que ja estava "
                                                "no aparelho)."));
    EXPECT_EQ(db().listMaterials().size(), 3);
    ASSERT_TRUE(screen->catalogUpdatedAt());
    // Built from the screen's own value, since the test cannot know the minute in which the
    // refresh ended.
    EXPECT_EQ(text("offlineSettingsCatalogTime"),
              SettingsTexts::kCatalogUpdated + screen->catalogUpdatedAt()->toString("dd/MM/yyyy HH:mm"));
    // The button has to be usable again; the next step presses it.
    EXPECT_TRUE(screen->findChild<QPushButton *>(QStringLiteral("offlineSettingsRefreshCatalog"))->isEnabled());

    // A copy the service refuses ends in the status line, the time kept.
    const std::optional<QDateTime> before = screen->catalogUpdatedAt();
    catalogue.failing.insert(CatalogueService::kMaterials);
    press("offlineSettingsRefreshCatalog");
    // The success text begins with "Catalogo" and may still stand when the button is pressed, so
    // has_value() could end this wait at once. An empty status would also pass here, hence the
    // check that follows.
    ASSERT_TRUE(waitUntil([this] { return screen->status() && !screen->status()->startsWith("Catalogo"); },
                          std::chrono::seconds(15)));
    EXPECT_FALSE(screen->status()->isEmpty());
    EXPECT_EQ(screen->catalogUpdatedAt(), before);
}

TEST_F(OfflineModeSettingsScreenTest, TheQueueCardsShowTheStoresCountsAndReadThemAgainAfterTheirScreen) {
    // Queued before the screen opens, since its counts come from the load: one order, two prices,
    // no payee.
    storeOfflineOrder();
    OfflinePurchasePriceOverrideService overrides;
    // Same table, two materials: these are two separate entries, and the price badge has to read
    // 2.
    overrides.setOverride(settingsMaterial(57, "01"), QStringLiteral("Especial"), 3.2);
    overrides.setOverride(settingsMaterial(58, "02"), QStringLiteral("Especial"), 2.7);
    ASSERT_NO_FATAL_FAILURE(openFromHub());
    EXPECT_EQ(text("offlineSettingsOrdersQueueSubtitle"), "1 pedido(s) aguardando envio.");
    EXPECT_EQ(text("offlineSettingsPricesQueueSubtitle"), "2 preço(s) alterado(s) no offline para enviar ao servidor.");
    EXPECT_EQ(text("offlineSettingsPayeesQueueSubtitle"), "Nenhum cadastro pendente.");
    EXPECT_EQ(text("offlineSettingsPricesQueueBadge"), "2");
    EXPECT_TRUE(screen->findChild<QLabel *>("offlineSettingsOrdersQueueBadge")->isVisible());
    // An empty queue hides its badge instead of showing a zero.
    EXPECT_FALSE(screen->findChild<QLabel *>("offlineSettingsPayeesQueueBadge")->isVisible());

    // The bell of the screen counts the same order.
    auto *bell = screen->findChild<NotificationBell *>();
    ASSERT_TRUE(bell);
    // Polled although the screen has loaded, as the bell may get its count later than the cards.
    ASSERT_TRUE(waitUntil([bell] { return bell->pendingOfflineOrders() == 1; }));
    click(bell->button());
    QPointer<QuarvDialogRoute> panel = waitForRoute(QStringLiteral("1 compra offline aguardando envio"));
    ASSERT_TRUE(panel);
    pressEscape(panel);
    // The panel may be deleted on closing, so gone and hidden both count. It has to be out of the
    // way before the next card is pressed.
    ASSERT_TRUE(waitUntil([&] { return !panel || !panel->isVisible(); }));

    // The prices card opens the upload screen; emptied there, the card reads 0 once it closes.
    press("offlineSettingsPricesQueue");
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<OfflinePricesSyncScreen *>(pushedPage()) != nullptr; }));
    // Cleared through the service while the upload screen is on top, so the settings screen still
    // holds its count of 2. Only a new read after the pop can bring it to 0.
    overrides.clearAll();
    window->router().pop();
    // Waiting for the 0 itself matters: isLoading() may be false before the new read has begun.
    ASSERT_TRUE(waitUntil([this] { return screen && !screen->isLoading() && screen->pendingPrices() == 0; }));
    EXPECT_EQ(text("offlineSettingsPricesQueueSubtitle"), SettingsTexts::kPricesNone);
    EXPECT_FALSE(screen->findChild<QLabel *>("offlineSettingsPricesQueueBadge")->isVisible());
}

TEST_F(OfflineModeSettingsScreenTest, AFailedReadShowsItsMessageWithARetry) {
    // Set before the hub opens, so the very first load fails. openFromHub() passes all the same,
    // because a failed load is no longer loading.
    secure().setFailing(true);
    ASSERT_NO_FATAL_FAILURE(openFromHub());
    EXPECT_TRUE(screen->loadFailed());
    QWidget *retry = screen->findChild<QWidget *>(QStringLiteral("offlineModeSettingsRetry"));
    ASSERT_TRUE(retry && retry->isVisible());
    EXPECT_FALSE(text("offlineModeSettingsLoadError").isEmpty());

    secure().setFailing(false);
    clickThroughWindow(retry);
    // A retry under way may already have dropped the failed flag, so the end of loading is awaited
    // as well.
    ASSERT_TRUE(waitUntil([this] { return !screen->isLoading() && !screen->loadFailed(); }));
    EXPECT_TRUE(screen->findChild<QWidget *>(QStringLiteral("offlineSettingsPasswordCard"))->isVisible());
}

}  // namespace

// The status line sits below the last card: on a 1366x768 screen, the answer
// to the password card's button is brought into view, not left below it.
TEST_F(OfflineModeSettingsScreenTest, TheAnswerToAButtonIsBroughtIntoView) {
    // With a password stored and the current one left empty, the save is refused, which is enough
    // to produce an answer.
    runTask(OfflinePasswordStore::setPassword(QStringLiteral("patio-offline")));
    ASSERT_NO_FATAL_FAILURE(openFromHub());
    // Done after opening, because openFromHub() sets its own size. The event round lets the layout
    // settle before positions count.
    window->resize(1366, 768);
    pumpEvents();
    fill("offlineSettingsNewPassword", "nova-senha");
    fill("offlineSettingsConfirmPassword", "nova-senha");
    press("offlineSettingsSavePassword");
    ASSERT_TRUE(waitForStatus(OfflinePasswordStore::kCurrentRequiredMessage));
    auto *status = screen->findChild<QLabel *>(QStringLiteral("offlineModeSettingsStatus"));
    auto *list = screen->findChild<QScrollArea *>(QStringLiteral("offlineModeSettingsList"));
    ASSERT_TRUE(status && list);
    EXPECT_TRUE(waitUntil([&] {
        // The label's rectangle in viewport coordinates; mapTo() requires the viewport to be an
        // ancestor of the label. contains() wants all of it inside, so a line cut in half fails.
        // The check is polled because the scrolling may follow the status text later.
        const QRect shown(status->mapTo(list->viewport(), QPoint(0, 0)), status->size());
        return list->viewport()->rect().contains(shown);
    })) << "the status is out of view";
}
