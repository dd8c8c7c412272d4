/*
 * Drives a purchase from the finalize press to the final notice and checks the posted orders, the
 * notice shown and whether the purchase lines survive. The fixture prepares a fake service, a raw
 * printer, a supplier and one purchase line; makeSection then builds a section on the real flow
 * with its dialog answered by a fixed choice. Tests register replies, printers and preferences
 * before they spawn finalizePurchase, then wait for a notice or a dialog, because the flow is
 * asynchronous. Order numbers come from the count of posted orders, so the first order of a test
 * is 501. The last test leaves the widgets out and checks how a choice is turned into submission
 * fields and message text.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "escpos_loopback_printer.h"
#include "feedback_recorder.h"
#include "recording_pdf_printer.h"
#include "recording_raw_printer.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/receipts/widgets/coupon_whatsapp_share.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_finalize_flow.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"
#include "presentation/widgets/link_opener.h"
#include "services/printing/escpos_transport.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QUrlQuery>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The name equals the one SetUp serves for payee 5, so tests that go through the payee lookup use
// id 5. The key is a CPF and repeats cpfCnpj, which lets a test check that the id is sent in place
// of the key.
PixInfo cpfPayee(qint64 id) {
    PixInfo info;
    info.payeeId = id;
    info.name = u"Ana Souza"_s;
    info.type = pix_type_label::cpf;
    info.key = u"123.456.789-09"_s;
    info.cpfCnpj = u"123.456.789-09"_s;
    info.phone = u"(11) 98888-7777"_s;
    return info;
}

// Records the addresses the share would open; never opens one.
class PurchaseShareAddressRecorder final : public LinkOpener {
public:
    // Returning true reports the link as opened, so the share goes on to its success path without
    // a browser.
    bool abrirUrl(const QUrl &url) override {
        urls.append(url);
        return true;
    }
    QList<QUrl> urls;
};

// Shared ground for the flow tests: one supplier, one line, a permissive registration policy and
// an order route that succeeds. A test that needs another answer registers the same route again.
class PurchaseFinalizeFlowTest : public PurchaseTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp returns from that function alone. The wrapper
        // stops this one too, before it uses the service and controller that the base provides.
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        // The address is kept so that a test can change the printer list later, as the failed
        // receipt test does by clearing it.
        raw = &putInScope<RawPrinter, RecordingRawPrinter>();
        raw->available = {{u"POS58"_s, u"Termica do caixa"_s, false}};
        auto settings = std::make_shared<EscPosNetworkSettings>();
        settings->connectTimeoutMs = 2000;
        settings->settleMs = 50;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
        // The count already includes the request being answered, so the first order gets 500 + 1 =
        // 501 and a second one 502. The tests compare messages with these numbers; an extra post
        // before the awaited one would shift them.
        service.on("POST", "/api/orders", [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"orderNumber", 500 + service.count("POST", "/api/orders")},
                                               {"total", 300.0},
                                               {"itemCount", 1},
                                               {"type", "purchase"}});
        });
        // An empty policy demands nothing, so the registration gate lets the payee below pass
        // although it has no photo and no address.
        service.on("GET", "/api/pix-cadastro-policy", FakeReply::json(QJsonObject{}));
        service.on("GET", "/api/usuarios-pagamento/5",
                   FakeReply::json(QJsonObject{{"data", QJsonObject{{"nome", "Ana Souza"}, {"tem_foto", false}}}}));
        controller->selecionarFornecedorCompraPorId(42, u"Ferro Velho"_s, u"Padrão"_s);
        // This single line is why tests expect a size of 1 when a purchase must survive. Its 10
        // and 30 agree with the total of 300.0 in the order reply.
        controller->addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
    }

    static void save(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

    // Builds a shown section whose flow is the real one except for the two hooks set here. The
    // choice is captured by copy: changing the caller's variable afterwards has no effect on this
    // section, so a test with a new choice has to call this again.
    PurchaseSection *makeSection(PurchaseFinalizeChoice choice) {
        auto *section = new PurchaseSection(controller.get(), nullptr, &host);
        PurchaseFinalizeHooks hooks;
        hooks.showFinalizeDialog = [this, choice](PurchaseSection *,
                                                  PurchaseFinalizeOpening) -> QCoro::Task<std::optional<PurchaseFinalizeChoice>> {
            // Counting the openings lets tests prove that a dialog was skipped or that a double
            // press opened just one.
            ++dialogs;
            co_return choice;
        };
        // Answers the linked table offer at once, so the flow never waits on a question that no
        // test would click.
        hooks.offerLinkedTable = [](PurchaseSection *, std::optional<qint64>,
                                    std::optional<QString>) -> QCoro::Task<OfertaTabelaPagamento> {
            co_return OfertaTabelaPagamento::seguir;
        };
        section->setFinalizeFlow(makePurchaseFinalizeFlow(controller.get(), hooks));
        section->resize(host.size());
        section->show();
        pumpEvents();
        return section;
    }

    // Reads the latest post, so call it after an order has been sent. A body that is not a JSON
    // object yields an empty object.
    QJsonObject sentOrder() const {
        return QJsonDocument::fromJson(service.lastRequest("POST", "/api/orders").body).object();
    }

    RecordingRawPrinter *raw = nullptr;
    // Raised by sections from makeSection; tests that install their own dialog hook leave it at
    // zero.
    int dialogs = 0;
};

TEST_F(PurchaseFinalizeFlowTest, PayeeByIdIsSubmittedOnceAndTheReceiptReachesThePrinter) {
    // Must exist before the preferences are saved, since its port is written into them.
    LoopbackEscPosPrinter printer;
    save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
    save(CouponPreferences::kEscPosPortKey, QString::number(printer.port()));
    save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
    // Names the printer that SetUp lists as available, so no printer has to be asked for.
    save(CouponPreferences::kPreferredPrinterKey, u"POS58"_s);
    PurchaseFinalizeChoice choice;
    choice.payee = cpfPayee(5);
    choice.dateTime = QDateTime::currentDateTime();
    PurchaseSection *section = makeSection(choice);

    // A double press: one finalize, one order.
    spawn(section->finalizePurchase());
    spawn(section->finalizePurchase());
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 501). Comprovante enviado para impressão."_s))
        << (lastFeedback() ? lastFeedback()->message.toStdString() : std::string());
    EXPECT_EQ(service.count("POST", "/api/orders"), 1);
    // Checked beside the order count: a second dialog would show that the repeated press got past
    // the running finalize even if it posted nothing.
    EXPECT_EQ(dialogs, 1);
    const QJsonObject order = sentOrder();
    // The whole serialised order is searched, so the field is found at whatever depth it is
    // nested. Together with the next check it shows that the payee travels by id and the key stays
    // out.
    EXPECT_TRUE(QJsonDocument(order).toJson().contains("pagamento_id")) << QJsonDocument(order).toJson().toStdString();
    EXPECT_FALSE(QJsonDocument(order).toJson().contains("chave_pix"));
    // The notice may come before the printer side has seen the end of the connection. Waiting for
    // the close keeps the checks below from reading half a receipt.
    ASSERT_TRUE(waitUntil([&] { return printer.closed() >= 1; }));
    EXPECT_FALSE(printer.received().isEmpty());
    // The supplier is named as such on the purchase's receipt.
    EXPECT_TRUE(printer.received().contains("Fornecedor: Ferro Velho"));
    EXPECT_FALSE(printer.received().contains("Cliente:"));
    EXPECT_TRUE(controller->state().purchases.isEmpty());
    EXPECT_TRUE(section->canFinalize() == false);
}

// The a4 format goes through PdfPrinter and its picker instead of the raw printer. No preferred
// printer is saved and the picker has no scripted answer, which counts as closing it. The order is
// stored before printing, so the notice has to report both the order and the cancelled print.
TEST_F(PurchaseFinalizeFlowTest, AClosedPrinterPickerIsReportedBesideTheStoredOrder) {
    auto &pdf = putInScope<PdfPrinter, RecordingPdfPrinter>();
    auto &picker = putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
    pdf.available = {{u"Escritorio"_s, u"Escritório"_s, true}};
    save(CouponPreferences::kPreferredFormatKey, u"a4"_s);
    PurchaseFinalizeChoice choice;
    choice.payee = cpfPayee(5);
    choice.receiptPreference = ReceiptPreference::printReceipt;
    PurchaseSection *section = makeSection(choice);
    spawn(section->finalizePurchase());
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 501). Impressão cancelada."_s))
        << (lastFeedback() ? lastFeedback()->message.toStdString() : std::string());
    EXPECT_EQ(picker.shown.size(), 1);
    // The picker was shown once, yet no job may reach the listed printer after it was closed.
    EXPECT_TRUE(pdf.jobs.isEmpty());
    EXPECT_EQ(service.count("POST", "/api/orders"), 1);
}

// The policy accepts a missing address but not a missing photo. SetUp serves payee 5 with tem_foto
// false, so the photo is the gap that opens the dialog; cancelling there must come before any post
// and keep the line.
TEST_F(PurchaseFinalizeFlowTest, BlockingRegistrationPostsNothing) {
    service.on("GET", "/api/pix-cadastro-policy",
               FakeReply::json(QJsonObject{{"endereco", QJsonObject{{"aceitar_sem", true}}},
                                           {"foto", QJsonObject{{"aceitar_sem", false}}}}));
    PurchaseFinalizeChoice choice;
    choice.payee = cpfPayee(5);
    PurchaseSection *section = makeSection(choice);
    spawn(section->finalizePurchase());
    // QPointer turns null if the dialog is destroyed, so a late use can be detected instead of
    // reading a dead object.
    QPointer<QuarvDialogRoute> gaps = waitForRoute(u"Cadastro Conta/PIX incompleto"_s);
    ASSERT_TRUE(gaps);
    click(findButton(gaps, u"Cancelar"_s));
    ASSERT_TRUE(waitForSnack(purchase_finalize_text::kGateCancelled));
    EXPECT_EQ(service.count("POST", "/api/orders"), 0);
    EXPECT_EQ(controller->state().purchases.size(), 1);
    // The notice can appear while the flow is still unwinding, so the release of the section is
    // waited for.
    EXPECT_TRUE(waitUntil([&] { return section->canFinalize(); }));
}

TEST_F(PurchaseFinalizeFlowTest, AStoredOrderIsReportedApartFromAFailedReceipt) {
    // No printer anywhere: the order is stored, the receipt fails.
    raw->available.clear();
    PurchaseFinalizeChoice choice;
    choice.receiptPreference = ReceiptPreference::printReceipt;
    PurchaseSection *section = makeSection(choice);
    spawn(section->finalizePurchase());
    // Only the start of the message is compared, because its tail is the text of the printing
    // error.
    ASSERT_TRUE(waitUntil([&] {
        return lastFeedback() && lastFeedback()->message.startsWith(u"Compra registrada (pedido 501), mas o cupom falhou: "_s);
    })) << (lastFeedback() ? lastFeedback()->message.toStdString() : std::string());
    EXPECT_EQ(service.count("POST", "/api/orders"), 1);
    // The lines are cleared although the receipt failed: the order is stored, and keeping them
    // would invite a second post of the same purchase.
    EXPECT_TRUE(controller->state().purchases.isEmpty());

    // Without a receipt the plain success message.
    controller->selecionarFornecedorCompraPorId(42, u"Ferro Velho"_s, u"Padrão"_s);
    // The first finalize emptied the purchase, so supplier and line are entered again before the
    // second one.
    controller->addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
    choice.receiptPreference = ReceiptPreference::none;
    // A new section is needed because the first one still holds its own copy of the printing
    // choice. This is the second post of the test, hence 502 below.
    PurchaseSection *quiet = makeSection(choice);
    spawn(quiet->finalizePurchase());
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 502)."_s))
        << (lastFeedback() ? lastFeedback()->message.toStdString() : std::string());
}

// The path is: dialog with payee 5, record without an address, policy that demands one, gap dialog
// answered with an edit, then the dialog again with that payee offered. The second opening returns
// nothing, which ends the flow without an order.
TEST_F(PurchaseFinalizeFlowTest, AnEditedRegistrationReopensTheDialogWithThePayeePreselected) {
    auto *section = new PurchaseSection(controller.get(), nullptr, &host);
    // The hooks hold references to this list and to the edit counter, so the flow must finish
    // before the test returns. Waiting for the cancel notice takes care of that.
    QList<std::optional<PixInfo>> offered;
    PurchaseFinalizeHooks hooks;
    // Reopens the dialog without a pause, so the test does not wait for the usual delay.
    hooks.reopenDelayMs = 0;
    hooks.showFinalizeDialog = [&offered](PurchaseSection *, PurchaseFinalizeOpening opening)
        -> QCoro::Task<std::optional<PurchaseFinalizeChoice>> {
        offered.append(opening.preselection);
        // The opening was appended just above, so a size of 2 means this is the second call.
        // Without this exit the hook would go on answering with a payee.
        if (offered.size() == 2) {
            co_return std::nullopt;  // the operator gives up on the second look
        }
        PurchaseFinalizeChoice choice;
        choice.payee = cpfPayee(5);
        co_return choice;
    };
    int edits = 0;
    hooks.gate.readPayee = [&edits](qint64) -> QCoro::Task<std::optional<QJsonObject>> {
        QJsonObject record{{"nome", "Ana Souza"}};
        // Before the edit the record lacks an address and fails the policy; after it the address
        // is present, so a fresh read shows the gap as filled.
        if (edits > 0) {
            record.insert(u"endereco"_s, QJsonObject{{"cidade", "Campinas"}});
        }
        co_return record;
    };
    hooks.gate.readPolicy = []() -> QCoro::Task<std::optional<QJsonObject>> {
        co_return QJsonObject{{"endereco", QJsonObject{{"aceitar_sem", false}}}};
    };
    // Stands in for the operator pressing edit for the payee. The answer is a string that joins
    // the action and the party.
    hooks.gate.showGaps = [](QWidget *, QList<PixCadastroGateParty>, bool,
                             bool) -> QCoro::Task<std::optional<QString>> { co_return u"edit:beneficiario"_s; };
    hooks.gate.editPayee = [&edits](QWidget *, qint64) -> QCoro::Task<> {
        ++edits;
        co_return;
    };
    section->setFinalizeFlow(makePurchaseFinalizeFlow(controller.get(), hooks));
    section->show();
    spawn(section->finalizePurchase());
    ASSERT_TRUE(waitForSnack(purchase_finalize_text::kDialogCancelled));
    // Fatal on purpose: at(1) below is out of range if the dialog opened just once.
    ASSERT_EQ(offered.size(), 2);
    ASSERT_TRUE(offered.at(1).has_value());
    EXPECT_EQ(offered.at(1)->payeeId, 5);
    EXPECT_EQ(service.count("POST", "/api/orders"), 0);
    EXPECT_EQ(controller->state().purchases.size(), 1);
}

// Replies of 500 and 502 and a dropped connection share one message, while a 400 asks the operator
// to check the data. After a dropped connection the order may have been stored, so that shared
// message also points to Pedidos before a retry.
TEST_F(PurchaseFinalizeFlowTest, AFailedSubmissionSaysWhoseFaultItIsAndKeepsThePurchase) {
    const QString serviceSide = u"O serviço não conseguiu registrar a compra agora. Tente novamente. Se a compra ja "
                                u"tiver sido gravada, confira em Pedidos antes de tentar de novo."_s;
    FakeReply dropped;
    dropped.dropConnection = true;
    struct Case {
        const char *what;
        FakeReply reply;
        QString message;
    };
    const Case cases[] = {
        {"a failure of the service", FakeReply::json(QJsonObject{{"error", "falhou"}}, 500), serviceSide},
        {"a gateway without the service", FakeReply::text("bad gateway", 502), serviceSide},
        {"no answer", dropped, serviceSide},
        {"the service refusing the order", FakeReply::json(QJsonObject{{"error", "invalido"}}, 400),
         u"Falha ao registrar a compra. Verifique os dados e tente novamente."_s},
    };
    PurchaseFinalizeChoice choice;
    choice.receiptPreference = ReceiptPreference::none;
    // One section serves all the cases, so each failure has to free it and keep the line, or the
    // next case would have nothing to submit.
    PurchaseSection *section = makeSection(choice);
    // The supplier's payee lookup ends first (this service cannot verify it),
    // so its notice is not read as a submission's outcome.
    ASSERT_TRUE(waitUntil([&] { return !section->paymentPreselection()->isLoading(); }));
    // Lets notices that are already queued arrive now, before the loop clears the last one.
    ASSERT_TRUE(waitForPostedEvents());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service.on("POST", "/api/orders", c.reply);
        // Counts add up over the loop: the third case starts at 2 and waits for the count to pass
        // it.
        const int before = service.count("POST", "/api/orders");
        // The first three cases expect the same text, so a message left from the case before would
        // satisfy the check without a new one.
        forgetLastFeedback();
        spawn(section->finalizePurchase());
        ASSERT_TRUE(waitUntil([&] {
            // The running notice is not an outcome, so the wait goes on until another message
            // replaces it.
            return service.count("POST", "/api/orders") > before && section->canFinalize() && lastFeedback() &&
                   lastFeedback()->message != PurchaseSection::kFinalizeRunningMessage;
        }));
        EXPECT_EQ(lastFeedback()->message, c.message);
        EXPECT_EQ(controller->state().purchases.size(), 1);
    }
}

// Three presses are refused, each for its own reason. The flags are set directly on the section
// and cleared again, so that one cause at a time is in force.
TEST_F(PurchaseFinalizeFlowTest, AnEmptyOrBusySectionSaysWhyAndOpensNoDialog) {
    PurchaseFinalizeChoice choice;
    choice.receiptPreference = ReceiptPreference::none;
    PurchaseSection *section = makeSection(choice);

    section->setOperationBusy(true);
    spawn(section->finalizePurchase());
    ASSERT_TRUE(waitForSnack(PurchaseSection::kOperationBusyMessage));
    section->setOperationBusy(false);

    section->setFinalizeInProgress(true);
    spawn(section->finalizePurchase());
    ASSERT_TRUE(waitForSnack(PurchaseSection::kFinalizeRunningMessage));
    section->setFinalizeInProgress(false);

    // Empties the purchase lines, which leaves the section idle but with nothing to finalize.
    controller->cancelPurchaseFlow();
    ASSERT_TRUE(controller->state().purchases.isEmpty());
    spawn(section->finalizePurchase());
    ASSERT_TRUE(waitForSnack(PurchaseSection::kEmptyLines));
    // Checked once at the end and covers all three presses.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(service.count("POST", "/api/orders"), 0);
}

// The dialog hook throws, standing for an unexpected error in a step. The section has to catch it,
// show its general failure notice, keep the line and accept another press.
TEST_F(PurchaseFinalizeFlowTest, AFailingStepIsReportedAndLeavesTheSectionFree) {
    auto *section = new PurchaseSection(controller.get(), nullptr, &host);
    PurchaseFinalizeHooks hooks;
    hooks.showFinalizeDialog = [](PurchaseSection *,
                                  PurchaseFinalizeOpening) -> QCoro::Task<std::optional<PurchaseFinalizeChoice>> {
        throw std::runtime_error("dialog broke");
        // Never reached, but the co_return makes the lambda a coroutine. The exception is
        // therefore held in the Task and appears where the flow awaits it, not at the call of the
        // hook.
        co_return std::nullopt;
    };
    section->setFinalizeFlow(makePurchaseFinalizeFlow(controller.get(), hooks));
    section->show();
    spawn(section->finalizePurchase());
    ASSERT_TRUE(waitForSnack(PurchaseSection::kFinalizeFailedMessage))
        << (lastFeedback() ? lastFeedback()->message.toStdString() : std::string());
    EXPECT_EQ(service.count("POST", "/api/orders"), 0);
    EXPECT_EQ(controller->state().purchases.size(), 1);
    EXPECT_TRUE(section->canFinalize()) << "a failed finalize must not keep the section busy";
}

// The sale client is shown trimmed, so \" ferro velho \" appears as \"ferro velho\", but the
// comparison with the supplier keeps letter case and still asks. Cancelling ends the flow before
// the finalize dialog.
TEST_F(PurchaseFinalizeFlowTest, ASaleClientUnderAnotherNameIsAskedAboutBeforeTheDialog) {
    PurchaseFinalizeChoice choice;
    choice.receiptPreference = ReceiptPreference::none;
    PurchaseSection *section = makeSection(choice);
    // Only the letter case differs: still another name.
    controller->setState(controller->state().copyWith({.selectedClient = u" ferro velho "_s}));
    spawn(section->finalizePurchase());
    QPointer<QuarvDialogRoute> mix = waitForRoute(
        u"Há um cliente selecionado no fluxo de vendas: \"ferro velho\". Deseja continuar a compra com o fornecedor \"Ferro Velho\"?"_s);
    ASSERT_TRUE(mix);
    EXPECT_TRUE(routeShows(mix, u"Cliente e fornecedor diferentes"_s));
    EXPECT_EQ(dialogs, 0);
    click(findButton(mix, u"Cancelar"_s));
    // The cancelled flow has to release the section first; a press before that would meet the
    // running finalize.
    ASSERT_TRUE(waitUntil([&] { return section->canFinalize(); }));
    EXPECT_EQ(dialogs, 0);

    // The same name goes straight on.
    controller->setState(controller->state().copyWith({.selectedClient = u"Ferro Velho"_s}));
    // The cancelled attempt posted nothing, so this order is still the first and gets 501. The
    // dialog count then rises from 0 to 1.
    spawn(section->finalizePurchase());
    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 501)."_s))
        << (lastFeedback() ? lastFeedback()->message.toStdString() : std::string());
    EXPECT_EQ(dialogs, 1);
}

// Uses the real sharing dialogs with just the link opener replaced, so the path from the receipt
// preview to the final address is covered. Both replacements go into the scope before the section
// is built.
TEST_F(PurchaseFinalizeFlowTest, AViewOnlyReceiptSentAsWhatsAppTextIsPreparedForSharing) {
    auto &opener = putInScope<LinkOpener, PurchaseShareAddressRecorder>();
    AppScope::root().overrideInstance<CouponWhatsAppShare>(std::make_shared<DialogCouponWhatsAppShare>());
    PurchaseFinalizeChoice choice;
    choice.payee = cpfPayee(5);
    choice.receiptPreference = ReceiptPreference::viewOnly;
    PurchaseSection *section = makeSection(choice);
    spawn(section->finalizePurchase());

    // The preview is recognised by the label of the button that is pressed next.
    QPointer<QuarvDialogRoute> preview = waitForRoute(u"WhatsApp (texto)"_s);
    ASSERT_TRUE(preview);
    click(findButton(preview, u"WhatsApp (texto)"_s));
    // The text form is forced: straight to the text dialog.
    QPointer<QuarvDialogRoute> text = waitForRoute(u"Texto do pedido"_s);
    ASSERT_TRUE(text);
    // Confirming here is what opens the address and completes the share, which adds the kShared
    // text to the success notice.
    click(findButton(text, u"Compartilhar"_s));

    ASSERT_TRUE(waitForSnack(u"Compra registrada com sucesso (pedido 501)."_s + purchase_finalize_text::kShared))
        << (lastFeedback() ? lastFeedback()->message.toStdString() : std::string());
    ASSERT_EQ(opener.urls.size(), 1);
    // The message travels percent-encoded in the address. Full decoding brings back line breaks
    // and symbols, so it can be compared with plain text and with the clipboard.
    const QString shared = QUrlQuery(opener.urls.first()).queryItemValue(u"text"_s, QUrl::FullyDecoded);
    EXPECT_TRUE(shared.startsWith(u"🧾 Pedido: 501\n🔁 Operação: Compra\n"_s)) << shared.toStdString();
    EXPECT_TRUE(shared.contains(u"*Cobre*\n"_s)) << shared.toStdString();
    EXPECT_EQ(QApplication::clipboard()->text(), shared);
    EXPECT_TRUE(controller->state().purchases.isEmpty());
}

// Needs no fixture, as the two functions under test are called with plain values and their results
// compared.
TEST(PurchaseFinalizationInputTest, KeysContactsAndNamesByType) {
    const QString uuid = u"123e4567-e89b-42d3-a456-426614174000"_s;
    struct Case {
        const char *what;
        QString type, key;
        QString expectedKey, pixContact, bankContact, pixName;
    };
    // A CPF key is passed on with the phone as PIX contact. A random key counts once it is a real
    // value: when the key field merely repeats the type label, the expected key is empty, and
    // neither random case carries a contact. An account sends no key but has the phone in both
    // contacts.
    const QList<Case> cases{
        {"cpf key", u"CPF"_s, u"123.456.789-09"_s, u"123.456.789-09"_s, u"(11) 9"_s, {}, u"Ana"_s},
        {"random key label", u"Chave aleatoria"_s, u"Chave aleatoria"_s, {}, {}, {}, u"Ana"_s},
        {"captured random key", u"Chave aleatoria"_s, uuid, uuid, {}, {}, u"Ana"_s},
        {"account", u"Conta bancaria"_s, u"Conta bancaria"_s, {}, u"(11) 9"_s, u"(11) 9"_s, u"Ana"_s},
    };
    for (const Case &c : cases) {
        PurchaseFinalizeChoice choice;
        PixInfo payee;
        payee.name = u"Ana"_s;
        payee.type = c.type;
        payee.key = c.key;
        payee.phone = u"(11) 9"_s;
        payee.agency = u"00-01"_s;
        payee.account = u"12.345-6"_s;
        choice.payee = payee;
        const SalesController::PurchaseFinalization input =
            purchaseFinalizationFor(u"B1"_s, choice, false);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(input.pixKey, c.expectedKey);
        EXPECT_EQ(input.pixContact, c.pixContact);
        EXPECT_EQ(input.bankContact, c.bankContact);
        EXPECT_EQ(input.pixName, c.pixName);
        // Agency and account lose their punctuation for all types, not just for accounts: 00-01
        // becomes 0001 with its leading zeros kept, and 12.345-6 becomes 123456.
        EXPECT_EQ(input.bankAgency, u"0001"_s);
        EXPECT_EQ(input.bankAccount, u"123456"_s);
        EXPECT_EQ(input.balanceiroCodigo, u"B1"_s);
    }
    // The legacy code is added when it differs from the order number. For order 7 the code \"7\"
    // says nothing new and is left out, while \"AB9\" is appended.
    EXPECT_EQ(purchaseStoredMessage(7, u"7"_s), u"Compra registrada com sucesso (pedido 7)."_s);
    EXPECT_EQ(purchaseStoredMessage(7, u"AB9"_s), u"Compra registrada com sucesso (pedido 7). Código legado: AB9."_s);
}

}  // namespace
