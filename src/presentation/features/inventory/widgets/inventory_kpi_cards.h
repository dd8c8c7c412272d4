#pragma once

// The stock screen's figure cards: total quantity, applied value and sales
// potential. The money cards show only for a user who may see stock values.
#include "presentation/features/inventory/state/inventory_stock_rules.h"

#include <QList>
#include <QWidget>

#include <functional>

class QBoxLayout;

namespace qv {

class GradientFigureCard;

class InventoryKpiCards : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 118;
    static constexpr int kCompactHeight = 96;
    static constexpr int kNarrowBelow = 520;
    static constexpr int kColumnGap = 8;
    static constexpr int kRowGap = 14;

    struct Figures {
        inventory::InventoryTotals totals;
        bool hasItems = false;
        bool canViewValues = false;
    };

    explicit InventoryKpiCards(QWidget *parent = nullptr);

    // New figures: the cards are made again.
    void setFigures(Figures figures);
    const Figures &figures() const { return m_figures; }
    // The screen's form: compact stacks the cards in a column. In the wide
    // form the cards shrink below 520 of the width they are given.
    void setCompactForm(bool compact);
    bool isCompactForm() const { return m_compactForm; }

    // Tapping the quantity card (only while there are items): the screen opens
    // the distribution chart.
    std::function<void()> onQuantityTap;

    QList<GradientFigureCard *> cards() const { return m_cards; }
    // The card height for the form and the width at hand.
    static int cardHeight(bool compactForm, int width);
    static bool cardsCompact(bool compactForm, int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    Figures m_figures;
    bool m_compactForm = false;
    int m_builtHeight = -1;
    bool m_builtCompact = false;
    QBoxLayout *m_layout = nullptr;
    QList<GradientFigureCard *> m_cards;
};

}  // namespace qv
