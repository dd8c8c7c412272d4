/*
 * Reads punch records out of loose JSON and brings employee references to one comparable form.
 * Keys with an alias are resolved first, through valor or jsonFirstOf, and the value found is then
 * turned into text, a number or a flag; a missing value ends as empty text, false, none or
 * undefined. The reference functions keep digits only and share the width of 11, so a punch and an
 * employee code can be compared after canonizarRefPonto.
 */
#include "domain/entities/ponto_registro.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "domain/entities/ponto_jornada_dia_config.h"

namespace qv {

namespace chaves = ponto_registro_chaves;

namespace {

constexpr int kTamanhoRef = 11;

// Zeros alone, such as "000", give an empty text, which variantesRefPonto checks for before adding
// more forms.
QString semZerosAEsquerda(const QString &digitos) {
    qsizetype i = 0;
    while (i < digitos.size() && digitos.at(i) == u'0') {
        ++i;
    }
    return digitos.mid(i);
}

}  // namespace

QJsonValue PontoRegistro::valor(const QJsonObject &registro, const char *chave, const char *alias) {
    const QJsonValue v = registro.value(QLatin1String(chave));
    // Null and absent are both turned into undefined, so callers have a single form of absence to
    // handle.
    if (jsonIsPresent(v) || alias == nullptr) {
        return jsonIsPresent(v) ? v : QJsonValue(QJsonValue::Undefined);
    }
    const QJsonValue a = registro.value(QLatin1String(alias));
    return jsonIsPresent(a) ? a : QJsonValue(QJsonValue::Undefined);
}

QString PontoRegistro::texto(const QJsonObject &registro, const char *chave, const char *alias) {
    return jsonTextForm(valor(registro, chave, alias));
}

std::optional<QString> PontoRegistro::textoOpcional(const QJsonObject &registro, const char *chave,
                                                    const char *alias) {
    const QString t = texto(registro, chave, alias).trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

bool PontoRegistro::flagVerdadeira(const QJsonObject &registro, const char *chave, const char *alias) {
    const QJsonValue v = valor(registro, chave, alias);
    if (v.isBool()) {
        return v.toBool();
    }
    // An absent value has an empty text form, so it reads as false.
    return jsonTextForm(v).toLower() == u"true";
}

std::optional<qint64> PontoRegistro::id(const QJsonObject &registro) {
    return jsonIdFromText(registro.value(QLatin1String(chaves::kId)));
}

std::optional<qint64> PontoRegistro::codigoFuncionario(const QJsonObject &registro) {
    return pontoCodigoDoValor(valor(registro, chaves::kCodigoFuncionario, chaves::kCodigoFuncionarioAlias));
}

std::optional<QString> PontoRegistro::refBruta(const QJsonObject &registro) {
    const QJsonValue v = jsonFirstOf(registro, {chaves::kCpfPonto, chaves::kCpfPontoAlias, chaves::kMatriculaPonto,
                                                chaves::kMatriculaPontoAlias});
    if (v.isUndefined()) {
        return std::nullopt;
    }
    return jsonTextForm(v);
}

std::optional<QString> PontoRegistro::nomeFuncionario(const QJsonObject &registro) {
    return textoOpcional(registro, chaves::kNomeFuncionario, chaves::kNomeFuncionarioAlias);
}

QJsonValue PontoRegistro::dataHora(const QJsonObject &registro) { return valor(registro, chaves::kDataHora); }

bool PontoRegistro::inseridoManualmente(const QJsonObject &registro) {
    // The three marks are tried in turn and one is enough: a record with another origem can still
    // count through its flag or its identification mode.
    if (texto(registro, chaves::kOrigem).trimmed().toUpper() == u"MANUAL") {
        return true;
    }
    if (flagVerdadeira(registro, chaves::kInseridoManualmente, chaves::kInseridoManualmenteAlias)) {
        return true;
    }
    return texto(registro, chaves::kModoIdentificacao, chaves::kModoIdentificacaoAlias).trimmed().toLower() ==
           u"manual";
}

std::optional<qint64> pontoCodigoDoValor(const QJsonValue &value) { return pontoInteiroDoTexto(value); }

QString canonizarRefPonto(const QString &texto) {
    const QString digitos = digitsOnly(texto);
    // Without the empty check, a text with no digits would be padded to eleven zeros and look like
    // a real reference.
    if (digitos.isEmpty() || digitos.size() > kTamanhoRef) {
        return digitos;
    }
    return digitos.rightJustified(kTamanhoRef, u'0');
}

QStringList variantesRefPonto(const QString &texto) {
    const QString digitos = digitsOnly(texto);
    if (digitos.isEmpty()) {
        return {};
    }
    QStringList variantes{digitos, digitos.rightJustified(kTamanhoRef, u'0')};
    const QString semZeros = semZerosAEsquerda(digitos);
    // "0057" gives "0057", "00000000057", "57", "00000000057"; "57" has no zeros to drop and stops
    // at two forms.
    if (!semZeros.isEmpty() && semZeros != digitos) {
        variantes << semZeros << semZeros.rightJustified(kTamanhoRef, u'0');
    }
    return variantes;
}

QString formatarCpfPonto(const QString &texto) {
    const QString c = canonizarRefPonto(texto);
    // "1234567890" is padded to "01234567890" and shown as "012.345.678-90"; twelve digits or more
    // keep the text as it came.
    if (c.size() == kTamanhoRef) {
        return c.mid(0, 3) + u'.' + c.mid(3, 3) + u'.' + c.mid(6, 3) + u'-' + c.mid(9, 2);
    }
    return texto.trimmed().isEmpty() ? QStringLiteral("-") : texto;
}

QString refDoCodigoPonto(qint64 codigo) {
    return canonizarRefPonto(QString::number(codigo).rightJustified(4, u'0'));
}

}  // namespace qv
