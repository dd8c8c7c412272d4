#pragma once

#include "presentation/features/materials/state/material_category_catalog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// Opens the category picker; completes with the chosen group and subcategory,
// or none when the user cancels or closes it.
QCoro::Task<std::optional<MaterialCategorySelection>> showMaterialCategoryPickerDialog(
    QWidget *context, std::optional<MaterialCategorySelection> initialSelection = std::nullopt);

}  // namespace qv
