/*
 * Exercises the dialogs that change material prices, from opening them over a shown host window to
 * reading the value their task returns. A test starts a dialog, waits for its route, types into
 * the form's fields, checks the error text and clicks a button; running the task then yields the
 * saved prices, or nothing after a cancel. Both the window and the event loop matter here, because
 * fields and routes appear only as events are processed. The last test checks the accent colour
 * choice on its own, without a window.
 */
#include "quarv_dialog_test_helpers.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/materials/widgets/material_bulk_price_dialogs.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using SaleList = std::optional<QList<double>>;

// Pads the number to four digits, so row(7, 2) has the code "0007", and derives the starting text
// from the same sale price so that the two agree. The default purchase of 0 keeps the sale prices
// used here above the purchase limit.
SaleListRow row(int i, double sale, double purchase = 0) {
    return {MaterialItem{.code = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                         .name = QStringLiteral("Material %1").arg(i),
                         .salePrice = sale},
            purchase, saleListPriceText(sale)};
}

class MaterialBulkPriceDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1100, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // The task goes to the caller, who needs it later to read the result; one that was already
    // moved into runTask can be assigned again for a second dialog. Returns null when the route
    // does not appear, so callers assert on the form before using it.
    MaterialSaleListForm *openSaleList(QList<SaleListRow> rows, QCoro::Task<SaleList> &task) {
        task = showMaterialSaleListDialog(&host, std::move(rows));
        QuarvDialogRoute *route = waitForRoute(MaterialBulkPriceTexts::saleListSubtitle);
        return route ? route->findChild<MaterialSaleListForm *>() : nullptr;
    }

    // Selecting the old text first makes the typed text replace it. With an empty string, as used
    // for the purchase field below, the outcome rests on typeThroughWindow clearing the selection.
    static void retype(QLineEdit *field, const QString &text) {
        field->setFocus();
        field->selectAll();
        typeThroughWindow(field->window(), text);
    }

    QWidget host;
};

TEST_F(MaterialBulkPriceDialogsTest, TheSaleListOpensFieldsOnlyForTheRowsInSightAndKeepsWhatWasTyped) {
    QList<SaleListRow> rows;
    // Only row 0 gets a price with a fraction; the others share the price 2, so a changed row
    // stands out in the saved list.
    for (int i = 0; i < 3000; ++i) {
        rows.append(row(i, i == 0 ? 1234.5 : 2));
    }
    QCoro::Task<SaleList> task;
    MaterialSaleListForm *form = openSaleList(rows, task);
    ASSERT_TRUE(form);
    // The row fields are not guaranteed to exist as soon as the route does, so the test waits for
    // the first ones.
    ASSERT_TRUE(waitUntil([&] { return form->openFieldCount() > 0; }));
    EXPECT_LT(form->openFieldCount(), 40) << "a field for every one of 3000 rows is not opened";
    // The starting text has a decimal comma and two decimals but no thousands separator.
    EXPECT_EQ(form->fieldAt(0)->text(), "1234,50");
    EXPECT_TRUE(findWidgetWithText(form, "0001 - Material 1") == nullptr) << "labels are painted, not widgets";

    retype(form->fieldAt(1), "7,5");
    QScrollBar *bar = form->list()->verticalScrollBar();
    // Moving to the end takes row 1 out of sight while its typed "7,5" is still unsaved. The
    // events must run before the fields are looked up again, since the old ones are removed and
    // new ones opened in response to the scroll.
    bar->setValue(bar->maximum());
    pumpEvents();
    EXPECT_EQ(form->fieldAt(1), nullptr) << "out of sight, its field is gone";
    ASSERT_TRUE(form->fieldAt(2999));
    EXPECT_LT(form->openFieldCount(), 40);
    retype(form->fieldAt(2999), "3");
    bar->setValue(0);
    pumpEvents();
    ASSERT_TRUE(form->fieldAt(1));
    EXPECT_EQ(form->fieldAt(1)->text(), "7,5") << "the model kept the typed text";

    clickThroughWindow(findButton(form->window(), "Salvar"));
    const SaleList saved = runTask(std::move(task));
    // The result has one price per row in the original order, whether or not its field was ever
    // opened: 1 and 2999 carry typed values, 0 and 2 their starting ones.
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 3000);
    EXPECT_DOUBLE_EQ(saved->at(0), 1234.5);
    EXPECT_DOUBLE_EQ(saved->at(1), 7.5);
    EXPECT_DOUBLE_EQ(saved->at(2), 2);
    EXPECT_DOUBLE_EQ(saved->at(2999), 3);
}

TEST_F(MaterialBulkPriceDialogsTest, TheSaleListShowsTheFirstErrorAndAsksBeforeThrowingChangesAway) {
    QCoro::Task<SaleList> task;
    MaterialSaleListForm *form = openSaleList({row(1, 12, 10), row(2, 5, 1)}, task);
    ASSERT_TRUE(form);
    // The route may be deleted once it closes, so it is held by a pointer that then turns null.
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(form);
    ASSERT_TRUE(waitUntil([&] { return form->fieldAt(1) != nullptr; }));
    // Both rows are made wrong at once: 9,99 is below row 0's purchase price of 10, and -2 is not
    // an accepted price. Saving reports the upper row first; once that becomes 11, which is at
    // least 10, the next save reaches the second row's error.
    retype(form->fieldAt(0), "9,99");
    retype(form->fieldAt(1), "-2");
    clickThroughWindow(findButton(route, "Salvar"));
    EXPECT_EQ(form->errorText(), QString::fromUtf8("Venda de 0001 não pode ser menor que a compra (R$ 10,00)."));
    ASSERT_TRUE(stillOpen(route));
    retype(form->fieldAt(0), "11");
    clickThroughWindow(findButton(route, "Salvar"));
    EXPECT_EQ(form->errorText(), QString::fromUtf8("Preço de venda inválido para 0002."));
    ASSERT_TRUE(stillOpen(route));

    // Escape asks like "Cancelar"; "Voltar" keeps the list and its texts.
    pressKeyThroughWindow(route, Qt::Key_Escape);
    QuarvDialogRoute *discard = waitForRoute(QString::fromUtf8("Cancelar alterações?"));
    ASSERT_TRUE(discard);
    clickThroughWindow(findButton(discard, "Voltar"));
    // Going back from the question must leave the list open with its corrected text, so the same
    // changes can trigger the question again through the button.
    ASSERT_TRUE(stillOpen(route));
    EXPECT_EQ(form->fieldAt(0)->text(), "11");
    clickThroughWindow(findButton(route, "Cancelar"));
    discard = waitForRoute(QString::fromUtf8("Cancelar alterações?"));
    ASSERT_TRUE(discard);
    clickThroughWindow(findButton(discard, "Sim, cancelar"));
    // Confirming the discard ends the task with no list at all, not with the starting prices.
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);

    // Untouched, "Cancelar" closes at once.
    form = openSaleList({row(1, 12, 10)}, task);
    ASSERT_TRUE(form);
    clickThroughWindow(findButton(form->window(), "Cancelar"));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

// Opens the same single row twice, in a wide and then a narrow host, and compares where its field
// lies.
TEST_F(MaterialBulkPriceDialogsTest, ANarrowWindowPutsTheFieldUnderTheLabel) {
    QCoro::Task<SaleList> task;
    MaterialSaleListForm *form = openSaleList({row(1, 12)}, task);
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitUntil([&] { return form->fieldAt(0) != nullptr; }));
    const QRect wide = form->fieldAt(0)->geometry();
    // In the wide layout the field has a fixed width of 180 and starts in the right half of the
    // list.
    EXPECT_EQ(wide.width(), 180);
    EXPECT_GT(wide.left(), form->list()->viewport()->width() / 2) << "on the row's right";
    clickThroughWindow(findButton(form->window(), "Cancelar"));
    runTask(std::move(task));

    // The first dialog is finished before the resize, so the second one is laid out for a host 560
    // wide from the start.
    host.resize(560, 700);
    pumpEvents();
    form = openSaleList({row(1, 12)}, task);
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitUntil([&] { return form->fieldAt(0) != nullptr; }));
    // Placed under the label, the field grows beyond 180 and begins near the left edge; a field
    // still beside the label would fail the second check.
    EXPECT_GT(form->fieldAt(0)->width(), 180);
    EXPECT_LT(form->fieldAt(0)->geometry().left(), 40);
    clickThroughWindow(findButton(form->window(), "Cancelar"));
    runTask(std::move(task));
}

// The starting pair is already wrong, purchase 12 above sale 10, so the error must show before
// anything is typed, and saving must leave the dialog open.
TEST_F(MaterialBulkPriceDialogsTest, TheDefaultTablesPricesAreCheckedTogetherFromTheStart) {
    QCoro::Task<std::optional<MaterialAlteredPrices>> task =
        showMaterialAlterPricesDialog(&host, MaterialItem{.code = "07", .name = "Cobre"}, 12, 10);
    QuarvDialogRoute *route = waitForRoute(QString::fromUtf8("Preços padrão compra"));
    ASSERT_TRUE(route);
    auto *form = route->findChild<MaterialAlterPricesForm *>();
    EXPECT_TRUE(findLabel(route, "Cobre"));
    EXPECT_EQ(form->purchaseField()->text(), "12,00");
    EXPECT_EQ(form->saleField()->text(), "10,00");
    EXPECT_EQ(form->errorText(), QString::fromUtf8("Valor de compra não pode ser maior que o valor de venda."));
    clickThroughWindow(findButton(route, "Salvar"));
    ASSERT_TRUE(stillOpen(route));

    retype(form->saleField(), "abc");
    EXPECT_EQ(form->errorText(), QString::fromUtf8("Valor de venda inválido."));
    // The dot is a thousands separator here: read as 1500 the sale clears the purchase of 12,
    // whereas 1.5 would bring the comparison error back.
    retype(form->saleField(), "1.500");
    EXPECT_EQ(form->errorText(), "");
    retype(form->purchaseField(), "");
    EXPECT_EQ(form->errorText(), "") << "an empty field keeps its starting price";
    clickThroughWindow(findButton(route, "Salvar"));
    const std::optional<MaterialAlteredPrices> saved = runTask(std::move(task));
    ASSERT_TRUE(saved);
    // The emptied purchase field returns its starting 12, not 0, while the sale carries the typed
    // 1500.
    EXPECT_DOUBLE_EQ(saved->purchase, 12);
    EXPECT_DOUBLE_EQ(saved->sale, 1500);
}

TEST_F(MaterialBulkPriceDialogsTest, ANamedTablesPriceStaysBelowTheCatalogueSaleAndCanLeadToIt) {
    // Opens the dialog with a table price of 0 and a catalogue sale of 12; it is called twice
    // because each way of leaving the dialog ends its task.
    auto open = [&](QCoro::Task<std::optional<MaterialTablePriceChoice>> &task) {
        task = showMaterialTablePriceDialog(&host, MaterialItem{.code = "07", .name = "Cobre"},
                                            QString::fromUtf8("Preços Atacado compra"), 0, 12, QColor(Qt::red));
        QuarvDialogRoute *route = waitForRoute(QString::fromUtf8("Preços Atacado compra"));
        return route ? route->findChild<MaterialTablePriceForm *>() : nullptr;
    };
    QCoro::Task<std::optional<MaterialTablePriceChoice>> task;
    MaterialTablePriceForm *form = open(task);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->field()->text(), "") << "a price of 0 starts empty";
    EXPECT_EQ(form->errorText(), "");
    EXPECT_TRUE(findLabel(form, QString::fromUtf8("Somente o preço de compra desta tabela. A venda do catálogo (R$ 12,00) "
                                                  "não é alterada por esta tela.")));
    EXPECT_TRUE(form->field()->hasFocus());
    // The field already has the focus, so typing needs no preparation. 12,01 is one cent over the
    // catalogue sale of 12, the smallest step that must be refused.
    typeThroughWindow(form->window(), "12,01");
    EXPECT_EQ(form->errorText(), QString::fromUtf8("A compra desta tabela não pode ser maior que a venda do catálogo. "
                                                   "Ajuste a venda no catálogo antes, ou reduza a compra."));
    clickThroughWindow(findButton(form->window(), "Salvar"));
    ASSERT_TRUE(stillOpen(QuarvDialogRoute::enclosing(form)));
    retype(form->field(), "11,5");
    clickThroughWindow(findButton(form->window(), "Salvar"));
    std::optional<MaterialTablePriceChoice> chosen = runTask(std::move(task));
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(chosen->editCatalogueSale);
    EXPECT_DOUBLE_EQ(chosen->price, 11.5);

    form = open(task);
    ASSERT_TRUE(form);
    // This button also ends the dialog with a value, but the flag tells the caller to go on to the
    // catalogue sale instead of storing a table price.
    clickThroughWindow(findButton(form->window(), QString::fromUtf8("Editar venda do catálogo")));
    chosen = runTask(std::move(task));
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->editCatalogueSale);
}

TEST(MaterialBulkPriceAccentTest, ATablesVisibleColourElseThePrimaryUnlessItIsThePurchaseGreen) {
    // Primary and tertiary are replaced with known colours so the expected results do not depend
    // on the light theme; secondary keeps the theme's own value.
    AppColors colors = AppColors::light();
    colors.primary = QColor(0x1E, 0x40, 0xAF);
    colors.tertiary = QColor(0x7C, 0x3A, 0xED);
    EXPECT_EQ(tablePriceAccent(QColor(0xE1, 0x1D, 0x48), colors), QColor(0xE1, 0x1D, 0x48));
    // An alpha of 5 out of 255 is too faint to serve as an accent, so the choice falls through to
    // primary as if no colour were set.
    EXPECT_EQ(tablePriceAccent(QColor(0xE1, 0x1D, 0x48, 5), colors), colors.primary) << "all but transparent";
    EXPECT_EQ(tablePriceAccent(std::nullopt, colors), colors.primary);
    // Once primary equals the purchase green, it could not be told apart from the purchase price,
    // so tertiary is taken.
    colors.primary = QColor::fromRgba(0xFF388E3C);
    EXPECT_EQ(tablePriceAccent(std::nullopt, colors), colors.tertiary);
    // A default QColor is invalid, which rules out tertiary as well and leaves secondary as the
    // last step.
    colors.tertiary = QColor();
    EXPECT_EQ(tablePriceAccent(std::nullopt, colors), colors.secondary);
}

}  // namespace
