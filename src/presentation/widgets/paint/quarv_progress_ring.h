#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace qv {

class ClockTimer;

// Three quarters of a circle along `arc` (the pen's centre line), turned by
// `angle` degrees clockwise, with round ends.
void paintProgressArc(QPainter *painter, const QRectF &arc, qreal angle, const QColor &color, qreal strokeWidth);

// A small turning ring that stands for work in progress (a button's label
// while it saves, a list while it loads). Without a colour it follows the
// theme's primary colour.
class QuarvProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit QuarvProgressRing(int diameter, QColor color = {}, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    // The ring's thickness; by default a tenth of the diameter, at least 2.
    void setStrokeWidth(qreal width);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    QColor m_color;
    qreal m_strokeWidth;
    int m_angle = 0;
    ClockTimer *m_timer = nullptr;
};

}  // namespace qv
