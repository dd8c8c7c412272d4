#pragma once

// What the purchase finalize panel's files share: a text label and an icon
// label.
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace qv::finalize_purchase_dialog_parts {

inline QLabel *textLabel(const QString &text, QWidget *parent, bool bold = false) {
    auto *out = new QLabel(text, parent);
    out->setWordWrap(true);
    if (bold) {
        QFont f = out->font();
        f.setBold(true);
        out->setFont(f);
    }
    return out;
}

inline QLabel *iconLabel(QuarvGlyph glyph, QWidget *parent, int size = 22) {
    auto *out = new QLabel(parent);
    out->setPixmap(QuarvIcon(glyph).pixmap(size, AppColors::current().primary, parent->devicePixelRatioF()));
    return out;
}

}  // namespace qv::finalize_purchase_dialog_parts
