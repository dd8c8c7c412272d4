/*
 * Shows one month's finance summary: a month selector above a body with totals cards, a purchases
 * comparison and the composition of expenses and revenues. m_state holds the month, the loading
 * flag, the error and the last figures; the month actions change mesRef first and then run
 * reload(), which fetches and calls render(). render() drops the selector and the body and builds
 * both again from m_state, so a change to the state shows only after a render. m_generation lets
 * just the newest load write its answer. A wide tab has the composition in the page, a compact one
 * opens it in a sheet.
 */
#include "presentation/features/finance/view/finance_resumo_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/http/http_request.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/widgets/input/pull_to_refresh_gesture.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/finance/finance_month_selector.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/finance/finance_screen_background.h"
#include "presentation/widgets/finance/finance_trend_sparkline.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quarv_status_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

using Texts = FinanceResumoTexts;
using Cores = FinanceResumoCores;

// Side margin of the tab's layout. cardsNarrow() subtracts it twice from the width, so the margin
// and that limit move together.
constexpr int kResumoPadding = 16;
// Shared by the comparison card and the three figure cards, so that they line up when
// buildTotals() puts all four in one row.
constexpr int kResumoCardHeight = 156;

QLabel *resumoLabel(const QString &text, const QFont &font, const QColor &color, const QString &name,
                    QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    // Plain text keeps a label with markup characters, such as a category called "<b>", shown as
    // it was typed instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    setTextColor(label, color);
    return label;
}

// The purchases comparison card: a diagonal gradient with white lines, each
// cut with an ellipsis. The card draws the gradient; its lines are labels.
GradientFigureCard *resumoComprasFundo(QWidget *parent) {
    GradientFigureCard::Config config;
    config.colors = {QColor(Cores::comprasDe), QColor(Cores::comprasAte)};
    config.height = kResumoCardHeight;
    config.form = GradientFigureCard::Form::Background;
    config.readableFill = false;
    config.shadow = false;
    auto *card = new GradientFigureCard(std::move(config), parent);
    card->setObjectName(u"financeResumoComprasCard"_s);
    // Holds the card open, because its lines ask for no width of their own. The one-row form in
    // buildTotals() sets this minimum back to 0.
    card->setMinimumWidth(120);
    return card;
}

// Makes a line that never widens its card: with the Ignored policy and a minimum of 0 the layout
// disregards the text's length, and the line takes the width left over and elides the rest.
// Without that, one long amount would push the card wider than its share.
ElidedLabel *resumoWhiteLine(const QString &text, int pixelSize, int weight, const QString &name, QWidget *parent) {
    auto *label = new ElidedLabel(text, parent);
    label->setObjectName(name);
    label->setFont(pixelFont(pixelSize, weight));
    setTextColor(label, Qt::white);
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// A variation line with its arrow at the right.
QHBoxLayout *resumoVariationRow(const QString &text, bool rising, int pixelSize, const QString &name,
                                QWidget *parent) {
    // The row is made without a parent, so the caller has to hand it to addLayout(), which takes
    // it over. The text and the arrow already belong to the parent widget passed in.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(resumoWhiteLine(text, pixelSize, QFont::ExtraBold, name, parent), 1);
    auto *arrow = new FinanceTrendSparkline(rising, QColor(financeResumoCorTendencia(rising)), parent);
    arrow->setObjectName(name + u"Tendencia"_s);
    // The arrow follows the text size: the weight line at 20 px gets 36x22, the value line at 16
    // px gets 30x18.
    arrow->setFixedSize(pixelSize >= 20 ? QSize(36, 22) : QSize(30, 18));
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    return row;
}

QWidget *resumoComprasCard(const FinanceResumoCompras &atual, const FinanceResumoCompras &anterior,
                           const QString &textoPeriodo, QWidget *parent) {
    // The card paints only the background here; title, the two variations with their differences,
    // and the period text are labels laid over it. Each comparison takes the current figure first
    // and the previous one second, and the text and the arrow direction must be given the same
    // pair or they could contradict each other.
    GradientFigureCard *card = resumoComprasFundo(parent);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(2);
    auto *title = new QHBoxLayout;
    title->addWidget(resumoWhiteLine(Texts::volumeCompras, 13, QFont::DemiBold, u"financeResumoComprasTitulo"_s, card),
                     1);
    auto *cart = new QLabel(card);
    cart->setPixmap(QuarvIcon(QuarvGlyph::shoppingCart).toQIcon(20, Qt::white).pixmap(20, 20));
    title->addWidget(cart);
    layout->addLayout(title);
    layout->addLayout(resumoVariationRow(financeResumoVariacao(atual.pesoComprado, anterior.pesoComprado),
                                         financeResumoSobe(atual.pesoComprado, anterior.pesoComprado), 20,
                                         u"financeResumoPesoVariacao"_s, card));
    layout->addWidget(resumoWhiteLine(financeResumoDiferencaPeso(atual.pesoComprado, anterior.pesoComprado), 12,
                                      QFont::Medium, u"financeResumoPesoDiferenca"_s, card));
    layout->addLayout(resumoVariationRow(financeResumoVariacao(atual.valorAplicado, anterior.valorAplicado),
                                         financeResumoSobe(atual.valorAplicado, anterior.valorAplicado), 16,
                                         u"financeResumoValorVariacao"_s, card));
    layout->addWidget(resumoWhiteLine(financeResumoDiferencaValor(atual.valorAplicado, anterior.valorAplicado), 12,
                                      QFont::Medium, u"financeResumoValorDiferenca"_s, card));
    // Takes up the spare height, so the period text sits at the bottom of the card while the
    // comparison stays at the top.
    layout->addStretch(1);
    layout->addWidget(resumoWhiteLine(textoPeriodo, 11, QFont::Normal, u"financeResumoPeriodoTexto"_s, card));
    return card;
}

GradientFigureCard *resumoKpiCard(const QString &name, const QString &title, double value,
                                      const QString &subtitle, const QString &from, const QString &to,
                                      QuarvGlyph icon, QWidget *parent) {
    GradientFigureCard::Config config;
    config.title = title;
    // The raw amount is formatted here, so callers pass the number and all three figure cards
    // write money in the same way.
    config.value = financeResumoDinheiro(value);
    config.subtitle = subtitle;
    config.colors = {QColor(from), QColor(to)};
    config.icon = QuarvIcon(icon);
    config.height = kResumoCardHeight;
    config.compact = false;
    auto *card = new GradientFigureCard(std::move(config), parent);
    card->setObjectName(name);
    card->setFixedHeight(kResumoCardHeight);
    return card;
}

// The share bar of a composition line.
class ResumoShareBar : public QWidget {
public:
    // The fraction is the filled part of the width, meant to lie between 0 and 1: 0.25 on a bar
    // 200 px wide fills 50 px. It is taken as given, so the caller sees to the range.
    ResumoShareBar(double fraction, QColor color, QColor track, QWidget *parent)
        : QWidget(parent), m_fraction(fraction), m_color(std::move(color)), m_track(std::move(track)) {
        setFixedHeight(6);
        setMinimumWidth(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF all(rect());
        painter.setBrush(m_track);
        // A radius of 3 is half of the fixed height of 6, which gives the bar fully round ends;
        // change one together with the other.
        painter.drawRoundedRect(all, 3, 3);
        // A share of zero or less leaves just the track; a negative one would otherwise give a
        // rectangle of negative width.
        if (m_fraction > 0) {
            painter.setBrush(m_color);
            painter.drawRoundedRect(QRectF(all.left(), all.top(), all.width() * m_fraction, all.height()), 3, 3);
        }
    }

private:
    double m_fraction;
    QColor m_color;
    QColor m_track;
};

// Builds one composition panel: a header with the total, an optional subtitle and a line with a
// share bar for each entry of financeResumoLinhas(). The key becomes the panel's object name and
// the prefix of the names inside it, so two sections on one page need different keys.
QWidget *resumoSection(const QString &key, const QString &title, const QColor &color, bool rising,
                       const FinanceBreakdown &composicao, double total, const QString &subtitle,
                       const FinancePalette &palette) {
    auto *inner = new QWidget;
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *icon = new FinanceTrendSparkline(rising, color, inner);
    icon->setFixedSize(28, 18);
    header->addWidget(icon);
    header->addWidget(resumoLabel(title, pixelFont(15, QFont::Bold), palette.text, key + u"Titulo"_s, inner), 1);
    // The total is text, so its colour is first adapted to the background; the arrow and the bars
    // use the section colour unchanged.
    header->addWidget(
        resumoLabel(financeResumoDinheiro(total), pixelFont(15, QFont::Bold),
                    readableTextColor(color, palette.background), key + u"Total"_s, inner));
    layout->addLayout(header);
    // An empty subtitle adds no label at all, since even a blank one would take a line's height
    // and another 8 px of spacing.
    if (!subtitle.isEmpty()) {
        layout->addWidget(
            resumoLabel(subtitle, pixelFont(12, QFont::Normal), palette.textMuted, key + u"Subtitulo"_s, inner));
    }
    const QList<FinanceResumoLinha> linhas = financeResumoLinhas(composicao, total);
    // With no lines the panel stays in place and says so. The test is on the prepared lines and
    // not on the raw composition, so it matches what the loop below would draw.
    if (linhas.isEmpty()) {
        layout->addWidget(resumoLabel(Texts::semLancamentos, pixelFont(13, QFont::Normal), palette.textMuted,
                                      key + u"Vazio"_s, inner));
    }
    for (const FinanceResumoLinha &linha : linhas) {
        auto *line = new QWidget(inner);
        line->setObjectName(key + u"Linha"_s);
        // The lines of a section share one object name, so these properties are what tells them
        // apart. They also keep the whole label when the visible one is elided.
        line->setProperty("rotulo", linha.rotulo);
        line->setProperty("percentual", linha.percentual);
        auto *lineLayout = new QVBoxLayout(line);
        lineLayout->setContentsMargins(0, 4, 0, 4);
        lineLayout->setSpacing(4);
        auto *top = new QHBoxLayout;
        auto *label = new ElidedLabel(linha.rotulo, line);
        label->setFont(pixelFont(13, QFont::Medium));
        setTextColor(label, palette.text);
        // The label gives way and the amount does not: a long category name is cut while the value
        // beside it stays complete.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        top->addWidget(label, 1);
        top->addWidget(resumoLabel(financeResumoDinheiro(linha.valor), pixelFont(13, QFont::DemiBold), palette.text,
                                   u"valor"_s, line));
        lineLayout->addLayout(top);
        auto *bottom = new QHBoxLayout;
        bottom->setSpacing(8);
        // The stretch gives the bar whatever the percentage text leaves, so bars of lines with
        // "5%" and "100%" differ a little in full length; the fraction is relative to each bar's
        // own track.
        bottom->addWidget(new ResumoShareBar(linha.fracao, color, palette.border, line), 1);
        bottom->addWidget(
            resumoLabel(linha.percentual, pixelFont(11, QFont::Normal), palette.textMuted, u"percentual"_s, line));
        lineLayout->addLayout(bottom);
        layout->addWidget(line);
    }
    auto *panel = new FinanceDarkPanel({inner, QMargins(16, 14, 16, 14)});
    panel->setObjectName(key);
    return panel;
}

QWidget *resumoMovimento(const FinanceSnapshot &s, const FinancePalette &palette) {
    auto *inner = new QWidget;
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(resumoLabel(Texts::movimentacao, pixelFont(15, QFont::Bold), palette.text,
                                  u"financeResumoMovimentoTitulo"_s, inner));
    // The order of the array is the order on screen. The three counts come first as plain numbers,
    // then the two amounts, which go through the money format.
    const std::pair<QString, QString> rows[] = {
        {Texts::pedidosIntervalo, QString::number(s.orderCount)},
        {Texts::comprasRegistradas, QString::number(s.purchasesCount)},
        {Texts::vendasRegistradas, QString::number(s.salesCount)},
        {Texts::comprasValor, financeResumoDinheiro(s.totalPurchases)},
        {Texts::vendasValor, financeResumoDinheiro(s.totalSales)},
    };
    for (const auto &[label, value] : rows) {
        auto *row = new QHBoxLayout;
        row->addWidget(resumoLabel(label, pixelFont(13, QFont::Normal), palette.textMuted, u"rotulo"_s, inner), 1);
        QLabel *shown = resumoLabel(value, pixelFont(13, QFont::Bold), palette.text, u"valor"_s, inner);
        // All value labels here are named "valor"; the property ties each one to the row it
        // belongs to.
        shown->setProperty("rotulo", label);
        row->addWidget(shown);
        layout->addLayout(row);
    }
    auto *panel = new FinanceDarkPanel({inner, QMargins(16, 14, 16, 14)});
    panel->setObjectName(u"financeResumoMovimento"_s);
    return panel;
}

}  // namespace

FinanceResumoScreen::FinanceResumoScreen(QWidget *parent)
    : QWidget(parent), m_stop(std::make_shared<CancelToken>()) {
    setObjectName(u"financeResumoScreen"_s);
    // Must be set before the render() below, which reads mesRef for the selector's label and for
    // whether the next month can be reached.
    m_state.mesRef = financeResumoMes(hoje());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Made without a parent because it is handed to the background widget below; m_layout is its
    // layout, where render() puts the selector and the body.
    auto *content = new QWidget;
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(kResumoPadding, 12, kResumoPadding, 0);
    m_layout->setSpacing(12);
    outer->addWidget(new FinanceScreenBackground(content, this));
    render();
    // The first load starts right after the tab is made.
    QMetaObject::invokeMethod(this, [this] { spawn(reload()); }, Qt::QueuedConnection);
}

// Cancels the token that every load of this tab was given, then closes the composition sheet if
// one is open, as it was opened from this tab and shows its figures.
FinanceResumoScreen::~FinanceResumoScreen() {
    m_stop->cancel();
    if (m_sheet) {
        m_sheet->close();
    }
}

// Read anew on each call, so a tab left open over midnight on the last day of a month can offer
// the new month at its next render.
QDate FinanceResumoScreen::hoje() const { return Clock::current().now().date(); }

// Derived from mesRef and today each time and not stored, so the load and the "current month"
// button work from the same rule and cannot hold an outdated period.
FinanceResumoPeriodos FinanceResumoScreen::periodos() const { return financeResumoPeriodos(m_state.mesRef, hoje()); }

// coroutine guard: the month's answer goes through guarded(); a tab closed
// meanwhile is not touched, and an answer overtaken by a newer load is dropped.
QCoro::Task<> FinanceResumoScreen::reload() {
    // Numbers this load. If load 1 is waiting when the user changes the month, load 2 raises the
    // counter to 2; when answer 1 arrives, 1 no longer equals 2 and it is dropped, whichever of
    // the two finishes first.
    const quint64 generation = ++m_generation;
    m_state.loading = true;
    // An old error has to go before the new answer comes: buildBody() looks at the error before
    // the figures, so one left here would hide a successful load.
    m_state.error.reset();
    // Shows the progress ring before the first wait, in place of the previous month's figures
    // under the new month's label.
    render();

    std::optional<FinanceResumoDados> loaded;
    QString failure;
    try {
        // periodos() is evaluated here, before the wait, so this load keeps the month it started
        // with even if mesRef changes meanwhile.
        auto loading = carregarFinanceResumo(ordersLocalDataSourceProvider(AppScope::root()), periodos(), m_stop);
        loaded = co_await guarded(this, std::move(loading));
        // An empty result without an exception means that the widget no longer exists, so nothing
        // after this point may touch a member. It is a different case from a failed load, which
        // leaves through the catch below.
        if (!loaded) {
            co_return;  // the tab is gone
        }
    } catch (...) {
        // The failure is kept as text and handled after the overtaken check, so an old load that
        // fails cannot put its error over a newer one's result.
        failure = describeException(std::current_exception());
    }
    // Comes before any write to the state. The loading flag stays true here because it now belongs
    // to the newer load, which will clear it.
    if (generation != m_generation) {
        emit loadEnded(false);  // a newer load owns the tab
        co_return;
    }
    m_state.loading = false;
    if (loaded) {
        // Figures are replaced only by a complete answer; a failed load leaves the earlier ones
        // untouched.
        m_state.dados = std::move(*loaded);
    } else {
        // The last good figures stay in the state but are not shown.
        m_state.error = Texts::erroCarregar;
        debugPrint(Texts::logErro + failure);
    }
    // Rendered before the signal, so whoever listens to loadEnded(true) finds the widgets of the
    // finished load.
    render();
    emit loadEnded(true);
}

// Going back has no limit here, unlike going forward. The month is changed before reload() because
// reload() takes its period from mesRef.
void FinanceResumoScreen::irMesAnterior() {
    m_state.mesRef = financeResumoMesAnterior(m_state.mesRef);
    spawn(reload());
}

void FinanceResumoScreen::irProximoMes() {
    // Checked again at the click, with the day of that moment, although the selector already got
    // canGoNext at the last render. With no next month nothing changes and no load starts.
    const std::optional<QDate> next = financeResumoProximoMes(m_state.mesRef, hoje());
    if (!next) {
        return;
    }
    m_state.mesRef = *next;
    spawn(reload());
}

void FinanceResumoScreen::irMesAtual() {
    // Worked out from today's date and not by stepping forward, so one click returns from however
    // many months back.
    m_state.mesRef = financeResumoMes(hoje());
    spawn(reload());
}

// coroutine guard: the picker's answer goes through guarded().
QCoro::Task<> FinanceResumoScreen::escolherMes() {
    // Read once, so the first selectable day and the last one are derived from the same date.
    const QDate today = hoje();
    PtBrDatePickerOptions options;
    options.helpText = Texts::selecioneMes;
    auto picking = pickDate(this, financeResumoMes(m_state.mesRef), financeResumoPrimeiroDiaEscolha(today), today,
                            options);
    // Two layers of optional: the outer one is empty when the tab has gone, the inner one when the
    // user cancelled. The test below must look at the outer one first, since reading through an
    // empty one is undefined.
    const std::optional<std::optional<QDate>> picked = co_await guarded(this, std::move(picking));
    if (!picked || !*picked || !(*picked)->isValid()) {
        co_return;  // gone, or cancelled
    }
    // The picker answers with a day, but the tab works by month, so the day is reduced to its
    // month: the 3rd and the 28th lead to the same figures.
    m_state.mesRef = financeResumoMes(**picked);
    // Awaited instead of spawned, so this task ends only when the load does. Picking the month
    // already shown loads it again.
    co_await reload();
}

void FinanceResumoScreen::abrirComposicao() {
    // One sheet at a time: a second tap on the handle while it is open does nothing.
    if (m_sheet) {
        return;
    }
    const FinancePalette palette = FinancePalette::of(this);
    auto *content = new QWidget;
    content->setObjectName(u"financeResumoSheetConteudo"_s);
    content->setAutoFillBackground(true);
    // A changed copy of the palette is set back on the widget. Child widgets inherit it, so the
    // list placed inside gets the finance background as its window colour too.
    QPalette background = content->palette();
    background.setColor(QPalette::Window, palette.background);
    content->setPalette(background);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // The same builder as in the wide page, so both show equal sections. It makes new widgets from
    // m_state as it stands at this moment.
    layout->addWidget(pullableScroll(buildComposicao(), u"financeResumoSheetLista"_s));
    DraggableListSheetOptions options;
    options.title = Texts::composicaoMes;
    options.openExtent = 0.92;
    options.minExtent = 0.45;
    // The callback may run after the tab is destroyed, so it goes through a guarded pointer and
    // not through this. It fills m_sheet, on which the check at the top and the destructor depend.
    const QPointer<FinanceResumoScreen> self(this);
    spawn(showDraggableListSheet(this, content, options, [self](DraggableListSheet *sheet) {
        if (self) {
            self->m_sheet = sheet;
        }
    }));
}

void FinanceResumoScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The layout is rebuilt when the width crosses the compact limit; the
    // totals cards follow the width inside either layout.
    if (isWide() != m_renderedWide || cardsNarrow() != m_renderedNarrowCards) {
        // Reached only when one of the two flags differs from the last render, so dragging the
        // window edge within one layout does not rebuild the widgets at every pixel.
        render();
    }
}

// Replaces the selector and the body completely, whatever changed. Pointers to their children are
// not valid across a call, and what those widgets held, such as a scroll position, starts over.
void FinanceResumoScreen::render() {
    const QDate today = hoje();
    // Both flags are stored at each render, also those started by a load; resizeEvent() compares
    // with them to learn whether the layout on screen still fits.
    m_renderedWide = isWide();
    m_renderedNarrowCards = cardsNarrow();
    auto drop = [this](QWidget *old) {
        // Null at the first render, when there is nothing to remove yet.
        if (old) {
            // Out of the tab now, deleted once the event that may have come
            // from one of its buttons is over.
            m_layout->removeWidget(old);
            old->hide();
            old->setParent(nullptr);
            // Without a parent nobody else deletes the widget, so this call is what frees it.
            old->deleteLater();
        }
    };
    drop(m_selector);
    drop(m_body);
    m_selector = nullptr;
    m_body = nullptr;
    FinanceMonthSelector::Config selector;
    selector.label = financeResumoRotuloMes(m_state.mesRef);
    // The callbacks run while the selector is handling its own click, and they lead back to
    // render(), which drops that selector; this is why the removal above is deferred.
    selector.onPrevious = [this] { irMesAnterior(); };
    selector.onNext = [this] { irProximoMes(); };
    selector.onPick = [this] { spawn(escolherMes()); };
    selector.canGoNext = financeResumoPodeAvancar(m_state.mesRef, today);
    m_selector = new FinanceMonthSelector(std::move(selector));
    m_selector->setObjectName(u"financeResumoMes"_s);
    // The old widgets have left the layout by now, so index 0 is the selector and index 1 the
    // body, which gets the stretch and with it the remaining height.
    m_layout->insertWidget(0, m_selector);
    m_body = buildBody();
    m_layout->insertWidget(1, m_body, 1);
}

QWidget *FinanceResumoScreen::buildBody() {
    const FinancePalette palette = FinancePalette::of(this);
    // The order of the checks decides what is seen: loading hides both an error and old figures,
    // and an error hides old figures. Only after both does the body look at the data.
    if (m_state.loading) {
        return new QuarvStatusPage(QuarvStatusPage::State::loading,
                                   {.objectName = u"financeResumoCarregando"_s,
                                    .busy = QuarvStatusBusy::ring,
                                    .busyColor = palette.accent});
    }
    if (m_state.error) {
        return buildErrorView();
    }
    auto *body = new QWidget;
    body->setObjectName(isWide() ? u"financeResumoLargo"_s : u"financeResumoCompacto"_s);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Wide: the totals stay fixed and only the composition scrolls below them. Compact: the totals
    // take the scroll area, and the composition waits behind the handle at the bottom.
    if (isWide()) {
        layout->addWidget(buildTopBlock());
        layout->addWidget(pullableScroll(buildComposicao(), u"financeResumoLista"_s), 1);
        return body;
    }
    layout->addWidget(pullableScroll(buildTopBlock(), u"financeResumoTopo"_s), 1);
    ListSheetHandleOptions options;
    options.label = Texts::verComposicao;
    options.singular = Texts::itens;
    options.plural = Texts::itens;
    auto *handle = new ListSheetHandle(options, body);
    handle->setObjectName(u"financeResumoComposicaoHandle"_s);
    // Before any figures exist the count is left unset instead of showing zero. With 5 expense
    // entries and 3 revenue entries the handle gets 8.
    if (m_state.dados) {
        // Every entry counts here, those of zero or less too.
        handle->setCount(static_cast<int>(m_state.dados->composicaoDespesas.size() +
                                          m_state.dados->composicaoReceitas.size()));
    }
    handle->onOpen = [this] { abrirComposicao(); };
    layout->addWidget(handle);
    return body;
}

// Called only with an error set, as buildBody() checks it first; the message below reads the
// optional without testing it again.
QWidget *FinanceResumoScreen::buildErrorView() {
    const FinancePalette palette = FinancePalette::of(this);
    const QColor onPrimary = AppColors::current().onPrimary;
    auto *inner = new QuarvStatusPage(QuarvStatusPage::State::error,
                                      {.messageObjectName = u"financeResumoErro"_s,
                                       .retryObjectName = u"financeResumoTentarNovamente"_s,
                                       .message = *m_state.error,
                                       .retryLabel = Texts::tentarNovamente,
                                       .retryIcon = QuarvIcon(QuarvGlyph::refresh).toQIcon(18, onPrimary),
                                       .messageFont = pixelFont(14, QFont::Medium),
                                       .messageColor = palette.text,
                                       .buttonsAutoDefault = false});
    QPushButton *retry = inner->retryButton();
    retry->setProperty("filled", true);
    retry->setCursor(Qt::PointingHandCursor);
    // The selector in the style names the button by the retryObjectName given above; renaming one
    // without the other would leave the button unstyled.
    retry->setStyleSheet(QStringLiteral("QPushButton#financeResumoTentarNovamente { background: %1; color: %2; "
                                        "border: none; border-radius: 18px; padding: 8px 20px; }")
                             .arg(palette.accent.name(), onPrimary.name()));
    connect(inner, &QuarvStatusPage::retryRequested, this, [this] { spawn(reload()); });
    // Pulled down, it loads again like the lists do.
    return pullableScroll(inner, u"financeResumoErroArea"_s);
}

QWidget *FinanceResumoScreen::buildTopBlock() {
    const FinancePalette palette = FinancePalette::of(this);
    auto *top = new QWidget;
    top->setObjectName(u"financeResumoBlocoTopo"_s);
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // An empty block and not null, because the callers put the result into a layout or a scroll
    // area as it is. It also keeps buildTotals(), which needs the figures, from running without
    // them.
    if (!m_state.dados) {
        return top;
    }
    // Offered only away from the current month, where it would otherwise just repeat the load.
    if (!periodos().ehMesAtual) {
        auto *current = new QPushButton(Texts::irParaMesAtual, top);
        current->setObjectName(u"financeResumoIrMesAtual"_s);
        current->setFlat(true);
        current->setAutoDefault(false);
        current->setCursor(Qt::PointingHandCursor);
        current->setIcon(QuarvIcon(QuarvGlyph::calendarToday).toQIcon(18, palette.accent));
        current->setStyleSheet(QStringLiteral("QPushButton#financeResumoIrMesAtual { color: %1; border: none; "
                                              "padding: 4px 8px; }")
                                   .arg(palette.accent.name()));
        // The click leads to render(), which drops the block holding this very button; its
        // deferred deletion lets the click finish first.
        connect(current, &QPushButton::clicked, this, [this] { irMesAtual(); });
        layout->addWidget(current, 0, Qt::AlignRight);
    }
    layout->addWidget(buildTotals(cardsNarrow()));
    return top;
}

// Measures the room left for the cards, not the tab: with 16 px on each side, a tab 32 px wider
// than kWideWidth is the first that is not narrow, and one 31 px wider still is.
bool FinanceResumoScreen::cardsNarrow() const { return width() - 2 * kResumoPadding < kWideWidth; }

QWidget *FinanceResumoScreen::buildTotals(bool narrow) {
    // Needs the figures to be present; buildTopBlock() returns before this call when they are not.
    const FinanceResumoDados &dados = *m_state.dados;
    const FinanceSnapshot &s = dados.snapshot;
    auto *totals = new QWidget;
    totals->setObjectName(u"financeResumoTotais"_s);
    // One flag picks the result card's two colours and its icon, so they always agree with each
    // other.
    const bool positivo = financeResumoResultadoPositivo(s.totalRevenue, s.totalExpenses);
    QWidget *comparison = resumoComprasCard(dados.comprasAtual, dados.comprasAnterior,
                                            financeResumoTextoComparacao(m_state.mesRef, hoje()), totals);
    auto *revenue = resumoKpiCard(u"financeResumoReceitas"_s, Texts::totalReceitas, s.totalRevenue,
                                  Texts::receitaOperacional, Cores::receitaDe, Cores::receitaAte,
                                  QuarvGlyph::insertChart, totals);
    auto *expenses = resumoKpiCard(u"financeResumoDespesas"_s, Texts::totalDespesas, s.totalExpenses,
                                   Texts::despesasDoMes, Cores::despesaDe, Cores::despesaAte, QuarvGlyph::percent,
                                   totals);
    auto *result = resumoKpiCard(u"financeResumoResultado"_s, Texts::resultado,
                                 financeResumoResultado(s.totalRevenue, s.totalExpenses), Texts::receitasMenosDespesas,
                                 positivo ? Cores::positivoDe : Cores::negativoDe,
                                 positivo ? Cores::positivoAte : Cores::negativoAte,
                                 positivo ? QuarvGlyph::wallet : QuarvGlyph::warning, totals);
    auto *layout = new QVBoxLayout(totals);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (narrow) {
        // Records on the widget which of the two arrangements was built, since the cards
        // themselves carry the same names in both.
        totals->setProperty("estreito", true);
        // Narrow: the comparison on a line of its own, revenue and expenses sharing the next in
        // equal halves, and the result below.
        layout->addWidget(comparison);
        auto *pair = new QHBoxLayout;
        pair->setSpacing(12);
        pair->addWidget(revenue, 1);
        pair->addWidget(expenses, 1);
        layout->addLayout(pair);
        layout->addWidget(result);
    } else {
        totals->setProperty("estreito", false);
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        // The casts give the list one element type: the comparison is held as a QWidget pointer,
        // the other three as card pointers, and the loop could not deduce a common type.
        for (QWidget *card : {comparison, static_cast<QWidget *>(revenue), static_cast<QWidget *>(expenses),
                              static_cast<QWidget *>(result)}) {
            card->setMinimumWidth(0);
            // Ignored widths with equal stretch give four equal cards whatever their text: in 1000
            // px, less three gaps of 12, each gets 241.
            card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            row->addWidget(card, 1);
        }
        layout->addLayout(row);
    }
    return totals;
}

// Gives a new widget on each call, which the caller puts into a scroll area, either in the wide
// page or in the sheet.
QWidget *FinanceResumoScreen::buildComposicao() {
    const FinancePalette palette = FinancePalette::of(this);
    auto *list = new QWidget;
    list->setObjectName(u"financeResumoComposicao"_s);
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);
    if (!m_state.dados) {
        QLabel *empty = resumoLabel(Texts::semDados, pixelFont(14, QFont::Normal), palette.textMuted,
                                    u"financeResumoSemDados"_s, list);
        empty->setAlignment(Qt::AlignCenter);
        // A stretch above and one below keep the message in the vertical middle.
        layout->addStretch(1);
        layout->addWidget(empty);
        layout->addStretch(1);
        return list;
    }
    const FinanceResumoDados &dados = *m_state.dados;
    const FinanceSnapshot &s = dados.snapshot;
    // The snapshot's total is passed along with the composition, so the header and the lines'
    // shares are based on the same amount.
    layout->addWidget(resumoSection(u"financeResumoDespesasSecao"_s, Texts::composicaoDespesas,
                                    QColor(Cores::secaoDespesas), false, dados.composicaoDespesas, s.totalExpenses,
                                    financeResumoSubtituloDespesas(s.purchasesCount), palette));
    layout->addWidget(resumoSection(u"financeResumoReceitasSecao"_s, Texts::composicaoReceitas,
                                    QColor(Cores::secaoReceitas), true, dados.composicaoReceitas, s.totalRevenue,
                                    financeResumoSubtituloReceitas(s.salesCount, s.recuperadosSalesCount), palette));
    layout->addWidget(resumoMovimento(s, palette));
    // Keeps the panels at their natural height at the top when they are shorter than the visible
    // area, instead of spreading them over it.
    layout->addStretch(1);
    return list;
}

QScrollArea *FinanceResumoScreen::pullableScroll(QWidget *content, const QString &name) {
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    // The content follows the width of the viewport, which is what lets labels elide and bars
    // stretch; with the horizontal bar switched off, wider content could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the content here, so dropping the body in render()
    // deletes both.
    scroll->setWidget(content);
    // A pull starts the same load as the other actions. Pulling again during a load is covered by
    // the generation check in reload(): the last one counts.
    new PullToRefreshGesture(scroll, [this] { spawn(reload()); }, kPullDistance);
    return scroll;
}


}  // namespace qv
