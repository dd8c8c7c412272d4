#pragma once

// The bar at the foot of a compact screen that opens its list in a bottom
// sheet (see draggable_list_sheet.h): a full-width bar with a top border, a
// badge with the number of rows and their noun ("1 material", "5 materiais";
// no badge without rows), an upward arrow and a label such as
// "Ver materiais". A tap opens the list, and so does a drag one of whose
// updates moves up by more than 5 pixels; slow drags never do.
//
// Used by the stock screen (materials), the orders screen's loyalty,
// supplier behaviour and client gains tabs, and later the dumpster, supplies
// and finance sheets.
#include <QString>
#include <QWidget>

#include <functional>

namespace qv {

struct ListSheetHandleOptions {
    QString label;     // "Ver materiais"
    QString singular;  // the noun after a count of 1: "material"
    QString plural;    // after any other count: "materiais"
};

class ListSheetHandle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kOpeningStep = 5;

    explicit ListSheetHandle(ListSheetHandleOptions options, QWidget *parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    // "1 material", "5 materiais"; empty without rows (no badge).
    QString badgeText() const;
    QString label() const { return m_options.label; }

    // Runs at a tap or an opening drag.
    std::function<void()> onOpen;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void open();

    ListSheetHandleOptions m_options;
    int m_count = 0;
    bool m_pressed = false;
    bool m_dragged = false;
    bool m_openedByDrag = false;
    QPointF m_lastPos;
};

}  // namespace qv
