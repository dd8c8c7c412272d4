/*
 * Exercises the organisation and unit records, then the preferences that keep them between runs.
 * Login JSON is parsed into a context holding the units, the current unit and some flags, and
 * saving writes it as one JSON text beside separate keys for the consolidated flag, the current
 * tenant and the home tenant. Reading goes to the cached context first, then to the stored text,
 * and the flag and tenant queries fall back to the separate keys. The tests share the process-wide
 * preference store and some check that keys are absent, so they count on starting without keys
 * left by an earlier test.
 */
#include "test_environment.h"

#include "core/storage/key_value_preferences.h"
#include "domain/entities/organizacao_unidade.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Malformed text, or JSON that is not an object, comes back as an empty object, so a typo in a
// literal would quietly test the same input as {}.
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

KeyValuePreferences &prefs() { return KeyValuePreferences::instance(); }

class OrganizacaoTest : public ::testing::Test {};

// Mixes the accepted forms on purpose: snake_case with a numeric id, camelCase with the id as
// text, and an entry that is not an object and has to be dropped. The current unit is the second
// one, tenant 12, so a reader that just took the first unit would be noticed.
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

// ---- records ----------------------------------------------------------------

TEST_F(OrganizacaoTest, UnitIsReadWithBothKeyFormsAndItsDefaults) {
    // The expected unit is filled by position: tenant id, client code, unit type, unit name.
    struct Case {
        const char *json;
        OrganizacaoUnidade expected;
    };
    // A missing client code is derived as 1000 plus the tenant id, so 7 gives "1007" and " 12 "
    // gives "1012" after trimming. Tenant 0 is kept but gets no code, while "doze" and 4.5 count
    // as no id. A null under the snake_case key lets the camelCase key answer, a blank code counts
    // as missing, and the number 2001 becomes the text "2001".
    const std::vector<Case> cases = {
        {R"({})", {std::nullopt, std::nullopt, "MATRIZ", "Unidade"}},
        {R"({"tenant_id": 7})", {7, QString("1007"), "MATRIZ", "Unidade"}},
        {R"({"tenant_id": " 12 "})", {12, QString("1012"), "MATRIZ", "Unidade"}},
        {R"({"tenant_id": 0})", {0, std::nullopt, "MATRIZ", "Unidade"}},
        {R"({"tenant_id": "doze"})", {std::nullopt, std::nullopt, "MATRIZ", "Unidade"}},
        {R"({"tenant_id": 4.5})", {std::nullopt, std::nullopt, "MATRIZ", "Unidade"}},
        {R"({"tenant_id": null, "tenantId": 9, "codigoCliente": "  "})", {9, QString("1009"), "MATRIZ", "Unidade"}},
        {R"({"tenant_id": 9, "codigo_cliente": 2001})", {9, QString("2001"), "MATRIZ", "Unidade"}},
        {R"({"tipo_unidade": " filial ", "nome_unidade": "  Norte "})", {std::nullopt, std::nullopt, "FILIAL", "Norte"}},
        {R"({"tipo_unidade": null, "tipoUnidade": "Filial"})", {std::nullopt, std::nullopt, "FILIAL", "Unidade"}},
    };
    for (const auto &c : cases) {
        // Adds the input JSON to a failure message, since the rows share the same assertion.
        SCOPED_TRACE(c.json);
        EXPECT_EQ(OrganizacaoUnidade::fromJson(parse(c.json)), c.expected);
    }
    // The type was given in lower case, so this also relies on the reader turning it into upper
    // case.
    EXPECT_TRUE(OrganizacaoUnidade::fromJson(parse(R"({"tipo_unidade": "filial"})")).isFilial());
    EXPECT_TRUE(OrganizacaoUnidade::fromJson(parse(R"({})")).isMatriz());
    // The written form carries the derived code and the defaults, not just the one key that was
    // read.
    EXPECT_EQ(OrganizacaoUnidade::fromJson(parse(R"({"tenant_id": 5})")).toJson(),
              parse(R"({"tenant_id": 5, "codigo_cliente": "1005", "tipo_unidade": "MATRIZ", "nome_unidade": "Unidade"})"));
}

TEST_F(OrganizacaoTest, ContextIsReadFromALoginAnswerAndSurvivesItsStoredForm) {
    const OrganizacaoContexto ctx = OrganizacaoContexto::fromJson(parse(kTwoUnits));
    EXPECT_EQ(ctx.organizacaoId, 3);
    EXPECT_EQ(ctx.organizacaoNome, QString("Grupo Sucata"));
    // Fatal, because the lines below index both units. The third array entry is the plain string
    // and must not count.
    ASSERT_EQ(ctx.unidades.size(), 2);
    EXPECT_EQ(ctx.unidades[0].nomeUnidade, "Matriz Centro");
    EXPECT_EQ(ctx.unidades[1].tenantId, 12);
    EXPECT_EQ(ctx.unidades[1].codigoCliente, QString("1012"));
    EXPECT_TRUE(ctx.unidades[1].isFilial());
    EXPECT_EQ(ctx.unidadeAtual.codigoCliente, QString("1012"));
    // Being allowed to use the consolidated view does not switch it on.
    EXPECT_FALSE(ctx.modoConsolidado);
    EXPECT_TRUE(ctx.podeConsolidado);
    EXPECT_EQ(ctx.papelEscopo, "ADMIN_ORG");

    const QJsonObject stored = ctx.toJson();
    // QJsonObject returns its keys sorted, so this list has to stay in alphabetical order. The
    // nested "organizacao" object of the answer has become two flat keys.
    EXPECT_EQ(stored.keys(), (QStringList{"modo_consolidado", "organizacao_id", "organizacao_nome", "papel_escopo",
                                          "pode_consolidado", "unidade_atual", "unidades"}));
    // The reader therefore has to accept the flat keys as well as the nested object, or the id and
    // name would be lost here.
    EXPECT_EQ(OrganizacaoContexto::fromJson(stored), ctx);

    // A missing name must still be missing after the round trip, not turn into an empty string.
    const OrganizacaoContexto bare = OrganizacaoContexto::fromJson(parse(R"({"organizacao_id": "8"})"));
    EXPECT_EQ(bare.organizacaoId, 8);
    EXPECT_FALSE(bare.organizacaoNome.has_value());
    EXPECT_EQ(OrganizacaoContexto::fromJson(bare.toJson()), bare);
}

TEST_F(OrganizacaoTest, CurrentUnitAndFlagsWhenTheAnswerLeavesThemOut) {
    struct Case {
        const char *json;
        QString tipo;
        QString nome;
        std::optional<qint64> tenant;
        bool consolidado;
        bool seletor;
    };
    // The consolidated flag counts only as a real JSON boolean: the text "true" and the number 1
    // leave it off. When it is on, the current unit is a stand-alone one without tenant, even if
    // unit 5 is listed. Otherwise the first listed unit replaces a current unit that is absent or
    // not an object. With no units the name is "Matriz", while "Unidade" comes from a listed unit
    // without a name. The selector shows for consolidated mode, for two units, or for one unit
    // with the consolidated permission.
    const std::vector<Case> cases = {
        {R"({})", "MATRIZ", "Matriz", std::nullopt, false, false},
        {R"({"modo_consolidado": "true", "unidades": [{"tenant_id": 5}]})", "MATRIZ", "Unidade", 5, false, false},
        {R"({"modo_consolidado": 1})", "MATRIZ", "Matriz", std::nullopt, false, false},
        {R"({"consolidado": true, "unidades": [{"tenant_id": 5}]})", "CONSOLIDADO", "Visão consolidada", std::nullopt,
         true, true},
        {R"({"modoConsolidado": true})", "CONSOLIDADO", "Visão consolidada", std::nullopt, true, true},
        {R"({"unidades": [{"tenant_id": 5}, {"tenant_id": 6}]})", "MATRIZ", "Unidade", 5, false, true},
        {R"({"unidades": [{"tenant_id": 5}], "podeConsolidado": true})", "MATRIZ", "Unidade", 5, false, true},
        {R"({"unidade_atual": "x", "unidades": [{"tenant_id": 6, "tipo_unidade": "FILIAL"}]})", "FILIAL", "Unidade", 6,
         false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const auto ctx = OrganizacaoContexto::fromJson(parse(c.json));
        EXPECT_EQ(ctx.unidadeAtual.tipoUnidade, c.tipo);
        EXPECT_EQ(ctx.unidadeAtual.nomeUnidade, c.nome);
        EXPECT_EQ(ctx.unidadeAtual.tenantId, c.tenant);
        EXPECT_EQ(ctx.modoConsolidado, c.consolidado);
        EXPECT_EQ(ctx.mostraSeletor(), c.seletor);
        // The access helper has to agree with the context's own answer in these rows.
        EXPECT_EQ(OrgFiliaisAccess::shouldShowSelector(ctx), c.seletor);
        EXPECT_EQ(ctx.papelEscopo, "USUARIO_TENANT");
    }
    // Having no context at all hides the selector.
    EXPECT_FALSE(OrgFiliaisAccess::shouldShowSelector(std::nullopt));
}

TEST_F(OrganizacaoTest, EmptyHomeAndSelectorPermission) {
    // A known tenant gives a list holding just the current unit, and one unit is not enough for
    // the selector.
    const auto home = OrganizacaoContexto::emptyHome(QString("1005"), 5);
    EXPECT_EQ(home.unidadeAtual, (OrganizacaoUnidade{5, QString("1005"), "MATRIZ", "Matriz"}));
    EXPECT_EQ(home.unidades, QList<OrganizacaoUnidade>{home.unidadeAtual});
    EXPECT_FALSE(home.mostraSeletor());
    // Without a tenant id the unit is not listed, so the list stays empty.
    EXPECT_TRUE(OrganizacaoContexto::emptyHome(std::nullopt, std::nullopt).unidades.isEmpty());

    const auto multi = OrganizacaoContexto::fromJson(parse(kTwoUnits));
    QStringList asked;
    // Records the permission codes it is asked about, so the test can check the code and not just
    // the result.
    const auto grants = [&asked](const QString &code) {
        asked << code;
        return true;
    };
    EXPECT_TRUE(OrgFiliaisAccess::canSeeUnidadeSelector(multi, grants));
    EXPECT_EQ(asked, QStringList{"org.trocar_unidade"});
    // Both conditions are needed: here the context qualifies but the permission is refused, and
    // below the permission is granted but there is a single unit.
    EXPECT_FALSE(OrgFiliaisAccess::canSeeUnidadeSelector(multi, [](const QString &) { return false; }));
    EXPECT_FALSE(OrgFiliaisAccess::canSeeUnidadeSelector(home, grants));
}

// ---- store --------------------------------------------------------------------

TEST_F(OrganizacaoTest, LoginAnswerWithoutOrganisationKeysIsStoredAsASingleHeadOffice) {
    // Plants a tenant id from an earlier login, which the save has to remove because the new
    // context has none.
    prefs().setInt("org_unidade_atual_tenant_id_v1", 4);
    OrganizacaoUnidadePreferences::saveFromLoginPayload(parse(R"({"token": "abc", "user": {"id": 1}})"));

    const auto ctx = OrganizacaoUnidadePreferences::load();
    ASSERT_TRUE(ctx.has_value());
    EXPECT_EQ(ctx->unidadeAtual, OrganizacaoUnidade::matrizPadrao());
    EXPECT_TRUE(ctx->unidades.isEmpty());
    EXPECT_FALSE(ctx->mostraSeletor());
    EXPECT_TRUE(prefs().contains("org_unidade_contexto_v1"));
    EXPECT_EQ(prefs().getBool("org_modo_consolidado_v1"), false);
    // A tenant that is not known is stored as an absent key, not as zero.
    EXPECT_FALSE(prefs().contains("org_unidade_atual_tenant_id_v1"));
    EXPECT_FALSE(prefs().contains("org_home_tenant_id_v1"));
}

TEST_F(OrganizacaoTest, LoginAnswerStoresTheCurrentUnitAsHome) {
    OrganizacaoUnidadePreferences::saveFromLoginPayload(parse(kTwoUnits));
    EXPECT_EQ(prefs().getInt("org_unidade_atual_tenant_id_v1"), 12);
    // Home is taken from the current unit, 12, and not from the first listed unit, 5.
    EXPECT_EQ(prefs().getInt("org_home_tenant_id_v1"), 12);
    EXPECT_EQ(OrganizacaoUnidadePreferences::homeTenantId(), 12);
    EXPECT_EQ(OrganizacaoUnidadePreferences::unidadeAtualTenantId(), 12);
    EXPECT_FALSE(OrganizacaoUnidadePreferences::isConsolidado());

    // A new run reads the same context back from the stored text.
    const auto before = OrganizacaoUnidadePreferences::load();
    // Without this step the load could be answered from the cache and the stored text would not be
    // parsed.
    restartApplicationState();
    EXPECT_EQ(OrganizacaoUnidadePreferences::load(), before);

    // Saving without a home tenant id keeps the stored one.
    OrganizacaoUnidadePreferences::saveContexto(OrganizacaoContexto::emptyHome(QString("1005"), 5), std::nullopt);
    EXPECT_EQ(OrganizacaoUnidadePreferences::homeTenantId(), 12);
    // The current tenant moves to 5 while home stays at 12, so the two ids are kept independently.
    EXPECT_EQ(OrganizacaoUnidadePreferences::unidadeAtualTenantId(), 5);
    // Zero is treated like a missing home id and does not overwrite the 12.
    OrganizacaoUnidadePreferences::saveContexto(OrganizacaoContexto::emptyHome(QString("1005"), 5), 0);
    EXPECT_EQ(OrganizacaoUnidadePreferences::homeTenantId(), 12);
}

TEST_F(OrganizacaoTest, ConsolidatedViewHasNoCurrentTenant) {
    OrganizacaoUnidadePreferences::saveFromLoginPayload(
        parse(R"({"modo_consolidado": true, "unidades": [{"tenant_id": 5}, {"tenant_id": 6}]})"));
    EXPECT_TRUE(OrganizacaoUnidadePreferences::isConsolidado());
    // Units 5 and 6 are listed, but neither stands in as the current tenant while the view is
    // consolidated.
    EXPECT_FALSE(OrganizacaoUnidadePreferences::unidadeAtualTenantId().has_value());
    EXPECT_EQ(OrganizacaoUnidadePreferences::load()->unidadeAtual.nomeUnidade, "Visão consolidada");
    EXPECT_FALSE(prefs().contains("org_unidade_atual_tenant_id_v1"));
    // The home id comes from the current unit at login, so with no current tenant there is nothing
    // to write.
    EXPECT_FALSE(prefs().contains("org_home_tenant_id_v1"));
}

TEST_F(OrganizacaoTest, UnreadableStoredTextFallsBackToTheSeparateKeys) {
    // An empty optional means the separate key is not written for that row.
    struct Case {
        QString stored;
        std::optional<bool> consolidado;
        std::optional<qint64> tenant;
        bool expectConsolidado;
        std::optional<qint64> expectTenant;
    };
    // The rows cover broken JSON, valid JSON that is not an object, blanks and an empty string. In
    // the first one the consolidated flag wins over the stored tenant 7, so no tenant is answered.
    // With the flag false, 7 and 9 are answered as stored, and with neither key the answers are
    // false and no tenant.
    const std::vector<Case> cases = {
        {"{not json", true, 7, true, std::nullopt},
        {"[1, 2]", false, 7, false, 7},
        {"   ", std::nullopt, std::nullopt, false, std::nullopt},
        {"", false, 9, false, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Drops the cache and the keys of the previous row. The third row writes neither key and
        // would otherwise still see the false and 7 of the second.
        OrganizacaoUnidadePreferences::clear();
        prefs().setString("org_unidade_contexto_v1", c.stored);
        if (c.consolidado) {
            prefs().setBool("org_modo_consolidado_v1", *c.consolidado);
        }
        if (c.tenant) {
            prefs().setInt("org_unidade_atual_tenant_id_v1", *c.tenant);
        }
        // The unreadable text must not leave a cached context behind, or the queries below would
        // answer from it instead of the separate keys.
        EXPECT_FALSE(OrganizacaoUnidadePreferences::load().has_value());
        EXPECT_FALSE(OrganizacaoUnidadePreferences::cachedContexto().has_value());
        EXPECT_EQ(OrganizacaoUnidadePreferences::isConsolidado(), c.expectConsolidado);
        EXPECT_EQ(OrganizacaoUnidadePreferences::unidadeAtualTenantId(), c.expectTenant);
    }
}

TEST_F(OrganizacaoTest, CurrentUnitWithoutTenantFallsBackToTheStoredTenantKey) {
    // Leaves a readable context whose unit has no tenant, unlike the unreadable texts above.
    OrganizacaoUnidadePreferences::saveContexto(OrganizacaoContexto::emptyHome(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_FALSE(OrganizacaoUnidadePreferences::unidadeAtualTenantId().has_value());
    // Written directly to the store, so the saved context still has no tenant and the 8 can come
    // only from this key.
    prefs().setInt("org_unidade_atual_tenant_id_v1", 8);
    EXPECT_EQ(OrganizacaoUnidadePreferences::unidadeAtualTenantId(), 8);
}

TEST_F(OrganizacaoTest, ClearForgetsTheContextAndItsKeys) {
    OrganizacaoUnidadePreferences::saveFromLoginPayload(parse(kTwoUnits));
    // A foreign key shows that clearing removes its own keys and does not empty the whole store.
    prefs().setString("other_key", "kept");
    OrganizacaoUnidadePreferences::clear();
    EXPECT_FALSE(OrganizacaoUnidadePreferences::cachedContexto().has_value());
    EXPECT_FALSE(OrganizacaoUnidadePreferences::load().has_value());
    // Comparing the full key list also catches a separate key that clearing forgot.
    EXPECT_EQ(prefs().keys(), QStringList{"other_key"});
    EXPECT_FALSE(OrganizacaoUnidadePreferences::homeTenantId().has_value());
}

TEST_F(OrganizacaoTest, SavedContextIsCachedAtOnce) {
    OrganizacaoUnidadePreferences::saveFromLoginPayload(parse(kTwoUnits));
    // The cache answers even when the stored text is gone.
    prefs().remove("org_unidade_contexto_v1");
    // Fatal, because the next line dereferences the loaded context.
    ASSERT_TRUE(OrganizacaoUnidadePreferences::load().has_value());
    EXPECT_EQ(OrganizacaoUnidadePreferences::load()->organizacaoId, 3);
}
