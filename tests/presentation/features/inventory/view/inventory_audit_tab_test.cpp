// The stock audit tab offscreen against the loopback fake service: the
// period's exact query and label, a material's movements read, the history
// as a sheet below 720 and a dialog from 720, the list's filters and tints,
// and failed reads (the failure with its retry, a failed reload that keeps
// the rows, a failed movements read that opens nothing).
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "../widgets/inventory_widgets_fixture.h"

#include "presentation/features/inventory/controller/inventory_audit_controller.h"
#include "presentation/features/inventory/view/inventory_audit_tab.h"
#include "presentation/features/inventory/widgets/inventory_audit_kind_chips.h"
#include "presentation/features/inventory/widgets/inventory_audit_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_movement_history_dialog.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/form_text_field.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QComboBox>
#include <QListView>
#include <QToolButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The report and the movements of one material come from this same path; a request is told apart
// by whether its query carries material_id, both in the fake handler and in the counters below.
const QString kAuditTabPath = u"/api/inventory/audit"_s;

// The one stock figure fills both estoqueAtual and saldoCalculado, so a row made here never
// disagrees with itself. The code comes from the id: 7 gives "C7". Totals such as totalCompras are
// left out and a test that needs one inserts it.
QJsonObject auditTabRow(qint64 id, const QString &name, double stock, const QString &status = {}) {
    return QJsonObject{{"materialId", id},   {"material", name},       {"codigo", u"C"_s + QString::number(id)},
                       {"estoqueAtual", stock}, {"saldoCalculado", stock}, {"status", status}};
}

// Answers the calendars one day after the other.
class AuditTabSequencePicker final : public PtBrDatePicker {
public:
    // The coroutine finishes without suspending. It ignores the dates it is given and takes the
    // front of answers, or returns nullopt when none is left, which stands for a cancelled
    // calendar.
    QCoro::Task<std::optional<QDate>> pickDate(QWidget *, QDate, QDate, QDate, PtBrDatePickerOptions options) override {
        said.append(options);
        std::optional<QDate> answer;
        if (!answers.isEmpty()) {
            answer = answers.takeFirst();
        }
        co_return answer;
    }
    // Used up from the front, one date for each calendar. A whole period needs two entries, first
    // the start and then the end.
    QList<QDate> answers;
    QList<PtBrDatePickerOptions> said;
};

// Drives a real tab against the fake service. A test fills the data members, open() builds the tab
// and waits for its first report, and the handler answers from the members as they stand when a
// request arrives. Changing status or rows between two clicks is therefore enough to change the
// next answer.
class InventoryAuditTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // The base must be set up first, since the handler is registered on its service. The macro
        // stops here if that setup failed, so nothing below runs against a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        service.on("GET", kAuditTabPath, [this](const RecordedRequest &request) {
            // Movements reads are split off first and have their own status, so a test can fail
            // one kind of read while the other still answers 200.
            if (request.query.hasQueryItem(u"material_id"_s)) {
                if (movementsStatus != 200) {
                    return FakeReply::json(QJsonObject{{"message", "falhou"}}, movementsStatus);
                }
                return FakeReply::json(QJsonObject{{"materiais", QJsonArray{}}, {"movimentacoes", movements}});
            }
            if (status != 200) {
                return FakeReply::json(QJsonObject{{"message", "falhou"}}, status);
            }
            return FakeReply::json(QJsonObject{{"resumo", resumo}, {"materiais", rows}});
        });
    }

    // Routes are closed while the host still exists, then the host goes, and the final pump lets
    // events queued by both be handled before the next test.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        host.reset();
        pumpEvents();
    }

    InventoryAuditTab *open(int width = 1100) {
        host = std::make_unique<InventoryWidgetHost>(QSize(width, 760));
        tab = host->hold(new InventoryAuditTab(SalesLocalDataSource{}));
        host->window->activateWindow();
        // Both conditions matter: a tab that has not sent its request yet may also report that it
        // is not loading, so the first report must have reached the service as well.
        EXPECT_TRUE(waitUntil([&] { return reads() >= 1 && !tab->controller()->isLoading(); }));
        pumpEvents();
        return tab;
    }

    // Counts report requests alone, including those answered with an error. Opening a material's
    // history does not raise it, so tests can state exact numbers of report loads.
    int reads() const { return static_cast<int>(reportReads().size()); }
    QList<RecordedRequest> reportReads() const {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : service.requestsTo(u"GET"_s, kAuditTabPath)) {
            if (!r.query.hasQueryItem(u"material_id"_s)) {
                out.append(r);
            }
        }
        return out;
    }
    // Whatever reached the path without being a report is a movements read, so this is the total
    // less reads().
    int movementReads() const { return static_cast<int>(service.requestsTo(u"GET"_s, kAuditTabPath).size()) - reads(); }

    // Reads the names in the panel's own row order, after search, kind and sort have been applied,
    // so one comparison checks both which rows show and their order.
    QStringList shownNames() const {
        QStringList names;
        for (int i = 0; i < tab->listPanel()->shownRowCount(); ++i) {
            names.append(tab->listPanel()->shownItem(i).material);
        }
        return names;
    }

    // The click goes to the viewport because that is the widget in which an item view receives
    // mouse events, and rowRect is used in its coordinates. A failed assertion returns from this
    // helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void tapRow(int row) {
        const QRect rect = tab->listPanel()->rowRect(row);
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(tab->listPanel()->listView()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QJsonArray rows;
    QJsonObject resumo;
    QJsonArray movements;
    int status = 200;
    int movementsStatus = 200;
    std::unique_ptr<InventoryWidgetHost> host;
    InventoryAuditTab *tab = nullptr;
};

TEST_F(InventoryAuditTabTest, APickedPeriodIsSentExactlyAndARowTapReadsItsMovements) {
    // The fake picker is put in scope before the tab is opened, and the reference is kept so that
    // answers can be loaded between clicks.
    auto &picker = putInScope<PtBrDatePicker, AuditTabSequencePicker>();
    rows = QJsonArray{auditTabRow(7, u"Cobre"_s, 10)};
    resumo = QJsonObject{{"materiaisNegativos", 2}, {"ultimoAjusteRealizadoEm", "2025-03-01T10:00:00"}};
    open();
    // With no period chosen the report is asked for with its row limit but no start, and without
    // movements, which are read later for a single material.
    const RecordedRequest first = reportReads().first();
    EXPECT_EQ(first.query.queryItemValue(u"limit"_s), u"2000"_s);
    EXPECT_FALSE(first.query.hasQueryItem(u"start"_s));
    EXPECT_FALSE(first.query.hasQueryItem(u"include_movements"_s));
    EXPECT_EQ(tab->periodLabel(), u"Todo o histórico"_s);
    EXPECT_FALSE(tab->showsClearPeriod());
    EXPECT_EQ(tab->negativesValue(), u"2"_s);
    EXPECT_EQ(tab->lastAdjustmentValue(), u"01/03/2025"_s);

    // A cancelled picker changes nothing.
    clickThroughWindow(tab->periodControl());
    // The fake picker has no answers yet, so it returns nullopt. Pumping gives a wrongly started
    // read the chance to show up before the count is checked.
    pumpEvents();
    EXPECT_EQ(reads(), 1);

    // Two answers, for start and end. The days are widened to whole days in the request: 3 March
    // becomes 2025-03-03 00:00:00 and 5 March becomes 2025-03-05 23:59:59, so movements on the
    // last day are included.
    picker.answers = {QDate(2025, 3, 3), QDate(2025, 3, 5)};
    clickThroughWindow(tab->periodControl());
    ASSERT_TRUE(waitUntil([&] { return reads() == 2 && !tab->controller()->isLoading(); }));
    const RecordedRequest period = reportReads().last();
    EXPECT_EQ(period.query.queryItemValue(u"limit"_s), u"2000"_s);
    // The value holds a space and colons, which may travel percent-encoded, so it is fully decoded
    // before the comparison.
    EXPECT_EQ(period.query.queryItemValue(u"start"_s, QUrl::FullyDecoded), u"2025-03-03 00:00:00"_s);
    EXPECT_EQ(period.query.queryItemValue(u"end"_s, QUrl::FullyDecoded), u"2025-03-05 23:59:59"_s);
    EXPECT_EQ(tab->periodLabel(), u"03/03/2025 até 05/03/2025"_s);
    EXPECT_TRUE(tab->showsClearPeriod());
    EXPECT_TRUE(tab->periodControl()->property("text").toString().contains(u"03/03/2025 até 05/03/2025"_s));

    movements = QJsonArray{QJsonObject{{"tipo", "entrada"}, {"origem", "pedido_compra"}, {"quantidade", 4},
                                       {"data", "2025-03-04 10:00:00"}}};
    ASSERT_NO_FATAL_FAILURE(tapRow(0));
    ASSERT_TRUE(waitUntil([&] { return tab->openHistoryView() != nullptr; }));
    // The movements read is the latest request to the shared path. It names material 7 from the
    // tapped row and repeats the tab's period, so the history covers the same days as the report.
    const RecordedRequest read = service.lastRequest(u"GET"_s, kAuditTabPath);
    EXPECT_EQ(read.query.queryItemValue(u"material_id"_s), u"7"_s);
    EXPECT_EQ(read.query.queryItemValue(u"include_movements"_s), u"true"_s);
    EXPECT_EQ(read.query.queryItemValue(u"movements_limit"_s), u"1500"_s);
    EXPECT_EQ(read.query.queryItemValue(u"start"_s, QUrl::FullyDecoded), u"2025-03-03 00:00:00"_s);
    InventoryMovementHistoryView *history = tab->openHistoryView();
    EXPECT_EQ(history->shownCount(), 1);
    EXPECT_EQ(history->periodButtonText(), u"03/03/2025 até 05/03/2025"_s) << "the tab's period to begin with";
    clickThroughWindow(history->closeButton());
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));

    // Clearing the period reads the whole history again.
    clickThroughWindow(tab->clearPeriodControl());
    // Three reports by now: the opening, the chosen period and the cleared one. The movements read
    // in between is not among them.
    ASSERT_TRUE(waitUntil([&] { return reads() == 3 && !tab->controller()->isLoading(); }));
    EXPECT_FALSE(reportReads().last().query.hasQueryItem(u"start"_s));
    EXPECT_EQ(tab->periodLabel(), u"Todo o histórico"_s);
}

TEST_F(InventoryAuditTabTest, TheHistoryIsASheetBelow720AndADialogFrom720) {
    rows = QJsonArray{auditTabRow(1, u"Cobre"_s, 3)};
    // The two widths sit on either side of the limit: 719 is the last compact width and 720 the
    // first wide one. Each pass builds a new tab, since the form of the history is chosen when it
    // opens.
    for (const int width : {719, 720}) {
        SCOPED_TRACE(width);
        open(width);
        EXPECT_EQ(tab->isCompactForm(), width < 720);
        ASSERT_NO_FATAL_FAILURE(tapRow(0));
        // The view and its route are both awaited, because the next lines take the first visible
        // route without checking for an empty list.
        ASSERT_TRUE(waitUntil([&] { return tab->openHistoryView() != nullptr && !visibleRoutes().isEmpty(); }));
        InventoryMovementHistoryView *history = tab->openHistoryView();
        const bool sheet = visibleRoutes().first()->findChild<QuarvBottomSheet *>() != nullptr;
        EXPECT_EQ(sheet, width < 720);
        EXPECT_EQ(history->isCompact(), width < 720);
        if (width >= 720) {
            // The dialog takes 94% of the width and 90% of the height of the 720 by 760 window:
            // 676.8 rounds to 677, and 760 gives 684.
            EXPECT_EQ(history->size(), QSize(qRound(720 * 0.94), qRound(760 * 0.90)));
        }
        visibleRoutes().first()->closeWith(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
    }
}

TEST_F(InventoryAuditTabTest, SearchKindAndOrderActOnTheLoadedRowsAndNegativeRowsAreTinted) {
    // The four rows cover the cases: Alumínio is negative and marked as related, Bronze is at
    // zero, Cobre is clearly negative, and Ferro has the negative status but a balance too close
    // to zero to count. Only Alumínio and Bronze have a purchase total.
    QJsonObject bought = auditTabRow(1, u"Alumínio"_s, -5, u"POSSIVEL_MATERIAL_RELACIONADO"_s);
    bought.insert("totalCompras", -2);
    QJsonObject tiny = auditTabRow(2, u"Bronze"_s, 0);
    tiny.insert("totalCompras", 0.00005);
    const QJsonObject red = auditTabRow(3, u"Cobre"_s, -12, u"ESTOQUE_NEGATIVO"_s);
    const QJsonObject almost = auditTabRow(4, u"Ferro"_s, -0.00005, u"ESTOQUE_NEGATIVO"_s);
    rows = QJsonArray{red, bought, almost, tiny};
    open();
    EXPECT_EQ(shownNames(), (QStringList{u"Alumínio"_s, u"Bronze"_s, u"Cobre"_s, u"Ferro"_s}));

    // Tints: blue for a negative related row, red for a negative one, plain when within tolerance.
    const auto rowOf = [&](const QString &name) {
        // Looks a row up by name so that the tint checks don't depend on the sort order. An
        // unknown name gives a default item instead of failing.
        for (int i = 0; i < tab->listPanel()->shownRowCount(); ++i) {
            if (tab->listPanel()->shownItem(i).material == name) {
                return tab->listPanel()->shownItem(i);
            }
        }
        return inventory::AuditItem{};
    };
    EXPECT_EQ(InventoryAuditRowDelegate::tileFill(rowOf(u"Alumínio"_s)), withOpacity(QColor(0xFF2196F3), 0.12));
    EXPECT_EQ(InventoryAuditRowDelegate::tileFill(rowOf(u"Cobre"_s)), withOpacity(QColor(0xFFF44336), 0.12));
    // Ferro at -0.00005 is filled like Bronze at 0 although its status says negative: the balance
    // has to pass the tolerance, the status alone is not enough.
    EXPECT_EQ(InventoryAuditRowDelegate::tileFill(rowOf(u"Ferro"_s)),
              InventoryAuditRowDelegate::tileFill(rowOf(u"Bronze"_s)));
    EXPECT_NE(InventoryAuditRowDelegate::quantityColour(rowOf(u"Ferro"_s)), QColor(0xFFD32F2F));
    EXPECT_EQ(InventoryAuditRowDelegate::quantityColour(rowOf(u"Cobre"_s)), QColor(0xFFD32F2F));

    // The order through its drop-down.
    tab->sortField()->comboBox()->setCurrentText(u"Estoque negativo"_s);
    // Setting a combo box's text from code does not emit its activated signal as a user's choice
    // does, so the field's own signal is emitted by hand to apply the order.
    Q_EMIT tab->sortField()->chosen(u"Estoque negativo"_s);
    // Lowest balance first: -12, -5, -0.00005, 0. Sorting uses the exact figure, so Ferro still
    // comes before Bronze although both are tinted alike.
    EXPECT_EQ(shownNames(), (QStringList{u"Cobre"_s, u"Alumínio"_s, u"Ferro"_s, u"Bronze"_s}));

    // The kind chip "Compra": -2 shows, half the tolerance does not.
    clickThroughWindow(tab->chips()->chip(inventory::AuditMovementKind::compra));
    EXPECT_EQ(tab->kind(), inventory::AuditMovementKind::compra);
    // The size of the total counts, not its sign, so -2 keeps Alumínio. Bronze's 0.00005 is too
    // small, and Cobre and Ferro have no purchase total.
    EXPECT_EQ(shownNames(), (QStringList{u"Alumínio"_s}));

    // The history opens on "Todos" whatever the tab's chip.
    ASSERT_NO_FATAL_FAILURE(tapRow(0));
    ASSERT_TRUE(waitUntil([&] { return tab->openHistoryView() != nullptr; }));
    EXPECT_EQ(tab->openHistoryView()->kind(), inventory::AuditMovementKind::todos);
    EXPECT_TRUE(tab->openHistoryView()->chips()->chip(inventory::AuditMovementKind::todos)->isChecked());
    visibleRoutes().first()->closeWith(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));

    // Typed search, with the keys sent to the window.
    clickThroughWindow(tab->chips()->chip(inventory::AuditMovementKind::todos));
    // Keys sent to the window go to whichever widget has focus, so the search field must have it
    // before typing.
    tab->searchField()->lineEdit()->setFocus();
    typeThroughWindow(host->window.get(), u" COB "_s);
    // " COB " finds Cobre, so surrounding spaces and letter case are ignored. The next key makes
    // the text " COB x", which matches no row and brings up the message for a search without
    // results.
    EXPECT_EQ(shownNames(), (QStringList{u"Cobre"_s}));
    typeThroughWindow(host->window.get(), u"x"_s);
    EXPECT_EQ(tab->listPanel()->emptyText(), InventoryAuditListPanel::kNoMatch);
    EXPECT_EQ(reads(), 1) << "filters never read again";
}

TEST_F(InventoryAuditTabTest, FailedReadsShowTheFailureKeepRowsAndOpenNoHistory) {
    // Set before open() so that the very first report fails. With no rows to fall back on, the tab
    // shows its failure page.
    status = 500;
    open();
    EXPECT_EQ(tab->shownState(), u"error"_s);
    EXPECT_EQ(tab->errorText(), u"Não foi possível carregar a auditoria."_s);

    // The retry, once the service answers.
    status = 200;
    rows = QJsonArray{auditTabRow(1, u"Cobre"_s, 3), auditTabRow(2, u"Ferro"_s, 1)};
    clickThroughWindow(tab->retryButton());
    ASSERT_TRUE(waitUntil([&] { return reads() == 2 && !tab->controller()->isLoading(); }));
    EXPECT_EQ(tab->shownState(), u"body"_s);
    EXPECT_EQ(shownNames(), (QStringList{u"Cobre"_s, u"Ferro"_s}));

    // A reload answered 500 keeps the rows and shows no failure page.
    status = 500;
    clickThroughWindow(tab->refreshControl());
    ASSERT_TRUE(waitUntil([&] { return reads() == 3 && !tab->controller()->isLoading(); }));
    EXPECT_EQ(tab->shownState(), u"body"_s);
    EXPECT_EQ(shownNames(), (QStringList{u"Cobre"_s, u"Ferro"_s}));
    // The controller still holds the error even though the page goes on showing the earlier rows,
    // so the error alone does not decide which state is shown.
    EXPECT_TRUE(tab->controller()->error().has_value());

    // A movements read answered 500 opens no history and says so.
    movementsStatus = 500;
    ASSERT_NO_FATAL_FAILURE(tapRow(0));
    EXPECT_TRUE(waitForSnack(InventoryAuditTabTexts::kMovementsFailed));
    // The read did reach the service, so the missing history comes from the failed answer and not
    // from a tap that was lost.
    EXPECT_EQ(movementReads(), 1);
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_EQ(tab->openHistoryView(), nullptr);
}

TEST_F(InventoryAuditTabTest, AnEmptyReportIsNotAFailure) {
    // Nothing is put in rows or resumo, so the service answers 200 with an empty list and an empty
    // summary. Missing summary fields then read as "0" and "Sem registro", and the body is shown
    // instead of the failure page.
    open(600);
    EXPECT_TRUE(tab->isCompactForm());
    EXPECT_EQ(tab->shownState(), u"body"_s);
    EXPECT_EQ(tab->listPanel()->emptyText(), u"Nenhum material cadastrado."_s);
    EXPECT_EQ(tab->negativesValue(), u"0"_s);
    EXPECT_EQ(tab->lastAdjustmentValue(), u"Sem registro"_s);
}

}  // namespace
