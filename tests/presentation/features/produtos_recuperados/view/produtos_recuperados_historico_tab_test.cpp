// The store's sales history offscreen against the fake service: the listed
// sales, the detail with its actions by right, the cancellation from the card
// and from the detail (audit fields, reload), its refusal, and the receipt
// preview.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "pdf_tools.h"
#include "pinned_time_zone.h"
#include "quarv_dialog_test_helpers.h"
#include "recording_pdf_printer.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/produtos_recuperados/state/recuperados_historico_rules.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_historico_tab.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "core/utils/money_cents.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace produtos_recuperados_historico_tab_test {

using Texts = RecuperadosHistoricoTexts;

// The tests drive the tab inside a RoutedWindow against handlers that SetUp registers on the fake
// service. The handlers read the fixture's vendas when a request arrives, so a cancellation
// written there by the POST handler shows in the next read of the list. A test sets its rights
// first, then calls open, which waits for the first load; an answer meant for that load has to be
// prepared before open. Clicks go to rectangles that the list view and its delegate compute, and
// results are read from the model, the dialogs, the feedback and the recorded requests.
const QString kVendas = u"/api/produtos-recuperados/vendas"_s;

QString cancelarPath(qint64 id) { return u"/api/produtos-recuperados/cancelar/"_s + QString::number(id); }
QString detalhePath(qint64 id) { return kVendas + u"/"_s + QString::number(id); }

// Builds one line of a sale's "itens". The ids are the same for each item, so the tests tell items
// apart by name. The total is taken as given and not computed: the caller keeps it consistent, as
// in 2.5 × 10 = 25. Without an origin the member is a JSON null, and the detail then shows no
// origin line for that item.
QJsonObject item(const QString &nome, double quantidade, const QString &unidade, double preco, double total,
                 const QJsonValue &origem = QJsonValue::Null) {
    return QJsonObject{{"id", 1},
                       {"produto_recuperado_id", 3},
                       {"produto_nome", nome},
                       {"quantidade", quantidade},
                       {"unidade_medida", unidade},
                       {"peso_origem", quantidade},
                       {"material_origem_nome", origem},
                       {"preco_unitario", preco},
                       {"valor_total", total}};
}

class ProdutosRecuperadosHistoricoTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from the base. The macro makes this
        // method return too, so nothing below runs on a half prepared fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        // These are the same id and login that signIn uses. The cancellation test expects them in
        // the request body as usuario_id 9 and as usuario, so a change here has to be made in all
        // three places.
        AuthPreferences::saveUserId(9);
        AuthPreferences::saveUserLogin(u"joana"_s);
        // Two sales: one whose "cancelada" is the text true (not cancelled), one cancelled.
        vendas = {
            QJsonObject{{"id", 5}, {"nome_cliente", "Ana Souza"}, {"total", "12.5"}, {"usuario_login", "joana"},
                        {"criado_em", "2025-03-04T13:05:00Z"}, {"cancelada", "true"}, {"cliente_id", 4},
                        {"observacao", "x"}},
            QJsonObject{{"id", 6}, {"total", 3}, {"criado_em", "ontem"}, {"cancelada", true}},
        };
        service.on("GET", kVendas, [this](const RecordedRequest &) {
            QJsonArray list;
            for (const QJsonObject &venda : vendas) {
                list.append(venda);
            }
            return FakeReply::json(QJsonObject{{"vendas", list}});
        });
        // The items go into a copy of the sale, so the list's answer stays without them while the
        // detail still carries the current "cancelada". The sale's total of 12.5 differs from the
        // sum of the items (25 + 40 = 65), so a detail that added up its items instead of showing
        // the sale's total would fail the test.
        service.on("GET", detalhePath(5), [this](const RecordedRequest &) {
            QJsonObject venda = vendas.at(0);
            venda.insert("itens", QJsonArray{item("Cobre recuperado", 2.5, "KG", 10, 25, "Cobre mel"),
                                             item("Motor", 1, "UN", 40, 40)});
            return FakeReply::json(venda);
        });
        // This SetUp answers details for sales 5 and 6 only. The test of the unreadable detail
        // uses that: it renames the second sale to 7, whose detail path has no handler here.
        service.on("GET", detalhePath(6), [this](const RecordedRequest &) {
            QJsonObject venda = vendas.at(1);
            venda.insert("itens", QJsonArray{});
            return FakeReply::json(venda);
        });
        service.on("POST", cancelarPath(5), [this](const RecordedRequest &) {
            // The insert replaces the text "true" by the boolean true. The text counts as not
            // cancelled and the boolean as cancelled, so the reload after this answer shows the
            // sale in its new state.
            vendas[0].insert("cancelada", true);
            return FakeReply::json(QJsonObject{{"ok", true}});
        });
    }
    void TearDown() override {
        // Some tests end with a dialog still open, such as the detail in the listing test. Those
        // routes are closed while the window they were opened over still exists, and the window
        // goes last.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        window.reset();
    }

    // Replaces the rights held by the permission service. It may be called again with the tab
    // already open, as the listing test does to take the cancel right away between two clicks.
    void signIn(const QStringList &permissions) {
        permissionServiceProvider().setFromLogin(false, permissions, true, u"operador"_s);
        signInTestUser(9, u"joana"_s, u"operador"_s);
    }
    void signInWithAllRights() {
        signIn({u"recuperados.historico.visualizar"_s, u"recuperados.venda.cancelar"_s,
                u"recuperados.venda.imprimir"_s});
    }

    // Returns after the first load has ended, so the model can be read at once. The checks are
    // EXPECT because gtest's fatal assertions cannot be used in a function that returns a value:
    // after a timeout the failure is recorded and the test still goes on.
    ProdutosRecuperadosHistoricoTab *open() {
        tab = new ProdutosRecuperadosHistoricoTab();
        window = std::make_unique<RoutedWindow>(tab);
        window->resize(900, 700);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([&] { return !tab->loading(); }));
        return tab;
    }

    QRect rowRect(int row) const { return tab->lista()->visualRect(tab->model()->index(row, 0)); }
    // Clicks where the delegate places the cancel button of that row, whether or not the button is
    // offered there. That lets the listing test press the same spot without the right and see the
    // detail open instead.
    void clickCancelOf(int row) {
        QTest::mouseClick(tab->lista()->viewport(), Qt::LeftButton, {},
                          ProdutosRecuperadosHistoricoDelegate::cancelRect(rowRect(row)).center());
    }
    // The point lies 40 to the right of and 30 below the card's top left corner. The tests need it
    // to stay clear of the cancel button, since a hit there asks about the cancellation instead of
    // opening the detail.
    void clickCardOf(int row) {
        QTest::mouseClick(tab->lista()->viewport(), Qt::LeftButton, {}, rowRect(row).topLeft() + QPoint(40, 30));
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the zone holds for the
    // whole test. The expected dates rest on it: 13:05 UTC is listed as 10:05, three hours
    // earlier.
    PinnedTimeZone saoPaulo;
    // The sales as the service holds them. They mix forms on purpose for the listing test: a total
    // as the text "12.5" and one as the number 3, a date that is no date, and a second sale with
    // neither a client's name nor a user's login.
    QList<QJsonObject> vendas;
    std::unique_ptr<RoutedWindow> window;
    // Set by open, which hands the tab to the window. Nothing deletes the tab through this
    // pointer, and it is not cleared when TearDown resets the window.
    ProdutosRecuperadosHistoricoTab *tab = nullptr;
};

TEST_F(ProdutosRecuperadosHistoricoTabTest, ListsTheSalesAsAnsweredWithTheCancelButtonOnlyWhereAllowed) {
    signInWithAllRights();
    open();
    ASSERT_EQ(service.count("GET", kVendas), 1);
    const RecordedRequest lista = service.lastRequest("GET", kVendas);
    EXPECT_EQ(lista.query.queryItemValue(u"limit"_s), u"100"_s);
    ASSERT_EQ(tab->model()->rowCount(), 2);
    EXPECT_TRUE(tab->lista()->isVisible());
    EXPECT_FALSE(tab->barra()->isVisible());
    EXPECT_TRUE(tab->atualizar()->isEnabled());

    const RecuperadoVenda &primeira = tab->model()->venda(0);
    EXPECT_FALSE(primeira.cancelada);
    EXPECT_DOUBLE_EQ(primeira.total, 12.5);
    EXPECT_EQ(recuperadosFormatarData(primeira.criadoEm), u"04/03/2025 10:05"_s);
    const RecuperadoVenda &segunda = tab->model()->venda(1);
    EXPECT_EQ(segunda.nomeCliente, u"—"_s);
    // A date that cannot be read is shown as it came, whereas the missing client's name above
    // becomes a dash.
    EXPECT_EQ(recuperadosFormatarData(segunda.criadoEm), u"ontem"_s);
    EXPECT_TRUE(tab->delegate()->showsCancel(primeira));
    EXPECT_FALSE(tab->delegate()->showsCancel(segunda));

    // Without the cancel right no card offers it, and a press there opens the sale.
    signIn({u"recuperados.historico.visualizar"_s});
    clickCancelOf(0);
    QuarvDialogRoute *detalhe = waitForRoute(u"Venda #5"_s);
    ASSERT_TRUE(detalhe);
    EXPECT_FALSE(tab->delegate()->showsCancel(tab->model()->venda(0)));
    // The second sign-in left the history right alone, so the cancel action and both receipt
    // actions are gone while the closing button stays. The tab was not rebuilt in between: the
    // rights are looked at when the detail is shown.
    EXPECT_FALSE(findButton(detalhe, Texts::kCancelarOperacao));
    EXPECT_FALSE(findButton(detalhe, Texts::kImprimirCupom));
    EXPECT_FALSE(findButton(detalhe, Texts::kVisualizarCupom));
    EXPECT_TRUE(findButton(detalhe, Texts::kFechar));
    EXPECT_EQ(service.count("POST", cancelarPath(5)), 0);
}

TEST_F(ProdutosRecuperadosHistoricoTabTest, CancellingFromTheCardSendsTheAuditFieldsAndReloads) {
    signInWithAllRights();
    open();
    ASSERT_EQ(tab->model()->rowCount(), 2);

    // "Voltar" sends nothing.
    clickCancelOf(0);
    const QString pergunta = recuperadosConfirmarCancelamento(5);
    // The wording is spelled out in full here because the other steps look the dialog up by
    // whatever recuperadosConfirmarCancelamento returns, and would not notice a changed text.
    EXPECT_EQ(pergunta, u"Confirma o cancelamento da venda #5?\n\n"
                        u"O estoque de cada material origem será restituído automaticamente."_s);
    ASSERT_NO_FATAL_FAILURE(answerRoute(pergunta, Texts::kVoltar));
    pumpEvents();
    EXPECT_EQ(service.count("POST", cancelarPath(5)), 0);

    clickCancelOf(0);
    ASSERT_NO_FATAL_FAILURE(answerRoute(pergunta, Texts::kCancelarOperacao));
    ASSERT_TRUE(waitForSnack(u"Operação #5 cancelada. Estoque restituído."_s));
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::success);
    ASSERT_EQ(service.count("POST", cancelarPath(5)), 1);
    const QJsonObject body = service.lastRequest("POST", cancelarPath(5)).json().toObject();
    EXPECT_EQ(body.value("usuario_id").toInteger(), 9);
    EXPECT_EQ(body.value("usuario").toString(), u"joana"_s);
    // The listed sale carries an "observacao" of its own, and it must not slip into the
    // cancellation's body.
    EXPECT_FALSE(body.contains("observacao"));
    EXPECT_FALSE(body.contains("motivo"));

    // One GET came from open, so the second is the reload after the cancellation. Waiting for
    // loading() to end as well makes sure that the model is read after the new answer was applied.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kVendas) == 2 && !tab->loading(); }));
    EXPECT_TRUE(tab->model()->venda(0).cancelada);
    EXPECT_FALSE(tab->delegate()->showsCancel(tab->model()->venda(0)));
    EXPECT_TRUE(tab->lista()->isEnabled());
}

TEST_F(ProdutosRecuperadosHistoricoTabTest, ARefusedCancellationLeavesTheListAndSaysSo) {
    signInWithAllRights();
    open();
    service.refuseNext("POST", cancelarPath(5), 422);
    clickCancelOf(0);
    ASSERT_NO_FATAL_FAILURE(answerRoute(recuperadosConfirmarCancelamento(5), Texts::kCancelarOperacao));
    ASSERT_TRUE(waitForSnack(u"Falha ao cancelar operação #5."_s));
    EXPECT_NE(lastFeedback()->kind, QuarvFeedback::Kind::success);
    // Leaves a reload 60 ms to show up. The count still being 1 then means that a refused
    // cancellation does not read the list again.
    pumpEvents(60ms);
    EXPECT_EQ(service.count("GET", kVendas), 1);
    EXPECT_FALSE(tab->model()->venda(0).cancelada);
    EXPECT_TRUE(tab->lista()->isEnabled());
    EXPECT_TRUE(tab->atualizar()->isEnabled());
}

TEST_F(ProdutosRecuperadosHistoricoTabTest, TheDetailShowsTheItemsAndCancelsTheSaleAsItWasRead) {
    signInWithAllRights();
    open();
    clickCardOf(0);
    // A QPointer turns null when the dialog is deleted. The later wait can therefore accept both
    // endings, deleted or merely hidden, without touching a dead object.
    QPointer<QuarvDialogRoute> detalhe = waitForRoute(u"Venda #5"_s);
    ASSERT_TRUE(detalhe);
    EXPECT_EQ(service.count("GET", detalhePath(5)), 1);
    const QString texto = visibleText(detalhe);
    for (const QString &linha :
         {u"Cliente: Ana Souza"_s, u"Data: 04/03/2025 10:05"_s, u"Total: "_s + brlCurrencyText(12.5),
          u"Usuário: joana"_s, u"Material origem: Cobre mel"_s,
          u"Preço unitário: "_s + brlCurrencyText(10) + u" · Total: "_s + brlCurrencyText(25),
          u"Preço unitário: "_s + brlCurrencyText(40) + u" · Total: "_s + brlCurrencyText(40)}) {
        EXPECT_TRUE(texto.contains(linha)) << linha.toStdString() << "\n" << texto.toStdString();
    }
    EXPECT_FALSE(texto.contains(Texts::kOperacaoCancelada));
    // The second item has no origin material: one such line only.
    EXPECT_EQ(texto.count(Texts::kMaterialOrigem), 1);
    EXPECT_TRUE(findButton(detalhe, Texts::kImprimirCupom));
    EXPECT_TRUE(findButton(detalhe, Texts::kVisualizarCupom));

    clickThroughWindow(findButton(detalhe, Texts::kCancelarOperacao));
    ASSERT_TRUE(waitUntil([&] { return !detalhe || !detalhe->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(answerRoute(recuperadosConfirmarCancelamento(5), Texts::kCancelarOperacao));
    ASSERT_TRUE(waitForSnack(u"Operação #5 cancelada. Estoque restituído."_s));
    EXPECT_EQ(service.count("POST", cancelarPath(5)), 1);
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kVendas) == 2; }));
}

TEST_F(ProdutosRecuperadosHistoricoTabTest, ACancelledSaleWithoutItemsAndAnUnreadableDetail) {
    signInWithAllRights();
    open();
    clickCardOf(1);
    QPointer<QuarvDialogRoute> detalhe = waitForRoute(u"Venda #6"_s);
    ASSERT_TRUE(detalhe);
    const QString texto = visibleText(detalhe);
    EXPECT_TRUE(texto.contains(Texts::kOperacaoCancelada));
    EXPECT_TRUE(texto.contains(u"Sem itens registrados"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Cliente: —"_s));
    // Missing members are not all treated alike: a sale without a client's name keeps its line
    // with a dash, while one without a user's login loses the line altogether.
    EXPECT_FALSE(texto.contains(Texts::kUsuario));
    EXPECT_FALSE(findButton(detalhe, Texts::kCancelarOperacao));
    clickThroughWindow(findButton(detalhe, Texts::kFechar));
    ASSERT_TRUE(waitUntil([&] { return !detalhe || !detalhe->isVisible(); }));

    // A detail the service refuses: a message and nothing else.
    vendas[1].insert("id", 7);
    // The row still holds sale 6 until the list is read again. Without this reload the click below
    // would ask for the detail that the service does answer.
    auto recarga = tab->carregar();
    runTask(std::move(recarga));
    clickCardOf(1);
    ASSERT_TRUE(waitForSnack(u"Não foi possível carregar os detalhes da venda #7."_s));
    pumpEvents(60ms);
    for (QuarvDialogRoute *route : visibleRoutes()) {
        EXPECT_FALSE(routeShows(route, u"Venda #7"_s));
    }
    EXPECT_FALSE(findTopLevelWithText(Texts::kCarregandoDetalhes) &&
                 findTopLevelWithText(Texts::kCarregandoDetalhes)->isVisible());
}

TEST_F(ProdutosRecuperadosHistoricoTabTest, AFailedListShowsTheEmptyTextAndRefreshReadsAgain) {
    signInWithAllRights();
    // Queued before open, because open makes the first request. It covers a single request, so the
    // refresh further down is answered with the two sales.
    service.refuseNext("GET", kVendas, 500);
    open();
    EXPECT_EQ(tab->model()->rowCount(), 0);
    EXPECT_TRUE(tab->vazio()->isVisible());
    EXPECT_EQ(tab->vazio()->text(), u"Nenhuma venda registrada."_s);
    EXPECT_FALSE(tab->errorText());

    clickThroughWindow(tab->atualizar());
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kVendas) == 2 && tab->model()->rowCount() == 2; }));
    EXPECT_FALSE(tab->vazio()->isVisible());
}

TEST_F(ProdutosRecuperadosHistoricoTabTest, TheReceiptPreviewHoldsTheSalesItems) {
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    signInWithAllRights();
    open();
    clickCardOf(0);
    QPointer<QuarvDialogRoute> detalhe = waitForRoute(u"Venda #5"_s);
    ASSERT_TRUE(detalhe);
    clickThroughWindow(findButton(detalhe, Texts::kVisualizarCupom));
    PdfPreviewScreen *preview = nullptr;
    // The preview screen can exist before its document is ready, so the wait asks for both. An
    // empty PDF would otherwise be written to the file and give no text.
    ASSERT_TRUE(waitUntil([&] {
        preview = window->findChild<PdfPreviewScreen *>();
        return preview && !preview->currentPdf().isEmpty();
    }));
    EXPECT_EQ(preview->currentFormat(), CouponFormat::a4);
    EXPECT_FALSE(preview->offersPageFormatSwitch());
    EXPECT_TRUE(findLabel(preview, u"Cupom — venda #5"_s));
    QTemporaryDir dir;
    const QString path = PdfTools::writeFile(dir.path(), u"cupom.pdf"_s, preview->currentPdf());
    const std::optional<QString> pdf = PdfTools::text(path);
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->contains(u"Cobre recuperado"_s)) << pdf->toStdString();
    EXPECT_TRUE(pdf->contains(u"Motor"_s));
    preview->closeScreen();
}

TEST_F(ProdutosRecuperadosHistoricoTabTest, PrintingTheReceiptTellsTheOutcome) {
    signInWithAllRights();
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kPreferredFormatKey, u"a4"_s));
    // Both replacements are put in the scope before the tab is opened, so no real printer and no
    // real picker is reached.
    auto &pdf = putInScope<PdfPrinter, RecordingPdfPrinter>();
    auto &picker = putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
    pdf.available = {{u"Escritorio"_s, u"Escritório"_s, true}};
    open();
    const RecuperadoVenda venda = tab->model()->venda(0);
    struct Case {
        const char *name;
        std::optional<QString> picked;
        std::optional<QString> failure;
        std::optional<QString> message;  // none: nothing is said
    };
    const Case cases[] = {
        {"printed", u"Escritorio"_s, std::nullopt, u"Cupom da venda #5 enviado para impressão."_s},
        {"the picker was closed", std::nullopt, std::nullopt, std::nullopt},
        {"the printer failed", u"Escritorio"_s, u"Impressora sem papel"_s, u"Impressora sem papel"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the success message of the first case would still be there in the second,
        // which expects that nothing was said.
        forgetLastFeedback();
        picker.answer = c.picked;
        pdf.failWith = c.failure;
        // The jobs pile up over the cases, so each one compares with the count at its own start:
        // one more after a print, the same after the picker was closed.
        const qsizetype before = pdf.jobs.size();
        runTask(tab->imprimirCupomVenda(venda));
        if (!c.message) {
            EXPECT_FALSE(lastFeedback());
            EXPECT_EQ(pdf.jobs.size(), before);
            continue;
        }
        ASSERT_TRUE(lastFeedback());
        EXPECT_TRUE(lastFeedback()->message.contains(*c.message)) << lastFeedback()->message.toStdString();
        EXPECT_EQ(lastFeedback()->kind == QuarvFeedback::Kind::success, !c.failure);
        if (!c.failure) {
            ASSERT_EQ(pdf.jobs.size(), before + 1);
            EXPECT_EQ(pdf.jobs.last().printer, u"Escritorio"_s);
        }
    }
}

}  // namespace produtos_recuperados_historico_tab_test
