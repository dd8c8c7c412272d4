/*
 * Drives the offline shell in a real window with simulated clicks and keys, and checks tab
 * changes, order editing, the open mark, text contrast, control positions and the catalogue page.
 * Each test fills the local database first, then opens the shell, because the pages read that data
 * while they load. Some tests replace the purchase section with a small probe that records the
 * shell's calls; the others use the real section and watch its state. Interface work finishes
 * through the event loop, so most steps wait for a condition before the next one acts.
 */
#include "async_helpers.h"
#include "screen_checks.h"
#include "offline/offline_test_support.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core_ui/theme/theme_controller.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/controller/offline_purchase_draft_store.h"
#include "presentation/features/offline/view/offline_catalog_sync_screen.h"
#include "presentation/features/offline/view/offline_purchase_section.h"
#include "presentation/features/offline/widgets/offline_desktop_toolbar_row.h"
#include "presentation/features/offline/widgets/offline_purchase_form.h"
#include "presentation/features/offline/widgets/offline_lines_table.h"
#include "presentation/features/offline/widgets/offline_summary_panel.h"
#include "offline/services/offline_catalog_auto_sync_service.h"
#include "presentation/features/offline/state/offline_order_view.h"
#include "presentation/features/offline/view/offline_orders_tab.h"
#include "presentation/features/offline/view/offline_shell_screen.h"
#include "presentation/features/offline/widgets/offline_shell_header.h"
#include "presentation/widgets/selection/selection_dialog.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Two materials and the supplier the purchase tests pick.
void storeCobreFerroCatalogue() {
    OfflineCatalogReplacement catalogue;
    const OfflineMaterialRow cobre = cobreMaterial(30);
    // Ferro starts as a copy of Cobre, so both rows share each field that is not overwritten
    // below. Its id 13 must stay the one the saved draft in the contrast test uses for its second
    // line.
    OfflineMaterialRow ferro = cobre;
    ferro.materialId = 13;
    ferro.code = QStringLiteral("M13");
    ferro.name = QStringLiteral("Ferro");
    ferro.purchasePrice = 1;
    catalogue.materials = {cobre, ferro};
    OfflineSupplierRow supplier;
    // The saved draft refers to this supplier by id 5, and the last test expects the same 5 in the
    // stored draft; change them together.
    supplier.id = 5;
    supplier.name = QStringLiteral("Ferro Velho Silva");
    catalogue.suppliers = {supplier};
    db().replaceCatalog(catalogue);
}

// Stands in for the purchase section: counts what the shell asks of it.
struct PurchaseProbe {
    // Rises once per call of the factory given to the shell, so a value above 1 means the purchase
    // page was built again.
    int built = 0;
    int reloads = 0;
    // The uuids of the orders handed over for editing, in order of arrival; a repeated request
    // would appear twice.
    QStringList loadedOrders;
    // The shell's own callback, kept so that a test can act as a purchase that has just stored an
    // order. It is empty until the shell has called the factory.
    std::function<void()> onOrderSaved;
};

class OfflineShellScreenTest : public ::testing::Test {
protected:
    void SetUp() override { saveTestSession(QStringLiteral("tok"), QStringLiteral("1007")); }

    void TearDown() override {
        // The window goes first, while the probe its callbacks write to still exists; the events
        // pumped afterwards let pending work finish before the next test starts.
        window.reset();
        pumpEvents(10ms);
    }

    OfflineShellScreen *open() {
        // The factory and both page callbacks capture the fixture, so they may run only while the
        // fixture lives. The shell passes in its saved-order callback and gets back a plain widget
        // with the two hooks it can call.
        auto *shell = new OfflineShellScreen(nullptr, [this](std::function<void()> onOrderSaved) {
            ++probe.built;
            probe.onOrderSaved = std::move(onOrderSaved);
            OfflinePurchasePage page;
            page.widget = new QWidget;
            page.widget->setObjectName(QStringLiteral("purchaseProbe"));
            page.reload = [this] { ++probe.reloads; };
            page.loadOrderForEditing = [this](const OfflineOrderRow &row) { probe.loadedOrders.append(row.uuid); };
            return page;
        });
        window = std::make_unique<RoutedWindow>(shell);
        window->resize(1200, 800);
        window->show();
        // These checks are EXPECT because a fatal ASSERT can only be used in a function that
        // returns void, and this one returns the shell. After a failure here the test therefore
        // carries on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([shell] { return shell->rightsReady(); }));
        return shell;
    }

    // The shell with its own purchase section, at a laptop's size.
    void openWithRealPurchase(OfflineShellScreen *&shell) {
        // The shell comes back through a reference parameter so that the function can return void
        // and use ASSERT. Callers wrap it in ASSERT_NO_FATAL_FAILURE, since a fatal failure ends
        // only this function and not the test.
        shell = new OfflineShellScreen(nullptr);
        window = std::make_unique<RoutedWindow>(shell);
        window->resize(1366, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(waitUntil([shell] { return shell->rightsReady(); }));
    }

    // The shell's purchase section, once shown and done loading.
    static void waitForLoadedPurchase(OfflineShellScreen *shell, OfflinePurchaseSection *&section) {
        // The lookup is repeated on each poll because the section may not exist yet at the first
        // one. The last value found stays in the caller's pointer, so it is meant for use only
        // when the wait succeeded.
        ASSERT_TRUE(waitUntil([&] {
            section = shell->findChild<OfflinePurchaseSection *>();
            return section && section->isVisible() && !section->state().loading;
        }));
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so the probe
    // outlives the widgets that call into it.
    PurchaseProbe probe;
    std::unique_ptr<RoutedWindow> window;
};

TEST_F(OfflineShellScreenTest, OpensOnCompraWithTheBadgeAndThePedidosTabReloadsWhenChosen) {
    storeOfflineOrder();
    OfflineShellScreen *shell = open();
    EXPECT_TRUE(visibleText(shell).contains(QStringLiteral("OFFLINE")));
    EXPECT_TRUE(visibleText(shell).contains(OfflineShellScreen::kTitle));
    EXPECT_EQ(shell->tabs()->currentIndex(), 0);
    EXPECT_EQ(probe.built, 1);
    EXPECT_TRUE(shell->headerTabBar()->button(0)->isSelected());
    EXPECT_EQ(shell->ordersTab(), nullptr) << "a tab is built when first shown";

    clickThroughWindow(shell->headerTabBar()->button(1));
    // ordersTab() is null until the tab is first shown, so the null test has to come before the
    // count is read. The first showing counts as one reload.
    ASSERT_TRUE(waitUntil([shell] { return shell->ordersTab() && shell->ordersTab()->reloadCount() == 1; }));
    EXPECT_TRUE(shell->headerTabBar()->button(1)->isSelected());
    EXPECT_EQ(shell->ordersTab()->rows().size(), 1);

    // Back and forth: each arrival on "Pedidos" reads the orders again; a
    // click on the tab already shown does not.
    storeOfflineOrder();
    clickThroughWindow(shell->headerTabBar()->button(0));
    clickThroughWindow(shell->headerTabBar()->button(1));
    ASSERT_TRUE(waitUntil([shell] { return shell->ordersTab()->reloadCount() == 2; }));
    EXPECT_EQ(shell->ordersTab()->rows().size(), 2);
    clickThroughWindow(shell->headerTabBar()->button(1));
    // Nothing can be waited for when no reload is expected, so the loop gets a short time in which
    // a wrong one would show up in the count.
    pumpEvents(30ms);
    EXPECT_EQ(shell->ordersTab()->reloadCount(), 2);

    // An order stored by the purchase refreshes the list.
    probe.onOrderSaved();
    // Checked without a wait: the count has to go from 2 to 3 before the callback returns.
    EXPECT_EQ(shell->ordersTab()->reloadCount(), 3);
}

TEST_F(OfflineShellScreenTest, EditingAPendingOrderAfterTheTypedCodeLoadsItIntoCompraAndASyncedOneIsRefused) {
    // The recording source replaces the usual one before any dialog opens, so that the test can
    // read the code the dialog expects.
    RecordingCodeSource &codes = putInScope<ConfirmCodeSource, RecordingCodeSource>();
    const OfflineOrderInsertResult pending = storeOfflineOrder();
    const OfflineOrderInsertResult synced = storeOfflineOrder();
    // Both orders were stored the same way; only the second gets the synced status, so a
    // difference between the two cards comes from this update.
    ASSERT_TRUE(db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, synced.uuid, 501,
                                       QDateTime(QDate(2026, 1, 15), QTime(11, 0))));
    OfflineShellScreen *shell = open();
    clickThroughWindow(shell->headerTabBar()->button(1));
    ASSERT_TRUE(waitUntil([shell] { return shell->ordersTab() && !shell->ordersTab()->isLoading(); }));
    OfflineOrdersTab *tab = shell->ordersTab();

    // Only the pending card offers editing.
    const QList<QWidget *> cards = tab->findChildren<QWidget *>(QStringLiteral("offlineOrderCard"));
    ASSERT_EQ(cards.size(), 2);
    QWidget *pendingCard = nullptr;
    for (QWidget *card : cards) {
        const bool isPending = card->property("orderUuid").toString() == pending.uuid;
        // One comparison covers both cases: the pending card must have the edit button, and the
        // synced card must not have it.
        EXPECT_EQ(card->findChild<QAbstractButton *>(QStringLiteral("offlineOrderEdit")) != nullptr, isPending);
        if (isPending) {
            pendingCard = card;
        }
    }
    ASSERT_TRUE(pendingCard);
    clickThroughWindow(pendingCard->findChild<QAbstractButton *>(QStringLiteral("offlineOrderEdit")));
    QuarvDialogRoute *route = waitForRoute(OfflineOrderViewTexts::kEditTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Para editar o pedido OFF-1, digite o codigo abaixo.")));
    // The code is read only after the dialog is up, so it is the one that belongs to this request.
    typeThroughWindow(route, codes.last);
    pressKeyThroughWindow(route, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return probe.loadedOrders.size() == 1; }));
    EXPECT_EQ(probe.loadedOrders.first(), pending.uuid);
    // The Pedidos tab, index 1, was showing; loading the order must bring the shell back to
    // Compra, index 0.
    EXPECT_EQ(shell->tabs()->currentIndex(), 0);

    // A synced order is refused even when asked directly.
    const std::optional<OfflineOrderRow> sent = db().getOrder(synced.uuid);
    ASSERT_TRUE(sent);
    // Calls the tab directly, since the synced card has no button to click. The task is started
    // without waiting for it, and the message is what shows that it reached its refusal.
    spawn(tab->editOrder(*sent));
    EXPECT_TRUE(waitForSnack(OfflineOrderViewTexts::kEditRefused));
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "no code is asked for a synced order";
    // Still the single load from the pending order, so the refused one never reached the purchase.
    EXPECT_EQ(probe.loadedOrders.size(), 1);
}

TEST_F(OfflineShellScreenTest, TheShellMarksItselfOpenAndOnlySairClearsTheMark) {
    // The mark is static and outlives any window, so it is cleared first; otherwise a value left
    // by an earlier test could satisfy the next check.
    OfflineCatalogAutoSyncService::setOfflineShellOpen(false);
    OfflineShellScreen *shell = open();
    EXPECT_TRUE(OfflineCatalogAutoSyncService::offlineShellOpen());

    // Leaving the screen some other way keeps the mark.
    window.reset();
    pumpEvents(10ms);
    EXPECT_TRUE(OfflineCatalogAutoSyncService::offlineShellOpen());

    shell = open();
    // The spy is attached to the second shell, as the first went away with its window, and before
    // the click, so that the signal cannot be missed.
    QSignalSpy navigations(shell, &OfflineShellScreen::navigationRequested);
    clickThroughWindow(shell->findChild<QAbstractButton *>(QStringLiteral("offlineShellSair")));
    // Read straight after the click, before waiting for the navigation: the mark must already be
    // cleared by the time the login page is asked for.
    EXPECT_FALSE(OfflineCatalogAutoSyncService::offlineShellOpen());
    ASSERT_TRUE(waitUntil([&] { return navigations.count() == 1; }));
    EXPECT_EQ(navigations.first().first().toString(), QStringLiteral("/login"));
}

TEST_F(OfflineShellScreenTest, ClosingCadastrosOrPrecosReloadsThePurchaseAndKeepsTheTabs) {
    OfflineShellScreen *shell = open();
    clickThroughWindow(shell->headerTabBar()->button(1));
    ASSERT_TRUE(waitUntil([shell] { return shell->ordersTab() != nullptr; }));
    // A QPointer turns null when its object is deleted, so the comparison at the end of the loop
    // fails if the tab was destroyed and built anew, even at the same address.
    const QPointer<OfflineOrdersTab> orders(shell->ordersTab());
    for (const QString &action : {QStringLiteral("offlineShellCadastros"), QStringLiteral("offlineShellPrecos")}) {
        // Taken afresh on each pass, so each page has to add exactly one reload of its own,
        // whatever count the previous pass left.
        const int before = probe.reloads;
        clickThroughWindow(shell->findChild<QAbstractButton *>(action));
        // The router can pop only when a page lies over the shell, which makes this the sign that
        // the click opened one.
        ASSERT_TRUE(waitUntil([this] { return window->router().canPop(); })) << action.toStdString();
        EXPECT_EQ(probe.reloads, before) << "not while the page is open";
        window->router().pop();
        ASSERT_TRUE(waitUntil([this, before] { return probe.reloads == before + 1; })) << action.toStdString();
        pumpEvents(30ms);
        // Coming back from a page over the shell is no new entry: same tab, same pages.
        EXPECT_EQ(shell->tabs()->currentIndex(), 1);
        EXPECT_EQ(probe.built, 1);
        EXPECT_EQ(shell->ordersTab(), orders.data());
    }
}

// How a label reads as drawn in its window: the contrast of its region.
GrabbedContrast shownContrast(QWidget *label) {
    // The label's corner is converted to window coordinates because the picture is taken from the
    // window. Grabbing the label alone could leave out the background its parents paint.
    QWidget *window = label->window();
    const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
    return grabbedContrast(window->grab(area).toImage());
}

// Fails for a missing, hidden or blank label, where there is no drawn text to measure. A fatal
// failure leaves only this helper, so the calling test goes on to its next label.
void expectLegible(QLabel *label, const char *what) {
    ASSERT_TRUE(label) << what;
    ASSERT_TRUE(label->isVisible()) << what;
    ASSERT_FALSE(label->text().trimmed().isEmpty()) << what;
    const GrabbedContrast seen = shownContrast(label);
    EXPECT_GE(seen.ratio, 3.0) << what << " \"" << label->text().toStdString() << "\": "
                               << seen.text.name().toStdString() << " on " << seen.background.name().toStdString();
}

TEST_F(OfflineShellScreenTest, EveryTextOfTheShellWithAPurchaseReadsLightOnTheDarkPage) {
    // Around the offline pages the program wears its usual light look.
    AppliedTheme::instance().apply(AppTheme::resolve(ThemeSettings{}, Brightness::light));
    storeCobreFerroCatalogue();
    // The purchase a previous run left: two lines for that supplier.
    const QJsonObject draft{
        {"lines", QJsonArray{QJsonObject{{"id", "l-1"}, {"material", "Cobre"}, {"material_id", 12},
                                         {"quantity", 1500}, {"unitPrice", 30}},
                             QJsonObject{{"id", "l-2"}, {"material", "Ferro"}, {"material_id", 13},
                                         {"quantity", 2}, {"unitPrice", 1}}}},
        {"supplierId", 5}};
    // Written under the key the purchase reads its draft from, and before the shell opens, so the
    // section finds it on its first load.
    db().setMeta(OfflinePurchaseDraftStore::kKey, QString::fromUtf8(QJsonDocument(draft).toJson(QJsonDocument::Compact)));

    OfflineShellScreen *shell = nullptr;
    ASSERT_NO_FATAL_FAILURE(openWithRealPurchase(shell));
    OfflinePurchaseSection *section = nullptr;
    // Two rows in the table show that the draft was restored; measuring earlier would look at an
    // empty purchase.
    ASSERT_TRUE(waitUntil([&] {
        section = shell->findChild<OfflinePurchaseSection *>();
        return section && section->linesTable()->rows().size() == 2;
    }));
    pumpEvents(50ms);

    expectLegible(shell->findChild<QLabel *>(QStringLiteral("offlineShellTitle")), "title");
    OfflineSummaryPanel *summary = section->summaryPanel();
    expectLegible(summary->partyLabel(), "supplier");
    expectLegible(summary->totalLabel(), "total");
    for (QLabel *label : summary->findChildren<QLabel *>()) {
        // Hidden and blank labels are passed over because expectLegible treats them as failures,
        // though a panel may well contain some.
        if (label->isVisible() && !label->text().trimmed().isEmpty()) {
            expectLegible(label, "summary");
        }
    }
    for (int row = 0; row < 2; ++row) {
        QWidget *card = section->linesTable()->card(row);
        ASSERT_TRUE(card);
        // Counts the labels measured, so that a card without any visible text fails instead of
        // passing because its loop had nothing to check.
        int texts = 0;
        for (QLabel *label : card->findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().trimmed().isEmpty()) {
                ++texts;
                expectLegible(label, row == 0 ? "first card" : "second card");
            }
        }
        EXPECT_GT(texts, 0);
    }
}


// The catalogue's date appears above the purchase once a catalogue exists:
// every control that was on the page before keeps its place, so a second
// click aimed at a button still lands on it.
TEST_F(OfflineShellScreenTest, TheControlsKeepTheirPlaceWhenTheCatalogueAppears) {
    OfflineShellScreen *shell = nullptr;
    ASSERT_NO_FATAL_FAILURE(openWithRealPurchase(shell));
    OfflinePurchaseSection *section = nullptr;
    ASSERT_NO_FATAL_FAILURE(waitForLoadedPurchase(shell, section));
    pumpEvents(50ms);
    auto *catalogDate = section->findChild<QLabel *>(QStringLiteral("offlineCatalogDate"));
    ASSERT_TRUE(catalogDate);
    // The test means something only if the date is hidden at the start: its later appearance is
    // what could push the controls away.
    ASSERT_FALSE(catalogDate->isVisible()) << "no catalogue yet";

    // Where each control is in the window.
    QList<QPointer<QWidget>> controls;
    // Only buttons visible before the change are tracked. They are kept in QPointers, so one
    // deleted by the reload reads as null instead of leaving a dangling pointer.
    for (QAbstractButton *button : section->findChildren<QAbstractButton *>()) {
        if (button->isVisible()) {
            controls.append(button);
        }
    }
    controls.append(section->findChild<QWidget *>(QStringLiteral("offlineInsertionPanel")));
    // Guards against a comparison over a nearly empty list, which would succeed without testing
    // the layout.
    ASSERT_GT(controls.size(), 5);
    // Positions come out in the order of the controls list, so equal indexes mean the same
    // control. One that is gone or hidden gives (-1, -1), which differs from the real place it had
    // and so fails the comparison.
    const auto places = [&] {
        QList<QPoint> out;
        for (const QPointer<QWidget> &control : controls) {
            out.append(control && control->isVisible() ? control->mapTo(window.get(), QPoint(0, 0)) : QPoint(-1, -1));
        }
        return out;
    };
    const QList<QPoint> before = places();

    OfflineCatalogReplacement catalogue;
    const OfflineMaterialRow cobre = cobreMaterial();
    catalogue.materials = {cobre};
    db().replaceCatalog(catalogue);
    // The section is told to reload after the write, and runTask sees that through before the date
    // label is checked.
    runTask(section->reload());
    ASSERT_TRUE(waitUntil([&] { return catalogDate->isVisible(); }));
    pumpEvents(50ms);
    EXPECT_TRUE(catalogDate->text().startsWith(QStringLiteral("Catalogo: "))) << catalogDate->text().toStdString();
    const QList<QPoint> after = places();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // The name serves only the failure message. A deleted control is named as gone, because
        // its pointer can no longer be asked for a name or text.
        const QString name = controls.at(i) ? controls.at(i)->objectName() + QLatin1Char(' ') +
                                                  (qobject_cast<QAbstractButton *>(controls.at(i).data())
                                                       ? qobject_cast<QAbstractButton *>(controls.at(i).data())->text()
                                                       : QString())
                                            : QStringLiteral("(gone)");
        EXPECT_EQ(after.at(i), before.at(i)) << name.toStdString();
    }
}

// "Cadastros offline" from the purchase, as a person opens it: the page comes
// over the shell and stays until "Voltar"; back on the purchase, the catalogue
// is read again, the supplier and the lines typed before are still there, and
// the form takes a new line.
TEST_F(OfflineShellScreenTest, CadastrosOfflineFromThePurchaseAndBackKeepsThePurchaseAndTakesInputAgain) {
    storeCobreFerroCatalogue();

    OfflineShellScreen *shell = nullptr;
    ASSERT_NO_FATAL_FAILURE(openWithRealPurchase(shell));
    OfflinePurchaseSection *section = nullptr;
    ASSERT_NO_FATAL_FAILURE(waitForLoadedPurchase(shell, section));
    // Lets the later wait tell whether the section survived being covered by another page; a raw
    // pointer could not show that it had been deleted.
    const QPointer<OfflinePurchaseSection> alive(section);

    // The supplier, from the toolbar's list.
    clickThroughWindow(section->toolbar()->selectPartyButton());
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().size() == 1; }));
    auto *list = visibleRoutes().first()->findChild<SelectionDialogView *>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([list] { return !list->isWaiting(); }));
    // indexOf gives -1 when the supplier is not in the list, which the next check catches before
    // the row is chosen.
    const int row = static_cast<int>(list->pageLabels().indexOf(QStringLiteral("Ferro Velho Silva")));
    ASSERT_GE(row, 0);
    list->choosePageRow(row);
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));

    // Lines typed into the form: the material, Enter, the quantity, "Adicionar".
    OfflinePurchaseForm *form = section->form();
    ASSERT_TRUE(form);
    const auto typeLine = [&](const QString &material, const QString &quantity) {
        // Read at the start of each call, so the closing wait asks for one more line than there
        // was: the second call starts at 1 and waits for 2.
        const qsizetype before = section->state().lines.size();
        // Keyboard focus needs an active window, and the field's focus is awaited below, so the
        // window is activated before each line is typed.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        clickThroughWindow(form->materialEdit());
        ASSERT_TRUE(waitUntil([form] { return form->materialEdit()->hasFocus(); }));
        // Selects what is there so that the typed name replaces it; otherwise text left from an
        // earlier line would stay in front of it.
        form->materialEdit()->selectAll();
        typeThroughWindow(window.get(), material);
        // Enter turns the typed text into a chosen material. The wait compares the name as well,
        // because the choice from the previous line could still be set.
        pressKeyThroughWindow(window.get(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([form, material] {
            return form->selectedMaterial().has_value() && form->selectedMaterial()->name == material;
        })) << material.toStdString();
        clickThroughWindow(form->quantityField());
        form->quantityField()->selectAll();
        typeThroughWindow(window.get(), quantity);
        clickThroughWindow(section->toolbar()->addItemButton());
        ASSERT_TRUE(waitUntil([&] { return section->state().lines.size() == before + 1; })) << material.toStdString();
    };
    // The dot groups thousands here: "1.500" must arrive as 1500, which the check on the first
    // line's quantity confirms after the return.
    ASSERT_NO_FATAL_FAILURE(typeLine(QStringLiteral("Cobre"), QStringLiteral("1.500")));
    ASSERT_NO_FATAL_FAILURE(typeLine(QStringLiteral("Ferro"), QStringLiteral("2")));

    clickThroughWindow(findButton(section, QStringLiteral("Cadastros offline")));
    OfflineCatalogSyncScreen *page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = window->findChild<OfflineCatalogSyncScreen *>();
        return page && page->isVisible() && !page->isLoading();
    }));
    EXPECT_FALSE(section->isVisible());
    // A material made on this computer meanwhile: the purchase knows it once back.
    db().insertLocalMaterial(QStringLiteral("Metais"), QStringLiteral("LT-01"), QStringLiteral("Latao"),
                             QStringLiteral("kg"), 18, 20);
    clickThroughWindow(page->findChild<QAbstractButton *>(QStringLiteral("offlineCatalogSyncBack")));

    // The null test on alive comes first, so a deleted section makes the wait fail instead of
    // being read. Finding Latao proves a fresh read, as it was stored only after the section had
    // been covered.
    ASSERT_TRUE(waitUntil([&] {
        return alive && alive->isVisible() && !alive->state().loading &&
               std::any_of(alive->state().materials.cbegin(), alive->state().materials.cend(),
                           [](const OfflineMaterialRow &m) { return m.name == QStringLiteral("Latao"); });
    })) << "the purchase did not read its catalogue again";
    EXPECT_EQ(section->summaryPanel()->partyLabel()->text(), "Ferro Velho Silva");
    ASSERT_EQ(section->state().lines.size(), 2);
    EXPECT_EQ(section->state().lines[0].material, "Cobre");
    EXPECT_DOUBLE_EQ(section->state().lines[0].quantity, 1500);
    EXPECT_EQ(section->state().lines[1].material, "Ferro");
    EXPECT_DOUBLE_EQ(section->state().lines[1].quantity, 2);
    EXPECT_EQ(section->linesTable()->rows().size(), 2);

    // Latao was unknown when the purchase first loaded, so this line shows both that the form
    // accepts input again and that it offers the newly read materials.
    ASSERT_NO_FATAL_FAILURE(typeLine(QStringLiteral("Latao"), QStringLiteral("10")));
    // Looks at the stored draft and not only at the screen: supplier 5 and three lines, the two
    // typed before leaving plus Latao, must have been saved for a later run.
    const std::optional<QString> stored = db().getMeta(OfflinePurchaseDraftStore::kKey);
    ASSERT_TRUE(stored);
    const QJsonObject draft = QJsonDocument::fromJson(stored->toUtf8()).object();
    EXPECT_EQ(draft.value("supplierId").toInteger(), 5);
    EXPECT_EQ(draft.value("lines").toArray().size(), 3);
}

}  // namespace
