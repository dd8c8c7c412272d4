/*
 * Picks the colours of the materials screens from the theme passed in, mostly by its isDark flag,
 * and wraps a widget in a box filled with the background colour. The functions keep no state, so a
 * colour already handed out does not follow a later theme change.
 */
#include "presentation/widgets/materials_inventory_surface.h"

#include "core_ui/theme/theme_controller.h"

#include <QVBoxLayout>
#include <QWidget>

namespace qv {

QColor MaterialsInventorySurface::fundo(const AppColors &theme) { return theme.isDark ? QColor(Qt::black) : QColor(Qt::white); }

QColor MaterialsInventorySurface::borda(const AppColors &theme) {
    if (theme.isDark) {
        return QColor::fromRgba(0xFF2A3348);
    }
    QColor black(Qt::black);
    black.setAlphaF(0.08f);
    return black;
}

QColor MaterialsInventorySurface::card(const AppColors &theme) {
    return theme.isDark ? QColor::fromRgba(0xFF151B2E) : QColor::fromRgba(0xFFF4F6FB);
}

// Prefers the container colour and falls back to secondary when the theme leaves it unset (an
// invalid QColor).
QColor MaterialsInventorySurface::campo(const AppColors &theme) {
    return theme.secondaryContainer.isValid() ? theme.secondaryContainer : theme.secondary;
}

AppColors MaterialsInventorySurface::current() { return MonochromeVisualBuildContext::current().colors(); }

// The box is returned without a parent, so the caller has to place or own it.
QWidget *MaterialsInventorySurface::envolverFundo(QWidget *child, const AppColors &theme) {
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("materialsInventoryFundo"));
    // Without this the palette's Window colour would not be painted for a plain child widget.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, fundo(theme));
    box->setPalette(palette);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return box;
}

}  // namespace qv
