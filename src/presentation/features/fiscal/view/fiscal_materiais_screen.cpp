/*
 * Builds a list of materials over a model and drives it with two coroutines. load() reads the
 * materials and then the naturezas, and shows the list only once both have arrived. A click on a
 * row runs edit(), which asks for the settings in a dialog, saves them, confirms and calls load()
 * again so the list shows the stored state. The filter works on the rows already in the model.
 * m_loading and m_editing keep a click from opening a dialog during a load or another edit.
 */
#include "presentation/features/fiscal/view/fiscal_materiais_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/widgets/fiscal_material_config_dialog.h"
#include "presentation/features/fiscal/widgets/fiscal_materiais_delegate.h"
#include "presentation/features/fiscal/widgets/fiscal_materiais_model.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/save_success_dialog.h"

#include <QActionGroup>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {
namespace MateriaisTextos = fiscal_materiais_texts;
// The values are page indexes of m_body, so they must follow the order of the addWidget() calls in
// the constructor.
enum MateriaisBodyPage { kMateriaisLoading = 0, kMateriaisList = 1 };
}  // namespace

FiscalMateriaisScreen::FiscalMateriaisScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fiscalMateriaisScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new ScreenTitleBar({.title = MateriaisTextos::kTitle,
                                    .objectName = QStringLiteral("fiscalMateriaisTitleBar"),
                                    .backToolTip = QStringLiteral("Voltar"),
                                    .backObjectName = QStringLiteral("fiscalMateriaisBack")},
                                   this);
    bar->popPageOrCloseOnBack(this);

    m_filtroButton = new QToolButton;
    m_filtroButton->setObjectName(QStringLiteral("fiscalMateriaisFiltro"));
    m_filtroButton->setText(QStringLiteral("Filtro"));
    m_filtroButton->setToolTip(QStringLiteral("Filtrar"));
    m_filtroButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_filtroButton);
    menu->setObjectName(QStringLiteral("fiscalMateriaisFiltroMenu"));
    // A QActionGroup is exclusive by default, so checking one filter unchecks the previous one.
    auto *group = new QActionGroup(menu);
    for (const auto &[label, filtro] : fiscalMateriaisFiltros()) {
        QAction *action = menu->addAction(label);
        action->setCheckable(true);
        action->setChecked(filtro == FiscalMateriaisFiltro::todos);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, filtro] { setFiltro(filtro); });
    }
    m_filtroButton->setMenu(menu);
    bar->addTrailing(m_filtroButton);
    layout->addWidget(bar);

    m_body = new QStackedWidget(this);
    auto *progress = new QProgressBar(m_body);
    // Minimum and maximum both 0 make Qt show a busy bar without a percentage.
    progress->setRange(0, 0);
    progress->setObjectName(QStringLiteral("fiscalMateriaisLoading"));
    m_body->addWidget(progress);

    m_model = new FiscalMateriaisModel(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("fiscalMateriaisList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new FiscalMateriaisDelegate(m_list));
    // Lets the view measure one item and reuse its size, which holds only while the delegate gives
    // each row the same size.
    m_list->setUniformItemSizes(true);
    // Without tracking, the view gets mouse moves only while a button is held down.
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        spawn(edit(m_model->rowAt(index.row())));
    });
    m_body->addWidget(m_list);
    layout->addWidget(m_body, 1);

    // Started last because load() uses m_body and, later, m_model.
    spawn(load());
}

// Applies the filter in the model and then brings the menu's check marks in line, so a call from
// code leaves the same state as a click in the menu. Actions and filters are matched by position:
// the menu holds one action per entry of fiscalMateriaisFiltros(), in the same order, so a
// separator or an extra action would shift the marks. setChecked() does not emit triggered, so
// this does not call itself again.
void FiscalMateriaisScreen::setFiltro(FiscalMateriaisFiltro filtro) {
    m_model->setFiltro(filtro);
    const QList<QAction *> actions = m_filtroButton->menu()->actions();
    for (int i = 0; i < actions.size() && i < fiscalMateriaisFiltros().size(); ++i) {
        actions.at(i)->setChecked(fiscalMateriaisFiltros().at(i).second == filtro);
    }
}

// Reads both lists one after the other and changes the model only when the second has arrived, so
// rows and naturezas are replaced together. An empty result from guarded() ends the coroutine
// before it touches a member again.
QCoro::Task<> FiscalMateriaisScreen::load() {
    m_loading = true;
    m_body->setCurrentIndex(kMateriaisLoading);
    FiscalNfeDataSource fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    auto listing = fiscal.listMateriaisFiscais();
    const std::optional<QList<QJsonObject>> rows = co_await guarded(this, std::move(listing));
    if (!rows) {
        co_return;
    }
    auto naturezasListing = fiscal.listNaturezas();
    const std::optional<QList<QJsonObject>> naturezas = co_await guarded(this, std::move(naturezasListing));
    if (!naturezas) {
        co_return;
    }
    m_model->setRows(*rows);
    // Only the entries that fiscalNaturezasAtivas() lets through are kept; edit() hands them to
    // the dialog as its choices.
    m_naturezas = fiscalNaturezasAtivas(*naturezas);
    m_loading = false;
    m_body->setCurrentIndex(kMateriaisList);
}

// Takes the row by value: the coroutine keeps its own copy while it is suspended, whatever happens
// to the model in the meantime.
QCoro::Task<> FiscalMateriaisScreen::edit(QJsonObject row) {
    // One dialog and one save at a time.
    if (m_editing || m_loading || row.isEmpty()) {
        co_return;
    }
    m_editing = true;
    auto asking = askFiscalMaterialConfig(this, row, m_naturezas);
    // Two levels of optional: the outer one is empty when guarded() gave no result, the inner one
    // when the dialog ended without a form. Only the second case goes on and frees m_editing.
    const std::optional<std::optional<FiscalMaterialConfigForm>> form = co_await guarded(this, std::move(asking));
    if (!form) {
        co_return;
    }
    const std::optional<qint64> materialId = fiscalMaterialId(row);
    if (!*form || !materialId) {
        m_editing = false;
        co_return;
    }
    FiscalNfeDataSource fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    // The body is built from the form together with the row the dialog was opened on.
    auto saving = fiscal.saveMaterialConfig(*materialId, (*form)->body(row));
    const std::optional<std::optional<QJsonObject>> saved = co_await guarded(this, std::move(saving));
    if (!saved) {
        co_return;
    }
    // Freed as soon as the save has answered, before its outcome is looked at, so a save without a
    // reply object leaves the rows clickable.
    m_editing = false;
    if (!*saved) {
        co_return;
    }
    auto telling = showSaveSuccessDialog(this, MateriaisTextos::kSaved);
    const bool told = co_await guarded(this, std::move(telling));
    if (!told) {
        co_return;
    }
    // Reached only after a save with a reply, once the success dialog has ended; a cancelled
    // dialog causes no reload.
    co_await load();
}

}  // namespace qv
