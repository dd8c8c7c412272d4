/*
 * Checks how punches and registry employees are tied together, and how report periods are worked
 * out. Both sides of a match are reduced to one reference made of digits. The name and code maps,
 * the options of the employee selector and the test whether a punch belongs to a chosen key all
 * build on that reference, so a change in its form reaches nearly every test here. The period
 * tests turn a preset and a clock into a range of whole days.
 */
#include "pinned_time_zone.h"

#include "core/clock/clock.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_periodo_filtro.h"

#include "core/utils/json_values.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Code and name are inserted after the extras, so they win over keys of the same name in them.
QJsonObject funcionario(qint64 codigo, const QString &nome, QJsonObject extras = {}) {
    extras.insert(QStringLiteral("codigo"), codigo);
    extras.insert(QStringLiteral("nome"), nome);
    return extras;
}

// Writes each option as key=name, so one list comparison checks keys, names and order together.
QStringList chaves(const QList<PontoColaboradorOpcao> &opcoes) {
    QStringList out;
    for (const PontoColaboradorOpcao &o : opcoes) {
        out << o.chaveSeletor() + u'=' + o.nome;
    }
    return out;
}

}  // namespace

TEST(PontoColaboradorResolver, PunchReferencesMatchRegistryEmployeesWrittenAnotherWay) {
    struct Caso {
        const char *descricao;
        QJsonObject registro;
        QJsonObject cadastro;
        bool pertence;
    };
    const Caso casos[] = {
        {"masked CPF on the punch, plain in the registry",
         {{"cpf_ponto", "123.456.789-09"}},
         {{"codigo", 1}, {"cpf_cnpj", "12345678909"}},
         true},
        {"ten-digit CPF that lost its leading zero",
         {{"cpf_ponto", "1234567890"}},
         {{"codigo", 2}, {"cpf_cnpj", "012.345.678-90"}},
         true},
        {"enrolment number against a zero-padded one",
         {{"matricula_ponto", "735"}},
         {{"codigo", 3}, {"matricula_ponto", "0735"}},
         true},
        {"enrolment as a number",
         {{"matricula_ponto", 735}},
         {{"codigo", 3}, {"matricula_ponto", "0735"}},
         true},
        {"15-digit reference with leading zeros",
         {{"cpf_ponto", "000012345678909"}},
         {{"codigo", 4}, {"cpf_cnpj", "12345678909"}},
         true},
        {"code only on both sides",
         {{"codigo_funcionario", 57}},
         {{"codigo", 57}, {"nome", "Ana"}},
         true},
        {"different CPF", {{"cpf_ponto", "111.111.111-11"}}, {{"codigo", 5}, {"cpf_cnpj", "12345678909"}}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        // Only the registry side is canonised beforehand. The punch is passed raw, so the match
        // has to canonise it: "1234567890" is padded to 01234567890 and then equals 012.345.678-90
        // without its mask.
        const QString ref = refFuncionarioCadastro(c.cadastro);
        EXPECT_EQ(registroPertenceColaborador(c.registro, ref), c.pertence) << ref.toStdString();
    }
}

TEST(PontoColaboradorResolver, ReferencesOfPunchesAndRegistry) {
    // Masks are dropped and shorter numbers are padded with zeros to eleven digits, so 735 becomes
    // 00000000735.
    EXPECT_EQ(refRegistro({{"cpf_ponto", "123.456.789-09"}}), u"12345678909"_s);
    EXPECT_EQ(refRegistro({{"matricula_ponto", "735"}}), u"00000000735"_s);
    // Code 57 without any clock reference: "0057" canonised.
    EXPECT_EQ(refRegistro({{"codigo_funcionario", 57}}), u"00000000057"_s);
    EXPECT_EQ(refRegistro({{"codigo_funcionario", "57"}}), u"00000000057"_s);
    // Code 0 stands for no employee. The result is empty and not eleven zeros, which would
    // otherwise group unrelated punches under one reference.
    EXPECT_EQ(refRegistro({{"codigo_funcionario", 0}}), QString());
    // The first key present wins even when empty; the alias is not read then.
    EXPECT_EQ(refRegistro({{"cpf_ponto", ""}, {"matricula_ponto", "735"}, {"codigo_funcionario", 9}}),
              u"00000000009"_s);
    // A null value counts as a missing key, unlike the empty text above, so here the alias is
    // read.
    EXPECT_EQ(refRegistro({{"cpf_ponto", QJsonValue::Null}, {"cpfPonto", "735"}}), u"00000000735"_s);
    // A 15-digit reference keeps its digits; a 14-digit CNPJ too.
    EXPECT_EQ(refRegistro({{"cpf_ponto", "000012345678909"}}), u"000012345678909"_s);
    EXPECT_EQ(refFuncionarioCadastro({{"cpf_cnpj", "12.345.678/0001-95"}}), u"12345678000195"_s);
    // Fourteen digits do not fit the CPF mask, so the text comes back as it was given.
    EXPECT_EQ(formatarCpfPonto(QStringLiteral("12.345.678/0001-95")), u"12.345.678/0001-95"_s);
    // The registry reads cpf_ponto, then cpf_cnpj, then matricula_ponto, then the code.
    EXPECT_EQ(refFuncionarioCadastro({{"cpf_ponto", "-"}, {"cpf_cnpj", "529.982.247-25"}, {"codigo", 3}}),
              u"52998224725"_s);
    EXPECT_EQ(refFuncionarioCadastro({{"codigo", 57}}), u"00000000057"_s);
    EXPECT_EQ(refFuncionarioCadastro({{"codigo", 0}}), QString());
}

// A missing or null flag means active, while a text that is not recognised, such as "talvez",
// means inactive. Blanks around the text and its case do not matter.
TEST(PontoColaboradorResolver, ActiveFlagOfRegistryEmployees) {
    struct Caso {
        QJsonValue ativo;
        bool esperado;
    };
    const Caso casos[] = {
        {QJsonValue::Undefined, true}, {QJsonValue::Null, true},  {true, true},         {false, false},
        {"  Inativo ", false},         {"INATIVO", false},        {"0", false},         {"f", false},
        {"false", false},              {0, false},                {1, true},            {" ATIVO", true},
        {"ativado", true},             {"T", true},               {"talvez", false},
    };
    for (const Caso &c : casos) {
        QJsonObject f{{"codigo", 1}};
        // Undefined stands for a record without the key, and null for a key that holds null. Both
        // cases are needed, as they reach the function in different ways.
        if (!c.ativo.isUndefined()) {
            f.insert(QStringLiteral("ativo"), c.ativo);
        }
        EXPECT_EQ(funcionarioAtivoPonto(f), c.esperado) << jsonTextForm(c.ativo).toStdString();
    }
}

TEST(PontoColaboradorResolver, FormatsReferencesInCpfForm) {
    // Blank input becomes a dash, text without digits stays as it is, and short numbers are padded
    // before the mask is applied.
    EXPECT_EQ(formatarCpfPonto(QString()), u"-"_s);
    EXPECT_EQ(formatarCpfPonto(QStringLiteral("   ")), u"-"_s);
    EXPECT_EQ(formatarCpfPonto(QStringLiteral("abc")), u"abc"_s);
    EXPECT_EQ(formatarCpfPonto(QStringLiteral("12345678909")), u"123.456.789-09"_s);
    EXPECT_EQ(formatarCpfPonto(QStringLiteral("735")), u"000.000.007-35"_s);
}

TEST(PontoColaboradorResolver, OptionsFromRegistryAndPunchOnlyEmployees) {
    const QList<QJsonObject> funcionarios{
        funcionario(57, QStringLiteral(" bruno "), {{"periodicidade_pagamento", " diaria "}}),
        funcionario(3, QStringLiteral("Ana"), {{"cpf_cnpj", "123.456.789-09"}}),
        // Hidden: inactive, even with blanks and mixed case.
        funcionario(8, QStringLiteral("Carla"), {{"cpf_cnpj", "98765432100"}, {"ativo", " InAtivo "}}),
        // A real code does not read: no registry choice.
        QJsonObject{{"codigo", 7.5}, {"nome", "Real"}, {"cpf_cnpj", "22222222222"}},
        // No reference and no valid code.
        funcionario(0, QStringLiteral("Sem codigo")),
    };
    // The punches cover each way into the option list: by code, by CPF, by the CPF of an inactive
    // employee, by a reference the registry does not know, and with no reference at all.
    const QList<QJsonObject> registros{
        {{"id", 1}, {"codigo_funcionario", 57}},                             // Bruno by code
        {{"id", 2}, {"cpf_ponto", "12345678909"}},                           // Ana by CPF
        {{"id", 3}, {"cpf_ponto", "98765432100"}, {"nome_funcionario", ""}},  // Carla, inactive
        {{"id", 4}, {"matricula_ponto", "0000735"}, {"nome_funcionario", " Davi "}},
        {{"id", 5}, {"matricula_ponto", "735"}},  // same reference as id 4
        {{"id", 6}},                              // no reference at all
    };
    const auto nomes = montarMapaNomesFuncionarios(funcionarios);
    // Inactive employees stay out of the names map, which is why Carla's punch cannot be given her
    // name further down.
    EXPECT_FALSE(nomes.contains(QStringLiteral("98765432100")));
    EXPECT_EQ(nomes.value(QStringLiteral("12345678909")), u"Ana"_s);
    // An employee without a document is filed under the padded code, and the name is trimmed.
    EXPECT_EQ(nomes.value(QStringLiteral("00000000057")), u"bruno"_s);

    // Options are sorted by name without regard to case, so "bruno" stands between "Ana" and
    // "Davi". Carla's punch has an empty name, so her formatted CPF serves as the name and comes
    // first. Punches 4 and 5 share one reference and give one option; punch 6 gives none.
    const auto opcoes = montarOpcoesColaboradores(funcionarios, nomes, registros);
    EXPECT_EQ(chaves(opcoes), (QStringList{u"ref:98765432100=987.654.321-00"_s, u"cod:3=Ana"_s,
                                            u"cod:57=bruno"_s, u"ref:00000000735=Davi"_s}));

    const auto bruno = opcaoColaboradorPorChave(opcoes, QStringLiteral("cod:57"));
    ASSERT_TRUE(bruno);
    EXPECT_EQ(bruno->ref, u"00000000057"_s);
    EXPECT_EQ(bruno->periodicidade, u"diaria"_s);
    EXPECT_EQ(bruno->rotuloDropdown(), u"bruno \u00B7 000.000.000-57"_s);
    const auto carla = opcaoColaboradorPorChave(opcoes, QStringLiteral("ref:98765432100"));
    ASSERT_TRUE(carla);
    // Her name is already the formatted reference, so the label shows it once and not on both
    // sides of the dot.
    EXPECT_EQ(carla->rotuloDropdown(), u"987.654.321-00"_s);
    // An empty or missing key selects nobody, so callers have to handle an empty result.
    EXPECT_FALSE(opcaoColaboradorPorChave(opcoes, QString()));
    EXPECT_FALSE(opcaoColaboradorPorChave(opcoes, std::nullopt));

    // The code test: a punch carrying only code 57 belongs to cod:57.
    EXPECT_TRUE(registroPertenceChaveSeletor(registros[0], QStringLiteral("cod:57"), opcoes));
    // This is Ana's punch. It carries no code, and its reference differs from the one of option
    // cod:57.
    EXPECT_FALSE(registroPertenceChaveSeletor(registros[1], QStringLiteral("cod:57"), opcoes));
    // The punch says "735" and the key holds the padded form, so they agree only once the punch is
    // canonised.
    EXPECT_TRUE(registroPertenceChaveSeletor(registros[4], QStringLiteral("ref:00000000735"), opcoes));
}

TEST(PontoColaboradorResolver, PunchOnlyChoiceTakesThePunchCodeOrTheRegistryCode) {
    // A code 0 on a punch lands on the choice but yields a "ref:" key.
    const QList<QJsonObject> funcionarios{funcionario(3, QStringLiteral("Ana"), {{"cpf_cnpj", "12345678909"}})};
    const QList<QJsonObject> registros{
        {{"cpf_ponto", "555"}, {"codigo_funcionario", 0}},
        // Ana registered under code 3: the punch's code 44 is unknown but its
        // reference maps to Ana, so no extra choice.
        {{"cpf_ponto", "12345678909"}, {"codigo_funcionario", 44}},
    };
    const auto opcoes = montarOpcoesColaboradores(funcionarios, montarMapaNomesFuncionarios(funcionarios), registros);
    // 555 is padded to 00000000555 and, having no name, is shown as 000.000.005-55. It sorts
    // before Ana because digits come before letters.
    EXPECT_EQ(chaves(opcoes), (QStringList{u"ref:00000000555=000.000.005-55"_s, u"cod:3=Ana"_s}));
    // The option keeps the code 0 it found. chaveSeletor() must therefore test for a valid code
    // and not merely for a code being present.
    EXPECT_EQ(opcoes[0].codigo, 0);
}

TEST(PontoColaboradorResolver, RegistryMapsResolveSharedReferences) {
    // Bia registered Ana's CPF on the clock; Ana's own document wins the code
    // map, the names map keeps the later employee.
    const QList<QJsonObject> funcionarios{
        funcionario(10, QStringLiteral("Bia"), {{"cpf_ponto", "12345678909"}, {"cpf_cnpj", "22222222222"}}),
        funcionario(11, QStringLiteral("Ana"), {{"cpf_cnpj", "123.456.789-09"}}),
        funcionario(12, QStringLiteral("Caio"), {{"cpf_ponto", "12345678909"}}),
    };
    const auto codigos = montarCodigoPorRef(funcionarios);
    // All three employees lead to this CPF. Ana is neither first nor last in the list, so it is
    // her own document that decides and not the order.
    EXPECT_EQ(codigos.value(QStringLiteral("12345678909")), 11);
    // Bia's code is also entered in its padded form, so a punch that carries only code 10 still
    // finds her although she has a CPF.
    EXPECT_EQ(codigos.value(QStringLiteral("00000000010")), 10);
    // The opposite direction takes the clock's field, so Caio's code leads to the shared CPF even
    // though the code map gives that CPF to Ana.
    EXPECT_EQ(montarRefPorCodigo(funcionarios).value(12), u"12345678909"_s);
    EXPECT_EQ(montarMapaNomesFuncionarios(funcionarios).value(QStringLiteral("12345678909")), u"Caio"_s);
}

TEST(PontoColaboradorResolver, NameOfAPunch) {
    // The same number is filed in two spellings, one of them with an empty name, to check that an
    // empty entry does not end the search.
    const QHash<QString, QString> nomes{{QStringLiteral("00000000735"), QStringLiteral("Davi")},
                                        {QStringLiteral("735"), QString()}};
    // The name written on the punch comes first, trimmed, before the map is looked at.
    EXPECT_EQ(resolverNomeRegistro({{"nome_funcionario", "  Eva "}, {"matricula_ponto", "735"}}, nomes), u"Eva"_s);
    EXPECT_EQ(resolverNomeRegistro({{"nomeFuncionario", "Eva"}}, nomes), u"Eva"_s);
    // The empty name under the bare digits is skipped for the padded variant.
    EXPECT_EQ(resolverNomeRegistro({{"matricula_ponto", "735"}}, nomes), u"Davi"_s);
    // The code fallback of the reference is not used for names.
    EXPECT_FALSE(resolverNomeRegistro({{"codigo_funcionario", 735}}, nomes));
}

TEST(PontoColaboradorResolver, BelongingByCodeAndByKey) {
    const QJsonObject comCodigo{{"cpf_ponto", "11111111111"}, {"codigo_funcionario", 5}};
    // Both codes set: the code decides, references are not looked at.
    EXPECT_TRUE(registroPertenceColaborador(comCodigo, QStringLiteral("99999999999"), 5));
    // The references are equal here, so only the differing codes, 5 and 6, can turn the punch
    // away.
    EXPECT_FALSE(registroPertenceColaborador(comCodigo, QStringLiteral("11111111111"), 6));
    // A code below 1 falls back to the reference.
    EXPECT_TRUE(registroPertenceColaborador(comCodigo, QStringLiteral("11111111111"), 0));
    // An empty reference takes every punch.
    EXPECT_TRUE(registroPertenceColaborador(QJsonObject{}, QString()));

    // With no options to look into, the key alone has to be enough to decide.
    const QList<PontoColaboradorOpcao> nenhuma;
    EXPECT_TRUE(registroPertenceChaveSeletor(comCodigo, QStringLiteral("cod:5"), nenhuma));
    // A code that does not read as a number matches nothing. It must not fall back to taking every
    // punch, as an empty reference does.
    EXPECT_FALSE(registroPertenceChaveSeletor(comCodigo, QStringLiteral("cod:x"), nenhuma));
    // The punch has no code, and no option tells which reference belongs to code 5, so nothing is
    // left to compare.
    EXPECT_FALSE(registroPertenceChaveSeletor({{"cpf_ponto", "1"}}, QStringLiteral("cod:5"), nenhuma));
    EXPECT_TRUE(registroPertenceChaveSeletor(comCodigo, QStringLiteral("ref:111.111.111-11"), nenhuma));
    // A key without a prefix is read as a reference, and its mask is dropped as in the "ref:"
    // form.
    EXPECT_TRUE(registroPertenceChaveSeletor(comCodigo, QStringLiteral("111.111.111-11"), nenhuma));
    EXPECT_FALSE(registroPertenceChaveSeletor(comCodigo, QStringLiteral("ref:2"), nenhuma));
}

TEST(PontoColaboradorResolver, SelectorKeysAndLabels) {
    // The fields are given in the order reference, name, code, payment period. Only a code of 1 or
    // more makes a "cod:" key; 0 and a missing code both fall back to the reference.
    EXPECT_EQ((PontoColaboradorOpcao{u"00000000057"_s, u"Bruno"_s, 57, {}}).chaveSeletor(), u"cod:57"_s);
    EXPECT_EQ((PontoColaboradorOpcao{u"00000000057"_s, u"Bruno"_s, 0, {}}).chaveSeletor(), u"ref:00000000057"_s);
    EXPECT_EQ((PontoColaboradorOpcao{u"00000000057"_s, u"Bruno"_s, {}, {}}).chaveSeletor(), u"ref:00000000057"_s);
    // A blank name leaves the formatted reference alone, without the separating dot.
    EXPECT_EQ((PontoColaboradorOpcao{u"00000000057"_s, u"  "_s, {}, {}}).rotuloDropdown(), u"000.000.000-57"_s);
    // A name that is its formatted reference with blanks around is not repeated.
    EXPECT_EQ((PontoColaboradorOpcao{u"00000000057"_s, u" 000.000.000-57 "_s, {}, {}}).rotuloDropdown(),
              u"000.000.000-57"_s);
}

TEST(PontoPeriodoFiltro, PresetsFromTheClocksToday) {
    const qv::test::PinnedTimeZone zone;
    struct Caso {
        QDate hoje;
        PontoPeriodoPreset preset;
        QDate inicio;
    };
    // The week starts on Monday and ends today, not on Sunday. A custom period without a chosen
    // range falls back to today.
    const Caso casos[] = {
        {QDate(2024, 3, 10), PontoPeriodoPreset::semana, QDate(2024, 3, 4)},  // Sunday: six days back
        {QDate(2024, 3, 4), PontoPeriodoPreset::semana, QDate(2024, 3, 4)},   // Monday: today
        {QDate(2024, 3, 1), PontoPeriodoPreset::semana, QDate(2024, 2, 26)},  // across the month
        {QDate(2024, 3, 10), PontoPeriodoPreset::mes, QDate(2024, 3, 1)},
        {QDate(2024, 3, 10), PontoPeriodoPreset::hoje, QDate(2024, 3, 10)},
        {QDate(2024, 3, 10), PontoPeriodoPreset::personalizado, QDate(2024, 3, 10)},
    };
    for (const Caso &c : casos) {
        // The clock stands at 15:30 so that a time of day carried over into the range would show:
        // the start must be midnight and the end 23:59:59.
        const FakeClock clock(QDateTime(c.hoje, QTime(15, 30)));
        const PontoPeriodoRange p = resolverPeriodo(c.preset, std::nullopt, clock);
        EXPECT_EQ(p.inicio, QDateTime(c.inicio, QTime(0, 0))) << c.hoje.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(p.fim, QDateTime(c.hoje, QTime(23, 59, 59)));
    }

    // The process clock is the default.
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
    // From here calls without a clock argument read this one, and the expected date does not
    // depend on the real day.
    const ScopedClock scoped(&clock);
    EXPECT_EQ(resolverPeriodo(PontoPeriodoPreset::hoje).inicio.date(), QDate(2024, 3, 10));

    // A chosen range keeps its dates, as chosen, whole days.
    const PontoPeriodoRange escolhido{QDateTime(QDate(2024, 2, 20), QTime(14, 0)),
                                      QDateTime(QDate(2024, 2, 10), QTime(8, 0))};
    // The chosen range starts on the 20th and ends on the 10th. The dates are not swapped; only
    // the times 14:00 and 08:00 give way to the first and last second of their days.
    const PontoPeriodoRange p = resolverPeriodo(PontoPeriodoPreset::personalizado, escolhido);
    EXPECT_EQ(p.dataInicioApi(), u"2024-02-20 00:00:00"_s);
    EXPECT_EQ(p.dataFimApi(), u"2024-02-10 23:59:59"_s);
}

TEST(PontoPeriodoFiltro, ServiceTextsAndShortLabel) {
    const PontoPeriodoRange dia{QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
                                QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))};
    EXPECT_EQ(dia.dataInicioApi(), u"2024-03-05 00:00:00"_s);
    EXPECT_EQ(dia.dataFimApi(), u"2024-03-05 23:59:59"_s);
    // A range within one day shows its date once, while two different days are joined with a dash.
    EXPECT_EQ(dia.rotuloCurto(QStringLiteral("dd/MM/yyyy")), u"05/03/2024"_s);
    const PontoPeriodoRange mes{QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(0, 0))};
    EXPECT_EQ(mes.rotuloCurto(QStringLiteral("dd/MM")), u"01/03 - 05/03"_s);
    // The year is written with four digits even when it is below 1000, so the text keeps its fixed
    // width.
    const PontoPeriodoRange antigo{QDateTime(QDate(812, 1, 2), QTime(0, 0)), QDateTime(QDate(812, 1, 2), QTime(0, 0))};
    EXPECT_EQ(antigo.dataInicioApi(), u"0812-01-02 00:00:00"_s);

    QStringList rotulos;
    for (const PontoPeriodoPreset preset : pontoPeriodoPresets()) {
        rotulos << pontoPeriodoPresetRotulo(preset);
    }
    // Fixes both the labels and the order in which the presets are offered, so a new preset has to
    // be added here too.
    EXPECT_EQ(rotulos, (QStringList{u"Hoje"_s, u"Semana"_s, u"Mes"_s, u"Periodo"_s}));
}
