/*
 * Reads a collection's JSON into the texts of its detail screen. Each function looks a value up,
 * through either where the key has two spellings, turns it into text and puts its own fallback in
 * place of a missing or null value. Values of an unexpected type are shown as text rather than
 * dropped.
 */
#include "presentation/features/coletas/state/coletas_detalhe_format.h"

#include "core/http/http_body.h"

#include <QJsonArray>
#include <QJsonValue>

namespace qv::coletas_detalhe {

using namespace Qt::StringLiterals;

namespace {

// The value under key, or under the alias when key is missing or null.
QJsonValue either(const QJsonObject &object, const QString &key, const QString &alias) {
    const QJsonValue value = object.value(key);
    // An empty text or a 0 under the first key counts as present, so the alias is not consulted
    // for it.
    if (value.isUndefined() || value.isNull()) {
        return object.value(alias);
    }
    return value;
}

// A value as text the way the service wrote it; none when missing or null.
std::optional<QString> text(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return std::nullopt;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        // Numbers, arrays and objects become their compact JSON text.
        return QString::fromUtf8(encodeJsonCompact(value));
    }
}

}  // namespace

QString titulo(const std::optional<QJsonObject> &coleta) {
    if (!coleta) {
        return kTituloPadrao;
    }
    const QString code = text(either(*coleta, u"codigo_operacao"_s, u"codigoOperacao"_s)).value_or(QString());
    // An empty code also falls back to the default title, whereas an empty client name or plate is
    // shown empty.
    return code.isEmpty() ? kTituloPadrao : code;
}

QString status(const QJsonObject &coleta) { return text(coleta.value(u"status"_s)).value_or(QString()); }

QString cliente(const QJsonObject &coleta) {
    return text(either(coleta, u"cliente_nome"_s, u"clienteNome"_s)).value_or(kSemValor);
}

QString veiculo(const QJsonObject &coleta) { return text(coleta.value(u"placa"_s)).value_or(kSemValor); }

QList<ItemLinha> itens(const QJsonObject &coleta) {
    QList<ItemLinha> out;
    const QJsonValue list = either(coleta, u"itens"_s, u"items"_s);
    // When "itens" holds something other than a list, such as a text, the result is empty and
    // "items" is not tried.
    if (!list.isArray()) {
        return out;
    }
    for (const QJsonValue &entry : list.toArray()) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject item = entry.toObject();
        ItemLinha linha;
        // A missing or non-text modo reads as an empty string here and so takes the material
        // branch.
        if (item.value(u"modo"_s).toString() == u"LOTE_MISTO"_s) {
            linha.titulo = text(item.value(u"descricao"_s)).value_or(u"LOTE MISTO"_s);
        } else {
            linha.titulo = text(either(item, u"material_nome"_s, u"materialNome"_s)).value_or(u"Material"_s);
        }
        linha.subtitulo = u"Peso: "_s +
                          text(either(item, u"peso_estimado_kg"_s, u"pesoEstimadoKg"_s)).value_or(kSemValor) +
                          u" kg"_s;
        out.append(linha);
    }
    return out;
}

}  // namespace qv::coletas_detalhe
