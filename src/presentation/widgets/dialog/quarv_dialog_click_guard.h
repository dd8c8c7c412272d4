#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qv {

// The second half of a double click never lands in the dialog its first half
// opened. A dialog window shown within 400 ms of a mouse press ignores mouse
// presses, releases and double clicks until 400 ms after that press, counted
// on the events' own timestamps, so the rule holds however fast the events
// arrive. Whether the dialog showed within that time of the press is told
// on the program's monotonic clock from the moment the press was delivered.
//
// One filter on the application for every dialog (every top-level QDialog:
// the shared dialog routes, dialog pages, file dialogs). Events without a
// timestamp (0) are neither timed nor held back.
class QuarvDialogClickGuard final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kIgnoreMs = 400;

    // Puts the filter on the application once; later calls do nothing.
    static void install();
    static QuarvDialogClickGuard *instance();

    // Whether the window is still held back from clicks.
    bool holds(const QWidget *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit QuarvDialogClickGuard(QObject *parent);

    struct Held {
        QPointer<QWidget> window;
        quint64 pressTimestamp = 0;
    };

    void windowShown(QWidget *window);
    // True when the event is to be dropped.
    bool mouseButtonEvent(QWidget *target, quint64 timestamp, bool press);

    quint64 m_lastPress = 0;
    qint64 m_lastPressArrived = 0;  // the program clock's monotonic reading
    QList<Held> m_held;
};

}  // namespace qv
