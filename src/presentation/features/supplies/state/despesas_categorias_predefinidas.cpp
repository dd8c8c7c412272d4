/*
 * Compares the fixed list of expense categories with the records the service holds, and prepares
 * both the records to create and the list to show. Presence is judged by name alone, while the
 * list to show also needs an active flag and a usable id.
 */
#include "presentation/features/supplies/state/despesas_categorias_predefinidas.h"

#include "core/utils/json_values.h"

#include <QSet>

namespace qv {

// Carries no id, and its `ativo` of 1 is read back as active by categoriaSuprimentoAtiva.
QJsonObject registroCategoriaDespesaPredefinida(const CategoriaDespesaPredefinida &categoria) {
    return QJsonObject{
        {QStringLiteral("nome"), QString::fromUtf8(categoria.nome)},
        {QStringLiteral("descricao"), QString::fromUtf8(categoria.descricao)},
        {QStringLiteral("ativo"), 1},
    };
}

// Stored names go into a set first, so duplicates collapse; blank ones are skipped. A stored "
// Tecnologia " counts as present, "tecnologia" does not.
QList<CategoriaDespesaPredefinida> categoriasDespesaPredefinidasFaltantes(const QList<QJsonObject> &categorias) {
    QSet<QString> presentes;
    for (const QJsonObject &categoria : categorias) {
        const QString nome = jsonTextForm(categoria.value(QLatin1String("nome"))).trimmed();
        if (!nome.isEmpty()) {
            presentes.insert(nome);
        }
    }
    QList<CategoriaDespesaPredefinida> faltantes;
    for (const CategoriaDespesaPredefinida &predefinida : kCategoriasDespesaPredefinidas) {
        if (!presentes.contains(QString::fromUtf8(predefinida.nome).trimmed())) {
            faltantes.append(predefinida);
        }
    }
    return faltantes;
}

bool categoriaSuprimentoAtiva(const QJsonObject &categoria) {
    const QJsonValue ativo = categoria.value(QLatin1String("ativo"));
    if (ativo.isBool()) {
        return ativo.toBool();
    }
    if (ativo.isDouble()) {
        return ativo.toDouble() != 0.0;
    }
    if (ativo.isString()) {
        return ativo.toString().trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    }
    // Reached when the key is missing, null, an array or an object.
    return true;
}

QList<QJsonObject> categoriasSuprimentoAtivasComId(const QList<QJsonObject> &categorias) {
    QList<QJsonObject> ativas;
    for (const QJsonObject &categoria : categorias) {
        if (!categoriaSuprimentoAtiva(categoria)) {
            continue;
        }
        const QJsonValue idValue = categoria.value(QLatin1String("id"));
        // An integer number is taken directly; anything else goes through the text reading, so 12
        // and "12" both give 12.
        const std::optional<qint64> id =
            jsonIsIntegerNumber(idValue) ? std::optional<qint64>(idValue.toInteger()) : jsonIdFromText(idValue);
        if (!id || *id <= 0) {
            continue;
        }
        // The given record stays untouched; the copy guarantees later readers a numeric `id`.
        QJsonObject copia = categoria;
        copia.insert(QStringLiteral("id"), *id);
        ativas.append(copia);
    }
    return ativas;
}

}  // namespace qv
