#pragma once

#include <QString>

#include <functional>

namespace qv {

// One line of an operation as the line table shows it: every text already
// formatted by the section that owns the lines, and the actions the section
// offers on the line. An empty action means the section gives none: its
// button is hidden or disabled, never called. Built anew at every rebuild.
struct LineRowData {
    QString title;          // the material, in bold
    QString quantityText;   // quantity and unit
    QString unitPriceText;
    QString totalText;
    QString profitText;     // empty: no profit shown
    // What stands before the two amounts; a partner line shows its gross
    // profit and its effective cost in these slots.
    QString totalLabel = QStringLiteral("Total: ");
    QString profitLabel = QStringLiteral("Lucro: ");
    std::function<void()> onDelete;  // always given by the sections
    std::function<void()> onEdit;
    std::function<void()> onTara;    // asks for a tare or impurity discount
    bool isEditing = false;
    bool hasPhotos = false;
    std::function<void()> onOpenPhotos;
    // Weighing layout: sends the line's pictures that did not go up again.
    std::function<void()> onResendPhotos;
    bool hidePrices = false;  // restricted purchase mode: prices, totals and profit hidden
    QString rowKey;           // identity of the row across rebuilds
    std::function<void()> onMoveUp;
    std::function<void()> onMoveDown;
    // Asked before an action that changes the line starts (before its
    // confirmation too); true: it does nothing (the section says why).
    std::function<bool()> holdChange;

    // Whether both rows draw the same: equal texts and flags, and the same
    // actions present (the actions themselves are not compared).
    bool drawsLike(const LineRowData &other) const {
        return title == other.title && quantityText == other.quantityText &&
               unitPriceText == other.unitPriceText && totalText == other.totalText &&
               profitText == other.profitText && totalLabel == other.totalLabel &&
               profitLabel == other.profitLabel && isEditing == other.isEditing && hasPhotos == other.hasPhotos &&
               hidePrices == other.hidePrices && rowKey == other.rowKey &&
               bool(onDelete) == bool(other.onDelete) && bool(onEdit) == bool(other.onEdit) &&
               bool(onTara) == bool(other.onTara) && bool(onOpenPhotos) == bool(other.onOpenPhotos) &&
               bool(onResendPhotos) == bool(other.onResendPhotos) &&
               bool(onMoveUp) == bool(other.onMoveUp) && bool(onMoveDown) == bool(other.onMoveDown);
    }
};

// The actions a row's buttons can start.
enum class LineRowAction { openPhotos, edit, tara, moveUp, moveDown, remove, resendPhotos };

}  // namespace qv
