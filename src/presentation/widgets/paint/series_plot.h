#pragma once

// What the value charts share (QuarvexChartCanvas, the client score chart):
// values mapped linearly onto a plot rectangle, a series drawn as a filled
// area, a line and dots, and the points' movement when a series first shows
// or takes new values.
#include <QBrush>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <chrono>

class QPainter;

namespace qv {

class FrameAnimation;

// The value ranges shown over a plot rectangle; Y grows upwards.
struct SeriesPlot {
    QRectF plot;
    double minX = 0;
    double maxX = 1;
    double minY = 0;
    double maxY = 1;

    // A series of count points at X = 0 … count - 1; a single point sits in
    // the middle of -0.5 … 0.5.
    static SeriesPlot forPoints(const QRectF &plot, int count, double minY, double maxY);

    QPointF map(const QPointF &value) const;
    qreal mapY(double value) const { return map(QPointF(minX, value)).y(); }
    // A value's place as fractions of the plot (0 … 1 from its top left), and back.
    QPointF fraction(const QPointF &value) const;
    QPointF fromFraction(const QPointF &fraction) const;
};

// The filled area between the line through the points and the plot's bottom,
// clipped to the plot.
void paintSeriesArea(QPainter &painter, const QList<QPointF> &points, const QRectF &plot, const QBrush &brush);
// The line through the points, clipped to the plot (and the half pixel of a
// line drawn along its right or bottom edge).
void paintSeriesLine(QPainter &painter, const QList<QPointF> &points, const QRectF &plot, const QColor &colour,
                     qreal width);
// Filled circles of the radius at the points, clipped like the line; an
// outline when the pen is given.
void paintSeriesDots(QPainter &painter, const QList<QPointF> &points, const QRectF &plot, qreal radius,
                     const QBrush &brush, const QPen &pen);

// Where the points of a drawn series are, as fractions of the plot, while
// they move to new places: a series that comes in (or changes its number of
// points) appears point by point from the left; the same points with new
// values slide from where they were. Fractions keep a resize from moving
// anything.
class SeriesMotion : public QObject {
    Q_OBJECT
public:
    SeriesMotion(std::chrono::milliseconds duration, QObject *parent);
    ~SeriesMotion() override;

    // New places; at once when animate is false.
    void setTarget(QList<QPointF> fractions, bool animate);
    // The target comes in again point by point (the first showing).
    void enter();
    // The places to draw now; fewer than the target's while it comes in.
    QList<QPointF> current() const;
    const QList<QPointF> &target() const { return m_to; }
    bool isRunning() const;

Q_SIGNALS:
    void moved();

private:
    FrameAnimation *m_animation = nullptr;
    std::chrono::milliseconds m_duration;
    QList<QPointF> m_from;
    QList<QPointF> m_to;
    bool m_entering = false;
};

}  // namespace qv
