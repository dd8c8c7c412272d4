/*
 * Shows purchase accounts by class as summary cards, filter chips, a search field and a list: a
 * table in a wide window, cards in a sheet in a narrow one. A load fills m_rows and m_order.
 * Filter, search and load then meet in applyFilter, which hands the model the indexes to show and
 * refreshes the counts. The table and the sheet share one model and one search controller, so they
 * show the same rows. The model borrows m_rows by pointer, so a change to the rows must be
 * followed by applyFilter before a view paints. Loads carry a generation, and an answer overtaken
 * by a newer load is dropped.
 */
#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/text_controller.h"

#include <QAbstractListModel>
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kFidTableLineHeight = 36;
// The card delegate draws this height less kFidCardGap, so 150 leaves a card of 142 pixels and 8
// of background before the next.
constexpr int kFidCardHeight = 150;  // a list card with the gap below it
constexpr int kFidCardGap = 8;
// The weights add up to 9, the divisor fidColumns uses; changing a weight means changing that
// divisor too.
constexpr int kFidColumnWeights[] = {3, 2, 1, 1, 1, 1};

// The colour for secondary text, falling back to the main text colour when the theme leaves the
// muted one unset.
QColor fidMuted(const AppColors &c) { return c.onSurfaceVariant.isValid() ? c.onSurfaceVariant : c.onSurface; }

// The six columns of a table line or of its header, 3:2:1:1:1:1 of the width.
QList<QRect> fidColumns(const QRect &area) {
    // Ten pixels are kept free at both sides, so an area 920 wide shares out 900.
    constexpr int padding = 10;
    const QRect inner = area.adjusted(padding, 0, -padding, 0);
    QList<QRect> out;
    int x = inner.left();
    int weightsBefore = 0;
    for (int weight : kFidColumnWeights) {
        weightsBefore += weight;
        // The right edge comes from the running sum of weights, not from adding rounded widths, so
        // rounding does not pile up and the last column ends where the inner area does. With 900
        // pixels the edges fall at 300, 500, 600, 700, 800 and 900.
        const int right = inner.left() + inner.width() * weightsBefore / 9;
        // Six pixels are left between columns, so the first of 900 is 294 wide. In a very narrow
        // area the width stops at 0 instead of turning negative.
        out.append(QRect(x, inner.top(), qMax(0, right - x - 6), inner.height()));
        x = right;
    }
    return out;
}

QIcon fidDotIcon(QRgb colour) {
    QPixmap pixmap(10, 10);
    // A new QPixmap holds undefined pixels; without this fill the corners around the dot could
    // show garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(colour));
    // The circle stays one pixel inside the pixmap so that its smoothed edge is not cut off.
    p.drawEllipse(QRectF(1, 1, 8, 8));
    return QIcon(pixmap);
}

}  // namespace

// The shown rows, in the views' order, for the table and the sheet's list.
class OrdersClientFidelizacaoModel : public QAbstractListModel {
public:
    explicit OrdersClientFidelizacaoModel(QObject *parent) : QAbstractListModel(parent) {}

    void setRows(const QList<fidelizacao::FidRow> *rows, QList<int> shown) {
        beginResetModel();
        m_rows = rows;
        m_shown = std::move(shown);
        endResetModel();
    }
    // Does no range check of its own: callers compare the index with rowCount first, and the
    // indexes in m_shown must still fit the borrowed list.
    const fidelizacao::FidRow &rowAt(int index) const { return m_rows->at(m_shown.at(index)); }
    const QList<int> &shown() const { return m_shown; }

    int rowCount(const QModelIndex &parent = {}) const override {
        // A flat list has no children, so a valid parent answers 0, as Qt expects of list models.
        return parent.isValid() || !m_rows ? 0 : static_cast<int>(m_shown.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            // Just the name is offered, for accessibility and default text. The delegates draw
            // from the whole row through fidRowOf and do not ask for data.
            return rowAt(index.row()).nome;
        }
        return {};
    }

private:
    const QList<fidelizacao::FidRow> *m_rows = nullptr;
    QList<int> m_shown;
};

namespace {

// Gives the delegates the whole row behind an index, or null when the index is invalid or belongs
// to another kind of model. A proxy model placed between view and model would therefore leave the
// lines blank, since the cast looks at the index's own model.
const fidelizacao::FidRow *fidRowOf(const QModelIndex &index) {
    const auto *model = dynamic_cast<const OrdersClientFidelizacaoModel *>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rowCount()) {
        return nullptr;
    }
    return &model->rowAt(index.row());
}

// A table line: the six columns over a thin divider.
class OrdersClientFidelizacaoLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is the same for all rows, which the uniform item sizes set in fidListView depend
    // on.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return {200, kFidTableLineHeight};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const fidelizacao::FidRow *row = fidRowOf(index);
        if (!row) {
            return;
        }
        const AppColors &c = AppColors::current();
        p->save();
        const QList<QRect> cols = fidColumns(option.rect);
        // The order must match the titles in OrdersClientFidelizacaoHeader and the strings of
        // lineTexts, since texts and columns are paired by position alone.
        const QString texts[] = {row->nome,      row->label,        row->pedidosText,
                                 row->totalText, row->cadastroText, row->ultimoText};
        p->setFont(pixelFont(13, QFont::Normal));
        p->setPen(c.onSurface);
        const QFontMetrics metrics(p->font());
        for (int i = 0; i < cols.size(); ++i) {
            // Text is cut to its own column, as drawText alone would let a long name run into the
            // next one.
            const QString shown = metrics.elidedText(texts[i], Qt::ElideRight, cols.at(i).width());
            p->drawText(cols.at(i), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
        // QRect::bottom() is the last pixel row inside the line, so the divider stays within the
        // item and is not painted over by the next.
        p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                    withOpacity(c.outlineVariant.isValid() ? c.outlineVariant : c.outline, 0.6));
        p->restore();
    }
};

// A list card of the sheet: the name (two lines at most), the class label
// and four small metric tiles.
class OrdersClientFidelizacaoCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return {200, kFidCardHeight};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const fidelizacao::FidRow *row = fidRowOf(index);
        if (!row) {
            return;
        }
        const AppColors &c = AppColors::current();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The bottom inset is the gap between cards; the item itself has no spacing of its own in
        // the view.
        const QRectF card = QRectF(option.rect).adjusted(12, 0, -12, -kFidCardGap);
        QPainterPath path;
        path.addRoundedRect(card, 12, 12);
        p->fillPath(path, c.surfaceContainerHigh.isValid() ? c.surfaceContainerHigh : c.surface);

        const QRect inner = card.toRect().adjusted(12, 10, -12, -10);
        p->setFont(pixelFont(14, QFont::Bold));
        p->setPen(c.onSurface);
        const QFontMetrics nameMetrics(p->font());
        // Room for two lines is reserved even when the name takes one, so the class label and the
        // tiles sit at the same height on all cards.
        const QRect nameBox(inner.left(), inner.top(), inner.width(), nameMetrics.height() * 2);
        QString name = row->nome;
        // Two lines at most: what does not fit ends in "…" on the second.
        const int firstBreak = [&] {
            // Counts how many leading characters fit the width, stopping at the first that does
            // not. When not even one fits it stays 0, and the whole name goes to the second line,
            // shortened.
            int fits = 0;
            for (int i = 1; i <= name.size(); ++i) {
                if (nameMetrics.horizontalAdvance(name.left(i)) > inner.width()) {
                    break;
                }
                fits = i;
            }
            return fits;
        }();
        QString first = name.left(firstBreak);
        QString second = name.mid(firstBreak);
        if (!second.isEmpty()) {
            // Moves the break back to the last blank of the first line so that a word is not
            // split. If nine characters of "Maria Fernandes" fit, "Maria Fer" and "nandes" become
            // "Maria" and "Fernandes". With no blank after the first character the word is cut
            // where the width ends.
            const int blank = first.lastIndexOf(u' ');
            if (blank > 0) {
                // Must come before `first` is shortened, because the piece carried over is read
                // from it.
                second = first.mid(blank + 1) + second;
                first = first.left(blank);
            }
        }
        p->drawText(QRect(nameBox.left(), nameBox.top(), nameBox.width(), nameMetrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, first);
        if (!second.isEmpty()) {
            p->drawText(QRect(nameBox.left(), nameBox.top() + nameMetrics.height(), nameBox.width(),
                              nameMetrics.height()),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        nameMetrics.elidedText(second, Qt::ElideRight, nameBox.width()));
        }

        int y = nameBox.bottom() + 2;
        p->setFont(pixelFont(12, QFont::DemiBold));
        p->setPen(fidMuted(c));
        p->drawText(QRect(inner.left(), y, inner.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, row->label);
        y += 22;

        // Labels and values are paired by position: orders and total on the first row of tiles,
        // the two dates below.
        const QString labels[] = {OrdersClientFidelizacaoTexts::kColPedidos, OrdersClientFidelizacaoTexts::kColTotal,
                                  OrdersClientFidelizacaoTexts::kColCadastro, OrdersClientFidelizacaoTexts::kColUltimo};
        const QString values[] = {row->pedidosText, row->totalText, row->cadastroText, row->ultimoText};
        const QFont labelFont = pixelFont(10, QFont::Normal);
        const QFont valueFont = pixelFont(11, QFont::Bold);
        const QFontMetrics labelMetrics(labelFont);
        const QFontMetrics valueMetrics(valueFont);
        // Two tiles a row: a phone's width holds a label and its value.
        constexpr int tileGap = 6;
        constexpr int tileHeight = 26;
        // An item 360 wide gives a card of 336 and an inner width of 312, so a tile is (312 - 6) /
        // 2 = 153 wide and the second column starts 159 pixels in.
        const int tileWidth = (inner.width() - tileGap) / 2;
        for (int i = 0; i < 4; ++i) {
            // i % 2 picks the column and i / 2 the row: tile 3 lands in the second column of the
            // second row.
            const QRectF tile(inner.left() + (i % 2) * (tileWidth + tileGap), y + (i / 2) * (tileHeight + tileGap),
                              tileWidth, tileHeight);
            QPainterPath box;
            // Half a pixel inwards puts the one-pixel outline on pixel centres, which keeps it
            // sharp under antialiasing.
            box.addRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            p->setPen(withOpacity(c.outlineVariant.isValid() ? c.outlineVariant : c.outline, 0.8));
            p->setBrush(Qt::NoBrush);
            p->drawPath(box);
            // The label, a blank, then the value.
            const QRect text = tile.toRect().adjusted(8, 0, -8, 0);
            p->setFont(labelFont);
            p->setPen(fidMuted(c));
            // The label may take half of the text width at most, so the value keeps room. In a
            // tile 153 wide the text has 137 pixels and the label up to 68.
            const int labelRoom = text.width() / 2;
            const QString label = labelMetrics.elidedText(labels[i], Qt::ElideRight, labelRoom);
            // Measured on the shortened label, so the value follows right after a short one
            // instead of starting at the middle of the tile.
            const int labelWidth = labelMetrics.horizontalAdvance(label) + labelMetrics.horizontalAdvance(u' ');
            p->drawText(QRect(text.left(), text.top(), labelRoom, text.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        label);
            p->setFont(valueFont);
            p->setPen(c.onSurface);
            const QRect valueBox(text.left() + labelWidth, text.top(), text.width() - labelWidth, text.height());
            p->drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter,
                        valueMetrics.elidedText(values[i], Qt::ElideRight, valueBox.width()));
        }
        p->restore();
    }
};

// The table's shaded header row, in the columns of the lines.
class OrdersClientFidelizacaoHeader : public QWidget {
public:
    explicit OrdersClientFidelizacaoHeader(QWidget *parent = nullptr) : QWidget(parent) {
        setFixedHeight(34);
        setObjectName(QStringLiteral("fidelizacaoTableHeader"));
    }
    // The lines' viewport, whose width the columns share (a scroll bar
    // takes its part of the width).
    void setLines(QWidget *viewport) {
        // The header watches the viewport rather than its own size: when a scroll bar appears, the
        // viewport narrows while the header keeps its width and would not repaint by itself.
        m_lines = viewport;
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_lines && event->type() == QEvent::Resize) {
            update();
        }
        // The event is passed on, not consumed, so the viewport still handles its own resize.
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const AppColors &c = AppColors::current();
        p.fillRect(rect(), c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface);
        p.setFont(pixelFont(12, QFont::Bold));
        p.setPen(c.onSurface);
        const QString titles[] = {OrdersClientFidelizacaoTexts::kColNome,     OrdersClientFidelizacaoTexts::kColFidelizacao,
                                  OrdersClientFidelizacaoTexts::kColPedidos,  OrdersClientFidelizacaoTexts::kColTotal,
                                  OrdersClientFidelizacaoTexts::kColCadastro, OrdersClientFidelizacaoTexts::kColUltimo};
        // Columns follow the lines, while the background and the rule below span the whole header.
        // With a header of 920 and a viewport of 905, the first column ends at 295 of the inner
        // width instead of 300. Without a viewport the header's own width serves.
        const int linesWidth = m_lines ? m_lines->width() : width();
        const QList<QRect> cols = fidColumns(QRect(0, 0, linesWidth, height()));
        for (int i = 0; i < cols.size(); ++i) {
            p.drawText(cols.at(i), Qt::AlignLeft | Qt::AlignVCenter, titles[i]);
        }
        p.fillRect(QRect(0, height() - 1, width(), 1), withOpacity(c.outline, 0.5));
    }

private:
    // A QPointer, so it turns null if the list goes first and the header falls back to its own
    // width.
    QPointer<QWidget> m_lines;
};

// Builds a read-only list for either delegate. A QListView owns neither its model nor its
// delegate, so callers give both a parent: the tab for the model and the line delegate, the
// sheet's content for the card delegate.
QListView *fidListView(QAbstractItemModel *model, QAbstractItemDelegate *delegate) {
    auto *view = new QListView;
    view->setModel(model);
    view->setItemDelegate(delegate);
    // Lines of one height: the view lays out only what it shows.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The delegates shorten text to the width they get, so there is nothing to reach by scrolling
    // sideways.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

QLabel *fidEmptyLabel() {
    auto *label = new QLabel(OrdersClientFidelizacaoTexts::kVazio);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, fidMuted(AppColors::current()));
    label->setPalette(palette);
    return label;
}

QLineEdit *fidSearchField(const QString &placeholder, TextController *controller) {
    auto *field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setClearButtonEnabled(true);
    field->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, fidMuted(AppColors::current())),
                     QLineEdit::LeadingPosition);
    // The desktop field and the sheet's field are bound to the same controller, whose text
    // applyFilter reads; there is one query, whichever field was typed in.
    TextController::bind(field, controller);
    return field;
}

}  // namespace

// The row of five choice chips, scrolled sideways when it does not fit.
class OrdersClientFidelizacaoChips : public QScrollArea {
public:
    OrdersClientFidelizacaoChips(bool compact, QWidget *parent = nullptr) : QScrollArea(parent), m_compact(compact) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // Chips are made in the order of filtros(), and render and chip() find them by that
        // position. They get their text in render, so a new row of chips needs a renderCounts
        // before it is shown.
        for (fidelizacao::Filtro filtro : fidelizacao::filtros()) {
            auto *chip = new QPushButton;
            chip->setCheckable(true);
            chip->setCursor(Qt::PointingHandCursor);
            if (filtro != fidelizacao::Filtro::todos) {
                chip->setIcon(fidDotIcon(fidelizacao::corOf(filtro)));
                chip->setIconSize(QSize(10, 10));
            }
            // A click toggles a checkable button by itself; the owner's handler runs setFiltro,
            // whose renderCounts then puts the checked state right on the whole row.
            connect(chip, &QPushButton::clicked, this, [this, filtro] {
                if (onSelect) {
                    onSelect(filtro);
                }
            });
            m_chips.append(chip);
            row->addWidget(chip);
        }
        row->addStretch(1);
        setWidget(box);
        // Stays after setWidget, because QScrollArea turns on automatic background filling for the
        // widget it is given; cleared earlier, it would come back.
        viewport()->setAutoFillBackground(false);
        box->setAutoFillBackground(false);
        // Room for the chips and, when they do not fit, the scroll bar under them.
        setFixedHeight(box->sizeHint().height() + horizontalScrollBar()->sizeHint().height() + 2);
    }

    void render(qsizetype rowsReceived, const fidelizacao::Resumo &resumo, fidelizacao::Filtro current) {
        for (int i = 0; i < m_chips.size(); ++i) {
            const fidelizacao::Filtro filtro = fidelizacao::filtros().at(i);
            const qint64 count = filtro == fidelizacao::Filtro::todos ? rowsReceived : resumo.of(filtro);
            m_chips.at(i)->setText(fidelizacao::chipLabel(filtro, count, m_compact));
            // Selecting the chosen chip again leaves it chosen.
            m_chips.at(i)->setChecked(filtro == current);
        }
    }
    // A filter that is not in filtros() has index -1, for which value() answers null.
    QPushButton *chip(fidelizacao::Filtro filtro) const { return m_chips.value(fidelizacao::filtros().indexOf(filtro)); }

    std::function<void(fidelizacao::Filtro)> onSelect;

private:
    bool m_compact;
    QList<QPushButton *> m_chips;
};

// ---- the summary card ----

OrdersClientFidelizacaoCard::OrdersClientFidelizacaoCard(fidelizacao::Filtro filtro, QWidget *parent)
    : QWidget(parent), m_filtro(filtro) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(72);
    // The accessible name is set by hand because the label is painted and not a child widget;
    // setCompact renews it when the wording changes.
    setAccessibleName(label());
}

QString OrdersClientFidelizacaoCard::label() const { return fidelizacao::cardLabel(m_filtro, m_compact); }

void OrdersClientFidelizacaoCard::setCount(qint64 count) {
    const QString text = fidelizacao::fmtCount(count);
    // Compares the formatted text, so a count that reads the same does not cause a repaint.
    if (text != m_countText) {
        m_countText = text;
        update();
    }
}

void OrdersClientFidelizacaoCard::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

void OrdersClientFidelizacaoCard::setCompact(bool compact) {
    if (compact != m_compact) {
        m_compact = compact;
        setAccessibleName(label());
        update();
    }
}

QSize OrdersClientFidelizacaoCard::sizeHint() const { return {140, 72}; }

void OrdersClientFidelizacaoCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    // The selected card differs from the others in opacity alone.
    p.fillPath(path, withOpacity(QColor::fromRgba(fidelizacao::corOf(m_filtro)), m_selected ? 0.95 : 0.82));
    const QRect inner = rect().adjusted(14, 10, -14, -10);
    p.setPen(Qt::white);
    p.setFont(pixelFont(12, QFont::DemiBold));
    const QFontMetrics labelMetrics(p.font());
    p.drawText(QRect(inner.left(), inner.top(), inner.width(), labelMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               labelMetrics.elidedText(label(), Qt::ElideRight, inner.width()));
    p.setFont(pixelFont(24, QFont::Bold));
    const QFontMetrics countMetrics(p.font());
    // The count takes what the label leaves: of the 72 pixels, 52 are inside the margins, and a
    // label line of 15 leaves 52 - 15 - 2 = 35.
    p.drawText(QRect(inner.left(), inner.top() + labelMetrics.height() + 2, inner.width(),
                     inner.height() - labelMetrics.height() - 2),
               Qt::AlignLeft | Qt::AlignVCenter, countMetrics.elidedText(m_countText, Qt::ElideRight, inner.width()));
}

void OrdersClientFidelizacaoCard::mouseReleaseEvent(QMouseEvent *event) {
    // Acts on release and only inside the card, so sliding off before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        if (onTap) {
            onTap();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- the tab ----

OrdersClientFidelizacaoTab::OrdersClientFidelizacaoTab(QWidget *parent) : QWidget(parent) {
    // The controller and the model must exist before buildUi, which binds the search field, gives
    // the model to the table and ends with applyFilter. The model gets the address of m_rows here,
    // and applyFilter passes the same address later.
    m_search = new TextController(this);
    m_model = new OrdersClientFidelizacaoModel(this);
    m_model->setRows(&m_rows, {});
    buildUi();
    connect(m_search, &TextController::textChanged, this, [this] { applyFilter(); });
    // The first load starts right after the tab is built.
    QTimer::singleShot(0, this, [this] { spawn(reload()); });
}

OrdersClientFidelizacaoTab::~OrdersClientFidelizacaoTab() = default;

void OrdersClientFidelizacaoTab::buildUi() {
    const AppColors &colors = AppColors::current();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *top = new QWidget;
    auto *column = new QVBoxLayout(top);
    column->setContentsMargins(kMargin, kMargin, kMargin, 0);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_note = new QLabel(OrdersClientFidelizacaoTexts::kNotaDesktop);
    m_note->setWordWrap(true);
    m_note->setTextFormat(Qt::PlainText);
    m_refreshDesktop = new QPushButton(QuarvIcon(QuarvGlyph::refresh).toQIcon(18, colors.onSecondaryContainer),
                                       OrdersClientFidelizacaoTexts::kAtualizar);
    m_refreshDesktop->setCursor(Qt::PointingHandCursor);
    m_refreshCompact = new QToolButton;
    m_refreshCompact->setAutoRaise(true);
    m_refreshCompact->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(20, colors.onSurface));
    m_refreshCompact->setIconSize(QSize(20, 20));
    m_refreshCompact->setToolTip(OrdersClientFidelizacaoTexts::kAtualizar);
    m_refreshCompact->setAccessibleName(OrdersClientFidelizacaoTexts::kAtualizar);
    connect(m_refreshDesktop, &QPushButton::clicked, this, [this] { spawn(reload()); });
    connect(m_refreshCompact, &QToolButton::clicked, this, [this] { spawn(reload()); });
    header->addWidget(m_note, 1);
    header->addWidget(m_refreshDesktop);
    header->addWidget(m_refreshCompact);
    column->addLayout(header);

    m_errorLabel = new QLabel;
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextFormat(Qt::PlainText);
    {
        QPalette palette = m_errorLabel->palette();
        palette.setColor(QPalette::WindowText, colors.error);
        m_errorLabel->setPalette(palette);
    }
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    root->addWidget(top);

    m_pages = new QStackedWidget;
    QWidget *progressPage = centredBusyPage(nullptr);
    m_progress = progressPage->findChild<QProgressBar *>();

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 10, 0, 0);
    contentColumn->setSpacing(10);
    auto *cardsBox = new QWidget;
    m_cardsGrid = new QGridLayout(cardsBox);
    m_cardsGrid->setContentsMargins(kMargin, 0, kMargin, 0);
    m_cardsGrid->setSpacing(10);
    for (fidelizacao::Filtro filtro : fidelizacao::filtros()) {
        // Created without a parent; the grid adopts the card when arrangeCards adds it, during the
        // applyLayout at the end of this method.
        auto *card = new OrdersClientFidelizacaoCard(filtro);
        card->onTap = [this, filtro] { tapCard(filtro); };
        m_cards.append(card);
    }
    contentColumn->addWidget(cardsBox);

    m_bodies = new QStackedWidget;
    // Desktop: search, chips and the table's card.
    m_desktopBody = new QWidget;
    auto *desktop = new QVBoxLayout(m_desktopBody);
    desktop->setContentsMargins(kMargin, 0, kMargin, kMargin);
    desktop->setSpacing(10);
    m_searchField = fidSearchField(OrdersClientFidelizacaoTexts::kPesquisar, m_search);
    desktop->addWidget(m_searchField);
    m_chips = new OrdersClientFidelizacaoChips(false);
    m_chips->onSelect = [this](fidelizacao::Filtro filtro) { setFiltro(filtro); };
    desktop->addWidget(m_chips);
    auto *tableCard = new QFrame;
    tableCard->setObjectName(QStringLiteral("fidelizacaoTableCard"));
    tableCard->setFrameShape(QFrame::StyledPanel);
    auto *tableColumn = new QVBoxLayout(tableCard);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(0);
    m_tableStack = new QStackedWidget;
    auto *tablePage = new QWidget;
    auto *tablePageColumn = new QVBoxLayout(tablePage);
    tablePageColumn->setContentsMargins(0, 0, 0, 0);
    tablePageColumn->setSpacing(0);
    auto *tableHeader = new OrdersClientFidelizacaoHeader;
    m_tableHeader = tableHeader;
    m_table = fidListView(m_model, new OrdersClientFidelizacaoLineDelegate(this));
    tableHeader->setLines(m_table->viewport());
    m_table->setObjectName(QStringLiteral("fidelizacaoTable"));
    tablePageColumn->addWidget(m_tableHeader);
    tablePageColumn->addWidget(m_table, 1);
    m_tableEmpty = fidEmptyLabel();
    // The page order matters: renderCounts picks 0 for the lines and 1 for the empty text. The
    // sheet's stack follows the same order.
    m_tableStack->addWidget(tablePage);
    m_tableStack->addWidget(m_tableEmpty);
    tableColumn->addWidget(m_tableStack);
    desktop->addWidget(tableCard, 1);

    // Compact: the hint and the handle at the foot.
    m_compactBody = new QWidget;
    auto *compact = new QVBoxLayout(m_compactBody);
    compact->setContentsMargins(0, 0, 0, 0);
    compact->setSpacing(0);
    m_hint = new QLabel(OrdersClientFidelizacaoTexts::kDicaAlca);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setContentsMargins(kMargin, 0, kMargin, 0);
    m_handle = new ListSheetHandle({.label = OrdersClientFidelizacaoTexts::kVerContas,
                                    .singular = OrdersClientFidelizacaoTexts::kContaSingular,
                                    .plural = OrdersClientFidelizacaoTexts::kContaPlural});
    m_handle->onOpen = [this] {
        if (!m_sheetOpen) {
            spawn(openListSheet());
        }
    };
    compact->addWidget(m_hint, 1);
    compact->addWidget(m_handle);

    m_bodies->addWidget(m_desktopBody);
    m_bodies->addWidget(m_compactBody);
    contentColumn->addWidget(m_bodies, 1);

    // renderState relies on this order too: page 0 while loading, page 1 for the content.
    m_pages->addWidget(progressPage);
    m_pages->addWidget(content);
    root->addWidget(m_pages, 1);

    // These three come last because they use the widgets made above without null checks.
    // applyLayout also calls setVisible on the refresh buttons, and a button not yet placed under
    // the tab would open as a window of its own.
    applyLayout();
    applyFilter();
    renderState();
}

// Builds the narrow layout's list on the tab's own model and search controller, so it opens with
// the current query and filter. It stores the m_sheet pointers that renderCounts uses; the caller
// must run renderCounts afterwards to label the chips and choose the list or the empty page.
QWidget *OrdersClientFidelizacaoTab::buildSheetContent() {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *controls = new QVBoxLayout;
    controls->setContentsMargins(12, 0, 12, 0);
    controls->setSpacing(8);
    auto *search = fidSearchField(OrdersClientFidelizacaoTexts::kBuscar, m_search);
    m_sheetSearch = search;
    controls->addWidget(search);
    auto *chips = new OrdersClientFidelizacaoChips(true);
    chips->onSelect = [this](fidelizacao::Filtro filtro) { setFiltro(filtro); };
    m_sheetChips = chips;
    controls->addWidget(chips);
    column->addLayout(controls);
    auto *stack = new QStackedWidget;
    auto *list = fidListView(m_model, new OrdersClientFidelizacaoCardDelegate(content));
    list->setObjectName(QStringLiteral("fidelizacaoSheetList"));
    m_sheetList = list;
    m_sheetEmpty = fidEmptyLabel();
    stack->addWidget(list);
    stack->addWidget(m_sheetEmpty);
    m_sheetStack = stack;
    column->addWidget(stack, 1);
    return content;
}

QCoro::Task<> OrdersClientFidelizacaoTab::openListSheet() {
    // The flag is set before the first suspension, so a second call made while the sheet is up
    // returns here and does not replace the m_sheet pointers.
    if (m_sheetOpen) {
        co_return;
    }
    m_sheetOpen = true;
    QWidget *content = buildSheetContent();
    renderCounts();
    // The callback holds a QPointer instead of `this`, since it may run when the tab no longer
    // exists.
    const QPointer<OrdersClientFidelizacaoTab> self(this);
    auto showing = showDraggableListSheet(this, content,
                                          {.title = OrdersClientFidelizacaoTexts::kContasPix,
                                           .openExtent = 1.0,
                                           .minExtent = 0.5},
                                          [self](DraggableListSheet *sheet) {
                                              if (self) {
                                                  self->m_sheet = sheet;
                                              }
                                          });
    const bool sheetClosed = co_await guarded(this, std::move(showing));
    if (!sheetClosed) {
        co_return;  // the tab is gone
    }
    m_sheetOpen = false;
    m_sheet = nullptr;
}

// Starts a load and shows its result unless a newer one has begun. If loads 1 and 2 overlap and 1
// answers first, its generation 1 differs from 2: it is dropped and m_loading stays true until 2
// answers. loadFinished is emitted for both, so a listener cannot take it to mean that nothing is
// loading.
QCoro::Task<> OrdersClientFidelizacaoTab::reload() {
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    renderState();

    std::optional<QJsonObject> answer;
    std::exception_ptr failure;
    try {
        auto fetching = m_source.fetchOrdersClientFidelizacao();
        answer = co_await guarded(this, std::move(fetching));
        if (!answer) {
            co_return;  // the tab is gone
        }
    } catch (...) {
        // The failure is kept and dealt with after the catch, so that an outdated load's error is
        // dropped by the same generation check as an outdated answer.
        failure = std::current_exception();
    }
    if (generation != m_generation) {
        // A newer load runs: its answer is the one that counts.
        Q_EMIT loadFinished();
        co_return;
    }
    m_loading = false;
    if (failure) {
        // The summary keeps its last figures; the list empties.
        m_error = fidelizacao::loadErrorText(failure);
        // From here until applyFilter the model still holds indexes into the old rows. No co_await
        // may be put between, as a paint in that gap would read past the list.
        m_rows.clear();
        m_order.clear();
    } else {
        fidelizacao::Answer read = fidelizacao::answerOf(*answer);
        m_resumo = read.resumo;
        m_rows = std::move(read.rows);
        // The order refers to positions in m_rows, so it is computed after the new rows are in
        // place.
        m_order = fidelizacao::sortedOrder(m_rows);
    }
    // The model and counts are refreshed before renderState brings the content page back, and the
    // signal comes last so that listeners see the finished state.
    applyFilter();
    renderState();
    Q_EMIT loadFinished();
}

void OrdersClientFidelizacaoTab::setFiltro(fidelizacao::Filtro filtro) {
    m_filtro = filtro;
    applyFilter();
}

// Cards pass through cardTap, which weighs the current filter against the tapped one; chips go
// straight to setFiltro.
void OrdersClientFidelizacaoTab::tapCard(fidelizacao::Filtro filtro) { setFiltro(fidelizacao::cardTap(m_filtro, filtro)); }

// The one step from rows, order, filter and query to what the views show. It also renews the
// model's indexes, which is why a load ends with it even when the filter and the query are
// unchanged.
void OrdersClientFidelizacaoTab::applyFilter() {
    m_model->setRows(&m_rows, fidelizacao::filterRows(m_rows, m_order, m_filtro,
                                                        fidelizacao::queryOf(m_search->text())));
    renderCounts();
}

void OrdersClientFidelizacaoTab::renderCounts() {
    // Read from the model, so the model must have its new rows first. This number follows the
    // search and feeds the handle and the empty pages, while the cards and chips show counts for
    // the whole load.
    const int shown = filteredCount();
    for (OrdersClientFidelizacaoCard *card : m_cards) {
        card->setCount(m_resumo.of(card->filtro()));
        card->setSelected(card->filtro() == m_filtro);
    }
    m_chips->render(m_rows.size(), m_resumo, m_filtro);
    m_tableStack->setCurrentIndex(shown > 0 ? 0 : 1);
    m_handle->setCount(shown);
    // The sheet's widgets do not exist until it is opened, unlike the desktop ones, which buildUi
    // makes once.
    if (m_sheetChips) {
        m_sheetChips->render(m_rows.size(), m_resumo, m_filtro);
    }
    if (m_sheetStack) {
        m_sheetStack->setCurrentIndex(shown > 0 ? 0 : 1);
    }
}

void OrdersClientFidelizacaoTab::renderState() {
    m_refreshDesktop->setEnabled(!m_loading);
    m_refreshCompact->setEnabled(!m_loading);
    m_errorLabel->setText(m_error.value_or(QString()));
    // reload clears m_error at its start, so the message disappears while a new try runs. After a
    // failure it stands above the content page, which then shows the last summary and an empty
    // list.
    m_errorLabel->setVisible(m_error.has_value());
    m_pages->setCurrentIndex(m_loading ? 0 : 1);
}

void OrdersClientFidelizacaoTab::applyLayout() {
    const QWidget *host = window();
    // Measures the window, not the tab, so panels beside the tab do not affect the choice. A
    // window of exactly kCompactWidth counts as compact.
    const bool compact = (host ? host->width() : width()) <= kCompactWidth;
    // Called on each resize, so it returns unless the width crossed the limit. m_arranged lets the
    // first call through even when m_compact already has the right value.
    if (m_arranged && compact == m_compact) {
        return;
    }
    m_arranged = true;
    m_compact = compact;
    m_note->setText(compact ? OrdersClientFidelizacaoTexts::kNotaCompacta : OrdersClientFidelizacaoTexts::kNotaDesktop);
    m_refreshDesktop->setVisible(!compact);
    m_refreshCompact->setVisible(compact);
    m_bodies->setCurrentWidget(compact ? m_compactBody : m_desktopBody);
    for (OrdersClientFidelizacaoCard *card : m_cards) {
        card->setCompact(compact);
    }
    arrangeCards();
}

void OrdersClientFidelizacaoTab::arrangeCards() {
    for (OrdersClientFidelizacaoCard *card : m_cards) {
        // Takes the card out of the grid without deleting it or changing its parent; it is placed
        // again below.
        m_cardsGrid->removeWidget(card);
    }
    for (int c = 0; c < 5; ++c) {
        // A grid remembers the stretch of columns that have become empty. Without this reset,
        // going from wide to compact would leave columns 2 to 4 with their share, and the cards
        // would get about two fifths of the width.
        m_cardsGrid->setColumnStretch(c, 0);
    }
    // m_cards follow fidelizacao::filtros(): base, observation, loyal, at risk, inactive.
    if (m_compact) {
        m_cardsGrid->addWidget(m_cards.at(0), 0, 0);
        m_cardsGrid->addWidget(m_cards.at(1), 0, 1);
        m_cardsGrid->addWidget(m_cards.at(2), 1, 0);
        m_cardsGrid->addWidget(m_cards.at(3), 1, 1);
        // The fifth card spans both columns so that the last row has no hole.
        m_cardsGrid->addWidget(m_cards.at(4), 2, 0, 1, 2);
        m_cardsGrid->setColumnStretch(0, 1);
        m_cardsGrid->setColumnStretch(1, 1);
    } else {
        for (int i = 0; i < m_cards.size(); ++i) {
            m_cardsGrid->addWidget(m_cards.at(i), 0, i);
            m_cardsGrid->setColumnStretch(i, 1);
        }
    }
}

void OrdersClientFidelizacaoTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void OrdersClientFidelizacaoTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The width seen while building may not be that of the final window, and being placed in one
    // need not resize the tab, so the layout is checked again on showing.
    applyLayout();
}

QList<fidelizacao::FidRow> OrdersClientFidelizacaoTab::filteredRows() const {
    QList<fidelizacao::FidRow> out;
    out.reserve(m_model->shown().size());
    // The model's indexes point into m_rows, so this copies the rows in display order; the result
    // stays valid after the next load.
    for (int i : m_model->shown()) {
        out.append(m_rows.at(i));
    }
    return out;
}

int OrdersClientFidelizacaoTab::filteredCount() const { return m_model->rowCount(); }

QWidget *OrdersClientFidelizacaoTab::refreshButton() const {
    // Gives the button that applyLayout left visible for the current width.
    return m_compact ? static_cast<QWidget *>(m_refreshCompact) : m_refreshDesktop;
}

QLabel *OrdersClientFidelizacaoTab::noteLabel() const { return m_note; }

OrdersClientFidelizacaoCard *OrdersClientFidelizacaoTab::card(fidelizacao::Filtro filtro) const {
    return m_cards.value(fidelizacao::filtros().indexOf(filtro));
}

QPushButton *OrdersClientFidelizacaoTab::chip(fidelizacao::Filtro filtro) const { return m_chips->chip(filtro); }

QPushButton *OrdersClientFidelizacaoTab::sheetChip(fidelizacao::Filtro filtro) const {
    return m_sheetChips ? m_sheetChips->chip(filtro) : nullptr;
}

// The texts of one shown line, counted after filter and search, in the order of the table's
// columns. An index out of range gives an empty list.
QStringList OrdersClientFidelizacaoTab::lineTexts(int filteredRow) const {
    if (filteredRow < 0 || filteredRow >= m_model->rowCount()) {
        return {};
    }
    const fidelizacao::FidRow &row = m_model->rowAt(filteredRow);
    return {row.nome, row.label, row.pedidosText, row.totalText, row.cadastroText, row.ultimoText};
}

}  // namespace qv
