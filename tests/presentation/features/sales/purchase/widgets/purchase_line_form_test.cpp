/*
 * Drives the purchase line form through its widgets and checks what reaches the controller's
 * state, the feedback messages and the stored draft. A click on the add button makes the form hand
 * a save request to the operations object, and the tests then read the outcome from the
 * controller's purchase lines. Operations that open dialogs are started as tasks: a test starts
 * one, answers its dialogs and then runs the task to its end, in that order. The expected numbers
 * rest on shared sample data: Cobre is bought at 30 and sold at 40, Alumínio is bought at 5 and
 * sold at 8, and table Especial sets 32 and 6 for them. Latão is known but has no price to buy at.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"
#include "widget_helpers.h"
#include "services/balanca/balanca_hub_na_pty.h"
#include "timed_keys.h"

#include "core/storage/key_value_preferences.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_form.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_operations.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_pricing.h"
#include "presentation/features/sales/state/sales_drafts.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>


#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Adds the form and its operations object to the shared purchase fixture. Nothing here exists
// until a test calls build(), so a test that touches form or ops earlier dereferences null; tests
// that need special rights or a restarted controller do that setup first.
class PurchaseLineFormTest : public PurchaseTestFixture {
protected:
    // The steps depend on each other: the hooks need the controller, the form needs the hooks, and
    // the operations object needs the form. With no argument the form gets the default member
    // values of Rights.
    void build(PurchaseLineForm::Rights rights = {}) {
        hooks = std::make_unique<SalesMaterialHooks>(controller.get());
        form = new PurchaseLineForm(controller.get(), hooks.get(), rights, &host);
        form->resize(1000, 120);
        form->show();
        // The operations object gets the same restrictedMode value as the form, so both sides
        // agree on whether the table price is imposed.
        ops = std::make_unique<PurchaseLineOperations>(&host, controller.get(), form, rights.restrictedMode);
        // The handler captures the fixture and reads ops when a save happens, so ops must still be
        // set whenever the add button is clicked.
        form->setSaveHandler([this](const PurchaseLineForm::SaveRequest &request) { ops->saveLine(request); });
    }

    // Sets the texts directly instead of sending key events, so no suggestion is picked and the
    // material has to be resolved from its text on saving. An empty price leaves the price field
    // as it was, rather than clearing it.
    void typeLine(const QString &material, const QString &quantity, const QString &price = {}) {
        form->materialField()->lineEdit()->setText(material);
        form->quantityEdit()->setText(quantity);
        if (!price.isEmpty()) {
            form->unitPriceField()->setText(price);
        }
    }

    const QList<PurchaseLine> &lines() const { return controller->state().purchases; }

    // Reads one item back from the stored purchase draft. A missing draft, a missing items array
    // or an index past its end all give an empty object, because Qt's JSON accessors return empty
    // values instead of failing; that makes it usable inside a polling wait.
    QJsonObject draftItem(int index) const {
        const std::optional<QString> text = KeyValuePreferences::instance().getString(SalesDrafts::kPurchaseKey);
        if (!text) {
            return {};
        }
        return QJsonDocument::fromJson(text->toUtf8()).object().value("items").toArray().at(index).toObject();
    }

    // Answers the two discount questions.
    void answerDiscount(const QString &kind, const QString &amount) {
        QPointer<QuarvDialogRoute> asked = waitForRoute(kDescontoTipoTitle);
        ASSERT_TRUE(asked);
        click(findButton(asked, kind));
        // The second dialog's title depends on the first answer: choosing Tara leads to "Desconto
        // de Tara".
        QPointer<QuarvDialogRoute> value = waitForRoute(QStringLiteral("Desconto de ") + kind);
        ASSERT_TRUE(value);
        value->findChild<QLineEdit *>(QStringLiteral("descontoValorField"))->setText(amount);
        click(findButton(value, QStringLiteral("Aplicar")));
    }

    std::unique_ptr<SalesMaterialHooks> hooks;
    // A QPointer does not own the form; it becomes null if the widget is deleted elsewhere.
    QPointer<PurchaseLineForm> form;
    std::unique_ptr<PurchaseLineOperations> ops;
};

TEST_F(PurchaseLineFormTest, PriceAboveTheSalePriceIsRefusedWithItsDialogAndAddsNoLine) {
    build();
    form->applyMaterial(material(QStringLiteral("Cobre")));
    EXPECT_EQ(form->unitPriceField()->text(), QStringLiteral("30,00")) << "the price in force comes with the material";
    form->quantityEdit()->setText(QStringLiteral("10"));
    // One cent above Cobre's sale price of 40, typed with a point as decimal separator; the dialog
    // below shows it with a comma, as R$ 40,01.
    form->unitPriceField()->setText(QStringLiteral("40.01"));
    click(form->addButton());

    QPointer<QuarvDialogRoute> route = waitForRoute(kPurchasePriceConflictTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Não é possível comprar Cobre por um valor unitário maior que o "
                                                 "valor de venda.\n\nCompra informada: R$ 40,01\nVenda atual: "
                                                 "R$ 40,00\n\nAjuste o preço para continuar.")));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(form->currentMaterialText().isEmpty()) << "the form is emptied also when the line is refused";
    // A tap outside must not dismiss the refusal; the dialog closes on its own button.
    tapBarrier(route);
    ASSERT_TRUE(stillOpen(route));
    click(findButton(route, QStringLiteral("Entendi")));
    EXPECT_FALSE(stillOpen(route));

    // The sale price itself is accepted, with the material's id and sale price.
    form->applyMaterial(material(QStringLiteral("Cobre")));
    // The comma is the decimal separator here, so this text has to arrive in the line as 10.5.
    form->quantityEdit()->setText(QStringLiteral("10,5"));
    form->unitPriceField()->setText(QStringLiteral("40"));
    click(form->addButton());
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().first().material, QStringLiteral("Cobre"));
    EXPECT_EQ(lines().first().materialId, 1);
    EXPECT_DOUBLE_EQ(lines().first().quantity, 10.5);
    EXPECT_DOUBLE_EQ(lines().first().unitPrice, 40);
    EXPECT_DOUBLE_EQ(lines().first().saleUnitPrice, 40);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(PurchaseLineFormTest, FieldErrorsAndMaterialsOutsideTheCatalogue) {
    build();
    // Material and price are valid, so the zero quantity is the one thing that can stop this line.
    typeLine(QStringLiteral("Cobre"), QStringLiteral("0"), QStringLiteral("5"));
    click(form->addButton());
    EXPECT_TRUE(form->quantityError()->isVisible());
    EXPECT_EQ(form->quantityError()->text(), QStringLiteral("O valor deve ser maior que zero"));
    EXPECT_EQ(form->currentMaterialText(), QStringLiteral("Cobre")) << "a field error keeps the form";

    // All three fields are overwritten, so nothing from the first attempt carries over. Ouro
    // passes the field checks and fails at the catalogue lookup, which, unlike a field error,
    // empties the form.
    typeLine(QStringLiteral("Ouro"), QStringLiteral("2"), QStringLiteral("5"));
    click(form->addButton());
    EXPECT_TRUE(waitForSnack(kSelectValidMaterial));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(form->currentMaterialText().isEmpty());
}

TEST_F(PurchaseLineFormTest, EnterInAnEmptyFormFinalizesOnlyWhenAllowed) {
    build();
    int finalized = 0;
    // No finalize action is set yet, so this call checks that submitting works without one; the
    // count could not change here in any case.
    form->handleMaterialFieldSubmitted(QStringLiteral("  "));
    EXPECT_EQ(finalized, 0);
    form->setFinalizeAction([&] { ++finalized; });
    // With an action set and every field empty, a submitted empty material triggers it once.
    form->handleMaterialFieldSubmitted(QString());
    EXPECT_EQ(finalized, 1);
    // A quantity alone is enough to make the form count as started, although the material is still
    // empty.
    form->quantityEdit()->setText(QStringLiteral("3"));
    form->handleMaterialFieldSubmitted(QString());
    EXPECT_EQ(finalized, 1) << "a half-filled form is no finalize";
}

TEST_F(PurchaseLineFormTest, EditingTheTextDropsTheChosenMaterial) {
    build();
    form->applyMaterial(material(QStringLiteral("Cobre")));
    ASSERT_TRUE(form->selectedMaterial());
    // Key events are used because the rule concerns what the operator types. The added space makes
    // the text "Cobre ", which still names the chosen material.
    QTest::keyClicks(form->materialField()->lineEdit(), QStringLiteral(" "));  // still "Cobre" once trimmed
    EXPECT_TRUE(form->selectedMaterial());
    // Selecting everything first makes the typed word replace the old text instead of being
    // appended to it.
    form->materialField()->lineEdit()->selectAll();
    QTest::keyClicks(form->materialField()->lineEdit(), QStringLiteral("Ferro"));
    // Ferro is in the catalogue, yet typing its name in full does not select it; the selection
    // stays empty until a material is applied.
    EXPECT_FALSE(form->selectedMaterial());

    // Saved under the typed text, resolved again against the catalogue.
    form->materialField()->lineEdit()->setText(QStringLiteral("04"));
    form->quantityEdit()->setText(QStringLiteral("2"));
    form->unitPriceField()->setText(QStringLiteral("1"));
    click(form->addButton());
    ASSERT_EQ(lines().size(), 1);
    // The typed text was the code 04, but the line stores the catalogue's name and id, so later
    // lookups do not depend on what was typed.
    EXPECT_EQ(lines().first().material, QStringLiteral("Ferro"));
    EXPECT_EQ(lines().first().materialId, 4);
}

TEST_F(PurchaseLineFormTest, RestrictedModeTakesTheTablePriceOrRefusesTheLine) {
    // Restricted mode with no right to edit the price: the price field is hidden, and the saved
    // price has to come from the table.
    build({.canEditPrice = false, .restrictedMode = true, .showSuggestionPrice = false});
    EXPECT_FALSE(form->unitPriceField()->isVisible());

    // Latão is in the catalogue but has no price in force, so there is nothing to impose and the
    // line is refused. The operator's text stays, in contrast to a price above the sale price,
    // where the form is emptied.
    typeLine(QStringLiteral("Latão"), QStringLiteral("5"));
    click(form->addButton());
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, kRestrictedNoTablePrice);
    EXPECT_EQ(lastFeedback()->duration, 4000ms);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(form->currentMaterialText(), QStringLiteral("Latão")) << "the fields keep their text";
    EXPECT_EQ(form->quantityEdit()->text(), QStringLiteral("5"));

    useTable(QStringLiteral("Especial"));
    // The 99 goes into the hidden field on purpose; it lies above the sale price of 40 and would
    // be refused if it were used. The line must take 32 from Especial instead.
    typeLine(QStringLiteral("Cobre"), QStringLiteral("5"), QStringLiteral("99"));
    click(form->addButton());
    ASSERT_EQ(lines().size(), 1);
    EXPECT_DOUBLE_EQ(lines().first().unitPrice, 32) << "whatever the hidden field held";
}

TEST_F(PurchaseLineFormTest, TablePriceFromTheServiceNeverOverwritesATypedPrice) {
    build();
    useTable(QStringLiteral("Especial"));
    // The service answers 33 while the local table holds 32, so the text in the field tells which
    // source filled it.
    service.on("GET", "/api/price-tables/resolve", FakeReply::json(QJsonObject{{"purchasePrice", 33}}));
    // Requests to this path are held back until the test releases them, which opens a window for
    // typing before the answer arrives.
    service.hold(QStringLiteral("/api/price-tables/resolve"));

    // The operator types a price while the table's answer is on its way.
    form->applyMaterial(material(QStringLiteral("Cobre")));
    // The locally known table price appears at once, without waiting for the held request.
    EXPECT_EQ(form->unitPriceField()->text(), QStringLiteral("32,00"));
    // The request leaves asynchronously, so its arrival is awaited before it is inspected.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(QStringLiteral("/api/price-tables/resolve")) == 1; }));
    const RecordedRequest asked = service.held(QStringLiteral("/api/price-tables/resolve")).first();
    EXPECT_EQ(asked.query.queryItemValue(QStringLiteral("table")), QStringLiteral("Especial"));
    EXPECT_EQ(asked.query.queryItemValue(QStringLiteral("price_type")), QStringLiteral("purchase"));
    // Typed with key events, as the operator would, so that the field counts as edited when the
    // answer comes in.
    form->unitPriceField()->selectAll();
    QTest::keyClicks(form->unitPriceField(), QStringLiteral("31,5"));
    ASSERT_TRUE(service.releaseOne(QStringLiteral("/api/price-tables/resolve")));
    // That something does not happen cannot be waited for as a condition, so events are processed
    // for a fixed time in which a late answer could have overwritten the 31,5.
    pumpEvents(150ms);
    EXPECT_EQ(form->unitPriceField()->text(), QStringLiteral("31,5"));

    // Left untouched, the field takes the table's answer.
    form->applyMaterial(material(QStringLiteral("Alumínio")));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(QStringLiteral("/api/price-tables/resolve")) == 1; }));
    ASSERT_TRUE(service.releaseOne(QStringLiteral("/api/price-tables/resolve")));
    // Applying another material starts afresh: the earlier typing no longer protects the field,
    // and the answer of 33 replaces Alumínio's local price.
    EXPECT_TRUE(waitUntil([&] { return form->unitPriceField()->text() == QStringLiteral("33,00"); }))
        << form->unitPriceField()->text().toStdString();

    // The default table asks nothing.
    useTable(QStringLiteral("Padrão"));
    form->applyMaterial(material(QStringLiteral("Cobre")));
    pumpEvents(100ms);
    // The two requests are the ones for Cobre and Alumínio under Especial; applying Cobre under
    // the default table added none.
    EXPECT_EQ(service.count("GET", "/api/price-tables/resolve"), 2);
}

TEST_F(PurchaseLineFormTest, TareLeavesTheNetWeightAndTheDraftRecordsTheDiscount) {
    build();
    // The arguments are material, id, quantity and unit price: 100 KG of Cobre at 30, with 40 as
    // sale price.
    const QString id = controller->addPurchaseLine(QStringLiteral("Cobre"), 1, 100, 30, {.saleUnitPrice = 40});
    const struct {
        const char *amount;
        QString message;
        double quantity;
    } refused[] = {
        {"0", kInvalidDiscount, 100},
        {"100", QStringLiteral("Tara maior ou igual à quantidade. Operação cancelada."), 100},
    };
    for (const auto &c : refused) {
        // The task has to exist before its dialogs can be answered, and runTask then waits until
        // the operation has finished.
        auto task = ops->handleTaraPurchase(lines().first());
        ASSERT_NO_FATAL_FAILURE(answerDiscount(QStringLiteral("Tara"), QString::fromLatin1(c.amount)));
        runTask(std::move(task));
        EXPECT_EQ(lastFeedback()->message, c.message) << c.amount;
        EXPECT_DOUBLE_EQ(lines().first().quantity, c.quantity) << c.amount;
        EXPECT_EQ(lines().first().tipoDesconto, std::nullopt);
    }

    auto task = ops->handleTaraPurchase(lines().first());
    ASSERT_NO_FATAL_FAILURE(answerDiscount(QStringLiteral("Tara"), QStringLiteral("12,5")));
    runTask(std::move(task));
    // Copied so that the checks below look at one fixed line. The net weight is 100 - 12.5 = 87.5;
    // the prices and the id do not change.
    const PurchaseLine tared = lines().first();
    EXPECT_EQ(tared.id, id);
    EXPECT_DOUBLE_EQ(tared.quantity, 87.5);
    EXPECT_EQ(tared.pesoBruto, 100);
    EXPECT_EQ(tared.descontoPeso, 12.5);
    EXPECT_EQ(tared.tipoDesconto, ItemPesoDescontoTipo::tara);
    EXPECT_DOUBLE_EQ(tared.unitPrice, 30);
    EXPECT_DOUBLE_EQ(tared.saleUnitPrice, 40);
    EXPECT_EQ(lastFeedback()->message, QStringLiteral("Tara de 12,50 KG aplicada."));
    // The draft is written some time after the state changes, so the test polls until the gross
    // weight shows up in it.
    ASSERT_TRUE(waitUntil([&] { return draftItem(0).contains("peso_bruto"); }));
    const QJsonObject item = draftItem(0);
    EXPECT_DOUBLE_EQ(item.value("peso_bruto").toDouble(), 100);
    EXPECT_DOUBLE_EQ(item.value("desconto_peso").toDouble(), 12.5);
    EXPECT_EQ(item.value("tipo_desconto").toString(), QStringLiteral("TARA"));

    // A second discount starts from the reduced weight.
    auto again = ops->handleTaraPurchase(lines().first());
    // The same operation serves both kinds of discount; the first dialog's answer decides which
    // one is recorded.
    ASSERT_NO_FATAL_FAILURE(answerDiscount(QStringLiteral("Impureza"), QStringLiteral("7,5")));
    runTask(std::move(again));
    EXPECT_DOUBLE_EQ(lines().first().quantity, 80);
    // The gross weight is now 87.5, not the first 100, so the record describes just the last
    // discount: 87.5 - 7.5 = 80.
    EXPECT_EQ(lines().first().pesoBruto, 87.5);
    EXPECT_EQ(lines().first().descontoPeso, 7.5);
    EXPECT_EQ(lines().first().tipoDesconto, ItemPesoDescontoTipo::impureza);
    EXPECT_EQ(lastFeedback()->message, QStringLiteral("Impureza de 7,50 KG aplicada."));
}

TEST_F(PurchaseLineFormTest, EditingReplacesTheLineInPlaceAndAsksAboutPhotosOnlyWhenThereAreSome) {
    build();
    const QString first = controller->addPurchaseLine(QStringLiteral("Cobre"), 1, 100, 30, {.saleUnitPrice = 40});
    const QString second = controller->addPurchaseLine(QStringLiteral("Ferro"), 4, 5, 1);

    // Without photos: no question.
    runTask(ops->handleEdit(lines().first()));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    // Both the operations object and the form remember the edited line until it is saved; a
    // leftover id would make the next added line overwrite this one.
    EXPECT_EQ(ops->editingLineId(), first);
    EXPECT_EQ(form->currentMaterialText(), QStringLiteral("Cobre"));
    EXPECT_EQ(form->quantityEdit()->text(), QStringLiteral("100,00"));
    EXPECT_EQ(form->unitPriceField()->text(), QStringLiteral("30,00"));
    form->quantityEdit()->setText(QStringLiteral("50"));
    click(form->addButton());
    ASSERT_EQ(lines().size(), 2);
    // Same id at the same position with quantity 50: saving replaced the line instead of removing
    // it and appending a new one.
    EXPECT_EQ(lines().at(0).id, first);
    EXPECT_DOUBLE_EQ(lines().at(0).quantity, 50);
    EXPECT_EQ(lines().at(1).id, second);
    EXPECT_EQ(ops->editingLineId(), std::nullopt);
    EXPECT_EQ(form->editingId(), std::nullopt);

    // With photos kept, saving keeps them; the next edit asks again.
    runTask(ItemPedidoImagensPendentes::salvar(second, QByteArray("jpeg"), std::nullopt));
    // Two rounds show that the answer lasts for one edit: the first save drops the line from the
    // keep list, so the second edit has to ask again.
    for (int round = 0; round < 2; ++round) {
        auto task = ops->handleEdit(lines().at(1));
        QPointer<QuarvDialogRoute> route = waitForRoute(kImagensItemTitle);
        ASSERT_TRUE(route) << round;
        click(findButton(route, QStringLiteral("Manter anterior")));
        runTask(std::move(task));
        // The id is in the list between the answer and the save; that is how saving knows it must
        // leave the photos alone.
        EXPECT_TRUE(ops->keepPhotosLineIds().contains(second));
        click(form->addButton());
        EXPECT_FALSE(ops->keepPhotosLineIds().contains(second));
    }
    // After two edits and saves the photos are still stored under the line's id.
    EXPECT_TRUE(ItemPedidoImagensPendentes::temImagens(second));
}

TEST_F(PurchaseLineFormTest, BatchAddsEveryLineOrNone) {
    // Restricted mode is on although the price may be edited; the batch dialog still opens under
    // its locked title.
    build({.canEditPrice = true, .restrictedMode = true, .showSuggestionPrice = true});
    click(findButton(&host, QStringLiteral("Adicionar")));  // nothing typed: field errors only
    runTask(ops->openPurchaseBatchInsertDialog());
    // Without a material in the form the operation ends with a message and opens no dialog, so
    // running it straight to the end cannot block.
    EXPECT_EQ(lastFeedback()->message, kBatchNeedsMaterial);

    // Restricted: the supplier's table price, whatever the dialog shows.
    useTable(QStringLiteral("Especial"), QStringLiteral("Metal Sul"));
    form->materialField()->lineEdit()->setText(QStringLiteral("Cobre"));
    {
        auto task = ops->openPurchaseBatchInsertDialog();
        QPointer<QuarvDialogRoute> route = waitForRoute(kBatchInsertLockedTitle);
        ASSERT_TRUE(route);
        auto *content = route->findChild<BatchInsertDialogContent *>();
        ASSERT_TRUE(content);
        // Just quantities are entered; each call adds one line to the dialog, and nothing reaches
        // the controller until the batch is finished.
        for (const char *quantity : {"10", "20,5"}) {
            content->quantityField()->setText(QString::fromLatin1(quantity));
            content->addOrUpdate();
        }
        click(findButton(route, QStringLiteral("Finalizar")));
        runTask(std::move(task));
    }
    ASSERT_EQ(lines().size(), 2);
    // Both lines carry 32, the price of Especial, which is the table assigned to supplier Metal
    // Sul.
    EXPECT_DOUBLE_EQ(lines().at(0).unitPrice, 32);
    EXPECT_DOUBLE_EQ(lines().at(1).unitPrice, 32);
    EXPECT_DOUBLE_EQ(lines().at(1).quantity, 20.5);
    EXPECT_DOUBLE_EQ(lines().at(1).saleUnitPrice, 40);
    EXPECT_EQ(lastFeedback()->message, QStringLiteral("2 item(ns) inserido(s) em lote."));
    EXPECT_EQ(form->currentMaterialText(), QStringLiteral("Cobre")) << "the form's own fields stay";

    // Latão has no price anywhere: restricted mode refuses before asking.
    form->materialField()->lineEdit()->setText(QStringLiteral("Latão"));
    // The price is looked up before the dialog would open, so the task finishes with no dialog to
    // answer.
    runTask(ops->openPurchaseBatchInsertDialog());
    EXPECT_EQ(lastFeedback()->message, kBatchRestrictedNoPrice);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(PurchaseLineFormTest, ABatchWithOneLineAboveTheSalePriceKeepsEveryLineInTheDialog) {
    build();
    form->materialField()->lineEdit()->setText(QStringLiteral("Alumínio"));
    // The task stays open through the refused attempt and is run to its end after the correction.
    auto task = ops->openPurchaseBatchInsertDialog();
    QPointer<QuarvDialogRoute> route = waitForRoute(kBatchInsertTitle);
    ASSERT_TRUE(route);
    auto *content = route->findChild<BatchInsertDialogContent *>();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->unitPriceField()->text(), QStringLiteral("5,00")) << "the default table: the purchase price";
    // Typed as the operator does: Alumínio sells at 8, the second line pays 9.
    for (const char *price : {"7", "9"}) {
        // A click focuses the price field and Ctrl+A selects its prefilled text, so the typed
        // price replaces it. The quantity is typed without selecting, which relies on that field
        // being empty again after each added line.
        QTest::mouseClick(content->unitPriceField(), Qt::LeftButton);
        pressKeyThroughWindow(route, Qt::Key_A, Qt::ControlModifier);
        typeThroughWindow(route, QString::fromLatin1(price));
        QTest::mouseClick(content->quantityField(), Qt::LeftButton);
        typeThroughWindow(route, QStringLiteral("3"));
        click(content->addButton());
    }
    ASSERT_EQ(content->lines().size(), 2);
    QAbstractButton *finish = findButton(route, QStringLiteral("Finalizar"));
    ASSERT_TRUE(finish);
    click(finish);
    // The refused finish does not end the task, so runTask would wait here; a short run of the
    // event loop lets the dialog show its marks instead.
    pumpEvents(std::chrono::milliseconds(60));

    // Nothing was lost: the dialog stays with both lines, the refused one marked.
    EXPECT_TRUE(stillOpen(route));
    EXPECT_TRUE(lines().isEmpty()) << "all or nothing: no line was added";
    ASSERT_EQ(content->lines().size(), 2);
    EXPECT_DOUBLE_EQ(content->lines().at(0).unitPrice, 7);
    EXPECT_DOUBLE_EQ(content->lines().at(1).unitPrice, 9);
    // Refusals are indexed like the dialog's lines, and an empty text means that the line is
    // acceptable.
    EXPECT_EQ(content->refusals().at(0), QString());
    EXPECT_EQ(content->refusals().at(1), QStringLiteral("Não é possível comprar Alumínio por um valor unitário maior "
                                                        "que o valor de venda. Venda atual: R$ 8,00"));
    // Counts visible widgets alone, since a search by name also finds hidden ones and would spoil
    // the exact counts below.
    const auto shown = [content](const QString &name) {
        QList<QWidget *> out;
        for (QWidget *w : content->findChildren<QWidget *>(name)) {
            if (w->isVisible()) {
                out.append(w);
            }
        }
        return out;
    };
    const QList<QWidget *> marks = shown(QStringLiteral("batchLineRefusal"));
    ASSERT_EQ(marks.size(), 1);
    ASSERT_EQ(shown(QStringLiteral("batchLine_1")).size(), 1);
    // The mark has to sit inside the second line's row; a single mark somewhere in the dialog
    // would not show which line was refused.
    EXPECT_TRUE(shown(QStringLiteral("batchLine_1")).first()->isAncestorOf(marks.first()));
    EXPECT_EQ(content->errorText(), std::optional<QString>(kBatchRefusedLines));

    // The refused line corrected in place, and the whole batch goes in.
    click(shown(QStringLiteral("batchLine_1")).first()->findChild<QAbstractButton *>(QStringLiteral("batchEditLine")));
    QTest::mouseClick(content->unitPriceField(), Qt::LeftButton);
    pressKeyThroughWindow(route, Qt::Key_A, Qt::ControlModifier);
    // 8 equals the sale price of Alumínio, which is the highest price accepted.
    typeThroughWindow(route, QStringLiteral("8"));
    click(content->addButton());
    pumpEvents();
    EXPECT_TRUE(shown(QStringLiteral("batchLineRefusal")).isEmpty());
    click(findButton(route, QStringLiteral("Finalizar")));
    runTask(std::move(task));
    ASSERT_EQ(lines().size(), 2);
    EXPECT_DOUBLE_EQ(lines().at(0).unitPrice, 7);
    EXPECT_DOUBLE_EQ(lines().at(1).unitPrice, 8);
    // Correcting the price through the edit button kept the quantity of 3 and the line's position.
    EXPECT_DOUBLE_EQ(lines().at(1).quantity, 3);
}

}  // namespace

TEST_F(PurchaseLineFormTest, AfterAStartWithTheScaleModeSavedF6TakesTheScalesWeight) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manualAndScale));
    runTask(SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(SalesManualAndScaleEntryStyle::emptyUntilF6));
    // The next run of the program: the settings are read from their file again.
    const SalesState state = controller->state();
    // The state was copied beforehand because the old controller goes away here. The capture
    // service is overridden again after the restart and before the new controller is built, and
    // the saved state is then put back.
    controller.reset();
    restartState();
    AppScope::root().overrideInstance<ItemPedidoImagemCapturaService>(capture);
    controller = std::make_unique<SalesController>(SalesLocalDataSource());
    controller->setState(state);
    // Guards the premise: if the settings were still in memory, the test would pass without
    // showing that they are read again.
    ASSERT_FALSE(SalesMobileSpecialPreferences::isLoaded());
    QTemporaryDir dir;
    // The temporary directory is declared first and is therefore destroyed last, so the path stays
    // valid as long as the simulated scale exists.
    BalancaHubNaPty balanca(dir.filePath(QStringLiteral("ttyCompra")), clock);
    ASSERT_TRUE(balanca.reter());  // as the operation window holds it

    build();
    form->applyMaterial(material(QStringLiteral("Cobre")));
    // The scale mode is known only once the settings have been loaded, so the helper may appear
    // some time after the form is built.
    ASSERT_TRUE(waitUntil([this] { return form->balancaHelper() && form->balancaHelper()->seguindo(); }))
        << "the scale was never bound";
    ASSERT_TRUE(balanca.manterEstavel("ST,GS,+012.50kg\r\n"));
    host.activateWindow();
    // Key events reach the quantity field only when its window is active and the field has focus,
    // so both are awaited before F6 is pressed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    form->quantityEdit()->setFocus();
    ASSERT_TRUE(waitUntil([this] { return QApplication::focusWidget() == form->quantityEdit(); }));

    // Uses the same fake clock as the simulated scale, so key timing and scale readings share one
    // time line.
    TimedKeys keys(&clock);
    keys.press(Qt::Key_F6);
    // The reading of 012.50 kg appears in the field's own format, without the leading zero and
    // with a comma.
    ASSERT_TRUE(waitUntil([this] { return form->quantityEdit()->text() == QStringLiteral("12,50"); }));

    // Switching to typed quantities releases the scale at once, and back binds it.
    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manual));
    // The form follows a changed setting while it is open: the helper is gone in manual mode and
    // has to be following the scale again after the switch back.
    ASSERT_TRUE(waitUntil([this] { return form->balancaHelper() == nullptr; }));
    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manualAndScale));
    ASSERT_TRUE(waitUntil([this] { return form->balancaHelper() && form->balancaHelper()->seguindo(); }));
}
