#pragma once

#include <QColor>
#include <QWidget>

namespace qv {

class ClockTimer;

// A small turning ring that stands for work in progress (a button's label
// while it saves, a list while it loads).
class AdminBusyRing : public QWidget {
    Q_OBJECT
public:
    explicit AdminBusyRing(int diameter, QColor color = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    QColor m_color;
    int m_angle = 0;
    ClockTimer *m_timer = nullptr;
};

}  // namespace qv
