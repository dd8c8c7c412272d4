// The choice of a payee's key or account offscreen, with scripted payee forms
// and the keys and accounts saved on the fake service.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "presentation/features/caixa/widgets/caixa_payment_option_dialog.h"
#include "presentation/features/payments/widgets/purchase_payee_forms.h"

#include <QJsonArray>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace caixa_payment_option_dialog_test {

using Texts = CaixaPaymentOptionTexts;

// Runs the payment option dialog offscreen against the fake service, with scripted forms in place
// of real form windows. A test first sets the scripted answers and service replies, then open()
// starts the dialog's task over the host, clicks are made on the route that choice() finds, and
// result() runs the task to its end and returns the chosen option or nothing. The forms object is
// shared between the root scope and the fixture, so the same object that answers the dialog also
// shows the tests what it was asked. Each open() is paired with one result() before the next
// open().
class OptionScriptedForms final : public PurchasePayeeForms {
public:
    QCoro::Task<std::optional<QJsonObject>> openPixKeyForm(QWidget *, PixKeyFormRequest request) override {
        // The request is recorded before the answer is given, so a test can wait on the size of
        // this list and then inspect the id, key and type the dialog passed.
        pixRequests.append(request);
        // The answer is copied, not moved out of the member, so a second call gets the same
        // scripted answer.
        std::optional<QJsonObject> answer = pixAnswer;
        co_return answer;
    }
    QCoro::Task<std::optional<QJsonObject>> openContaForm(QWidget *) override {
        ++contaAsked;
        std::optional<QJsonObject> answer = contaAnswer;
        co_return answer;
    }
    QCoro::Task<std::optional<QJsonObject>> quickCreatePayee(QWidget *) override { co_return std::nullopt; }

    // Empty until a test sets it, so a test that scripts nothing gets a form that returns no data.
    std::optional<QJsonObject> pixAnswer;
    std::optional<QJsonObject> contaAnswer;
    QList<PixKeyFormRequest> pixRequests;
    int contaAsked = 0;
};

// An id of 0 leaves the "id" field out altogether, which is how the tests describe a payee that is
// not saved yet. "pix" and "contas" are present even when empty. The fixed name matters, because
// choice() looks for it in the dialog title.
QJsonObject payee(qint64 id, const QJsonArray &pix, const QJsonArray &contas = {}) {
    QJsonObject map{{"nome_completo", "ANA SOUZA"}, {"cpf_cnpj", "52998224725"}, {"telefone", "11987654321"},
                    {"pix", pix}, {"contas", contas}};
    if (id > 0) {
        map.insert(u"id"_s, id);
    }
    return map;
}

class CaixaPaymentOptionDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp returns from that function alone; the wrapper
        // stops this one too, before it builds on a half-prepared fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        forms = std::make_shared<OptionScriptedForms>();
        AppScope::root().overrideInstance<PurchasePayeeForms>(forms);
        host.resize(900, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override {
        // Closes what a test left open, for instance when an ASSERT returned before the cancel
        // button was pressed.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
    }

    void open(const QJsonObject &record) {
        // The task is kept in a member so that it outlives this call while the test clicks through
        // the dialog.
        m_task.emplace(pickPaymentOptionFromUsuario(&host, record, SalesLocalDataSource()));
    }
    std::optional<QJsonObject> result() {
        // Needs an earlier open(), since the optional is dereferenced unchecked. The task is moved
        // out and the member reset, so a second call without a new open() is not allowed.
        std::optional<QJsonObject> chosen = runTask(std::move(*m_task));
        m_task.reset();
        return chosen;
    }
    static QuarvDialogRoute *choice() { return waitForRoute(u"Selecionar PIX ou conta de ANA SOUZA"_s); }
    static void press(QWidget *root, const QString &text) {
        QAbstractButton *button = findButton(root, text);
        // An ASSERT returns from this helper alone; the calling test records the failure and goes
        // on.
        ASSERT_TRUE(button) << text.toStdString();
        clickThroughWindow(button);
    }

    QWidget host;
    std::shared_ptr<OptionScriptedForms> forms;

private:
    std::optional<QCoro::Task<std::optional<QJsonObject>>> m_task;
};

TEST_F(CaixaPaymentOptionDialogTest, APayeeNotSavedIsAskedOnlyWhenItHasAChoice) {
    // One option and no id: the option comes back directly and no dialog is shown. With no option
    // at all, as in the next step, the result is empty, again without a dialog.
    open(payee(0, QJsonArray{QJsonObject{{"chave_pix", "a@b.com"}, {"tipo_chave_pix", "email"}}}));
    const std::optional<QJsonObject> single = result();
    ASSERT_TRUE(single);
    EXPECT_EQ(single->value(u"chave_pix"_s).toString(), u"a@b.com"_s);
    EXPECT_TRUE(visibleRoutes().isEmpty());

    open(payee(0, {}));
    EXPECT_FALSE(result());
    EXPECT_TRUE(visibleRoutes().isEmpty());

    open(payee(0, QJsonArray{QJsonObject{{"chave_pix", "a@b.com"}}},
               QJsonArray{QJsonObject{{"agencia", "1"}, {"conta", "22"}, {"banco_nome", "Banco X"}}}));
    QuarvDialogRoute *route = choice();
    ASSERT_TRUE(route);
    // The key has no "tipo_chave_pix", so the row's parentheses stay empty. The add rows are
    // absent for this payee without an id, while the next test finds them for id 7.
    EXPECT_TRUE(findButton(route, u"PIX: a@b.com ()"_s));
    EXPECT_TRUE(findButton(route, u"Conta: Banco X 22"_s));
    EXPECT_FALSE(findButton(route, Texts::kAdicionarPix));
    EXPECT_FALSE(findButton(route, Texts::kAdicionarConta));
    press(route, u"Conta: Banco X 22"_s);
    const std::optional<QJsonObject> account = result();
    ASSERT_TRUE(account);
    // The record never held "tipo_pagamento"; it is added to the chosen option, so the caller can
    // tell an account from a key.
    EXPECT_EQ(account->value(u"tipo_pagamento"_s).toString(), u"banco"_s);
}

TEST_F(CaixaPaymentOptionDialogTest, ASavedPayeeWithoutOptionsIsOfferedOnlyTheAddRows) {
    open(payee(7, {}));
    QuarvDialogRoute *route = choice();
    ASSERT_TRUE(route);
    EXPECT_TRUE(findButton(route, Texts::kAdicionarPix));
    EXPECT_TRUE(findButton(route, Texts::kAdicionarConta));
    EXPECT_FALSE(findButton(route, u"PIX: "_s));
    EXPECT_FALSE(findButton(route, u"Conta: "_s));
    press(route, Texts::kCancelar);
    EXPECT_FALSE(result());
}

TEST_F(CaixaPaymentOptionDialogTest, AKeyTheClientSessionSavedIsListedAndNotPostedAgain) {
    forms->pixAnswer = QJsonObject{
        {"saved", true},
        {"usuario", payee(7, QJsonArray{QJsonObject{{"id", 40}, {"chave_pix", "nova@x.com"}, {"tipo_chave_pix", "email"}}})},
        {"chave_pix", "nova@x.com"},
        {"tipo_chave_pix", "email"}};
    open(payee(7, {}));
    QuarvDialogRoute *route = choice();
    ASSERT_TRUE(route);
    press(route, Texts::kAdicionarPix);
    ASSERT_TRUE(waitUntil([&] { return findButton(route, u"PIX: nova@x.com (email)"_s) != nullptr; }));
    EXPECT_EQ(forms->pixRequests.size(), 1);
    EXPECT_EQ(forms->pixRequests.first().payeeId, 7);
    EXPECT_EQ(forms->pixRequests.first().cpfCnpj, u"52998224725"_s);
    EXPECT_EQ(service.count("POST", u"/api/usuarios-pagamento/7/pix"_s), 0);
    // It waits for the cashier's tap.
    EXPECT_TRUE(stillOpen(route));
    press(route, u"PIX: nova@x.com (email)"_s);
    const std::optional<QJsonObject> chosen = result();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->value(u"pix_id"_s).toInteger(), 40);
}

TEST_F(CaixaPaymentOptionDialogTest, AnAddedKeyOrAccountIsSavedAndChosen) {
    // The reply lists an old key first and the new one second, in another letter case than the
    // form gave. Getting "pix_id" 2 shows that the added key is matched without regard to case and
    // that the first entry is not simply taken.
    service.on("POST", u"/api/usuarios-pagamento/7/pix"_s,
               FakeReply::json(QJsonObject{{"data", payee(7, QJsonArray{
                   QJsonObject{{"id", 1}, {"chave_pix", "velha@x.com"}, {"tipo_chave_pix", "email"}},
                   QJsonObject{{"id", 2}, {"chave_pix", "Nova@X.com"}, {"tipo_chave_pix", "email"}}})}}, 201));
    forms->pixAnswer = QJsonObject{{"chave_pix", "nova@x.com"}, {"tipo_chave_pix", "email"}};
    open(payee(7, {}));
    QuarvDialogRoute *route = choice();
    ASSERT_TRUE(route);
    press(route, Texts::kAdicionarPix);
    // No row is pressed here: a key posted by the dialog is chosen at once, unlike the already
    // saved key of the previous test, which waits for a tap.
    std::optional<QJsonObject> key = result();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->value(u"pix_id"_s).toInteger(), 2);
    const QJsonObject sent = service.lastRequest("POST", u"/api/usuarios-pagamento/7/pix"_s).json().toObject();
    EXPECT_EQ(sent.value(u"chave_pix"_s).toString(), u"nova@x.com"_s);

    // The service wrote the account under another number: the last account.
    service.on("POST", u"/api/usuarios-pagamento/7/contas"_s,
               FakeReply::json(QJsonObject{{"data", payee(7, {}, QJsonArray{
                   QJsonObject{{"agencia", "1"}, {"conta", "10"}}, QJsonObject{{"agencia", "2"}, {"conta", "20-0"}}})}},
                               201));
    // Account "20" equals neither "10" nor "20-0" in the reply, so an exact match finds nothing.
    // The null bank name covers a form field left without a value.
    forms->contaAnswer = QJsonObject{{"agencia", "2"}, {"conta", "20"}, {"banco_nome", QJsonValue()}};
    open(payee(7, {}));
    route = choice();
    ASSERT_TRUE(route);
    press(route, Texts::kAdicionarConta);
    std::optional<QJsonObject> account = result();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->value(u"conta"_s).toString(), u"20-0"_s);
}

TEST_F(CaixaPaymentOptionDialogTest, AFailedKeySaveWarnsAndKeepsTheChoiceOpen) {
    service.on("POST", u"/api/usuarios-pagamento/7/pix"_s,
               FakeReply::json(QJsonObject{{"message", "Chave em uso por outro documento."}}, 400));
    forms->pixAnswer = QJsonObject{{"chave_pix", "nova@x.com"}, {"tipo_chave_pix", "email"}};
    open(payee(7, {}));
    // A guarded pointer, because the test asks about the route after the warning closes, and it
    // turns null if the route has been deleted.
    QPointer<QuarvDialogRoute> route = choice();
    ASSERT_TRUE(route);
    press(route, Texts::kAdicionarPix);
    QuarvDialogRoute *warning = waitForRoute(Texts::kChaveJaCadastrada);
    ASSERT_TRUE(warning);
    press(warning, u"OK"_s);
    EXPECT_TRUE(stillOpen(route));
    press(route, Texts::kCancelar);
    EXPECT_FALSE(result());
}

TEST_F(CaixaPaymentOptionDialogTest, EditingAKeyWithoutItsIdDoesNothing) {
    // The first id is text, not a number, and the second key's type is in capitals; both rows
    // still get an edit button.
    open(payee(7, QJsonArray{QJsonObject{{"id", "x"}, {"chave_pix", "a@b.com"}, {"tipo_chave_pix", "email"}},
                             QJsonObject{{"id", 5}, {"chave_pix", "c@d.com"}, {"tipo_chave_pix", "EMAIL"}}}));
    QPointer<QuarvDialogRoute> route = choice();
    ASSERT_TRUE(route);
    // The buttons are looked up afresh on each call, so no pointer is kept across a click that
    // might rebuild the rows.
    const auto edits = [&route] {
        QList<QToolButton *> out;
        for (QToolButton *button : route->findChildren<QToolButton *>()) {
            if (button->toolTip() == Texts::kEditarTooltip && button->isVisible()) {
                out.append(button);
            }
        }
        return out;
    };
    ASSERT_EQ(edits().size(), 2);
    clickThroughWindow(edits().first());
    // A request that must not happen cannot be waited for, so the event loop gets a short time in
    // which it would have shown up.
    pumpEvents(50ms);
    EXPECT_TRUE(forms->pixRequests.isEmpty());
    EXPECT_TRUE(stillOpen(route));
    ASSERT_EQ(edits().size(), 2);

    // With an id the form opens on the key, its type in lower case.
    clickThroughWindow(edits().at(1));
    ASSERT_TRUE(waitUntil([&] { return forms->pixRequests.size() == 1; }));
    EXPECT_TRUE(forms->pixRequests.first().editing);
    EXPECT_EQ(forms->pixRequests.first().currentKey, u"c@d.com"_s);
    EXPECT_EQ(forms->pixRequests.first().currentType, u"email"_s);
    EXPECT_TRUE(stillOpen(route));
    press(route, Texts::kCancelar);
    EXPECT_FALSE(result());
}

}  // namespace caixa_payment_option_dialog_test
