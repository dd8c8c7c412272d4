/*
 * Reads the invalidation summary's JSON into plain counts and derives from them the panel's
 * visibility and the category chips' texts. Reading never fails: what cannot be read becomes 0 or
 * is left out.
 */
#include "presentation/features/employees/state/ponto_rh_invalidacao_rules.h"

#include "domain/entities/ponto_categoria_invalidacao.h"
#include "domain/entities/ponto_registro.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// A whole number from the value's text form: 3 and "3" read, "3.5", "x" and a
// flag do not.
int resumoInvalidacoesInteiro(const QJsonValue &valor) {
    bool ok = false;
    qlonglong lido = 0;
    if (valor.isDouble()) {
        const double numero = valor.toDouble();
        // 3.0 passes as 3, while 3.5 leaves ok false and ends as 0. A type that is neither number
        // nor text ends the same way.
        if (std::isfinite(numero) && std::floor(numero) == numero) {
            lido = static_cast<qlonglong>(numero);
            ok = true;
        }
    } else if (valor.isString()) {
        lido = valor.toString().trimmed().toLongLong(&ok);
    }
    // The text "3000000000" fits the 64-bit value but not an int, so it gives 0 instead of a
    // narrowed number.
    if (!ok || lido > std::numeric_limits<int>::max() || lido < std::numeric_limits<int>::min()) {
        return 0;
    }
    return static_cast<int>(lido);
}

}  // namespace

PontoResumoInvalidacoes lerResumoInvalidacoes(const QJsonObject &resumo) {
    PontoResumoInvalidacoes lido;
    lido.total = resumoInvalidacoesInteiro(resumo.value(u"total_invalidacoes"_s));
    lido.pendentes = resumoInvalidacoesInteiro(resumo.value(u"pendentes_confirmacao"_s));
    const QJsonValue categorias = resumo.value(u"por_categoria"_s);
    // A missing or differently typed list leaves porCategoria empty; the two totals above are
    // kept.
    if (categorias.isArray()) {
        for (const QJsonValue &item : categorias.toArray()) {
            if (!item.isObject()) {
                continue;
            }
            const QJsonObject entrada = item.toObject();
            lido.porCategoria.append({PontoRegistro::texto(entrada, "categoria"),
                                      resumoInvalidacoesInteiro(entrada.value(u"total"_s)),
                                      resumoInvalidacoesInteiro(entrada.value(u"pendentes"_s))});
        }
    }
    return lido;
}

bool painelInvalidacoesVisivel(const std::optional<QJsonObject> &resumo) {
    if (!resumo) {
        return false;
    }
    const PontoResumoInvalidacoes lido = lerResumoInvalidacoes(*resumo);
    // Either count is enough: a total of 0 with 2 pending still shows the panel.
    return lido.total > 0 || lido.pendentes > 0;
}

QString rotuloCategoriaResumo(const QString &id) {
    if (const auto categoria = pontoCategoriaInvalidacaoFromId(id)) {
        return pontoCategoriaInvalidacaoRotulo(*categoria);
    }
    // Works on a copy because replace() edits in place: an unknown "erro_novo" reads "erro novo".
    QString texto = id;
    return texto.replace(u'_', u' ');
}

QString textoChipCategoriaResumo(const PontoResumoInvalidacaoCategoria &entrada) {
    QString texto = rotuloCategoriaResumo(entrada.categoria) + u": "_s + QString::number(entrada.total);
    if (entrada.pendentes >= 1) {
        texto += u" ("_s + QString::number(entrada.pendentes) + u" pend.)"_s;
    }
    return texto;
}

}  // namespace qv
