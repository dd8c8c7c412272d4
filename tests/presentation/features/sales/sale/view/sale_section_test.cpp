// The sale section driven offscreen against the fake service: its lines,
// prices and cancel, and the finalize from "Finalizar" to the receipt on a
// loopback network printer.
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "escpos_loopback_printer.h"
#include "feedback_recorder.h"
#include "recording_pdf_printer.h"
#include "recording_raw_printer.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/storage/key_value_preferences.h"
#include "presentation/features/sales/sale/finalize/widgets/sale_confirm_dialog.h"
#include "presentation/features/sales/sale/view/sale_section.h"
#include "presentation/features/sales/sale/widgets/sale_line_form.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "services/printing/escpos_transport.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kSalesPath = u"/api/sales"_s;

// SetUp() prepares printers, settings and service answers, and a test then changes members such as
// stockWarnings, dropsLeft or printer.resetAfter to choose what goes wrong. Lines mostly enter
// through the controller; sentSales() and sentKeys() show what reached the service.
class SaleSectionTest : public PurchaseTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp() returns from that function alone; the macro makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        raw = &putInScope<RawPrinter, RecordingRawPrinter>();
        // The preferred printer saved below names this entry, so the two have to agree.
        raw->available = {{u"POS80"_s, u"Termica do caixa"_s, false}};
        auto settings = std::make_shared<EscPosNetworkSettings>();
        settings->connectTimeoutMs = 2000;
        settings->settleMs = 50;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
        save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
        // The port is read from the running printer, so the saved setting follows whichever one it
        // listens on.
        save(CouponPreferences::kEscPosPortKey, QString::number(printer.port()));
        save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
        save(CouponPreferences::kPreferredPrinterKey, u"POS80"_s);
        save(CouponPreferences::kOperationsSaleFinalizeReceiptKey, u"imprimir"_s);
        // Every name is a registered client with id 7.
        service.on("GET", u"/api/clients"_s, [](const RecordedRequest &request) {
            // The reply echoes the name searched for, so a lookup finds its client whatever a test
            // calls it. The id 7 comes back as client_id in the sale sent.
            return FakeReply::json(QJsonArray{QJsonObject{{"id", 7}, {"nome", request.query.queryItemValue("q")}}});
        });
        service.on("GET", u"/api/clients/*"_s, FakeReply::json(QJsonObject{{"error", "not found"}}, 404));
        // The handler reads the members at each request, so a test can change them between two
        // attempts.
        service.on("POST", kSalesPath, [this](const RecordedRequest &request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            // This comes before the drop and the order number: a sale short of stock gets the
            // warnings instead of an order until it carries allow_negative_stock.
            if (!stockWarnings.isEmpty() && !body.value("allow_negative_stock").toBool()) {
                return FakeReply::json(QJsonObject{{"requires_confirmation", true}, {"warnings", stockWarnings}});
            }
            // The count includes the request being answered, so the first POST gives order 41.
            // Requests answered with warnings count too: a sale accepted on its second POST is
            // order 42.
            FakeReply reply = FakeReply::json(QJsonObject{{"orderNumber", 40 + service.count("POST", kSalesPath)},
                                                          {"total", 80.0},
                                                          {"itemCount", 1},
                                                          {"type", "sale"}});
            // A dropped reply has still been counted and recorded, as with a sale that was stored
            // while its answer got lost.
            if (dropsLeft > 0) {
                --dropsLeft;
                reply.dropConnection = true;
            }
            return reply;
        });
    }

    // Waits for the write to end, so the setting is stored before a section or a receipt reads it.
    static void save(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

    // Takes the host's size, so a test that needs another window size resizes the host first.
    // Tests that depend on stored preferences also write them before this call.
    SaleSection *makeSection() {
        auto *section = new SaleSection(controller.get(), nullptr, &host);
        section->resize(host.size());
        section->show();
        pumpEvents();
        return section;
    }

    // The answer the confirmation gives, without its dialog.
    static SaleFinalizeHooks answering(SaleConfirmResult answer) {
        SaleFinalizeHooks hooks;
        // The answer is captured by value and given on each call, so two attempts under the same
        // hooks carry the same date, term and days.
        hooks.confirm = [answer](QWidget *, SalesState, SaleReceiptChoice) -> QCoro::Task<std::optional<SaleConfirmResult>> {
            co_return answer;
        };
        return hooks;
    }

    static SaleConfirmResult printing() {
        return {.saleDateTime = QDateTime::currentDateTime(), .receiptAction = SaleReceiptAction::print};
    }

    // A failed assertion here returns from press() alone and the calling test goes on, so the
    // message names the missing route or button.
    static void press(const QString &message, const QString &button) {
        QuarvDialogRoute *route = waitForRoute(message);
        ASSERT_TRUE(route) << message.toStdString();
        QAbstractButton *pressed = findButton(route, button);
        ASSERT_TRUE(pressed) << button.toStdString();
        click(pressed);
    }

    // Holds each POST in order of arrival, including those answered with warnings or dropped.
    QList<QJsonObject> sentSales() const {
        QList<QJsonObject> sales;
        for (const RecordedRequest &request : service.requestsTo("POST", kSalesPath)) {
            sales.append(QJsonDocument::fromJson(request.body).object());
        }
        return sales;
    }

    // Walks the same requests as sentSales(), so an index means the same submission in both lists.
    QList<QByteArray> sentKeys() const {
        QList<QByteArray> keys;
        for (const RecordedRequest &request : service.requestsTo("POST", kSalesPath)) {
            keys.append(request.header("Idempotency-Key"));
        }
        return keys;
    }

    // Added to failed waits to show which message came up instead; "(none)" stands for no message
    // so far.
    static std::string lastMessage() {
        return lastFeedback() ? lastFeedback()->message.toStdString() : std::string("(none)");
    }

    LoopbackEscPosPrinter printer;
    // Set in SetUp() and kept so that a test can change the list of printers.
    RecordingRawPrinter *raw = nullptr;
    // Empty means there is stock enough and the service takes the sale at once.
    QJsonArray stockWarnings;
    // Goes down by one with each dropped reply; at 0 the answers arrive again.
    int dropsLeft = 0;
};

// ----- lines -----

TEST_F(SaleSectionTest, ALineBelowCostAsksAndCorrectingThePriceAddsNothing) {
    SaleSection *section = makeSection();
    SaleLineForm *form = section->form();
    form->applyMaterial(material(u"Cobre"_s));  // cost: its purchase price, 30
    form->quantityEdit()->setText(u"2"_s);
    form->unitPriceField()->setText(u"29,99"_s);
    // 29,99 is a cent under the cost of 30, enough to raise the question that press() answers.
    form->submit();
    press(u"Venda abaixo do custo médio"_s, u"Corrigir preço"_s);
    // Lets the declined submission run to its end, so a line added late would still be noticed
    // below.
    pumpEvents();
    EXPECT_TRUE(controller->state().sales.isEmpty());
    EXPECT_EQ(form->unitPriceField()->text(), u"29,99"_s) << "the form keeps what was typed";

    // The form kept its contents, so the same values are submitted again and this time go through.
    form->submit();
    press(u"Venda abaixo do custo médio"_s, u"Continuar com prejuízo"_s);
    ASSERT_TRUE(waitUntil([&] { return controller->state().sales.size() == 1; }));
    EXPECT_DOUBLE_EQ(controller->state().sales.at(0).unitPrice, 29.99);
    EXPECT_TRUE(form->currentMaterialText().isEmpty());

    // Within a ten-thousandth of the cost nothing is asked.
    form->applyMaterial(material(u"Cobre"_s));
    form->quantityEdit()->setText(u"1"_s);
    form->unitPriceField()->setText(u"29,99995"_s);
    // The gap is 30 - 29,99995 = 0,00005, half of what is tolerated. The check is called directly
    // and has to finish by itself, as nobody would answer a dialog here.
    const bool allowed = runTask(section->confirmSaleBelowCostIfNeeded(material(u"Cobre"_s), 29.99995));
    EXPECT_TRUE(allowed);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(SaleSectionTest, AnUnknownMaterialIsRefusedAndTheRowsShowProfit) {
    SaleSection *section = makeSection();
    SaleLineForm *form = section->form();
    // The name is typed into the line edit without applyMaterial(), so the form has to look it up
    // itself, and the fixture has no such material.
    form->materialField()->lineEdit()->setText(u"Ouro"_s);
    form->quantityEdit()->setText(u"1"_s);
    form->unitPriceField()->setText(u"0"_s);
    form->submit();
    ASSERT_TRUE(waitForSnack(u"Selecione um material valido da lista antes de salvar."_s));
    EXPECT_TRUE(controller->state().sales.isEmpty());

    // The numbers are the material's id, the quantity and the unit price: 4 units at 8.
    controller->addSaleLine(u"Alumínio"_s, 2, 4, 8, {.pularCapturaDvr = true});
    pumpEvents();
    ASSERT_EQ(section->linesTable()->rows().size(), 1);
    // (8 - 5) x 4 over the purchase price.
    EXPECT_EQ(section->linesTable()->rows().at(0).profitText, u"R$\u00A012,00"_s);
    EXPECT_TRUE(section->finalizeButton()->isEnabled());
}

TEST_F(SaleSectionTest, EveryLineShowsItsProfitOnceAndWholeOnAYardsScreen) {
    // The window of a 1366x768 screen: the section's right column holds the lines.
    host.resize(1366, 768);
    // Made after the resize because makeSection() copies the host's size; in the other order the
    // lines would be laid out for the default window.
    SaleSection *section = makeSection();
    // (64,89 - 30) x 2 over the purchase price; a long name and a big amount beside it.
    controller->addSaleLine(u"Cobre"_s, 1, 2, 64.89, {.pularCapturaDvr = true});
    // The profit is (1005 - 5) x 1234,5 = 1.234.500,00 and the total 1234,5 x 1005 = 1.240.672,50,
    // long enough to be cut off if the column were too narrow.
    controller->addSaleLine(u"Alumínio"_s, 2, 1234.5, 1005, {.pularCapturaDvr = true});
    pumpEvents();
    LinesTable *table = section->linesTable();
    ASSERT_EQ(table->rows().size(), 2);
    ASSERT_TRUE(waitUntil([table] { return table->listView()->isVisible(); }));
    const struct {
        int row;
        QString profit;
        QString total;
    } expected[] = {
        {0, u"Lucro: R$\u00A069,78"_s, u"Total: R$\u00A0129,78"_s},
        {1, u"Lucro: R$\u00A01.234.500,00"_s, u"Total: R$\u00A01.240.672,50"_s},
    };
    for (const auto &e : expected) {
        const QStringList shown = table->shownTexts(e.row);
        EXPECT_TRUE(shown.contains(e.profit)) << shown.join(u" | "_s).toStdString();
        EXPECT_TRUE(shown.contains(e.total)) << shown.join(u" | "_s).toStdString();
        // The row's texts are joined before counting, so a second profit label in another text of
        // the same row is caught too.
        EXPECT_EQ(shown.join(u'\n').count(u"Lucro:"_s), 1) << shown.join(u" | "_s).toStdString();
    }
}

TEST_F(SaleSectionTest, AnswerForATablePriceAfterTheOperatorTypedLeavesTheTypedPrice) {
    // Held before the material is chosen, so the answer cannot arrive until the test has typed its
    // own price.
    service.hold(u"/api/price-tables/resolve"_s);
    service.on("GET", u"/api/price-tables/resolve"_s, FakeReply::json(QJsonObject{{"salePrice", 41.5}}));
    controller->selectClient(u"Metal Sul"_s);
    SaleSection *section = makeSection();
    SaleLineForm *form = section->form();
    form->applyMaterial(material(u"Cobre"_s));
    // Typing starts only once the request is out; otherwise the late answer this test is about
    // might never come.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/price-tables/resolve"_s) == 1; }));
    EXPECT_EQ(service.requestsTo("GET", u"/api/price-tables/resolve"_s).last().query.queryItemValue("table"),
              u"Especial"_s)
        << "the client's sale table";
    form->unitPriceField()->setText(u"12,00"_s);
    service.release(u"/api/price-tables/resolve"_s);
    // An answer that must change nothing leaves no sign to wait for, so it gets a fixed time to
    // arrive.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(form->unitPriceField()->text(), u"12,00"_s);

    // Unanswered meanwhile, the price of the material asked for arrives.
    form->applyMaterial(material(u"Alumínio"_s));
    // Choosing another material starts afresh: the 12,00 typed for the first one does not keep the
    // new price out, and 41.5 is shown as 41,50.
    ASSERT_TRUE(waitUntil([&] { return form->unitPriceField()->text() == u"41,50"_s; }));
}

TEST_F(SaleSectionTest, CancelEndsOnlyTheSale) {
    KeyValuePreferences::instance().setString(SaleSection::kBalanceiroCodigoKey, u"AB12C"_s);
    // The lookup of the code fails, yet the code stays linked to the sale until the cancel.
    service.on("GET", u"/api/balanceiro/operacao/*"_s, FakeReply::json(QJsonObject{{"error", "fora"}}, 500));
    controller->selectSupplier(u"Ferro Velho"_s);
    // The purchase side is filled as well, so that clearing too much would show.
    controller->addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
    controller->selectClient(u"Ana"_s);
    controller->addSaleLine(u"Alumínio"_s, 2, 4, 8, {.pularCapturaDvr = true});
    SaleSection *section = makeSection();
    // The stored code is linked some time after the section is built. Cancelling earlier would
    // leave the last two checks with nothing to prove.
    ASSERT_TRUE(waitUntil([&] { return section->codigoBalanceiroVinculado() == u"AB12C"_s; }));

    // Spawned because the cancel waits on its question, which the next line answers; running it to
    // its end here would block.
    spawn(section->cancelSale());
    press(u"Deseja cancelar a venda e limpar todos os campos?"_s, u"Sim"_s);
    ASSERT_TRUE(waitForSnack(u"Venda cancelada."_s));
    const SalesState &state = controller->state();
    EXPECT_TRUE(state.sales.isEmpty());
    EXPECT_FALSE(state.selectedClient);
    ASSERT_EQ(state.purchases.size(), 1) << "the purchase being entered stays";
    EXPECT_EQ(state.selectedSupplier, u"Ferro Velho"_s);
    EXPECT_FALSE(section->codigoBalanceiroVinculado());
    // The link is dropped from the preferences too; otherwise the next section would pick the code
    // up again.
    EXPECT_FALSE(KeyValuePreferences::instance().getString(SaleSection::kBalanceiroCodigoKey));
}

// ----- finalizing -----

TEST_F(SaleSectionTest, ASaleGoesOutOnceWithItsTermAndItsReceiptIsPrinted) {
    // Stored in small letters, while the sale has to send it as "AB12C".
    KeyValuePreferences::instance().setString(SaleSection::kBalanceiroCodigoKey, u"ab12c"_s);
    service.on("GET", u"/api/balanceiro/operacao/*"_s, FakeReply::json(QJsonObject{{"error", "fora"}}, 500));
    controller->selectClient(u"Ana"_s);
    controller->addSaleLine(u"Cobre"_s, 1, 2, 40, {.pularCapturaDvr = true});
    SaleSection *section = makeSection();
    ASSERT_TRUE(waitUntil([&] { return section->codigoBalanceiroVinculado().has_value(); }));

    // A double click on "Finalizar".
    clickThroughWindow(section->finalizeButton());
    // The second click comes before the first finalize has ended and must not start another; the
    // single POST counted below proves it.
    clickThroughWindow(section->finalizeButton());
    QuarvDialogRoute *dialog = waitForRoute(kSaleConfirmTitle);
    ASSERT_TRUE(dialog);
    auto *panel = dialog->findChild<SaleConfirmPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(findWidgetWithText(dialog, u"Comprovante"_s)) << "the setting prints without asking";
    click(panel->termBox());
    ASSERT_TRUE(panel->values().dueDate);
    // The expected date is read from the panel while the dialog is still open, not worked out
    // again, so it is the very date that gets confirmed.
    const QDate due = panel->values().dueDate->date();
    click(findButton(dialog, u"Confirmar"_s));

    // A closed connection means the printer's side is finished, so its bytes can be checked below.
    ASSERT_TRUE(waitUntil([&] { return printer.closed() >= 1; })) << lastMessage();
    ASSERT_TRUE(waitForSnack(u"Venda registrada com sucesso (pedido 41). Comprovante enviado para impressão."_s))
        << lastMessage();
    ASSERT_EQ(service.count("POST", kSalesPath), 1);
    const QJsonObject sent = sentSales().first();
    EXPECT_FALSE(sentKeys().first().isEmpty());
    EXPECT_EQ(sent.value("client_id").toInteger(), 7);
    // The default is true, so a body without the field fails the check just as a wrong value
    // would.
    EXPECT_FALSE(sent.value("is_permuta").toBool(true));
    EXPECT_EQ(sent.value("balanceiro_codigo").toString(), u"AB12C"_s);
    EXPECT_EQ(sent.value("data_vencimento").toString(), due.toString(u"yyyy-MM-dd"_s));
    EXPECT_TRUE(sent.contains("due_date"));
    ASSERT_EQ(sent.value("items").toArray().size(), 1);
    EXPECT_TRUE(printer.received().contains("41")) << "the receipt names the order";
    EXPECT_TRUE(controller->state().sales.isEmpty());
    EXPECT_FALSE(controller->state().selectedClient);
    EXPECT_FALSE(section->codigoBalanceiroVinculado());
    EXPECT_FALSE(section->isFinalizing());
}

TEST_F(SaleSectionTest, ADroppedAnswerAndARetryCarryTheSameKey) {
    // Stored by the service, but no answer arrives however often it is sent.
    dropsLeft = 1000;
    controller->selectClient(u"Ana"_s);
    controller->addSaleLine(u"Cobre"_s, 1, 2, 40, {.pularCapturaDvr = true});
    SaleSection *section = makeSection();
    section->setFinalizeHooks(answering({.saleDateTime = QDateTime::currentDateTime(),
                                         .receiptAction = SaleReceiptAction::none}));
    // "Finalizar" pressed as a person does.
    scrollIntoView(section->finalizeButton());
    // Sent to the window at the button's place, which is why the button is scrolled into view
    // first.
    clickThroughWindow(section->finalizeButton());
    // No answer is no refusal: the sale may be stored, and "Pedidos" tells.
    ASSERT_TRUE(waitForSnack(u"O serviço não conseguiu registrar a venda agora. Tente novamente. Se a venda ja tiver "
                             u"sido gravada, confira em Pedidos antes de tentar de novo."_s))
        << lastMessage();
    ASSERT_TRUE(waitUntil([&] { return !section->isFinalizing(); }));
    // Read after the finalize has ended, so no further send is on its way. The client may send
    // more than once by itself, so the number is not fixed.
    const int unanswered = service.count("POST", kSalesPath);
    ASSERT_GE(unanswered, 1);
    EXPECT_EQ(controller->state().sales.size(), 1) << "no answer: the lines stay";
    EXPECT_TRUE(section->canFinalize());

    dropsLeft = 0;
    // The lines, client and hooks are unchanged, so this is the same sale and has to keep its key;
    // a service that knows the key can then avoid storing it twice.
    runTask(section->attemptFinalizeSale());
    ASSERT_TRUE(waitUntil([&] { return controller->state().sales.isEmpty(); })) << lastMessage();
    ASSERT_TRUE(lastFeedback());
    // The order number is 40 plus the number of sends, which varies here, so just the start of the
    // message is compared.
    EXPECT_TRUE(lastFeedback()->message.startsWith(u"Venda registrada com sucesso (pedido "_s)) << lastMessage();
    const QList<QByteArray> keys = sentKeys();
    ASSERT_EQ(keys.size(), unanswered + 1);
    for (const QByteArray &key : keys) {
        EXPECT_EQ(key, keys.first());
    }
}

TEST_F(SaleSectionTest, ALineTheClientRefusesIsNamedInsteadOfTheGenericFailure) {
    controller->selectClient(u"Ana"_s);
    controller->addSaleLine(u"Cobre"_s, 1, 2, 40, {.pularCapturaDvr = true});
    // The quantity is 0. The controller takes the line as it is, so the check has to come when the
    // sale is finalized.
    controller->addSaleLine(u"Fio de cobre limpo"_s, 9, 0, 41, {.pularCapturaDvr = true});
    SaleSection *section = makeSection();
    section->setFinalizeHooks(answering({.saleDateTime = QDateTime::currentDateTime(),
                                         .receiptAction = SaleReceiptAction::none}));
    ASSERT_EQ(controller->state().sales.size(), 2);
    scrollIntoView(section->finalizeButton());
    clickThroughWindow(section->finalizeButton());
    ASSERT_TRUE(waitForSnack(u"Quantidade invalida na venda para Fio de cobre limpo."_s)) << lastMessage();
    ASSERT_TRUE(waitUntil([&] { return !section->isFinalizing(); }));
    // One bad line holds back the whole sale, the good copper line included.
    EXPECT_EQ(service.count("POST", kSalesPath), 0) << "nothing is sent";
    EXPECT_EQ(controller->state().sales.size(), 2) << "the lines stay to be mended";
    EXPECT_TRUE(section->canFinalize());
}

TEST_F(SaleSectionTest, TooLittleStockOffersANegativeSaleUnderANewKeyOrTheInventory) {
    // Stays set for the whole test; the second attempt gets past it by its permission, not by new
    // stock.
    stockWarnings = QJsonArray{QJsonObject{{"material", "Cobre"}, {"missing", 3.5}}};
    controller->selectClient(u"Ana"_s);
    controller->addSaleLine(u"Cobre"_s, 1, 5, 40, {.pularCapturaDvr = true});
    SaleSection *section = makeSection();
    section->setFinalizeHooks(answering({.saleDateTime = QDateTime::currentDateTime(),
                                         .receiptAction = SaleReceiptAction::none}));

    // "Adicionar entrada antes": nothing stored, the lines stay.
    spawn(section->attemptFinalizeSale());
    QuarvDialogRoute *stock = waitForRoute(u"Estoque insuficiente"_s);
    ASSERT_TRUE(stock);
    EXPECT_TRUE(routeShows(stock, u"- Cobre: falta 3,50"_s));
    click(findButton(stock, u"Adicionar entrada antes"_s));
    ASSERT_TRUE(waitForSnack(
        u"Venda cancelada. Abra a tela de Estoque para registrar a entrada e finalize novamente."_s));
    EXPECT_EQ(controller->state().sales.size(), 1);
    // The next attempt has to wait for this one to end, or it would be ignored like the second
    // click of a double click.
    ASSERT_TRUE(waitUntil([&] { return !section->isFinalizing(); }));

    // "Vender mesmo assim": a second submission, allowed below zero, new key.
    spawn(section->attemptFinalizeSale());
    press(u"Estoque insuficiente"_s, u"Vender mesmo assim"_s);
    // Order 43 because three requests were made: the first attempt, the second attempt and its
    // repeat with the permission.
    ASSERT_TRUE(waitForSnack(u"Venda registrada com sucesso (pedido 43). Estoque pode ter ficado negativo para os "
                             u"materiais sem saldo."_s))
        << lastMessage();
    const QList<QJsonObject> sales = sentSales();
    ASSERT_EQ(sales.size(), 3);
    // The field is left out, not sent as false, until the operator has agreed.
    EXPECT_FALSE(sales.at(1).contains("allow_negative_stock"));
    EXPECT_TRUE(sales.at(2).value("allow_negative_stock").toBool());
    const QList<QByteArray> keys = sentKeys();
    // The permission changes what is asked for. Under the old key a service that remembers keys
    // could repeat its warning instead of storing the sale.
    EXPECT_NE(keys.at(2), keys.at(1));
    EXPECT_TRUE(controller->state().sales.isEmpty());
}

TEST_F(SaleSectionTest, AFailingPrinterAfterAStoredSaleSaysSoAndSendsNothingMore) {
    // The printer drops the connection as soon as the receipt starts.
    printer.resetAfter = 1;
    controller->selectClient(u"Ana"_s);
    controller->addSaleLine(u"Cobre"_s, 1, 2, 40, {.pularCapturaDvr = true});
    SaleSection *section = makeSection();
    section->setFinalizeHooks(answering(printing()));
    // With the hooks in place no dialog opens, so the attempt runs to its end, failed receipt
    // included.
    runTask(section->attemptFinalizeSale());
    ASSERT_TRUE(lastFeedback());
    EXPECT_TRUE(lastFeedback()->message.startsWith(u"Venda registrada (pedido 41), mas o cupom falhou: "_s))
        << lastMessage();
    EXPECT_EQ(service.count("POST", kSalesPath), 1);
    // The sale is stored, so its lines go in spite of the printer; left in place they could be
    // sold a second time.
    EXPECT_TRUE(controller->state().sales.isEmpty());
    EXPECT_TRUE(section->form()->currentMaterialText().isEmpty());
}

TEST_F(SaleSectionTest, TheNegativeStockRetryOfAnExchangeSaleSendsTheSameBodyWithItsDays) {
    stockWarnings = QJsonArray{QJsonObject{{"material", "Cobre"}, {"missing", 1.0}}};
    controller->selectClient(u"Ana"_s);
    controller->addSaleLine(u"Cobre"_s, 1, 5, 40, {.pularCapturaDvr = true});
    SaleSection *section = makeSection();
    // Taken once, so that the sale's date and the due date seven days later start from the same
    // moment.
    const QDateTime now = QDateTime::currentDateTime();
    section->setFinalizeHooks(answering({.saleDateTime = now,
                                         .isPermuta = true,
                                         .receiptAction = SaleReceiptAction::none,
                                         .dueDate = now.date().addDays(7),
                                         .permutaDays = 7}));
    spawn(section->attemptFinalizeSale());
    press(u"Estoque insuficiente"_s, u"Vender mesmo assim"_s);
    ASSERT_TRUE(waitUntil([&] { return controller->state().sales.isEmpty(); })) << lastMessage();

    // The list is changed below to take out the fields that may differ, so it is a copy of what
    // was sent.
    QList<QJsonObject> sales = sentSales();
    ASSERT_EQ(sales.size(), 2);
    EXPECT_EQ(sales.at(0).value("prazo_dias").toInt(), 7);
    EXPECT_EQ(sales.at(1).value("prazo_dias").toInt(), 7);
    EXPECT_TRUE(sales.at(1).value("allow_negative_stock").toBool());
    // Apart from the permission and its own request, the retry is the same sale.
    for (QJsonObject &sale : sales) {
        sale.remove("allow_negative_stock");
        sale.remove("requestId");
    }
    // Comparing whole bodies also catches a field that the retry loses or adds, beyond the days
    // checked above.
    EXPECT_EQ(sales.at(1), sales.at(0));
}

// What the message says of the receipt once the sale is stored, on the normal
// path and after "Vender mesmo assim": sent, failed, or never printed.
enum class SaleReceiptOutcome { sent, failed, pickerClosed };

struct SaleReceiptCase {
    const char *name;
    bool negativeStock;
    SaleReceiptOutcome outcome;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test beside the fixture's own.
class SaleReceiptOutcomeTest : public SaleSectionTest, public ::testing::WithParamInterface<SaleReceiptCase> {};

TEST_P(SaleReceiptOutcomeTest, TheMessageTellsWhatBecameOfTheReceipt) {
    const SaleReceiptCase &c = GetParam();
    // Both pointers stay null except for pickerClosed, and the checks below use them in that
    // branch alone.
    ScriptedPdfPrinterPicker *picker = nullptr;
    RecordingPdfPrinter *pdf = nullptr;
    // The printers and settings are arranged before the section is made and the sale starts, so
    // the receipt step meets them in place.
    switch (c.outcome) {
    case SaleReceiptOutcome::sent:
        break;
    case SaleReceiptOutcome::failed:
        // The printer drops the connection as soon as the receipt starts.
        printer.resetAfter = 1;
        break;
    case SaleReceiptOutcome::pickerClosed:
        // An A4 receipt with no saved printer asks for one; the picker is closed.
        raw->available.clear();
        pdf = &putInScope<PdfPrinter, RecordingPdfPrinter>();
        pdf->available = {{u"Escritorio"_s, u"Escritório"_s, true}};
        picker = &putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
        save(CouponPreferences::kPreferredFormatKey, u"a4"_s);
        break;
    }
    if (c.negativeStock) {
        stockWarnings = QJsonArray{QJsonObject{{"material", "Cobre"}, {"missing", 1.0}}};
    }
    controller->selectClient(u"Ana"_s);
    controller->addSaleLine(u"Cobre"_s, 1, 2, 40, {.pularCapturaDvr = true});
    SaleSection *section = makeSection();
    section->setFinalizeHooks(answering(printing()));
    spawn(section->attemptFinalizeSale());
    if (c.negativeStock) {
        press(u"Estoque insuficiente"_s, u"Vender mesmo assim"_s);
    }
    ASSERT_TRUE(waitUntil([&] { return controller->state().sales.isEmpty(); })) << lastMessage();
    // The emptied list shows that the sale is stored, not that the receipt step is over. The
    // message is read once the whole finalize has ended.
    ASSERT_TRUE(waitUntil([&] { return !section->isFinalizing(); }));
    ASSERT_TRUE(lastFeedback());
    const QString message = lastFeedback()->message;

    // With too little stock the first POST is answered with warnings and the second stores the
    // sale, hence 42 instead of 41.
    const QString order = c.negativeStock ? u"42"_s : u"41"_s;
    const QString stored = c.negativeStock ? u"Venda registrada com sucesso (pedido 42). Estoque pode ter ficado "
                                             u"negativo para os materiais sem saldo."_s
                                           : u"Venda registrada com sucesso (pedido 41)."_s;
    switch (c.outcome) {
    case SaleReceiptOutcome::sent:
        EXPECT_EQ(message, stored + u" Comprovante enviado para impressão."_s);
        // The bytes may reach the printer a little after the message is shown, so the order number
        // is waited for.
        EXPECT_TRUE(waitUntil([&] { return printer.received().contains(order.toUtf8()); }));
        break;
    case SaleReceiptOutcome::failed:
        EXPECT_TRUE(message.startsWith(u"Venda registrada (pedido "_s + order + u"), mas o cupom falhou: "_s))
            << message.toStdString();
        // Longer than the fixed part means a cause follows. Both order numbers have two digits, so
        // one length serves for 41 and 42.
        EXPECT_GT(message.size(), u"Venda registrada (pedido 41), mas o cupom falhou: "_s.size()) << "with its cause";
        break;
    case SaleReceiptOutcome::pickerClosed:
        EXPECT_EQ(message, stored + u" Impressão cancelada."_s);
        // The picker was offered once and, when closed, neither came back nor let a job through.
        EXPECT_EQ(picker->shown.size(), 1);
        EXPECT_TRUE(pdf->jobs.isEmpty());
        break;
    }
    // Whatever the outcome, a receipt that was not sent must never be reported as sent.
    EXPECT_FALSE(message.contains(u"Comprovante enviado"_s) && c.outcome != SaleReceiptOutcome::sent);
}

// The three outcomes on both paths make six cases, so neither path can word its message
// differently unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SaleReceiptOutcomeTest,
    ::testing::Values(SaleReceiptCase{"NormalSent", false, SaleReceiptOutcome::sent},
                      SaleReceiptCase{"NormalFailed", false, SaleReceiptOutcome::failed},
                      SaleReceiptCase{"NormalPickerClosed", false, SaleReceiptOutcome::pickerClosed},
                      SaleReceiptCase{"NegativeStockSent", true, SaleReceiptOutcome::sent},
                      SaleReceiptCase{"NegativeStockFailed", true, SaleReceiptOutcome::failed},
                      SaleReceiptCase{"NegativeStockPickerClosed", true, SaleReceiptOutcome::pickerClosed}),
    [](const ::testing::TestParamInfo<SaleReceiptCase> &info) { return std::string(info.param.name); });

TEST_F(SaleSectionTest, APriceDivergenceAndTheMixWarningCanStopTheSale) {
    controller->selectSupplier(u"Ferro Velho"_s);
    controller->selectClient(u"Ana"_s);
    // At 40 the same line is finalized without a price question in the other tests; one cent more
    // raises it. The supplier selected above brings the other warning.
    controller->addSaleLine(u"Cobre"_s, 1, 2, 40.01, {.pularCapturaDvr = true});
    SaleSection *section = makeSection();
    section->setFinalizeHooks(answering(printing()));

    // The two questions come one after the other, the mix first. Going on from it does not skip
    // the price question, where the sale is then stopped.
    spawn(section->attemptFinalizeSale());
    QuarvDialogRoute *mix = waitForRoute(u"Cliente e fornecedor diferentes"_s);
    ASSERT_TRUE(mix);
    EXPECT_TRUE(routeShows(mix, u"Há um fornecedor selecionado no fluxo de compras: \"Ferro Velho\". Deseja "
                                u"continuar a venda para o cliente \"Ana\"?"_s));
    click(findButton(mix, u"Continuar"_s));
    press(u"Divergência de preço na venda"_s, u"Cancelar"_s);
    ASSERT_TRUE(waitUntil([&] { return !section->isFinalizing(); }));
    // Both questions come before the sale is sent, so cancelling leaves nothing to undo and the
    // line is still there.
    EXPECT_EQ(service.count("POST", kSalesPath), 0);
    EXPECT_EQ(controller->state().sales.size(), 1);
}

TEST_F(SaleSectionTest, TheChecklistIsAskedForFourLinesWithAClientOnly) {
    runTask(SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(true));
    controller->selectClient(u"Ana"_s);
    for (int i = 0; i < 4; ++i) {
        controller->addSaleLine(u"Cobre"_s, 1, 1, 40, {.pularCapturaDvr = true});
    }
    SaleSection *section = makeSection();
    // The setting reaches the section some time after it is built; an attempt made earlier could
    // go through without the checklist.
    ASSERT_TRUE(waitUntil([&] { return section->finalizeChecklistEnabled(); }));
    section->setFinalizeHooks(answering(printing()));
    spawn(section->attemptFinalizeSale());
    QuarvDialogRoute *checklist = waitForRoute(u"Checklist de conferência - Venda"_s);
    ASSERT_TRUE(checklist);
    // Escape counts as a refusal, so the sale stops here as if it had been cancelled.
    pressEscape(checklist);
    ASSERT_TRUE(waitForSnack(u"Finalização cancelada na etapa de conferência."_s));
    EXPECT_EQ(service.count("POST", kSalesPath), 0);

    // Takes the sale from four lines to three, which is below the number that calls for the
    // checklist.
    controller->removeSaleLine(controller->state().sales.first().id);
    ASSERT_TRUE(waitUntil([&] { return !section->isFinalizing(); }));
    runTask(section->attemptFinalizeSale());
    EXPECT_EQ(service.count("POST", kSalesPath), 1) << "three lines go without the checklist";
}

}  // namespace

namespace {

TEST_F(SaleSectionTest, TheSameSaleAfterACancelIsANewDecision) {
    // Replaces the answer from SetUp(): each send now fails, so the lines stay in the state and
    // can be copied below.
    service.on("POST", kSalesPath, FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    controller->selectClient(u"Ana"_s);
    controller->addSaleLine(u"Cobre"_s, 1, 2, 40, {.pularCapturaDvr = true});
    const QDateTime now = QDateTime::currentDateTime();
    // The controller is called directly, and both calls use the same date, so the cancel between
    // them is what sets the two attempts apart.
    EXPECT_ANY_THROW(runTask(controller->finalizeSale(std::nullopt, now, std::nullopt, false, std::nullopt)));

    // The very same lines after the cancel (as a draft would bring them back).
    const QList<SaleLine> lines = controller->state().sales;
    controller->cancelSaleFlow();
    EXPECT_TRUE(controller->state().sales.isEmpty());
    controller->selectClient(u"Ana"_s);
    // The saved lines are put back whole, ids included; adding them again would not prove that the
    // cancel alone changes the key.
    controller->setState(controller->state().copyWith({.sales = lines}));
    EXPECT_ANY_THROW(runTask(controller->finalizeSale(std::nullopt, now, std::nullopt, false, std::nullopt)));

    const QList<QByteArray> keys = sentKeys();
    // The client may send more than once per attempt, so at least two are expected; the first key
    // belongs to the first attempt and the last to the second.
    ASSERT_GE(keys.size(), 2);
    // The opposite of a plain retry, which keeps its key: after a cancel, the same content is a
    // sale of its own.
    EXPECT_NE(keys.first(), keys.last());
}

}  // namespace
