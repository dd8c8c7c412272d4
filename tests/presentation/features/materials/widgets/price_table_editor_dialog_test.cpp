/*
 * Opens the price table editor on a plain host widget, with no service involved, and checks the
 * answer its coroutine gives: changed prices and colour after a save, nothing after a cancel. The
 * fixture wraps the editor's task in a second coroutine that stores the result and then raises a
 * flag, so a test works the dialog through its window and waits for the flag before reading the
 * answer. The last test checks the colour rules alone, without a window.
 */
#include "quarv_dialog_test_helpers.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/materials/utils/price_table_edit_model.h"
#include "presentation/features/materials/widgets/price_table_color_dialog.h"
#include "presentation/features/materials/widgets/price_table_editor_dialog.h"
#include "presentation/features/materials/widgets/price_table_rows_view.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using EditorAnswer = std::optional<PriceTableEditResult>;

class PriceTableEditorDialogTest : public ::testing::Test {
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

    // Opens the editor; the answer arrives in `answer` once it closes.
    PriceTableEditor *open(const QString &table, std::optional<QColor> color, QMap<QString, double> prices) {
        // Lowered before the editor starts, because one test opens it three times; a flag left
        // from the previous answer would end the next wait at once.
        answered = false;
        spawnInto(openPriceTableEditor(&host, materials, color, std::move(prices), table));
        // The two titles cover "Atacado" and the default table; another name would wait for the
        // default's title. Null is returned when the dialog does not appear.
        QuarvDialogRoute *route = waitForRoute(table == "Atacado" ? "Preços Atacado compra" : "Preços padrão compra");
        return route ? route->findChild<PriceTableEditor *>() : nullptr;
    }

    void spawnInto(QCoro::Task<EditorAnswer> task) {
        // The lambda captures nothing on purpose: its closure is a temporary that is gone after
        // this statement, while parameters are kept in the coroutine's frame. The two pointers
        // refer to fixture members, which outlive the wait. The answer is written before the flag,
        // so a raised flag means a complete answer. Assigning to `running` also drops the wrapper
        // of the previous opening.
        running = std::make_unique<QCoro::Task<>>([](QCoro::Task<EditorAnswer> t, EditorAnswer *out, bool *done) -> QCoro::Task<> {
            *out = co_await std::move(t);
            *done = true;
        }(std::move(task), &answer, &answered));
    }

    QWidget host;
    // Listed out of display order, so the sorting shows: the editor puts "alumínio" in row 0 and
    // "Bronze" in row 1. The first price, 7 for Bronze, is what an emptied field falls back to.
    QList<MaterialItem> materials{
        MaterialItem{.id = "b", .code = "02", .name = "Bronze", .unit = "KG", .price = 7, .salePrice = 2000},
        MaterialItem{.id = "a", .code = "", .name = "alumínio", .price = 5, .salePrice = 6},
    };
    EditorAnswer answer;
    bool answered = false;
    std::unique_ptr<QCoro::Task<>> running;
};

// Three openings with the same prices: cancel untouched, type a new price, empty a field. A stored
// 0 for "a" is shown as blank, and 8 for "b" as "8,00".
TEST_F(PriceTableEditorDialogTest, ABlankFieldSavesTheCataloguePriceAndAZeroStartsBlank) {
    PriceTableEditor *editor = open("Atacado", std::nullopt, {{"a", 0}, {"b", 8}});
    ASSERT_TRUE(editor);
    const QList<PriceTableEditRow> &rows = editor->model()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).material.name, QString::fromUtf8("alumínio")) << "lower-case a before capital B";
    EXPECT_EQ(rows.at(0).text, "") << "a table price of 0";
    EXPECT_EQ(rows.at(1).text, "8,00");
    EXPECT_EQ(rows.at(1).details, QStringList({QString::fromUtf8("Cód: 02"), "Un: KG"}));

    // Cancelling with nothing changed asks nothing.
    clickThroughWindow(findButton(editor->window(), "Cancelar"));
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_FALSE(answer.has_value());

    editor = open("Atacado", std::nullopt, {{"a", 0}, {"b", 8}});
    ASSERT_TRUE(editor);
    // The row has no input field until it is being edited, hence the check that follows. Selecting
    // the content first makes the typed text replace "8,00" instead of being added to it.
    editor->rows()->editRow(1);
    ASSERT_TRUE(editor->rows()->openField());
    editor->rows()->openField()->selectAll();
    typeThroughWindow(editor->window(), "1.234,5");
    clickThroughWindow(findButton(editor->window(), "Salvar"));
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->prices.contains("a")) << "an untouched row is no change";
    // The dot groups thousands and the comma marks the decimals, so "1.234,5" is read as 1234.5.
    EXPECT_DOUBLE_EQ(answer->prices.value("b"), 1234.5);
    EXPECT_FALSE(answer->color.has_value());

    // A field the user emptied saves the catalogue's price.
    editor = open("Atacado", std::nullopt, {{"a", 0}, {"b", 8}});
    ASSERT_TRUE(editor);
    editor->rows()->editRow(1);
    ASSERT_TRUE(editor->rows()->openField());
    editor->rows()->openField()->selectAll();
    pressKeyThroughWindow(editor->window(), Qt::Key_Backspace);
    clickThroughWindow(findButton(editor->window(), "Salvar"));
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    ASSERT_TRUE(answer.has_value());
    // Both rows are blank at this point but answer differently: "b" was emptied by the user and
    // gives 7, "a" was blank from the start and is left out. What counts is the edit, not the
    // text.
    EXPECT_DOUBLE_EQ(answer->prices.value("b", -1), 7) << "blank: the catalogue's price";
    EXPECT_FALSE(answer->prices.contains("a"));
}

TEST_F(PriceTableEditorDialogTest, AChangedColourAsksBeforeCancelAndTheTransparentEntryClearsIt) {
    const QColor blue = QColor::fromRgba(0xFF2196F3);
    PriceTableEditor *editor = open("Atacado", blue, {});
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->accent(), blue);
    // A guarded pointer, as the editor's window may be deleted once it closes; it then turns null
    // instead of dangling.
    const QPointer<QWidget> route(editor->window());

    // The palette marks the current colour; the transparent entry answers "no colour".
    clickThroughWindow(editor->colorSquare());
    QuarvDialogRoute *palette = waitForRoute("Escolha uma cor");
    ASSERT_TRUE(palette);
    const QList<QAbstractButton *> swatches = palette->findChildren<QAbstractButton *>("priceTableSwatch");
    ASSERT_EQ(swatches.size(), 20);
    // Entry 0 is the transparent one and entry 5 the blue the editor was opened with.
    EXPECT_TRUE(swatches.at(5)->property("selectedColor").toBool());
    clickThroughWindow(swatches.at(0));
    ASSERT_TRUE(waitUntil([&] { return !editor->currentColor().has_value(); }));
    EXPECT_EQ(editor->accent(), priceTableAccent(false, std::nullopt, AppColors::current()));

    clickThroughWindow(findButton(route, "Cancelar"));
    QuarvDialogRoute *discard = waitForRoute(QString::fromUtf8("Cancelar alterações?"));
    ASSERT_TRUE(discard);
    // "Voltar" in the question goes back to the editor with the colour change kept. The save then
    // gives an answer that exists but holds no colour, unlike a cancel, which gives no answer at
    // all.
    clickThroughWindow(findButton(discard, "Voltar"));
    pumpEvents();
    EXPECT_TRUE(route && route->isVisible());
    clickThroughWindow(findButton(route, "Salvar"));
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->color.has_value());
}

// The theme's primary is set to the default table's own green. A table without a colour would then
// look like the default one, so it takes the tertiary, 0xFF123456. The default table stays green
// even when it is given red.
TEST(PriceTableAccentTest, TheDefaultTableIsGreenAndAGreenThemeGivesWayToItsTertiary) {
    AppColors theme = AppColors::light();
    theme.primary = QColor::fromRgba(kDefaultPriceTableAccent);
    theme.tertiary = QColor::fromRgba(0xFF123456);
    EXPECT_EQ(priceTableAccent(true, QColor(Qt::red), theme).rgba(), kDefaultPriceTableAccent);
    EXPECT_EQ(priceTableAccent(false, std::nullopt, theme).rgba(), 0xFF123456u);
    EXPECT_EQ(priceTableAccent(false, QColor(0, 0, 0, 3), theme).rgba(), 0xFF123456u) << "nearly transparent";
    EXPECT_EQ(priceTableAccent(false, QColor::fromRgba(0xFFF44336), theme).rgba(), 0xFFF44336u);
    // The limit lies between alpha 5 and 6. A colour at 5 or below counts as none, which is why
    // alpha 3 above fell back to the tertiary.
    EXPECT_FALSE(isUsableColor(QColor(0, 0, 0, 5)));
    EXPECT_TRUE(isUsableColor(QColor(0, 0, 0, 6)));
    EXPECT_FALSE(isUsableColor(std::nullopt));
}

}  // namespace
