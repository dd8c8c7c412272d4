/*
 * Connects a SalesController to a LinesTable through a SalesLinesTableBinding and checks both
 * directions. State changes must reach the formatted rows, and the callbacks in the rows must
 * change the controller or call the section's handlers. The fixture fills the state with three
 * purchase lines and shows the table; the tests then create the binding themselves, choosing the
 * flow it displays. The last test counts builds to show which state changes rebuild the rows and
 * which leave them alone.
 */
#include "async_helpers.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class SalesLineRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SalesState state = controller.state();
        state.materials = {MaterialItem{.id = QStringLiteral("1"), .name = QStringLiteral("Cobre"), .unit = QStringLiteral("kg")},
                           MaterialItem{.id = QStringLiteral("2"), .name = QStringLiteral("Bateria"), .unit = QStringLiteral("un")}};
        // The lines are given no id here, so the tests read the ids back from the controller. The
        // third line has neither a materialId nor a catalogue entry, which exercises the fallback
        // to KG.
        state.purchases = {
            PurchaseLine{.material = QStringLiteral("Cobre"), .quantity = 1234.5, .unitPrice = 31.333, .materialId = 1},
            PurchaseLine{.material = QStringLiteral("Bateria"), .quantity = 3, .unitPrice = 12, .materialId = 2},
            PurchaseLine{.material = QStringLiteral("Sucata sem cadastro"), .quantity = 0.25, .unitPrice = 2},
        };
        controller.setState(state);
        table.resize(720, 480);
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    }

    // Looks the line up by its present position, so after a move the same index can mean another
    // line. Take a copy of the id first if a line has to be followed.
    const PurchaseLine &line(int at) const { return controller.state().purchases.at(at); }

    // The bindings are locals of the test bodies and are therefore destroyed before these two
    // members, which they work on.
    SalesController controller{AppScope::root()};
    LinesTable table{QStringLiteral("Nenhum item de compra cadastrado.")};
};

}  // namespace

TEST_F(SalesLineRowsTest, PurchaseRowsCarryTheFormattedLineAndActOnTheController) {
    SalesLinesTableBinding binding(controller, table, SalesLinesFlow::purchase);
    const QList<LineRowData> &rows = table.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).title, QStringLiteral("Cobre"));
    EXPECT_EQ(rows.at(0).quantityText, QStringLiteral("1.234,50 KG"));
    EXPECT_EQ(rows.at(1).quantityText, QStringLiteral("3,00 UN"));
    EXPECT_EQ(rows.at(2).quantityText, QStringLiteral("0,25 KG"));  // not in the catalogue
    EXPECT_EQ(rows.at(0).unitPriceText, formatOperationMoney(31.333));
    // The total is the line's rounded total: 1234.5 × 31.333 = 38680.5885.
    EXPECT_EQ(rows.at(0).totalText, formatOperationMoney(38680.59));
    // The currency sign and the digits are checked apart, which leaves the spacing between them
    // open.
    EXPECT_TRUE(rows.at(0).totalText.startsWith(QStringLiteral("R$")));
    EXPECT_TRUE(rows.at(0).totalText.endsWith(QStringLiteral("38.680,59")));
    EXPECT_EQ(rows.at(1).rowKey, QStringLiteral("purchase-") + line(1).id);
    EXPECT_TRUE(rows.at(0).profitText.isEmpty());
    // An empty callback means that the action is not available for the row: the first line cannot
    // go up, the last cannot go down, and editing needs a handler from the section.
    EXPECT_FALSE(rows.at(0).onMoveUp);
    EXPECT_TRUE(rows.at(0).onMoveDown);
    EXPECT_TRUE(rows.at(2).onMoveUp);
    EXPECT_FALSE(rows.at(2).onMoveDown);
    EXPECT_FALSE(rows.at(0).onEdit);  // the section gave none

    // Moving down the first line swaps it with the second in the controller and on screen.
    const QString first = line(0).id;
    // The callback takes no argument because it already knows its line. The id was copied above,
    // as line(0) is a different line once this returns.
    rows.at(0).onMoveDown();
    EXPECT_EQ(line(1).id, first);
    EXPECT_EQ(table.rows().at(1).rowKey, QStringLiteral("purchase-") + first);
    EXPECT_FALSE(table.rows().at(0).onMoveUp);
    EXPECT_TRUE(table.rows().at(1).onMoveUp);

    table.rows().at(2).onDelete();
    EXPECT_EQ(controller.state().purchases.size(), 2);
    ASSERT_EQ(table.rows().size(), 2);
    // The line that became the last one can no longer move down.
    EXPECT_FALSE(table.rows().at(1).onMoveDown);
    EXPECT_TRUE(table.rows().at(0).onMoveDown);
}

TEST_F(SalesLineRowsTest, TheSectionsOptionsReachTheRows) {
    SalesLinesTableBinding binding(controller, table, SalesLinesFlow::purchase);
    QStringList edited;
    // The options are set after the binding has been created, so this also shows that setting them
    // refreshes rows already on screen.
    binding.setOptions({.editingLineId = line(1).id,
                        .hidePrices = true,
                        .onEdit = [&](const QString &id) { edited.append(id); },
                        .onTara = [](const QString &) {}});
    const QList<LineRowData> &rows = table.rows();
    EXPECT_FALSE(rows.at(0).isEditing);
    EXPECT_TRUE(rows.at(1).isEditing);
    EXPECT_TRUE(rows.at(0).hidePrices);
    EXPECT_TRUE(rows.at(0).onTara);
    // The row's callback is called without arguments and the section's handler receives the line's
    // id, here that of the third line.
    rows.at(2).onEdit();
    EXPECT_EQ(edited, QStringList{line(2).id});
}

TEST_F(SalesLineRowsTest, ThePhotoIndicatorFollowsThePhotoTick) {
    SalesLinesTableBinding binding(controller, table, SalesLinesFlow::purchase);
    QStringList opened;
    binding.setOptions({.onOpenPhotos = [&](const QString &id) { opened.append(id); }});
    // Having a handler is not enough: the button is absent as long as the line has no photos.
    EXPECT_FALSE(table.button(1, LineRowAction::openPhotos));

    const QString id = line(1).id;
    // The explicit length of 8 covers the two escaped bytes and the six characters after them. The
    // space also ends the second hex escape.
    runTask(ItemPedidoImagensPendentes::salvar(id, QByteArray("\xFF\xD8 panel", 8), std::nullopt));
    // Photos are saved outside the controller's state, so saving them changes nothing the binding
    // compares. Raising the tick is what makes the rows look for photos again.
    controller.setState(controller.state().copyWith({.offlineImagensTick = controller.state().offlineImagensTick + 1}));
    EXPECT_TRUE(table.rows().at(1).hasPhotos);
    EXPECT_FALSE(table.rows().at(0).hasPhotos);
    const std::optional<LineRow::Button> photos = table.button(1, LineRowAction::openPhotos);
    ASSERT_TRUE(photos);
    // The button is a rectangle within the list and not a widget of its own, so the click goes to
    // the viewport at the rectangle's centre.
    QTest::mouseClick(table.listView()->viewport(), Qt::LeftButton, Qt::NoModifier, photos->rect.center());
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{id});

    runTask(ItemPedidoImagensPendentes::descartar(id));
    controller.setState(controller.state().copyWith({.offlineImagensTick = controller.state().offlineImagensTick + 1}));
    EXPECT_FALSE(table.rows().at(1).hasPhotos);
}

TEST_F(SalesLineRowsTest, OnlyWhatTheRowsShowRebuildsThem) {
    SalesLinesTableBinding binding(controller, table, SalesLinesFlow::purchase);
    // The binding has already built its rows by now, so the checks compare against this count and
    // not against zero.
    const int builds = binding.buildCount();

    // The live weight reaches the weight displays, never the lines.
    Q_EMIT BalancaPesoAoVivoHub::instancia().estadoPublicado({.peso = 18.4, .conectada = true, .estavel = true});
    // The client and the sale lines belong to the other flow, so changing them must leave the
    // purchase rows as they are.
    SalesState state = controller.state();
    state.selectedClient = QStringLiteral("Cliente da venda");
    state.sales = {SaleLine{.material = QStringLiteral("Cobre"), .quantity = 1, .unitPrice = 1}};
    controller.setState(state);
    // Gives a rebuild that was merely queued the chance to run, so that an unchanged count means
    // none was due.
    pumpEvents();
    EXPECT_EQ(binding.buildCount(), builds);

    state = controller.state();
    state.purchases[0].quantity = 10;
    controller.setState(state);
    // One changed quantity costs exactly one build, and it is done by the time setState() returns:
    // no events are pumped here.
    EXPECT_EQ(binding.buildCount(), builds + 1);
    EXPECT_EQ(table.rows().at(0).quantityText, QStringLiteral("10,00 KG"));

    // A second binding on the same table replaces the three purchase rows with the single sale
    // line, whose key starts with "sale-".
    SalesLinesTableBinding sales(controller, table, SalesLinesFlow::sale);
    EXPECT_EQ(table.rows().size(), 1);
    EXPECT_EQ(table.rows().at(0).rowKey, QStringLiteral("sale-") + controller.state().sales.at(0).id);
}
