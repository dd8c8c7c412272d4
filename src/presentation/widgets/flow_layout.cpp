/*
 * Wraps items into rows, with one routine for both measuring and placing. Qt asks heightForWidth
 * for the height at a given width, which runs arrange without touching the items; setGeometry runs
 * it again to place them. Sharing the routine keeps the reported height and the real placement
 * alike.
 */
#include "presentation/widgets/flow_layout.h"

#include <QWidget>

namespace qv {

QuarvFlowLayout::QuarvFlowLayout(int spacing, QWidget *parent) : QLayout(parent) { setSpacing(spacing); }

QuarvFlowLayout::~QuarvFlowLayout() {
    // The layout owns its items; takeAt answers null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0)) {
        delete item;
    }
}

QLayoutItem *QuarvFlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

void QuarvFlowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Room for the widest and the tallest single item, not for a whole row; the wrapped height comes
// from heightForWidth.
QSize QuarvFlowLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem *item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// For example, in a width of 100 with spacing 8, items 40 wide start at 0 and 48; a third would
// span 96 to 136, so it wraps. Aligned right, the first row uses 88 and shifts by 12.
int QuarvFlowLayout::arrange(const QRect &rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // The row being filled: its items and their places. The layout's own
    // alignment (setAlignment: right or centre) moves each complete row over.
    QList<std::pair<QLayoutItem *, QRect>> row;
    auto placeRow = [&] {
        if (apply && !row.isEmpty()) {
            const int used = row.last().second.right() + 1 - area.x();
            int shift = 0;
            if (alignment() & Qt::AlignRight) {
                shift = qMax(0, area.width() - used);
            } else if (alignment() & Qt::AlignHCenter) {
                shift = qMax(0, area.width() - used) / 2;
            }
            for (const auto &[item, place] : row) {
                item->setGeometry(place.translated(shift, 0));
            }
        }
        row.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        const QSize size(qMin(hint.width(), qMax(1, area.width())), hint.height());
        // The first item of a row never wraps, so no row is left empty. QRect's right() is the
        // last pixel inside, hence the + 1.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            placeRow();
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        row.append({item, QRect(QPoint(x, y), size)});
        x += size.width() + spacing();
        rowHeight = qMax(rowHeight, size.height());
    }
    // The loop places a row only when the next one starts, so the last is still waiting.
    placeRow();
    return y + rowHeight - rect.y() + m.bottom();
}

}  // namespace qv
