/*
 * Drives the emergency price screen with real clicks and keys in a shown window, then checks the
 * model's roles, the dialogs and what reached storage. The fixture fills the catalogue, the price
 * tables and the offline password before any window exists; a test then pushes the screen, answers
 * its password dialog and waits for the load to end. Screen and tests meet in the one database
 * behind db(), so a test changes prices there and reads results back through service objects of
 * its own.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "offline/offline_test_support.h"

#include "core/async/spawn.h"
#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "presentation/features/offline/state/offline_purchase_form_format.h"
#include "presentation/features/offline/state/offline_purchase_section_state.h"
#include "presentation/features/offline/view/offline_emergency_prices_screen.h"
#include "presentation/features/offline/widgets/offline_emergency_price_dialogs.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using DialogTexts = OfflineEmergencyPriceDialogTexts;
using Screen = OfflineEmergencyPricesScreen;

// Stored by SetUp() and typed by unlock(); the wrong-password round has to type something else.
const QString kPassword = QStringLiteral("senha-123");

// The unit is fixed to kg, hence subtitles such as "01 · kg". The purchase price is what shows
// when a table has no entry for the material: Padrão holds none for 57, so its row there reads 2.
OfflineMaterialRow catalogueMaterial(qint64 id, QString code, QString name, double purchase) {
    OfflineMaterialRow row;
    row.materialId = id;
    row.code = std::move(code);
    row.name = std::move(name);
    row.unit = QStringLiteral("kg");
    row.purchasePrice = purchase;
    return row;
}

// Replaces the whole set, so a table left out of the argument is gone; the search test drops
// Atacado that way. The write goes straight to the meta entry, past the service, and the revision
// is therefore bumped by hand to announce the change.
void storeTables(const OfflinePriceTables &tables) {
    db().setMeta(OfflinePriceTableService::kTablesKey,
                 QString::fromUtf8(QJsonDocument(OfflinePriceTableService::encodeTables(tables)).toJson()));
    bumpOfflinePriceRevision();
}

// A catalogue copy of three materials and the tables Padrão, Especial and
// Atacado, the offline password set, and the screen pushed over a routed window.
class OfflineEmergencyPricesScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion returns only from the function it stands in. Without this wrapper the
        // rest would run on a base fixture that failed to come up.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        OfflineCatalogReplacement catalogue;
        catalogue.materials = {catalogueMaterial(57, "01", "Cobre mel", 2),
                               catalogueMaterial(58, "A-9", "Alumínio lata", 3),
                               catalogueMaterial(101, "LAT", "Latão", 12.5)};
        db().replaceCatalog(catalogue);
        // Keys are material ids as text. Padrão is empty, so its prices come from the catalogue;
        // Especial sets 57 to 2.8 and 101 to 11; 58 has no entry in any of the three.
        storeTables({{"Padrão", {}}, {"Especial", {{"57", 2.8}, {"101", 11}}}, {"Atacado", {{"57", 2.6}}}});
        runTask(OfflinePasswordStore::setPassword(kPassword));
        window = std::make_unique<RoutedWindow>();
        window->resize(1000, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Dialogs are ended while the window that hosts them still exists, and queued events get a
    // last round before the next test.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        window.reset();
        pumpEvents();
    }

    // Pushes the screen as the offline shell does; the password dialog follows.
    QuarvDialogRoute *open() {
        // Held only by a QPointer, which turns null when the screen is destroyed; screenLeft()
        // depends on that. The push is spawned instead of run to its end, because the password
        // dialog has to be answered in the meantime.
        screen = new Screen;
        spawn(window->router().pushPage(screen));
        return waitForRoute(DialogTexts::kPasswordMessage);
    }

    // The widget must be destroyed and the router must have nothing left to pop. Either may happen
    // in a later event round, so both are polled.
    bool screenLeft() {
        return waitUntil([this] { return screen.isNull() && !window->router().canPop(); });
    }

    // Leaves the screen unlocked and its list loaded; a row read while loading still runs might be
    // missing. Callers wrap it in ASSERT_NO_FATAL_FAILURE, or a failed unlock would not stop them.
    void unlock() {
        QuarvDialogRoute *route = open();
        ASSERT_TRUE(route);
        typeThroughWindow(route, kPassword);
        pressKeyThroughWindow(route, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([this] { return screen && screen->isUnlocked() && !screen->isLoading(); }));
    }

    // Goes from row to material in two steps: MaterialIndexRole gives a position in filtered(),
    // and the entry there carries the id. The result is invalid for a material the search hides.
    // Look it up again after a change of table or price, since an index can go stale when the
    // model is refilled.
    QModelIndex rowOf(qint64 id) const {
        QStandardItemModel *model = screen->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, 0);
            const int at = index.data(Screen::MaterialIndexRole).toInt();
            if (screen->filtered().at(at).materialId == id) {
                return index;
            }
        }
        return {};
    }

    // Null for a material the list does not show, so assert on the result before using the dialog.
    QuarvDialogRoute *tapRow(qint64 id) {
        const QModelIndex index = rowOf(id);
        if (!index.isValid()) {
            return nullptr;
        }
        QListView *list = screen->list();
        // visualRect() is in viewport coordinates and can lie outside the visible part until the
        // row is scrolled in. That is also why the click is sent to the viewport and not to the
        // list.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
        return waitForRoute(DialogTexts::kPriceField);
    }

    std::unique_ptr<RoutedWindow> window;
    QPointer<Screen> screen;
};

// Both rounds share one fixture, so the second open() starts from the window the first left
// behind, and the attempt counter sums over both: 0 for the cancelled dialog plus 1 for "errada".
TEST_F(OfflineEmergencyPricesScreenTest, ACancelledOrWrongPasswordClosesTheScreen) {
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "wrong password");
        QuarvDialogRoute *route = open();
        ASSERT_TRUE(route);
        if (cancel) {
            clickThroughWindow(findButton(route, DialogTexts::kCancel));
        } else {
            typeThroughWindow(route, QStringLiteral("errada"));
            pressKeyThroughWindow(route, Qt::Key_Return);
        }
        ASSERT_TRUE(screenLeft());
        EXPECT_TRUE(visibleRoutes().isEmpty());
    }
    EXPECT_EQ(OfflinePasswordStore::failedAttempts(), 1) << "only the wrong password counts";
}

// Three spaces are handled as no answer at all: the dialog stays, where a wrong password would
// take the screen away.
TEST_F(OfflineEmergencyPricesScreenTest, ABlankPasswordKeepsTheDialogUntilSomethingIsTyped) {
    QuarvDialogRoute *route = open();
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->barrierDismissible());
    typeThroughWindow(route, QStringLiteral("   "));
    clickThroughWindow(findButton(route, DialogTexts::kContinue));
    QLabel *error = route->findChild<QLabel *>(QStringLiteral("offlineEmergencyPasswordFieldError"));
    ASSERT_TRUE(error);
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), DialogTexts::kPasswordEmpty);
    EXPECT_TRUE(stillOpen(route));
    EXPECT_FALSE(screen->isUnlocked());

    // Typing clears the error; the right password then opens the list.
    clickThroughWindow(route->findChild<QLineEdit *>(QStringLiteral("offlineEmergencyPasswordField")));
    // One backspace leaves two spaces, still a blank password, yet the message goes: the edit
    // clears it, not a valid value.
    pressKeyThroughWindow(route, Qt::Key_Backspace);
    EXPECT_FALSE(error->isVisible());
    // Selecting all lets the password replace the two spaces left in the field instead of
    // following them.
    pressKeyThroughWindow(route, Qt::Key_A, Qt::ControlModifier);
    typeThroughWindow(route, kPassword);
    pressKeyThroughWindow(route, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return screen && screen->isUnlocked() && !screen->isLoading(); }));
    EXPECT_EQ(screen->model()->rowCount(), 3);
}

TEST_F(OfflineEmergencyPricesScreenTest, TablesSearchAndAMissingTableFallingBackToPadrao) {
    ASSERT_NO_FATAL_FAILURE(unlock());
    // Stored as Padrão, Especial, Atacado: the default leads and the others follow by name.
    EXPECT_EQ(screen->tableNames(), QStringList({"Padrão", "Atacado", "Especial"}));
    EXPECT_EQ(screen->selectedTable(), "Padrão");

    auto *search = screen->findChild<QLineEdit *>(QStringLiteral("offlineEmergencyPricesSearch"));
    ASSERT_TRUE(search);
    clickThroughWindow(search);
    // The match may sit anywhere in the id, as in 101, whose code is LAT. Material 58, code A-9,
    // has "01" in neither and drops out.
    typeThroughWindow(window.get(), QStringLiteral("01"));
    QList<qint64> shown;
    for (const OfflineMaterialRow &m : screen->filtered()) {
        shown << m.materialId;
    }
    EXPECT_EQ(shown, (QList<qint64>{57, 101})) << "code 01, and the id 101";
    EXPECT_EQ(screen->model()->rowCount(), 2);

    // Selected while it still exists, so that the reload meets a selection whose table has gone.
    screen->selectTable(QStringLiteral("Atacado"));
    storeTables({{"Padrão", {}}, {"Especial", {{"57", 2.8}}}});
    runTask(screen->reload());
    EXPECT_EQ(screen->selectedTable(), "Padrão");
    EXPECT_EQ(screen->tableNames(), QStringList({"Padrão", "Especial"}));
}

// Follows one price from the dialog to the row, the note, another table and the stores. A change
// belongs to a material and a table together, so the other tables must not show it.
TEST_F(OfflineEmergencyPricesScreenTest, APriceSavedInEspecialShowsAsALocalChangeOnlyInThatTable) {
    ASSERT_NO_FATAL_FAILURE(unlock());
    // The field starts from the current price, with a comma.
    QuarvDialogRoute *first = tapRow(101);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->findChild<QLineEdit *>(QStringLiteral("offlineEmergencyPriceField"))->text(), "12,50");
    clickThroughWindow(findButton(first, DialogTexts::kCancel));
    // The next tap waits for a dialog with the same price field, and could pick up this one if it
    // were still open.
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));

    screen->selectTable(QStringLiteral("Especial"));
    QuarvDialogRoute *route = tapRow(57);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, QStringLiteral("01 — Cobre mel\nTabela: Especial")));
    EXPECT_EQ(route->findChild<QLineEdit *>(QStringLiteral("offlineEmergencyPriceField"))->text(), "2,80");
    pressKeyThroughWindow(route, Qt::Key_A, Qt::ControlModifier);
    typeThroughWindow(route, QStringLiteral("3,20"));
    pressKeyThroughWindow(route, Qt::Key_Return);
    // The snack marks the end of the save; rows and stores are read only after it.
    ASSERT_TRUE(waitForSnack(OfflineEmergencyPricesTexts::kSaved));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));

    const QModelIndex changed = rowOf(57);
    EXPECT_EQ(changed.data(Screen::SubtitleRole).toString(), "01 · kg · alterado localmente");
    EXPECT_EQ(changed.data(Screen::PriceTextRole).toString(), formatOfflineMoney(3.2));
    EXPECT_TRUE(changed.data(Screen::PendingRole).toBool()) << "drawn in amber";
    auto *note = screen->findChild<QLabel *>(QStringLiteral("offlineEmergencyPricesPending"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "1 alteração(ões) local(is) aguardando sync no modo online.");

    // The same material in the default table keeps its own price.
    screen->selectTable(QStringLiteral("Padrão"));
    const QModelIndex padrao = rowOf(57);
    EXPECT_EQ(padrao.data(Screen::SubtitleRole).toString(), "01 · kg");
    EXPECT_EQ(padrao.data(Screen::PriceTextRole).toString(), formatOfflineMoney(2));
    EXPECT_FALSE(padrao.data(Screen::PendingRole).toBool());

    // Stored for the upload, and applied to the offline copy of the table.
    OfflinePurchasePriceOverrideService overrides;
    ASSERT_EQ(overrides.listPending().size(), 1);
    EXPECT_EQ(overrides.listPending().first().storageKey(), "57|Especial");
    OfflinePriceTableService tables;
    tables.ensureLoaded();
    // The row passed in carries the catalogue price 2, so 3.2 can only come from the stored table,
    // where it took the place of 2.8.
    EXPECT_DOUBLE_EQ(tables.resolvePurchaseUnitPrice(catalogueMaterial(57, "01", "Cobre mel", 2), "Especial"), 3.2);
}

TEST_F(OfflineEmergencyPricesScreenTest, AnUnreadablePriceKeepsTheDialogWithItsMessageAndAThousandIsAThousand) {
    ASSERT_NO_FATAL_FAILURE(unlock());
    // A QPointer, so that a dialog closed and deleted by mistake fails the check in the loop
    // instead of being read after its end.
    const QPointer<QuarvDialogRoute> route = tapRow(58);
    ASSERT_TRUE(route);
    auto *error = route->findChild<QLabel *>(QStringLiteral("offlineEmergencyPriceFieldError"));
    auto *field = route->findChild<QLineEdit *>(QStringLiteral("offlineEmergencyPriceField"));
    ASSERT_TRUE(error && field);
    // Back in the field after a press on "Salvar", as a person clicks it.
    const auto intoTheField = [field] {
        // Focus can arrive in a later event round, and keys sent before it might go to the button
        // just pressed.
        clickThroughWindow(field);
        return waitUntil([field] { return field->hasFocus(); });
    };
    // "1,2,3" and "4,2," carry two commas, "4..2" a doubled point, and "0,12345" five decimals.
    for (const char *typed : {"1,2,3", "4..2", "4,2,", "0,12345"}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(intoTheField());
        pressKeyThroughWindow(route, Qt::Key_A, Qt::ControlModifier);
        typeThroughWindow(route, QString::fromLatin1(typed));
        EXPECT_TRUE(error->isHidden()) << "typing clears the message";
        clickThroughWindow(findButton(route, DialogTexts::kSave));
        // A dialog that closes may do so a little later, so events run before it is judged still
        // open.
        pumpEvents();
        ASSERT_TRUE(route && route->isVisible()) << "the dialog stays";
        EXPECT_FALSE(error->isHidden());
        EXPECT_EQ(error->text(), kOfflinePriceUnreadable);
    }
    // Four refusals leave the queue empty, so the single entry expected below is the 1000 alone.
    EXPECT_EQ(OfflinePurchasePriceOverrideService().countPending(), 0);
    EXPECT_FALSE(lastFeedback().has_value());

    // Read as every typed amount of the program: a thousand, not one real.
    ASSERT_TRUE(intoTheField());
    pressKeyThroughWindow(route, Qt::Key_A, Qt::ControlModifier);
    typeThroughWindow(route, QStringLiteral("1.000"));
    pressKeyThroughWindow(route, Qt::Key_Return);
    ASSERT_TRUE(waitForSnack(OfflineEmergencyPricesTexts::kSaved));
    ASSERT_EQ(OfflinePurchasePriceOverrideService().listPending().size(), 1);
    EXPECT_DOUBLE_EQ(OfflinePurchasePriceOverrideService().listPending().first().price, 1000);
    EXPECT_EQ(rowOf(58).data(Screen::PriceTextRole).toString(), formatOfflineMoney(1000));
}

}  // namespace
