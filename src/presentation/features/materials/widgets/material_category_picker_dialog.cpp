#include "presentation/features/materials/widgets/material_category_picker_dialog.h"

namespace qv {

QCoro::Task<std::optional<MaterialCategorySelection>> showMaterialCategoryPickerDialog(
    QWidget *, std::optional<MaterialCategorySelection>) {
    co_return std::nullopt;
}

}  // namespace qv
