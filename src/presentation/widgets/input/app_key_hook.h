#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;

namespace qv {

// The one application-wide watcher of key presses. Every key press is handed,
// once (at its delivery to the widget that holds the keyboard), first to the
// Enter guard when it is attached and then to the wedge handler when one is
// set; the key is consumed only when the wedge handler says so.
//
// Two filters on the application would run in the reverse order of their
// installation, so the order between the guard and the wedge detector is kept
// here instead of by the order of attaching.
//
// One hook per run: an entry of the state container's root.
class AppKeyHook : public QObject {
    Q_OBJECT
public:
    // Answers true when the key press was consumed.
    using Handler = std::function<bool(QKeyEvent *event)>;

    AppKeyHook();
    ~AppKeyHook() override;

    static AppKeyHook &instance();

    // The handler that runs after the guard (replacing an earlier one); an
    // empty one removes it.
    void setWedgeHandler(Handler handler);
    bool hasWedgeHandler() const { return static_cast<bool>(m_wedge); }

    // Installs or removes the application filter as the guard or the wedge
    // handler need it.
    void update();
    bool isInstalled() const { return m_installed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_wedge;
    bool m_installed = false;
};

}  // namespace qv
