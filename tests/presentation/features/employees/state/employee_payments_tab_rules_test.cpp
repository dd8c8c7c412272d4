/*
 * Pins the rules behind an employee's payments tab: labelling and totalling payments, ordering the
 * statement, choosing a reminder, deciding whether a payment already covers its period, and
 * composing the forecast, salary and edit-dialog data. Inputs are JSON literals parsed by
 * rulesJson, apart from the salary rule, which is a struct. The reminder checks take today's date
 * as an argument, so their results don't depend on the clock. Optional results stand for a line or
 * value that is not shown, which differs from an empty text or a zero.
 */
#include "core/utils/money_cents.h"
#include "presentation/features/employees/state/employee_payments_tab_rules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Text that fails to parse becomes an empty object without an error, so a typo in a literal turns
// a case into "{}". Accented letters must reach the parser as UTF-8.
QJsonObject rulesJson(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The border between due and future in the reminder tests: 2025-03-10 itself counts as due,
// 2025-04-05 does not.
const QDate kRulesToday(2025, 3, 10);

}  // namespace

// Advances are told by the type text ("tipo", else "transacao"); the label
// falls back through "tipo", "transacao" and "observacao"; amounts written as
// text count as the service writes them.
TEST(EmployeePaymentsTabRulesTest, LabelsAdvancesAndTotals) {
    struct Case {
        const char *payment;
        const char *label;
        bool advance;
    };
    // A "tipo" that is present wins even when blank: two spaces with "Salário" in "transacao" give
    // "Pagamento", and "Bônus" hides an "Adiantamento" in "transacao". Case and outer spaces don't
    // matter for advances, and a longer text such as "Adiantamento quinzenal" is shortened to the
    // one label.
    const Case cases[] = {
        {R"({"tipo":"Salário"})", "Salário", false},
        {R"({"tipo":" adiantamentos "})", "Adiantamento", true},
        {R"({"transacao":"Adiantamento quinzenal"})", "Adiantamento", true},
        {R"({"tipo":"Bônus","transacao":"Adiantamento"})", "Bônus", false},
        {R"({"observacao":"acerto"})", "acerto", false},
        {R"({"tipo":"  ","transacao":"Salário"})", "Pagamento", false},
        {R"({})", "Pagamento", false},
    };
    for (const Case &c : cases) {
        const QJsonObject payment = rulesJson(c.payment);
        EXPECT_EQ(rotuloTipoExtrato(payment), QString::fromUtf8(c.label)) << c.payment;
        EXPECT_EQ(isAdiantamentoExtrato(payment), c.advance) << c.payment;
    }

    const QList<QJsonObject> payments{rulesJson(R"({"tipo":"Salário","valor":1000})"),
                                      rulesJson(R"({"tipo":"Adiantamentos","valor":300})"),
                                      rulesJson(R"({"tipo":"Adiantamentos","valor":"150,50"})"),
                                      rulesJson(R"({"tipo":"Bônus","valor":"abc"})")};
    // Totals are in cents, payments first and advances second. 1000 gives 100000; 300 + 150,50
    // gives 45050; the unreadable "abc" adds 0 to the payments.
    EXPECT_EQ(statementTotals(payments), (StatementTotals{100000, 45050}));
    EXPECT_EQ(statementTotalsText(statementTotals(payments)),
              u"Pagamentos: "_s + brlCurrencyText(1000) + u" · Adiantamentos: "_s + brlCurrencyText(450.5));
}

// Newest first by the first of data_pagamento, dataPagamento and data; short
// or unreadable dates go after every dated entry.
TEST(EmployeePaymentsTabRulesTest, StatementOrderPutsUndatedLast) {
    // The dated entries are c (9 March), a (1 March) and e (20 February), each under a different
    // key. Entry b is too short for a full date, and d is long enough but is no date.
    const QList<QJsonObject> payments{
        rulesJson(R"({"id":"a","data_pagamento":"2025-03-01 10:00:00"})"),
        rulesJson(R"({"id":"b","data":"2025-03"})"),
        rulesJson(R"({"id":"c","dataPagamento":"2025-03-09T08:00:00"})"),
        rulesJson(R"({"id":"d","data_pagamento":"ontem à tarde"})"),
        rulesJson(R"({"id":"e","data":"2025-02-20"})"),
    };
    QStringList ids;
    for (const QJsonObject &payment : statementOrder(payments)) {
        ids.append(payment.value("id"_L1).toString());
    }
    // Undated entries stay in the statement; they are moved to the end, not dropped.
    ASSERT_EQ(ids.size(), 5);
    EXPECT_EQ(ids.mid(0, 3), (QStringList{u"c"_s, u"a"_s, u"e"_s}));
    // The order between the two undated entries is left open, so only their membership is checked.
    EXPECT_TRUE(ids.mid(3).contains(u"b"_s) && ids.mid(3).contains(u"d"_s));
    EXPECT_EQ(dataPagamentoExtrato(payments.at(1)), std::nullopt);
}

// A candidate is pending or late (any case), has a readable due date, and is
// due by today or has an amount above 0.
TEST(EmployeePaymentsTabRulesTest, ReminderCandidates) {
    struct Case {
        const char *forecast;
        bool candidate;
    };
    // Entries due on 9 and 10 March pass with no amount at all. For 5 April the amount decides: 0
    // fails, while "1.500" reads as 1.5 and passes. A paid status or a day-first date is refused
    // whatever the amount.
    const Case cases[] = {
        {R"({"status":"PENDENTE","data_vencimento":"2025-03-09"})", true},
        {R"({"status":"atrasado","data_vencimento":"2025-03-10T00:00:00"})", true},
        {R"({"status":"pendente","data_vencimento":"2025-04-05","valor_previsto":0})", false},
        {R"({"status":"pendente","data_vencimento":"2025-04-05","valor_previsto":"1.500"})", true},
        {R"({"status":"pago","data_vencimento":"2025-03-01","valor_previsto":100})", false},
        {R"({"status":"pendente","data_vencimento":"05/03/2025","valor_previsto":100})", false},
        {R"({"status":"pendente","valor_previsto":100})", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(candidatoLembrete(rulesJson(c.forecast), kRulesToday), c.candidate) << c.forecast;
    }
}

// The forecast first; then the history's first candidate already due; then
// its first candidate at all.
TEST(EmployeePaymentsTabRulesTest, ReminderPrefersTheForecastThenADueHistoryEntry) {
    // A candidate through its amount of 9 alone, since its due date is still ahead.
    const QJsonObject futura = rulesJson(R"({"id":1,"status":"pendente","data_vencimento":"2025-04-05","valor_previsto":9})");
    const QJsonObject vencida = rulesJson(R"({"id":2,"status":"atrasado","data_vencimento":"2025-02-05"})");
    const QJsonObject paga = rulesJson(R"({"id":3,"status":"pago","data_vencimento":"2025-01-05"})");
    const QJsonObject atual = rulesJson(R"({"id":4,"status":"pendente","data_vencimento":"2025-03-10"})");
    // Neither due nor carrying an amount, so it is no candidate; passing it as the forecast forces
    // the search into the history.
    const QJsonObject semValor = rulesJson(R"({"id":5,"status":"pendente","data_vencimento":"2025-04-05"})");

    // Maps "no reminder" to 0, which can't be mistaken for an entry because the ids here start at
    // 1.
    auto idOf = [](const std::optional<QJsonObject> &reminder) {
        return reminder ? reminder->value("id"_L1).toInt() : 0;
    };
    // A forecast that qualifies wins over the history, even though vencida has been due for
    // longer.
    EXPECT_EQ(idOf(lembretePagamentoPendente(atual, {futura, vencida}, kRulesToday)), 4);
    // futura comes earlier in the list and is a candidate, yet vencida is chosen because it is
    // already due. Taking the first candidate in one pass would return 1.
    EXPECT_EQ(idOf(lembretePagamentoPendente(semValor, {paga, futura, vencida}, kRulesToday)), 2);
    // With nothing due, the paid entry is skipped and the future candidate is used.
    EXPECT_EQ(idOf(lembretePagamentoPendente(std::nullopt, {paga, futura}, kRulesToday)), 1);
    EXPECT_EQ(idOf(lembretePagamentoPendente(semValor, {paga}, kRulesToday)), 0);
}

// A payment of any type dated on or after the period's start covers it (only
// data_pagamento or dataPagamento count); without a readable start any
// payment does.
TEST(EmployeePaymentsTabRulesTest, CoveredPeriod) {
    const QJsonObject reminder = rulesJson(R"({"periodo_inicio":"2025-03-01","periodo_fim":"2025-03-31"})");
    EXPECT_FALSE(pagamentoCobrePeriodo(reminder, {}));
    // One second before the start day, so it belongs to the previous period.
    EXPECT_FALSE(pagamentoCobrePeriodo(reminder, {rulesJson(R"({"data_pagamento":"2025-02-28 23:59:59"})")}));
    EXPECT_FALSE(pagamentoCobrePeriodo(reminder, {rulesJson(R"({"data":"2025-03-05"})")}));
    // The start day itself counts, and the payment need not be a salary.
    EXPECT_TRUE(pagamentoCobrePeriodo(reminder, {rulesJson(R"({"tipo":"Bônus","data_pagamento":"2025-03-01 00:00:00"})")}));
    EXPECT_TRUE(pagamentoCobrePeriodo(reminder, {rulesJson(R"({"dataPagamento":"2025-03-02"})")}));

    // A missing start, one without zero padding and plain text are all treated alike, as no
    // readable start.
    for (const char *semInicio : {R"({})", R"({"periodo_inicio":"2025-3-1"})", R"({"periodo_inicio":"xx"})"}) {
        EXPECT_FALSE(pagamentoCobrePeriodo(rulesJson(semInicio), {})) << semInicio;
        // The 1999 date lies under "data", a key that doesn't count against a readable start. It
        // covers here because, without a start, having a payment is enough.
        EXPECT_TRUE(pagamentoCobrePeriodo(rulesJson(semInicio), {rulesJson(R"({"data":"1999-01-01"})")})) << semInicio;
    }
    // The due date loses its time part, and dates stay in year-first form inside the sentence.
    EXPECT_EQ(avisoRegistrarPagamentoTexto(rulesJson(
                  R"({"data_vencimento":"2025-03-05T00:00:00","periodo_inicio":"2025-02-01","periodo_fim":"2025-02-28"})")),
              u"Pagamento previsto para 2025-03-05 (periodo 2025-02-01 a 2025-02-28) ainda nao registrado. "
              u"Se voce ja pagou o colaborador, use Registrar Pagamento."_s);
}

TEST(EmployeePaymentsTabRulesTest, ForecastCardLines) {
    // A full forecast fills all five lines. Extra days of 0 leave the extras part out of the
    // presence line, and the advances there appear as a bare 200, unlike the currency text in the
    // gross line.
    const ForecastCardLines full = forecastCardLines(rulesJson(
        R"({"data_vencimento":"2025-03-05T00:00:00","valor_previsto":1300,"periodo_inicio":"2025-02-01",
            "periodo_fim":"2025-02-28","detalhe_apuracao":{"adiantamentos":200,"valor_bruto":1500,
            "dias_com_presenca":20,"dias_uteis_esperados":22,"dias_extra":0}})"));
    EXPECT_EQ(full.titulo, u"Previsao para 2025-03-05"_s);
    EXPECT_EQ(full.valor, brlCurrencyText(1300));
    EXPECT_EQ(full.bruto, u"Bruto: "_s + brlCurrencyText(1500) + u" · Adiant.: -"_s + brlCurrencyText(200));
    EXPECT_EQ(full.periodo, u"Periodo apurado: 2025-02-01 a 2025-02-28"_s);
    EXPECT_EQ(full.presenca, u"Presenca: 20/22 dias · adiant.: 200"_s);

    // No advances: no gross line; extras shown; counts absent read 0; a short
    // due text as it is, none as "-"; an amount text read as the service
    // writes it.
    const ForecastCardLines partial = forecastCardLines(
        rulesJson(R"({"data_vencimento":"2025-3","valor_previsto":"980.5","periodo_inicio":"2025-02-01",
                 "detalhe_apuracao":{"dias_extra":2}})"));
    EXPECT_EQ(partial.titulo, u"Previsao para 2025-3"_s);
    EXPECT_EQ(partial.valor, brlCurrencyText(980.5));
    EXPECT_EQ(partial.bruto, std::nullopt);
    // The period needs both ends; here the end is missing, so the line is left out instead of
    // showing half a range.
    EXPECT_EQ(partial.periodo, std::nullopt);
    EXPECT_EQ(partial.presenca, u"Presenca: 0/0 dias · extras: 2"_s);

    // Two values of the wrong kind: an amount that is no number, and a list where the details
    // object belongs. Each leaves its line unset, so no zero amount or "0/0" presence is shown.
    const ForecastCardLines bare = forecastCardLines(rulesJson(R"({"valor_previsto":"n/d","detalhe_apuracao":[]})"));
    EXPECT_EQ(bare.titulo, u"Previsao para -"_s);
    // The service writes a point before its decimals: "1.500" is 1,5, not fifteen hundred.
    EXPECT_EQ(forecastCardLines(rulesJson(R"({"valor_previsto":"1.500"})")).valor, brlCurrencyText(1.5));
    EXPECT_EQ(bare.valor, std::nullopt);
    EXPECT_EQ(bare.presenca, std::nullopt);
    // The gross amount falls back to the forecast amount.
    EXPECT_EQ(forecastCardLines(rulesJson(R"({"valor_previsto":700,"detalhe_apuracao":{"adiantamentos":50}})")).bruto,
              u"Bruto: "_s + brlCurrencyText(700) + u" · Adiant.: -"_s + brlCurrencyText(50));
}

TEST(EmployeePaymentsTabRulesTest, SalarySummary) {
    struct Case {
        std::optional<double> salario;
        std::optional<QString> periodicidade;
        std::optional<QString> tipo;
        QString modo;
        std::optional<int> dia;
        QString primeira;
        std::optional<QString> segunda;
    };
    const QString naoCadastrado = u"Salario base: nao cadastrado"_s;
    // A salary of 0 reads the same as none and suppresses the second line. For daily pay the
    // second line follows modo, not periodicidade, and the payment day 5 is ignored. For fixed pay
    // modo is ignored and the day is added when known; a missing type with a salary reads as
    // fixed.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, pay_rule::kDiaSeguinte, std::nullopt, naoCadastrado, std::nullopt},
        {0.0, u""_s, u"diaria"_s, pay_rule::kSemanal, std::nullopt, naoCadastrado, std::nullopt},
        {120.0, u"diaria"_s, u"diaria"_s, pay_rule::kQuinzenal, std::nullopt,
         u"Salario base: "_s + brlCurrencyText(120), u"Diaria · quinzenal (semana sim, outra nao)"_s},
        {120.0, u"semanal"_s, u"diaria"_s, pay_rule::kSemanal, std::nullopt,
         u"Salario base: "_s + brlCurrencyText(120), u"Diaria · pagamento semanal"_s},
        {120.0, u"diaria"_s, u"diaria"_s, pay_rule::kDiaSeguinte, 5,
         u"Salario base: "_s + brlCurrencyText(120), u"Diaria · pagamento diario"_s},
        {2500.0, u"mensal"_s, u"fixo"_s, pay_rule::kDiaSeguinte, 5,
         u"Salario base: "_s + brlCurrencyText(2500), u"CLT mensal fixo · pago dia 5"_s},
        {2500.0, u"mensal"_s, std::nullopt, pay_rule::kDiaSeguinte, std::nullopt,
         u"Salario base: "_s + brlCurrencyText(2500), u"CLT mensal fixo"_s},
    };
    for (const Case &c : cases) {
        // Every field a row varies is set on a fresh rule, so nothing carries over from the row
        // before.
        EmployeePayRule rule;
        rule.salarioBase = c.salario;
        rule.periodicidade = c.periodicidade;
        rule.tipoRemuneracao = c.tipo;
        rule.modoRecebimentoDiaria = c.modo;
        rule.diaPagamento = c.dia;
        const SalarySummaryLines lines = salarySummaryLines(rule);
        EXPECT_EQ(lines.salario, c.primeira);
        EXPECT_EQ(lines.modelo, c.segunda) << c.primeira.toStdString();
    }
}

// The edit dialog's entry: the type from "tipo" even when blank, the id as
// text, the payment date before the record's.
TEST(EmployeePaymentsTabRulesTest, PaymentEntryForTheEditDialog) {
    // Both type keys and both date keys are filled with different values, so the checks below show
    // which one wins.
    const EmployeePaymentEntry entry = paymentEntryFromMap(
        rulesJson(R"({"id":41,"tipo":"","transacao":"Salário","valor":"150,50","data":"2025-03-01 08:00:00",
                 "data_pagamento":"2025-03-02 09:30:00","usuario":"caixa1","observacao":"vale"})"),
        7, u"Ana"_s);
    EXPECT_EQ(entry.paymentId, u"41"_s);
    EXPECT_EQ(entry.code, u"7"_s);
    EXPECT_EQ(entry.name, u"Ana"_s);
    // The blank "tipo" is kept and "Salário" is not used, so the dialog receives an empty type.
    EXPECT_EQ(entry.transaction, u""_s);
    // The comma text "150,50" becomes 15050 whole cents.
    EXPECT_EQ(entry.valueCents, 15050);
    EXPECT_EQ(entry.userLogin, u"caixa1"_s);
    // The 2 March payment date is shown, not the 1 March date under "data".
    EXPECT_EQ(entry.shownDate(), QDateTime(QDate(2025, 3, 2), QTime(9, 30)));
    // Without an "id" the entry is still built, but reports that it has no payment id.
    EXPECT_FALSE(paymentEntryFromMap(rulesJson(R"({"transacao":"Bônus"})"), 7, u"Ana"_s).hasPaymentId());
    // With "tipo" absent rather than blank, "transacao" does fill the type.
    EXPECT_EQ(paymentEntryFromMap(rulesJson(R"({"transacao":"Bônus"})"), 7, u"Ana"_s).transaction, u"Bônus"_s);
}
