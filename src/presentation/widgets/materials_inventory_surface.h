#pragma once

// The colours of the materials and stock screens, in the dark and the light
// look: the screen's background, the cards' fill and border, and the fields.
#include "core_ui/theme/app_colors.h"

#include <QColor>

class QWidget;

namespace qv {

class MaterialsInventorySurface {
public:
    static QColor fundo(const AppColors &theme);
    static QColor borda(const AppColors &theme);
    static QColor card(const AppColors &theme);
    static QColor campo(const AppColors &theme);
    // The look now applied to the application.
    static AppColors current();

    // A box painted with fundo holding the child (taken over).
    static QWidget *envolverFundo(QWidget *child, const AppColors &theme);
};

}  // namespace qv
