// A client's default payee chosen from the row action, against the fake service.
#include "signed_in_user.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/widgets/client_payee_assignment_flow.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace client_payee_flow_test {

const QString kUpsert = u"/api/clients/upsert"_s;
const QString kPayees = u"/api/usuarios-pagamento"_s;
const QString kAna = u"/api/clients/17"_s;

// The name has blanks around it so the tests can see it trimmed in the write. Fields such as
// cpf_cnpj, chave_pix and tabela_precos exist only here and not in the row from ana(), so finding
// them in a write proves they were read from the service.
QJsonObject anaRecord() {
    return QJsonObject{{"id", 17},          {"nome", " Ana "},       {"codigo", "A-9"},
                       {"cpf_cnpj", "390.533.447-05"}, {"telefone", "41999990000"}, {"email", "ana@exemplo.com"},
                       {"endereco", "Rua 1"}, {"cidade", "Curitiba"}, {"estado", "PR"},
                       {"cep", ""},          {"observacao", "boa"},   {"tipo", "fornecedor"},
                       {"imagem", "/fotos/ana.png"}, {"chave_pix", "ana@pix.com"}, {"tipo_chave_pix", "email"},
                       {"genero", "Feminino"}, {"cliente_desde", "2020-05-04"}, {"apelido", "Aninha"},
                       {"tabela_precos", "Ouro"}, {"pagamento_id", 12}, {"pagamento_nome", "Maria"}};
}

QJsonObject payee(int id, const char *name) { return QJsonObject{{"id", id}, {"nome_completo", name}}; }

// The two totals are independent: total_filtrados is the number of rows, while total_cadastros is
// whatever the test passes. Two rows and a total of 40 give the text "Exibindo 2 de 2 (total
// cadastros: 40)".
QJsonObject payeePage(QJsonArray rows, int total) {
    return QJsonObject{{"data", rows}, {"total_cadastros", total}, {"total_filtrados", rows.size()}};
}

class ClientPayeeAssignmentFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "5");
        AuthPreferences::saveUserId(7);
        signInTestUser(7, u"rita"_s, u"gerente"_s);
        // The flow takes its write confirmation from the scope, so the override has to be in place
        // before start() runs. The fixture keeps its own shared pointer to the same prompt.
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        service.on("GET", kAna, FakeReply::json(anaRecord()));
        service.on("GET", kPayees, FakeReply::json(payeePage({payee(12, "Maria"), payee(30, "Beto")}, 40)));
        service.on("POST", kUpsert, FakeReply::json(QJsonObject{{"ok", true}}));
        host.resize(1000, 800);
        host.show();
        // The tests click and type through the real window, so it must be exposed before a test
        // body starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // A test that stops at a failed ASSERT can leave its picker open. The routes are closed here,
    // while the fixture still exists, because the coroutine from start() holds a raw pointer to
    // it.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        pumpEvents();
    }

    void start(ContactSummary row) {
        // The outer lambda captures nothing and takes the fixture and the row as parameters.
        // Parameters are copied into the coroutine frame, whereas captures would die with the
        // temporary lambda at the first suspension.
        spawn([](ClientPayeeAssignmentFlowTest *test, ContactSummary client) -> QCoro::Task<> {
            auto flow = selectPayeeForClient(&test->host, AppScope::root(), std::move(client),
                                             [test]() -> QCoro::Task<void> {
                                                 ++test->reloads;
                                                 co_return;
                                             });
            co_await std::move(flow);
            // Set only once the flow has returned, whether it wrote or gave up. start() itself
            // does not wait for that, so each test waits for this flag before it counts requests
            // or reloads.
            test->finished = true;
        }(this, std::move(row)));
    }

    // Payee 12 is also the first row of the page served in SetUp, which is why the picker opens
    // with item 0 selected.
    static ContactSummary ana() {
        return ContactSummary{.nome = u"Ana"_s, .id = u"17"_s, .codigo = u"A-9"_s, .pagamentoId = 12};
    }

    static QString shownFeedback() {
        const auto last = lastFeedback();
        return last ? last->message : QString();
    }

    QWidget host;
    std::shared_ptr<ScriptedWritePrompt> prompt = std::make_shared<ScriptedWritePrompt>(true);
    int reloads = 0;
    bool finished = false;
};

TEST_F(ClientPayeeAssignmentFlowTest, RemovingTheLinkWritesTheWholeRecordBackWithAnEmptyPayee) {
    start(ana());
    QuarvDialogRoute *picker = waitForRoute(u"Atribuir pagamento para Ana"_s);
    ASSERT_TRUE(picker);
    auto *list = picker->findChild<QListWidget *>(u"clientPayeeList"_s);
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->count() == 2 && list->isVisible(); }));
    EXPECT_TRUE(routeShows(picker, u"Exibindo 2 de 2 (total cadastros: 40)"_s));
    EXPECT_TRUE(list->item(0)->isSelected()) << "the current payee, 12, is highlighted";

    clickThroughWindow(findButton(picker, u"Nenhum (remover vínculo)"_s));
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    ASSERT_EQ(service.count(u"POST"_s, kUpsert), 1);
    const QJsonObject body = service.lastRequest(u"POST"_s, kUpsert).json().toObject();
    // QJsonValue::toString gives an empty string for a number, so this passes only if the id
    // travels as text, although the service sent it as the number 17.
    EXPECT_EQ(body.value("id").toString(), u"17"_s);
    EXPECT_EQ(body.value("pagamento_id").toString(), u""_s);
    EXPECT_EQ(body.value("nome").toString(), u"Ana"_s);
    EXPECT_EQ(body.value("cpf_cnpj").toString(), u"390.533.447-05"_s);
    EXPECT_EQ(body.value("telefone").toString(), u"41999990000"_s);
    EXPECT_EQ(body.value("email").toString(), u"ana@exemplo.com"_s);
    EXPECT_EQ(body.value("observacao").toString(), u"boa"_s);
    EXPECT_EQ(body.value("tipo").toString(), u"fornecedor"_s);
    EXPECT_EQ(body.value("imagem").toString(), u"/fotos/ana.png"_s);
    EXPECT_EQ(body.value("chave_pix").toString(), u"ana@pix.com"_s);
    EXPECT_EQ(body.value("apelido").toString(), u"Aninha"_s);
    EXPECT_EQ(body.value("cliente_desde").toString(), u"2020-05-04"_s);
    EXPECT_EQ(body.value("tabela_precos").toString(), u"Ouro"_s);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(shownFeedback(), u"Pagamento removido de Ana."_s);
}

TEST_F(ClientPayeeAssignmentFlowTest, APartlyReadRecordIsNeverWrittenBack) {
    // Replaces the good answer registered in SetUp, so reading the full record now fails.
    service.on("GET", kAna, FakeReply::json(QJsonObject{{"error", "boom"}}, 500));
    // The list still knows the client, but only by id, name and code. A write built from that
    // would lack the document, phone, Pix key and the rest, so the flow must stop instead of
    // falling back to it.
    service.on("GET", u"/api/clients"_s,
               FakeReply::json(QJsonArray{QJsonObject{{"id", 17}, {"nome", "Ana"}, {"codigo", "A-9"}}}));
    start(ana());
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(shownFeedback(), u"Não foi possível carregar o cadastro completo deste cliente. Feche e abra de novo."_s);
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "no picker";
    EXPECT_EQ(service.count(u"POST"_s, kUpsert), 0);
    EXPECT_EQ(reloads, 0);
}

TEST_F(ClientPayeeAssignmentFlowTest, OnlyTheNewestSearchIsShownAndChoosingWritesThatPayee) {
    start(ana());
    QuarvDialogRoute *picker = waitForRoute(u"Atribuir pagamento para Ana"_s);
    ASSERT_TRUE(picker);
    auto *list = picker->findChild<QListWidget *>(u"clientPayeeList"_s);
    ASSERT_TRUE(waitUntil([&] { return list->count() == 2; }));

    // Held only after the first page has arrived, so the two held requests counted below both come
    // from typing.
    service.hold(kPayees);
    // The row count tells the answers apart: "b" gives two rows and "be" gives one, so a list of
    // two at the end would mean the older answer had won.
    service.on("GET", kPayees, [](const RecordedRequest &request) {
        const QString q = request.query.queryItemValue(u"q"_s);
        if (q == u"b"_s) {
            return FakeReply::json(payeePage({payee(30, "Beto"), payee(32, "Bento")}, 40));
        }
        return FakeReply::json(payeePage({payee(30, "Beto")}, 40));
    });
    auto *search = picker->findChild<QLineEdit *>(u"clientPayeeSearch"_s);
    clickThroughWindow(search);
    // Each keystroke sends its own search, first "b" and then "be", hence two held requests.
    typeThroughWindow(picker, u"be"_s);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPayees) == 2; }));
    // The newer search ("be") answers first; the older ("b") comes late.
    ASSERT_TRUE(service.releaseOne(kPayees, [](const RecordedRequest &r) {
        return r.query.queryItemValue(u"q"_s) == u"be"_s;
    }));
    ASSERT_TRUE(waitUntil([&] { return list->count() == 1; }));
    // Only the "b" request is still held, so no filter is needed to pick it.
    ASSERT_TRUE(service.releaseOne(kPayees));
    // The late answer must have been delivered and handled before the list is checked, or the
    // check would pass merely because nothing had happened yet.
    EXPECT_TRUE(waitForPostedEvents());
    pumpEvents();
    ASSERT_EQ(list->count(), 1) << "the older answer changes nothing";
    EXPECT_EQ(list->item(0)->text(), u"#30 - Beto"_s);

    clickListRow(list, 0);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(service.lastRequest(u"POST"_s, kUpsert).json().toObject().value("pagamento_id").toString(), u"30"_s);
    EXPECT_EQ(shownFeedback(), u"Pagamento #30 atribuído a Ana."_s);
}

}  // namespace client_payee_flow_test
