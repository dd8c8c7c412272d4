/*
 * Checks reading a registration policy from JSON, writing it back out and keeping it in a cache
 * tied to the session. The reading test covers a nested form, with an object for each item, and a
 * flat form with one key per setting. The writing test sends policies through both output forms
 * and back. The cache test works on the shared root AppScope, so it opens its own session first
 * and closes it at the end.
 */
#include "core/state/app_scope.h"
#include "utils/pix/pix_cadastro_policy.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

using PolicyItem = PixCadastroFieldPolicy;

// A literal that fails to parse becomes an empty object, which reads as the defaults, so a
// mistyped row expecting defaults would still pass.
QJsonObject policyJson(const char *json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

TEST(PixCadastroPolicyTest, FromJsonReadsTheNestedAndFlatForms) {
    const PolicyItem def{};
    struct Case {
        const char *name;
        std::optional<QJsonObject> map;
        PixCadastroPolicy expected;
    };
    // Pairs are {aceitarSem, avisar}. A setting not given keeps its default: avisar_foto 1 alone
    // gives {true, true}. A nested endereco hides the flat keys altogether, so {"avisar": true}
    // beside a flat aceitar_sem_endereco of false still gives {true, true}. A nested foto counts
    // once endereco is there too, but not by itself.
    const QList<Case> cases = {
        {"nothing", std::nullopt, PixCadastroPolicy::defaults()},
        {"empty", QJsonObject{}, PixCadastroPolicy::defaults()},
        {"still wrapped in policy", policyJson(R"({"policy": {"aceitar_sem_endereco": false}})"),
         PixCadastroPolicy::defaults()},
        {"flat words and numbers", policyJson(R"({"aceitar_sem_endereco": "não", "avisar_foto": 1})"),
         {.endereco = {false, false}, .foto = {true, true}, .documento = def}},
        {"the first key wins", policyJson(R"({"pix_cad_aceitar_sem_endereco": false, "aceitar_sem_endereco": true})"),
         {.endereco = {false, false}, .foto = def, .documento = def}},
        {"a null first key passes to the next",
         policyJson(R"({"pix_cad_aceitar_sem_endereco": null, "aceitar_sem_endereco": "0", "aceitar_sem_documento": "nao",
                   "avisar_documento": "sim"})"),
         {.endereco = {false, false}, .foto = def, .documento = {false, true}}},
        {"only photo is not a policy", policyJson(R"({"foto": {"aceitar_sem": false}})"), PixCadastroPolicy::defaults()},
        {"nested", policyJson(R"({"endereco": {}, "foto": {"aceitar_sem": "0"}, "documento": {"aceitarSem": false, "avisar": "yes"}})"),
         {.endereco = def, .foto = {false, false}, .documento = {false, true}}},
        {"nested wins over flat", policyJson(R"({"endereco": {"avisar": true}, "aceitar_sem_endereco": false})"),
         {.endereco = {true, true}, .foto = def, .documento = def}},
        {"unknown words are the defaults", policyJson(R"({"aceitar_sem_endereco": "talvez", "avisar_endereco": "talvez"})"),
         PixCadastroPolicy::defaults()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PixCadastroPolicy::fromJson(c.map), c.expected) << c.name;
    }
}

TEST(PixCadastroPolicyTest, TheServiceGetsSixFlatBooleansThatReadBackTheSame) {
    const QJsonObject payload = PixCadastroPolicy::defaults().toApiPayload();
    EXPECT_EQ(payload.keys().size(), 6);
    EXPECT_EQ(payload, policyJson(R"({"aceitar_sem_endereco": true, "avisar_endereco": false, "aceitar_sem_foto": true,
                                 "avisar_foto": false, "aceitar_sem_doc": true, "avisar_doc": false})"));
    // All three items differ from the default pair {true, false}, so a key lost on the way shows
    // up. The payload shortens the document keys to aceitar_sem_doc and avisar_doc, which fromJson
    // must therefore accept beside the longer aceitar_sem_documento.
    const PixCadastroPolicy mixed{.endereco = {false, true}, .foto = {true, true}, .documento = {false, false}};
    EXPECT_EQ(PixCadastroPolicy::fromJson(mixed.toApiPayload()), mixed);
    EXPECT_EQ(PixCadastroPolicy::fromJson(mixed.toJson()), mixed);
}

TEST(PixCadastroPolicyTest, TheCacheHoldsOnlyAReadPolicyAndBelongsToTheSession) {
    AppScope &root = AppScope::root();
    // A new session starts with nothing loaded, whatever earlier tests in the process stored.
    root.beginSession();
    EXPECT_FALSE(PixCadastroPolicyCache::isLoaded());
    // The defaults stand in while nothing is loaded, so only isLoaded tells them from a policy
    // that was really read.
    EXPECT_EQ(PixCadastroPolicyCache::cached(), PixCadastroPolicy::defaults());
    const PixCadastroPolicy strict{.endereco = {false, false}, .foto = {}, .documento = {}};
    PixCadastroPolicyCache::store(strict);
    EXPECT_EQ(PixCadastroPolicyCache::lastKnown(), strict);
    root.renewSession();
    EXPECT_FALSE(PixCadastroPolicyCache::isLoaded()) << "another unit reads its tenant's policy again";
    root.endSession();
}
