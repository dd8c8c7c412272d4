#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace qv {

class SeriesMotion;
struct SeriesPlot;

struct QuarvexLineChartPoint {
    QString label;    // under the point on the X axis
    double value = 0;
    QString tooltip;  // may hold several lines

    bool operator==(const QuarvexLineChartPoint &other) const = default;
};

// ---- Scale, ticks and layout of the chart ----

struct QuarvexChartScale {
    double top = 4;   // the Y range is 0 … top
    double step = 1;  // Y grid and label interval
    double maxX = 0;  // the X range is 0 … maxX
};
// Top: the highest value (from 0) × 1.2, at least 4; step: top / 5 rounded up
// when the top is above 5, else 1.
QuarvexChartScale quarvexChartScale(const QList<QuarvexLineChartPoint> &points);

// The ticks of the fixed axis, top first, down to 0.
QList<double> quarvexYTicks(double top, double step);

// A Y label: the formatter's text, else the whole number for values within
// 0.01 of one, else one decimal.
QString quarvexLeftTitle(double value, const std::function<QString(double)> &formatter = {});

// Whether a value lies within 0.01 of a multiple of the step (where the chart's
// own axis shows a label).
bool quarvexIsOnStep(double value, double step);

int quarvexAxisWidth(bool hasFormatter);

struct QuarvexChartLayout {
    bool scrolls = false;
    double chartWidth = 0;
};
QuarvexChartLayout quarvexChartLayout(double availableWidth, int pointCount, double minPointWidth,
                                      int maxPointsWithoutScroll, double axisWidth);

// Tops of the 14 px label rows of the fixed axis over a column of the given
// height (the X labels' 32 px excluded).
QList<double> quarvexFixedAxisLabelTops(int tickCount, double height);

// ---- The chart ----

// The drawn chart: line, area, dots, grid, border, its labels and the tooltip.
// The series comes in from the left over 350 ms when the chart first shows.
class QuarvexChartCanvas : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QList<QuarvexLineChartPoint> points;
        QColor color;
        QuarvexChartScale scale;
        bool showYLabels = true;
        int axisWidth = 40;
        std::function<QString(double)> formatter;
    };

    static constexpr int topMargin = 8;
    static constexpr int rightMargin = 8;
    static constexpr int touchThreshold = 10;
    static constexpr int animationMs = 350;
    static constexpr qreal lineWidth = 3;
    static constexpr qreal dotRadius = 7;

    explicit QuarvexChartCanvas(Config config, QWidget *parent = nullptr);
    ~QuarvexChartCanvas() override;

    // Values where the left labels are drawn (empty when they are not), bottom first.
    QList<double> yLabelValues() const;
    QStringList yLabels() const;
    QStringList xLabels() const;
    QRectF plotArea() const { return m_plot; }
    // Where a point is drawn once the series is in place, in the canvas's coordinates.
    QPointF pointPosition(int index) const;
    // Whether the series is still coming in.
    bool isAnimating() const;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touch; }
    // Shows the tooltip of the nearest point (by X, within the threshold) or hides it.
    void touchAt(const QPointF &position);
    QLabel *tooltip() const { return m_tooltip; }
    bool isTooltipShown() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placePlotArea();
    SeriesPlot seriesPlot() const;

    Config m_config;
    QRectF m_plot;
    QLabel *m_tooltip = nullptr;
    SeriesMotion *m_motion = nullptr;
    bool m_touch = true;
    bool m_entered = false;
};

// One labelled series as a line with filled area, dots and tooltips. When the
// points do not fit, the chart grows wider than its box and scrolls sideways
// while its Y axis stays at the left.
class QuarvexSeriesLineChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int xLabelsHeight = 32;
    static constexpr int narrowWindowWidth = 600;
    static constexpr int swipeHintHeight = 22;

    struct Config {
        QList<QuarvexLineChartPoint> points;
        QColor color = QColor::fromRgba(0xFF1E88E5);
        qreal height = 220;
        QString emptyText;
        std::function<QString(double)> valueFormatter;
        int maxPointsWithoutScroll = 8;
        qreal minPointWidth = 56;
    };

    explicit QuarvexSeriesLineChart(Config config, QWidget *parent = nullptr);
    ~QuarvexSeriesLineChart() override;

    const Config &config() const { return m_config; }
    QuarvexChartScale scale() const { return m_scale; }
    int axisWidth() const { return quarvexAxisWidth(static_cast<bool>(m_config.valueFormatter)); }
    bool isEmptyChart() const { return m_config.points.isEmpty(); }
    bool isScrolling() const { return m_layout.scrolls; }
    double chartWidth() const { return m_layout.chartWidth; }
    // The labels of the chart's own Y axis (none while scrolling), bottom first.
    QStringList yAxisLabels() const;
    // The labels of the fixed axis column while scrolling, top first.
    QStringList fixedAxisLabels() const;
    QStringList xAxisLabels() const;
    bool showsSwipeHint() const;
    QuarvexChartCanvas *canvas() const { return m_canvas; }
    QScrollArea *scrollArea() const { return m_scroll; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void arrange();
    bool windowIsNarrow() const;
    int scrolledHeight(int rowHeight) const;

    Config m_config;
    QuarvexChartScale m_scale;
    QuarvexChartLayout m_layout;
    bool m_arranged = false;
    bool m_narrow = false;
    QLabel *m_empty = nullptr;
    QWidget *m_content = nullptr;
    QuarvexChartCanvas *m_canvas = nullptr;
    QWidget *m_axisColumn = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_hint = nullptr;
};

}  // namespace qv
