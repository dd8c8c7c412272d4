// The whole purchase finalize, from the section's button to the order and its
// receipt: the real finalize dialog driven with clicks, the registration gate,
// the submission against the fake service and the receipt on a loopback
// network printer.
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "escpos_loopback_printer.h"
#include "feedback_recorder.h"
#include "recording_raw_printer.h"
#include "routed_window.h"
#include "scripted_date_picker.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/features/receipts/widgets/coupon_receipt_preview_widget.h"
#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/purchase/finalize/widgets/incomplete_payee_confirmation.h"
#include "presentation/features/sales/purchase/finalize/widgets/pix_cadastro_gate.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_finalize_dialog_hook.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_finalize_flow.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_pix_key_dialog.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/widgets/dialog/route_end_watcher.h"
#include "services/printing/escpos_transport.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>

#include <qcoro/qcorosignal.h>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kEndToEndOrdersPath = u"/api/orders"_s;

// Document and phone are both filled in, so the question about incomplete payees stays out of the
// way. Tests that want it clear those two fields.
PixInfo preselectedPayee(qint64 id) {
    PixInfo info;
    info.payeeId = id;
    info.name = u"Ana Souza"_s;
    info.type = pix_type_label::cpf;
    info.key = u"529.982.247-25"_s;
    info.cpfCnpj = u"529.982.247-25"_s;
    info.phone = u"(11) 98888-7777"_s;
    return info;
}

// "Alterar" answers the time it is given (the day comes from the scripted
// date picker).
class EndToEndTimePicker final : public FinalizeDateTimePicker {
public:
    QCoro::Task<std::optional<QTime>> pickTime(QWidget *, QTime) override {
        std::optional<QTime> answer = time;
        co_return answer;
    }
    // Read at each call, so a test can set another time between two openings of the dialog.
    std::optional<QTime> time;
};

// Stands in for the payee's detail sheet: stays open until the test saves.
class EndToEndHeldSheet final : public PayeeDetailSheetLauncher {
public:
    QCoro::Task<> show(QWidget *context, PayeeDetailSheetRequest) override {
        screen = qobject_cast<PaymentUserManagementScreen *>(context);
        ++opened;
        // The caller stays suspended here until the test fires the watcher, which keeps the
        // management screen open for as long as the test needs to look at it.
        co_await qCoro(&saved, &RouteEndWatcher::ended);
    }
    // The screen is destroyed when it closes; the guarded pointer then turns null instead of
    // dangling.
    QPointer<PaymentUserManagementScreen> screen;
    int opened = 0;
    RouteEndWatcher saved;
};

class PurchaseFinalizeEndToEndTest : public PurchaseTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        raw = &putInScope<RawPrinter, RecordingRawPrinter>();
        // The name has to match the preferred printer saved below.
        raw->available = {{u"POS80"_s, u"Termica do caixa"_s, false}};
        auto settings = std::make_shared<EscPosNetworkSettings>();
        settings->connectTimeoutMs = 2000;
        settings->settleMs = 50;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
        save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
        // The loopback printer is a member, so it already has its port when the set-up runs.
        // Preferences are stored as text, hence the conversion.
        save(CouponPreferences::kEscPosPortKey, QString::number(printer.port()));
        save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
        save(CouponPreferences::kPreferredPrinterKey, u"POS80"_s);
        service.on("POST", kEndToEndOrdersPath, [this](const RecordedRequest &) {
            // The request being answered is already counted, so the first order is 701. Lost
            // attempts use up numbers too: after three of them the next order is 704.
            FakeReply reply = FakeReply::json(QJsonObject{{"orderNumber", 700 + service.count("POST", kEndToEndOrdersPath)},
                                                          {"total", 300.0},
                                                          {"itemCount", 1},
                                                          {"type", "purchase"}});
            if (dropsLeft > 0) {
                // Stored by the service, but the answer never arrives.
                --dropsLeft;
                reply.dropConnection = true;
            }
            return reply;
        });
        // An empty policy demands nothing, so the registration gate lets the payee pass unless a
        // test serves a stricter one.
        service.on("GET", u"/api/pix-cadastro-policy"_s, FakeReply::json(QJsonObject{}));
        servePayee(QJsonObject{{"nome", "Ana Souza"}, {"tem_foto", true}, {"documentos_count", 1}});
        controller->selecionarFornecedorCompraPorId(42, u"Ferro Velho"_s, u"Padrão"_s);
        // 10 kg at 30 each make the total of 300 that the reply, the dialog and the QR code are
        // checked against.
        controller->addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
    }

    // Returns once the value is written. Tests save their settings before they start the finalize,
    // because the dialog's inputs are read from them as it opens.
    static void save(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

    void servePayee(const QJsonObject &record) {
        service.on("GET", u"/api/usuarios-pagamento/5"_s, FakeReply::json(QJsonObject{{"data", record}}));
    }

    // The section as the router builds it: the standard flow, nothing
    // replaced; the payee already preselected.
    PurchaseSection *openSection(std::optional<PixInfo> preselected = preselectedPayee(5), QWidget *parent = nullptr) {
        QWidget *into = parent ? parent : &host;
        // The parent widget owns the section. It holds a bare pointer to the controller, which the
        // fixture has to keep alive.
        auto *section = new PurchaseSection(controller.get(), nullptr, into);
        section->setFinalizeFlow(makePurchaseFinalizeFlow(controller.get()));
        section->resize(into->size());
        section->show();
        // Events run once before the preselection is applied, so work queued by showing the
        // section cannot come after it, and once more so that the section reflects it.
        pumpEvents();
        if (PurchasePaymentPreselection *pre = section->paymentPreselection()) {
            pre->applyPixInfoToPurchasePreselection(preselected);
        }
        pumpEvents();
        return section;
    }

    // Null when no such dialog appears in time; the tests assert on it before they go on.
    static QuarvDialogRoute *finalizeDialog() { return waitForRoute(kFinalizePurchaseTitle); }

    static QAbstractButton *finalizeButton(QuarvDialogRoute *dialog) {
        return dialog ? dialog->findChild<QAbstractButton *>(u"finalizeConfirm"_s) : nullptr;
    }

    // Answers "Sim" on every "Confirmar finalização" that shows up in a
    // short while; how many were answered.
    static int confirmEveryFinalize() {
        int answered = 0;
        // Five rounds of 40 ms keep looking after the first answer. That is why a count of exactly
        // 1 proves that no second confirmation followed.
        for (int round = 0; round < 5; ++round) {
            pumpEvents(std::chrono::milliseconds(40));
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (routeShows(route, u"Deseja finalizar a compra?"_s)) {
                    if (QAbstractButton *yes = findButton(route, u"Sim"_s)) {
                        click(yes);
                        ++answered;
                    }
                }
            }
        }
        return answered;
    }

    // The client's own retries are listed as well, so the last key belongs to the latest request
    // and the list may be longer than the number of attempts.
    QList<QByteArray> sentKeys() const {
        QList<QByteArray> keys;
        for (const RecordedRequest &request : service.requestsTo("POST", kEndToEndOrdersPath)) {
            keys.append(request.header("Idempotency-Key"));
        }
        return keys;
    }

    // One attempt whose answers never arrive, up to its failure message.
    void loseTheAnswer(PurchaseSection *section, const std::function<void(QuarvDialogRoute *)> &inDialog = {}) {
        // Large enough to outlast the client's automatic retries. It goes back to 0 at the end, or
        // the next submission would lose its answer too.
        dropsLeft = 1000;
        // The wait below compares with this count, so orders from earlier attempts cannot satisfy
        // it.
        const int before = service.count("POST", kEndToEndOrdersPath);
        // Started without waiting, because the task cannot end until the dialog it opens has been
        // driven.
        spawn(section->finalizePurchase());
        QPointer<QuarvDialogRoute> dialog = finalizeDialog();
        ASSERT_TRUE(dialog);
        // Changes to the dialog have to be made before the click that submits it.
        if (inDialog) {
            inDialog(dialog);
        }
        click(finalizeButton(dialog));
        ASSERT_EQ(confirmEveryFinalize(), 1);
        // Three things must hold together: a new request has gone out, the section can finalize
        // again, and the message points to the orders list. Looking at the message alone could
        // catch the moment before the section is free.
        ASSERT_TRUE(waitUntil([&] {
            return service.count("POST", kEndToEndOrdersPath) > before && section->canFinalize() &&
                   lastFeedback() && lastFeedback()->message.contains(u"confira em Pedidos"_s);
        })) << lastMessage();
        dropsLeft = 0;
    }

    QList<QJsonObject> sentOrders() const {
        QList<QJsonObject> orders;
        for (const RecordedRequest &request : service.requestsTo("POST", kEndToEndOrdersPath)) {
            // A body that is not a JSON object becomes an empty one. Together with value(0), which
            // gives an empty object for an empty list, a missing order fails an expectation
            // instead of crashing.
            orders.append(QJsonDocument::fromJson(request.body).object());
        }
        return orders;
    }

    static std::string lastMessage() {
        return lastFeedback() ? lastFeedback()->message.toStdString() : std::string("(none)");
    }

    LoopbackEscPosPrinter printer;
    RecordingRawPrinter *raw = nullptr;
    // The reply handler looks at this for each request, so a test can switch the losses on and off
    // at any point after the set-up.
    int dropsLeft = 0;
};

}  // namespace

TEST_F(PurchaseFinalizeEndToEndTest, APayeeByIdIsSubmittedOnceAndItsReceiptReachesThePrinter) {
    // "imprimir" sends the receipt to the printer without a question in the dialog.
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"imprimir"_s);
    save(CouponPreferences::kPixQrIncludeAmountKey, u"true"_s);
    PurchaseSection *section = openSection();
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(routeShows(dialog, u"Fornecedor: Ferro Velho"_s));
    EXPECT_TRUE(routeShows(dialog, u"Ana Souza"_s)) << "the preselected payee is on the card";
    QAbstractButton *finalize = finalizeButton(dialog);
    ASSERT_TRUE(finalize);

    // A double click, then a double Enter on the button: one order.
    click(finalize);
    click(finalize);
    finalize->setFocus();
    QTest::keyClick(finalize, Qt::Key_Return);
    QTest::keyClick(finalize, Qt::Key_Return);
    // How many confirmations appear is left open here; what counts is the single order checked
    // below.
    EXPECT_GE(confirmEveryFinalize(), 1);
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 701). Comprovante enviado para impressão."_s))
        << lastMessage();
    // Time for a second order to turn up, if one of the repeated clicks or keys had started it.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), 1);

    const QJsonObject order = sentOrders().value(0);
    const QByteArray body = QJsonDocument(order).toJson(QJsonDocument::Compact);
    // The compact form has no space after the colon, which this search depends on.
    EXPECT_TRUE(body.contains("\"pagamento_id\":5")) << body.toStdString();
    // The id is enough to name the payee, so none of the typed key or bank fields may travel
    // beside it.
    for (const char *field : {"chave_pix", "nome_pix", "contato_pix", "pix_key_type", "banco_nome", "agencia"}) {
        EXPECT_FALSE(body.contains(field)) << field << " in " << body.toStdString();
    }
    // The stream is complete once the connection is closed; reading it earlier could miss the end
    // of the receipt.
    ASSERT_TRUE(waitUntil([&] { return printer.closed() >= 1; }));
    EXPECT_TRUE(printer.received().contains("701")) << "the receipt stream names the order";
    // The payee's PIX QR carries the amount, as the setting asks.
    EXPECT_TRUE(printer.received().contains("BR.GOV.BCB.PIX"));
    // In the PIX payload field 54 holds the amount: "54", then the length "06", then the six
    // characters "300.00".
    EXPECT_TRUE(printer.received().contains("5406300.00")) << printer.received().toStdString();
    // Success empties the purchase, which other tests use as the sign that an order went through.
    EXPECT_TRUE(controller->state().purchases.isEmpty());
    EXPECT_FALSE(stillOpen(dialog));
}

// A material bought by the unit prints its own unit on the roll, with the
// quantity decimals of the setting (two), beside the kilogram line.
TEST_F(PurchaseFinalizeEndToEndTest, ALineByTheUnitPrintsItsUnitOnTheRoll) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"imprimir"_s);
    MaterialItem bateria = purchaseMaterial("5", "05", "Bateria", 8, 12);
    bateria.unit = u"UN"_s;
    // The state is replaced as a whole: the list is copied, extended and set back. The new
    // material is in it before the line that names it is added.
    QList<MaterialItem> materials = controller->state().materials;
    materials.append(bateria);
    controller->setState(controller->state().copyWith({.materials = materials}));
    controller->addPurchaseLine(u"Bateria"_s, 5, 12, 8, {.pularCapturaDvr = true});
    PurchaseSection *section = openSection();
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    click(finalizeButton(dialog));
    ASSERT_EQ(confirmEveryFinalize(), 1);
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 701). Comprovante enviado para impressão."_s))
        << lastMessage();
    ASSERT_TRUE(waitUntil([&] { return printer.closed() >= 1; }));

    const QStringList lines = printedTextLines(printer.received());
    const auto printed = [&](const QString &start) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.startsWith(start); });
    };
    const QString bateriaLine = u"12,00 UN x R$ 8,00"_s;
    // The roll is 48 characters wide with the amount at the right edge. The text takes 18 and "R$
    // 96,00" takes 8, so 48 - 18 - 8 = 22 spaces lie between; the amount is 12 x 8.
    EXPECT_TRUE(lines.contains(bateriaLine + QString(48 - bateriaLine.size() - 8, u' ') + u"R$ 96,00"_s))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(printed(u"10,00 KG x R$ 30,00"_s)) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(printed(u"12,00 KG"_s)) << lines.join(u'\n').toStdString();
    // The weight adds up just the kilogram line. Counting the 12 units as well would print 22,00.
    EXPECT_TRUE(printed(u"Peso total: 10,00 KG "_s)) << "the batteries weigh nothing\n"
                                                     << lines.join(u'\n').toStdString();
    const QJsonArray items = sentOrders().value(0).value("items").toArray();
    ASSERT_EQ(items.size(), 2) << QJsonDocument(sentOrders().value(0)).toJson().toStdString();
}

TEST_F(PurchaseFinalizeEndToEndTest, ARetryAfterALostAnswerReusesTheKeyAndTheAskedReceiptIsRemembered) {
    // With "perguntar" the dialog itself offers the receipt choice, and the last choice is stored
    // for the next time.
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"perguntar"_s);
    // Every attempt of the client's own retries loses its answer.
    dropsLeft = 1000;
    PurchaseSection *section = openSection();
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    auto *panel = dialog->findChild<FinalizePurchasePanel *>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->receiptAsked());
    panel->setReceiptIndex(2);  // "Nenhum"
    click(finalizeButton(dialog));
    ASSERT_EQ(confirmEveryFinalize(), 1);
    // The message must be something other than the success text, and the section must be free
    // again, before the second attempt can start.
    ASSERT_TRUE(waitUntil([&] {
        return lastFeedback() && !lastFeedback()->message.startsWith(u"Compra registrada"_s) &&
               service.count("POST", kEndToEndOrdersPath) > 0 && section->canFinalize();
    })) << lastMessage();
    EXPECT_EQ(controller->state().purchases.size(), 1) << "a failed submission keeps the purchase";
    // The client may have repeated the request by itself, so this can be more than 1 and the
    // numbers below are worked out from it.
    const qsizetype lost = service.count("POST", kEndToEndOrdersPath);

    // The operator tries again; this time the answer arrives.
    dropsLeft = 0;
    spawn(section->finalizePurchase());
    dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    panel = dialog->findChild<FinalizePurchasePanel *>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->receiptPreference(), ReceiptPreference::none) << "the last asked choice comes first";
    click(finalizeButton(dialog));
    ASSERT_EQ(confirmEveryFinalize(), 1);
    // The lost requests took numbers as well: with three lost, this order is 700 + 3 + 1 = 704.
    const QString stored = u"Compra registrada com sucesso (pedido "_s + QString::number(700 + lost + 1) + u")."_s;
    ASSERT_TRUE(waitForSnack(stored)) << lastMessage();

    const QList<RecordedRequest> sent = service.requestsTo("POST", kEndToEndOrdersPath);
    ASSERT_EQ(sent.size(), lost + 1);
    // The key marks the requests as one submission, so a service that has already stored the order
    // can recognise the repeat. It must hold across the automatic retries and the operator's
    // second attempt alike.
    const QByteArray key = sent.first().header("Idempotency-Key");
    EXPECT_FALSE(key.isEmpty());
    for (const RecordedRequest &request : sent) {
        EXPECT_EQ(request.header("Idempotency-Key"), key);
    }
    EXPECT_EQ(runTask(CouponPreferences::getLastPurchaseReceiptAction()), u"none"_s);
    EXPECT_EQ(printer.closed(), 0) << "no receipt was asked for";
}

TEST_F(PurchaseFinalizeEndToEndTest, ABlockingRegistrationPolicyPostsNothing) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    // The photo is mandatory and the payee served next has none, so the gap blocks.
    service.on("GET", u"/api/pix-cadastro-policy"_s,
               FakeReply::json(QJsonObject{{"endereco", QJsonObject{{"aceitar_sem", true}}},
                                           {"foto", QJsonObject{{"aceitar_sem", false}}}}));
    servePayee(QJsonObject{{"nome", "Ana Souza"}, {"tem_foto", false}, {"documentos_count", 1}});
    PurchaseSection *section = openSection();
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    click(finalizeButton(dialog));
    ASSERT_EQ(confirmEveryFinalize(), 1);
    QPointer<QuarvDialogRoute> gaps = waitForRoute(u"Cadastro Conta/PIX incompleto"_s);
    ASSERT_TRUE(gaps);
    EXPECT_FALSE(findButton(gaps, u"Continuar mesmo assim"_s)) << "a blocking gap cannot be passed over";
    EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), 0);
    click(findButton(gaps, u"Cancelar"_s));
    // Cancelling the gate is reported, and the purchase stays in the section to be finalized
    // later.
    ASSERT_TRUE(waitForSnack(purchase_finalize_text::kGateCancelled)) << lastMessage();
    EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), 0);
    EXPECT_EQ(controller->state().purchases.size(), 1);
}

TEST_F(PurchaseFinalizeEndToEndTest, AnUnreadablePolicyWithNoneKnownAsksBeforeAnythingIsPosted) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    // The question appears because the policy cannot be read and none is cached; a policy kept
    // from an earlier run would be used in its place.
    service.on("GET", u"/api/pix-cadastro-policy"_s, FakeReply::empty(500));
    PurchaseSection *section = openSection();

    struct Attempt {
        const char *answer;
        int ordersAfter;
    };
    // The order matters: cancelling leaves the purchase in place for the second round, while
    // continuing stores it and empties the list.
    for (const Attempt attempt : {Attempt{"Cancelar", 0}, Attempt{"Continuar", 1}}) {
        SCOPED_TRACE(attempt.answer);
        spawn(section->finalizePurchase());
        QPointer<QuarvDialogRoute> dialog = finalizeDialog();
        ASSERT_TRUE(dialog);
        click(finalizeButton(dialog));
        ASSERT_EQ(confirmEveryFinalize(), 1);
        QPointer<QuarvDialogRoute> asking = waitForRoute(kPixGateUncheckedMessage);
        ASSERT_TRUE(asking);
        EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), 0);
        click(findButton(asking, QString::fromLatin1(attempt.answer)));
        // Either ending will do: the section is free again after a cancellation, or the lines are
        // gone after a success.
        ASSERT_TRUE(waitUntil([&] { return section->canFinalize() || controller->state().purchases.isEmpty(); }));
        pumpEvents(std::chrono::milliseconds(60));
        EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), attempt.ordersAfter);
    }
    // The cancelled round sent nothing, so this is the first order and has number 701.
    EXPECT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 701)."_s)) << lastMessage();
}

TEST_F(PurchaseFinalizeEndToEndTest, TheReceiptPreviewOpensOnTheRollAsAPageOverTheWindow) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"perguntar"_s);
    RoutedWindow window;
    window.resize(1100, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The preview opens as a page of this window, so the section has to live inside the window's
    // current page and not in the fixture's host.
    PurchaseSection *section = openSection(preselectedPayee(5), window.stack()->currentWidget());
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    auto *panel = dialog->findChild<FinalizePurchasePanel *>();
    ASSERT_TRUE(panel);
    panel->setReceiptIndex(0);  // "Visualizar"
    click(finalizeButton(dialog));
    ASSERT_EQ(confirmEveryFinalize(), 1);
    QPointer<QuarvDialogRoute> how = waitForRoute(u"Visualizar PDF A4"_s);
    ASSERT_TRUE(how) << "the preview asks how to show the receipt";
    QAbstractButton *pdf = findButton(how, u"Visualizar PDF A4"_s);
    ASSERT_TRUE(pdf);
    // This button belongs to the second question, which asks how the receipt should be shown and
    // not whether.
    click(pdf);

    CouponReceiptPreviewScreen *preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Looked up among the window's children, because the preview is a page there and not a
        // dialog route.
        preview = window.findChild<CouponReceiptPreviewScreen *>();
        return preview && preview->isVisible();
    }));
    EXPECT_TRUE(findLabel(preview, u"Comprovante - Pedido 701"_s));
    // The page starts on the saved 80 mm format although the PDF button was pressed; A4 is one of
    // the formats it offers.
    EXPECT_EQ(preview->currentFormat(), CouponFormat::mm80);
    EXPECT_EQ(preview->formats(), (QList<CouponFormat>{CouponFormat::mm58, CouponFormat::mm80, CouponFormat::a4}));
    // The roll is filled in after the page has appeared, so its content is waited for separately.
    ASSERT_TRUE(waitUntil([&] { return preview->thermalView()->content().has_value(); }));
    // The message follows once the page is closed.
    click(window.findChild<QAbstractButton *>(u"couponReceiptPreviewBack"_s));
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 701). Comprovante disponível para visualização."_s))
        << lastMessage();
    EXPECT_EQ(printer.closed(), 0) << "a preview prints nothing";
}

TEST_F(PurchaseFinalizeEndToEndTest, SwitchingTheAccountKeepsThePayeeSoTheOrderCarriesItsId) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    PixInfo account;
    account.payeeId = 5;
    account.name = u"Ana Souza"_s;
    // A bank account has no PIX key; the type's own label stands in the key field as well.
    account.type = pix_type_label::conta;
    account.key = pix_type_label::conta;
    account.cpfCnpj = u"11.222.333/0001-81"_s;
    account.phone = u"(11) 98888-7777"_s;
    account.bankName = u"Banco do Brasil"_s;
    account.bankCode = u"001"_s;
    account.agency = u"0001"_s;
    account.account = u"12345-6"_s;
    account.accountType = u"corrente"_s;
    PurchaseSection *section = openSection(account);
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    QAbstractButton *switching = findButton(dialog, u"Trocar conta"_s);
    ASSERT_TRUE(switching);
    click(switching);

    QPointer<PurchasePixKeyDialog> editor;
    ASSERT_TRUE(waitUntil([&] {
        // The editor is a window of its own and not a dialog route, so the application's top-level
        // widgets are searched for it.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<PurchasePixKeyDialog *>(top); found && found->isVisible()) {
                editor = found;
            }
        }
        return !editor.isNull();
    }));
    QLineEdit *accountField = nullptr;
    for (QLineEdit *field : editor->findChildren<QLineEdit *>()) {
        // The field is recognised by the account number it shows, which also proves that the
        // editor opened on the payee's data.
        if (field->text() == u"12345-6"_s) {
            accountField = field;
        }
    }
    ASSERT_TRUE(accountField) << "the compact dialog opens on the payee's account";
    accountField->setText(u"99999-9"_s);
    editor->confirm();
    // The card in the finalize dialog must show the new number before the submission. The editor
    // may be deleted by then, so the failure text checks it first.
    ASSERT_TRUE(waitUntil([&] { return routeShows(dialog, u"Conta: 99999-9"_s); }))
        << (editor ? visibleText(editor).toStdString() : std::string("(closed)"));

    click(finalizeButton(dialog));
    ASSERT_EQ(confirmEveryFinalize(), 1);
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 701)."_s)) << lastMessage();
    // The gate reads the record by id, so this request shows that the payee kept its id through
    // the change of account.
    EXPECT_GE(service.count("GET", u"/api/usuarios-pagamento/5"_s), 1) << "the registration gate ran for the payee";
    const QByteArray body = QJsonDocument(sentOrders().value(0)).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(body.contains("\"pagamento_id\":5")) << body.toStdString();
}

TEST_F(PurchaseFinalizeEndToEndTest, TheDialogOpensWithTheSettingsTheTotalAndOnlyTheKeyActionsGiven) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"perguntar"_s);
    save(CouponPreferences::kLastPurchaseReceiptActionKey, u"printReceipt"_s);
    save(CouponPreferences::kRequirePixOnPurchaseFinalizeKey, u"true"_s);
    PurchaseFinalizeKeyActions keys;
    // The payee arrives by value and goes back with another key. Its return below shows that the
    // card action passes the payee through to the function given here.
    keys.addKey = [](QWidget *, QPointer<SalesController> controller,
                     PixInfo payee) -> QCoro::Task<std::optional<PixInfo>> {
        EXPECT_TRUE(controller);
        payee.key = u"ana@exemplo.com"_s;
        co_return payee;
    };
    // The inputs are read without opening a dialog, so settings, total and actions can be checked
    // one by one.
    const FinalizePurchaseDialogInputs inputs =
        runTask(readPurchaseFinalizeDialogInputs(controller.get(), preselectedPayee(5), keys));
    EXPECT_EQ(inputs.receiptSetting, u"perguntar"_s);
    EXPECT_EQ(inputs.lastReceiptAction, u"printReceipt"_s);
    EXPECT_TRUE(inputs.requirePix);
    EXPECT_FALSE(inputs.restricted);
    EXPECT_EQ(inputs.totalText, formatOperationMoney(300));
    ASSERT_TRUE(inputs.preselection);
    EXPECT_EQ(inputs.preselection->payeeId, 5);
    // Switching the account is offered though no function was given for it, whereas switching the
    // key needs one.
    EXPECT_TRUE(inputs.cardActions.switchAccount);
    EXPECT_FALSE(inputs.cardActions.switchKey) << "no switch action was given";
    ASSERT_TRUE(inputs.cardActions.addKey);
    const std::optional<PixInfo> added = runTask(inputs.cardActions.addKey(&host, preselectedPayee(5)));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->key, u"ana@exemplo.com"_s);
    ASSERT_TRUE(inputs.cardActions.canShowQr);
    EXPECT_TRUE(inputs.cardActions.canShowQr(preselectedPayee(5)));
    PixInfo account = preselectedPayee(5);
    // The type is the single difference from the payee above, so it alone decides that a bank
    // account has no QR code to show.
    account.type = pix_type_label::conta;
    EXPECT_FALSE(inputs.cardActions.canShowQr(account));
}

TEST_F(PurchaseFinalizeEndToEndTest, TheDialogsPayeeAvatarShowsThePhotoInTheSectionUntilTheDialogCloses) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    PixInfo payee = preselectedPayee(5);
    // The hover preview is expected from a payee marked as having a photo.
    payee.hasPhoto = true;
    PurchaseSection *section = openSection(payee);
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    auto *avatar = dialog->findChild<QWidget *>(u"finalizePayeeAvatar"_s);
    ASSERT_TRUE(avatar);

    // The pointer's arrival is sent as an event, so the test does not depend on where the mouse
    // really is.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), avatar->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(avatar, &enter);
    // The preview belongs to the section behind the dialog; the avatar in the dialog merely
    // triggers it.
    ASSERT_TRUE(section->showsPaymentPhotoPreview());
    ASSERT_TRUE(section->paymentPhotoHover());
    EXPECT_EQ(section->paymentPhotoHover()->payeeId, 5);

    // Cancelled with the pointer still on the avatar.
    click(dialog->findChild<QAbstractButton *>(u"finalizeCancel"_s));
    // No leave event was sent, so the closing of the dialog has to clear the preview and the hover
    // by itself.
    ASSERT_TRUE(waitUntil([&] { return !section->showsPaymentPhotoPreview(); }));
    EXPECT_FALSE(section->paymentPhotoHover());
    EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), 0);
}

TEST_F(PurchaseFinalizeEndToEndTest, ARetryWithNothingChangedProposesTheFirstDateAndSendsTheSameBodyUnderTheSameKey) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    auto &picker = putInScope<FinalizeDateTimePicker, EndToEndTimePicker>();
    auto &days = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    // The day and the time come from two pickers, and both must be scripted before the dialog asks
    // for a change.
    days.date = QDate(2025, 3, 5);
    picker.time = QTime(9, 7);
    PurchaseSection *section = openSection();
    ASSERT_NO_FATAL_FAILURE(loseTheAnswer(section, [](QuarvDialogRoute *dialog) {
        click(dialog->findChild<QAbstractButton *>(u"finalizeDateChange"_s));
        // An assertion that fails in here leaves just the lambda. The wrapper around the whole
        // call still sees it and stops the test.
        ASSERT_TRUE(waitUntil([&] { return routeShows(dialog, u"Data: 05/03/2025  09:07"_s); }));
    }));
    // The answer never came: the service's side, and the order may be stored.
    EXPECT_EQ(lastFeedback()->message, u"O serviço não conseguiu registrar a compra agora. Tente novamente. Se a "
                                       u"compra ja tiver sido gravada, confira em Pedidos antes de tentar de novo."_s);
    const qsizetype lost = service.count("POST", kEndToEndOrdersPath);

    // Reopened: the attempt's values, its date included, not the time of now.
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    auto *panel = dialog->findChild<FinalizePurchasePanel *>();
    ASSERT_TRUE(panel);
    // The same minute as in the lost attempt. Proposing the present time would change the order
    // and with it the decision the key stands for.
    EXPECT_EQ(panel->dateTime(), QDateTime(QDate(2025, 3, 5), QTime(9, 7)));
    EXPECT_TRUE(routeShows(dialog, u"Data: 05/03/2025  09:07"_s));
    ASSERT_TRUE(panel->payee());
    EXPECT_EQ(panel->payee()->payeeId, 5);
    click(finalizeButton(dialog));
    ASSERT_EQ(confirmEveryFinalize(), 1);
    ASSERT_TRUE(waitUntil([&] { return lastFeedback() && lastFeedback()->message.startsWith(u"Compra registrada"_s); }))
        << lastMessage();
    EXPECT_FALSE(waitForRoute(purchase_finalize_text::kNewAttemptTitle)) << "nothing changed: no question";

    const QList<RecordedRequest> sent = service.requestsTo("POST", kEndToEndOrdersPath);
    ASSERT_EQ(sent.size(), lost + 1);
    for (const RecordedRequest &request : sent) {
        EXPECT_EQ(request.header("Idempotency-Key"), sent.first().header("Idempotency-Key"));
        // Compared byte for byte, because the same key with a different body would no longer be a
        // repeat of one order.
        EXPECT_EQ(request.body, sent.first().body) << "a retry sends the very same order";
    }
    EXPECT_TRUE(sent.last().body.contains("2025-03-05")) << sent.last().body.toStdString();
}

TEST_F(PurchaseFinalizeEndToEndTest, AnotherPayeeOrDateAfterALostAnswerIsAskedAboutAndGoesUnderANewKey) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    auto &picker = putInScope<FinalizeDateTimePicker, EndToEndTimePicker>();
    auto &days = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    struct Case {
        // Also decides, further down, which check the stored order gets.
        const char *what;
        std::function<void(QuarvDialogRoute *)> change;
    };
    const Case cases[] = {
        {"the payee removed",
         [](QuarvDialogRoute *dialog) { click(dialog->findChild<QAbstractButton *>(u"finalizePayeeRemove"_s)); }},
        {"another date",
         [&picker, &days](QuarvDialogRoute *dialog) {
             days.date = QDate(2025, 3, 6);
             picker.time = QTime(10, 30);
             click(dialog->findChild<QAbstractButton *>(u"finalizeDateChange"_s));
             ASSERT_TRUE(waitUntil([&] { return routeShows(dialog, u"Data: 06/03/2025  10:30"_s); }));
         }},
    };
    PurchaseSection *section = openSection();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first case ends with a stored order, which empties the purchase. The second then
        // needs the same supplier, line and payee entered again; on the first round the set-up has
        // already provided them.
        if (controller->state().purchases.isEmpty()) {
            controller->selecionarFornecedorCompraPorId(42, u"Ferro Velho"_s, u"Padrão"_s);
            controller->addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
            section->paymentPreselection()->applyPixInfoToPurchasePreselection(preselectedPayee(5));
        }
        ASSERT_NO_FATAL_FAILURE(loseTheAnswer(section));
        // The last key is the lost attempt's; the order sent as a new purchase must differ from
        // it.
        const QByteArray firstKey = sentKeys().last();
        const int lost = service.count("POST", kEndToEndOrdersPath);

        // Changed, then the question: "Cancelar" sends nothing.
        for (const char *answer : {"Cancelar", "Enviar como nova compra"}) {
            spawn(section->finalizePurchase());
            QPointer<QuarvDialogRoute> dialog = finalizeDialog();
            ASSERT_TRUE(dialog);
            // Made anew in each round, since a reopened dialog does not keep the change that was
            // cancelled.
            c.change(dialog);
            click(finalizeButton(dialog));
            ASSERT_EQ(confirmEveryFinalize(), 1);
            QPointer<QuarvDialogRoute> asking = waitForRoute(purchase_finalize_text::kNewAttemptTitle);
            ASSERT_TRUE(asking);
            EXPECT_TRUE(routeShows(asking, purchase_finalize_text::kNewAttemptMessage));
            EXPECT_TRUE(purchase_finalize_text::kNewAttemptMessage.contains(
                u"Se a compra ja tiver sido gravada, confira em Pedidos antes de tentar de novo."_s));
            EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), lost) << "nothing goes out before the answer";
            click(findButton(asking, QString::fromUtf8(answer)));
            ASSERT_TRUE(waitUntil([&] { return section->canFinalize() || controller->state().purchases.isEmpty(); }));
        }
        // The message of the lost attempt replaced any earlier success, so this one belongs to the
        // order just sent.
        ASSERT_TRUE(waitUntil([&] { return lastFeedback() && lastFeedback()->message.startsWith(u"Compra registrada"_s); }))
            << lastMessage();
        // Two rounds, one request: the cancelled round added nothing to the count.
        ASSERT_EQ(service.count("POST", kEndToEndOrdersPath), lost + 1);
        EXPECT_NE(sentKeys().last(), firstKey) << "another decision, another key";
        const QJsonObject order = sentOrders().last();
        // A removed payee must leave no id in the order; in the other case the new day must be in
        // its timestamp.
        if (QByteArray(c.what).contains("payee")) {
            EXPECT_FALSE(order.contains(u"pagamento_id"_s));
        } else {
            EXPECT_TRUE(order.value(u"timestamp"_s).toString().startsWith(u"2025-03-06"_s))
                << QJsonDocument(order).toJson().toStdString();
        }
    }
}

TEST_F(PurchaseFinalizeEndToEndTest, ANewSuppliersLookupStillUnderWayLeavesFinalizeWithoutThePreviousPayee) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    PurchaseSection *section = openSection();
    // The payee has to be there to begin with, or its absence after the change of supplier would
    // prove nothing.
    ASSERT_EQ(section->paymentPreselection()->preselectionFor(controller->state().selectedSupplier)->payeeId, 5);
    // The answer is held back, which keeps the lookup open for the whole check.
    service.hold(u"/api/clients/Sucata Nova"_s);
    controller->selectSupplier(u"Sucata Nova"_s);
    // Once the request has reached the service, the lookup is truly under way and the expectations
    // below look at that moment.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/clients/Sucata Nova"_s) >= 1; }));
    EXPECT_FALSE(section->paymentPreselection()->preselection()) << "dropped at once, not when the lookup answers";
    EXPECT_FALSE(section->findChild<QWidget *>(u"purchasePaymentBannerSlot"_s)->isVisible());

    // The section's own button is used here, so it must stay usable during the lookup.
    click(section->finalizeButton());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(routeShows(dialog, u"Fornecedor: Sucata Nova"_s));
    auto *panel = dialog->findChild<FinalizePurchasePanel *>();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->payee());
    EXPECT_FALSE(routeShows(dialog, u"Ana Souza"_s)) << "Ferro Velho's payee is not Sucata Nova's";
    click(dialog->findChild<QAbstractButton *>(u"finalizeCancel"_s));
    // Let go after the checks, so the lookup is not left waiting when the test ends.
    service.release(u"/api/clients/Sucata Nova"_s);
    EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), 0);
}

TEST_F(PurchaseFinalizeEndToEndTest, WhileTheOrderIsBeingStoredTheLinesAndTheSupplierStayAsSent) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    PurchaseSection *section = openSection();
    // Holding the order's answer stretches the time between sending and storing, in which the
    // section must refuse changes.
    service.hold(kEndToEndOrdersPath);
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    click(finalizeButton(dialog));
    ASSERT_EQ(confirmEveryFinalize(), 1);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kEndToEndOrdersPath) == 1; }));
    // A copy of the lines as sent, compared again once the changes have been tried.
    const QList<PurchaseLine> sentLines = controller->state().purchases;

    // A line typed into the form and "Adicionar", by click and by Enter.
    PurchaseLineForm *form = section->form();
    form->applyMaterial(material(u"Alumínio"_s));
    QTest::mouseClick(form->quantityEdit(), Qt::LeftButton);
    // Typing goes through the window, so the keys take the path an operator's would, shortcuts
    // included.
    typeThroughWindow(section, u"4"_s);
    pressKeyThroughWindow(section, Qt::Key_Return);
    const QList<QWidget *> adds = findWidgetsWithText(section, u"Adicionar"_s);
    ASSERT_GE(adds.size(), 2) << "the form's and the operation row's";
    for (QWidget *add : adds) {
        EXPECT_FALSE(add->isEnabled());
        // Clicked in spite of being disabled, so that the unchanged lines below cover the click as
        // well as the look of the button.
        click(add);
    }
    // The row actions of the line sent: delete, move, tare, edit.
    LinesTable *table = section->linesTable();
    ASSERT_EQ(table->rows().size(), 1);
    for (const LineRowAction action : {LineRowAction::remove, LineRowAction::tara, LineRowAction::edit}) {
        const std::optional<LineRow::Button> button = table->button(0, action);
        ASSERT_TRUE(button) << static_cast<int>(action);
        // The row buttons are areas of the list and not widgets, so the click is aimed at the
        // middle of the rectangle the table reports.
        QTest::mouseClick(table->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, button->rect.center());
        pumpEvents(std::chrono::milliseconds(30));
    }
    // Calls the row's action directly. A refusal that rested on ignored clicks alone would let
    // this one delete the line.
    table->rows().first().onDelete();
    // "Lote", "Cancelar" and the supplier.
    for (const char *label : {"Lote", "Cancelar", "Limpar Fornecedor"}) {
        QAbstractButton *button = findButton(section, QString::fromUtf8(label));
        ASSERT_TRUE(button) << label;
        EXPECT_FALSE(button->isEnabled()) << label;
        click(button);
    }
    // The buttons for these are disabled, so both are also called directly; each has to refuse
    // without opening a dialog.
    spawn(section->cancelPurchase());
    spawn(section->openSupplierPicker());
    pumpEvents(std::chrono::milliseconds(80));
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "no confirmation, batch or picker opens meanwhile";
    EXPECT_EQ(controller->state().purchases, sentLines);
    EXPECT_EQ(controller->state().selectedSupplier, std::optional<QString>(u"Ferro Velho"_s));
    EXPECT_EQ(form->quantityEdit()->text(), u"4"_s) << "what was typed waits in the form";
    // The refusals tell the operator why, with the same message for a finalize that is still
    // running.
    EXPECT_EQ(lastMessage(), PurchaseSection::kFinalizeRunningMessage.toStdString());

    service.release(kEndToEndOrdersPath);
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 701)."_s)) << lastMessage();
    // The controls come back after the success message, so their release is waited for instead of
    // being read at once.
    ASSERT_TRUE(waitUntil([&] { return findButton(section, u"Lote"_s)->isEnabled(); }));
    EXPECT_TRUE(form->addButton()->isEnabled());
    EXPECT_EQ(sentOrders().size(), 1);
    // The line typed meanwhile stayed out of the order.
    EXPECT_EQ(sentOrders().first().value(u"items"_s).toArray().size(), 1);
}

TEST_F(PurchaseFinalizeEndToEndTest, CorrectingAnIncompletePayeeOpensItsScreenAboveTheDialogWhichCarriesOnWithIt) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    EndToEndHeldSheet &sheet = putInScope<PayeeDetailSheetLauncher, EndToEndHeldSheet>();
    // The management screen lists the payees when it opens; an empty list is enough, because the
    // record is read by its id.
    service.on("GET", u"/api/usuarios-pagamento"_s, FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    const QJsonObject before{{"id", 5}, {"nome_completo", "Ana Souza"},
                             {"pix_principal", QJsonObject{{"id", 50}, {"chave_pix", "ana@exemplo.com"},
                                                           {"tipo_chave_pix", "email"}}}};
    servePayee(before);
    PixInfo incomplete = preselectedPayee(5);
    incomplete.type = pix_type_label::email;
    incomplete.key = u"ana@exemplo.com"_s;
    // Document and phone are both missing, which raises the question once the finalize is
    // confirmed.
    incomplete.cpfCnpj.reset();
    incomplete.phone.reset();
    PurchaseSection *section = openSection(incomplete);
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    click(finalizeButton(dialog));
    ASSERT_EQ(confirmEveryFinalize(), 1);
    QPointer<QuarvDialogRoute> asking = waitForRoute(kIncompletePayeeTitle);
    ASSERT_TRUE(asking);
    click(findButton(asking, kIncompletePayeeCorrect));

    // The management screen is the window the operator works in, above the dialog.
    ASSERT_TRUE(waitUntil([&] { return sheet.opened == 1 && sheet.screen; }));
    // The screen's window goes when the record is saved: held so that the
    // wait below never reads a deleted window.
    const QPointer<QWidget> screenWindow = sheet.screen->window();
    EXPECT_NE(screenWindow.data(), dialog.data());
    EXPECT_TRUE(screenWindow->isVisible());
    // A window modal to its parent blocks the finalize dialog under it but lets that dialog stay
    // open.
    EXPECT_EQ(screenWindow->parentWidget(), dialog.data()) << "it stacks above the finalize dialog";
    EXPECT_EQ(screenWindow->windowModality(), Qt::WindowModal);
    // Being visible is not enough: the window has to become the active one, or the keys would
    // still go to the dialog below.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == screenWindow.data(); }))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    EXPECT_TRUE(sheet.screen->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == sheet.screen)
        << "the keyboard is the screen's";
    EXPECT_TRUE(stillOpen(dialog));

    // Saved with the document and the phone; the screen closes with the record.
    QJsonObject after = before;
    after.insert(u"cpf_cnpj"_s, u"52998224725"_s);
    after.insert(u"telefone"_s, u"11988887777"_s);
    // The new record must be served before the watcher fires, because the screen reads the payee
    // again once the sheet has closed.
    servePayee(after);
    sheet.saved.fire();
    // Closing may hide the window or delete it, and the guarded pointers let either one end the
    // wait.
    ASSERT_TRUE(waitUntil([&] { return !sheet.screen || !screenWindow || !screenWindow->isVisible(); }));
    // The record holds eleven bare digits, and the card shows them with dots and a dash.
    ASSERT_TRUE(waitUntil([&] { return routeShows(dialog, u"Documento: 529.982.247-25"_s); }))
        << visibleText(dialog).toStdString();
    // The keyboard returns to the finalize dialog when the screen above it has gone.
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == dialog.data(); }));

    // The dialog carries on with the corrected payee.
    click(finalizeButton(dialog));
    // Finalizing is confirmed anew after the correction. With document and phone in place the
    // question about the payee does not come back, and the order goes out.
    ASSERT_EQ(confirmEveryFinalize(), 1);
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 701)."_s)) << lastMessage();
    const QByteArray body = QJsonDocument(sentOrders().value(0)).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(body.contains("\"pagamento_id\":5")) << body.toStdString();
}
