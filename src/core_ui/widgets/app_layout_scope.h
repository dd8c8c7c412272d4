#pragma once

class QWidget;

namespace qv {

// Whether a screen runs in the desktop layout: the nearest ancestor marked
// with the layout property says; without one (always, in this application)
// the answer is desktop.
class AppLayoutScope {
public:
    static inline const char *const kProperty = "appLayoutIsDesktop";

    // The nearest marked ancestor of the widget (itself included), or null.
    static const QWidget *maybeOf(const QWidget *context);
    static bool isDesktop(const QWidget *context);
};

}  // namespace qv
