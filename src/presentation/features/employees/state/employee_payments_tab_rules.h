#pragma once

// What the payments tab of one employee shows, worked out from the service's
// maps: the statement (order, totals, labels), the reminder of a forecast
// payment not yet registered, the forecast card's lines and the salary
// summary.
#include "domain/entities/employee_payment_entry.h"
#include "presentation/features/employees/state/employee_pay_rule.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace qv {

struct EmployeePaymentsTabTexts {
    static inline const QString kSomenteAtivo = QStringLiteral("Somente funcionarios ATIVO podem receber pagamentos.");
    static inline const QString kAlterarSalario = QStringLiteral("Alterar salario base");
    static inline const QString kSugerir = QStringLiteral("Sugerir valor pelo ponto");
    static inline const QString kSugerirCompacto = QStringLiteral("Sugerir pelo ponto");
    static inline const QString kRegistrarPagamento = QStringLiteral("Registrar Pagamento");
    static inline const QString kRegistrarPagamentoCompacto = QStringLiteral("Registrar pagamento");
    static inline const QString kRegistrar = QStringLiteral("Registrar");
    static inline const QString kAcoes = QStringLiteral("Acoes");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kExtratoTitulo = QStringLiteral("Extrato do funcionario");
    static inline const QString kExtratoVazio = QStringLiteral("Nenhum pagamento ou adiantamento registrado.");
    static inline const QString kSemPrevisao = QStringLiteral("Previsao: cadastre salario e calendario para calcular.");
    static inline const QString kPagamentoRegistrado = QStringLiteral("Pagamento registrado");
    static inline const QString kUsuario = QStringLiteral("Usuario: ");
    static inline const QString kAtivo = QStringLiteral("ATIVO");
};

// Every message of the tab stays this long.
inline constexpr std::chrono::milliseconds kPaymentsTabSnack{4000};

// A forecast's amount ("valor_previsto"): a number as it is, a text with a
// point (or a comma) as the decimal separator ("150.50" and "150,50" are
// 150.5, "1.500" is 1.5), else 0. A payment's own amount is read by
// employeePaymentCents, in centavos.
double paymentsTabAmount(const QJsonValue &value);
// A payment's amount in centavos (employeePaymentCents of its "valor").
qint64 paymentsTabCents(const QJsonObject &payment);

// The type text of a payment: "tipo" when present, else "transacao" (empty
// when neither is).
QString paymentsTabTypeText(const QJsonObject &payment);
// An advance: the type text, upper-cased, contains "ADIANTAMENTO".
bool isAdiantamentoExtrato(const QJsonObject &payment);
// The row's label: the first present of "tipo", "transacao" and "observacao",
// trimmed; "Pagamento" when none or blank, "Adiantamento" for an advance.
QString rotuloTipoExtrato(const QJsonObject &payment);
// The statement date: the first ten characters of "data_pagamento", else
// "dataPagamento", else "data", as yyyy-MM-dd; none when shorter or unreadable.
std::optional<QDate> dataPagamentoExtrato(const QJsonObject &payment);
// A sorted copy: newest date first, undated entries after every dated one.
QList<QJsonObject> statementOrder(const QList<QJsonObject> &payments);

// In centavos.
struct StatementTotals {
    qint64 pagamentosCentavos = 0;
    qint64 adiantamentosCentavos = 0;
    bool operator==(const StatementTotals &) const = default;
};
StatementTotals statementTotals(const QList<QJsonObject> &payments);
// "Pagamentos: R$ … · Adiantamentos: R$ …".
QString statementTotalsText(const StatementTotals &totals);

// A forecast still to be paid: "pendente" or "atrasado" (any case), a
// readable due date, and either due by `today` or a forecast amount above 0.
bool candidatoLembrete(const QJsonObject &forecast, const QDate &today);
// The forecast when it is a candidate; else the first candidate of the history
// due by today; else its first candidate; else none.
std::optional<QJsonObject> lembretePagamentoPendente(const std::optional<QJsonObject> &forecast,
                                                     const QList<QJsonObject> &history, const QDate &today);
// Whether a payment already covers the reminder's period: one dated
// ("data_pagamento", else "dataPagamento") on or after its start; without a
// readable start, any payment at all.
bool pagamentoCobrePeriodo(const QJsonObject &reminder, const QList<QJsonObject> &payments);
// The banner's text for a reminder.
QString avisoRegistrarPagamentoTexto(const QJsonObject &reminder);

// The forecast card's lines, each absent when the forecast lacks what it shows.
struct ForecastCardLines {
    QString titulo;                  // "Previsao para 2025-03-05"
    std::optional<QString> valor;    // the forecast amount as currency
    std::optional<QString> bruto;    // "Bruto: R$ … · Adiant.: -R$ …"
    std::optional<QString> periodo;  // "Periodo apurado: … a …"
    std::optional<QString> presenca; // "Presenca: 20/22 dias · extras: … · adiant.: …"
    bool operator==(const ForecastCardLines &) const = default;
};
ForecastCardLines forecastCardLines(const QJsonObject &forecast);

// The salary summary: "Salario base: R$ …" (or "nao cadastrado") and, when the
// periodicity is set, the pay model line.
struct SalarySummaryLines {
    QString salario;
    std::optional<QString> modelo;
    bool operator==(const SalarySummaryLines &) const = default;
};
SalarySummaryLines salarySummaryLines(const EmployeePayRule &rule);

// The history's edit dialog works over an entry: the payment map of this
// employee as one, with its type from "tipo" when present, else "transacao".
EmployeePaymentEntry paymentEntryFromMap(const QJsonObject &payment, qint64 codigo, const QString &nome);
// The payment's note, as the edit dialog starts with it.
QString paymentNoteOf(const QJsonObject &payment);

}  // namespace qv
