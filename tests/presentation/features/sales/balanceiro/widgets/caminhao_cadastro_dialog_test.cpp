/*
 * Exercises the truck registration form through real window clicks and keystrokes, with a fake
 * service answering its requests. Each test opens the form as a coroutine task, works on the
 * fields and finally runs the task to read its result: the stored truck, or nothing when the form
 * was closed. The recorded requests show whether a truck was looked up, created or neither. The
 * last test follows a longer chain, from a failed plate lookup through the choice of brand and
 * model back to the filled form.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/sales/balanceiro/widgets/caminhao_cadastro_dialog.h"
#include "presentation/widgets/selection/selection_dialog.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kCaminhoes = u"/api/balanceiro/caminhoes"_s;

class CaminhaoCadastroDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base setup merely returns from that function, so this wrapper
        // is what stops the present one as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        host.resize(1100, 900);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The task goes out through the parameter because the return value is the form. The caller
    // keeps it and passes it to runTask once the form has been dealt with. Gives nullptr when the
    // dialog never appears, so callers assert on the result first.
    CaminhaoCadastroForm *openNew(QCoro::Task<std::optional<QJsonObject>> &task) {
        task = mostrarDialogoCadastroCaminhao(&host, std::nullopt);
        QuarvDialogRoute *route = waitForRoute(CaminhaoTexts::tituloNovo);
        return route ? route->findChild<CaminhaoCadastroForm *>() : nullptr;
    }

    // Keys are sent to the window, not to the field, so the click must come first to give the
    // field focus. Text already there is kept: typing "23" after "ABC1D" gives ABC1D23.
    static void typeInto(QLineEdit *field, const QString &text) {
        clickThroughWindow(field);
        typeThroughWindow(field->window(), text);
    }

    // Sets the answer to the search for registered plates. An empty array means the plate is
    // unknown, which lets the form go on to create the truck.
    void listTrucks(QJsonArray rows) {
        service.on(u"GET"_s, kCaminhoes, FakeReply::json(QJsonObject{{"items", rows}}));
    }

    QWidget host;
};

}  // namespace

TEST_F(CaminhaoCadastroDialogTest, ATapOutsideClosesTheFormWithNothing) {
    QCoro::Task<std::optional<QJsonObject>> task;
    ASSERT_TRUE(openNew(task));
    tapBarrier(waitForRoute(CaminhaoTexts::tituloNovo));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    EXPECT_EQ(service.count(u"POST"_s, kCaminhoes), 0);
}

TEST_F(CaminhaoCadastroDialogTest, APlateAlreadyRegisteredIsTakenWithoutCreatingAnother) {
    // The stored plate has no hyphen, while the one typed below does, so the match depends on the
    // form removing it for the search.
    listTrucks(QJsonArray{QJsonObject{{"id", 9}, {"placa", "ABC1D23"}, {"marca", "Volvo"}}});
    QCoro::Task<std::optional<QJsonObject>> task;
    CaminhaoCadastroForm *form = openNew(task);
    ASSERT_TRUE(form);
    // Only letters, digits and the hyphen, capitalised, at most 8.
    typeInto(form->placaField(), u"abc-1d2.3 45"_s);
    // The dot and the space drop out, leaving ABC-1D2345 once capitalised, and the limit of 8 cuts
    // that to ABC-1D23.
    EXPECT_EQ(form->placaField()->text(), u"ABC-1D23"_s);
    clickThroughWindow(findButton(form->window(), CaminhaoTexts::cadastrar));
    const std::optional<QJsonObject> stored = runTask(std::move(task));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("id"_L1).toInt(), 9);
    EXPECT_TRUE(service.requestsTo(u"POST"_s, kCaminhoes).isEmpty());
    // The hyphen stays in the field but not in the query: ABC-1D23 is searched as ABC1D23.
    EXPECT_EQ(service.requestsTo(u"GET"_s, kCaminhoes).first().query.queryItemValue(u"q"_s), u"ABC1D23"_s);
}

TEST_F(CaminhaoCadastroDialogTest, AClientsTruckNeedsItsOwnerAndTheValuesAreReadAsTyped) {
    listTrucks({});
    service.on(u"POST"_s, kCaminhoes,
               FakeReply::json(QJsonObject{{"item", QJsonObject{{"id", 31}, {"placa", "XYZ9A88"}}}}, 201));
    QCoro::Task<std::optional<QJsonObject>> task;
    CaminhaoCadastroForm *form = openNew(task);
    ASSERT_TRUE(form);
    typeInto(form->placaField(), u"xyz9a88"_s);
    // Index 1 makes the truck a client's, which reveals the row for the client's name. Index 0 is
    // the company.
    form->proprietarioField()->setCurrentIndex(1);
    EXPECT_TRUE(form->clienteRow()->isVisible());
    clickThroughWindow(findButton(form->window(), CaminhaoTexts::cadastrar));
    EXPECT_TRUE(waitForSnack(CaminhaoTexts::informeCliente));
    // The missing client is noticed before the plate is searched, so a refused form costs no
    // request.
    EXPECT_TRUE(service.requestsTo(u"GET"_s, kCaminhoes).isEmpty());

    typeInto(form->clienteField(), u"Ana"_s);
    // Back to the company: the typed owner is not sent.
    form->proprietarioField()->setCurrentIndex(0);
    EXPECT_FALSE(form->clienteRow()->isVisible());
    // The decimal comma is accepted, so "12,5" must arrive as the number 12.5.
    typeInto(form->capacidadeField(), u"12,5"_s);
    // A year that is not a number does not block the form; the key "ano" is simply left out of the
    // body.
    typeInto(form->anoField(), u"novo"_s);
    clickThroughWindow(findButton(form->window(), CaminhaoTexts::cadastrar));
    const std::optional<QJsonObject> stored = runTask(std::move(task));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("id"_L1).toInt(), 31);
    ASSERT_EQ(service.requestsTo(u"POST"_s, kCaminhoes).size(), 1);
    const QJsonObject body = service.requestsTo(u"POST"_s, kCaminhoes).first().json().toObject();
    EXPECT_EQ(body.value("placa"_L1).toString(), u"XYZ9A88"_s);
    EXPECT_EQ(body.value("proprietario_tipo"_L1).toString(), u"EMPRESA"_s);
    // Passes when the key is absent and also when it is sent empty; what must not arrive is the
    // name "Ana" typed earlier.
    EXPECT_FALSE(body.contains("cliente_nome"_L1) && !body.value("cliente_nome"_L1).toString().isEmpty());
    EXPECT_DOUBLE_EQ(body.value("capacidade_kg"_L1).toDouble(), 12.5);
    EXPECT_FALSE(body.contains("ano"_L1));
}

TEST_F(CaminhaoCadastroDialogTest, TheLookupAsksForAWholePlateAndAFipeHintOpensTheFipeChoice) {
    listTrucks({});
    // The lookup fails with 422, but the flag in its body makes the form offer the choice by brand
    // and model instead of stopping at the message.
    service.on(u"GET"_s, u"/api/balanceiro/veiculos/consulta-placa/ABC1D23"_s,
               FakeReply::json(QJsonObject{{"message", "Consulta indisponível"}, {"fipe_sugerida", true}}, 422));
    service.on(u"GET"_s, u"/api/balanceiro/veiculos/fipe/marcas"_s,
               FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"codigo", "1"}, {"nome", "VOLVO"}}}}}));
    service.on(u"GET"_s, u"/api/balanceiro/veiculos/fipe/marcas/1/modelos"_s,
               FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"codigo", "7"}, {"nome", "FH 540"}}}}}));
    // With no years to offer, the chain ends after the model and the year field stays empty.
    service.on(u"GET"_s, u"/api/balanceiro/veiculos/fipe/marcas/1/modelos/7/anos"_s,
               FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    QCoro::Task<std::optional<QJsonObject>> task;
    CaminhaoCadastroForm *form = openNew(task);
    ASSERT_TRUE(form);
    typeInto(form->placaField(), u"ABC1D"_s);
    clickThroughWindow(form->buscarButton());
    EXPECT_TRUE(waitForSnack(CaminhaoTexts::informePlaca));
    // Leaves time for a wrongly sent lookup to be recorded; checking at once could pass before the
    // request had gone out.
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(service.requestsTo(u"/api/balanceiro/veiculos/consulta-placa/ABC1D"_s).isEmpty());

    typeInto(form->placaField(), u"23"_s);
    clickThroughWindow(form->buscarButton());
    QuarvDialogRoute *fipe = waitForRoute(CaminhaoTexts::fipeTexto);
    ASSERT_TRUE(fipe);
    // The search counts as running for the whole chain of dialogs, not just for the first request,
    // so the button keeps its busy text while the question is open.
    EXPECT_TRUE(form->isSearching());
    EXPECT_EQ(form->buscarButton()->text(), CaminhaoTexts::buscando);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, u"Consulta indisponível"_s);
    clickThroughWindow(findButton(fipe, CaminhaoTexts::fipeCaminhoes));

    QuarvDialogRoute *marcas = waitForRoute(CaminhaoTexts::fipeMarca);
    ASSERT_TRUE(marcas);
    auto *marcaView = marcas->findChild<SelectionDialogView *>();
    // The rows come from a request, so a row can be chosen once the list has stopped waiting. The
    // model list below needs the same wait.
    ASSERT_TRUE(waitUntil([&] { return !marcaView->isWaiting(); }));
    marcaView->choosePageRow(0);
    QuarvDialogRoute *modelos = waitForRoute(CaminhaoTexts::fipeModelo(u"VOLVO"_s));
    ASSERT_TRUE(modelos);
    auto *modeloView = modelos->findChild<SelectionDialogView *>();
    ASSERT_TRUE(waitUntil([&] { return !modeloView->isWaiting(); }));
    modeloView->choosePageRow(0);
    // The fields are read after the search has ended, since the model's choice is still followed
    // by the request for years.
    ASSERT_TRUE(waitUntil([&] { return !form->isSearching(); }));
    EXPECT_EQ(form->marcaField()->text(), u"VOLVO"_s);
    EXPECT_EQ(form->modeloField()->text(), u"FH 540"_s);
    EXPECT_EQ(form->tipoVeiculoField()->text(), u"Caminhão"_s);
    // The description is joined from brand and model: "VOLVO" and "FH 540" give "VOLVO FH 540".
    EXPECT_EQ(form->descricaoField()->text(), u"VOLVO FH 540"_s);
    EXPECT_TRUE(form->anoField()->text().isEmpty());
    closeQuarvDialog(form);
    // Closing gives nothing even though the fields are filled, as the truck was not submitted.
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}
