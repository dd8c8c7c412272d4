/*
 * Lists receivables by status, date range and search text, and starts receiving one or showing its
 * details. Filter changes lead to loadItems, which runs one load at a time and folds later calls
 * into one repeat. A load reads the filtered rows and the full set for the summary; applyItems
 * hands them to the state and to the one model that table and cards share. The row buttons are
 * painted, so painting and click handling both place them with recebButtonsIn. A payment named in
 * the inputs is opened after a load, or when setInputs brings a different one.
 */
#include "presentation/features/caixa/view/caixa_recebimentos_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/errors/message_error.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/caixa_payment_lookup.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/features/caixa/state/caixa_balances.h"
#include "presentation/features/caixa/state/caixa_payment_rules.h"
#include "presentation/features/caixa/widgets/caixa_recebimento_detalhes_dialog.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/flow_layout.h"
#include "utils/access/permission_service.h"
#include "utils/pix/pix_txid_cache.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace qv {

namespace {

using RecebTexts = CaixaRecebimentosTexts;

// Index of the last column. It must stay in step with the header list, the cases in data() and the
// width array, which all go by position.
constexpr int kRecebActionsColumn = 9;
constexpr int kRecebColumnCount = 10;
// The same for each card, which setUniformItemSizes on the card list relies on.
constexpr int kRecebCardHeight = 150;

// One row as it shows: every text worked out once per load.
struct RecebimentoView {
    CashReceivable row;
    QString saleDate;
    QString saleDateTime;
    QString dueDate;
    QString original;
    QString received;
    QString pending;
    CaixaReceivableStatusLook status;
    QStringList paymentDates;
    // Judged on the day of the load, so a list left open past midnight keeps this value until the
    // next load.
    bool overdue = false;
};

// Qt leaves the values from Qt::UserRole upwards to applications, so these don't collide with its
// own roles.
enum RecebRole { kRecebOverdueRole = Qt::UserRole + 1, kRecebCanReceiveRole };

// Flat, read-only model behind both the table and the cards. setRows prepares the texts, so
// painting does no date or money formatting.
class RecebimentosModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<CashReceivable> &rows) {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(rows.size());
        // One date for the whole load, so two rows with the same due date can't be judged
        // differently if midnight passes during the loop.
        const QDate today = QDate::currentDate();
        for (const CashReceivable &row : rows) {
            RecebimentoView view;
            view.row = row;
            view.saleDate = caixaRecebimentosFormatDate(row.saleDate);
            view.saleDateTime = caixaRecebimentosFormatSaleDateTime(row.saleDate);
            view.dueDate = caixaRecebimentosFormatDate(row.dueDate);
            view.original = formatCaixaMoney(row.valorOriginal);
            view.received = formatCaixaMoney(row.valorRecebido);
            view.pending = formatCaixaMoney(row.valorPendente);
            view.status = caixaReceivableStatusLook(row.status);
            view.paymentDates = caixaReceivablePaymentDates(row);
            view.overdue = caixaReceivableOverdue(row, today);
            m_rows.append(std::move(view));
        }
        endResetModel();
    }

    // Has no range check of its own: callers pass the row of a valid index of this model.
    const RecebimentoView &at(int row) const { return m_rows.at(row); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kRecebColumnCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const QStringList headers{u"N venda"_s,       u"Cliente"_s,        u"Data venda"_s,
                                         u"Vencimento"_s,    u"Valor original"_s, u"Valor recebido"_s,
                                         u"Valor pendente"_s, u"Status"_s,        u"Datas do recebimento"_s,
                                         u"Acoes"_s};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers.size()) {
            return headers.at(section);
        }
        return {};
    }

    // Answers by role, then by column; an invalid QVariant leaves the view's default in place. The
    // actions column has no text, since its delegate paints it, but it still reports the row's
    // background.
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size()) {
            return {};
        }
        const RecebimentoView &v = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case 0: return v.row.saleNumber;
            case 1: return v.row.clientName;
            case 2: return v.saleDate;
            case 3: return v.dueDate;
            case 4: return v.original;
            case 5: return v.received;
            case 6: return v.pending;
            case 7: return v.status.label;
            // Two entries become two lines in one cell, and an empty list becomes "-".
            case 8: return v.paymentDates.isEmpty() ? u"-"_s : v.paymentDates.join(u'\n');
            default: return {};
            }
        case Qt::ForegroundRole:
            if (index.column() == 3 && v.overdue) {
                return QColor(0xFFC62828u);
            }
            if (index.column() == 7) {
                // A status without a colour of its own takes the placeholder tone, read from the
                // palette at each call so that it follows a palette change.
                return v.status.argb ? QColor(*v.status.argb) : QApplication::palette().color(QPalette::PlaceholderText);
            }
            return {};
        case Qt::FontRole:
            if ((index.column() == 3 && v.overdue) || index.column() == 7) {
                QFont font = QApplication::font();
                font.setWeight(index.column() == 7 ? QFont::DemiBold : QFont::Bold);
                return font;
            }
            return {};
        case Qt::BackgroundRole:
            if (v.overdue) {
                QColor tone(0xFFFFEBEEu);
                // QColor ignores the alpha byte of a 32-bit colour value, so the transparency has
                // to be set separately.
                tone.setAlphaF(0.45);
                return tone;
            }
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() >= 4 && index.column() <= 6) {
                return int(Qt::AlignRight | Qt::AlignVCenter);
            }
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case kRecebOverdueRole:
            return v.overdue;
        case kRecebCanReceiveRole:
            return v.row.canReceive;
        default:
            return {};
        }
    }

private:
    QList<RecebimentoView> m_rows;
};

// Where a row's buttons sit: "Detalhes", then "Receber" when the row may be
// received. Shared by the painting and the clicks.
struct RecebButtons {
    QRect details;
    // Stays a null rectangle when the row can't be received, which the click handler tests.
    QRect receive;
};

// Lays the buttons out from the right edge with steps of 6. In an area at (0, 0) of 190 by 44,
// with a text height of 16 and button widths of 80 and 70, h is min(38, 26) = 26 and top is 21 -
// 13 = 8. "Receber" starts at 183 - 70 = 113 and "Detalhes" at 107 - 80 = 27. Without "Receber",
// "Detalhes" moves to 183 - 80 = 103.
RecebButtons recebButtonsIn(const QRect &area, bool canReceive, const QFontMetrics &metrics) {
    const int h = std::min(area.height() - 6, metrics.height() + 10);
    const int detailsW = metrics.horizontalAdvance(RecebTexts::kDetails) + 20;
    const int receiveW = metrics.horizontalAdvance(RecebTexts::kReceive) + 20;
    const int top = area.center().y() - h / 2;
    RecebButtons out;
    int right = area.right() - 6;
    if (canReceive) {
        out.receive = QRect(right - receiveW, top, receiveW, h);
        right = out.receive.left() - 6;
    }
    out.details = QRect(right - detailsW, top, detailsW, h);
    return out;
}

void paintRecebButton(QPainter *painter, const QRect &rect, const QString &text, bool primary, bool enabled) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = primary ? QColor(0x1E, 0x88, 0xE5) : QColor(0xF1, 0xF5, 0xF9);
    QColor ink = primary ? Qt::white : QColor(0x1F, 0x29, 0x37);
    // The disabled colours replace those of either kind, so both buttons look alike while the tab
    // is busy.
    if (!enabled) {
        fill = QColor(0xE5, 0xE7, 0xEB);
        ink = QColor(0x9C, 0xA3, 0xAF);
    }
    QPainterPath path;
    path.addRoundedRect(rect, 6, 6);
    painter->fillPath(path, fill);
    painter->setPen(ink);
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
}

// The "Acoes" column of the table.
class RecebActionsDelegate final : public QStyledItemDelegate {
public:
    // The busy function is asked at each paint and its answer isn't stored, so a repaint is enough
    // to grey or restore the buttons.
    RecebActionsDelegate(std::function<bool()> busy, QObject *parent) : QStyledItemDelegate(parent), m_busy(std::move(busy)) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        // The base class's paint isn't called, so the overdue tone has to be filled here, or this
        // cell would stay plain in a tinted row.
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.isValid()) {
            painter->fillRect(option.rect, background.value<QColor>());
        }
        const bool canReceive = index.data(kRecebCanReceiveRole).toBool();
        const RecebButtons buttons = recebButtonsIn(option.rect, canReceive, option.fontMetrics);
        paintRecebButton(painter, buttons.details, RecebTexts::kDetails, false, !m_busy());
        if (canReceive) {
            paintRecebButton(painter, buttons.receive, RecebTexts::kReceive, true, !m_busy());
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        const QFontMetrics &m = option.fontMetrics;
        // The buttons need their texts plus 40 of padding, a gap of 6 and a margin of 6, which is
        // 52; the 60 leaves 8 over. The height is the button's text height + 10, plus the 6 that
        // recebButtonsIn keeps free.
        return {m.horizontalAdvance(RecebTexts::kDetails) + m.horizontalAdvance(RecebTexts::kReceive) + 60,
                m.height() + 16};
    }

private:
    std::function<bool()> m_busy;
};

// A receivable as a card of the narrow layout.
class RecebCardDelegate final : public QStyledItemDelegate {
public:
    // The model is read directly by row number, so the card view must show this very model, with
    // no proxy in between that reorders rows.
    RecebCardDelegate(const RecebimentosModel *model, std::function<bool()> busy, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_busy(std::move(busy)) {}

    static QRect cardRect(const QRect &item) { return item.adjusted(0, 1, -1, -1); }
    // The click handler uses this too, so the strip's position must be changed here and nowhere
    // else. For an item at y 0 of height 150, the card ends at 148 and the strip covers 114 to
    // 145.
    static QRect buttonsArea(const QRect &item) {
        const QRect card = cardRect(item);
        return QRect(card.left(), card.bottom() - 34, card.width(), 32);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const RecebimentoView &v = m_model->at(index.row());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect card = cardRect(option.rect);
        QPainterPath path;
        // Drawn 1 px inside the card, so that the edge, up to 1.8 wide, isn't cut off at the
        // item's border.
        path.addRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 12, 12);
        if (v.overdue) {
            QColor tone(0xFFFFEBEEu);
            tone.setAlphaF(0.35);
            painter->fillPath(path, tone);
            painter->setPen(QPen(QColor(0xFFEF5350u), 1.8));
        } else {
            QColor divider = option.palette.color(QPalette::Mid);
            divider.setAlphaF(0.55);
            painter->setPen(QPen(divider, 1.35));
        }
        painter->drawPath(path);

        QFont bold = option.font;
        bold.setBold(true);
        bold.setPointSizeF(14 * 0.75);
        QFont small = option.font;
        small.setPointSizeF(12 * 0.75);
        const int left = card.left() + 12;
        const int width = card.width() - 24;
        int y = card.top() + 10;
        painter->setFont(bold);
        const QFontMetrics bm(bold);
        const QString amount = v.original;
        const QString status = v.status.label;
        const int amountW = bm.horizontalAdvance(amount);
        const int statusW = bm.horizontalAdvance(status);
        const QString title = u"Venda "_s + (v.row.saleNumber.isEmpty() ? u"-"_s : v.row.saleNumber);
        painter->setPen(option.palette.color(QPalette::Text));
        // The title gets what amount and status leave, less two gaps of 8. With a width of 300, an
        // amount of 80 and a status of 60, the title is 144 wide, the amount starts at 152 and the
        // status at 240.
        painter->drawText(QRect(left, y, width - amountW - statusW - 16, bm.height()), Qt::AlignLeft,
                          bm.elidedText(title, Qt::ElideRight, width - amountW - statusW - 16));
        painter->setPen(QColor(0xFFE64A19u));
        painter->drawText(QRect(left + width - amountW - statusW - 8, y, amountW, bm.height()), Qt::AlignLeft, amount);
        painter->setPen(v.status.argb ? QColor(*v.status.argb) : option.palette.color(QPalette::PlaceholderText));
        painter->drawText(QRect(left + width - statusW, y, statusW, bm.height()), Qt::AlignLeft, status);
        y += bm.height() + 4;

        painter->setFont(small);
        const QFontMetrics sm(small);
        // Draws one line and moves y down, so the order of the calls is the order on the card.
        // Text is elided in the weight it is drawn in, while the step uses the regular font's
        // height for both weights.
        auto line = [&](const QString &text, const QColor &color, bool strong = false) {
            QFont f = small;
            f.setBold(strong);
            painter->setFont(f);
            painter->setPen(color);
            painter->drawText(QRect(left, y, width, sm.height()), Qt::AlignLeft,
                              QFontMetrics(f).elidedText(text, Qt::ElideRight, width));
            y += sm.height() + 2;
        };
        const QColor ink = option.palette.color(QPalette::Text);
        const QColor secondary = option.palette.color(QPalette::PlaceholderText);
        line(u"Data: "_s + v.saleDateTime, ink);
        line(u"Vencimento: "_s + v.dueDate, v.overdue ? QColor(0xFFC62828u) : ink, v.overdue);
        for (const QString &dates : v.paymentDates) {
            // These entries are told apart by their first word alone, so a change of that wording
            // where they are made would lose the muted colour.
            line(dates, dates.startsWith(u"Adicionado"_s) ? secondary : ink);
        }
        line(u"Val. recebido: "_s + v.received + u"  ·  Pendente: "_s + v.pending, ink);

        // The buttons are measured with option.fontMetrics, so their texts must be drawn in
        // option.font and not in the small font of the lines above.
        painter->setFont(option.font);
        const RecebButtons buttons = recebButtonsIn(buttonsArea(option.rect), v.row.canReceive, option.fontMetrics);
        paintRecebButton(painter, buttons.details, RecebTexts::kDetails, false, !m_busy());
        if (v.row.canReceive) {
            paintRecebButton(painter, buttons.receive, RecebTexts::kReceive, true, !m_busy());
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {320, kRecebCardHeight}; }

private:
    const RecebimentosModel *m_model;
    std::function<bool()> m_busy;
};

// One list request, its failure kept so that both requests of a load are
// always awaited to their end.
struct RecebimentosRead {
    QList<CashReceivable> rows;
    std::exception_ptr failure;
};

// Parameters are taken by value, since the coroutine may go on after its caller's locals are gone.
// When the fetch throws, the exception ends up in failure and rows stays empty.
QCoro::Task<RecebimentosRead> recebimentosRead(SalesLocalDataSource source, QString status,
                                               CaixaRecebimentosRange range, CaixaRecebimentosSearch search) {
    RecebimentosRead read;
    try {
        auto fetching = source.fetchCashReceivables(status, range.start, range.end, search.cliente, search.numeroVenda);
        read.rows = co_await std::move(fetching);
    } catch (...) {
        read.failure = std::current_exception();
    }
    co_return read;
}

}  // namespace

// The widgets belong to their Qt parents and these pointers only refer to them. The scope isn't
// owned either and must outlive the tab.
struct CaixaRecebimentosTab::Private {
    AppScope *scope = nullptr;
    CaixaRecebimentosTabInputs inputs;
    CaixaRecebimentosTabState state;
    RecebimentosModel *model = nullptr;
    QProgressBar *progress = nullptr;
    QLabel *countLabel = nullptr;
    QLabel *totalTitle = nullptr;
    QLabel *totalLabel = nullptr;
    // In the order of caixaRecebimentosFilters(), as render() matches chip and filter by index.
    QList<QPushButton *> chips;
    QLineEdit *search = nullptr;
    QPushButton *startButton = nullptr;
    QPushButton *endButton = nullptr;
    QPushButton *filterButton = nullptr;
    QStackedWidget *body = nullptr;
    QLabel *empty = nullptr;
    QTableView *table = nullptr;
    QListView *cards = nullptr;
    QTimer debounce;
};

CaixaRecebimentosTab::CaixaRecebimentosTab(AppScope &scope, CaixaRecebimentosTabInputs inputs, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>()) {
    d->scope = &scope;
    d->inputs = std::move(inputs);
    setObjectName(u"caixaRecebimentosTab"_s);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    d->progress = new QProgressBar(this);
    d->progress->setObjectName(u"recebimentosBusy"_s);
    // A range of 0 to 0 makes Qt show a moving bar without a percentage.
    d->progress->setRange(0, 0);
    d->progress->setMaximumHeight(3);
    d->progress->setTextVisible(false);
    d->progress->hide();
    column->addWidget(d->progress);
    auto *filters = new QWidget(this);
    // Fills the label, chip and button pointers that render() uses, so it must come before the
    // first render().
    buildFilters(filters);
    column->addWidget(filters);

    d->body = new QStackedWidget(this);
    d->empty = new QLabel(RecebTexts::kEmpty, d->body);
    d->empty->setObjectName(u"recebimentosEmpty"_s);
    d->empty->setAlignment(Qt::AlignCenter);
    d->model = new RecebimentosModel(this);
    auto busy = [this] { return d->state.busy; };

    d->table = new QTableView(d->body);
    d->table->setObjectName(u"recebimentosTable"_s);
    d->table->setModel(d->model);
    d->table->setSelectionMode(QAbstractItemView::NoSelection);
    d->table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->table->verticalHeader()->hide();
    d->table->verticalHeader()->setDefaultSectionSize(44);
    d->table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    d->table->horizontalHeader()->setStretchLastSection(true);
    // A view doesn't take ownership of its delegate, so the table is also given as the delegate's
    // parent.
    d->table->setItemDelegateForColumn(kRecebActionsColumn, new RecebActionsDelegate(busy, d->table));
    d->table->setWordWrap(true);
    // One width per column, ten in all. A higher kRecebColumnCount needs another entry, or the
    // loop reads past the end.
    const int widths[] = {90, 180, 100, 100, 120, 120, 120, 90, 200, 190};
    for (int c = 0; c < kRecebColumnCount; ++c) {
        d->table->setColumnWidth(c, widths[c]);
    }
    // The mouse events of an item view arrive at its viewport, so the filter has to sit there and
    // not on the view itself.
    d->table->viewport()->installEventFilter(this);

    d->cards = new QListView(d->body);
    d->cards->setObjectName(u"recebimentosCards"_s);
    d->cards->setModel(d->model);
    d->cards->setSpacing(1);
    d->cards->setUniformItemSizes(true);
    d->cards->setSelectionMode(QAbstractItemView::NoSelection);
    d->cards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->cards->setItemDelegate(new RecebCardDelegate(d->model, busy, d->cards));
    d->cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    d->cards->viewport()->installEventFilter(this);

    d->body->addWidget(d->empty);
    d->body->addWidget(d->table);
    d->body->addWidget(d->cards);
    column->addWidget(d->body, 1);

    d->debounce.setSingleShot(true);
    // Each change of the search text restarts this one-shot timer. With keystrokes at 0, 200 and
    // 400 ms, one load starts at 750 ms.
    d->debounce.setInterval(350ms);
    connect(&d->debounce, &QTimer::timeout, this, [this] { spawn(loadItems()); });

    connect(&appDataRefreshProvider(scope), &NotifierBase::changed, this, [this] {
        // A refresh signal that comes while the tab is hidden is dropped, not remembered;
        // enterRecebimentosTab loads anew when it is called.
        if (isVisible()) {
            spawn(loadItems());
        }
    });
    render();
    // The first load starts from the event loop, after the constructor has returned. With the tab
    // as context, the call is dropped if the tab is destroyed first.
    QTimer::singleShot(0, this, [this] { spawn(loadItems()); });
}

CaixaRecebimentosTab::~CaixaRecebimentosTab() { d->debounce.stop(); }

// Turns a left-button release on a painted button into a row action. The rectangles are computed
// again from the cell and the row, so nothing has to be remembered from the painting. A hit is
// consumed; other events go on to the base class.
bool CaixaRecebimentosTab::eventFilter(QObject *watched, QEvent *event) {
    const bool onTable = watched == d->table->viewport();
    const bool onCards = watched == d->cards->viewport();
    if ((onTable || onCards) && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QAbstractItemView *view = onTable ? static_cast<QAbstractItemView *>(d->table) : d->cards;
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = view->indexAt(at);
        // While the tab is busy a release starts nothing, in line with the grey buttons. In the
        // table only the actions column has buttons, whereas each card has its own.
        if (mouse->button() == Qt::LeftButton && index.isValid() && !d->state.busy &&
            (onCards || index.column() == kRecebActionsColumn)) {
            const QRect cell = view->visualRect(index);
            const QRect area = onCards ? RecebCardDelegate::buttonsArea(cell) : cell;
            // Needs the same area and font metrics as the delegates use, or the clickable places
            // would drift from the visible buttons.
            const RecebButtons buttons =
                recebButtonsIn(area, d->model->at(index.row()).row.canReceive, view->fontMetrics());
            if (buttons.details.contains(at)) {
                onRowAction(index.row(), false);
                return true;
            }
            if (!buttons.receive.isNull() && buttons.receive.contains(at)) {
                onRowAction(index.row(), true);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CaixaRecebimentosTab::buildFilters(QWidget *parent) {
    auto *row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    auto *summary = new QFrame(parent);
    summary->setObjectName(u"recebimentosSummary"_s);
    summary->setStyleSheet(u"QFrame#recebimentosSummary { border: 1px solid #CBD5E1; border-radius: 12px; }"_s);
    auto *summaryRow = new QHBoxLayout(summary);
    auto *countColumn = new QVBoxLayout;
    countColumn->addWidget(new QLabel(RecebTexts::kSummaryTitle, summary));
    d->countLabel = new QLabel(summary);
    d->countLabel->setObjectName(u"recebimentosCount"_s);
    d->countLabel->setStyleSheet(u"font-weight: 700;"_s);
    countColumn->addWidget(d->countLabel);
    summaryRow->addLayout(countColumn);
    auto *divider = new QFrame(summary);
    divider->setFrameShape(QFrame::VLine);
    summaryRow->addWidget(divider);
    auto *totalColumn = new QVBoxLayout;
    d->totalTitle = new QLabel(RecebTexts::kSummaryTotal, summary);
    d->totalTitle->setObjectName(u"recebimentosTotalTitle"_s);
    totalColumn->addWidget(d->totalTitle);
    d->totalLabel = new QLabel(summary);
    d->totalLabel->setObjectName(u"recebimentosTotal"_s);
    d->totalLabel->setStyleSheet(u"font-weight: 700; color: palette(highlight);"_s);
    totalColumn->addWidget(d->totalLabel);
    summaryRow->addLayout(totalColumn);
    row->addWidget(summary);

    auto *group = new QWidget(parent);
    auto *flow = new QuarvFlowLayout(6, group);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const CaixaRecebimentosFilter &filter : caixaRecebimentosFilters()) {
        auto *chip = new QPushButton(filter.label, group);
        chip->setObjectName(u"recebimentosChip_"_s + QString::fromLatin1(filter.key));
        // A checkable button flips its own state on a click before selectFilter runs; render()
        // then sets it to what the tab's state says.
        chip->setCheckable(true);
        const QString key = QString::fromLatin1(filter.key);
        connect(chip, &QPushButton::clicked, this, [this, key] { selectFilter(key); });
        d->chips.append(chip);
        flow->addWidget(chip);
    }
    d->search = new QLineEdit(group);
    d->search->setObjectName(u"recebimentosSearch"_s);
    d->search->setPlaceholderText(RecebTexts::kSearchLabel);
    d->search->setFixedWidth(220);
    connect(d->search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The state takes the text at once and only the load waits, so a load started by something
        // else already uses the new text.
        d->state.search = text;
        d->debounce.start();
    });
    // Enter reloads at once; the pending timer still runs.
    connect(d->search, &QLineEdit::returnPressed, this, [this] { spawn(loadItems()); });
    flow->addWidget(d->search);
    d->startButton = new QPushButton(group);
    d->startButton->setObjectName(u"recebimentosStart"_s);
    connect(d->startButton, &QPushButton::clicked, this, [this] { spawn(pickDate(true)); });
    flow->addWidget(d->startButton);
    d->endButton = new QPushButton(group);
    d->endButton->setObjectName(u"recebimentosEnd"_s);
    connect(d->endButton, &QPushButton::clicked, this, [this] { spawn(pickDate(false)); });
    flow->addWidget(d->endButton);
    d->filterButton = new QPushButton(RecebTexts::kFilter, group);
    d->filterButton->setObjectName(u"recebimentosFilter"_s);
    connect(d->filterButton, &QPushButton::clicked, this, [this] { spawn(loadItems()); });
    flow->addWidget(d->filterButton);
    row->addWidget(group, 1);
}

// Brings the widgets in line with the state and never the other way round, so it can be repeated
// freely once the widgets exist.
void CaixaRecebimentosTab::render() {
    const CaixaRecebimentosTabState &s = d->state;
    d->progress->setVisible(s.busy);
    d->countLabel->setText(caixaRecebimentosCountLabel(s.summary));
    d->totalTitle->setText(s.summary.partial ? RecebTexts::kSummaryTotalPartial : RecebTexts::kSummaryTotal);
    d->totalLabel->setText(formatCaixaMoney(s.summary.total));
    const QList<CaixaRecebimentosFilter> &filters = caixaRecebimentosFilters();
    for (qsizetype i = 0; i < d->chips.size(); ++i) {
        // setChecked doesn't emit clicked, so this can't call selectFilter again.
        d->chips[i]->setChecked(QString::fromLatin1(filters[i].key) == s.status);
    }
    const auto day = [](const std::optional<QDate> &date) {
        return date ? date->toString(u"dd/MM/yyyy"_s) : u"-"_s;
    };
    d->startButton->setText(u"Inicio: "_s + day(s.range.start));
    d->endButton->setText(u"Fim: "_s + day(s.range.end));
    d->startButton->setEnabled(!s.busy);
    d->endButton->setEnabled(!s.busy);
    d->filterButton->setEnabled(!s.busy);
    if (s.items.isEmpty()) {
        d->body->setCurrentWidget(d->empty);
    } else {
        // Chosen by width at each call. As resizeEvent calls render(), this is what swaps table
        // and cards when the tab crosses kTableMinWidth.
        d->body->setCurrentWidget(width() >= kTableMinWidth ? static_cast<QWidget *>(d->table) : d->cards);
    }
    // The delegates ask for the busy state only while painting, and a busy change doesn't touch
    // the model, so the repaint has to be requested here.
    d->table->viewport()->update();
    d->cards->viewport()->update();
}

// The first list fills the rows and the second only the summary, so a status filter doesn't narrow
// the totals. State and model get the same list in the same order, because the number of a clicked
// row is used for both.
void CaixaRecebimentosTab::applyItems(const QList<CashReceivable> &items, const QList<CashReceivable> &todas) {
    d->state.items = items;
    d->state.summary = caixaRecebimentosSummary(todas);
    d->model->setRows(items);
    render();
}

void CaixaRecebimentosTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    render();
}

void CaixaRecebimentosTab::setBusy(bool busy) {
    d->state.busy = busy;
    render();
}

void CaixaRecebimentosTab::snack(const QString &text) { QuarvFeedback::showInfoSnack(this, text); }

const CaixaRecebimentosTabState &CaixaRecebimentosTab::state() const { return d->state; }

bool CaixaRecebimentosTab::isBusy() const { return d->state.busy; }

// Also returns the table while the empty message is showing.
QAbstractItemView *CaixaRecebimentosTab::rowsView() const {
    return d->body->currentWidget() == d->cards ? static_cast<QAbstractItemView *>(d->cards) : d->table;
}

void CaixaRecebimentosTab::setInputs(CaixaRecebimentosTabInputs inputs) {
    // Only the payment id and the trimmed code decide whether there is something new to open;
    // other inputs are just taken over. Id 15 followed by 15 opens nothing, while 15, then no id,
    // then 15 again opens it a second time.
    const auto routeKey = [](const CaixaRecebimentosTabInputs &in) {
        return std::pair(in.paymentId.value_or(0), in.authCode.value_or(QString()).trimmed());
    };
    const bool routeChanged = routeKey(inputs) != routeKey(d->inputs);
    d->inputs = std::move(inputs);
    if (routeChanged) {
        d->state.initialOpenHandled = false;
        // Runs from the event loop once setInputs has returned, as it may open a dialog.
        QTimer::singleShot(0, this, [this] { spawn(handleInitialOpen()); });
    }
}

void CaixaRecebimentosTab::selectFilter(const QString &key) {
    if (key == d->state.status || d->state.busy) {
        // The click has already flipped the chip, so a refused change must still render to restore
        // the old selection.
        render();
        return;
    }
    d->state.status = key;
    render();
    spawn(loadItems());
}

// Unlike selectFilter, this changes the filter even during a load. That load keeps the filter it
// started with, and the repeat that loadItems asks for uses the new one.
QCoro::Task<> CaixaRecebimentosTab::enterRecebimentosTab() {
    if (d->state.status != kCaixaRecebimentosDefaultFilter) {
        d->state.status = kCaixaRecebimentosDefaultFilter;
        render();
    }
    auto loading = loadItems();
    co_await std::move(loading);
}

// Keeps loads from overlapping. Three calls during a load set the same flag and lead to one
// repeat, which reads the filters as they are by then. Such a call returns at once, so awaiting it
// doesn't mean that the rows are new.
QCoro::Task<> CaixaRecebimentosTab::loadItems() {
    if (d->state.loadInFlight) {
        d->state.reloadPending = true;
        co_return;
    }
    auto running = runLoad();
    co_await guarded(this, std::move(running));
}

// Does one load, then the repeat if one was asked for. The tab may be destroyed during a wait;
// self is null then, and d must no longer be used.
QCoro::Task<> CaixaRecebimentosTab::runLoad() {
    QPointer<CaixaRecebimentosTab> self(this);
    d->state.loadInFlight = true;
    setBusy(true);
    try {
        // The filters are copied before the first wait, so both requests use the same search and
        // range even if the user goes on typing.
        const CaixaRecebimentosSearch search = resolveCaixaRecebimentosSearch(d->state.search);
        const QString status = d->state.status;
        const CaixaRecebimentosRange range = d->state.range;
        SalesLocalDataSource source = ordersLocalDataSourceProvider(*d->scope);
        // Both requests go out together; "todas" serves for both when it is the filter.
        auto filtered = recebimentosRead(source, status, range, search);
        std::optional<QCoro::Task<RecebimentosRead>> all;
        if (status != kCaixaRecebimentosAllFilter) {
            all.emplace(recebimentosRead(source, kCaixaRecebimentosAllFilter, range, search));
        }
        // A QCoro task runs from its creation up to its first wait, so both requests are already
        // under way and the awaits only collect them.
        RecebimentosRead first = co_await std::move(filtered);
        RecebimentosRead second = first;
        if (all) {
            second = co_await std::move(*all);
        }
        // Both reads have ended before either failure is thrown. If one failed, neither list is
        // applied, so the earlier rows and their summary stay together on screen.
        for (const RecebimentosRead *read : {&first, &second}) {
            if (read->failure) {
                std::rethrow_exception(read->failure);
            }
        }
        const QList<CashReceivable> items = first.rows;
        const QList<CashReceivable> todas = second.rows;
        if (self) {
            applyItems(items, todas);
            // Runs with loadInFlight still set, so a reload asked for by a payment received here
            // is only noted and follows at the end.
            auto opening = handleInitialOpen();
            co_await std::move(opening);
        }
    } catch (...) {
        if (self) {
            snack(userFacingError(std::current_exception(), RecebTexts::kLoadFailed));
        }
    }
    if (!self) {
        co_return;
    }
    // Cleared after success and failure alike, and before the repeat: with the flag still set,
    // loadItems would only set reloadPending again and no load would follow.
    d->state.loadInFlight = false;
    setBusy(false);
    if (d->state.reloadPending) {
        d->state.reloadPending = false;
        auto again = loadItems();
        co_await std::move(again);
    }
}

// Opens the payment named by the inputs, once. An id takes precedence over a code. The loaded rows
// are searched first, and the service is asked only when the payment isn't among them, for
// instance because the filter leaves it out.
QCoro::Task<> CaixaRecebimentosTab::handleInitialOpen() {
    QPointer<CaixaRecebimentosTab> self(this);
    if (d->state.initialOpenHandled) {
        co_return;
    }
    const qint64 id = d->inputs.paymentId.value_or(0);
    const QString code = d->inputs.authCode.value_or(QString()).trimmed();
    if (id <= 0 && code.isEmpty()) {
        co_return;
    }
    const qint64 tenant = d->inputs.pixTenant.value_or(0);
    // A tenant of 0 skips the comparison. Otherwise the cache must be loaded before its tenant
    // code is compared; a mismatch uses up the request with a message and opens nothing.
    if (tenant > 0) {
        auto loading = PixTxidCache::ensureLoaded();
        co_await std::move(loading);
        if (!self) {
            co_return;
        }
        if (!caixaPixTenantMatches(tenant, PixTxidCache::tenantCode())) {
            d->state.initialOpenHandled = true;
            if (d->inputs.onConsumed) {
                d->inputs.onConsumed();
            }
            snack(RecebTexts::foreignPix(tenant));
            co_return;
        }
    }
    // Set before the waits below: the dialog may stay open for long, and a load that ends
    // meanwhile must not open the payment a second time.
    d->state.initialOpenHandled = true;
    if (d->inputs.onConsumed) {
        d->inputs.onConsumed();
    }
    const QList<CashReceivable> rows = d->state.items;
    if (id <= 0) {
        // Codes are compared trimmed and in upper case, so "ab12" finds a row with " AB12 ". The
        // wanted code isn't empty here, so a row without a code can't match.
        const QString wanted = code.toUpper();
        for (const CashReceivable &row : rows) {
            if (row.authCode.trimmed().toUpper() == wanted) {
                auto receiving = receive(row);
                co_await std::move(receiving);
                co_return;
            }
        }
        auto receiving = receiveByAuthCode(code);
        co_await std::move(receiving);
        co_return;
    }
    for (const CashReceivable &row : rows) {
        if (caixaReceivableId(row) == id) {
            auto receiving = receive(row);
            co_await std::move(receiving);
            co_return;
        }
    }
    auto receiving = receiveByPaymentId(id);
    co_await std::move(receiving);
}

void CaixaRecebimentosTab::onRowAction(int row, bool receiveIt) {
    if (row < 0 || row >= d->state.items.size()) {
        return;
    }
    // A copy, because the flow started below may still run after a load has replaced the list.
    const CashReceivable item = d->state.items.at(row);
    if (receiveIt) {
        spawn(receive(item));
    } else {
        spawn(openDetalhes(item));
    }
}

// Judges the row as loaded, then goes on with the id alone; the lookup that follows reads the
// payment anew, so the dialog doesn't rest on the row's figures.
QCoro::Task<> CaixaRecebimentosTab::receive(CashReceivable row) {
    if (!row.canReceive) {
        snack(RecebTexts::kNotReceivable);
        co_return;
    }
    const qint64 id = caixaReceivableId(row);
    if (id <= 0) {
        snack(RecebTexts::kInvalid);
        co_return;
    }
    auto receiving = receiveByPaymentId(id);
    co_await std::move(receiving);
}

// Looks the payment up and passes it to the dialog flow. An exception from either step is kept and
// shown after the try block with the same prefix; if the tab is gone, nothing is shown.
QCoro::Task<> CaixaRecebimentosTab::receiveByPaymentId(qint64 id) {
    QPointer<CaixaRecebimentosTab> self(this);
    std::exception_ptr failure;
    try {
        SalesLocalDataSource source = ordersLocalDataSourceProvider(*d->scope);
        auto looking = source.lookupPaymentById(id);
        CaixaPaymentLookup lookup = co_await std::move(looking);
        if (!self) {
            co_return;
        }
        auto opening = openReceiveDialog(std::move(lookup));
        co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) {
        snack(RecebTexts::kNotFoundPrefix + userFacingError(failure));
    }
}

// Takes the same path as receiveByPaymentId with the code as key, and also ends in
// openReceiveDialog.
QCoro::Task<> CaixaRecebimentosTab::receiveByAuthCode(QString code) {
    QPointer<CaixaRecebimentosTab> self(this);
    std::exception_ptr failure;
    try {
        SalesLocalDataSource source = ordersLocalDataSourceProvider(*d->scope);
        auto looking = source.lookupPaymentByAuthCode(code);
        CaixaPaymentLookup lookup = co_await std::move(looking);
        if (!self) {
            co_return;
        }
        auto opening = openReceiveDialog(std::move(lookup));
        co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) {
        snack(RecebTexts::kNotFoundPrefix + userFacingError(failure));
    }
}

// Passes a looked-up payment to confirmCaixaLookup, then reloads the host and after it this list.
// Both happen for an unverified result as well as for a confirmed one; other results start no
// reload.
QCoro::Task<> CaixaRecebimentosTab::openReceiveDialog(CaixaPaymentLookup lookup) {
    QPointer<CaixaRecebimentosTab> self(this);
    if (!d->inputs.caixaActive) {
        snack(RecebTexts::kInactive);
        co_return;
    }
    CaixaConfirmFlow flow;
    // Code and id are read before lookup is moved into confirmCaixaLookup below. An id that yields
    // no integer becomes 0.
    flow.code = lookup.authCode;
    flow.receivableId = truncatedInteger(lookup.paymentId).value_or(0);
    flow.hasOpenSession = d->inputs.sessionOpen;
    bool sending = false;
    // The flag lives in this coroutine's frame, which exists while confirmCaixaLookup is awaited,
    // so the reference holds for that time. The tab itself can go earlier, hence the separate test
    // of self.
    flow.onSending = [self, &sending] {
        sending = true;
        if (self) {
            self->setBusy(true);
        }
    };
    SalesLocalDataSource source = ordersLocalDataSourceProvider(*d->scope);
    auto confirming = confirmCaixaLookup(this, *d->scope, source, std::move(lookup), std::move(flow));
    const CaixaPaymentByCodeResult result = co_await std::move(confirming);
    if (self && (result == CaixaPaymentByCodeResult::confirmed || result == CaixaPaymentByCodeResult::unverified)) {
        if (d->inputs.reload) {
            auto reloading = d->inputs.reload();
            co_await std::move(reloading);
        }
        // The tab may have been destroyed during the host's reload, so self is tested again.
        if (self) {
            auto loading = loadItems();
            co_await std::move(loading);
        }
    }
    if (self && sending) {
        // Takes back only the busy mark that onSending set. When the dialog was opened from within
        // a load, loadInFlight is still true and the tab stays busy until runLoad ends; with no
        // load running, the mark goes.
        setBusy(d->state.loadInFlight);
    }
}

// Shows one receivable's details and reloads the list once the dialog has finished, whether or not
// something changed.
QCoro::Task<> CaixaRecebimentosTab::openDetalhes(CashReceivable row) {
    QPointer<CaixaRecebimentosTab> self(this);
    const qint64 id = caixaReceivableId(row);
    const QString saleNumber = row.saleNumber.trimmed();
    if (id <= 0 || saleNumber.isEmpty()) {
        snack(RecebTexts::kInvalidForDetails);
        co_return;
    }
    CaixaRecebimentoDetalhesArgs args;
    args.paymentId = id;
    args.saleNumber = saleNumber;
    args.canEstornar = permissionServiceProvider(*d->scope).has(u"caixa.estornar"_s);
    // Read once, when the dialog is opened; a later change of inputs doesn't reach these
    // arguments.
    args.caixaAberto = d->inputs.sessionOpen;
    // Starts the reloads without waiting for them, as a plain callback can't await. It goes
    // through self because the tab may be gone when it is called.
    args.onChanged = [self] {
        if (!self) {
            return;
        }
        spawn(self->loadItems());
        if (self->d->inputs.reload) {
            spawn(self->d->inputs.reload());
        }
    };
    auto showing = showCaixaRecebimentoDetalhesDialog(this, *d->scope, ordersLocalDataSourceProvider(*d->scope),
                                                      std::move(args));
    co_await std::move(showing);
    if (self) {
        auto loading = loadItems();
        co_await std::move(loading);
    }
}

QCoro::Task<> CaixaRecebimentosTab::pickDate(bool isStart) {
    QPointer<CaixaRecebimentosTab> self(this);
    if (d->state.busy) {
        co_return;
    }
    const std::optional<QDate> current = isStart ? d->state.range.start : d->state.range.end;
    // The qualified name is needed, since pickDate alone means this method inside the class. With
    // no date set, the picker starts at today.
    auto picking = qv::pickDate(this, current.value_or(QDate::currentDate()));
    const std::optional<QDate> picked = co_await std::move(picking);
    // A picker closed without a date changes neither the range nor the list.
    if (!self || !picked) {
        co_return;
    }
    d->state.range = caixaRecebimentosPick(d->state.range, isStart, *picked);
    render();
    auto loading = loadItems();
    co_await std::move(loading);
}

}  // namespace qv
