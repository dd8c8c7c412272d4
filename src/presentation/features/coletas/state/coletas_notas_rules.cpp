#include "presentation/features/coletas/state/coletas_notas_rules.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

QString notaValorTexto(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 17);
    }
    if (value.isBool()) {
        return value.toBool() ? u"true"_s : u"false"_s;
    }
    return {};
}

}  // namespace

QString notaDataTexto(const QJsonObject &nota) {
    const QString criada = notaValorTexto(nota.value(u"created_at"_s));
    if (criada.size() <= 19) {
        return criada;
    }
    QString data = criada.left(19);
    const qsizetype t = data.indexOf(u'T');
    if (t >= 0) {
        data[t] = u' ';
    }
    return data;
}

QString notaTexto(const QJsonObject &nota) { return notaValorTexto(nota.value(u"texto"_s)); }

QString notaId(const QJsonObject &nota) { return notaValorTexto(nota.value(u"id"_s)); }

std::optional<QString> notaParaAdicionar(const QString &digitado) {
    const QString trimmed = digitado.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace qv
