/*
 * Exercises the payee members of the sales data source: payees, their bank accounts, keys,
 * documents and photo. Tables of cases drive most tests, pairing a call with the request it must
 * send or a reply with the way the call must end. The helpers first reduce a call to an Ending
 * (answered, none, thrown message or failed status), so members with different result types can
 * share one table. Where the type of the exception or its fields matter, the call is run again and
 * the exception itself is caught. All tests share the fixture's data source and fake service, so
 * replies are set before each call and the log is cleared where positions or last requests count.
 */
#include "yard_endpoint_checks.h"

#include "core/errors/message_error.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace qv::test::yard;
using namespace Qt::StringLiterals;

namespace {

using Sales = SalesLocalDataSource;
using PayeeEndpointsTest = YardEndpointTest;

// Doubles as reply and expectation: the fake service sends it inside "data" and the tests compare
// what comes back with the same object.
const QJsonObject kPayee{{"id", 5}, {"nome_completo", "MARIA LIMA"}, {"cpf_cnpj", "52998224725"}};
// One answer that serves every member: the payee in "data", a key id beside it.
const QJsonObject kPayeeAnswer{{"data", kPayee}, {"pix_id", 7}, {"total_cadastros", 1}};

// How a call ended, for members that also fail with a state error.
template <typename T>
Ending payeeEnding(QCoro::Task<T> task) {
    // Keeps the two kinds of failure apart: a MessageError is recorded by its text, an ApiFailure
    // by its status. Another exception type is not caught and fails the test, so an unexpected
    // failure cannot pass as one of the known endings.
    try {
        return isAnswer(runTask(std::move(task))) ? Ending::answered() : Ending::none();
    } catch (const MessageError &e) {
        return Ending::thrown(e.message());
    } catch (const ApiFailure &f) {
        return Ending::failed(f.statusCode());
    }
}

// A member whose result is never empty: answered when it ends without failing.
template <typename T>
Ending payeeRan(QCoro::Task<T> task) {
    // The task is handed to the inner coroutine as a parameter and not as a capture. A parameter
    // is moved into the coroutine's frame, while a capture would stay in this temporary lambda,
    // which is gone before the coroutine has finished.
    return payeeEnding([](QCoro::Task<T> t) -> QCoro::Task<bool> {
        // The result is thrown away and true returned, so reaching the end counts as an answer. An
        // exception from the awaited task passes through to payeeEnding.
        co_await std::move(t);
        co_return true;
    }(std::move(task)));
}

// The failure a call throws, of the expected type.
template <typename E, typename T>
std::optional<E> payeeFailure(QCoro::Task<T> task) {
    // An empty result means either that the call succeeded or that it failed with another type.
    // Callers therefore check that a value is present before reading its fields.
    try {
        runTask(std::move(task));
    } catch (const E &e) {
        // Returns a copy, since the caught exception does not outlive the handler.
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

// Every field needs cleaning before it is sent: the document becomes 52998224725, the name MARIA
// LIMA with single blanks, and the phone 11987654321. Expected bodies below are written in that
// cleaned form.
const Sales::UsuarioPagamentoDados kDadosCheios{
    .cpfCnpj = u" 529.982.247-25 "_s, .nomeCompleto = u"  maria   lima "_s, .telefone = u"(11) 98765-4321"_s};
// The marker NAO_INFORMADO and a phone of one blank both count as not given, so a creation from
// this sends the name alone.
const Sales::UsuarioPagamentoDados kDadosSoNome{
    .cpfCnpj = u"NAO_INFORMADO"_s, .nomeCompleto = u"maria lima"_s, .telefone = u" "_s};

FakeReply payeeRefusal(int status, const QJsonObject &body) { return FakeReply::json(body, status); }

}  // namespace

TEST_F(PayeeEndpointsTest, EachMemberSendsItsPathQueryAndBody) {
    // The columns are name, call, method, path after the common prefix, query and body. An empty
    // body column goes with the requests that carry none, such as the reads and removals.
    const QList<RequestCase> cases = {
        {"one payee", [](Sales &s) { return endingOf(s.getUsuarioPagamento(5)); }, "GET", "/5", "", ""},
        {"the list with totals",
         [](Sales &s) { return payeeRan(s.listUsuariosPagamentoComTotais({.query = u"  ana  "_s})); }, "GET", "",
         "q=ana&limit=1000", ""},
        {"every payment's payees",
         [](Sales &s) {
             // The blank inside the query has to arrive as %20, and include_all_payments appears
             // because the flag is true; the case above leaves it out and shows the default limit
             // of 1000.
             return payeeRan(
                 s.listUsuariosPagamentoComTotais({.query = u"a b"_s, .limit = 60, .includeAllPayments = true}));
         },
         "GET", "", "q=a%20b&limit=60&include_all_payments=true", ""},
        // The query is sent even when empty.
        {"the rows", [](Sales &s) { return payeeRan(s.listUsuariosPagamento({.limit = 300})); }, "GET", "",
         "q=&limit=300", ""},
        {"a creation", [](Sales &s) { return endingOf(s.createUsuarioPagamento(kDadosCheios)); }, "POST", "", "",
         R"({"nome_completo":"MARIA LIMA","cpf_cnpj":"52998224725","telefone":"11987654321"})"},
        {"a creation with its challenge",
         [](Sales &s) {
             // The id and the code of the challenge are trimmed like the other texts and sit
             // beside the payee's fields, not in an object of their own.
             return endingOf(
                 s.createUsuarioPagamento(kDadosSoNome, {.challengeId = u" ch-1 "_s, .codigoDesafio = u" 4821 "_s}));
         },
         "POST", "", "", R"({"nome_completo":"MARIA LIMA","challenge_id":"ch-1","codigo_desafio":"4821"})"},
        {"a creation with blank challenge fields",
         [](Sales &s) {
             // Challenge fields of blanks are left out, but an empty name is still sent, so it is
             // up to the service to refuse it.
             return endingOf(s.createUsuarioPagamento({.nomeCompleto = u""_s},
                                                      {.challengeId = u" "_s, .codigoDesafio = u""_s}));
         },
         "POST", "", "", R"({"nome_completo":""})"},
        {"an alphanumeric company number",
         [](Sales &s) {
             // Letters are part of the number here. Cleaning removes the punctuation and raises
             // the case, 12.abc.345/01de-35 to 12ABC34501DE35; a filter that kept digits only
             // would lose five characters.
             return endingOf(
                 s.createUsuarioPagamento({.cpfCnpj = u"12.abc.345/01de-35"_s, .nomeCompleto = u"Recicla"_s}));
         },
         "POST", "", "", R"({"nome_completo":"RECICLA","cpf_cnpj":"12ABC34501DE35"})"},
        {"an update", [](Sales &s) { return endingOf(s.updateUsuarioPagamento(5, kDadosCheios)); }, "PUT", "/5", "",
         R"({"nome_completo":"MARIA LIMA","cpf_cnpj":"52998224725","telefone":"11987654321"})"},
        // Blank document and phone are cleared; a blank name is left as it is.
        {"an update that clears",
         [](Sales &s) {
             // An update treats blanks differently from a creation: document and phone go as null,
             // which clears them, although the phone was not even set here. A form must therefore
             // fill both fields to keep their values.
             return endingOf(s.updateUsuarioPagamento(5, {.cpfCnpj = u""_s, .nomeCompleto = u"  "_s}));
         },
         "PUT", "/5", "", R"({"cpf_cnpj":null,"telefone":null})"},
        {"a removal", [](Sales &s) { return endingOf(s.deleteUsuarioPagamento(5)); }, "DELETE", "/5", "", ""},
        {"an address",
         [](Sales &s) {
             // The address object is passed on as given, without cleaning or renaming.
             return endingOf(s.saveUsuarioPagamentoEndereco(5, QJsonObject{{"cep", "01001000"}, {"estado", "SP"}}));
         },
         "PUT", "/5/endereco", "", R"({"cep":"01001000","estado":"SP"})"},
        {"a document check",
         [](Sales &s) { return payeeRan(s.verificarDocumentoUsuarioPagamento(u"529.982.247-25"_s, 5)); }, "GET",
         "/verificar-documento", "cpf_cnpj=52998224725&ignorar_id=5", ""},
        {"a check of a new payee",
         [](Sales &s) { return payeeRan(s.verificarDocumentoUsuarioPagamento(u"11.222.333/0001-81"_s, 0)); }, "GET",
         "/verificar-documento", "cpf_cnpj=11222333000181", ""},
        {"an account",
         [](Sales &s) {
             // Trimming applies to all five texts, but the account number keeps its dash: "
             // 12345-6 " becomes "12345-6" and not "123456".
             return endingOf(s.addContaToUsuario(5, {.agencia = u" 0001 "_s,
                                                     .bancoCodigo = u" 260 "_s,
                                                     .bancoNome = u" Nu Pagamentos "_s,
                                                     .conta = u" 12345-6 "_s,
                                                     .tipoConta = u" Corrente "_s}));
         },
         "POST", "/5/contas", "",
         R"({"banco_nome":"Nu Pagamentos","banco_codigo":"260","agencia":"0001","conta":"12345-6","tipo_conta":"Corrente"})"},
        {"an account without a bank",
         [](Sales &s) {
             // A bank name of blanks and the fields not set are left out of the body, so the
             // service sees them as absent and not as empty texts.
             return endingOf(s.addContaToUsuario(5, {.agencia = u"1"_s, .bancoNome = u"  "_s, .conta = u"2"_s}));
         },
         "POST", "/5/contas", "", R"({"agencia":"1","conta":"2"})"},
        {"the main account", [](Sales &s) { return endingOf(s.setContaPrincipal(3)); }, "PATCH",
         "/contas/3/principal", "", ""},
        {"an account removed", [](Sales &s) { return endingOf(s.deleteContaFromUsuario(3)); }, "DELETE", "/contas/3",
         "", ""},
        {"a key",
         [](Sales &s) {
             // Both the key and its type are trimmed before the type decides how the key is
             // written.
             return endingOf(s.addPixToUsuario(5, {.chavePix = u" ana@x.com "_s, .tipoChavePix = u" email "_s}));
         },
         "POST", "/5/pix", "", R"({"chave_pix":"ana@x.com","tipo_chave_pix":"email"})"},
        // The origin goes only with the transfer, and only when it is a payee.
        {"a key taken from another payee",
         [](Sales &s) {
             // The flag and the origin travel together here: payee 57 holds the key and payee 5,
             // named in the path, receives it.
             return endingOf(s.addPixToUsuario(
                 5, {.chavePix = u"k"_s, .tipoChavePix = u"aleatoria"_s, .transferir = true, .usuarioOrigemId = 57}));
         },
         "POST", "/5/pix", "",
         R"({"chave_pix":"k","tipo_chave_pix":"aleatoria","transferir":true,"usuario_origem_id":57})"},
        {"a transfer without its origin",
         [](Sales &s) {
             // An origin of 0 is no payee, so the transfer is asked without naming who holds the
             // key.
             return endingOf(s.addPixToUsuario(
                 5, {.chavePix = u"k"_s, .tipoChavePix = u"aleatoria"_s, .transferir = true, .usuarioOrigemId = 0}));
         },
         "POST", "/5/pix", "", R"({"chave_pix":"k","tipo_chave_pix":"aleatoria","transferir":true})"},
        {"an origin without a transfer",
         [](Sales &s) {
             // With the flag off the origin 57 is dropped, so a value left over from an earlier
             // choice does not reach the service.
             return endingOf(s.updatePixOnUsuario(9, {.chavePix = u"k"_s, .tipoChavePix = u"cpf"_s,
                                                      .usuarioOrigemId = 57}));
         },
         "PATCH", "/pix/9", "", R"({"chave_pix":"k","tipo_chave_pix":"cpf"})"},
        {"the main key", [](Sales &s) { return endingOf(s.setPixPrincipal(9)); }, "PATCH", "/pix/9/principal", "",
         ""},
        {"a key removed", [](Sales &s) { return endingOf(s.deletePixFromUsuario(9)); }, "DELETE", "/pix/9", "", ""},
        {"a document removed", [](Sales &s) { return endingOf(s.deleteUsuarioPagamentoDocumento(4)); }, "DELETE",
         "/documentos/4", "", ""},
        {"a document's content", [](Sales &s) { return endingOf(s.fetchUsuarioPagamentoDocumentoBytes(4)); }, "GET",
         "/documentos/4/conteudo", "", ""},
        {"the photo removed", [](Sales &s) { return endingOf(s.deleteUsuarioPagamentoFoto(5)); }, "DELETE",
         "/5/foto", "", ""},
    };
    // One reply serves the whole table because it has the parts the different members look for;
    // this test is about what is sent, not how the answer is read.
    expectRequests(cases, [](const RecordedRequest &) { return FakeReply::json(kPayeeAnswer); },
                   u"/api/usuarios-pagamento"_s);
    // No payee request is deduplicated by the service.
    for (const RecordedRequest &request : service.requests()) {
        // Covers the log of the whole table, and names method and path on failure because one loop
        // handles all the requests.
        EXPECT_FALSE(request.hasHeader("Idempotency-Key")) << request.method.toStdString() << ' '
                                                           << request.rawPath.toStdString();
    }
}

TEST_F(PayeeEndpointsTest, KeysGoInTheirDirectoryFormWhateverMaskTheyWereTypedWith) {
    answerAll(FakeReply::json(kPayeeAnswer));
    // The type decides the rewriting, not the look of the text. For "telefone", (19) 3333-4444 has
    // ten digits and becomes +551933334444, while +55 19 98765-4321 already has the country code
    // and must not get a second one. Mail addresses and random keys are only trimmed and lowered.
    const struct {
        QString typed;
        QString type;
        QString sent;
    } cases[] = {
        {u"390.533.447-05"_s, u"cpf"_s, u"39053344705"_s},
        {u"11.222.333/0001-81"_s, u"cnpj"_s, u"11222333000181"_s},
        {u"12.abc.345/01de-35"_s, u"cnpj"_s, u"12ABC34501DE35"_s},
        {u"(19) 98765-4321"_s, u"telefone"_s, u"+5519987654321"_s},
        {u"(19) 3333-4444"_s, u"telefone"_s, u"+551933334444"_s},
        {u"+55 19 98765-4321"_s, u"telefone"_s, u"+5519987654321"_s},
        {u" Antonio.Lima@Exemplo.COM "_s, u"email"_s, u"antonio.lima@exemplo.com"_s},
        {u" 123E4567-E89B-12D3-A456-426614174000 "_s, u"aleatoria"_s, u"123e4567-e89b-12d3-a456-426614174000"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Without clearing, lastRequest could return the previous round's request if a call sent
        // nothing.
        service.clearLog();
        // Adding and changing run with the same input, because both have to write the key in the
        // same form; otherwise one key could be stored in two spellings.
        runTask(ds.addPixToUsuario(5, {.chavePix = c.typed, .tipoChavePix = c.type}));
        runTask(ds.updatePixOnUsuario(9, {.chavePix = c.typed, .tipoChavePix = c.type}));
        // Compared as a whole object, so a stray transfer flag or origin would fail here too.
        const QJsonObject expected{{"chave_pix", c.sent}, {"tipo_chave_pix", c.type}};
        EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/usuarios-pagamento/5/pix"_s).json().toObject(), expected);
        EXPECT_EQ(service.lastRequest(u"PATCH"_s, u"/api/usuarios-pagamento/pix/9"_s).json().toObject(), expected);
    }
}

TEST_F(PayeeEndpointsTest, CallsWithoutAnIdOrRequiredTextSendNothing) {
    answerAll(FakeReply::json(kPayeeAnswer));
    // Ids of zero or below, blank required texts and empty files. In each of these calls the other
    // arguments are good where the call needs them, so the one bad value is what stops it.
    const QList<std::pair<const char *, std::function<Ending(Sales &)>>> calls = {
        {"read 0", [](Sales &s) { return endingOf(s.getUsuarioPagamento(0)); }},
        {"update -1", [](Sales &s) { return endingOf(s.updateUsuarioPagamento(-1, kDadosCheios)); }},
        {"delete 0", [](Sales &s) { return endingOf(s.deleteUsuarioPagamento(0)); }},
        {"address 0", [](Sales &s) { return endingOf(s.saveUsuarioPagamentoEndereco(0, {})); }},
        {"account of 0", [](Sales &s) { return endingOf(s.addContaToUsuario(0, {.agencia = u"1"_s, .conta = u"2"_s})); }},
        {"account without branch",
         [](Sales &s) { return endingOf(s.addContaToUsuario(5, {.agencia = u"  "_s, .conta = u"2"_s})); }},
        {"account without number",
         [](Sales &s) { return endingOf(s.addContaToUsuario(5, {.agencia = u"1"_s, .conta = u""_s})); }},
        {"main account 0", [](Sales &s) { return endingOf(s.setContaPrincipal(0)); }},
        {"remove account 0", [](Sales &s) { return endingOf(s.deleteContaFromUsuario(0)); }},
        {"key of 0", [](Sales &s) { return endingOf(s.addPixToUsuario(0, {.chavePix = u"k"_s})); }},
        {"blank key", [](Sales &s) { return endingOf(s.addPixToUsuario(5, {.chavePix = u"  "_s})); }},
        {"change key 0", [](Sales &s) { return endingOf(s.updatePixOnUsuario(0, {.chavePix = u"k"_s})); }},
        {"change to a blank key", [](Sales &s) { return endingOf(s.updatePixOnUsuario(9, {.chavePix = u""_s})); }},
        {"main key 0", [](Sales &s) { return endingOf(s.setPixPrincipal(0)); }},
        {"remove key 0", [](Sales &s) { return endingOf(s.deletePixFromUsuario(0)); }},
        {"document of 0",
         [](Sales &s) { return endingOf(s.uploadUsuarioPagamentoDocumento(0, "x", u"a.pdf"_s, u"application/pdf"_s)); }},
        {"empty document",
         [](Sales &s) { return endingOf(s.uploadUsuarioPagamentoDocumento(5, {}, u"a.pdf"_s, u"application/pdf"_s)); }},
        {"remove document 0", [](Sales &s) { return endingOf(s.deleteUsuarioPagamentoDocumento(0)); }},
        {"content of 0", [](Sales &s) { return endingOf(s.fetchUsuarioPagamentoDocumentoBytes(0)); }},
        {"photo of 0", [](Sales &s) { return endingOf(s.uploadUsuarioPagamentoFoto(0, "x", u"f.jpg"_s)); }},
        {"empty photo", [](Sales &s) { return endingOf(s.uploadUsuarioPagamentoFoto(5, {}, u"f.jpg"_s)); }},
        {"remove photo 0", [](Sales &s) { return endingOf(s.deleteUsuarioPagamentoFoto(0)); }},
    };
    for (const auto &[name, call] : calls) {
        SCOPED_TRACE(name);
        // The service would have answered with a payee, so an ending of none shows that the call
        // stopped on its own and not that the service refused it.
        EXPECT_EQ(call(ds), Ending::none());
    }
    // A blank document is not a duplicate of anything: no question is asked.
    const auto check = runTask(ds.verificarDocumentoUsuarioPagamento(u"NAO_INFORMADO"_s));
    EXPECT_FALSE(check.duplicado);
    // Even without asking, the result has its default label, so a screen can show it without a
    // special case.
    EXPECT_EQ(check.moduloLabel, u"Conta/PIX"_s);
    // Checked once at the end: the log was not cleared in between, so it covers the whole table
    // and the blank document check.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(PayeeEndpointsTest, EachMemberKeepsItsFailureStyle) {
    // These lambdas fix the arguments, so each table row needs only a reply, a member and an
    // ending. They differ in the helper they use: payeeRan for results that are never empty,
    // payeeEnding for the saves whose text matters, endingOf for the others.
    auto read = [](Sales &s) { return endingOf(s.getUsuarioPagamento(5)); };
    auto list = [](Sales &s) { return payeeRan(s.listUsuariosPagamentoComTotais({})); };
    auto create = [](Sales &s) { return payeeEnding(s.createUsuarioPagamento(kDadosCheios)); };
    auto update = [](Sales &s) { return payeeEnding(s.updateUsuarioPagamento(5, kDadosCheios)); };
    auto remove = [](Sales &s) { return endingOf(s.deleteUsuarioPagamento(5)); };
    auto address = [](Sales &s) { return endingOf(s.saveUsuarioPagamentoEndereco(5, {})); };
    auto check = [](Sales &s) { return payeeRan(s.verificarDocumentoUsuarioPagamento(u"52998224725"_s)); };
    auto account = [](Sales &s) { return endingOf(s.addContaToUsuario(5, {.agencia = u"1"_s, .conta = u"2"_s})); };
    auto mainAccount = [](Sales &s) { return endingOf(s.setContaPrincipal(3)); };
    auto removeKey = [](Sales &s) { return endingOf(s.deletePixFromUsuario(9)); };
    auto addKey = [](Sales &s) { return endingOf(s.addPixToUsuario(5, {.chavePix = u"k"_s})); };
    auto changeKey = [](Sales &s) { return endingOf(s.updatePixOnUsuario(9, {.chavePix = u"k"_s})); };
    auto document = [](Sales &s) {
        return endingOf(s.uploadUsuarioPagamentoDocumento(5, "%PDF", u"rg.pdf"_s, u"application/pdf"_s));
    };
    auto removeDocument = [](Sales &s) { return endingOf(s.deleteUsuarioPagamentoDocumento(4)); };
    auto content = [](Sales &s) { return endingOf(s.fetchUsuarioPagamentoDocumentoBytes(4)); };
    // The photo's content is two raw bytes and no valid picture; the upload does not depend on
    // being able to decode it.
    auto photo = [](Sales &s) { return endingOf(s.uploadUsuarioPagamentoFoto(5, "\xff\xd8", u"f.jpg"_s)); };
    auto removePhoto = [](Sales &s) { return endingOf(s.deleteUsuarioPagamentoFoto(5)); };

    const FakeReply ok = FakeReply::json(kPayeeAnswer);
    const FakeReply created = FakeReply::json(kPayeeAnswer, 201);
    // "data" holds a list although the payee is inside it, so members that need an object must
    // treat a 200 or 201 like this as no answer.
    const FakeReply noData = FakeReply::json(QJsonObject{{"data", QJsonArray{kPayee}}});
    const FakeReply serverError = FakeReply::json(QJsonObject{{"message", "falhou"}}, 500);
    // A lost connection ends in three ways below: a creation throws the client's own text, an
    // added account gives none and an added key goes up as a failure with status 0.
    const FakeReply dropped{.dropConnection = true};

    // Success is not the same status for each member. A read answered 201 counts as none and so
    // does an update, while a creation accepts 201 but not 202. A removed document accepts 204,
    // yet the same status from a payee's removal is none. Loosening these to "any 2xx" would
    // change what callers are told.
    const QList<EndingCase> cases = {
        {"read answered 201", created, read, Ending::none()},
        {"read without an object", noData, read, Ending::none()},
        {"read refused", serverError, read, Ending::none()},
        {"list answered 204", FakeReply::empty(204), list,
         Ending::thrown(u"Nao foi possivel carregar cadastros Conta/PIX (status 204)."_s)},
        {"list as a JSON list", FakeReply::json(QJsonArray{kPayee}), list,
         Ending::thrown(u"Nao foi possivel carregar cadastros Conta/PIX (status 200)."_s)},
        {"list refused", serverError, list, Ending::failed(500)},
        {"creation answered 201", created, create, Ending::answered()},
        {"creation answered 202", FakeReply::json(kPayeeAnswer, 202), create, Ending::none()},
        {"creation without an object", noData, create, Ending::none()},
        {"creation's connection lost", dropped, create, Ending::thrown(u""_s)},
        {"update answered 201", created, update, Ending::none()},
        {"update answered 200", ok, update, Ending::answered()},
        {"removal answered 204", FakeReply::empty(204), remove, Ending::none()},
        {"removal refused", serverError, remove, Ending::none()},
        {"address answered 201", created, address, Ending::answered()},
        {"address answered 204", FakeReply::empty(204), address, Ending::none()},
        {"address refused", serverError, address, Ending::failed(500)},
        {"check refused", serverError, check, Ending::failed(500)},
        {"account answered 201", created, account, Ending::answered()},
        {"account refused as a duplicate", payeeRefusal(409, {}), account,
         Ending::thrown(u"Conta bancária duplicada"_s)},
        {"account refused", payeeRefusal(400, {{"detail", "x"}}), account,
         Ending::thrown(u"Erro ao adicionar conta"_s)},
        {"account refused with a message", payeeRefusal(409, {{"message", "Conta já existe"}, {"error", "dup"}}),
         account, Ending::thrown(u"Conta já existe"_s)},
        {"account refused with a code", payeeRefusal(422, {{"error", "agencia_invalida"}}), account,
         Ending::thrown(u"agencia_invalida"_s)},
        // The service failing is no refusal of the account: the failure goes up as it is.
        {"account failed in plain text", FakeReply::text("erro", 500), account, Ending::failed(500)},
        {"account failed with a message", serverError, account, Ending::failed(500)},
        {"account's connection lost", dropped, account, Ending::none()},
        {"main account answered 201", created, mainAccount, Ending::none()},
        {"main account refused", serverError, mainAccount, Ending::none()},
        {"key removal refused", serverError, removeKey, Ending::none()},
        {"key answered 201", created, addKey, Ending::answered()},
        {"key without an object", noData, addKey, Ending::none()},
        {"key change answered 201", created, changeKey, Ending::none()},
        {"key refused with a code", payeeRefusal(400, {{"error", "chave_invalida"}}), addKey,
         Ending::thrown(u"chave_invalida"_s)},
        {"key refused with a message", payeeRefusal(400, {{"error", "x"}, {"message", "Chave inválida"}}), changeKey,
         Ending::thrown(u"Chave inválida"_s)},
        {"key refused in plain text", FakeReply::text("erro", 409), addKey,
         Ending::thrown(u"Erro ao adicionar PIX"_s)},
        {"key change refused in plain text", FakeReply::text("erro", 409), changeKey,
         Ending::thrown(u"Erro ao atualizar PIX"_s)},
        {"key's connection lost", dropped, addKey, Ending::failed(0)},
        {"key failed with a message", serverError, addKey, Ending::failed(500)},
        {"key change failed with a message", serverError, changeKey, Ending::failed(500)},
        {"document answered 201", created, document, Ending::answered()},
        {"document answered 204", FakeReply::empty(204), document, Ending::none()},
        {"document refused", serverError, document, Ending::failed(500)},
        {"document removal answered 204", FakeReply::empty(204), removeDocument, Ending::answered()},
        {"document removal refused", payeeRefusal(403, {}), removeDocument, Ending::failed(403)},
        {"content", FakeReply::text("%PDF-1.4", 200, "application/pdf"), content, Ending::answered()},
        {"empty content", FakeReply::empty(200), content, Ending::none()},
        {"content answered 206", FakeReply::text("%PDF", 206, "application/pdf"), content, Ending::none()},
        {"content refused", payeeRefusal(404, {}), content, Ending::failed(404)},
        {"photo answered 204", FakeReply::empty(204), photo, Ending::answered()},
        {"photo refused", serverError, photo, Ending::failed(500)},
        {"photo removal answered 202", FakeReply::empty(202), removePhoto, Ending::answered()},
        {"photo removal refused", serverError, removePhoto, Ending::failed(500)},
    };
    for (const EndingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the reply for the coming call; the order of reply first and call second is what
        // ties a row's two halves together.
        answerAll(c.reply);
        const Ending ending = c.call(ds);
        // An empty message in the table is a marker, not a text to match: it stands for "some
        // message", as in the creation whose connection is lost.
        if (c.expected.kind == Ending::thrownMessage && c.expected.message.isEmpty()) {
            // The client's own text for a lost connection: any, but not empty.
            EXPECT_EQ(ending.kind, Ending::thrownMessage);
            EXPECT_FALSE(ending.message.isEmpty());
        } else {
            EXPECT_EQ(ending, c.expected);
        }
    }

    // The answers carry what the callers read.
    answerAll(FakeReply::json(QJsonObject{{"data", QJsonArray{kPayee, 3, QJsonObject{{"id", 6}}}}}));
    // The list has a payee, the number 3 and another object. Entries that are not objects are
    // skipped, which leaves two rows, and with no totals in the answer both totals fall back to
    // that count.
    const auto rows = runTask(ds.listUsuariosPagamentoComTotais({}));
    ASSERT_EQ(rows.usuarios.size(), 2);
    EXPECT_EQ(rows.usuarios.first(), kPayee);
    EXPECT_EQ(rows.quantidadeCadastros, 2);
    EXPECT_EQ(rows.quantidadeFiltrados, 2);
    answerAll(FakeReply::json(QJsonObject{{"data", QJsonArray{kPayee}}, {"total_cadastros", 40.7}, {"total_filtrados", 1}}));
    const auto page = runTask(ds.listUsuariosPagamentoComTotais({}));
    // Totals given by the service win over the row count, and a fraction is cut off: 40.7 is read
    // as 40, not 41.
    EXPECT_EQ(page.quantidadeCadastros, 40);
    EXPECT_EQ(page.quantidadeFiltrados, 1);
    // "data" is an object here and not a list. That is no failure for the list with totals: the
    // rows are empty, the given total of 40 is kept and the missing one falls back to 0 rows.
    answerAll(FakeReply::json(QJsonObject{{"data", kPayee}, {"total_cadastros", 40}}));
    const auto noRows = runTask(ds.listUsuariosPagamentoComTotais({}));
    EXPECT_TRUE(noRows.usuarios.isEmpty());
    EXPECT_EQ(noRows.quantidadeCadastros, 40);
    EXPECT_EQ(noRows.quantidadeFiltrados, 0);

    // The literal macro takes the length from the array, so the zero byte at the start is kept.
    // Built from a plain C string the content would end there and the test would compare nothing.
    const QByteArray rawContent = QByteArrayLiteral("\x00\x01 bytes");
    answerAll(FakeReply::text(rawContent, 200, "application/pdf"));
    EXPECT_EQ(runTask(ds.fetchUsuarioPagamentoDocumentoBytes(4)), rawContent);
}

TEST_F(PayeeEndpointsTest, SaveRefusalsBecomeTheirTypedFailures) {
    auto create = [](Sales &s) { return payeeEnding(s.createUsuarioPagamento(kDadosCheios)); };
    auto update = [](Sales &s) { return payeeEnding(s.updateUsuarioPagamento(5, kDadosCheios)); };
    // The shown text is picked in order: the service's message, then its error code, then a fixed
    // wording. So a code of 17 is shown as "17", and a body with only "detail" gives the fixed
    // text. Known codes such as cpf_invalido have a wording of their own in place of the bare
    // code. A 428 becomes a challenge only with both id and code; with one missing it is shown
    // like any other refusal.
    const QList<EndingCase> cases = {
        {"invalid CPF without a message", payeeRefusal(400, {{"error", "cpf_invalido"}}), create,
         Ending::thrown(u"Documento inválido."_s)},
        {"invalid company number with a message",
         payeeRefusal(400, {{"error", "cnpj_invalido"}, {"message", "CNPJ inválido"}}), update,
         Ending::thrown(u"CNPJ inválido"_s)},
        {"invalid document", payeeRefusal(400, {{"error", "cpf_cnpj_invalido"}}), create,
         Ending::thrown(u"Documento inválido."_s)},
        {"expired challenge", payeeRefusal(400, {{"error", "desafio_invalido"}}), create,
         Ending::thrown(u"Desafio expirado ou inválido. Tente salvar novamente."_s)},
        {"a challenge without its code",
         payeeRefusal(428, {{"challenge_id", "c1"}, {"message", "Parecido"}, {"error", "suspeito"}}), create,
         Ending::thrown(u"Parecido"_s)},
        {"a challenge without its id", payeeRefusal(428, {{"challenge_code", "12"}, {"error", "suspeito"}}), create,
         Ending::thrown(u"suspeito"_s)},
        {"a bare challenge", payeeRefusal(428, {{"challenge_code", "12"}}), create,
         Ending::thrown(u"Erro ao salvar cadastro de pagamento"_s)},
        {"another conflict", payeeRefusal(409, {{"error", "nome_duplicado"}}), create,
         Ending::thrown(u"nome_duplicado"_s)},
        {"a numeric code", payeeRefusal(422, {{"error", 17}}), update, Ending::thrown(u"17"_s)},
        {"a refusal without words", payeeRefusal(500, {{"detail", "x"}}), create,
         Ending::thrown(u"Erro ao salvar cadastro de pagamento"_s)},
    };
    expectEndings(cases);

    // A 409 of a duplicate document names the registration that holds it.
    answerAll(payeeRefusal(409, {{"error", "documento_duplicado"},
                                 {"message", "CPF já cadastrado."},
                                 {"match", QJsonObject{{"id", 12}, {"nome_completo", "ANA"}, {"modulo_label", "Clientes"}}}}));
    // Caught by its type, because callers need the holder's id and module and not just the text.
    const auto duplicate = payeeFailure<UsuarioPagamentoDocumentoDuplicadoException>(ds.createUsuarioPagamento(kDadosCheios));
    ASSERT_TRUE(duplicate.has_value());
    EXPECT_EQ(duplicate->matchId(), 12);
    EXPECT_EQ(duplicate->moduloLabel(), u"Clientes"_s);
    // The text is put together from the message, the module label and the matching registration,
    // with the blank line and the bullet as part of the expected form.
    EXPECT_EQ(duplicate->message(), u"CPF já cadastrado.\n\nCadastro existente em Clientes:\n• Id 12 — ANA"_s);
    // The same reply is still set, so this shows that an update produces the same typed failure as
    // a creation.
    EXPECT_TRUE(payeeFailure<UsuarioPagamentoDocumentoDuplicadoException>(ds.updateUsuarioPagamento(5, kDadosCheios))
                    .has_value());

    answerAll(payeeRefusal(400, {{"error", "desafio_invalido"}, {"message", "Código expirou"}}));
    // Ending records only the text, so the type is checked here; it lets a caller start the
    // challenge over instead of just showing an error.
    const auto expired = payeeFailure<UsuarioPagamentoDesafioInvalidoException>(ds.createUsuarioPagamento(kDadosCheios));
    ASSERT_TRUE(expired.has_value());
    // The service's message replaces the fixed wording that the table above expects when none is
    // given.
    EXPECT_EQ(expired->message(), u"Código expirou"_s);

    // A refusal without a JSON body shows the client's text for it.
    answerAll(FakeReply::text("Bad gateway", 502));
    // The address call lets the ApiFailure through unchanged, which makes it a way to learn the
    // client's text for this reply without writing it into the test.
    const auto httpFailure = payeeFailure<ApiFailure>(ds.saveUsuarioPagamentoEndereco(5, {}));
    ASSERT_TRUE(httpFailure.has_value());
    // An empty text would turn the next comparison into a meaningless one, so it is ruled out
    // first.
    ASSERT_FALSE(httpFailure->message.trimmed().isEmpty());
    // A creation wraps that same text, trimmed, in its own failure, so a 502 with a plain body
    // still tells the user something.
    EXPECT_EQ(create(ds), Ending::thrown(httpFailure->message.trimmed()));
}

TEST_F(PayeeEndpointsTest, ASuspectedDuplicateIsConfirmedWithTheChallengeCode) {
    int posts = 0;
    // Stands in for the service's side of the dialogue: it creates the payee once the code 4821
    // arrives and otherwise answers with a challenge. It refers to the counter above, which lives
    // as long as the test does.
    service.on(u"POST"_s, u"/api/usuarios-pagamento"_s, [&posts](const RecordedRequest &request) {
        ++posts;
        const QJsonObject body = request.json().toObject();
        if (body.value("codigo_desafio").toString() == u"4821"_s) {
            return FakeReply::json(QJsonObject{{"data", kPayee}}, 201);
        }
        // The code is sent as a number and the matches include a text, so the reading side has to
        // convert the first and skip the second. The id changes after the first request, so that
        // old and new challenge can be told apart.
        return FakeReply::json(QJsonObject{{"error", "cadastro_suspeito"},
                                           {"challenge_id", posts == 1 ? "ch-1" : "ch-2"},
                                           {"challenge_code", 4821},
                                           {"matches", QJsonArray{kPayee, "x"}}},
                               428);
    });

    // The first attempt has no challenge fields, since the caller learns of the suspicion only
    // from the answer.
    const auto challenge =
        payeeFailure<UsuarioPagamentoSuspectDuplicateException>(ds.createUsuarioPagamento(kDadosCheios));
    ASSERT_TRUE(challenge.has_value());
    EXPECT_EQ(challenge->challengeId(), u"ch-1"_s);
    // Held as text although it came as the number 4821, because it is compared with what a person
    // types.
    EXPECT_EQ(challenge->challengeCode(), u"4821"_s);
    // Two entries were sent and one is left: "x" is no object and is dropped.
    EXPECT_EQ(challenge->matches(), QList<QJsonObject>{kPayee});
    // No message was in the answer, so this is the default wording, which also tells the user what
    // to do.
    EXPECT_EQ(challenge->message(), u"Identificamos dados semelhantes. Digite o número exibido para continuar."_s);

    // A wrong code gets a new challenge; the right one creates the payee.
    const auto again = payeeFailure<UsuarioPagamentoSuspectDuplicateException>(ds.createUsuarioPagamento(
        kDadosCheios, {.challengeId = challenge->challengeId(), .codigoDesafio = u"1111"_s}));
    ASSERT_TRUE(again.has_value());
    // The caller must go on with this new id; the one from the first challenge has been replaced.
    EXPECT_EQ(again->challengeId(), u"ch-2"_s);
    const auto created = runTask(
        ds.createUsuarioPagamento(kDadosCheios, {.challengeId = again->challengeId(), .codigoDesafio = u"4821"_s}));
    // Confirms that the final call returns the payee from "data" like a creation that met no
    // suspicion.
    EXPECT_EQ(created, kPayee);

    const auto sent = service.requestsTo(u"POST"_s, u"/api/usuarios-pagamento"_s);
    // Three requests for three calls: the client does not repeat a save or answer a challenge by
    // itself.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_FALSE(sent.at(0).json().toObject().contains("challenge_id"));
    // The last request carries the id of the second challenge and not of the first.
    EXPECT_EQ(sent.at(2).json().toObject().value("challenge_id").toString(), u"ch-2"_s);
    // An update carries no challenge, and a suspicion of it is its typed failure too.
    service.on(u"PUT"_s, u"/api/usuarios-pagamento/5"_s,
               FakeReply::json(QJsonObject{{"challenge_id", "c"}, {"challenge_code", "1"}, {"message", "Parecido"}}, 428));
    // Both id and code are in the reply, which is what makes it a challenge; the type is the same
    // as for a creation.
    const auto onUpdate = payeeFailure<UsuarioPagamentoSuspectDuplicateException>(ds.updateUsuarioPagamento(5, kDadosCheios));
    ASSERT_TRUE(onUpdate.has_value());
    EXPECT_EQ(onUpdate->message(), u"Parecido"_s);
}

TEST_F(PayeeEndpointsTest, TheDocumentCheckReadsDuplicatesFromAnswersAndRefusals) {
    struct Case {
        const char *name;
        FakeReply reply;
        bool duplicado;
        std::optional<qint64> matchId;
    };
    // The id is a text here and is expected as the number 12, so both forms have to be readable.
    const QJsonObject match{{"id", "12"}, {"nome", "ANA"}};
    // The result is a duplicate either by the flag in a 200 answer or by a refusal that says so. A
    // 204 or a list counts as "not a duplicate" and does not fail, so an answer without
    // information does not block a save.
    const Case cases[] = {
        {"a duplicate answer", FakeReply::json(QJsonObject{{"duplicado", true}, {"match", match}}), true, 12},
        {"a free document", FakeReply::json(QJsonObject{{"duplicado", false}}), false, std::nullopt},
        {"an answer of 204", FakeReply::empty(204), false, std::nullopt},
        {"a list answer", FakeReply::json(QJsonArray{}), false, std::nullopt},
        {"a refusal that says duplicate", payeeRefusal(409, {{"duplicado", true}, {"match", match}}), true, 12},
        // The refusal's code alone is a duplicate, even without the flag.
        {"a refusal with the duplicate code", payeeRefusal(409, {{"error", "documento_duplicado"}, {"match", match}}),
         true, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answerAll(c.reply);
        const auto check = runTask(ds.verificarDocumentoUsuarioPagamento(u"529.982.247-25"_s));
        EXPECT_EQ(check.duplicado, c.duplicado);
        // Compares optionals: a free document must have no id at all, not an id of 0.
        EXPECT_EQ(check.matchId, c.matchId);
    }
    // A 409 alone is not enough. With another code and no flag the refusal goes up as a failure,
    // so the caller does not take it for an answer about the document.
    answerAll(payeeRefusal(409, {{"error", "outro"}}));
    EXPECT_EQ(payeeRan(ds.verificarDocumentoUsuarioPagamento(u"529.982.247-25"_s)), Ending::failed(409));
}

TEST_F(PayeeEndpointsTest, KeyRefusalsNameTheHolderOrTheDocument) {
    answerAll(payeeRefusal(409, {{"error", "chave_pix_vinculada"},
                                 {"message", "Chave já cadastrada"},
                                 {"usuario_vinculado", QJsonObject{{"id", "12"}, {"nome_completo", "MARIA"}}}}));
    // The key was refused because payee 12 has it, and the exception carries that payee so a
    // caller can offer a transfer.
    const auto held = payeeFailure<ChavePixVinculadaException>(ds.addPixToUsuario(5, {.chavePix = u"k"_s}));
    ASSERT_TRUE(held.has_value());
    // Read from the text "12" in the answer.
    EXPECT_EQ(held->usuarioVinculadoId(), 12);
    EXPECT_EQ(held->nomeCompleto(), u"MARIA"_s);
    // The service's words are kept apart from the text for the user, which the client builds
    // itself from the id and the name.
    EXPECT_EQ(held->serviceMessage(), u"Chave já cadastrada"_s);
    EXPECT_EQ(held->message(), u"Esta chave PIX já está no cadastro 12 — MARIA."_s);

    // The holder is a bare text instead of an object. The refusal keeps its type, but there is
    // nothing to name, so id and name stay at 0 and empty.
    answerAll(payeeRefusal(409, {{"error", "chave_pix_vinculada"}, {"usuario_vinculado", "12"}}));
    const auto unnamed = payeeFailure<ChavePixVinculadaException>(ds.updatePixOnUsuario(9, {.chavePix = u"k"_s}));
    ASSERT_TRUE(unnamed.has_value());
    EXPECT_EQ(unnamed->usuarioVinculadoId(), 0);
    EXPECT_EQ(unnamed->nomeCompleto(), u""_s);
    // Without a holder the wording changes to a general one, so the user does not read "cadastro
    // 0" with no name.
    EXPECT_EQ(unnamed->message(), u"Esta chave PIX já pertence a outro cadastro."_s);

    answerAll(payeeRefusal(400, {{"error", "chave_documento_diverge"}}));
    const auto diverges = payeeFailure<ChavePixDocumentoDivergeException>(ds.addPixToUsuario(5, {.chavePix = u"k"_s}));
    ASSERT_TRUE(diverges.has_value());
    // The default text applies when the refusal has only a code; the next reply has a message,
    // which then takes its place.
    EXPECT_EQ(diverges->message(), u"O documento da chave PIX deve ser igual ao do cadastro."_s);
    answerAll(payeeRefusal(400, {{"error", "chave_documento_diverge"}, {"message", "Documento diferente"}}));
    // value() throws when the expected failure did not come, so a wrong type ends the test with an
    // error instead of reading an empty optional.
    EXPECT_EQ(payeeFailure<ChavePixDocumentoDivergeException>(ds.updatePixOnUsuario(9, {.chavePix = u"k"_s}))
                  .value()
                  .message(),
              u"Documento diferente"_s);

    // The new key's id is read from a number; a text is not an id.
    answerAll(FakeReply::json(QJsonObject{{"data", kPayee}, {"pix_id", 7.0}}, 201));
    const auto added = runTask(ds.addPixToUsuario(5, {.chavePix = u"k"_s}));
    // Fatal, because the two lines after it read through the optional.
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->pixId, 7);
    EXPECT_EQ(added->usuario, kPayee);
    answerAll(FakeReply::json(QJsonObject{{"data", kPayee}, {"pix_id", 7.9}}));
    // A fraction is cut off and not rounded: 7.9 gives 7.
    EXPECT_EQ(runTask(ds.addPixToUsuario(5, {.chavePix = u"k"_s}))->pixId, 7);
    answerAll(FakeReply::json(QJsonObject{{"data", kPayee}, {"pix_id", "7"}}));
    // The id is missing but the call still gives a result, so callers have to expect a payee
    // without a key id.
    EXPECT_EQ(runTask(ds.addPixToUsuario(5, {.chavePix = u"k"_s}))->pixId, std::nullopt);
}

TEST_F(PayeeEndpointsTest, UploadsAreFormsAnIndependentReaderUnderstands) {
    // The forms are read by Python so that a mistake in the client's own idea of the format cannot
    // cancel itself out in the test.
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty()) {
        // Skipped and not failed when there is no python3, since that says nothing about the
        // uploads.
        GTEST_SKIP() << "python3 is needed to read the forms independently";
    }
    answerAll(FakeReply::json(QJsonObject{{"data", QJsonObject{{"id", 4}}}}, 201));
    // Content chosen to be awkward for a form: line ends, a line that starts like a boundary, a
    // zero byte and a byte that is not valid text. It has to come back byte for byte.
    const QByteArray document = QByteArrayLiteral("%PDF-1.4\r\n--not a boundary\r\n\x00\xff end");
    // The file name has a blank inside and the content type has blanks around it; the first must
    // survive and the second must be trimmed.
    ASSERT_TRUE(runTask(ds.uploadUsuarioPagamentoDocumento(5, document, u"rg frente.pdf"_s, u" application/pdf "_s)));
    ASSERT_TRUE(runTask(ds.uploadUsuarioPagamentoFoto(5, QByteArrayLiteral("\xff\xd8\xff\xe0 jpeg"), u"foto.jpg"_s)));

    // Python's email package parses each captured body on its own.
    const QString reader = uR"(
import sys, json, base64, email, email.policy
raw = sys.stdin.buffer.read()
head, _, body = raw.partition(b"\n")
msg = email.message_from_bytes(b"Content-Type: " + head + b"\r\nMIME-Version: 1.0\r\n\r\n" + body,
                               policy=email.policy.HTTP)
parts = []
for part in msg.iter_parts():
    parts.append({"name": part.get_param("name", header="content-disposition"),
                  "filename": part.get_filename(),
                  "type": part.get_content_type() if part.get("content-type") else None,
                  "data": base64.b64encode(part.get_payload(decode=True)).decode()})
print(json.dumps({"multipart": msg.is_multipart(), "parts": parts}))
)"_s;
    // Gives a recorded request to the script on standard input and returns the JSON it prints. A
    // failure inside is reported but does not stop, and the object is then empty, so the checks on
    // the parts fail after it.
    auto parse = [&](const RecordedRequest &request) {
        QProcess process;
        process.start(python, {u"-c"_s, reader});
        // The header goes first because it holds the boundary. The script splits at the first line
        // feed only, so further ones in the body stay untouched.
        process.write(request.header("Content-Type") + "\n" + request.body);
        // The script reads to the end of its input, so without closing the channel it would wait
        // on and the limit below would run out.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(20000));
        // The script's own error output is added to the failure, since an exception in Python is
        // otherwise visible only as an exit code.
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    };

    const QJsonObject documentForm =
        parse(service.lastRequest(u"POST"_s, u"/api/usuarios-pagamento/5/documentos"_s));
    EXPECT_TRUE(documentForm.value("multipart").toBool());
    const QJsonArray documentParts = documentForm.value("parts").toArray();
    // Fatal because both parts are read by position: first the type field, then the file.
    ASSERT_EQ(documentParts.size(), 2);
    EXPECT_EQ(documentParts.at(0).toObject().value("name").toString(), u"tipo"_s);
    // Python prints null for a part without a file name. The check tells a plain field from a
    // file, which a name that is merely empty would not.
    EXPECT_TRUE(documentParts.at(0).toObject().value("filename").isNull());
    // The script encodes the data in base64 so that raw bytes can travel in JSON; it is decoded
    // again before the comparison.
    EXPECT_EQ(QByteArray::fromBase64(documentParts.at(0).toObject().value("data").toString().toLatin1()),
              "identidade");
    const QJsonObject file = documentParts.at(1).toObject();
    EXPECT_EQ(file.value("name").toString(), u"file"_s);
    EXPECT_EQ(file.value("filename").toString(), u"rg frente.pdf"_s);
    EXPECT_EQ(file.value("type").toString(), u"application/pdf"_s);
    // The full round trip: the boundary-like line inside the document did not split it and the
    // zero byte did not shorten it.
    EXPECT_EQ(QByteArray::fromBase64(file.value("data").toString().toLatin1()), document);

    const QJsonObject photoForm = parse(service.lastRequest(u"POST"_s, u"/api/usuarios-pagamento/5/foto"_s));
    const QJsonArray photoParts = photoForm.value("parts").toArray();
    // Unlike the document, the photo has no type field beside it; the file is the only part.
    ASSERT_EQ(photoParts.size(), 1);
    EXPECT_EQ(photoParts.at(0).toObject().value("name").toString(), u"file"_s);
    EXPECT_EQ(photoParts.at(0).toObject().value("filename").toString(), u"foto.jpg"_s);
    // The call gave no content type, so the client supplied this one itself.
    EXPECT_EQ(photoParts.at(0).toObject().value("type").toString(), u"image/jpeg"_s);
    EXPECT_EQ(QByteArray::fromBase64(photoParts.at(0).toObject().value("data").toString().toLatin1()),
              QByteArrayLiteral("\xff\xd8\xff\xe0 jpeg"));

    // A content type that is no media type never reaches the form's headers.
    const qsizetype before = service.requests().size();
    // The line break in this type would end the header and begin another one inside the form. The
    // call therefore ends with a message before anything is sent.
    EXPECT_EQ(payeeEnding(ds.uploadUsuarioPagamentoDocumento(5, document, u"a.pdf"_s, u"pdf\r\nX-Evil: 1"_s)).kind,
              Ending::thrownMessage);
    // The count from before the call shows that the refusal came from the client and not from the
    // service.
    EXPECT_EQ(service.requests().size(), before);
}

TEST_F(PayeeEndpointsTest, TheServicesDuplicateAnswersAreToldApartFromItsFailures) {
    // These return the task itself and not an Ending, because this test needs the exception object
    // that the classifying function takes.
    auto account = [](Sales &s) { return s.addContaToUsuario(5, {.agencia = u"1"_s, .conta = u"2"_s}); };
    auto addKey = [](Sales &s) { return s.addPixToUsuario(5, {.chavePix = u"k"_s}); };
    auto changeKey = [](Sales &s) { return s.updatePixOnUsuario(9, {.chavePix = u"k"_s}); };
    struct Case {
        const char *name;
        FakeReply reply;
        std::function<QCoro::Task<>(Sales &)> call;
        bool duplicate;
    };
    // Brings members with different result types to one type without a result, so they fit the
    // same column. The returned closure holds the member, and the coroutine reads it from there,
    // so the closure has to live until the task is done; the table below keeps it.
    const auto ran = [](auto member) {
        return [member](Sales &s) -> QCoro::Task<> { co_await member(s); };
    };
    // Status and code decide together. A 409 counts as a duplicate even without a readable body,
    // while a 400 counts only with one of the known codes: chave_documento_diverge does, a plain
    // "Chave inválida" does not. Failures of the service and a lost connection must come out as
    // false, or a real error would be taken for data that is already linked.
    const QList<Case> cases = {
        {"account 409", payeeRefusal(409, {{"message", "Conta já existe"}}), ran(account), true},
        {"account 409 without a body", FakeReply::text("dup", 409), ran(account), true},
        {"account 400", payeeRefusal(400, {{"message", "Agência inválida"}}), ran(account), false},
        {"account 500", payeeRefusal(500, {{"message", "falhou"}}), ran(account), false},
        {"key on another payee", payeeRefusal(409, {{"error", "chave_pix_vinculada"}}), ran(addKey), true},
        {"key of another document", payeeRefusal(400, {{"error", "chave_documento_diverge"}}), ran(changeKey), true},
        {"key already on this payee", payeeRefusal(400, {{"error", "chave_ja_cadastrada_neste_usuario"}}),
         ran(addKey), true},
        {"key 409 in plain text", FakeReply::text("dup", 409), ran(addKey), true},
        {"key 400", payeeRefusal(400, {{"message", "Chave inválida"}}), ran(addKey), false},
        {"key 500", payeeRefusal(500, {{"message", "Erro ao adicionar PIX"}}), ran(addKey), false},
        {"key 503 in plain text", FakeReply::text("indisponivel", 503), ran(changeKey), false},
        {"key without an answer", FakeReply{.dropConnection = true}, ran(addKey), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answerAll(c.reply);
        // Starts empty in each round, so a call that does not throw is noticed below and the
        // previous round's exception is not judged again.
        std::exception_ptr failure;
        try {
            runTask(c.call(ds));
        } catch (...) {
            // Catches whatever type comes, because telling the types apart is the job of the
            // function under test.
            failure = std::current_exception();
        }
        // Every case here is a failing one, so a call that succeeds is an error in itself; being
        // fatal, the check also keeps an empty pointer from the function below.
        ASSERT_TRUE(failure);
        EXPECT_EQ(isDadosPagamentoJaVinculados(failure), c.duplicate);
    }
}
