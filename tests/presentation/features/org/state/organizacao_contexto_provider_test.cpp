// The organisation context's controller starts from the stored context.
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "domain/entities/organizacao_unidade.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Text that fails to parse gives a null document, and object() on that is an empty object, so a
// typo in a literal shows up as missing fields.
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

class OrganizacaoContextoControllerTest : public ::testing::Test {};

// The units mix spellings on purpose: a numeric tenant_id, a camelCase tenantId given as the text
// "12", and an element that is no object at all. The current unit is tenant 12, a lower-case
// "filial".
const char *kTwoUnits = R"({
    "organizacao": {"id": 3, "nome": "Grupo Sucata"},
    "unidades": [
        {"tenant_id": 5, "tipo_unidade": "MATRIZ", "nome_unidade": " Matriz Centro "},
        {"tenantId": "12", "tipoUnidade": "filial", "nomeUnidade": "Filial Norte"},
        "not a unit"
    ],
    "unidade_atual": {"tenant_id": 12, "codigo_cliente": " 1012 ", "tipo_unidade": "filial", "nome_unidade": "Filial Norte"},
    "pode_consolidado": true,
    "papel_escopo": "ADMIN_ORG"
})";

}  // namespace

TEST_F(OrganizacaoContextoControllerTest, ControllerStartsFromTheStoreAndDerivesTheBranchFlag) {
    // This first lookup has to come before the save, because the next step needs a controller that
    // was created while nothing was stored.
    EXPECT_FALSE(AppScope::root().get<OrganizacaoContextoController>().state().has_value());
    EXPECT_FALSE(AppScope::root().get<OrganizacaoContextoController>().filialOperationalSkinActive());

    // A login does not update a controller that already exists.
    OrganizacaoUnidadePreferences::saveFromLoginPayload(parse(kTwoUnits));
    EXPECT_FALSE(AppScope::root().get<OrganizacaoContextoController>().state().has_value());

    // A new one starts from the stored context (read back from the stored text).
    restartApplicationState();
    auto &controller = AppScope::root().get<OrganizacaoContextoController>();
    ASSERT_TRUE(controller.state().has_value());
    EXPECT_EQ(controller.state()->unidadeAtual.tenantId, 12);
    EXPECT_TRUE(controller.filialOperationalSkinActive());

    QSignalSpy spy(&controller, &NotifierBase::changed);
    // The unit here is a branch, yet consolidado is true and the flag stays off, so the unit type
    // alone does not decide it.
    controller.setState(OrganizacaoContexto::fromJson(parse(R"({"consolidado": true, "unidade_atual": {"tipo_unidade": "FILIAL"}})")));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(controller.filialOperationalSkinActive());
    controller.setState(OrganizacaoContexto::emptyHome(QString("1005"), 5));
    EXPECT_FALSE(controller.filialOperationalSkinActive());
    controller.setState(std::nullopt);
    EXPECT_FALSE(controller.filialOperationalSkinActive());
    // The spy is not cleared in between: one signal for each of the three setState calls, the one
    // that empties the state included.
    EXPECT_EQ(spy.count(), 3);
}
