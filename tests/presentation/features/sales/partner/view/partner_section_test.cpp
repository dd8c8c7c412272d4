// The partner view from its fields to the recorded order and its receipt:
// the live simulation, the expenses kept across a switch of view, its own
// "Cancelar", and the finalization against the fake service with the receipt
// on a loopback network printer.
#include "presentation/features/sales/partner/view/partner_section.h"

#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "async_helpers.h"
#include "escpos_loopback_printer.h"
#include "feedback_recorder.h"
#include "recording_raw_printer.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/partner/widgets/partner_expense_dialog.h"
#include "presentation/features/sales/partner/widgets/partner_line_form.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "services/printing/escpos_transport.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Replies, counts and holds are all keyed by this path, so they refer to the same requests.
const QString kPartnerOrders = u"/api/partner-transactions"_s;

// Money as written here, with the plain space the screens draw unbreakable.
QString sectionPlain(QString text) { return text.replace(QChar(0x00A0), u' '); }
QStringList sectionPlain(QStringList texts) {
    for (QString &text : texts) {
        text = sectionPlain(text);
    }
    return texts;
}

// Places the partner view in a host window with a fake service, a recording raw printer and a
// network printer on the loopback. Tests fill the controller or type into the view, click, and
// then read the outcome from the controller's state, from the requests the service recorded and
// from the bytes the printer received.
class PartnerSectionTest : public PurchaseTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base set-up only returns from that function. Without this
        // wrapper the lines below would go on with a controller or a service that was never
        // prepared.
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        raw = &putInScope<RawPrinter, RecordingRawPrinter>();
        auto settings = std::make_shared<EscPosNetworkSettings>();
        // Short waits keep the tests quick. The settings go into the scope before a section is
        // made, so they are in place for its first print.
        settings->connectTimeoutMs = 2000;
        settings->settleMs = 50;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
        // The request being answered is already counted, so the first order gets 900 + 1 = 901. A
        // second submission would get 902, and a duplicate would show in the messages as well as
        // in the count.
        service.on("POST", kPartnerOrders, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"orderNumber", 900 + service.count("POST", kPartnerOrders)},
                                               {"total", 500.0},
                                               {"itemCount", 2},
                                               {"type", "partner"}});
        });
    }

    void usePrinter() {
        raw->available = {{u"POS80"_s, u"Termica do caixa"_s, false}};
        save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
        // The port is asked from the running fake and saved as text, because the preference store
        // holds strings.
        save(CouponPreferences::kEscPosPortKey, QString::number(printer.port()));
        save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
        save(CouponPreferences::kPreferredPrinterKey, u"POS80"_s);
    }

    // Runs the write to its end, so the preference is stored before the next step of the test.
    static void save(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

    // The argument is the user's answer to the receipt question, and the default prints nothing.
    // The section is a child of the host, which deletes it unless a test has done so first.
    PartnerSection *makeSection(std::optional<CouponAction> receipt = CouponAction::none) {
        auto *section = new PartnerSection(controller.get(), nullptr, &host);
        // The answer is captured by value because the question is asked long after this function
        // has returned. The counter is reached through the fixture, which outlives the section.
        section->setFinalizeHooks({.askCouponAction = [this, receipt](QWidget *) -> QCoro::Task<std::optional<CouponAction>> {
            ++receiptQuestions;
            co_return receipt;
        }});
        section->resize(host.size());
        section->show();
        pumpEvents();
        return section;
    }

    // Bought for 1000 and sold for 1500 in two lines, with 100 of expenses.
    void enterTheDeal() {
        // The order of the numbers is easy to misread: purchase price, quantity, sale price. The
        // purchases come to 6 × 100 + 10 × 40 = 1000 and the sales to 9 × 100 + 15 × 40 = 1500.
        controller->addPartnerLine(u"Cobre"_s, 1, 6, 100, 9);
        controller->addPartnerLine(u"Alumínio"_s, 2, 10, 40, 15);
        controller->savePartnerExpense({.id = u"1"_s, .type = u"Frete"_s, .description = u"Caminhão"_s, .amount = 100});
    }

    void typeShare(PartnerSection *section, const QString &percent) {
        section->sharePercentField()->setFocus();
        // The old text is selected so that typing replaces it; otherwise the digits would be
        // inserted into the current percentage. Return then commits the value.
        section->sharePercentField()->selectAll();
        typeThroughWindow(&host, percent);
        pressKeyThroughWindow(&host, Qt::Key_Return);
    }

    QList<QJsonObject> sentOrders() const {
        QList<QJsonObject> orders;
        for (const RecordedRequest &request : service.requestsTo("POST", kPartnerOrders)) {
            // A body that is not a JSON object becomes an empty object, so a malformed request
            // fails the comparisons that follow.
            orders.append(QJsonDocument::fromJson(request.body).object());
        }
        return orders;
    }

    static std::string lastMessage() {
        return lastFeedback() ? lastFeedback()->message.toStdString() : std::string("(none)");
    }

    LoopbackEscPosPrinter printer;
    RecordingRawPrinter *raw = nullptr;
    // Counts how often the receipt question was asked, which tells a repeated or premature
    // question from a single one.
    int receiptQuestions = 0;
};

TEST_F(PartnerSectionTest, TheSimulationDividesTheProfitLiveAndEveryRowShowsItsCost) {
    PartnerSection *section = makeSection();
    EXPECT_TRUE(section->linesTable()->showsEmptyMessage());
    EXPECT_EQ(section->linesTable()->emptyMessage(), PartnerSection::kEmptyLines);
    for (const QString &figure : sectionPlain(section->metricTexts())) {
        EXPECT_TRUE(figure.endsWith(u"R$ 0,00"_s)) << figure.toStdString();
    }
    EXPECT_EQ(section->expenseTexts(), QStringList{PartnerSection::kNoExpenses});

    enterTheDeal();
    typeShare(section, u"40"_s);
    EXPECT_DOUBLE_EQ(controller->state().partnerShare, 0.4);
    EXPECT_EQ(section->shareLabel()->text(), u"Participação do sócio: 40,0%"_s);
    EXPECT_EQ(section->shareSlider()->value(), 40);
    // The steps are 1500 − 1000 = 500 gross, less 100 of expenses = 400 net, of which 40% is 160
    // for the partner and 240 for the company. The final cost adds expenses and the partner's part
    // to the purchases: 1000 + 100 + 160 = 1260.
    EXPECT_EQ(sectionPlain(section->metricTexts()),
              (QStringList{u"Total compra: R$ 1.000,00"_s, u"Total venda: R$ 1.500,00"_s, u"Lucro bruto: R$ 500,00"_s,
                           u"Total despesas: R$ 100,00"_s, u"Lucro líquido: R$ 400,00"_s,
                           u"Valor do sócio: R$ 160,00"_s, u"Valor da empresa: R$ 240,00"_s,
                           u"Custo final materiais: R$ 1.260,00"_s}));
    EXPECT_EQ(section->expenseTexts(), QStringList{u"Frete · Caminhão"_s});

    // Cobre makes 300 of the 500 and carries 3/5 of the 260 spread.
    const QList<LineRowData> rows = section->linesTable()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(sectionPlain(rows.at(0).unitPriceText), u"Compra: R$ 6,00 | Venda: R$ 9,00"_s);
    EXPECT_EQ(sectionPlain(rows.at(0).totalLabel + rows.at(0).totalText), u"Lucro bruto: R$ 300,00"_s);
    // Cobre cost 600 and takes 260 × 3/5 = 156, giving 756. Alumínio cost 400 and takes the other
    // 104, giving 504. The two add up to the 1260 of the metrics.
    EXPECT_EQ(sectionPlain(rows.at(0).profitLabel + rows.at(0).profitText), u"Custo efetivo: R$ 756,00"_s);
    EXPECT_EQ(sectionPlain(rows.at(1).profitLabel + rows.at(1).profitText), u"Custo efetivo: R$ 504,00"_s);
    // These callbacks are empty, so the partner rows offer neither of the two actions.
    EXPECT_FALSE(rows.at(0).onTara);
    EXPECT_FALSE(rows.at(0).onMoveUp);
    // The panel's total is the gross profit, not the net 400 that is divided.
    EXPECT_EQ(sectionPlain(section->summaryPanel()->data().totalValue), u"R$ 500,00"_s);
    EXPECT_EQ(section->summaryPanel()->data().counterpartyValue, u"Não selecionado"_s);

    // Finalizing needs a partner.
    EXPECT_FALSE(section->form()->finalizeButton()->isEnabled());
    controller->selectPartner(u"Ana"_s);
    // The partner was chosen on the controller and not in the view, so the view needs a turn of
    // the event loop to catch up.
    pumpEvents();
    EXPECT_TRUE(section->form()->finalizeButton()->isEnabled());
    EXPECT_EQ(section->summaryPanel()->data().counterpartyValue, u"Ana"_s);

    // One step of the slider moves every figure.
    section->shareSlider()->setFocus();
    pressKeyThroughWindow(&host, Qt::Key_Right);
    // One key press is one percentage point: 0.40 becomes 0.41, and 0.41 × 400 = 164.
    EXPECT_DOUBLE_EQ(controller->state().partnerShare, 0.41);
    EXPECT_EQ(sectionPlain(section->metricTexts().at(5)), u"Valor do sócio: R$ 164,00"_s);
}

TEST_F(PartnerSectionTest, TheTypedShareIsReadAsAPercentageAndShownAsTheShareInForce) {
    PartnerSection *section = makeSection();
    // A text that does not read leaves the share in force, and says so.
    const QList<std::tuple<QString, double, QString>> cases{{u"12,5"_s, 0.125, u"12,5"_s},
                                                            {u"150"_s, 1.0, u"100,0"_s},
                                                            {u"abc"_s, 1.0, u"100,0"_s},
                                                            {u"-5"_s, 0.0, u"0,0"_s},
                                                            {u"1e3"_s, 0.0, u"0,0"_s}};
    for (const auto &[typed, share, shown] : cases) {
        typeShare(section, typed);
        EXPECT_DOUBLE_EQ(controller->state().partnerShare, share) << typed.toStdString();
        EXPECT_EQ(section->sharePercentField()->text(), shown) << typed.toStdString();
    }
    EXPECT_TRUE(waitForSnack(PartnerSection::kShareUnreadable));
}

TEST_F(PartnerSectionTest, ExpensesAreCheckedEditedInPlaceAndSurviveASwitchOfView) {
    PartnerSection *section = makeSection();
    click(section->addExpenseButton());
    QuarvDialogRoute *route = waitForRoute(u"Valor (R$)"_s);
    ASSERT_TRUE(route);
    auto *dialog = route->findChild<PartnerExpenseDialog *>();
    ASSERT_TRUE(dialog);
    dialog->descriptionField()->setText(u"Diesel"_s);
    dialog->amountField()->setText(u"0"_s);
    click(findButton(route, u"Salvar"_s));
    pumpEvents();
    EXPECT_TRUE(route->isVisible()) << "an amount of 0 is refused";
    // Zero reads as a number but is refused as an amount, so its message differs from the one for
    // text that does not read.
    EXPECT_EQ(dialog->errorLabel()->text(), kPartnerExpenseInvalid);
    // An amount that does not read is said so, and nothing is saved.
    for (const QString &unreadable : {u"abc"_s, u"1e3"_s, u"0,001"_s, u"-5"_s}) {
        dialog->amountField()->setFocus();
        dialog->amountField()->selectAll();
        // The keys go to the dialog here and not to the host, because the field being typed into
        // belongs to the dialog.
        typeThroughWindow(dialog, unreadable);
        click(findButton(route, u"Salvar"_s));
        pumpEvents();
        EXPECT_TRUE(route->isVisible()) << unreadable.toStdString();
        EXPECT_EQ(dialog->errorLabel()->text(), u"Valor inválido."_s) << unreadable.toStdString();
        EXPECT_TRUE(controller->partnerExpenses().isEmpty());
    }
    dialog->amountField()->setFocus();
    dialog->amountField()->selectAll();
    typeThroughWindow(dialog, u"80,50"_s);
    click(findButton(route, u"Salvar"_s));
    ASSERT_TRUE(waitUntil([&] { return controller->partnerExpenses().size() == 1; }));
    // The test never touched the type field, so this is the type the dialog starts with.
    EXPECT_EQ(controller->partnerExpenses().at(0).type, u"Combustível"_s);
    EXPECT_DOUBLE_EQ(controller->partnerExpenses().at(0).amount, 80.5);
    // The second expense skips the dialog. It is there so that an edit or a removal that hit the
    // wrong entry would show.
    controller->savePartnerExpense({.id = u"zz"_s, .type = u"Hotel"_s, .description = u"Pernoite"_s, .amount = 120});
    pumpEvents();
    // The id is copied before the edit, because the entry it belongs to is about to be rewritten.
    const QString firstId = controller->partnerExpenses().at(0).id;

    // Editing the first keeps its place and its id.
    QList<QAbstractButton *> edits = section->expenseButtons(u"Editar despesa"_s);
    ASSERT_EQ(edits.size(), 2);
    click(edits.at(0));
    route = waitForRoute(u"Editar despesa"_s);
    ASSERT_TRUE(route);
    dialog = route->findChild<PartnerExpenseDialog *>();
    EXPECT_EQ(dialog->amountField()->text(), u"80,50"_s);
    dialog->typeField()->setCurrentText(u"Pedágio"_s);
    dialog->descriptionField()->setText(u"  Rodovia  "_s);
    click(findButton(route, u"Salvar"_s));
    // The description is stored without its outer spaces. The wait is needed because the click
    // only answers the dialog, and the list may follow later.
    ASSERT_TRUE(waitUntil([&] { return section->expenseTexts().value(0) == u"Pedágio · Rodovia"_s; }));
    EXPECT_EQ(controller->partnerExpenses().at(0).id, firstId);
    EXPECT_EQ(section->expenseTexts().value(1), u"Hotel · Pernoite"_s);

    // The window rebuilds the view on every switch: the expenses stay with
    // the operation, and so does their part of the simulation.
    delete section;
    // This line is added while no view exists, so the new section must build itself from the
    // operation alone.
    controller->addPartnerLine(u"Cobre"_s, 1, 10, 100, 20);
    PartnerSection *again = makeSection();
    EXPECT_EQ(again->expenseTexts(), (QStringList{u"Pedágio · Rodovia"_s, u"Hotel · Pernoite"_s}));
    // 80.50 from the edited expense plus 120 from the second. Editing type and description left
    // the amount as it was.
    EXPECT_DOUBLE_EQ(again->simulation().expensesTotal, 200.5);

    // Index 1 is the second expense, since the buttons follow the order of the list. No dialog is
    // answered here: the removal takes effect directly.
    click(again->expenseButtons(u"Remover despesa"_s).at(1));
    pumpEvents();
    EXPECT_EQ(again->expenseTexts(), QStringList{u"Pedágio · Rodovia"_s});
}

TEST_F(PartnerSectionTest, CancelEmptiesOnlyThePartnerOperation) {
    // The purchase and sale lines and the client belong to the other flows and must outlive the
    // cancellation.
    controller->addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
    controller->addSaleLine(u"Alumínio"_s, 2, 4, 8, {.pularCapturaDvr = true});
    controller->selectClient(u"ana"_s);
    enterTheDeal();
    controller->selectPartner(u"Bruno"_s);
    // The share is moved away from 0.5 so that its return to that value after cancelling can be
    // seen.
    controller->updatePartnerShare(0.3);
    PartnerSection *section = makeSection();

    click(section->form()->cancelButton());
    QuarvDialogRoute *route = waitForRoute(u"Deseja cancelar e limpar todos os campos?"_s);
    ASSERT_TRUE(route);
    click(findButton(route, u"Sim"_s));
    ASSERT_TRUE(waitForSnack(PartnerSection::kCancelledMessage));

    const SalesState &state = controller->state();
    EXPECT_TRUE(state.partnerLines.isEmpty());
    EXPECT_FALSE(state.selectedPartner);
    EXPECT_DOUBLE_EQ(state.partnerShare, 0.5);
    EXPECT_TRUE(controller->partnerExpenses().isEmpty());
    EXPECT_EQ(section->expenseTexts(), QStringList{PartnerSection::kNoExpenses});
    EXPECT_EQ(state.purchases.size(), 1) << "the purchase keeps its lines";
    EXPECT_EQ(state.sales.size(), 1) << "the sale keeps its lines";
    EXPECT_EQ(state.selectedClient, u"ana"_s);
}

TEST_F(PartnerSectionTest, CancelWarnsWhenAnEditedOrderWouldStayDeleted) {
    // Neither the edited version nor the stored one can be written.
    service.on("POST", kPartnerOrders, FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    service.on("DELETE", u"/api/orders/321"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    const QJsonObject header{{"orderNumber", "321"}, {"partner", "Ana"}, {"type", "partner"}};
    const QJsonArray items{QJsonObject{{"material", "Cobre"}, {"quantity", 6}, {"purchaseUnitPrice", 100},
                                       {"saleUnitPrice", 150}}};
    // Header and items are both given, and the loaded operation already has its partner, so it can
    // be finalized without further input.
    ASSERT_TRUE(runTask(controller->loadOrderForEditing(u"321"_s, QJsonObject{{"header", header}, {"items", items}})));
    PartnerSection *section = makeSection();
    click(section->form()->finalizeButton());
    ASSERT_TRUE(waitForSnack(u"O pedido 321 foi excluído para ser gravado de novo, mas ainda não foi gravado. "
                             u"Finalize outra vez para gravá-lo."_s))
        << lastMessage();
    // The buttons stay blocked until the failed attempt has ended, and a click on a disabled
    // button would open no dialog.
    ASSERT_TRUE(waitUntil([&] { return section->form()->cancelButton()->isEnabled(); }));

    click(section->form()->cancelButton());
    // The question names the order and says what cancelling would cost, unlike the shorter one
    // asked when no order is at risk.
    QuarvDialogRoute *route = waitForRoute(u"O pedido 321 foi excluído para ser gravado de novo e ainda não foi "
                                           u"gravado. Se cancelar, ele ficará excluído. Deseja cancelar e limpar "
                                           u"todos os campos?"_s);
    ASSERT_TRUE(route);
    click(findButton(route, u"Não"_s));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    EXPECT_EQ(controller->state().partnerLines.size(), 1) << "kept for another attempt";
}

TEST_F(PartnerSectionTest, OnlyACatalogueMaterialMakesALineUnderItsOwnName) {
    PartnerSection *section = makeSection();
    PartnerLineForm *form = section->form();
    form->materialField()->setText(u"Titânio"_s);
    form->quantityField()->setText(u"1"_s);
    form->purchasePriceField()->setText(u"1"_s);
    form->salePriceField()->setText(u"2"_s);
    click(form->addButton());
    EXPECT_TRUE(waitForSnack(PartnerSection::kUnknownMaterial));
    EXPECT_TRUE(controller->state().partnerLines.isEmpty());
    // The refused text stays in the form, so the user can correct it without typing the other
    // fields again.
    EXPECT_EQ(form->materialField()->text(), u"Titânio"_s);

    // Only the material is changed, and the other fields still hold the values of the refused
    // attempt. The lower-case name finds the catalogue entry, and the line takes that entry's
    // spelling and id.
    form->materialField()->setText(u"cobre"_s);
    click(form->addButton());
    ASSERT_EQ(controller->state().partnerLines.size(), 1);
    EXPECT_EQ(controller->state().partnerLines.at(0).material, u"Cobre"_s);
    EXPECT_EQ(controller->state().partnerLines.at(0).materialId, 1);

    // Edited through its row: the same line, rewritten.
    section->handleEdit(controller->state().partnerLines.at(0));
    ASSERT_TRUE(section->editingLineId());
    EXPECT_TRUE(section->linesTable()->rows().at(0).isEditing);
    form->quantityField()->setText(u"4"_s);
    // The same button now rewrites the edited line. The count stays at one, and the editing id is
    // cleared so that the next submission adds again.
    click(form->addButton());
    ASSERT_EQ(controller->state().partnerLines.size(), 1);
    EXPECT_DOUBLE_EQ(controller->state().partnerLines.at(0).quantity, 4);
    EXPECT_FALSE(section->editingLineId());
}

TEST_F(PartnerSectionTest, AFinalizedOperationIsRecordedOnceWithItsSimulationAndPrinted) {
    usePrinter();
    enterTheDeal();
    controller->selectPartner(u"Ana"_s);
    controller->updatePartnerShare(0.4);
    PartnerSection *section = makeSection(CouponAction::print);

    click(section->form()->finalizeButton());
    // The second click comes while the first is still being handled. It has to lead to no second
    // order and no second receipt question.
    click(section->form()->finalizeButton());
    ASSERT_TRUE(waitForSnack(u"Operação com sócio registrada (pedido 901). Comprovante enviado para impressão."_s))
        << lastMessage();
    // This leaves time for a late duplicate request to arrive before the count is taken.
    pumpEvents(100ms);
    EXPECT_EQ(service.count("POST", kPartnerOrders), 1);
    EXPECT_EQ(receiptQuestions, 1);

    const RecordedRequest request = service.lastRequest("POST", kPartnerOrders);
    EXPECT_FALSE(request.header("Idempotency-Key").isEmpty());
    const QJsonObject order = sentOrders().value(0);
    EXPECT_EQ(order.value(u"partner"_s).toString(), u"Ana"_s);
    EXPECT_DOUBLE_EQ(order.value(u"share"_s).toDouble(), 0.4);
    const QJsonArray expenses = order.value(u"expenses"_s).toArray();
    ASSERT_EQ(expenses.size(), 1);
    // The whole object is compared, so the expense's local id must not be sent.
    EXPECT_EQ(expenses.at(0).toObject(),
              (QJsonObject{{"type", "Frete"}, {"description", "Caminhão"}, {"amount", 100}}));
    const QJsonObject simulation = order.value(u"simulation"_s).toObject();
    // The expenses travel twice, on the order and inside its simulation, and both copies have to
    // agree.
    EXPECT_EQ(simulation.value(u"expenses"_s).toArray(), expenses);
    const QJsonObject division = simulation.value(u"division"_s).toObject();
    // The exact number of fields is part of what is sent, so adding or dropping one has to be
    // reflected here.
    EXPECT_EQ(division.size(), 10);
    EXPECT_DOUBLE_EQ(division.value(u"partnerShareAmount"_s).toDouble(), 160);
    EXPECT_DOUBLE_EQ(division.value(u"companyShareAmount"_s).toDouble(), 240);
    EXPECT_DOUBLE_EQ(division.value(u"effectiveCostTotal"_s).toDouble(), 1260);
    EXPECT_DOUBLE_EQ(division.value(u"sharePercent"_s).toDouble(), 40);

    // The receipt prints the split that was recorded.
    ASSERT_TRUE(waitUntil([&] { return printer.closed() >= 1; }));
    EXPECT_TRUE(printer.received().contains("901"));
    // The text stops at the S because the next letter is accented, and its bytes depend on the
    // printer's character set.
    EXPECT_TRUE(printer.received().contains("Lucro empresa: R$ 240,00 | S")) << printer.received().toStdString();
    EXPECT_TRUE(printer.received().contains("R$ 160,00")) << "the footer goes with plain spaces";

    // The operation is gone with its expenses and the form is empty.
    EXPECT_TRUE(controller->state().partnerLines.isEmpty());
    EXPECT_FALSE(controller->state().selectedPartner);
    EXPECT_TRUE(controller->partnerExpenses().isEmpty());
    EXPECT_TRUE(section->form()->materialField()->text().isEmpty());
    EXPECT_FALSE(section->isBusy());
    EXPECT_FALSE(section->form()->finalizeButton()->isEnabled());
}

TEST_F(PartnerSectionTest, AFailingPrinterAfterTheOrderWasStoredSaysSoAndSendsNothingMore) {
    // A roll printer on the network that nobody listens to.
    raw->available.clear();
    save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
    save(CouponPreferences::kEscPosPortKey, u"1"_s);
    save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
    enterTheDeal();
    controller->selectPartner(u"Ana"_s);
    PartnerSection *section = makeSection(CouponAction::print);
    click(section->form()->finalizeButton());
    // Only the beginning is compared, since the reason that follows comes from the failed
    // connection.
    ASSERT_TRUE(waitUntil([&] {
        return lastFeedback() &&
               lastFeedback()->message.startsWith(u"Operação com sócio registrada (pedido 901), mas o cupom falhou: "_s);
    })) << lastMessage();
    pumpEvents(100ms);
    EXPECT_EQ(service.count("POST", kPartnerOrders), 1);
    // The order is already stored, so the operation is emptied although nothing was printed.
    // Keeping it would invite recording the same deal a second time.
    EXPECT_TRUE(controller->state().partnerLines.isEmpty());
    EXPECT_FALSE(section->isBusy());
}

TEST_F(PartnerSectionTest, ARefusedSubmissionKeepsTheOperationAsItWas) {
    service.on("POST", kPartnerOrders, FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    enterTheDeal();
    controller->selectPartner(u"Ana"_s);
    PartnerSection *section = makeSection();
    click(section->form()->finalizeButton());
    ASSERT_TRUE(
        waitForSnack(u"Falha ao registrar a operação com sócio. Verifique os dados e tente novamente."_s))
        << lastMessage();
    EXPECT_EQ(controller->state().partnerLines.size(), 2);
    EXPECT_EQ(controller->state().selectedPartner, u"Ana"_s);
    EXPECT_EQ(controller->partnerExpenses().size(), 1);
    // The receipt question belongs after a successful recording, so a refused order never reaches
    // it.
    EXPECT_EQ(receiptQuestions, 0);
    // The failure message may appear before the section is free again, hence the wait for the
    // button.
    EXPECT_TRUE(waitUntil([&] { return section->form()->finalizeButton()->isEnabled(); }));
}

TEST_F(PartnerSectionTest, WhileTheOrderIsBeingRecordedItsLinesCannotChange) {
    // The hold is set before the click, so the request stops at the service and the section can be
    // examined in the middle of the submission.
    service.hold(kPartnerOrders);
    enterTheDeal();
    controller->selectPartner(u"Ana"_s);
    PartnerSection *section = makeSection();
    click(section->form()->finalizeButton());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPartnerOrders) == 1; }));
    EXPECT_TRUE(section->isBusy());
    EXPECT_FALSE(section->shareSlider()->isEnabled());
    EXPECT_FALSE(section->addExpenseButton()->isEnabled());
    EXPECT_FALSE(section->submitLine(u"Cobre"_s, 1, 1, 2, std::nullopt))
        << "a line added now would be emptied with the recorded ones";
    service.release(kPartnerOrders);
    ASSERT_TRUE(waitUntil([&] { return !section->isBusy(); }));
    // Only the lines that were sent existed to be emptied, and the release led to no second
    // request.
    EXPECT_TRUE(controller->state().partnerLines.isEmpty());
    EXPECT_EQ(service.count("POST", kPartnerOrders), 1);
}

}  // namespace
