#pragma once

// The distribution of the stock among its largest materials: a donut of up to
// seven slices (the six largest balances and "Outros"), the total in its hole
// and a legend. Hovering or pressing a slice reports its colour index.
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace qv {

class InventoryPieView;

// A slice of the donut as drawn: its share text (drawn inside it), its
// balance, colour, whether it stands out of the ring, and where it lies, in
// degrees from the top running clockwise.
struct InventoryPieDrawnSlice {
    QString label;
    double value = 0;
    QColor colour;
    bool exploded = false;
    qreal startAngle = 0;
    qreal angleSpan = 0;
};

class InventoryPieCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinChartHeight = 140;
    static constexpr qreal kHoleRadius = 74;
    static constexpr qreal kThickness = 70;
    static constexpr qreal kHighlightedThickness = 78;

    InventoryPieCard(QList<InventoryItem> items, double total, std::optional<int> highlighted,
                     QWidget *parent = nullptr);

    // Called with a slice's colour index while a pointer touches it, and with
    // none when it leaves the chart or touches no slice.
    std::function<void(std::optional<int>)> onHighlight;

    // The highlight shown (the chart does not keep the screen's own).
    void setHighlighted(std::optional<int> index);
    std::optional<int> highlighted() const { return m_highlighted; }

    const QList<inventory::InventorySlice> &slices() const { return m_slices; }
    // The slices drawn, in the order of slices().
    QList<InventoryPieDrawnSlice> series() const;
    QWidget *chartView() const;
    // "Distribuição por material" and its total, the hole's three lines.
    QString headingTotalText() const;
    QStringList centreTexts() const;
    // The legend's chip texts, in slice order.
    QStringList legendTexts() const;
    // The point, in the chart view's coordinates, over the middle of a slice's ring.
    QPoint slicePoint(int slice) const;
    // The middle of the hole, in the chart view's coordinates.
    QPoint holePoint() const;

protected:
    // The chart takes 45 % of the card's height, never less than 140.
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyHighlight();
    void report(std::optional<int> index);

    QList<InventoryItem> m_items;
    double m_total = 0;
    std::optional<int> m_highlighted;
    QList<inventory::InventorySlice> m_slices;
    InventoryPieView *m_chartView = nullptr;
    QLabel *m_headingTotal = nullptr;
    QList<QLabel *> m_centre;
    QList<QWidget *> m_chips;
};

}  // namespace qv
