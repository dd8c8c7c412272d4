/*
 * Drives the finalize dialog from a real window: the user leaves it for the payee screen, clicks a
 * payee card there, and the dialog has to show that payee and link it to the supplier in the local
 * store. The store is filled first, because the dialog is opened for supplier 45 and the screen
 * must have payee 7 to offer. The dialog's task stays unfinished through the detour and is
 * collected only after Cancel.
 */
#include "presentation/features/offline/widgets/offline_finalize_purchase_dialog.h"

#include "offline/offline_test_support.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"

#include "offline/services/offline_pagamento_service.h"
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Polled by the test, so it gives null until a screen is both visible and done loading; the card
// lookup that follows is not retried and needs the cards in place. The same null later tells that
// the screen has closed.
OfflinePaymentCadastroScreen *shownCadastroScreen() {
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (auto *screen : top->findChildren<OfflinePaymentCadastroScreen *>()) {
            if (screen->isVisible() && !screen->isLoading()) {
                return screen;
            }
        }
    }
    return nullptr;
}

TEST(OfflineFinalizePurchaseDialogTest, ThePayeePickedInTheCadastroScreenBecomesTheSelectedOne) {
    OfflinePagamentoRecord payee;
    payee.id = 7;
    payee.nomeCompleto = QStringLiteral("ANA SOUZA");
    payee.paymentKind = OfflinePaymentKind::pix;
    payee.chavePix = QStringLiteral("ana@exemplo.com");
    payee.tipoChavePix = QStringLiteral("E-mail");
    db().upsertPagamento(payee);
    OfflineCatalogReplacement catalogue;
    OfflineSupplierRow supplier;
    supplier.id = 45;
    supplier.name = QStringLiteral("Ferro Velho Silva");
    catalogue.suppliers = {supplier};
    // Payee 7 is stored before this replacement and must still be offered afterwards, so replacing
    // the catalogue has to leave payees alone.
    db().replaceCatalog(catalogue);

    RoutedWindow window;
    window.resize(1100, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    OfflinePagamentoService service;
    auto task = showOfflineFinalizePurchaseDialog(window.stack()->currentWidget(), std::nullopt, 2,
                                                  QStringLiteral("OFF-3"), &service, 50.0, false, 45,
                                                  supplier.name, {.requirePayee = true});
    QuarvDialogRoute *route = waitForRoute(OfflineFinalizePurchaseDialogTexts::kTitle);
    ASSERT_TRUE(route);
    auto *shown = route->findChild<QLabel *>(QStringLiteral("offlineFinalizePayee"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), OfflineFinalizePurchaseDialogTexts::kNoPayee);

    clickThroughWindow(route->findChild<QPushButton *>(QStringLiteral("offlineFinalizeRegisterPayee")));
    OfflinePaymentCadastroScreen *screen = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (screen = shownCadastroScreen()) != nullptr; }));
    pumpEvents();
    QWidget *card = screen->findChild<QWidget *>(QStringLiteral("offlinePaymentCard_7"));
    ASSERT_TRUE(card);
    clickThroughWindow(card);

    ASSERT_TRUE(waitUntil([&] { return shown->text() != OfflineFinalizePurchaseDialogTexts::kNoPayee; }));
    EXPECT_EQ(shown->text(), offlinePayeeLabel(payee));
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT pagamento_id FROM offline_suppliers WHERE id = 45"), "7");

    ASSERT_TRUE(waitUntil([] { return shownCadastroScreen() == nullptr; }));
    clickThroughWindow(route->findChild<QWidget *>(QStringLiteral("offlineFinalizeCancel")));
    // Cancel gives an empty result even after a pick, while the supplier's link is already stored
    // by then.
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

}  // namespace
