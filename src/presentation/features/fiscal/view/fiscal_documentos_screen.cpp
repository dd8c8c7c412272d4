/*
 * Lists the issued fiscal documents and opens one on request. refresh() reads them, puts them into
 * the model as rows and lets render() choose between the busy page, the empty text and the list. A
 * request from the list goes to openRow(), which pushes a detail page, waits for it to close and
 * then starts another refresh. m_generation makes the newest refresh the one that fills the model.
 */
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/state/fiscal_documentos_rules.h"
#include "presentation/features/fiscal/view/fiscal_documento_detail_screen.h"
#include "presentation/features/fiscal/widgets/fiscal_documento_list.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
using ListTexts = FiscalDocumentosTexts;

FiscalDocumentosScreen::FiscalDocumentosScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(u"fiscalDocumentosScreen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new ScreenTitleBar({.title = ListTexts::kListTitle,
                                .objectName = u"fiscalDocumentosTitleBar"_s,
                                .backToolTip = ListTexts::kBack,
                                .backObjectName = u"fiscalDocumentosBack"_s},
                               this);
    m_bar->popPageOrCloseOnBack(this);
    m_refresh = m_bar->addTrailingAction(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, Qt::white), ListTexts::kRefresh,
                                         u"fiscalDocumentosRefresh"_s);
    // The button stays enabled during a load; another click simply starts a newer generation, and
    // the running one is dropped when it answers.
    connect(m_refresh, &QToolButton::clicked, this, [this] { spawn(refresh()); });
    layout->addWidget(m_bar);

    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 12, 16, 0);
    m_pages = new QStackedWidget(body);
    bodyLayout->addWidget(m_pages);
    m_busy = centredBusyPage(m_pages);
    m_empty = plainTextLabel(ListTexts::kEmpty, m_pages);
    m_empty->setObjectName(u"fiscalDocumentosVazio"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_list = new FiscalDocumentoListView(m_pages);
    m_list->setObjectName(u"fiscalDocumentosLista"_s);
    // A view does not own its model, so the list is given as the parent and the two are deleted
    // together.
    m_model = new FiscalDocumentosModel(m_list);
    m_list->setModel(m_model);
    m_pages->addWidget(m_busy);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_list);
    layout->addWidget(body, 1);

    connect(m_list, &FiscalDocumentoListView::openRequested, this, [this](int row) { spawn(openRow(row)); });
    render();
    // Last, because refresh() renders before its first wait and so needs the stack and the model.
    spawn(refresh());
}

FiscalDocumentosScreen::~FiscalDocumentosScreen() = default;

void FiscalDocumentosScreen::showEvent(QShowEvent *event) {
    // Checked at show time, when the screen's place among its parents is settled. Without an
    // enclosing route there is no page to go back from.
    m_bar->backButton()->setVisible(FullPageRoute::enclosing(this) != nullptr);
    QWidget::showEvent(event);
}

// Two quick refreshes take generations 1 and 2. When the first answer comes, 1 differs from 2 and
// it returns without touching the rows or m_loading, so the busy page stays until the second has
// answered.
QCoro::Task<> FiscalDocumentosScreen::refresh() {
    const quint64 generation = ++m_generation;
    m_loading = true;
    render();
    auto listing = fiscalNfeDataSourceProvider(AppScope::root()).listDocumentos();
    const std::optional<QList<QJsonObject>> items = co_await guarded(this, std::move(listing));
    if (!items || generation != m_generation) {
        co_return;
    }
    // The rows go in before render(), which picks its page by counting them.
    m_model->setRows(fiscalDocumentoRows(*items));
    m_loading = false;
    render();
    Q_EMIT loaded();
}

QCoro::Task<> FiscalDocumentosScreen::openRow(int row) {
    // The row number comes from outside and the rows may have changed, so it is checked against
    // the present ones: with three rows, 3 is refused. A row without an id cannot be opened
    // either.
    if (row < 0 || row >= m_model->rows().size() || !m_model->rows().at(row).id) {
        co_return;
    }
    // The id is read before the wait, since a refresh in the meantime may replace the rows.
    auto *page = new FiscalDocumentoDetailScreen(*m_model->rows().at(row).id);
    auto pushing = Router::pushPageFrom(this, page);
    const std::optional<std::optional<QVariant>> closed = co_await guarded(this, std::move(pushing));
    if (!closed) {
        co_return;
    }
    // A cancellation made in the detail can have changed the row's status. The refresh is spawned
    // and not awaited, so openRow() ends before the new rows are in; loaded() tells when they are.
    spawn(refresh());
}

void FiscalDocumentosScreen::render() {
    if (m_loading) {
        m_pages->setCurrentWidget(m_busy);
        return;
    }
    // A label and a list view have no common pointer type for the conditional, hence the casts to
    // QWidget.
    m_pages->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget *>(m_empty)
                                                       : static_cast<QWidget *>(m_list));
}

}  // namespace qv
