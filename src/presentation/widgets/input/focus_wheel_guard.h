#pragma once

#include <QObject>

class QCoreApplication;

namespace qv {

// The program's one rule for the mouse wheel over a choice: a combo box, a
// spin box or a slider never changes by the wheel, focused or not. The turn
// goes on to what holds it, so a form scrolls as usual under the pointer, and
// a payment method picked a moment ago (the combo keeps the focus after the
// pick) or an amount never changes by itself on the way. Only an open combo
// list takes the wheel, to scroll its entries. Scroll bars are not choices
// and keep their wheel.
//
// An application-wide event filter, installed once at the program's start.
class FocusWheelGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs the guard on the application once; later calls do nothing.
    static void install(QCoreApplication *application);
    static bool isInstalled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace qv
