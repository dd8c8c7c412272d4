// The sale's entry row and its line operations, with keys sent to the window.
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "feedback_recorder.h"
#include "services/balanca/balanca_hub_na_pty.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_form.h"
#include "presentation/features/sales/sale/widgets/sale_line_form.h"
#include "presentation/features/sales/sale/widgets/sale_line_operations.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "services/balanca/balanca_quantidade_helper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Tests call build() themselves, so a test can set preferences or install a fake clock before the
// form exists. What the form lets through lands in `saved`, and what the sale then holds is read
// through lines().
class SaleLineFormTest : public PurchaseTestFixture {
protected:
    // The order matters: the form is given a raw pointer to the hooks, and the operations are
    // given the form. The save handler goes in last, because it calls into `ops`.
    void build() {
        hooks = std::make_unique<SalesMaterialHooks>(controller.get());
        form = new SaleLineForm(controller.get(), hooks.get(), &host);
        form->resize(1000, 120);
        form->show();
        ops = std::make_unique<SaleLineOperations>(&host, controller.get(), form, nullptr);
        form->setSaveHandler([this](SaleLineForm::SaveRequest request) -> QCoro::Task<bool> {
            // The copy is taken before the move below, which may leave the request empty. It
            // therefore records each request the form lets through, whatever saveLine() then does
            // with it.
            saved.append(request);
            auto saving = ops->saveLine(std::move(request));
            co_return co_await std::move(saving);
        });
        pumpEvents();
    }

    const QList<SaleLine> &lines() const { return controller->state().sales; }

    // Answers the two dialogs of a discount: first the kind, then the amount, whose title is built
    // from the kind ("Desconto de Tara"). The operation must already be started and waiting when
    // this is called. A failed ASSERT leaves only this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void answerDiscount(const QString &kind, const QString &amount) {
        QPointer<QuarvDialogRoute> asked = waitForRoute(kDescontoTipoTitle);
        ASSERT_TRUE(asked);
        click(findButton(asked, kind));
        QPointer<QuarvDialogRoute> value = waitForRoute(u"Desconto de "_s + kind);
        ASSERT_TRUE(value);
        value->findChild<QLineEdit *>(u"descontoValorField"_s)->setText(amount);
        click(findButton(value, u"Aplicar"_s));
    }

    std::unique_ptr<SalesMaterialHooks> hooks;
    // The host is the form's parent and deletes it; the QPointer turns null when that happens.
    QPointer<SaleLineForm> form;
    std::unique_ptr<SaleLineOperations> ops;
    QList<SaleLineForm::SaveRequest> saved;
};

// An empty submit marks all three fields at once and never reaches the save handler. Then a whole
// line is entered by keyboard and saved with Return.
TEST_F(SaleLineFormTest, TypedValuesReachTheSaleAsNumbersAndOnlyEmptyFieldsAreRefused) {
    build();
    form->submit();
    pumpEvents();
    EXPECT_EQ(form->materialError()->text(), u"Informe um valor"_s);
    EXPECT_EQ(form->quantityError()->text(), u"Informe a quantidade"_s);
    EXPECT_EQ(form->unitPriceError()->text(), u"Informe o valor"_s);
    EXPECT_TRUE(saved.isEmpty());

    form->materialField()->lineEdit()->setFocus();
    typeThroughWindow(&host, u"Cobre"_s);
    form->quantityEdit()->setFocus();
    typeThroughWindow(&host, u"2,5"_s);
    form->unitPriceField()->setFocus();
    // Anything the price field already holds would otherwise mix with the typed digits.
    form->unitPriceField()->clear();
    typeThroughWindow(&host, u"40,90"_s);
    pressKeyThroughWindow(&host, Qt::Key_Return);
    // Saving runs as a coroutine, so the line may appear only after some turns of the event loop.
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 1; }));
    EXPECT_DOUBLE_EQ(saved.last().quantity, 2.5);
    EXPECT_DOUBLE_EQ(saved.last().unitPrice, 40.9);
    EXPECT_EQ(lines().first().material, u"Cobre"_s);
    // Only the name was typed; the id shows it was matched to a material on the way to the sale.
    EXPECT_EQ(lines().first().materialId, 1);
    EXPECT_TRUE(form->currentMaterialText().isEmpty());
    EXPECT_TRUE(form->materialField()->lineEdit()->hasFocus());

    // A price of 0 passes the form and reaches the sale as 0.
    form->materialField()->lineEdit()->setText(u"Latão"_s);
    form->quantityEdit()->setText(u"1"_s);
    form->unitPriceField()->setText(u"0"_s);
    form->submit();
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 2; }));
    EXPECT_DOUBLE_EQ(lines().last().unitPrice, 0);
}

// The quantity and price typed into the sale's row are read by the one number
// rule: "1.500" is fifteen hundred, "4.90" four reais and ninety; a text that
// does not read is an error under its field and nothing is saved.
TEST_F(SaleLineFormTest, TypedNumbersAreReadByTheOneRuleOrRefusedAtTheirField) {
    // Set before build(), so the form is created with three decimal places; "0,125" below uses all
    // of them.
    runTask(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3));
    build();
    struct Case {
        QString quantity, price;
        // Both values are set or neither is: the loop tests only quantityRead and then
        // dereferences priceRead too. An empty pair means the row must be refused.
        std::optional<double> quantityRead, priceRead;
        QString quantityError, priceError;
    };
    // A lone dot before three digits groups thousands, so "1.500" gives 1500, while "12.5" and
    // "4.90" keep it as a decimal point. A comma is decimal even before three digits: "0,125"
    // gives 0.125. With both, as in "1.234,56", the dot groups and the comma starts the decimals.
    const Case cases[] = {
        {u"1.500"_s, u"1.234,56"_s, 1500, 1234.56, {}, {}},
        {u"12.5"_s, u"4.90"_s, 12.5, 4.9, {}, {}},
        {u"0,125"_s, u"1.500"_s, 0.125, 1500, {}, {}},
        {u","_s, u"4"_s, std::nullopt, std::nullopt, u"Valor inválido"_s, {}},
        {u"2"_s, u"."_s, std::nullopt, std::nullopt, {}, u"Valor inválido"_s},
        // Letters never get into the fields: "abc" leaves them empty.
        {u"abc"_s, u"4"_s, std::nullopt, std::nullopt, SaleLineForm::kQuantityRequired, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.quantity + u" | "_s + c.price).toStdString());
        // Emptied each round, so a size of 1 below means this row's save and not an earlier one's.
        saved.clear();
        form->materialField()->lineEdit()->setFocus();
        typeThroughWindow(&host, u"Cobre"_s);
        form->quantityEdit()->setFocus();
        form->quantityEdit()->clear();
        typeThroughWindow(&host, c.quantity);
        form->unitPriceField()->setFocus();
        form->unitPriceField()->clear();
        typeThroughWindow(&host, c.price);
        pressKeyThroughWindow(&host, Qt::Key_Return);
        if (c.quantityRead) {
            ASSERT_TRUE(waitUntil([&] { return saved.size() == 1; }));
            EXPECT_EQ(saved.last().quantity, *c.quantityRead);
            EXPECT_EQ(saved.last().unitPrice, *c.priceRead);
            continue;
        }
        // A refusal gives no event to wait for, so the loop runs for 50 ms, time in which a
        // wrongly accepted save could show up.
        pumpEvents(50ms);
        EXPECT_TRUE(saved.isEmpty()) << "nothing is saved for a number that does not read";
        // isVisibleTo() leaves aside whether the window itself is on screen. Comparing both labels
        // also proves that the field without a fault shows no error.
        EXPECT_EQ(form->quantityError()->isVisibleTo(form), !c.quantityError.isEmpty());
        EXPECT_EQ(form->unitPriceError()->isVisibleTo(form), !c.priceError.isEmpty());
        if (!c.quantityError.isEmpty()) {
            EXPECT_EQ(form->quantityError()->text(), c.quantityError);
        }
        if (!c.priceError.isEmpty()) {
            EXPECT_EQ(form->unitPriceError()->text(), c.priceError);
        }
        // A refused row leaves its texts in place; without this the next "Cobre" would be typed
        // onto the old material text.
        form->clear();
    }
}

TEST_F(SaleLineFormTest, EnterInAnEmptyMaterialFieldFinalizesOnlyWithLines) {
    build();
    int finalized = 0;
    form->setFinalizeAction([&] { ++finalized; });
    form->handleMaterialFieldSubmitted(u"  "_s);
    EXPECT_EQ(finalized, 0) << "no lines, nothing happens";
    // Added through the controller, so the form itself stays empty while the sale has a line.
    controller->addSaleLine(u"Cobre"_s, 1, 1, 40, {.pularCapturaDvr = true});
    form->handleMaterialFieldSubmitted(QString());
    EXPECT_EQ(finalized, 1);
    EXPECT_TRUE(form->materialField()->lineEdit()->hasFocus());
    form->setFinalizeAction({});
    // Focus is moved away first; otherwise the last check would pass on the focus left by the
    // earlier call.
    form->quantityEdit()->setFocus();
    form->handleMaterialFieldSubmitted(QString());
    EXPECT_TRUE(form->materialField()->lineEdit()->hasFocus()) << "without a finalize only the focus returns";
}

TEST_F(SaleLineFormTest, TypingAnotherTextDropsTheMaterialButItsCodeKeepsIt) {
    build();
    form->applyMaterial(material(u"Cobre"_s));
    ASSERT_TRUE(form->selectedMaterial());
    // Pasted over the name: the material's code keeps it.
    QGuiApplication::clipboard()->setText(u"01"_s);
    form->materialField()->lineEdit()->setFocus();
    form->materialField()->lineEdit()->selectAll();
    // Pasting goes from the name to "01" in a single change. Typed key by key, the field would
    // first hold "0", which is neither the name nor the code.
    pressKeyThroughWindow(&host, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(form->currentMaterialText(), u"01"_s);
    EXPECT_TRUE(form->selectedMaterial()) << "the material's code";
    form->materialField()->lineEdit()->selectAll();
    typeThroughWindow(&host, u"abc"_s);
    EXPECT_FALSE(form->selectedMaterial());
}

TEST_F(SaleLineFormTest, EditingFillsTheFormAndSavingReplacesTheLine) {
    build();
    const QString id = controller->addSaleLine(u"Cobre"_s, 1, 3.5, 12.5, {.pularCapturaDvr = true});
    form->populate(lines().first());
    EXPECT_EQ(form->quantityEdit()->text(), u"3,50"_s);
    EXPECT_EQ(form->unitPriceField()->text(), u"12,50"_s);
    EXPECT_EQ(form->editingId(), id);
    form->quantityEdit()->setText(u"4"_s);
    form->submit();
    // Waits on the quantity, since the number of lines is 1 both before and after the save. The
    // unchanged id then shows that the line was replaced.
    ASSERT_TRUE(waitUntil([&] { return lines().first().quantity == 4; }));
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().first().id, id);
    EXPECT_FALSE(form->editingId());
}

TEST_F(SaleLineFormTest, TareAndImpurityTakeFromTheWeightOfTheMoment) {
    build();
    controller->addSaleLine(u"Cobre"_s, 1, 100, 40, {.pularCapturaDvr = true});
    // The task is kept while its dialogs are answered and only then run to its end; waiting for it
    // first would block on dialogs nobody answers.
    auto refused = ops->handleTaraSale(lines().first());
    ASSERT_NO_FATAL_FAILURE(answerDiscount(u"Tara"_s, u"100"_s));
    runTask(std::move(refused));
    EXPECT_EQ(lastFeedback()->message, u"Tara maior ou igual à quantidade. Operação cancelada."_s);
    EXPECT_DOUBLE_EQ(lines().first().quantity, 100);

    auto tare = ops->handleTaraSale(lines().first());
    ASSERT_NO_FATAL_FAILURE(answerDiscount(u"Tara"_s, u"12,5"_s));
    runTask(std::move(tare));
    EXPECT_DOUBLE_EQ(lines().first().quantity, 87.5);
    EXPECT_EQ(lastFeedback()->message, u"Tara de 12,50 KG aplicada."_s);
    auto impurity = ops->handleTaraSale(lines().first());
    ASSERT_NO_FATAL_FAILURE(answerDiscount(u"Impureza"_s, u"7,5"_s));
    runTask(std::move(impurity));
    EXPECT_DOUBLE_EQ(lines().first().quantity, 80);
    EXPECT_EQ(lines().first().pesoBruto, 87.5) << "the gross weight is the reduced quantity";
    // The type holds the latest discount only; the tare taken before it no longer shows here.
    EXPECT_EQ(lines().first().tipoDesconto, ItemPesoDescontoTipo::impureza);
}

// Scale-only weighing: a form emptied while its material still waits for a
// stable weight takes no weight that turns stable later; the next material
// does take it. The same for the purchase's entry row and the sale's.
TEST_F(SaleLineFormTest, EmptyingTheFormDropsTheWeighingStillWaitingForAStableWeight) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::scaleOnly));
    QTemporaryDir dir;
    BalancaHubNaPty balanca(dir.filePath(u"ttyVenda"_s), clock);
    ASSERT_TRUE(balanca.reter());  // as the operation window holds it
    // A steady 12,50 kg, a frame every 100 ms, until done or 4 s have gone by.
    auto hold = [&](const std::function<bool()> &done) {
        // `done` is asked before each frame, so no frame follows once it holds. A `done` that
        // stays false sends all 40 frames.
        for (int i = 0; i < 40 && !done(); ++i) {
            ASSERT_TRUE(balanca.frame("ST,GS,+012.50kg\r\n"));
            clock.advance(100ms);
        }
    };

    // One entry row under test. Each `clear` casts to the type its own `make` returns, so the two
    // must be changed together.
    struct Row {
        const char *form;
        std::function<WeighedLineForm *()> make;
        std::function<void(WeighedLineForm *)> clear;
    };
    const Row rows[] = {
        {"purchase",
         [&]() -> WeighedLineForm * {
             auto *purchase = new PurchaseLineForm(controller.get(), hooks.get(), {}, &host);
             purchase->show();
             return purchase;
         },
         [](WeighedLineForm *f) { static_cast<PurchaseLineForm *>(f)->clear(); }},
        {"sale",
         [&]() -> WeighedLineForm * {
             build();
             return form.data();
         },
         [](WeighedLineForm *f) { static_cast<SaleLineForm *>(f)->clear(); }},
    };
    // The purchase row needs hooks but never calls build(). The sale row's build() replaces them.
    hooks = std::make_unique<SalesMaterialHooks>(controller.get());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.form);
        QPointer<WeighedLineForm> f = row.make();
        f->applyMaterial(material(u"Cobre"_s));
        // Without a weighing really pending, clear() would have nothing to drop and the check for
        // an empty field would prove nothing.
        ASSERT_TRUE(waitUntil([&] { return f->balancaHelper() && f->balancaHelper()->capturaPendente(); }))
            << "the weighing never started";
        row.clear(f);
        // The full 4 s of steady weight goes by after the form was emptied, so a capture that
        // survived clear() has every chance to land.
        ASSERT_NO_FATAL_FAILURE(hold([] { return false; }));
        ASSERT_TRUE(waitUntil([&] { return !f->balancaHelper()->capturaPendente(); }));
        EXPECT_EQ(f->quantityEdit()->text(), QString()) << "a weight landed in the emptied form";

        f->applyMaterial(material(u"Cobre"_s));
        // The counterpart of the check above: the same frames do fill the field once a material is
        // applied again, so the empty field was not due to a silent scale.
        ASSERT_NO_FATAL_FAILURE(hold([&] { return !f->quantityEdit()->text().isEmpty(); }));
        EXPECT_TRUE(waitUntil([&] { return f->quantityEdit()->text() == u"12,50"_s; }))
            << f->quantityEdit()->text().toStdString();
        // The purchase form goes before the next row's build() destroys the hooks it was given.
        // The sale form stays, because `ops` still refers to it.
        if (f != form) {
            delete f;
        }
    }
}

}  // namespace
