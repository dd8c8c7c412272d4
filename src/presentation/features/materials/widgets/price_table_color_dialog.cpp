#include "presentation/features/materials/widgets/price_table_color_dialog.h"

namespace qv {

bool isUsableColor(std::optional<QColor> color) { return color && color->isValid() && color->alphaF() > 0.02; }

std::optional<QColor> usableColorOrNone(std::optional<QColor> color) {
    return isUsableColor(color) ? color : std::nullopt;
}

QCoro::Task<std::optional<QColor>> showPriceTableColorDialog(QWidget *parent, std::optional<QColor> current) {
    Q_UNUSED(parent);
    Q_UNUSED(current);
    co_return std::nullopt;
}

}  // namespace qv
