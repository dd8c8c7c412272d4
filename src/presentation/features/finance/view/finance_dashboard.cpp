/*
 * Shows today's finances: two summary cards, the fiscal report button and a two-page pager with
 * the composition of expenses and of revenues, plus a dialog of revenue by month. A load marks
 * m_state as loading, renders, awaits the figures, folds them into m_state and renders again; the
 * cards and pages are built anew from that state, not updated in place. The page is known in two
 * places: the pager holds the moving position, and m_selectedPage holds the settled page that the
 * selector and dots show. goToPage moves the pager, which reports back through pageSettled once
 * its animation ends. A move asked for during a load waits in m_pendingPage until renderPanels has
 * built the pages.
 */
#include "presentation/features/finance/view/finance_dashboard.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/http/http_request.h"
#include "core/logging/logger.h"
#include "core/utils/money_cents.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/readable_color.h"
#include "domain/entities/finance_client_entry.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/finance/controller/finance_hoje_loader.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/finance/finance_screen_background.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace qv {

// The KPI cards side by side: 10 apart and top-aligned below 720 px, 12
// apart from there.
class FinanceKpiRow : public QWidget {
public:
    explicit FinanceKpiRow(QWidget *parent) : QWidget(parent) {
        setObjectName(u"financeHojeKpiRow"_s);
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(financeKpiRowSpacing(width()));
    }
    // Takes over both cards and deletes the previous pair at once, so pointers to the old cards
    // are dead after this call. takeAt only detaches the layout item; its widget has to be deleted
    // separately or it would stay on screen as a child of the row.
    void setCards(QWidget *left, QWidget *right) {
        while (QLayoutItem *item = m_layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_layout->addWidget(left, 1);
        m_layout->addWidget(right, 1);
        // Alignment belongs to each layout item, and the new items start without one, so it is set
        // again even though the width has not changed.
        applyWidth();
    }
    bool narrow() const { return financeKpiRowNarrow(width()); }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        applyWidth();
    }

private:
    void applyWidth() {
        m_layout->setSpacing(financeKpiRowSpacing(width()));
        // An empty alignment lets a card fill the height of the row, so both come out equally
        // tall; top alignment leaves each card its own height.
        const Qt::Alignment align = narrow() ? Qt::AlignTop : Qt::Alignment();
        for (int i = 0; i < m_layout->count(); ++i) {
            m_layout->setAlignment(m_layout->itemAt(i)->widget(), align);
        }
    }
    QHBoxLayout *m_layout = nullptr;
};

// Two pages side by side, one viewport wide each, dragged with the mouse (or
// anything that moves a pointer) and moved by animation. Settling on a page
// reports it.
class FinanceHojePager : public QWidget {
public:
    FinanceHojePager(std::function<void(int)> onPage, QWidget *parent)
        : QWidget(parent), m_onPage(std::move(onPage)) {
        setObjectName(u"financeHojePager"_s);
        m_animation.setEasingCurve(QEasingCurve::OutCubic);
        // Every animated step goes through m_position and place(), the same path a drag takes, so
        // the pages have a single source for their geometry.
        connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_position = value.toDouble();
            place();
        });
        // Qt emits finished only when an animation reaches its end, not when stop() cuts it short.
        // A press or a jumpTo in mid-flight therefore reports no page.
        connect(&m_animation, &QVariantAnimation::finished, this, [this] { settle(); });
    }
    // Takes ownership of both pages and deletes the earlier ones. The position is left as it was,
    // so a caller that wants a given page follows with jumpTo.
    void setPages(QWidget *first, QWidget *second) {
        for (QWidget *old : {m_pages[0], m_pages[1]}) {
            delete old;
        }
        m_pages[0] = first;
        m_pages[1] = second;
        for (QWidget *page : m_pages) {
            page->setParent(this);
            page->show();
        }
        place();
    }
    // `index` must be 0 or 1; the result is null until setPages has been called.
    QWidget *page(int index) const { return m_pages[index]; }
    // Where the view is, in pages (0 to 1).
    double position() const { return m_position; }
    // The page nearest to the view, also in the middle of a drag or animation: 0.49 gives 0 and
    // 0.5 gives 1.
    int currentPage() const { return static_cast<int>(std::lround(m_position)); }
    void animateTo(int page) {
        m_animation.stop();
        m_animation.setDuration(280);
        // Starting from the present position, not from a whole page, lets a released drag or an
        // interrupted move go on without a jump.
        m_animation.setStartValue(m_position);
        m_animation.setEndValue(static_cast<double>(page));
        m_animation.start();
    }
    // Places the page without animation and without calling m_onPage, for an owner that already
    // knows which page it wants.
    void jumpTo(int page) {
        m_animation.stop();
        m_position = page;
        place();
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        place();
    }
    void mousePressEvent(QMouseEvent *event) override {
        // Catches a page that is still moving, so the drag goes on from where the view is. The
        // release starts a new animation, which brings the view back to a whole page.
        m_animation.stop();
        m_dragFrom = event->position().x();
        m_dragStartPosition = m_position;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        // Ignores moves that belong to no press, and a zero width that would be divided by below.
        if (!m_dragFrom || width() <= 0) {
            return;
        }
        // The distance is measured in pages and subtracted, since dragging left brings in the page
        // on the right. At a width of 400, going from x 300 to x 200 gives -0.25, which moves the
        // position from 0 to 0.25. The clamp stops the view at the outer pages.
        const double moved = (event->position().x() - *m_dragFrom) / width();
        m_position = std::clamp(m_dragStartPosition - moved, 0.0, 1.0);
        place();
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (!m_dragFrom) {
            return;
        }
        const double moved = m_position - m_dragStartPosition;
        m_dragFrom.reset();
        // A fifth of a page is enough to turn it.
        int target = currentPage();
        // The direction of the drag decides, not the nearest page: from 0 to 0.25 the nearest is
        // still 0, yet the target becomes 1. A shorter drag falls back to the nearest page. The
        // movement is taken after clamping, so pulling outwards from an edge page counts as none.
        if (std::abs(moved) > 0.2) {
            target = moved > 0 ? 1 : 0;
        }
        animateTo(target);
        event->accept();
    }

private:
    // Each page sits at its distance from the position times the width: with a width of 400 and
    // position 0.25, the pages start at -100 and 300. It has to run after any change of position,
    // size or pages.
    void place() {
        const int w = width();
        for (int i = 0; i < 2; ++i) {
            // A resize may come before the first setPages, when both pages are still null.
            if (m_pages[i]) {
                m_pages[i]->setGeometry(static_cast<int>(std::lround((i - m_position) * w)), 0, w, height());
                // A page wholly beside the view is hidden, so nothing off screen
                // counts as shown (for focus and for a reader of the screen).
                m_pages[i]->setVisible(std::abs(i - m_position) < 1.0);
            }
        }
    }
    void settle() {
        // Snapping to a whole number first makes sure that the other page is hidden and that the
        // reported page is the one in view.
        m_position = currentPage();
        place();
        if (m_onPage) {
            m_onPage(currentPage());
        }
    }

    std::function<void(int)> m_onPage;
    QWidget *m_pages[2] = {nullptr, nullptr};
    double m_position = 0;
    // Holds the pointer's x at the press and is empty outside a drag; the move and release
    // handlers use that to tell whether a drag is going on.
    std::optional<double> m_dragFrom;
    double m_dragStartPosition = 0;
    QVariantAnimation m_animation;
};

// The two page dots: the selected one larger, in the accent colour.
class FinancePageDots : public QWidget {
public:
    explicit FinancePageDots(QWidget *parent) : QWidget(parent) {
        setObjectName(u"financeHojeDots"_s);
        setFixedHeight(14);
    }
    void setSelected(int page) {
        m_selected = page;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const FinancePalette palette = FinancePalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const qreal cy = height() / 2.0;
        // The dots are centred 9 px to each side of the middle, so they stay centred at any width.
        // The larger one is 10 px across and fits the fixed height of 14.
        const qreal cx = width() / 2.0;
        for (int i = 0; i < 2; ++i) {
            const bool on = i == m_selected;
            const qreal r = on ? 5 : 3.5;
            painter.setBrush(on ? palette.accent : palette.border);
            painter.drawEllipse(QPointF(cx + (i == 0 ? -9 : 9), cy), r, r);
        }
    }

private:
    int m_selected = 0;
};

namespace {

// A bar filled to a share of its width.
class FinanceShareBar : public QWidget {
public:
    // `fraction` is a share from 0 to 1 and is used as given, without clamping.
    FinanceShareBar(double fraction, QColor color, QWidget *parent)
        : QWidget(parent), m_fraction(fraction), m_color(std::move(color)) {
        setFixedHeight(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(FinancePalette::of(this).surfaceHigh);
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
        // The track is painted first and the fill over it: a bar 200 wide with a fraction of 0.375
        // is filled for 75. At 0 only the track shows. The corner radius of 3 is half the fixed
        // height, which rounds the ends fully.
        if (m_fraction > 0) {
            painter.setBrush(m_color);
            painter.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), 3, 3);
        }
    }

private:
    double m_fraction;
    QColor m_color;
};

// The revenue ring: one section per item from the top of the circle going
// round, each titled with its share, a hole in the middle.
class FinanceRevenueRing : public QWidget {
public:
    FinanceRevenueRing(QList<FinanceHojeLine> items, QWidget *parent) : QWidget(parent), m_items(std::move(items)) {
        setObjectName(u"financeHojeRing"_s);
        setFixedHeight(200);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const qint64 total = financeLinesTotalCents(m_items);
        // Without a positive total there are no shares to draw, and the spans below would divide
        // by zero.
        if (total <= 0) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Leaves 4 px around the ring. At the fixed height of 200, in a widget at least that wide,
        // the ring is 192 across and its hole 86.4.
        const qreal side = std::min(width(), height()) - 8.0;
        const QRectF outer((width() - side) / 2, (height() - side) / 2, side, side);
        const qreal hole = side * 0.45;
        const QRectF inner(outer.center() - QPointF(hole / 2, hole / 2), QSizeF(hole, hole));
        // Neighbouring sections are parted by 1.5 degrees, half taken from each end. A lone
        // section gets no gap, so its circle closes.
        const double gap = m_items.size() > 1 ? 1.5 : 0.0;
        double startDeg = 90;  // Qt counts counter-clockwise from 3 o'clock: the top is 90
        QFont font = pixelFont(12, QFont::Bold);
        for (const FinanceHojeLine &item : m_items) {
            // Items of 7500 and 2500 cents take 270 and 90 degrees: the first runs from 90 down to
            // -180, the second from there to -270, which is the top again.
            const double span = 360.0 * static_cast<double>(item.valorCents) / static_cast<double>(total);
            QPainterPath path;
            // Puts the path at the start of the outer arc; otherwise arcTo would first draw a line
            // from the origin.
            path.arcMoveTo(outer, startDeg - gap / 2);
            path.arcTo(outer, startDeg - gap / 2, -(span - gap));
            // The negative sweep above goes clockwise along the outside; this one comes back along
            // the hole in the opposite direction. arcTo joins the two with a straight edge, and
            // closing the path adds the other, which gives a ring segment.
            path.arcTo(inner, startDeg - span + gap / 2, span - gap);
            path.closeSubpath();
            painter.fillPath(path, QColor(item.cor));
            // The title is centred at the section's middle angle, on the circle halfway between
            // hole and rim: (192 + 86.4) / 4 = 69.6 from the centre. The sine is subtracted
            // because y grows downwards on a widget while the angles count upwards.
            const double mid = (startDeg - span / 2) * M_PI / 180.0;
            const qreal radius = (side + hole) / 4;
            const QPointF at(outer.center().x() + radius * std::cos(mid), outer.center().y() - radius * std::sin(mid));
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QRectF(at - QPointF(30, 10), QSizeF(60, 20)), Qt::AlignCenter,
                             financeShareText(item.valorCents, total));
            startDeg -= span;
        }
    }

private:
    QList<FinanceHojeLine> m_items;
};

QLabel *hojeLabel(const QString &text, const QFont &font, const QColor &color, const QString &name,
                  QWidget *parent = nullptr) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    // Plain text keeps a label that comes from data from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setTextColor(label, color);
    return label;
}

QFrame *hojeDivider(const FinancePalette &palette) {
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, palette.border);
    line->setPalette(p);
    return line;
}

// The scrolling rest of a panel: wheel and touch scroll it, no horizontal bar.
QScrollArea *hojeScroll(QWidget *content) {
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the width of the viewport, so long labels wrap instead of running out of
    // reach with the horizontal bar switched off.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The scroll area becomes the owner of `content`.
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

// Creates the lasting widgets once; render() then fills in what depends on m_state. The period is
// set before that first render because the panels print it.
FinanceDashboard::FinanceDashboard(QWidget *parent) : QWidget(parent), m_stop(std::make_shared<CancelToken>()) {
    setObjectName(u"financeDashboard"_s);
    const FinancePalette palette = FinancePalette::of(this);
    m_state.period = financeHojePeriod(Clock::current().now());

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(12);

    m_kpiRow = new FinanceKpiRow(content);
    column->addWidget(m_kpiRow);

    column->addWidget(hojeLabel(u"Hoje · "_s + Clock::current().now().toString(u"dd/MM/yyyy"_s),
                                pixelFont(13, QFont::Bold), palette.textMuted, u"financeHojeData"_s));

    m_error = hojeLabel(FinanceHojeTexts::falhaCarregar, pixelFont(13, QFont::Medium), QColor(0xE5, 0x39, 0x35),
                        u"financeHojeErro"_s);
    // The line keeps this one text; render() only shows or hides it, depending on whether the
    // state holds an error.
    m_error->hide();
    column->addWidget(m_error);

    m_fiscalButton = new QPushButton(u"Exportar Relatório Fiscal"_s, content);
    m_fiscalButton->setObjectName(u"financeHojeRelatorioFiscal"_s);
    m_fiscalButton->setMinimumHeight(44);
    m_fiscalButton->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: none; border-radius: 12px; font-weight: 600; }"
        "QPushButton:disabled { color: %3; }"_s.arg(palette.surfaceHigh.name(), palette.accent.name(),
                                                   palette.textMuted.name()));
    m_fiscalRing = new QuarvProgressRing(16, palette.accent, m_fiscalButton);
    // The ring is a plain child of the button, outside any layout. At the minimum height of 44, an
    // offset of 14 centres its 16 px vertically.
    m_fiscalRing->move(14, 14);
    m_fiscalRing->hide();
    connect(m_fiscalButton, &QPushButton::clicked, this, &FinanceDashboard::fiscalReportRequested);
    column->addWidget(m_fiscalButton);

    auto *selector = new QHBoxLayout;
    selector->setSpacing(8);
    m_despesasButton = new QPushButton(u"Despesas"_s, content);
    m_despesasButton->setObjectName(u"financeHojeDespesas"_s);
    m_receitasButton = new QPushButton(u"Receitas"_s, content);
    m_receitasButton->setObjectName(u"financeHojeReceitas"_s);
    for (QPushButton *button : {m_despesasButton, m_receitasButton}) {
        button->setMinimumHeight(38);
        selector->addWidget(button, 1);
    }
    connect(m_despesasButton, &QPushButton::clicked, this, [this] { goToPage(0); });
    connect(m_receitasButton, &QPushButton::clicked, this, [this] { goToPage(1); });
    column->addLayout(selector);
    column->addWidget(hojeLabel(u"Arraste o painel para o lado ou toque em Despesas / Receitas"_s,
                                pixelFont(12, QFont::Normal), palette.textMuted, u"financeHojeDica"_s));

    m_panels = new QStackedWidget(content);
    m_panels->setObjectName(u"financeHojePaineis"_s);
    auto *ringPage = new QWidget;
    auto *ringLayout = new QVBoxLayout(ringPage);
    ringLayout->addWidget(new QuarvProgressRing(36, palette.accent, ringPage), 0, Qt::AlignCenter);
    // The order of insertion matters: renderPanels selects index 0 for this waiting ring and index
    // 1 for the pager added next.
    m_panels->addWidget(ringPage);
    m_pager = new FinanceHojePager([this](int page) { pageSettled(page); }, m_panels);
    m_panels->addWidget(m_pager);
    column->addWidget(m_panels, 1);

    m_dots = new FinancePageDots(content);
    column->addWidget(m_dots);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FinanceScreenBackground(content, this));

    render();
    // The first load runs once the tab is made, outside its construction.
    QMetaObject::invokeMethod(this, [this] { reload(false); }, Qt::QueuedConnection);
}

// Tells a load in progress to stop through the token it shares; guarded() separately keeps the
// waiting coroutine from coming back to a destroyed tab.
FinanceDashboard::~FinanceDashboard() { m_stop->cancel(); }

// Starts the load without waiting for it; `force` is handed to the throttle, which decides whether
// the load may run.
void FinanceDashboard::reload(bool force) { spawn(loadTotals(force)); }

// coroutine guard: the load's answer goes through guarded(); a tab removed
// meanwhile is not touched.
QCoro::Task<> FinanceDashboard::loadTotals(bool force) {
    // A refused load leaves before m_state is touched, so the figures on screen and the loading
    // flag stay as they are.
    if (!m_throttle.begin(force)) {
        co_return;
    }
    // The clock is read at each load, so a reload after midnight asks for the new day and not for
    // the one the tab was opened on.
    const FinanceHojePeriod period = financeHojePeriod(Clock::current().now());
    m_state.period = period;
    m_state.loading = true;
    // Rendering before the wait puts up the ring and disables the report button for as long as the
    // load takes.
    render();

    auto loading = loadFinanceHoje(ordersLocalDataSourceProvider(AppScope::root()), period, m_stop);
    const std::optional<FinanceHojeLoad> load = co_await guarded(this, std::move(loading));
    // An empty result means the tab was destroyed during the wait; from here on no member may be
    // used, not even to end the throttle.
    if (!load) {
        co_return;  // the tab is gone
    }
    switch (load->source) {
    case FinanceHojeLoad::Source::snapshot:
        financeHojeApplySnapshot(m_state, load->snapshot, load->employeesCents);
        break;
    case FinanceHojeLoad::Source::orders:
        financeHojeApplyOrders(m_state, load->orders);
        break;
    case FinanceHojeLoad::Source::failed:
        // The figures shown stay, under the failure line.
        m_state.error = FinanceHojeTexts::falhaCarregar;
        break;
    }
    // This has to be cleared before render(): with the flag still set, renderPanels would stay on
    // the ring and the report button would stay disabled.
    m_state.loading = false;
    m_throttle.finish(true);
    render();
}

// Redraws the button alone, so the cards, the pages and their scroll positions survive the start
// and end of a report.
void FinanceDashboard::setFiscalReportBusy(bool busy) {
    m_state.carregandoRelatorioFiscal = busy;
    renderFiscalButton();
}

// To be called after a change to m_state that more than the report button depends on; each part
// reads the state again, none is passed a value.
void FinanceDashboard::render() {
    renderCards();
    m_error->setVisible(m_state.error.has_value());
    renderFiscalButton();
    renderSelector();
    renderPanels();
}

// While the report is prepared its ring stands in for the icon; the button
// waits for the day's figures and for a report already being prepared.
void FinanceDashboard::renderFiscalButton() {
    const bool busy = m_state.carregandoRelatorioFiscal;
    const FinancePalette palette = FinancePalette::of(this);
    m_fiscalButton->setIcon(busy ? QIcon() : QuarvIcon(QuarvGlyph::receiptLong).toQIcon(18, palette.accent));
    m_fiscalRing->setVisible(busy);
    m_fiscalButton->setEnabled(!m_state.loading && !busy);
}

void FinanceDashboard::renderCards() {
    const FinanceCentsBreakdown components = financeExpenseComponents(m_state);
    // The log line and the card use this same amount, so the log tells what was really shown.
    const qint64 expenses = financeHojeShownExpensesCents(m_state);
    QStringList parts;
    for (const auto &entry : components) {
        parts.append(entry.first + u':' + centsDecimalText(entry.second));
    }
    debugPrint(u"FinanceDashboard card totals computed comps={"_s + parts.join(u", "_s) + u"} recomputed="_s +
               centsDecimalText(expenses));

    GradientFigureCard::Config spent;
    spent.title = u"Total Despesas"_s;
    spent.value = financeCentsText(expenses);
    spent.subtitle = QString::number(m_state.purchasesCount) + u" pedidos hoje"_s;
    spent.colors = {QColor(u"#F857A6"_s), QColor(u"#9B36FF"_s)};
    spent.icon = QuarvIcon(QuarvGlyph::trendingDown);
    spent.height = 118;
    m_expensesCard = new GradientFigureCard(std::move(spent));
    m_expensesCard->setObjectName(u"financeHojeCardDespesas"_s);

    GradientFigureCard::Config earned;
    earned.title = u"Total Receitas"_s;
    earned.value = financeCentsText(m_state.revenueCents);
    earned.subtitle = financeSubtituloReceitas(m_state.recoveredSalesCount, m_state.salesCount);
    earned.colors = {QColor(u"#4FACFE"_s), QColor(u"#0066FF"_s)};
    earned.icon = QuarvIcon(QuarvGlyph::insertChart);
    earned.height = 118;
    // A tap handler cannot await, so the dialog's coroutine is spawned.
    earned.onTap = [this] { spawn(showMonthlyDialog()); };
    m_revenueCard = new GradientFigureCard(std::move(earned));
    m_revenueCard->setObjectName(u"financeHojeCardReceitas"_s);

    // Deletes the previous cards; m_expensesCard and m_revenueCard already point to the new ones
    // and hold until the next render.
    m_kpiRow->setCards(m_expensesCard, m_revenueCard);
}

void FinanceDashboard::renderSelector() {
    const FinancePalette palette = FinancePalette::of(this);
    QColor faint = palette.accent;
    faint.setAlphaF(0.15);
    // The tint is 15% opaque, so its name has to include the alpha: the default form of name()
    // would drop it and give the full accent, the same colour as the text on it.
    const QString on = u"QPushButton { background: %1; color: %2; font-weight: 700; border: none; border-radius: 10px; }"_s
                           .arg(faint.name(QColor::HexArgb), palette.accent.name());
    const QString off = u"QPushButton { background: %1; color: %2; font-weight: 500; border: none; border-radius: 10px; }"_s
                            .arg(palette.surfaceHigh.name(), palette.textMuted.name());
    m_despesasButton->setStyleSheet(m_selectedPage == 0 ? on : off);
    m_receitasButton->setStyleSheet(m_selectedPage == 1 ? on : off);
    m_dots->setSelected(m_selectedPage);
}

void FinanceDashboard::renderPanels() {
    if (m_state.loading) {
        // The old pages stay alive behind the ring and are replaced only when the figures have
        // arrived.
        m_panels->setCurrentIndex(0);
        return;
    }
    m_pager->setPages(buildExpensesPanel(), buildRevenuePanel());
    m_panels->setCurrentIndex(1);
    // Returns to the page the user had settled on, without animation, so that a reload does not
    // lead back to the expenses.
    m_pager->jumpTo(m_selectedPage);
    if (m_pendingPage) {
        const int page = *m_pendingPage;
        // Emptied before the move so that it is carried out once. Loading is over at this point,
        // so goToPage does not park it again.
        m_pendingPage.reset();
        goToPage(page);
    }
}

// When the pager has to move, the selection follows only once the animation has ended, through
// pageSettled.
void FinanceDashboard::goToPage(int page) {
    // Clamped before it is stored, so a pending page is in range too.
    page = std::clamp(page, 0, 1);
    if (m_state.loading) {
        // The panels are not there yet: the move waits for them.
        m_pendingPage = page;
        return;
    }
    const int current = m_pager->currentPage();
    if (page != current) {
        m_pager->animateTo(page);
    } else if (page != m_selectedPage) {
        // The pager is already nearest to the wanted page but the selection lags behind, as when
        // Receitas is tapped while a move from 0 to 1 is past its half. The selection is then
        // brought up to date directly.
        pageSettled(page);
    }
}

void FinanceDashboard::pageSettled(int page) {
    // A drag that falls back, or a tap without movement, ends on the same page and needs no new
    // styling.
    if (page == m_selectedPage) {
        return;
    }
    m_selectedPage = page;
    // Only the selector and dots change; a full render() would rebuild the pages and lose their
    // scroll positions.
    renderSelector();
}

// `total` is the divisor of both the bar and the percentage, so it should be the sum of the lines
// listed together. The row comes back without a parent and is adopted by the layout it is added
// to.
QWidget *FinanceDashboard::buildBreakdownRow(const FinanceHojeLine &line, qint64 total) {
    const FinancePalette palette = FinancePalette::of(this);
    auto *row = new QWidget;
    row->setObjectName(u"financeHojeLinha"_s);
    row->setProperty("rotulo", line.rotulo);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->addWidget(hojeLabel(line.rotulo, pixelFont(14, QFont::Medium), palette.text, u"financeHojeRotulo"_s), 1);
    // The line's colour marks the amount; on a light surface it is darkened
    // to stay readable (the bar keeps the colour itself).
    auto *amount = hojeLabel(financeCentsText(line.valorCents), pixelFont(14, QFont::Bold),
                             readableTextColor(QColor(line.cor), palette.background), u"financeHojeValor"_s);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(amount);
    column->addLayout(top);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    bottom->addWidget(new FinanceShareBar(financeShareFraction(line.valorCents, total), QColor(line.cor), row), 1);
    auto *share = hojeLabel(financeShareText(line.valorCents, total), pixelFont(12, QFont::Normal), palette.textMuted,
                            u"financeHojePercentual"_s);
    // hojeLabel turns wrapping on; here it is switched off so that the percentage stays on one
    // line beside the expanding bar.
    share->setWordWrap(false);
    bottom->addWidget(share);
    column->addLayout(bottom);
    return row;
}

QWidget *FinanceDashboard::buildTotalRow(qint64 total, const QColor &color) {
    const FinancePalette palette = FinancePalette::of(this);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(hojeLabel(u"Total"_s, pixelFont(15, QFont::Bold), palette.text, u"financeHojeTotalRotulo"_s), 1);
    auto *value = hojeLabel(financeCentsText(total), pixelFont(15, QFont::Bold),
                            readableTextColor(color, palette.background), u"financeHojeTotal"_s);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(value);
    return row;
}

// Returns the page without a parent; the pager adopts it in setPages. The headings stay outside
// the scroll area, so only the lines and their total move.
QWidget *FinanceDashboard::buildExpensesPanel() {
    const FinancePalette palette = FinancePalette::of(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(hojeLabel(u"Composição de Despesas"_s, pixelFont(16, QFont::Bold), palette.text,
                                u"financeHojeTitulo"_s));
    column->addWidget(hojeLabel(financePeriodoTexto(m_state.period), pixelFont(12, QFont::Normal), palette.textMuted,
                                u"financeHojePeriodo"_s));
    if (m_state.purchasesCount > 0) {
        column->addWidget(hojeLabel(QString::number(m_state.purchasesCount) + u" compra(s) hoje"_s,
                                    pixelFont(12, QFont::Normal), palette.textMuted, u"financeHojeCompras"_s));
    }
    column->addWidget(hojeDivider(palette));
    const QList<FinanceHojeLine> lines = financeHojeExpenseLines(m_state);
    if (lines.isEmpty()) {
        auto *empty = hojeLabel(FinanceHojeTexts::semDespesa, pixelFont(14, QFont::Normal), palette.textMuted,
                                u"financeHojeVazio"_s);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty, 1);
    } else {
        // Summed from the lines listed, so the shares refer to exactly the rows above the total.
        const qint64 total = financeLinesTotalCents(lines);
        auto *rows = new QWidget;
        auto *list = new QVBoxLayout(rows);
        list->setContentsMargins(0, 4, 0, 4);
        for (const FinanceHojeLine &line : lines) {
            list->addWidget(buildBreakdownRow(line, total));
        }
        list->addWidget(hojeDivider(palette));
        list->addWidget(buildTotalRow(total, QColor(u"#F57C00"_s)));
        // The stretch takes up the spare height, which keeps a short list together at the top.
        list->addStretch(1);
        column->addWidget(hojeScroll(rows), 1);
    }
    auto *panel = new FinanceDarkPanel({body, QMargins(16, 16, 16, 16)});
    panel->setObjectName(u"financeHojePainelDespesas"_s);
    return panel;
}

QWidget *FinanceDashboard::buildRevenuePanel() {
    const FinancePalette palette = FinancePalette::of(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(hojeLabel(u"Composição das Receitas"_s, pixelFont(16, QFont::Bold), palette.text,
                                u"financeHojeTitulo"_s));
    column->addWidget(hojeLabel(financePeriodoTexto(m_state.period), pixelFont(12, QFont::Normal), palette.textMuted,
                                u"financeHojePeriodo"_s));
    if (m_state.salesCount > 0 || m_state.recoveredSalesCount > 0) {
        column->addWidget(hojeLabel(financeSubtituloReceitas(m_state.recoveredSalesCount, m_state.salesCount),
                                    pixelFont(12, QFont::Normal), palette.textMuted, u"financeHojeSubtitulo"_s));
    }
    const QList<FinanceHojeLine> items = financeHojeRevenueItems(m_state);
    const qint64 total = financeLinesTotalCents(items);
    // The test is on the sum, not on the number of items: items that are all zero would give an
    // empty ring, so they show the message instead.
    if (total > 0) {
        auto *rows = new QWidget;
        auto *list = new QVBoxLayout(rows);
        list->setContentsMargins(0, 4, 0, 4);
        list->addWidget(new FinanceRevenueRing(items, rows));
        for (const FinanceHojeLine &item : items) {
            auto *legend = new QWidget;
            legend->setObjectName(u"financeHojeLegenda"_s);
            legend->setProperty("rotulo", item.rotulo);
            auto *line = new QHBoxLayout(legend);
            line->setContentsMargins(0, 2, 0, 2);
            auto *dot = new QLabel(legend);
            dot->setFixedSize(10, 10);
            // A radius of half the 10 px side turns the square label into a round dot in the
            // colour of its ring section.
            dot->setStyleSheet(u"background: %1; border-radius: 5px;"_s.arg(item.cor));
            line->addWidget(dot);
            line->addWidget(hojeLabel(item.rotulo, pixelFont(14, QFont::Medium), palette.text, u"financeHojeRotulo"_s),
                            1);
            line->addWidget(hojeLabel(financeCentsText(item.valorCents), pixelFont(14, QFont::Medium), palette.text,
                                      u"financeHojeValor"_s));
            list->addWidget(legend);
        }
        list->addWidget(buildTotalRow(total, QColor(u"#4FACFE"_s)));
        list->addStretch(1);
        column->addWidget(hojeScroll(rows), 1);
    } else {
        auto *empty = hojeLabel(FinanceHojeTexts::semReceita, pixelFont(14, QFont::Normal), palette.textMuted,
                                u"financeHojeVazio"_s);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty, 1);
    }
    auto *panel = new FinanceDarkPanel({body, QMargins(16, 16, 16, 16)});
    panel->setObjectName(u"financeHojePainelReceitas"_s);
    return panel;
}

namespace {

// The content of "Receitas por mês": a ring while the client entries are
// read, then the months, latest first.
class FinanceMonthlyContent : public QWidget {
public:
    FinanceMonthlyContent(QList<FinanceTrendPoint> trend, QWidget *parent = nullptr)
        : QWidget(parent), m_trend(std::move(trend)) {
        setObjectName(u"financeHojeMeses"_s);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        auto *waiting = new QWidget(this);
        waiting->setFixedHeight(120);
        auto *ring = new QVBoxLayout(waiting);
        ring->addWidget(new QuarvProgressRing(28, FinancePalette::of(this).accent, waiting), 0, Qt::AlignCenter);
        m_layout->addWidget(waiting);
        // Comes last because a coroutine may run at once up to its first wait, and show() needs
        // the layout with the waiting ring in it.
        spawn(load());
    }

private:
    // coroutine guard: the entries go through guarded(); a dialog closed
    // meanwhile is not touched.
    QCoro::Task<> load() {
        auto reading = ordersLocalDataSourceProvider(AppScope::root()).fetchFinanceClientEntries();
        std::optional<QList<FinanceClientEntry>> entries;
        try {
            entries = co_await guarded(this, std::move(reading));
            // An empty optional means the dialog is gone; a failed read is a different case,
            // caught below.
            if (!entries) {
                co_return;
            }
        } catch (...) {
            // After a failed read the months are built from the trend alone, and the dialog leaves
            // its waiting state. Setting an empty list also keeps the dereference below valid.
            entries = QList<FinanceClientEntry>();
        }
        show(financeMonthRows(m_trend, *entries));
    }

    void show(const QList<FinanceMonthRow> &rows) {
        // Removes the waiting ring, widget and layout item both, before the result takes its
        // place.
        while (QLayoutItem *item = m_layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const FinancePalette palette = FinancePalette::of(this);
        if (rows.isEmpty()) {
            auto *empty = hojeLabel(FinanceHojeTexts::semDadosMes, pixelFont(14, QFont::Normal), palette.textMuted,
                                    u"financeHojeMesesVazio"_s);
            empty->setAlignment(Qt::AlignCenter);
            // The same height as the waiting area, so the content does not change size when there
            // is nothing to list.
            empty->setFixedHeight(120);
            m_layout->addWidget(empty);
            return;
        }
        auto *list = new QWidget;
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        for (const FinanceMonthRow &row : rows) {
            auto *line = new QWidget;
            line->setObjectName(u"financeHojeMes"_s);
            line->setProperty("rotulo", row.label);
            auto *h = new QHBoxLayout(line);
            h->setContentsMargins(4, 4, 4, 4);
            h->addWidget(hojeLabel(row.title, pixelFont(14, QFont::Medium), palette.text, u"financeHojeMesTitulo"_s),
                         1);
            auto *right = new QVBoxLayout;
            right->setSpacing(4);
            auto *total = hojeLabel(financeCentsText(row.totalCents), pixelFont(14, QFont::Bold), palette.text,
                                    u"financeHojeMesTotal"_s);
            total->setAlignment(Qt::AlignRight);
            auto *count = hojeLabel(financeMonthCountText(row.count), pixelFont(12, QFont::Normal), palette.textMuted,
                                    u"financeHojeMesVendas"_s);
            count->setAlignment(Qt::AlignRight);
            right->addWidget(total);
            right->addWidget(count);
            h->addLayout(right);
            column->addWidget(line);
        }
        auto *scroll = hojeScroll(list);
        // A short list gets its own height plus 4 and a long one stops at 480 and scrolls: 200
        // gives 204, while 900 gives 480.
        scroll->setMaximumHeight(std::min(480, list->sizeHint().height() + 4));
        m_layout->addWidget(scroll);
    }

    QList<FinanceTrendPoint> m_trend;
    QVBoxLayout *m_layout = nullptr;
};

}  // namespace

// coroutine guard: not needed, nothing of the tab is touched after the dialog
// is shown (its content reads the entries under its own guard).
QCoro::Task<> FinanceDashboard::showMonthlyDialog() {
    QuarvDialogOptions options;
    // A click outside does not close the dialog; the Fechar action is there for that.
    options.barrierDismissible = false;
    options.actions = QList<QuarvDialogAction>{{u"Fechar"_s, QVariant(0), true}};
    // The content takes the trend by value, so a reload that changes m_state while the dialog is
    // open does not affect it.
    options.details = new FinanceMonthlyContent(m_state.revenueTrend);
    co_await showQuarvDialog(this, u"Receitas por mês"_s, QuarvDialogType::info, std::move(options));
}

}  // namespace qv
