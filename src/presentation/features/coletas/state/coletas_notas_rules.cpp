/*
 * Reads a note's JSON fields as display text and turns typed text into a note to add. The three
 * readers go through coletasValorTexto, so a missing or null field comes out as an empty string
 * instead of an error.
 */
#include "presentation/features/coletas/state/coletas_notas_rules.h"

#include "presentation/features/coletas/state/coletas_valor_texto.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace qv {

QString notaDataTexto(const QJsonObject &nota) {
    const QString criada = coletasValorTexto(nota.value(u"created_at"_s));
    if (criada.size() <= 19) {
        return criada;
    }
    // From here the text has exactly 19 characters; swapping the T changes no length.
    QString data = criada.left(19);
    const qsizetype t = data.indexOf(u'T');
    if (t >= 0) {
        data[t] = u' ';
    }
    return data;
}

QString notaTexto(const QJsonObject &nota) { return coletasValorTexto(nota.value(u"texto"_s)); }

QString notaId(const QJsonObject &nota) { return coletasValorTexto(nota.value(u"id"_s)); }

std::optional<QString> notaParaAdicionar(const QString &digitado) {
    const QString trimmed = digitado.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace qv
