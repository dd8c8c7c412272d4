/*
 * Builds the blue "Menu" button with its fixed style, icon and soft shadow. A press walks up the
 * parent widgets to the nearest DrawerScreenFrame and opens its drawer.
 */
#include "presentation/widgets/desktop_drawer_menu_button.h"

#include "presentation/widgets/paint/quarv_icon.h"

#include <QGraphicsDropShadowEffect>

namespace qv {

DesktopDrawerMenuButton::DesktopDrawerMenuButton(QWidget *parent) : QuarvStyledButton(parent) {
    setText(QStringLiteral("Menu"));
    setButtonStyle(menuStyle());
    setLeadingIcon(QuarvIcon(QuarvGlyph::menu));
    auto *elevation = new QGraphicsDropShadowEffect(this);
    elevation->setBlurRadius(3);
    elevation->setOffset(0, 1);
    elevation->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(elevation);
    // The frame is looked up at each press, not kept, so the button may be built first and placed
    // in a frame later.
    setPressedAction([this] {
        DrawerScreenFrame *frame = enclosingFrame(this);
        if (frame && frame->hasDrawer()) {
            frame->openDrawer();
        }
    });
}

QSize DesktopDrawerMenuButton::sizeHint() const {
    // A little slack: the label's measured width is rounded down.
    return QuarvStyledButton::sizeHint() + QSize(4, 0);
}

QuarvButtonStyle DesktopDrawerMenuButton::menuStyle() {
    QuarvButtonStyle s;
    s.background = QColor::fromRgba(0xFF1E88E5);
    s.foreground = Qt::white;
    s.border = QColor::fromRgba(0xFF64B5F6);
    s.disabledBackground = withOpacity(s.background, 0.38);
    s.disabledForeground = withOpacity(s.foreground, 0.70);
    s.disabledBorder = withOpacity(s.border, 0.38);
    s.padding = QMargins(14, 10, 14, 10);
    s.minimumHeight = 36;
    s.radius = 10;
    s.bold = true;
    return s;
}

DrawerScreenFrame *DesktopDrawerMenuButton::enclosingFrame(const QWidget *widget) {
    // The search starts at the parent, so a widget that is itself a frame does not find itself; a
    // null widget gives null.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        // DrawerScreenFrame is not a QObject, so qobject_cast cannot be used to reach it from a
        // QWidget.
        if (auto *frame = dynamic_cast<DrawerScreenFrame *>(w)) {
            return frame;
        }
    }
    return nullptr;
}

}  // namespace qv
