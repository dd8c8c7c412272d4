// An employee's pay rule: reading the stored rule, the checks and the record
// of "Salvar", the fortnight's anchor, and the employee update that goes with it.
#include "async_helpers.h"
#include "seeded_yard_employees.h"
#include "service_test_fixture.h"

#include "presentation/features/employees/state/employee_pay_rule.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Malformed JSON gives an empty object here and no error, so a typing mistake in one of the
// literals shows up as a rule with no fields.
QJsonObject payRuleJson(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Fills in what a save needs and leaves the receipt mode, the weekday and the anchor at their
// defaults. The day is fixed so that an anchor that starts "today" can be compared as 2025-03-07.
SalarioBaseInput salarioInput(const QString &modelo, const QString &salario, const QString &dia) {
    SalarioBaseInput input;
    input.nome = u"Ana Souza"_s;
    input.modelo = modelo;
    input.salarioText = salario;
    input.diaText = dia;
    input.hoje = QDate(2025, 3, 7);
    return input;
}

}  // namespace

TEST(EmployeePayRuleTest, ReadsTheStoredRule) {
    // The values held before the stored rule is read. They differ from what most rows expect, so
    // each row shows which fields a rule replaces, which it leaves alone and which it resets.
    EmployeePayRule start;
    start.salarioBase = 1000;
    start.periodicidade = u"mensal"_s;
    start.modoRecebimentoDiaria = pay_rule::kSemanal;
    start.diaSemanaPagamento = 3;
    start.diaPagamento = 20;
    struct Case {
        const char *rule;
        std::optional<double> salario;
        std::optional<QString> periodicidade;
        QString tipo;
        QString modo;
        int diaSemana;
        std::optional<int> dia;
    };
    // Calendar names match in either letter case. Daily periodicity wins over a "fixo" pay type. A
    // weekday outside 1 to 7 is not taken: 9 leaves the earlier 3, while the alternate-week
    // calendar uses 6 for a missing or invalid one. dia_mes_1 comes before dia_pagamento, so 5
    // wins over 10, and 10.7 is cut to 10. A salary may be text such as "150,50", but "abc" clears
    // it.
    const Case cases[] = {
        {R"({"modo_calendario": "QUINZENAL_SEMANA_ALTERNADA"})", 1000, u"mensal"_s, pay_rule::kFixo, pay_rule::kQuinzenal, 6, {}},
        {R"({"periodicidade": "diaria", "tipo_remuneracao": "fixo"})", 1000, pay_rule::kDiaria, pay_rule::kDiaria, pay_rule::kDiaSeguinte, 3, {}},
        {R"({"periodicidade": "mensal", "modo_calendario": "mensal_dia_mes", "dia_semana_pagamento": 9,
             "tipoRemuneracao": "FIXO", "dia_mes_1": 5, "dia_pagamento": 10})",
         1000, u"mensal"_s, pay_rule::kFixo, pay_rule::kSemanal, 3, 5},
        {R"({"periodicidade": "diaria", "modo_calendario": "semanal_dia_semana", "dia_semana_pagamento": 2,
             "salario_base": "150,50"})",
         150.5, pay_rule::kDiaria, pay_rule::kDiaria, pay_rule::kSemanal, 2, {}},
        // A semanal calendar of a monthly rule is no weekly receipt.
        {R"({"periodicidade": "mensal", "modo_calendario": "semanal_dia_semana", "dia_semana_pagamento": 1})",
         1000, u"mensal"_s, pay_rule::kFixo, pay_rule::kSemanal, 1, {}},
        {R"({"salario_base": 1500, "dia_pagamento": 10.7, "periodicidade": ""})", 1500, u"mensal"_s, pay_rule::kFixo,
         pay_rule::kSemanal, 3, 10},
        // Numbers written as text are no rule values.
        {R"({"salario_base": "abc", "dia_pagamento": "10", "dia_semana_pagamento": "2"})", {}, u"mensal"_s, pay_rule::kFixo,
         pay_rule::kSemanal, 3, {}},
        {R"({"modo_calendario": "quinzenal_semana_alternada", "dia_semana_pagamento": 12})", 1000, u"mensal"_s,
         pay_rule::kFixo, pay_rule::kQuinzenal, 6, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        // applyStoredRule changes the object it is called on, so each row starts from a new copy.
        // Otherwise the fields that one row set would leak into the next.
        EmployeePayRule rule = start;
        rule.applyStoredRule(payRuleJson(c.rule));
        EXPECT_EQ(rule.salarioBase, c.salario);
        EXPECT_EQ(rule.periodicidade, c.periodicidade);
        EXPECT_EQ(rule.tipoRemuneracao, c.tipo);
        EXPECT_EQ(rule.modoRecebimentoDiaria, c.modo);
        EXPECT_EQ(rule.diaSemanaPagamento, c.diaSemana);
        // Unlike the salary and the periodicity, the pay day is not kept when the rule has none:
        // the starting 20 appears in no row.
        EXPECT_EQ(rule.diaPagamento, c.dia);
    }
}

TEST(EmployeePayRuleTest, SaveChecksTheAmountAndTheCltDay) {
    // The amount read is compared only in rows without an error, so refused rows leave it at 0.
    struct Case {
        QString modelo;
        QString salario;
        QString dia;
        std::optional<QString> error;
        double salarioLido = 0;
    };
    // The salary must be above zero and exact to the centavo. A CLT pay day must be a whole number
    // from 1 to 31: 0, 32, blank and "5a" are refused, while " 31 " is trimmed and accepted. The
    // daily model saves with an empty day.
    const Case cases[] = {
        {pay_rule::kModeloClt, u"0"_s, u"5"_s, pay_rule::kSalarioInvalido},
        {pay_rule::kModeloClt, u"-10"_s, u"5"_s, pay_rule::kSalarioInvalido},
        {pay_rule::kModeloClt, u"abc"_s, u"5"_s, pay_rule::kSalarioInvalido},
        {pay_rule::kModeloClt, u""_s, u"5"_s, pay_rule::kSalarioInvalido},
        {pay_rule::kModeloClt, u"0,001"_s, u"5"_s, pay_rule::kSalarioInvalido},
        {pay_rule::kModeloClt, u"1e3"_s, u"5"_s, pay_rule::kSalarioInvalido},
        {pay_rule::kModeloClt, u"1500"_s, u"0"_s, pay_rule::kDiaCltInvalido},
        {pay_rule::kModeloClt, u"1500"_s, u"32"_s, pay_rule::kDiaCltInvalido},
        {pay_rule::kModeloClt, u"1500"_s, u"  "_s, pay_rule::kDiaCltInvalido},
        {pay_rule::kModeloClt, u"1500"_s, u"5a"_s, pay_rule::kDiaCltInvalido},
        {pay_rule::kModeloClt, u"1500,5"_s, u" 31 "_s, std::nullopt, 1500.5},
        {pay_rule::kModeloClt, u"1.500"_s, u"1"_s, std::nullopt, 1500},
        {pay_rule::kModeloClt, u"1.500,25"_s, u"1"_s, std::nullopt, 1500.25},
        // The daily model has no pay day to check.
        {pay_rule::kModeloDiaria, u"120"_s, u""_s, std::nullopt, 120},
        {pay_rule::kModeloDiaria, u"0"_s, u""_s, pay_rule::kSalarioInvalido},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.modelo + u" / "_s + c.salario + u" / "_s + c.dia).toStdString());
        // The outcome holds either an error text or a result, never both. The alternative is
        // asserted first in each branch, because std::get throws when the other one is held.
        const auto outcome = buildSalarioBaseResult(salarioInput(c.modelo, c.salario, c.dia));
        if (c.error) {
            ASSERT_TRUE(std::holds_alternative<QString>(outcome));
            EXPECT_EQ(std::get<QString>(outcome), *c.error);
        } else {
            ASSERT_TRUE(std::holds_alternative<SalarioBaseResult>(outcome));
            EXPECT_EQ(std::get<SalarioBaseResult>(outcome).salario, c.salarioLido);
        }
    }
}

TEST(EmployeePayRuleTest, TheStoredRecordOfEachModel) {
    // Suits valid input only: if the input were refused, std::get would throw and the test would
    // fail there.
    const auto result = [](SalarioBaseInput input) { return std::get<SalarioBaseResult>(buildSalarioBaseResult(input)); };

    SalarioBaseInput clt = salarioInput(pay_rule::kModeloClt, u"2000"_s, u"5"_s);
    clt.modoRecebimentoDiaria = pay_rule::kQuinzenal;
    const SalarioBaseResult mensal = result(clt);
    // The whole object is compared, so an extra key fails as well as a missing one. The CLT record
    // writes its day twice, as dia_pagamento and dia_mes_1, and has no weekday or anchor even
    // though a fortnightly receipt mode is set.
    EXPECT_EQ(mensal.payload, payRuleJson(R"({"nome": "Ana Souza", "salario_base": 2000,
        "periodicidade_pagamento": "mensal", "dia_pagamento": 5, "dia_mes_1": 5,
        "modo_calendario": "mensal_dia_mes", "modo_periodo": "mes_calendario_completo", "tipo_remuneracao": "fixo"})"));
    EXPECT_EQ(mensal.modeloRemuneracao, pay_rule::kModeloClt);
    EXPECT_EQ(mensal.modoRecebimentoDiaria, pay_rule::kQuinzenal) << "the receipt mode is kept for CLT too";

    // Daily pay carries the earlier pay day, though its field is hidden.
    const SalarioBaseResult diaSeguinte = result(salarioInput(pay_rule::kModeloDiaria, u"120"_s, u"5"_s));
    // The receipt mode was not set, so this is the default one, payment on the following day. The
    // 5 goes into dia_pagamento only; dia_mes_1 belongs to the monthly calendar.
    EXPECT_EQ(diaSeguinte.payload, payRuleJson(R"({"nome": "Ana Souza", "salario_base": 120,
        "periodicidade_pagamento": "diaria", "dia_pagamento": 5, "modo_calendario": "diaria_dia_seguinte",
        "modo_periodo": "desde_ultimo_pagamento", "tipo_remuneracao": "diaria"})"));

    // With an empty day text the record has no dia_pagamento. The weekday takes its place, and the
    // period becomes the previous week from Monday to Friday.
    SalarioBaseInput semanal = salarioInput(pay_rule::kModeloDiaria, u"120"_s, u""_s);
    semanal.modoRecebimentoDiaria = pay_rule::kSemanal;
    semanal.diaSemanaPagamento = 5;
    EXPECT_EQ(result(semanal).payload, payRuleJson(R"({"nome": "Ana Souza", "salario_base": 120,
        "periodicidade_pagamento": "diaria", "dia_semana_pagamento": 5, "modo_calendario": "semanal_dia_semana",
        "modo_periodo": "semana_anterior_seg_sex", "tipo_remuneracao": "diaria"})"));
}

TEST(EmployeePayRuleTest, TheFortnightAnchorMovesOnlyWithANewAlternateWeekRuleOrWeekday) {
    SalarioBaseInput quinzenal = salarioInput(pay_rule::kModeloDiaria, u"130"_s, u""_s);
    quinzenal.modoRecebimentoDiaria = pay_rule::kQuinzenal;
    quinzenal.diaSemanaPagamento = 5;
    // Returns the anchor of the record that a save would build, after checking that it is an
    // alternate-week rule. It expects weekday 5, so the case with weekday 6 further down reads the
    // payload directly.
    const auto anchorOf = [](const SalarioBaseInput &input) {
        const auto r = std::get<SalarioBaseResult>(buildSalarioBaseResult(input));
        EXPECT_EQ(r.payload.value("modo_calendario").toString(), pay_rule::kCalendarioQuinzenal);
        EXPECT_EQ(r.payload.value("modo_periodo").toString(), u"semana_anterior_seg_sex"_s);
        EXPECT_EQ(r.payload.value("dia_semana_pagamento").toInt(), 5);
        return r.payload.value("data_ancora").toString();
    };
    EXPECT_EQ(anchorOf(quinzenal), u"2025-03-07"_s) << "a new alternate-week rule starts today";

    // The stored rule read back, then re-saved with another rate.
    EmployeePayRule stored;
    stored.applyStoredRule(payRuleJson(R"({"periodicidade": "diaria", "modo_calendario": "quinzenal_semana_alternada",
        "dia_semana_pagamento": 5, "data_ancora": "2025-02-14"})"));
    // The anchor travels with the weekday it was stored for. The builder keeps the date only while
    // that weekday equals the chosen one: 5 against 5 keeps 2025-02-14, although the rate is new.
    // Passing the date without its weekday would lose this comparison.
    quinzenal.dataAncora = stored.dataAncora;
    quinzenal.diaSemanaAncora = stored.diaSemanaAncora;
    EXPECT_EQ(anchorOf(quinzenal), u"2025-02-14"_s);

    // 6 no longer matches the anchor's weekday 5, so the count of alternate weeks starts again
    // from the input's "today".
    quinzenal.diaSemanaPagamento = 6;
    EXPECT_EQ(std::get<SalarioBaseResult>(buildSalarioBaseResult(quinzenal)).payload.value("data_ancora").toString(),
              u"2025-03-07"_s)
        << "another weekday is another fortnight";

    // After a save the tab holds the anchor it stored; a rule that is no longer
    // alternate-week drops it.
    quinzenal.diaSemanaPagamento = 5;
    // Takes the rule held before the save and the saved result, and returns the rule to hold next.
    // The salary is now the 130 that was saved, and the anchor is the one in the saved record.
    EmployeePayRule saved = payRuleAfterSave(stored, std::get<SalarioBaseResult>(buildSalarioBaseResult(quinzenal)));
    EXPECT_EQ(saved.dataAncora, u"2025-02-14"_s);
    EXPECT_EQ(saved.salarioBase, 130.0);
    EXPECT_EQ(saved.tipoRemuneracao, pay_rule::kDiaria);
    // Moving to CLT replaces the periodicity and the pay day and clears the anchor. An anchor left
    // here would be offered again if the employee later returned to alternate weeks.
    saved = payRuleAfterSave(saved, std::get<SalarioBaseResult>(buildSalarioBaseResult(
                                        salarioInput(pay_rule::kModeloClt, u"2000"_s, u"5"_s))));
    EXPECT_EQ(saved.dataAncora, std::nullopt);
    EXPECT_EQ(saved.periodicidade, pay_rule::kMensal);
    EXPECT_EQ(saved.diaPagamento, 5);

    // A stored rule of another calendar has no anchor to keep.
    stored.applyStoredRule(payRuleJson(R"({"periodicidade": "diaria", "modo_calendario": "semanal_dia_semana",
        "dia_semana_pagamento": 5, "data_ancora": "2025-02-14"})"));
    EXPECT_EQ(stored.dataAncora, std::nullopt);
}

TEST(EmployeePayRuleTest, TheEmployeeUpdateKeepsTheFieldsTheDialogHasNot) {
    const Employee ana = Employee::fromJson(payRuleJson(R"({"codigo": 7, "nome": "Ana Souza",
        "cpf_cnpj": "529.982.247-25", "chave_pix": "ana@pix.com", "rua": "Rua das Flores", "numero": 12})"));
    const auto r = std::get<SalarioBaseResult>(buildSalarioBaseResult(salarioInput(pay_rule::kModeloClt, u"2000"_s, u"5"_s)));
    // The update starts from the employee's stored fields and puts the rule's payload over them.
    // Sending the payload alone would leave out the address and the PIX key, which the salary
    // dialog does not have. The rule's own keys, such as dia_mes_1, go along in the same map.
    const QVariantMap fields = salarioBaseUpsertFields(ana, r.payload);
    EXPECT_EQ(fields.value(u"chave_pix"_s), u"ana@pix.com"_s);
    EXPECT_EQ(fields.value(u"cpf_cnpj"_s), u"529.982.247-25"_s);
    EXPECT_EQ(fields.value(u"rua"_s), u"Rua das Flores"_s);
    EXPECT_EQ(fields.value(u"numero"_s).toInt(), 12);
    EXPECT_EQ(fields.value(u"salario_base"_s).toDouble(), 2000.0);
    EXPECT_EQ(fields.value(u"dia_mes_1"_s).toInt(), 5);
}

// Adds a saved session and a seeded set of employees to the service fixture, so the fetch and the
// save run against a service whose stored rules and reply statuses each test can change.
class EmployeePayRuleFetchTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A failed ASSERT inside the base SetUp only returns from that function. The wrapper ends
        // this SetUp as well, so nothing is seeded on a half-prepared service.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        yard = seedYardEmployees(service);
    }
    // Shared with the seeded service: tests put rules in and choose reply statuses through it,
    // then read back what a save stored.
    std::shared_ptr<YardEmployees> yard;
};

TEST_F(EmployeePayRuleFetchTest, AskedOnlyForAnEmployeeWithACode) {
    yard->rules.insert(7, payRuleJson(R"({"periodicidade": "diaria", "dia_semana_pagamento": 4})"));
    // Code 0 means there is no employee to ask about, so the answer is empty without a request.
    // The request list is checked right after this call because the next fetch does send one.
    EXPECT_EQ(runTask(fetchEmployeePayRule(SalesLocalDataSource{}, 0)), std::nullopt);
    EXPECT_TRUE(service.requests().isEmpty());
    const auto rule = runTask(fetchEmployeePayRule(SalesLocalDataSource{}, 7));
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->value("dia_semana_pagamento").toInt(), 4);
    // An employee without a stored rule gives an empty answer too, so the caller sees the same
    // result as for code 0.
    EXPECT_EQ(runTask(fetchEmployeePayRule(SalesLocalDataSource{}, 9)), std::nullopt) << "no rule stored";
}

TEST_F(EmployeePayRuleFetchTest, ASaveUpdatesTheEmployeeThenStoresTheRule) {
    // The first seeded employee has code 7, the key under which the stored rule is looked up
    // below.
    const Employee ana = Employee::fromJson(yard->employees.first());
    SalarioBaseInput input = salarioInput(pay_rule::kModeloDiaria, u"130"_s, u""_s);
    input.modoRecebimentoDiaria = pay_rule::kQuinzenal;
    input.diaSemanaPagamento = 5;
    const auto result = std::get<SalarioBaseResult>(buildSalarioBaseResult(input));

    // Two writes in a fixed order: first the employee's upsert, then the pay rule. The outcome
    // reports each one separately, and its message depends on how far the save got.
    SalarioBaseSaveOutcome outcome = runTask(saveSalarioBase(SalesLocalDataSource{}, ana, result));
    EXPECT_TRUE(outcome.employeeSaved);
    EXPECT_TRUE(outcome.ruleSaved);
    EXPECT_EQ(outcome.message, pay_rule::kSalvoComPrevisao);
    const QJsonObject update = service.lastRequest(u"POST"_s, u"/api/employees/upsert"_s).json().toObject();
    EXPECT_EQ(update.value("codigo").toInteger(), 7);
    EXPECT_EQ(update.value("chave_pix").toString(), u"ana@pix.com"_s) << "the PIX key is not blanked";
    EXPECT_EQ(update.value("rua").toString(), u"Rua das Flores"_s);
    EXPECT_EQ(update.value("salario_base").toDouble(), 130.0);
    // Read from the service's own store, so this shows that the rule arrived there with its anchor
    // and not merely that it was built.
    EXPECT_EQ(yard->rules.value(7).value("data_ancora").toString(), u"2025-03-07"_s);

    // Only the second write fails now. The employee's update has already been accepted and stays
    // reported as saved, so the message must say that just the rule is missing.
    yard->ruleSaveStatus = 500;
    outcome = runTask(saveSalarioBase(SalesLocalDataSource{}, ana, result));
    EXPECT_TRUE(outcome.employeeSaved);
    EXPECT_FALSE(outcome.ruleSaved);
    EXPECT_EQ(outcome.message, pay_rule::kRegraNaoGravada);

    yard->upsertStatus = 500;
    // Counted before the call, since the two earlier saves have already posted rules.
    // ruleSaveStatus is still 500, so a false ruleSaved would not show whether the rule was
    // attempted; an unchanged count does.
    const int ruleWrites = service.count(u"POST"_s, u"/api/employees/7/regra-pagamento"_s);
    outcome = runTask(saveSalarioBase(SalesLocalDataSource{}, ana, result));
    EXPECT_FALSE(outcome.employeeSaved);
    EXPECT_EQ(outcome.message, pay_rule::kFalhaSalarioBase);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/employees/7/regra-pagamento"_s), ruleWrites)
        << "no rule without the employee's update";
}
