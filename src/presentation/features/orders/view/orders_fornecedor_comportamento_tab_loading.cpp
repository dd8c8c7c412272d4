// The supplier behaviour tab's loading, its status filter, a supplier's detail
// and the list sheet.
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab_parts.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/contact_summary.h"
#include "domain/services/fornecedor_comportamento_calculator.h"
#include "presentation/features/clients/state/client_detail_tabs.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

namespace fcbt = fornecedor_comportamento;
using FctTexts = OrdersFornecedorComportamentoTexts;
using orders_fornecedor_comportamento_tab_parts::FctLine;

// A page that takes the whole room its route gives it.
class FctFullPage : public QWidget {
public:
    using QWidget::QWidget;
    // Larger than an ordinary window on both sides, so the hint asks for more than the route has
    // and the page doesn't shrink to its content.
    QSize sizeHint() const override { return {4096, 4096}; }
    // The page's layout holds a word-wrapped title, which would otherwise make QWidget answer true
    // here and let the height follow the width.
    bool hasHeightForWidth() const override { return false; }
};

}  // namespace

// Loads may overlap. If load 1 is still waiting when load 2 starts, m_generation is 2; the end of
// load 1 compares 1 with 2, changes no state and leaves m_loading set for load 2.
QCoro::Task<> OrdersFornecedorComportamentoTab::reload() {
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    // Drawn before the first suspension, so the loading state and the cleared error show while the
    // request runs.
    renderState();

    std::exception_ptr failure;
    QList<QJsonObject> refreshed;
    FornecedorComportamentoResumo resumo;
    try {
        auto fetching = m_source.fetchFornecedorComportamento();
        // guarded yields no value once the tab is destroyed. From there no member may be touched,
        // so that path leaves without even emitting loadFinished.
        const std::optional<QJsonObject> answer = co_await guarded(this, std::move(fetching));
        if (!answer) {
            co_return;  // the tab is gone
        }
        // An outdated answer isn't worth converting. The conversion stays inside the try, so an
        // exception from it is reported like a failed request.
        if (generation == m_generation) {
            refreshed = fcbt::refreshedRows(fcbt::listaOf(*answer));
            resumo = FornecedorComportamentoCalculator::resumoOf(refreshed);
        }
    } catch (...) {
        // Kept for later rather than shown here: the generation check below must come first, or
        // the failure of an older load would put its error over a newer one.
        failure = std::current_exception();
    }
    if (generation != m_generation) {
        // A newer load owns the rows and the loading flag.
        Q_EMIT loadFinished();
        co_return;
    }
    m_loading = false;
    if (failure) {
        m_error = fcbt::loadErrorText(failure);
        // Rows of an earlier load don't stay behind an error. The model is emptied with them,
        // because openDetail uses the model's source indexes on m_rows.
        m_rows.clear();
        m_model->setRows({}, {});
    } else {
        // Counted over all rows of the answer, before the status filter and the search, so
        // choosing a card or typing doesn't change the counts.
        m_counts = fcbt::statusCountsOf(resumo);
        m_rows = std::move(refreshed);
        // Built from m_rows after the move, in the same order: source index i has to mean the same
        // supplier in m_rows, in the views and in the lines.
        QList<fcbt::RowView> views = fcbt::rowViewsOf(m_rows);
        QList<FctLine> lines;
        lines.reserve(views.size());
        for (const fcbt::RowView &v : views) {
            lines.append(FctLine{FornecedorComportamentoPanel::statusEmoji(v.statusKey) + QLatin1Char(' ') +
                                     FornecedorComportamentoPanel::statusLabel(v.statusKey),
                                 FornecedorComportamentoPanel::statusColor(v.statusKey),
                                 FornecedorComportamentoPanel::confLabel(v.confiabilidade)});
        }
        m_model->setRows(std::move(views), std::move(lines));
    }
    // The chosen status and the search text survive a reload and are applied to the new rows. This
    // also redraws the tab after either outcome, now that m_loading is false.
    applyLocalFilter();
    Q_EMIT loadFinished();
}

void OrdersFornecedorComportamentoTab::applyLocalFilter() {
    // Works on the views already in the model, so a change of filter or text sends no request.
    m_model->setShown(fcbt::filterRows(m_model->views(), m_filter, m_search->text()));
    renderState();
}

void OrdersFornecedorComportamentoTab::selectStatus(const QString &filter) {
    // Selecting the current status again is a no-op; it doesn't clear the filter.
    if (filter == m_filter) {
        return;
    }
    m_filter = filter;
    applyLocalFilter();
}

QCoro::Task<> OrdersFornecedorComportamentoTab::openDetail(int filteredRow) {
    if (filteredRow < 0 || filteredRow >= filteredCount()) {
        co_return;
    }
    auto opening = openDetailOf(m_rows.at(m_model->sourceRow(filteredRow)));
    co_await std::move(opening);
}

// The row is taken by value because a reload may replace m_rows while the requests are awaited.
QCoro::Task<> OrdersFornecedorComportamentoTab::openDetailOf(QJsonObject row) {
    // One detail at a time: clicks while its requests run are ignored.
    if (m_openingDetail) {
        co_return;
    }
    m_openingDetail = true;
    const fcbt::DetailTarget target = fcbt::detailTargetOf(row);
    // The list row is the fallback: it is what gets shown when nothing is fetched or the detail
    // request fails.
    QJsonObject detail = row;
    QList<QJsonObject> serie;
    bool tendencia = false;
    if (target.fetches()) {
        // A failure keeps what came before it, silently.
        bool failed = false;
        try {
            auto fetching = m_source.fetchFornecedorComportamentoDetalhe(target.id, target.tipo);
            const std::optional<QJsonObject> answer = co_await guarded(this, std::move(fetching));
            if (!answer) {
                co_return;
            }
            detail = *answer;
        } catch (...) {
            failed = true;
        }
        // The evolution is requested only after the detail arrived; when the first request fails,
        // the series stays empty.
        if (!failed) {
            try {
                auto fetching = m_source.fetchFornecedorComportamentoEvolucao(target.id, target.tipo);
                const std::optional<QJsonObject> evolution = co_await guarded(this, std::move(fetching));
                if (!evolution) {
                    co_return;
                }
                serie = fcbt::serieOf(*evolution);
                tendencia = fcbt::tendenciaReducaoOf(*evolution);
            } catch (...) {
                // Both are reset together, so a series read before a later exception isn't shown
                // without its trend.
                serie.clear();
                tendencia = false;
            }
        }
    }
    // Released before the dialog or screen opens, so the flag covers the requests only. The early
    // returns above leave it set, but there the tab no longer exists.
    m_openingDetail = false;
    Q_EMIT detailShowing();

    if (target.opensClient()) {
        ContactSummary client;
        client.id = QString::number(target.id);
        client.nome = fcbt::detailTitle(detail, row, FctTexts::kCliente);
        auto opening = openClientDetailScreen(this, m_scope, std::move(client), ClientDetailMainTab::profile);
        co_await guarded(this, std::move(opening));
        co_return;
    }
    // Read before the call below, which moves detail away; as an argument of that call it could
    // see an emptied object.
    QString title = fcbt::detailTitle(detail, row, FctTexts::kFornecedor);
    auto showing = showPanelDialog(std::move(detail), std::move(serie), tendencia, std::move(title));
    co_await guarded(this, std::move(showing));
}

QCoro::Task<> OrdersFornecedorComportamentoTab::showPanelDialog(QJsonObject detail, QList<QJsonObject> serie,
                                                               bool tendencia, QString title) {
    const AppColors &colors = AppColors::current();
    // Created without a parent, so each branch below has to place it in its own widget tree. The
    // layout is chosen once, by the window's width at opening.
    auto *panel = new FornecedorComportamentoPanel(detail, serie, tendencia, true);
    if (isCompact()) {
        // The whole window: a top bar with the close button at its start.
        auto *page = new FctFullPage;
        page->setObjectName(u"fornecedorComportamentoDetalhePagina"_s);
        // A plain child widget doesn't paint a background by default; this fills it with the
        // palette's Window colour set below.
        page->setAutoFillBackground(true);
        QPalette pagePalette = page->palette();
        pagePalette.setColor(QPalette::Window, colors.surface);
        page->setPalette(pagePalette);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *bar = new QWidget(page);
        bar->setObjectName(u"fornecedorComportamentoDetalheBarra"_s);
        auto *barRow = new QHBoxLayout(bar);
        barRow->setContentsMargins(8, 8, 16, 8);
        auto *close = new QToolButton(bar);
        close->setObjectName(u"fornecedorComportamentoDetalheFechar"_s);
        close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, colors.onSurface));
        close->setToolTip(FctTexts::kFechar);
        close->setAutoRaise(true);
        // The page is the connection's context, so the lambda can't run after the page is
        // destroyed.
        connect(close, &QToolButton::clicked, page, [page] { closeQuarvDialog(page); });
        barRow->addWidget(close);
        auto *titleLabel = new QLabel(title, bar);
        titleLabel->setObjectName(u"fornecedorComportamentoDetalheTitulo"_s);
        // The title comes from service data; without this QLabel would guess the format and could
        // render a name containing tags as markup.
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setFont(pixelFont(18, QFont::DemiBold));
        titleLabel->setWordWrap(true);
        barRow->addWidget(titleLabel, 1);
        layout->addWidget(bar);
        auto *scroll = new QuarvFitScrollArea(page);
        scroll->setFitToContent(false);
        auto *body = new QWidget;
        auto *bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(16, 16, 16, 16);
        panel->setParent(body);
        bodyLayout->addWidget(panel);
        // Takes the spare height, so a short panel stays at the top.
        bodyLayout->addStretch(1);
        scroll->setContent(body);
        layout->addWidget(scroll, 1);
        QuarvRouteOptions route;
        route.barrierDismissible = false;
        route.insets = QMargins(0, 0, 0, 0);
        auto showing = showQuarvDialogRoute(this, page, route);
        co_await std::move(showing);
        co_return;
    }

    auto *scroll = new QuarvFitScrollArea;
    scroll->setFitToContent(false);
    panel->setFixedWidth(kDialogPanelWidth);
    scroll->setContent(panel);
    // 520 + 12 = 532, which leaves 12 beside the fixed-width panel. The dialog's maximum below
    // builds on the same sum: 532 + 48 + 8 = 588.
    scroll->setFixedWidth(kDialogPanelWidth + 12);
    QuarvRouteOptions route;
    route.barrierDismissible = true;  // a click outside closes it
    auto showing = showQuarvFormDialog(
        this,
        {.type = QuarvDialogType::info,
         .title = title,
         .content = scroll,
         .maxWidth = kDialogPanelWidth + 12 + 48 + 8,
         .maxHeightFactor = 0.86},
        {.objectName = u"fornecedorComportamentoDetalheDialogo"_s,
         .buttons = {{.kind = QuarvEndingButton::Kind::primary, .label = FctTexts::kFechar}},
         .route = route});
    co_await std::move(showing);
}

QCoro::Task<> OrdersFornecedorComportamentoTab::openListSheet() {
    // m_sheet is a QPointer and turns null when the sheet is deleted, so the list can be opened
    // again without resetting it by hand.
    if (m_sheet) {
        co_return;
    }
    QWidget *content = buildSheetContent();
    // The sheet's widgets were just created and missed earlier redraws, so the current state is
    // rendered once more before they appear.
    renderState();
    DraggableListSheetOptions options;
    options.title = FctTexts::kFornecedores;
    options.openExtent = 1.0;
    options.minExtent = 0.5;
    // The callback hands over the sheet itself, which the check at the top and listSheet() rely on
    // while it is open.
    auto showing = showDraggableListSheet(this, content, options, [this](DraggableListSheet *sheet) {
        m_sheet = sheet;
    });
    co_await guarded(this, std::move(showing));
}

}  // namespace qv
