/*
 * Builds the dialog that closes a purchase and carries the operator through choosing a payee, the
 * person who brought the goods, the receipt and the date. Handlers change the panel's members and
 * then call render(). Steps that wait are static coroutines holding a QPointer, which check the
 * panel after each wait before touching it. finalize() runs the confirmations in order and ends in
 * closeWith(), which writes the shared result before the dialog closes.
 * showFinalizePurchaseDialog() waits for that closing and returns what was written. dispose()
 * makes running searches stale and may be called repeatedly.
 */
#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog_parts.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/purchase/finalize/widgets/incomplete_payee_confirmation.h"
#include "presentation/features/payments/state/purchase_pix_display.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_instrument_prompts.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_row.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_selection_dialog.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/search_debouncer.h"
#include "presentation/widgets/selection/wheel_selector.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

// finalizeReceiptChoice compares against these same spellings, so the two functions must change
// together.
QString receiptPreferenceName(ReceiptPreference preference) {
    switch (preference) {
    case ReceiptPreference::printReceipt:
        return QStringLiteral("printReceipt");
    case ReceiptPreference::viewOnly:
        return QStringLiteral("viewOnly");
    case ReceiptPreference::none:
        break;
    }
    return QStringLiteral("none");
}

// A setting that fixes the answer gives asked = false, and the panel then shows no receipt wheel.
// Otherwise the last action decides where the wheel starts: a blank setting with last action
// "none" gives asked = true and none.
FinalizeReceiptChoice finalizeReceiptChoice(const QString &setting, const std::optional<QString> &lastAction) {
    const QString normalized = setting.trimmed().toLower();
    if (normalized == QStringLiteral("imprimir")) {
        return {.asked = false, .preference = ReceiptPreference::printReceipt};
    }
    if (normalized == QStringLiteral("nao_imprimir")) {
        return {.asked = false, .preference = ReceiptPreference::none};
    }
    // Unlike the setting, the last action is compared with its case kept. Anything unknown or
    // absent starts at viewOnly.
    const QString last = lastAction.value_or(QString()).trimmed();
    if (last == QStringLiteral("printReceipt")) {
        return {.asked = true, .preference = ReceiptPreference::printReceipt};
    }
    if (last == QStringLiteral("none")) {
        return {.asked = true, .preference = ReceiptPreference::none};
    }
    return {.asked = true, .preference = ReceiptPreference::viewOnly};
}

QString finalizeBroughtByRowSubtitle(const PixInfo &info) {
    // Blank fields are dropped after trimming, so a payee with document 123, no phone and type
    // "cpf" reads "123 · cpf".
    QStringList parts;
    for (const QString &part : {info.cpfCnpj.value_or(QString()).trimmed(), info.phone.value_or(QString()).trimmed(),
                                info.type.trimmed()}) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    return parts.join(QStringLiteral(" · "));
}

// coroutine guard: not needed, a free-standing default: it touches no widget
// after the wait.
PixInfo finalizeSwitchAccountRecord(const PixInfo &payee) {
    // Filled field by field rather than copied, so the photo fields keep their defaults and the
    // key becomes the account label whatever the payee's key was.
    PixInfo out;
    out.payeeId = payee.payeeId;
    out.name = payee.name;
    out.type = pix_type_label::conta;
    out.key = pix_type_label::conta;
    out.phone = payee.phone;
    out.cpfCnpj = payee.cpfCnpj;
    out.bankName = payee.bankName;
    out.bankCode = payee.bankCode;
    out.agency = payee.agency;
    out.account = payee.account;
    out.accountType = payee.accountType;
    return out;
}

void FinalizePurchasePanel::switchAccount() {
    // Account switching applies to a payee that is a bank account, and needs the callback from the
    // inputs. The coroutine gets its own record because m_payee may change during the wait.
    if (m_closing || !m_payee || !m_payee->isBankAccount() || !m_inputs.cardActions.switchAccount) {
        return;
    }
    spawn(runSwitchAccount(QPointer<FinalizePurchasePanel>(this), finalizeSwitchAccountRecord(*m_payee)));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> FinalizePurchasePanel::runSwitchAccount(QPointer<FinalizePurchasePanel> self, PixInfo record) {
    auto editing = self->m_inputs.cardActions.switchAccount(self, record);
    const std::optional<PixInfo> edited = co_await std::move(editing);
    // No edited record means the operator changed nothing, so the payee stays. An edit is also
    // dropped when the payee was cleared during the wait.
    if (!edited || !self || self->m_closing || !self->m_payee) {
        co_return;
    }
    self->setPayee(edited);
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> FinalizePurchasePanel::runKeyAction(QPointer<FinalizePurchasePanel> self, bool adding, PixInfo payee) {
    // A copy of the callback is kept in the coroutine, so the callable outlives the panel if the
    // panel is destroyed during the wait. An unset callback ends the action quietly.
    auto action = adding ? self->m_inputs.cardActions.addKey : self->m_inputs.cardActions.switchKey;
    if (!action) {
        co_return;
    }
    auto running = action(self, payee);
    const std::optional<PixInfo> changed = co_await std::move(running);
    if (!changed || !self || self->m_closing) {
        co_return;
    }
    self->setPayee(changed);
}

namespace {

using finalize_purchase_dialog_parts::textLabel;
using finalize_purchase_dialog_parts::iconLabel;

UsuarioPagamentoAvatar *payeeAvatar(const PixInfo &info, qreal radius, bool preview, QWidget *parent) {
    UsuarioPagamentoAvatar::Config avatar;
    // A payee without an id is shown with id 0.
    avatar.usuarioId = info.payeeId.value_or(0);
    avatar.nome = info.name;
    avatar.temFoto = info.hasPhoto;
    avatar.fotoUrl = info.photoUrl;
    avatar.radius = radius;
    avatar.hoverPreview = preview;
    return new UsuarioPagamentoAvatar(std::move(avatar), parent);
}

}  // namespace

FinalizePurchasePanel::FinalizePurchasePanel(QPointer<SalesController> controller, SalesLocalDataSource dataSource,
                                             FinalizePurchaseDialogInputs inputs,
                                             std::shared_ptr<std::optional<FinalizePurchaseResult>> result,
                                             QWidget *parent)
    : QWidget(parent),
      m_controller(std::move(controller)),
      m_dataSource(std::move(dataSource)),
      m_inputs(std::move(inputs)),
      m_result(std::move(result)) {
    // The state is settled before the widgets are built, because the switch, the wheel and the
    // date label take their starting values from it. render() runs after the layouts exist.
    setObjectName(QStringLiteral("finalizePurchasePanel"));
    m_receipt = finalizeReceiptChoice(m_inputs.receiptSetting, m_inputs.lastReceiptAction);
    const QString supplier = m_inputs.state.selectedSupplier.value_or(QString()).trimmed();
    m_supplier = supplier.isEmpty() ? QStringLiteral("Não identificado") : supplier;
    // The caller can supply the time; an invalid one falls back to the system clock.
    m_dateTime = m_inputs.now.isValid() ? m_inputs.now : QDateTime::currentDateTime();
    m_payee_search.debouncer = new SearchDebouncer(std::chrono::milliseconds(kSearchDelayMs), this);
    m_trouxe_search.debouncer = new SearchDebouncer(std::chrono::milliseconds(kSearchDelayMs), this);
    // A retried attempt wins over the preselection even when it had no payee; the field then
    // starts empty.
    const std::optional<PixInfo> firstPayee = m_inputs.retried ? m_inputs.retried->payee : m_inputs.preselection;
    if (m_inputs.retried) {
        // The unstored attempt's values as they were sent: nothing is
        // suggested over them.
        m_operatorChosePayee = true;
        if (m_inputs.retried->dateTime.isValid()) {
            m_dateTime = m_inputs.retried->dateTime;
        }
        // The earlier receipt choice returns only where the operator is asked; a setting that
        // fixes the answer still rules.
        if (m_receipt.asked) {
            m_receipt.preference = m_inputs.retried->receiptPreference;
        }
        m_broughtBy = m_inputs.retried->broughtBy;
        m_otherPerson = m_broughtBy.has_value();
    }
    if (firstPayee) {
        // Set directly rather than through setPayee(), which would mark a preselection as the
        // operator's own choice and call render() before the layouts exist.
        m_payee = firstPayee;
        m_payee_search.text = m_payee->name.trimmed();
        m_kindBank = m_payee->isBankAccount();
    }

    // The body scrolls when the window is too low for it.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("finalizeBodyScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("finalizeBody"));
    scroll->setWidget(body);
    body->setAutoFillBackground(false);  // the dialog's surface shows through
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(16);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    // The stretch factors share the width 11 to 9: of 900 pixels the left column gets 495 and the
    // right 405, unless a widget's minimum size asks for more.
    row->addLayout(left, 11);
    row->addLayout(right, 9);

    left->addWidget(textLabel(m_inputs.requirePix ? QStringLiteral("PIX ou conta bancária (obrigatório)")
                                                  : QStringLiteral("PIX ou conta bancária (opcional)"),
                              this, true));
    m_payeeArea = new QVBoxLayout;
    left->addLayout(m_payeeArea);
    left->addSpacing(12);
    m_switch = new QCheckBox(kFinalizeOtherPersonSwitch, this);
    m_switch->setObjectName(QStringLiteral("finalizeOtherPersonSwitch"));
    m_switch->setChecked(m_otherPerson);
    // Connected after setChecked, so restoring a retried attempt does not run the handler while
    // the layout is still half built.
    connect(m_switch, &QCheckBox::toggled, this, &FinalizePurchasePanel::setOtherPersonBrought);
    left->addWidget(m_switch);
    left->addWidget(textLabel(QStringLiteral("Selecione o cadastro PIX/conta responsavel por trazer a sucata. O "
                                             "recebedor permanece o selecionado acima."),
                              this));
    m_trouxeArea = new QVBoxLayout;
    left->addLayout(m_trouxeArea);
    left->addStretch(1);

    auto *supplierBox = new QFrame(this);
    supplierBox->setFrameShape(QFrame::StyledPanel);
    auto *supplierRow = new QHBoxLayout(supplierBox);
    supplierRow->addWidget(iconLabel(QuarvGlyph::store, supplierBox), 0, Qt::AlignTop);
    auto *supplierCol = new QVBoxLayout;
    supplierCol->addWidget(textLabel(QStringLiteral("Fornecedor"), supplierBox));
    supplierCol->addWidget(textLabel(m_supplier, supplierBox, true));
    supplierRow->addLayout(supplierCol, 1);
    right->addWidget(supplierBox);
    if (m_receipt.asked) {
        right->addWidget(textLabel(QStringLiteral("Comprovante"), this, true));
        // The indexes follow the order of the wheel's items: 0 view, 1 print, 2 none. Reordering
        // the items means changing this mapping and what setReceiptIndex makes of the number.
        const int index = m_receipt.preference == ReceiptPreference::viewOnly       ? 0
                          : m_receipt.preference == ReceiptPreference::printReceipt ? 1
                                                                                    : 2;
        auto *wheel = new WheelSelector({.items = {QStringLiteral("Visualizar"), QStringLiteral("Imprimir"),
                                                   QStringLiteral("Nenhum")},
                                         .selectedIndex = index,
                                         .onChanged = [this](int i) { setReceiptIndex(i); }},
                                        this);
        wheel->setObjectName(QStringLiteral("finalizeReceiptWheel"));
        right->addWidget(wheel);
    }
    right->addSpacing(12);
    // A restricted operator does not see the purchase's total.
    if (!m_inputs.restricted) {
        auto *totalBox = new QFrame(this);
        totalBox->setObjectName(QStringLiteral("finalizeTotalBox"));
        totalBox->setFrameShape(QFrame::StyledPanel);
        auto *totalCol = new QVBoxLayout(totalBox);
        totalCol->addWidget(textLabel(QStringLiteral("Valor total"), totalBox));
        totalCol->addWidget(textLabel(m_inputs.totalText, totalBox, true));
        right->addWidget(totalBox);
    }
    auto *dateRow = new QHBoxLayout;
    m_dateLabel = textLabel(QStringLiteral("Data: ") + finalizeDateText(m_dateTime), this);
    m_dateLabel->setObjectName(QStringLiteral("finalizeDateLabel"));
    dateRow->addWidget(m_dateLabel, 1);
    auto *alterar = new QPushButton(QStringLiteral("Alterar"), this);
    alterar->setObjectName(QStringLiteral("finalizeDateChange"));
    alterar->setFlat(true);
    connect(alterar, &QPushButton::clicked, this, &FinalizePurchasePanel::changeDate);
    dateRow->addWidget(alterar);
    right->addLayout(dateRow);
    right->addStretch(1);

    render();
    // A suggestion is looked up when there is nothing to start from. A retried attempt without a
    // payee is left as it was sent.
    if (!m_payee && !m_inputs.retried) {
        m_suggestionLoading = true;
        spawn(loadSuggestion(QPointer<FinalizePurchasePanel>(this)));
        // A lookup that takes too long counts as no suggestion.
        QTimer::singleShot(kSuggestionTimeoutMs, this, [this] {
            // Acts while the lookup still counts as loading, so an answer that came in time is not
            // overruled. The panel is the timer's context, so nothing fires once it is destroyed.
            if (m_suggestionLoading) {
                m_suggestionExpired = true;
                m_suggestionLoading = false;
                render();
            }
        });
    }
}

// Covers a panel destroyed without closeWith(); after a normal closing this second dispose() does
// nothing more.
FinalizePurchasePanel::~FinalizePurchasePanel() { dispose(); }

void FinalizePurchasePanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Each time the dialog shows, the operator types the payee's name at once.
    // Once more after the events of the showing: the route that holds the
    // panel may still be placed into its window and activated then.
    focusPayeeSearch(false);
    QTimer::singleShot(0, this, [this] { focusPayeeSearch(false); });
}

void FinalizePurchasePanel::focusPayeeSearch(bool unlessTypingElsewhere) {
    if (m_closing || !m_payeeField || !isVisible()) {
        return;
    }
    QWidget *focused = window()->focusWidget();
    // Without the flag the search field takes the focus from whatever has it. With the flag, a
    // text or number field inside the panel keeps it, while a button or the checkbox gives it up.
    // Focus outside the panel is respected when it lies in another dialog route; this dialog's own
    // buttons yield.
    if (unlessTypingElsewhere && focused && focused != m_payeeField) {
        if (isAncestorOf(focused)) {
            const bool typing = qobject_cast<QLineEdit *>(focused) || qobject_cast<QAbstractSpinBox *>(focused) ||
                                qobject_cast<QTextEdit *>(focused) || qobject_cast<QPlainTextEdit *>(focused);
            if (typing) {
                return;
            }
        } else if (QuarvDialogRoute *over = QuarvDialogRoute::enclosing(focused);
                   over && over != QuarvDialogRoute::enclosing(this)) {
            return;  // another dialog open over this one keeps its focus
        }
    }
    m_payeeField->setFocus(Qt::OtherFocusReason);
}

void FinalizePurchasePanel::dispose() {
    // m_closing stops the handlers and the resumed coroutines, while m_disposed makes the clean-up
    // below run once.
    m_closing = true;
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    // Raising both generations turns every search still waiting into an old one, so its answer is
    // dropped.
    ++m_payee_search.generation;
    ++m_trouxe_search.generation;
    m_payee_search.debouncer->dispose();
    m_trouxe_search.debouncer->dispose();
    // However it closes, the photo shown for a hovered avatar ends.
    if (m_inputs.photoHover) {
        // The copy keeps the callable alive during the call, even if the receiver replaces the
        // inputs or causes the panel to be destroyed.
        auto told = m_inputs.photoHover;
        told(std::nullopt);
    }
}

void FinalizePurchasePanel::tellPhotoHover(std::optional<PixInfo> info) {
    if (m_inputs.photoHover) {
        auto told = m_inputs.photoHover;
        told(std::move(info));
    }
}

UsuarioPagamentoAvatar *FinalizePurchasePanel::cardAvatar(const PixInfo &info, bool preview, QWidget *parent) {
    UsuarioPagamentoAvatar *avatar = payeeAvatar(info, 22, preview, parent);
    // Hovering is reported just for payees with a photo. The handler keeps its own copy of the
    // payee, and stays silent once closing has begun, since dispose() has by then already ended
    // the shown photo.
    if (PurchaseSection::pixInfoTemFoto(info)) {
        UsuarioPagamentoAvatar::Config config = avatar->config();
        const QPointer<FinalizePurchasePanel> self(this);
        config.onHoverChanged = [self, info](bool inside) {
            if (self && !self->m_closing) {
                self->tellPhotoHover(inside ? std::optional<PixInfo>(info) : std::nullopt);
            }
        };
        avatar->setConfig(std::move(config));
    }
    return avatar;
}

// ---- searches ----------------------------------------------------------------

void FinalizePurchasePanel::runQuickSearch(const QString &text) { startSearch(Which::payee, text); }

void FinalizePurchasePanel::runTrouxeSearch(const QString &text) { startSearch(Which::trouxe, text); }

// Both searches share this path but have separate Search states, so typing in one field does not
// make the other's answer stale.
void FinalizePurchasePanel::startSearch(Which which, const QString &text) {
    if (m_closing) {
        return;
    }
    Search &s = searchOf(which);
    const QString query = text.trimmed();
    // Raised before the blank check on purpose: clearing the field must also drop an answer still
    // on its way, or old results would reappear under an empty field.
    const quint64 generation = ++s.generation;
    s.failed = false;
    if (query.isEmpty()) {
        s.results.clear();
        s.loading = false;
        render();
        return;
    }
    // The former results are kept while the new search loads; they are replaced when its answer
    // arrives.
    s.loading = true;
    render();
    spawn(search(QPointer<FinalizePurchasePanel>(this), which, query, generation));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> FinalizePurchasePanel::search(QPointer<FinalizePurchasePanel> self, Which which, QString text,
                                            quint64 generation) {
    QList<PixInfo> found;
    bool failed = false;
    try {
        auto searching = searchUsuarioPagamentoOptions(self->m_controller, text);
        found = co_await std::move(searching);
    } catch (...) {
        // Said as a failure: an empty list beside "Novo" would invite a
        // second registration of a payee that exists.
        failed = true;
    }
    // A stale search leaves `loading` alone, because the flag now belongs to the newer search. On
    // a failure `found` is still empty, so the old results go and the failed flag tells this apart
    // from no match.
    if (!self || self->m_closing || self->searchOf(which).generation != generation) {
        co_return;
    }
    Search &s = self->searchOf(which);
    s.results = found;
    s.failed = failed;
    s.loading = false;
    self->render();
}

void FinalizePurchasePanel::choosePayeeRow(int index) {
    // The list can have changed since the row was drawn, so the index is checked against the
    // current results.
    if (m_closing || index < 0 || index >= m_payee_search.results.size()) {
        return;
    }
    if (m_payeeField) {
        m_payeeField->clearFocus();
    }
    // The row is passed by value, since a new search may replace the results while the payment
    // question is open.
    spawn(choosePayee(QPointer<FinalizePurchasePanel>(this), m_payee_search.results.at(index)));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> FinalizePurchasePanel::choosePayee(QPointer<FinalizePurchasePanel> self, PixInfo summary) {
    auto asking = askPaymentOptionForUser(self, self->m_controller, summary, true);
    const std::optional<PixInfo> chosen = co_await std::move(asking);
    // Dismissing the question keeps the results listed, so the operator can pick another row; they
    // are cleared once a choice is made.
    if (!chosen || !self || self->m_closing) {
        co_return;
    }
    self->m_payee_search.results.clear();
    self->setPayee(chosen);
}

void FinalizePurchasePanel::chooseBroughtByRow(int index) {
    if (m_closing || index < 0 || index >= m_trouxe_search.results.size()) {
        return;
    }
    // Copied before the results are cleared, because at() refers into that list. This person does
    // not receive the payment, so no payment option is asked for, unlike choosePayeeRow.
    m_broughtBy = m_trouxe_search.results.at(index);
    m_trouxe_search.results.clear();
    m_broughtByError.reset();
    render();
}

// Marks the payee as the operator's decision, including when it is cleared with none, and removes
// the earlier payee error.
void FinalizePurchasePanel::setPayee(std::optional<PixInfo> payee) {
    m_operatorChosePayee = true;
    m_payee = std::move(payee);
    m_payeeError.reset();
    render();
}

// ---- closing ------------------------------------------------------------------

void FinalizePurchasePanel::cancel() { closeWith(std::nullopt); }

void FinalizePurchasePanel::closeWith(std::optional<FinalizePurchaseResult> result) {
    // The first closing wins: a later call cannot overwrite the result already handed over. The
    // result is written before the dialog closes, because the waiting caller reads it right after.
    if (m_disposed) {
        return;
    }
    *m_result = std::move(result);
    dispose();
    closeQuarvDialog(this, QVariant(true));
}

void FinalizePurchasePanel::finalize() {
    if (m_closing || m_finalizing) {
        return;
    }
    // A second press while a question is open does nothing. Each path that ends without closing
    // must lower this flag, or the button would stay dead.
    m_finalizing = true;
    spawn(runFinalize(QPointer<FinalizePurchasePanel>(this)));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after each wait.
QCoro::Task<> FinalizePurchasePanel::runFinalize(QPointer<FinalizePurchasePanel> self) {
    QuarvConfirmActionOptions confirmOptions;
    confirmOptions.cancelLabel = QStringLiteral("Não");
    auto asking = showConfirmActionDialog(self, QStringLiteral("Confirmar finalização"),
                                          QStringLiteral("Deseja finalizar a compra?"), QStringLiteral("Sim"),
                                          confirmOptions);
    const bool yes = co_await std::move(asking);
    if (!self) {
        co_return;
    }
    // Lowered before the checks below so that each early return leaves the panel ready for another
    // try; it is raised again once they pass.
    self->m_finalizing = false;
    if (!yes || self->m_closing) {
        co_return;
    }
    // The required choices are checked after the operator has said yes, and the first one missing
    // is the one reported.
    if (self->m_inputs.requirePix && !self->m_payee) {
        self->m_payeeError = kFinalizePayeeRequired;
        self->render();
        co_return;
    }
    if (self->m_otherPerson && !self->m_broughtBy) {
        self->m_broughtByError = kFinalizeBroughtByRequired;
        self->render();
        co_return;
    }
    self->m_finalizing = true;
    // A payee may have been chosen without a key or account. It must be defined before going on,
    // even when a payee is optional.
    if (self->m_payee && pixInfoLacksPaymentInstrument(*self->m_payee)) {
        const PixInfo current = *self->m_payee;
        auto defining = promptDefinePaymentInstrument(self, self->m_controller, current);
        const std::optional<PixInfo> defined = co_await std::move(defining);
        if (!self) {
            co_return;
        }
        self->m_finalizing = false;
        if (!defined || pixInfoLacksPaymentInstrument(*defined)) {
            // A record that still lacks an instrument replaces the payee anyway, keeping what the
            // operator entered; finalising stops with the error shown. A dismissed prompt leaves
            // the payee as it was.
            if (defined) {
                self->m_payee = defined;
            }
            if (!self->m_closing) {
                self->m_payeeError = kFinalizeDefineInstrument;
                self->render();
            }
            co_return;
        }
        self->m_payee = defined;
        self->m_payeeError.reset();
        self->render();
        // Raised again because the incomplete-payee confirmation below also waits.
        self->m_finalizing = true;
    }
    if (self->m_payee) {
        const PixInfo current = *self->m_payee;
        auto confirming = confirmFinalizePurchaseWithIncompleteBeneficiario(self, self->m_dataSource, current);
        const IncompleteBeneficiarioConfirmResult confirmed = co_await std::move(confirming);
        if (!self) {
            co_return;
        }
        self->m_finalizing = false;
        // The updated payee is kept even when the operator then declines to proceed, so the next
        // try starts from the completed data.
        if (confirmed.updatedPayee && !self->m_closing) {
            self->m_payee = confirmed.updatedPayee;
            self->m_payeeError.reset();
            self->render();
        }
        if (!confirmed.proceed) {
            co_return;
        }
    }
    // Needed for the path without a payee, which skips the block above and would arrive here with
    // the flag still raised.
    self->m_finalizing = false;
    FinalizePurchaseResult result;
    result.receiptPreference = self->m_receipt.preference;
    result.payee = self->m_payee;
    // Someone chosen earlier is left out when the switch is off, even if m_broughtBy still holds
    // them.
    result.broughtBy = self->m_otherPerson ? self->m_broughtBy : std::nullopt;
    result.dateTime = self->m_dateTime;
    result.receiptAsked = self->m_receipt.asked;
    self->closeWith(result);
}

// ---- showing ----------------------------------------------------------------------

QCoro::Task<std::optional<FinalizePurchaseResult>> showFinalizePurchaseDialog(QWidget *context,
                                                                              QPointer<SalesController> controller,
                                                                              FinalizePurchaseDialogInputs inputs) {
    // Shared between the panel and this coroutine, so it can be read after the panel is gone. It
    // stays empty unless finalising writes a value, which makes every other way of closing count
    // as cancelled.
    auto result = std::make_shared<std::optional<FinalizePurchaseResult>>();
    // Read before the inputs are moved into the panel on the next line.
    const QString supplier = inputs.state.selectedSupplier.value_or(QString()).trimmed();
    auto *panel = new FinalizePurchasePanel(controller, SalesLocalDataSource(), std::move(inputs), result);
    QList<QWidget *> actions;
    const QColor accent(QStringLiteral("#2e7d32"));
    auto *cancel = new QuarvDialogPrimaryButton(
        {.label = QStringLiteral("Cancelar"), .onPressed = [panel] { panel->cancel(); }, .destructive = true});
    cancel->setObjectName(QStringLiteral("finalizeCancel"));
    actions.append(cancel);
    auto *finalize = new QuarvDialogPrimaryButton({.label = QStringLiteral("Finalizar"),
                                                   .onPressed = [panel] { panel->finalize(); },
                                                   .accent = accent,
                                                   .icon = QuarvGlyph::checkCircle});
    finalize->setObjectName(QStringLiteral("finalizeConfirm"));
    actions.append(finalize);
    const QPointer<FinalizePurchasePanel> guard(panel);
    QuarvRouteOptions options;
    // A click outside must not throw away what was entered.
    options.barrierDismissible = false;
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::purchase,
         .title = kFinalizePurchaseTitle,
         .subtitle = QStringLiteral("Fornecedor: ") + (supplier.isEmpty() ? QStringLiteral("Não identificado") : supplier),
         .content = panel,
         .actions = actions,
         .accentColor = accent,
         .maxWidth = 920,
         .maxHeightFactor = 0.72},
        {.objectName = QStringLiteral("finalizePurchaseDialog"), .route = options});
    const std::optional<QVariant> closed = co_await std::move(showing);
    Q_UNUSED(closed);
    // The dialog can close without closeWith(); if the panel still exists, this stops its searches
    // and ends a photo shown on hover without waiting for its destructor.
    if (guard) {
        guard->dispose();
    }
    co_return std::optional<FinalizePurchaseResult>(*result);
}

}  // namespace qv
