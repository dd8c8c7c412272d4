#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QTimer;
class QWidget;

namespace qv {

// The lists' "press and hold" for a row's menu: a left press held still for
// the interval fires longPressed with the press point; a move farther than the
// slop or the release cancels it. A right click (a context-menu event) fires
// contextMenuRequested at once and is taken.
//
// As an event filter it watches any number of widgets (a list's viewport, or
// each row of a hand-built list); a widget that reads its own mouse events
// feeds press/move/release instead. The reaction to a long press may call
// consumeRelease() when it took the press (opened a menu): the release that
// ends that press is then no tap, the filter eats it and release() says so.
class LongPressGesture : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 500;

    explicit LongPressGesture(QObject *parent = nullptr);

    // Installs the gesture as an event filter of the widget.
    void watch(QWidget *widget);

    int interval() const;
    void setInterval(int ms);
    // How far (Manhattan length) the pointer may wander while held; by default
    // the platform's drag distance.
    int slop() const;
    void setSlop(int pixels);

    // Fed by hand: a left press on target at pos (in target's coordinates)
    // arms the timer and forgets the last press.
    void press(QWidget *target, const QPoint &pos);
    void move(const QPoint &pos);
    // Stops the timer; true when the long press of this press fired and its
    // reaction consumed the release.
    bool release();
    // Stops the timer and forgets the press.
    void cancel();

    // Called from the reaction to longPressed: the release is no tap.
    void consumeRelease();

    bool isPending() const;
    QWidget *pressedWidget() const;
    QPoint pressedAt() const;

Q_SIGNALS:
    void longPressed(QWidget *target, const QPoint &pos);
    void contextMenuRequested(QWidget *target, const QPoint &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer *m_timer;
    int m_slop = -1;
    QPointer<QWidget> m_target;
    QPoint m_pressedAt;
    bool m_consumed = false;
};

}  // namespace qv
