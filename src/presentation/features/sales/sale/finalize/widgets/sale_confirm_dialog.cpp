/*
 * Shows the sale confirmation and hands back what the user settled. The panel keeps its state in
 * one SaleConfirmValues: most widget signals call a setter and then render(), which writes that
 * state to the labels, the optional boxes and the confirm button. The answer leaves through a
 * shared optional that confirm() fills before it closes the dialog, and showSaleConfirmDialog()
 * reads it once the dialog is gone. The two date pickers run as detached coroutines and look at
 * the panel again after each wait, because it may have been closed meanwhile.
 */
#include "presentation/features/sales/sale/finalize/widgets/sale_confirm_dialog.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/date_picker/finalize_date_time_picker.h"
#include "presentation/features/sales/state/sale_line_rules.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/selection/wheel_selector.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kSaleConfirmAccent = 0xFFF57C00;

QLabel *confirmTextLabel(const QString &text, QWidget *parent, bool bold = false) {
    auto *label = new QLabel(text, parent);
    // Client names reach these labels, and plain text shows characters such as "<" as typed
    // instead of reading them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QString confirmDayText(const QDate &day) { return day.toString(u"dd/MM/yyyy"_s); }

// The positions must follow the order of the wheel's items, and the wheel's change handler maps
// them back: 0 is preview, 1 is print, 2 is none.
int confirmReceiptIndex(SaleReceiptAction action) {
    switch (action) {
    case SaleReceiptAction::preview:
        return 0;
    case SaleReceiptAction::print:
        return 1;
    case SaleReceiptAction::none:
        break;
    }
    return 2;
}

}  // namespace

// Builds the widgets from the initial values, connects the signals last and renders once, so
// filling in the fields does not run the handlers on a half built panel.
SaleConfirmPanel::SaleConfirmPanel(const SalesState &snapshot, SaleReceiptChoice receipt,
                                   std::shared_ptr<std::optional<SaleConfirmResult>> result, QWidget *parent)
    : QWidget(parent), m_result(std::move(result)) {
    setObjectName(u"saleConfirmPanel"_s);
    // The sale starts at the present moment; nothing in the snapshot sets its date.
    m_values.saleDateTime = QDateTime::currentDateTime();
    m_values.isPermuta = snapshot.editingIsPermuta;
    // Copied even when the receipt is not asked, so that the answer carries the action that the
    // setting chose.
    m_values.receiptAction = receipt.action;
    m_values.askReceipt = receipt.ask;
    const QString client = snapshot.selectedClient.value_or(QString()).trimmed();

    auto *columns = new QHBoxLayout(this);
    columns->setSpacing(16);

    // The summary card on the left.
    auto *summary = new QFrame(this);
    summary->setFrameShape(QFrame::StyledPanel);
    auto *summaryColumn = new QVBoxLayout(summary);
    summaryColumn->addWidget(confirmTextLabel(u"Cliente"_s, summary));
    summaryColumn->addWidget(confirmTextLabel(client.isEmpty() ? u"Não identificado"_s : client, summary, true));
    auto *totals = confirmTextLabel(u"Itens: "_s + QString::number(snapshot.sales.size()) + u" · Total: "_s +
                                 sale_line_rules::money(snapshot.saleTotal()),
                             summary);
    totals->setObjectName(u"saleConfirmTotals"_s);
    summaryColumn->addWidget(totals);
    summaryColumn->addStretch(1);
    // The stretch factors 9 and 11 share the spare width as 45 to 55 percent.
    columns->addWidget(summary, 9);

    // The fields on the right.
    auto *fields = new QVBoxLayout;
    fields->setSpacing(8);
    // Without the question there is no wheel, and the receipt action stays the one given at
    // construction.
    if (receipt.ask) {
        fields->addWidget(confirmTextLabel(u"Comprovante"_s, this, true));
        // The handler only stores the action and does not render, since nothing that render()
        // draws depends on it.
        auto *wheel = new WheelSelector({.items = {u"Visualizar"_s, u"Imprimir"_s, u"Nenhum"_s},
                                         .selectedIndex = confirmReceiptIndex(receipt.action),
                                         .onChanged =
                                             [this](int i) {
                                                 m_values.receiptAction = i == 0   ? SaleReceiptAction::preview
                                                                          : i == 1 ? SaleReceiptAction::print
                                                                                   : SaleReceiptAction::none;
                                             }},
                                        this);
        wheel->setObjectName(u"saleReceiptWheel"_s);
        fields->addWidget(wheel);
    }
    auto *dateRow = new QHBoxLayout;
    m_dateLabel = confirmTextLabel(QString(), this);
    m_dateLabel->setObjectName(u"saleConfirmDate"_s);
    dateRow->addWidget(m_dateLabel, 1);
    auto *changeDate = new QPushButton(u"Alterar"_s, this);
    changeDate->setObjectName(u"saleConfirmDateChange"_s);
    changeDate->setFlat(true);
    // The click handler cannot wait, so the picker is started on its own and gets a guarded
    // pointer that turns null when the panel is destroyed.
    connect(changeDate, &QPushButton::clicked, this,
            [this] { spawn(pickSaleDate(QPointer<SaleConfirmPanel>(this))); });
    dateRow->addWidget(changeDate);
    fields->addLayout(dateRow);

    m_permuta = new QCheckBox(u"Venda em permuta"_s, this);
    m_permuta->setObjectName(u"saleConfirmPermuta"_s);
    // Set before the signal is connected, so an exchange opened for editing starts ticked without
    // passing through setPermuta().
    m_permuta->setChecked(m_values.isPermuta);
    fields->addWidget(m_permuta);
    fields->addWidget(confirmTextLabel(
        u"Cliente leva o material sem pagar agora. Defina em quantos dias o valor deve ser abatido no extrato."_s,
        this));
    m_term = new QCheckBox(u"Venda a prazo"_s, this);
    m_term->setObjectName(u"saleConfirmTerm"_s);
    fields->addWidget(m_term);
    fields->addWidget(confirmTextLabel(u"Define data de vencimento para recebimento no Caixa."_s, this));

    m_daysBox = new QWidget(this);
    auto *daysColumn = new QVBoxLayout(m_daysBox);
    daysColumn->setContentsMargins(0, 0, 0, 0);
    daysColumn->addWidget(confirmTextLabel(u"Dias para abater todo o valor da permuta"_s, m_daysBox));
    // Starts from the held days, 30 unless changed, so the text and the value agree from the
    // beginning.
    m_days = new QLineEdit(QString::number(m_values.permutaDays), m_daysBox);
    m_days->setObjectName(u"saleConfirmDays"_s);
    // This is only a hint for on-screen keyboards. Letters can still be typed or pasted, and
    // setDaysText() is what refuses them.
    m_days->setInputMethodHints(Qt::ImhDigitsOnly);
    daysColumn->addWidget(m_days);
    daysColumn->addWidget(confirmTextLabel(u"Ex.: 7, 15, 30…"_s, m_daysBox));
    m_daysError = hiddenErrorLabel(m_daysBox, u"saleConfirmDaysError"_s);
    daysColumn->addWidget(m_daysError);
    fields->addWidget(m_daysBox);

    // Holds the due date row and its error, so that render() can show or hide them together with
    // the term tick.
    m_dueBox = new QWidget(this);
    auto *dueColumn = new QVBoxLayout(m_dueBox);
    dueColumn->setContentsMargins(0, 0, 0, 0);
    auto *dueRow = new QHBoxLayout;
    m_dueLabel = confirmTextLabel(QString(), m_dueBox);
    m_dueLabel->setObjectName(u"saleConfirmDueDate"_s);
    dueRow->addWidget(m_dueLabel, 1);
    auto *changeDue = new QPushButton(u"Alterar vencimento"_s, m_dueBox);
    changeDue->setObjectName(u"saleConfirmDueDateChange"_s);
    changeDue->setFlat(true);
    connect(changeDue, &QPushButton::clicked, this,
            [this] { spawn(pickDueDate(QPointer<SaleConfirmPanel>(this))); });
    dueRow->addWidget(changeDue);
    dueColumn->addLayout(dueRow);
    m_dueError = hiddenErrorLabel(m_dueBox, u"saleConfirmDueDateError"_s);
    dueColumn->addWidget(m_dueError);
    fields->addWidget(m_dueBox);
    fields->addStretch(1);
    columns->addLayout(fields, 11);

    // The toggled signal also fires when code changes the tick, so a change made through
    // permutaBox() updates the values in the same way.
    connect(m_permuta, &QCheckBox::toggled, this, [this](bool on) {
        m_values.setPermuta(on);
        render();
    });
    connect(m_term, &QCheckBox::toggled, this, [this](bool on) {
        m_values.setOnTerm(on);
        render();
    });
    // Runs at each edit of the text, so clearing "30" to type "7" passes briefly through the error
    // state and disables the confirm button until the digit arrives.
    connect(m_days, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_values.setDaysText(text);
        render();
    });
    // Fills the labels that were created empty and hides the boxes that do not apply.
    render();
}

// The button is made after the panel, because its callback needs the panel. Rendering here gives
// it the right enabled state at once.
void SaleConfirmPanel::setConfirmButton(QuarvDialogPrimaryButton *button) {
    m_confirm = button;
    render();
}

// Writes from m_values to the widgets and never back, and leaves the tick boxes and the days field
// alone. That is why the signal handlers can call it without setting themselves off again.
void SaleConfirmPanel::render() {
    m_dateLabel->setText(u"Data: "_s + finalizeDateText(m_values.saleDateTime));
    m_daysBox->setVisible(m_values.isPermuta);
    m_daysError->setText(m_values.daysError.value_or(QString()));
    m_daysError->setVisible(m_values.daysError.has_value());
    m_dueBox->setVisible(m_values.onTerm);
    m_dueLabel->setText(m_values.dueDate ? u"Vencimento: "_s + confirmDayText(m_values.dueDate->date())
                                         : u"Vencimento: —"_s);
    m_dueError->setText(m_values.dueDateError.value_or(QString()));
    m_dueError->setVisible(m_values.dueDateError.has_value());
    // The constructor renders before there is a button, and the guarded pointer also becomes null
    // when the dialog destroys the button.
    if (m_confirm) {
        m_confirm->setEnabled(m_values.canConfirm());
    }
}

void SaleConfirmPanel::confirm() {
    // result() would refuse this case without a word; setting the error first tells the user why
    // the dialog stays open.
    if (m_values.isPermuta && m_values.permutaDays < 1) {
        m_values.daysError = SaleConfirmValues::kDaysError;
        render();
        return;
    }
    const std::optional<SaleConfirmResult> answer = m_values.result();
    // Values that may not be confirmed leave the dialog open and the shared result untouched.
    if (!answer) {
        return;
    }
    *m_result = answer;
    // The shared result has to be filled before this call, because closing lets
    // showSaleConfirmDialog() go on and read it.
    closeQuarvDialog(this, true);
}

void SaleConfirmPanel::cancel() {
    // An empty result is what the waiting caller reads as a cancelled confirmation.
    m_result->reset();
    closeQuarvDialog(this);
}

// coroutine guard: not needed, a static-like member: it reaches its object
// only through `self`, checked after each wait.
QCoro::Task<> SaleConfirmPanel::pickSaleDate(QPointer<SaleConfirmPanel> self) {
    // Kept as a shared pointer in the coroutine, so the picker is still there after the wait for
    // the date.
    std::shared_ptr<FinalizeDateTimePicker> picker = AppScope::root().share<FinalizeDateTimePicker>();
    // Copied before the first wait; both pickers open on this value.
    const QDateTime held = self->m_values.saleDateTime;
    // 86400 seconds are one day, so the calendar ends tomorrow: on the 10th, the 11th can still be
    // chosen.
    const QDate last = QDateTime::currentDateTime().addSecs(86400).date();
    auto picking = pickDate(self, held.date(), QDate(2020, 1, 1), last);
    const std::optional<QDate> date = co_await std::move(picking);
    // Closing the calendar changes nothing and skips the time picker. The panel is tested before
    // it is touched, as it may have gone while the calendar was open.
    if (!date || !self) {
        co_return;
    }
    auto timing = picker->pickTime(self, held.time());
    const std::optional<QTime> time = co_await std::move(timing);
    // Only the panel is tested here: a time picker closed without an answer does not drop the
    // chosen day, and the empty time goes on to finalizeCombineDateTime().
    if (!self) {
        co_return;
    }
    // Goes through the setter, so a due date that no longer fits the new sale date gets its error
    // before the render.
    self->m_values.setSaleDateTime(finalizeCombineDateTime(self->m_values.saleDateTime, *date, time));
    self->render();
}

// coroutine guard: not needed, as above.
QCoro::Task<> SaleConfirmPanel::pickDueDate(QPointer<SaleConfirmPanel> self) {
    // The calendar starts at the sale's own day, so an earlier due date cannot be picked. Moving
    // the sale later can still overtake the due date, which setSaleDateTime() checks.
    const QDate first = self->m_values.saleDateTime.date();
    const QDate initial = self->m_values.dueDate ? self->m_values.dueDate->date() : first;
    auto picking = pickDate(self, initial, first, QDate(2100, 1, 1));
    const std::optional<QDate> date = co_await std::move(picking);
    // Closing the calendar keeps the due date held before.
    if (!date || !self) {
        co_return;
    }
    self->m_values.setDueDate(*date);
    self->render();
}

QCoro::Task<std::optional<SaleConfirmResult>> showSaleConfirmDialog(QWidget *context, SalesState snapshot,
                                                                   SaleReceiptChoice receipt) {
    // Shared with the panel, so the answer is still readable here after the closed dialog has
    // destroyed the panel. It starts empty, which already means cancelled.
    auto result = std::make_shared<std::optional<SaleConfirmResult>>();
    const QString client = snapshot.selectedClient.value_or(QString()).trimmed();
    // Created without a parent and handed to the dialog below as its content.
    auto *panel = new SaleConfirmPanel(snapshot, receipt, result);
    const QColor accent = QColor::fromRgba(kSaleConfirmAccent);
    QList<QWidget *> actions;
    auto *cancel = new QuarvDialogPrimaryButton({.label = u"Cancelar"_s, .onPressed = [panel] { panel->cancel(); }});
    cancel->setObjectName(u"saleConfirmCancel"_s);
    actions.append(cancel);
    auto *confirm = new QuarvDialogPrimaryButton({.label = u"Confirmar"_s,
                                                  .onPressed = [panel] { panel->confirm(); },
                                                  .accent = accent,
                                                  .icon = QuarvGlyph::checkCircle});
    confirm->setObjectName(u"saleConfirmConfirm"_s);
    actions.append(confirm);
    // Must follow the creation of both, and lets the panel decide from the start whether
    // confirming is allowed.
    panel->setConfirmButton(confirm);
    QuarvRouteOptions options;
    options.barrierDismissible = false;
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::sale,
         .title = kSaleConfirmTitle,
         .subtitle = u"Cliente: "_s +
             (client.isEmpty() ? u"Não identificado"_s : client),
         .content = panel,
         .actions = actions,
         .accentColor = accent,
         .maxWidth = 920,
         .maxHeightFactor = 0.72},
        {.objectName = u"saleConfirmDialog"_s, .route = options});
    const std::optional<QVariant> closed = co_await std::move(showing);
    // What the dialog returns is not needed: the shared result holds the whole answer, and it
    // stays empty however else the dialog was closed.
    Q_UNUSED(closed);
    co_return std::optional<SaleConfirmResult>(*result);
}

}  // namespace qv
