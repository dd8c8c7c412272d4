#pragma once

// The bar at the foot of the compact stock screen that opens the list: the
// number of materials, an arrow and "Ver materiais". A tap opens it, and so
// does a drag whose one step goes up by more than 5 pixels.
#include <QWidget>

#include <functional>

namespace qv {

class InventoryListHandle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kOpeningStep = 5;

    explicit InventoryListHandle(QWidget *parent = nullptr);

    void setMaterialCount(int count);
    int materialCount() const { return m_count; }
    // "5 materiais"; empty without materials (no badge).
    QString badgeText() const;

    std::function<void()> onOpen;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void open();

    int m_count = 0;
    bool m_pressed = false;
    bool m_dragged = false;
    bool m_openedByDrag = false;
    QPointF m_lastPos;
};

}  // namespace qv
