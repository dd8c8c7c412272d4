#pragma once

#include "presentation/widgets/dialog/quarv_dialog_buttons.h"

namespace qv {

// A screen frame that may hold a side drawer (the application shell's pages).
class DrawerScreenFrame {
public:
    virtual ~DrawerScreenFrame() = default;
    virtual bool hasDrawer() const = 0;
    virtual void openDrawer() = 0;
};

// The "Menu" button of the desktop shell: opens the drawer of the nearest
// enclosing screen frame, and does nothing when there is none or it has no drawer.
class DesktopDrawerMenuButton : public QuarvStyledButton {
    Q_OBJECT
public:
    explicit DesktopDrawerMenuButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

    static QuarvButtonStyle menuStyle();
    // The nearest ancestor of the widget that is a screen frame, if any.
    static DrawerScreenFrame *enclosingFrame(const QWidget *widget);
};

}  // namespace qv
