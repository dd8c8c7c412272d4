// The employees, their payments, reminders, payment rules and forecasts in the
// service client. The members are thin: the work runs in coroutines of this
// file that hold the client handle by value.
#include "infrastructure/sales/sales_local_data_source_employees.h"
#include "infrastructure/sales/sales_local_data_source_state.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "infrastructure/sales/sales_local_data_source_service_calls.h"

#include <QJsonArray>

namespace qv {

namespace {

using Sales = SalesLocalDataSource;
using namespace service_calls;

const QString kEmployeesPath = QStringLiteral("/api/employees");
const QString kEmployeeDeleteFailed = QStringLiteral("Falha ao excluir colaborador.");

QString employeePath(qint64 codigo, const QString &suffix = {}) {
    return kEmployeesPath + QLatin1Char('/') + QString::number(codigo) + suffix;
}

QString employeePaymentPath(qint64 codigo, const QString &paymentId) {
    return employeePath(codigo, QStringLiteral("/payments/")) + encodePathSegment(paymentId);
}

// --- the registry body ---

bool employeeHasValue(const QVariant &v) { return v.isValid() && !v.isNull(); }

// The first key whose value is present and not null; invalid when none is.
QVariant employeeFirstOf(const QVariantMap &map, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QVariant v = map.value(QLatin1String(key));
        if (employeeHasValue(v)) {
            return v;
        }
    }
    return {};
}

// The value of the first key the map has (null included); invalid when none.
std::optional<QVariant> employeeByPresence(const QVariantMap &map, const char *first, const char *second) {
    for (const char *key : {first, second}) {
        if (map.contains(QLatin1String(key))) {
            return map.value(QLatin1String(key));
        }
    }
    return std::nullopt;
}

QString employeeTextForm(const QVariant &v) {
    return employeeHasValue(v) ? jsonTextForm(QJsonValue::fromVariant(v)) : QString();
}

QString employeeText(const QVariant &v) { return employeeTextForm(v).trimmed(); }

bool employeeIsDate(const QVariant &v) { return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime; }

std::optional<QJsonValue> salarioBaseValue(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonValue(v.toDouble());
    case QMetaType::QString: {
        const QString text = v.toString();
        if (text.trimmed().isEmpty()) {
            return std::nullopt;
        }
        QString decimal = text;
        decimal.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double number = decimal.trimmed().toDouble(&ok);
        return ok ? QJsonValue(number) : QJsonValue(text);
    }
    default:
        return std::nullopt;
    }
}

bool ativoFromText(const QString &text) {
    const QString lower = text.toLower();
    for (const char *word : {"true", "t", "1", "ativo", "ativado"}) {
        if (lower == QLatin1String(word)) {
            return true;
        }
    }
    return false;
}

OrderedJsonFields employeeBody(const std::optional<qint64> &codigo, const QVariantMap &d) {
    OrderedJsonFields body;
    auto text = [&](const char *key, std::initializer_list<const char *> sources) {
        body.append({QLatin1String(key), employeeText(employeeFirstOf(d, sources))});
    };
    if (codigo) {
        body.append({QStringLiteral("codigo"), *codigo});
    }
    text("nome", {"nome"});
    text("cpf_cnpj", {"cpf_cnpj", "documento"});
    text("chave_pix", {"chave_pix", "chavePix"});
    text("telefone", {"telefone"});
    text("email", {"email"});
    text("rua", {"rua"});
    const QVariant numero = employeeFirstOf(d, {"numero", "numero_endereco"});
    body.append({QStringLiteral("numero"),
                 employeeHasValue(numero) ? QJsonValue::fromVariant(numero) : QJsonValue(QJsonValue::Null)});
    for (const char *key : {"bairro", "cidade", "uf", "cep", "ctps"}) {
        text(key, {key});
    }
    for (const char *key : {"data_nascimento", "data_efetivacao", "data_criacao"}) {
        const QVariant v = d.value(QLatin1String(key));
        if (employeeIsDate(v)) {
            const QDate date = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
            body.append({QLatin1String(key), Sales::formatSqlDate(date)});
        } else if (const QString form = employeeTextForm(v); !form.isEmpty()) {
            body.append({QLatin1String(key), form});
        }
    }
    if (d.contains(QStringLiteral("ativo"))) {
        const QVariant ativo = d.value(QStringLiteral("ativo"));
        body.append({QStringLiteral("ativo"),
                     ativo.typeId() == QMetaType::Bool ? ativo.toBool() : ativoFromText(employeeText(ativo))});
    } else if (const QString status = employeeText(d.value(QStringLiteral("status"))).toUpper(); !status.isEmpty()) {
        body.append({QStringLiteral("ativo"), status != QLatin1String("INATIVO")});
        body.append({QStringLiteral("status"), status});
    }
    if (const auto salario = employeeByPresence(d, "salario_base", "salarioBase")) {
        if (const auto value = salarioBaseValue(*salario)) {
            body.append({QStringLiteral("salario_base"), *value});
        }
    }
    if (const auto periodicidade = employeeByPresence(d, "periodicidade_pagamento", "periodicidadePagamento")) {
        body.append({QStringLiteral("periodicidade_pagamento"), employeeText(*periodicidade)});
    }
    if (const auto dia = employeeByPresence(d, "dia_pagamento", "diaPagamento")) {
        body.append({QStringLiteral("dia_pagamento"), QJsonValue::fromVariant(*dia)});
    }
    if (const auto cpf = employeeByPresence(d, "cpf_ponto", "cpfPonto")) {
        body.append({QStringLiteral("cpf_ponto"), employeeText(*cpf)});
    }
    if (const auto matricula = employeeByPresence(d, "matricula_ponto", "matriculaPonto")) {
        body.append({QStringLiteral("matricula_ponto"), employeeText(*matricula)});
    }
    return body;
}

// --- requests ---

QJsonValue employeeTextOrNull(const std::optional<QString> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// True for any 2xx answer; a failure is logged.
QCoro::Task<bool> employeeWrite(HttpClient client, HttpRequest request, const char *member) {
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    if (!outcome.response) {
        logQuietFailure(member, outcome);
    }
    co_return outcome.response.has_value();
}

// The objects of a status-200 list answer; none, logged, otherwise.
QCoro::Task<std::optional<QList<QJsonObject>>> employeeListOrNone(HttpClient client, HttpRequest request,
                                                                  const char *member) {
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    if (!outcome.answered(200) || !outcome.response->data.isArray()) {
        logQuietFailure(member, outcome);
        co_return std::nullopt;
    }
    co_return jsonObjects(outcome.response->data);
}

QCoro::Task<QList<QJsonObject>> employeeList(HttpClient client, HttpRequest request, const char *member) {
    co_return (co_await employeeListOrNone(std::move(client), std::move(request), member)).value_or(QList<QJsonObject>{});
}

// The object field of a status-200 answer, or (for an empty field) the whole
// object of any 2xx answer; none, logged, otherwise.
QCoro::Task<std::optional<QJsonObject>> employeeObject(HttpClient client, HttpRequest request, const char *field,
                                                       const char *member) {
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    if (field == nullptr) {
        if (outcome.response && outcome.response->data.isObject()) {
            co_return outcome.response->data.toObject();
        }
    } else if (outcome.answered(200)) {
        if (auto object = objectField(outcome.response->data, field)) {
            co_return object;
        }
    }
    logQuietFailure(member, outcome);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<QJsonObject>>> readEmployees(HttpClient client, int limit,
                                                             Sales::FetchEmployeesOptions options) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kEmployeesPath);
    const QString query = options.query.value_or(QString()).trimmed();
    if (!query.isEmpty()) {
        request.addQuery(QStringLiteral("q"), query);
    }
    const QString status = options.status.value_or(QString()).trimmed();
    if (!status.isEmpty()) {
        request.addQuery(QStringLiteral("status"), status);
        const QString lower = status.toLower();
        if (ativoFromText(lower)) {
            request.addQuery(QStringLiteral("ativo"), QStringLiteral("true"));
        } else if (lower == QLatin1String("inativo") || lower == QLatin1String("false") ||
                   lower == QLatin1String("f") || lower == QLatin1String("0")) {
            request.addQuery(QStringLiteral("ativo"), QStringLiteral("false"));
        }
    }
    request.addQuery(QStringLiteral("limit"), QString::number(limit));
    if (options.offset) {
        request.addQuery(QStringLiteral("offset"), QString::number(*options.offset));
    }
    if (options.includeNextPayment) {
        request.addQuery(QStringLiteral("include_next_payment"), QStringLiteral("true"));
    }
    co_return co_await employeeListOrNone(std::move(client), std::move(request), "fetchEmployees");
}

QCoro::Task<std::optional<QString>> removeEmployee(HttpClient client, qint64 codigo) {
    const ServiceCallOutcome outcome =
        co_await callService(std::move(client), Sales::buildRequest(QStringLiteral("DELETE"), employeePath(codigo)));
    if (outcome.response) {
        co_return std::nullopt;
    }
    const QJsonValue message = outcome.errorBody().value_or(QJsonObject()).value(QLatin1String("message"));
    co_return jsonIsPresent(message) ? jsonTextForm(message) : kEmployeeDeleteFailed;
}

QCoro::Task<QJsonObject> readReminders(HttpClient client) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kEmployeesPath + QStringLiteral("/reminders"));
    request.addQuery(QStringLiteral("within_days"), QStringLiteral("7"));
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    if (outcome.answered(200) && outcome.response->data.isObject()) {
        co_return outcome.response->data.toObject();
    }
    logQuietFailure("fetchEmployeeReminders", outcome);
    co_return QJsonObject{{QStringLiteral("count"), 0}, {QStringLiteral("reminders"), QJsonArray()}};
}

HttpRequest addPaymentRequest(qint64 codigo, const Sales::EmployeePaymentInput &p,
                              const std::optional<QString> &idempotencyKey) {
    OrderedJsonFields body{
        {QStringLiteral("codigo_funcionario"), codigo},
        {QStringLiteral("data_pagamento"), Sales::formatSqlDateTime(p.dataPagamento)},
        {QStringLiteral("valor"), p.valor},
    };
    if (p.formaPagamento) {
        body.append({QStringLiteral("forma_pagamento"), *p.formaPagamento});
        body.append({QStringLiteral("tipo"), *p.formaPagamento});
    }
    if (p.observacao) {
        body.append({QStringLiteral("observacao"), *p.observacao});
    }
    body.append({QStringLiteral("usuario_login"), employeeTextOrNull(p.usuarioLogin)});
    if (p.lembreteId) {
        body.append({QStringLiteral("lembrete_id"), *p.lembreteId});
    }
    HttpRequest request =
        orderedRequest(QStringLiteral("POST"), employeePath(codigo, QStringLiteral("/payments")), body);
    // The caller keeps its key for the whole action, so that a repeat after a
    // lost answer is recognised by the service as the same payment.
    const QString key = idempotencyKey.value_or(QString()).trimmed();
    if (!key.isEmpty()) {
        request.extras.insert(extras::idempotencyKey, key);
    }
    return request;
}

HttpRequest editPaymentRequest(qint64 codigo, const QString &paymentId, const Sales::EmployeePaymentChange &c) {
    OrderedJsonFields body;
    if (c.dataPagamento) {
        body.append({QStringLiteral("data_pagamento"), Sales::formatSqlDateTime(*c.dataPagamento)});
    }
    body.append({QStringLiteral("valor"), c.valor});
    if (c.tipo) {
        body.append({QStringLiteral("tipo"), *c.tipo});
    }
    if (c.observacao) {
        body.append({QStringLiteral("observacao"), *c.observacao});
    }
    body.append({QStringLiteral("usuario_login"), employeeTextOrNull(c.usuarioLogin)});
    return orderedRequest(QStringLiteral("PUT"), employeePaymentPath(codigo, paymentId), body);
}

HttpRequest employeeGetWithQuery(const QString &path, const char *key, const char *value) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), path);
    request.addQuery(QLatin1String(key), QLatin1String(value));
    return request;
}

QCoro::Task<QList<QJsonObject>> readForecastHistory(HttpClient client, qint64 codigo) {
    const ServiceCallOutcome outcome = co_await callService(
        std::move(client),
        employeeGetWithQuery(employeePath(codigo, QStringLiteral("/previsao-pagamento/historico")), "limit", "24"));
    const QJsonValue historico =
        outcome.response ? outcome.response->data.toObject().value(QLatin1String("historico")) : QJsonValue();
    if (!outcome.answered(200) || !historico.isArray()) {
        logQuietFailure("fetchHistoricoPrevisaoPagamento", outcome);
        co_return QList<QJsonObject>{};
    }
    co_return jsonObjects(historico);
}

std::optional<QDateTime> employeeDateOf(const QJsonValue &value) {
    try {
        return parseApiDateTime(value);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

EmployeePaymentEntry SalesLocalDataSource::readEmployeePaymentEntry(const QJsonObject &record) {
    auto text = [&record](std::initializer_list<const char *> keys) { return stringValue(jsonFirstOf(record, keys)); };
    return EmployeePaymentEntry{
        .code = text({"code", "codigo"}),
        .name = text({"name", "nome"}),
        .transaction = text({"transaction", "transacao"}),
        // The payment's own reader, as the employee's payments tab reads it,
        // not the client's reader of other records.
        .valueCents = employeePaymentCents(jsonFirstOf(record, {"value", "valor"})),
        .paymentMethod = text({"paymentMethod", "forma_pagamento"}),
        .paymentId = text({"id", "codigo_pagamento", "payment_id"}),
        .userLogin = text({"usuario_login", "usuario", "user"}),
        .date = employeeDateOf(jsonFirstOf(record, {"date", "data"})),
        .paymentDate = employeeDateOf(jsonFirstOf(record, {"paymentDate", "data_pagamento"})),
    };
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchEmployees(int limit) {
    return fetchEmployees(limit, FetchEmployeesOptions{});
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchEmployees(int limit, FetchEmployeesOptions options) {
    co_return (co_await readEmployees(client(), limit, std::move(options))).value_or(QList<QJsonObject>{});
}

QCoro::Task<std::optional<QList<QJsonObject>>> SalesLocalDataSource::fetchEmployeesPage(int limit,
                                                                                     FetchEmployeesOptions options) {
    return readEmployees(client(), limit, std::move(options));
}

QCoro::Task<bool> SalesLocalDataSource::upsertEmployee(std::optional<qint64> codigo, QVariantMap dados) {
    return employeeWrite(
        client(),
        orderedRequest(QStringLiteral("POST"), kEmployeesPath + QStringLiteral("/upsert"), employeeBody(codigo, dados)),
        "upsertEmployee");
}

QCoro::Task<std::optional<QString>> SalesLocalDataSource::deleteEmployee(qint64 codigo) {
    return removeEmployee(client(), codigo);
}

QCoro::Task<QJsonObject> SalesLocalDataSource::fetchEmployeeReminders() { return readReminders(client()); }

QCoro::Task<bool> SalesLocalDataSource::markReminderPaid(qint64 lembreteId) {
    return employeeWrite(
        client(),
        buildRequest(QStringLiteral("POST"),
                     QStringLiteral("/api/reminders/") + QString::number(lembreteId) + QStringLiteral("/mark-paid")),
        "markReminderPaid");
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchEmployeePaymentsFor(qint64 codigo) {
    return employeeList(client(),
                        buildRequest(QStringLiteral("GET"), employeePath(codigo, QStringLiteral("/payments"))),
                        "fetchEmployeePaymentsFor");
}

QCoro::Task<bool> SalesLocalDataSource::addEmployeePayment(qint64 codigo, EmployeePaymentInput payment,
                                                           std::optional<QString> idempotencyKey) {
    return employeeWrite(client(), addPaymentRequest(codigo, payment, idempotencyKey), "addEmployeePayment");
}

QCoro::Task<bool> SalesLocalDataSource::editEmployeePayment(qint64 codigo, QString paymentId,
                                                            EmployeePaymentChange change) {
    return employeeWrite(client(), editPaymentRequest(codigo, paymentId, change), "editEmployeePayment");
}

QCoro::Task<bool> SalesLocalDataSource::deleteEmployeePayment(qint64 codigo, QString paymentId) {
    return employeeWrite(client(), buildRequest(QStringLiteral("DELETE"), employeePaymentPath(codigo, paymentId)),
                         "deleteEmployeePayment");
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::fetchRegraPagamento(qint64 codigo) {
    return employeeObject(client(),
                          buildRequest(QStringLiteral("GET"), employeePath(codigo, QStringLiteral("/regra-pagamento"))),
                          "regra", "fetchRegraPagamento");
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::saveRegraPagamento(qint64 codigo, QJsonObject regra) {
    return employeeObject(client(),
                          buildRequest(QStringLiteral("POST"), employeePath(codigo, QStringLiteral("/regra-pagamento")),
                                       HttpBody::json(regra)),
                          nullptr, "saveRegraPagamento");
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::fetchPrevisaoPagamento(qint64 codigo) {
    return employeeObject(
        client(), employeeGetWithQuery(employeePath(codigo, QStringLiteral("/previsao-pagamento")), "recalcular", "1"),
        "previsao", "fetchPrevisaoPagamento");
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchHistoricoPrevisaoPagamento(qint64 codigo) {
    return readForecastHistory(client(), codigo);
}

}  // namespace qv
