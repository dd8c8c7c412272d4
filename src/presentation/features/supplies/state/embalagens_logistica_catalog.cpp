/*
 * Recognises the packaging category despite differences in case, accents and spacing, by reducing
 * names to one normal form before comparing them. The search for the category's id and the test of
 * an item both rest on that same name check, the item's test trying the id first.
 */
#include "presentation/features/supplies/state/embalagens_logistica_catalog.h"

#include "core/utils/json_values.h"

#include <QRegularExpression>

namespace qv {

QString normalizarNomeCategoriaSuprimento(const std::optional<QString> &text) {
    if (!text) {
        return {};
    }
    QString n = text->trimmed().toLower();
    static const std::pair<const char16_t *, const char16_t *> kFolds[] = {
        {u"á", u"a"}, {u"à", u"a"}, {u"ã", u"a"}, {u"â", u"a"}, {u"é", u"e"}, {u"ê", u"e"},
        {u"í", u"i"}, {u"ó", u"o"}, {u"ô", u"o"}, {u"õ", u"o"}, {u"ú", u"u"}, {u"ç", u"c"},
    };
    // Lower-casing has to come first, as the table holds only lower-case letters: "  Embalagens
    // e LOGÍSTICA" becomes "embalagens e logistica".
    for (const auto &[from, to] : kFolds) {
        n.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    }
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    n.replace(kBlanks, QStringLiteral(" "));
    return n;
}

bool isCategoriaEmbalagensLogistica(const std::optional<QString> &nome) {
    const QString n = normalizarNomeCategoriaSuprimento(nome);
    if (n.isEmpty()) {
        return false;
    }
    static const QString kReference =
        normalizarNomeCategoriaSuprimento(QString::fromUtf8(kCategoriaEmbalagensLogistica));
    if (n == kReference) {
        return true;
    }
    // Accepts variants by stem: "Embalagem / Logística" normalises to "embalagem / logistica" and
    // holds both parts. Without the logistics part only the bare singular or plural word passes,
    // so "Embalagens plásticas" is refused.
    if (n.contains(QLatin1String("embalag")) && n.contains(QLatin1String("logistic"))) {
        return true;
    }
    return n == QLatin1String("embalagens") || n == QLatin1String("embalagem");
}

namespace {

std::optional<QString> presentText(const QJsonObject &record, const char *key) {
    const QJsonValue value = record.value(QLatin1String(key));
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    return jsonTextForm(value);
}

}  // namespace

std::optional<qint64> idCategoriaEmbalagensLogistica(const QList<QJsonObject> &categorias) {
    for (const QJsonObject &categoria : categorias) {
        if (isCategoriaEmbalagensLogistica(presentText(categoria, "nome"))) {
            // Ends the search at the first matching name, whether or not its id can be read.
            return jsonIdFromText(categoria.value(QLatin1String("id")));
        }
    }
    return std::nullopt;
}

bool itemPertenceEmbalagensLogistica(const QJsonObject &item, std::optional<qint64> idCategoriaEmbalagens,
                                     const QHash<qint64, QString> &nomesPorCategoria) {
    const std::optional<qint64> categoriaId = jsonIdFromText(item.value(QLatin1String("categoria_id")));
    // The first test is needed because two empty optionals compare equal: without it, an item with
    // no category id would match whenever the packaging id is unknown.
    if (idCategoriaEmbalagens && categoriaId == idCategoriaEmbalagens) {
        return true;
    }
    std::optional<QString> nome;
    // An item whose id is not in the map leaves `nome` empty, and so does not belong; its own
    // `categoria_nome` is not consulted then.
    if (!categoriaId) {
        nome = presentText(item, "categoria_nome");
    } else if (const auto found = nomesPorCategoria.constFind(*categoriaId); found != nomesPorCategoria.constEnd()) {
        nome = *found;
    }
    return isCategoriaEmbalagensLogistica(nome);
}

}  // namespace qv
