#pragma once

// An employee's pay rule: how the employee is paid (a fixed monthly salary
// under the labour law, or a rate per day worked), how much, and when the
// payment falls due. The payments tab holds one, read from the service when it
// opens; the salary-base dialog edits it and gives back the record to store.
#include "domain/entities/employee.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

namespace qv {

namespace pay_rule {
// Remuneration models of the dialog.
inline const QString kModeloClt = QStringLiteral("clt");
inline const QString kModeloDiaria = QStringLiteral("diaria");
// Periodicities and remuneration types.
inline const QString kMensal = QStringLiteral("mensal");
inline const QString kDiaria = QStringLiteral("diaria");
inline const QString kFixo = QStringLiteral("fixo");
// Receipt modes of daily pay.
inline const QString kDiaSeguinte = QStringLiteral("diaria_dia_seguinte");
inline const QString kSemanal = QStringLiteral("diaria_semanal");
inline const QString kQuinzenal = QStringLiteral("diaria_quinzenal_alternada");
// Calendar modes the service stores.
inline const QString kCalendarioMensal = QStringLiteral("mensal_dia_mes");
inline const QString kCalendarioSemanal = QStringLiteral("semanal_dia_semana");
inline const QString kCalendarioQuinzenal = QStringLiteral("quinzenal_semana_alternada");

inline const QString kSalarioInvalido = QStringLiteral("Informe um salario base valido.");
inline const QString kDiaCltInvalido = QStringLiteral("Informe o dia do pagamento (1 a 31) para CLT.");
inline const QString kSalvoComPrevisao = QStringLiteral("Salario base e previsao atualizados.");
inline const QString kFalhaSalarioBase = QStringLiteral("Falha ao salvar salario base.");
inline const QString kRegraNaoGravada =
    QStringLiteral("Salario base salvo, mas a regra de pagamento nao foi gravada. Tente salvar de novo.");
}  // namespace pay_rule

// The pay rule as the payments tab holds it.
struct EmployeePayRule {
    std::optional<double> salarioBase;
    std::optional<QString> periodicidade;     // "mensal", "diaria" or another text of the service
    std::optional<QString> tipoRemuneracao;   // "fixo" or "diaria"; none until a rule is read
    std::optional<int> diaPagamento;          // day of the month
    QString modoRecebimentoDiaria = pay_rule::kDiaSeguinte;
    int diaSemanaPagamento = 6;               // 1 = Monday .. 7 = Sunday
    // The fortnight's anchor of a stored alternate-week rule and the weekday
    // it was stored with: a re-save on that weekday keeps the anchor, so the
    // pay weeks do not shift when only the rate changes.
    std::optional<QString> dataAncora;
    std::optional<int> diaSemanaAncora;

    // The values the tab starts with: the employee's salary and periodicity.
    static EmployeePayRule forEmployee(const Employee &employee);

    // Takes a rule the service stored. Numeric fields written as text are no
    // valid rule values and count as absent.
    void applyStoredRule(const QJsonObject &rule);

    bool operator==(const EmployeePayRule &) const = default;
};

// The employee's stored rule; none without a code (0 or less: no request), when
// the service has none, or on a failure.
QCoro::Task<std::optional<QJsonObject>> fetchEmployeePayRule(SalesLocalDataSource client, qint64 codigo);

// What the salary-base dialog holds when "Salvar" is pressed.
struct SalarioBaseInput {
    QString nome;
    QString salarioText;
    QString diaText;
    QString modelo = pay_rule::kModeloClt;
    QString modoRecebimentoDiaria = pay_rule::kDiaSeguinte;
    int diaSemanaPagamento = 6;
    // The anchor kept from the stored rule (EmployeePayRule), and today.
    std::optional<QString> dataAncora;
    std::optional<int> diaSemanaAncora;
    QDate hoje;
};

// The dialog's answer: the values the tab takes and the record to store.
struct SalarioBaseResult {
    double salario = 0;
    QString periodicidade;
    std::optional<int> dia;
    QString modoRecebimentoDiaria;
    int diaSemanaPagamento = 6;
    QString tipoRemuneracao;
    QString modeloRemuneracao;
    QJsonObject payload;

    bool operator==(const SalarioBaseResult &) const = default;
};

// The answer to "Salvar", or the message to show while the dialog stays open.
std::variant<SalarioBaseResult, QString> buildSalarioBaseResult(const SalarioBaseInput &input);

// The tab's rule after the service stored `result`: its values, and the
// anchor the record carried (an alternate-week rule), else none.
EmployeePayRule payRuleAfterSave(EmployeePayRule rule, const SalarioBaseResult &result);

// The employee update that goes with a saved rule: the employee's own text
// fields as listed (the service blanks any text field an update leaves out),
// overlaid with the record.
QVariantMap salarioBaseUpsertFields(const Employee &employee, const QJsonObject &payload);

// How a salary-base save ended: the employee update first, then the rule.
struct SalarioBaseSaveOutcome {
    bool employeeSaved = false;
    bool ruleSaved = false;
    // The message to show: kSalvoComPrevisao, kFalhaSalarioBase or
    // kRegraNaoGravada (the salary stands, the rule must be sent again).
    QString message;
};

// Sends the dialog's record as the employee's update (keeping the fields it
// has not) and, once accepted, as the employee's pay rule.
QCoro::Task<SalarioBaseSaveOutcome> saveSalarioBase(SalesLocalDataSource client, Employee employee,
                                                    SalarioBaseResult result);

}  // namespace qv
