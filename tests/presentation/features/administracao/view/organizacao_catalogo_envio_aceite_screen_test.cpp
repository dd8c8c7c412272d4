/*
 * Runs the screen on which a branch reviews a catalogue proposal, against a fake service, and
 * checks what it shows, asks and sends. Each test opens the screen for proposal 31 in a real
 * window; the screen loads the proposal and its conflict preview, and the test then edits
 * decisions, confirms or refuses, and answers the dialogs by clicking their buttons. The replies
 * live in fixture fields that handlers read when a request arrives, so a test sets them before the
 * request it wants to affect. The task returned by the screen's static open writes its result into
 * a shared box, which tells the tests whether the screen has closed.
 */
#include "presentation/features/administracao/view/organizacao_catalogo_envio_aceite_screen.h"

#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"

#include "presentation/widgets/dialog/quarv_dialog_buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using Decisao = OrganizacaoCatalogoEnvioAceiteScreen::ItemDecisao;

// Malformed JSON gives an empty object here and no error, so a typo in the sample text would show
// up as a preview without items.
QJsonObject parsedObject(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Seven entries, each with its own case. The ids 1, "2", 3 and 4 can be read, as number or as
// numeric text; "dois", the missing id and the plain string cannot, so four decisions remain. Item
// 1 has candidates, while item 4 asks for a rename without having one.
const char *kPreview = R"({"itens": [
    {"origem_material_id": 1, "nome": "Cobre mel", "codigo_origem": "CU1", "acao_sugerida": "atualizar_nome",
     "conflito": "Nome parecido", "candidatos": [
        {"material_local_id": 71, "nome": "Cobre", "codigo": "C-71"},
        {"material_local_id": "72", "nome": "Cobre misto"},
        {"material_local_id": "x", "nome": "Sem id"}]},
    {"origem_material_id": "2", "nome": "Alumínio lata", "acao_sugerida": "IGNORAR"},
    {"origem_material_id": "dois", "nome": "Sem id"},
    {"nome": "Sem campo"},
    {"origem_material_id": 3, "nome": "Ferro", "acao_sugerida": "REVISAR"},
    {"origem_material_id": 4, "nome": "Latão", "acao_sugerida": "ATUALIZAR_NOME"},
    "not an item"
]})";

class AceiteScreenTest : public ServiceTestFixture {
protected:
    // The detail and accept handlers return the fixture fields as they stand when the request
    // comes in. The preview and refusal replies are fixed here, so a test that needs others
    // registers the same path again.
    void SetUp() override {
        ServiceTestFixture::SetUp();
        saveTestSession(u"TOKEN"_s);
        host = std::make_unique<RoutedWindow>();
        host->resize(1000, 900);
        host->show();
        service.on(u"GET"_s, u"/api/org/catalogo/envios/31"_s, [this](const RecordedRequest &) { return detail; });
        service.on(u"GET"_s, u"/api/org/catalogo/envios/31/preview-conflitos"_s,
                   FakeReply::json(parsedObject(kPreview)));
        service.on(u"POST"_s, u"/api/org/catalogo/envios/31/aceitar"_s, [this](const RecordedRequest &) { return accept; });
        service.on(u"POST"_s, u"/api/org/catalogo/envios/31/recusar"_s, FakeReply::json(QJsonObject{}));
    }
    // The window goes first, so the screen in it is destroyed while the fixture it works with is
    // still set up.
    void TearDown() override {
        host.reset();
        ServiceTestFixture::TearDown();
    }

    // Opens the review; `result` gets its flag once it closes.
    OrganizacaoCatalogoEnvioAceiteScreen *open(bool waitForLoad = true) {
        // The page may end after this test (with its window): the flag it
        // writes is kept alive by the task itself.
        [](QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
            *out = co_await std::move(task);
        }(OrganizacaoCatalogoEnvioAceiteScreen::open(host.get(), 31), resultBox);
        // The static open gives back a task and not the widget, so the screen is looked up in the
        // window. With waitForLoad false it is returned as soon as it exists, still loading; if it
        // never appears the result is null and only an EXPECT has failed.
        OrganizacaoCatalogoEnvioAceiteScreen *screen = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            screen = host->findChild<OrganizacaoCatalogoEnvioAceiteScreen *>();
            return screen && (!waitForLoad || !screen->isLoading());
        }));
        pumpEvents();
        return screen;
    }

    // Null when the item is not on the screen. choose() uses the result unchecked, so it needs an
    // id that the preview lists.
    static QWidget *item(QWidget *screen, qint64 id) {
        return screen->findChild<QWidget *>(u"aceiteItem_"_s + QString::number(id));
    }
    static void choose(QWidget *screen, qint64 id, const QString &acao) {
        click(item(screen, id)->findChild<QPushButton *>(u"aceiteAcao_"_s + acao));
    }
    // Only clicks. The question or warning that follows opens later, so callers wait for its
    // route.
    static void confirm(OrganizacaoCatalogoEnvioAceiteScreen *screen) {
        click(screen->findChild<QuarvDialogPrimaryButton *>(u"aceiteConfirmar"_s));
    }

    // Reads the last acceptance sent. A body without an "itens" list also gives an empty array.
    QJsonArray sentItems() const {
        return service.lastRequest(u"POST"_s, u"/api/org/catalogo/envios/31/aceitar"_s).json()[u"itens"_s].toArray();
    }

    // Carries the sale price but says nothing of the purchase price, so by default one of the two
    // price switches is shown.
    FakeReply detail = FakeReply::json(QJsonObject{{u"envio"_s, QJsonObject{{u"inclui_preco_venda"_s, true}}}});
    FakeReply accept = FakeReply::json(QJsonObject{{u"criados"_s, 2}, {u"atualizados_nome"_s, 1}});
    std::unique_ptr<RoutedWindow> host;
    // Must stay declared before `result`, which binds to its content during construction. An empty
    // optional means the screen is still open; true means it closed after a decision.
    std::shared_ptr<std::optional<bool>> resultBox = std::make_shared<std::optional<bool>>();
    std::optional<bool> &result = *resultBox;
};

}  // namespace

TEST_F(AceiteScreenTest, DecisionsAreReadFromThePreviewItemByItem) {
    OrganizacaoCatalogoEnvioAceiteScreen *screen = open();
    ASSERT_NE(screen, nullptr);
    const QList<Decisao> decisoes = screen->decisoes();
    ASSERT_EQ(decisoes.size(), 4) << "items without a readable origin id are left out";
    EXPECT_EQ(decisoes[0].acao, u"ATUALIZAR_NOME"_s) << "a lower-case suggestion";
    EXPECT_EQ(decisoes[0].materialLocalId, 71) << "the first candidate is chosen";
    // The decision keeps all three candidates, even the one with id "x"; that one is dropped only
    // when the drop-down is filled.
    EXPECT_EQ(decisoes[0].candidatos.size(), 3);
    EXPECT_EQ(decisoes[1].origemMaterialId, 2);
    EXPECT_EQ(decisoes[1].acao, u"IGNORAR"_s);
    EXPECT_EQ(decisoes[1].codigoOrigem, QString());
    // Item 3 suggests "REVISAR", which is none of the known actions, so it falls back to creating
    // a material.
    EXPECT_EQ(decisoes[2].acao, u"CRIAR"_s) << "an unknown suggestion";
    // Item 4 keeps its suggested rename although it has no target; the gap is reported on
    // confirming, as the next test shows.
    EXPECT_EQ(decisoes[3].materialLocalId, std::nullopt);

    EXPECT_TRUE(visibleText(screen).contains(u"Origem: CU1 · Conflito: Nome parecido"_s));
    QComboBox *locals = item(screen, 1)->findChild<QComboBox *>(u"aceiteMaterialLocal"_s);
    ASSERT_NE(locals, nullptr);
    EXPECT_EQ(locals->count(), 2) << "a candidate without an integer id is not offered";
    EXPECT_EQ(locals->itemText(0), u"Cobre (C-71)"_s);
    // This candidate has no code, so its id 72 stands in the brackets instead.
    EXPECT_EQ(locals->itemText(1), u"Cobre misto (72)"_s);
    EXPECT_EQ(item(screen, 4)->findChild<QComboBox *>(), nullptr) << "no candidates, no drop-down";

    // Only the prices the proposal carries can be recorded.
    EXPECT_EQ(screen->findChild<QCheckBox *>(u"aceiteGravarPrecoCompra"_s), nullptr);
    EXPECT_NE(screen->findChild<QCheckBox *>(u"aceiteGravarPrecoVenda"_s), nullptr);
}

TEST_F(AceiteScreenTest, RenamingWithoutALocalMaterialIsStoppedNamingTheFirstSuchItem) {
    OrganizacaoCatalogoEnvioAceiteScreen *screen = open();
    // Nothing was changed, so item 1 renames material 71 and passes. Item 4, "Latão", is the first
    // rename that lacks a local material.
    confirm(screen);
    QuarvDialogRoute *warning = waitForRoute(u"Escolha o material local"_s);
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(routeShows(warning, u"Em \"Latão\" selecione qual item receberá o nome."_s));
    click(findButton(warning, u"Entendi"_s));
    EXPECT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
    EXPECT_EQ(service.count(u"POST"_s, u"/api/org/catalogo/envios/31/aceitar"_s), 0);
}

TEST_F(AceiteScreenTest, TheUsersDecisionsAreSentAfterTheQuestionAndTheScreenCloses) {
    OrganizacaoCatalogoEnvioAceiteScreen *screen = open();
    QComboBox *locals = item(screen, 1)->findChild<QComboBox *>(u"aceiteMaterialLocal"_s);
    locals->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand. Index 1 is material 72.
    Q_EMIT locals->activated(1);
    // Without this, item 4 would still be a rename with no target and confirming would stop at the
    // warning.
    choose(screen, 4, u"CRIAR"_s);
    choose(screen, 3, u"ATUALIZAR_NOME"_s);
    // The second choice replaces the first, so item 3 must be sent as ignored and without a local
    // material.
    choose(screen, 3, u"IGNORAR"_s);
    screen->findChild<QCheckBox *>(u"aceiteGravarPrecoVenda"_s)->setChecked(true);

    confirm(screen);
    QuarvDialogRoute *question = waitForRoute(u"Confirmar aceite"_s);
    ASSERT_NE(question, nullptr);
    click(findButton(question, u"Voltar"_s));
    pumpEvents();
    EXPECT_EQ(service.count(u"POST"_s, u"/api/org/catalogo/envios/31/aceitar"_s), 0);

    // The decisions outlive the cancelled question, so nothing is chosen again before the second
    // attempt.
    confirm(screen);
    click(findButton(waitForRoute(u"Confirmar aceite"_s), u"Confirmar"_s));
    QuarvDialogRoute *done = waitForRoute(u"Proposta processada"_s);
    ASSERT_NE(done, nullptr);
    // The counts come from the reply, not from the decisions: two items were ignored, but the
    // reply has no such count and 0 is shown.
    EXPECT_TRUE(routeShows(done, u"Criados: 2 · Nome atualizado: 1 · Ignorados: 0"_s));
    const QJsonObject body = service.lastRequest(u"POST"_s, u"/api/org/catalogo/envios/31/aceitar"_s).json().toObject();
    EXPECT_EQ(body.value(u"gravar_preco_compra"_s), QJsonValue(false));
    EXPECT_EQ(body.value(u"gravar_preco_venda"_s), QJsonValue(true));
    // The local id goes along with the rename only, and the origin id given as the text "2" is
    // sent as a number.
    EXPECT_EQ(sentItems(),
              (QJsonArray{QJsonObject{{u"origem_material_id"_s, 1}, {u"acao"_s, u"ATUALIZAR_NOME"_s},
                                      {u"material_local_id"_s, 72}},
                          QJsonObject{{u"origem_material_id"_s, 2}, {u"acao"_s, u"IGNORAR"_s}},
                          QJsonObject{{u"origem_material_id"_s, 3}, {u"acao"_s, u"IGNORAR"_s}},
                          QJsonObject{{u"origem_material_id"_s, 4}, {u"acao"_s, u"CRIAR"_s}}}));
    EXPECT_FALSE(result.has_value()) << "closes once the message is read";
    click(findButton(done, u"Entendi"_s));
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, true);
}

TEST_F(AceiteScreenTest, ARefusedAcceptanceKeepsTheScreenAndTheDecisions) {
    accept = FakeReply::json(QJsonObject{{u"message"_s, u"Proposta já processada"_s}}, 409);
    OrganizacaoCatalogoEnvioAceiteScreen *screen = open();
    choose(screen, 4, u"IGNORAR"_s);
    confirm(screen);
    click(findButton(waitForRoute(u"Confirmar aceite"_s), u"Confirmar"_s));
    QuarvDialogRoute *failed = waitForRoute(u"Falha ao aceitar"_s);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(routeShows(failed, u"Proposta já processada"_s));
    EXPECT_FALSE(screen->isBusy());
    // Item 4 was suggested as a rename, so finding it ignored proves that the failure did not
    // reset the user's choice.
    EXPECT_EQ(screen->decisoes()[3].acao, u"IGNORAR"_s);
    click(findButton(failed, u"Entendi"_s));
    pumpEvents();
    EXPECT_FALSE(result.has_value());
}

TEST_F(AceiteScreenTest, AnEmptyPreviewIsAcceptedWithNoDecisions) {
    service.on(u"GET"_s, u"/api/org/catalogo/envios/31/preview-conflitos"_s, FakeReply::json(QJsonObject{}));
    // A detail without "envio" still loads and counts as a proposal without prices, unlike the
    // text value that fails the load further down.
    detail = FakeReply::json(QJsonObject{});
    OrganizacaoCatalogoEnvioAceiteScreen *screen = open();
    EXPECT_EQ(screen->findChild<QCheckBox *>(), nullptr) << "a proposal without prices shows no switches";
    confirm(screen);
    click(findButton(waitForRoute(u"Confirmar aceite"_s), u"Confirmar"_s));
    ASSERT_NE(waitForRoute(u"Proposta processada"_s), nullptr);
    EXPECT_EQ(sentItems(), QJsonArray{});
    const QJsonObject body = service.lastRequest(u"POST"_s, u"/api/org/catalogo/envios/31/aceitar"_s).json().toObject();
    EXPECT_EQ(body.value(u"gravar_preco_compra"_s), QJsonValue(false));
    EXPECT_EQ(body.value(u"gravar_preco_venda"_s), QJsonValue(false));
}

TEST_F(AceiteScreenTest, AFailedLoadShowsItsTextAndTheProposalCanStillBeRefused) {
    // "envio" is present but is text and not an object, so the load fails with the message for an
    // invalid reply.
    detail = FakeReply::json(QJsonObject{{u"envio"_s, u"texto"_s}});
    OrganizacaoCatalogoEnvioAceiteScreen *screen = open();
    EXPECT_EQ(screen->errorText(), u"Resposta inválida"_s);
    // With nothing loaded there is nothing to accept, so the confirm button is not built while the
    // refuse button stays.
    EXPECT_EQ(screen->findChild<QuarvDialogPrimaryButton *>(u"aceiteConfirmar"_s), nullptr);

    click(screen->findChild<QAbstractButton *>(u"aceiteRecusar"_s));
    QuarvDialogRoute *question = waitForRoute(u"Recusar proposta"_s);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(routeShows(question, u"Nada será gravado no catálogo desta Filial."_s));
    click(findButton(question, u"Cancelar"_s));
    pumpEvents();
    EXPECT_EQ(service.count(u"POST"_s, u"/api/org/catalogo/envios/31/recusar"_s), 0);

    click(screen->findChild<QAbstractButton *>(u"aceiteRecusar"_s));
    click(findButton(waitForRoute(u"Recusar proposta"_s), OrganizacaoCatalogoEnvioAceiteScreen::kRecusar));
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    // A refusal also ends with true: the flag says that a decision was taken, not that the
    // proposal was accepted.
    EXPECT_EQ(result, true);
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/org/catalogo/envios/31/recusar"_s).json(), QJsonValue(QJsonObject{}));
}

TEST_F(AceiteScreenTest, RefusingWhileTheProposalStillLoadsAndARefusedRefusal) {
    // The detail reply is kept back until release() below, which holds the screen in its loading
    // state for the whole refusal.
    service.hold(u"/api/org/catalogo/envios/31"_s);
    service.on(u"POST"_s, u"/api/org/catalogo/envios/31/recusar"_s,
               FakeReply::json(QJsonObject{{u"message"_s, u"Proposta expirada"_s}}, 410));
    // Waiting for the load here could not succeed, because its reply is released only at the end
    // of the test.
    OrganizacaoCatalogoEnvioAceiteScreen *screen = open(/*waitForLoad=*/false);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isLoading());
    click(screen->findChild<QAbstractButton *>(u"aceiteRecusar"_s));
    click(findButton(waitForRoute(u"Recusar proposta"_s), OrganizacaoCatalogoEnvioAceiteScreen::kRecusar));
    QuarvDialogRoute *failed = waitForRoute(u"Falha"_s);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(routeShows(failed, u"Proposta expirada"_s));
    click(findButton(failed, u"Entendi"_s));
    pumpEvents();
    EXPECT_FALSE(result.has_value());
    // Once the refusal has failed, the load that was pending must still be able to finish on the
    // same screen.
    service.release(u"/api/org/catalogo/envios/31"_s);
    EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
}
