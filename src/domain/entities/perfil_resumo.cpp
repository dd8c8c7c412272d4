#include "domain/entities/perfil_resumo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

QString PerfilResumo::textForm(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e15) {
            return QString::number(static_cast<qint64>(number));
        }
        return QVariant(number).toString();
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

int PerfilResumo::intFromText(const QJsonValue &value) {
    bool ok = false;
    const int parsed = textForm(value).trimmed().toInt(&ok, 10);
    return ok ? parsed : 0;
}

void PerfilResumo::fill(PerfilResumo &target, const QJsonObject &json) {
    target.id = intFromText(json.value(u"id"_s));
    target.codigo = textForm(json.value(u"codigo"_s));
    target.nome = textForm(json.value(u"nome"_s));
    const QJsonValue descricao = json.value(u"descricao"_s);
    if (descricao.isNull() || descricao.isUndefined()) {
        target.descricao.reset();
    } else {
        target.descricao = textForm(descricao);
    }
    const QJsonValue sistema = json.value(u"is_sistema"_s);
    target.isSistema = (sistema.isBool() && sistema.toBool()) || textForm(sistema) == QLatin1String("true");
    target.qtdPermissoes = intFromText(json.value(u"qtd_permissoes"_s));
}

PerfilResumo PerfilResumo::fromJson(const QJsonObject &json) {
    PerfilResumo perfil;
    fill(perfil, json);
    return perfil;
}

}  // namespace qv
