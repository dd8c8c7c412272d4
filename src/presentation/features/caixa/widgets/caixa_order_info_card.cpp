/*
 * Shows the purchase or sale behind a payment and runs the dialogs that check, edit and submit the
 * review of a purchase's materials. The rows are thrown away and built again from m_options and
 * m_review whenever these change, and the materials sheet is kept in step through m_sheet. Each
 * flow is a coroutine that holds a FlowGuard, and after a wait it looks at its QPointer to the
 * card before using any member. Changes are told outwards by emitChanges(). endInnerFlows() is
 * final: it closes the dialogs the card opened, and later calls to the flows return at once.
 */
#include "presentation/features/caixa/widgets/caixa_order_info_card.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/number_text.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/caixa/state/caixa_balances.h"
#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"
#include "presentation/features/caixa/widgets/caixa_material_review_dialog.h"
#include "presentation/features/caixa/widgets/caixa_materials_sheet.h"
#include "presentation/widgets/dialog/finalize_checklist_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace qv {

namespace {

struct OrderInfoTexts {
    static inline const QString kDash = u"—"_s;
    static inline const QString kPhotos = u"Ver imagens do pedido"_s;
    static inline const QString kDivergem = u"Preços divergem do vigente"_s;
    static inline const QString kConferir = u"Conferir pedido"_s;
    static inline const QString kConsultar = u"Consultar itens"_s;
    static inline const QString kNothingToCheck = u"Nenhum material para conferir neste pedido."_s;
    static inline const QString kCheckCancelled = u"Conferência cancelada."_s;
    static inline const QString kCheckGuide =
        u"Conferência adicional do caixa: marque cada item antes de pagar/receber.\n"
        u"Cada item libera a marcação após 2 segundos."_s;
    static inline const QString kCheckDone = u"Conferência concluída"_s;
};

QString qtyDisplay(double value) { return quantityText(value, 3); }

// "120" for a whole number, else 3 decimals.
QString qtyEntry(double value) { return quantityText(value, 3, QuantityDecimals::wholeOrFixed); }

// Tries a date and time with milliseconds, then one without, then a bare date. Blank text becomes
// the dash, which build() compares against to decide whether a sale shows the row.
QString formatDueDate(const QString &raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) {
        return OrderInfoTexts::kDash;
    }
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid()) {
        when = QDateTime::fromString(text, Qt::ISODate);
    }
    if (when.isValid()) {
        // The time is made local before the day is taken, as the day can differ: one in the
        // morning UTC on the 10th shows as the 9th in a zone three hours behind.
        return when.toLocalTime().date().toString(u"dd/MM/yyyy"_s);
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid()) {
        return date.toString(u"dd/MM/yyyy"_s);
    }
    // Text in none of these forms is shown as it came, so the cashier still sees what was
    // recorded.
    return text;
}

// Names and reasons in these labels are free text, so the format is fixed to plain; Qt would
// otherwise guess and could render markup found in them.
QLabel *plain(const QString &text, QWidget *parent, bool bold = false) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

}  // namespace

// Counts an inner flow while it runs; the first one notes the routes that
// were open before it, so closing from outside ends only the card's own.
struct CaixaOrderInfoCard::FlowGuard {
    // The count is tested before it is raised, so only the first flow notes the open routes. A
    // question opened from the materials sheet runs as a second flow and leaves the list alone,
    // which keeps the sheet among the routes the card has to close.
    explicit FlowGuard(CaixaOrderInfoCard *card) : card(card) {
        if (card->m_activeFlows++ == 0) {
            card->m_baseline.clear();
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (qobject_cast<QuarvDialogRoute *>(top) && top->isVisible()) {
                    card->m_baseline.append(top);
                }
            }
        }
    }
    // A waiting flow can outlive the card. The QPointer is null by then, so the count of a deleted
    // card is not touched.
    ~FlowGuard() {
        if (card) {
            --card->m_activeFlows;
        }
    }
    FlowGuard(const FlowGuard &) = delete;
    FlowGuard &operator=(const FlowGuard &) = delete;
    QPointer<CaixaOrderInfoCard> card;
};

// The review is loaded and the column created before build(), which reads the first and fills the
// second.
CaixaOrderInfoCard::CaixaOrderInfoCard(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(u"caixaOrderInfoCard"_s);
    if (m_options.lookup) {
        m_review.load(*m_options.lookup, m_options.valorOriginal);
    }
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    build();
}

// Dialogs opened by the card must not stay behind it. Flows still waiting find their QPointer
// empty once the card is gone and stop there.
CaixaOrderInfoCard::~CaixaOrderInfoCard() { endInnerFlows(); }

bool CaixaOrderInfoCard::isCompra() const { return m_options.lookup && m_options.lookup->isPurchase(); }

bool CaixaOrderInfoCard::canEditMateriais() const { return isCompra() && m_options.canReviewPurchase; }

// In restricted mode the materials line shows even with no item in the list, since the sheet can
// still be opened.
bool CaixaOrderInfoCard::showMateriaisButton() const {
    return isCompra() && (m_review.count() > 0 || m_review.modoRestrito());
}

// Without a lookup the flag passed on is false; the review has the final say on whether prices
// differ.
bool CaixaOrderInfoCard::precosDivergemTabela() const {
    return m_review.precosDivergemTabela(m_options.lookup && m_options.lookup->precosDivergemTabela);
}

CaixaMaterialsSheet *CaixaOrderInfoCard::sheet() const { return m_sheet; }

void CaixaOrderInfoCard::setValorOriginal(double value) {
    m_options.valorOriginal = value;
    refresh();
}

void CaixaOrderInfoCard::refresh() { build(); }

// Safe to call at any time after construction; it keeps nothing from the earlier rows, so pointers
// to their widgets must not be held across a call.
void CaixaOrderInfoCard::build() {
    // Painting is held back until the column is complete, so the half-built card does not flicker.
    // The call at the end has to be reached, which is why this method has no early return.
    setUpdatesEnabled(false);
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // deleteLater() leaves the widget alive until control is back in the event loop, in
            // case one of its own signals led here; hide() takes it off the screen at once.
            widget->deleteLater();
        }
        if (QLayout *layout = item->layout()) {
            while (QLayoutItem *inner = layout->takeAt(0)) {
                if (QWidget *widget = inner->widget()) {
                    widget->hide();
                    widget->deleteLater();
                }
                // takeAt() hands the layout item to the caller, so it has to be deleted apart from
                // its widget.
                delete inner;
            }
        }
        delete item;
    }
    const bool compra = isCompra();
    // Stands in when there is no lookup, so the code below reads blank fields instead of testing
    // for one each time. The reference is good only inside this method.
    const CaixaPaymentLookup empty;
    const CaixaPaymentLookup &lookup = m_options.lookup ? *m_options.lookup : empty;
    const QString number = lookup.number.trimmed();

    m_rows->addWidget(plain(compra ? u"Informações da compra"_s : u"Informações da venda"_s, this, true));
    const auto infoRow = [this](const QString &name, const QString &value) {
        auto *row = new QWidget(this);
        row->setObjectName(u"caixaOrderInfoRow"_s);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        QLabel *caption = plain(name, row, true);
        // Each row is a widget with a layout of its own, so only a fixed caption width lines the
        // values up.
        caption->setFixedWidth(150);
        layout->addWidget(caption, 0, Qt::AlignTop);
        QLabel *shown = plain(value, row);
        shown->setObjectName(u"caixaOrderInfoValue"_s);
        shown->setProperty("field", name);
        layout->addWidget(shown, 1);
        m_rows->addWidget(row);
    };
    infoRow(compra ? u"Número da compra"_s : u"Número da venda"_s, number.isEmpty() ? OrderInfoTexts::kDash : number);
    const QString name = lookup.name.trimmed();
    infoRow(compra ? u"Fornecedor"_s : u"Cliente"_s, name.isEmpty() ? OrderInfoTexts::kDash : name);
    infoRow(u"Valor original"_s, formatCaixaMoney(m_options.valorOriginal));
    const QString due = formatDueDate(lookup.dueDate);
    // A purchase keeps the due date row even when it has only the dash to show; a sale drops it.
    if (compra || due != OrderInfoTexts::kDash) {
        infoRow(u"Vencimento"_s, due);
    }
    const QString status = lookup.status.trimmed();
    // The last receipt matters only for a part payment, and the row is left out when no date was
    // recorded.
    if (status.toLower() == u"parcial"_s && !lookup.lastPaymentDate.trimmed().isEmpty()) {
        infoRow(u"Último recebimento"_s, CaixaFinancialConfirmationState::formatEventDateTime(lookup.lastPaymentDate));
    }
    infoRow(u"Status atual"_s, status.isEmpty() ? OrderInfoTexts::kDash : status);

    const AppColors &colors = AppColors::current();
    if (m_options.showOrderPhotos && !number.isEmpty()) {
        auto *photos =
            new QPushButton(QuarvIcon(QuarvGlyph::image).toQIcon(18, colors.primary), OrderInfoTexts::kPhotos, this);
        photos->setObjectName(u"caixaOrderPhotos"_s);
        connect(photos, &QPushButton::clicked, this, [this] {
            if (m_options.showOrderPhotos) {
                spawn(m_options.showOrderPhotos());
            }
        });
        m_rows->addWidget(photos, 0, Qt::AlignLeft);
    }
    if (showMateriaisButton()) {
        auto *line = new QWidget(this);
        auto *lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        const int count = m_review.count();
        const QString caption = count > 0 ? u"Ver materiais ("_s + QString::number(count) + u")"_s : u"Ver materiais"_s;
        auto *materials = new QPushButton(QuarvIcon(QuarvGlyph::inventory).toQIcon(18, colors.primary), caption, line);
        materials->setObjectName(u"caixaOrderMaterials"_s);
        connect(materials, &QPushButton::clicked, this, [this] { spawn(openMateriaisBottomSheet()); });
        lineLayout->addWidget(materials);
        if (precosDivergemTabela()) {
            QLabel *warning = plain(OrderInfoTexts::kDivergem, line, true);
            warning->setObjectName(u"caixaOrderDivergem"_s);
            warning->setStyleSheet(u"color: %1;"_s.arg(colors.error.name()));
            // Allows two lines of text and 4 pixels more: a line spacing of 16 gives 36.
            warning->setMaximumHeight(warning->fontMetrics().lineSpacing() * 2 + 4);
            lineLayout->addWidget(warning, 1);
        } else {
            lineLayout->addStretch(1);
        }
        m_rows->addWidget(line);
        auto *buttons = new QWidget(this);
        auto *buttonsLayout = new QHBoxLayout(buttons);
        buttonsLayout->setContentsMargins(0, 0, 0, 0);
        auto *check =
            new QPushButton(QuarvIcon(QuarvGlyph::checklist).toQIcon(18, colors.primary), OrderInfoTexts::kConferir, buttons);
        check->setObjectName(u"caixaOrderCheck"_s);
        // The line can be there with no items, in restricted mode; checking and consulting then
        // have nothing to list and stay disabled.
        check->setEnabled(count > 0);
        connect(check, &QPushButton::clicked, this, [this] { spawn(openConferirPedidoChecklist()); });
        auto *consult = new QPushButton(QuarvIcon(QuarvGlyph::visibility).toQIcon(18, colors.primary),
                                        OrderInfoTexts::kConsultar, buttons);
        consult->setObjectName(u"caixaOrderConsult"_s);
        consult->setEnabled(count > 0);
        connect(consult, &QPushButton::clicked, this, [this] { spawn(openConsultarItensPedido()); });
        buttonsLayout->addWidget(check);
        buttonsLayout->addWidget(consult);
        buttonsLayout->addStretch(1);
        m_rows->addWidget(buttons);
    }
    setUpdatesEnabled(true);
}

namespace {

// Copies the items into entries as they stand now, so an open dialog does not follow later edits.
// Titles count from 1, a material without a name becomes "Item 1", and a blank unit reads as kg.
QList<FinalizeChecklistEntry> checklistEntries(const CaixaPurchaseReviewState &review) {
    QList<FinalizeChecklistEntry> entries;
    for (int i = 0; i < review.count(); ++i) {
        const CaixaReviewItem &item = review.items().at(i);
        const QString n = QString::number(i + 1);
        const QString material = item.record.material.isEmpty() ? u"Item "_s + n : item.record.material;
        const QString unit = item.unidade.trimmed().isEmpty() ? u"kg"_s : item.unidade.trimmed();
        const qint64 id = item.record.id.value_or(0);
        entries.append(FinalizeChecklistEntry{
            .title = n + u". "_s + material,
            .detail = u"Quantidade: "_s + qtyEntry(review.itemQty(i)) + u" "_s + unit + u" · Valor unitário: "_s +
                      formatCaixaMoney(review.itemUnitPrice(i)),
            .id = QString::number(id),
            .fingerprint = std::nullopt});
    }
    return entries;
}

}  // namespace

// No QPointer is needed here: nothing of the card is used after the wait, and the FlowGuard checks
// its own pointer.
QCoro::Task<> CaixaOrderInfoCard::openConsultarItensPedido() {
    if (m_review.count() == 0 || m_ended) {
        co_return;
    }
    FlowGuard flow(this);
    const QString number = m_options.lookup ? m_options.lookup->number.trimmed() : QString();
    auto showing = showOrderItemsConsultDialog(this, checklistEntries(m_review),
                                               number.isEmpty() ? u"Pedido"_s : u"Pedido "_s + number,
                                               formatCaixaMoney(m_review.itemsTotalSum()));
    co_await std::move(showing);
}

QCoro::Task<> CaixaOrderInfoCard::openConferirPedidoChecklist() {
    if (m_ended) {
        co_return;
    }
    QPointer<CaixaOrderInfoCard> self = this;
    FlowGuard flow(this);
    // The button is disabled without items, but the method can be called directly, so the empty
    // case gets a message and not an empty checklist.
    if (m_review.count() == 0) {
        QuarvFeedback::showInfoSnack(this, OrderInfoTexts::kNothingToCheck, 4s);
        co_return;
    }
    const QString number = m_options.lookup ? m_options.lookup->number.trimmed() : QString();
    auto checking = showFinalizeChecklistDialog(OrderInfoTexts::kCheckDone, this, OrderInfoTexts::kCheckGuide,
                                                checklistEntries(m_review), u"Pedido (compra)"_s);
    const bool confirmed = co_await std::move(checking);
    // The pointer has to be tested first: if the card was deleted during the wait, even reading
    // m_ended would touch freed memory.
    if (!self || self->m_ended) {
        co_return;
    }
    if (confirmed) {
        QuarvFeedback::showSuccessSnack(self, number.isEmpty() ? u"Conferência do pedido concluída."_s
                                                               : u"Conferência do pedido "_s + number + u" concluída."_s,
                                        4s);
    } else {
        QuarvFeedback::showInfoSnack(self, OrderInfoTexts::kCheckCancelled, 4s);
    }
}

// Keeps to one sheet per card. A second call only rebuilds the open one and returns; the first
// call stays waiting until that sheet closes and does the tidying.
QCoro::Task<> CaixaOrderInfoCard::openMateriaisBottomSheet() {
    if (m_ended) {
        co_return;
    }
    if (m_sheet) {
        m_sheet->rebuild();
        co_return;
    }
    QPointer<CaixaOrderInfoCard> self = this;
    FlowGuard flow(this);
    auto *sheet = new CaixaMaterialsSheet(this);
    m_sheet = sheet;
    if (const QScreen *screen = window() ? window()->screen() : nullptr) {
        // The sheet takes 85 percent of the screen's usable height, so 1000 pixels give 850.
        sheet->setFixedHeight(int(screen->availableGeometry().height() * 0.85));
    }
    QuarvRouteOptions route;
    route.barrierDismissible = true;
    auto showing = showQuarvDialogRoute(this, sheet, route);
    co_await std::move(showing);
    if (!self) {
        co_return;
    }
    // With the sheet gone no row can still be in editing. The build() at the end brings the
    // material count and the price warning on the card up to date with what was edited there.
    self->m_review.clearEditingRow();
    self->m_sheet.clear();
    self->build();
}

// Flows call this as soon as their question closes, whatever the answer. With no sheet open the
// question stood over the card itself and there is nothing to bring forward.
void CaixaOrderInfoCard::refocusSheet() {
    // The question over the sheet has gone: the keyboard goes back to it.
    if (m_sheet && !m_ended) {
        m_sheet->window()->activateWindow();
    }
}

// An edited field keeps the same set of materials, so the summary is refreshed and the rows stay;
// adding, replacing or removing goes through rebuild() and build() instead.
void CaixaOrderInfoCard::onItemFieldChanged() {
    if (m_sheet) {
        m_sheet->refreshSummary();
    }
    emitChanges();
}

// The field error is told only when its text differs from the last one told, with an empty string
// for no error, so clearing it is told once. The general signal goes out on every call.
void CaixaOrderInfoCard::emitChanges() {
    const QString error = m_review.fieldError().value_or(QString());
    if (error != m_lastFieldError) {
        m_lastFieldError = error;
        emit fieldErrorChanged(error);
    }
    emit reviewStateChanged();
}

// Nothing happens for a card that may not edit, while a review is being sent, or for an index
// outside the list.
QCoro::Task<> CaixaOrderInfoCard::confirmAndRemoveMaterial(int index) {
    if (!canEditMateriais() || m_review.reviewing() || index < 0 || index >= m_review.count() || m_ended) {
        co_return;
    }
    QPointer<CaixaOrderInfoCard> self = this;
    FlowGuard flow(this);
    // The last material is refused without asking, and the refusal shows at once in the summary
    // and through emitChanges().
    if (m_review.count() == 1) {
        m_review.removeItem(index);  // refused: sets the review error
        if (m_sheet) {
            m_sheet->refreshSummary();
        }
        emitChanges();
        co_return;
    }
    // This reference is used only before the wait, because the list may change while the question
    // is open.
    const CaixaReviewItem &item = m_review.items().at(index);
    const QString name = item.record.material.trimmed().isEmpty() ? u"Material"_s : item.record.material.trimmed();
    QuarvDialogOptions options;
    options.priority = QuarvDialogPriority::critical;
    options.message = u"Remover \""_s + name + u"\" ("_s + qtyDisplay(m_review.itemQty(index)) +
                      u" kg) deste pedido?\n\nAo aplicar a revisão, o estoque será recalculado (sai a entrada deste "
                      u"material). Esta ação exige motivo e só vale em compra ainda não paga."_s;
    options.actions = QList<QuarvDialogAction>{
        {.label = u"Manter material"_s, .value = false},
        {.label = u"Excluir material"_s, .value = true, .primary = true, .destructive = true},
    };
    // The question belongs over the sheet when that is open; opened from the card it could end up
    // behind it.
    QWidget *context = m_sheet ? static_cast<QWidget *>(m_sheet.data()) : this;
    auto asking = showQuarvDialog(context, u"Excluir material"_s, QuarvDialogType::danger, std::move(options));
    const std::optional<QVariant> answer = co_await std::move(asking);
    if (self) {
        self->refocusSheet();
    }
    // Only a true from the delete button goes on; closing the question without an answer keeps the
    // material.
    if (!self || self->m_ended || quarvValueAs<bool>(answer) != true) {
        co_return;
    }
    // The index still refers to the list as it was when asked. Rows are redrawn and changes told
    // only when the removal took effect.
    if (self->m_review.removeItem(index)) {
        if (self->m_sheet) {
            self->m_sheet->rebuild();
        }
        self->build();
        self->emitChanges();
    }
}

// Adds a material, or replaces the one at the given index. Both share the same dialog and the same
// redraw afterwards.
QCoro::Task<> CaixaOrderInfoCard::abrirMaterialRevisao(std::optional<int> substituirIndex) {
    if (!canEditMateriais() || m_review.reviewing() || m_ended) {
        co_return;
    }
    QPointer<CaixaOrderInfoCard> self = this;
    FlowGuard flow(this);
    // An index outside the list is treated as none: with three items, 2 replaces the last one and
    // 3 adds a new one.
    const bool replace = substituirIndex && *substituirIndex >= 0 && *substituirIndex < m_review.count();
    // A data source given in the options goes first; otherwise the one from the application's root
    // scope is used.
    CaixaMaterialReviewRequest request{
        .replace = replace,
        .qtyText = {},
        .priceText = {},
        .orderNumber = m_options.lookup ? m_options.lookup->number.trimmed() : QString(),
        .dataSource = m_options.dataSource ? *m_options.dataSource : ordersLocalDataSourceProvider(AppScope::root())};
    // A replacement starts from the quantity and price of the row as currently edited; a new
    // material starts with blank fields.
    if (replace) {
        request.qtyText = CaixaPurchaseReviewState::formatQtyInput(m_review.itemQty(*substituirIndex));
        request.priceText = CaixaPurchaseReviewState::formatPriceInput(m_review.itemUnitPrice(*substituirIndex));
    }
    QWidget *context = m_sheet ? static_cast<QWidget *>(m_sheet.data()) : this;
    auto showing = showCaixaMaterialReviewDialog(context, std::move(request));
    const std::optional<CaixaReviewMaterialChoice> choice = co_await std::move(showing);
    if (self) {
        self->refocusSheet();
    }
    // Cancelling leaves the review as it was, so there is nothing to redraw or tell.
    if (!self || self->m_ended || !choice) {
        co_return;
    }
    const bool changed = replace ? self->m_review.replaceMaterial(*substituirIndex, *choice)
                                 : self->m_review.addMaterial(*choice);
    // The outcome is deliberately not tested: the sheet and the card are drawn again and the
    // change is told either way.
    Q_UNUSED(changed);
    if (self->m_sheet) {
        self->m_sheet->rebuild();
    }
    self->build();
    self->emitChanges();
}

namespace {

// Sets out what the review would change: one frame for removed materials, one for each changed or
// added line, then the total before and after and the reason. The widget comes back without a
// parent, for the dialog options to carry.
QWidget *reviewDetails(const CaixaPurchaseReviewState &review, const QString &reason) {
    const AppColors &colors = AppColors::current();
    const QColor blue(0x15, 0x65, 0xC0);
    auto *details = new QWidget;
    details->setObjectName(u"caixaReviewConfirmDetails"_s);
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const auto card = [details](const QColor &accent, const QString &name) {
        auto *frame = new QFrame(details);
        frame->setObjectName(name);
        // Selecting by object name keeps the border on the frame; a bare rule would be inherited
        // by the labels inside it.
        frame->setStyleSheet(u"#%1 { border: 1px solid %2; border-radius: 8px; }"_s.arg(name, accent.name()));
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(10, 8, 10, 8);
        layout->setSpacing(2);
        return std::pair{frame, layout};
    };
    const QStringList removed = review.removedMaterials();
    if (!removed.isEmpty()) {
        auto [frame, layout] = card(colors.error, u"caixaReviewRemoved"_s);
        layout->addWidget(plain(u"Materiais excluídos (estoque recalculado)"_s, frame, true));
        for (const QString &name : removed) {
            layout->addWidget(plain(u"• "_s + name, frame));
        }
        column->addWidget(frame);
    }
    const QList<CaixaReviewChangeLine> lines = review.changeLines();
    for (const CaixaReviewChangeLine &line : lines) {
        auto [frame, layout] = card(blue, u"caixaReviewChange"_s);
        // A previous material means the line was replaced, and the title then reads from the old
        // name to the new one.
        layout->addWidget(plain(line.previousMaterial ? *line.previousMaterial + u" → "_s + line.material : line.material,
                                frame, true));
        // An added line has no earlier values to compare with, so it shows just the new weight and
        // price. Other lines show only what changed, weight and price each on its own.
        if (line.added) {
            layout->addWidget(plain(u"Incluído: "_s + qtyDisplay(line.weightAfter) + u" kg · "_s +
                                        formatCaixaMoney(line.priceAfter),
                                    frame));
        } else {
            if (line.weightChanged) {
                layout->addWidget(plain(u"Peso: "_s + qtyDisplay(line.weightBefore) + u" → "_s +
                                            qtyDisplay(line.weightAfter) + u" kg"_s,
                                        frame));
            }
            if (line.priceChanged) {
                layout->addWidget(plain(u"Preço: "_s + formatCaixaMoney(line.priceBefore) + u" → "_s +
                                            formatCaixaMoney(line.priceAfter),
                                        frame));
            }
        }
        column->addWidget(frame);
    }
    // Without this line a review that changes neither list would show only the total and the
    // reason, with no word on why.
    if (removed.isEmpty() && lines.isEmpty()) {
        column->addWidget(plain(u"Nenhuma diferença de quantidade/preço detectada."_s, details));
    }
    auto [total, totalLayout] = card(colors.primary, u"caixaReviewTotal"_s);
    totalLayout->addWidget(plain(u"Total: "_s + formatCaixaMoney(review.totalBefore()) + u" → "_s +
                                     formatCaixaMoney(review.totalAfter()),
                                 total, true));
    column->addWidget(total);
    column->addWidget(plain(u"Motivo: "_s + reason, details));
    return details;
}

}  // namespace

// Runs in order: check, ask, send, then one of three endings, which are a failure, a success with
// the new payment, or a success without it. The reviewing flag is up only while sending.
QCoro::Task<> CaixaOrderInfoCard::applyReview() {
    if (m_review.reviewing() || m_ended) {
        co_return;
    }
    QPointer<CaixaOrderInfoCard> self = this;
    FlowGuard flow(this);
    // The error of an earlier attempt is cleared first, so it does not remain beside a review that
    // now passes the check.
    m_review.setReviewError(std::nullopt);
    if (const std::optional<QString> error = m_review.checkBeforeApply()) {
        m_review.setReviewError(*error);
        if (m_sheet) {
            m_sheet->refreshSummary();
        }
        emitChanges();
        co_return;
    }
    // Taken before the question, so the reason shown in the dialog is exactly the one sent, even
    // if the review's text changes meanwhile.
    const QString reason = m_review.reason().trimmed();
    QuarvDialogOptions options;
    options.priority = QuarvDialogPriority::important;
    options.barrierDismissible = true;
    options.icon = QuarvIcon(QuarvGlyph::note);
    options.accentColor = QColor(0x15, 0x65, 0xC0);
    options.message = u"Confira o que muda antes de gravar no pedido."_s;
    options.details = reviewDetails(m_review, reason);
    options.detailsMaxHeight = 320;
    options.actions = QList<QuarvDialogAction>{
        {.label = u"Cancelar"_s, .value = false},
        {.label = u"Confirmar"_s, .value = true, .primary = true},
    };
    QWidget *context = m_sheet ? static_cast<QWidget *>(m_sheet.data()) : this;
    auto asking = showQuarvDialog(context, u"Confirmar revisão"_s, QuarvDialogType::confirm, std::move(options));
    const std::optional<QVariant> confirmed = co_await std::move(asking);
    if (self) {
        self->refocusSheet();
    }
    if (!self || self->m_ended || quarvValueAs<bool>(confirmed) != true) {
        co_return;
    }
    // Raised before the request goes out: a second apply, a removal and a replacement all test
    // this flag and return while it is set.
    self->m_review.setReviewing(true);
    if (self->m_sheet) {
        self->m_sheet->refreshSummary();
    }
    self->emitChanges();

    const QList<QJsonObject> items = self->m_review.buildReviewItemsPayload();
    // The key is worked out from the same items and reason that are sent, so it has to come after
    // both are final.
    const QString key = self->m_review.idempotencyKeyFor(items, reason);
    std::optional<SalesLocalDataSource::CashPurchaseReviewResult> answer;
    QString failure;
    // With no way to send, the flow takes the same path as a failed request, so the flag is
    // lowered and the error shown.
    if (!self->m_options.reviewPurchase) {
        failure = CaixaPurchaseReviewTexts::kApplyFailed;
    } else {
        try {
            auto sending = self->m_options.reviewPurchase(items, reason, self->m_review.expectedTotal(),
                                                          self->m_review.expectedItemIds(), key);
            answer = co_await std::move(sending);
        } catch (...) {
            // Only the local text is set here. The card may have been deleted during the send, so
            // its members wait for the check that follows.
            failure = userFacingError(std::current_exception(), CaixaPurchaseReviewTexts::kApplyFailed);
        }
    }
    if (!self || self->m_ended) {
        co_return;
    }
    // Lowered ahead of all three endings, so each redraw below already sees the review as no
    // longer running.
    self->m_review.setReviewing(false);
    if (!failure.isEmpty()) {
        self->m_review.setReviewError(failure);
    } else if (answer && answer->payment) {
        const CaixaPaymentLookup reviewed = *answer->payment;
        // What applyReviewedPayment() returns becomes the original value on the card; without a
        // lookup there is nothing to apply it to and the value stays.
        self->m_options.valorOriginal =
            self->m_options.lookup ? self->m_review.applyReviewedPayment(reviewed, *self->m_options.lookup)
                                   : self->m_options.valorOriginal;
        // Told only when the flag flips, so listeners get true and false in turn and no repeats.
        if (self->m_paymentMissing) {
            self->m_paymentMissing = false;
            emit self->reviewPaymentMissingChanged(false);
        }
        // Has to follow the new value above, which the rows display.
        self->build();
        if (self->m_sheet) {
            self->m_sheet->rebuild();
        }
        QuarvFeedback::showSuccessSnack(self, CaixaPurchaseReviewTexts::kApplied, 4s);
        self->emitChanges();
        emit self->reviewApplied(reviewed);
        // The sheet and the listeners are already up to date, so the shared ending below is
        // skipped.
        co_return;
    } else {
        // Recorded on the service, but the dialog cannot know the new amounts.
        self->m_review.setReviewError(CaixaPurchaseReviewTexts::kPaymentMissing);
        QuarvFeedback::showErrorSnack(self, CaixaPurchaseReviewTexts::kPaymentMissing, 6s);
        // A second answer without a payment repeats the message but not the signal.
        if (!self->m_paymentMissing) {
            self->m_paymentMissing = true;
            emit self->reviewPaymentMissingChanged(true);
        }
    }
    // Reached after a failure or a missing payment. The materials did not change in either case,
    // so refreshing the summary is enough to show the error and the lowered flag.
    if (self->m_sheet) {
        self->m_sheet->refreshSummary();
    }
    self->emitChanges();
}

// Only the first call does anything, so an owner may call it and the destructor can follow.
void CaixaOrderInfoCard::endInnerFlows() {
    if (m_ended) {
        return;
    }
    // Set before any route is closed, because closing wakes the waiting flows and they have to see
    // that the card has ended.
    m_ended = true;
    // With no flow running the noted routes may be out of date, and the card has no dialog to
    // close.
    if (m_activeFlows == 0) {
        return;
    }
    // Every route opened since the first inner flow began closes with no
    // answer, newest first; the dialog holding the card is left to its owner.
    const QuarvDialogRoute *own = QuarvDialogRoute::enclosing(this);
    // Guarded pointers, because closing one route may delete another that is still in the list.
    QList<QPointer<QuarvDialogRoute>> ours;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *route = qobject_cast<QuarvDialogRoute *>(top);
        // With the card in a payment dialog, its sheet open and a question over that, the question
        // and the sheet are collected; the payment dialog and whatever was visible before the
        // first flow are passed over.
        if (route && route != own && route->isVisible() && !m_baseline.contains(QPointer<QWidget>(route))) {
            ours.prepend(route);
        }
    }
    for (const QPointer<QuarvDialogRoute> &route : std::as_const(ours)) {
        if (route) {
            route->closeWith(std::nullopt);
        }
    }
}

}  // namespace qv
