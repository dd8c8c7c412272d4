#pragma once

// The compact card of the supplies lists, painted by a delegate over any
// model that gives its roles: the round avatar with an icon at the left, the
// title (bold, at most two lines, elided) with the optional one-line
// subtitle, the value (bold, primary colour) and the information button
// "Ver detalhes" at the right. A click on that button, or Enter on the
// current card, asks for the row's details. Every card has the same height,
// so a list of tens of thousands of rows lays out at once.
#include <QListView>
#include <QStyledItemDelegate>

namespace qv {

enum SuppliesCardRole {
    // Qt::DisplayRole is the title.
    SuppliesCardSubtitleRole = Qt::UserRole + 100,
    SuppliesCardValueRole,
    // The avatar's glyph: an int of QuarvGlyph (presentation/widgets/paint/quarv_icon.h).
    SuppliesCardGlyphRole,
    // The avatar's glyph colour (QColor); the primary colour when missing.
    SuppliesCardGlyphColorRole,
};

class SuppliesCompactCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kHeight = 76;
    static constexpr int kGap = 8;
    static constexpr int kDetailsButton = 32;

    explicit SuppliesCompactCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the details button of the card in `item` sits.
    static QRect detailsButtonRect(const QRect &item);

Q_SIGNALS:
    void detailsRequested(const QModelIndex &index);
};

// A list of compact cards: no frame, no selection, scrolled by the pixel,
// uniform rows. `detailsRequested` carries the row of the view's model.
class SuppliesCompactCardList : public QListView {
    Q_OBJECT
public:
    explicit SuppliesCompactCardList(QWidget *parent = nullptr);

Q_SIGNALS:
    void detailsRequested(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

}  // namespace qv
