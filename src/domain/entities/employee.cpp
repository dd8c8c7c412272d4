/*
 * Builds an employee record from a service answer and writes it back out, as JSON or as the field
 * map of an upsert. fromJson hands the fields to small readers that know the accepted keys and
 * forms, and toJson uses put helpers that skip absent values. An unreadable number looks the same
 * to callers as a missing one, since the readers here report no error.
 */
#include "domain/entities/employee.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"

#include <QStringList>

#include <initializer_list>
#include <limits>

namespace qv {

// Named, not anonymous: the layer is built in unity batches.
namespace employee_json {

// Undefined means that none of the keys gave a value; that becomes none, which is kept apart from
// an empty text.
std::optional<QString> textOfFirst(const QJsonObject &map, std::initializer_list<const char *> keys) {
    const QJsonValue value = jsonFirstOf(map, keys);
    if (value.isUndefined()) {
        return std::nullopt;
    }
    return jsonTextForm(value);
}

// A whole number of plain digits (with an optional sign), as a typed integer
// reads; blanks or a fraction make it unreadable.
std::optional<qint64> integerOfText(const QString &text) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    // toLongLong skips blanks around the digits, so " 12" would pass as 12 without the last two
    // tests. The empty test stands before them because front() and back() need at least one
    // character.
    if (!ok || text.isEmpty() || text.front().isSpace() || text.back().isSpace()) {
        return std::nullopt;
    }
    return n;
}

std::optional<qint64> integerOf(const QJsonValue &value) {
    if (jsonIsIntegerNumber(value)) {
        return jsonInteger(value);
    }
    return integerOfText(jsonText(value));
}

// ISO 8601 with a blank allowed between date and time, as the service's
// database form writes it.
std::optional<QDateTime> dateOf(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    QString text = jsonText(value);
    // Ten characters are the date, so index 10 is the separator: "2024-01-31 08:00:00" becomes
    // "2024-01-31T08:00:00". The size test keeps a bare date from being read past its end.
    if (text.size() > 10 && text.at(10) == u' ') {
        text[10] = u'T';
    }
    return parseIso8601DateTime(text);
}

std::optional<QDateTime> dateOfFirst(const QJsonObject &map, std::initializer_list<const char *> keys) {
    return dateOf(jsonFirstOf(map, keys));
}

// A number as it is; a text with a point (or a comma) as the decimal
// separator ("1500.50" and "1500,50" are 1500.5, "1.500" is 1.5); none when
// absent or unreadable.
std::optional<double> decimalOf(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    // Booleans, nulls, arrays and objects stop here, so the decimal parser is handed nothing but
    // texts.
    if (!value.isString()) {
        return std::nullopt;
    }
    return tryParseServiceDecimal(value);
}

std::optional<QString> statusOf(const QJsonObject &map) {
    const QJsonValue ativo = map.value(QStringLiteral("ativo"));
    // The active flag wins over any status text: a record with "ativo" false and "status"
    // "demitido" reads as INATIVO. The status keys are looked at only when the flag is not
    // present.
    if (jsonIsPresent(ativo)) {
        if (ativo.isBool()) {
            return ativo.toBool() ? QStringLiteral("ATIVO") : QStringLiteral("INATIVO");
        }
        const QString flag = jsonText(ativo).toLower();
        static const QStringList yes = {QStringLiteral("t"), QStringLiteral("true"), QStringLiteral("1"),
                                        QStringLiteral("ativo"), QStringLiteral("ativado")};
        // A flag sent as text or number is active only if it is in the list, whatever its case;
        // any other value, such as "0" or "f", gives INATIVO rather than none.
        return yes.contains(flag) ? QStringLiteral("ATIVO") : QStringLiteral("INATIVO");
    }
    const auto status = textOfFirst(map, {"status", "situacao"});
    if (!status) {
        return std::nullopt;
    }
    return status->toUpper();
}

std::optional<int> dayOf(const QJsonObject &map) {
    const QJsonValue dia = map.value(QStringLiteral("dia_pagamento"));
    std::optional<qint64> day = jsonIsIntegerNumber(dia) ? jsonInteger(dia) : integerOfText(jsonText(dia));
    // The camel-case key is tried when the first one is unreadable too, not just when it is
    // missing.
    if (!day) {
        day = integerOfText(jsonText(map.value(QStringLiteral("diaPagamento"))));
    }
    // These bounds are those of int, needed for the cast below, not those of a calendar month.
    if (!day || *day < std::numeric_limits<int>::min() || *day > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*day);
}

// An absent value leaves its key out altogether, while an empty text that is present is still
// written.
void putText(QJsonObject &out, const char *key, const std::optional<QString> &value) {
    if (value) {
        out.insert(QLatin1String(key), *value);
    }
}

void putDate(QJsonObject &out, const char *key, const std::optional<QDateTime> &value) {
    if (value) {
        // The milliseconds are written because plain Qt::ISODate drops them, and a record read
        // back would then no longer equal this one.
        out.insert(QLatin1String(key), value->toString(Qt::ISODateWithMs));
    }
}

void putNumber(QJsonObject &out, const char *key, const std::optional<double> &value) {
    if (value) {
        out.insert(QLatin1String(key), *value);
    }
}

}  // namespace employee_json


// Each key list begins with the key that toJson writes, followed by the other spellings. A new
// field needs the same key in both methods, or the record does not survive the round trip.
Employee Employee::fromJson(const QJsonObject &map) {
    using namespace employee_json;
    Employee e;
    e.codigo = integerOf(map.value(QStringLiteral("codigo")));
    e.nome = textOfFirst(map, {"nome", "name"}).value_or(QString());
    e.cpfCnpj = textOfFirst(map, {"cpf_cnpj", "cpf", "cnpj", "documento"});
    e.dataNascimento = dateOfFirst(map, {"data_nascimento", "dataNascimento"});
    e.chavePix = textOfFirst(map, {"chave_pix", "pix", "chavePix"});
    e.dataEfetivacao = dateOfFirst(map, {"data_efetivacao", "dataEfetivacao"});
    e.telefone = textOfFirst(map, {"telefone", "phone"});
    e.email = textOfFirst(map, {"email"});
    e.rua = textOfFirst(map, {"rua", "address"});
    const QJsonValue numero = map.value(QStringLiteral("numero"));
    // A missing key gives an undefined value, for which isNull() is false. Turning it into null
    // lets toJson and upsertFields leave the number out with one test.
    e.numero = numero.isUndefined() ? QJsonValue(QJsonValue::Null) : numero;
    e.bairro = textOfFirst(map, {"bairro"});
    e.cidade = textOfFirst(map, {"cidade", "city"});
    e.uf = textOfFirst(map, {"uf", "state"});
    e.cep = textOfFirst(map, {"cep", "zip"});
    e.dataCriacao = dateOfFirst(map, {"data_criacao", "dataCriacao"});
    e.ctps = textOfFirst(map, {"ctps"});
    e.status = statusOf(map);
    e.salarioBase = decimalOf(map.value(QStringLiteral("salario_base")));
    e.periodicidadePagamento =
        textOfFirst(map, {"periodicidade_pagamento", "periodicidade", "periodicidadePagamento"});
    e.diaPagamento = dayOf(map);
    e.nextPaymentDate = dateOfFirst(map, {"nextPaymentDate", "next_payment_date", "nextPayment"});
    e.nextPaymentAmount = decimalOf(map.value(QStringLiteral("nextPaymentAmount")));
    return e;
}

QJsonObject Employee::toJson() const {
    using namespace employee_json;
    QJsonObject out;
    if (codigo) {
        out.insert(QStringLiteral("codigo"), *codigo);
    }
    // The name is the one key written even when it is empty, as the field is a plain text and
    // cannot be absent.
    out.insert(QStringLiteral("nome"), nome);
    putText(out, "cpf_cnpj", cpfCnpj);
    putDate(out, "data_nascimento", dataNascimento);
    putText(out, "chave_pix", chavePix);
    putDate(out, "data_efetivacao", dataEfetivacao);
    putText(out, "telefone", telefone);
    putText(out, "email", email);
    putText(out, "rua", rua);
    if (!numero.isNull()) {
        out.insert(QStringLiteral("numero"), numero);
    }
    putText(out, "bairro", bairro);
    putText(out, "cidade", cidade);
    putText(out, "uf", uf);
    putText(out, "cep", cep);
    putDate(out, "data_criacao", dataCriacao);
    putText(out, "ctps", ctps);
    // The status key alone, so a status other than ATIVO/INATIVO reads back.
    putText(out, "status", status);
    putNumber(out, "salario_base", salarioBase);
    putText(out, "periodicidade_pagamento", periodicidadePagamento);
    if (diaPagamento) {
        out.insert(QStringLiteral("dia_pagamento"), *diaPagamento);
    }
    putDate(out, "nextPaymentDate", nextPaymentDate);
    putNumber(out, "nextPaymentAmount", nextPaymentAmount);
    return out;
}

// Only an absent status is replaced; one that is present but empty is returned empty.
QString Employee::statusOrAtivo() const { return status.value_or(QStringLiteral("ATIVO")); }

// Unlike toJson, an absent text becomes an empty one here instead of a missing key. The code,
// dates, status, salary and payment schedule are not part of the map.
QVariantMap Employee::upsertFields() const {
    QVariantMap fields;
    auto put = [&](const char *key, const std::optional<QString> &value) {
        fields.insert(QLatin1String(key), value.value_or(QString()));
    };
    fields.insert(QStringLiteral("nome"), nome);
    put("cpf_cnpj", cpfCnpj);
    put("chave_pix", chavePix);
    put("telefone", telefone);
    put("email", email);
    put("rua", rua);
    // toVariant keeps a number a number and a text a text. A null is left out instead of being
    // sent as an empty text.
    if (!numero.isNull()) {
        fields.insert(QStringLiteral("numero"), numero.toVariant());
    }
    put("bairro", bairro);
    put("cidade", cidade);
    put("uf", uf);
    put("cep", cep);
    put("ctps", ctps);
    return fields;
}

}  // namespace qv
