/*
 * Lists the naturezas and opens a form page to add or change one. load() fetches them into
 * m_naturezas, and showList() turns that list into items and picks the page to show: loading,
 * empty or list. A click on a row or on the "+" button runs edit(), which waits for the form page
 * and calls load() again if the page returned a value. List rows and m_naturezas share the same
 * indexes, so both must change together.
 */
#include "presentation/features/fiscal/view/fiscal_naturezas_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/state/fiscal_natureza_form.h"
#include "presentation/features/fiscal/widgets/fiscal_natureza_form_page.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {
namespace NaturezasTextos = fiscal_naturezas_texts;
// Indexes of the pages in m_body; they must match the order in which the constructor adds the bar,
// the label and the list.
enum NaturezasBodyPage { kNaturezasLoading = 0, kNaturezasEmpty = 1, kNaturezasList = 2 };
}  // namespace

// Puts the title bar and the stack in the layout, but leaves the "+" button out of it, so that the
// button floats above the list and resizeEvent() places it.
FiscalNaturezasScreen::FiscalNaturezasScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fiscalNaturezasScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new ScreenTitleBar({.title = NaturezasTextos::kListTitle,
                                    .objectName = QStringLiteral("fiscalNaturezasTitleBar"),
                                    .backToolTip = QStringLiteral("Voltar"),
                                    .backObjectName = QStringLiteral("fiscalNaturezasBack")},
                                   this);
    bar->popPageOrCloseOnBack(this);
    layout->addWidget(bar);

    m_body = new QStackedWidget(this);
    auto *progress = new QProgressBar(m_body);
    // An empty range gives Qt's busy bar, since the progress of the request is not known.
    progress->setRange(0, 0);
    progress->setObjectName(QStringLiteral("fiscalNaturezasLoading"));
    m_body->addWidget(progress);
    m_empty = new QLabel(NaturezasTextos::kEmpty, m_body);
    m_empty->setObjectName(QStringLiteral("fiscalNaturezasEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_body->addWidget(m_empty);
    m_list = new QListWidget(m_body);
    m_list->setObjectName(QStringLiteral("fiscalNaturezasList"));
    m_list->setAlternatingRowColors(false);
    m_list->setSpacing(1);
    connect(m_list, &QListWidget::clicked, this, [this](const QModelIndex &index) {
        // The row number is used directly as an index into m_naturezas, so it is checked against
        // the present size first.
        if (index.row() >= 0 && index.row() < m_naturezas.size()) {
            spawn(edit(m_naturezas.at(index.row())));
        }
    });
    m_body->addWidget(m_list);
    layout->addWidget(m_body, 1);

    m_add = new QPushButton(QStringLiteral("+"), this);
    m_add->setObjectName(QStringLiteral("fiscalNaturezasAdd"));
    m_add->setToolTip(NaturezasTextos::kNewTitle);
    // The button's text is just "+", so screen readers get the title of the new form instead.
    m_add->setAccessibleName(NaturezasTextos::kNewTitle);
    m_add->setFixedSize(56, 56);
    // std::nullopt stands for a new natureza; a click on a row passes an existing one to the same
    // method.
    connect(m_add, &QPushButton::clicked, this, [this] { spawn(edit(std::nullopt)); });

    spawn(load());
}

// Keeps the button 16 pixels from the right and bottom edges. In a widget of 400 by 600 the button
// of 56 by 56 goes to x = 400 - 56 - 16 = 328 and y = 600 - 56 - 16 = 528. raise() keeps it above
// the stack, which covers the same area.
void FiscalNaturezasScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_add->move(width() - m_add->width() - 16, height() - m_add->height() - 16);
    m_add->raise();
}

// Rebuilds the items in the order of m_naturezas, which the click handler relies on to find the
// right entry.
void FiscalNaturezasScreen::showList() {
    m_list->clear();
    for (const QJsonObject &natureza : m_naturezas) {
        auto *item = new QListWidgetItem(jsonText(natureza.value(QLatin1String("nome"))) + u'\n' +
                                         fiscalNaturezaSubtitle(natureza));
        item->setToolTip(QStringLiteral("Editar"));
        m_list->addItem(item);
    }
    // Loading wins over the content: during a reload the bar is shown even though the old rows are
    // still there. The empty text appears only after a load has finished with no entries.
    m_body->setCurrentIndex(m_loading ? kNaturezasLoading : m_naturezas.isEmpty() ? kNaturezasEmpty : kNaturezasList);
}

// Calls showList() twice: first with m_loading set, to switch to the busy bar, and again once the
// new list is stored.
QCoro::Task<> FiscalNaturezasScreen::load() {
    m_loading = true;
    showList();
    FiscalNfeDataSource fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    auto listing = fiscal.listNaturezas();
    const std::optional<QList<QJsonObject>> naturezas = co_await guarded(this, std::move(listing));
    if (!naturezas) {
        co_return;
    }
    m_naturezas = *naturezas;
    m_loading = false;
    showList();
}

// Opens the form on a copy of the entry, which is moved into the page, so a reload of the list
// does not disturb a form that is open.
QCoro::Task<> FiscalNaturezasScreen::edit(std::optional<QJsonObject> natureza) {
    auto opening = Router::pushPageFrom(this, new FiscalNaturezaFormPage(std::move(natureza)));
    const std::optional<std::optional<QVariant>> result = co_await guarded(this, std::move(opening));
    // The outer optional is empty when guarded() gave no result, the inner one when the page
    // closed without returning a value. In both cases the list stays as it is and no request is
    // made.
    if (!result || !*result) {
        co_return;
    }
    co_await load();
}

}  // namespace qv
