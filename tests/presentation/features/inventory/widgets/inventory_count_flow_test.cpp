/*
 * Runs the whole physical count and the history of past counts against a fake service, from the
 * first dialog to the closing message. A test starts a flow as a coroutine, answers its dialogs in
 * the order they appear, and waits for the flow to end. The requests the service recorded are then
 * turned into short steps and compared as one ordered list, which shows both what was sent and
 * what was not. Status fields in the fixture let a test make the create, item or apply request
 * fail. PDFs are read back as text from the preview screen.
 */
#include "async_helpers.h"
#include "pdf_tools.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"

#include "core/async/spawn.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "presentation/features/inventory/inventory_test_lines.h"
#include "presentation/features/inventory/state/inventory_count_rules.h"
#include "presentation/features/inventory/widgets/inventory_count_dialogs.h"
#include "presentation/features/inventory/widgets/inventory_count_flow.h"
#include "presentation/features/inventory/widgets/inventory_history_dialog.h"
#include "presentation/features/inventory/widgets/inventory_materials_select_dialog.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A step of the log: "POST /api/inventory/create", "PUT 01 12.5" for an item.
QString stepOf(const RecordedRequest &request) {
    // An item request is told by its body, since the path is the same for all materials.
    // QString::number drops needless zeros, so 12.5 reads "12.5" and 11.0 reads "11".
    if (request.method == u"PUT"_s && request.path.endsWith(u"/item"_s)) {
        const QJsonObject body = request.json().toObject();
        return u"PUT "_s + body.value("material_code").toString() + u' ' +
               QString::number(body.value("estoque_real").toDouble());
    }
    return request.method + u' ' + request.path;
}

// Sets up a signed-in user, a fake service whose new session has the id 42, and a stock of five
// materials. Tests change the stock or the statuses before starting a flow.
class InventoryCountFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function. The macro stops
        // this one too, instead of going on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-i"_s, u"1007"_s, u"key-i"_s);
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(std::make_shared<ScriptedWritePrompt>(true));
        // Kept as a plain pointer so that a test can read the code last handed out and type it
        // into the confirmation.
        codes = &putInScope<ConfirmCodeSource, RecordingCodeSource>();
        // This login is what the requests carry as "usuario" when no credentials are remembered.
        signInTestUser(4, u"marta"_s, u"admin"_s);
        ds = SalesLocalDataSource();

        // The handler reads the status when the request arrives, so a test may still change
        // createStatus after SetUp. The id 42 decides the later paths and the dialog's title.
        service.on(u"POST"_s, u"/api/inventory/create"_s, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"id", 42}}, createStatus);
        });
        service.on(u"PUT"_s, u"/api/inventory/42/item"_s, [this](const RecordedRequest &request) {
            // A code without an entry in the map gets 200, so a test names only the materials it
            // wants refused.
            const QString code = request.json().toObject().value("material_code").toString();
            return FakeReply::json(QJsonObject{{"success", true}}, itemStatus.value(code, 200));
        });
        service.on(u"POST"_s, u"/api/inventory/42/apply"_s, [this](const RecordedRequest &) {
            // The 2 is fixed, whatever was sent. It is the same 2 that the tests pass to the
            // expected closing message.
            return FakeReply::json(QJsonObject{{"ajustados", 2}}, applyStatus);
        });
        service.on(u"POST"_s, u"/api/inventory/42/close"_s, FakeReply::json(QJsonObject{{"success", true}}));

        window = std::make_unique<RoutedWindow>();
        window->resize(1000, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Gives the flow what the stock screen would give it. Loading and replacing items do nothing
    // here, and the reload only counts its calls.
    InventoryFlowContext context() {
        InventoryFlowContext ctx;
        ctx.screen = window.get();
        ctx.dataSource = &ds;
        // Reads the stock at the moment of the call, so a test that changes it before starting a
        // flow gets the new list.
        ctx.items = [this] { return stock; };
        ctx.loading = [] { return false; };
        ctx.setLoading = [](bool) {};
        ctx.replaceItems = [](QList<InventoryItem>) {};
        ctx.reload = [this]() -> QCoro::Task<void> {
            ++reloads;
            co_return;
        };
        return ctx;
    }

    // Starts a flow without waiting for it, so the test can go on to answer its dialogs. It takes
    // a plain function pointer, which a lambda without captures also converts to.
    void start(QCoro::Task<void> (*flow)(InventoryFlowContext)) {
        running = std::make_shared<bool>(true);
        // Each run has its own flag, shared with its callback. A flow that ends late can only
        // clear its own flag, not that of a run started after it.
        auto flag = running;
        QCoro::connect(flow(context()), window.get(), [flag] { *flag = false; });
    }
    bool finished() { return waitUntil([&] { return !*running; }); }

    // Through the start dialog and the choice (unticking the named lines) to
    // the count dialog.
    InventoryCountView *openCount(const QString &note = {}, const QStringList &untick = {}) {
        // The steps must follow the flow: start dialog, choice of materials, then the count
        // dialog, which opens only after the service has created the session.
        start(&runPhysicalInventoryAudit);
        QPointer<QuarvDialogRoute> starting = waitForRoute(u"Iniciar inventario fisico"_s);
        // The ASSERT macros need a function returning void, so a missing dialog is reported as
        // null and the caller asserts on the view.
        if (!starting) {
            return nullptr;
        }
        EXPECT_TRUE(routeShows(starting, u"Observacao (opcional)"_s));
        typeThroughWindow(starting, note);
        clickThroughWindow(findButton(starting, u"Iniciar"_s));

        QPointer<QuarvDialogRoute> choice = waitForRoute(u"Materiais do inventario"_s);
        if (!choice) {
            return nullptr;
        }
        auto *select = choice->findChild<InventoryMaterialsSelectView *>();
        for (const QString &name : untick) {
            // The row in the visible list is also the model's row, which gives the rectangle to
            // click. All lines start out ticked, so one click unticks a line.
            const QList<InventoryItem> shown = select->model()->visible();
            for (int row = 0; row < shown.size(); ++row) {
                if (shown.at(row).name == name) {
                    const QRect rect = select->list()->visualRect(select->model()->index(row));
                    QTest::mouseClick(select->list()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
                }
            }
        }
        clickThroughWindow(select->continueButton());
        // Kept in a member because typeInRow sends its keys through this dialog.
        countRoute = waitForRoute(u"Inventario #42"_s);
        return countRoute ? countRoute->findChild<InventoryCountView *>() : nullptr;
    }

    // Replaces a row's text as a person does: a click in its field, all of
    // it selected, the new text typed (nothing: the field emptied).
    void typeInRow(InventoryCountView *view, int row, const QString &text) {
        // A row out of sight may have no field, so it is scrolled into view and events are pumped
        // before the field is asked for.
        view->list()->scrollTo(view->model()->index(row));
        pumpEvents();
        QWidget *field = view->rowField(row);
        ASSERT_TRUE(field) << row;
        clickThroughWindow(field);
        ASSERT_TRUE(field->hasFocus());
        // With everything selected, the first key typed replaces the old text; without it "4"
        // would be added to "80,25".
        pressKeyThroughWindow(countRoute, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            pressKeyThroughWindow(countRoute, Qt::Key_Backspace);
        } else {
            typeThroughWindow(countRoute, text);
        }
    }

    // "Aplicar ajustes", the typed code, then the closing question answered.
    void applyAndAnswer(InventoryCountView *view, const std::optional<QString> &closeAnswer) {
        // Read before the click, while the dialog is surely still there. The confirmation must
        // name the number of chosen materials, not of changed ones.
        const int chosen = view->model()->rowCount();
        clickThroughWindow(view->applyButton());
        QPointer<QuarvDialogRoute> code = waitForRoute(u"Confirmar inventario fisico"_s);
        ASSERT_TRUE(code);
        EXPECT_TRUE(routeShows(code, u"Digite o codigo abaixo para aplicar os ajustes de estoque ("_s +
                                         QString::number(chosen) + u" material(is))."_s));
        // The code differs from run to run as far as the test knows, so it is taken from the
        // recording source rather than written here.
        typeThroughWindow(code, codes->last);
        pressKeyThroughWindow(code, Qt::Key_Return);
        // Without an answer the closing question is not waited for. That is for runs where it must
        // not appear, such as a failed apply.
        if (closeAnswer) {
            answerRoute(u"Deseja fechar o inventário agora?"_s, *closeAnswer);
        }
    }

    // Keeps the order of arrival and leaves out requests to other paths, so whole lists can be
    // compared: an extra or missing request fails the test as surely as a wrong order.
    QStringList steps() const {
        QStringList out;
        for (const RecordedRequest &request : service.requests()) {
            if (request.path.startsWith(u"/api/inventory"_s)) {
                out.append(stepOf(request));
            }
        }
        return out;
    }

    PdfPreviewScreen *preview() const {
        // The screen is looked for among all widgets, wherever it hangs. Hidden ones are skipped,
        // since a closed preview may exist a little longer.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *screen = qobject_cast<PdfPreviewScreen *>(widget); screen && screen->isVisible()) {
                return screen;
            }
        }
        return nullptr;
    }

    // The text of the PDF the preview shows, once it is laid out.
    QString previewText() {
        PdfPreviewScreen *screen = preview();
        // The preview can be visible before its PDF is ready, so the bytes are waited for. On a
        // failure the text is empty and the checks on its content fail.
        if (!screen || !waitUntil([&] { return !screen->currentPdf().isEmpty(); })) {
            return {};
        }
        const QString path = PdfTools::writeFile(pdfFolder.path(), u"count.pdf"_s, screen->currentPdf());
        return PdfTools::text(path).value_or(QString());
    }

    void closePreview() {
        // The screen may be deleted or just hidden on closing. The guarded pointer lets the wait
        // accept either without touching a dead object.
        QPointer<PdfPreviewScreen> screen = preview();
        ASSERT_TRUE(screen);
        QTest::mouseClick(screen->findChild<QToolButton *>(u"pdfPreviewClose"_s), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !screen || !screen->isVisible(); }));
    }

    // 12.3456 has more decimals than the dialog shows, so its text "12,35" reads back as another
    // number. That tells whether an untouched row is wrongly taken for a change.
    QList<InventoryItem> stock{stockItem(u"01"_s, u"Aluminio"_s, 10), stockItem(u"02"_s, u"Bronze"_s, 12.3456),
                               stockItem(u"03"_s, u"Cobre"_s, 5), stockItem(u"04"_s, u"Ferro"_s, 7),
                               stockItem(u"05"_s, u"Latao"_s, 80.25, u" "_s)};
    SalesLocalDataSource ds;
    RecordingCodeSource *codes = nullptr;
    std::unique_ptr<RoutedWindow> window;
    QPointer<QuarvDialogRoute> countRoute;
    std::shared_ptr<bool> running;
    QTemporaryDir pdfFolder;
    // How often the flow asked the screen to read the stock again: once after an apply was tried,
    // not at all when the count stopped before that.
    int reloads = 0;
    int createStatus = 200;
    int applyStatus = 200;
    // Status of the item request by material code.
    QMap<QString, int> itemStatus;
};

}  // namespace

TEST_F(InventoryCountFlowTest, TheChangedMaterialsAreSentInListOrderThenAppliedAndClosed) {
    // Without Cobre the rows are 0 Aluminio, 1 Bronze, 2 Ferro and 3 Latao. From here on a row's
    // number can differ from the place in the stock: row 3 is stock.at(4).
    InventoryCountView *view = openCount(u"Contagem de sexta"_s, {u"Cobre"_s});
    ASSERT_TRUE(view);
    EXPECT_TRUE(routeShows(countRoute, u"4 material(is) selecionado(s). Informe o estoque real de cada um."_s));
    // A balance opens with the decimal comma and, typed back, reads as itself.
    EXPECT_EQ(view->rowText(3), u"80,25"_s);
    typeInRow(view, 3, u"80,25"_s);
    EXPECT_EQ(view->rowSubtitle(3), inventory::inventoryCountRowSubtitle(stock.at(4), 80.25));
    // Grey stands for no difference: 80,25 typed back is the system's 80.25.
    EXPECT_EQ(view->rowSubtitleColor(3), QColor::fromRgba(0xFF616161));
    // Latao first, then Aluminio: the items still go in the list's order.
    typeInRow(view, 3, u"4"_s);
    typeInRow(view, 0, u"12,5"_s);
    typeInRow(view, 2, QString());  // emptied: the system quantity
    // Bronze stays as shown (12,35 for 12.3456): nothing is sent for it.
    EXPECT_EQ(view->rowText(1), u"12,35"_s);

    // The subtitles follow the typing, coloured by the difference's sign.
    EXPECT_EQ(view->rowSubtitle(0), inventory::inventoryCountRowSubtitle(stock.at(0), 12.5));
    // Green for more than the system has: 12.5 against 10.
    EXPECT_EQ(view->rowSubtitleColor(0), QColor::fromRgba(0xFF388E3C));
    typeInRow(view, 3, u"2"_s);
    // Red for less: 2 against 80.25. The untouched Bronze stays grey although its rounded text
    // differs from 12.3456.
    EXPECT_EQ(view->rowSubtitleColor(3), QColor::fromRgba(0xFFD32F2F));
    EXPECT_EQ(view->rowSubtitleColor(1), QColor::fromRgba(0xFF616161));
    // Typed back to 4, so the request below also shows that the last text counts and earlier ones
    // leave no trace.
    typeInRow(view, 3, u"4"_s);

    applyAndAnswer(view, u"Fechar inventário"_s);
    ASSERT_TRUE(finished());
    // Only 01 and 05 are sent. Bronze was not touched and Ferro was emptied, so neither 02 nor 04
    // has an item request.
    EXPECT_EQ(steps(), (QStringList{u"POST /api/inventory/create"_s, u"PUT 01 12.5"_s, u"PUT 05 4"_s,
                                    u"POST /api/inventory/42/apply"_s, u"POST /api/inventory/42/close"_s}));
    const QJsonObject created = service.lastRequest(u"POST"_s, u"/api/inventory/create"_s).json().toObject();
    // The session is created with all four chosen codes, changed or not, and without the unticked
    // 03.
    EXPECT_EQ(created.value("material_codes").toArray(), (QJsonArray{"01", "02", "04", "05"}));
    EXPECT_EQ(created.value("observacao").toString(), u"Contagem de sexta"_s);
    // Not remembered: the signed-in user's login.
    EXPECT_EQ(created.value("usuario").toString(), u"marta"_s);
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/inventory/42/apply"_s).json().toObject().value("usuario"),
              u"marta"_s);
    // Saved are Aluminio and Latao, unchanged are Bronze and Ferro; together they make the four
    // chosen.
    EXPECT_TRUE(waitForSnack(inventory::inventoryCountDoneMessage({.saved = 2, .unchanged = 2, .failed = 0}, 2, true)));
    EXPECT_EQ(reloads, 1);
}

TEST_F(InventoryCountFlowTest, CancellingTheCountAppliesAndClosesTheSessionWithoutItems) {
    // Remembered credentials take precedence: the session is created under "joao" although "marta"
    // is signed in.
    AuthPreferences::saveCredentials(u"joao"_s, u"Senha#Conta-77"_s);
    AuthPreferences::setRememberMe(true);
    InventoryCountView *view = openCount();
    ASSERT_TRUE(view);
    // A typed value that must be dropped: after cancelling, no item request may carry the 99.
    typeInRow(view, 0, u"99"_s);
    clickThroughWindow(view->cancelButton());
    ASSERT_TRUE(finished());
    // Cancelling still ends the session on the service, and does so without asking for the code or
    // the closing question.
    EXPECT_EQ(steps(), (QStringList{u"POST /api/inventory/create"_s, u"POST /api/inventory/42/apply"_s,
                                    u"POST /api/inventory/42/close"_s}));
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/inventory/create"_s).json().toObject().value("usuario"),
              u"joao"_s);
    EXPECT_TRUE(waitForSnack(u"Inventario finalizado sem ajustes manuais."_s));
    EXPECT_EQ(reloads, 1);
}

TEST_F(InventoryCountFlowTest, ARefusedItemCountsAsAFailureAndTheOthersStillGo) {
    // Only Aluminio is refused. Cobre comes after it in the list, so its request shows that the
    // flow does not stop at the first failure.
    itemStatus.insert(u"01"_s, 500);
    InventoryCountView *view = openCount();
    ASSERT_TRUE(view);
    typeInRow(view, 0, u"11"_s);
    typeInRow(view, 2, u"6"_s);
    applyAndAnswer(view, u"Manter aberto"_s);
    ASSERT_TRUE(finished());
    // The apply follows despite the refused item, and "Manter aberto" leaves out the close
    // request.
    EXPECT_EQ(steps(), (QStringList{u"POST /api/inventory/create"_s, u"PUT 01 11"_s, u"PUT 03 6"_s,
                                    u"POST /api/inventory/42/apply"_s}));
    // Of five materials one was saved (03), one failed (01) and three were left alone (02, 04,
    // 05).
    EXPECT_TRUE(
        waitForSnack(inventory::inventoryCountDoneMessage({.saved = 1, .unchanged = 3, .failed = 1}, 2, false)));
    EXPECT_EQ(reloads, 1);
}

TEST_F(InventoryCountFlowTest, AFailedApplyIsToldAndTheSessionStaysOpen) {
    applyStatus = 500;
    InventoryCountView *view = openCount();
    ASSERT_TRUE(view);
    typeInRow(view, 0, u"11"_s);
    applyAndAnswer(view, std::nullopt);
    ASSERT_TRUE(finished());
    EXPECT_TRUE(waitForSnack(inventory::inventoryCountApplyFailedMessage(42)));
    // The item had already been sent when the apply failed. No close request follows, so the
    // session can still be found under its number, which the message names.
    EXPECT_EQ(steps(), (QStringList{u"POST /api/inventory/create"_s, u"PUT 01 11"_s,
                                    u"POST /api/inventory/42/apply"_s}));
    EXPECT_FALSE(findTopLevelWithText(u"Deseja fechar o inventário agora?"_s));
    // The stock is read again even though the apply failed.
    EXPECT_EQ(reloads, 1);
}

TEST_F(InventoryCountFlowTest, ARefusedCodeLeavesTheSessionAsCreated) {
    InventoryCountView *view = openCount();
    ASSERT_TRUE(view);
    typeInRow(view, 0, u"11"_s);
    clickThroughWindow(view->applyButton());
    // The code is asked for before any item is sent, so cancelling here leaves only the create
    // request and nothing to reload.
    answerRoute(u"Confirmar inventario fisico"_s, u"Cancelar"_s);
    ASSERT_TRUE(finished());
    // A request sent by mistake could arrive just after the flow has ended. The short wait gives
    // it time to show up in the steps.
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(steps(), QStringList{u"POST /api/inventory/create"_s});
    EXPECT_EQ(reloads, 0);
}

TEST_F(InventoryCountFlowTest, WithoutStockOrWithoutASessionNothingMoreHappens) {
    stock.clear();
    start(&runPhysicalInventoryAudit);
    // The flow ends by itself: with no stock there is no dialog to answer.
    ASSERT_TRUE(finished());
    EXPECT_TRUE(waitForSnack(u"Nenhum material disponivel para inventario."_s));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    stock = {stockItem(u"01"_s, u"Aluminio"_s, 10)};
    createStatus = 500;
    start(&runPhysicalInventoryAudit);
    ASSERT_TRUE(waitForRoute(u"Iniciar inventario fisico"_s));
    answerRoute(u"Iniciar inventario fisico"_s, u"Iniciar"_s);
    // The create request goes out after this choice, so its failure shows only now and the count
    // dialog must not open.
    answerRoute(u"Materiais do inventario"_s, u"Continuar"_s);
    ASSERT_TRUE(finished());
    EXPECT_TRUE(waitForSnack(u"Falha ao iniciar inventario."_s));
    // One request for two runs: the run without stock never reached the service.
    EXPECT_EQ(steps(), QStringList{u"POST /api/inventory/create"_s});
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(InventoryCountFlowTest, ThePdfOfTheCountInProgressLeavesTheDialogWithItsValues) {
    // The text is read with an external program. Where it is missing the test is skipped rather
    // than failed.
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    // The spaces around the note must be gone in the PDF, which is checked with "Obs.: Galpao 2"
    // below.
    InventoryCountView *view = openCount(u"  Galpao 2  "_s);
    ASSERT_TRUE(view);
    typeInRow(view, 0, u"12"_s);
    clickThroughWindow(view->pdfButton());
    ASSERT_TRUE(waitUntil([&] { return preview() != nullptr; }));
    auto *title = preview()->findChild<QLabel *>(u"pdfPreviewTitle"_s);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->toolTip(), u"Inventario #42"_s);
    const QString text = previewText();
    EXPECT_TRUE(text.contains(u"Inventario fisico #42"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Status: aberto"_s));
    EXPECT_TRUE(text.contains(u"Obs.: Galpao 2"_s));
    // Aluminio was counted as 12 against 10 in the system.
    EXPECT_TRUE(text.contains(u"+2,00 KG"_s));
    // Bronze untouched: no difference, though 12,35 is not 12.3456.
    EXPECT_FALSE(text.contains(u"+0.00"_s));
    closePreview();

    // The preview lay over the count dialog, which must still be open with the typed text, so the
    // count can go on.
    ASSERT_TRUE(stillOpen(countRoute));
    EXPECT_EQ(view->rowText(0), u"12"_s);
    clickThroughWindow(view->cancelButton());
    ASSERT_TRUE(finished());
    // Printing the values does not save them: after cancelling, no item request has been sent.
    EXPECT_FALSE(steps().join(u'\n').contains(u"PUT"_s));
}

// ---- the history ----

class InventoryHistoryFlowTest : public InventoryCountFlowTest {};

TEST_F(InventoryHistoryFlowTest, APastSessionIsListedAndPrintedFromItsDetail) {
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    // The first id comes as the text "15" and must still be read as a number. The second is 0,
    // which names no session that could be fetched.
    service.on(u"GET"_s, u"/api/inventory/sessions"_s,
               FakeReply::json(QJsonObject{
                   {"sessions", QJsonArray{QJsonObject{{"id", "15"}, {"status", "aberto"}, {"usuario", "ana"},
                                                       {"total_itens", 3}, {"observacao", "  "}},
                                           QJsonObject{{"id", 0}, {"status", "fechado"}}}}}));
    service.on(u"GET"_s, u"/api/inventory/15"_s,
               FakeReply::json(QJsonObject{
                   {"usuario", "ana"},
                   {"itens", QJsonArray{QJsonObject{{"codigo", "01"}, {"material", "Aluminio"}, {"unidade", "KG"},
                                                    {"estoque_sistema", 10}, {"estoque_real", 12},
                                                    {"diferenca", 2}, {"ajustado", true}}}}}));
    start(&runInventoryHistory);
    QPointer<QuarvDialogRoute> history = waitForRoute(u"Historico de inventarios fisicos"_s);
    ASSERT_TRUE(history);
    auto *view = history->findChild<InventoryHistoryView *>();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->rowTitles().size(), 2);
    EXPECT_EQ(view->rowTitles().at(0), u"Inventario #15 · aberto"_s);
    // The first session's note holds only spaces, which counts as no note.
    EXPECT_FALSE(view->rowSubtitles().at(0).contains(u"Obs.:"_s));
    const QList<QToolButton *> pdfs = view->findChildren<QToolButton *>(u"inventoryHistoryPdf"_s);
    ASSERT_EQ(pdfs.size(), 2);
    EXPECT_EQ(pdfs.at(0)->toolTip(), u"PDF"_s);
    EXPECT_TRUE(pdfs.at(0)->isEnabled());
    // The session with id 0 is still listed, but its detail cannot be asked for, so its button is
    // disabled.
    EXPECT_FALSE(pdfs.at(1)->isEnabled());
    // The list's wait is over.
    EXPECT_FALSE(window->findChild<OrderRowActionsProgress *>());

    clickThroughWindow(pdfs.at(0));
    // The history dialog goes away before the preview is looked for; the guarded pointer turns
    // null once it is destroyed.
    ASSERT_TRUE(waitUntil([&] { return !history; }));
    ASSERT_TRUE(waitUntil([&] { return preview() != nullptr; }));
    EXPECT_EQ(preview()->findChild<QLabel *>(u"pdfPreviewTitle"_s)->toolTip(), u"Inventario #15"_s);
    const QString text = previewText();
    EXPECT_TRUE(text.contains(u"Inventario fisico #15"_s)) << text.toStdString();
    // No status in the detail: a closed session.
    EXPECT_TRUE(text.contains(u"Status: fechado"_s));
    EXPECT_TRUE(text.contains(u"Usuario: ana"_s));
    closePreview();
    ASSERT_TRUE(finished());
}

// Both replies leave no sessions to show, so only the text can tell a failed read from a service
// that has none. Each case checks that the other's text is absent.
TEST_F(InventoryHistoryFlowTest, AnUnreadListIsToldApartFromAnEmptyOne) {
    struct Case {
        FakeReply reply;
        QString shown;
        QString notShown;
    };
    const QList<Case> cases{
        {FakeReply::json(QJsonObject{{"error", "falha"}}, 500), inventory_history_texts::kReadFailed,
         inventory_history_texts::kEmpty},
        {FakeReply::json(QJsonObject{{"sessions", QJsonArray{}}}), inventory_history_texts::kEmpty,
         inventory_history_texts::kReadFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // Set before the flow starts, since the list is read as soon as it runs.
        service.on(u"GET"_s, u"/api/inventory/sessions"_s, c.reply);
        start(&runInventoryHistory);
        QPointer<QuarvDialogRoute> history = waitForRoute(u"Historico de inventarios fisicos"_s);
        ASSERT_TRUE(history);
        EXPECT_TRUE(routeShows(history, c.shown));
        EXPECT_FALSE(routeShows(history, c.notShown));
        // A tap outside closes it.
        tapBarrier(history);
        // Each flow must have ended before the next case starts one, or the old dialog could be
        // found under the same title.
        ASSERT_TRUE(finished());
    }
}

TEST_F(InventoryHistoryFlowTest, AnUnreadDetailIsToldAndNoPreviewOpens) {
    service.on(u"GET"_s, u"/api/inventory/15"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 404));
    // The lambda fixes the session number, as start passes only the context. It just hands on the
    // task and is no coroutine itself, so nothing depends on its lifetime.
    start([](InventoryFlowContext ctx) { return exportInventorySessionPdf(std::move(ctx), 15); });
    ASSERT_TRUE(finished());
    EXPECT_TRUE(waitForSnack(u"Nao foi possivel carregar o inventario."_s));
    EXPECT_EQ(preview(), nullptr);
    // The progress shown while waiting must go away on a failure too, or the window would stay
    // covered.
    EXPECT_FALSE(window->findChild<OrderRowActionsProgress *>());
}
