#include "presentation/features/sales/purchase/purchase_test_fixture.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_pix_key_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The tests count requests to this path to tell whether a confirmation got past the local checks,
// and to know when a slow lookup is under way.
const QString kKeyLookupPath = u"/api/pagamentos-dados/lookup"_s;

class PurchasePixKeyDialogTest : public PurchaseTestFixture {
protected:
    // Passes the local checks as it stands, so a test that confirms it unchanged goes straight to
    // the key lookup.
    static PixInfo payee() {
        PixInfo info;
        info.payeeId = 7;
        info.name = u"Ana Lima"_s;
        info.type = u"E-mail"_s;
        info.key = u"ana@x.com"_s;
        info.phone = u"11987654321"_s;
        return info;
    }
    // Looks for an input first and then a label. A name that matches neither gives an empty
    // string, so a mistyped name shows up as a failed comparison, not as a crash.
    static QString text(QDialog &d, const char *name) {
        if (auto *edit = d.findChild<QLineEdit *>(QString::fromLatin1(name))) return edit->text();
        auto *label = d.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    static void clickNamed(QDialog &d, const char *name) {
        click(d.findChild<QPushButton *>(QString::fromLatin1(name)));
    }
    // Null when the name is unknown, and the callers use the result directly, so the names must
    // match those set in the dialog.
    static QLineEdit *edit(QDialog &d, const char *name) { return d.findChild<QLineEdit *>(QString::fromLatin1(name)); }
    // ASSERT_GE requires a void function and leaves just this helper; the calling test goes on
    // after the failure.
    static void choose(QDialog &d, const char *combo, const QString &item) {
        auto *box = d.findChild<QComboBox *>(QString::fromLatin1(combo));
        const int index = box->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        box->setCurrentIndex(index);
        // Qt emits activated() for a choice made by the user and not for setCurrentIndex, so the
        // signal is sent by hand to imitate one.
        Q_EMIT box->activated(index);
    }
    // isVisible() also depends on the parents, so this gives false until the dialog itself has
    // been shown, and for an unknown name as well.
    static bool shown(QDialog &d, const char *name) {
        auto *widget = d.findChild<QWidget *>(QString::fromLatin1(name));
        return widget && widget->isVisible();
    }
    // For a bank account the type and the key hold the same text. The bank code 001 belongs to
    // this bank name, which matters when a test picks another bank.
    static PixInfo bankPayee() {
        PixInfo info = payee();
        info.type = u"Conta bancaria"_s;
        info.key = u"Conta bancaria"_s;
        info.bankName = u"Banco do Brasil S.A."_s;
        info.bankCode = u"001"_s;
        info.agency = u"1234"_s;
        info.account = u"5678-9"_s;
        info.accountType = u"Corrente"_s;
        return info;
    }
    // The server is started before its address is read, and the address travels through the
    // environment, so this is called before the dialog is built.
    void serveBanks() {
        publicService.start();
        qputenv("QV_BRASILAPI_BASE_URL", publicService.baseUrl().toUtf8());
        publicService.on(u"GET"_s, u"/api/banks/v1"_s,
                         FakeReply::json(QJsonArray{QJsonObject{{"name", "Zeta Banco"}, {"code", 999}}}));
    }
    // The variable belongs to the whole process. Without removing it, later tests would be pointed
    // at a bank service that no longer exists.
    void TearDown() override {
        PurchaseTestFixture::TearDown();
        qunsetenv("QV_BRASILAPI_BASE_URL");
    }

    // Separate from the fixture's own service, and started just by the test that calls
    // serveBanks().
    FakeService publicService;
};

}  // namespace

TEST_F(PurchasePixKeyDialogTest, ErrorsKeepTheDialogOpenWithoutAskingTheService) {
    // The third argument selects the compact form, titled "PIX da compra"; with false the same
    // dialog is titled "Dados PIX".
    PurchasePixKeyDialog dialog(controller.get(), payee(), true, &host);
    dialog.show();
    EXPECT_EQ(text(dialog, "title"), u"PIX da compra"_s);
    dialog.findChild<QLineEdit *>(u"contact"_s)->clear();
    dialog.findChild<QLineEdit *>(u"key"_s)->setText(u"ana@x"_s);
    // Two fields are wrong at once and both messages are expected, so the check must not stop at
    // the first error.
    clickNamed(dialog, "confirm");
    pumpEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(text(dialog, "keyError"), u"E-mail inválido"_s);
    EXPECT_EQ(text(dialog, "contactError"), u"Contato obrigatorio para PIX e conta bancaria"_s);
    // The lookup comes after the local checks, so an invalid key is not sent.
    EXPECT_EQ(service.count(u"GET"_s, kKeyLookupPath), 0);
}

TEST_F(PurchasePixKeyDialogTest, TheWindowGrowsWithTheFormAndKeepsTheConfirmLabelWhole) {
    for (const bool compact : {true, false}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        PurchasePixKeyDialog dialog(controller.get(), bankPayee(), compact, &host);
        dialog.show();
        pumpEvents();
        // The bold label of the default button fits inside its padding.
        auto *ok = dialog.findChild<QPushButton *>(u"confirm"_s);
        // Measured with a bold copy of the button's font, since the same text in a regular weight
        // is usually narrower and would hide a clipped label.
        QFont bold = ok->font();
        bold.setBold(true);
        EXPECT_GE(ok->width(), QFontMetrics(bold).horizontalAdvance(ok->text()) + 28);

        // Every error of the bank form shows without scrolling.
        for (const char *field : {"name", "bank", "agency", "account", "contact"}) edit(dialog, field)->clear();
        clickNamed(dialog, "confirm");
        pumpEvents();
        // Makes sure the errors are really on screen; without them the form would be shorter and
        // the height checks below would prove little.
        ASSERT_TRUE(shown(dialog, "contactError"));
        auto *scroll = dialog.findChild<QScrollArea *>();
        ASSERT_TRUE(scroll);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        // A hidden scroll bar does not by itself prove that the content fits, so the heights are
        // compared too.
        EXPECT_GE(scroll->viewport()->height(), scroll->widget()->sizeHint().height());
    }
}

TEST_F(PurchasePixKeyDialogTest, AKeyOfAnotherPayeeAsksAndNaoKeepsTheDialogOpen) {
    // The key is found under payee 12 while the dialog was opened for payee 7, and that difference
    // is what raises the question.
    service.on(u"GET"_s, kKeyLookupPath,
               FakeReply::json(QJsonObject{{"data", QJsonObject{{"id", 12}, {"nome_completo", "Bruno"},
                                                                {"chave_pix", "ana@x.com"}, {"tipo_chave_pix", "email"}}}}));
    PurchasePixKeyDialog dialog(controller.get(), payee(), true, &host);
    QString askedFor;
    // Read at the moment the question is asked, so changing it between two clicks changes the
    // reply to the second one.
    bool answer = false;
    dialog.askUseSaved = [&](QWidget *, PixInfo found) -> QCoro::Task<bool> {
        askedFor = found.name;
        co_return answer;
    };
    dialog.show();
    clickNamed(dialog, "confirm");
    ASSERT_TRUE(waitUntil([&] { return !askedFor.isEmpty(); }));
    EXPECT_EQ(askedFor, u"Bruno"_s);
    // Declining the saved record is not a cancel: the form stays, with an error asking for another
    // key.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(text(dialog, "keyError"), u"Esta chave PIX já está cadastrada. Use os dados salvos ou informe outra chave."_s);

    answer = true;
    askedFor.clear();
    clickNamed(dialog, "confirm");
    ASSERT_TRUE(waitUntil([&] { return dialog.result().has_value(); }));
    // Accepting replaces the typed record with the saved one, so both the name and the id change
    // from Ana Lima and 7.
    EXPECT_EQ(dialog.result()->name, u"Bruno"_s);
    EXPECT_EQ(dialog.result()->payeeId, 12);
}

TEST_F(PurchasePixKeyDialogTest, ANewKeyConfirmsWithTheTypedRecord) {
    // A reply with an empty data object stands for a key that nobody has registered.
    service.on(u"GET"_s, kKeyLookupPath, FakeReply::json(QJsonObject{{"data", QJsonObject{}}}));
    PurchasePixKeyDialog dialog(controller.get(), payee(), true, &host);
    dialog.show();
    clickNamed(dialog, "formBank");
    EXPECT_TRUE(dialog.findChild<QLineEdit *>(u"bank"_s)->isVisible());
    clickNamed(dialog, "formPix");
    // Going to the bank form and back leaves the type on "Celular", not on the "E-mail" the dialog
    // was opened with.
    EXPECT_EQ(dialog.form().type, u"Celular"_s);
    // A ten-digit number without the mobile 9 is a valid phone key as well.
    dialog.findChild<QLineEdit *>(u"key"_s)->setText(u"(11) 3456-7890"_s);
    clickNamed(dialog, "confirm");
    ASSERT_TRUE(waitUntil([&] { return dialog.result().has_value(); }));
    EXPECT_EQ(dialog.result()->type, u"Celular"_s);
    EXPECT_EQ(dialog.result()->key, u"(11) 3456-7890"_s);
    EXPECT_EQ(dialog.result()->name, u"Ana Lima"_s);
    // Switching between the forms asks nothing; the one request belongs to the confirmation.
    EXPECT_EQ(service.count(u"GET"_s, kKeyLookupPath), 1);
}

TEST_F(PurchasePixKeyDialogTest, EditsWhileTheKeyIsLookedUpDoNotBecomeTheResult) {
    FakeReply slow = FakeReply::json(QJsonObject{{"data", QJsonObject{}}});
    // The delay leaves time to edit the form between the request and its reply.
    slow.delayMs = 150;
    service.on(u"GET"_s, kKeyLookupPath, slow);
    PurchasePixKeyDialog dialog(controller.get(), payee(), true, &host);
    dialog.show();
    clickNamed(dialog, "confirm");
    // The count rises when the request has arrived, so the edits below fall inside the lookup and
    // not before it.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kKeyLookupPath) == 1; }));
    // An unchecked bank account with empty fields, chosen during the lookup.
    clickNamed(dialog, "formBank");
    edit(dialog, "name")->setText(u"Outro Nome"_s);
    ASSERT_TRUE(waitUntil([&] { return dialog.result().has_value(); }));
    // The result is the record as it was checked when "confirm" was clicked. Reading the form
    // again after the reply would return a bank account that had not been validated.
    EXPECT_EQ(dialog.result()->type, u"E-mail"_s);
    EXPECT_EQ(dialog.result()->key, u"ana@x.com"_s);
    EXPECT_EQ(dialog.result()->name, u"Ana Lima"_s);
}

TEST_F(PurchasePixKeyDialogTest, FieldsAreMaskedWhileTyping) {
    PurchasePixKeyDialog dialog(controller.get(), bankPayee(), true, &host);
    dialog.show();
    // What the dialog writes itself is shown as it came.
    EXPECT_EQ(edit(dialog, "agency")->text(), u"1234"_s);

    // "paste" puts the whole text in at once, while typing sends one key at a time and so passes
    // the mask at each step.
    struct Case {
        const char *field;
        QString documentKind;  // empty: not a document case
        QString typed;
        bool paste;
        QString shown;
    };
    // Surplus digits are cut from the end and the check digit follows a dash: sixteen account
    // digits keep their first thirteen, giving 123456789012-3, and six agency digits keep five,
    // giving 1234-5.
    const Case cases[] = {
        // A twelfth digit changes nothing.
        {"contact", {}, u"119876543210"_s, false, u"(11) 9 8765-4321"_s},
        {"contact", {}, u"(11) 3456-7890x"_s, true, u"(11) 3456-7890"_s},
        {"agency", {}, u"123456"_s, false, u"1234-5"_s},
        {"account", {}, u"12"_s, false, u"1-2"_s},
        {"account", {}, u"1234567890123456"_s, true, u"123456789012-3"_s},
        {"document", u"CPF"_s, u"52998224725999"_s, false, u"529.982.247-25"_s},
        {"document", u"CNPJ"_s, u"12abc34501de35"_s, false, u"12.ABC.345/01DE-35"_s},
        {"document", u"CNPJ"_s, u"11.222.333/0001-81 9"_s, true, u"11.222.333/0001-81"_s},
    };
    for (const Case &c : cases) {
        // The kind is chosen before the text goes in, because it decides the mask, the length and
        // whether letters are kept.
        if (!c.documentKind.isEmpty()) choose(dialog, "documentKind", c.documentKind);
        QLineEdit *field = edit(dialog, c.field);
        field->clear();
        // insert() works at the cursor and changes the field in one step, as a paste would.
        if (c.paste) {
            field->insert(c.typed);
        } else {
            QTest::keyClicks(field, c.typed);
        }
        EXPECT_EQ(field->text(), c.shown) << c.field << " " << c.typed.toStdString();
        // The mask rewrites the text, so the cursor has to be put back at the end; otherwise the
        // next typed character would land in the middle.
        EXPECT_EQ(field->cursorPosition(), c.shown.size()) << c.field;
    }

    // Changing the document kind rewrites the typed digits in its mask.
    choose(dialog, "documentKind", u"CPF"_s);
    // The last case left 11222333000181 in the field. A CPF has eleven digits, so 11222333000
    // remains and is shown as 112.223.330-00.
    EXPECT_EQ(edit(dialog, "document")->text(), u"112.223.330-00"_s);

    // The key follows its type: a phone mask for "Celular", none for "E-mail".
    clickNamed(dialog, "formPix");
    choose(dialog, "keyType", u"Celular"_s);
    QLineEdit *key = edit(dialog, "key");
    key->clear();
    // The letter is dropped and the thirteen digits that remain are cut to eleven, 11987654321.
    QTest::keyClicks(key, u"11a98765432199"_s);
    EXPECT_EQ(key->text(), u"(11) 9 8765-4321"_s);
    choose(dialog, "keyType", u"E-mail"_s);
    QTest::keyClicks(key, u"Ana.Lima@X.com"_s);
    // Nothing of the phone number is left in front of the address, so changing the type has
    // emptied the key; the capitals stay as typed.
    EXPECT_EQ(key->text(), u"Ana.Lima@X.com"_s);
}

TEST_F(PurchasePixKeyDialogTest, BankSuggestionsFollowTheBankFieldAndAPickKeepsNoOtherBanksCode) {
    serveBanks();
    PixInfo opening = bankPayee();
    // The name no longer fits the code 001 that bankPayee() sets, and that code must not survive
    // the pick further down.
    opening.bankName = u"zeta"_s;
    PurchasePixKeyDialog dialog(controller.get(), opening, true, &host);
    dialog.show();
    auto *list = dialog.findChild<QListWidget *>(u"bankSuggestions"_s);
    // The bank list is loaded from the service after the dialog opens, so the first suggestion has
    // to be waited for. The match ignores letter case, as "zeta" finds "Zeta Banco".
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), u"Zeta Banco"_s);

    // A blank bank field is refused; editing it clears the error and filters.
    QLineEdit *bank = edit(dialog, "bank");
    bank->clear();
    clickNamed(dialog, "confirm");
    EXPECT_EQ(text(dialog, "bankError"), u"Informe o banco"_s);
    EXPECT_EQ(list->count(), 1) << "the list follows edits only";
    // Key presses count as edits, unlike the clear() above, so they remove the error and filter
    // the list.
    QTest::keyClicks(bank, u"CAIXA"_s);
    EXPECT_FALSE(shown(dialog, "bankError"));
    ASSERT_EQ(list->count(), 1);
    // The fake service lists just "Zeta Banco", so this name shows that the suggestions are not
    // limited to its reply.
    EXPECT_EQ(list->item(0)->text(), u"CAIXA ECONOMICA FEDERAL"_s);
    bank->clear();
    QTest::keyClicks(bank, u"ze"_s);
    ASSERT_EQ(list->count(), 1);

    // List items are not widgets. visualItemRect gives coordinates of the viewport, so the click
    // is sent there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(waitUntil([&] { return !list->isVisible(); }));
    EXPECT_EQ(bank->text(), u"Zeta Banco"_s);

    clickNamed(dialog, "confirm");
    // Checked without waiting, because a bank account has no key to look up and its result is set
    // during the click.
    ASSERT_TRUE(dialog.result().has_value());
    EXPECT_EQ(dialog.result()->bankName, u"Zeta Banco"_s);
    // Neither the opening 001 nor the 999 from the service is kept; the rest of the record, such
    // as the payee id and the account, stays.
    EXPECT_FALSE(dialog.result()->bankCode) << "the code was the old bank's";
    EXPECT_EQ(dialog.result()->payeeId, 7);
    EXPECT_EQ(dialog.result()->account, u"5678-9"_s);
}

TEST_F(PurchasePixKeyDialogTest, TheSavedRecordSearchFillsTheFormAndClearsEveryError) {
    PurchasePixKeyDialog compact(controller.get(), payee(), true, &host);
    // The compact form has no search button, so the rest of the test uses the full form.
    EXPECT_FALSE(compact.findChild<QPushButton *>(u"searchSaved"_s));

    PixInfo opening = payee();
    opening.cpfCnpj = u"52998224725"_s;
    PurchasePixKeyDialog dialog(controller.get(), opening, false, &host);
    QStringList modes;
    std::optional<PixInfo> answer;
    // Stands in for the search window: it records which kind of record is asked for and returns
    // whatever "answer" holds at that moment.
    dialog.searchSaved = [&](QWidget *context, QString mode) -> QCoro::Task<std::optional<PixInfo>> {
        EXPECT_EQ(context, &dialog);
        modes << mode;
        co_return answer;
    };
    dialog.show();
    EXPECT_EQ(text(dialog, "title"), u"Dados PIX"_s);
    EXPECT_EQ(dialog.findChild<QPushButton *>(u"confirm"_s)->text(), u"Confirmar"_s);
    edit(dialog, "name")->clear();
    edit(dialog, "contact")->clear();
    edit(dialog, "key")->setText(u"x"_s);
    clickNamed(dialog, "confirm");
    // All three errors must be visible first, or their absence after the search would prove
    // nothing.
    ASSERT_TRUE(shown(dialog, "nameError") && shown(dialog, "keyError") && shown(dialog, "contactError"));

    PixInfo saved;
    saved.payeeId = 30;
    saved.name = u"Carlos Souza"_s;
    saved.type = u"CPF"_s;
    saved.key = u"529.982.247-25"_s;
    saved.phone = u"(21) 9 9999-8888"_s;
    saved.cpfCnpj = u"52998224725"_s;
    answer = saved;
    clickNamed(dialog, "searchSaved");
    ASSERT_TRUE(waitUntil([&] { return edit(dialog, "name")->text() == u"Carlos Souza"_s; }));
    EXPECT_EQ(modes, QStringList{u"pix"_s});
    // The errors of the bank form are included, so filling the form may not bring up a new one
    // there.
    for (const char *error : {"nameError", "keyError", "documentError", "bankError", "agencyError", "accountError",
                              "contactError"}) {
        EXPECT_FALSE(shown(dialog, error)) << error;
    }
    EXPECT_EQ(dialog.findChild<QComboBox *>(u"keyType"_s)->currentText(), u"CPF"_s);
    EXPECT_EQ(edit(dialog, "key")->text(), u"529.982.247-25"_s);
    // A CPF key is the payee's own document, so it is shown with a note and cannot be edited.
    EXPECT_TRUE(edit(dialog, "key")->isReadOnly());
    EXPECT_TRUE(shown(dialog, "keyCaption") && shown(dialog, "autoFillNote"));
    EXPECT_EQ(edit(dialog, "contact")->text(), u"(21) 9 9999-8888"_s);

    // In the bank-account form the search asks for accounts; closing it
    // without a choice changes nothing.
    clickNamed(dialog, "formBank");
    // An empty answer is what the search gives when it is closed without a choice.
    answer.reset();
    clickNamed(dialog, "searchSaved");
    // The form does not change in this case, so the recorded call is the one thing that can be
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return modes.size() == 2; }));
    EXPECT_EQ(modes.last(), u"banco"_s);
    EXPECT_EQ(edit(dialog, "name")->text(), u"Carlos Souza"_s);
    EXPECT_TRUE(shown(dialog, "noQrNote"));
}

TEST_F(PurchasePixKeyDialogTest, ShowPixInfoDialogCompletesWithTheConfirmedRecordOrNothing) {
    // showPixInfoDialog hands back just the task, so the dialog it creates has to be found among
    // the application's top-level windows. Null means that none appeared in time, and the caller
    // asserts on it.
    const auto openDialog = [] {
        PurchasePixKeyDialog *found = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // The visibility test skips the dialog of the previous run, which may be closed
                // but not yet deleted.
                if (auto *d = qobject_cast<PurchasePixKeyDialog *>(w); d && d->isVisible()) found = d;
            }
            return found != nullptr;
        });
        return found;
    };

    auto cancelled = showPixInfoDialog(&host, controller.get(), bankPayee(), true);
    PurchasePixKeyDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    // The task is still pending at this point; the click completes it and runTask then collects
    // the empty result.
    clickNamed(*dialog, "cancel");
    EXPECT_FALSE(runTask(std::move(cancelled)).has_value());

    auto confirmed = showPixInfoDialog(&host, controller.get(), bankPayee(), false);
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), u"Dados PIX"_s);
    clickNamed(*dialog, "confirm");
    const std::optional<PixInfo> record = runTask(std::move(confirmed));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->type, u"Conta bancaria"_s);
    // The bank name was not edited, so its code is kept, unlike after picking another bank.
    EXPECT_EQ(record->bankCode, u"001"_s);
    EXPECT_EQ(record->payeeId, 7);
}

TEST_F(PurchasePixKeyDialogTest, ALookupAnsweringAfterCancelarChangesNothing) {
    FakeReply slow = FakeReply::json(QJsonObject{{"data", QJsonObject{{"id", 12}, {"nome_completo", "Bruno"},
                                                                     {"chave_pix", "ana@x.com"},
                                                                     {"tipo_chave_pix", "email"}}}});
    slow.delayMs = 150;
    service.on(u"GET"_s, kKeyLookupPath, slow);
    PurchasePixKeyDialog dialog(controller.get(), payee(), true, &host);
    bool asked = false;
    dialog.askUseSaved = [&](QWidget *, PixInfo) -> QCoro::Task<bool> {
        asked = true;
        co_return true;
    };
    dialog.show();
    clickNamed(dialog, "confirm");
    // Cancelling is meaningful once the request is out; before that there would be no late reply
    // to ignore.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kKeyLookupPath) == 1; }));
    clickNamed(dialog, "cancel");
    // Longer than the 150 ms delay, so the reply has had time to arrive. A shorter wait would let
    // the checks pass before anything could go wrong.
    pumpEvents(std::chrono::milliseconds(400));
    // The stub would accept the saved record, so a late question would also show up as a result in
    // the next check.
    EXPECT_FALSE(asked);
    EXPECT_FALSE(dialog.result().has_value());
}
