/*
 * Shows one material's stock movements in a dialog or bottom sheet, with summary figures, filters
 * and a hand-painted list. The view keeps the full list of movements it was given and, on each
 * change of kind or period, works out the positions that pass the filter. Those positions feed the
 * sums by kind, the heading count and the list model, and the delegate paints each row from the
 * movement the model looks up. The opening function picks the compact or wide form before it
 * builds the view, since the constructor lays everything out from that flag.
 */
#include "presentation/features/inventory/widgets/inventory_movement_history_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"
#include "presentation/features/inventory/widgets/inventory_audit_kind_chips.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace movement_texts = movement_history_texts;
using inventory::AuditMovement;
using inventory::AuditMovementKind;

namespace {

// Colours of the difference figure: green when the difference counts as zero, red otherwise. The
// other figures take the colour of their kind or the plain text colour.
constexpr QRgb kMovementGreen = 0xFF388E3C;
constexpr QRgb kMovementRed = 0xFFD32F2F;

struct MovementMetricSpec {
    QString label;
    QuarvIcon icon;
    std::optional<AuditMovementKind> kind;  // a sum by kind, else a figure of the row
};

// Built once, on the first call. The order must match the Metric enum, because refresh() and the
// metric getters use the enum values as positions here and in the label arrays. An entry without a
// kind is told apart in refresh() by its position.
const std::array<MovementMetricSpec, InventoryMovementHistoryView::kMetricCount> &movementMetricSpecs() {
    static const std::array<MovementMetricSpec, InventoryMovementHistoryView::kMetricCount> specs{{
        {QStringLiteral("Compras (pedido)"), auditKindIcon(AuditMovementKind::compra), AuditMovementKind::compra},
        {QStringLiteral("Vendas (pedido)"), auditKindIcon(AuditMovementKind::venda), AuditMovementKind::venda},
        {QStringLiteral("Ajuste (+)"), auditKindIcon(AuditMovementKind::ajusteEntrada),
         AuditMovementKind::ajusteEntrada},
        {QStringLiteral("Ajuste (-)"), auditKindIcon(AuditMovementKind::ajusteSaida), AuditMovementKind::ajusteSaida},
        {QStringLiteral("Outros"), auditKindIcon(AuditMovementKind::outro), AuditMovementKind::outro},
        {QStringLiteral("Estoque atual"), QuarvGlyph::inventory, std::nullopt},
        {QStringLiteral("Saldo calculado"), QuarvGlyph::insertChart, std::nullopt},
        {QStringLiteral("Diferença"), QuarvGlyph::swapHoriz, std::nullopt},
    }};
    return specs;
}

// A plain line frame is drawn in the palette's WindowText colour, so the border colour goes there.
// It is read once, when the divider is made.
QFrame *movementDivider(QWidget *parent) {
    auto *divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::WindowText, MaterialsInventorySurface::borda(MaterialsInventorySurface::current()));
    divider->setPalette(pal);
    return divider;
}

}  // namespace

// ---- model ----

int InventoryMovementListModel::rowCount(const QModelIndex &parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant InventoryMovementListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    // The delegate paints rows by itself, so this text serves accessibility and whatever else asks
    // the model for a row's text.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return titleOf(movementAt(index.row()));
    }
    return {};
}

void InventoryMovementListModel::setMovements(QList<AuditMovement> movements) {
    beginResetModel();
    m_movements = std::move(movements);
    // The rows are positions into the old list and would point at the wrong movements, or past the
    // end, in the new one. The model therefore stays empty until setRows() is called.
    m_rows.clear();
    endResetModel();
}

// Each value must be a valid position in m_movements, as movementAt() looks it up without a check
// of its own. With rows 0 and 3, list row 1 shows the fourth movement.
void InventoryMovementListModel::setRows(QList<int> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString InventoryMovementListModel::titleOf(const AuditMovement &m) {
    return inventory::auditKindLabel(m.kind()) + QStringLiteral(" • ") + m.origemLabel() + QStringLiteral(" • ") +
           inventory::formatAuditQuantity(m.quantidade);
}

QString InventoryMovementListModel::subtitleOf(const AuditMovement &m) {
    return m.dateLabel(movement_texts::kDateTimeFormat) + movement_texts::kUser + m.userLabel() + movement_texts::kReference + m.referenceLabel();
}

// ---- delegate ----

InventoryMovementRowDelegate::InventoryMovementRowDelegate(InventoryMovementListModel *model, bool compact,
                                                           QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_compact(compact) {}

// Paints a whole row without the base class: tinted background, separator, round badge, title and
// subtitle. The balance goes at the right edge in the wide form and on a third line in the compact
// one.
void InventoryMovementRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const {
    const int row = index.row();
    // movementAt() needs a row in range, so an index beyond the current rows paints nothing.
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const AuditMovement &m = m_model->movementAt(row);
    const AuditMovementKind kind = m.kind();
    const QColor colour = auditKindQColor(kind);
    const FinancePalette palette = FinancePalette::fromTheme(MaterialsInventorySurface::current());
    const QRect r = option.rect;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The fill stops one pixel short to leave the last line to the separator. In a row 58 high
    // starting at 0, the tint covers 0 to 56 and the line is drawn at 57.
    painter->fillRect(r.adjusted(0, 0, 0, -1), withOpacity(colour, 0.06));
    painter->setPen(MaterialsInventorySurface::borda(MaterialsInventorySurface::current()));
    painter->drawLine(r.bottomLeft(), r.bottomRight());

    // The badge.
    constexpr int badge = 34;
    const QRectF badgeBox(r.left() + 10, r.center().y() - badge / 2.0, badge, badge);
    painter->setPen(Qt::NoPen);
    painter->setBrush(withOpacity(colour, 0.18));
    painter->drawEllipse(badgeBox);
    // Eight pixels off each side of the 34 pixel badge leave an 18 pixel box for the icon.
    auditKindIcon(kind).paint(painter, badgeBox.adjusted(8, 8, -8, -8), colour);

    // For a row starting at x = 0 the badge spans 10 to 44, so the text begins at 56.
    const int textLeft = static_cast<int>(badgeBox.right()) + 12;
    int textRight = r.right() - 10;
    const QString balance = inventory::formatAuditQuantity(m.saldoAposMovimentacao);
    // The balance is measured and drawn first, because its width decides how much room is left for
    // the title and subtitle. It is never shortened; the other two texts give way.
    if (!m_compact) {
        const QFont balanceFont = pixelFont(13, QFont::Bold);
        const QString trailing = movement_texts::kBalance + balance;
        const int width = QFontMetrics(balanceFont).horizontalAdvance(trailing) + 4;
        painter->setFont(balanceFont);
        painter->setPen(palette.text);
        painter->drawText(QRect(textRight - width, r.top(), width, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                          trailing);
        textRight -= width + 12;
    }
    // In a very narrow row the balance can reach past the badge, which would make the width
    // negative; zero is used instead.
    const int width = qMax(0, textRight - textLeft);
    const QFont titleFont = pixelFont(13, QFont::Bold);
    const QFont subFont = pixelFont(12, QFont::Normal);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int subHeight = QFontMetrics(subFont).height();
    const int lines = m_compact ? 2 : 1;
    // Centres the block of texts in the row: the title, a gap of 2 and one or two lines below.
    // With a title 16 high and lines of 14, the block is 32 high in the wide form and starts 16
    // above the centre; in the compact form it is 46 high and starts 23 above.
    int y = r.center().y() - (titleHeight + lines * subHeight + 2) / 2;
    painter->setFont(titleFont);
    painter->setPen(colour);
    painter->drawText(QRect(textLeft, y, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(InventoryMovementListModel::titleOf(m), Qt::ElideRight, width));
    y += titleHeight + 2;
    painter->setFont(subFont);
    painter->setPen(palette.textMuted);
    painter->drawText(QRect(textLeft, y, width, subHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(subFont).elidedText(InventoryMovementListModel::subtitleOf(m), Qt::ElideRight,
                                                       width));
    // Uses the subtitle's font and muted colour, still set on the painter.
    if (m_compact) {
        y += subHeight;
        painter->drawText(QRect(textLeft, y, width, subHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          movement_texts::kBalanceAfter + balance);
    }
    painter->restore();
}

// The height depends on the form alone and not on the row, which is what lets the view turn on
// uniform item sizes.
QSize InventoryMovementRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return {qMax(0, option.rect.width()), rowHeight()};
}

// ---- view ----

InventoryMovementHistoryView::InventoryMovementHistoryView(InventoryMovementHistoryInput input, QWidget *parent)
    : QWidget(parent), m_input(std::move(input)), m_period(m_input.period) {
    setObjectName(QStringLiteral("inventoryMovementHistory"));
    const AppColors colors = MaterialsInventorySurface::current();
    const FinancePalette palette = FinancePalette::fromTheme(colors);
    // Only the wide form draws its own background and rounded border. A QWidget subclass needs
    // WA_StyledBackground to paint a style sheet background, and the selector by object name keeps
    // the border off the child widgets, so the name set above must match it.
    if (!m_input.compact) {
        setAttribute(Qt::WA_StyledBackground, true);
        setStyleSheet(QStringLiteral("QWidget#inventoryMovementHistory { background: %1; border: 1px solid %2;"
                                     " border-radius: 16px; }")
                          .arg(MaterialsInventorySurface::fundo(colors).name(QColor::HexArgb),
                               MaterialsInventorySurface::borda(colors).name(QColor::HexArgb)));
    }

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, m_input.compact ? 4 : 14, 16, 12);
    root->setSpacing(8);

    // Header: the material's name and code, and the close button.
    auto *header = new QHBoxLayout;
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = new QLabel(m_input.item.material, this);
    name->setObjectName(QStringLiteral("inventoryMovementHistoryName"));
    // Names are shown as typed; a name holding markup characters is not read as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setFont(pixelFont(18, QFont::Bold));
    // Room for two lines of the wrapped name. A label does not shorten its text, so anything
    // longer is cut off at this height.
    name->setMaximumHeight(2 * QFontMetrics(name->font()).lineSpacing() + 2);
    setTextColor(name, palette.text);
    names->addWidget(name);
    if (!m_input.item.codigo.isEmpty()) {
        auto *code = plainTextLabel(movement_texts::kCodePrefix + m_input.item.codigo, 12, palette.textMuted, this);
        code->setObjectName(QStringLiteral("inventoryMovementHistoryCode"));
        names->addWidget(code);
    }
    header->addLayout(names, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("inventoryMovementHistoryClose"));
    m_close->setAutoRaise(true);
    m_close->setToolTip(movement_texts::kClose);
    m_close->setAccessibleName(movement_texts::kClose);
    m_close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, palette.text));
    m_close->setIconSize(QSize(22, 22));
    // The signal goes out before the closing is asked for, so directly connected listeners run
    // first.
    connect(m_close, &QToolButton::clicked, this, [this] {
        Q_EMIT closeRequested();
        closeQuarvDialog(this);
    });
    header->addWidget(m_close, 0, Qt::AlignTop);
    root->addLayout(header);
    root->addWidget(movementDivider(this));

    // Summary: eight metrics, three (wide) or two (compact) to a line.
    auto *summary = new QWidget(this);
    summary->setObjectName(QStringLiteral("inventoryMovementSummary"));
    summary->setAttribute(Qt::WA_StyledBackground, true);
    summary->setStyleSheet(QStringLiteral("QWidget#inventoryMovementSummary { background: %1; border-radius: 10px; }")
                               .arg(withOpacity(colors.primary, 0.06).name(QColor::HexArgb)));
    auto *grid = new QGridLayout(summary);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(8);
    const int perLine = m_input.compact ? 2 : 3;
    for (int i = 0; i < kMetricCount; ++i) {
        const MovementMetricSpec &spec = movementMetricSpecs().at(static_cast<std::size_t>(i));
        auto *cell = new QWidget(summary);
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *icon = new QLabel(cell);
        // All eight icons share this name. refresh() finds the right one by searching only inside
        // the cell that holds the metric's label, so icon and label must keep the same parent.
        icon->setObjectName(QStringLiteral("inventoryMovementMetricIcon"));
        icon->setFixedSize(20, 20);
        line->addWidget(icon, 0, Qt::AlignVCenter);
        auto *metricTexts = new QVBoxLayout;
        metricTexts->setSpacing(0);
        m_metricLabels.at(static_cast<std::size_t>(i)) = plainTextLabel(spec.label, 11, palette.textMuted, cell);
        m_metricValues.at(static_cast<std::size_t>(i)) = weightedTextLabel(QString(), 15, QFont::ExtraBold, cell);
        metricTexts->addWidget(m_metricLabels.at(static_cast<std::size_t>(i)));
        metricTexts->addWidget(m_metricValues.at(static_cast<std::size_t>(i)));
        line->addLayout(metricTexts, 1);
        grid->addWidget(cell, i / perLine, i % perLine);
    }
    // Equal stretch gives the columns the same share of the width, whatever the length of their
    // labels.
    for (int c = 0; c < perLine; ++c) {
        grid->setColumnStretch(c, 1);
    }
    root->addWidget(summary);

    auto *explanation = plainTextLabel(movement_texts::kExplanation, 12, palette.textMuted, this);
    explanation->setWordWrap(true);
    root->addWidget(explanation);

    // Chips, the period and "Limpar datas", in one row that scrolls sideways.
    auto *filterRow = new QWidget;
    auto *filters = new QHBoxLayout(filterRow);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(8);
    m_chips = new InventoryAuditKindChips(InventoryAuditKindChips::Form::row, filterRow);
    filters->addWidget(m_chips);
    m_periodButton = new QPushButton(filterRow);
    m_periodButton->setObjectName(QStringLiteral("inventoryMovementPeriod"));
    m_periodButton->setAutoDefault(false);
    m_periodButton->setIcon(QuarvIcon(QuarvGlyph::history).toQIcon(18, colors.primary));
    filters->addWidget(m_periodButton);
    m_clearDates = new QPushButton(movement_texts::kClearDates, filterRow);
    m_clearDates->setObjectName(QStringLiteral("inventoryMovementClearDates"));
    m_clearDates->setAutoDefault(false);
    m_clearDates->setFlat(true);
    filters->addWidget(m_clearDates);
    filters->addStretch(1);
    auto *filterScroll = new QScrollArea(this);
    filterScroll->setFrameShape(QFrame::NoFrame);
    filterScroll->setWidgetResizable(true);
    filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterScroll->setWidget(filterRow);
    // setWidget() turns on the row's background filling, so it has to be turned off after that
    // call; otherwise the row would cover the view's background.
    filterScroll->viewport()->setAutoFillBackground(false);
    filterRow->setAutoFillBackground(false);
    // The height is fixed from the row's own size hint plus 14 pixels, so the area takes no spare
    // height from the list below.
    filterScroll->setFixedHeight(filterRow->sizeHint().height() + 14);
    root->addWidget(filterScroll);

    m_heading = weightedTextLabel(QString(), 14, QFont::Bold, this, palette.text);
    m_heading->setObjectName(QStringLiteral("inventoryMovementHeading"));
    root->addWidget(m_heading);

    // Two pages, the empty message and the list; refresh() picks the one to show.
    m_body = new QStackedWidget(this);
    m_empty = new QLabel(movement_texts::kEmpty, m_body);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    setTextColor(m_empty, palette.textMuted);
    m_body->addWidget(m_empty);
    m_model = new InventoryMovementListModel(this);
    // Handed over once, in the same order as m_input.movements. refresh() filters that list and
    // gives the model positions, so the two lists must stay identical.
    m_model->setMovements(m_input.movements);
    m_delegate = new InventoryMovementRowDelegate(m_model, m_input.compact, this);
    m_view = new QListView(m_body);
    m_view->setObjectName(QStringLiteral("inventoryMovementList"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalScrollBar()->setSingleStep(24);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_body->addWidget(m_view);
    root->addWidget(m_body, 1);

    connect(m_chips, &InventoryAuditKindChips::kindChosen, this, [this](AuditMovementKind kind) { setKind(kind); });
    // The click handler cannot await, so the picker coroutine is started with spawn() and runs on
    // by itself.
    connect(m_periodButton, &QPushButton::clicked, this, [this] { spawn(pickPeriod()); });
    // An empty period has neither start nor end, which opens the history to all dates and hides
    // this button in refresh().
    connect(m_clearDates, &QPushButton::clicked, this, [this] { setPeriod({}); });
    // Comes last because it writes to the metric labels, buttons, heading, model and pages, all of
    // which must exist by now.
    refresh();
}

// Choosing the current kind again does nothing, so no recomputation is counted. The kind is stored
// before the chips are told, so a kindChosen for the same kind arriving in between would stop at
// the check.
void InventoryMovementHistoryView::setKind(AuditMovementKind kind) {
    if (kind == m_kind) {
        return;
    }
    m_kind = kind;
    m_chips->setCurrent(kind);
    refresh();
}

// Like setKind(), skips the work when nothing changes. Both the picker and the clear button come
// through here.
void InventoryMovementHistoryView::setPeriod(inventory::AuditPeriod period) {
    if (period == m_period) {
        return;
    }
    m_period = std::move(period);
    refresh();
}

QCoro::Task<> InventoryMovementHistoryView::pickPeriod() {
    const QDate today = QDate::currentDate();
    // With no period set the picker starts from today and has no end day. Both ends are read when
    // isSet() holds, so this relies on isSet() meaning that both are there.
    const QDate initialStart = m_period.isSet() ? m_period.start->date() : today;
    const QDate initialEnd = m_period.isSet() ? m_period.end->date() : QDate();
    PtBrDateRangePickerOptions options;
    options.start.helpText = movement_texts::kPickerHelp;
    options.end.helpText = movement_texts::kPickerHelp;
    auto picking = pickDateRange(this, initialStart, initialEnd, inventory::auditPickerFirstDay(today),
                                 inventory::auditPickerLastDay(today), options);
    // The outer optional is empty when the view was destroyed during the wait, the inner one when
    // the picker was cancelled. The outer must be tested first, and no member may be touched
    // before that test.
    const std::optional<std::optional<PickedDateRange>> picked = co_await guarded(this, std::move(picking));
    if (!picked || !*picked) {
        co_return;  // the history is gone, or the picker was cancelled
    }
    // Turns the two chosen days into a period and goes through setPeriod(), so picking the same
    // range again leaves everything as it is.
    setPeriod(inventory::auditPeriodOfDays((*picked)->start, (*picked)->end));
}

// The one place where the filter is applied and the widgets are brought up to date. Anything that
// changes m_kind or m_period must call it afterwards, or the figures, heading and list would no
// longer agree.
void InventoryMovementHistoryView::refresh() {
    ++m_recomputations;
    QList<int> rows = inventory::filteredAuditMovements(m_input.movements, m_kind, m_period);
    // The sums cover only the filtered rows, so the first five metrics follow the kind and period
    // chosen. The last three come from the item itself and stay the same whatever the filter.
    const inventory::AuditKindSums sums = inventory::auditSumsByKind(m_input.movements, rows);
    const FinancePalette palette = FinancePalette::fromTheme(MaterialsInventorySurface::current());
    const inventory::AuditItem &item = m_input.item;
    for (int i = 0; i < kMetricCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const MovementMetricSpec &spec = movementMetricSpecs().at(at);
        double value = 0;
        // Left invalid for the current stock and the calculated balance. An invalid colour means
        // the plain text colour below, and metricColour() returns it as it is.
        QColor colour;
        if (spec.kind) {
            value = inventory::auditSumOf(sums, *spec.kind);
            colour = auditKindQColor(*spec.kind);
        } else if (i == estoqueAtual) {
            value = item.estoqueAtual;
        } else if (i == saldoCalculado) {
            value = item.saldoCalculado;
        } else {
            value = item.diferenca;
            colour = QColor::fromRgba(inventory::auditIsNonZero(item.diferenca) ? kMovementRed : kMovementGreen);
        }
        m_metricColours.at(at) = colour;
        m_metricValues.at(at)->setText(inventory::formatAuditQuantity(value));
        setTextColor(m_metricValues.at(at), colour.isValid() ? colour : palette.text);
        // The label's parent is its cell, so the search meets only that cell's icon. The pixmap is
        // drawn again on each refresh in the metric's colour and at the screen's pixel ratio.
        if (auto *icon = m_metricLabels.at(at)->parentWidget()->findChild<QLabel *>(
                QStringLiteral("inventoryMovementMetricIcon"))) {
            icon->setPixmap(spec.icon.pixmap(20, colour.isValid() ? colour : palette.text, devicePixelRatioF()));
        }
    }
    m_heading->setText(movement_texts::kHeadingPrefix + QString::number(rows.size()) + QLatin1Char(')'));
    m_periodButton->setText(inventory::auditPeriodLabel(m_period, inventory::kAuditHistoryOpenPeriod));
    // Either end alone is enough to offer the clearing, unlike the picker, which asks isSet().
    m_clearDates->setVisible(m_period.start || m_period.end);
    // Read before the rows are moved into the model, as the moved list can no longer be relied on.
    // The heading's count above is taken early for the same reason.
    const bool any = !rows.isEmpty();
    m_model->setRows(std::move(rows));
    // The list and the label are different widget classes, so the choice needs a cast to their
    // common base to compile.
    m_body->setCurrentWidget(any ? static_cast<QWidget *>(m_view) : m_empty);
}

// This getter and the two after it use the enum value directly as the array position. They report
// what the last refresh() left on screen.
QString InventoryMovementHistoryView::metricLabel(Metric metric) const {
    return m_metricLabels.at(static_cast<std::size_t>(metric))->text();
}

QString InventoryMovementHistoryView::metricValue(Metric metric) const {
    return m_metricValues.at(static_cast<std::size_t>(metric))->text();
}

QColor InventoryMovementHistoryView::metricColour(Metric metric) const {
    return m_metricColours.at(static_cast<std::size_t>(metric));
}

QString InventoryMovementHistoryView::headingText() const { return m_heading->text(); }

QString InventoryMovementHistoryView::periodButtonText() const { return m_periodButton->text(); }

// Asks whether the button was hidden on purpose rather than whether it is on screen, so the answer
// is right even before the view itself is shown.
bool InventoryMovementHistoryView::showsClearDates() const { return !m_clearDates->isHidden(); }

int InventoryMovementHistoryView::shownCount() const { return m_model->rowCount(); }

// The row counts within the filtered list and must be below shownCount(). The reference points
// into the model's own list.
const AuditMovement &InventoryMovementHistoryView::shownMovement(int row) const { return m_model->movementAt(row); }

QString InventoryMovementHistoryView::emptyText() const {
    return m_body->currentWidget() == m_empty ? m_empty->text() : QString();
}

QCoro::Task<> showInventoryMovementHistory(QWidget *context, InventoryMovementHistoryInput input,
                                           std::function<void(InventoryMovementHistoryView *)> opened) {
    QWidget *window = dialogHost(context, true);
    // Without a host window the sizes are worked out for 1024 by 768.
    const QSize room = window ? window->size() : QSize(1024, 768);
    // Has to be set before the view is built: the constructor reads it for margins, background,
    // columns and row height, and nothing lays the view out again later.
    input.compact = inventory::inventoryIsCompact(room.width());
    auto *view = new InventoryMovementHistoryView(std::move(input));
    if (view->isCompact()) {
        // A QCoro task starts running when it is called, so the sheet is already being shown when
        // the callback gets the view. Awaiting first would delay the callback until after the
        // closing.
        auto showing = showQuarvBottomSheet(context, view);
        if (opened) {
            opened(view);
        }
        co_await std::move(showing);
        co_return;
    }
    // A window of 1000 by 800 gives a box of 940 by 720, with insets of 30 at the sides and 40
    // above and below, which centres it.
    const QSize box(qRound(room.width() * 0.94), qRound(room.height() * 0.90));
    view->setFixedSize(box);
    QuarvRouteOptions options;
    options.barrierDismissible = true;
    const int sideInset = qMax(0, (room.width() - box.width()) / 2);
    const int topInset = qMax(0, (room.height() - box.height()) / 2);
    options.insets = QMargins(sideInset, topInset, sideInset, topInset);
    // Same order as for the sheet: start showing, hand the view to the callback, then wait for the
    // closing.
    auto showing = showQuarvDialogRoute(context, view, options);
    if (opened) {
        opened(view);
    }
    co_await std::move(showing);
}

}  // namespace qv
