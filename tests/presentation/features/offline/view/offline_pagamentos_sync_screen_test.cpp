/*
 * Checks the screen that lists payees waiting to be sent, where each can be linked to an online
 * one, reviewed or dismissed, and where they can be reviewed in sequence. The fixture's open
 * pushes the screen and returns a task that stays unfinished while the screen is up, so each test
 * ends by pressing Back and then running that task. In between, the tests press buttons on a
 * payee's card, answer the dialogs that follow and wait for the screen's message, busy flag or
 * list to change. The result is then compared with the stored rows and the requests the fake
 * service recorded.
 */
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"

#include "offline/offline_test_support.h"
#include "presentation/features/offline/offline_payee_fake.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"

#include "presentation/features/offline/view/offline_pagamento_sync_dialog.h"
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using PayeesScreenTestTexts = OfflinePagamentosSyncTexts;
using PayeesScreenReviewTexts = OfflinePagamentoSyncTexts;

class OfflinePagamentosSyncScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1007", "key-9");
        db().listPagamentos();
        window.resize(1100, 850);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Builds the PIX key from the name, as in "chave-Ana Prado", so payees stored in one test have
    // different keys. The document is left out unless a test gives one.
    OfflinePagamentoRecord localPayee(const QString &name, std::optional<QString> document = std::nullopt) {
        OfflinePayeeFields fields;
        fields.nome = name;
        fields.documento = std::move(document);
        fields.telefone = QStringLiteral("11987654321");
        fields.kind = OfflinePaymentKind::pix;
        fields.chavePix = QStringLiteral("chave-") + name;
        fields.tipoChavePix = QStringLiteral("Chave aleatoria");
        return OfflinePagamentoService().createLocal(fields);
    }

    // An ordinary function, not a coroutine: it has no co_await, so the push and the wait happen
    // during the call and the task is handed back still running. It returns a value, which rules
    // out ASSERT macros here, so tests check screen themselves right after calling it.
    QCoro::Task<> open() {
        auto task = openOfflinePagamentosSyncScreen(window.stack()->currentWidget());
        EXPECT_TRUE(waitUntil([this] {
            // Looked up again on each poll, because the screen may not exist yet when the wait
            // begins.
            screen = window.findChild<OfflinePagamentosSyncScreen *>();
            return screen && screen->isVisible() && !screen->isLoading();
        }));
        pumpEvents();
        return task;
    }

    // Finds the card by the payee's current id, so a local payee's card has a negative number in
    // its name. Gives null when that payee is not listed.
    QWidget *card(qint64 id) const {
        return screen->findChild<QWidget *>(QStringLiteral("offlinePagamentoSyncCard_") + QString::number(id));
    }

    // Looks for the label inside one card, since the same buttons appear on the cards of other
    // payees. Call it within ASSERT_NO_FATAL_FAILURE, or a missing button will not stop the test.
    void press(qint64 id, const QString &label) {
        QWidget *c = card(id);
        ASSERT_TRUE(c) << id;
        QAbstractButton *button = findButton(c, label);
        ASSERT_TRUE(button) << label.toStdString();
        clickThroughWindow(button);
    }

    // Compares the whole message, so a text with an id, such as "#610", also proves which online
    // payee was linked.
    bool waitForMessage(const QString &text) {
        return waitUntil([&] { return screen && screen->lastMessage() == std::optional<QString>(text); });
    }

    OfflinePaymentFormDialog *waitForForm(const QString &title) {
        QuarvDialogRoute *route = waitForRoute(title);
        return route ? route->findChild<OfflinePaymentFormDialog *>() : nullptr;
    }

    RoutedWindow window;
    // Becomes null by itself when the screen is destroyed, which is why the waits test it before
    // calling it.
    QPointer<OfflinePagamentosSyncScreen> screen;
    OfflinePayeeFake fake{service};
};

TEST_F(OfflinePagamentosSyncScreenTest, WithNothingWaitingItSaysSoAndOffersNoReviewOfAll) {
    // A payee that is already sent is stored on purpose: the screen must say nothing is waiting
    // because it leaves 77 out, not because the table is empty.
    OfflinePagamentoRecord synced;
    synced.id = 77;
    synced.nomeCompleto = QStringLiteral("JA ENVIADO");
    synced.paymentKind = OfflinePaymentKind::pix;
    synced.chavePix = QStringLiteral("x@y.com");
    db().upsertPagamento(synced);
    auto task = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(visibleText(screen).contains(PayeesScreenTestTexts::kEmpty));
    EXPECT_FALSE(findButton(screen, PayeesScreenTestTexts::kReviewAll));
    EXPECT_TRUE(visibleText(window.findChild<QWidget *>(QStringLiteral("offlinePagamentosSyncBar"))).contains(PayeesScreenTestTexts::kTitle));
    clickThroughWindow(window.findChild<QToolButton *>(QStringLiteral("offlinePagamentosSyncBack")));
    runTask(std::move(task));
}

TEST_F(OfflinePagamentosSyncScreenTest, LinkingByANameOnlyMatchWaitsForTheUsersYes) {
    fake.payees = {QJsonObject{{"id", 610}, {"nome_completo", "JOAO BATISTA"}, {"cpf_cnpj", "52998224725"}}};
    const OfflinePagamentoRecord record = localPayee("Joao Batista");
    const OfflineSupplierRow supplier = db().insertLocalSupplier(QStringLiteral("Sucata Local"), std::nullopt, std::nullopt);
    // Takes the payee's id first and the supplier's second. The link is made before the payee gets
    // its service id, so the end of the test can show that it follows the change.
    db().updateSupplierPagamentoId(record.id, supplier.id);
    auto task = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(visibleText(screen).contains(PayeesScreenTestTexts::kIntro));
    EXPECT_TRUE(findButton(screen, "Revisar todos (1)"));

    ASSERT_NO_FATAL_FAILURE(press(record.id, PayeesScreenTestTexts::kLink));
    QuarvDialogRoute *question = waitForRoute(PayeesScreenReviewTexts::kConfirmLinkTitle);
    ASSERT_TRUE(question);
    EXPECT_TRUE(routeShows(question, "JOAO BATISTA"));
    EXPECT_TRUE(routeShows(question, "52998224725"));
    // While the question is open the screen counts as busy and the card's review button is off, so
    // no second action can start on the same payee.
    EXPECT_TRUE(screen->isBusy());
    EXPECT_FALSE(findButton(card(record.id), PayeesScreenTestTexts::kReview)->isEnabled());
    clickThroughWindow(findButton(question, PayeesScreenReviewTexts::kDontLink));
    // The next press needs enabled buttons, so the test waits for the first action to finish
    // before it reads the row and tries again.
    ASSERT_TRUE(waitUntil([this] { return !screen->isBusy(); }));
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id, pending_sync FROM offline_pagamentos"),
              QString::number(record.id) + "|1");
    EXPECT_EQ(screen->pending().size(), 1);

    ASSERT_NO_FATAL_FAILURE(press(record.id, PayeesScreenTestTexts::kLink));
    question = waitForRoute(PayeesScreenReviewTexts::kConfirmLinkTitle);
    ASSERT_TRUE(question);
    clickThroughWindow(findButton(question, PayeesScreenReviewTexts::kConfirmLink));
    ASSERT_TRUE(waitForMessage("Vinculado ao cadastro online #610."));
    EXPECT_TRUE(screen->pending().isEmpty());
    EXPECT_FALSE(screen->isBusy());
    // The local payee became the service's one, and so did the supplier's link.
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id, pending_sync FROM offline_pagamentos"), "610|0");
    EXPECT_EQ(sqliteCli(db().currentPath(),
                        "SELECT pagamento_id FROM offline_suppliers WHERE id = " + QString::number(supplier.id)),
              "610");
    EXPECT_TRUE(fake.creations().isEmpty());
    clickThroughWindow(window.findChild<QToolButton *>(QStringLiteral("offlinePagamentosSyncBack")));
    runTask(std::move(task));
}

TEST_F(OfflinePagamentosSyncScreenTest, ADocumentMatchLinksAtOnceAndNoMatchLeavesThePayeeWaiting) {
    // The names differ on purpose, so the match with Marta Reis can come from the document alone.
    // Hers is stored with dots and a dash, and it must still match the bare digits here.
    fake.payees = {QJsonObject{{"id", 611}, {"nome_completo", "OUTRO NOME"}, {"cpf_cnpj", "52998224725"}}};
    const OfflinePagamentoRecord byDocument = localPayee("Marta Reis", QStringLiteral("529.982.247-25"));
    const OfflinePagamentoRecord unknown = localPayee("Nelson Dias");
    auto task = open();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->pending().size(), 2);

    ASSERT_NO_FATAL_FAILURE(press(unknown.id, PayeesScreenTestTexts::kLink));
    ASSERT_TRUE(waitForMessage(PayeesScreenReviewTexts::kNoEquivalent));
    // The message and the end of the busy state are waited for separately, because the next press
    // would have no effect on a disabled button.
    EXPECT_TRUE(waitUntil([this] { return !screen->isBusy(); }));
    EXPECT_EQ(screen->pending().size(), 2);

    ASSERT_NO_FATAL_FAILURE(press(byDocument.id, PayeesScreenTestTexts::kLink));
    ASSERT_TRUE(waitForMessage("Vinculado ao cadastro online #611."));
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "a document match asks nothing";
    ASSERT_EQ(screen->pending().size(), 1);
    // Linking one payee must not remove the other: Nelson Dias found no match and stays in the
    // queue.
    EXPECT_EQ(screen->pending().first().id, unknown.id);
    clickThroughWindow(window.findChild<QToolButton *>(QStringLiteral("offlinePagamentosSyncBack")));
    runTask(std::move(task));
}

TEST_F(OfflinePagamentosSyncScreenTest, NotImportingALocalPayeeDeletesItAfterTheQuestion) {
    const OfflinePagamentoRecord record = localPayee("Paulo Reis");
    auto task = open();
    ASSERT_TRUE(screen);
    ASSERT_NO_FATAL_FAILURE(press(record.id, PayeesScreenTestTexts::kDismiss));
    QuarvDialogRoute *question = waitForRoute(PayeesScreenTestTexts::kDismissTitle);
    ASSERT_TRUE(question);
    // The name was given as "Paulo Reis" and shows in capitals because it is stored that way.
    EXPECT_TRUE(routeShows(question, "O cadastro de PAULO REIS deixará de aparecer como pendente."));
    clickThroughWindow(findButton(question, PayeesScreenTestTexts::kDismissConfirm));
    ASSERT_TRUE(waitUntil([this] { return screen->pending().isEmpty(); }));
    // A payee that was never sent exists nowhere else, and dismissing it removes the row itself
    // instead of just clearing its pending flag.
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT COUNT(*) FROM offline_pagamentos"), "0");
    EXPECT_TRUE(visibleText(screen).contains(PayeesScreenTestTexts::kEmpty));
    clickThroughWindow(window.findChild<QToolButton *>(QStringLiteral("offlinePagamentosSyncBack")));
    runTask(std::move(task));
}

TEST_F(OfflinePagamentosSyncScreenTest, ReviewingAllSendsEachInTurnAndStopsAtOneLeftWaiting) {
    // The three names are in alphabetical order, the same order in which the forms are expected
    // below.
    const OfflinePagamentoRecord first = localPayee("Ana Prado", QStringLiteral("52998224725"));
    const OfflinePagamentoRecord second = localPayee("Bruno Prado", QStringLiteral("11144477735"));
    const OfflinePagamentoRecord third = localPayee("Carlos Prado", QStringLiteral("39053344705"));
    auto task = open();
    ASSERT_TRUE(screen);
    QAbstractButton *all = findButton(screen, "Revisar todos (3)");
    ASSERT_TRUE(all);
    clickThroughWindow(all);

    // The first two are saved as they are; the third's form is cancelled.
    for (const QString &name : {QStringLiteral("ANA PRADO"), QStringLiteral("BRUNO PRADO")}) {
        // The title holds the payee's name, so waiting for it also proves that the sequence moved
        // on to the right payee after the previous save.
        OfflinePaymentFormDialog *form = waitForForm(PayeesScreenTestTexts::kReviewTitle + name + ")");
        ASSERT_TRUE(form) << name.toStdString();
        EXPECT_TRUE(screen->statusLine().value_or(QString()).startsWith(PayeesScreenTestTexts::kReviewing + name));
        clickThroughWindow(form->saveButton());
    }
    OfflinePaymentFormDialog *form = waitForForm(PayeesScreenTestTexts::kReviewTitle + "CARLOS PRADO)");
    ASSERT_TRUE(form);
    clickThroughWindow(findButton(form, OfflinePaymentFormTexts::kCancel));

    ASSERT_TRUE(waitUntil([this] { return !screen->isBusy() && visibleRoutes().isEmpty(); }));
    // A form that wrongly opened again would come a moment after the screen went idle; the extra
    // 100 ms give it time to show up.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "the sequence does not show the cancelled payee again";
    ASSERT_EQ(screen->pending().size(), 1);
    EXPECT_EQ(screen->pending().first().id, third.id);
    // The progress line must disappear when the sequence stops early too, not just after the last
    // payee is sent.
    EXPECT_FALSE(screen->statusLine().has_value());
    EXPECT_EQ(fake.creations().size(), 2);
    // Ordering by id puts the local payee first, as its id is negative. With an id of -3 the text
    // would be "-3|1", then "900|0" and "901|0" for the two that were sent.
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id, pending_sync FROM offline_pagamentos ORDER BY id"),
              QString::number(third.id) + "|1\n900|0\n901|0");
    Q_UNUSED(first);
    Q_UNUSED(second);
    clickThroughWindow(window.findChild<QToolButton *>(QStringLiteral("offlinePagamentosSyncBack")));
    runTask(std::move(task));
}

}  // namespace
