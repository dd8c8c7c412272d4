/*
 * Checks the two texts the hub derives from service replies, the status line and the schema
 * warning, including absent replies and values of the wrong kind.
 */
#include "presentation/features/fiscal/state/nfe_hub_rules.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace Qt::StringLiterals;

TEST(NfeHubRulesTest, StatusLineFollowsOkSefazAndMock) {
    struct Case {
        std::optional<QJsonObject> status;
        QString text;
    };
    // Only the boolean true counts: mock as the text "true" reads as false, and ok as 1 means
    // unavailable. ok is decided first, so sefaz set to true does not help when ok is false. With
    // both true, the line names SEFAZ and leaves the mock flag out.
    for (const Case &c : {
             Case{QJsonObject{{"ok", true}, {"sefaz", false}, {"mock", true}}, u"API fiscal DEV ativa (mock=true, SEFAZ=off)"_s},
             Case{QJsonObject{{"ok", true}}, u"API fiscal DEV ativa (mock=false, SEFAZ=off)"_s},
             Case{QJsonObject{{"ok", true}, {"mock", "true"}}, u"API fiscal DEV ativa (mock=false, SEFAZ=off)"_s},
             Case{QJsonObject{{"ok", true}, {"sefaz", true}}, u"API fiscal DEV — SEFAZ homologacao tpAmb=2 (sem producao)"_s},
             Case{QJsonObject{{"ok", false}, {"sefaz", true}}, u"API fiscal indisponivel ou desligada"_s},
             Case{QJsonObject{{"ok", 1}}, u"API fiscal indisponivel ou desligada"_s},
             Case{std::nullopt, u"API fiscal indisponivel ou desligada"_s},
         }) {
        EXPECT_EQ(nfeHubStatusText(c.status), c.text);
    }
}

TEST(NfeHubRulesTest, SchemaWarningOnlyForTheMarker) {
    EXPECT_EQ(nfeHubSchemaWarning(QJsonObject{{"_error", "schema_pendente"}}),
              u"Schema pendente: execute migration_nfe_fase1_config.sql no tenant."_s);
    // No reply and an ordinary issuer both give an empty result, so there is no warning to show.
    EXPECT_FALSE(nfeHubSchemaWarning(std::nullopt));
    EXPECT_FALSE(nfeHubSchemaWarning(QJsonObject{{"cnpj", "1"}}));
}

}  // namespace
}  // namespace qv
