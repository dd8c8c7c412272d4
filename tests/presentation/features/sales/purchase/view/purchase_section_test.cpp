/*
 * Drives the purchase section through its widgets and dialogs and checks the outcome in the
 * controller's state, the stored preferences, the feedback messages and the requests the fake
 * service received. A typical test registers replies, prepares state through the controller,
 * builds the section and then starts a section coroutine with spawn, so the test can answer the
 * dialog that coroutine is waiting on. Replies and stored values have to be in place before the
 * step that reads them. Results that arrive through the event loop are awaited with waitUntil,
 * waitForRoute or waitForSnack. Plain tests without the fixture cover the checklist rule, its
 * entries and the payee's detail line.
 */
#include "presentation/features/sales/widgets/operation_balanceiro_link.h"
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "async_helpers.h"
#include "fake_catalogue.h"
#include "feedback_recorder.h"
#include "timed_keys.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/storage/key_value_preferences.h"
#include "presentation/features/sales/widgets/balanceiro_vinculo_button.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/features/payments/widgets/usuario_pagamento_foto_preview.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QApplication>
#include <QEnterEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The preference under which the linked code survives the section; tests write it to simulate an
// earlier link and read it to see whether the link was kept.
const QString kCodeKey = u"purchase_balanceiro_codigo"_s;

// Empty when no code is stored, which the tests read as "not linked".
std::optional<QString> storedCode() { return KeyValuePreferences::instance().getString(kCodeKey); }

// Adds to the purchase fixture the section itself, canned service replies and a way to answer
// confirmations.
class PurchaseSectionTest : public PurchaseTestFixture {
protected:
    // The host owns the section, so tests need not delete it. Events are pumped once so that work
    // queued by construction and showing runs before the first check.
    PurchaseSection *makeSection() {
        auto *section = new PurchaseSection(controller.get(), nullptr, &host);
        section->resize(host.size());
        section->show();
        pumpEvents();
        return section;
    }

    // The supplier's record points at payee `payeeId`, whose lookup answers
    // `payee` (its id added).
    void serveSupplierPayee(const QString &supplier, int payeeId, QJsonObject payee) {
        // The lookup takes two requests: the supplier's record gives the payee id, and that id
        // gives the payee. Both replies therefore carry the same number.
        service.on("GET", u"/api/clients/"_s + supplier,
                   FakeReply::json(QJsonObject{{"nome", supplier}, {"pagamento_id", payeeId}}));
        payee.insert(u"id"_s, payeeId);
        service.on("GET", u"/api/usuarios-pagamento/"_s + QString::number(payeeId),
                   FakeReply::json(QJsonObject{{"data", payee}}));
    }

    // The scale operator's weighing AB12C: one line of copper and its platform
    // photo, for supplier "metal sul".
    void serveWeighingAB12C() {
        // The values are deliberately untidy: the weight is text with a decimal comma, and the
        // image type has spaces around it. The image belongs to the line because its
        // balanceiro_item_id 5 equals the item's id 5.
        const QJsonObject operacao{
            {"codigo", "AB12C"},
            {"cliente_nome", "metal sul"},
            {"itens",
             QJsonArray{QJsonObject{{"id", 5}, {"material_id", 1}, {"material_nome", "Cobre"}, {"peso", "12,5"}}}},
            // The weighing's platform photo, kept with the operation.
            {"imagens", QJsonArray{QJsonObject{{"tipo", " Balanca "}, {"balanceiro_item_id", 5},
                                               {"content_url", "/api/balanceiro/imagem/77"}}}},
        };
        service.on("GET", "/api/balanceiro/operacao/AB12C", FakeReply::json(operacao));
        service.on("GET", "/api/balanceiro/imagem/77", FakeReply::text("platform-bytes", 200, "image/jpeg"));
        // The supplier the operation brings starts its payee lookup: answered
        // (none registered), so no failure message can follow the import's.
        service.on("GET", "/api/clients", FakeReply::json(QJsonArray{}));
    }

    // Answers the shared confirmation with its confirm button.
    static void confirm(const QString &message, const QString &button) {
        // The assertions end only this helper, not the test that called it, so callers follow it
        // with a check of their own on the outcome.
        QuarvDialogRoute *route = waitForRoute(message);
        ASSERT_TRUE(route) << message.toStdString();
        QAbstractButton *pressed = findButton(route, button);
        ASSERT_TRUE(pressed) << button.toStdString();
        click(pressed);
    }
};

TEST_F(PurchaseSectionTest, FinalizeFollowsTheLinesAndTheTableShowsThePurchase) {
    PurchaseSection *section = makeSection();
    EXPECT_TRUE(section->linesTable()->showsEmptyMessage());
    EXPECT_EQ(section->linesTable()->emptyMessage(), u"Nenhum item de compra cadastrado."_s);
    ASSERT_TRUE(section->finalizeButton());
    EXPECT_FALSE(section->finalizeButton()->isEnabled());

    // The line is added through the controller and not the section, so the button and the table
    // can change only by following the state.
    controller->addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
    pumpEvents();
    EXPECT_TRUE(section->finalizeButton()->isEnabled());
    ASSERT_EQ(section->linesTable()->rows().size(), 1);
    EXPECT_EQ(section->linesTable()->rows().at(0).title, u"Cobre"_s);

    // While the finalize flow runs, nobody starts it again.
    section->setFinalizeInProgress(true);
    // The line is still there, so it is the flag alone that disables the button; clearing the flag
    // enables it again without touching the lines.
    EXPECT_FALSE(section->finalizeButton()->isEnabled());
    section->setFinalizeInProgress(false);
    EXPECT_TRUE(section->finalizeButton()->isEnabled());
}

TEST_F(PurchaseSectionTest, ClearingTheSupplierNeedsOne) {
    PurchaseSection *section = makeSection();
    // No supplier is selected yet, so this call has to leave no feedback behind; the second call
    // below, with one selected, has to announce the removal.
    section->clearSupplier();
    pumpEvents();
    EXPECT_FALSE(lastFeedback()) << "nothing to remove, nothing said";

    useTable(u"Especial"_s, u"metal sul"_s);
    section->clearSupplier();
    EXPECT_FALSE(controller->state().selectedSupplier);
    EXPECT_TRUE(waitForSnack(u"Fornecedor removido da operação."_s));
}

TEST_F(PurchaseSectionTest, CancelEmptiesOnlyThePurchaseAndEndsItsLink) {
    // Stored before the section is built, because the section picks up a stored code when it
    // starts. The cancel then has a link to end.
    KeyValuePreferences::instance().setString(kCodeKey, u"AB12C"_s);
    useTable(u"Especial"_s, u"metal sul"_s);
    controller->addPurchaseLine(u"Cobre"_s, 1, 10, 32, {.pularCapturaDvr = true});
    // A sale line and a client are set beside the purchase so that a cancel which cleared too much
    // would show.
    controller->addSaleLine(u"Alumínio"_s, 2, 4, 8, {.pularCapturaDvr = true});
    controller->selectClient(u"ana"_s);
    PurchaseSection *section = makeSection();

    // Spawned and not run to completion, since cancelPurchase waits for an answer that the next
    // line gives.
    spawn(section->cancelPurchase());
    confirm(u"Deseja cancelar a compra e limpar todos os campos?"_s, u"Sim"_s);
    ASSERT_TRUE(waitForSnack(u"Compra cancelada."_s));

    const SalesState &state = controller->state();
    EXPECT_TRUE(state.purchases.isEmpty());
    EXPECT_FALSE(state.selectedSupplier);
    ASSERT_EQ(state.sales.size(), 1) << "the sale being entered stays";
    EXPECT_EQ(state.sales.at(0).material, u"Alumínio"_s);
    EXPECT_EQ(state.selectedClient, u"ana"_s);
    // The link shows in three places, and the cancel has to clear each: the section's own code,
    // the stored preference and the button's label.
    EXPECT_FALSE(section->codigoBalanceiroVinculado());
    EXPECT_FALSE(storedCode());
    EXPECT_EQ(section->balanceiroButton()->text(), BalanceiroVinculoButton::kUnlinkedLabel);
}

TEST_F(PurchaseSectionTest, TheSamePurchaseAfterACancelIsANewDecision) {
    // A 500 reply makes each finalize fail after its request was sent, so the request and its key
    // can be inspected while no order is ever accepted.
    service.on("POST", "/api/orders", FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    // Every name is a registered supplier.
    service.on("GET", "/api/clients", [](const RecordedRequest &request) {
        // Echoes the searched text back as the supplier's name, so whatever is looked up finds an
        // exact match.
        return FakeReply::json(QJsonArray{QJsonObject{{"id", 7}, {"nome", request.query.queryItemValue("q")}}});
    });
    controller->selectSupplier(u"Mariana Metais"_s);
    controller->addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
    EXPECT_THROW(runTask(controller->finalizePurchase({})), SalesSubmissionException);

    // The very same lines come back after the cancel (as a draft would bring
    // them): still a new purchase, so a new key.
    const QList<PurchaseLine> lines = controller->state().purchases;
    // The lines were copied out first, because the cancel empties them from the state. Restoring
    // that copy gives the second attempt identical content, so a key derived from content alone
    // would repeat and fail the test.
    controller->cancelPurchaseFlow();
    controller->selectSupplier(u"Mariana Metais"_s);
    controller->setState(controller->state().copyWith({.purchases = lines}));
    EXPECT_THROW(runTask(controller->finalizePurchase({})), SalesSubmissionException);

    const QList<RecordedRequest> sent = service.requestsTo("POST", "/api/orders");
    // The count is bounded only from below, so a finalize that posts more than once is accepted.
    // Comparing the first request with the last sets the first attempt against the second.
    ASSERT_GE(sent.size(), 2);
    EXPECT_NE(sent.first().header("Idempotency-Key"), sent.last().header("Idempotency-Key"));
}

TEST_F(PurchaseSectionTest, DecliningTheCancelKeepsEverything) {
    controller->addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
    PurchaseSection *section = makeSection();
    spawn(section->cancelPurchase());
    confirm(u"Deseja cancelar a compra e limpar todos os campos?"_s, u"Não"_s);
    // Declining gives no message to wait for, so the test allows a short time in which a wrong
    // clearing could still happen.
    pumpEvents(30ms);
    EXPECT_EQ(controller->state().purchases.size(), 1);
}

TEST_F(PurchaseSectionTest, ANewSupplierAsksAboutThePricesOfTheLines) {
    // The picker's rows come from this reply; the replies below feed the reload that follows a
    // change of supplier, so the price 32 has to come from them and not from the fixture's tables.
    service.on("GET", "/api/suppliers", FakeReply::json(QJsonArray{QJsonObject{{"nome", "metal sul"}}}));
    // What a change of supplier reloads: M1 costs 1, and 32 in the supplier's table.
    service.on("GET", "/api/materials", fakeMaterialCatalogue(2));
    service.on("GET", "/api/price-tables",
               FakeReply::json(QJsonObject{
                   {"tables", QJsonArray{QJsonObject{{"id", 2}, {"nome", "Especial"}}}},
                   {"materialTables",
                    QJsonObject{{"Especial", QJsonArray{QJsonObject{{"materialId", "1"}, {"purchasePrice", 32}}}}}},
               }));
    service.on("GET", "/api/price-tables/assignments",
               FakeReply::json(QJsonObject{{"assignments", QJsonObject{{"metal sul", "Especial"}}}}));
    // The line starts at 1, M1's catalogue price, so a later 1 means the price was kept and 32
    // means the supplier's table was applied.
    controller->addPurchaseLine(u"M1"_s, 1, 10, 1, {.pularCapturaDvr = true});
    PurchaseSection *section = makeSection();
    // Picks "metal sul" in the supplier picker and answers the price question.
    const auto pick = [section](const QString &answer) {
        // The picker stays open until a row is chosen, so it runs alongside the steps that operate
        // it.
        spawn(section->openSupplierPicker());
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().size() == 1; }));
        auto *view = visibleRoutes().first()->findChild<SelectionDialogView *>();
        ASSERT_TRUE(view);
        // Waits for the rows to load, since the row's index is looked up from its label and would
        // be -1 in a list still empty.
        ASSERT_TRUE(waitUntil([view] { return !view->isWaiting() && view->pageLabels().contains(u"metal sul"_s); }));
        view->choosePageRow(static_cast<int>(view->pageLabels().indexOf(u"metal sul"_s)));
        QuarvDialogRoute *question = waitForRoute(u"Atualizar preços"_s);
        ASSERT_TRUE(question);
        // An empty answer stands for dismissing the question with Escape; any other text names the
        // button to click.
        if (answer.isEmpty()) {
            pressEscape(question);
        } else {
            click(findButton(question, answer));
        }
    };

    pick({});
    pumpEvents(30ms);
    EXPECT_FALSE(controller->state().selectedSupplier) << "a dismissed question keeps the supplier";

    pick(u"Manter preços atuais"_s);
    // Here the supplier changes but the price stays at 1, which shows that the two are decided
    // separately.
    ASSERT_TRUE(waitUntil([this] { return controller->state().selectedSupplier == u"metal sul"_s; }));
    pumpEvents(30ms);
    EXPECT_DOUBLE_EQ(controller->state().purchases.at(0).unitPrice, 1);

    // Clears the supplier so that picking "metal sul" again counts as a change and brings the
    // question back. The line still costs 1 at this point, so the 32 below can only come from this
    // last answer.
    controller->selectSupplier(std::nullopt);
    pick(u"Atualizar preços"_s);
    ASSERT_TRUE(waitForSnack(u"Preços dos itens atualizados conforme a tabela do fornecedor."_s));
    EXPECT_DOUBLE_EQ(controller->state().purchases.at(0).unitPrice, 32);
}

TEST_F(PurchaseSectionTest, EnterInTheSupplierPickerTakesTheRowShownForWhatWasTyped) {
    service.on("GET", "/api/suppliers",
               FakeReply::json(QJsonArray{QJsonObject{{"nome", "Ferro Velho Sao Jose"}},
                                          QJsonObject{{"nome", "Sucata Boa Vista Ltda"}},
                                          QJsonObject{{"nome", "Metais Uniao"}}}));
    // The guard watches Enter keys for the application, so it is attached for this test and
    // detached at its end. With it in place, the test shows that Enter typed at a person's pace is
    // not swallowed as a scanner's.
    ScannerEnterGuard::ensureAttached();
    PurchaseSection *section = makeSection();
    spawn(section->openSupplierPicker());
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().size() == 1; }));
    QuarvDialogRoute *route = visibleRoutes().first();
    auto *view = route->findChild<SelectionDialogView *>();
    ASSERT_TRUE(view);
    // Typing has to wait for both the loaded rows and the focus; keys sent earlier could miss the
    // search field or filter an empty list.
    ASSERT_TRUE(waitUntil([view] { return !view->isWaiting() && view->searchField()->hasFocus(); }));
    route->activateWindow();
    ASSERT_TRUE(waitUntil([view] { return QApplication::focusWidget() == view->searchField(); }));

    // A person at 150 ms per key, while a busy event loop handles the keys at once.
    TimedKeys keys;
    // Of the three names only "Sucata Boa Vista Ltda" contains the typed text, so one row is left,
    // highlighted at index 0, and Enter has to take that one. It was second in the unfiltered
    // list, so taking the first loaded row would fail.
    keys.type(u"Boa Vista"_s, 150ms);
    ASSERT_EQ(view->pageLabels(), QStringList{u"Sucata Boa Vista Ltda"_s});
    ASSERT_EQ(view->highlighted(), 0);
    keys.press(Qt::Key_Return, 150ms);
    ASSERT_TRUE(waitUntil([this] { return controller->state().selectedSupplier.has_value(); }));
    EXPECT_EQ(controller->state().selectedSupplier, u"Sucata Boa Vista Ltda"_s);
    ScannerEnterGuard::detach();
}

TEST_F(PurchaseSectionTest, ALinkedCodeIsImportedAndStoredInUpperCase) {
    serveWeighingAB12C();
    PurchaseSection *section = makeSection();

    spawn(section->showBalanceiroCodeDialog());
    QuarvDialogRoute *route = waitForRoute(u"Vincular Código do Balanceiro"_s);
    ASSERT_TRUE(route);
    EXPECT_FALSE(findButton(route, u"Remover vínculo"_s)) << "nothing linked, nothing to remove";
    auto *field = route->findChild<QLineEdit *>(u"balanceiroCodigoField"_s);
    ASSERT_TRUE(field);
    // Typed in lower case with spaces around it, while the reply is registered under AB12C: the
    // import works only if the code is trimmed and upper-cased before the request.
    field->setText(u" ab12c "_s);
    click(findButton(route, u"Vincular"_s));
    // The operation brings "metal sul", which the fixture assigns to "Especial", so there is a
    // table to ask about. Answering yes prices Cobre at 32 and not at its own 30.
    confirm(u"Deseja usar os preços da tabela vinculada ao fornecedor?"_s, u"Sim"_s);

    ASSERT_TRUE(waitForSnack(u"Balanceiro vinculado: AB12C - 1 item(ns) importado(s)."_s));
    EXPECT_EQ(storedCode(), u"AB12C"_s);
    EXPECT_EQ(section->codigoBalanceiroVinculado(), u"AB12C"_s);
    EXPECT_EQ(section->balanceiroButton()->text(), u"Balanceiro: AB12C"_s);
    // The lookup made for an import marks itself with this query value.
    EXPECT_EQ(service.lastRequest("GET", "/api/balanceiro/operacao/AB12C").query.queryItemValue("for_import"),
              u"1"_s);
    // The operation's client became the supplier, and its table priced the line.
    EXPECT_EQ(controller->state().selectedSupplier, u"metal sul"_s);
    ASSERT_EQ(controller->state().purchases.size(), 1);
    // The weight "12,5" arrived as text with a decimal comma and has to become 12.5, neither 125
    // nor 12.
    EXPECT_DOUBLE_EQ(controller->state().purchases.at(0).quantity, 12.5);
    EXPECT_DOUBLE_EQ(controller->state().purchases.at(0).unitPrice, 32);
    // Pending photos are found by the purchase line's own id, not the operation's item id. The
    // operation carried only the platform photo, so the panel path has to stay empty.
    const std::optional<ItemPedidoImagensOffline> photos =
        ItemPedidoImagensPendentes::obter(controller->state().purchases.at(0).id);
    ASSERT_TRUE(photos);
    EXPECT_TRUE(photos->caminhoPlataforma);
    EXPECT_FALSE(photos->caminhoPainel);

    // With a code linked the dialog offers to remove it.
    spawn(section->showBalanceiroCodeDialog());
    route = waitForRoute(u"Vincular Código do Balanceiro"_s);
    ASSERT_TRUE(route);
    click(findButton(route, u"Remover vínculo"_s));
    ASSERT_TRUE(waitForSnack(u"Vínculo com balanceiro removido."_s));
    // Removing the link clears both the stored preference and the section's code; if the
    // preference stayed, the next section would pick the link up again.
    EXPECT_FALSE(storedCode());
    EXPECT_FALSE(section->codigoBalanceiroVinculado());
}

TEST_F(PurchaseSectionTest, TheLinkedCodeTypedAgainImportsNothingAndSaysItIsLinked) {
    // The first half repeats a normal import, so that the second half starts from a section that
    // really is linked and has one line.
    serveWeighingAB12C();
    PurchaseSection *section = makeSection();

    spawn(section->showBalanceiroCodeDialog());
    QuarvDialogRoute *route = waitForRoute(u"Vincular Código do Balanceiro"_s);
    ASSERT_TRUE(route);
    route->findChild<QLineEdit *>(u"balanceiroCodigoField"_s)->setText(u"ab12c"_s);
    click(findButton(route, u"Vincular"_s));
    confirm(u"Deseja usar os preços da tabela vinculada ao fornecedor?"_s, u"Sim"_s);
    ASSERT_TRUE(waitForSnack(u"Balanceiro vinculado: AB12C - 1 item(ns) importado(s)."_s));
    const auto lines = controller->state().purchases;
    ASSERT_EQ(lines.size(), 1);

    // The same code again, as the operator might type it: nothing is looked up
    // or added, and the operator is told why.
    spawn(section->showBalanceiroCodeDialog());
    route = waitForRoute(u"Vincular Código do Balanceiro"_s);
    ASSERT_TRUE(route);
    // Differs from the linked code in case and spacing, so the comparison has to be made on the
    // tidied form AB12C.
    route->findChild<QLineEdit *>(u"balanceiroCodigoField"_s)->setText(u" Ab12C "_s);
    click(findButton(route, u"Vincular"_s));
    ASSERT_TRUE(waitForSnack(operationBalanceiroAlreadyLinkedText(u"AB12C"_s)));
    EXPECT_EQ(controller->state().purchases.size(), 1) << "the weighings are in the purchase once";
    // One request in total means the repeated code was recognised before any lookup, not after
    // fetching the operation again.
    EXPECT_EQ(service.count("GET", "/api/balanceiro/operacao/AB12C"), 1);
    EXPECT_EQ(section->codigoBalanceiroVinculado(), u"AB12C"_s);
}

TEST_F(PurchaseSectionTest, AnUnknownCodeLinksNothing) {
    // The message the operator sees is the text of the reply's error field, so the exact string
    // registered here is expected below.
    service.on("GET", "/api/balanceiro/operacao/ZZ1", FakeReply::json(QJsonObject{{"error", "Operação inexistente"}}, 404));
    PurchaseSection *section = makeSection();
    spawn(section->showBalanceiroCodeDialog());
    QuarvDialogRoute *route = waitForRoute(u"Vincular Código do Balanceiro"_s);
    ASSERT_TRUE(route);
    route->findChild<QLineEdit *>(u"balanceiroCodigoField"_s)->setText(u"zz1"_s);
    click(findButton(route, u"Vincular"_s));
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, u"Operação inexistente"_s);
    // A failed lookup leaves no trace: no code in the section, none stored and no lines in the
    // purchase.
    EXPECT_FALSE(section->codigoBalanceiroVinculado());
    EXPECT_FALSE(storedCode());
    EXPECT_TRUE(controller->state().purchases.isEmpty());
}

TEST_F(PurchaseSectionTest, TheStoredCodeIsDroppedOnlyWhenTheServiceSaysItIsGone) {
    // The cases separate a definite answer from no answer. A 404 says the operation is gone and
    // drops the code; a lost connection proves nothing, so the code stays but no supplier is set;
    // a found operation keeps the code and brings its client, "ana", as supplier.
    const struct {
        const char *name;
        FakeReply reply;
        bool kept;
        std::optional<QString> supplier;
    } cases[] = {
        {"gone", FakeReply::json(QJsonObject{{"error", "nao encontrada"}}, 404), false, std::nullopt},
        {"connection lost", FakeReply{.dropConnection = true}, true, std::nullopt},
        {"still there", FakeReply::json(QJsonObject{{"codigo", "XY9"}, {"cliente_nome", "ana"}}), true, u"ana"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the supplier are reset for each case, so that neither a request nor a
        // supplier from the case before can satisfy the checks.
        service.clearLog();
        controller->selectSupplier(std::nullopt);
        // The code and the reply are set before the section is made, because the lookup starts
        // with the section.
        KeyValuePreferences::instance().setString(kCodeKey, u"XY9"_s);
        service.on("GET", "/api/balanceiro/operacao/XY9", c.reply);
        PurchaseSection *section = makeSection();
        // The lookup runs in the background; the long limit leaves room for repeated tries after a
        // lost connection.
        ASSERT_TRUE(waitUntil([section] { return !section->isRestoringLink(); }, 10s));
        EXPECT_GE(service.count("GET", "/api/balanceiro/operacao/XY9"), 1) << "the stored code was looked up";
        if (c.kept) {
            EXPECT_EQ(storedCode(), u"XY9"_s);
            EXPECT_EQ(section->codigoBalanceiroVinculado(), u"XY9"_s);
        } else {
            EXPECT_FALSE(storedCode());
            EXPECT_FALSE(section->codigoBalanceiroVinculado());
        }
        EXPECT_EQ(controller->state().selectedSupplier, c.supplier);
        // The host would otherwise keep this section alive into the next case, where two sections
        // would share the controller and the stored code.
        delete section;
    }
}

TEST_F(PurchaseSectionTest, FinalizingConfirmsDivergentPricesAndThenTheChecklist) {
    runTask(SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(true));
    useTable(u"Especial"_s, u"metal sul"_s);
    // Cobre costs 32 in the supplier's table: 31 diverges.
    controller->addPurchaseLine(u"Cobre"_s, 1, 10, 31, {.pularCapturaDvr = true});
    // These three lines cost 6, exactly the table's price, so only the copper line diverges. With
    // it they make four lines, which together with a supplier is enough for the checklist to be
    // asked.
    for (int i = 0; i < 3; ++i) {
        controller->addPurchaseLine(u"Alumínio"_s, 2, 1 + i, 6, {.pularCapturaDvr = true});
    }
    PurchaseSection *section = makeSection();
    ASSERT_TRUE(section->finalizeChecklistEnabled());
    // The section looks the supplier's payee up as it shows; its notice, late
    // on a busy machine, is never read as the checks' outcome.
    waitUntilQuiet([&] { return service.requests().size(); });
    forgetLastFeedback();

    // Starts as true so that a false afterwards can only have been written by the checks; done
    // tells a finished run from one still waiting on a dialog.
    bool passed = true;
    bool done = false;
    // The coroutine reaches these locals through the lambda object, so the lambda has to outlive
    // each run. The test therefore waits for done before it starts another run or ends.
    const auto attempt = [&]() -> QCoro::Task<> {
        passed = co_await section->runPurchaseFinalizeChecks();
        done = true;
    };
    spawn(attempt());
    confirm(u"Foram encontrados valores unitários diferentes da tabela configurada para este fornecedor."_s,
            u"Confirmar e continuar"_s);
    // Four lines and a supplier: every line is checked before finalizing.
    QuarvDialogRoute *checklist = waitForRoute(u"Checklist de conferência - Compra"_s);
    ASSERT_TRUE(checklist);
    // Escape counts as refusing the checklist: the checks return false and say that the checklist
    // was cancelled.
    pressEscape(checklist);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(passed);
    EXPECT_TRUE(waitForSnack(PurchaseSection::kChecklistCancelledMessage));

    // Declining the divergent prices ends before the checklist, saying why.
    done = false;
    passed = true;
    spawn(attempt());
    QuarvDialogRoute *divergence =
        waitForRoute(u"Foram encontrados valores unitários diferentes da tabela configurada para este fornecedor."_s);
    ASSERT_TRUE(divergence);
    // The price question comes first, so dismissing it has to end the run with its own message.
    pressEscape(divergence);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(passed);
    EXPECT_TRUE(waitForSnack(PurchaseSection::kDivergenceCancelledMessage));
    // The run is already done here, so a checklist still on screen would mean it was opened in
    // spite of the refusal.
    for (QuarvDialogRoute *route : visibleRoutes()) {
        EXPECT_FALSE(routeShows(route, u"Checklist de conferência - Compra"_s));
    }
}

TEST(PurchaseFinalizeChecklistTest, AskedForLongPurchasesWhenSwitchedOn) {
    // Builds a state with just what the rule looks at, the number of lines and whether there is a
    // supplier; names such as M0 and M1 only tell the lines apart.
    const auto stateWith = [](int lines, bool supplier) {
        SalesState state;
        for (int i = 0; i < lines; ++i) {
            PurchaseLine line;
            line.material = u"M%1"_s.arg(i);
            state.purchases.append(line);
        }
        if (supplier) {
            state.selectedSupplier = u"metal sul"_s;
        }
        return state;
    };
    // The pairs sit on both sides of each limit. With a supplier, 3 lines are not asked about and
    // 4 are; without one, 5 are not and 6 are. Switched off, even 9 lines are not asked about.
    const struct {
        bool enabled;
        int lines;
        bool supplier;
        bool asked;
    } cases[] = {
        {true, 5, true, true},  {true, 5, false, false}, {true, 4, true, true},  {true, 3, true, false},
        {true, 6, false, true}, {false, 6, true, false}, {false, 9, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PurchaseSection::requiresPurchaseFinalizeChecklist(c.enabled, stateWith(c.lines, c.supplier)), c.asked)
            << c.enabled << ' ' << c.lines << ' ' << c.supplier;
    }
}

TEST(PurchaseFinalizeChecklistTest, EntriesNumberTheLinesAndChangeWithQuantityOrPrice) {
    SalesState state;
    // No material list is set in this state, yet the detail is still expected to end with the unit
    // KG. Its start is compared only up to "12," so the number of decimals is left open.
    PurchaseLine cobre;
    cobre.material = u"Cobre"_s;
    cobre.materialId = 1;
    cobre.quantity = 12;
    cobre.unitPrice = 40;
    state.purchases = {cobre};
    const QList<FinalizeChecklistEntry> entries = PurchaseSection::purchaseFinalizeChecklistEntries(state);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).title, u"1. Cobre"_s);
    EXPECT_TRUE(entries.at(0).detail.startsWith(u"Quantidade: 12,"_s)) << entries.at(0).detail.toStdString();
    EXPECT_TRUE(entries.at(0).detail.endsWith(u" KG · Valor unitário: R$ 40,00"_s)) << entries.at(0).detail.toStdString();
    EXPECT_EQ(entries.at(0).id, cobre.id);

    // Only the quantity changes, from 12 to 13, so the different fingerprint has to come from it.
    // A tick made against the old figures can thus be told from one made against the new.
    state.purchases[0].quantity = 13;
    EXPECT_NE(PurchaseSection::purchaseFinalizeChecklistEntries(state).at(0).fingerprint, entries.at(0).fingerprint);
}

}  // namespace

// The supplier's payee shows beside the table once its lookup answers; a
// supplier whose payee cannot be read says so instead.
TEST_F(PurchaseSectionTest, TheSuppliersPayeeIsShownAndAFailedLookupSaysItIsNotVerified) {
    // This supplier answers both steps of the lookup. The other one fails at the first, its client
    // record, so its payee is never even identified.
    serveSupplierPayee(u"Ferraria"_s, 11,
                       QJsonObject{{"nome_completo", "FERRARIA LTDA"},
                                   {"pix_principal", QJsonObject{{"id", 110},
                                                                 {"chave_pix", "ferraria@x.com"},
                                                                 {"tipo_chave_pix", "email"}}}});
    service.on("GET", u"/api/clients/Sucata Norte"_s, FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    PurchaseSection *section = makeSection();
    auto *banner = section->findChild<QLabel *>(u"purchasePaymentBanner"_s);
    auto *name = section->findChild<QLabel *>(u"purchasePaymentBannerName"_s);
    auto *detail = section->findChild<QLabel *>(u"purchasePaymentBannerDetail"_s);
    // The widgets are found by object name, so renaming one in the section stops the test here and
    // not at a null pointer further down.
    ASSERT_TRUE(banner && name && detail);

    controller->selectSupplier(u"Ferraria"_s);
    // The lookup answers later, so the wait is on the visible key and not just on the supplier
    // being selected.
    ASSERT_TRUE(waitUntil([&] { return detail->isVisible() && detail->text().contains(u"ferraria@x.com"_s); }))
        << detail->text().toStdString();
    EXPECT_EQ(name->text(), u"FERRARIA LTDA"_s);
    EXPECT_FALSE(banner->isVisible());

    controller->selectSupplier(u"Sucata Norte"_s);
    // Selected straight after a supplier whose payee was shown, so the test also proves that the
    // earlier payee's name does not stay beside the new supplier.
    ASSERT_TRUE(waitUntil([&] { return banner->isVisible() && banner->text() == payeeNotVerifiedMessage(u"Sucata Norte"_s); }))
        << banner->text().toStdString();
    EXPECT_FALSE(name->isVisible());
}

// A supplier paid into a bank account: the banner says who is paid, at which
// bank and into which account; its close button clears the choice.
TEST_F(PurchaseSectionTest, ABankAccountPayeesBannerNamesThePersonTheBankAndTheAccountAndClearsOnClose) {
    // The bank's name is sent with spaces around it, and the detail line below has to show it
    // without them.
    serveSupplierPayee(u"Metais Sul"_s, 12,
                       QJsonObject{{"nome_completo", "MARIA SOUZA"},
                                   {"conta_principal", QJsonObject{{"id", 120},
                                                                   {"banco_nome", " Banco do Brasil "},
                                                                   {"banco_codigo", "001"},
                                                                   {"agencia", "1234"},
                                                                   {"conta", "567890"},
                                                                   {"tipo_conta", "corrente"}}}});
    PurchaseSection *section = makeSection();
    auto *slot = section->findChild<QWidget *>(u"purchasePaymentBannerSlot"_s);
    auto *caption = section->findChild<QLabel *>(u"purchasePaymentBannerCaption"_s);
    auto *name = section->findChild<QLabel *>(u"purchasePaymentBannerName"_s);
    auto *detail = section->findChild<QLabel *>(u"purchasePaymentBannerDetail"_s);
    auto *clear = section->findChild<QAbstractButton *>(u"purchasePaymentBannerClear"_s);
    auto *pick = section->findChild<QAbstractButton *>(u"purchasePaymentPickButton"_s);
    ASSERT_TRUE(slot && caption && name && detail && clear && pick);
    // With no payee chosen the whole slot is hidden and the pick button offers a choice; the end
    // of the test expects this same state again.
    EXPECT_FALSE(slot->isVisible());
    EXPECT_EQ(pick->toolTip(), u"Selecionar cadastro PIX/Conta"_s);

    controller->selectSupplier(u"Metais Sul"_s);
    ASSERT_TRUE(waitUntil([&] { return slot->isVisible() && name->isVisible(); }));
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), u"Pagamento pré-selecionado para finalizar"_s);
    EXPECT_EQ(name->text(), u"MARIA SOUZA"_s);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_TRUE(detail->text().startsWith(u"Banco do Brasil · Conta "_s)) << detail->text().toStdString();
    // Checks only the first five digits of 567890, so how the last one is set off is left open.
    EXPECT_TRUE(detail->text().contains(u"56789"_s)) << detail->text().toStdString();
    EXPECT_TRUE(section->paymentBannerAvatar()->isVisible());
    EXPECT_EQ(clear->toolTip(), u"Limpar seleção"_s);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(pick->toolTip(), u"Pagamento pré-selecionado: Conta bancaria"_s);

    clickThroughWindow(clear);
    // Closing the banner has to clear the choice itself and not just hide it, which is why the
    // preselection and the button's tooltip are checked as well.
    ASSERT_TRUE(waitUntil([&] { return !slot->isVisible(); }));
    EXPECT_FALSE(section->paymentPreselection()->preselection());
    EXPECT_EQ(pick->toolTip(), u"Selecionar cadastro PIX/Conta"_s);
}

// For an account the line joins the trimmed bank name and the account number with a dot, leaving
// out whichever is missing: "  Caixa  " and 1234-5 give "Caixa · Conta 1234-5". For a key it is
// the type, a colon and the key.
TEST(PurchasePixInfoDetailLineTest, AccountsNameBankAndAccountAndKeysTheirTypeAndKey) {
    PixInfo account;
    account.type = pix_type_label::conta;
    account.key = pix_type_label::conta;
    account.bankName = u"  Caixa  "_s;
    account.account = u"1234-5"_s;
    EXPECT_EQ(pixInfoDetailLine(account), u"Caixa · Conta 1234-5"_s);
    // A name made only of spaces counts as missing, so no separator is left at the front.
    account.bankName = u"   "_s;
    EXPECT_EQ(pixInfoDetailLine(account), u"Conta 1234-5"_s);
    account.bankName = u"Caixa"_s;
    account.account.reset();
    EXPECT_EQ(pixInfoDetailLine(account), u"Caixa"_s);

    PixInfo key;
    key.name = u"ANA"_s;
    key.type = pix_type_label::email;
    key.key = u"ana@x.com"_s;
    EXPECT_EQ(pixInfoDetailLine(key), pix_type_label::email + u": ana@x.com"_s);
}

namespace {

// Delivers the enter event straight to the avatar, so the test does not depend on where the real
// pointer is. sendEvent returns after the event was handled, so callers can check the result at
// once.
void hoverAvatar(QWidget *avatar) {
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), avatar->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(avatar, &enter);
}

// The counterpart of hoverAvatar, delivered in the same direct way.
void leaveAvatar(QWidget *avatar) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(avatar, &leave);
}

// The same person each time, with id 31; only the two photo fields vary, since they decide whether
// there is something to preview.
PixInfo bannerPayee(bool hasPhoto, std::optional<QString> photoUrl) {
    PixInfo info;
    info.payeeId = 31;
    info.name = u"MARIA FERRO"_s;
    info.type = pix_type_label::email;
    info.key = u"maria@x.com"_s;
    info.hasPhoto = hasPhoto;
    info.photoUrl = std::move(photoUrl);
    return info;
}

}  // namespace

TEST_F(PurchaseSectionTest, HoveringTheBannerAvatarShowsThePayeesPhotoInPlaceOfTheLines) {
    struct Case {
        const char *what;
        bool hasPhoto;
        std::optional<QString> photoUrl;
        bool preview;
    };
    // Either sign of a photo is enough: the flag without an address, or an address without the
    // flag. An address of spaces alone counts as none.
    const Case cases[] = {
        {"flagged photo", true, std::nullopt, true},
        {"photo address only", false, u"/fotos/31.jpg"_s, true},
        {"no photo", false, std::nullopt, false},
        {"blank address", false, u"   "_s, false},
    };
    PurchaseSection *section = makeSection();
    UsuarioPagamentoAvatar *avatar = section->paymentBannerAvatar();
    ASSERT_TRUE(avatar);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set directly on the preselection, so no supplier or payee lookup is needed; pumping
        // events lets the banner show the new payee before the hover.
        section->paymentPreselection()->applyPixInfoToPurchasePreselection(bannerPayee(c.hasPhoto, c.photoUrl));
        pumpEvents();
        ASSERT_TRUE(avatar->isVisible());

        hoverAvatar(avatar);
        EXPECT_EQ(section->showsPaymentPhotoPreview(), c.preview);
        // For a payee without a photo the hover is not recorded at all, rather than recorded and
        // left undisplayed.
        EXPECT_EQ(section->paymentPhotoHover().has_value(), c.preview);
        if (c.preview) {
            ASSERT_TRUE(section->paymentPhotoPreview());
            EXPECT_EQ(section->paymentPhotoPreview()->config().usuarioId, 31);
            EXPECT_EQ(section->paymentPhotoPreview()->config().nome, u"MARIA FERRO"_s);
            // The preview takes the table's place, so exactly one of the two is visible at any of
            // these checks.
            EXPECT_FALSE(section->linesTable()->isVisible());
        } else {
            EXPECT_TRUE(section->linesTable()->isVisible());
        }

        // Leaving has to restore the table in every case, which also gives the next case a fresh
        // start.
        leaveAvatar(avatar);
        EXPECT_FALSE(section->showsPaymentPhotoPreview());
        EXPECT_FALSE(section->paymentPhotoHover());
        EXPECT_TRUE(section->linesTable()->isVisible());
    }

    // Without a preselected payee there is no avatar to hover.
    section->paymentPreselection()->applyPixInfoToPurchasePreselection(std::nullopt);
    pumpEvents();
    EXPECT_FALSE(avatar->isVisible());
}

TEST_F(PurchaseSectionTest, ThePhotoPreviewChangesOnlyWithAnotherPayeeAndEndsWithTheCancelOrThePayee) {
    PurchaseSection *section = makeSection();
    int changes = 0;
    // Counts the change signals, to tell a real change of payee from a call that repeats the
    // current one.
    QObject::connect(section, &PurchaseSection::paymentPhotoHoverChanged, section, [&] { ++changes; });
    const PixInfo withPhoto = bannerPayee(true, std::nullopt);

    section->setPaymentPhotoHoverPreview(withPhoto);
    section->setPaymentPhotoHoverPreview(withPhoto);
    // The second call passed the same payee, so it must not signal; otherwise each repeated hover
    // would have listeners redo their work.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(section->showsPaymentPhotoPreview());

    // A payee without a photo keeps the lines even when set directly.
    section->setPaymentPhotoHoverPreview(bannerPayee(false, std::nullopt));
    // Going from a payee with a photo to one without ends the preview, and that counts as a
    // change, so the total rises from 1 to 2.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(section->showsPaymentPhotoPreview());
    EXPECT_TRUE(section->linesTable()->isVisible());

    // The banner's payee goes while the pointer rests on its avatar.
    section->paymentPreselection()->applyPixInfoToPurchasePreselection(withPhoto);
    pumpEvents();
    hoverAvatar(section->paymentBannerAvatar());
    ASSERT_TRUE(section->showsPaymentPhotoPreview());
    section->paymentPreselection()->applyPixInfoToPurchasePreselection(std::nullopt);
    pumpEvents();
    // No leave event was sent: the preview has to end because its payee was removed. An avatar
    // that is hidden under the pointer cannot be relied on to report the leave.
    EXPECT_FALSE(section->showsPaymentPhotoPreview());
    EXPECT_FALSE(section->paymentPhotoHover());

    section->setPaymentPhotoHoverPreview(withPhoto);
    ASSERT_TRUE(section->showsPaymentPhotoPreview());
    // The preview is set directly this time, with no payee in the banner, so it is the cancel
    // itself that has to end it.
    spawn(section->cancelPurchase());
    confirm(u"Deseja cancelar a compra e limpar todos os campos?"_s, u"Sim"_s);
    ASSERT_TRUE(waitForSnack(u"Compra cancelada."_s));
    EXPECT_FALSE(section->paymentPhotoHover());
    EXPECT_FALSE(section->showsPaymentPhotoPreview());
    EXPECT_TRUE(section->linesTable()->isVisible());
}

TEST_F(PurchaseSectionTest, TheEmptyLinesCardShowsItsWholeMessageAtTheWindowSizesOfTheYards) {
    PurchaseSection *section = makeSection();
    for (const QSize size : {QSize(1366, 768), QSize(1280, 720), QSize(1100, 800), QSize(1024, 600), QSize(900, 560)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        // No layout ties the section to the host here, so both are resized by hand; events are
        // then pumped so that the inner layouts settle before anything is measured.
        host.resize(size);
        section->resize(size);
        pumpEvents();
        ASSERT_TRUE(section->linesTable()->showsEmptyMessage());
        auto *card = section->findChild<QWidget *>(u"linesTableEmptyCard"_s);
        auto *label = section->findChild<QLabel *>(u"linesTableEmptyMessage"_s);
        ASSERT_TRUE(card && label);
        ASSERT_TRUE(label->isVisible());
        // The text as the label lays it out in its own width fits its height,
        // and the label lies inside the card, inside the visible table.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                                               Qt::TextWordWrap | Qt::AlignCenter, label->text());
        // The text was measured at the label's width with practically unlimited height. A needed
        // width beyond the label means a word too long to wrap, and a needed height beyond it
        // means lines cut off.
        EXPECT_LE(needed.width(), label->contentsRect().width());
        EXPECT_LE(needed.height(), label->contentsRect().height());
        // A widget's position is relative to its parent, so each rectangle is first mapped into
        // the widget that should contain it. The chain runs from label to card, card to table and
        // table to section, so a clip at any level fails.
        EXPECT_TRUE(card->rect().contains(QRect(label->mapTo(card, QPoint(0, 0)), label->size())));
        const QRect cardInTable(card->mapTo(section->linesTable(), QPoint(0, 0)), card->size());
        EXPECT_TRUE(section->linesTable()->rect().contains(cardInTable));
        EXPECT_TRUE(section->rect().contains(QRect(section->linesTable()->mapTo(section, QPoint(0, 0)),
                                                   section->linesTable()->size())));
    }
}
