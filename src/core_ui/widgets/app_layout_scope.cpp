#include "core_ui/widgets/app_layout_scope.h"

#include <QVariant>
#include <QWidget>

namespace qv {

const QWidget *AppLayoutScope::maybeOf(const QWidget *context) {
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        if (w->property(kProperty).isValid()) {
            return w;
        }
    }
    return nullptr;
}

bool AppLayoutScope::isDesktop(const QWidget *context) {
    const QWidget *scope = maybeOf(context);
    return !scope || scope->property(kProperty).toBool();
}

}  // namespace qv
