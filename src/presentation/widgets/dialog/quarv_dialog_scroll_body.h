#pragma once

#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"

namespace qv {

// The child inside a vertical scroll view with a visible scrollbar.
class QuarvDialogScrollBody : public QuarvFitScrollArea {
    Q_OBJECT
public:
    explicit QuarvDialogScrollBody(QWidget *child, QWidget *parent = nullptr);
};

}  // namespace qv
