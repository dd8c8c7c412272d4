#pragma once

#include "presentation/features/materials/state/material_category_catalog.h"

#include <QMetaType>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct MaterialCategoryPickerTexts {
    static inline const QString title = QStringLiteral("Selecionar categoria");
    static inline const QString close = QStringLiteral("Fechar");
    static inline const QString lead =
        QStringLiteral("Escolha a categoria e a subcategoria. As informações aparecem ao lado (ou acima no celular).");
    static inline const QString groups = QStringLiteral("Categoria");
    static inline const QString subcategories = QStringLiteral("Subcategoria");
    static inline const QString groupPrefix = QStringLiteral("Grupo: ");
    static inline const QString subcategoryPrefix = QStringLiteral("Subcategoria: ");
    static inline const QString aboutGroup = QStringLiteral("Sobre a categoria");
    static inline const QString aboutSubcategory = QStringLiteral("Sobre a subcategoria");
    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString select = QStringLiteral("Selecionar");
};

// Opens the category picker (a grouped-choice dialog: the catalogue's groups,
// each with its subcategories, and what each one is about); it opens on the
// initial group and subcategory, else on the group's first subcategory, else
// on the first group. Completes with the chosen group and subcategory, or none
// when the user cancels, closes it or taps outside it.
QCoro::Task<std::optional<MaterialCategorySelection>> showMaterialCategoryPickerDialog(
    QWidget *context, std::optional<MaterialCategorySelection> initialSelection = std::nullopt);

}  // namespace qv

Q_DECLARE_METATYPE(qv::MaterialCategorySelection)
