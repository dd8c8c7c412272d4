/*
 * Moves a DVR registration between its JSON form and the DvrConfig value. Reading is lenient: text
 * and channel keys fall back to defaults, and fromJson itself refuses just a network prefix of the
 * wrong type, with an exception. Writing puts out all eight keys, and copying overlays the given
 * changes on the old value.
 */
#include "domain/entities/dvr_config.h"

#include "core/utils/json_values.h"

#include <climits>
#include <stdexcept>

namespace qv {
namespace {

QString dvrConfigText(const QJsonValue &value, const QString &fallback) {
    return jsonIsPresent(value) ? jsonTextForm(value) : fallback;
}

// An integer as it is; otherwise its text form read as a decimal integer;
// otherwise (or out of range) the default.
int dvrConfigChannel(const QJsonValue &value, int fallback) {
    const std::optional<qint64> parsed = jsonIdFromText(value);
    // The range is tested before the cast, which would wrap: 4294967297 would turn into channel 1
    // instead of the default.
    return parsed && *parsed >= INT_MIN && *parsed <= INT_MAX ? static_cast<int>(*parsed) : fallback;
}

}  // namespace

DvrConfig DvrConfig::fromJson(const QJsonObject &map) {
    DvrConfig config;
    config.id = dvrConfigText(map.value(QStringLiteral("id")), QString());
    config.nome = dvrConfigText(map.value(QStringLiteral("nome")), QString());
    config.ip = dvrConfigText(map.value(QStringLiteral("ip")), QString());
    config.usuario = dvrConfigText(map.value(QStringLiteral("usuario")), QStringLiteral("admin"));
    config.canalTara = dvrConfigChannel(map.value(QStringLiteral("canal_tara")), 1);
    config.canalBruto = dvrConfigChannel(map.value(QStringLiteral("canal_bruto")), 2);
    const QJsonValue prefixo = map.value(QStringLiteral("prefixo_rede"));
    // A blank prefix ends up as an empty text, not as none; none is what a missing or null key
    // leaves.
    if (prefixo.isString()) {
        config.prefixoRede = prefixo.toString().trimmed();
    } else if (jsonIsPresent(prefixo)) {
        throw std::invalid_argument("DvrConfig: prefixo_rede is not a text");
    }
    // Only a JSON true counts: a text "true" or the number 1 leaves it off.
    config.streamLeve = map.value(QStringLiteral("stream_leve")) == QJsonValue(true);
    return config;
}

QJsonObject DvrConfig::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("nome"), nome},
        {QStringLiteral("ip"), ip},
        {QStringLiteral("usuario"), usuario},
        {QStringLiteral("canal_tara"), canalTara},
        {QStringLiteral("canal_bruto"), canalBruto},
        {QStringLiteral("prefixo_rede"), prefixoRede ? QJsonValue(*prefixoRede) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("stream_leve"), streamLeve},
    };
}

DvrConfig DvrConfig::copyWith(const Changes &changes) const {
    DvrConfig copy = *this;
    copy.id = changes.id.value_or(id);
    copy.nome = changes.nome.value_or(nome);
    copy.ip = changes.ip.value_or(ip);
    copy.usuario = changes.usuario.value_or(usuario);
    copy.canalTara = changes.canalTara.value_or(canalTara);
    copy.canalBruto = changes.canalBruto.value_or(canalBruto);
    // The outer optional says whether to replace, the inner one is the new prefix. An outer value
    // holding none clears the prefix, a case that would be lost if the two were flattened into
    // one.
    if (changes.prefixoRede) {
        copy.prefixoRede = *changes.prefixoRede;
    }
    copy.streamLeve = changes.streamLeve.value_or(streamLeve);
    return copy;
}

}  // namespace qv
