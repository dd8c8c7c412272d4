/*
 * Builds the stock audit tab as a three-page stack (loading, error, body) and keeps it in step
 * with one InventoryAuditController. The controller holds the rows, summary and period; the tab
 * holds the search text, the kind and the sort order. A change of period or a refresh goes through
 * the controller, whose changed signal leads back to render(), while a change of search, kind or
 * order only hands new view settings to the list. The wide and compact filter rows both exist from
 * the start and share one search field, which applyForm() moves between them. Because either row
 * may be the hidden one, each setter writes to both.
 */
#include "presentation/features/inventory/view/inventory_audit_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/controller/inventory_audit_controller.h"
#include "presentation/features/inventory/state/inventory_audit_rules.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"
#include "presentation/features/inventory/widgets/inventory_audit_kind_chips.h"
#include "presentation/features/inventory/widgets/inventory_audit_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_movement_history_dialog.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/finance/finance_screen_background.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quarv_status_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using AuditTexts = InventoryAuditTabTexts;
using inventory::AuditMovementKind;
using inventory::AuditSortOrder;

namespace {

// Both values are 0xAARRGGBB with a leading FF, fully opaque; QColor::fromRgba keeps that alpha,
// and the badge derives its translucent shades from it.
constexpr QRgb kAuditTabRed = 0xFFD32F2F;
constexpr QRgb kAuditTabGreen = 0xFF388E3C;

// A pill: the icon, "Label: " muted and the value in the colour, extra bold.
QWidget *auditTabBadge(const QColor &colour, const QuarvIcon &icon, const QString &label, QLabel **value,
                       const QString &objectName) {
    // Colours are read once, while the badge is built. The badge comes back without a parent, so
    // the caller has to put it in a layout, and the label stored through value belongs to the
    // badge and lives only as long as it does.
    const FinancePalette palette = FinancePalette::fromTheme(MaterialsInventorySurface::current());
    auto *badge = new QWidget;
    badge->setObjectName(objectName);
    badge->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names this one widget. Without the object name the background and border would
    // also land on the labels inside, since QLabel is a QWidget too. HexArgb is needed because the
    // plain hex form would drop the alpha.
    badge->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                             .arg(objectName, withOpacity(colour, 0.10).name(QColor::HexArgb),
                                  withOpacity(colour, 0.28).name(QColor::HexArgb)));
    auto *line = new QHBoxLayout(badge);
    line->setContentsMargins(10, 4, 12, 4);
    line->setSpacing(6);
    auto *iconLabel = new QLabel(badge);
    iconLabel->setPixmap(icon.pixmap(16, colour, badge->devicePixelRatioF()));
    line->addWidget(iconLabel);
    // A pill keeps its words on one line: the flow moves a whole pill to the
    // next line instead.
    QLabel *caption = plainTextLabel(label + QStringLiteral(": "), 12, palette.textMuted, badge);
    caption->setWordWrap(false);
    line->addWidget(caption);
    // The value in the badge's colour, darkened in its hue until it reads on the badge's tint.
    const QColor surface = MaterialsInventorySurface::current().surface;
    // This is the opaque result of laying the 10% background over the surface, so its 0.1 has to
    // follow the 0.10 opacity in the style sheet. For the red badge on a white surface, green
    // comes to 0.9 * 255 + 0.1 * 47, about 234, and red to 0.9 * 255 + 0.1 * 211, about 251: a
    // pale pink against which the text colour is chosen.
    const QColor tint = QColor::fromRgbF(0.9 * surface.redF() + 0.1 * colour.redF(),
                                         0.9 * surface.greenF() + 0.1 * colour.greenF(),
                                         0.9 * surface.blueF() + 0.1 * colour.blueF());
    *value = weightedTextLabel(QString(), 13, QFont::ExtraBold, badge, readableTextColor(colour, tint));
    (*value)->setWordWrap(false);
    line->addWidget(*value);
    return badge;
}

// The icon has no visible text, so the tip doubles as the accessible name. Like the badge, the
// button is returned without a parent and is adopted by the layout it is added to.
QToolButton *auditTabIconButton(QuarvGlyph glyph, const QString &tip, const QString &objectName) {
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setIcon(QuarvIcon(glyph).toQIcon(22, MaterialsInventorySurface::current().primary));
    button->setIconSize(QSize(22, 22));
    return button;
}

FormDropdownField *auditTabSortField(const QString &label) {
    auto *field = new FormDropdownField(label);
    // Options are added in the order of kAuditSortOrders and the first one starts selected. The
    // array must not be empty, because first() needs an element, and its first entry should agree
    // with the initial m_order for the field to show the order in use.
    QStringList labels;
    for (const AuditSortOrder order : inventory::kAuditSortOrders) {
        labels.append(inventory::auditSortLabel(order));
    }
    field->setOptions(labels, labels.first());
    field->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return field;
}

// The dropdown reports a label, not an order, so the order is found by comparing labels. Two
// orders with the same label would both resolve to the earlier one; a label that matches none
// gives nullopt.
std::optional<AuditSortOrder> auditTabSortFor(const QString &label) {
    for (const AuditSortOrder order : inventory::kAuditSortOrders) {
        if (inventory::auditSortLabel(order) == label) {
            return order;
        }
    }
    return std::nullopt;
}

}  // namespace

// Builds the whole widget tree first, then connects the signals, then applies a form. That order
// matters: applyForm() ends in render(), which writes to the badges, both filter rows and the
// list, so all of them must exist by then.
InventoryAuditTab::InventoryAuditTab(SalesLocalDataSource dataSource, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inventoryAuditTab"));
    m_controller = new InventoryAuditController(std::move(dataSource), this);
    const AppColors colors = MaterialsInventorySurface::current();
    const FinancePalette palette = FinancePalette::fromTheme(colors);

    // The order of the addWidget calls is a contract: loading is index 0, error 1 and body 2.
    // render() selects pages by these numbers, and shownState() and errorText() read them back.
    m_pages = new QStackedWidget;

    // Loading with no rows yet.
    m_pages->addWidget(new QuarvStatusPage(QuarvStatusPage::State::loading, {.busy = QuarvStatusBusy::ring}, m_pages));

    // A failed read with no rows.
    auto *failure = new QuarvStatusPage(QuarvStatusPage::State::error,
                                        {.messageObjectName = QStringLiteral("inventoryAuditError"),
                                         .retryObjectName = QStringLiteral("inventoryAuditRetry"),
                                         .retryLabel = AuditTexts::kRetry,
                                         .retryIcon = QuarvIcon(QuarvGlyph::refresh).toQIcon(18, colors.primary),
                                         .messageColor = palette.text,
                                         .buttonsAutoDefault = false},
                                        m_pages);
    m_errorLabel = failure->messageLabel();
    m_retry = failure->retryButton();
    connect(failure, &QuarvStatusPage::retryRequested, this, [this] { spawn(m_controller->load()); });
    m_pages->addWidget(failure);

    // The body.
    m_body = new QWidget(m_pages);
    m_bodyColumn = new QVBoxLayout(m_body);
    m_bodyColumn->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_bodyColumn->setSpacing(10);

    // Explanation panel: title and text, the two badges.
    auto *explanation = new QWidget;
    m_explanationColumn = new QVBoxLayout(explanation);
    m_explanationColumn->setContentsMargins(0, 0, 0, 0);
    m_explanationColumn->setSpacing(8);
    m_explanationTexts = new QWidget(explanation);
    auto *textColumn = new QVBoxLayout(m_explanationTexts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(4);
    textColumn->addWidget(weightedTextLabel(AuditTexts::kTitle, 15, QFont::Bold, m_explanationTexts, palette.text));
    m_explanation = plainTextLabel(AuditTexts::kExplanationWide, 12, palette.textMuted, m_explanationTexts);
    m_explanation->setWordWrap(true);
    textColumn->addWidget(m_explanation);
    m_badges = new QWidget(explanation);
    auto *badgeFlow = new QuarvFlowLayout(8, m_badges);
    badgeFlow->setContentsMargins(0, 0, 0, 0);
    badgeFlow->addWidget(auditTabBadge(QColor::fromRgba(kAuditTabRed), QuarvGlyph::warning, AuditTexts::kNegatives,
                                       &m_negatives, QStringLiteral("inventoryAuditNegatives")));
    badgeFlow->addWidget(auditTabBadge(QColor::fromRgba(kAuditTabGreen), QuarvGlyph::checkCircle,
                                       AuditTexts::kLastAdjustment, &m_lastAdjustment,
                                       QStringLiteral("inventoryAuditLastAdjustment")));
    m_bodyColumn->addWidget(new FinanceDarkPanel({.child = explanation, .padding = QMargins(14, 12, 14, 12)}));

    // Created without a place in any layout; applyForm() puts it into the row of the form in use.
    m_search = new FormTextField(FormTextField::Config{.label = AuditTexts::kSearch, .icon = QuarvGlyph::search});
    m_search->setObjectName(QStringLiteral("inventoryAuditSearch"));
    m_search->lineEdit()->setClearButtonEnabled(true);
    buildFilters();
    // Both filter rows sit in the column permanently, and applyForm() shows one and hides the
    // other.
    m_bodyColumn->addWidget(m_wideFilters);
    m_bodyColumn->addWidget(m_compactFilters);

    m_list = new InventoryAuditListPanel;
    m_bodyColumn->addWidget(m_list, 1);
    m_pages->addWidget(m_body);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *surface = new QStackedWidget;
    surface->addWidget(m_pages);
    root->addWidget(new FinanceScreenBackground(MaterialsInventorySurface::envolverFundo(surface, colors)), 1);

    // Each change the controller announces redraws the tab from its full state, whereas typing in
    // the search field only re-filters the list and starts no read.
    connect(m_controller, &NotifierBase::changed, this, [this] { render(); });
    connect(m_search, &FormTextField::textChanged, this, [this] { refreshList(); });
    connect(m_list, &InventoryAuditListPanel::rowTapped, this,
            [this](const inventory::AuditItem &item) { spawn(openHistory(item)); });

    // m_formSet is still false here, so this call does its work even when the width gives the wide
    // form, which equals the initial value of m_compact.
    applyForm(inventory::inventoryIsCompact(width()));
    render();
    // The first read runs once the tab is set up, not inside its setup.
    QTimer::singleShot(0, this, [this] { spawn(m_controller->load()); });
}

InventoryAuditTab::~InventoryAuditTab() = default;

// Creates the controls of both forms and wires each pair to the same handlers, so an action
// behaves alike in either. The two rows have no parent until the constructor adds them to the body
// column.
void InventoryAuditTab::buildFilters() {
    const auto reload = [this] { spawn(m_controller->load()); };
    const auto pick = [this] { spawn(pickPeriod()); };
    const auto clear = [this] { clearPeriod(); };
    const auto chose = [this](AuditMovementKind kind) { setKind(kind); };
    const auto sorted = [this](const QString &label) {
        // A label that matches no order is ignored and the current sort stays.
        if (const std::optional<AuditSortOrder> order = auditTabSortFor(label)) {
            setSortOrder(*order);
        }
    };
    const QColor primary = MaterialsInventorySurface::current().primary;

    // Wide: search, order, period, clear, refresh on one wrapping line; the chips below.
    m_wideFilters = new QWidget;
    auto *wideColumn = new QVBoxLayout(m_wideFilters);
    wideColumn->setContentsMargins(0, 0, 0, 0);
    wideColumn->setSpacing(8);
    // This line must stay the first item of the wide column: applyForm() finds it with itemAt(0)
    // and casts its layout to QuarvFlowLayout.
    auto *wideLine = new QWidget(m_wideFilters);
    auto *flow = new QuarvFlowLayout(8, wideLine);
    flow->setContentsMargins(0, 0, 0, 0);
    m_wideSort = auditTabSortField(AuditTexts::kSortWide);
    // Created without text; render() fills in the period label.
    m_widePeriod = new QPushButton;
    m_widePeriod->setObjectName(QStringLiteral("inventoryAuditPeriod"));
    m_widePeriod->setAutoDefault(false);
    m_widePeriod->setIcon(QuarvIcon(QuarvGlyph::history).toQIcon(18, primary));
    m_wideClear = new QPushButton(AuditTexts::kClearPeriod);
    m_wideClear->setObjectName(QStringLiteral("inventoryAuditClearPeriod"));
    m_wideClear->setAutoDefault(false);
    m_wideClear->setFlat(true);
    m_wideClear->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(16, primary));
    m_wideRefresh =
        auditTabIconButton(QuarvGlyph::refresh, AuditTexts::kRefreshWide, QStringLiteral("inventoryAuditRefresh"));
    flow->addWidget(m_wideSort);
    flow->addWidget(m_widePeriod);
    flow->addWidget(m_wideClear);
    flow->addWidget(m_wideRefresh);
    wideColumn->addWidget(wideLine);
    m_wideChips = new InventoryAuditKindChips(InventoryAuditKindChips::Form::wrapping, m_wideFilters);
    wideColumn->addWidget(m_wideChips);

    // Compact: search with period and refresh; the chips scrolling; the order; the period line.
    m_compactFilters = new QWidget;
    auto *compactColumn = new QVBoxLayout(m_compactFilters);
    compactColumn->setContentsMargins(0, 0, 0, 0);
    compactColumn->setSpacing(8);
    // Holds only the two icon buttons for now. applyForm() inserts the search field in front of
    // them and relies on this layout being a QHBoxLayout.
    m_compactSearchRow = new QWidget(m_compactFilters);
    auto *searchRow = new QHBoxLayout(m_compactSearchRow);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->setSpacing(4);
    m_compactPeriod =
        auditTabIconButton(QuarvGlyph::history, AuditTexts::kPeriod, QStringLiteral("inventoryAuditPeriod"));
    m_compactRefresh =
        auditTabIconButton(QuarvGlyph::refresh, AuditTexts::kRefresh, QStringLiteral("inventoryAuditRefresh"));
    searchRow->addWidget(m_compactPeriod);
    searchRow->addWidget(m_compactRefresh);
    compactColumn->addWidget(m_compactSearchRow);
    m_compactChips = new InventoryAuditKindChips(InventoryAuditKindChips::Form::scrollingRow, m_compactFilters);
    compactColumn->addWidget(m_compactChips);
    m_compactSort = auditTabSortField(AuditTexts::kSortCompact);
    compactColumn->addWidget(m_compactSort);
    // The compact period control is only an icon, so the chosen period is spelled out here.
    // render() hides text and clear button together by hiding this one widget.
    m_compactPeriodLine = new QWidget(m_compactFilters);
    auto *periodLine = new QHBoxLayout(m_compactPeriodLine);
    periodLine->setContentsMargins(0, 0, 0, 0);
    m_compactPeriodText =
        plainTextLabel(QString(), 12, FinancePalette::fromTheme(MaterialsInventorySurface::current()).textMuted,
                       m_compactPeriodLine);
    m_compactPeriodText->setObjectName(QStringLiteral("inventoryAuditPeriodText"));
    m_compactClear = new QPushButton(AuditTexts::kClearPeriod, m_compactPeriodLine);
    m_compactClear->setObjectName(QStringLiteral("inventoryAuditClearPeriod"));
    m_compactClear->setAutoDefault(false);
    m_compactClear->setFlat(true);
    periodLine->addWidget(m_compactPeriodText, 1);
    periodLine->addWidget(m_compactClear);
    compactColumn->addWidget(m_compactPeriodLine);

    for (QAbstractButton *button : {static_cast<QAbstractButton *>(m_wideRefresh), static_cast<QAbstractButton *>(
                                                                                          m_compactRefresh)}) {
        connect(button, &QAbstractButton::clicked, this, reload);
    }
    connect(m_widePeriod, &QPushButton::clicked, this, pick);
    connect(m_compactPeriod, &QToolButton::clicked, this, pick);
    connect(m_wideClear, &QPushButton::clicked, this, clear);
    connect(m_compactClear, &QPushButton::clicked, this, clear);
    connect(m_wideChips, &InventoryAuditKindChips::kindChosen, this, chose);
    connect(m_compactChips, &InventoryAuditKindChips::kindChosen, this, chose);
    connect(m_wideSort, &FormDropdownField::chosen, this, sorted);
    connect(m_compactSort, &FormDropdownField::chosen, this, sorted);
}

// The form follows the tab's own width, not the window's. This runs for every step of a resize,
// and applyForm() returns early unless the form really changes.
void InventoryAuditTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    applyForm(inventory::inventoryIsCompact(event->size().width()));
}

// Switches between the two forms by moving existing widgets rather than rebuilding them, so the
// search text and the other values survive a change of width.
void InventoryAuditTab::applyForm(bool compact) {
    if (m_formSet && compact == m_compact) {
        return;
    }
    m_formSet = true;
    m_compact = compact;
    // The search field moves to the form's line: first in either.
    m_search->setParent(nullptr);
    // Detaching the search field has already removed it from its former row, so it can't end up in
    // two layouts.
    if (compact) {
        static_cast<QHBoxLayout *>(m_compactSearchRow->layout())->insertWidget(0, m_search, 1);
    } else {
        // Depends on the wide line being the first item of the column, as buildFilters() adds it.
        auto *line = m_wideFilters->layout()->itemAt(0)->widget();
        auto *flow = static_cast<QuarvFlowLayout *>(line->layout());
        // The flow layout appends; take its items out and put them back behind the search.
        QList<QWidget *> rest;
        // takeAt() hands over the layout item but not its widget, so the widget is kept in rest
        // and only the item is deleted. The buttons remain children of the line throughout. Sort,
        // period, clear and refresh thus return in their old order behind the search field.
        while (QLayoutItem *item = flow->takeAt(0)) {
            if (item->widget()) {
                rest.append(item->widget());
            }
            delete item;
        }
        m_search->setParent(line);
        m_search->setMinimumWidth(260);
        flow->addWidget(m_search);
        for (QWidget *w : rest) {
            flow->addWidget(w);
        }
    }
    // setParent() hides a widget, so without this call the search field could stay invisible after
    // a move.
    m_search->show();
    m_wideFilters->setVisible(!compact);
    m_compactFilters->setVisible(compact);
    m_explanation->setText(compact ? AuditTexts::kExplanationCompact : AuditTexts::kExplanationWide);
    // Compact: texts above, badges below; wide: texts left, badges right.
    auto *column = m_explanationColumn;
    while (QLayoutItem *old = column->takeAt(0)) {
        delete old;  // a nested line goes with its items; the widgets stay
    }
    if (compact) {
        column->addWidget(m_explanationTexts);
        column->addWidget(m_badges);
    } else {
        // The nested layout is made anew on each switch to wide, since emptying the column deletes
        // the previous one.
        auto *line = new QHBoxLayout;
        line->setSpacing(12);
        line->addWidget(m_explanationTexts, 1);
        line->addWidget(m_badges, 0, Qt::AlignVCenter);
        m_badges->setMaximumWidth(360);
        column->addLayout(line);
    }
    if (compact) {
        // Lifts the cap of 360 set by the wide form; otherwise the badges would stay narrow after
        // going from wide to compact.
        m_badges->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    render();
}

QString InventoryAuditTab::searchText() const { return m_search->text(); }

void InventoryAuditTab::setSearchText(const QString &text) { m_search->setText(text); }

// Both chip rows are updated, including the hidden one, so the choice is still marked after the
// form changes.
void InventoryAuditTab::setKind(AuditMovementKind kind) {
    m_kind = kind;
    m_wideChips->setCurrent(kind);
    m_compactChips->setCurrent(kind);
    refreshList();
}

void InventoryAuditTab::setSortOrder(AuditSortOrder order) {
    m_order = order;
    const QString label = inventory::auditSortLabel(order);
    // Keeps the dropdowns of both forms on the same order. After a choice in the wide one, the
    // compact one is given the new label here, and a field that already shows it is left alone.
    for (FormDropdownField *field : {m_wideSort, m_compactSort}) {
        if (field->current() != label) {
            field->setOptions(field->options(), label);
        }
    }
    refreshList();
}

// Opens the picker on the current period, or on today with no end date when none is set. Since
// start and end are both dereferenced, isSet() has to mean that both are present.
QCoro::Task<> InventoryAuditTab::pickPeriod() {
    const QDate today = QDate::currentDate();
    const inventory::AuditPeriod current = m_controller->period();
    const QDate initialStart = current.isSet() ? current.start->date() : today;
    const QDate initialEnd = current.isSet() ? current.end->date() : QDate();
    auto picking = pickDateRange(this, initialStart, initialEnd, inventory::auditPickerFirstDay(today),
                                 inventory::auditPickerLastDay(today));
    // There are two levels of optional: the outer one is empty when the tab was destroyed during
    // the wait, the inner one when the user cancelled. The outer has to be tested first, and no
    // member may be touched when it is empty.
    const std::optional<std::optional<PickedDateRange>> picked = co_await guarded(this, std::move(picking));
    if (!picked || !*picked) {
        co_return;  // the tab is gone, or the picker was cancelled
    }
    auto loading = m_controller->setPeriod(inventory::auditPeriodOfDays((*picked)->start, (*picked)->end));
    // Nothing after this await uses the tab, so it isn't wrapped in guarded().
    co_await std::move(loading);
}

// A default period has neither bound, so once it is in the state render() hides the clear
// controls.
void InventoryAuditTab::clearPeriod() { spawn(m_controller->setPeriod({})); }

QString InventoryAuditTab::periodLabel() const {
    return inventory::auditPeriodLabel(m_controller->period(), inventory::kAuditTabOpenPeriod);
}

// The item is taken by value because the coroutine outlives the rowTapped signal that passed it by
// reference; it is still needed after the movements have been read.
QCoro::Task<> InventoryAuditTab::openHistory(inventory::AuditItem item) {
    // Remembered before the wait, so the history is labelled with the period in force when its
    // read began, even if the user picks another one meanwhile.
    const inventory::AuditPeriod period = m_controller->period();
    auto reading = m_controller->fetchMovements(item);
    const std::optional<std::optional<QList<inventory::AuditMovement>>> movements =
        co_await guarded(this, std::move(reading));
    if (!movements) {
        co_return;  // the tab is gone
    }
    // With the tab still there, an empty inner value means that the read failed. An empty list of
    // movements is not a failure and still opens the history.
    if (!*movements) {
        QuarvFeedback::showInfoSnack(this, AuditTexts::kMovementsFailed);
        co_return;
    }
    InventoryMovementHistoryInput input;
    input.item = std::move(item);
    input.movements = std::move(**movements);
    input.period = period;
    // The callback may run when the tab no longer exists, so it holds a QPointer and not this.
    // m_history is a QPointer as well and turns null by itself when the view is destroyed.
    const QPointer<InventoryAuditTab> self(this);
    auto showing = showInventoryMovementHistory(this, std::move(input), [self](InventoryMovementHistoryView *view) {
        if (self) {
            self->m_history = view;
        }
    });
    co_await std::move(showing);
}

// Passes all three settings every time, so the list never works with a mix of old and new ones. No
// read is started.
void InventoryAuditTab::refreshList() { m_list->setView(m_search->text(), m_kind, m_order); }

// Copies the controller's state to the widgets. It can be called at any time after construction,
// and updates the controls of both forms whichever is visible.
void InventoryAuditTab::render() {
    const InventoryAuditState &state = m_controller->state();
    // render() also runs for changes that leave the rows alone, such as a new form. The comparison
    // with the rows last handed over spares the list a needless reset.
    if (state.items != m_shownItems) {
        m_shownItems = state.items;
        m_list->setItems(state.items);
    }
    refreshList();
    // Rows win over everything: with 12 rows loaded, a reload or a failed read leaves the body on
    // screen. Without rows, loading comes before error, so a retry shows the ring again. No rows,
    // no loading and no error means an empty result, which also belongs to the body.
    if (state.items.isEmpty() && state.loading) {
        m_pages->setCurrentIndex(0);
    } else if (state.items.isEmpty() && state.error) {
        m_errorLabel->setText(*state.error);
        m_pages->setCurrentIndex(1);
    } else {
        m_pages->setCurrentIndex(2);
    }
    m_negatives->setText(QString::number(state.summary.negativeCount));
    // The day comes first, so 5 March 2024 reads 05/03/2024; without any adjustment the fixed text
    // is shown.
    m_lastAdjustment->setText(state.summary.lastAdjustment
                                  ? state.summary.lastAdjustment->toString(QStringLiteral("dd/MM/yyyy"))
                                  : AuditTexts::kNoRecord);
    // One bound is enough to offer clearing, so a half-open period can be removed too.
    const bool periodSet = state.period.start || state.period.end;
    const QString label = periodLabel();
    m_widePeriod->setText(label);
    m_wideClear->setVisible(periodSet);
    m_compactPeriodText->setText(label);
    m_compactPeriodLine->setVisible(periodSet);
}

InventoryMovementHistoryView *InventoryAuditTab::openHistoryView() const { return m_history.data(); }

// Translates the page index back into a name and must follow the order in which the constructor
// adds the pages.
QString InventoryAuditTab::shownState() const {
    switch (m_pages->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("error");
    default:
        return QStringLiteral("body");
    }
}

// The label keeps its last message after the page has changed, so the text only counts while the
// error page is current.
QString InventoryAuditTab::errorText() const { return m_pages->currentIndex() == 1 ? m_errorLabel->text() : QString(); }

QString InventoryAuditTab::negativesValue() const { return m_negatives->text(); }

QString InventoryAuditTab::lastAdjustmentValue() const { return m_lastAdjustment->text(); }

bool InventoryAuditTab::showsClearPeriod() const {
    // isHidden() looks at the widget's own flag, as set by render(). isVisible() would also be
    // false whenever the tab or another ancestor is not on screen.
    return m_compact ? !m_compactPeriodLine->isHidden() : !m_wideClear->isHidden();
}

InventoryAuditKindChips *InventoryAuditTab::chips() const { return m_compact ? m_compactChips : m_wideChips; }

FormDropdownField *InventoryAuditTab::sortField() const { return m_compact ? m_compactSort : m_wideSort; }

// Both period controls share one object name, so a lookup by name could return the hidden one;
// this picks by form. The cast is required because QToolButton and QPushButton pointers have no
// common type for the conditional operator.
QWidget *InventoryAuditTab::periodControl() const {
    return m_compact ? static_cast<QWidget *>(m_compactPeriod) : m_widePeriod;
}

QWidget *InventoryAuditTab::refreshControl() const {
    return m_compact ? static_cast<QWidget *>(m_compactRefresh) : m_wideRefresh;
}

QWidget *InventoryAuditTab::clearPeriodControl() const {
    return m_compact ? static_cast<QWidget *>(m_compactClear) : m_wideClear;
}

}  // namespace qv
