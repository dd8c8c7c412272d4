#include "presentation/features/payments/new_payee_driver.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "presentation/features/payments/view/payment_user_management_screen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QJsonObject kMgmtAna{{"id", 7},
                           {"nome_completo", "ana lima"},
                           {"cpf_cnpj", "52998224725"},
                           {"chaves_pix", "ana@exemplo.com"},
                           {"bancos", "Banco do Brasil"}};
// The id is text, there is no document and the key is empty; deletion must still reach the path
// ending in /8.
const QJsonObject kMgmtBeto{{"id", "8"}, {"nome_completo", "BETO"}, {"chaves_pix", ""}};

// The filtered total follows from the rows, while the overall total is given apart, so the two can
// differ as they do on a searched list.
QJsonObject listAnswer(const QJsonArray &rows, int total) {
    return QJsonObject{{"data", rows}, {"total_cadastros", total}, {"total_filtrados", rows.size()}};
}

// Keeps the real drawing of codes and only remembers the result, so a test can type the code that
// the open dialog expects.
class RecordingDeleteCodes final : public PayeeDeleteCodeSource {
public:
    QString draw() override {
        // The qualified name calls the base version directly; a plain draw() would call this
        // override again without end.
        last = PayeeDeleteCodeSource::draw();
        return last;
    }
    QString last;
};

// Stands in for the detail sheet: records what it was opened with and closes at once.
class ScriptedSheet final : public PayeeDetailSheetLauncher {
public:
    QCoro::Task<> show(QWidget *, PayeeDetailSheetRequest request) override {
        // The request is recorded before the hook runs, so a hook can already see it.
        opened.append(request);
        if (onShow) {
            onShow();
        }
        // This makes the function a coroutine, which is what produces the task to return, and the
        // task ends without waiting for anyone.
        co_return;
    }
    QList<PayeeDetailSheetRequest> opened;
    // Runs at the moment the sheet opens, for tests that must sample the state in the middle of a
    // flow.
    std::function<void()> onShow;
};

class PaymentUserManagementScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"1005"_s, u"KEY-1"_s);
        // The default answer ignores the query, so both rows come back for any search until a test
        // registers another answer for this path.
        service.on(u"GET"_s, kPayeesPath, FakeReply::json(listAnswer(QJsonArray{kMgmtAna, kMgmtBeto}, 12)));
    }

    // The title is set here, so one given in the options is overwritten. Showing the screen starts
    // the first list by itself, unless it opens for automatic creation.
    PaymentUserManagementScreen *open(PaymentUserManagementScreen::Options options = {}) {
        options.title = PaymentUserManagementTexts::kTitle;
        screen = std::make_unique<PaymentUserManagementScreen>(std::move(options));
        screen->resize(1000, 800);
        screen->show();
        // An ASSERT cannot be used here, since it returns without a value and this method returns
        // a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen.get();
    }

    // Waits for at least n list requests since the test began, and for the screen to be idle. It
    // does not notice extra requests; where the exact number matters, the test checks the count as
    // well.
    bool waitForLists(int n) {
        return waitUntil([&] { return service.count(u"GET"_s, kPayeesPath) >= n && !screen->isBusy(); });
    }

    QString lastQuery() const {
        return service.lastRequest(u"GET"_s, kPayeesPath).query.queryItemValue(u"q"_s);
    }

    // QList::at needs a valid index, so the rows must have been listed before this is called.
    QToolButton *deleteButtonOf(int row) const {
        return screen->rowWidgets().at(row)->findChild<QToolButton *>(u"paymentUserRowDelete"_s);
    }

    // The order of these members matters: they are destroyed in reverse, so the screen goes first,
    // then the installed clock is withdrawn, and only then does the clock it points to disappear.
    FakeClock clock;
    ScopedClock installed{&clock};
    RecordingDeleteCodes &codes = putInScope<PayeeDeleteCodeSource, RecordingDeleteCodes>();
    ScriptedSheet &sheet = putInScope<PayeeDetailSheetLauncher, ScriptedSheet>();
    std::unique_ptr<PaymentUserManagementScreen> screen;
};

}  // namespace

TEST_F(PaymentUserManagementScreenTest, TheListShowsItsRowsAndTotalsAndTheSearchWaitsForTypingToPause) {
    open();
    ASSERT_TRUE(waitForLists(1));
    EXPECT_EQ(lastQuery(), u""_s);
    EXPECT_EQ(service.lastRequest(u"GET"_s, kPayeesPath).query.queryItemValue(u"limit"_s), u"1000"_s);
    EXPECT_EQ(screen->totalsText(), u"Filtrados: 2 | Total de cadastros: 12"_s);
    // This has to be fatal, because both rows are read by index below.
    ASSERT_EQ(screen->rowWidgets().size(), 2);

    QWidget *ana = screen->rowWidgets().at(0);
    // The service sent the name in lower case and the document as bare digits; the row shows them
    // in upper case and masked.
    EXPECT_TRUE(findLabel(ana, u"ANA LIMA"_s));
    EXPECT_TRUE(findLabel(ana, u"CPF/CNPJ: 529.982.247-25"_s));
    EXPECT_TRUE(findLabel(ana, u"PIX: ana@exemplo.com"_s));
    EXPECT_TRUE(findLabel(ana, u"Banco: Banco do Brasil"_s));
    EXPECT_FALSE(ana->findChild<QLabel *>(u"paymentUserRowNoDocument"_s));
    // A row without a document warns and shows only its name.
    QWidget *beto = screen->rowWidgets().at(1);
    auto *warning = beto->findChild<QLabel *>(u"paymentUserRowNoDocument"_s);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->toolTip(), PaymentUserManagementTexts::kSemDocumento);
    for (const QString &prefix : {u"CPF/CNPJ: "_s, u"PIX: "_s, u"Banco: "_s}) {
        for (QLabel *label : beto->findChildren<QLabel *>()) {
            EXPECT_FALSE(label->text().startsWith(prefix)) << prefix.toStdString();
        }
    }

    // Three quick keystrokes: one request, 400 ms after the last.
    typeText(screen->searchField(), u"ana"_s);
    // One millisecond short of the pause. The event pump that follows gives a request sent too
    // early the chance to show up before the count is checked.
    clock.advance(399ms);
    pumpEvents(std::chrono::milliseconds(40));
    EXPECT_EQ(service.count(u"GET"_s, kPayeesPath), 1);
    clock.advance(1ms);
    ASSERT_TRUE(waitForLists(2));
    // waitForLists accepts more than two requests, so this pause lets a surplus one arrive before
    // the exact count is checked.
    pumpEvents(std::chrono::milliseconds(40));
    EXPECT_EQ(service.count(u"GET"_s, kPayeesPath), 2);
    EXPECT_EQ(lastQuery(), u"ana"_s);
}

TEST_F(PaymentUserManagementScreenTest, AFailedListShowsOnlyTheFailureAndItsRetryListsWhatTheFieldShows) {
    open();
    ASSERT_TRUE(waitForLists(1));
    ASSERT_EQ(screen->rowWidgets().size(), 2);
    // The failing answer is registered before the typing, so the first list succeeds and only the
    // search that follows fails.
    service.on(u"GET"_s, kPayeesPath, FakeReply::json(QJsonObject{{"message", "Serviço em manutenção."}}, 503));
    clickThroughWindow(screen->searchField());
    typeThroughWindow(screen.get(), u"beto"_s);
    EXPECT_EQ(screen->searchField()->text(), u"beto"_s);
    clock.advance(400ms);
    ASSERT_TRUE(waitForLists(2));
    ASSERT_TRUE(screen->errorText());
    EXPECT_TRUE(findLabel(screen.get(), *screen->errorText())->isVisible());
    EXPECT_TRUE(screen->retryButton()->isVisible());
    // Nothing of the earlier search stands under the new text.
    EXPECT_TRUE(screen->rowWidgets().isEmpty());
    const QString shown = visibleText(screen.get());
    EXPECT_FALSE(shown.contains(u"ANA LIMA"_s)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(PaymentUserManagementTexts::kFiltrados)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(PaymentUserManagementTexts::kNenhum)) << "a failure is not an empty answer";

    service.on(u"GET"_s, kPayeesPath, FakeReply::json(listAnswer(QJsonArray{kMgmtBeto}, 12)));
    clickThroughWindow(screen->retryButton());
    // The third request is the retry, after the first list and the failed search; no clock step is
    // needed because the button does not wait for a pause.
    ASSERT_TRUE(waitForLists(3));
    EXPECT_EQ(lastQuery(), u"beto"_s);
    EXPECT_FALSE(screen->errorText());
    EXPECT_EQ(screen->rowWidgets().size(), 1);
    EXPECT_TRUE(visibleText(screen.get()).contains(u"Filtrados: 1 | Total de cadastros: 12"_s));
}

TEST_F(PaymentUserManagementScreenTest, ADeletionAsksForAFourDigitCodeAndRefusesAWrongOne) {
    service.on(u"DELETE"_s, kPayeesPath + u"/7"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    open();
    ASSERT_TRUE(waitForLists(1));
    // The blanks around the text are there for the check after the deletion, where the reload must
    // ask for plain "ana".
    screen->searchField()->setText(u"  ana  "_s);
    clock.advance(400ms);
    ASSERT_TRUE(waitForLists(2));

    // Cancelling changes nothing.
    click(deleteButtonOf(0));
    QuarvDialogRoute *route = waitForRoute(PaymentUserManagementTexts::kExcluirCadastro);
    ASSERT_TRUE(route);
    click(findButton(route, u"Cancelar"_s));
    // Gives the cancelled dialog time to close, so the next wait finds the new one.
    pumpEvents(std::chrono::milliseconds(40));

    click(deleteButtonOf(0));
    // The document tells two payees of one name apart.
    route = waitForRoute(u"Para excluir o cadastro de \"ANA LIMA\" (CPF/CNPJ: 529.982.247-25), digite o código abaixo:"_s);
    ASSERT_TRUE(route);
    ASSERT_EQ(codes.last.size(), 4);
    // The code is at least 1000 and so never starts with a zero, which makes the 0000 typed below
    // wrong for any draw.
    EXPECT_GE(codes.last.toInt(), 1000);
    auto *field = route->findChild<QLineEdit *>(u"quarvConfirmCodeField"_s);
    ASSERT_TRUE(field);
    typeText(field, u"0000"_s);
    click(findButton(route, PaymentUserManagementTexts::kExcluirCadastro));
    // A QPointer turns null if the dialog is deleted, so the check works even when the dialog has
    // closed against expectation.
    const QPointer<QuarvDialogRoute> held(route);
    EXPECT_TRUE(stillOpen(held)) << "a wrong code keeps the dialog open";
    EXPECT_EQ(service.count(u"DELETE"_s, kPayeesPath + u"/7"_s), 0);

    field->clear();
    typeText(field, codes.last);
    click(findButton(route, PaymentUserManagementTexts::kExcluirCadastro));
    ASSERT_TRUE(waitForSnack(PaymentUserManagementTexts::kExcluido));
    EXPECT_EQ(service.count(u"DELETE"_s, kPayeesPath + u"/7"_s), 1);
    // First the opening list, then the search, and now the reload after the deletion.
    ASSERT_TRUE(waitForLists(3));
    EXPECT_EQ(lastQuery(), u"ana"_s) << "the reload uses the trimmed search";

    // A refusal is told; a row without a valid id asks nothing.
    service.on(u"DELETE"_s, kPayeesPath + u"/8"_s, FakeReply::json(QJsonObject{{"message", "não"}}, 404));
    click(deleteButtonOf(1));
    route = waitForRoute(u"Para excluir o cadastro de \"BETO\", digite o código abaixo:"_s);
    ASSERT_TRUE(route);
    // Opening this dialog drew a new code, so codes.last no longer holds the one typed for the
    // first payee.
    typeText(route->findChild<QLineEdit *>(u"quarvConfirmCodeField"_s), codes.last);
    click(findButton(route, PaymentUserManagementTexts::kExcluirCadastro));
    EXPECT_TRUE(waitForSnack(PaymentUserManagementTexts::kExclusaoRecusada));
    // The id "x" is no number, so the deletion ends before any dialog; the pump afterwards gives a
    // dialog time to appear, without which its absence would prove little.
    spawn(screen->deleteUser(QJsonObject{{"id", "x"}}));
    pumpEvents(std::chrono::milliseconds(40));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_EQ(PaymentUserManagementTexts::mensagemExclusao(u""_s),
              u"Para excluir o cadastro selecionado, digite o código abaixo:"_s);
}

TEST_F(PaymentUserManagementScreenTest, ARowOpensItsSheetAndTheScreenReadsThePayeeAgainAfterwards) {
    // The phone number exists only in the single read and not in the list row, so equality with
    // this object shows that the sheet received the fresh data.
    QJsonObject full = kMgmtAna;
    full.insert(u"telefone"_s, u"41999998888"_s);
    service.on(u"GET"_s, kPayeesPath + u"/7"_s, FakeReply::json(QJsonObject{{"data", full}}));
    open();
    ASSERT_TRUE(waitForLists(1));
    auto task = screen->openDetail(kMgmtAna);
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_EQ(sheet.opened.size(), 1);
    EXPECT_EQ(sheet.opened.first().usuario, full);
    EXPECT_TRUE(sheet.opened.first().dialogMode) << "a 1000 by 800 window shows the sheet as a dialog";
    EXPECT_FALSE(sheet.opened.first().startInEditMode);
    // One read before the sheet opens and one after it closes; the second supplies the result.
    EXPECT_EQ(service.count(u"GET"_s, kPayeesPath + u"/7"_s), 2);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, full);
    EXPECT_TRUE(waitForLists(2));
}

TEST_F(PaymentUserManagementScreenTest, AutomaticCreationClosesTheScreenWithThePayeeFromItsSheet) {
    answerCreationChecks(service);
    const QJsonObject created{{"id", 40}, {"nome_completo", "ANA LIMA"}, {"cpf_cnpj", "52998224725"}};
    service.on(u"POST"_s, kPayeesPath, FakeReply::json(QJsonObject{{"data", created}}, 201));
    service.on(u"PUT"_s, kPayeesPath + u"/40/endereco"_s,
               FakeReply::json(QJsonObject{{"data", QJsonObject{{"cidade", "Curitiba"}}}}));
    // The extra field sets the re-read payee apart from the answer to the POST, so the final
    // comparison shows which of the two the screen hands out.
    QJsonObject reread = created;
    reread.insert(u"documentos_count"_s, 0);
    service.on(u"GET"_s, kPayeesPath + u"/40"_s, FakeReply::json(QJsonObject{{"data", reread}}));

    PaymentUserManagementScreen::Options options;
    options.autoStartCreate = true;
    options.closeAfterAutoCreate = true;
    // Starts at -1 so that a hook that never ran cannot pass for a count of 0.
    int listsBeforeSheet = -1;
    sheet.onShow = [&] { listsBeforeSheet = service.count(u"GET"_s, kPayeesPath); };
    open(options);
    std::optional<QVariant> finished;
    QObject::connect(screen.get(), &PaymentUserManagementScreen::finished,
                     [&finished](const QVariant &payee) { finished = payee; });
    // Checked straight after opening, while the form is still on its way and the screen shows only
    // its notice.
    EXPECT_TRUE(screen->isOpeningForm());
    EXPECT_TRUE(findLabel(screen.get(), PaymentUserManagementTexts::kAbrindoFormulario));
    ASSERT_TRUE(fillPersonForm());
    ASSERT_TRUE(confirmHolderName(clock));
    // The screen reports its payee only after the address was saved, the sheet was shown and the
    // payee was read again, so this one wait covers the whole chain.
    ASSERT_TRUE(waitUntil([&] { return finished.has_value(); }));
    EXPECT_EQ(finished->toJsonObject(), reread);
    ASSERT_EQ(sheet.opened.size(), 1);
    EXPECT_EQ(sheet.opened.first().usuario.value(u"id"_s).toInteger(), 40);
    EXPECT_EQ(listsBeforeSheet, 0) << "no list is loaded before the sheet";
    EXPECT_EQ(service.count(u"PUT"_s, kPayeesPath + u"/40/endereco"_s), 1);
    // There may be no feedback at all, hence the test for null; what must not appear is the
    // message about a created payee.
    EXPECT_NE(lastFeedback() ? lastFeedback()->message : QString(), PaymentUserManagementTexts::kCriado);
}

TEST_F(PaymentUserManagementScreenTest, TheSheetIsADialogOnlyOnADesktopSizedWindow) {
    struct Case {
        QSize window;
        bool dialog;
        QSize box;
    };
    // The dialog takes the window less 48 in width and 72 in height, within limits. 1300 by 800
    // would give 1252 by 728, and the width is capped at 1120; 1000 by 700 gives 952 by 628; at a
    // height of 450 the remaining 378 is raised to 420. A window of 880 is too narrow for the
    // dialog and one of 580 too low, although the size can still be computed for a low window.
    const Case cases[] = {
        {{1300, 800}, true, {1120, 728}},
        {{1000, 700}, true, {952, 628}},
        {{880, 700}, false, {}},
        {{1000, 580}, false, {}},
        {{1000, 450}, false, {952, 420}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PaymentUserManagementScreen::useDesktopPixPanel(c.window), c.dialog) << c.window.width();
        // A default QSize is -1 by -1 and therefore invalid, which marks the rows without an
        // expected size.
        if (c.box.isValid()) {
            EXPECT_EQ(PaymentUserManagementScreen::desktopSheetSize(c.window), c.box) << c.window.height();
        }
    }
}

TEST_F(PaymentUserManagementScreenTest, NovoCreatesAPayeeReloadsTheListAndOpensItsSheet) {
    answerCreationChecks(service);
    const QJsonObject created{{"id", 41}, {"nome_completo", "ANA LIMA"}, {"cpf_cnpj", "52998224725"}};
    service.on(u"POST"_s, kPayeesPath, FakeReply::json(QJsonObject{{"data", created}}, 201));
    service.on(u"PUT"_s, kPayeesPath + u"/41/endereco"_s,
               FakeReply::json(QJsonObject{{"data", QJsonObject{{"cidade", "Curitiba"}}}}));
    service.on(u"GET"_s, kPayeesPath + u"/41"_s, FakeReply::json(QJsonObject{{"data", created}}));
    open();
    ASSERT_TRUE(waitForLists(1));
    screen->searchField()->setText(u" ana "_s);
    clock.advance(400ms);
    ASSERT_TRUE(waitForLists(2));

    click(screen->novoButton());
    ASSERT_TRUE(fillPersonForm());
    ASSERT_TRUE(confirmHolderName(clock));
    // Both conditions are needed: the sheet's record appears when it opens, while the screen is
    // still busy with the work that follows.
    ASSERT_TRUE(waitUntil([&] { return sheet.opened.size() == 1 && !screen->isBusy(); }));
    EXPECT_EQ(sheet.opened.first().usuario, created);
    EXPECT_TRUE(waitForSnack(PaymentUserManagementTexts::kCriado));
    // Counted from the start: the opening list, the search, the reload after the creation and the
    // reload after the sheet.
    ASSERT_TRUE(waitForLists(4)) << "one reload after the creation, one after the sheet";
    EXPECT_EQ(lastQuery(), u"ana"_s);
    EXPECT_EQ(service.count(u"PUT"_s, kPayeesPath + u"/41/endereco"_s), 1);
}
