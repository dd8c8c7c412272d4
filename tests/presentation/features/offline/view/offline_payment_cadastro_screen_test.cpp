/*
 * Exercises the screen that lists the stored payees, both on its own and when opened to choose a
 * payee for a supplier. The fixture's open pushes the screen and returns a task whose value is the
 * chosen payee, or nothing when the user goes back. Without a supplier, saving a form keeps the
 * screen up and the test must press Back before it runs the task. With a supplier, saving or
 * picking a payee closes the screen and completes the task by itself.
 */
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"

#include "offline/offline_test_support.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"

#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/form_text_field.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using PayeeCadastroTestTexts = OfflinePaymentCadastroTexts;

// Builds the record without storing it; tests pass it to upsertPagamento. The id and the pending
// flag are set independently, so a payee with a positive id can also be marked as waiting.
OfflinePagamentoRecord cadastroPayee(qint64 id, QString name, bool pending = false) {
    OfflinePagamentoRecord r;
    r.id = id;
    r.nomeCompleto = std::move(name);
    r.paymentKind = OfflinePaymentKind::pix;
    r.chavePix = QStringLiteral("11987654321");
    r.tipoChavePix = QStringLiteral("Celular");
    r.pendingSync = pending;
    return r;
}

class OfflinePaymentCadastroScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1007", "key-9");
        db().listPagamentos();
        window.resize(1100, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Pushes the screen from the window and waits until it shows its list.
    QCoro::Task<std::optional<OfflinePagamentoRecord>> open(std::optional<qint64> supplierId = std::nullopt,
                                                            OfflinePaymentCadastroScreen::OnLinked onLinked = {}) {
        // The returned task is still running here, so anything onLinked captures by reference has
        // to live until the test has run that task.
        auto task = openOfflinePaymentCadastroScreen(window.stack()->currentWidget(), supplierId, std::move(onLinked));
        EXPECT_TRUE(waitUntil([this] {
            screen = window.findChild<OfflinePaymentCadastroScreen *>();
            return screen && screen->isVisible() && !screen->isLoading();
        }));
        pumpEvents();
        return task;
    }

    QWidget *card(qint64 id) const {
        return screen->findChild<QWidget *>(QStringLiteral("offlinePaymentCard_") + QString::number(id));
    }

    // Accepts the form from any visible route, whatever its title, so it suits tests that have one
    // form open at a time. Gives null when the wait runs out.
    OfflinePaymentFormDialog *waitForForm() {
        OfflinePaymentFormDialog *found = nullptr;
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                // The assignment inside the condition is intended: it keeps the form for the
                // return after the loop, and a route without a form leaves it null.
                if ((found = route->findChild<OfflinePaymentFormDialog *>())) {
                    return true;
                }
            }
            return false;
        });
        pumpEvents();
        return found;
    }

    // Fills a new PIX payee in the open form and saves it.
    void fillAndSave(OfflinePaymentFormDialog *form, const QString &name) {
        // Takes the result of waitForForm directly, so a form that never opened is caught here.
        ASSERT_TRUE(form);
        // Each field is clicked before typing, because the keys are sent to the window and end up
        // in whichever field has the focus.
        clickThroughWindow(form->nameField()->lineEdit());
        typeThroughWindow(form->window(), name);
        clickThroughWindow(form->phoneField()->lineEdit());
        typeThroughWindow(form->window(), QStringLiteral("11912345678"));
        clickThroughWindow(form->keyField()->lineEdit());
        typeThroughWindow(form->window(), QStringLiteral("11912345678"));
        clickThroughWindow(form->saveButton());
    }

    RoutedWindow window;
    QPointer<OfflinePaymentCadastroScreen> screen;
};

TEST_F(OfflinePaymentCadastroScreenTest, ANewPayeeIsListedAsPendingAndAnEditIsSavedInPlace) {
    auto task = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(visibleText(screen).contains(
        "Nenhum cadastro local.\nToque em \"Novo cadastro\" para criar PIX ou conta bancaria."));
    EXPECT_EQ(screen->refreshButton()->toolTip(), PayeeCadastroTestTexts::kRefresh);

    clickThroughWindow(screen->newButton());
    ASSERT_NO_FATAL_FAILURE(fillAndSave(waitForForm(), QStringLiteral("carla mendes")));
    // Saving goes on after the click, so the list is read only once the message confirms that the
    // payee is stored.
    ASSERT_TRUE(waitForSnack(PayeeCadastroTestTexts::kSaved));
    ASSERT_EQ(screen->records().size(), 1);
    const OfflinePagamentoRecord saved = screen->records().first();
    // A negative id marks a payee made locally that the service has not numbered yet.
    EXPECT_LT(saved.id, 0);
    EXPECT_TRUE(visibleText(screen).contains("CARLA MENDES"));
    EXPECT_TRUE(visibleText(screen).contains(saved.displaySubtitle() + " · pendente sync"));

    // The chevron opens the same payee for editing; the screen stays.
    auto *edit = card(saved.id)->findChild<QToolButton *>(QStringLiteral("offlinePaymentCardEdit"));
    ASSERT_TRUE(edit);
    clickThroughWindow(edit);
    OfflinePaymentFormDialog *form = waitForForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->nameField()->text(), "CARLA MENDES");
    form->nameField()->setText(QStringLiteral("Carla Mendes Rocha"));
    clickThroughWindow(form->saveButton());
    ASSERT_TRUE(waitForSnack(PayeeCadastroTestTexts::kUpdated));
    // The same id with the new name shows that the edit changed the existing row. It stays at 1 in
    // the last column because editing does not send it.
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id, nome_completo, pending_sync FROM offline_pagamentos"),
              QString::number(saved.id) + "|CARLA MENDES ROCHA|1");
    EXPECT_TRUE(screen->isVisible());

    clickThroughWindow(window.findChild<QToolButton *>(QStringLiteral("offlinePaymentCadastroBack")));
    // Leaving with Back picks nobody, even though a payee was created and edited on the way.
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(OfflinePaymentCadastroScreenTest, CardsAreInNameOrderAndOnlyWaitingOnesSayPending) {
    // The later name is stored first, so a list in the order of storing would start with ZULMIRA
    // COSTA and fail.
    db().upsertPagamento(cadastroPayee(12, "ZULMIRA COSTA"));
    db().upsertPagamento(cadastroPayee(11, "ANTONIO PRADO", true));
    auto task = open();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->records().size(), 2);
    EXPECT_EQ(screen->records().at(0).nomeCompleto, "ANTONIO PRADO");
    EXPECT_EQ(screen->records().at(1).nomeCompleto, "ZULMIRA COSTA");
    EXPECT_TRUE(visibleText(card(11)).contains(" · pendente sync"));
    EXPECT_FALSE(visibleText(card(12)).contains(" · pendente sync"));
    clickThroughWindow(window.findChild<QToolButton *>(QStringLiteral("offlinePaymentCadastroBack")));
    runTask(std::move(task));
}

TEST_F(OfflinePaymentCadastroScreenTest, ARefreshReplacesTheServicePayeesOrKeepsTheListWhenUnreachable) {
    // This payee is missing from the service's reply below. It is not waiting to be sent, so the
    // refresh has to drop it instead of adding the new ones beside it.
    db().upsertPagamento(cadastroPayee(12, "ZULMIRA COSTA"));
    service.on("GET", "/api/usuarios-pagamento", [](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{
            {"data", QJsonArray{QJsonObject{{"id", 501}, {"nome_completo", "BRUNO ALVES"}, {"cpf_cnpj", "52998224725"},
                                            {"chave_pix", "bruno@ex.com"}, {"tipo_chave_pix", "email"}},
                                QJsonObject{{"id", 502}, {"nome_completo", "CELIA RAMOS"}, {"telefone", "11955554444"},
                                            {"chave_pix", "11955554444"}, {"tipo_chave_pix", "celular"}}}}});
    });
    auto task = open();
    ASSERT_TRUE(screen);
    clickThroughWindow(screen->refreshButton());
    // The number in the message is the number of payees in the reply, here 501 and 502.
    ASSERT_TRUE(waitForSnack("2 cadastro(s) PIX/conta enviado(s).")) << screen->lastMessage().value_or("-").toStdString();
    EXPECT_FALSE(screen->isLoading());
    QStringList names;
    for (const OfflinePagamentoRecord &r : screen->records()) {
        names << r.nomeCompleto;
    }
    EXPECT_EQ(names, QStringList({"BRUNO ALVES", "CELIA RAMOS"}));

    // From here the service no longer answers, so the second refresh must fail without clearing
    // what the first one stored.
    service.stop();
    clickThroughWindow(screen->refreshButton());
    ASSERT_TRUE(waitForSnack(PayeeCadastroTestTexts::kRefreshKept));
    EXPECT_FALSE(screen->isLoading());
    // The button has to work again after a failure, or the user could not retry without leaving
    // the screen.
    EXPECT_TRUE(screen->refreshButton()->isEnabled());
    // Reads the table as well as the list, since a screen that merely kept its old cards would
    // hide rows lost underneath.
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id FROM offline_pagamentos ORDER BY id"), "501\n502");
    EXPECT_EQ(screen->records().size(), 2);
    clickThroughWindow(window.findChild<QToolButton *>(QStringLiteral("offlinePaymentCadastroBack")));
    runTask(std::move(task));
}

TEST_F(OfflinePaymentCadastroScreenTest, ANewPayeeForAServiceSupplierBecomesItsDefaultAndClosesTheScreen) {
    // Supplier 45 comes in through a catalogue and has a positive id, unlike one made offline.
    // That is the case in which the link is stored by the screen.
    OfflineCatalogReplacement catalogue;
    OfflineSupplierRow supplier;
    supplier.id = 45;
    supplier.name = QStringLiteral("Ferro Velho Silva");
    catalogue.suppliers = {supplier};
    db().replaceCatalog(catalogue);
    QList<qint64> linked;
    auto task = open(45, [&](const OfflinePagamentoRecord &r) { linked << r.id; });
    ASSERT_TRUE(screen);
    clickThroughWindow(screen->newButton());
    ASSERT_NO_FATAL_FAILURE(fillAndSave(waitForForm(), QStringLiteral("Davi Nunes")));

    // No Back press here: saving the new payee is itself the choice, so the task completes with
    // that payee.
    const std::optional<OfflinePagamentoRecord> picked = runTask(std::move(task));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->nomeCompleto, "DAVI NUNES");
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(linked, QList<qint64>{picked->id});
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT pagamento_id FROM offline_suppliers WHERE id = 45"),
              QString::number(picked->id));
    // The closed screen may be destroyed already or just hidden at this point, and both count as
    // closed.
    EXPECT_TRUE(waitUntil([this] { return screen.isNull() || !screen->isVisible(); }));
}

TEST_F(OfflinePaymentCadastroScreenTest, APickForASupplierMadeOfflineClosesWithThePayeeAndStoresNoLink) {
    const OfflineSupplierRow local = db().insertLocalSupplier(QStringLiteral("Sucata Local"), std::nullopt, std::nullopt);
    // The negative id is what marks the supplier as made offline, and the rest of the test depends
    // on it.
    ASSERT_LT(local.id, 0);
    db().upsertPagamento(cadastroPayee(12, "ZULMIRA COSTA"));
    int calls = 0;
    auto task = open(local.id, [&](const OfflinePagamentoRecord &) { ++calls; });
    ASSERT_TRUE(screen);
    auto *link = card(12)->findChild<QToolButton *>(QStringLiteral("offlinePaymentCardLink"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->toolTip(), PayeeCadastroTestTexts::kLinkTooltip);
    // When the screen is opened for a supplier, a card offers linking in place of editing.
    EXPECT_FALSE(card(12)->findChild<QToolButton *>(QStringLiteral("offlinePaymentCardEdit")));
    // Clicks the card itself and not its link button, so the whole card has to act as the choice.
    clickThroughWindow(card(12));

    const std::optional<OfflinePagamentoRecord> picked = runTask(std::move(task));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->id, 12);
    // The callback still runs for an offline supplier. The caller has to take the payee from it or
    // from the task's value, because no link is stored.
    EXPECT_EQ(calls, 1);
    // IFNULL turns a missing link into the word "none", which cannot be mistaken for a query that
    // returned no row.
    EXPECT_EQ(sqliteCli(db().currentPath(),
                        "SELECT IFNULL(pagamento_id, 'none') FROM offline_suppliers WHERE id = " + QString::number(local.id)),
              "none");
}

}  // namespace
