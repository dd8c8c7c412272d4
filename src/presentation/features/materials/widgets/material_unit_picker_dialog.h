#pragma once

#include "presentation/features/materials/state/material_unit_catalog.h"

#include <QMetaType>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct MaterialUnitPickerTexts {
    static inline const QString title = QStringLiteral("Selecionar unidade");
    static inline const QString close = QStringLiteral("Fechar");
    static inline const QString lead =
        QStringLiteral("Escolha o grupo e a unidade de medida. KG, UN e Litro aparecem nos primeiros grupos.");
    static inline const QString groups = QStringLiteral("Grupo");
    static inline const QString units = QStringLiteral("Unidade");
    static inline const QString groupPrefix = QStringLiteral("Grupo: ");
    static inline const QString aboutGroup = QStringLiteral("Sobre o grupo");
    static inline const QString aboutUnit = QStringLiteral("Sobre a unidade");
    static inline const QString examples = QStringLiteral("Exemplos");
    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString select = QStringLiteral("Selecionar");
};

// Opens the unit picker (a grouped-choice dialog: the catalogue's groups, each
// with its units, and what each one is for); it opens on the initial group and
// on its unit when that group holds it, else on the group's first unit.
// Completes with the chosen group and unit, or none when the user cancels,
// closes it or taps outside it.
QCoro::Task<std::optional<MaterialUnitSelection>> showMaterialUnitPickerDialog(
    QWidget *context, std::optional<MaterialUnitSelection> initial = std::nullopt);

}  // namespace qv

Q_DECLARE_METATYPE(qv::MaterialUnitSelection)
