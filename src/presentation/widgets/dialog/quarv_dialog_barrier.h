#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qv {

// Whether a platform composes translucent top-level windows: every platform
// but X11 ("xcb") does; on X11 only while a compositing manager runs (it owns
// the _NET_WM_CM_S<screen> selection). Unknown (the selection could not be
// read) counts as composed, as it always did.
bool composesTranslucentWindows(const QString &platformName, std::optional<bool> compositorRunning);

// The answer for this program's platform, asked anew each time (a compositor
// may start or stop while the program runs).
bool platformComposesTranslucentWindows();
// Tests answer in place of the platform; an empty function gives it back.
void setTranslucentWindowsProbe(std::function<bool()> probe);

// The barrier behind a dialog, painted inside the host window where the
// platform cannot compose the dialog's translucent window (there it would be
// drawn black and hide the screen behind): a child of the host over all of
// it, dimming what the host shows. It takes no input; the dialog's window,
// cut to the dialog's own shape, stays above it.
class QuarvDialogBarrierOverlay : public QWidget {
    Q_OBJECT
public:
    QuarvDialogBarrierOverlay(QWidget *host, QColor shade);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cover();

    QPointer<QWidget> m_host;
    QColor m_shade;
};

// Calls `pressed` for a press of the left button in one of the windows a
// dialog dims (the host and the dialogs beneath, which `windows` names at the
// press) while they are blocked by it: a tap on the painted barrier, which Qt
// gives to no widget. X11 only, nothing elsewhere. Ends when the returned
// object goes.
QObject *watchBarrierPresses(std::function<QList<QWidget *>()> windows, std::function<void()> pressed);

}  // namespace qv
