#pragma once

// The values of the marking tab that need no widget: how a typed weight is
// read, how an item of the current operation is labelled and numbered, which
// picture records belong to an item and what its uploaded pictures are called.
#include "domain/entities/material_item.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_section_state.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv::balanceiro_marcacao {

inline const QString kTipoPainel = QStringLiteral("material");
inline const QString kTipoPlataforma = QStringLiteral("balanca");

// The weight the operator typed, read as every weight field of the sales
// window reads one ("12,5" 12.5, "1.500" 1500, "1.234,5" 1234.5); none when it
// is unreadable, 0 or below.
std::optional<double> pesoDigitado(const QString &text);

// "125.5 kg": one decimal and a point.
QString pesoItemTexto(double kg);
// The weight as the form shows it for a correction: "125.5".
QString pesoParaEdicao(double kg);

// The catalogue material of an item (by its material id), or none.
std::optional<MaterialItem> materialDoItem(const QJsonObject &item, const QList<MaterialItem> &materials);
// The row's label: the catalogue's display label (or name), else the item's
// own material name unless it is a placeholder like "material 12", else
// "Material #<id>", else "Material".
QString rotuloMaterial(const QJsonObject &item, const QList<MaterialItem> &materials);
// What a ticket calls the material: its name, else its display label, else "Material".
QString nomeMaterialImpressao(const MaterialItem &material);
// Whether the typed text names the material already chosen (its name, code or
// display label, ignoring case and blanks around).
bool textoNomeiaMaterial(const QString &text, const MaterialItem &material);

// The 1-based position of the item with that id; the number of items when no
// item has it.
int numeroItem(const QList<QJsonObject> &items, qint64 itemId);

// The highest item id of the operation (0 without items).
qint64 maiorIdItem(const QList<QJsonObject> &items);
// The item an add left without an answer stored: the first item above the ids
// known when it was sent, of its material and its weight (to the gram); 0 when
// the operation holds none.
qint64 itemGuardadoPeloAdd(const QList<QJsonObject> &items, qint64 maiorIdAntes, qint64 materialId, double peso);

// The picture records of an item: the objects of its "imagens" that carry no
// item id or carry the item's own.
QList<QJsonObject> imagensDoItem(const QJsonObject &item);
bool itemTemImagens(const QJsonObject &item);

// "<tipo>_<CODE>_<itemId>_<ms>.jpg" with the code trimmed and upper-cased.
QString nomeArquivoFoto(const QString &tipo, const QString &codigo, qint64 itemId, qint64 epochMs);

}  // namespace qv::balanceiro_marcacao
