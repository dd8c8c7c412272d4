// A material's movement history offscreen: its own period (bounds included,
// undated movements only without one), its kind chips and the summary's sums,
// the difference's colour, the header's code line, and the two row forms.
#include "async_helpers.h"
#include "scripted_date_picker.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "inventory_widgets_fixture.h"

#include "presentation/features/inventory/widgets/inventory_audit_kind_chips.h"
#include "presentation/features/inventory/widgets/inventory_movement_history_dialog.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;


namespace {

using HistoryView = InventoryMovementHistoryView;

// Builds the movement through fromJson, so the tests also exercise the reading of its fields.
// `quantity` carries its own sign: outgoing movements are passed as negative numbers.
inventory::AuditMovement historyMovement(const QString &tipo, const QString &origem, double quantity,
                                         const QString &when) {
    QJsonObject map{{"tipo", tipo}, {"origem", origem}, {"quantidade", quantity}, {"saldoAposMovimentacao", 50},
                    {"usuario", "ana"}, {"referenciaId", "PED-1"}};
    // An undated movement has no "data" key at all, rather than an empty one.
    if (!when.isEmpty()) {
        map.insert("data", when);
    }
    return inventory::AuditMovement::fromJson(map);
}

// The two sales stand on either side of midnight between 5 and 6 March, to try the period's upper
// bound to the second. In total there are purchases of 10, sales of -4 and -1, and an undated
// adjustment of 2. The default difference is tiny but not zero.
InventoryMovementHistoryInput historyInput(inventory::AuditPeriod period = {}, double difference = 0.00005) {
    InventoryMovementHistoryInput input;
    input.item.material = u"Cobre"_s;
    input.item.codigo = u"CU"_s;
    input.item.estoqueAtual = 20;
    input.item.saldoCalculado = 19.5;
    input.item.diferenca = difference;
    input.movements = {
        historyMovement(u"entrada"_s, u"pedido_compra"_s, 10, u"2025-03-03 00:00:00"_s),
        historyMovement(u"saida"_s, u"venda"_s, -4, u"2025-03-05 23:59:59"_s),
        historyMovement(u"saida"_s, u"venda"_s, -1, u"2025-03-06 00:00:00"_s),
        historyMovement(u"entrada"_s, u"ajuste"_s, 2, QString()),
    };
    input.period = std::move(period);
    return input;
}

TEST(InventoryMovementHistoryDialogTest, TheLocalPeriodAndTheKindChipsNarrowTheMovementsAndTheSums) {
    InventoryWidgetHost host;
    // The period names whole days, so its last day has to run up to 23:59:59 for the -4 sale to be
    // counted.
    HistoryView *view = host.hold(new HistoryView(historyInput(inventory::auditPeriodOfDays(QDate(2025, 3, 3), QDate(2025, 3, 5)))));
    EXPECT_EQ(view->kind(), inventory::AuditMovementKind::todos);
    EXPECT_EQ(view->headingText(), u"Movimentações (2)"_s) << "5 March 23:59:59 in, 6 March 00:00 and undated out";
    EXPECT_DOUBLE_EQ(view->shownMovement(1).quantidade, -4.0);
    EXPECT_EQ(view->metricValue(HistoryView::compras), u"10"_s);
    EXPECT_EQ(view->metricValue(HistoryView::vendas), u"-4"_s);
    // The adjustment of 2 has no date, so while a period is set it is left out of the sums as well
    // as of the list.
    EXPECT_EQ(view->metricValue(HistoryView::ajusteEntrada), u"0"_s);
    EXPECT_TRUE(view->showsClearDates());

    // "Venda": the purchases read 0, the heading counts only sales.
    clickThroughWindow(view->chips()->chip(inventory::AuditMovementKind::venda));
    // Period and chip work together: of the two movements within the period, the sale remains, and
    // the sums are taken over what is left.
    EXPECT_EQ(view->metricValue(HistoryView::compras), u"0"_s);
    EXPECT_EQ(view->metricValue(HistoryView::vendas), u"-4"_s);
    EXPECT_EQ(view->headingText(), u"Movimentações (1)"_s);
    // The row's own figures never change with the filters.
    EXPECT_EQ(view->metricValue(HistoryView::estoqueAtual), u"20"_s);
    // The balance comes from the item handed in and is not added up from the movements, which is
    // why no filter touches it.
    EXPECT_EQ(view->metricValue(HistoryView::saldoCalculado), u"19,5"_s);

    // "Limpar datas": every movement handed in is eligible again, the undated one too.
    clickThroughWindow(view->chips()->chip(inventory::AuditMovementKind::todos));
    // clickThroughWindow needs the button within the visible part of the view, so it is scrolled
    // there first.
    scrollIntoView(view->clearDatesButton());
    clickThroughWindow(view->clearDatesButton());
    EXPECT_EQ(view->headingText(), u"Movimentações (4)"_s);
    EXPECT_EQ(view->periodButtonText(), u"Todo o período"_s);
    EXPECT_FALSE(view->showsClearDates());
    // -4 and -1: the sale of 6 March counts again once the period is gone.
    EXPECT_EQ(view->metricValue(HistoryView::vendas), u"-5"_s);
    EXPECT_EQ(view->metricValue(HistoryView::ajusteEntrada), u"2"_s);

    // A kind with nothing in it.
    scrollIntoView(view->chips()->chip(inventory::AuditMovementKind::ajusteSaida));
    clickThroughWindow(view->chips()->chip(inventory::AuditMovementKind::ajusteSaida));
    // The one adjustment among the movements is an entry of +2, so this chip matches nothing, even
    // without a period.
    EXPECT_EQ(view->emptyText(), u"Nenhuma movimentação para o filtro selecionado."_s);
}

TEST(InventoryMovementHistoryDialogTest, ItsPeriodPickerSaysWhatItIsForAndSendsNothing) {
    // Puts a scripted picker in place of the real one, before the view can ask for a date. It
    // answers with the `date` set on it and records what it was asked in `said` and `offered`.
    auto &picker = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    InventoryWidgetHost host;
    HistoryView *view = host.hold(new HistoryView(historyInput()));
    EXPECT_EQ(view->headingText(), u"Movimentações (4)"_s);
    picker.date = QDate(2025, 3, 6);
    scrollIntoView(view->periodButton());
    clickThroughWindow(view->periodButton());
    // The picker's answers arrive asynchronously, so the period is not yet there when the click
    // returns.
    ASSERT_TRUE(waitUntil([&] { return view->period().isSet(); }));
    // The view asks twice, for the start and for the end, and the scripted date answers both. That
    // gives a period of one day, 06/03/2025 to 06/03/2025.
    ASSERT_EQ(picker.said.size(), 2);
    EXPECT_EQ(picker.said.first().helpText, u"Período das movimentações"_s);
    // The latest date on offer is 31 December of next year, worked out from today so the
    // expectation moves along with the calendar.
    EXPECT_EQ(picker.offered.second, QDate(QDate::currentDate().year() + 1, 12, 31));
    EXPECT_EQ(view->periodButtonText(), u"06/03/2025 até 06/03/2025"_s);
    // The sale stamped 6 March 00:00:00 is the one left: the first instant of the start day
    // belongs to the period.
    EXPECT_EQ(view->headingText(), u"Movimentações (1)"_s);
}

TEST(InventoryMovementHistoryDialogTest, DifferenceColourCodeLineAndRowForms) {
    const QColor green(0xFF388E3C);
    const QColor red(0xFFD32F2F);
    // 0.00005 still counts as no difference and is green, while -0.5 and 0.3 are both red: the
    // size decides, not the sign.
    for (const auto &[difference, colour] : QList<QPair<double, QColor>>{{0.00005, green}, {-0.5, red}, {0.3, red}}) {
        HistoryView view(historyInput({}, difference));
        EXPECT_EQ(view.metricColour(HistoryView::diferenca), colour) << difference;
    }

    // Without a code the header has no such label at all, rather than an empty one taking up room.
    InventoryMovementHistoryInput noCode = historyInput();
    noCode.item.codigo.clear();
    HistoryView plain(noCode);
    EXPECT_EQ(plain.findChild<QLabel *>(u"inventoryMovementHistoryCode"_s), nullptr);
    HistoryView coded(historyInput());
    ASSERT_TRUE(coded.findChild<QLabel *>(u"inventoryMovementHistoryCode"_s));
    EXPECT_EQ(coded.findChild<QLabel *>(u"inventoryMovementHistoryCode"_s)->text(), u"Código: CU"_s);

    // The texts of a row, and the compact row's room for its balance line.
    const inventory::AuditMovement sale = historyInput().movements.at(1);
    EXPECT_EQ(InventoryMovementListModel::titleOf(sale), u"Venda • Venda • -4"_s);
    // The movement's time is 23:59:59; the seconds are cut off, not rounded up into the next day.
    EXPECT_EQ(InventoryMovementListModel::subtitleOf(sale), u"05/03/2025 23:59 • Usuário: ana • Ref.: PED-1"_s);
    InventoryMovementHistoryInput compact = historyInput();
    compact.compact = true;
    HistoryView narrow(compact);
    // Both delegates get the same movements and differ just in `compact`, so the extra height
    // comes from the row form.
    EXPECT_GT(narrow.rowDelegate()->rowHeight(), coded.rowDelegate()->rowHeight());
}

}  // namespace
