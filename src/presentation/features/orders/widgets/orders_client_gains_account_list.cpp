/*
 * Draws one searched and sorted set of accounts either as a table with a clickable header or as
 * rounded cards. The model keeps the received rows in place and, beside them, a list of indexes to
 * show. Search edits, header clicks and new rows all go through apply(), which rebuilds that index
 * list inside a model reset and then emits visibleChanged; the header and the pane redraw from
 * that signal. The delegates take the typed row from the index's model and not from data(), so the
 * views need the account model itself, with no proxy between.
 */
#include "presentation/features/orders/widgets/orders_client_gains_account_list.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/text_controller.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kGainsCardHeight = 124;  // a card with the 8-pixel gap below it
constexpr int kGainsCardGap = 8;
constexpr int kGainsCellPadding = 10;

// An unset theme colour is an invalid QColor; this helper and the two below fall back to a plainer
// colour of the same theme.
QColor gainsMuted(const AppColors &c) { return c.onSurfaceVariant.isValid() ? c.onSurfaceVariant : c.onSurface; }
QColor gainsHighest(const AppColors &c) {
    return c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface;
}
QColor gainsDivider(const AppColors &c) { return c.outlineVariant.isValid() ? c.outlineVariant : c.outline; }

// The six columns of a table line or of the header, 3:2:2:1:2:2 of the width.
QList<QRect> gainsColumns(const QRect &area) {
    const QRect inner = area.adjusted(kGainsCellPadding, 0, -kGainsCellPadding, 0);
    int total = 0;
    for (const gains::Column &column : gains::columns()) {
        total += column.weight;
    }
    QList<QRect> out;
    int x = inner.left();
    int before = 0;
    for (const gains::Column &column : gains::columns()) {
        before += column.weight;
        // Each right edge comes from the running weight and not from adding rounded widths, so
        // rounding never builds up and the last column ends at the inner edge. With weights
        // 3:2:2:1:2:2 and a 260-pixel area, the inner width is 240 from x = 10, and the edges fall
        // at 70, 110, 150, 170, 210 and 250.
        const int right = inner.left() + inner.width() * before / total;
        // Six pixels stay free before the next column, so the first cell of that example is 54
        // wide; the floor of 0 covers areas too narrow for the gap.
        out.append(QRect(x, inner.top(), qMax(0, right - x - 6), inner.height()));
        x = right;
    }
    return out;
}

// The order has to follow gains::columns(): texts and cells are paired by position, and a column
// added there needs a text here, or at() runs past the end.
QStringList gainsLineTexts(const gains::ClientRow &row) {
    return {row.name,           row.registeredText, row.firstOrderText,
            row.orderCountText, row.totalText,      row.lastMovementText};
}

// Paired by position with gainsMiniValues(); paint() and cardTexts() read both lists with one
// index.
QStringList gainsMiniLabels() {
    using T = OrdersClientGainsTexts;
    return {T::kMiniPedidos, T::kMiniTotal, T::kMiniCadastro, T::kMiniUltimo};
}

QStringList gainsMiniValues(const gains::ClientRow &row) {
    return {row.orderCountText, row.totalText, row.registeredText, row.lastMovementDayText};
}

// Null for another kind of model or a row outside the shown ones, in which case the delegates
// paint nothing. The pointer leads into the model's own rows, so it must not be kept past the next
// setRows().
const gains::ClientRow *gainsRowOf(const QModelIndex &index) {
    const auto *model = qobject_cast<const OrdersClientGainsAccountModel *>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->visibleCount()) {
        return nullptr;
    }
    return &model->visibleAt(index.row());
}

// A table line: the six cells over a 1-pixel divider.
class OrdersClientGainsLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return {200, OrdersClientGainsAccountList::kTableLineHeight};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const gains::ClientRow *row = gainsRowOf(index);
        if (!row) {
            return;
        }
        const AppColors &c = AppColors::current();
        p->save();
        const QList<QRect> cols = gainsColumns(option.rect);
        const QStringList texts = gainsLineTexts(*row);
        p->setFont(pixelFont(13, QFont::Normal));
        p->setPen(c.onSurface);
        // Taken after setFont(), so that eliding measures the font that is drawn.
        const QFontMetrics metrics(p->font());
        for (int i = 0; i < cols.size(); ++i) {
            p->drawText(cols.at(i), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        metrics.elidedText(texts.at(i), Qt::ElideRight, cols.at(i).width()));
        }
        // bottom() is the last pixel row inside the line (35 for a 36-pixel line at 0), so the
        // next line does not paint over the divider.
        p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), gainsDivider(c));
        p->restore();
    }
};

// A card of the compact list: the name (two lines at most) over four small
// labelled values.
class OrdersClientGainsCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
        const auto *model = index.model();
        // The last card asks for 124 + 8 = 132 pixels: 116 painted and 16 free. The height
        // therefore depends on the row, which rules out uniform item sizes for this view.
        const bool last = model && index.row() == model->rowCount() - 1;
        // 16 pixels free after the last card.
        return {200, kGainsCardHeight + (last ? 16 - kGainsCardGap : 0)};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const gains::ClientRow *row = gainsRowOf(index);
        if (!row) {
            return;
        }
        const AppColors &c = AppColors::current();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The 12 pixels at each side and the 8-pixel gap below stay unpainted; they are what
        // separates the cards.
        const QRectF card(option.rect.left() + 12, option.rect.top(), option.rect.width() - 24,
                          kGainsCardHeight - kGainsCardGap);
        QPainterPath path;
        path.addRoundedRect(card, 12, 12);
        p->fillPath(path, withOpacity(gainsHighest(c), 0.55));

        const QRect inner = card.toRect().adjusted(12, 10, -12, -10);
        p->setFont(pixelFont(14, QFont::DemiBold));
        p->setPen(c.onSurface);
        const QFontMetrics nameMetrics(p->font());
        // Two lines are reserved even for a short name, so the tiles start at the same height on
        // every card.
        const QRect nameBox(inner.left(), inner.top(), inner.width(), nameMetrics.height() * 2);
        // Two lines at most; what does not fit ends with an ellipsis.
        QString shown = row->name;
        if (nameMetrics.horizontalAdvance(shown) > nameBox.width()) {
            // The budget is both lines less four average characters, a reserve for the space that
            // word wrapping leaves at the end of the first line. A 200-pixel box with 7-pixel
            // characters gives 400 - 28 = 372.
            shown = nameMetrics.elidedText(shown, Qt::ElideRight, nameBox.width() * 2 - nameMetrics.averageCharWidth() * 4);
        }
        p->drawText(nameBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);

        const QStringList labels = gainsMiniLabels();
        const QStringList values = gainsMiniValues(*row);
        const QFont labelFont = pixelFont(11, QFont::Normal);
        const QFont valueFont = pixelFont(11, QFont::Bold);
        const QFontMetrics labelMetrics(labelFont);
        const QFontMetrics valueMetrics(valueFont);
        constexpr int tileGap = 6;
        constexpr int tileHeight = 24;
        const int y = nameBox.bottom() + 6;
        const int tileWidth = (inner.width() - tileGap) / 2;
        for (int i = 0; i < 4; ++i) {
            // The tiles fill a two by two grid, row by row: tile 3 goes to the right column (3 % 2
            // = 1) of the second row (3 / 2 = 1), 30 pixels below the first row.
            const QRectF tile(inner.left() + (i % 2) * (tileWidth + tileGap), y + (i / 2) * (tileHeight + tileGap),
                              tileWidth, tileHeight);
            QPainterPath box;
            // The half-pixel inset puts the centre of the 1-pixel pen on pixel centres; on whole
            // coordinates antialiasing would smear the border over two pixels.
            box.addRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            p->setPen(gainsDivider(c));
            p->setBrush(Qt::NoBrush);
            p->drawPath(box);
            const QRect text = tile.toRect().adjusted(8, 0, -8, 0);
            const QString label = labels.at(i) + u' ';
            // The label gets at most half of the tile, so a long one is elided and cannot push the
            // value out.
            const int labelWidth = qMin(labelMetrics.horizontalAdvance(label), text.width() / 2);
            p->setFont(labelFont);
            p->setPen(gainsMuted(c));
            p->drawText(QRect(text.left(), text.top(), labelWidth, text.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        labelMetrics.elidedText(label, Qt::ElideRight, labelWidth));
            p->setFont(valueFont);
            p->setPen(c.onSurface);
            const QRect valueBox(text.left() + labelWidth, text.top(), text.width() - labelWidth, text.height());
            p->drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter,
                        valueMetrics.elidedText(values.at(i), Qt::ElideRight, valueBox.width()));
        }
        p->restore();
    }
};

// The table's header row: bold titles, the sort arrow, a click sorts.
class OrdersClientGainsHeader : public QWidget {
public:
    OrdersClientGainsHeader(OrdersClientGainsAccountModel *model, QWidget *parent = nullptr)
        : QWidget(parent), m_model(model) {
        setFixedHeight(OrdersClientGainsAccountList::kHeaderHeight);
        setObjectName(QStringLiteral("gainsTableHeader"));
        setCursor(Qt::PointingHandCursor);
        // The sort arrow is drawn from the model's state, and the model reports a new sort only
        // through this signal.
        connect(model, &OrdersClientGainsAccountModel::visibleChanged, this, [this] { update(); });
    }
    // The lines' viewport, whose width the columns share.
    void setLines(QWidget *viewport) {
        // The lines are narrower than the header by the table's scroll bar, so columns measured on
        // the header's own width would drift away from the cells below.
        m_lines = viewport;
        // The viewport's width can change separately from this widget's, so its resizes have to
        // trigger a repaint here.
        viewport->installEventFilter(this);
    }
    QList<QRect> cells() const {
        // The header's own width serves until setLines() is called, and again if the list is
        // destroyed first, since QPointer then reads as null.
        const int linesWidth = m_lines ? m_lines->width() : width();
        return gainsColumns(QRect(0, 0, linesWidth, height()));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_lines && event->type() == QEvent::Resize) {
            update();
        }
        // The base filter answers false, so the viewport still handles its own resize.
        return QWidget::eventFilter(watched, event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        const QList<QRect> all = cells();
        const QPoint at = event->position().toPoint();
        for (int i = 0; i < all.size(); ++i) {
            // A cell reaches to the start of the next one.
            const int right = i + 1 < all.size() ? all.at(i + 1).left() : width();
            // The first column also takes the padding at its left and the last one runs to the
            // header's edge, above the scroll bar, which leaves no dead strip between titles. A
            // release dragged past either side matches no column and sorts nothing.
            const int left = i == 0 ? 0 : all.at(i).left();
            if (at.x() >= left && at.x() < right) {
                // No repaint is asked for here: the model re-sorts and its visibleChanged updates
                // both the header and the lines.
                m_model->toggleSort(gains::columns().at(i).key);
                event->accept();
                return;
            }
        }
    }

    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppColors &c = AppColors::current();
        p.fillRect(rect(), withOpacity(gainsHighest(c), 0.45));
        p.setFont(pixelFont(12, QFont::Bold));
        const QFontMetrics metrics(p.font());
        const QList<QRect> all = cells();
        const gains::Sort &sort = m_model->sort();
        for (int i = 0; i < all.size(); ++i) {
            const gains::Column &column = gains::columns().at(i);
            QRect cell = all.at(i);
            const bool sorted = sort.key && *sort.key == column.key;
            constexpr int arrow = 14;
            // The sorted column gives up 18 pixels, 14 for the arrow and 4 for the gap, so a
            // 54-pixel cell leaves 36 for its title.
            const int room = sorted ? cell.width() - arrow - 4 : cell.width();
            const QString title = metrics.elidedText(column.title, Qt::ElideRight, qMax(0, room));
            p.setPen(c.onSurface);
            p.drawText(QRect(cell.left(), cell.top(), qMax(0, room), cell.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
            if (sorted) {
                // Placed after the title as drawn, elided or not, so the arrow stays beside the
                // text and inside the cell.
                const qreal x = cell.left() + metrics.horizontalAdvance(title) + 4;
                const qreal cy = cell.center().y();
                QPainterPath tri;
                if (sort.ascending) {
                    tri.moveTo(x + arrow / 2.0, cy - 5);
                    tri.lineTo(x + arrow - 2, cy + 4);
                    tri.lineTo(x + 2, cy + 4);
                } else {
                    tri.moveTo(x + 2, cy - 4);
                    tri.lineTo(x + arrow - 2, cy - 4);
                    tri.lineTo(x + arrow / 2.0, cy + 5);
                }
                tri.closeSubpath();
                p.fillPath(tri, c.onSurface);
            }
        }
        p.fillRect(QRect(0, height() - 1, width(), 1), gainsDivider(c));
    }

private:
    OrdersClientGainsAccountModel *m_model;
    QPointer<QWidget> m_lines;
};

// Builds a display-only list: nothing can be selected, focused or edited. The view takes ownership
// of neither the model nor the delegate, so the caller parents the delegate. `uniform` lets the
// view measure one item for all and is only right where each row has the same height.
QListView *gainsListView(QAbstractItemModel *model, QAbstractItemDelegate *delegate, bool uniform) {
    auto *view = new QListView;
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setUniformItemSizes(uniform);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

}  // namespace

// ---- the model ----

OrdersClientGainsAccountModel::OrdersClientGainsAccountModel(TextController *search, QObject *parent)
    : QAbstractListModel(parent), m_search(search) {
    // A null controller is accepted: the model then shows the rows with an empty query. The same
    // happens if the controller is destroyed later, as m_search is a QPointer.
    if (search) {
        connect(search, &TextController::textChanged, this, [this] { apply(); });
    }
}

void OrdersClientGainsAccountModel::setRows(QList<gains::ClientRow> rows) {
    // Until apply() runs, m_shown still holds indexes into the old rows, so nothing may call
    // visibleAt() between these two lines.
    m_rows = std::move(rows);
    apply();
}

void OrdersClientGainsAccountModel::toggleSort(const QString &key) {
    m_sort = gains::toggleSort(m_sort, key);
    apply();
}

// Returns copies in the shown order, which stay valid after a later setRows(), unlike the
// reference from visibleAt().
QList<gains::ClientRow> OrdersClientGainsAccountModel::visibleRows() const {
    QList<gains::ClientRow> out;
    out.reserve(m_shown.size());
    for (int i : m_shown) {
        out.append(m_rows.at(i));
    }
    return out;
}

// The one place that changes m_shown. The whole list is reset instead of moving rows, because a
// search or a sort can change every position at once.
void OrdersClientGainsAccountModel::apply() {
    const QString query = gains::queryOf(m_search ? m_search->text() : QString());
    beginResetModel();
    m_shown = gains::visibleOrder(m_rows, query, m_sort);
    endResetModel();
    // Emitted after the reset has ended, so listeners that read visibleCount() or sort() get the
    // new state. It also fires when the shown rows come out the same.
    Q_EMIT visibleChanged();
}

int OrdersClientGainsAccountModel::rowCount(const QModelIndex &parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : visibleCount();
}

QVariant OrdersClientGainsAccountModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= visibleCount()) {
        return {};
    }
    // Only the name goes through the roles, for accessibility and plain text readers; the
    // delegates draw the other values straight from the row.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return visibleAt(index.row()).name;
    }
    return {};
}

// ---- the pane ----

OrdersClientGainsAccountList::OrdersClientGainsAccountList(OrdersClientGainsAccountModel *model,
                                                           TextController *search, bool compact, QWidget *parent)
    : QWidget(parent), m_model(model), m_compact(compact) {
    using T = OrdersClientGainsTexts;
    const AppColors &colors = AppColors::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(compact ? 12 : 0, 0, compact ? 12 : 0, 0);
    column->setSpacing(compact ? 8 : 10);

    m_searchField = new QLineEdit;
    const QString label = compact ? T::kBuscar : T::kPesquisar;
    m_searchField->setPlaceholderText(label);
    m_searchField->setAccessibleName(label);
    m_searchField->setClearButtonEnabled(true);
    m_searchField->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, gainsMuted(colors)),
                             QLineEdit::LeadingPosition);
    if (compact) {
        m_searchField->setFixedHeight(34);
    }
    TextController::bind(m_searchField, search);
    // textEdited reports the user's edits and not text set by code, so a change made in another
    // field on the same controller does not run this hook. The hook is looked up at each edit and
    // may be set after construction.
    connect(m_searchField, &QLineEdit::textEdited, this, [this] {
        if (onFilterChanged) {
            onFilterChanged();
        }
    });
    column->addWidget(m_searchField);

    if (compact) {
        m_stack = new QStackedWidget;
        // The pane is the delegate's parent because setItemDelegate() takes no ownership.
        m_list = gainsListView(model, new OrdersClientGainsCardDelegate(this), false);
        m_list->setObjectName(QStringLiteral("gainsCardList"));
        m_empty = new QLabel(T::kVazio);
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setWordWrap(true);
        QPalette palette = m_empty->palette();
        palette.setColor(QPalette::WindowText, gainsMuted(colors));
        m_empty->setPalette(palette);
        // The order of these two calls fixes the page numbers that renderEmpty() uses: 0 for the
        // list, 1 for the message.
        m_stack->addWidget(m_list);
        m_stack->addWidget(m_empty);
        column->addWidget(m_stack, 1);
    } else {
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("gainsTableCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto *inside = new QVBoxLayout(card);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->setSpacing(0);
        auto *header = new OrdersClientGainsHeader(model);
        // Kept as a plain QWidget, since the header's class is local to this source;
        // headerCellRect() casts it back.
        m_header = header;
        m_list = gainsListView(model, new OrdersClientGainsLineDelegate(this), true);
        m_list->setObjectName(QStringLiteral("gainsTable"));
        // A permanent scroll bar keeps the viewport's width steady, so the columns do not shift
        // when a search shortens the list.
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        header->setLines(m_list->viewport());
        inside->addWidget(m_header);
        inside->addWidget(m_list, 1);
        column->addWidget(card, 1);
    }
    connect(model, &OrdersClientGainsAccountModel::visibleChanged, this, [this] { renderEmpty(); });
    // The model may have been filled before this pane existed, so the first page is chosen now and
    // not left to the next signal.
    renderEmpty();
}

void OrdersClientGainsAccountList::renderEmpty() {
    // The table form has no stack and keeps its header over an empty list.
    if (m_stack) {
        m_stack->setCurrentIndex(m_model->visibleCount() > 0 ? 0 : 1);
    }
}

QRect OrdersClientGainsAccountList::headerCellRect(int column) const {
    // The cast holds because the constructor is the only place that sets m_header, and always to
    // this type. It stays null in the compact form, and value() turns an unknown column into an
    // empty rectangle.
    auto *header = static_cast<OrdersClientGainsHeader *>(m_header);
    return header ? header->cells().value(column) : QRect();
}

QStringList OrdersClientGainsAccountList::lineTexts(int row) const {
    // Checked before visibleAt(), whose at() calls do not accept an index out of range.
    if (row < 0 || row >= m_model->visibleCount()) {
        return {};
    }
    return gainsLineTexts(m_model->visibleAt(row));
}

QStringList OrdersClientGainsAccountList::cardTexts(int row) const {
    if (row < 0 || row >= m_model->visibleCount()) {
        return {};
    }
    const gains::ClientRow &account = m_model->visibleAt(row);
    QStringList out{account.name};
    const QStringList labels = gainsMiniLabels();
    const QStringList values = gainsMiniValues(account);
    for (int i = 0; i < labels.size(); ++i) {
        out.append(labels.at(i) + u' ' + values.at(i));
    }
    return out;
}

// The pane stores the model as a raw pointer, so the model has to outlive the sheet.
QCoro::Task<> openOrdersClientGainsAccountSheet(
    QWidget *context, OrdersClientGainsAccountModel *model, TextController *search,
    std::function<void(DraggableListSheet *, OrdersClientGainsAccountList *)> opened) {
    auto *pane = new OrdersClientGainsAccountList(model, search, true);
    // The callback runs later than this line; the guard hands it null if the pane has been
    // destroyed by then.
    const QPointer<OrdersClientGainsAccountList> guard(pane);
    auto showing = showDraggableListSheet(context, pane,
                                          {.title = OrdersClientGainsTexts::kContasPix,
                                           .openExtent = 1.0,
                                           .minExtent = 0.5},
                                          [opened, guard](DraggableListSheet *sheet) {
                                              // `opened` is empty by default, and calling an empty
                                              // std::function throws.
                                              if (opened) {
                                                  opened(sheet, guard.data());
                                              }
                                          });
    co_await std::move(showing);
}

}  // namespace qv
