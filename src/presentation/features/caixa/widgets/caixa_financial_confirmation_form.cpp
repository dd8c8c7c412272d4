/*
 * Builds the body of the payment confirmation dialog and takes the cashier from the first edit to
 * a confirmed payload. Edits go from the widgets into m_state, and refresh() then writes the state
 * back to the widgets, so amounts are held in one place. Whether the payment is a purchase or a
 * sale decides once, while building, which sections exist; later code tests the pointers of the
 * optional ones before using them. confirm() runs the payee check, the validation, the credit
 * check, the last question and the proofs in that order, then stores the payload in m_result and
 * closes the dialog. The form can be destroyed while a step is awaited, so a coroutine that uses
 * members afterwards holds a QPointer and tests it first.
 */
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_form.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/caixa/state/caixa_account_banner.h"
#include "presentation/features/caixa/state/caixa_purchase_review_state.h"
#include "presentation/features/caixa/widgets/caixa_confirmation_steps.h"
#include "presentation/features/caixa/widgets/caixa_order_info_card.h"
#include "presentation/features/caixa/widgets/caixa_payment_parties_card.h"
#include "presentation/features/caixa/widgets/caixa_payment_parties_flow.h"
#include "presentation/widgets/date_picker/finalize_date_time_picker.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace qv {

namespace {

using State = CaixaFinancialConfirmationState;

constexpr double kFormZero = 0.009;

QLabel *heading(const QString &text) {
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    label->setFont(font);
    return label;
}

// The label serves as placeholder, accessible name and object name at once, so rewording it also
// changes the name the field is found by. The input hint only steers on-screen keyboards and
// rejects nothing, so the text handed to the state can be anything the cashier typed.
QLineEdit *moneyEdit(const QString &label) {
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    edit->setObjectName(label);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

// Writes a text the state holds without running the cashier's edit handler.
void writeText(QLineEdit *edit, const QString &text) {
    // setText() emits textChanged but not textEdited, the signal the edit handlers listen to, so
    // no loop starts. Equal text is left alone because setText() would move the cursor to the end
    // while the cashier types in the middle. A null field is accepted, since some fields exist
    // only for a sale.
    if (edit && edit->text() != text) {
        edit->setText(text);
    }
}

QWidget *labelled(const QString &label, QWidget *field) {
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *caption = new QLabel(label);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    return box;
}

}  // namespace

// The form does not own `payment`, which must outlive it: the order card works on the same record
// and confirm() reads it again. Members are initialised in the order of their declaration, so
// m_request has to be declared before m_state, which reads hasOpenSession from it after the
// parameter was moved away. The result sits in a shared holder so that the dialog can still read
// it once the form is gone.
CaixaFinancialConfirmationForm::CaixaFinancialConfirmationForm(CaixaPaymentLookup *payment,
                                                               CaixaFinancialConfirmRequest request, QWidget *parent)
    : QWidget(parent),
      m_payment(payment),
      m_request(std::move(request)),
      m_state(*payment, m_request.hasOpenSession),
      m_result(std::make_shared<std::optional<CaixaFinancialConfirmPayload>>()) {
    setObjectName(u"caixaFinancialConfirmation"_s);
    buildUi();
    // Must follow buildUi(): refresh() uses the error label, the summary and the confirm and add
    // buttons without testing them for null.
    refresh();
}

// Covers a form destroyed before the dialog ended its flows; after an earlier call this one
// returns at once.
CaixaFinancialConfirmationForm::~CaixaFinancialConfirmationForm() { endInnerFlows(); }

// Lays out the title, the scrolling body in two columns, the message line and the buttons. The
// order of the calls matters as well as the layout, because later sections use objects that
// earlier ones create.
void CaixaFinancialConfirmationForm::buildUi() {
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(20, 16, 12, 0);
    auto *title = new QLabel(m_state.isCompra() ? u"Confirmação financeira — Compra"_s
                                                : u"Confirmação financeira — Venda"_s);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    titleRow->addWidget(title, 1);
    auto *close = new QPushButton(u"✕"_s);
    close->setFlat(true);
    close->setToolTip(u"Fechar"_s);
    close->setAccessibleName(u"Fechar"_s);
    // Closing without a value leaves m_result empty, so whoever awaits the dialog gets no payment.
    // Cancelar below does the same.
    connect(close, &QPushButton::clicked, this, [this] { closeQuarvDialog(this); });
    titleRow->addWidget(close);
    root->addLayout(titleRow);

    // The body takes the height left between the title and the buttons (with
    // the message line under it) and scrolls beyond.
    auto *scroll = new QuarvFitScrollArea;
    scroll->setObjectName(u"caixaConfirmationScroll"_s);
    scroll->setFitToContent(false);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(20, 20, 20, 20);
    columns->setSpacing(24);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    left->setAlignment(Qt::AlignTop);
    right->setAlignment(Qt::AlignTop);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    scroll->setContent(body);
    root->addWidget(scroll, 1);

    m_orderInfoSlot = new QVBoxLayout;
    left->addLayout(m_orderInfoSlot);
    buildOrderInfo();
    left->addWidget(buildAccountSection());
    // The parties of a payment are a purchase's alone: the slot exists (and
    // is owned by the column) only then.
    if (m_state.isCompra()) {
        m_participantsSlot = new QVBoxLayout;
        left->addLayout(m_participantsSlot);
        // Has to exist before buildSummarySection() runs, since that section places the flow's
        // details button beside the final value. For a sale m_parties is not created, and each
        // later use tests for that.
        m_parties = new CaixaPaymentPartiesFlow(this, ordersLocalDataSourceProvider(AppScope::root()));
        connect(m_parties, &CaixaPaymentPartiesFlow::changed, this, [this] { refresh(); });
        m_participantsSlot->addWidget(m_parties->card());
    }
    left->addStretch(1);

    // Only a sale lets the cashier choose the date. The payload of a purchase still carries the
    // date the state holds.
    if (!m_state.isCompra()) {
        right->addWidget(buildDateSection());
        right->addSpacing(16);
    }
    right->addWidget(buildDiscountSection());
    right->addWidget(buildSummarySection());
    // Decided once, while building: a sale opened without earlier receipts has no such section,
    // and refreshSummary() then skips its pending line.
    if (!m_state.isCompra() && !m_state.paymentEvents().isEmpty()) {
        right->addWidget(buildPaymentEventsSection());
    }
    right->addWidget(buildPartsSection());
    right->addStretch(1);

    m_errorLabel = new QLabel;
    m_errorLabel->setObjectName(u"caixaConfirmationError"_s);
    m_errorLabel->setWordWrap(true);
    // The error's red a shade deeper, as the cancel's, so that it reads at
    // 4.5:1 on the dialog's grey.
    m_errorLabel->setStyleSheet(u"color: #B91C1C; padding: 0 20px;"_s);
    m_errorLabel->hide();
    root->addWidget(m_errorLabel);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(20, 0, 20, 16);
    actions->addStretch(1);
    // The term is opened by order number, so a purchase without one gets no button, and refresh()
    // tests the pointer before it enables or disables it.
    if (m_state.isCompra() && !m_state.orderNumber().isEmpty()) {
        m_termoButton = new QPushButton(u"Termo digital"_s);
        m_termoButton->setFlat(true);
        connect(m_termoButton, &QPushButton::clicked, this, [this] { spawn(abrirTermoDigital()); });
        actions->addWidget(m_termoButton);
    }
    m_cancelButton = new QPushButton(u"Cancelar"_s);
    m_cancelButton->setFlat(true);
    // The red of a cancel, a shade deeper so that it reads on the dialog's grey.
    m_cancelButton->setStyleSheet(u"color: #B91C1C;"_s);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { closeQuarvDialog(this); });
    actions->addWidget(m_cancelButton);
    m_confirmButton = new QPushButton(u"Confirmar"_s);
    m_confirmButton->setObjectName(u"caixaConfirmButton"_s);
    m_confirmButton->setStyleSheet(
        u"QPushButton { background: #15803D; color: white; padding: 6px 18px; border-radius: 6px; }"
        u"QPushButton:disabled { background: rgba(34, 197, 94, 115); }"_s);
    // A click handler cannot await, so spawn() starts the coroutine on its own. The button stays
    // enabled during the first steps, and a second click then ends at the m_running test in
    // confirm().
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { spawn(confirm()); });
    actions->addWidget(m_confirmButton);
    root->addLayout(actions);
}

// Creates the order card on the shared record and wires its three signals into the form: an
// applied review changes the amounts, a field error is kept for the next confirmation, and a
// missing payment blocks the Confirmar button at once.
void CaixaFinancialConfirmationForm::buildOrderInfo() {
    CaixaOrderInfoCard::Options options;
    options.lookup = m_payment;
    options.valorOriginal = m_state.valorOriginal();
    options.canReviewPurchase = m_request.canReviewRestrictedPurchase;
    options.reviewPurchase = m_request.reviewPurchase;
    options.showOrderPhotos = m_request.showOrderPhotos;
    m_orderCard = new CaixaOrderInfoCard(std::move(options));
    connect(m_orderCard, &CaixaOrderInfoCard::reviewApplied, this, [this](const CaixaPaymentLookup &reviewed) {
        // The old original value is read as an argument before the state changes. The card
        // receives the new value only afterwards, so that it and the summary show the same total.
        m_state.applyReviewedPayment(
            reviewed, CaixaPurchaseReviewState::reviewedValorOriginal(reviewed, m_state.valorOriginal()));
        m_orderCard->setValorOriginal(m_state.valorOriginal());
        refresh();
    });
    connect(m_orderCard, &CaixaOrderInfoCard::fieldErrorChanged, this, [this](const QString &error) {
        // An empty text means the error is gone and becomes nullopt; kept as an empty string it
        // would still count as a failure in confirm().
        setSheetFieldError(error.isEmpty() ? std::nullopt : std::optional<QString>(error));
    });
    connect(m_orderCard, &CaixaOrderInfoCard::reviewPaymentMissingChanged, this, [this](bool missing) {
        setConfirmBlocked(missing ? std::optional<QString>(CaixaPurchaseReviewTexts::kPaymentMissing) : std::nullopt);
    });
    m_orderInfoSlot->addWidget(m_orderCard);
}

// Builds the debt block and the credit block of the client's account. The section widget is
// returned even when neither applies, hidden, so the caller can add it to the column without a
// test.
QWidget *CaixaFinancialConfirmationForm::buildAccountSection() {
    auto *section = new QWidget;
    section->setObjectName(u"caixaAccountSection"_s);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 8, 0, 0);
    const std::optional<QJsonObject> &account = m_state.clientAccount();
    bool shown = false;
    // A debt is shown for both kinds of payment, but only a purchase gets the box and the field to
    // pay it off; in a sale the banner informs and nothing more.
    if (account && m_state.dividaPendente() > 0) {
        shown = true;
        const CaixaAccountBanner banner = caixaAccountBanner(*account);
        auto *frame = new QFrame;
        frame->setObjectName(u"caixaDebtBanner"_s);
        frame->setStyleSheet(u"#caixaDebtBanner { background: #FFF8E1; border: 1.5px solid #E65100;"
                             u" border-radius: 8px; } #caixaDebtBanner QLabel { color: #5D4037; border: none; }"_s);
        auto *lines = new QVBoxLayout(frame);
        lines->setContentsMargins(12, 12, 12, 12);
        auto *titleLabel = new QLabel(banner.title);
        titleLabel->setWordWrap(true);
        titleLabel->setStyleSheet(u"color: #BF360C; font-weight: bold;"_s);
        lines->addWidget(titleLabel);
        lines->addWidget(new QLabel(u"Saldo devedor total: "_s + State::formatMoney(m_state.dividaPendente())));
        for (const QString &line : banner.operationLines) {
            lines->addWidget(new QLabel(line));
        }
        if (!banner.comprasSemAbatimentoWarning.isEmpty()) {
            auto *warning = new QLabel(u"⚠ "_s + banner.comprasSemAbatimentoWarning);
            warning->setWordWrap(true);
            warning->setStyleSheet(u"color: #DC2626; font-weight: 800;"_s);
            lines->addWidget(warning);
        }
        layout->addWidget(frame);
        if (m_state.isCompra()) {
            m_abaterBox = new QCheckBox(u"Abater dívida existente"_s);
            connect(m_abaterBox, &QCheckBox::toggled, this, [this](bool ticked) {
                // refresh() calls setChecked(), which emits toggled when the tick changes. By then
                // the state already holds the new value, so the comparison stops the handler from
                // calling refresh() again from inside refresh().
                if (ticked != m_state.abaterDivida()) {
                    m_state.setAbaterDivida(ticked);
                    refresh();
                }
            });
            layout->addWidget(m_abaterBox, 0, Qt::AlignLeft);
            m_abatimentoEdit = moneyEdit(State::kAbatimentoLabel);
            connect(m_abatimentoEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
                m_state.setAbatimentoText(text);
                refresh();
            });
            layout->addWidget(labelled(State::kAbatimentoLabel, m_abatimentoEdit));
        }
    }
    // The counterpart for a sale: credit can be used only when the account has some, so at zero
    // neither the box nor the field is created. The tick is compared with the state for the same
    // reason as the debt box above.
    if (account && !m_state.isCompra() && m_state.creditoDisponivel() > 0) {
        shown = true;
        layout->addWidget(new QLabel(u"Crédito disponível: "_s + State::formatMoney(m_state.creditoDisponivel())));
        m_creditoBox = new QCheckBox(u"Utilizar crédito"_s);
        connect(m_creditoBox, &QCheckBox::toggled, this, [this](bool ticked) {
            if (ticked != m_state.utilizarCredito()) {
                m_state.setUtilizarCredito(ticked);
                refresh();
            }
        });
        layout->addWidget(m_creditoBox, 0, Qt::AlignLeft);
        m_creditoEdit = moneyEdit(State::kCreditoLabel);
        connect(m_creditoEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_state.setCreditoText(text);
            refresh();
        });
        layout->addWidget(labelled(State::kCreditoLabel, m_creditoEdit));
    }
    section->setVisible(shown);
    return section;
}

// The button starts without text; refresh() writes the held date on it, both at the start and
// after each choice.
QWidget *CaixaFinancialConfirmationForm::buildDateSection() {
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading(u"Data/hora do recebimento"_s));
    m_dateButton = new QPushButton;
    m_dateButton->setObjectName(u"caixaPaymentDate"_s);
    connect(m_dateButton, &QPushButton::clicked, this, [this] { spawn(pickPaymentDate()); });
    layout->addWidget(m_dateButton, 0, Qt::AlignLeft);
    return section;
}

QWidget *CaixaFinancialConfirmationForm::buildDiscountSection() {
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading(u"Desconto comercial"_s));
    m_descontoEdit = moneyEdit(State::kDescontoLabel);
    connect(m_descontoEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_state.setDescontoText(text);
        refresh();
    });
    m_motivoEdit = new QLineEdit;
    m_motivoEdit->setObjectName(u"Motivo"_s);
    m_motivoEdit->setAccessibleName(u"Motivo"_s);
    // Written once here, because refresh() does not touch the reason. Typing it changes no amount
    // either, which is why its handler stores the text without a refresh.
    m_motivoEdit->setText(m_state.motivoDesconto());
    connect(m_motivoEdit, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_state.setMotivoDesconto(text); });
    auto *row = new QHBoxLayout;
    row->addWidget(labelled(State::kDescontoLabel, m_descontoEdit), 1);
    row->addWidget(labelled(u"Motivo"_s, m_motivoEdit), 2);
    layout->addLayout(row);
    return section;
}

// Creates the box that refreshSummary() fills. The label is set to rich text explicitly because
// its lines carry markup, and so whatever is put into them must be escaped first.
QWidget *CaixaFinancialConfirmationForm::buildSummarySection() {
    auto *box = new QFrame;
    box->setObjectName(u"caixaCalculationSummary"_s);
    box->setStyleSheet(u"#caixaCalculationSummary { background: palette(alternate-base); border-radius: 8px; }"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    m_summary = new QLabel;
    m_summary->setObjectName(u"caixaSummaryText"_s);
    m_summary->setTextFormat(Qt::RichText);
    layout->addWidget(m_summary);
    // The payee's PIX or bank data button sits beside the final value.
    m_paymentDetailsSlot = new QVBoxLayout;
    layout->addLayout(m_paymentDetailsSlot);
    if (m_parties) {
        m_paymentDetailsSlot->addWidget(m_parties->detailsButton(), 0, Qt::AlignLeft);
    }
    auto *wrap = new QWidget;
    auto *outer = new QVBoxLayout(wrap);
    outer->setContentsMargins(0, 16, 0, 0);
    outer->addWidget(box);
    return wrap;
}

QWidget *CaixaFinancialConfirmationForm::buildPaymentEventsSection() {
    auto *section = new QWidget;
    section->setObjectName(u"caixaPaymentEvents"_s);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 16, 0, 0);
    const QList<QJsonObject> &events = m_state.paymentEvents();
    layout->addWidget(heading(u"Recebimentos já registrados ("_s + QString::number(events.size()) + u")"_s));
    for (const QJsonObject &event : events) {
        // Event amounts are kept as whole cents and divided only for display, so 12345 is
        // formatted from 123.45 and the total below adds up without rounding drift.
        auto *line = new QLabel(State::formatEventDateTime(event.value(u"dateTime"_s).toString()) + u" · "_s +
                                event.value(u"method"_s).toString() + u" · "_s +
                                State::formatMoney(static_cast<double>(State::paymentEventCents(event)) / 100.0));
        line->setTextFormat(Qt::PlainText);
        layout->addWidget(line);
        QStringList extras;
        const QString sender = event.value(u"accountName"_s).toString().trimmed();
        const QString note = event.value(u"note"_s).toString().trimmed();
        if (!sender.isEmpty()) {
            extras << u"Enviado por: "_s + sender;
        }
        if (!note.isEmpty()) {
            extras << u"Obs.: "_s + note;
        }
        if (!extras.isEmpty()) {
            auto *small = new QLabel(extras.join(u'\n'));
            // Sender and note are free text from the record. Plain text shows a note such as
            // <b>ok</b> as it was typed; the label's automatic format could take it for markup.
            small->setTextFormat(Qt::PlainText);
            small->setWordWrap(true);
            QFont font = small->font();
            font.setPointSizeF(font.pointSizeF() * 0.9);
            small->setFont(font);
            layout->addWidget(small);
        }
    }
    auto *total = new QLabel(u"Total pago acumulado: "_s +
                             State::formatMoney(static_cast<double>(m_state.paymentEventsTotalCents()) / 100.0));
    total->setStyleSheet(u"font-weight: bold;"_s);
    layout->addWidget(total);
    // Left empty here: refreshSummary() writes the balance, so that this line and the summary
    // follow the same state value.
    m_eventsPending = new QLabel;
    m_eventsPending->setObjectName(u"caixaPaymentEventsPending"_s);
    layout->addWidget(m_eventsPending);
    return section;
}

QWidget *CaixaFinancialConfirmationForm::buildPartsSection() {
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->addWidget(heading(m_state.isCompra() ? u"Formas de pagamento"_s : u"Formas de recebimento"_s));
    if (!m_state.sessionOpen()) {
        auto *closed = new QLabel(u"Caixa fechado: permitido apenas PIX ou transferência."_s);
        closed->setStyleSheet(u"color: #DC2626; font-size: 12pt;"_s);
        layout->addWidget(closed);
    }
    m_partsLayout = new QVBoxLayout;
    layout->addLayout(m_partsLayout);
    // Needs m_partsLayout, set just above, because new rows are added to it.
    rebuildPartRows();
    m_addPartButton = new QPushButton(u"+ Adicionar forma de pagamento"_s);
    connect(m_addPartButton, &QPushButton::clicked, this, [this] {
        // The state grows first, then the missing row is created from its slots, and refresh()
        // fills and shows it. Creating rows before the state has changed would add none.
        m_state.addPaymentPart();
        rebuildPartRows();
        refresh();
    });
    layout->addWidget(m_addPartButton, 0, Qt::AlignLeft);
    if (!m_state.isCompra()) {
        layout->addWidget(new QLabel(u"Recebimento parcial é permitido. Status será calculado automaticamente."_s));
    }
    return section;
}

// Creates rows only for slots that have none yet and never removes or rebuilds one, so text,
// cursor and focus in existing rows stay as they are. It also keeps the index captured by the
// handlers valid for the life of the form. With one row and two slots, the loop runs once with
// index 1 and builds the row labelled "Forma 2", whose box is named caixa_pay_method_1.
void CaixaFinancialConfirmationForm::rebuildPartRows() {
    const QList<State::Slot> &slotList = m_state.partSlots();
    while (m_partRows.size() < slotList.size()) {
        const int index = static_cast<int>(m_partRows.size());
        PartRow part;
        part.row = new QWidget;
        auto *rows = new QVBoxLayout(part.row);
        rows->setContentsMargins(0, 4, 0, 4);
        auto *first = new QHBoxLayout;
        part.method = new QComboBox;
        part.method->setObjectName(u"caixa_pay_method_"_s + QString::number(index));
        part.method->setAccessibleName(u"Forma "_s + QString::number(index + 1));
        for (const QString &code : m_state.availableMethods()) {
            part.method->addItem(State::methodLabel(code), code);
        }
        // activated fires only for a choice by the cashier, not for the setCurrentIndex() in
        // refresh(). The row is looked up by index when that happens, since `part` is a local that
        // no longer exists by then. The item's data holds the method code, its text only the
        // label.
        connect(part.method, &QComboBox::activated, this, [this, index](int entry) {
            const PartRow &row = m_partRows.at(index);
            m_state.setPartMethod(index, row.method->itemData(entry).toString());
            refresh();
        });
        part.value = moneyEdit(State::partValueLabel(index));
        connect(part.value, &QLineEdit::textEdited, this, [this, index](const QString &text) {
            m_state.setPartValueText(index, text);
            refresh();
        });
        auto *valueBox = new QWidget;
        auto *valueLayout = new QVBoxLayout(valueBox);
        valueLayout->setContentsMargins(0, 0, 0, 0);
        valueLayout->setSpacing(2);
        valueLayout->addWidget(labelled(State::partValueLabel(index), part.value));
        // The maximum is shown only beside the first part of a sale; in other rows `max` stays
        // null and refresh() skips it.
        if (index == 0 && !m_state.isCompra()) {
            part.max = new QLabel;
            part.max->setObjectName(u"caixaPartMax"_s);
            valueLayout->addWidget(part.max);
        }
        first->addWidget(labelled(u"Forma "_s + QString::number(index + 1), part.method), 3);
        first->addWidget(valueBox, 2);
        rows->addLayout(first);
        // A purchase's rows have no sender or note fields. Their pointers stay null, which
        // writeText() accepts.
        if (!m_state.isCompra()) {
            part.extras = new QWidget;
            auto *second = new QHBoxLayout(part.extras);
            second->setContentsMargins(0, 0, 0, 0);
            part.sender = new QLineEdit;
            part.sender->setObjectName(u"Quem enviou (opcional)"_s);
            part.sender->setPlaceholderText(u"Quem enviou (opcional)"_s);
            connect(part.sender, &QLineEdit::textEdited, this, [this, index](const QString &text) {
                // Words capitalised as they are typed.
                QString capitalised = text;
                bool start = true;
                // A letter is raised only at the start or right after white space: "ana maria"
                // becomes "Ana Maria", while "d'ana" becomes "D'ana" and "2ana" stays as it is,
                // because any other character ends the start of a word.
                for (QChar &c : capitalised) {
                    if (start && c.isLetter()) {
                        c = c.toUpper();
                    }
                    start = c.isSpace();
                }
                m_state.setPartSender(index, capitalised);
                writeText(m_partRows.at(index).sender, capitalised);
            });
            part.note = new QLineEdit;
            part.note->setObjectName(u"Observação (opcional)"_s);
            part.note->setPlaceholderText(u"Observação (opcional)"_s);
            connect(part.note, &QLineEdit::textEdited, this,
                    [this, index](const QString &text) { m_state.setPartNote(index, text); });
            second->addWidget(part.sender);
            second->addWidget(part.note);
            rows->addWidget(part.extras);
        }
        m_partsLayout->addWidget(part.row);
        m_partRows.append(part);
    }
}

// Copies the state to the widgets and must follow each change that affects what is shown. It reads
// the amounts from the state and computes none itself, so calling it more often than needed does
// no harm to them. The signal goes out last, when listeners find all widgets up to date.
void CaixaFinancialConfirmationForm::refresh() {
    writeText(m_descontoEdit, m_state.descontoText());
    if (m_abaterBox) {
        m_abaterBox->setChecked(m_state.abaterDivida());
        // The amount field follows the tick: it can be edited only while the debt is to be paid
        // off. Box and field are created together, so testing the box covers both.
        m_abatimentoEdit->setEnabled(m_state.abaterDivida());
        writeText(m_abatimentoEdit, m_state.abatimentoText());
    }
    if (m_creditoBox) {
        m_creditoBox->setChecked(m_state.utilizarCredito());
        m_creditoEdit->setEnabled(m_state.utilizarCredito());
        writeText(m_creditoEdit, m_state.creditoText());
    }
    if (m_dateButton) {
        m_dateButton->setText(u"📅 "_s + m_state.dataPagamento().toString(u"dd/MM/yyyy HH:mm"_s));
    }
    const QList<State::Slot> &slotList = m_state.partSlots();
    for (int i = 0; i < m_partRows.size(); ++i) {
        const PartRow &row = m_partRows.at(i);
        // Rows past the number of parts in use are hidden, not deleted, so they can be shown again
        // with their handlers intact.
        const bool visible = i < m_state.paymentPartsCount();
        row.row->setVisible(visible);
        // Keeps at(i) below within the list should there ever be more rows than slots.
        if (i >= slotList.size()) {
            continue;
        }
        const State::Slot &slot = slotList.at(i);
        int entry = row.method->findData(slot.method);
        row.method->setCurrentIndex(entry < 0 ? 0 : entry);
        writeText(row.value, slot.value);
        writeText(row.sender, slot.sender);
        writeText(row.note, slot.note);
        if (row.max) {
            const double pending = m_state.saldoPendenteAtual();
            row.max->setVisible(pending > kFormZero);
            row.max->setText(u"Máx.: "_s + State::formatMoney(pending));
        }
    }
    m_addPartButton->setVisible(m_state.canAddPaymentPart());
    refreshSummary();
    if (m_parties) {
        m_parties->refresh();
    }
    // A block takes precedence over an ordinary error, and the error shows again when the block is
    // lifted. Only a block or a run that is collecting proofs disables the button; an ordinary
    // error leaves it enabled, so the cashier can correct the field and press again.
    m_errorLabel->setVisible(m_error.has_value() || m_confirmBlocked.has_value());
    m_errorLabel->setText(m_confirmBlocked ? *m_confirmBlocked : m_error.value_or(QString()));
    m_confirmButton->setEnabled(!m_confirming && !m_confirmBlocked);
    m_confirmButton->setText(m_confirming ? u"…"_s : u"Confirmar"_s);
    if (m_termoButton) {
        m_termoButton->setEnabled(!m_confirming);
    }
    emit refreshed();
}

// Rebuilds the whole text from the state each time. Deduction lines drop out when their amount is
// zero. A purchase ends at the final value, while a sale goes on with what was received before,
// what is still due, what this receipt brings and what will remain.
void CaixaFinancialConfirmationForm::refreshSummary() {
    // The label reads HTML, so the formatted amounts are escaped before they are joined with the
    // markup.
    const auto money = [](double value) { return State::formatMoney(value).toHtmlEscaped(); };
    QStringList lines;
    lines << u"Valor original: "_s + money(m_state.valorOriginal());
    if (m_state.isCompra() && m_state.abatimentoDivida() > 0) {
        lines << u"(-) Abatimento dívida: "_s + money(m_state.abatimentoDivida());
    }
    if (!m_state.isCompra() && m_state.valorCreditoUtilizado() > 0) {
        lines << u"(-) Crédito utilizado: "_s + money(m_state.valorCreditoUtilizado());
    }
    if (m_state.descontoComercial() > 0) {
        lines << u"(-) Desconto comercial: "_s + money(m_state.descontoComercial());
    }
    lines << u"<hr/>"_s;
    lines << u"<b>= Valor final: "_s + money(m_state.valorFinal()) + u"</b>"_s;
    if (!m_state.isCompra()) {
        if (m_state.valorRecebidoAnterior() > kFormZero) {
            lines << u"Já recebido anteriormente: "_s + money(m_state.valorRecebidoAnterior());
        }
        lines << u"<span style='font-weight:600'>Saldo pendente: "_s + money(m_state.saldoPendenteAtual()) +
                     u"</span>"_s;
        lines << u"Neste recebimento: "_s + money(m_state.partsTotal());
        lines << u"Ficará pendente: "_s + money(m_state.valorPendente());
    }
    m_summary->setText(lines.join(u"<br/>"_s));
    if (m_eventsPending) {
        m_eventsPending->setText(u"Saldo pendente: "_s + State::formatMoney(m_state.saldoPendenteAtual()));
    }
}

// Runs the label's HTML through a text document, which drops the tags and resolves the entities,
// so the caller gets the lines as the cashier reads them.
QString CaixaFinancialConfirmationForm::summaryText() const {
    QTextDocument document;
    document.setHtml(m_summary->text());
    return document.toPlainText();
}

// Only stores the message; the caller has to run refresh() for it to appear. setConfirmBlocked()
// below differs in that it refreshes by itself, since its signal arrives outside any confirmation.
void CaixaFinancialConfirmationForm::setError(std::optional<QString> message) {
    m_error = std::move(message);
}

// Follows the order of precedence of the label in refresh(); change both together or the text
// returned will differ from the one shown.
QString CaixaFinancialConfirmationForm::errorText() const {
    return m_confirmBlocked ? *m_confirmBlocked : m_error.value_or(QString());
}

// Takes the reviewed values from the shared record, so the review must already be written into it
// when this is called.
void CaixaFinancialConfirmationForm::reviewedPaymentApplied() {
    m_state.applyReviewedPayment(*m_payment,
                                 CaixaPurchaseReviewState::reviewedValorOriginal(*m_payment, m_state.valorOriginal()));
    refresh();
}

// Stored without a refresh: the message appears when confirm() next runs, where it comes before
// the state's own validation.
void CaixaFinancialConfirmationForm::setSheetFieldError(std::optional<QString> message) {
    m_sheetFieldError = std::move(message);
}

void CaixaFinancialConfirmationForm::setConfirmBlocked(std::optional<QString> message) {
    m_confirmBlocked = std::move(message);
    refresh();
}

QWidget *CaixaFinancialConfirmationForm::dialogContext() { return this; }

// Lists the dialogs open when a confirmation starts, this one included. endInnerFlows() later
// closes what is not on the list, so it has to be taken before the first step opens anything.
void CaixaFinancialConfirmationForm::rememberRoutesBefore() {
    m_routesBefore.clear();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QuarvDialogRoute *>(widget)) {
            m_routesBefore.append(widget);
        }
    }
}

// Closes whatever this form opened and is still waiting for. The card and the parties flow end
// their own dialogs; those of the confirmation steps are found by comparing the open routes with
// the list taken at the start. If A and this dialog were open then and C came later, only C is
// closed.
void CaixaFinancialConfirmationForm::endInnerFlows() {
    if (m_flowsEnded) {
        return;
    }
    // Once: later routes belong to whatever opened after this dialog.
    m_flowsEnded = true;
    if (m_orderCard) {
        m_orderCard->endInnerFlows();
    }
    if (m_parties) {
        m_parties->endInnerFlows();
    }
    // Without a confirmation under way the list of earlier routes is empty or stale, and comparing
    // with it could close dialogs that are not this form's.
    if (!m_running) {
        return;
    }
    QuarvDialogRoute *own = QuarvDialogRoute::enclosing(this);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *route = qobject_cast<QuarvDialogRoute *>(widget);
        if (!route || route == own || !route->isVisible()) {
            continue;
        }
        const bool before = std::any_of(m_routesBefore.begin(), m_routesBefore.end(),
                                        [route](const QPointer<QWidget> &known) { return known == route; });
        if (!before) {
            // Closed without a value, which askFinalPaymentConfirmation() counts as a no.
            route->closeWith(std::nullopt);
        }
    }
}

// Asks for the day and then the time, and writes nothing until both are chosen, so giving up on
// the time also discards the new day. Seconds are dropped: with 10/03 14:25:40 held, picking the
// 12th and 09:05 stores 12/03 09:05:00.
QCoro::Task<> CaixaFinancialConfirmationForm::pickPaymentDate() {
    QPointer<CaixaFinancialConfirmationForm> self(this);
    const QDateTime held = m_state.dataPagamento();
    auto pickingDate = pickDate(this, held.date(), QDate(2020, 1, 1), ptBrDatePickerLastDay(QDate::currentDate()));
    const std::optional<QDate> day = co_await std::move(pickingDate);
    // The form may have been destroyed while the picker was open, so `self` is tested before any
    // member is used.
    if (!self || !day) {
        co_return;
    }
    FinalizeDateTimePicker &picker = AppScope::root().get<FinalizeDateTimePicker>();
    auto pickingTime = picker.pickTime(this, QTime(held.time().hour(), held.time().minute()));
    const std::optional<QTime> time = co_await std::move(pickingTime);
    if (!self || !time) {
        co_return;
    }
    m_state.setDataPagamento(QDateTime(*day, QTime(time->hour(), time->minute())));
    refresh();
}

// Shows a last summary built from the state and reports whether the cashier agreed. It uses no
// member after its await, so it can finish even when the form is gone; the caller then has to test
// for that itself.
QCoro::Task<bool> CaixaFinancialConfirmationForm::askFinalPaymentConfirmation() {
    const QString number = m_state.orderNumber();
    auto *details = new QWidget;
    auto *lines = new QVBoxLayout(details);
    lines->setContentsMargins(0, 0, 0, 0);
    auto *kind = new QLabel(u"Tipo: "_s + (m_state.isCompra() ? u"compra"_s : u"venda"_s));
    kind->setStyleSheet(u"font-weight: 600;"_s);
    lines->addWidget(kind);
    lines->addWidget(new QLabel(u"Número: "_s + (number.isEmpty() ? u"—"_s : number)));
    if (!m_state.counterpartyName().isEmpty()) {
        auto *counterparty = new QLabel(u"Cliente / fornecedor: "_s + m_state.counterpartyName());
        // Shows the name literally, whatever characters it contains.
        counterparty->setTextFormat(Qt::PlainText);
        lines->addWidget(counterparty);
    }
    lines->addSpacing(8);
    auto *finalValue = new QLabel(u"Valor final: "_s + State::formatMoney(m_state.valorFinal()));
    finalValue->setStyleSheet(u"font-weight: 800;"_s);
    lines->addWidget(finalValue);
    if (m_state.descontoComercial() > kFormZero) {
        const QString reason = m_state.motivoDesconto().trimmed();
        lines->addWidget(new QLabel(u"Desconto comercial: "_s + State::formatMoney(m_state.descontoComercial()) +
                                    (reason.isEmpty() ? QString() : u" ("_s + reason + u")"_s)));
    }
    if (m_state.isCompra() && m_state.abatimentoDivida() > kFormZero) {
        lines->addWidget(new QLabel(u"Abatimento de dividas: "_s + State::formatMoney(m_state.abatimentoDivida())));
    }
    if (!m_state.isCompra() && m_state.utilizarCredito() && m_state.valorCreditoUtilizado() > kFormZero) {
        lines->addWidget(new QLabel(u"Crédito utilizado: "_s + State::formatMoney(m_state.valorCreditoUtilizado())));
    }
    lines->addSpacing(8);
    auto *partsTitle = new QLabel(u"Formas de pagamento:"_s);
    partsTitle->setStyleSheet(u"font-weight: 600;"_s);
    lines->addWidget(partsTitle);
    QStringList partLines;
    for (const QJsonObject &record : m_state.buildPaymentParts()) {
        partLines << u"• "_s + State::methodLabel(record.value(u"method"_s).toString()) + u": "_s +
                         State::formatMoney(record.value(u"value"_s).toDouble());
    }
    // When the state builds no parts, the list would be empty under its title, so the final value
    // stands in as a single line.
    if (partLines.isEmpty()) {
        partLines << u"• "_s + State::formatMoney(m_state.valorFinal());
    }
    lines->addWidget(new QLabel(partLines.join(u'\n')));

    QuarvDialogOptions options;
    options.priority = QuarvDialogPriority::critical;
    options.useRootNavigator = true;
    options.icon = QuarvIcon(QuarvGlyph::pointOfSale);
    options.accentColor = QColor(u"#3B82F6"_s);
    options.primaryActionColor = QColor(u"#15803D"_s);
    options.message = u"O pagamento será confirmado e não poderá ser desfeito por este botão."_s;
    if (!number.isEmpty()) {
        options.contextChip = u"Pedido "_s + number;
    }
    options.details = new QuarvDialogDetailCard(QColor(u"#3B82F6"_s), details);
    options.detailsMaxHeight = 260;
    options.actions = QList<QuarvDialogAction>{{u"Voltar"_s, false, false, false}, {u"Confirmar"_s, true, true, false}};
    options.enterPressesPrimary = true;
    auto asking = showQuarvDialog(this, u"Confirmação de pagamento"_s, QuarvDialogType::confirm, std::move(options));
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Only an explicit true confirms. A dialog closed without an answer, an invalid value and a
    // false all count as no.
    co_return answer && answer->isValid() && answer->toBool();
}

// Touches no member after the await, so it needs no QPointer to the form.
QCoro::Task<> CaixaFinancialConfirmationForm::abrirTermoDigital() {
    const QString number = m_state.orderNumber();
    if (number.isEmpty()) {
        co_return;
    }
    CaixaConfirmationSteps &steps = AppScope::root().get<CaixaConfirmationSteps>();
    auto opening = steps.abrirTermoDigital(this, u"caixa"_s, number);
    co_await std::move(opening);
}

// Each step can end the run with co_return, and nothing reaches m_result before the last one.
// m_running covers the whole run and keeps a second one out; m_confirming covers only the
// collecting of proofs and is what refresh() shows on the buttons.
QCoro::Task<> CaixaFinancialConfirmationForm::confirm() {
    if (m_running) {
        co_return;
    }
    m_running = true;
    rememberRoutesBefore();
    QPointer<CaixaFinancialConfirmationForm> self(this);
    // Runs on each way out, including those after the form was destroyed, so it goes through
    // `self` and not through `this`.
    auto release = qScopeGuard([self] {
        if (self) {
            self->m_running = false;
        }
    });

    // The order must name the payee shown before anyone pays it.
    if (m_parties && m_parties->pendingPayeeMessage()) {
        setError(m_parties->pendingPayeeMessage());
        refresh();
        // The message stays visible while the choice is offered and is cleared afterwards. The run
        // ends here whatever was chosen; the cashier presses Confirmar again, and the payee is
        // then checked anew.
        auto offering = m_parties->offerPendingPayeeChoice();
        co_await std::move(offering);
        if (self) {
            setError(std::nullopt);
            refresh();
        }
        co_return;
    }

    // Comes before validate() so that the state is checked, and shown by the refresh below, as the
    // preparation left it. An open error in the order card takes precedence, and validate() is
    // then not called.
    m_state.prepareConfirmation();
    std::optional<QString> failure = m_sheetFieldError;
    if (!failure) {
        failure = m_state.validate();
    }
    setError(failure);
    refresh();
    // The block is tested as well as the failure, so a run started by other means than the
    // disabled button also stops here.
    if (failure || m_confirmBlocked) {
        co_return;
    }

    CaixaConfirmationSteps &steps = AppScope::root().get<CaixaConfirmationSteps>();
    std::optional<qint64> creditoSolicitacaoId;
    if (m_state.isCompra()) {
        const QList<QJsonObject> records = m_state.buildPaymentParts();
        // The step takes its arguments by value, so it keeps working on its own copies of the
        // record and the parts while its dialogs are open.
        auto checking = steps.creditCheck(this, *m_payment, m_state.clientAccount(), records);
        const CaixaCreditCheckResult credit = co_await std::move(checking);
        // `self` comes first: when the form is gone, the run must end whatever the step answered.
        if (!self || !credit.proceed) {
            co_return;
        }
        // Can be empty even when the step says to go on; the payload then carries no request id.
        creditoSolicitacaoId = credit.creditoSolicitacaoId;
    }

    auto asking = askFinalPaymentConfirmation();
    const bool sure = co_await std::move(asking);
    if (!self || !sure) {
        co_return;
    }

    // Built once more after the last question and then used both for the proofs and for the
    // payload, so that partIndex points into the very list that is handed over.
    const QList<QJsonObject> records = m_state.buildPaymentParts();
    QList<CaixaPendingComprovante> proofs;
    if (!m_state.isCompra() && !records.isEmpty() && !m_state.orderNumber().isEmpty()) {
        m_confirming = true;
        refresh();
        // Declared inside the block, so the buttons are restored when the loop ends and also on
        // the early return within it.
        auto lower = qScopeGuard([self] {
            if (self) {
                self->m_confirming = false;
                self->refresh();
            }
        });
        // Asks for one part at a time, in order. With three parts and the middle one declined,
        // `proofs` holds two entries, with partIndex 0 and 2.
        for (qsizetype index = 0; index < records.size(); ++index) {
            const QJsonObject &record = records.at(index);
            const QString method = record.value(u"method"_s).toString();
            const double value = record.value(u"value"_s).toDouble();
            auto collecting = steps.collectProof(this, m_state.orderNumber(), method, value);
            std::optional<CaixaPendingComprovante> proof = co_await std::move(collecting);
            if (!self) {
                co_return;
            }
            if (proof) {
                // Tied to its own part: a part declined before it moves nothing.
                proof->partIndex = static_cast<int>(index);
                proofs.append(std::move(*proof));
            }
        }
    }
    // The guard above has just run refresh(), which emits a signal to listeners, so the form is
    // tested again before its members are read.
    if (!self) {
        co_return;
    }

    // Filled and stored before the dialog closes, because the awaiting side copies the holder as
    // soon as its route has ended. The amounts are read from the state only now, after the last
    // await.
    CaixaFinancialConfirmPayload payload;
    payload.paymentParts = records;
    payload.abatimentoDivida = m_state.abatimentoDivida();
    payload.descontoComercial = m_state.descontoComercial();
    payload.motivoDesconto = m_state.motivoDesconto().trimmed();
    payload.utilizarCredito = m_state.utilizarCredito();
    payload.valorCreditoUtilizado = m_state.valorCreditoUtilizado();
    payload.dataPagamento = m_state.dataPagamento();
    payload.pendingProofs = proofs;
    payload.creditoSolicitacaoId = creditoSolicitacaoId;
    *m_result = std::move(payload);
    // Takes the focus from a field while the form still stands, so its focus-out handling runs
    // before the dialog closes.
    if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    // The value only closes the route; the payment itself travels through m_result.
    closeQuarvDialog(this, true);
}

}  // namespace qv
