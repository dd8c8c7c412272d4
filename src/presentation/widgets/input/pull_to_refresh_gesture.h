#pragma once

// Pull to refresh: a left press on a widget, made while its scroll area (if
// any) shows its top, dragged down at least `distance` pixels and released,
// runs onPulled; that release goes no further. Any other press, drag or
// release passes untouched. Installed on the list or page viewport it
// watches and owned by it. Users: the home dashboard, the finance summary
// and the stock performance tabs.
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QWidget;

namespace qv {

class PullToRefreshGesture : public QObject {
public:
    static constexpr int kDistance = 72;

    // Watches `area`'s viewport; the press counts only with the area at its top.
    PullToRefreshGesture(QAbstractScrollArea *area, std::function<void()> onPulled, int distance = kDistance);
    // Watches a widget that does not scroll (an empty page).
    PullToRefreshGesture(QWidget *watched, std::function<void()> onPulled, int distance = kDistance);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool atTop() const;

    QPointer<QAbstractScrollArea> m_area;
    std::function<void()> m_onPulled;
    int m_distance = kDistance;
    std::optional<QPoint> m_pressAt;
    bool m_pulled = false;
};

}  // namespace qv
