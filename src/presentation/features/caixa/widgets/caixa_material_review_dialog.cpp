/*
 * Lets the cashier search for a material, pick it and set its weight and unit price, then returns
 * the choice to the caller. Typing in the search starts a read that refills the list; picking a
 * row stores the material and starts a second read for the price recorded for the order. Both
 * reads are coroutines that can overlap or outlast the form, so they hold a weak pointer to it and
 * a generation number, and drop an answer that is no longer the latest. Confirming validates the
 * two number fields before the dialog closes.
 */
#include "presentation/features/caixa/widgets/caixa_material_review_dialog.h"

#include "core/async/spawn.h"
#include "domain/entities/material_item.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// Limits a search to 40 active materials, so a long catalogue has to be narrowed by typing. An
// empty text leaves the search option at its default instead of passing an empty filter.
SalesLocalDataSource::FetchMaterialsOptions materialQuery(const QString &search) {
    SalesLocalDataSource::FetchMaterialsOptions options;
    options.limit = 40;
    options.onlyActive = true;
    if (!search.isEmpty()) {
        options.search = search;
    }
    return options;
}

}  // namespace

// Builds the fields and connections but reads nothing: the list stays empty until carregar() is
// called, which the dialog function does for the first load.
CaixaMaterialReviewForm::CaixaMaterialReviewForm(CaixaMaterialReviewRequest request, QWidget *parent)
    : QWidget(parent), m_request(std::move(request)), m_chosen(std::make_shared<std::optional<MaterialItem>>()) {
    setObjectName(u"caixaMaterialReviewForm"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new QLabel(u"Buscar material"_s, this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"caixaMaterialSearch"_s);
    m_search->setAccessibleName(u"Buscar material"_s);
    m_search->setPlaceholderText(u"Buscar material"_s);
    column->addWidget(m_search);
    // The order of the pages matters: carregar() switches by index, 0 for the list and 1 for the
    // progress ring. The fixed height keeps the form from jumping between them.
    m_listStack = new QStackedWidget(this);
    m_listStack->setFixedHeight(180);
    m_list = new QListWidget(m_listStack);
    m_list->setObjectName(u"caixaMaterialList"_s);
    m_listStack->addWidget(m_list);
    auto *loading = new QWidget(m_listStack);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new QuarvProgressRing(24, QColor(), loading), 0, Qt::AlignCenter);
    m_listStack->addWidget(loading);
    column->addWidget(m_listStack);
    column->addWidget(new QLabel(u"Quantidade (kg)"_s, this));
    m_qty = new QLineEdit(m_request.qtyText, this);
    m_qty->setObjectName(u"caixaMaterialFormQty"_s);
    m_qty->setAccessibleName(u"Quantidade (kg)"_s);
    m_qty->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(m_qty);
    column->addWidget(new QLabel(u"Preço unitário"_s, this));
    m_price = new QLineEdit(m_request.priceText, this);
    m_price->setObjectName(u"caixaMaterialFormPrice"_s);
    m_price->setAccessibleName(u"Preço unitário"_s);
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(m_price);
    m_note = new QLabel(this);
    m_note->setObjectName(u"caixaMaterialFormNote"_s);
    m_note->setWordWrap(true);
    m_note->hide();
    column->addWidget(m_note);

    // There is no delay between keystrokes, so several reads may be pending at once; carregar()
    // sorts out which one counts.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { spawn(carregar(text)); });
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { spawn(choose(m_list->row(item))); });
    // Activation also covers picking a row from the keyboard.
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { spawn(choose(m_list->row(item))); });
}

const std::optional<MaterialItem> &CaixaMaterialReviewForm::chosen() const { return *m_chosen; }

// Rebuilds the rows in the order of `m_materials`, which choose() relies on to turn a row number
// into a material. The chosen material is marked by id, so the mark returns when a later search
// finds it again. A search that does not find it leaves the choice in place, just without a marked
// row.
void CaixaMaterialReviewForm::showMaterials(const QList<MaterialItem> &materials) {
    // choose() passes `m_materials` itself to redraw the mark; the assignment then changes
    // nothing.
    m_materials = materials;
    m_list->clear();
    for (const MaterialItem &material : materials) {
        // Constructing the item with the list adds it there, which setSelected needs in order to
        // take effect.
        auto *row = new QListWidgetItem(material.name, m_list);
        if (*m_chosen && (*m_chosen)->id == material.id) {
            row->setSelected(true);
            QFont font = row->font();
            font.setBold(true);
            row->setFont(font);
        }
    }
}

// Takes the text by value because the coroutine outlives the signal that delivered it.
QCoro::Task<> CaixaMaterialReviewForm::carregar(QString search) {
    QPointer<CaixaMaterialReviewForm> self = this;
    // If the first load is 1, typing two letters gives 2 and 3. When the answer for 2 arrives the
    // counter is at 3, so it is dropped even if it comes last.
    const quint64 generation = ++m_searchGeneration;
    m_listStack->setCurrentIndex(1);
    SalesLocalDataSource source = m_request.dataSource;
    QList<MaterialItem> materials;
    bool answered = true;
    try {
        auto reading = source.fetchMaterials(materialQuery(search));
        materials = co_await std::move(reading);
    } catch (...) {
        answered = false;
    }
    // The form is tested first, since the counter lives in it. A superseded read leaves the ring
    // showing, and the newer one switches back to the list.
    if (!self || generation != self->m_searchGeneration) {
        co_return;
    }
    if (answered) {
        self->showMaterials(materials);
    }
    self->m_listStack->setCurrentIndex(0);
}

// The material counts as chosen before its price is known, so confirming during the read already
// returns it, with the price then in the field.
QCoro::Task<> CaixaMaterialReviewForm::choose(int row) {
    if (row < 0 || row >= m_materials.size()) {
        co_return;
    }
    QPointer<CaixaMaterialReviewForm> self = this;
    *m_chosen = m_materials.at(row);
    showMaterials(m_materials);
    // Raised before the id is checked, so that picking a material without a numeric id still
    // discards a price pending for the previous one. Searches have their own counter and do not
    // cancel this read.
    const quint64 generation = ++m_priceGeneration;
    bool idOk = false;
    const qint64 id = (*m_chosen)->id.trimmed().toLongLong(&idOk);
    if (!idOk || id <= 0) {
        co_return;
    }
    std::optional<double> price;
    const QString number = m_request.orderNumber.trimmed();
    // A blank order number skips the read and ends like a failed one: no price, and the note is
    // shown.
    if (!number.isEmpty()) {
        SalesLocalDataSource source = m_request.dataSource;
        try {
            auto asking = source.fetchPrecosTabelaPedido(QList<qint64>{id}, number);
            const SalesLocalDataSource::TablePrices prices = co_await std::move(asking);
            price = prices.value(id, std::nullopt);
        } catch (...) {
            price.reset();
        }
    }
    if (!self || generation != self->m_priceGeneration) {
        co_return;
    }
    // A table price replaces whatever is in the field. A missing, zero or negative one leaves the
    // field as it was and explains so in the note.
    if (price && *price > 0) {
        self->m_price->setText(CaixaPurchaseReviewState::formatPriceInput(*price));
        self->m_note->clear();
        self->m_note->hide();
    } else {
        self->m_note->setText(kNoTablePrice);
        self->m_note->show();
    }
}

// Both numbers must read, and the weight is named first when neither does. The texts go out as
// typed, not converted. With no row picked the material fields keep their defaults and the answer
// is still returned.
std::optional<CaixaReviewMaterialChoice> CaixaMaterialReviewForm::answer() {
    const QString qty = m_qty->text();
    const QString price = m_price->text();
    const bool qtyReads = CaixaPurchaseReviewState::qtyReads(qty);
    if (!qtyReads || !CaixaPurchaseReviewState::priceReads(price)) {
        m_note->setText(u"Valor inválido em "_s + (qtyReads ? u"Preço unitário"_s : u"Quantidade (kg)"_s) + u"."_s);
        m_note->show();
        return std::nullopt;
    }
    CaixaReviewMaterialChoice choice;
    choice.qtyText = qty;
    choice.priceText = price;
    if (*m_chosen) {
        choice.materialId = (*m_chosen)->id;
        choice.name = (*m_chosen)->name;
        choice.salePrice = (*m_chosen)->salePrice;
    }
    return choice;
}

QCoro::Task<std::optional<CaixaReviewMaterialChoice>> showCaixaMaterialReviewDialog(
    QWidget *context, CaixaMaterialReviewRequest request) {
    // Read before the request is moved into the form, since the labels below still need it.
    const bool replace = request.replace;
    auto *form = new CaixaMaterialReviewForm(std::move(request));
    const QPointer<QWidget> held(form);
    // Shared with the button's handler, so the answer remains readable after the dialog is gone.
    auto result = std::make_shared<std::optional<CaixaReviewMaterialChoice>>();
    QuarvEndingButton confirm{.kind = QuarvEndingButton::Kind::primary, .label = replace ? u"Trocar"_s : u"Incluir"_s};
    confirm.onPressed = [form, result](QWidget *dialog) {
        // A weight or price that does not read keeps the form open.
        std::optional<CaixaReviewMaterialChoice> choice = form->answer();
        if (choice) {
            *result = std::move(choice);
            closeQuarvDialog(dialog, QVariant(true));
        }
    };
    // The first load starts with an empty search before the dialog is shown.
    spawn(form->carregar(QString()));
    QTimer::singleShot(0, form->searchField(), [field = QPointer<QLineEdit>(form->searchField())] {
        if (field) {
            field->setFocus(Qt::OtherFocusReason);
        }
    });
    QuarvRouteOptions route;
    route.barrierDismissible = true;
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::purchase,
         .title = replace ? u"Trocar material"_s : u"Adicionar material"_s,
         .subtitle = replace ? u"A linha atual sai e entra o material escolhido."_s
                             : u"O preço sugerido vem da tabela gravada neste pedido."_s,
         .content = form,
         .maxWidth = 720,
         .maxHeightFactor = 0.88,
         .onClose =
             [held] {
                 if (held) {
                     closeQuarvDialog(held, QVariant(false));
                 }
             },
         .showClose = true},
        {.objectName = u"caixaMaterialReviewDialog"_s, .buttons = {quarvEndingCancel(false), confirm}, .route = route});
    const std::optional<QVariant> closed = co_await std::move(showing);
    // Only the confirm button closes with true; an absent value also differs from true, so other
    // endings return nothing.
    if (quarvValueAs<bool>(closed) != true) {
        co_return std::nullopt;
    }
    co_return *result;
}

}  // namespace qv
