#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace qv {

class ClockTimer;
class FrameAnimation;

// A horizontal pick-one control drawn as a drum: the label in the middle sits
// large and bright in a blue highlight, its neighbours smaller and tilted away.
// It is dragged, flicked, turned with the mouse wheel or clicked, always comes
// to rest on one label and reports the index it settled on. No keyboard focus.
class WheelSelector : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QStringList items;
        int selectedIndex = 0;
        std::function<void(int)> onChanged;
        bool enabled = true;
        qreal height = 52;
    };

    explicit WheelSelector(Config config, QWidget *parent = nullptr);
    ~WheelSelector() override;

    // What the parent passes again on a rebuild.
    void setItems(const QStringList &items);
    // A new index from the parent: followed unless a drag or a snap is running.
    void setSelectedIndex(int index);
    void setOnChanged(std::function<void(int)> onChanged);
    void setWheelEnabled(bool enabled);

    const QStringList &items() const { return m_config.items; }
    bool wheelEnabled() const { return m_config.enabled; }
    double position() const { return m_position; }
    int settledIndex() const { return m_settledIndex; }
    double pulse() const { return m_pulse; }
    bool isDragging() const { return m_dragging; }
    bool isHovering() const { return m_hovering; }
    bool isAnimating() const;
    const QList<double> &slotWidths() const { return m_slotWidths; }
    // Where label i is laid out now (before its tilt and scale).
    QRectF labelRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int count() const { return static_cast<int>(m_config.items.size()); }
    int clampIndex(int index) const;
    int nearestIndex(double position) const;
    void recomputeSlotWidths();
    double controlWidth() const;
    double averageSlotWidth() const;

    void animateToIndex(int index);
    void onAnimTick(double progress);
    void onAnimStatus();
    void runSnapPulse();
    void setHovering(bool hovering);
    void handleDragStart();
    void handleDragUpdate(double dx);
    void handleDragEnd(double velocity);
    void animateWithFling(double velocity);
    void handleScroll(double dx, double dy);
    void handleTapOnIndex(int index);

    // Pointer velocity (px/s) from the recent drag samples.
    double releaseVelocity() const;
    int labelAt(double x) const;

    // The highlight's and the labels' looks follow their targets over 120 ms.
    struct HighlightState {
        double width = 0;
        double height = 0;
        double pulse = 0;
        bool operator==(const HighlightState &) const = default;
    };
    HighlightState highlightTarget() const;
    HighlightState currentHighlight() const;
    double currentEmphasis(int index) const;
    void syncLooks();

    void paintBackground(class QPainter &painter, const QRectF &box) const;
    void paintHighlight(class QPainter &painter, const QRectF &box) const;
    void paintLabel(class QPainter &painter, int index) const;

    Config m_config;
    double m_position = 0;
    bool m_dragging = false;
    bool m_hovering = false;
    int m_settledIndex = 0;
    double m_pulse = 0;
    QList<double> m_slotWidths;

    FrameAnimation *m_anim = nullptr;
    double m_animFrom = 0;
    double m_animTo = 0;
    ClockTimer *m_pulseTimer = nullptr;

    FrameAnimation *m_lookAnim = nullptr;
    HighlightState m_highlightFrom;
    HighlightState m_highlightTo;
    QList<double> m_emphasisFrom;
    QList<double> m_emphasisTo;

    // Pointer tracking of a press that may become a drag.
    struct Sample {
        qint64 timeMs;
        double x;
    };
    bool m_pressed = false;
    bool m_dragStarted = false;
    bool m_tapCancelled = false;
    double m_lastDragX = 0;
    double m_pressX = 0;
    QList<Sample> m_samples;
};

}  // namespace qv
