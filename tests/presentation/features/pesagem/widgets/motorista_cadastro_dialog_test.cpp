#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"
#include "presentation/widgets/selection/selection_dialog.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kMotoristas = u"/api/pesagem/motoristas"_s;

QJsonObject motoristaJson(qint64 id, const QString &nome, const QJsonObject &extra = {}) {
    QJsonObject row{{"id", id}, {"nome", nome}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        row.insert(it.key(), it.value());
    }
    return row;
}

class MotoristaCadastroDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        host.resize(1100, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    MotoristaCadastroForm *openForm(const QString &title, std::optional<MotoristaItem> existente,
                                    QCoro::Task<std::optional<MotoristaItem>> &task) {
        task = mostrarDialogoCadastroMotorista(&host, std::move(existente));
        QuarvDialogRoute *route = waitForRoute(title);
        return route ? route->findChild<MotoristaCadastroForm *>() : nullptr;
    }

    static void replaceText(QLineEdit *field, const QString &text) {
        clickThroughWindow(field);
        field->selectAll();
        pressKeyThroughWindow(field->window(), Qt::Key_Backspace);
        typeThroughWindow(field->window(), text);
    }

    QWidget host;
};

}  // namespace

TEST_F(MotoristaCadastroDialogTest, ANewDriverNeedsANameAndLeavesEmptyOptionalFieldsOut) {
    service.on(u"POST"_s, kMotoristas, FakeReply::json(QJsonObject{{"motorista", motoristaJson(41, u"Joao Silva"_s)}}, 201));
    QCoro::Task<std::optional<MotoristaItem>> task;
    // An id of 0 is not an edit.
    MotoristaItem semId;
    semId.nome = u"Antigo"_s;
    MotoristaCadastroForm *form = openForm(MotoristaTexts::tituloNovo, semId, task);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->editando());
    ASSERT_TRUE(findButton(form->window(), MotoristaTexts::cadastrar));

    replaceText(form->nomeField(), u"   "_s);
    clickThroughWindow(findButton(form->window(), MotoristaTexts::cadastrar));
    EXPECT_TRUE(waitForSnack(MotoristaTexts::informeNome));
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(service.requestsTo(u"POST"_s, kMotoristas).isEmpty());

    replaceText(form->nomeField(), u" Joao Silva "_s);
    replaceText(form->placaField(), u"  abc-1d23 "_s);
    clickThroughWindow(findButton(form->window(), MotoristaTexts::cadastrar));
    const std::optional<MotoristaItem> stored = runTask(std::move(task));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, 41);
    ASSERT_EQ(service.requestsTo(u"POST"_s, kMotoristas).size(), 1);
    const QJsonObject body = service.requestsTo(u"POST"_s, kMotoristas).first().json().toObject();
    EXPECT_EQ(body.value("nome"_L1).toString(), u"Joao Silva"_s);
    EXPECT_EQ(body.value("placa_veiculo_padrao"_L1).toString(), u"ABC-1D23"_s);
    EXPECT_FALSE(body.contains("telefone"_L1));
    EXPECT_FALSE(body.contains("cpf"_L1));
}

TEST_F(MotoristaCadastroDialogTest, ATapOutsideLeavesTheFormOpenAndCancelGivesNothing) {
    QCoro::Task<std::optional<MotoristaItem>> task;
    ASSERT_TRUE(openForm(MotoristaTexts::tituloNovo, std::nullopt, task));
    const QPointer<QuarvDialogRoute> route = waitForRoute(MotoristaTexts::tituloNovo);
    tapBarrier(route);
    EXPECT_TRUE(stillOpen(route));
    clickThroughWindow(findButton(route, u"Cancelar"_s));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    EXPECT_EQ(service.count(u"POST"_s, kMotoristas), 0);
}

TEST_F(MotoristaCadastroDialogTest, AnEditSendsEveryFieldAndAFailureKeepsTheDialogOpen) {
    MotoristaItem existente;
    existente.id = 7;
    existente.nome = u"Maria"_s;
    existente.telefone = u"(11) 9999-0000"_s;
    existente.cpf = u"123"_s;
    // An answer without a driver stores nothing.
    service.on(u"PATCH"_s, kMotoristas + u"/7"_s, FakeReply::json(QJsonArray{}));
    QCoro::Task<std::optional<MotoristaItem>> task;
    MotoristaCadastroForm *form = openForm(MotoristaTexts::tituloEditar, existente, task);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->telefoneField()->text(), u"(11) 9999-0000"_s);
    replaceText(form->telefoneField(), QString());
    clickThroughWindow(findButton(form->window(), MotoristaTexts::salvar));
    ASSERT_TRUE(waitUntil([&] { return !service.requestsTo(u"PATCH"_s, kMotoristas + u"/7"_s).isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !form->isSaving(); }));
    EXPECT_TRUE(waitForSnack(MotoristaTexts::falhaAtualizar));
    const QJsonObject body = service.requestsTo(u"PATCH"_s, kMotoristas + u"/7"_s).first().json().toObject();
    EXPECT_EQ(body.value("telefone"_L1).toString(u"<none>"_s), u""_s);
    EXPECT_EQ(body.value("cpf"_L1).toString(), u"123"_s);
    ASSERT_TRUE(form->isVisible());

    service.on(u"PATCH"_s, kMotoristas + u"/7"_s,
               FakeReply::json(motoristaJson(7, u"Maria"_s, {{"cpf", "123"}})));
    clickThroughWindow(findButton(form->window(), MotoristaTexts::salvar));
    const std::optional<MotoristaItem> stored = runTask(std::move(task));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, 7);
}

TEST_F(MotoristaCadastroDialogTest, ThePickerLabelsRowsPerScreenAndHandsOverThePickedDriver) {
    MotoristaItem comTudo;
    comTudo.nome = u"Ana"_s;
    comTudo.cpf = u" 111 "_s;
    comTudo.placaVeiculoPadrao = u" ABC1D23 "_s;
    MotoristaItem soNome;
    soNome.nome = u"Bia"_s;
    soNome.cpf = u"  "_s;
    EXPECT_EQ(motoristaRotulo(comTudo, MotoristaPickerConfig::Tela::pesagemVeicular), u"Ana — 111"_s);
    EXPECT_EQ(motoristaRotulo(comTudo, MotoristaPickerConfig::Tela::cargaTab), u"Ana · ABC1D23"_s);
    EXPECT_EQ(motoristaRotulo(soNome, MotoristaPickerConfig::Tela::pesagemVeicular), u"Bia"_s);
    EXPECT_EQ(motoristaRotulo(soNome, MotoristaPickerConfig::Tela::cargaTab), u"Bia"_s);

    service.on(u"GET"_s, kMotoristas,
               FakeReply::json(QJsonObject{{"items", QJsonArray{motoristaJson(3, u"Ana"_s, {{"cpf", "111"}}),
                                                                motoristaJson(0, u"Sem id"_s)}}}));
    std::optional<MotoristaItem> escolhido;
    MotoristaPickerConfig config;
    config.tela = MotoristaPickerConfig::Tela::pesagemVeicular;
    config.aoEscolher = [&escolhido](const MotoristaItem &m) { escolhido = m; };
    auto picking = selecionarMotorista(&host, config);
    QuarvDialogRoute *route = waitForRoute(MotoristaTexts::selecionar);
    ASSERT_TRUE(route);
    EXPECT_EQ(service.requestsTo(u"GET"_s, kMotoristas).first().query.queryItemValue(u"limit"_s), u"500"_s);
    auto *view = route->findChild<SelectionDialogView *>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return !view->isWaiting(); }));
    EXPECT_EQ(view->pageLabels(), QStringList{u"Ana — 111"_s});
    view->choosePageRow(0);
    runTask(std::move(picking));
    ASSERT_TRUE(escolhido);
    EXPECT_EQ(escolhido->id, 3);
}

TEST_F(MotoristaCadastroDialogTest, DeletingTheCurrentDriverFromTheLoadTabForgetsItAndReloadsTheList) {
    QJsonArray rows{motoristaJson(3, u"Ana"_s, {{"placa_veiculo_padrao", "ABC1D23"}}), motoristaJson(4, u"Bia"_s)};
    service.on(u"GET"_s, kMotoristas, [&rows](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{{"items", rows}});
    });
    service.on(u"DELETE"_s, kMotoristas + u"/3"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    int esquecido = 0;
    MotoristaPickerConfig config;
    config.tela = MotoristaPickerConfig::Tela::cargaTab;
    config.motoristaAtualId = [] { return std::optional<qint64>(3); };
    config.aoExcluirAtual = [&esquecido] { ++esquecido; };
    auto picking = selecionarMotorista(&host, config);
    QuarvDialogRoute *route = waitForRoute(MotoristaTexts::selecionar);
    ASSERT_TRUE(route);
    auto *view = route->findChild<SelectionDialogView *>();
    ASSERT_TRUE(view);
    // The load tab reads the list before the dialog opens, with its own limit.
    EXPECT_EQ(service.requestsTo(u"GET"_s, kMotoristas).first().query.queryItemValue(u"limit"_s), u"200"_s);
    EXPECT_EQ(view->pageLabels(), (QStringList{u"Ana · ABC1D23"_s, u"Bia"_s}));
    QList<QToolButton *> menus = route->findChildren<QToolButton *>(u"motoristaAcoes"_s);
    ASSERT_FALSE(menus.isEmpty());
    rows = QJsonArray{motoristaJson(4, u"Bia"_s)};
    menus.first()->menu()->actions().at(1)->trigger();
    QuarvDialogRoute *question = waitForRoute(MotoristaTexts::excluirMensagem(u"Ana"_s));
    ASSERT_TRUE(question);
    clickThroughWindow(findButton(question, MotoristaTexts::excluir));
    ASSERT_TRUE(waitUntil([&] { return view->pageLabels() == QStringList{u"Bia"_s}; }));
    EXPECT_EQ(esquecido, 1);
    EXPECT_EQ(service.requestsTo(u"DELETE"_s, kMotoristas + u"/3"_s).size(), 1);
    closeQuarvDialog(view);
    runTask(std::move(picking));
}
