// The whole purchase finalize, from the section's button to the order and its
// receipt: the real finalize dialog driven with clicks, the registration gate,
// the submission against the fake service and the receipt on a loopback
// network printer.
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "escpos_loopback_printer.h"
#include "feedback_recorder.h"
#include "recording_raw_printer.h"
#include "routed_window.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/features/receipts/widgets/coupon_receipt_preview_widget.h"
#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/purchase/finalize/widgets/pix_cadastro_gate.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_finalize_dialog_hook.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_finalize_flow.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_pix_key_dialog.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "services/printing/escpos_transport.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QJsonDocument>
#include <QLineEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kEndToEndOrdersPath = u"/api/orders"_s;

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

class PurchaseFinalizeEndToEndTest : public PurchaseTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        raw = &putInScope<RawPrinter, RecordingRawPrinter>();
        raw->available = {{u"POS80"_s, u"Termica do caixa"_s, false}};
        auto settings = std::make_shared<EscPosNetworkSettings>();
        settings->connectTimeoutMs = 2000;
        settings->settleMs = 50;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
        save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
        save(CouponPreferences::kEscPosPortKey, QString::number(printer.port()));
        save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
        save(CouponPreferences::kPreferredPrinterKey, u"POS80"_s);
        service.on("POST", kEndToEndOrdersPath, [this](const RecordedRequest &) {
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
        service.on("GET", u"/api/pix-cadastro-policy"_s, FakeReply::json(QJsonObject{}));
        servePayee(QJsonObject{{"nome", "Ana Souza"}, {"tem_foto", true}, {"documentos_count", 1}});
        controller->selecionarFornecedorCompraPorId(42, u"Ferro Velho"_s, u"Padrão"_s);
        controller->addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
    }

    static void save(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

    void servePayee(const QJsonObject &record) {
        service.on("GET", u"/api/usuarios-pagamento/5"_s, FakeReply::json(QJsonObject{{"data", record}}));
    }

    // The section as the router builds it: the standard flow, nothing
    // replaced; the payee already preselected.
    PurchaseSection *openSection(std::optional<PixInfo> preselected = preselectedPayee(5), QWidget *parent = nullptr) {
        QWidget *into = parent ? parent : &host;
        auto *section = new PurchaseSection(controller.get(), nullptr, into);
        section->setFinalizeFlow(makePurchaseFinalizeFlow(controller.get()));
        section->resize(into->size());
        section->show();
        pumpEvents();
        if (PurchasePaymentPreselection *pre = section->paymentPreselection()) {
            pre->applyPixInfoToPurchasePreselection(preselected);
        }
        pumpEvents();
        return section;
    }

    static QuarvDialogRoute *finalizeDialog() { return waitForRoute(kFinalizePurchaseTitle); }

    static QAbstractButton *finalizeButton(QuarvDialogRoute *dialog) {
        return dialog ? dialog->findChild<QAbstractButton *>(u"finalizeConfirm"_s) : nullptr;
    }

    // Answers "Sim" on every "Confirmar finalização" that shows up in a
    // short while; how many were answered.
    static int confirmEveryFinalize() {
        int answered = 0;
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

    QList<QJsonObject> sentOrders() const {
        QList<QJsonObject> orders;
        for (const RecordedRequest &request : service.requestsTo("POST", kEndToEndOrdersPath)) {
            orders.append(QJsonDocument::fromJson(request.body).object());
        }
        return orders;
    }

    static std::string lastMessage() {
        return lastFeedback() ? lastFeedback()->message.toStdString() : std::string("(none)");
    }

    LoopbackEscPosPrinter printer;
    RecordingRawPrinter *raw = nullptr;
    int dropsLeft = 0;
};

}  // namespace

TEST_F(PurchaseFinalizeEndToEndTest, APayeeByIdIsSubmittedOnceAndItsReceiptReachesThePrinter) {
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
    EXPECT_GE(confirmEveryFinalize(), 1);
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 701). Comprovante enviado para impressão."_s))
        << lastMessage();
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), 1);

    const QJsonObject order = sentOrders().value(0);
    const QByteArray body = QJsonDocument(order).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(body.contains("\"pagamento_id\":5")) << body.toStdString();
    for (const char *field : {"chave_pix", "nome_pix", "contato_pix", "pix_key_type", "banco_nome", "agencia"}) {
        EXPECT_FALSE(body.contains(field)) << field << " in " << body.toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return printer.closed() >= 1; }));
    EXPECT_TRUE(printer.received().contains("701")) << "the receipt stream names the order";
    // The payee's PIX QR carries the amount, as the setting asks.
    EXPECT_TRUE(printer.received().contains("BR.GOV.BCB.PIX"));
    EXPECT_TRUE(printer.received().contains("5406300.00")) << printer.received().toStdString();
    EXPECT_TRUE(controller->state().purchases.isEmpty());
    EXPECT_FALSE(stillOpen(dialog));
}

TEST_F(PurchaseFinalizeEndToEndTest, ARetryAfterALostAnswerReusesTheKeyAndTheAskedReceiptIsRemembered) {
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
    ASSERT_TRUE(waitUntil([&] {
        return lastFeedback() && !lastFeedback()->message.startsWith(u"Compra registrada"_s) &&
               service.count("POST", kEndToEndOrdersPath) > 0 && section->canFinalize();
    })) << lastMessage();
    EXPECT_EQ(controller->state().purchases.size(), 1) << "a failed submission keeps the purchase";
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
    const QString stored = u"Compra registrada com sucesso (pedido "_s + QString::number(700 + lost + 1) + u")."_s;
    ASSERT_TRUE(waitForSnack(stored)) << lastMessage();

    const QList<RecordedRequest> sent = service.requestsTo("POST", kEndToEndOrdersPath);
    ASSERT_EQ(sent.size(), lost + 1);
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
    ASSERT_TRUE(waitForSnack(purchase_finalize_text::kGateCancelled)) << lastMessage();
    EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), 0);
    EXPECT_EQ(controller->state().purchases.size(), 1);
}

TEST_F(PurchaseFinalizeEndToEndTest, AnUnreadablePolicyWithNoneKnownAsksBeforeAnythingIsPosted) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    service.on("GET", u"/api/pix-cadastro-policy"_s, FakeReply::empty(500));
    PurchaseSection *section = openSection();

    struct Attempt {
        const char *answer;
        int ordersAfter;
    };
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
        ASSERT_TRUE(waitUntil([&] { return section->canFinalize() || controller->state().purchases.isEmpty(); }));
        pumpEvents(std::chrono::milliseconds(60));
        EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), attempt.ordersAfter);
    }
    EXPECT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 701)."_s)) << lastMessage();
}

TEST_F(PurchaseFinalizeEndToEndTest, TheReceiptPreviewOpensOnTheRollAsAPageOverTheWindow) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"perguntar"_s);
    RoutedWindow window;
    window.resize(1100, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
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
    click(pdf);

    CouponReceiptPreviewScreen *preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        preview = window.findChild<CouponReceiptPreviewScreen *>();
        return preview && preview->isVisible();
    }));
    EXPECT_TRUE(findLabel(preview, u"Comprovante - Pedido 701"_s));
    EXPECT_EQ(preview->currentFormat(), CouponFormat::mm80);
    EXPECT_EQ(preview->formats(), (QList<CouponFormat>{CouponFormat::mm58, CouponFormat::mm80, CouponFormat::a4}));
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
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<PurchasePixKeyDialog *>(top); found && found->isVisible()) {
                editor = found;
            }
        }
        return !editor.isNull();
    }));
    QLineEdit *accountField = nullptr;
    for (QLineEdit *field : editor->findChildren<QLineEdit *>()) {
        if (field->text() == u"12345-6"_s) {
            accountField = field;
        }
    }
    ASSERT_TRUE(accountField) << "the compact dialog opens on the payee's account";
    accountField->setText(u"99999-9"_s);
    editor->confirm();
    ASSERT_TRUE(waitUntil([&] { return routeShows(dialog, u"Conta: 99999-9"_s); }))
        << (editor ? visibleText(editor).toStdString() : std::string("(closed)"));

    click(finalizeButton(dialog));
    ASSERT_EQ(confirmEveryFinalize(), 1);
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 701)."_s)) << lastMessage();
    EXPECT_GE(service.count("GET", u"/api/usuarios-pagamento/5"_s), 1) << "the registration gate ran for the payee";
    const QByteArray body = QJsonDocument(sentOrders().value(0)).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(body.contains("\"pagamento_id\":5")) << body.toStdString();
}

TEST_F(PurchaseFinalizeEndToEndTest, TheDialogOpensWithTheSettingsTheTotalAndOnlyTheKeyActionsGiven) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"perguntar"_s);
    save(CouponPreferences::kLastPurchaseReceiptActionKey, u"printReceipt"_s);
    save(CouponPreferences::kRequirePixOnPurchaseFinalizeKey, u"true"_s);
    PurchaseFinalizeKeyActions keys;
    keys.addKey = [](QWidget *, QPointer<SalesController> controller,
                     PixInfo payee) -> QCoro::Task<std::optional<PixInfo>> {
        EXPECT_TRUE(controller);
        payee.key = u"ana@exemplo.com"_s;
        co_return payee;
    };
    const FinalizePurchaseDialogInputs inputs =
        runTask(readPurchaseFinalizeDialogInputs(controller.get(), preselectedPayee(5), keys));
    EXPECT_EQ(inputs.receiptSetting, u"perguntar"_s);
    EXPECT_EQ(inputs.lastReceiptAction, u"printReceipt"_s);
    EXPECT_TRUE(inputs.requirePix);
    EXPECT_FALSE(inputs.restricted);
    EXPECT_EQ(inputs.totalText, formatOperationMoney(300));
    ASSERT_TRUE(inputs.preselection);
    EXPECT_EQ(inputs.preselection->payeeId, 5);
    EXPECT_TRUE(inputs.cardActions.switchAccount);
    EXPECT_FALSE(inputs.cardActions.switchKey) << "no switch action was given";
    ASSERT_TRUE(inputs.cardActions.addKey);
    const std::optional<PixInfo> added = runTask(inputs.cardActions.addKey(&host, preselectedPayee(5)));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->key, u"ana@exemplo.com"_s);
    ASSERT_TRUE(inputs.cardActions.canShowQr);
    EXPECT_TRUE(inputs.cardActions.canShowQr(preselectedPayee(5)));
    PixInfo account = preselectedPayee(5);
    account.type = pix_type_label::conta;
    EXPECT_FALSE(inputs.cardActions.canShowQr(account));
}

TEST_F(PurchaseFinalizeEndToEndTest, TheDialogsPayeeAvatarShowsThePhotoInTheSectionUntilTheDialogCloses) {
    save(CouponPreferences::kOperationsPurchaseFinalizeReceiptKey, u"nao_imprimir"_s);
    PixInfo payee = preselectedPayee(5);
    payee.hasPhoto = true;
    PurchaseSection *section = openSection(payee);
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> dialog = finalizeDialog();
    ASSERT_TRUE(dialog);
    auto *avatar = dialog->findChild<QWidget *>(u"finalizePayeeAvatar"_s);
    ASSERT_TRUE(avatar);

    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), avatar->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(avatar, &enter);
    ASSERT_TRUE(section->showsPaymentPhotoPreview());
    ASSERT_TRUE(section->paymentPhotoHover());
    EXPECT_EQ(section->paymentPhotoHover()->payeeId, 5);

    // Cancelled with the pointer still on the avatar.
    click(dialog->findChild<QAbstractButton *>(u"finalizeCancel"_s));
    ASSERT_TRUE(waitUntil([&] { return !section->showsPaymentPhotoPreview(); }));
    EXPECT_FALSE(section->paymentPhotoHover());
    EXPECT_EQ(service.count("POST", kEndToEndOrdersPath), 0);
}
