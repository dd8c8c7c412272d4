/*
 * Drives the way into the offline mode and back out of it through real windows, with typed keys
 * and clicks. The entry asks for the offline password, creating it on first use, and then
 * navigates to the offline shell; repeated failures lock it for a time. The newcomer tests go on
 * from there to a whole purchase, and then to the first online login that uploads it. The last
 * tests cover the question asked after a login when offline data is waiting. Dialog flows run as
 * spawned coroutines, so a test starts one, answers its dialogs, and waits until it is done.
 */
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "loopback_address.h"
#include "offline/offline_test_support.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/storage/app_paths.h"
#include "core/storage/secure_store.h"
#include "offline/services/offline_catalog_auto_sync_service.h"
#include "offline/storage/offline_password_store.h"
#include "presentation/features/offline/offline_access_launcher.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/materials/widgets/material_category_picker_dialog.h"
#include "presentation/widgets/selection/grouped_choice_dialog.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/auth/view/login_screen.h"
#include "presentation/features/offline/view/offline_catalog_sync_screen.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"
#include "presentation/features/offline/view/offline_purchase_section.h"
#include "presentation/features/offline/view/offline_shell_screen.h"
#include "presentation/features/offline/widgets/offline_create_material_dialog.h"
#include "presentation/features/offline/widgets/offline_create_supplier_dialog.h"
#include "presentation/features/offline/widgets/offline_finalize_purchase_dialog.h"
#include "presentation/features/offline/widgets/offline_desktop_toolbar_row.h"
#include "presentation/features/offline/widgets/offline_purchase_form.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "presentation/routing/app_router.h"
#include "test_environment.h"
#include "utils/preferences/auth_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using Texts = OfflinePasswordDialogTexts;
using Store = OfflinePasswordStore;

// Checks a hash with Python's bcrypt module, independently of the program's own code. The password
// and the hash are passed as arguments, so characters such as "$" need no quoting. The result is
// "True" or "False", or an empty string when Python or the module cannot run.
QString pythonBcryptCheck(const QString &password, const QString &hash) {
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import bcrypt, sys; print(bcrypt.checkpw(sys.argv[1].encode(), sys.argv[2].encode()))"),
                   password, hash});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A hidden error label counts as no error, whatever text it still holds.
QString dialogError(QuarvDialogRoute *route) {
    auto *error = route->findChild<QLabel *>(QStringLiteral("offlinePasswordError"));
    return error && error->isVisible() ? error->text() : QString();
}

// Types into the focused field of the password dialog and presses Enter.
void typeAndEnter(QuarvDialogRoute *route, const QString &text) {
    typeThroughWindow(route, text);
    pressKeyThroughWindow(route, Qt::Key_Return);
    pumpEvents();
}

// The entry run from a plain screen, recording its messages and navigations.
class OfflineEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty optional means that no default password is configured, so the dialog of a first
        // entry has to create one.
        Store::overrideDefaultOfflinePassword(std::optional<QString>());
        screen.resize(800, 600);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }

    // Starts the entry without waiting for it, since it stays suspended while its dialog is open.
    // The fixture is passed as a parameter and not captured: the lambda object is gone after this
    // statement, while parameters are kept in the coroutine's own frame. The flag is reset first
    // so that a wait does not see the end of an earlier entry.
    void start() {
        done = false;
        spawn([](OfflineEntryTest *self) -> QCoro::Task<> {
            auto entering = OfflineAccessLauncher::promptAndEnter(
                &self->screen, [self](const QString &m) { self->messages.append(m); },
                [self](const QString &location) { self->navigations.append(location); });
            co_await std::move(entering);
            self->done = true;
        }(this));
    }

    QuarvDialogRoute *dialog() { return waitForRoute(Texts::kTitle); }

    // One whole attempt: the dialog, the text, Enter, and the end of the entry.
    void attempt(const QString &text) {
        // The assertions return from this helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        start();
        QuarvDialogRoute *route = dialog();
        ASSERT_TRUE(route);
        typeAndEnter(route, text);
        ASSERT_TRUE(waitUntil([this] { return done; }, 10000ms));
    }

    QWidget screen;
    QStringList messages;
    QStringList navigations;
    bool done = false;
};

TEST_F(OfflineEntryTest, WithNoPasswordAndNoDefaultTheDialogCreatesOneTypedTwiceAndEnters) {
    start();
    QuarvDialogRoute *route = dialog();
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, Texts::kNewFieldLabel));
    EXPECT_TRUE(routeShows(route, Texts::kRepeatFieldLabel));
    EXPECT_FALSE(visibleText(route).contains(QStringLiteral("padrão"))) << "no default is configured";
    auto *first = route->findChild<QLineEdit *>(QStringLiteral("offlinePasswordField"));
    auto *repeat = route->findChild<QLineEdit *>(QStringLiteral("offlinePasswordRepeatField"));
    ASSERT_TRUE(first && repeat);
    EXPECT_EQ(first->echoMode(), QLineEdit::Password);

    // The rows follow the order of the checks. Three blanks are reported as empty, not as too
    // short; "abc" matches its repetition but is too short; "ferro1" and "ferro2" are long enough
    // and differ.
    const struct {
        QString first;
        QString repeat;
        QString error;
    } refusals[] = {
        {QStringLiteral("   "), QStringLiteral("   "), Texts::kEmpty},
        {QStringLiteral("abc"), QStringLiteral("abc"), Store::kTooShortMessage},
        {QStringLiteral("ferro1"), QStringLiteral("ferro2"), Texts::kMismatch},
    };
    for (const auto &r : refusals) {
        first->clear();
        repeat->clear();
        first->setFocus();
        typeAndEnter(route, r.first);
        // Enter in the first field just moves on, and Enter in the second submits. That is why
        // creating a password takes two typeAndEnter() calls throughout these tests.
        EXPECT_TRUE(repeat->hasFocus()) << "Enter in the first field moves to the second";
        typeAndEnter(route, r.repeat);
        EXPECT_EQ(dialogError(route), r.error) << r.first.toStdString();
        EXPECT_TRUE(stillOpen(route));
    }
    // Editing clears the error.
    typeThroughWindow(route, QStringLiteral("x"));
    EXPECT_EQ(dialogError(route), QString());

    first->clear();
    repeat->clear();
    first->setFocus();
    typeAndEnter(route, QStringLiteral("ferro2026"));
    typeAndEnter(route, QStringLiteral("ferro2026"));
    ASSERT_TRUE(waitUntil([this] { return done; }, 10000ms));
    // Creating the password also enters: there is one navigation, no message and no second prompt.
    EXPECT_EQ(navigations, QStringList{QStringLiteral("/offline")});
    EXPECT_TRUE(messages.isEmpty());
    const std::optional<QString> hash = SecureStore::instance().read(Store::kHashKey);
    ASSERT_TRUE(hash);
    // The prefix of a bcrypt hash names its variant, 2a, and its cost, 10, which stands for 2 to
    // the power of 10, or 1024 rounds.
    EXPECT_TRUE(hash->startsWith(QStringLiteral("$2a$10$")));
    EXPECT_EQ(pythonBcryptCheck(QStringLiteral("ferro2026"), *hash), QStringLiteral("True"));
}

TEST_F(OfflineEntryTest, CancelOrABlankPasswordNeitherEntersNorCountsAFailure) {
    // With a password already stored the dialog has a single field, so from here on one Enter
    // submits.
    runTask(Store::setPassword(QStringLiteral("certa123")));
    start();
    QuarvDialogRoute *route = dialog();
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, Texts::kFieldLabel));
    EXPECT_EQ(route->findChild<QLineEdit *>(QStringLiteral("offlinePasswordRepeatField")), nullptr);
    typeAndEnter(route, QStringLiteral("   "));
    EXPECT_EQ(dialogError(route), Texts::kEmpty);
    EXPECT_TRUE(stillOpen(route));
    // A click outside does not close it; "Cancelar" does, quietly.
    tapBarrier(route);
    EXPECT_TRUE(stillOpen(route));
    QAbstractButton *cancel = findButton(route, Texts::kCancel);
    ASSERT_TRUE(cancel);
    clickThroughWindow(cancel);
    ASSERT_TRUE(waitUntil([this] { return done; }));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(navigations.isEmpty());
    // Neither the blank text nor the cancel was checked against the password, so neither brings
    // the lock closer.
    EXPECT_EQ(Store::failedAttempts(), 0);
}

TEST_F(OfflineEntryTest, FiveWrongPasswordsLockTheEntryUntilNineHundredSecondsHavePassed) {
    // The lock is measured on a clock the test moves by hand, so the fifteen minutes pass without
    // waiting.
    FakeClock clock;
    ScopedClock scoped(&clock);
    runTask(Store::setPassword(QStringLiteral("certa123")));

    for (int i = 0; i < 5; ++i) {
        ASSERT_NO_FATAL_FAILURE(attempt(QStringLiteral("errada")));
        EXPECT_EQ(messages.last(), OfflineAccessLauncher::kWrongPassword) << "attempt " << i + 1;
    }
    // At 600 of the 900 seconds even the right password gets the lock message and does not enter.
    clock.advance(600s);
    ASSERT_NO_FATAL_FAILURE(attempt(QStringLiteral("certa123")));
    EXPECT_EQ(messages.last(), Store::kLockedMessage);
    EXPECT_TRUE(navigations.isEmpty());

    // 600 + 300 reaches 900 seconds exactly, and the lock is over at that point.
    clock.advance(300s);
    ASSERT_NO_FATAL_FAILURE(attempt(QStringLiteral("errada")));
    EXPECT_EQ(messages.last(), OfflineAccessLauncher::kWrongPassword);
    // The count is 1 and not 6, so a single slip after the lock does not lock the entry again.
    EXPECT_EQ(Store::failedAttempts(), 1) << "the lock has ended: the count starts again";
    ASSERT_NO_FATAL_FAILURE(attempt(QStringLiteral("certa123")));
    EXPECT_EQ(navigations, QStringList{QStringLiteral("/offline")});
}

TEST_F(OfflineEntryTest, WithAConfiguredDefaultTheDialogSaysSoWithoutShowingItAndAcceptsIt) {
    Store::overrideDefaultOfflinePassword(std::optional<QString>(QStringLiteral("Padrao#91")));
    start();
    QuarvDialogRoute *route = dialog();
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, Texts::kDefaultApplies));
    EXPECT_TRUE(routeShows(route, Texts::kDefaultHint));
    // The dialog tells the user that a default applies, but the default itself must not appear in
    // any visible text.
    EXPECT_FALSE(visibleText(route).contains(QStringLiteral("Padrao#91")));
    typeAndEnter(route, QStringLiteral("Padrao#91"));
    ASSERT_TRUE(waitUntil([this] { return done; }, 10000ms));
    EXPECT_EQ(navigations, QStringList{QStringLiteral("/offline")});
    EXPECT_TRUE(Store::hasPassword());
}

// The entry over this computer's real sealed store, in the test's data
// folder, for tenant 7 whose offline database is on disk.
class OfflineEntrySealedStoreTest : public OfflineEntryTest {
protected:
    void SetUp() override {
        // The sealed store has to be in scope before the base SetUp runs, so that everything after
        // this point works with the store on disk.
        useSealedStore();
        ASSERT_NO_FATAL_FAILURE(OfflineEntryTest::SetUp());
        // The client code is saved before the database is opened, because it decides which file is
        // opened: 1007 belongs to tenant 7, as the check below confirms.
        AuthPreferences::saveCodigoCliente(QStringLiteral("1007"));
        OfflineDatabase::instance().open();
        ASSERT_TRUE(QFileInfo::exists(OfflineDatabase::tenantFilePath(7)));
    }

    // Puts a store over the test's data folder in scope and keeps a pointer to it for its file
    // paths. The pointer has to be taken again after each restart, because a new store is created
    // then.
    void useSealedStore() { sealed = &putInScope<SecureStore, EncryptedFileSecureStore>(appDataDir()); }

    // The state container as the next run of the program builds it, over the files.
    void restartOverTheFiles() {
        // The order matters: the old state is dropped first, then the store is opened again over
        // the same files. The override of the default password is set once more for the new state.
        restartApplicationState();
        useSealedStore();
        Store::overrideDefaultOfflinePassword(std::optional<QString>());
    }

    EncryptedFileSecureStore *sealed = nullptr;
};

TEST_F(OfflineEntrySealedStoreTest, AnOlderCopyOfTheSealedFilePutBackAfterFiveWrongPasswordsLeavesTheEntryLocked) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    runTask(Store::setPassword(QStringLiteral("certa123")));
    const QString file = sealed->dataPath();
    const QString copy = file + QStringLiteral(".copia");
    // The copy is taken after the password was set and before any failure, so it holds the
    // password but neither a count nor a lock.
    ASSERT_TRUE(QFile::copy(file, copy));
    for (int i = 0; i < 5; ++i) {
        ASSERT_NO_FATAL_FAILURE(attempt(QStringLiteral("errada")));
        EXPECT_EQ(messages.last(), OfflineAccessLauncher::kWrongPassword) << "attempt " << i + 1;
    }

    // The copy taken before the failures put back, and the program started again.
    ASSERT_TRUE(QFile::remove(file));
    // The file with the five failures is removed first because QFile::rename() does not overwrite
    // an existing file.
    ASSERT_TRUE(QFile::rename(copy, file));
    restartOverTheFiles();
    ASSERT_EQ(SecureStore::instance().read(Store::kLockKey), std::nullopt) << "the copy holds no lock";
    ASSERT_NO_FATAL_FAILURE(attempt(QStringLiteral("certa123")));
    // The store just read has no lock, yet the right password is refused. The lock therefore has
    // to be known from somewhere other than the sealed file.
    EXPECT_EQ(messages.last(), Store::kLockedMessage);
    EXPECT_TRUE(navigations.isEmpty());

    // The fake clock has not moved since the failures, so these 900 seconds are the whole lock.
    // The entry that follows also shows that the password in the restored copy still works.
    clock.advance(900s);
    ASSERT_NO_FATAL_FAILURE(attempt(QStringLiteral("certa123")));
    EXPECT_EQ(navigations, QStringList{QStringLiteral("/offline")});
}

TEST_F(OfflineEntrySealedStoreTest, WithTheStoresKeyDeletedTheEntryAsksForAnOnlineLoginNotANewPassword) {
    runTask(Store::setPassword(QStringLiteral("certa123")));
    // Without its key the sealed file cannot be opened, so after the restart the stored password
    // hash can no longer be read.
    ASSERT_TRUE(QFile::remove(sealed->keyPath()));
    restartOverTheFiles();

    start();
    // No dialog is answered here: the entry must end by itself with the message. Offering a new
    // password at this point would treat a lost password as a first use.
    ASSERT_TRUE(waitUntil([this] { return done; }, 10000ms));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Entre uma vez com internet para definir uma nova senha offline.")});
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "no dialog offers a new password";
    EXPECT_TRUE(navigations.isEmpty());
    EXPECT_FALSE(Store::hasPassword());
    // The file that could not be opened is kept under a new name, and exactly one such file
    // exists.
    EXPECT_EQ(QDir(appDataDir()).entryList({QStringLiteral("secure_store.bin.unreadable-*")}).size(), 1);

    // After an online login the next entry may set the new password.
    runTask(OfflineCatalogAutoSyncService::onAuthenticatedOnline(std::nullopt), 20000ms);
    // The same call that was turned away above now shows the dialog for a new password, because an
    // authenticated online login came in between.
    start();
    QuarvDialogRoute *route = dialog();
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, Texts::kNewFieldLabel));
    typeAndEnter(route, QStringLiteral("nova-senha"));
    typeAndEnter(route, QStringLiteral("nova-senha"));
    ASSERT_TRUE(waitUntil([this] { return done; }, 10000ms));
    EXPECT_EQ(navigations, QStringList{QStringLiteral("/offline")});
    // The new password is checked against the store itself, so it has been saved and not merely
    // accepted by the dialog.
    EXPECT_TRUE(runTask(Store::verify(QStringLiteral("nova-senha"))));
}

TEST(OfflineAccessLauncherTest, OffersTheEntryOnlyForNoInternetAndTheServiceDown) {
    EXPECT_TRUE(OfflineAccessLauncher::shouldOfferOfflineEntry(ConnectivityKind::noInternet));
    EXPECT_TRUE(OfflineAccessLauncher::shouldOfferOfflineEntry(ConnectivityKind::serverUnavailable));
    EXPECT_FALSE(OfflineAccessLauncher::shouldOfferOfflineEntry(ConnectivityKind::ok));
}

// A newcomer: no configuration, the service and both internet probes on a
// loopback address nothing listens on; the start screen leads into the offline
// shell.
class OfflineNewcomerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Store::overrideDefaultOfflinePassword(std::optional<QString>());
        // The base address and both probes have to be overridden before the start screen appears,
        // since that screen's own connection check decides whether the offline button is offered.
        setApiBaseUrlOverride(QStringLiteral("http://%1:5050").arg(ownRefusingIp()));
        qputenv("QV_INTERNET_PROBE_URL", QStringLiteral("http://%1/generate_204").arg(ownRefusingIp()).toUtf8());
        qputenv("QV_INTERNET_SITE_URL", QStringLiteral("http://%1/").arg(ownRefusingIp()).toUtf8());
    }
    void TearDown() override {
        // The pages go first, then the router that was attached to them. The events are pumped
        // before the address override is lifted, so work left over from the pages still runs
        // against the loopback address.
        pages.reset();
        AppScope::root().invalidate<AppRouter>();
        pumpEvents(10ms);
        setApiBaseUrlOverride(QString());
    }

    ScopedMachineId machineId{QStringLiteral("machine-newcomer")};
    std::unique_ptr<QStackedWidget> pages;

    // From the start screen through the first entry (the password created with
    // the text) to the shell.
    OfflineShellScreen *enterFromTheStartScreen(const QString &password) {
        pages = std::make_unique<QStackedWidget>();
        pages->resize(1280, 820);
        pages->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
        // The router shows its pages in this widget, so it has to be attached before the first
        // go().
        AppScope::root().get<AppRouter>().attach(pages.get());
        Router &router = appRouterProvider(AppScope::root());
        router.go(QStringLiteral("/"));

        QAbstractButton *offline = nullptr;
        const bool offered = waitUntil(
            [&] {
                // The button is looked up again on every poll, because it may not exist yet and
                // becomes usable only after the connection check has finished.
                offline = pages->findChild<QAbstractButton *>(QStringLiteral("splashOfflineButton"));
                return offline && offline->isVisible() && offline->isEnabled();
            },
            20000ms);
        EXPECT_TRUE(offered);
        // ASSERT macros work only in functions that return void. This helper returns a pointer, so
        // it records the failure with EXPECT and returns null, which callers must check.
        if (!offered) {
            return nullptr;
        }
        EXPECT_EQ(offline->text(), SplashScreen::kOfflineLabel);
        clickThroughWindow(offline);

        QuarvDialogRoute *route = waitForRoute(Texts::kTitle);
        EXPECT_TRUE(route);
        if (!route) {
            return nullptr;
        }
        // Typed twice because this is a first entry: the first Enter moves to the repeat field and
        // the second submits.
        typeAndEnter(route, password);
        typeAndEnter(route, password);

        OfflineShellScreen *shell = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                shell = qobject_cast<OfflineShellScreen *>(router.currentPage());
                return shell && shell->isVisible();
            },
            10000ms));
        return shell && shell->isVisible() ? shell : nullptr;
    }
};

// Replaces a field's text as a person does: a click on it, all selected, the keys.
void retype(QLineEdit *field, const QString &text) {
    clickThroughWindow(field);
    pumpEvents();
    // With everything selected, the typed text replaces the old content instead of being added to
    // it.
    pressKeyThroughWindow(field->window(), Qt::Key_A, Qt::ControlModifier);
    typeThroughWindow(field->window(), text);
    // A pause, so the next Enter reads as a person's and not a barcode reader's.
    pumpEvents(150ms);
}


TEST_F(OfflineNewcomerTest, TheStartScreenOffersTheOfflineModeAndTheFirstEntryCreatesThePasswordAndOpensTheShell) {
    OfflineShellScreen *shell = enterFromTheStartScreen(QStringLiteral("patio2026"));
    ASSERT_TRUE(shell);
    EXPECT_EQ(appRouterProvider(AppScope::root()).currentLocation(), QStringLiteral("/offline"));
    EXPECT_TRUE(visibleText(shell).contains(QStringLiteral("OFFLINE")));
    // The sync service is told that the shell is open, in addition to the page being shown.
    EXPECT_TRUE(OfflineCatalogAutoSyncService::offlineShellOpen());
    const std::optional<QString> hash = SecureStore::instance().read(Store::kHashKey);
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->startsWith(QStringLiteral("$2a$10$")));
    EXPECT_EQ(pythonBcryptCheck(QStringLiteral("patio2026"), *hash), QStringLiteral("True"));
}

// The whole first purchase of a yard that never had a service, from the shell:
// its supplier and material created on this computer, one line, the finalize.
void finalizeTheNewcomersFirstPurchase(OfflineShellScreen *shell) {
    OfflinePurchaseSection *section = nullptr;
    // The section is ready once it is visible and has finished loading; its buttons are used right
    // after this.
    ASSERT_TRUE(waitUntil([&] {
        section = qobject_cast<OfflinePurchaseSection *>(shell->purchaseSection());
        return section && section->isVisible() && !section->state().loading;
    }));
    pumpEvents();

    // "Novo fornecedor": name, document, "Salvar offline".
    QAbstractButton *newSupplier = findButton(section, QStringLiteral("Novo fornecedor"));
    ASSERT_TRUE(newSupplier);
    clickThroughWindow(newSupplier);
    QuarvDialogRoute *supplierRoute = waitForRoute(OfflineCreateSupplierDialogTexts::title);
    ASSERT_TRUE(supplierRoute);
    auto *supplierDialog = supplierRoute->findChild<OfflineCreateSupplierDialog *>();
    ASSERT_TRUE(supplierDialog);
    // Keys go to whichever field has the focus, so typing before the dialog has focused the name
    // field would lose the text.
    ASSERT_TRUE(waitUntil([&] { return supplierDialog->nameField()->hasFocus(); }));
    typeThroughWindow(supplierRoute, QStringLiteral("Sucataria Boa Vista"));
    retype(supplierDialog->documentField(), QStringLiteral("12.345.678/0001-95"));
    clickThroughWindow(findButton(supplierRoute, OfflineCreateSupplierDialogTexts::save));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));
    // Saving also selects the new supplier for the purchase, so the test does not pick it by hand.
    ASSERT_TRUE(waitUntil([section] { return section->state().selectedSupplier.has_value(); }));
    EXPECT_EQ(section->state().selectedSupplier->name, QStringLiteral("Sucataria Boa Vista"));

    // "Novo material": code, name, a category chosen in the picker, save.
    QAbstractButton *newMaterial = findButton(section, QStringLiteral("Novo material"));
    ASSERT_TRUE(newMaterial);
    clickThroughWindow(newMaterial);
    QuarvDialogRoute *materialRoute = waitForRoute(OfflineCreateMaterialDialogTexts::title);
    ASSERT_TRUE(materialRoute);
    auto *materialDialog = materialRoute->findChild<OfflineCreateMaterialDialog *>();
    ASSERT_TRUE(materialDialog);
    ASSERT_TRUE(waitUntil([&] { return materialDialog->codeField()->hasFocus(); }));
    typeThroughWindow(materialRoute, QStringLiteral("CB-01"));
    retype(materialDialog->nameField(), QStringLiteral("Cobre misto"));
    clickThroughWindow(materialDialog->categoryButton());
    QuarvDialogRoute *pickerRoute = waitForRoute(MaterialCategoryPickerTexts::title);
    ASSERT_TRUE(pickerRoute);
    auto *picker = pickerRoute->findChild<GroupedChoiceDialog *>();
    ASSERT_TRUE(picker);
    // The picker is addressed by row: group 4, then option 0. The button text checked below shows
    // that these are "Metais Não Ferrosos" and "Cobre", so a change in the order of the lists
    // shows up there.
    ASSERT_NO_FATAL_FAILURE(clickListRow(picker->groupList(), 4));
    ASSERT_NO_FATAL_FAILURE(clickListRow(picker->optionList(), 0));
    clickThroughWindow(findButton(pickerRoute, MaterialCategoryPickerTexts::select));
    // One route is left, the material dialog, which stays open under the picker.
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().size() == 1; }));
    EXPECT_EQ(materialDialog->categoryButton()->text(), QStringLiteral("Metais Não Ferrosos > Cobre"));
    clickThroughWindow(findButton(materialRoute, OfflineCreateMaterialDialogTexts::save));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Material \"CB-01\" salvo offline.")));

    // One line: the material picked by its name, quantity, price, Enter.
    OfflinePurchaseForm *form = section->form();
    ASSERT_TRUE(form);
    // The offscreen platform has no window manager to give the focus back to
    // the window under a closed dialog; a click on it does so on a desktop.
    shell->window()->activateWindow();
    clickThroughWindow(form->materialEdit());
    ASSERT_TRUE(waitUntil([form] { return form->materialEdit()->hasFocus(); }));
    typeThroughWindow(shell, QStringLiteral("Cobre misto"));
    // The same pause as in retype(), so that Enter is not taken for the end of a barcode scan.
    pumpEvents(150ms);
    pressKeyThroughWindow(shell, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([form] { return form->selectedMaterial().has_value(); }));
    retype(form->quantityField(), QStringLiteral("250"));
    // The price is typed with a decimal comma and must arrive as 12.5.
    retype(form->unitPriceField(), QStringLiteral("12,5"));
    // Enter in the price field adds the line; no button is clicked for it.
    pressKeyThroughWindow(shell, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([section] { return section->state().lines.size() == 1; }));
    EXPECT_DOUBLE_EQ(section->state().lines[0].quantity, 250);
    EXPECT_DOUBLE_EQ(section->state().lines[0].unitPrice, 12.5);

    // "Finalizar compra", its dialog, the confirmation, and no receipt printed.
    QAbstractButton *finalize = section->toolbar()->finalizeButton();
    ASSERT_TRUE(waitUntil([finalize] { return finalize->isEnabled(); }));
    clickThroughWindow(finalize);
    using FinalizeTexts = OfflineFinalizePurchaseDialogTexts;
    QuarvDialogRoute *finalizeRoute = waitForRoute(FinalizeTexts::kTitle);
    ASSERT_TRUE(finalizeRoute);
    EXPECT_TRUE(visibleText(finalizeRoute).contains(QStringLiteral("Fornecedor: Sucataria Boa Vista")));
    clickThroughWindow(findButton(finalizeRoute, FinalizeTexts::kFinalize));
    ASSERT_NO_FATAL_FAILURE(answerRoute(FinalizeTexts::kConfirmTitle, FinalizeTexts::kConfirm));
    ASSERT_NO_FATAL_FAILURE(answerRoute(QStringLiteral("Deseja imprimir o comprovante offline?"), QStringLiteral("Não")));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Compra offline OFF-1 registrada.")));
    // The finalize is over when the lines are cleared and the flag is down. Tests that read the
    // database file afterwards rely on this wait.
    ASSERT_TRUE(waitUntil([section] { return section->state().lines.isEmpty() && !section->state().finalizing; }));

}

// The whole first purchase of a yard that never had a service: its supplier
// and material created on this computer, one line, the finalize, and the
// queued order as the upload will read it from the file.
TEST_F(OfflineNewcomerTest, ANewSupplierANewMaterialAndOneLineFinalizeIntoOnePendingOrderOnFile) {
    OfflineShellScreen *shell = enterFromTheStartScreen(QStringLiteral("patio2026"));
    ASSERT_TRUE(shell);
    ASSERT_NO_FATAL_FAILURE(finalizeTheNewcomersFirstPurchase(shell));

    // The file, as the sqlite3 command line reads it.
    const QString file = OfflineDatabase::instance().currentPath();
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // Guards the rest of the test: the file read here must lie in the test's home folder and not
    // in that of a real user.
    EXPECT_TRUE(file.startsWith(QString::fromUtf8(qgetenv("HOME")))) << "the store lives in the test's own home";
    EXPECT_EQ(sqliteCli(file, QStringLiteral("SELECT COUNT(*) FROM offline_orders")), QStringLiteral("1"));
    const QStringList row =
        sqliteCli(file, QStringLiteral("SELECT status, local_order_number, uuid, payload_json FROM offline_orders"))
            .split(u'|');
    ASSERT_GE(row.size(), 4) << row.join(u'|').toStdString();
    EXPECT_EQ(row[0], QStringLiteral("pending"));
    EXPECT_EQ(row[1], QStringLiteral("1"));
    const QString uuid = row[2];
    // The sqlite3 tool separates columns with "|", and the payload may contain that character too.
    // It is therefore the last column, and everything from the fourth piece on is joined back
    // together.
    const QJsonObject payload = QJsonDocument::fromJson(row.mid(3).join(u'|').toUtf8()).object();
    EXPECT_EQ(payload.value("offline_uuid").toString(), uuid);
    EXPECT_FALSE(uuid.isEmpty());
    // A negative id marks a record made on this computer. The payload also carries the record's
    // local uuid.
    EXPECT_LT(payload.value("supplierId").toInteger(), 0);
    EXPECT_EQ(payload.value("supplier_local_uuid").toString(),
              sqliteCli(file, QStringLiteral("SELECT local_uuid FROM offline_suppliers WHERE name = 'Sucataria Boa Vista'")));
    const QJsonArray items = payload.value("items").toArray();
    ASSERT_EQ(items.size(), 1);
    const QJsonObject item = items[0].toObject();
    EXPECT_LT(item.value("material_id").toInteger(), 0);
    const QString materialUuid =
        sqliteCli(file, QStringLiteral("SELECT local_uuid FROM offline_materials WHERE code = 'CB-01'"));
    // A uuid in text form has 36 characters: 32 hex digits and 4 hyphens, without braces.
    EXPECT_EQ(materialUuid.size(), 36);
    EXPECT_EQ(item.value("material_local_uuid").toString(), materialUuid);
    EXPECT_DOUBLE_EQ(item.value("quantity").toDouble(), 250);
    // 250 at 12.50 gives 3125.
    EXPECT_DOUBLE_EQ(item.value("total").toDouble(), 3125);
    // The finalized purchase must not come back as an unfinished one, so its draft is gone.
    EXPECT_EQ(sqliteCli(file, QStringLiteral("SELECT COUNT(*) FROM offline_meta WHERE key = 'purchase_draft_json'")),
              QStringLiteral("0"));
}

// The first online login of that yard, as tenant 7: the store left by the
// offline purchase is adopted, the question names the order, and the order
// reaches the service once, after its supplier and material did.
TEST_F(OfflineNewcomerTest, TheFirstOnlineLoginSendsTheOfflinePurchaseOnceAfterItsSupplierAndMaterial) {
    OfflineShellScreen *shell = enterFromTheStartScreen(QStringLiteral("patio2026"));
    ASSERT_TRUE(shell);
    ASSERT_NO_FATAL_FAILURE(finalizeTheNewcomersFirstPurchase(shell));
    // Nobody has logged in yet, so the purchase is in the shared file and belongs to no tenant.
    // The login further down has to move it.
    ASSERT_EQ(OfflineDatabase::instance().currentPath(), OfflineDatabase::sharedFilePath());
    const QString uuid = sqliteCli(OfflineDatabase::sharedFilePath(), QStringLiteral("SELECT uuid FROM offline_orders"));
    // Remembered now because this uuid has to reach the service unchanged as the order's identity.
    ASSERT_EQ(uuid.size(), 36);

    // The service and the internet come up.
    FakeService online;
    FakeService internet;
    ASSERT_NE(online.start(), 0);
    ASSERT_NE(internet.start(), 0);
    internet.on("GET", "/generate_204", FakeReply::empty(204));
    internet.setFallback([](const RecordedRequest &) { return FakeReply::text("ok"); });
    // The probes and the base address replace the refusing ones from SetUp, so the next connection
    // check finds both the internet and the service.
    qputenv("QV_INTERNET_PROBE_URL", (internet.baseUrl() + "/generate_204").toUtf8());
    qputenv("QV_INTERNET_SITE_URL", (internet.baseUrl() + "/").toUtf8());
    setApiBaseUrlOverride(online.baseUrl());
    online.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"data", QJsonArray{}}}); });
    online.on("GET", "/api/ping", FakeReply::json(QJsonObject{{"status", "ok"}}));
    online.on("POST", "/acesso_remoto_login",
              FakeReply::json(QJsonObject{{"status", "ok"}, {"id", 42}, {"usuario", "joana"}, {"nome", "Joana"},
                                          {"privilegio", "gerente"}, {"api_key", "chave"}, {"token", "sessao"},
                                          {"permissoes", QJsonArray{"nav.pedidos"}},
                                          {"unidade_atual", QJsonObject{{"tenant_id", 7}, {"codigo_cliente", "1007"}}}}));
    online.on("GET", "/user_management/users", FakeReply::json(QJsonObject{{"users", QJsonArray{}}}));
    QJsonArray clients;
    QJsonArray materials;
    // The arrays are captured by reference, so each list request returns what has been created up
    // to then.
    online.on("GET", "/api/clients", [&](const RecordedRequest &) { return FakeReply::json(clients); });
    online.on("POST", "/api/clients/upsert", [&](const RecordedRequest &r) {
        clients.append(QJsonObject{{"id", "501"}, {"nome", r.json()["nome"]}, {"cpf_cnpj", r.json()["cpf_cnpj"]}});
        return FakeReply::json(QJsonObject{{"ok", true}}, 201);
    });
    online.on("GET", "/api/materials", [&](const RecordedRequest &) { return FakeReply::json(materials); });
    online.on("POST", "/api/materials/create", [&](const RecordedRequest &r) {
        const QJsonObject body = r.json().toObject();
        materials.append(QJsonObject{{"id", "801"},
                                     {"code", body.value("codigo").toString(body.value("code").toString())},
                                     {"name", body.value("nome").toString(body.value("name").toString())}});
        return FakeReply::json(QJsonObject{{"ok", true}}, 201);
    });
    // Plays a service that stores an order once for each Idempotency-Key. The first key gets 9100
    // + 0, because the size is taken before the insert, and a repeated key gets its earlier number
    // back. The size of the map is thus the number of orders held, however many requests came in.
    QMap<QByteArray, qint64> storedOrders;
    online.on("POST", "/api/orders", [&](const RecordedRequest &r) {
        const QByteArray key = r.header("Idempotency-Key");
        if (!storedOrders.contains(key)) {
            storedOrders.insert(key, 9100 + storedOrders.size());
        }
        return FakeReply::json(QJsonObject{{"orderNumber", storedOrders.value(key)}, {"type", "purchase"}});
    });
    runTask(AppScope::root().get<AuthController>().bootstrap());

    // The login screen, typed into as a person does.
    Router &router = appRouterProvider(AppScope::root());
    router.go(QStringLiteral("/login"));
    LoginScreenMobile *login = nullptr;
    QLineEdit *user = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            login = qobject_cast<LoginScreenMobile *>(router.currentPage());
            user = login ? login->findChild<QLineEdit *>(QStringLiteral("loginUserField")) : nullptr;
            // The screen's own check of the connection answered (it begins
            // only after the screen shows, and hides the form while it runs).
            return user && user->isVisible() && login->lastDiagnosis().has_value() &&
                   !login->isCheckingConnectivity();
        },
        20000ms));
    retype(user, QStringLiteral("joana"));
    // Tab moves from the user to the password field, and Enter there submits the login.
    pressKeyThroughWindow(pages.get(), Qt::Key_Tab);
    typeThroughWindow(pages.get(), QStringLiteral("s3nha"));
    pressKeyThroughWindow(pages.get(), Qt::Key_Return);

    QPointer<QuarvDialogRoute> asking = waitForRoute(QStringLiteral("Dados offline para enviar"));
    ASSERT_TRUE(asking);
    EXPECT_TRUE(visibleText(asking).contains(QStringLiteral("Você tem 1 pedido offline aguardando envio online.")));
    // The login brought tenant 7, and the open database is now that tenant's file. The order count
    // in the question shows that the purchase came along.
    EXPECT_EQ(OfflineDatabase::instance().currentPath(), OfflineDatabase::tenantFilePath(7)) << "the shared file adopted";
    ASSERT_NO_FATAL_FAILURE(answerRoute(QStringLiteral("Dados offline para enviar"), QStringLiteral("Enviar agora")));

    OfflineOrdersSyncScreen *sync = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sync = pages->findChild<OfflineOrdersSyncScreen *>();
        return sync && sync->isVisible() && !sync->isLoading();
    }));
    ASSERT_EQ(sync->rows().size(), 1);
    // The row is marked before anything is sent, because the order still refers to records with
    // local ids.
    EXPECT_EQ(sync->rowMark(0), QStringLiteral("error"));

    // Its supplier and material are still this computer's: the check stops it.
    clickThroughWindow(sync->sendAllButton());
    QPointer<QuarvDialogRoute> check = waitForRoute(OfflineSyncErrorDialogTexts::kCancel);
    ASSERT_TRUE(check);
    const QString refusal = visibleText(check);
    EXPECT_TRUE(refusal.contains(
        QStringLiteral("Fornecedor ainda é cadastro offline. Sincronize o fornecedor antes de enviar o pedido.")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(
        QStringLiteral("Item com material offline pendente. Sincronize o material antes de enviar o pedido.")))
        << refusal.toStdString();
    ASSERT_NO_FATAL_FAILURE(answerRoute(OfflineSyncErrorDialogTexts::kCancel, OfflineSyncErrorDialogTexts::kCancel));
    ASSERT_TRUE(waitUntil([&] { return !sync->isBusy(); }));
    // The check runs before any request, so a refused order does not reach the service at all.
    EXPECT_EQ(online.count("POST", "/api/orders"), 0);

    // "Cadastros": the supplier and the material go first.
    clickThroughWindow(sync->catalogButton());
    OfflineCatalogSyncScreen *catalog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        catalog = pages->findChild<OfflineCatalogSyncScreen *>();
        return catalog && catalog->isVisible() && !catalog->isLoading();
    }));
    ASSERT_EQ(catalog->pendingSuppliers().size(), 1);
    ASSERT_EQ(catalog->pendingMaterials().size(), 1);
    // Finds the visible card by the start of its object name, since the rest of the name varies
    // with the row. It is called again for the material, after the supplier's upload may have
    // rebuilt the list.
    auto cardOf = [&](const QString &prefix) -> QWidget * {
        for (QWidget *w : catalog->findChildren<QWidget *>()) {
            if (w->objectName().startsWith(prefix) && w->isVisible()) {
                return w;
            }
        }
        return nullptr;
    };
    QWidget *supplierCard = cardOf(QStringLiteral("offlineSupplierCard_"));
    ASSERT_TRUE(supplierCard);
    clickThroughWindow(findButton(supplierCard, OfflineCatalogSyncTexts::sync));
    // Waits for the supplier to leave the pending list before going on, so the two uploads run one
    // after the other.
    ASSERT_TRUE(waitUntil([&] { return catalog->pendingSuppliers().isEmpty(); }, 10000ms));
    QWidget *materialCard = cardOf(QStringLiteral("offlineMaterialCard_"));
    ASSERT_TRUE(materialCard);
    clickThroughWindow(findButton(materialCard, OfflineCatalogSyncTexts::sync));
    ASSERT_TRUE(waitUntil([&] { return catalog->pendingMaterials().isEmpty(); }, 10000ms));
    EXPECT_EQ(online.count("POST", "/api/clients/upsert"), 1);
    EXPECT_EQ(online.count("POST", "/api/materials/create"), 1);
    EXPECT_EQ(online.lastRequest("POST", "/api/clients/upsert").json()["nome"].toString(),
              QStringLiteral("Sucataria Boa Vista"));
    clickThroughWindow(catalog->findChild<QAbstractButton *>(QStringLiteral("offlineCatalogSyncBack")));
    // The orders screen stayed beneath the catalogue screen, so the pointer taken earlier is used
    // again here.
    ASSERT_TRUE(waitUntil([&] { return sync->isVisible(); }));

    // "Enviar todos": one order, under the row's own identity and the service's ids.
    clickThroughWindow(sync->sendAllButton());
    // Right after the click the screen may not be busy yet, so an idle screen alone proves
    // nothing. A result in the list shows that the send really ran.
    ASSERT_TRUE(waitUntil([&] { return !sync->isBusy() && !sync->results().isEmpty(); }, 15000ms));
    const QList<RecordedRequest> posts = online.requestsTo("POST", "/api/orders");
    ASSERT_EQ(posts.size(), 1);
    // The key is the uuid from the shared file, the same one the row had before the login. With
    // this identity the service can recognise an order that is sent twice.
    EXPECT_EQ(posts[0].header("Idempotency-Key"), uuid.toLatin1());
    const QJsonObject body = posts[0].json().toObject();
    EXPECT_EQ(body.value("offline_uuid").toString(), uuid);
    EXPECT_EQ(body.value("requestId").toString(), QStringLiteral("offline-") + uuid);
    // The payload was stored with negative ids; what goes out has the ids the service gave to the
    // supplier and the material.
    EXPECT_EQ(body.value("client_id").toInteger(), 501);
    ASSERT_EQ(body.value("items").toArray().size(), 1);
    EXPECT_EQ(body.value("items").toArray()[0].toObject().value("material_id").toInteger(), 801);
    EXPECT_TRUE(sync->rows().isEmpty());
    ASSERT_EQ(sync->resultsView()->count(), 1);
    EXPECT_EQ(sync->resultsView()->item(0)->text(), QStringLiteral("Pedido 9100 enviado"));
    // Read from tenant 7's file with sqlite3: the row is kept, marked as sent, and now holds the
    // service's number for the order.
    EXPECT_EQ(sqliteCli(OfflineDatabase::tenantFilePath(7),
                        QStringLiteral("SELECT status, server_order_number FROM offline_orders")),
              QStringLiteral("synced|9100"));

    // Closing the screen lets the login go on to its start route.
    QPointer<LoginScreenMobile> loginPage(login);
    clickThroughWindow(sync->findChild<QAbstractButton *>(QStringLiteral("offlineOrdersSyncBack")));
    ASSERT_TRUE(waitUntil([&] { return !loginPage || router.currentPage() != loginPage.data(); }, 15000ms));

    // The next login asks nothing, and the service holds the order once.
    QWidget next;
    next.show();
    runTask(OfflinePostLoginSyncPrompt::showIfNeeded(&next));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    // Both counts are needed: one stored order alone could hide a repeated request, because the
    // service answers a known key without storing again.
    EXPECT_EQ(storedOrders.size(), 1);
    EXPECT_EQ(online.count("POST", "/api/orders"), 1);
}

// The question after an online login, over a page of a routed window.
class OfflinePostLoginPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The session is saved first, so the offline data belongs to tenant 7, whose file path the
        // first test checks.
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1007"), QStringLiteral("key-9"));
        window = std::make_unique<RoutedWindow>(page);
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        pumpEvents(10ms);
    }

    // Spawned, because the prompt ends only after its dialog and the screens it opens are closed.
    // The flag is not reset here, so a test that starts a second prompt has to clear it first.
    void start() {
        spawn([](OfflinePostLoginPromptTest *self) -> QCoro::Task<> {
            auto prompting = OfflinePostLoginSyncPrompt::showIfNeeded(self->page);
            co_await std::move(prompting);
            self->done = true;
        }(this));
    }

    // The PIX key is built from the name, so payees with different names also have different keys.
    static void storePendingPayee(const QString &name) {
        OfflinePagamentoService().createLocal({.nome = name, .kind = OfflinePaymentKind::pix,
                                               .chavePix = name.toLower() + QStringLiteral("@exemplo.com"),
                                               .tipoChavePix = QStringLiteral("E-mail")});
    }

    QWidget *page = new QWidget;
    std::unique_ptr<RoutedWindow> window;
    bool done = false;
};

TEST_F(OfflinePostLoginPromptTest, NothingWaitingAsksNothingAndCreatesNoStore) {
    start();
    ASSERT_TRUE(waitUntil([this] { return done; }));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    // Looking for waiting data must not create the tenant's database file as a side effect.
    EXPECT_FALSE(QFileInfo::exists(OfflineDatabase::tenantFilePath(7)));

    // Only orders already sent or dismissed: still nothing to ask.
    const QString sent = storeOfflineOrder().uuid;
    db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, sent, 77, QDateTime::currentDateTime());
    db().dismissOrder(storeOfflineOrder().uuid);
    // Without this reset the wait below would pass at once on the result of the first prompt.
    done = false;
    start();
    ASSERT_TRUE(waitUntil([this] { return done; }));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(OfflinePostLoginPromptTest, OrdersAndPayeesAreNamedInOneQuestionAndThePayeesScreenOpensFirst) {
    storeOfflineOrder();
    storePendingPayee(QStringLiteral("Ana"));
    storePendingPayee(QStringLiteral("Bia"));
    storePendingPayee(QStringLiteral("Cris"));
    start();
    QPointer<QuarvDialogRoute> asking = waitForRoute(QStringLiteral("Dados offline para enviar"));
    ASSERT_TRUE(asking);
    // One question covers both kinds of data, with the singular for one order and the plural for
    // three payees.
    EXPECT_TRUE(visibleText(asking).contains(
        QStringLiteral("Você tem 1 pedido offline e 3 cadastros PIX/conta aguardando envio online.")));
    ASSERT_TRUE(findButton(asking, QStringLiteral("Depois")));
    ASSERT_NO_FATAL_FAILURE(answerRoute(QStringLiteral("Dados offline para enviar"), QStringLiteral("Enviar agora")));

    ASSERT_TRUE(waitUntil([this] {
        auto *payees = window->findChild<OfflinePagamentosSyncScreen *>();
        return payees && payees->isVisible();
    }));
    EXPECT_FALSE(window->findChild<OfflineOrdersSyncScreen *>()) << "the orders wait for the payees";
    // Closing the payees screen is what lets the prompt go on; the orders screen is not opened
    // until then.
    window->router().pop();
    OfflineOrdersSyncScreen *orders = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        orders = window->findChild<OfflineOrdersSyncScreen *>();
        return orders && orders->isVisible();
    }));
    // The prompt is still running while the orders screen is open, and ends once that is closed
    // too.
    EXPECT_FALSE(done);
    window->router().pop();
    ASSERT_TRUE(waitUntil([this] { return done; }));
    EXPECT_TRUE(page->isVisible());
}

TEST_F(OfflinePostLoginPromptTest, LaterOpensNothing) {
    storeOfflineOrder();
    start();
    ASSERT_NO_FATAL_FAILURE(answerRoute(QStringLiteral("Dados offline para enviar"), QStringLiteral("Depois")));
    ASSERT_TRUE(waitUntil([this] { return done; }));
    // No page was put on top of the current one, so there is nothing to go back from.
    EXPECT_FALSE(window->router().canPop());
    // Declining changes nothing in the store: the order still counts as waiting to be sent.
    EXPECT_EQ(db().countPendingSync(), 1);
}

}  // namespace
