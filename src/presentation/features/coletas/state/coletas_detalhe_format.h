#pragma once

// How one collection reads on its detail screen: the title, the three lines
// and the items, from the object as the service sent it (snake_case keys, or
// their camelCase forms).
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv::coletas_detalhe {

inline const QString kTituloPadrao = QStringLiteral("Coleta");
inline const QString kSemValor = QStringLiteral("—");

struct ItemLinha {
    QString titulo;
    QString subtitulo;
};

// The collection's code, or "Coleta" while there is none (or no collection).
QString titulo(const std::optional<QJsonObject> &coleta);
QString status(const QJsonObject &coleta);
// The client's name, "—" when missing.
QString cliente(const QJsonObject &coleta);
// The plate, "—" when missing.
QString veiculo(const QJsonObject &coleta);
// The items under "itens" (or "items" when that is missing or null), objects
// only, in order: a mixed lot by its description ("LOTE MISTO" without one),
// any other by its material name ("Material" without one); the subtitle
// "Peso: <weight as the service wrote it, or —> kg".
QList<ItemLinha> itens(const QJsonObject &coleta);

}  // namespace qv::coletas_detalhe
