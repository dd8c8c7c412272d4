/*
 * Fills, checks and sends the employer form of a time clock. A company from the service is first
 * reshaped into device keys by empresaRepDoServico, and aplicarEmpresaMapRep then copies that
 * record, or one read from a device, into the fields. validarEmpresaRep judges the fields and
 * empresaRepPayload writes them back under the device keys. Two lookups with different rules carry
 * this: one stops at the first key that holds anything, the other goes on past blank texts.
 */
#include "presentation/features/employees/state/empresa_rep_form.h"

#include "core/utils/number_text.h"

#include <QJsonValue>
#include <QStringList>

#include <initializer_list>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// A JSON value as text: texts as they are, numbers and booleans written out;
// none for null, absent, arrays and objects.
std::optional<QString> textoEmpresaRep(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // A whole number is written without exponent or decimals, so a document number sent as
        // JSON number keeps its digits; 12.5 fails the comparison and takes the 17-digit form,
        // which is enough to restore any double exactly.
        const auto whole = static_cast<qint64>(number);
        if (static_cast<double>(whole) == number) {
            return QString::number(whole);
        }
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        return std::nullopt;
    }
}

// The first of the keys whose value is neither null nor absent, as text.
std::optional<QString> primeiroEmpresaRep(const QJsonObject &empresa, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue value = empresa.value(QLatin1String(key));
        if (value.isNull() || value.isUndefined()) {
            continue;
        }
        // An empty text, an array or an object still ends the search and gives an empty text:
        // {"place": "", "endereco": "Rua A"} yields "", not "Rua A". Only null and absent keys
        // pass the turn on.
        return textoEmpresaRep(value).value_or(QString());
    }
    return std::nullopt;
}

// The first of the keys with a non-blank text (for the service's record,
// whose empty fields give way to the next).
QString preenchidoEmpresaRep(const QJsonObject &empresa, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        // Null, absent and blank values all become an empty text here, so each gives way to the
        // next key.
        const QString text = textoEmpresaRep(empresa.value(QLatin1String(key))).value_or(QString()).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return QString();
}

}  // namespace

std::optional<QString> dispositivoInicialEmpresaRep(const QList<PontoDispositivoConfig> &dispositivos) {
    for (const PontoDispositivoConfig &dispositivo : dispositivos) {
        if (dispositivo.padrao) {
            return dispositivo.id;
        }
    }
    if (dispositivos.isEmpty()) {
        return std::nullopt;
    }
    return dispositivos.first().id;
}

QString enderecoEmpresaRep(const QJsonObject &empresa) {
    QStringList partes;
    for (const QString &parte :
         {preenchidoEmpresaRep(empresa, {"rua", "logradouro"}), preenchidoEmpresaRep(empresa, {"numero"}),
          preenchidoEmpresaRep(empresa, {"bairro"}), preenchidoEmpresaRep(empresa, {"cidade"}),
          preenchidoEmpresaRep(empresa, {"uf", "estado"})}) {
        if (!parte.isEmpty()) {
            partes.append(parte);
        }
    }
    return partes.join(u", "_s);
}

QJsonObject empresaRepDoServico(const QJsonObject &empresa) {
    // No complement keys are written, so applying this record empties the complement number and
    // sets its kind to "cno".
    return {{u"social_reason"_s, preenchidoEmpresaRep(empresa, {"razao_social", "nome_fantasia"})},
            {u"place"_s, enderecoEmpresaRep(empresa)},
            {u"doc_type"_s, u"cnpj"_s},
            {u"doc_number"_s, preenchidoEmpresaRep(empresa, {"cnpj", "documento"})}};
}

EmpresaRepCampos aplicarEmpresaMapRep(EmpresaRepCampos campos, const QJsonObject &empresa) {
    campos.razaoSocial = primeiroEmpresaRep(empresa, {"social_reason", "razao_social"}).value_or(QString()).trimmed();
    campos.local = primeiroEmpresaRep(empresa, {"place", "endereco"}).value_or(QString()).trimmed();
    // A missing kind reads as "cnpj" and therefore replaces a "cpf" held before; only a value that
    // is present but unknown keeps the old kind. The comparison is exact, so "CPF" in capitals
    // counts as unknown. The complement kind below follows the same rule with "cno".
    const QString tipoDocumento = primeiroEmpresaRep(empresa, {"doc_type", "tipo_documento"}).value_or(u"cnpj"_s);
    if (tipoDocumento == u"cpf"_s || tipoDocumento == u"cnpj"_s) {
        campos.tipoDocumento = tipoDocumento;
    }
    const QString documento = primeiroEmpresaRep(empresa, {"doc_number", "cnpj", "documento"}).value_or(QString());
    campos.numeroDocumento = digitsOnly(documento);
    const QString tipoComplemento = primeiroEmpresaRep(empresa, {"extra_type", "tipo_extra"}).value_or(u"cno"_s);
    if (tipoComplemento == u"cno"_s || tipoComplemento == u"cei"_s) {
        campos.tipoComplemento = tipoComplemento;
    }
    campos.numeroComplemento =
        primeiroEmpresaRep(empresa, {"extra_number", "numero_extra"}).value_or(QString()).trimmed();
    return campos;
}

EmpresaRepErros validarEmpresaRep(const EmpresaRepCampos &campos) {
    EmpresaRepErros erros;
    if (campos.razaoSocial.trimmed().isEmpty()) {
        erros.razaoSocial = EmpresaRepTexts::kObrigatorio;
    }
    if (campos.local.trimmed().isEmpty()) {
        erros.local = EmpresaRepTexts::kObrigatorio;
    }
    // Only the number of digits is tested, after the punctuation is taken out; the check digits
    // are not computed. Every kind other than "cpf" is held to the 14 digits of a CNPJ. The
    // complement has no test, being optional.
    const qsizetype digitos = digitsOnly(campos.numeroDocumento).size();
    if (campos.tipoDocumento == u"cpf"_s) {
        if (digitos != 11) {
            erros.documento = EmpresaRepTexts::kCpfInvalido;
        }
    } else if (digitos != 14) {
        erros.documento = EmpresaRepTexts::kCnpjInvalido;
    }
    return erros;
}

QJsonObject empresaRepPayload(const EmpresaRepCampos &campos) {
    // Trimmed and reduced to digits again because the fields may have been typed since
    // aplicarEmpresaMapRep cleaned them.
    return {{u"social_reason"_s, campos.razaoSocial.trimmed()},
            {u"place"_s, campos.local.trimmed()},
            {u"doc_type"_s, campos.tipoDocumento},
            {u"doc_number"_s, digitsOnly(campos.numeroDocumento)},
            {u"extra_type"_s, campos.tipoComplemento},
            {u"extra_number"_s, campos.numeroComplemento.trimmed()}};
}

QString painelWebEmpresaRep(const QString &host) { return u"http://"_s + host + u'/'; }

}  // namespace qv
