/*
 * Drives the load-exit members of `SalesLocalDataSource` against a fake HTTP service and checks
 * both sides of a call: the request that leaves and the ending the caller gets. `endingOf` reduces
 * a call's task to an `Ending`, which is an answer, nothing, a thrown message or a failure with
 * its status. The tables pair a lambda with the expected request or ending, so a new member is
 * covered by adding rows. The fixture supplies `ds` and `service`; an answer has to be set with
 * `answerAll` or given by a table before the calls that depend on it. Uploads are checked
 * separately, down to the multipart bytes.
 */
#include "yard_endpoint_checks.h"

#include "infrastructure/sales/sales_local_data_source_saidas_carga.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace qv::test::yard;

namespace {

using Sales = SalesLocalDataSource;

using SaidasCargaTest = YardEndpointTest;

// One object serves as the answer for single-object members and, through `items`, for the list
// member. The text between the two objects is deliberate: a list read from it must hold 2 entries,
// not 3.
const QJsonObject kSaidaAnswer{{"operacao_grupo_id", "G1"},
                               {"id", 55},
                               {"items", QJsonArray{QJsonObject{{"id", 1}}, "x", QJsonObject{{"id", 2}}}}};
const QJsonObject kDraftBody{{"placa", "ABC1D23"}, {"dispositivo_id", "dev"}};
// Sent under `materiais` when an upload session is opened, so the expected body there is
// `{"materiais":[{"id":1}]}` plus the load exit's id when one is given.
const QList<QJsonObject> kMateriais{QJsonObject{{"id", 1}}};

// Builds an upload that passes the member's own checks, since bytes and group are filled; tests
// then blank one part at a time. The three parameters are all strings, so a swapped pair compiles:
// the order is hash, evidence, code, which differs from the order of the fields below. The blanks
// around `G1` make each upload also prove that the group is trimmed before it enters the path.
Sales::SaidaCargaTermoUpload termo(QString hash, QString evidence, QString code) {
    return {.bytes = "%PDF-1.7 term",
            .codigoOperacao = std::move(code),
            .fileName = "termo_12_1700000000000.pdf",
            .hashEvidencia = std::move(evidence),
            .hashSha256Pdf = std::move(hash),
            .operacaoGrupoId = " G1 "};
}

}  // namespace

// Fixes the wire form of each call in the table. Blank or absent optional values must vanish from
// the query and body instead of being sent empty, and text that ends up in a path is trimmed and
// percent-encoded.
TEST_F(SaidasCargaTest, EachMemberSendsItsPathQueryAndBody) {
    // The paths in the table are written relative to this prefix, so an empty path means the
    // collection itself.
    const QString base = QStringLiteral("/api/balanceiro/saidas-carga");
    // Columns are the row's name, the call, the method, the path after `base`, the query and the
    // body. Argument order matters where two numbers meet: `deleteSaidaCargaImagem(7, 55)` must
    // give `/55/imagens/7`, picture first and load exit second. A device given to a discard or
    // delete travels twice, in the query and in the body; a blank one leaves both empty. Session
    // tokens are encoded like groups, so `t/k 1` becomes `t%2Fk%201`.
    const QList<RequestCase> cases = {
        {"list", [](Sales &s) { return endingOf(s.listSaidasCarga()); }, "GET", "", "limit=200", ""},
        {"list with drafts of a group", [](Sales &s) { return endingOf(s.listSaidasCarga(true, " G1 ")); }, "GET",
         "", "limit=200&include_rascunho=1&operacao_grupo_id=G1", ""},
        {"list with a blank group", [](Sales &s) { return endingOf(s.listSaidasCarga(false, "  ")); }, "GET", "",
         "limit=200", ""},
        {"drafts of a device", [](Sales &s) { return endingOf(s.listSaidasCargaRascunhos(" dev-1 ")); }, "GET",
         "/rascunhos", "dispositivo_id=dev-1", ""},
        {"drafts without a device", [](Sales &s) { return endingOf(s.listSaidasCargaRascunhos("  ")); }, "GET",
         "/rascunhos", "", ""},
        {"create a draft", [](Sales &s) { return endingOf(s.createSaidaCargaRascunho(kDraftBody)); }, "POST",
         "/rascunho", "", R"({"dispositivo_id":"dev","placa":"ABC1D23"})"},
        // The group of a draft is one segment.
        {"change a draft", [](Sales &s) { return endingOf(s.updateSaidaCargaRascunho("g 1/x", kDraftBody)); },
         "PATCH", "/rascunho/g%201%2Fx", "", R"({"dispositivo_id":"dev","placa":"ABC1D23"})"},
        {"add a line", [](Sales &s) { return endingOf(s.addSaidaCargaRascunhoItem("G1", {{"material_id", 3}})); },
         "POST", "/rascunho/G1/itens", "", R"({"material_id":3})"},
        {"finish a draft", [](Sales &s) { return endingOf(s.finalizarSaidaCargaRascunho("G1", {{"x", 1}})); },
         "POST", "/rascunho/G1/finalizar", "", R"({"x":1})"},
        {"discard with the device", [](Sales &s) { return endingOf(s.descartarSaidaCargaRascunho(" dev ", "G1")); },
         "DELETE", "/rascunho/G1", "dispositivo_id=dev", R"({"dispositivo_id":"dev"})"},
        {"discard without it",
         [](Sales &s) { return endingOf(s.descartarSaidaCargaRascunho(std::nullopt, "G1")); }, "DELETE",
         "/rascunho/G1", "", ""},
        {"discard with a blank one", [](Sales &s) { return endingOf(s.descartarSaidaCargaRascunho(" ", "G1")); },
         "DELETE", "/rascunho/G1", "", ""},
        {"change a load exit", [](Sales &s) { return endingOf(s.updateSaidaCargaItem({{"peso", 10}}, 55)); },
         "PATCH", "/55", "", R"({"peso":10})"},
        {"delete a load exit", [](Sales &s) { return endingOf(s.deleteSaidaCargaItem("dev", 55)); }, "DELETE",
         "/55", "dispositivo_id=dev", R"({"dispositivo_id":"dev"})"},
        {"cancel a load exit", [](Sales &s) { return endingOf(s.cancelarSaidaCarga(55, "ana")); }, "POST",
         "/55/cancelar", "", R"({"usuario_login":"ana","motivo":"Cancelado pelo usuario"})"},
        {"pictures of a load exit", [](Sales &s) { return endingOf(s.listSaidaCargaImagens(55)); }, "GET",
         "/55/imagens", "", ""},
        {"delete a picture", [](Sales &s) { return endingOf(s.deleteSaidaCargaImagem(7, 55)); }, "DELETE",
         "/55/imagens/7", "", ""},
        {"pictures of a draft", [](Sales &s) { return endingOf(s.listSaidaCargaImagensOperacao(" G1 ")); }, "GET",
         "/rascunho/G1/imagens-operacao", "", ""},
        {"delete a draft picture", [](Sales &s) { return endingOf(s.deleteSaidaCargaImagemOperacao(7, " G1 ")); },
         "DELETE", "/rascunho/G1/imagens-operacao/7", "", ""},
        {"open an upload session",
         [](Sales &s) { return endingOf(s.createSaidaCargaUploadSessao(kMateriais, 55)); }, "POST",
         "/upload-sessao", "", R"({"materiais":[{"id":1}],"saida_carga_id":55})"},
        {"open one for a draft",
         [](Sales &s) { return endingOf(s.createSaidaCargaUploadSessao(kMateriais, std::nullopt)); }, "POST",
         "/upload-sessao", "", R"({"materiais":[{"id":1}]})"},
        {"read a session", [](Sales &s) { return endingOf(s.fetchSaidaCargaUploadSessao("t/k 1")); }, "GET",
         "/upload-sessao/t%2Fk%201", "", ""},
        {"end a session", [](Sales &s) { return endingOf(s.cancelarSaidaCargaUploadSessao(" tk ")); }, "POST",
         "/upload-sessao/tk/cancelar", "", ""},
        {"the term", [](Sales &s) { return endingOf(s.fetchSaidaCargaTermo(" G1 ")); }, "GET",
         "/rascunho/G1/termo", "", ""},
        {"the term's PDF", [](Sales &s) { return endingOf(s.fetchSaidaCargaTermoPdf(" G1 ")); }, "GET",
         "/rascunho/G1/termo/content", "", ""},
    };
    // The same good answer goes to every request, because this test judges what was sent and not
    // what came back.
    expectRequests(cases, [](const RecordedRequest &) { return FakeReply::json(kSaidaAnswer); }, base);
}

// A call whose key is blank must end before the network. Sent anyway, an empty group would
// collapse the path, for example to `/rascunho//termo`, and address something else.
TEST_F(SaidasCargaTest, BlankKeysSendNothing) {
    // A good answer is waiting, so a quiet ending below cannot be blamed on the service having
    // none.
    answerAll(FakeReply::json(kSaidaAnswer));
    EXPECT_EQ(endingOf(ds.listSaidaCargaImagensOperacao("  ")), Ending::none());
    EXPECT_EQ(endingOf(ds.uploadSaidaCargaImagemOperacao("jpg", "a.jpg", " ")), Ending::none());
    EXPECT_EQ(endingOf(ds.deleteSaidaCargaImagemOperacao(7, "")), Ending::none());
    // Here the group is valid and the picture's id is 0, so this row shows that 0 counts as a
    // missing id.
    EXPECT_EQ(endingOf(ds.deleteSaidaCargaImagemOperacao(0, "G1")), Ending::none());
    EXPECT_EQ(endingOf(ds.cancelarSaidaCargaUploadSessao("  ")), Ending::none());
    EXPECT_EQ(endingOf(ds.fetchSaidaCargaTermo(" ")), Ending::none());
    EXPECT_EQ(endingOf(ds.fetchSaidaCargaTermoPdf("")), Ending::none());
    // Starts from a complete upload and blanks only the group, which leaves the group as the one
    // possible reason for the refusal.
    Sales::SaidaCargaTermoUpload noGroup = termo("h", "e", "c");
    noGroup.operacaoGrupoId = "  ";
    EXPECT_EQ(endingOf(ds.uploadSaidaCargaTermo(noGroup)), Ending::none());
    // The same idea for the content: the group is fine, but there are no bytes to send.
    Sales::SaidaCargaTermoUpload noBytes = termo("h", "e", "c");
    noBytes.bytes.clear();
    EXPECT_EQ(endingOf(ds.uploadSaidaCargaTermo(noBytes)), Ending::none());
    // The endings alone prove little, since several members also end in nothing after a failed
    // request. The empty log shows that no request was made.
    EXPECT_TRUE(service.requests().isEmpty());
}

// Each member accepts its own statuses. Creating a draft, a line or a session takes 201, while
// finishing, changing, cancelling and reading treat the same 201 as no answer.
TEST_F(SaidasCargaTest, AnswersAndTheirStatuses) {
    // Most refused rows carry the body that succeeds elsewhere, so only the status can decide
    // them. Two rows test the shape instead: a draft wrapped in an array and a list answer without
    // `items` both end in nothing although the status is fine.
    const QList<EndingCase> cases = {
        {"a new draft answered 201", FakeReply::json(kSaidaAnswer, 201),
         [](Sales &s) { return endingOf(s.createSaidaCargaRascunho(kDraftBody)); }, Ending::answered()},
        {"a new line answered 201", FakeReply::json(kSaidaAnswer, 201),
         [](Sales &s) { return endingOf(s.addSaidaCargaRascunhoItem("G1", kDraftBody)); }, Ending::answered()},
        {"finishing answered 201", FakeReply::json(kSaidaAnswer, 201),
         [](Sales &s) { return endingOf(s.finalizarSaidaCargaRascunho("G1", kDraftBody)); }, Ending::none()},
        {"a change answered 201", FakeReply::json(kSaidaAnswer, 201),
         [](Sales &s) { return endingOf(s.updateSaidaCargaItem(kDraftBody, 1)); }, Ending::none()},
        {"a draft as a list", FakeReply::json(QJsonArray{kSaidaAnswer}, 200),
         [](Sales &s) { return endingOf(s.createSaidaCargaRascunho(kDraftBody)); }, Ending::none()},
        {"a discard answered 204", FakeReply::empty(204),
         [](Sales &s) { return endingOf(s.descartarSaidaCargaRascunho(std::nullopt, "G1")); }, Ending::none()},
        {"a cancel answered 201", FakeReply::json(kSaidaAnswer, 201),
         [](Sales &s) { return endingOf(s.cancelarSaidaCarga(1, "ana")); }, Ending::none()},
        {"a session answered 201", FakeReply::json(kSaidaAnswer, 201),
         [](Sales &s) { return endingOf(s.createSaidaCargaUploadSessao(kMateriais, std::nullopt)); },
         Ending::answered()},
        {"a session read answered 201", FakeReply::json(kSaidaAnswer, 201),
         [](Sales &s) { return endingOf(s.fetchSaidaCargaUploadSessao("tk")); }, Ending::none()},
        {"a PDF answered 201", FakeReply::text("%PDF", 201, "application/pdf"),
         [](Sales &s) { return endingOf(s.fetchSaidaCargaTermoPdf("G1")); }, Ending::none()},
        {"a list without items", FakeReply::json(QJsonObject{{"total", 0}}),
         [](Sales &s) { return endingOf(s.listSaidasCarga()); }, Ending::none()},
    };
    expectEndings(cases);

    // The table sees only the kind of ending, so the values themselves are compared from here on.
    answerAll(FakeReply::json(kSaidaAnswer));
    const QList<QJsonObject> saidas = runTask(ds.listSaidasCarga());
    // Must stop the test on a mismatch, because `at(1)` below needs two entries.
    ASSERT_EQ(saidas.size(), 2);
    // The second entry has id 2, so the text between the objects was skipped and the order kept.
    EXPECT_EQ(saidas.at(1).value("id").toInt(), 2);
    EXPECT_EQ(runTask(ds.createSaidaCargaRascunho(kDraftBody)), kSaidaAnswer);
    // The length is given because the content holds a zero byte. Without it the literal would be
    // read only up to that byte, 9 bytes instead of 11, and the test would no longer show that
    // binary content survives.
    const QByteArray pdf("%PDF-1.7\n\0\x01", 11);
    answerAll(FakeReply::text(pdf, 200, "application/pdf"));
    EXPECT_EQ(runTask(ds.fetchSaidaCargaTermoPdf("G1")), pdf);
}

// Members differ in how they report an error answer: some throw the service's words, some pass the
// failure on with its status, and some stay quiet. A caller relies on its member's style, so
// moving a member to another style changes what users see.
TEST_F(SaidasCargaTest, FailuresFollowEachMembersStyle) {
    // One lambda per member that can throw, shared by its rows, so that within a group only the
    // answer varies.
    auto create = [](Sales &s) { return endingOf(s.createSaidaCargaRascunho(kDraftBody)); };
    auto finish = [](Sales &s) { return endingOf(s.finalizarSaidaCargaRascunho("G1", kDraftBody)); };
    auto discard = [](Sales &s) { return endingOf(s.descartarSaidaCargaRascunho("dev", "G1")); };
    // No device is passed, which shows that the error handling does not depend on one.
    auto removeExit = [](Sales &s) { return endingOf(s.deleteSaidaCargaItem(std::nullopt, 5)); };
    auto picture = [](Sales &s) { return endingOf(s.uploadSaidaCargaImagemOperacao("jpg", "a.jpg", "G1")); };
    // The three empty texts do not stop the upload: only the group and the bytes are required, so
    // the request goes out and meets the error answer.
    auto term = [](Sales &s) { return endingOf(s.uploadSaidaCargaTermo(termo("", "", ""))); };
    auto session = [](Sales &s) { return endingOf(s.createSaidaCargaUploadSessao(kMateriais, std::nullopt)); };
    using J = QJsonObject;
    // Creating a draft tries `message`, then `error`, and with neither passes on the status:
    // `{"detail":"x"}` with 400 ends as `failed(400)`. Discarding a draft and deleting a load exit
    // read `message` only and otherwise end in nothing. Picture and term uploads also read
    // `message` only, but otherwise fail with the status, such as 413 or 422. Opening a session
    // throws the `error` text and is quiet when the body has no usable field. The rows at the end
    // carry a `message` where they have a body, and still nothing is thrown.
    const QList<EndingCase> cases = {
        {"create: message before error", FakeReply::json(J{{"message", "Placa invalida"}, {"error", "E"}}, 400),
         create, Ending::thrown("Placa invalida")},
        {"create: error", FakeReply::json(J{{"error", "Sem itens"}}, 400), create, Ending::thrown("Sem itens")},
        {"create: neither", FakeReply::json(J{{"detail", "x"}}, 400), create, Ending::failed(400)},
        {"create: no error body", FakeReply::text("bad gateway", 502), create, Ending::failed(502)},
        {"finish: error", FakeReply::json(J{{"error", "Termo pendente"}}, 409), finish,
         Ending::thrown("Termo pendente")},
        {"discard: error only", FakeReply::json(J{{"error", "X"}}, 403), discard, Ending::none()},
        {"discard: message", FakeReply::json(J{{"message", "Outro dispositivo"}}, 403), discard,
         Ending::thrown("Outro dispositivo")},
        {"discard: no error body", FakeReply::empty(500), discard, Ending::none()},
        {"delete exit: error only", FakeReply::json(J{{"error", "X"}}, 409), removeExit, Ending::none()},
        {"delete exit: message", FakeReply::json(J{{"message", "Y"}}, 409), removeExit, Ending::thrown("Y")},
        {"picture: message", FakeReply::json(J{{"message", "Arquivo grande"}}, 413), picture,
         Ending::thrown("Arquivo grande")},
        {"picture: error is not its field", FakeReply::json(J{{"error", "E"}}, 413), picture, Ending::failed(413)},
        {"term: message", FakeReply::json(J{{"message", "Hash diverge"}}, 422), term, Ending::thrown("Hash diverge")},
        {"term: error is not its field", FakeReply::json(J{{"error", "E"}}, 422), term, Ending::failed(422)},
        {"session: error", FakeReply::json(J{{"error", "Sem materiais"}}, 400), session,
         Ending::thrown("Sem materiais")},
        {"session: no error body", FakeReply::text("oops", 500), session, Ending::none()},
        {"session: neither field", FakeReply::json(J{}, 500), session, Ending::none()},
        // Quiet members.
        {"cancel", FakeReply::json(J{{"message", "x"}}, 500),
         [](Sales &s) { return endingOf(s.cancelarSaidaCarga(1, "ana")); }, Ending::none()},
        {"list", FakeReply::json(J{{"message", "x"}}, 500), [](Sales &s) { return endingOf(s.listSaidasCarga()); },
         Ending::none()},
        {"session read", FakeReply::json(J{{"message", "x"}}, 404),
         [](Sales &s) { return endingOf(s.fetchSaidaCargaUploadSessao("tk")); }, Ending::none()},
        {"term read", FakeReply::json(J{{"message", "x"}}, 404),
         [](Sales &s) { return endingOf(s.fetchSaidaCargaTermo("G1")); }, Ending::none()},
        {"term PDF", FakeReply::empty(404), [](Sales &s) { return endingOf(s.fetchSaidaCargaTermoPdf("G1")); },
         Ending::none()},
        {"picture removal", FakeReply::json(J{{"message", "x"}}, 500),
         [](Sales &s) { return endingOf(s.deleteSaidaCargaImagem(1, 2)); }, Ending::none()},
    };
    expectEndings(cases);
}

// With no service there is neither a status nor a body, so each member falls back to what it does
// without a readable error.
TEST_F(SaidasCargaTest, ARefusedConnection) {
    // Has to come before the calls, which then find nothing listening.
    service.stop();
    EXPECT_EQ(endingOf(ds.createSaidaCargaUploadSessao(kMateriais, 1)), Ending::none());
    EXPECT_EQ(endingOf(ds.descartarSaidaCargaRascunho("dev", "G1")), Ending::none());
    EXPECT_EQ(endingOf(ds.listSaidasCargaRascunhos("dev")), Ending::none());
    // Members that pass failures on report status 0 here, as no HTTP status was ever received.
    EXPECT_EQ(endingOf(ds.createSaidaCargaRascunho(kDraftBody)), Ending::failed(0));
    EXPECT_EQ(endingOf(ds.uploadSaidaCargaTermo(termo("h", "e", "c"))), Ending::failed(0));
}

// Reads the recorded multipart bodies: names, values, order, file headers and content.
TEST_F(SaidasCargaTest, UploadsCarryTheFileAndTheFilledFields) {
    answerAll(FakeReply::json(QJsonObject{{"id", 9}}, 201));

    // Each text has blanks around it, so the bare values expected below prove the trimming. The
    // assertion also guarantees that a successful upload precedes the look at the log.
    ASSERT_TRUE(runTask(ds.uploadSaidaCargaTermo(termo(" abc123 ", " ev-9 ", " OP-1 "))).has_value());
    // A copy, so it stays the first upload while those below add to the log.
    const RecordedRequest full = service.requests().last();
    EXPECT_EQ(full.method, "POST");
    EXPECT_EQ(full.rawPath, "/api/balanceiro/saidas-carga/rascunho/G1/termo");
    // The comparison is ordered: the text fields come before the file.
    EXPECT_EQ(multipartNames(full.body), (QStringList{"hash_sha256_pdf", "hash_evidencia", "codigo_operacao", "file"}));
    EXPECT_EQ(multipartValue(full.body, "hash_sha256_pdf"), "abc123");
    EXPECT_EQ(multipartValue(full.body, "hash_evidencia"), "ev-9");
    EXPECT_EQ(multipartValue(full.body, "codigo_operacao"), "OP-1");
    // Checks the part as one run of bytes: the file's name, its type, the blank line and then the
    // content with nothing in between.
    EXPECT_TRUE(full.body.contains(
        "filename=\"termo_12_1700000000000.pdf\"\r\nContent-Type: application/pdf\r\n\r\n%PDF-1.7 term"));

    // Fields that are blank after trimming are left out altogether, so the file is the only part
    // and the service never sees an empty hash.
    ASSERT_TRUE(runTask(ds.uploadSaidaCargaTermo(termo("  ", "", " "))).has_value());
    EXPECT_EQ(multipartNames(service.requests().last().body), QStringList{"file"});

    // Pictures of a draft: the type follows the file's name.
    struct Picture {
        const char *fileName;
        const char *type;
    };
    // The content is the same for the three pictures, so the type can only come from the name. An
    // unknown ending such as `zz9` falls back to the general binary type.
    for (const Picture &p : {Picture{"foto.jpg", "image/jpeg"}, Picture{"foto.png", "image/png"},
                             Picture{"foto.zz9", "application/octet-stream"}}) {
        // Names the picture in a failure message, which the line number alone could not do inside
        // a loop.
        SCOPED_TRACE(p.fileName);
        ASSERT_TRUE(runTask(ds.uploadSaidaCargaImagemOperacao("pixels", p.fileName, " G 1 ")).has_value());
        const RecordedRequest &sent = service.requests().last();
        // Outer blanks are trimmed and the inner one is encoded, so ` G 1 ` becomes `G%201`.
        EXPECT_EQ(sent.rawPath, "/api/balanceiro/saidas-carga/rascunho/G%201/imagens-operacao");
        EXPECT_EQ(multipartNames(sent.body), QStringList{"file"});
        EXPECT_TRUE(sent.body.contains(QByteArray("filename=\"") + p.fileName + "\"\r\nContent-Type: " + p.type +
                                       "\r\n\r\npixels"));
    }
}
