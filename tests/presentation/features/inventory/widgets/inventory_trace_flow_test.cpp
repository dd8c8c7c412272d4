// The origin trace from the stock list: the read against the fake service,
// the dialog with its entries and shares, and the PDF over the dialog.
#include "async_helpers.h"
#include "pdf_tools.h"
#include "pinned_time_zone.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_trace_dialog.h"
#include "presentation/features/inventory/widgets/inventory_trace_flow.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/widgets/gradient_figure_card.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

namespace dialog_texts = inventory_trace_dialog_texts;
namespace flow_texts = inventory_trace_flow_texts;

// The replies, the request counts and the held reads all use this one path. The zero-request
// checks therefore count the same path that the successful reads are served on.
const QString kTracePath = u"/api/inventory/trace-origin"_s;

// The code is padded with blanks on purpose: the dialog test expects "CU" in both the query and
// the label, so the flow has to trim it. materialId 7 is what comes back as material_id=7 in the
// request.
InventoryItem tracedItem(double quantity) {
    InventoryItem item;
    item.code = u" CU "_s;
    item.name = u"Cobre mel"_s;
    item.unit = u"KG"_s;
    item.quantity = quantity;
    item.materialId = 7;
    return item;
}

// The three amounts agree with one another: with 30 remaining, the original is 35 and the consumed
// 5, which is the "Comprado: 35,00 KG" and "Utilizado nas saídas: 5,00 KG" of a row. The payee
// differs from the supplier, so the row also gets its payment line.
QJsonObject tracedOrigin(const QString &supplier, double remaining) {
    return QJsonObject{{"nomeFornecedor", supplier},
                       {"nomePagamento", "Caixa 2"},
                       {"cpfCnpj", "123.456.789-00"},
                       {"formaPagamento", "PIX"},
                       {"numeroPedido", "881"},
                       {"dataCompra", "2024-05-10T13:00:00Z"},
                       {"quantidadeRemanescente", remaining},
                       {"quantidadeOriginal", remaining + 5},
                       {"quantidadeConsumida", 5}};
}

// Gives each test a saved session, a fake service and a shown window. A test registers an answer
// with serve(), runs the flow with start() or openTrace(), and ends with finished(), which proves
// that the coroutine really came to its end and not merely that the dialog went away.
class InventoryTraceFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns from that function alone; the macro makes this
        // one stop too.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-t"_s, u"1007"_s, u"key-t"_s);
        // The member was constructed before SetUp ran, so it is replaced here by one built after
        // the session was saved.
        ds = SalesLocalDataSource();
        window = std::make_unique<RoutedWindow>();
        window->resize(1000, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        // Routes are closed while the window still exists, and the pump lets flows waiting on a
        // dialog resume before their screen is destroyed. An empty result is the same as a
        // dismissal.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        window.reset();
        pumpEvents();
    }

    // The context carries plain pointers to the window and to ds, so neither is kept alive by a
    // running flow. After window.reset() the screen would be null here.
    InventoryFlowContext context() {
        InventoryFlowContext ctx;
        ctx.screen = window.get();
        ctx.dataSource = &ds;
        return ctx;
    }
    // The callback holds its own copy of the flag. A later start() puts a new flag in running, and
    // an earlier flow that ends late then clears its own and not the new one.
    void start(const InventoryItem &item) {
        running = std::make_shared<bool>(true);
        auto flag = running;
        QCoro::connect(runInventoryTrace(context(), item), &flowOwner, [flag] { *flag = false; });
    }
    // Needs an earlier start(), since running is null until then. A flow that does not end in the
    // waiting time gives false.
    bool finished() { return waitUntil([&] { return !*running; }); }
    // Call it before start(), so that the answer is in place when the read goes out.
    void serve(const QJsonObject &answer) { service.on(u"GET"_s, kTracePath, FakeReply::json(answer)); }

    // The trace dialog once open.
    InventoryTraceView *openTrace(const InventoryItem &item = tracedItem(40)) {
        start(item);
        QuarvDialogRoute *route = waitForRoute(dialog_texts::kTitle);
        if (!route) {
            return nullptr;
        }
        // Kept for the tests that tap the barrier or check that the dialog is still open after
        // something else was shown over it.
        traceRoute = route;
        return route->findChild<InventoryTraceView *>();
    }

    // Looks through the widgets of the whole application, so it does not depend on which parent
    // the preview was given. Hidden previews are skipped, and null means that none is showing yet,
    // which lets waitUntil poll it.
    PdfPreviewScreen *preview() const {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *screen = qobject_cast<PdfPreviewScreen *>(widget); screen && screen->isVisible()) {
                return screen;
            }
        }
        return nullptr;
    }

    // Declared before the window and so destroyed after it; flows are handed its address.
    SalesLocalDataSource ds;
    std::unique_ptr<RoutedWindow> window;
    // True while the flow of the latest start() is unfinished. Flows launched with spawn() are not
    // tracked by it.
    std::shared_ptr<bool> running;
    QPointer<QuarvDialogRoute> traceRoute;
    QObject flowOwner;  // outlives the window, so a flow that ends after it is seen ending
};

TEST_F(InventoryTraceFlowTest, AZeroOrNegativeBalanceDisablesTheEyeAndSendsNothing) {
    // A normal answer is registered although none should be asked for: a request sent by mistake
    // would then be counted and could open a dialog, and both are checked below.
    serve(QJsonObject{{"origens", QJsonArray{}}});
    auto *panel = new InventoryListPanel;
    QWidget *page = window->router().currentPage();
    ASSERT_TRUE(page);
    auto *layout = new QVBoxLayout(page);
    // Adding the panel to the page's layout makes the page its parent, so the window deletes it.
    layout->addWidget(panel);
    QList<InventoryItem> items{tracedItem(0), tracedItem(-3)};
    items[0].code = u"A0"_s;
    items[0].name = u"A zero"_s;
    items[1].code = u"B3"_s;
    items[1].name = u"B negativo"_s;
    panel->setItems(items);
    // This is the real flow, not a stub, but it runs without the running flag. The checks after
    // the clicks therefore rely on pumped time instead of finished().
    panel->onTrace = [this](const InventoryItem &item) { spawn(runInventoryTrace(context(), item)); };
    pumpEvents();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRect eye = panel->buttonRect(row, InventoryRowDelegate::Button::trace);
        // The eye keeps its place in the row when disabled. With an empty rectangle the click
        // would land nowhere useful and the test would prove nothing.
        ASSERT_FALSE(eye.isEmpty());
        // The button is an area of the row and not a widget, so the click goes to the list's
        // viewport at the centre of that area.
        QTest::mouseClick(panel->listView()->viewport(), Qt::LeftButton, {}, eye.center());
        pumpEvents(std::chrono::milliseconds(30));
    }
    EXPECT_EQ(service.count(u"GET"_s, kTracePath), 0);
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // Called anyway: the message, and still no request.
    for (double quantity : {0.0, -3.0}) {
        // This part goes round the panel, so it shows that the flow refuses the balance itself and
        // does not depend on the disabled button.
        SCOPED_TRACE(quantity);
        start(tracedItem(quantity));
        ASSERT_TRUE(finished());
        EXPECT_TRUE(waitForSnack(flow_texts::kOnlyPositive));
    }
    EXPECT_EQ(service.count(u"GET"_s, kTracePath), 0);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(InventoryTraceFlowTest, AReadThatFailsSaysSoAndOpensNothing) {
    struct Case {
        const char *name;
        FakeReply reply;
    };
    // Three different layers fail here: the HTTP status, the shape of the body, and a well-formed
    // object that reports its own error. They must end in the same message.
    const QList<Case> cases{
        {"a 500", FakeReply::json(QJsonObject{{"error", "falha"}}, 500)},
        {"not an object", FakeReply::json(QJsonArray{1, 2})},
        {"the service's own erroApi", FakeReply::json(QJsonObject{{"erroApi", true}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on(u"GET"_s, kTracePath, c.reply);
        start(tracedItem(40));
        ASSERT_TRUE(finished());
        EXPECT_TRUE(waitForSnack(flow_texts::kReadFailed));
        EXPECT_TRUE(visibleRoutes().isEmpty());
        // Passes when the progress is gone as well as when it is merely hidden; the first lookup
        // guards the second from a null pointer.
        EXPECT_FALSE(window->findChild<OrderRowActionsProgress *>() &&
                     window->findChild<OrderRowActionsProgress *>()->isVisible());
    }
}

TEST_F(InventoryTraceFlowTest, TheDialogShowsTheEntriesWithTheirSharesOfTheBalance) {
    // Holds until the end of the test, so the purchase hour reads 13:00 whatever zone the machine
    // is set to.
    PinnedTimeZone zone;
    // The stock of 400 differs from the item's own 40, which shows that the first card takes the
    // figure of the answer. The second entry sends its amount as the string "10", which must count
    // as a number: 30 + 10 = 40, giving shares of 75% and 25%.
    serve(QJsonObject{{"material", "Cobre mel"},
                      {"unidade", "KG"},
                      {"estoqueAtual", 400},
                      {"totalRemanescenteFifo", 40},
                      {"divergenciaFifo", 0.05},
                      {"origens", QJsonArray{tracedOrigin(u"Sucatas Silva"_s, 30),
                                             QJsonObject{{"nomeFornecedor", "NAO IDENTIFICADO"},
                                                         {"nomePagamento", "João Catador"},
                                                         {"quantidadeRemanescente", "10"}}}}});
    InventoryTraceView *view = openTrace();
    ASSERT_TRUE(view);
    const RecordedRequest request = service.lastRequest(u"GET"_s, kTracePath);
    EXPECT_EQ(request.query.queryItemValue(u"code"_s), u"CU"_s);
    EXPECT_EQ(request.query.queryItemValue(u"material_id"_s), u"7"_s);

    // 94% of the window's width, 88% of its height.
    EXPECT_EQ(view->size(), QSize(940, 669));
    const auto *code = view->findChild<QLabel *>(u"inventoryTraceCode"_s);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), u"Código: CU"_s);
    // Fatal, because the lines below index into the cards.
    ASSERT_EQ(view->cards().size(), 2);
    EXPECT_EQ(view->cards().at(0)->config().value, u"400,00 KG"_s);
    EXPECT_EQ(view->cards().at(1)->config().value, u"40,00 KG"_s);
    EXPECT_EQ(view->cards().at(0)->config().height, 110);
    // A divergence of exactly 0.05 warns nothing.
    EXPECT_EQ(view->bodyTexts(), (QStringList{dialog_texts::kFifoNote, dialog_texts::kPanelTitle,
                                               u"2 entrada(s) · total 40,00 KG"_s}));

    InventoryTraceOriginModel *model = view->originModel();
    ASSERT_TRUE(model);
    ASSERT_EQ(model->rowCount(), 2);
    // The order of the texts matters: the share sits at index 5 when there is a payment line, and
    // the long-list test reads it there.
    EXPECT_EQ(model->rowTexts(0),
              (QStringList{u"Sucatas Silva"_s, u"Pagamento: Caixa 2"_s,
                           u"Comprado: 35,00 KG   Utilizado nas saídas: 5,00 KG"_s, dialog_texts::kBalanceLabel,
                           u"30,00 KG"_s, u"75,0%"_s, u"CPF/CNPJ: 123.456.789-00"_s, u"Forma de pagamento: PIX"_s,
                           u"Pedido 881 · 10/05/2024 13:00"_s}));
    // The supplier unknown and no payee: the payment name, and no payment line.
    EXPECT_EQ(model->rowTexts(1),
              (QStringList{u"João Catador"_s, dialog_texts::kBalanceLabel, u"10,00 KG"_s, u"25,0%"_s}));
    EXPECT_TRUE(view->exportButton());

    // A tap outside closes it.
    tapBarrier(traceRoute);
    ASSERT_TRUE(finished());
}

TEST_F(InventoryTraceFlowTest, WarningsAndAMaterialWithoutTrace) {
    struct Case {
        const char *name;
        QJsonObject answer;
        QStringList texts;
        bool exportOffered;
    };
    const QJsonArray one{tracedOrigin(u"Sucatas Silva"_s, 30)};
    // Just above the 0.05 limit, the history flag picks the warning: without it the history is
    // called incomplete, with it the difference is named. The second case also sends the number as
    // "0,06" with a decimal comma. No answer here carries a total or a unit, so 30,00 comes from
    // the entry and KG from the item. A missing "rastreavel" counts as traceable.
    const QList<Case> cases{
        {"0.06 without the history flag",
         QJsonObject{{"divergenciaFifo", 0.06}, {"origens", one}},
         {dialog_texts::kFifoNote, inventory::inventory_trace_texts::kIncompleteHistory, dialog_texts::kPanelTitle,
          u"1 entrada(s) · total 30,00 KG"_s},
         true},
        {"0.06 with a complete history",
         QJsonObject{{"divergenciaFifo", "0,06"}, {"historicoMovimentacoesCompleto", true}, {"origens", one}},
         {dialog_texts::kFifoNote, u"Atenção: diferença de 0,06 KG entre o total identificado e o estoque atual."_s,
          dialog_texts::kPanelTitle, u"1 entrada(s) · total 30,00 KG"_s},
         true},
        {"rastreavel false", QJsonObject{{"rastreavel", false}, {"origens", one}},
         {dialog_texts::kNotTraceable, dialog_texts::kPanelTitle, u"1 entrada(s) · total 30,00 KG"_s,
          dialog_texts::kNothingToTrace},
         false},
        {"traceable without entries", QJsonObject{{"origens", QJsonArray{}}},
         {dialog_texts::kFifoNote, dialog_texts::kPanelTitle, u"0 entrada(s) · total 0,00 KG"_s,
          dialog_texts::kNoOrigins},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.answer);
        InventoryTraceView *view = openTrace();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->bodyTexts(), c.texts);
        EXPECT_EQ(view->exportButton() != nullptr, c.exportOffered);
        // Looks for the button by its caption as well, so a null exportButton() cannot hide one
        // that is still on the dialog.
        EXPECT_EQ(findButton(view, dialog_texts::kExport) != nullptr, c.exportOffered);
        clickThroughWindow(view->closeButton());
        // The flow must end before the next round, or waitForRoute could find the previous dialog
        // by the same title.
        ASSERT_TRUE(finished());
    }
}

TEST_F(InventoryTraceFlowTest, ThePdfOpensOverTheDialogAndPrintsTheHourTheDialogShows) {
    // The printed text can be read back only with this tool, so the test is skipped where it is
    // missing.
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    PinnedTimeZone zone;
    serve(QJsonObject{{"material", "Cobre mel"},
                      {"estoqueAtual", 40},
                      {"totalRemanescenteFifo", 30},
                      {"origens", QJsonArray{tracedOrigin(u"Sucatas Silva"_s, 30)}}});
    InventoryTraceView *view = openTrace();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->exportButton());
    // The same date and hour are looked for in the PDF text below; the two places must format it
    // alike.
    EXPECT_EQ(view->originModel()->rowTexts(0).last(), u"Pedido 881 · 10/05/2024 13:00"_s);
    clickThroughWindow(view->exportButton());
    ASSERT_TRUE(waitUntil([&] { return preview() != nullptr; }));
    PdfPreviewScreen *screen = preview();
    auto *title = screen->findChild<QLabel *>(u"pdfPreviewTitle"_s);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->toolTip(), u"Rastreio — Cobre mel"_s);
    // The preview can be visible before its document is ready, so the bytes get a wait of their
    // own.
    ASSERT_TRUE(waitUntil([&] { return !screen->currentPdf().isEmpty(); }));
    QTemporaryDir folder;
    const QString path = PdfTools::writeFile(folder.path(), u"trace.pdf"_s, screen->currentPdf());
    // Line breaks and runs of blanks become single blanks, so the phrases match however the page
    // was laid out. A failed extraction gives an empty text, which fails the checks below.
    const QString text = PdfTools::text(path).value_or(QString()).simplified();
    // The PDF writes the label without its accent, unlike the dialog's "Código".
    EXPECT_TRUE(text.contains(u"Codigo: CU"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Estoque atual: 40,00 KG"_s));
    EXPECT_TRUE(text.contains(u"10/05/2024 13:00"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Total de registros: 1"_s));

    // Closing may delete the screen or just hide it. The guarded pointer is tested for null first,
    // so both endings are accepted.
    QPointer<PdfPreviewScreen> held(screen);
    QTest::mouseClick(screen->findChild<QToolButton *>(u"pdfPreviewClose"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !held || !held->isVisible(); }));
    // The trace stays open beneath.
    ASSERT_TRUE(stillOpen(traceRoute));
    clickThroughWindow(view->closeButton());
    ASSERT_TRUE(finished());
}

TEST_F(InventoryTraceFlowTest, AThousandEntriesAreOneListOfPaintedRows) {
    QJsonArray origins;
    // With 1 remaining in each of 1000 entries, one share is 1 / 1000, shown as 0,1%.
    for (int i = 0; i < 1000; ++i) {
        origins.append(tracedOrigin(u"Fornecedor %1"_s.arg(i), 1));
    }
    serve(QJsonObject{{"origens", origins}});
    InventoryTraceView *view = openTrace();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->originList());
    EXPECT_EQ(view->originModel()->rowCount(), 1000);
    EXPECT_EQ(view->originModel()->rowTexts(999).first(), u"Fornecedor 999"_s);
    EXPECT_EQ(view->originModel()->rowTexts(999).at(5), u"0,1%"_s);
    // No widget per entry.
    EXPECT_LT(view->originList()->findChildren<QWidget *>().size(), 20);
    QScrollBar *bar = view->originList()->verticalScrollBar();
    // Until the list is laid out its maximum is 0, and scrolling to the maximum would not move it.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    const QModelIndex last = view->originModel()->index(999);
    EXPECT_TRUE(view->originList()->viewport()->rect().intersects(view->originList()->visualRect(last)));
}

TEST_F(InventoryTraceFlowTest, AScreenClosedDuringTheReadShowsNothing) {
    serve(QJsonObject{{"origens", QJsonArray{tracedOrigin(u"Sucatas Silva"_s, 30)}}});
    // The reply is kept back, so the flow stays suspended in its read while the window goes away.
    service.hold(kTracePath);
    start(tracedItem(40));
    // Waits until the request has reached the service; destroying the window earlier would test a
    // flow that had not begun to read.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kTracePath) == 1; }));
    std::shared_ptr<bool> flag = running;
    window.reset();
    service.release(kTracePath);
    // The flow must still run to its end without its screen. Its callback hangs on flowOwner and
    // not on the window, so the end can be seen.
    ASSERT_TRUE(waitUntil([&] { return !*flag; }));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST(InventoryTraceDialogSize, TheCardsGetCompactOnANarrowDialog) {
    // 760 × 0.88 is 668.8, which rounds to 669; the second size comes out whole, 500 × 0.94 = 470
    // and 400 × 0.88 = 352.
    EXPECT_EQ(InventoryTraceView::dialogSize(QSize(1000, 760)), QSize(940, 669));
    EXPECT_EQ(InventoryTraceView::dialogSize(QSize(500, 400)), QSize(470, 352));
    inventory::TraceSummary summary;
    summary.unit = u"KG"_s;
    summary.currentStock = 5;
    summary.traceable = true;
    InventoryTraceView view(tracedItem(5), summary);
    // The two widths lie on either side of the limit: at 551 the cards are compact and 96 high, at
    // 552 they have their full 110.
    for (const auto &[width, height] : {std::pair{551, 96}, std::pair{552, 110}}) {
        SCOPED_TRACE(width);
        view.resize(width, 600);
        // The view is never shown, and Qt puts off the resize event of a hidden widget until it
        // is. Sending it by hand makes the view react now.
        QResizeEvent event(QSize(width, 600), QSize());
        QApplication::sendEvent(&view, &event);
        ASSERT_EQ(view.cards().size(), 2);
        EXPECT_EQ(view.cards().at(0)->config().height, height);
        EXPECT_EQ(view.cards().at(1)->config().compact, height == 96);
    }
}

}  // namespace
