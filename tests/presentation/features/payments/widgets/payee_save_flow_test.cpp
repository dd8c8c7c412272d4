/*
 * Runs the payee save coroutines against a fake HTTP service and checks both the dialogs they open
 * and the requests they send. A test scripts its replies, starts a task, answers the dialogs as
 * they appear and then calls runTask() for the result. Dialogs have to be answered before
 * runTask(), because the coroutine stays suspended while one is open. The creation tests share one
 * counter that picks the next scripted reply, so the order of the replies is the order of the
 * POSTs.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "presentation/features/payments/widgets/payee_save_flow.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kPayees = u"/api/usuarios-pagamento"_s;
// Creation replies wrap this object in "data"; the flow is expected to return it unwrapped.
const QJsonObject kSaved{{"id", 91}, {"nome_completo", "JOAO DA SILVA"}, {"telefone", "11987654321"}};

// Builds the body of a 428 reply. The match is deliberately raw, so the dialogs have to format it:
// "joão  silva" becomes "JOÃO SILVA", "52998224725" becomes "529.982.247-25" and the empty phone
// becomes "Não informado".
QJsonObject challenge(const QString &id, const QString &code) {
    return QJsonObject{{"error", "suspeita_duplicidade"},
                       {"message", "Encontramos cadastros parecidos."},
                       {"challenge_id", id},
                       {"challenge_code", code},
                       {"matches", QJsonArray{QJsonObject{{"nome_completo", "joão  silva"},
                                                          {"cpf_cnpj", "52998224725"},
                                                          {"telefone", ""}}}}};
}

class PayeeSaveFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp() returns only from that function; the wrapper makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"1005"_s, u"KEY-1"_s);
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Answers the creations in turn.
    void answerCreations(QList<FakeReply> replies) {
        // The list is captured by value because the handler runs later, when this function's
        // argument is gone.
        service.on(u"POST"_s, kPayees, [this, replies](const RecordedRequest &) {
            // Past the end of the list the last reply repeats: with two replies, calls 0, 1 and 2
            // get replies 0, 1 and 1. The list must not be empty, or the index would be -1.
            const qsizetype i = std::min<qsizetype>(m_created++, replies.size() - 1);
            return replies.at(i);
        });
    }

    // A QCoro::Task starts running at the call, so the first POST and its dialog come without
    // runTask(). The document is left empty, which keeps these tests to the similarity challenge.
    QCoro::Task<std::optional<QJsonObject>> create() {
        return salvarUsuarioPagamentoComDesafio(
            &host, {.document = {}, .editing = false, .name = u"JOAO DA SILVA"_s, .contact = u"(11) 98765-4321"_s},
            SalesLocalDataSource());
    }

    // Takes a zero-based index in order of sending; at() requires that the request was recorded,
    // so i must stay below the number of POSTs.
    QJsonObject creationBody(int i) const { return service.requestsTo(u"POST"_s, kPayees).at(i).json().toObject(); }

    // Types the code into the challenge dialog and confirms it.
    static void answerChallenge(const QString &expectedCode, const QString &typed) {
        QuarvDialogRoute *route = waitForRoute(PayeeSaveTexts::kDesafioTitle);
        // ASSERT_* leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end
        // the test too.
        ASSERT_TRUE(route);
        EXPECT_TRUE(findLabel(route, expectedCode));
        EXPECT_TRUE(findLabel(route, u"Referência dos cadastros semelhantes:"_s));
        EXPECT_TRUE(findLabel(route, u"JOÃO SILVA | CPF/CNPJ: 529.982.247-25 | Contato: Não informado"_s));
        auto *field = route->findChild<QLineEdit *>(u"payeeChallengeField"_s);
        ASSERT_TRUE(field);
        typeText(field, typed);
        click(findButton(route, PayeeSaveTexts::kConfirmarESalvar));
    }

    // Passes the list of similar entries, which comes before the code dialog on the first
    // challenge of a save.
    static void proceedPastSimilar() {
        QuarvDialogRoute *route = waitForRoute(PayeeSaveTexts::kSimilarTitle);
        ASSERT_TRUE(route);
        EXPECT_TRUE(findLabel(route, u"JOÃO SILVA"_s));
        click(findButton(route, PayeeSaveTexts::kProsseguir));
    }

    QWidget host;
    // Counts the POSTs of one test; gtest builds a new fixture for each test, so it starts at 0
    // again.
    int m_created = 0;
};

}  // namespace

TEST_F(PayeeSaveFlowTest, ASuspectedDuplicateIsCreatedWithTheTypedCodeOfItsChallenge) {
    answerCreations({FakeReply::json(challenge(u"ch-1"_s, u"482913"_s), 428),
                     FakeReply::json(QJsonObject{{"data", kSaved}}, 201)});
    auto task = create();
    ASSERT_NO_FATAL_FAILURE(proceedPastSimilar());
    ASSERT_NO_FATAL_FAILURE(answerChallenge(u"482913"_s, u"482913"_s));

    EXPECT_EQ(runTask(std::move(task)), kSaved);
    // Fatal on purpose: the lines below index the second body.
    ASSERT_EQ(service.count(u"POST"_s, kPayees), 2);
    // The first attempt goes out plain. The second repeats the payee's data and adds the
    // challenge, with the reply's "challenge_id" sent back under the same key and the typed code
    // under "codigo_desafio".
    EXPECT_FALSE(creationBody(0).contains(u"challenge_id"_s));
    EXPECT_EQ(creationBody(1).value(u"challenge_id"_s).toString(), u"ch-1"_s);
    EXPECT_EQ(creationBody(1).value(u"codigo_desafio"_s).toString(), u"482913"_s);
    EXPECT_EQ(creationBody(1).value(u"nome_completo"_s).toString(), u"JOAO DA SILVA"_s);
}

TEST_F(PayeeSaveFlowTest, ARefusedChallengeIsAskedAgainWithoutItAndTheNewCodeGoesStraightToTheCodeDialog) {
    // POST 0 receives ch-1, POST 1 sends 111111 and is refused with 400, POST 2 goes out without a
    // challenge and receives ch-2, and POST 3 sends 222222 and is accepted.
    answerCreations({FakeReply::json(challenge(u"ch-1"_s, u"111111"_s), 428),
                     FakeReply::json(QJsonObject{{"error", "desafio_invalido"}, {"message", "Expirou."}}, 400),
                     FakeReply::json(challenge(u"ch-2"_s, u"222222"_s), 428),
                     FakeReply::json(QJsonObject{{"data", kSaved}}, 201)});
    auto task = create();
    ASSERT_NO_FATAL_FAILURE(proceedPastSimilar());
    // Both code dialogs have the same title, so the wait is for the code itself, which tells the
    // second dialog from the first.
    QuarvDialogRoute *first = waitForRoute(u"111111"_s);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->findChild<QLabel *>(u"payeeChallengeError"_s)->isHidden()) << "no notice the first time";
    ASSERT_NO_FATAL_FAILURE(answerChallenge(u"111111"_s, u"111111"_s));
    // The second challenge skips the similar list and says why a new code came.
    QuarvDialogRoute *second = waitForRoute(u"222222"_s);
    ASSERT_TRUE(second);
    auto *notice = second->findChild<QLabel *>(u"payeeChallengeError"_s);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), u"Código incorreto. Um novo código foi enviado."_s);
    ASSERT_NO_FATAL_FAILURE(answerChallenge(u"222222"_s, u"222222"_s));
    EXPECT_EQ(runTask(std::move(task)), kSaved);

    ASSERT_EQ(service.count(u"POST"_s, kPayees), 4);
    // The refused id and code must both be dropped before asking again; the request then looks
    // like a first attempt and brings a fresh challenge.
    EXPECT_FALSE(creationBody(2).contains(u"challenge_id"_s));
    EXPECT_FALSE(creationBody(2).contains(u"codigo_desafio"_s));
    EXPECT_EQ(creationBody(3).value(u"challenge_id"_s).toString(), u"ch-2"_s);
    EXPECT_EQ(creationBody(3).value(u"codigo_desafio"_s).toString(), u"222222"_s);
    EXPECT_FALSE(lastFeedback().has_value()) << "the refused challenge's message is not shown";
}

TEST_F(PayeeSaveFlowTest, TheCodeDialogWantsACodeFromItsButtonButEnterSendsWhateverWasTyped) {
    answerCreations({FakeReply::json(challenge(u"ch-1"_s, u"482913"_s), 428),
                     FakeReply::json(QJsonObject{{"data", kSaved}}, 201)});
    auto task = create();
    ASSERT_NO_FATAL_FAILURE(proceedPastSimilar());
    // QPointer becomes null if the dialog is destroyed, so the route can still be examined after
    // the click.
    QPointer<QuarvDialogRoute> route = waitForRoute(PayeeSaveTexts::kDesafioTitle);
    ASSERT_TRUE(route);
    // The field is still empty here: the button keeps the dialog open and shows the error instead
    // of sending.
    click(findButton(route, PayeeSaveTexts::kConfirmarESalvar));
    EXPECT_TRUE(stillOpen(route));
    auto *error = route->findChild<QLabel *>(u"payeeChallengeError"_s);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), PayeeSaveTexts::kDesafioVazio);

    // Enter skips that check. The empty code is left out of the request while the challenge id is
    // still sent.
    pressKey(route->findChild<QLineEdit *>(u"payeeChallengeField"_s), Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(task)), kSaved);
    EXPECT_EQ(creationBody(1).value(u"challenge_id"_s).toString(), u"ch-1"_s);
    EXPECT_FALSE(creationBody(1).contains(u"codigo_desafio"_s));
}

TEST_F(PayeeSaveFlowTest, TheSimilarListShowsEachEntryAtItsHeightWithThePhoneMasked) {
    QJsonObject suspect = challenge(u"ch-1"_s, u"482913"_s);
    // insert() replaces the value of an existing key, so this match, which has a phone, takes the
    // place of the default one without.
    suspect.insert(u"matches"_s, QJsonArray{QJsonObject{{"nome_completo", "joão silva"},
                                                        {"cpf_cnpj", "52998224725"},
                                                        {"telefone", "11987654321"}}});
    answerCreations({FakeReply::json(suspect, 428)});
    auto task = create();
    QuarvDialogRoute *route = waitForRoute(PayeeSaveTexts::kSimilarTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(findLabel(route, u"CPF/CNPJ: 529.982.247-25 | Contato: (11) 98765-4321"_s));
    EXPECT_FALSE(findLabel(route, u"11987654321"_s));
    const QList<QWidget *> entries = route->findChildren<QWidget *>(u"payeeSimilarEntry"_s);
    // Fatal because first() needs a non-empty list.
    ASSERT_EQ(entries.size(), 1);
    // The dialog is taller than one entry: the entry keeps its own height.
    EXPECT_LE(entries.first()->height(), entries.first()->sizeHint().height() + 2);
    // Cancelling lets the suspended coroutine finish, so the test ends with no dialog waiting.
    click(findButton(route, PayeeSaveTexts::kCancelarCadastro));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(PayeeSaveFlowTest, CancellingTheSimilarListSavesNothing) {
    answerCreations({FakeReply::json(challenge(u"ch-1"_s, u"482913"_s), 428)});
    auto task = create();
    QuarvDialogRoute *route = waitForRoute(PayeeSaveTexts::kSimilarTitle);
    ASSERT_TRUE(route);
    click(findButton(route, PayeeSaveTexts::kCancelarCadastro));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    // The single POST is the one that raised the challenge; cancelling sends nothing after it.
    EXPECT_EQ(service.count(u"POST"_s, kPayees), 1);
}

TEST_F(PayeeSaveFlowTest, ADuplicateDocumentShowsTheRegistrationThatHoldsIt) {
    // The reply has no "message", so the sentence checked below must come from the flow. The
    // padded name has to appear trimmed, as "MARIA LIMA".
    answerCreations({FakeReply::json(QJsonObject{{"error", "documento_duplicado"},
                                                 {"duplicado", true},
                                                 {"match", QJsonObject{{"id", 57}, {"nome_completo", " MARIA LIMA "}}}},
                                     409)});
    // Called directly because create() leaves the document empty, and this case is about a
    // document.
    auto task = salvarUsuarioPagamentoComDesafio(
        &host, {.document = u"529.982.247-25"_s, .editing = false, .name = u"JOAO DA SILVA"_s, .contact = {}},
        SalesLocalDataSource());
    QPointer<QuarvDialogRoute> route = waitForRoute(PayeeSaveTexts::kDuplicadoTitle);
    ASSERT_TRUE(route);
    const QString text = visibleText(route);
    EXPECT_TRUE(text.contains(u"Este CPF/CNPJ já está cadastrado em Conta/PIX."_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Cadastro existente em Conta/PIX:\n• Id 57 — MARIA LIMA"_s)) << text.toStdString();
    EXPECT_TRUE(findLabel(route, u"Cadastro em Conta/PIX"_s));
    EXPECT_TRUE(findLabel(route, u"Id: 57"_s));
    EXPECT_TRUE(findLabel(route, u"Nome: MARIA LIMA"_s));
    tapBarrier(route);
    EXPECT_TRUE(stillOpen(route)) << "a tap outside does not close it";
    click(findButton(route, PayeeSaveTexts::kRevisarDados));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    EXPECT_EQ(service.count(u"POST"_s, kPayees), 1);
}

TEST_F(PayeeSaveFlowTest, AnUpdateNeverOpensTheChallengeAndReportsItAsAnError) {
    // The same 428 body that opens dialogs for a creation; the path ends in the usuarioId given
    // below.
    service.on(u"PUT"_s, kPayees + u"/91"_s, FakeReply::json(challenge(u"ch-1"_s, u"482913"_s), 428));
    auto task = salvarUsuarioPagamentoComDesafio(
        &host, {.document = {}, .editing = true, .name = u"JOAO DA SILVA"_s, .contact = {}, .usuarioId = 91},
        SalesLocalDataSource());
    // No dialog is expected, so the task can be run to its end at once.
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    // The server's message is shown with "Erro: " in front of it.
    EXPECT_EQ(lastFeedback()->message, u"Erro: Encontramos cadastros parecidos."_s);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(PayeeSaveFlowTest, TheDocumentCheckStopsADuplicateBeforeTheSaveAndAnEmptyDocumentSkipsIt) {
    service.on(u"GET"_s, kPayees + u"/verificar-documento"_s,
               FakeReply::json(QJsonObject{{"duplicado", true}, {"message", "Já existe (id 12)."},
                                           {"match", QJsonObject{{"id", 12}}}}));
    auto task = prepararDocumentoBeneficiarioAntesSalvar(&host, u" 529.982.247-25 "_s, SalesLocalDataSource(), 91,
                                                         u"joao  silva"_s, u" 11 98765-4321 "_s);
    QPointer<QuarvDialogRoute> route = waitForRoute(PayeeSaveTexts::kDuplicadoTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(findLabel(route, u"Já existe (id 12)."_s)) << "a message naming the id gets no block";
    EXPECT_FALSE(findLabel(route, u"Nome:"_s));
    click(findButton(route, PayeeSaveTexts::kRevisarDados));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);

    // Kept as the baseline: the second call below must leave this number unchanged.
    const int checks = service.count(u"GET"_s, kPayees + u"/verificar-documento"_s);
    EXPECT_EQ(checks, 1);
    // "NAO_INFORMADO" counts as no document, so no check is sent. The result holds just the
    // normalized name: the double space and lower case are gone, and the blank contact is left
    // out.
    auto empty = prepararDocumentoBeneficiarioAntesSalvar(&host, u"NAO_INFORMADO"_s, SalesLocalDataSource(),
                                                          std::nullopt, u"joao  silva"_s, u" "_s);
    // The extra parentheses keep the macro from splitting the braced object at its commas.
    EXPECT_EQ(runTask(std::move(empty)), (QJsonObject{{"nome_completo", "JOAO SILVA"}}));
    EXPECT_EQ(service.count(u"GET"_s, kPayees + u"/verificar-documento"_s), checks);
}

TEST_F(PayeeSaveFlowTest, TheIncompleteDataWarningNamesWhatIsMissing) {
    // The flags say what is missing: (true, true) names document and contact, while (true, false)
    // below names the contact alone, so the first flag stands for the contact and the second for
    // the document.
    auto task = confirmarAvisoDadosIncompletosProximoPagamento(&host, true, true);
    QuarvDialogRoute *route = waitForRoute(PayeeSaveTexts::kIncompletoTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(visibleText(route).contains(u"Falta: CPF/CNPJ e contato.\n\nNa próxima vez"_s));
    click(findButton(route, PayeeSaveTexts::kSalvarAssim));
    EXPECT_TRUE(runTask(std::move(task)));

    auto back = confirmarAvisoDadosIncompletosProximoPagamento(&host, true, false);
    route = waitForRoute(PayeeSaveTexts::kIncompletoTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(visibleText(route).contains(u"Falta: contato."_s));
    click(findButton(route, PayeeSaveTexts::kVoltarCompletar));
    EXPECT_FALSE(runTask(std::move(back)));
}
