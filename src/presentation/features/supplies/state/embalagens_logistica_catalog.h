#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The yard keeps its packaging (pallets, big bags, stretch film…) as supply
// items of one category, "Embalagens e Logística". These rules recognise that
// category by name, find its id and tell whether an item belongs to it.

inline constexpr auto kCategoriaEmbalagensLogistica = "Embalagens e Logística";

// Trimmed, lower-cased, the Portuguese accents of everyday names folded
// (á à ã â é ê í ó ô õ ú ç) and every run of blanks made one blank.
QString normalizarNomeCategoriaSuprimento(const std::optional<QString> &text);

bool isCategoriaEmbalagensLogistica(const std::optional<QString> &nome);

// The id of the first category whose `nome` passes; none when none passes or
// when that first one's id does not read as a whole number.
std::optional<qint64> idCategoriaEmbalagensLogistica(const QList<QJsonObject> &categorias);

// By the packaging category's id when the item's `categoria_id` matches it,
// else by the name of the item's category: the map's name for its id, or its
// own `categoria_nome` only when it has no id.
bool itemPertenceEmbalagensLogistica(const QJsonObject &item, std::optional<qint64> idCategoriaEmbalagens,
                                     const QHash<qint64, QString> &nomesPorCategoria);

}  // namespace qv
