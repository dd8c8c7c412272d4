#include "presentation/features/sales/purchase/purchase_test_fixture.h"
#include "widget_helpers.h"
#include "scripted_date_picker.h"

#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/purchase/finalize/widgets/incomplete_payee_confirmation.h"
#include "presentation/features/payments/widgets/purchase_payee_forms.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_instrument_prompts.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/features/sales/widgets/lines_table.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>


#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString kFinalizePayeesPath = QStringLiteral("/api/usuarios-pagamento");

// Stands in for the payee forms. The key and account forms answer as if closed without input, and
// quick creation answers with whatever row the test has put in created.
class FinalizeCreatingForms final : public PurchasePayeeForms {
public:
    QCoro::Task<std::optional<QJsonObject>> openPixKeyForm(QWidget *, PixKeyFormRequest) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QJsonObject>> openContaForm(QWidget *) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QJsonObject>> quickCreatePayee(QWidget *) override {
        // The row is copied out and stays in created, so every further call answers with it again.
        // The test that creates a payee, removes it and creates it once more relies on that.
        std::optional<QJsonObject> answer = created;
        co_return answer;
    }
    // Empty means the operator gave up the creation.
    std::optional<QJsonObject> created;
};

// The correction screen closed without a change.
class FinalizeUnchangedCorrection final : public PurchasePayeeCorrection {
public:
    QCoro::Task<std::optional<QJsonObject>> openForCorrection(QWidget *, qint64) override {
        ++opened;
        co_return std::nullopt;
    }
    // Counts the openings, which is how a test knows the correction was reached although it
    // answers nothing.
    int opened = 0;
};

// Builds a payee that passes the finalize checks without a further prompt: with it as the
// preselection, answering "Sim" closes the dialog. Tests start from it and take away or change the
// one field they are about. It sets neither hasPhoto nor photoUrl, so a test about photos must add
// one of them.
PixInfo completePayee(qint64 id, const QString &name) {
    PixInfo info;
    info.payeeId = id;
    info.name = name;
    info.type = pix_type_label::email;
    info.key = QStringLiteral("ana@x.com");
    info.phone = QStringLiteral("(11) 91234-5678");
    info.cpfCnpj = QStringLiteral("529.982.247-25");
    return info;
}

// The same kind of payee as the service would send it, with bare digits for phone and document and
// the key nested under pix_principal. Rows made here carry a key, so choosing one does not lead to
// the prompt for defining a payment instrument.
QJsonObject payeeRow(qint64 id, const QString &name) {
    return QJsonObject{{"id", id},
                       {"nome_completo", name},
                       {"telefone", "11912345678"},
                       {"cpf_cnpj", "52998224725"},
                       {"pix_principal", QJsonObject{{"chave_pix", "a@b.c"}, {"tipo_chave_pix", "email"}}}};
}

// Answers the time question with a preset time, or as cancelled while time is empty. timeAsked
// tells a question that was cancelled from one that was never put.
class FinalizeScriptedPicker final : public FinalizeDateTimePicker {
public:
    QCoro::Task<std::optional<QTime>> pickTime(QWidget *, QTime) override {
        ++timeAsked;
        std::optional<QTime> answer = time;
        co_return answer;
    }
    std::optional<QTime> time;
    int timeAsked = 0;
};

class FinalizePurchaseDialogTest : public PurchaseTestFixture {
protected:
    // The wrapper matters because a fatal failure in the base SetUp returns only from that
    // function. Without it the lines below would go on with a fixture that is half built.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        forms = std::make_shared<FinalizeCreatingForms>();
        // Must precede open(), as the dialog is to meet the scripted forms and not the real ones.
        // The later overrides in single tests stand before open() for the same reason.
        AppScope::root().overrideInstance<PurchasePayeeForms>(forms);
        inputs.totalText = QStringLiteral("R$ 10,00");
        // The seconds are not zero on purpose of comparison: 09:07:33 shows whether a path keeps
        // the full time or cuts it to the minute.
        inputs.now = QDateTime(QDate(2025, 3, 5), QTime(9, 7, 33));
    }

    // Runs until the dialog is closed. The result is stored before done is raised, so a test that
    // has waited for done can read result at once. The caller keeps the returned task in a local
    // for as long as the dialog is in use.
    QCoro::Task<> open() {
        auto showing = showFinalizePurchaseDialog(&host, controller.get(), inputs);
        result = co_await std::move(showing);
        done = true;
    }
    // Finds the dialog by its title and the panel inside it, and gives null when either is absent,
    // so callers assert on the pointer before using it.
    FinalizePurchasePanel *waitForPanel() {
        QuarvDialogRoute *route = waitForRoute(kFinalizePurchaseTitle);
        return route ? route->findChild<FinalizePurchasePanel *>() : nullptr;
    }
    // Presses the named button in the confirmation that finalize() raises. An ASSERT in here ends
    // only this helper and not the calling test; the test still fails, but it runs on to its next
    // own check. ASSERT macros also demand that the function returns void.
    static void answerConfirmation(const QString &button) {
        QuarvDialogRoute *route = waitForRoute(QStringLiteral("Deseja finalizar a compra?"));
        ASSERT_TRUE(route);
        QAbstractButton *pressed = findButton(route, button);
        ASSERT_TRUE(pressed);
        click(pressed);
        pumpEvents();
    }

    std::shared_ptr<FinalizeCreatingForms> forms;
    FinalizePurchaseDialogInputs inputs;
    // Empty before the dialog ends and also after a cancel, so it says nothing until done is true.
    std::optional<FinalizePurchaseResult> result;
    // A test that opens the dialog twice has to lower this again before the second opening.
    bool done = false;
};

}  // namespace

// A fixed setting decides alone: "nao_imprimir" gives none without asking. Only "perguntar" asks,
// and then the last action is proposed, or viewOnly when there is none. The first row shows that a
// remembered "none" does not override "imprimir".
TEST(FinalizePurchaseTexts, ReceiptChoiceAndDateLine) {
    struct Case {
        const char *setting;
        std::optional<QString> last;
        bool asked;
        ReceiptPreference preference;
    };
    const Case cases[] = {
        {"imprimir", QStringLiteral("none"), false, ReceiptPreference::printReceipt},
        {"nao_imprimir", std::nullopt, false, ReceiptPreference::none},
        {"perguntar", std::nullopt, true, ReceiptPreference::viewOnly},
        {"perguntar", QStringLiteral("printReceipt"), true, ReceiptPreference::printReceipt},
        {"perguntar", QStringLiteral("none"), true, ReceiptPreference::none},
        {"perguntar", QStringLiteral("viewOnly"), true, ReceiptPreference::viewOnly},
    };
    for (const Case &c : cases) {
        const FinalizeReceiptChoice choice = finalizeReceiptChoice(QString::fromLatin1(c.setting), c.last);
        EXPECT_EQ(choice.asked, c.asked) << c.setting;
        EXPECT_EQ(choice.preference, c.preference) << c.setting;
    }
    // Day and month are padded to two digits and two spaces stand before the time, so 5 March 2025
    // at 9:07 reads "05/03/2025  09:07".
    EXPECT_EQ(finalizeDateText(QDateTime(QDate(2025, 3, 5), QTime(9, 7))), QStringLiteral("05/03/2025  09:07"));
}

TEST_F(FinalizePurchaseDialogTest, TypingQuicklyRunsOneSearchAfterTheLastKeyAndDropsASlowerEarlierAnswer) {
    inputs.preselection = completePayee(9, QStringLiteral("ZE"));  // no suggestion lookup
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    panel->removePayee();
    ASSERT_TRUE(panel->payeeField());
    service.on("GET", kFinalizePayeesPath,
               [](const RecordedRequest &request) {
                   const QString q = request.query.queryItemValue("q");
                   // The answer tells which search it belongs to: "ana" gives id 1 and the name
                   // ANA, any other text gives id 2 and its own text in capitals. A stale answer
                   // in the list would therefore be seen by its name.
                   return FakeReply::json(QJsonObject{{"data", QJsonArray{payeeRow(q == "ana" ? 1 : 2, q.toUpper())}}});
               });
    // Counted from here so that requests made while opening or removing the payee do not matter.
    const int before = service.count("GET", kFinalizePayeesPath);
    QElapsedTimer clock;
    // The keys come 60 ms apart, well within the typing delay, so no search for "a" or "an" may
    // start between them.
    QTest::keyClicks(panel->payeeField(), QStringLiteral("an"), Qt::NoModifier, 60);
    QTest::keyClicks(panel->payeeField(), QStringLiteral("a"));
    // Started after the last key, because the delay has to run from there and not from the first
    // one. The 440 ms below is a lower bound on that wait.
    clock.start();
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kFinalizePayeesPath) > before; }));
    EXPECT_GE(clock.elapsed(), 440);
    // Waits longer than the typing delay, so that a second search left over from an earlier key
    // would have been sent by now and would show in the count.
    pumpEvents(std::chrono::milliseconds(600));
    EXPECT_EQ(service.count("GET", kFinalizePayeesPath), before + 1);
    EXPECT_EQ(service.lastRequest("GET", kFinalizePayeesPath).query.queryItemValue("q"), QStringLiteral("ana"));
    ASSERT_TRUE(waitUntil([&] { return panel->payeeResults().size() == 1; }));

    // A slow answer overtaken by a newer search changes nothing.
    service.hold(kFinalizePayeesPath);
    // Both requests are held, then the newer one is answered first. The older "bruno" answer
    // arrives last and must neither replace the list nor bring the loading state back.
    panel->runQuickSearch(QStringLiteral("bruno"));
    panel->runQuickSearch(QStringLiteral("ana"));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFinalizePayeesPath) == 2; }));
    ASSERT_TRUE(service.releaseOne(kFinalizePayeesPath, [](const RecordedRequest &r) {
        return r.query.queryItemValue("q") == QStringLiteral("ana");
    }));
    // Loading ends with the newest search even though the older request is still unanswered.
    ASSERT_TRUE(waitUntil([&] { return !panel->payeeSearchLoading(); }));
    service.release(kFinalizePayeesPath);
    // Gives the late answer time to reach the panel; without it the next checks could pass before
    // it had been handled.
    pumpEvents(std::chrono::milliseconds(100));
    ASSERT_EQ(panel->payeeResults().size(), 1);
    EXPECT_EQ(panel->payeeResults().first().name, QStringLiteral("ANA"));

    // Choosing a row resolves it and takes it as the payee.
    panel->choosePayeeRow(0);
    // Choosing a row is not immediate, so the payee is waited for. Once it is there the result
    // list is empty.
    ASSERT_TRUE(waitUntil([&] { return panel->payee().has_value(); }));
    EXPECT_TRUE(panel->payeeResults().isEmpty());
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(result);
}

// Two things are wrong at the same time here: no payee although one is required, and the
// other-person switch on with nobody chosen. The payee is reported first, and the other error
// appears only once a payee is set.
TEST_F(FinalizePurchaseDialogTest, FinalizeStopsWithTheErrorOfTheAreaConcerned) {
    inputs.requirePix = true;
    // Removed again below; it is given so that the panel opens with a payee instead of looking for
    // a suggestion.
    inputs.preselection = completePayee(9, QStringLiteral("ZE"));
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    panel->removePayee();
    panel->otherPersonSwitch()->setChecked(true);

    // "Não" leaves everything as it was.
    panel->finalize();
    // The checks run only after "Sim", so refusing the confirmation must leave both errors unset.
    answerConfirmation(QStringLiteral("Não"));
    EXPECT_FALSE(panel->payeeError());
    EXPECT_FALSE(panel->broughtByError());

    panel->finalize();
    answerConfirmation(QStringLiteral("Sim"));
    ASSERT_TRUE(waitUntil([&] { return panel->payeeError().has_value(); }));
    EXPECT_EQ(*panel->payeeError(), kFinalizePayeeRequired);
    EXPECT_FALSE(panel->broughtByError());
    EXPECT_FALSE(done);

    // A late suggestion is a choice of a payee: the error no longer holds.
    panel->applySuggestion(completePayee(8, QStringLiteral("SUGERIDO")));
    ASSERT_TRUE(panel->payee());
    EXPECT_FALSE(panel->payeeError());
    panel->removePayee();

    forms->created = payeeRow(5, QStringLiteral("BRUNO"));
    panel->createPayee();
    ASSERT_TRUE(waitUntil([&] { return panel->payee().has_value(); }));
    EXPECT_FALSE(panel->payeeError());
    // A suggestion arriving after the operator chose is dropped.
    panel->applySuggestion(completePayee(8, QStringLiteral("OUTRO")));
    EXPECT_EQ(panel->payee()->name, QStringLiteral("BRUNO"));
    // Also when the operator removed the chosen payee before it arrived.
    panel->removePayee();
    // The difference from the first suggestion above is createPayee(): after a choice made by the
    // operator, later suggestions stay out even when the area is empty again.
    panel->applySuggestion(completePayee(8, QStringLiteral("OUTRO")));
    EXPECT_FALSE(panel->payee());
    panel->createPayee();
    ASSERT_TRUE(waitUntil([&] { return panel->payee().has_value(); }));

    panel->finalize();
    answerConfirmation(QStringLiteral("Sim"));
    ASSERT_TRUE(waitUntil([&] { return panel->broughtByError().has_value(); }));
    EXPECT_EQ(*panel->broughtByError(), kFinalizeBroughtByRequired);
    EXPECT_FALSE(done);
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

// The stored last action is "none", but the test picks index 1 of the receipt options, which is
// printReceipt. The result must carry the pick and not the proposal.
TEST_F(FinalizePurchaseDialogTest, AnsweredWithThePayeeWhoBroughtReceiptAndDate) {
    inputs.preselection = completePayee(9, QStringLiteral("ZE"));
    inputs.receiptSetting = QStringLiteral("perguntar");
    inputs.lastReceiptAction = QStringLiteral("none");
    // The row has padding around its document and no pix_principal. The subtitle therefore shows
    // the trimmed "123" followed by the text for a missing key.
    service.on("GET", kFinalizePayeesPath,
               FakeReply::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 4}, {"nome_completo", "JOAO"},
                                                                           {"cpf_cnpj", " 123 "}}}}}));
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->receiptAsked());
    EXPECT_TRUE(routeShows(waitForRoute(kFinalizePurchaseTitle), QStringLiteral("Data: 05/03/2025  09:07")));
    panel->setOtherPersonBrought(true);
    ASSERT_TRUE(panel->broughtByField());
    QTest::keyClicks(panel->broughtByField(), QStringLiteral("jo"));
    ASSERT_TRUE(waitUntil([&] { return panel->broughtByResults().size() == 1; }));
    EXPECT_EQ(finalizeBroughtByRowSubtitle(panel->broughtByResults().first()),
              QStringLiteral("123 · Sem chave definida"));
    panel->chooseBroughtByRow(0);
    ASSERT_TRUE(panel->broughtBy());
    // Replaces the "none" proposed from lastReceiptAction.
    panel->setReceiptIndex(1);

    panel->finalize();
    answerConfirmation(QStringLiteral("Sim"));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->payee->name, QStringLiteral("ZE"));
    EXPECT_EQ(result->broughtBy->name, QStringLiteral("JOAO"));
    EXPECT_EQ(result->receiptPreference, ReceiptPreference::printReceipt);
    EXPECT_TRUE(result->receiptAsked);
    // An untouched date goes back exactly as given, with its 33 seconds, although the dialog shows
    // it to the minute only.
    EXPECT_EQ(result->dateTime, inputs.now);
}

TEST_F(FinalizePurchaseDialogTest, WithoutRequiredPixItClosesWithNoPayeeAndAnIncompletePayeeAsksTheCode) {
    PixInfo incomplete = completePayee(9, QStringLiteral("ZE"));
    // The missing phone alone makes the payee incomplete, and finalize() then asks for the code
    // after the ordinary confirmation.
    incomplete.phone.reset();
    inputs.preselection = incomplete;
    auto correction = std::make_shared<FinalizeUnchangedCorrection>();
    AppScope::root().overrideInstance<PurchasePayeeCorrection>(correction);
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    panel->finalize();
    answerConfirmation(QStringLiteral("Sim"));
    QuarvDialogRoute *code = waitForRoute(kIncompletePayeeTitle);
    ASSERT_TRUE(code);
    // Takes the way out through the correction instead of entering the code. The scripted
    // correction reports no change, so the dialog has to stay open with nothing answered.
    click(code->findChild<IncompletePayeeConfirmPanel *>()->correctButton());
    ASSERT_TRUE(waitUntil([&] { return correction->opened == 1; }));
    // The check that follows is for something not happening, so the dialog is first given time in
    // which it could wrongly close.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_FALSE(done);  // the correction keeps the dialog open

    // With no payee there is nothing to be incomplete, and since this test does not require one
    // the dialog closes with an answer whose payee is empty. That differs from a cancel, where the
    // whole result is empty.
    panel->removePayee();
    panel->finalize();
    answerConfirmation(QStringLiteral("Sim"));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->payee);
    EXPECT_FALSE(result->broughtBy);
}

// Changing the date asks for the day first and for the time afterwards. A cancelled day ends the
// whole change, while a cancelled time still takes the new day and keeps the time already held.
TEST_F(FinalizePurchaseDialogTest, DateChangeKeepsTheHeldTimeWhenTheTimeIsNotPicked) {
    auto picker = std::make_shared<FinalizeScriptedPicker>();
    AppScope::root().overrideInstance<FinalizeDateTimePicker>(picker);
    auto days = std::make_shared<ScriptedDatePicker>();
    AppScope::root().overrideInstance<PtBrDatePicker>(days);
    inputs.preselection = completePayee(9, QStringLiteral("ZE"));
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);

    panel->changeDate();  // cancelled: nothing changes, no time asked
    pumpEvents();
    EXPECT_EQ(panel->dateTime(), inputs.now);
    EXPECT_EQ(picker->timeAsked, 0);
    // The days offered run from 1 January 2020 up to tomorrow, and the picker opens on the date
    // currently held.
    EXPECT_EQ(days->offered.first, QDate(2020, 1, 1));
    EXPECT_EQ(days->offered.second, QDate::currentDate().addDays(1));
    EXPECT_EQ(days->shown, QDate(2025, 3, 5));

    days->date = QDate(2025, 2, 1);
    panel->changeDate();
    ASSERT_TRUE(waitUntil([&] { return panel->dateTime().date() == QDate(2025, 2, 1); }));
    // The time is kept to the minute only: 09:07:33 becomes 09:07:00 once the date has been
    // changed.
    EXPECT_EQ(panel->dateTime().time(), QTime(9, 7));
    EXPECT_TRUE(routeShows(waitForRoute(kFinalizePurchaseTitle), QStringLiteral("Data: 01/02/2025  09:07")));

    // The seconds of a picked time are dropped as well, so 18:30:12 is held as 18:30. The scripted
    // day stays at 1 February, so only the time tells that this second change has come through,
    // and the wait looks at it.
    picker->time = QTime(18, 30, 12);
    panel->changeDate();
    ASSERT_TRUE(waitUntil([&] { return panel->dateTime().time() == QTime(18, 30); }));
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

// The name has a space on each side. The card shows it as it is, while the search made by
// switching the payee sends the trimmed "ZE".
TEST_F(FinalizePurchaseDialogTest, SwitchingThePayeeListsThePreviousNameWithAnEmptyField) {
    inputs.preselection = completePayee(9, QStringLiteral(" ZE "));
    service.on("GET", kFinalizePayeesPath, FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    QuarvDialogRoute *route = waitForRoute(kFinalizePurchaseTitle);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Beneficiário: ")+ QStringLiteral(" ZE ")));
    panel->switchPayee();
    // Exactly one request: opening with a preselection has asked this path nothing, and the switch
    // searches the previous name once.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kFinalizePayeesPath) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !panel->payeeSearchLoading(); }));
    pumpEvents();
    EXPECT_EQ(service.lastRequest("GET", kFinalizePayeesPath).query.queryItemValue("q"), QStringLiteral("ZE"));
    ASSERT_TRUE(panel->payeeField());
    EXPECT_TRUE(panel->payeeField()->text().isEmpty());
    // Nothing found for the remembered name, but the field is empty: no not-found text.
    EXPECT_FALSE(routeShows(route, kFinalizePayeeNotFound));

    // The search button searches the field's text at once, even a repeated one.
    panel->payeeField()->setText(QStringLiteral("ZE"));
    // The count must go to 2 although "ZE" was also the last text searched, so a press on the
    // button is not dropped as a repetition.
    click(panel->payeeSearchButton());
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kFinalizePayeesPath) == 2; }));
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(FinalizePurchaseDialogTest, SwitchingTheAccountKeepsThePayeeAndBankCodeAndFinalizeAsksOnce) {
    PixInfo account = completePayee(12, QStringLiteral("ZE"));
    account.type = pix_type_label::conta;
    // For an account payee the key holds the same label as the type and is no real key, which is
    // why no QR code button is expected further down.
    account.key = pix_type_label::conta;
    account.bankName = QStringLiteral("Banco X");
    account.bankCode = QStringLiteral("341");
    account.agency = QStringLiteral("1234");
    account.account = QStringLiteral("5678-9");
    account.pixId = 77;
    account.hasPhoto = true;
    inputs.preselection = account;
    std::optional<PixInfo> offered;
    // Returns the record it was handed with only the account number changed. The payee id and bank
    // code in the final result can therefore only come through the record that the panel passes to
    // the action.
    inputs.cardActions.switchAccount = [&offered](QWidget *, PixInfo record) -> QCoro::Task<std::optional<PixInfo>> {
        offered = record;
        record.account = QStringLiteral("9999-1");
        co_return record;
    };
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    QuarvDialogRoute *route = waitForRoute(kFinalizePurchaseTitle);
    QAbstractButton *conta = findButton(route, QStringLiteral("Trocar conta"));
    ASSERT_TRUE(conta);
    EXPECT_FALSE(findButton(route, QStringLiteral("Exibir QR Code")));
    click(conta);
    ASSERT_TRUE(waitUntil([&] { return panel->payee() && panel->payee()->account == QStringLiteral("9999-1"); }));
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->payeeId, std::optional<qint64>(12));
    EXPECT_EQ(offered->bankCode, std::optional<QString>(QStringLiteral("341")));
    // Before the record is handed over, pixId 77 and the photo flag are cleared, while the payee
    // id and the bank code are kept.
    EXPECT_FALSE(offered->pixId);
    EXPECT_FALSE(offered->hasPhoto);

    // A double press opens one confirmation.
    panel->finalize();
    panel->finalize();
    pumpEvents();
    int confirmations = 0;
    // Counts over all visible routes, because a lookup by text would find one confirmation and not
    // notice a second. The loop variable hides the fixture's open() within the loop.
    for (QuarvDialogRoute *open : visibleRoutes()) {
        confirmations += routeShows(open, QStringLiteral("Deseja finalizar a compra?")) ? 1 : 0;
    }
    EXPECT_EQ(confirmations, 1);
    answerConfirmation(QStringLiteral("Sim"));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(result && result->payee);
    EXPECT_EQ(result->payee->payeeId, std::optional<qint64>(12));
    EXPECT_EQ(result->payee->bankCode, std::optional<QString>(QStringLiteral("341")));
}

// A payee without a key blocks the finalizing even though this test does not set requirePix.
// Having no payee at all is a different case and passes without that setting.
TEST_F(FinalizePurchaseDialogTest, APayeeWithoutKeyMustDefineOneAndRestrictedModeHidesTheTotal) {
    PixInfo noKey = completePayee(12, QStringLiteral("ZE"));
    noKey.type = pix_type_label::semChave;
    noKey.key.clear();
    inputs.preselection = noKey;
    inputs.restricted = true;
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    // SetUp gives a total text for every test, so the missing box comes from the restricted mode
    // and not from an empty total.
    EXPECT_FALSE(panel->findChild<QWidget *>(QStringLiteral("finalizeTotalBox")));
    panel->finalize();
    answerConfirmation(QStringLiteral("Sim"));
    // Closing a route can destroy it, and a QPointer turns null in that case instead of dangling.
    QPointer<QuarvDialogRoute> prompt = waitForRoute(kDefinePaymentTitle);
    ASSERT_TRUE(prompt);
    // Closing the prompt without defining anything returns to the panel with the error of the
    // payee area, and the dialog stays open.
    prompt->close();
    ASSERT_TRUE(waitUntil([&] { return panel->payeeError().has_value(); }));
    EXPECT_EQ(*panel->payeeError(), kFinalizeDefineInstrument);
    EXPECT_FALSE(done);
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

// Both actions are supplied in both openings, so the payee id alone decides whether the buttons
// exist.
TEST_F(FinalizePurchaseDialogTest, KeyActionsOnlyForAPixPayeeWithAnId) {
    inputs.cardActions.switchKey = [](QWidget *, PixInfo payee) -> QCoro::Task<std::optional<PixInfo>> {
        payee.key = QStringLiteral("outra@x.com");
        co_return payee;
    };
    inputs.cardActions.addKey = [](QWidget *, PixInfo) -> QCoro::Task<std::optional<PixInfo>> {
        co_return std::nullopt;
    };
    PixInfo withoutId = completePayee(0, QStringLiteral("ZE"));
    // The id is taken away altogether; an id of 0 would still be a value.
    withoutId.payeeId.reset();
    inputs.preselection = withoutId;
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->findChild<QToolButton *>(QStringLiteral("finalizePayeeSwitchKey")));
    EXPECT_FALSE(panel->findChild<QToolButton *>(QStringLiteral("finalizePayeeAddKey")));
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));

    // Still true from the first opening. Left so, the wait at the end would return before the
    // second dialog had closed.
    done = false;
    inputs.preselection = completePayee(3, QStringLiteral("ANA"));
    auto second = open();
    panel = waitForPanel();
    ASSERT_TRUE(panel);
    pumpEvents();
    QToolButton *switchKey = panel->findChild<QToolButton *>(QStringLiteral("finalizePayeeSwitchKey"));
    ASSERT_TRUE(switchKey);
    EXPECT_TRUE(panel->findChild<QToolButton *>(QStringLiteral("finalizePayeeAddKey")));
    click(switchKey);
    ASSERT_TRUE(waitUntil([&] { return panel->payee() && panel->payee()->key == QStringLiteral("outra@x.com"); }));
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

// The record holds bare digits and the card formats them: the phone 11912345678 is shown as (11) 9
// 1234-5678. The key is formatted according to its type, so the same phone form is used for a key
// of the phone type.
TEST_F(FinalizePurchaseDialogTest, TheCardShowsTheKeyAndPhoneInDisplayForm) {
    PixInfo cpfKey = completePayee(3, QStringLiteral("ANA"));
    cpfKey.type = pix_type_label::cpf;
    cpfKey.key = QStringLiteral("52998224725");
    cpfKey.phone = QStringLiteral("11912345678");
    cpfKey.cpfCnpj = QStringLiteral("52998224725");
    inputs.preselection = cpfKey;
    inputs.cardActions.switchKey = [](QWidget *, PixInfo payee) -> QCoro::Task<std::optional<PixInfo>> {
        payee.type = pix_type_label::celular;
        payee.key = QStringLiteral("11987654321");
        co_return payee;
    };
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    QuarvDialogRoute *route = waitForRoute(kFinalizePurchaseTitle);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Chave PIX: 529.982.247-25")));
    EXPECT_TRUE(routeShows(route, QStringLiteral("Documento: 529.982.247-25")));
    EXPECT_TRUE(routeShows(route, QStringLiteral("Telefone/Contato: (11) 9 1234-5678")));

    // A phone key reads as "Telefone" and in the phone's form.
    click(panel->findChild<QToolButton *>(QStringLiteral("finalizePayeeSwitchKey")));
    // Waits for the text on the card and not for the payee record, since the redraw is what is
    // being checked.
    ASSERT_TRUE(waitUntil([&] { return routeShows(route, QStringLiteral("Chave PIX: (11) 9 8765-4321")); }));
    EXPECT_TRUE(routeShows(route, QStringLiteral("Tipo da chave PIX: Telefone")));
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

// There is no preselection here, so the panel first looks for a suggestion, and the field is
// checked only after that has ended.
TEST_F(FinalizePurchaseDialogTest, ThePayeeSearchTakesTheFocusAndKeepsItWhileTheAreaRedraws) {
    service.on("GET", kFinalizePayeesPath, FakeReply::json(QJsonObject{{"data", QJsonArray{payeeRow(1, "ANA")}}}));
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([&] { return !panel->suggestionLoading(); }));
    ASSERT_TRUE(panel->payeeField());
    // Asks the window for its focus child and not the application for its focus widget, as the
    // latter is null while no window of the application is active.
    EXPECT_EQ(panel->window()->focusWidget(), panel->payeeField());

    // Results redraw the area; the operator keeps typing where the cursor was.
    panel->runQuickSearch(QStringLiteral("ana"));
    ASSERT_TRUE(waitUntil([&] { return panel->payeeResults().size() == 1; }));
    pumpEvents();
    EXPECT_EQ(panel->window()->focusWidget(), panel->payeeField());
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(FinalizePurchaseDialogTest, RedrawingThePayeeAreaLeavesOneSearchRow) {
    service.on("GET", kFinalizePayeesPath, FakeReply::json(QJsonObject{{"data", QJsonArray{payeeRow(1, "ANA")}}}));
    inputs.preselection = completePayee(9, QStringLiteral("ZE"));
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    panel->removePayee();
    panel->runQuickSearch(QStringLiteral("ana"));
    ASSERT_TRUE(waitUntil([&] { return panel->payeeResults().size() == 1; }));
    pumpEvents();
    // Counts only what is visible, because findChildren also returns hidden widgets. A redraw that
    // leaves the former row on screen would give 2.
    const auto visibleNamed = [panel](const QString &name) {
        int count = 0;
        for (QWidget *w : panel->findChildren<QWidget *>(name)) {
            count += w->isVisible() ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(visibleNamed(QStringLiteral("finalizePayeeSearch")), 1);
    EXPECT_EQ(visibleNamed(QStringLiteral("finalizePayeeSearchButton")), 1);
    EXPECT_EQ(visibleNamed(QStringLiteral("finalizePayeeNew")), 1);
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

// Follows one field through three states: "zz" finds nothing and shows the text, "zza" finds one
// row and removes it, and an emptied field shows neither rows nor text.
TEST_F(FinalizePurchaseDialogTest, NotFoundOnlyForATypedTextAndEmptyingTheFieldClearsTheResults) {
    inputs.preselection = completePayee(9, QStringLiteral("ZE"));
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    panel->removePayee();
    const auto notFoundShown = [panel] {
        for (QLabel *label : panel->findChildren<QLabel *>(QStringLiteral("finalizePayeeNotFound"))) {
            if (label->isVisible()) {
                return true;
            }
        }
        return false;
    };
    service.on("GET", kFinalizePayeesPath, FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    QTest::keyClicks(panel->payeeField(), QStringLiteral("zz"));
    ASSERT_TRUE(waitUntil(notFoundShown));

    // Takes the place of the empty answer registered above for the same path, so it has to come
    // after the first search has been answered.
    service.on("GET", kFinalizePayeesPath, FakeReply::json(QJsonObject{{"data", QJsonArray{payeeRow(1, "ANA")}}}));
    QTest::keyClicks(panel->payeeField(), QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return panel->payeeResults().size() == 1; }));
    EXPECT_FALSE(notFoundShown());

    // Taken before the field is emptied, so that the last check can show that emptying it sent no
    // request.
    const int asked = service.count("GET", kFinalizePayeesPath);
    panel->payeeField()->selectAll();
    QTest::keyClick(panel->payeeField(), Qt::Key_Backspace);
    // Clearing goes through the same delay as typing, so the old row must still be there straight
    // after the key.
    EXPECT_EQ(panel->payeeResults().size(), 1);  // only after the delay
    ASSERT_TRUE(waitUntil([&] { return panel->payeeResults().isEmpty(); }));
    pumpEvents();
    EXPECT_FALSE(notFoundShown());
    EXPECT_EQ(service.count("GET", kFinalizePayeesPath), asked);  // an empty text asks nothing
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

namespace {

// Sends the event straight to the avatar, so the test does not depend on where the real pointer
// is. sendEvent delivers before it returns, which is why callers check the effect at once without
// pumping events.
void hoverCardAvatar(QWidget *avatar) {
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), avatar->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(avatar, &enter);
}

void leaveCardAvatar(QWidget *avatar) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(avatar, &leave);
}

}  // namespace

// A hover is told as a payee and its end as an empty value. The end must also be told when the
// card goes away under the pointer, by switching the person or by closing, since no leave event is
// sent in those cases.
TEST_F(FinalizePurchaseDialogTest, CardAvatarsWithAPhotoTellTheHoverAndTrocarOrClosingEndsIt) {
    PixInfo payee = completePayee(9, QStringLiteral("ZE"));
    payee.hasPhoto = true;
    inputs.preselection = payee;
    // Keeps every call in order, so that the checks on its size also catch a hover that is told
    // twice.
    QList<std::optional<PixInfo>> told;
    inputs.photoHover = [&told](std::optional<PixInfo> info) { told.append(std::move(info)); };
    service.on("GET", kFinalizePayeesPath,
               FakeReply::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 4},
                                                                           {"nome_completo", "JOAO"},
                                                                           {"foto_url", "/fotos/4.jpg"}}}}}));
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);

    auto *payeeAvatar = panel->findChild<QWidget *>(QStringLiteral("finalizePayeeAvatar"));
    ASSERT_TRUE(payeeAvatar);
    hoverCardAvatar(payeeAvatar);
    ASSERT_EQ(told.size(), 1);
    ASSERT_TRUE(told.last());
    EXPECT_EQ(told.last()->name, QStringLiteral("ZE"));
    leaveCardAvatar(payeeAvatar);
    ASSERT_EQ(told.size(), 2);
    EXPECT_FALSE(told.last());

    panel->setOtherPersonBrought(true);
    QTest::keyClicks(panel->broughtByField(), QStringLiteral("jo"));
    ASSERT_TRUE(waitUntil([&] { return panel->broughtByResults().size() == 1; }));
    panel->chooseBroughtByRow(0);
    pumpEvents();
    // Starts the count again for the second card.
    told.clear();
    auto *broughtAvatar = panel->findChild<QWidget *>(QStringLiteral("finalizeBroughtByAvatar"));
    ASSERT_TRUE(broughtAvatar);
    // This person comes from a service row that has only a foto_url, and that is enough for the
    // hover to be told.
    hoverCardAvatar(broughtAvatar);
    ASSERT_EQ(told.size(), 1);
    ASSERT_TRUE(told.last());
    EXPECT_EQ(told.last()->name, QStringLiteral("JOAO"));
    // Removes the card while it is hovered. The end is expected at once and exactly one time.
    panel->switchBroughtBy();
    ASSERT_EQ(told.size(), 2);
    EXPECT_FALSE(told.last());

    // The card was drawn again meanwhile.
    pumpEvents();
    // Looked up anew because a redraw may have replaced the avatar, and the earlier pointer could
    // then refer to a destroyed widget.
    payeeAvatar = panel->findChild<QWidget *>(QStringLiteral("finalizePayeeAvatar"));
    ASSERT_TRUE(payeeAvatar);
    told.clear();
    hoverCardAvatar(payeeAvatar);
    ASSERT_EQ(told.size(), 1);
    ASSERT_TRUE(told.last());
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_FALSE(told.isEmpty());
    EXPECT_FALSE(told.last()) << "closing ends the preview";
}

TEST_F(FinalizePurchaseDialogTest, APayeeWithoutAPhotoTellsNoHover) {
    inputs.preselection = completePayee(9, QStringLiteral("ZE"));
    QList<std::optional<PixInfo>> told;
    inputs.photoHover = [&told](std::optional<PixInfo> info) { told.append(std::move(info)); };
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    auto *payeeAvatar = panel->findChild<QWidget *>(QStringLiteral("finalizePayeeAvatar"));
    ASSERT_TRUE(payeeAvatar);
    hoverCardAvatar(payeeAvatar);
    leaveCardAvatar(payeeAvatar);
    // Neither call is made, so the leave is silent too: without a photo no preview began and none
    // has to be ended.
    EXPECT_TRUE(told.isEmpty());
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(FinalizePurchaseDialogTest, ClosingTheDialogWhileAnAvatarIsHoveredGivesTheSectionItsLinesBack) {
    // Owned by host as its parent, so the test does not delete it.
    auto *section = new PurchaseSection(controller.get(), nullptr, &host);
    section->resize(host.size());
    section->show();
    pumpEvents();
    PixInfo payee = completePayee(9, QStringLiteral("ZE"));
    // Here the photo is known by its address alone, with hasPhoto left as it was.
    payee.photoUrl = QStringLiteral("/fotos/9.jpg");
    inputs.preselection = payee;
    const QPointer<PurchaseSection> guard(section);
    // Connects the two sides: what the dialog tells goes to the section's preview. The guarded
    // pointer makes a late call do nothing if the section has already been destroyed.
    inputs.photoHover = [guard](std::optional<PixInfo> info) {
        if (guard) {
            guard->setPaymentPhotoHoverPreview(std::move(info));
        }
    };
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    auto *payeeAvatar = panel->findChild<QWidget *>(QStringLiteral("finalizePayeeAvatar"));
    ASSERT_TRUE(payeeAvatar);
    hoverCardAvatar(payeeAvatar);
    EXPECT_TRUE(section->showsPaymentPhotoPreview());

    // No leave event is sent first, so the closing itself has to end the preview. Otherwise the
    // section would go on showing the photo in place of its lines.
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(section->showsPaymentPhotoPreview());
    EXPECT_FALSE(section->paymentPhotoHover());
    EXPECT_TRUE(section->linesTable()->isVisible());
}

TEST_F(FinalizePurchaseDialogTest, AFailedPayeeSearchShowsItsFailureWithTentarNovamenteAndNoNovo) {
    inputs.preselection = completePayee(9, QStringLiteral("ZE"));
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    panel->removePayee();
    ASSERT_TRUE(panel->payeeField());
    // Gives the first visible widget of that name, or null. The cast on the last return is needed
    // because a lambda with a deduced type must return the same pointer type everywhere.
    const auto visibleNamed = [panel](const QString &name) {
        for (QWidget *w : panel->findChildren<QWidget *>(name)) {
            if (w->isVisible()) {
                return w;
            }
        }
        return static_cast<QWidget *>(nullptr);
    };
    pumpEvents();
    EXPECT_TRUE(visibleNamed(QStringLiteral("finalizePayeeNew")));
    // Registered only now, after the dialog has opened, so just the typed search meets the 500.
    service.on("GET", kFinalizePayeesPath, FakeReply::json(QJsonObject{{"error", "fora"}}, 500));
    // The keys below are sent to the window and go to whichever widget has the focus, so the field
    // is given it first.
    QTest::mouseClick(panel->payeeField(), Qt::LeftButton);
    typeThroughWindow(panel, QStringLiteral("ana"));
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(QStringLiteral("finalizeSearchRetry")) != nullptr; }));
    EXPECT_TRUE(panel->payeeSearchFailed());
    EXPECT_TRUE(visibleNamed(QStringLiteral("finalizeSearchFailedText")));
    EXPECT_FALSE(visibleNamed(QStringLiteral("finalizePayeeNew"))) << "no new registration beside a failed search";
    EXPECT_FALSE(visibleNamed(QStringLiteral("finalizePayeeNotFound"))) << "a failure is not \"nothing found\"";
    // The typed text has to survive the failure, since the retry searches the field's text again
    // and not a remembered query.
    EXPECT_EQ(panel->payeeField()->text(), QStringLiteral("ana"));

    // The service is back: "Tentar novamente" searches the typed text again.
    service.on("GET", kFinalizePayeesPath, FakeReply::json(QJsonObject{{"data", QJsonArray{payeeRow(1, "ANA")}}}));
    click(visibleNamed(QStringLiteral("finalizeSearchRetry")));
    ASSERT_TRUE(waitUntil([&] { return panel->payeeResults().size() == 1; }));
    EXPECT_EQ(service.lastRequest("GET", kFinalizePayeesPath).query.queryItemValue("q"), QStringLiteral("ana"));
    EXPECT_FALSE(panel->payeeSearchFailed());
    pumpEvents();
    EXPECT_FALSE(visibleNamed(QStringLiteral("finalizeSearchRetry")));
    EXPECT_TRUE(visibleNamed(QStringLiteral("finalizePayeeNew")));
    panel->cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

// The attempt competes with other sources on purpose: payee 4 against the preselected 9, and 1
// February 08:15:42 against the time in inputs.now. Each check shows the attempt winning.
TEST_F(FinalizePurchaseDialogTest, AnUnstoredAttemptIsProposedWholeInPlaceOfThePreselectionAndTheTime) {
    inputs.preselection = completePayee(9, QStringLiteral("ZE"));
    inputs.receiptSetting = QStringLiteral("perguntar");
    FinalizePurchaseResult retried;
    retried.payee = completePayee(4, QStringLiteral("ANA"));
    retried.broughtBy = completePayee(6, QStringLiteral("BRUNO"));
    retried.dateTime = QDateTime(QDate(2025, 2, 1), QTime(8, 15, 42));
    // With "perguntar" and no last action set the proposal would be viewOnly, so none can only
    // come from the attempt.
    retried.receiptPreference = ReceiptPreference::none;
    retried.receiptAsked = true;
    inputs.retried = retried;
    auto task = open();
    FinalizePurchasePanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->payee()->payeeId, 4);
    ASSERT_TRUE(panel->broughtBy());
    EXPECT_EQ(panel->broughtBy()->payeeId, 6);
    // The switch has to be on, because a person who brought the goods is part of the attempt.
    EXPECT_TRUE(panel->otherPersonSwitch()->isChecked());
    // Unlike a date changed in the dialog, which is cut to the minute, the proposed time keeps its
    // 42 seconds both here and in the result.
    EXPECT_EQ(panel->dateTime(), retried.dateTime) << "to the second, as it was sent";
    EXPECT_EQ(panel->receiptPreference(), ReceiptPreference::none);
    EXPECT_FALSE(panel->suggestionLoading());

    panel->finalize();
    answerConfirmation(QStringLiteral("Sim"));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->payee->payeeId, 4);
    EXPECT_EQ(result->broughtBy->payeeId, 6);
    EXPECT_EQ(result->dateTime, retried.dateTime);
    EXPECT_EQ(result->receiptPreference, ReceiptPreference::none);
}

// Fifty openings, the payee answers arriving before the dialog shows (no
// counterparty to look up), after it (the counterparty's lookup held until
// the name is typed) or whenever the service answers: the name typed at once,
// as keys to the window, lands in the payee search every time.
TEST_F(FinalizePurchaseDialogTest, TheNameTypedAtOnceLandsInThePayeeSearchEveryTime) {
    service.on("GET", kFinalizePayeesPath, FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    const QString lookups = QStringLiteral("/api/clients*");
    for (int opening = 0; opening < 50; ++opening) {
        const int kind = opening % 3;  // 0 before the show, 1 held past it, 2 as it comes
        // Starts each opening without a supplier. Otherwise an opening of kind 0 would inherit the
        // one set by the opening before it.
        inputs.state = SalesState();
        if (kind != 0) {
            inputs.state.selectedSupplier = QStringLiteral("Metal Sul");
        }
        if (kind == 1) {
            // The hold must be in place before the dialog opens, or the lookup could be answered
            // before a key is typed.
            service.hold(lookups);
        }
        done = false;
        auto task = open();
        FinalizePurchasePanel *panel = waitForPanel();
        ASSERT_TRUE(panel) << opening;
        // Differs in each opening, so text left over from an earlier one cannot pass for this one.
        const QString name = QStringLiteral("Ana %1").arg(opening);
        // Typed without waiting for the suggestion or clicking the field, since keys sent this
        // early are the ones that could be lost.
        typeThroughWindow(panel, name);
        if (kind == 1) {
            // Typing may be over before the lookup has been sent, so the release waits until there
            // is a request to let go.
            ASSERT_TRUE(waitUntil([&] { return service.heldCount(lookups) >= 1; })) << opening;
            service.release(lookups);
        }
        ASSERT_TRUE(waitUntil([&] { return !panel->suggestionLoading(); })) << opening;
        pumpEvents();
        ASSERT_TRUE(panel->payeeField()) << opening;
        EXPECT_EQ(panel->payeeField()->text(), name) << opening;
        // The text alone is not enough: the end of the suggestion lookup may redraw the area, and
        // the focus must still be in the field afterwards.
        EXPECT_EQ(panel->window()->focusWidget(), panel->payeeField()) << opening;
        panel->cancel();
        ASSERT_TRUE(waitUntil([&] { return done; })) << opening;
        // Panels are found by the title of their route, so the old dialog must be gone before the
        // next opening looks for its own.
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); })) << opening;
    }
}
