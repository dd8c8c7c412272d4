#include "domain/entities/perfil_resumo.h"

#include "core/utils/json_values.h"

namespace qv {

using namespace Qt::StringLiterals;

int PerfilResumo::intFromText(const QJsonValue &value) {
    bool ok = false;
    const int parsed = jsonTextForm(value).trimmed().toInt(&ok, 10);
    return ok ? parsed : 0;
}

void PerfilResumo::fill(PerfilResumo &target, const QJsonObject &json) {
    target.id = intFromText(json.value(u"id"_s));
    target.codigo = jsonTextForm(json.value(u"codigo"_s));
    target.nome = jsonTextForm(json.value(u"nome"_s));
    const QJsonValue descricao = json.value(u"descricao"_s);
    if (descricao.isNull() || descricao.isUndefined()) {
        target.descricao.reset();
    } else {
        target.descricao = jsonTextForm(descricao);
    }
    const QJsonValue sistema = json.value(u"is_sistema"_s);
    target.isSistema = (sistema.isBool() && sistema.toBool()) || jsonTextForm(sistema) == QLatin1String("true");
    target.qtdPermissoes = intFromText(json.value(u"qtd_permissoes"_s));
}

PerfilResumo PerfilResumo::fromJson(const QJsonObject &json) {
    PerfilResumo perfil;
    fill(perfil, json);
    return perfil;
}

}  // namespace qv
