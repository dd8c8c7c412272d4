/*
 * Shows a PurchasePixKeyDialog filled with a sample payee, edits its fields by object name and
 * confirms. Confirming checks the fields first, then looks the key up through the fake service,
 * and only then sets result(). The lookup is asynchronous, so tests wait on result() or on the
 * question callback.
 */
#include "../purchase_test_fixture.h"
#include "presentation/features/sales/purchase/finalize/purchase_pix_key_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kKeyLookupPath = u"/api/pagamentos-dados/lookup"_s;

class PurchasePixKeyDialogTest : public PurchaseTestFixture {
protected:
    static PixInfo payee() {
        PixInfo info;
        info.payeeId = 7;
        info.name = u"Ana Lima"_s;
        info.type = u"E-mail"_s;
        info.key = u"ana@x.com"_s;
        info.phone = u"11987654321"_s;
        return info;
    }
    // Tries an input field first and then a label, so one helper reads both typed values and error
    // texts. An unknown name gives an empty string instead of a crash.
    static QString text(QDialog &d, const char *name) {
        if (auto *edit = d.findChild<QLineEdit *>(QString::fromLatin1(name))) return edit->text();
        auto *label = d.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    static void clickNamed(QDialog &d, const char *name) {
        click(d.findChild<QPushButton *>(QString::fromLatin1(name)));
    }
};

}  // namespace

TEST_F(PurchasePixKeyDialogTest, ErrorsKeepTheDialogOpenWithoutAskingTheService) {
    PurchasePixKeyDialog dialog(controller.get(), payee(), true, &host);
    dialog.show();
    EXPECT_EQ(text(dialog, "title"), u"PIX da compra"_s);
    // Two fields are broken at once, and both errors must appear after a single confirm. The zero
    // lookup count shows that the field checks come before the request.
    dialog.findChild<QLineEdit *>(u"contact"_s)->clear();
    dialog.findChild<QLineEdit *>(u"key"_s)->setText(u"ana@x"_s);
    clickNamed(dialog, "confirm");
    pumpEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(text(dialog, "keyError"), u"E-mail inválido"_s);
    EXPECT_EQ(text(dialog, "contactError"), u"Contato obrigatorio para PIX e conta bancaria"_s);
    EXPECT_EQ(service.count(u"GET"_s, kKeyLookupPath), 0);
}

TEST_F(PurchasePixKeyDialogTest, AKeyOfAnotherPayeeAsksAndNaoKeepsTheDialogOpen) {
    service.on(u"GET"_s, kKeyLookupPath,
               FakeReply::json(QJsonObject{{"data", QJsonObject{{"id", 12}, {"nome_completo", "Bruno"},
                                                                {"chave_pix", "ana@x.com"}, {"tipo_chave_pix", "email"}}}}));
    // The saved record has id 12 and the dialog starts with payee 7, so the same key belongs to
    // somebody else and the question must come up.
    PurchasePixKeyDialog dialog(controller.get(), payee(), true, &host);
    QString askedFor;
    bool answer = false;
    // Stands in for the question to the operator. answer is captured by reference, so changing it
    // later changes the reply to the next confirm.
    dialog.askUseSaved = [&](const PixInfo &found) {
        askedFor = found.name;
        return answer;
    };
    dialog.show();
    clickNamed(dialog, "confirm");
    ASSERT_TRUE(waitUntil([&] { return !askedFor.isEmpty(); }));
    EXPECT_EQ(askedFor, u"Bruno"_s);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(text(dialog, "keyError"), u"Esta chave PIX já está cadastrada. Use os dados salvos ou informe outra chave."_s);

    // A refusal leaves the dialog open with an error, so it takes a second confirm to accept. The
    // result is then the saved record with id 12, not the one being edited.
    answer = true;
    clickNamed(dialog, "confirm");
    ASSERT_TRUE(waitUntil([&] { return dialog.result().has_value(); }));
    EXPECT_EQ(dialog.result()->name, u"Bruno"_s);
    EXPECT_EQ(dialog.result()->payeeId, 12);
}

TEST_F(PurchasePixKeyDialogTest, ANewKeyConfirmsWithTheTypedRecord) {
    // An empty data object means that nobody has the key, so no question is asked.
    service.on(u"GET"_s, kKeyLookupPath, FakeReply::json(QJsonObject{{"data", QJsonObject{}}}));
    PurchasePixKeyDialog dialog(controller.get(), payee(), true, &host);
    dialog.show();
    clickNamed(dialog, "formBank");
    EXPECT_TRUE(dialog.findChild<QLineEdit *>(u"bank"_s)->isVisible());
    clickNamed(dialog, "formPix");
    // The sample payee starts as E-mail; going to the bank form and back leaves the type at
    // Celular.
    EXPECT_EQ(dialog.form().type, u"Celular"_s);
    dialog.findChild<QLineEdit *>(u"key"_s)->setText(u"(11) 3456-7890"_s);
    clickNamed(dialog, "confirm");
    ASSERT_TRUE(waitUntil([&] { return dialog.result().has_value(); }));
    EXPECT_EQ(dialog.result()->type, u"Celular"_s);
    // The key is returned exactly as typed, with its brackets and dash, though only its ten digits
    // carry the number.
    EXPECT_EQ(dialog.result()->key, u"(11) 3456-7890"_s);
    EXPECT_EQ(dialog.result()->name, u"Ana Lima"_s);
    EXPECT_EQ(service.count(u"GET"_s, kKeyLookupPath), 1);
}
