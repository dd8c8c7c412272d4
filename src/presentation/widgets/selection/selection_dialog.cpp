/*
 * Shows a searchable, sortable, paged list of labels with chips for the most used ones, and
 * reports a pick as an index into the labels it was given. A loading ring stands in until the
 * first setEntries() builds the main page. Changes of query, order, page, entries or busy state
 * set fields and end in refresh(), which filters again if m_filterDirty is set, cuts the page out
 * of m_filtered and updates the model, footer, body and highlight. Entry indices travel with the
 * rows, so choosePageRow() can turn a row back into an entry. Keys reach handleKey() through
 * eventFilter() or keyPressEvent().
 */
#include "presentation/widgets/selection/selection_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/compact_usage_chip.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QBoxLayout>
#include <QEasingCurve>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <numeric>

namespace qv {

// ---- Pure parts ----

SelectionLabelIndex SelectionLabelIndex::build(QStringList labels) {
    // The lower-cased copies and the sort order are worked out once here, so that typing in the
    // search field needs no new sort or case folding of the labels.
    SelectionLabelIndex index;
    index.folded.reserve(labels.size());
    for (const QString &label : labels) {
        index.folded.append(label.toLower());
    }
    // The order holds entry indices, not labels. The comparison is by character code, capitals
    // before small letters: "b", "A", "a" gives 1, 2, 0. The stable sort keeps equal labels in the
    // order they came in.
    index.ascendingOrder.resize(labels.size());
    std::iota(index.ascendingOrder.begin(), index.ascendingOrder.end(), 0);
    std::stable_sort(index.ascendingOrder.begin(), index.ascendingOrder.end(),
                     [&labels](int a, int b) { return labels.at(a) < labels.at(b); });
    // Moved last, because the folding and the sort above still read `labels`.
    index.labels = std::move(labels);
    return index;
}

// Keeps the entries whose label contains the query, ignoring case and surrounding spaces. Walking
// ascendingOrder means the result is already sorted; descending is the exact reverse, so equal
// labels swap places too.
QList<int> filterSelectionEntries(const SelectionLabelIndex &index, const QString &query, bool ascending) {
    const QString needle = query.trimmed().toLower();
    QList<int> out;
    const QList<int> &order = index.ascendingOrder;
    if (needle.isEmpty()) {
        // QList shares its data until written to, so the reversal below detaches `out` and leaves
        // the index's order as it is.
        out = order;
    } else {
        for (int entry : order) {
            if (index.folded.at(entry).contains(needle)) {
                out.append(entry);
            }
        }
    }
    if (!ascending) {
        std::reverse(out.begin(), out.end());
    }
    return out;
}

// Rounds up: 41 entries at 20 a page give 2 full pages plus 1, so 3. No entries still count as one
// page, so the footer reads "1 de 1", and the result stops at 9999.
int selectionPageCount(int filteredCount, int pageSize) {
    const int size = qMax(1, pageSize);
    const int pages = filteredCount / size + (filteredCount % size != 0 ? 1 : 0);
    return qBound(1, pages, 9999);
}

// Keeps the highlighted row while it still exists, else takes the first: row 7 with 3 rows left
// becomes 0. Without rows the result is −1, meaning no highlight.
int syncSelectionHighlight(int highlighted, int rowCount) {
    if (highlighted >= 0 && highlighted < rowCount) {
        return highlighted;
    }
    return rowCount > 0 ? 0 : -1;
}

// Finds the entries behind the top labels, in the order of the top labels, comparing without case
// or outer spaces. Of equal item labels the first wins; blank, repeated and unknown top labels are
// dropped. Items "Ana", "Bia", "ana" with tops " bia", "ANA", "bia" give 1, 0.
QList<int> selectionTopEntries(const QStringList &itemLabels, const QStringList &topLabels) {
    auto normalize = [](const QString &label) { return label.trimmed().toLower(); };
    QHash<QString, int> firstByLabel;
    for (int i = 0; i < itemLabels.size(); ++i) {
        const QString key = normalize(itemLabels.at(i));
        if (!key.isEmpty() && !firstByLabel.contains(key)) {
            firstByLabel.insert(key, i);
        }
    }
    QList<int> out;
    QSet<QString> taken;
    for (const QString &top : topLabels) {
        const QString key = normalize(top);
        if (key.isEmpty() || taken.contains(key)) {
            continue;
        }
        const auto it = firstByLabel.constFind(key);
        if (it == firstByLabel.constEnd()) {
            continue;
        }
        taken.insert(key);
        out.append(*it);
    }
    return out;
}

// Works out the dialog's size and margins from the screen, the on-screen keyboard and the safe
// insets; the insets count only in the narrow layout.
SelectionDialogGeometry selectionDialogGeometry(QSize screen, int keyboardHeight, QMargins safeInsets) {
    SelectionDialogGeometry g;
    const int w = screen.width();
    const int h = screen.height();
    const int keyboard = qMax(0, keyboardHeight);
    g.narrow = w < 600;
    int width = 0;
    int height = 0;
    if (!g.narrow) {
        width = qBound(560, qRound(0.58 * w), 820);
        g.margins = QMargins(32, 28, 32, 28);
        // The 56 is the top and bottom margin together. On a 1000×800 screen the width is 580 and
        // the height min(624, 744) = 624; a keyboard of 400 leaves min(624, 344) = 344.
        height = qBound(320, qRound(qMin(0.78 * h, static_cast<qreal>(h - keyboard - 56))), 720);
        g.chipsMaxHeight = 140;
    } else {
        width = w - 20;
        const int top = qMax(safeInsets.top() + 8, 12);
        // An open keyboard covers the bottom inset, so a margin of 8 is enough there. On a 400×800
        // screen without insets the height is 800 − 12 − 12 = 776; with a keyboard of 300 it is
        // 800 − 300 − 12 − 8 = 480.
        const int bottom = keyboard > 0 ? 8 : qMax(safeInsets.bottom() + 8, 12);
        g.margins = QMargins(10, top, 10, bottom);
        height = h - keyboard - top - bottom;
        g.chipsMaxHeight = keyboard > 0 ? 88 : 140;
    }
    // A keyboard on a low screen can push the computed height down to nothing or below, so 240 is
    // the floor.
    g.size = QSize(qMax(0, width), qMax(240, height));
    return g;
}

// ---- Rows ----

class SelectionPageModel : public QAbstractListModel {
public:
    static constexpr int highlightRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // `labels` and `entries` run in parallel, one of each per row. The reset also makes the view
    // drop its index widgets, so the trailing controls have to be built again, and the highlight
    // is cleared until setHighlighted() is called.
    void setRows(QStringList labels, QList<int> entries) {
        beginResetModel();
        m_labels = std::move(labels);
        m_entries = std::move(entries);
        m_highlighted = -1;
        endResetModel();
    }
    // Takes −1 for no highlight. Just the old and the new row are announced as changed, so the
    // rest of the list is not repainted.
    void setHighlighted(int row) {
        if (row == m_highlighted) {
            return;
        }
        const int old = m_highlighted;
        m_highlighted = row;
        for (int r : {old, row}) {
            if (r >= 0 && r < rowCount()) {
                Q_EMIT dataChanged(index(r), index(r), {highlightRole});
            }
        }
    }
    // Gives −1 for a row outside the page, which choosePageRow() treats as nothing to choose.
    int entryAt(int row) const { return row >= 0 && row < m_entries.size() ? m_entries.at(row) : -1; }
    const QStringList &labels() const { return m_labels; }
    const QList<int> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_labels.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_labels.size()) {
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            return m_labels.at(index.row());
        }
        if (role == highlightRole) {
            return index.row() == m_highlighted;
        }
        return {};
    }

private:
    QStringList m_labels;
    QList<int> m_entries;
    int m_highlighted = -1;
};

namespace {

// Paints a row: the label, a divider under every row but the last, and the
// highlight of the keyboard's row.
class SelectionRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The fixed height is what lets scrollToHighlighted() compute a row's offset by multiplication
    // and lets the list use uniform item sizes.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        return {option.rect.width(), SelectionDialogView::rowHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const AppColors &colors = AppColors::current();
        const bool highlighted = index.data(SelectionPageModel::highlightRole).toBool();
        const QRect r = option.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (highlighted) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(r).adjusted(0, 1, 0, -1), 12, 12);
            p->fillPath(shape, withOpacity(colors.primaryContainer, 0.45));
        } else if (option.state & QStyle::State_MouseOver) {
            p->fillRect(r, withOpacity(colors.onSurface, 0.04));
        }
        int right = r.right() - 16;
        // The label has to end before the trailing control, whose host publishes the room it needs
        // as a property. In a row 400 wide starting at 0, `right` is 399 − 16 = 383; a
        // trailingWidth of 60 makes it 323 and leaves 307 for the text.
        if (auto *view = qobject_cast<const QAbstractItemView *>(option.widget)) {
            if (QWidget *trailing = view->indexWidget(index)) {
                right -= trailing->property("trailingWidth").toInt();
            }
        }
        const QFont font = pixelFont(15, highlighted ? QFont::DemiBold : QFont::Normal);
        const QFontMetrics fm(font);
        const QRect textRect(r.left() + 16, r.top(), qMax(0, right - r.left() - 16), r.height());
        p->setFont(font);
        p->setPen(highlighted ? colors.onPrimaryContainer : colors.onSurface);
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                    fm.elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
        if (index.row() < index.model()->rowCount() - 1) {
            p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), withOpacity(colors.outlineVariant, 0.6));
        }
        p->restore();
    }
};

// Holds a row's trailing control at the right; a press elsewhere on it picks
// the row like a press on the row itself.
class TrailingHost : public QWidget {
public:
    TrailingHost(SelectionDialogView *dialog, int row, QWidget *control, QWidget *parent)
        : QWidget(parent), m_dialog(dialog), m_row(row) {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 12, 0);
        layout->addStretch(1);
        layout->addWidget(control, 0, Qt::AlignVCenter);
        // The control's width plus the 12 of right margin and 8 of gap; the row delegate reads it
        // to shorten the label.
        setProperty("trailingWidth", control->sizeHint().width() + 20);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    // The press is accepted so that it does not travel on to the list, whose own pressed signal
    // would choose the row a second time.
    void mousePressEvent(QMouseEvent *event) override {
        event->accept();
        if (m_dialog) {
            m_dialog->choosePageRow(m_row);
        }
    }

private:
    QPointer<SelectionDialogView> m_dialog;
    int m_row;
};

// The ring shown while the entries load.
QuarvProgressRing *loadingRing(int size) {
    auto *ring = new QuarvProgressRing(size);
    // A twelfth of the size but at least 3: the ring of 48 gets a stroke of 4, and sizes below 36
    // stay at 3.
    ring->setStrokeWidth(qMax(3.0, size / 12.0));
    return ring;
}

// The round light-blue badge with the list icon.
class ListBadge : public QWidget {
public:
    explicit ListBadge(QWidget *parent) : QWidget(parent) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(0xFFE3F2FD));
        p.drawEllipse(QRectF(rect()));
        QuarvIcon(QuarvGlyph::list).paint(&p, QRectF(10, 10, 20, 20), QColor::fromRgba(0xFF1E88E5));
    }
};

class StyledButton : public QuarvStyledButton {
public:
    StyledButton(const QString &label, QuarvButtonStyle style, QuarvIcon icon, std::function<void()> action,
                 QWidget *parent = nullptr)
        : QuarvStyledButton(parent) {
        setText(label);
        setButtonStyle(std::move(style));
        setLeadingIcon(std::move(icon));
        setPressedAction(std::move(action));
    }
    // A little slack: the label's measured width is rounded down.
    QSize sizeHint() const override { return QuarvStyledButton::sizeHint() + QSize(4, 0); }
};

QuarvButtonStyle textButtonStyle() {
    const AppColors &colors = AppColors::current();
    QuarvButtonStyle s;
    s.foreground = colors.primary;
    s.disabledForeground = withOpacity(colors.onSurface, 0.38);
    s.padding = QMargins(12, 8, 12, 8);
    s.bold = true;
    return s;
}

QToolButton *iconButton(const QString &tooltip, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

const QString kNoItems = QStringLiteral("Nenhum item disponível.");

}  // namespace

// ---- View ----

SelectionDialogView::SelectionDialogView(Config config, QWidget *parent)
    : QuarvDialogFrame(nullptr, parent), m_config(std::move(config)) {
    // refresh() multiplies and slices by the page size, so zero or less would leave the pages
    // without rows.
    m_config.pageSize = qMax(1, m_config.pageSize);
    // The dialog itself must be able to hold the focus, because eventFilter() moves it here from
    // the search field on an arrow key.
    setFocusPolicy(Qt::StrongFocus);
    m_modes = new QStackedWidget;
    setChild(m_modes);
    buildWaiting();
}

SelectionDialogView::~SelectionDialogView() = default;

// The fixed size is the ring of 48 plus 24 of margin on both sides. setEntries() has to lift it
// before the main page can grow.
void SelectionDialogView::buildWaiting() {
    auto *waiting = new QWidget;
    auto *layout = new QVBoxLayout(waiting);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(loadingRing(48), 0, Qt::AlignCenter);
    m_modes->addWidget(waiting);
    setFixedSize(96, 96);
}

// Creates the main page's widgets without any entries; rebuildChips() and refresh() fill them
// afterwards. setEntries() calls it once, when the waiting state ends.
void SelectionDialogView::buildMain() {
    const AppColors &colors = AppColors::current();
    m_main = new QWidget;
    auto *root = new QVBoxLayout(m_main);
    root->setContentsMargins(20, 20, 20, 12);
    root->setSpacing(12);

    // Header: badge, title and the sort button.
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new ListBadge(m_main));
    auto *title = new QLabel(m_config.title, m_main);
    title->setObjectName(QStringLiteral("selectionDialogTitle"));
    title->setFont(pixelFont(22, QFont::Bold));
    title->setTextFormat(Qt::PlainText);
    setTextColor(title, colors.onSurface);
    header->addWidget(title, 1);
    m_sort = iconButton(QStringLiteral("Alternar ordem"), m_main);
    connect(m_sort, &QToolButton::clicked, this, [this] { toggleSort(); });
    header->addWidget(m_sort);
    root->addLayout(header);

    // Search field.
    m_search = new QLineEdit(m_main);
    m_search->setObjectName(QStringLiteral("selectionDialogSearch"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar..."));
    m_search->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(20, colors.onSurfaceVariant),
                        QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(44);
    m_search->setFont(pixelFont(15, QFont::Normal));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 12px; padding: 4px 8px; "
                                           "background: transparent; color: %2; }"
                                           "QLineEdit:focus { border: 2px solid %3; }")
                                .arg(colors.outline.name(), colors.onSurface.name(), colors.primary.name()));
    // The filter sees arrows and Enter before the line edit handles them.
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        m_filterDirty = true;
        // A narrower result may have fewer pages, so a new query starts from the first one.
        m_page = 0;
        refresh();
    });
    root->addWidget(m_search);

    // Create button.
    if (!m_config.createButtonLabel.isEmpty() && m_config.onCreate) {
        auto *create = new StyledButton(m_config.createButtonLabel, QuarvDialogButtonStyles::secondary(),
                                        QuarvIcon(QuarvGlyph::add), [this] {
                                            // The copy keeps the callback alive while it runs,
                                            // even if it leads to this view being destroyed.
                                            if (auto onCreate = m_config.onCreate) {
                                                onCreate();
                                            }
                                        });
        create->installEventFilter(this);
        m_create = create;
        root->addWidget(create, 0, Qt::AlignLeft);
    }

    // Chips of the most used entries.
    auto *chipsScroll = new QuarvFitScrollArea(m_main);
    chipsScroll->setObjectName(QStringLiteral("selectionDialogTopItems"));
    m_chipsBlock = chipsScroll;
    auto *chipsContent = new QWidget;
    chipsContent->setAutoFillBackground(false);
    auto *chipsLayout = new QVBoxLayout(chipsContent);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    chipsLayout->setSpacing(6);
    m_chipsHeading = new QLabel(m_config.topItemsLabel.isEmpty() ? QStringLiteral("Mais selecionados")
                                                                 : m_config.topItemsLabel);
    m_chipsHeading->setTextFormat(Qt::PlainText);
    if (m_config.compactTopItems) {
        m_chipsHeading->setFont(pixelFont(11, QFont::Medium));
        setTextColor(m_chipsHeading, colors.onSurfaceVariant);
    } else {
        m_chipsHeading->setFont(pixelFont(14, QFont::Medium));
        setTextColor(m_chipsHeading, colors.onSurface);
    }
    chipsLayout->addWidget(m_chipsHeading);
    m_chips = new QWidget;
    auto *chipFlow = new QuarvFlowLayout(6, m_chips);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    chipsLayout->addWidget(m_chips);
    chipsScroll->setContent(chipsContent);
    m_chipsBlock->hide();
    root->addWidget(m_chipsBlock);

    // Body: spinner, rows or the empty text.
    m_body = new QStackedWidget(m_main);
    auto *busy = new QWidget;
    auto *busyLayout = new QVBoxLayout(busy);
    busyLayout->addWidget(loadingRing(40), 0, Qt::AlignCenter);
    // This has to be the first page of the stack, because refresh() shows it by index 0.
    m_body->addWidget(busy);

    m_model = new SelectionPageModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("selectionDialogList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SelectionRowDelegate(m_list));
    // The list takes neither focus nor selection: the keys belong to the dialog, and the highlight
    // comes from the model's own role.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_list, &QListView::pressed, this, [this](const QModelIndex &index) { choosePageRow(index.row()); });
    // Scrolling brings new rows into view, and a changed range, as after a resize, can do so
    // without the value moving; both need their trailing controls made.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildVisibleTrailing(); });
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { buildVisibleTrailing(); });
    m_body->addWidget(m_list);

    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("selectionDialogEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setFont(pixelFont(14, QFont::Normal));
    setTextColor(m_empty, colors.onSurfaceVariant);
    m_body->addWidget(m_empty);
    root->addWidget(m_body, 1);

    // Footer.
    auto *footer = new QHBoxLayout;
    footer->setSpacing(4);
    m_footer = new QLabel(m_main);
    m_footer->setObjectName(QStringLiteral("selectionDialogPage"));
    m_footer->setFont(pixelFont(13, QFont::Normal));
    setTextColor(m_footer, colors.onSurfaceVariant);
    footer->addWidget(m_footer, 1);
    m_prev = iconButton(QStringLiteral("Anterior"), m_main);
    m_prev->setIcon(QuarvIcon(QuarvGlyph::chevronLeft).toQIcon(22, colors.onSurface));
    connect(m_prev, &QToolButton::clicked, this, [this] { prevPage(); });
    m_next = iconButton(QStringLiteral("Próxima"), m_main);
    m_next->setIcon(QuarvIcon(QuarvGlyph::chevronRight).toQIcon(22, colors.onSurface));
    connect(m_next, &QToolButton::clicked, this, [this] { nextPage(); });
    auto *cancel = new StyledButton(QStringLiteral("Cancelar"), textButtonStyle(), {}, [this] {
        closeQuarvDialog(this, std::nullopt);
    });
    footer->addWidget(m_prev);
    footer->addWidget(m_next);
    footer->addWidget(cancel);
    root->addLayout(footer);

    // With the focus on one of these buttons, Up and Down still move the highlight. Enter is left
    // to the button, since eventFilter() takes it just from the search field.
    for (QWidget *w : std::initializer_list<QWidget *>{m_sort, m_prev, m_next, cancel}) {
        w->installEventFilter(this);
    }
    m_modes->addWidget(m_main);
}

// The first call replaces the loading ring with the main page; later calls swap the entries and go
// back to page one, while query and sort order stay.
void SelectionDialogView::setEntries(QStringList labels, QStringList topLabels) {
    if (m_waiting) {
        m_waiting = false;
        buildMain();
        m_modes->setCurrentWidget(m_main);
        // Lifts the 96×96 lock set by buildWaiting(). adaptToScreen() below fixes the new size,
        // but returns without one when the screen metrics are empty.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    m_index = SelectionLabelIndex::build(std::move(labels));
    m_topLabels = std::move(topLabels);
    m_filterDirty = true;
    m_page = 0;
    // Runs before refresh(), which shows or hides the chips block depending on whether it finds
    // chips in it.
    rebuildChips();
    refresh();
    adaptToScreen(quarvScreenMetricsFor(this));
    // After the first frame the search field takes the keys.
    QTimer::singleShot(0, this, [this] {
        if (m_search) {
            m_search->setFocus(Qt::OtherFocusReason);
        }
    });
}

// Swaps the entries but keeps the top labels and the sort order. While the ring is still showing
// there is no main page to update, so the call becomes a first setEntries().
void SelectionDialogView::replaceEntries(QStringList labels, bool clearFilter) {
    if (m_waiting) {
        setEntries(std::move(labels), m_topLabels);
        return;
    }
    m_index = SelectionLabelIndex::build(std::move(labels));
    if (clearFilter) {
        // The field keeps showing what was typed.
        m_query.clear();
    }
    m_filterDirty = true;
    m_page = 0;
    // The chips hold entry indices in their tap actions, so they must be remade whenever m_index
    // changes.
    rebuildChips();
    refresh();
}

void SelectionDialogView::setBusy(bool busy) {
    if (m_busy == busy) {
        return;
    }
    m_busy = busy;
    // While waiting, the flag is just stored; the refresh() in the first setEntries() then applies
    // it.
    if (!m_waiting) {
        refresh();
    }
}

int SelectionDialogView::pageCount() const {
    return selectionPageCount(static_cast<int>(m_filtered.size()), m_config.pageSize);
}

QStringList SelectionDialogView::pageLabels() const {
    return m_model ? m_model->labels() : QStringList();
}

QStringList SelectionDialogView::topChipLabels() const {
    QStringList out;
    // isHidden() tells whether the block was hidden explicitly, so the answer also holds before
    // the dialog is on screen.
    if (!m_chips || m_chipsBlock->isHidden()) {
        return out;
    }
    for (auto *chip : m_chips->findChildren<CompactUsageChip *>(Qt::FindDirectChildrenOnly)) {
        out.append(chip->label());
    }
    return out;
}

QString SelectionDialogView::emptyText() const {
    return m_body && m_body->currentWidget() == m_empty ? m_empty->text() : QString();
}

// Paging and the busy state reuse m_filtered as it is. Code that changes m_index, m_query or
// m_ascending must set m_filterDirty, or the old result stays.
void SelectionDialogView::recomputeFilter() {
    if (!m_filterDirty) {
        return;
    }
    m_filtered = filterSelectionEntries(m_index, m_query, m_ascending);
    m_filterDirty = false;
}

void SelectionDialogView::rebuildChips() {
    if (!m_chips) {
        return;
    }
    for (auto *chip : m_chips->findChildren<CompactUsageChip *>(Qt::FindDirectChildrenOnly)) {
        delete chip;
    }
    const QList<int> entries = selectionTopEntries(m_index.labels, m_topLabels);
    for (int entry : entries) {
        auto *chip = new CompactUsageChip({.label = m_index.labels.at(entry), .onTap = [this, entry] {
                                               if (m_config.onChoose) {
                                                   auto onChoose = m_config.onChoose;
                                                   onChoose(entry);
                                               }
                                           }},
                                          m_chips);
        chip->installEventFilter(this);
        m_chips->layout()->addWidget(chip);
    }
}

// Brings the widgets into line with the fields, and is cheap to call when little has changed. It
// does nothing before the main page exists.
void SelectionDialogView::refresh() {
    if (m_waiting || !m_main) {
        return;
    }
    // Has to come first, since pageCount() and the slice below read m_filtered.
    recomputeFilter();
    const int count = static_cast<int>(m_filtered.size());
    const int pages = pageCount();
    const int size = m_config.pageSize;
    QList<int> pageEntries;
    QStringList pageTexts;
    // Computed in 64 bits because page times size may exceed an int. With 45 entries, page index 2
    // and size 20, the rows run from 40 up to but not including 45.
    const qint64 first = static_cast<qint64>(m_page) * size;
    if (first < count) {
        const int last = static_cast<int>(qMin<qint64>(first + size, count));
        for (int i = static_cast<int>(first); i < last; ++i) {
            pageEntries.append(m_filtered.at(i));
            pageTexts.append(m_index.labels.at(m_filtered.at(i)));
        }
    }
    // An unchanged page is left alone, which keeps its scroll position and trailing controls, for
    // instance when just the busy state changes. Labels are compared too, because new entries can
    // have the same indices.
    if (pageEntries != m_model->entries() || pageTexts != m_model->labels()) {
        m_model->setRows(pageTexts, pageEntries);
        m_scrollTarget = 0;
        m_list->verticalScrollBar()->setValue(0);
        // Put off to the next turn of the event loop, after the body has switched to the list
        // further down.
        QTimer::singleShot(0, this, [this] { buildVisibleTrailing(); });
    }

    m_footer->setText(QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(pages));
    m_prev->setEnabled(m_page >= 1);
    m_next->setEnabled(m_page < pages - 1);
    const AppColors &colors = AppColors::current();
    m_sort->setIcon(QuarvIcon(m_ascending ? QuarvGlyph::sortByAlpha : QuarvGlyph::sort)
                        .toQIcon(22, colors.onSurface));
    if (m_create) {
        m_create->setEnabled(!m_busy);
    }

    if (m_busy) {
        m_body->setCurrentIndex(0);
    } else if (!pageEntries.isEmpty()) {
        m_body->setCurrentWidget(m_list);
    } else {
        m_empty->setText(m_query.isEmpty() ? kNoItems
                                           : QStringLiteral("Nenhum resultado para \"%1\"").arg(m_query));
        m_body->setCurrentWidget(m_empty);
    }

    // The chips are a shortcut for an unfiltered list; text in the search field other than spaces
    // hides them.
    const bool chipsVisible = m_query.trimmed().isEmpty() && !m_chips->findChildren<CompactUsageChip *>().isEmpty();
    m_chipsBlock->setVisible(chipsVisible);

    // Last, because setRows() clears the model's highlight. The row number survives a page change:
    // row 4 stays row 4 if the new page has it, else the first row is taken.
    syncHighlightedIndex();
}

void SelectionDialogView::syncHighlightedIndex() {
    m_highlighted = syncSelectionHighlight(m_highlighted, m_model->rowCount());
    m_model->setHighlighted(m_highlighted);
}

// Adds the missing trailing controls to the rows in view; it can be called often, as rows that
// have one are skipped.
void SelectionDialogView::buildVisibleTrailing() {
    if (!m_config.trailingBuilder || !m_list || m_model->rowCount() == 0 || m_busy) {
        return;
    }
    // Controls are made only for the rows in view.
    const QRect area = m_list->viewport()->rect();
    // indexAt() finds nothing below the last row, so a page of 3 rows in a tall list gives an
    // invalid `bottom` and `to` becomes 2.
    QModelIndex top = m_list->indexAt(area.topLeft());
    QModelIndex bottom = m_list->indexAt(QPoint(area.left(), area.bottom()));
    const int from = top.isValid() ? top.row() : 0;
    const int to = bottom.isValid() ? bottom.row() : m_model->rowCount() - 1;
    for (int row = from; row <= to; ++row) {
        const QModelIndex index = m_model->index(row);
        if (m_list->indexWidget(index)) {
            continue;
        }
        QWidget *control = m_config.trailingBuilder(m_model->entryAt(row));
        // The builder may decline a row by returning null; it is asked again on the next pass.
        if (!control) {
            continue;
        }
        // The list takes ownership of the host, and the host's layout adopts the control, so both
        // go when the index widget is dropped.
        m_list->setIndexWidget(index, new TrailingHost(this, row, control, nullptr));
    }
}

// Reports the entry behind the row and leaves closing the dialog to the callback. The callback is
// copied first so that it outlives the call even if the view does not.
void SelectionDialogView::choosePageRow(int row) {
    const int entry = m_model ? m_model->entryAt(row) : -1;
    if (entry < 0 || !m_config.onChoose) {
        return;
    }
    auto onChoose = m_config.onChoose;
    onChoose(entry);
}

// Stays within the current page and does not wrap: with 10 rows, Down on row 9 remains on row 9.
void SelectionDialogView::moveHighlight(int delta) {
    const int rows = m_model->rowCount();
    if (rows == 0) {
        return;
    }
    m_highlighted = qBound(0, m_highlighted + delta, rows - 1);
    m_model->setHighlighted(m_highlighted);
    scrollToHighlighted();
}

void SelectionDialogView::selectHighlighted() {
    if (m_highlighted >= 0 && m_highlighted < m_model->rowCount()) {
        choosePageRow(m_highlighted);
    }
}

void SelectionDialogView::scrollToHighlighted() {
    if (m_highlighted < 0 || !m_list->isVisible()) {
        return;
    }
    QScrollBar *bar = m_list->verticalScrollBar();
    // The list scrolls by pixels, so row 10 lies at 10 × rowHeight. The aim is to bring the row to
    // the top, as far as the bar's maximum allows.
    m_scrollTarget = qBound(0, m_highlighted * rowHeight, bar->maximum());
    // An animation still running would write to the same scroll bar as the new one, so it is
    // removed first; deleting null does nothing.
    delete m_scrollAnimation.data();
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(120);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(m_scrollTarget);
    m_scrollAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SelectionDialogView::nextPage() {
    if (m_page < pageCount() - 1) {
        ++m_page;
        refresh();
    }
}

void SelectionDialogView::prevPage() {
    if (m_page > 0) {
        --m_page;
        refresh();
    }
}

// The order is part of the filtered result, so it is marked dirty, and page one is shown because
// the old page now holds other entries.
void SelectionDialogView::toggleSort() {
    m_ascending = !m_ascending;
    m_filterDirty = true;
    m_page = 0;
    refresh();
}

// Returns true when the key is used up. Auto-repeat is refused, so holding an arrow moves one row;
// Enter counts as used even when no row is highlighted.
bool SelectionDialogView::handleKey(QKeyEvent *event) {
    if (m_waiting || event->isAutoRepeat()) {
        return false;
    }
    switch (event->key()) {
    case Qt::Key_Down:
        moveHighlight(1);
        return true;
    case Qt::Key_Up:
        moveHighlight(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        selectHighlighted();
        return true;
    default:
        return false;
    }
}

bool SelectionDialogView::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == m_search && arrow && !key->isAutoRepeat()) {
            // The arrows take the keys away from the field to the dialog.
            setFocus(Qt::OtherFocusReason);
        }
        if (arrow || (enter && watched == m_search)) {
            if (handleKey(key)) {
                return true;
            }
            // Reached when handleKey() refused the key, as for auto-repeat. Arrows are swallowed
            // all the same, so the watched widget does not react to them; a repeated Enter goes on
            // to the field.
            return arrow;
        }
    }
    return QuarvDialogFrame::eventFilter(watched, event);
}

// Serves the keys once the dialog itself has the focus, after an arrow key has taken it from the
// search field.
void SelectionDialogView::keyPressEvent(QKeyEvent *event) {
    if (handleKey(event)) {
        event->accept();
        return;
    }
    QuarvDialogFrame::keyPressEvent(event);
}

void SelectionDialogView::showEvent(QShowEvent *event) {
    QuarvDialogFrame::showEvent(event);
    adaptToScreen(quarvScreenMetricsFor(this));
}

// Records the metrics even while waiting, when the size stays at that of the ring.
void SelectionDialogView::adaptToScreen(const QuarvScreenMetrics &metrics) {
    m_screen = metrics.size;
    m_keyboard = metrics.keyboardHeight;
    if (m_waiting) {
        setFixedSize(96, 96);
        return;
    }
    // Without a usable screen size the present size is kept, rather than one computed from zero.
    if (!metrics.size.isValid() || metrics.size.isEmpty()) {
        return;
    }
    const SelectionDialogGeometry g = selectionDialogGeometry(metrics.size, metrics.keyboardHeight);
    setFixedSize(g.size);
    if (m_chipsBlock) {
        m_chipsBlock->setMaximumHeight(g.chipsMaxHeight);
    }
}

}  // namespace qv
