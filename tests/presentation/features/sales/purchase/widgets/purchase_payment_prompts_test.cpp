/*
 * Drives the questions that settle how a payee is paid: choosing among several instruments,
 * defining one when there is none, and editing a saved key. The fixture puts scripted forms in
 * place of the application's, so a test decides what a form returns and can read what it was
 * asked, while the dialogs around the forms are real. Replies and form answers must be in place
 * before a task is started or a button clicked, because the task reads them as it goes on. The
 * last fixture leaves the application's forms in place to cover the link to them.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/purchase_payee_forms.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_instrument_prompts.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_row.h"

#include <QJsonArray>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Has the 8-4-4-4-12 hexadecimal layout of a UUID, which a random key must have to be accepted.
constexpr const char *kPromptUuid = "123e4567-e89b-12d3-a456-426614174000";

// Forms that answer what the test scripted and keep what they were asked.
class ScriptedPayeeForms final : public PurchasePayeeForms {
public:
    // The request is recorded before the answer is given, so an opened form is counted even if it
    // returns nothing. The coroutine finishes without suspending and no form appears on screen.
    QCoro::Task<std::optional<QJsonObject>> openPixKeyForm(QWidget *, PixKeyFormRequest request) override {
        pixRequests.append(request);
        std::optional<QJsonObject> answer = pixAnswer;
        co_return answer;
    }
    QCoro::Task<std::optional<QJsonObject>> openContaForm(QWidget *) override {
        std::optional<QJsonObject> answer = contaAnswer;
        co_return answer;
    }
    QCoro::Task<std::optional<QJsonObject>> quickCreatePayee(QWidget *) override {
        std::optional<QJsonObject> answer = createAnswer;
        co_return answer;
    }

    // Until a test assigns a value, the form gives back nullopt. The answers are read at each
    // opening, so a test can change them between two rounds.
    std::optional<QJsonObject> pixAnswer;
    std::optional<QJsonObject> contaAnswer;
    std::optional<QJsonObject> createAnswer;
    // Grows by one per opened key form and is not cleared between rounds, so its size also tells
    // how often the form was opened.
    QList<PixKeyFormRequest> pixRequests;
};

QJsonObject pixEntry(qint64 id, const QString &key, const char *type) {
    return QJsonObject{{"id", id}, {"chave_pix", key}, {"tipo_chave_pix", type}};
}

class PurchasePaymentPromptsTest : public PurchaseTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        forms = std::make_shared<ScriptedPayeeForms>();
        // Registered in the root scope, where it replaces the application's forms. The pointer is
        // shared, so the test goes on scripting the same object that the prompts receive.
        AppScope::root().overrideInstance<PurchasePayeeForms>(forms);
    }

    // Can be called again for the same id to change what the payee has, as the loop over the
    // single instruments does.
    void servePayee(qint64 id, const QJsonArray &pix, const QJsonArray &contas = {}) {
        service.on("GET", QStringLiteral("/api/usuarios-pagamento/") + QString::number(id),
                   FakeReply::json(QJsonObject{{"data", payeeMap(id, pix, contas)}}));
    }
    // Used for the payee lookup and also inside the replies to saving, so both describe the payee
    // in the same shape. The document number here is what the key form is later expected to
    // receive.
    static QJsonObject payeeMap(qint64 id, const QJsonArray &pix, const QJsonArray &contas = {}) {
        return QJsonObject{{"id", id},
                           {"nome_completo", "ANA SOUZA"},
                           {"cpf_cnpj", "12345678909"},
                           {"pix", pix},
                           {"contas", contas}};
    }
    // A payee that is known but has no instrument yet, which is the state in which the prompts are
    // entered.
    static PixInfo found(qint64 id) {
        PixInfo info;
        info.payeeId = id;
        info.name = QStringLiteral("ANA SOUZA");
        info.type = pix_type_label::semChave;
        return info;
    }
    // Searches by type and object name at each call. Calling it again after a dialog has changed
    // gives the rows that exist then, not the earlier ones.
    static QList<PurchasePaymentRow *> rowsOf(QuarvDialogRoute *route) {
        return route->findChildren<PurchasePaymentRow *>(QStringLiteral("purchasePaymentRow"));
    }

    std::shared_ptr<ScriptedPayeeForms> forms;
};

}  // namespace

TEST_F(PurchasePaymentPromptsTest, OneUnambiguousInstrumentIsTakenWithoutAsking) {
    struct Case {
        const char *what;
        QJsonArray pix;
        QJsonArray contas;
        QString type;
    };
    // The two accounts with the same branch and number count as one although their types differ,
    // so there is nothing to choose between.
    const Case cases[] = {
        {"a CPF key", QJsonArray{pixEntry(5, QStringLiteral("12345678909"), "cpf")}, {}, pix_type_label::cpf},
        {"an account", {}, QJsonArray{QJsonObject{{"agencia", "0001"}, {"conta", "12345"}}}, pix_type_label::conta},
        {"two accounts that differ only in type", {},
         QJsonArray{QJsonObject{{"agencia", "1"}, {"conta", "22"}, {"tipo_conta", "corrente"}},
                    QJsonObject{{"agencia", "1"}, {"conta", "22"}, {"tipo_conta", "poupanca"}}},
         pix_type_label::conta},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        servePayee(40, c.pix, c.contas);
        const std::optional<PixInfo> chosen =
            runTask(askPaymentOptionForUser(&host, controller.get(), found(40)));
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->type, c.type);
        // Shows that the instrument was taken silently; a dialog left open would be found here.
        EXPECT_TRUE(visibleRoutes().isEmpty());
    }

    // Without a payee id nothing is asked of anybody.
    service.clearLog();
    PixInfo loose = found(40);
    loose.payeeId.reset();
    // With no payee id there is nothing to look up, so the record comes back equal to what was
    // passed in, and not as nullopt.
    EXPECT_EQ(runTask(askPaymentOptionForUser(&host, controller.get(), loose)), loose);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(PurchasePaymentPromptsTest, SeveralInstrumentsOpenTheChoiceWithoutRepeats) {
    // Four instruments are served but three rows are expected: the two e-mail keys differ only in
    // case and collapse into the first one. Keys are listed before accounts.
    servePayee(41,
               QJsonArray{pixEntry(6, QStringLiteral("ana@x.com"), "email"),
                          pixEntry(7, QStringLiteral("ANA@X.COM"), "email"),
                          pixEntry(8, QStringLiteral("12345678909"), "cpf")},
               QJsonArray{QJsonObject{{"agencia", "1234"}, {"conta", "987654"}, {"banco_nome", "Caixa"}}});
    auto task = askPaymentOptionForUser(&host, controller.get(), found(41));
    QPointer<QuarvDialogRoute> route = waitForRoute(kPaymentChoiceTitlePrefix + QStringLiteral("ANA SOUZA"));
    ASSERT_TRUE(route);
    const QList<PurchasePaymentRow *> rows = rowsOf(route);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0)->config().title, QStringLiteral("ana@x.com"));
    EXPECT_FALSE(rows.at(0)->config().editTooltip.isEmpty());  // an e-mail key can be edited
    EXPECT_TRUE(rows.at(1)->config().editTooltip.isEmpty());   // a CPF cannot
    EXPECT_EQ(rows.at(2)->config().title, QStringLiteral("Caixa"));
    // The last digit of the account number is set apart as its check digit, so 987654 is shown as
    // 98765-4.
    EXPECT_EQ(rows.at(2)->config().subtitle, QStringLiteral("Ag: 1234 • Conta: 98765-4"));
    click(rows.at(2));
    const std::optional<PixInfo> chosen = runTask(std::move(task));
    ASSERT_TRUE(chosen);
    // The chosen record holds the formatted account number, not the digits the service sent.
    EXPECT_EQ(chosen->account, QStringLiteral("98765-4"));

    auto cancelled = askPaymentOptionForUser(&host, controller.get(), found(41));
    route = waitForRoute(kPaymentChoiceTitlePrefix + QStringLiteral("ANA SOUZA"));
    ASSERT_TRUE(route);
    click(findButton(route, QStringLiteral("Cancelar")));
    // Cancelling gives nullopt and not the record passed in, so a caller can tell it from a
    // choice.
    EXPECT_EQ(runTask(std::move(cancelled)), std::nullopt);
}

TEST_F(PurchasePaymentPromptsTest, ARandomKeyWithoutTypeIsAskedForAndMustBeAUuid) {
    // The payee has nothing until the key is saved.
    bool saved = false;
    // Both handlers share the flag by reference, so they are valid only while this test body runs.
    // Before the save the payee comes back empty, which leads to the prompt for defining an
    // instrument; afterwards the same request returns the key.
    service.on("GET", QStringLiteral("/api/usuarios-pagamento/42"), [&](const RecordedRequest &) {
        const QJsonArray pix = saved ? QJsonArray{pixEntry(9, QString::fromLatin1(kPromptUuid), "aleatoria")} : QJsonArray{};
        return FakeReply::json(QJsonObject{{"data", payeeMap(42, pix)}});
    });
    service.on("POST", QStringLiteral("/api/usuarios-pagamento/42/pix"), [&](const RecordedRequest &) {
        // Set before the reply is sent, so a payee lookup made after the save already finds the
        // new key.
        saved = true;
        return FakeReply::json(
            QJsonObject{{"data", payeeMap(42, QJsonArray{pixEntry(9, QString::fromLatin1(kPromptUuid), "aleatoria")})},
                        {"pix_id", 9}},
            201);
    });

    // A key that is not a UUID is refused as a random key: nothing is saved.
    forms->pixAnswer = QJsonObject{{"chave_pix", "minha-chave"}, {"tipo_chave_pix", ""}};
    // The scripted form returns a key with an empty type, and that is what brings up the question
    // about the type.
    auto refused = askPaymentOptionForUser(&host, controller.get(), found(42));
    QPointer<QuarvDialogRoute> define = waitForRoute(kDefinePaymentTitle);
    ASSERT_TRUE(define);
    EXPECT_TRUE(routeShows(define, definePaymentMessage(QStringLiteral("ANA SOUZA"))));
    click(findButton(define, QStringLiteral("Chave PIX")));
    QPointer<QuarvDialogRoute> typeQuestion = waitForRoute(kPixKeyTypeTitle);
    ASSERT_TRUE(typeQuestion);
    click(findButton(typeQuestion, QStringLiteral("Chave aleatória")));
    EXPECT_EQ(runTask(std::move(refused)), std::nullopt);
    EXPECT_EQ(lastFeedback()->message, kRandomKeyNeedsUuid);
    // The key is checked against the chosen type before anything is sent, so the refusal leaves no
    // request in the log.
    EXPECT_EQ(service.count("POST", QStringLiteral("/api/usuarios-pagamento/42/pix")), 0);
    ASSERT_EQ(forms->pixRequests.size(), 1);
    EXPECT_EQ(forms->pixRequests.first().payeeId, 42);
    // The record passed in has no document number, so this one can only come from the payee read
    // from the service.
    EXPECT_EQ(forms->pixRequests.first().cpfCnpj, QStringLiteral("12345678909"));

    // The UUID is saved as a random key, and the choice offers it.
    forms->pixAnswer = QJsonObject{{"chave_pix", kPromptUuid}, {"tipo_chave_pix", " "}};
    // This time the type is a single space, which has to count as missing just as the empty string
    // did, or the type question would not appear.
    auto accepted = askPaymentOptionForUser(&host, controller.get(), found(42));
    define = waitForRoute(kDefinePaymentTitle);
    ASSERT_TRUE(define);
    click(findButton(define, QStringLiteral("Chave PIX")));
    typeQuestion = waitForRoute(kPixKeyTypeTitle);
    ASSERT_TRUE(typeQuestion);
    click(findButton(typeQuestion, QStringLiteral("Chave aleatória")));
    // After the save the payee has a single key, yet it is offered for confirmation, unlike the
    // lone CPF key that is taken without asking.
    QPointer<QuarvDialogRoute> choice = waitForRoute(kPaymentChoiceTitlePrefix + QStringLiteral("ANA SOUZA"));
    ASSERT_TRUE(choice);
    ASSERT_EQ(rowsOf(choice).size(), 1);
    click(rowsOf(choice).first());
    const std::optional<PixInfo> chosen = runTask(std::move(accepted));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->type, pix_type_label::aleatoria);
    EXPECT_EQ(chosen->key, QString::fromLatin1(kPromptUuid));
    // The body must hold the type picked in the dialog, not the blank one returned by the form.
    const QJsonObject body = service.lastRequest("POST", QStringLiteral("/api/usuarios-pagamento/42/pix")).json().toObject();
    EXPECT_EQ(body.value("tipo_chave_pix").toString(), QStringLiteral("aleatoria"));
    EXPECT_EQ(body.value("chave_pix").toString(), QString::fromLatin1(kPromptUuid));
}

TEST_F(PurchasePaymentPromptsTest, DefiningRefusals) {
    // A record without a payee says so and asks nothing.
    PixInfo loose = found(43);
    // Clearing the id is enough to make the record invalid for defining an instrument; the name is
    // still there.
    loose.payeeId.reset();
    EXPECT_EQ(runTask(promptDefinePaymentInstrument(&host, controller.get(), loose)), std::nullopt);
    EXPECT_EQ(lastFeedback()->message, kInvalidPaymentRecord);
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    // The refusal comes as a message only; the dialog for defining an instrument must not open.
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // The service refuses the account: its text is shown and nothing comes back.
    servePayee(43, {});
    // Status 409 stands for a conflict with an existing account. Its message field is what the
    // operator sees, word for word, in place of a general text.
    service.on("POST", QStringLiteral("/api/usuarios-pagamento/43/contas"),
               FakeReply::json(QJsonObject{{"message", "Conta bancária já cadastrada para este usuário"}}, 409));
    forms->contaAnswer = QJsonObject{{"agencia", "1234"}, {"conta", "5678"}, {"banco_nome", "Caixa"}};
    auto refused = promptDefinePaymentInstrument(&host, controller.get(), found(43));
    QPointer<QuarvDialogRoute> define = waitForRoute(kDefinePaymentTitle);
    ASSERT_TRUE(define);
    click(findButton(define, QStringLiteral("Conta bancária")));
    EXPECT_EQ(runTask(std::move(refused)), std::nullopt);
    EXPECT_EQ(lastFeedback()->message, QStringLiteral("Conta bancária já cadastrada para este usuário"));
    // Confirms that the refusal followed a real attempt, with the values the form returned.
    const QJsonObject body =
        service.lastRequest("POST", QStringLiteral("/api/usuarios-pagamento/43/contas")).json().toObject();
    EXPECT_EQ(body.value("agencia").toString(), QStringLiteral("1234"));

    // Asked without prompting, a payee with nothing comes back as it is.
    const std::optional<PixInfo> plain = runTask(askPaymentOptionForUser(&host, controller.get(), found(43), false));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->type, pix_type_label::semChave);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(PurchasePaymentPromptsTest, AnEditedKeyClosesTheChoiceWithTheSavedKey) {
    // The only instrument is a phone key, and here it opens the choice, where it can be edited.
    servePayee(44, QJsonArray{pixEntry(90, QStringLiteral("11912345678"), "telefone")});
    const QString patchPath = QStringLiteral("/api/usuarios-pagamento/pix/90");
    // The first save fails. The same path is registered again further down with a successful
    // reply, so one open dialog goes through both outcomes.
    service.on("PATCH", patchPath, FakeReply::json(QJsonObject{{"message", "falhou"}}, 500));
    forms->pixAnswer = QJsonObject{{"chave_pix", "11988887777"}, {"tipo_chave_pix", "telefone"}};

    auto task = askPaymentOptionForUser(&host, controller.get(), found(44));
    QPointer<QuarvDialogRoute> choice = waitForRoute(kPaymentChoiceTitlePrefix + QStringLiteral("ANA SOUZA"));
    ASSERT_TRUE(choice);
    ASSERT_EQ(rowsOf(choice).size(), 1);
    // Guards the clicks below, which need the row to have an edit button.
    ASSERT_TRUE(rowsOf(choice).first()->editButton());

    // A failed save is shown and leaves the choice open.
    click(rowsOf(choice).first()->editButton());
    ASSERT_TRUE(waitUntil([&] { return service.count("PATCH", patchPath) == 1; }));
    // The request is logged before its reply has been handled, so the message needs a wait of its
    // own; checking right after the request could come too early.
    ASSERT_TRUE(waitUntil([&] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    EXPECT_TRUE(stillOpen(choice));
    ASSERT_EQ(forms->pixRequests.size(), 1);
    EXPECT_TRUE(forms->pixRequests.first().editing);
    // The form receives the key as it is displayed, formatted from the served 11912345678, while
    // the type is passed on as the service names it.
    EXPECT_EQ(forms->pixRequests.first().currentKey, QStringLiteral("(11) 9 1234-5678"));
    EXPECT_EQ(forms->pixRequests.first().currentType, QStringLiteral("telefone"));

    service.on("PATCH", patchPath,
               FakeReply::json(QJsonObject{
                   {"data", payeeMap(44, QJsonArray{pixEntry(90, QStringLiteral("11988887777"), "telefone")})}}));
    // The rows are looked up anew for the second attempt, so the test does not depend on the row
    // objects surviving the failed save.
    click(rowsOf(choice).first()->editButton());
    // No row is clicked: a successful save ends the choice by itself and returns the edited key.
    const std::optional<PixInfo> chosen = runTask(std::move(task));
    ASSERT_TRUE(chosen);
    // One number takes three forms here: the form returns 11988887777, the request carries
    // +5511988887777 and the result shows "(11) 9 8888-7777".
    EXPECT_EQ(chosen->key, QStringLiteral("(11) 9 8888-7777"));
    EXPECT_EQ(chosen->pixId, 90);
    const QJsonObject body = service.lastRequest("PATCH", patchPath).json().toObject();
    // The phone goes as the directory writes it, with its country code.
    EXPECT_EQ(body.value("chave_pix").toString(), QStringLiteral("+5511988887777"));
    EXPECT_EQ(body.value("tipo_chave_pix").toString(), QStringLiteral("telefone"));
}

// The application's own forms, not the scripted ones.
class PurchasePaymentPromptsFormsTest : public PurchaseTestFixture {};

TEST_F(PurchasePaymentPromptsFormsTest, DefiningAKeyOpensThePayeesPixFormAndCancellingItSavesNothing) {
    // The payee record has no pix or contas field at all, which must count as having no
    // instrument, the same as empty lists.
    service.on("GET", QStringLiteral("/api/usuarios-pagamento/45"),
               FakeReply::json(QJsonObject{{"data", QJsonObject{{"id", 45}, {"nome_completo", "ANA SOUZA"}}}}));
    PixInfo info;
    info.payeeId = 45;
    info.name = QStringLiteral("ANA SOUZA");
    info.type = pix_type_label::semChave;
    auto task = askPaymentOptionForUser(&host, controller.get(), info);
    QPointer<QuarvDialogRoute> define = waitForRoute(kDefinePaymentTitle);
    ASSERT_TRUE(define);
    click(findButton(define, QStringLiteral("Chave PIX")));
    // Waiting for the title of the actual key form shows that the prompt reaches the application's
    // implementation.
    QPointer<QuarvDialogRoute> form = waitForRoute(PixFormTexts::kTituloAdicionar);
    ASSERT_TRUE(form);
    click(findButton(form, PixFormTexts::kCancelar));
    // Cancelling the form cancels the whole question: the task ends with nullopt, and nothing is
    // posted.
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    EXPECT_EQ(service.count("POST", QStringLiteral("/api/usuarios-pagamento/45/pix")), 0);
}
