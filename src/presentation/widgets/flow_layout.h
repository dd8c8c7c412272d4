#pragma once

#include <QLayout>
#include <QList>

namespace qv {

// Lays its items out left to right in rows, starting a new row when the next
// item does not fit; an item wider than the row is narrowed to it. Hidden
// items take no room.
class QuarvFlowLayout : public QLayout {
public:
    explicit QuarvFlowLayout(int spacing, QWidget *parent = nullptr);
    ~QuarvFlowLayout() override;

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;

private:
    // Places the items when apply is set; answers the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
};

}  // namespace qv
