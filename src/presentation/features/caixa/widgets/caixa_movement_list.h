#pragma once

#include "presentation/features/caixa/state/caixa_movement_rules.h"

#include <QAbstractListModel>
#include <QFont>
#include <QList>
#include <QListView>
#include <QRect>
#include <QStyledItemDelegate>

#include <optional>

namespace qv {

enum class CaixaMovementCardAction { reverse, note };

// The cards of the movements tab.
class CaixaMovementCardsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setCards(QList<CaixaMovementCard> cards);
    const QList<CaixaMovementCard> &cards() const { return m_cards; }
    const CaixaMovementCard &card(int row) const { return m_cards.at(row); }

private:
    QList<CaixaMovementCard> m_cards;
};

// Draws a card tinted by its tone: the title in bold with its badge (and, in
// the wide layout, the icon buttons at the end of that row), the meta line,
// the amount; in the compact layout the buttons come last, full width. Only
// the rows on the screen are drawn; clicks on a button become actions.
class CaixaMovementCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kSpacing = 4;
    static constexpr int kPadding = 12;
    static constexpr int kIconButton = 30;
    static constexpr int kFullButton = 36;
    static constexpr int kCompactGap = 48;

    struct Button {
        CaixaMovementCardAction action;
        QRect rect;
        QString label;  // the compact layout's text; the tooltip in the wide one
    };
    struct Plan {
        QRect card;
        QRect title;
        QRect badge;
        QRect meta;
        QRect amount;
        QList<Button> buttons;
    };

    explicit CaixaMovementCardDelegate(CaixaMovementCardsModel *model, QObject *parent = nullptr);

    void setCompact(bool compact) { m_compact = compact; }
    bool compact() const { return m_compact; }
    void setBusy(bool busy) { m_busy = busy; }
    bool busy() const { return m_busy; }

    Plan plan(const QRect &itemRect, const CaixaMovementCard &card, const QFont &font) const;
    // The card's colour over the current theme.
    static QColor background(const QString &tone);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    void triggered(int row, qv::CaixaMovementCardAction action);

private:
    // The font's measures, kept while the font stays the same: every row's
    // height is worked out from them without measuring any text.
    struct Measures {
        QFont font;
        int boldHeight = 0;
        int plainHeight = 0;
        int badgeHeight = 0;
    };
    const Measures &measures(const QFont &font) const;

    CaixaMovementCardsModel *m_model;
    bool m_compact = false;
    bool m_busy = false;
    mutable std::optional<Measures> m_measures;
};

// The list of the movements tab, which always scrolls. Pulling it down past
// its top (more than 8 pixels, by a drag or the wheel, only while it is at its
// very top) tells `pulledDown`.
class CaixaMovementList : public QListView {
    Q_OBJECT
public:
    static constexpr int kPullThreshold = 8;

    explicit CaixaMovementList(QWidget *parent = nullptr);

    CaixaMovementCardsModel *cardsModel() const { return m_model; }
    CaixaMovementCardDelegate *cardDelegate() const { return m_delegate; }
    void setCards(QList<CaixaMovementCard> cards);
    void setCompact(bool compact);
    void setBusy(bool busy);
    // Where a card's button is, in viewport coordinates; empty when the card
    // has no such button or is not laid out.
    QRect buttonRect(int row, CaixaMovementCardAction action) const;

signals:
    void pulledDown();
    void actionTriggered(const qv::CaixaMovementCard &card, qv::CaixaMovementCardAction action);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    bool atTop() const;

    CaixaMovementCardsModel *m_model;
    CaixaMovementCardDelegate *m_delegate;
    std::optional<int> m_pressY;
    bool m_pullTold = false;
    int m_wheelPull = 0;
};

}  // namespace qv
