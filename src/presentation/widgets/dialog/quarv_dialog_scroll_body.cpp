/*
 * Puts one child widget into a scroll area whose vertical bar shows only when needed.
 */
#include "presentation/widgets/dialog/quarv_dialog_scroll_body.h"

namespace qv {
QuarvDialogScrollBody::QuarvDialogScrollBody(QWidget *child, QWidget *parent) : QuarvFitScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContent(child);
}

}  // namespace qv
