/*
 * Checks the rules behind registering, editing, listing and deleting dumpsters. A form is built
 * either with defaults or from a service row, and then turned into a variant holding either the
 * data to send or a message that refuses it. The typed tare passes through one reader on both
 * paths. A dumpster in allocation has its status locked, which the form carries along so that the
 * edit leaves the status out. Cards, questions and failure messages are compared as exact text.
 */
#include "presentation/features/sales/cacambas/state/cacambas_registry_rules.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qv::cacambas {
namespace {

using namespace Qt::StringLiterals;

// Broken JSON becomes an empty object, which the status rules would read as an unlocked, available
// dumpster.
QJsonObject rowFromJson(const char *json) { return QJsonDocument::fromJson(json).object(); }

// Two results are needed because a blank field is valid and yet has no value. A dot followed by
// three digits marks thousands, so "1.200" is 1200 while "12.5" is 12.5; a comma is the decimal
// mark, so "0,125" is 0.125. Signs, exponents, a second comma and a fourth decimal are refused.
TEST(CacambasRegistryRules, TareReadsAsEveryNumberFieldAndRefusesTheRest) {
    struct Case {
        const char *typed;
        bool valid;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"", true, std::nullopt},       {"   ", true, std::nullopt},  {"12,5", true, 12.5},
        {"12.5", true, 12.5},           {" 800 ", true, 800.0},       {"0", true, 0.0},
        // Thousands read as every number field reads them.
        {"1.200", true, 1200.0},        {"1.234,5", true, 1234.5},    {"0,125", true, 0.125},
        {"12,5x", false, std::nullopt}, {"abc", false, std::nullopt}, {"-3", false, std::nullopt},
        {"1e3", false, std::nullopt},   {"0,0001", false, std::nullopt}, {"1,2,3", false, std::nullopt},
        {",", false, std::nullopt},     {"nan", false, std::nullopt},
    };
    for (const Case &c : cases) {
        const TaraDigitada read = lerTaraDigitada(QString::fromUtf8(c.typed));
        EXPECT_EQ(read.valida, c.valid) << c.typed;
        EXPECT_EQ(read.valor, c.value) << c.typed;
    }
}

// Either sign locks on its own: the status, trimmed and in any case, or a positive allocation id,
// given as a number or as text. An id of 0 means no allocation. The lock does not rewrite the
// status, so a row with allocation 5 still shows "disponivel". A missing or null status reads as
// "disponivel".
TEST(CacambasRegistryRules, TheLockFollowsTheStatusInAnyCaseOrAnAllocation) {
    struct Case {
        const char *row;
        bool locked;
        QString formStatus;
    };
    const Case cases[] = {
        {R"({"id": 1, "status": "ALOCADA"})", true, u"alocada"_s},
        {R"({"id": 1, "status": " Alocada "})", true, u"alocada"_s},
        {R"({"id": 1, "status": "disponivel", "alocacao_id": 5})", true, u"disponivel"_s},
        {R"({"id": 1, "status": "disponivel", "alocacao_id": "5"})", true, u"disponivel"_s},
        {R"({"id": 1, "status": "disponivel", "alocacao_id": 0})", false, u"disponivel"_s},
        {R"({"id": 1, "status": "Manutencao"})", false, u"manutencao"_s},
        {R"({"id": 1})", false, u"disponivel"_s},
        {R"({"id": 1, "status": null})", false, u"disponivel"_s},
    };
    for (const Case &c : cases) {
        const QJsonObject row = rowFromJson(c.row);
        EXPECT_EQ(statusBloqueado(row), c.locked) << c.row;
        EXPECT_EQ(statusDoFormulario(row), c.formStatus) << c.row;
        const FormularioCacamba form = formularioEdicao(row, {});
        EXPECT_EQ(form.statusBloqueado, c.locked) << c.row;
        // For a row with an id, the obstacle to a status change must agree with the lock shown in
        // the form.
        EXPECT_EQ(impedimentoAlterarStatus(row),
                  c.locked ? std::optional(CacambasRegistroTexts::alocadaNoMomento) : std::nullopt)
            << c.row;
    }
    // The id is tested first: this row is also allocated, yet the message is about the missing id.
    // A negative id counts as missing.
    EXPECT_EQ(impedimentoAlterarStatus(rowFromJson(R"({"status": "alocada"})")), CacambasRegistroTexts::semId);
    EXPECT_EQ(impedimentoAlterarStatus(rowFromJson(R"({"id": -2})")), CacambasRegistroTexts::semId);
}

TEST(CacambasRegistryRules, ACreateSendsTheCodeUpperCasedAndTheTareRead) {
    FormularioCacamba form = formularioCadastro();
    EXPECT_EQ(form.status, u"disponivel"_s);
    EXPECT_EQ(form.cor, 0xFFFF6D00u);
    form.codigo = u" abc123 "_s;
    form.modelo = u" 5m³ "_s;
    form.medidas = u"2 x 1"_s;
    form.tara = u"12,5"_s;
    form.cor = 0xFF43A047u;
    const auto sent = envioCadastro(form);
    // The variant must hold the input before std::get, which throws on the other alternative.
    ASSERT_TRUE(std::holds_alternative<SalesLocalDataSource::CacambaInput>(sent));
    const auto &input = std::get<SalesLocalDataSource::CacambaInput>(sent);
    EXPECT_EQ(input.codigo, u"ABC123"_s);
    EXPECT_EQ(input.modelo, u"5m³"_s);
    EXPECT_EQ(input.medidas, u"2 x 1"_s);
    EXPECT_EQ(input.tara, 12.5);
    EXPECT_EQ(input.status, u"disponivel"_s);
    EXPECT_EQ(input.corMarcador, u"#43A047"_s);

    struct Refusal {
        QString codigo;
        QString tara;
        QString message;
    };
    // The last case breaks both rules and gets the tare message, which fixes the order: the tare
    // is checked before the code. A code of blanks counts as empty.
    const Refusal refusals[] = {
        {u"A1"_s, u"12,5x"_s, CacambasRegistroTexts::taraInvalida},
        {u"   "_s, u"10"_s, CacambasRegistroTexts::falhaCadastro},
        {u""_s, u"x"_s, CacambasRegistroTexts::taraInvalida},
    };
    for (const Refusal &r : refusals) {
        form.codigo = r.codigo;
        form.tara = r.tara;
        const auto refused = envioCadastro(form);
        ASSERT_TRUE(std::holds_alternative<QString>(refused)) << r.tara.toStdString();
        EXPECT_EQ(std::get<QString>(refused), r.message);
    }
    form.codigo = u"A1"_s;
    form.tara = u"  "_s;
    // A blank tare is not an error; it is sent as no value, not as 0.
    EXPECT_EQ(std::get<SalesLocalDataSource::CacambaInput>(envioCadastro(form)).tara, std::nullopt);
}

// The edit starts from a service row, goes through the form as text and comes back as typed data,
// so both directions of each conversion are covered.
TEST(CacambasRegistryRules, AnEditSendsEveryFieldAndTheStatusOnlyWhenUnlocked) {
    const QJsonObject row = rowFromJson(
        R"({"id": 7, "codigo": "B2", "modelo": "4m", "medidas": "", "tara": 450.5, "status": "Manutencao"})");
    const QHash<qint64, CorArgb> cores{{7, 0xFF1E88E5u}};
    FormularioCacamba form = formularioEdicao(row, cores);
    EXPECT_EQ(form.id, 7);
    EXPECT_EQ(form.codigo, u"B2"_s);
    // The number is shown with a decimal comma, and the same text must read back as 450.5 when the
    // form is sent.
    EXPECT_EQ(form.tara, u"450,5"_s);
    EXPECT_EQ(form.status, u"manutencao"_s);
    EXPECT_EQ(form.cor, 0xFF1E88E5u);
    // Dumpster 8 is not in the colour table, so it gets the colour a new registration starts with.
    EXPECT_EQ(formularioEdicao(rowFromJson(R"({"id": 8})"), cores).cor, 0xFFFF6D00u);

    auto sent = std::get<EnvioEdicaoCacamba>(envioEdicao(form));
    EXPECT_EQ(sent.id, 7);
    // An unlocked status the form knows is sent even when the user changed nothing, in the lower
    // case of the form.
    EXPECT_EQ(sent.status, u"manutencao"_s);
    EXPECT_EQ(sent.alteracao.codigo, u"B2"_s);
    EXPECT_EQ(sent.alteracao.modelo, u"4m"_s);
    EXPECT_EQ(sent.alteracao.medidas, u""_s);
    EXPECT_EQ(sent.alteracao.tara, 450.5);
    EXPECT_EQ(sent.alteracao.corMarcador, u"#1E88E5"_s);

    // Locked, or a status of its own left as it was: no status is sent.
    form.statusBloqueado = true;
    EXPECT_TRUE(std::get<EnvioEdicaoCacamba>(envioEdicao(form)).status.isEmpty());
    // The lock has to be lifted again first; otherwise the empty status below would be explained
    // by the lock and prove nothing about the unknown status.
    form.statusBloqueado = false;
    form.status = u"quebrada"_s;
    EXPECT_TRUE(std::get<EnvioEdicaoCacamba>(envioEdicao(form)).status.isEmpty());

    form.tara = u""_s;
    EXPECT_EQ(std::get<EnvioEdicaoCacamba>(envioEdicao(form)).alteracao.tara, std::nullopt);
    form.tara = u"4,5 kg"_s;
    // A unit after the number is refused here too, so the card's "kg" text cannot be pasted back
    // as it is.
    EXPECT_EQ(std::get<QString>(envioEdicao(form)), CacambasRegistroTexts::taraInvalida);
}

TEST(CacambasRegistryRules, ACardReadsItsRow) {
    struct Case {
        const char *row;
        CartaoCacambaTextos card;
    };
    // The final flag is true only for a positive id, which may come as text such as "4"; a
    // missing, zero or negative id is shown as 0 with the flag off. Absent parts of the title and
    // of the status line drop out with their separator, while absent measures and tare show a
    // dash. An unknown status keeps its text but takes the icon of an available dumpster.
    const Case cases[] = {
        {R"({"id": 3, "codigo": "AAA1", "modelo": "5m", "medidas": "2x1", "tara": 12.5, "status": "ALOCADA",
             "endereco_descricao": "Rua A, 1", "nome_cliente": "Ana"})",
         {3, u"AAA1 · 5m"_s, u"Medidas: 2x1 · Tara: 12,5 kg"_s, u"Status: alocada · Rua A, 1 · Ana"_s,
          IconeStatusCacamba::alocada, true}},
        {R"({"id": 6, "codigo": "B6", "medidas": "3x2", "tara": 1200, "status": "disponivel"})",
         {6, u"B6"_s, u"Medidas: 3x2 · Tara: 1.200 kg"_s, u"Status: disponivel"_s, IconeStatusCacamba::disponivel,
          true}},
        {R"({"id": "4", "modelo": "5m", "status": "manutencao", "nome_cliente": "Ana"})",
         {4, u"5m"_s, u"Medidas: - · Tara: -"_s, u"Status: manutencao · Ana"_s, IconeStatusCacamba::manutencao,
          true}},
        {R"({"codigo": "X", "status": "outra"})",
         {0, u"X"_s, u"Medidas: - · Tara: -"_s, u"Status: outra"_s, IconeStatusCacamba::disponivel, false}},
        {R"({"id": 0, "codigo": "Y"})",
         {0, u"Y"_s, u"Medidas: - · Tara: -"_s, u"Status: "_s, IconeStatusCacamba::disponivel, false}},
        {R"({"id": -5, "codigo": "Z", "status": "disponivel"})",
         {0, u"Z"_s, u"Medidas: - · Tara: -"_s, u"Status: disponivel"_s, IconeStatusCacamba::disponivel, false}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cartaoCacamba(rowFromJson(c.row)), c.card) << c.row;
    }
}

// The code names the dumpster, and an empty code falls back to the id with a #. A failure shows
// its own message when it has one, and otherwise the fallback given for that action.
TEST(CacambasRegistryRules, TheDeleteQuestionNamesTheDumpster) {
    EXPECT_EQ(mensagemConfirmarExclusao(rowFromJson(R"({"id": 7, "codigo": "C9"})")),
              u"Excluir permanentemente a caçamba C9?"_s);
    EXPECT_EQ(mensagemConfirmarExclusao(rowFromJson(R"({"id": 7, "codigo": ""})")),
              u"Excluir permanentemente a caçamba #7?"_s);
    EXPECT_EQ(mensagemDeFalha({false, u"Caçamba não encontrada."_s}, CacambasRegistroTexts::falhaExclusao),
              u"Caçamba não encontrada."_s);
    EXPECT_EQ(mensagemDeFalha({false, std::nullopt}, CacambasRegistroTexts::falhaExclusao),
              CacambasRegistroTexts::falhaExclusao);
    EXPECT_EQ(tituloDialogoCadastradas(221), u"Caçambas cadastradas (221)"_s);
}

}  // namespace
}  // namespace qv::cacambas
