/*
 * Turns a stored pay rule into the values the payments tab holds, and the dialog's typed input
 * back into a record to store. Reading starts at forEmployee, which seeds the rule, and goes on to
 * applyStoredRule, which lays the fetched JSON over it. Saving runs the other way:
 * buildSalarioBaseResult checks the texts and builds one payload, saveSalarioBase sends it first
 * as the employee update and then as the rule, and payRuleAfterSave folds the result into the
 * tab's rule. The fortnight anchor travels with the weekday it belongs to, because that pair
 * decides whether a later save keeps it.
 */
#include "presentation/features/employees/state/employee_pay_rule.h"

#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"
#include "infrastructure/sales/sales_local_data_source_employees.h"

#include <limits>

namespace qv {


namespace pay_rule_reading {

// A JSON number as an integer (a real cut to its integer part); a text or
// anything else is none.
std::optional<int> ruleInteger(const QJsonValue &value) {
    const std::optional<qint64> n = jsonInteger(value);
    // Compared in 64 bits before the narrowing below, so 3000000000 counts as absent instead of
    // turning into some other int.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

// A weekday the rule names, 1..7; anything else leaves the default.
int ruleWeekday(const QJsonObject &rule, int fallback) {
    const std::optional<int> day = ruleInteger(rule.value(QStringLiteral("dia_semana_pagamento")));
    return day && *day >= 1 && *day <= 7 ? *day : fallback;
}

// Blanks around the number are accepted, so " 5 " gives 5; an empty or non-numeric text clears ok
// and gives none, which keeps it apart from a typed 0.
std::optional<int> integerText(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace pay_rule_reading


// The remaining fields keep their struct defaults, next-day receipt and weekday 6, until
// applyStoredRule runs.
EmployeePayRule EmployeePayRule::forEmployee(const Employee &employee) {
    EmployeePayRule rule;
    rule.salarioBase = employee.salarioBase;
    rule.periodicidade = employee.periodicidadePagamento;
    return rule;
}

// The order matters: the periodicity is settled before the remuneration type that depends on it,
// and the weekday before the anchor that copies it. Salary, periodicity, receipt mode and weekday
// keep their current value when the rule has none, while remuneration type, day of the month and
// anchor are replaced on each call.
void EmployeePayRule::applyStoredRule(const QJsonObject &rule) {
    using namespace pay_rule_reading;
    const QString calendario = jsonText(rule.value(QStringLiteral("modo_calendario"))).toLower();

    const QJsonValue salario = rule.value(QStringLiteral("salario_base"));
    if (jsonIsPresent(salario)) {
        salarioBase = salario.isDouble() ? std::optional<double>(salario.toDouble())
                                         : tryParseServiceDecimal(QJsonValue(jsonText(salario)));
    }
    if (const QString p = jsonText(rule.value(QStringLiteral("periodicidade"))); !p.isEmpty()) {
        periodicidade = p;
    }
    // Tests the merged periodicity, so an employee already on daily pay stays daily when the rule
    // leaves the periodicity out, whatever type it names.
    if (periodicidade == pay_rule::kDiaria) {
        tipoRemuneracao = pay_rule::kDiaria;
    } else if (const QString tipo = jsonText(jsonFirstOf(rule, {"tipo_remuneracao", "tipoRemuneracao"})).toLower();
               !tipo.isEmpty()) {
        tipoRemuneracao = tipo;
    } else {
        tipoRemuneracao = pay_rule::kFixo;
    }

    // The rule's own periodicity, not the merged one: a daily periodicity that came from the
    // employee selects no receipt mode here. The alternate-week calendar is enough by itself, the
    // weekly one needs the daily periodicity beside it.
    const QString periodicidadeRegra = jsonText(rule.value(QStringLiteral("periodicidade"))).toLower();
    if (calendario == pay_rule::kCalendarioQuinzenal) {
        modoRecebimentoDiaria = pay_rule::kQuinzenal;
        diaSemanaPagamento = ruleWeekday(rule, 6);
    } else if (calendario == pay_rule::kCalendarioSemanal && periodicidadeRegra == pay_rule::kDiaria) {
        modoRecebimentoDiaria = pay_rule::kSemanal;
        diaSemanaPagamento = ruleWeekday(rule, 6);
    } else if (periodicidadeRegra == pay_rule::kDiaria) {
        modoRecebimentoDiaria = pay_rule::kDiaSeguinte;
    }

    // dia_mes_1 wins over dia_pagamento. The payload built below carries dia_mes_1 only for CLT,
    // so the second key also picks up the day of a daily rule.
    diaPagamento = ruleInteger(rule.value(QStringLiteral("dia_mes_1")));
    if (!diaPagamento) {
        diaPagamento = ruleInteger(rule.value(QStringLiteral("dia_pagamento")));
    }
    // Runs for every calendar mode; without a valid weekday it keeps what the branches above
    // chose, or the value held before.
    diaSemanaPagamento = ruleWeekday(rule, diaSemanaPagamento);

    const QString ancora = jsonText(rule.value(QStringLiteral("data_ancora"))).trimmed();
    // Anchor and weekday are set or cleared together, so a rule that is no longer alternate-week
    // leaves no old anchor for the next save to reuse.
    if (calendario == pay_rule::kCalendarioQuinzenal && !ancora.isEmpty()) {
        dataAncora = ancora;
        diaSemanaAncora = diaSemanaPagamento;
    } else {
        dataAncora.reset();
        diaSemanaAncora.reset();
    }
}

QCoro::Task<std::optional<QJsonObject>> fetchEmployeePayRule(SalesLocalDataSource client, qint64 codigo) {
    if (codigo <= 0) {
        co_return std::nullopt;
    }
    co_return co_await client.fetchRegraPagamento(codigo);
}

std::variant<SalarioBaseResult, QString> buildSalarioBaseResult(const SalarioBaseInput &input) {
    using namespace pay_rule_reading;
    // An amount of money to the centavo: "0,001", "1e3" and a sign do not read.
    const std::optional<double> salario = readMoneyAmount(input.salarioText).value();
    // Zero is refused as well; written as a negation, the test would also turn away a NaN.
    if (!salario || !(*salario > 0)) {
        return pay_rule::kSalarioInvalido;
    }
    const std::optional<int> dia = integerText(input.diaText);
    const bool clt = input.modelo != pay_rule::kModeloDiaria;
    // The day is required for CLT alone: "31" passes, "32" or a blank text does not. The CLT
    // branch further down dereferences dia without a test and relies on this check.
    if (clt && (!dia || *dia < 1 || *dia > 31)) {
        return pay_rule::kDiaCltInvalido;
    }

    SalarioBaseResult result;
    result.salario = *salario;
    result.periodicidade = clt ? pay_rule::kMensal : pay_rule::kDiaria;
    result.dia = dia;
    result.modoRecebimentoDiaria = input.modoRecebimentoDiaria;
    result.diaSemanaPagamento = input.diaSemanaPagamento;
    result.tipoRemuneracao = clt ? pay_rule::kFixo : pay_rule::kDiaria;
    result.modeloRemuneracao = clt ? pay_rule::kModeloClt : pay_rule::kModeloDiaria;

    QJsonObject &payload = result.payload;
    payload.insert(QStringLiteral("nome"), input.nome);
    payload.insert(QStringLiteral("salario_base"), *salario);
    payload.insert(QStringLiteral("periodicidade_pagamento"), result.periodicidade);
    if (dia) {
        payload.insert(QStringLiteral("dia_pagamento"), *dia);
    }
    QString calendario;
    QString periodo;
    if (clt) {
        payload.insert(QStringLiteral("dia_mes_1"), *dia);
        calendario = pay_rule::kCalendarioMensal;
        periodo = QStringLiteral("mes_calendario_completo");
    } else if (input.modoRecebimentoDiaria == pay_rule::kSemanal || input.modoRecebimentoDiaria == pay_rule::kQuinzenal) {
        // Weekly and alternate-week pay share the weekday and the period; the calendar mode and
        // the anchor tell them apart.
        payload.insert(QStringLiteral("dia_semana_pagamento"), input.diaSemanaPagamento);
        periodo = QStringLiteral("semana_anterior_seg_sex");
        if (input.modoRecebimentoDiaria == pay_rule::kQuinzenal) {
            calendario = pay_rule::kCalendarioQuinzenal;
            // The anchor decides which weeks pay; it moves only when the rule
            // becomes alternate-week or changes its weekday.
            const bool keepsAnchor = input.dataAncora && !input.dataAncora->isEmpty() &&
                                     input.diaSemanaAncora == input.diaSemanaPagamento;
            // An anchor stored with weekday 5 is sent again while the weekday stays 5; choosing 6
            // replaces it with today's date. A missing stored weekday compares unequal and starts
            // a new anchor too.
            payload.insert(QStringLiteral("data_ancora"),
                           keepsAnchor ? *input.dataAncora : input.hoje.toString(QStringLiteral("yyyy-MM-dd")));
        } else {
            calendario = pay_rule::kCalendarioSemanal;
        }
    } else {
        // applyStoredRule has no branch for this calendar text; it reaches next-day receipt
        // through the rule's daily periodicity.
        calendario = pay_rule::kDiaSeguinte;
        periodo = QStringLiteral("desde_ultimo_pagamento");
    }
    payload.insert(QStringLiteral("modo_calendario"), calendario);
    payload.insert(QStringLiteral("modo_periodo"), periodo);
    payload.insert(QStringLiteral("tipo_remuneracao"), result.tipoRemuneracao);
    return result;
}

EmployeePayRule payRuleAfterSave(EmployeePayRule rule, const SalarioBaseResult &result) {
    rule.salarioBase = result.salario;
    rule.periodicidade = result.periodicidade;
    rule.diaPagamento = result.dia;
    rule.modoRecebimentoDiaria = result.modoRecebimentoDiaria;
    rule.diaSemanaPagamento = result.diaSemanaPagamento;
    rule.tipoRemuneracao = result.tipoRemuneracao;
    // The payload is the one place that holds the anchor actually sent, which may be a new one. A
    // missing key reads as an empty string, so other rules clear the pair.
    const QString ancora = result.payload.value(QStringLiteral("data_ancora")).toString();
    if (!ancora.isEmpty()) {
        rule.dataAncora = ancora;
        rule.diaSemanaAncora = result.diaSemanaPagamento;
    } else {
        rule.dataAncora.reset();
        rule.diaSemanaAncora.reset();
    }
    return rule;
}

QVariantMap salarioBaseUpsertFields(const Employee &employee, const QJsonObject &payload) {
    QVariantMap fields = employee.upsertFields();
    for (auto it = payload.begin(); it != payload.end(); ++it) {
        // Inserting replaces an existing key, so the payload wins where both have a field.
        fields.insert(it.key(), it.value().toVariant());
    }
    return fields;
}

// The parameters are taken by value so that the coroutine owns them while it is suspended;
// references could dangle once the caller moves on.
QCoro::Task<SalarioBaseSaveOutcome> saveSalarioBase(SalesLocalDataSource client, Employee employee,
                                                    SalarioBaseResult result) {
    SalarioBaseSaveOutcome outcome;
    if (!employee.codigo) {
        outcome.message = pay_rule::kFalhaSalarioBase;
        co_return outcome;
    }
    const qint64 codigo = *employee.codigo;
    outcome.employeeSaved =
        co_await client.upsertEmployee(codigo, salarioBaseUpsertFields(employee, result.payload));
    // Stopping here keeps the rule from being stored for a salary the employee update did not
    // take.
    if (!outcome.employeeSaved) {
        outcome.message = pay_rule::kFalhaSalarioBase;
        co_return outcome;
    }
    // Having a value is what counts as stored. On failure employeeSaved stays true, and another
    // call sends both steps again.
    outcome.ruleSaved = (co_await client.saveRegraPagamento(codigo, result.payload)).has_value();
    outcome.message = outcome.ruleSaved ? pay_rule::kSalvoComPrevisao : pay_rule::kRegraNaoGravada;
    co_return outcome;
}

}  // namespace qv
