/*
 * Turns the JSON maps of payments and forecasts into what the payments tab shows: labels, dates,
 * totals in centavos, the reminder to display and the text lines of the cards. Values picked among
 * alternative keys go through tabFirstPresent, then tabTextOf, and for dates tabLeadingDate, so
 * the order of the key lists decides which value wins. A missing or unreadable value ends as an
 * empty text, an absent line or a default, depending on the function. Nothing is kept between
 * calls, and the current day comes in as a parameter where a rule depends on it.
 */
#include "presentation/features/employees/state/employee_payments_tab_rules.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QJsonValue>

#include <algorithm>
#include <initializer_list>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The first key present (not missing, not null) among `keys`.
std::optional<QJsonValue> tabFirstPresent(const QJsonObject &map, std::initializer_list<QLatin1StringView> keys) {
    // An empty text counts as present and hides the later keys: with "tipo" as "" and "transacao"
    // as "PIX" the result is "".
    for (const QLatin1StringView key : keys) {
        const QJsonValue value = map.value(key);
        if (!value.isUndefined() && !value.isNull()) {
            return value;
        }
    }
    return std::nullopt;
}

// A stored value's text form; a list or an object has none here.
QString tabTextOf(const QJsonValue &value) {
    return value.isArray() || value.isObject() ? QString() : jsonTextForm(value);
}

// A date written as the first ten characters of `text` (yyyy-MM-dd).
std::optional<QDate> tabLeadingDate(const QString &text) {
    // Only the day part is read, so "2025-03-05T23:30:00Z" gives 2025-03-05 and no time zone
    // conversion can move it to another day.
    if (text.size() < 10) {
        return std::nullopt;
    }
    const QDate date = QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
    // A well-formed text can still name a day that does not exist: "2025-02-30" ends as none.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Only the first present key is tried. If its text is not a date the result is none, even when a
// later key holds a readable one.
std::optional<QDate> tabLeadingDateOf(const QJsonObject &map, std::initializer_list<QLatin1StringView> keys) {
    const std::optional<QJsonValue> value = tabFirstPresent(map, keys);
    return value ? tabLeadingDate(tabTextOf(*value)) : std::nullopt;
}

// A due or period text as the card shows it: its first ten characters.
QString tabShortDate(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) {
        return u"-"_s;
    }
    const QString text = tabTextOf(value);
    // The text is cut but not checked as a date, so a shorter or free text is shown as it came.
    return text.size() >= 10 ? text.left(10) : text;
}

// A count of the forecast's detail as the service sent it.
QString tabRawNumber(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) {
        return u"0"_s;
    }
    return tabTextOf(value);
}

bool tabPresentAndNotZero(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) {
        return false;
    }
    if (value.isDouble()) {
        return value.toDouble() != 0;
    }
    // Among texts only a blank one or exactly "0" counts as zero; "0,00" is treated as a value to
    // show.
    const QString text = tabTextOf(value).trimmed();
    return !text.isEmpty() && text != u"0"_s;
}

}  // namespace

double paymentsTabAmount(const QJsonValue &value) { return parseServiceDecimal(value); }

qint64 paymentsTabCents(const QJsonObject &payment) { return employeePaymentCents(payment.value("valor"_L1)); }

QString paymentsTabTypeText(const QJsonObject &payment) {
    const std::optional<QJsonValue> value = tabFirstPresent(payment, {"tipo"_L1, "transacao"_L1});
    return value ? tabTextOf(*value) : QString();
}

bool isAdiantamentoExtrato(const QJsonObject &payment) {
    return paymentsTabTypeText(payment).toUpper().contains(u"ADIANTAMENTO"_s);
}

QString rotuloTipoExtrato(const QJsonObject &payment) {
    // "observacao" is reached only when both type keys are missing or null. A blank "tipo" stops
    // the search and gives the default label below.
    const std::optional<QJsonValue> value = tabFirstPresent(payment, {"tipo"_L1, "transacao"_L1, "observacao"_L1});
    const QString text = value ? tabTextOf(*value).trimmed() : QString();
    if (text.isEmpty()) {
        return u"Pagamento"_s;
    }
    // The advance test looks at the type keys alone, so a note that mentions an advance, used here
    // as the label, is shown as written.
    if (isAdiantamentoExtrato(payment)) {
        return u"Adiantamento"_s;
    }
    return text;
}

std::optional<QDate> dataPagamentoExtrato(const QJsonObject &payment) {
    return tabLeadingDateOf(payment, {"data_pagamento"_L1, "dataPagamento"_L1, "data"_L1});
}

QList<QJsonObject> statementOrder(const QList<QJsonObject> &payments) {
    // Pairs each payment with its date so the text is parsed once per payment and not in each
    // comparison of the sort.
    struct Dated {
        std::optional<QDate> date;
        QJsonObject payment;
    };
    QList<Dated> dated;
    dated.reserve(payments.size());
    for (const QJsonObject &payment : payments) {
        dated.append({dataPagamentoExtrato(payment), payment});
    }
    // Stability matters: payments of the same day, and the undated ones among themselves, compare
    // as equal and keep the order they arrived in.
    std::stable_sort(dated.begin(), dated.end(), [](const Dated &a, const Dated &b) {
        if (a.date && b.date) {
            return *a.date > *b.date;
        }
        return a.date.has_value() && !b.date.has_value();
    });
    QList<QJsonObject> sorted;
    sorted.reserve(dated.size());
    for (Dated &entry : dated) {
        sorted.append(std::move(entry.payment));
    }
    return sorted;
}

StatementTotals statementTotals(const QList<QJsonObject> &payments) {
    StatementTotals totals;
    for (const QJsonObject &payment : payments) {
        // Adding whole centavos keeps the totals free of rounding error. A payment goes into
        // exactly one of the two sums, and one without a type counts as a payment.
        const qint64 amount = paymentsTabCents(payment);
        (isAdiantamentoExtrato(payment) ? totals.adiantamentosCentavos : totals.pagamentosCentavos) += amount;
    }
    return totals;
}

QString statementTotalsText(const StatementTotals &totals) {
    return u"Pagamentos: "_s + moneyText(totals.pagamentosCentavos) + u" · Adiantamentos: "_s +
           moneyText(totals.adiantamentosCentavos);
}

bool candidatoLembrete(const QJsonObject &forecast, const QDate &today) {
    const QString status = tabTextOf(forecast.value("status"_L1)).toLower();
    if (status != u"pendente"_s && status != u"atrasado"_s) {
        return false;
    }
    const std::optional<QDate> due = tabLeadingDate(tabTextOf(forecast.value("data_vencimento"_L1)));
    if (!due) {
        return false;
    }
    // With today as 2025-03-05, a forecast due that day qualifies even with amount 0, while one
    // due 2025-03-10 needs an amount above 0.
    return *due <= today || paymentsTabAmount(forecast.value("valor_previsto"_L1)) > 0;
}

std::optional<QJsonObject> lembretePagamentoPendente(const std::optional<QJsonObject> &forecast,
                                                     const QList<QJsonObject> &history, const QDate &today) {
    // The current forecast wins over the history, even when an entry there is due earlier.
    if (forecast && candidatoLembrete(*forecast, today)) {
        return forecast;
    }
    for (const QJsonObject &entry : history) {
        // The candidate test must come first: an empty optional compares as less than any date, so
        // an entry without a readable due date would otherwise pass as due.
        if (candidatoLembrete(entry, today) && tabLeadingDate(tabTextOf(entry.value("data_vencimento"_L1))) <= today) {
            return entry;
        }
    }
    // Reached only when no history candidate is due yet, so what remains has a future due date and
    // a positive amount. The list order decides, not the nearest date.
    for (const QJsonObject &entry : history) {
        if (candidatoLembrete(entry, today)) {
            return entry;
        }
    }
    return std::nullopt;
}

bool pagamentoCobrePeriodo(const QJsonObject &reminder, const QList<QJsonObject> &payments) {
    const std::optional<QDate> start = tabLeadingDate(tabTextOf(reminder.value("periodo_inicio"_L1)));
    if (!start) {
        return !payments.isEmpty();
    }
    return std::any_of(payments.begin(), payments.end(), [&](const QJsonObject &payment) {
        // "data" is left out here, unlike in the statement date, so a payment carrying only that
        // key does not cover the period. The type is not checked either: an advance counts too.
        const std::optional<QDate> paid = tabLeadingDateOf(payment, {"data_pagamento"_L1, "dataPagamento"_L1});
        return paid && *paid >= *start;
    });
}

QString avisoRegistrarPagamentoTexto(const QJsonObject &reminder) {
    return u"Pagamento previsto para "_s + tabShortDate(reminder.value("data_vencimento"_L1)) + u" (periodo "_s +
           tabTextOf(reminder.value("periodo_inicio"_L1)) + u" a "_s + tabTextOf(reminder.value("periodo_fim"_L1)) +
           u") ainda nao registrado. Se voce ja pagou o colaborador, use Registrar Pagamento."_s;
}

ForecastCardLines forecastCardLines(const QJsonObject &forecast) {
    ForecastCardLines lines;
    lines.titulo = u"Previsao para "_s + tabShortDate(forecast.value("data_vencimento"_L1));
    const QJsonValue previsto = forecast.value("valor_previsto"_L1);
    // The service's own number ("980.5", "3,5"), never read as typed text.
    const std::optional<double> valorPrevisto = tryParseServiceDecimal(previsto);
    if (valorPrevisto) {
        lines.valor = brlCurrencyText(*valorPrevisto);
    }
    const QJsonValue detalheValue = forecast.value("detalhe_apuracao"_L1);
    if (detalheValue.isObject()) {
        const QJsonObject detalhe = detalheValue.toObject();
        const QJsonValue adiantamentos = detalhe.value("adiantamentos"_L1);
        // The gross line needs the advances as a number above 0. Advances sent as text skip it but
        // can still appear in the attendance line below.
        if (adiantamentos.isDouble() && adiantamentos.toDouble() > 0) {
            const QJsonValue brutoValue = detalhe.value("valor_bruto"_L1);
            // Without a numeric gross amount the forecast amount stands in, or 0 when that is
            // unreadable too.
            const double bruto = brutoValue.isDouble() ? brutoValue.toDouble() : valorPrevisto.value_or(0);
            lines.bruto = u"Bruto: "_s + brlCurrencyText(bruto) + u" · Adiant.: -"_s +
                          brlCurrencyText(adiantamentos.toDouble());
        }
        // Set whenever the detail is an object; a missing count reads as 0, as in "Presenca: 0/22
        // dias".
        QString presenca = u"Presenca: "_s + tabRawNumber(detalhe.value("dias_com_presenca"_L1)) + u"/"_s +
                           tabRawNumber(detalhe.value("dias_uteis_esperados"_L1)) + u" dias"_s;
        if (tabPresentAndNotZero(detalhe.value("dias_extra"_L1))) {
            presenca += u" · extras: "_s + tabTextOf(detalhe.value("dias_extra"_L1));
        }
        if (tabPresentAndNotZero(adiantamentos)) {
            presenca += u" · adiant.: "_s + tabTextOf(adiantamentos);
        }
        lines.presenca = presenca;
    }
    const QString inicio = tabTextOf(forecast.value("periodo_inicio"_L1));
    const QString fim = tabTextOf(forecast.value("periodo_fim"_L1));
    // The line needs both ends; with only one it stays absent.
    if (!inicio.isEmpty() && !fim.isEmpty()) {
        lines.periodo = u"Periodo apurado: "_s + inicio + u" a "_s + fim;
    }
    return lines;
}

SalarySummaryLines salarySummaryLines(const EmployeePayRule &rule) {
    SalarySummaryLines lines;
    lines.salario = rule.salarioBase && *rule.salarioBase > 0
                        ? u"Salario base: "_s + brlCurrencyText(*rule.salarioBase)
                        : u"Salario base: nao cadastrado"_s;
    // Without a periodicity the model line stays absent and the summary has the salary alone.
    if (!rule.periodicidade || rule.periodicidade->isEmpty()) {
        return lines;
    }
    if (rule.tipoRemuneracao == pay_rule::kDiaria) {
        QString modo;
        if (rule.modoRecebimentoDiaria == pay_rule::kSemanal) {
            modo = u"pagamento semanal"_s;
        } else if (rule.modoRecebimentoDiaria == pay_rule::kQuinzenal) {
            modo = u"quinzenal (semana sim, outra nao)"_s;
        } else {
            // Any mode other than the weekly and fortnightly ones reads as daily payment.
            modo = u"pagamento diario"_s;
        }
        lines.modelo = u"Diaria · "_s + modo;
    } else {
        // Any pay type other than the daily one lands here. A payment day of 5 gives "CLT mensal
        // fixo · pago dia 5".
        QString modelo = u"CLT mensal fixo"_s;
        if (rule.diaPagamento) {
            modelo += u" · pago dia "_s + QString::number(*rule.diaPagamento);
        }
        lines.modelo = modelo;
    }
    return lines;
}

EmployeePaymentEntry paymentEntryFromMap(const QJsonObject &payment, qint64 codigo, const QString &nome) {
    EmployeePaymentEntry entry;
    // The code and name come from the caller, not from the payment map.
    entry.code = QString::number(codigo);
    entry.name = nome;
    entry.transaction = paymentsTabTypeText(payment);
    entry.valueCents = paymentsTabCents(payment);
    const std::optional<QJsonValue> id = tabFirstPresent(payment, {"id"_L1});
    entry.paymentId = id ? tabTextOf(*id) : QString();
    const std::optional<QJsonValue> usuario = tabFirstPresent(payment, {"usuario_login"_L1, "usuario"_L1});
    entry.userLogin = usuario ? tabTextOf(*usuario) : QString();
    // The two dates stay separate: neither falls back to the other's keys, so an entry may have
    // one without the other.
    entry.date = readApiDateTime(payment.value("data"_L1));
    const std::optional<QJsonValue> pago = tabFirstPresent(payment, {"data_pagamento"_L1, "dataPagamento"_L1});
    entry.paymentDate = pago ? readApiDateTime(*pago) : std::nullopt;
    return entry;
}

QString paymentNoteOf(const QJsonObject &payment) { return tabTextOf(payment.value("observacao"_L1)); }

}  // namespace qv
