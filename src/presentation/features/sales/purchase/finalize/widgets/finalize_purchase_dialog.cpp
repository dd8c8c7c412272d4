#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/purchase/finalize/widgets/incomplete_payee_confirmation.h"
#include "presentation/features/payments/state/purchase_pix_display.h"
#include "presentation/features/payments/widgets/purchase_payee_forms.h"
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
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/search_debouncer.h"
#include "presentation/widgets/selection/wheel_selector.h"
#include "utils/documents/cnpj_utils.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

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

FinalizeReceiptChoice finalizeReceiptChoice(const QString &setting, const std::optional<QString> &lastAction) {
    const QString normalized = setting.trimmed().toLower();
    if (normalized == QStringLiteral("imprimir")) {
        return {.asked = false, .preference = ReceiptPreference::printReceipt};
    }
    if (normalized == QStringLiteral("nao_imprimir")) {
        return {.asked = false, .preference = ReceiptPreference::none};
    }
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
    if (!edited || !self || self->m_closing || !self->m_payee) {
        co_return;
    }
    self->setPayee(edited);
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> FinalizePurchasePanel::runKeyAction(QPointer<FinalizePurchasePanel> self, bool adding, PixInfo payee) {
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

QString orDash(const std::optional<QString> &text) {
    const QString trimmed = text.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

QLabel *textLabel(const QString &text, QWidget *parent, bool bold = false) {
    auto *out = new QLabel(text, parent);
    out->setWordWrap(true);
    if (bold) {
        QFont f = out->font();
        f.setBold(true);
        out->setFont(f);
    }
    return out;
}

QLabel *iconLabel(QuarvGlyph glyph, QWidget *parent, int size = 22) {
    auto *out = new QLabel(parent);
    out->setPixmap(QuarvIcon(glyph).pixmap(size, AppColors::current().primary, parent->devicePixelRatioF()));
    return out;
}

UsuarioPagamentoAvatar *payeeAvatar(const PixInfo &info, qreal radius, bool preview, QWidget *parent) {
    UsuarioPagamentoAvatar::Config avatar;
    avatar.usuarioId = info.payeeId.value_or(0);
    avatar.nome = info.name;
    avatar.temFoto = info.hasPhoto;
    avatar.fotoUrl = info.photoUrl;
    avatar.radius = radius;
    avatar.hoverPreview = preview;
    return new UsuarioPagamentoAvatar(std::move(avatar), parent);
}

QLabel *errorLabel(const QString &text, QWidget *parent, const QString &name) {
    auto *out = textLabel(text, parent);
    out->setObjectName(name);
    out->setStyleSheet(QStringLiteral("color: #c62828;"));
    return out;
}

// Removes every widget of the layout, those of nested rows too (deleting a
// nested layout alone would leave its widgets behind on the panel).
void clearLayout(QLayout *layout) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout *nested = item->layout()) {
            clearLayout(nested);
        }
        delete item;
    }
}

// Shows a field just added to the panel's layout at once when the panel is
// on screen, so the focus can be given to it now (the layout would show it
// from the event queue).
void showInShownParent(QWidget *field) {
    if (field && field->parentWidget() && field->parentWidget()->isVisible()) {
        field->show();
    }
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
    setObjectName(QStringLiteral("finalizePurchasePanel"));
    m_receipt = finalizeReceiptChoice(m_inputs.receiptSetting, m_inputs.lastReceiptAction);
    const QString supplier = m_inputs.state.selectedSupplier.value_or(QString()).trimmed();
    m_supplier = supplier.isEmpty() ? QStringLiteral("Não identificado") : supplier;
    m_dateTime = m_inputs.now.isValid() ? m_inputs.now : QDateTime::currentDateTime();
    m_payee_search.debouncer = new SearchDebouncer(std::chrono::milliseconds(kSearchDelayMs), this);
    m_trouxe_search.debouncer = new SearchDebouncer(std::chrono::milliseconds(kSearchDelayMs), this);
    const std::optional<PixInfo> firstPayee = m_inputs.retried ? m_inputs.retried->payee : m_inputs.preselection;
    if (m_inputs.retried) {
        // The unstored attempt's values as they were sent: nothing is
        // suggested over them.
        m_operatorChosePayee = true;
        if (m_inputs.retried->dateTime.isValid()) {
            m_dateTime = m_inputs.retried->dateTime;
        }
        if (m_receipt.asked) {
            m_receipt.preference = m_inputs.retried->receiptPreference;
        }
        m_broughtBy = m_inputs.retried->broughtBy;
        m_otherPerson = m_broughtBy.has_value();
    }
    if (firstPayee) {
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
    if (!m_payee && !m_inputs.retried) {
        m_suggestionLoading = true;
        spawn(loadSuggestion(QPointer<FinalizePurchasePanel>(this)));
        // A lookup that takes too long counts as no suggestion.
        QTimer::singleShot(kSuggestionTimeoutMs, this, [this] {
            if (m_suggestionLoading) {
                m_suggestionExpired = true;
                m_suggestionLoading = false;
                render();
            }
        });
    }
}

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
    m_closing = true;
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    ++m_payee_search.generation;
    ++m_trouxe_search.generation;
    m_payee_search.debouncer->dispose();
    m_trouxe_search.debouncer->dispose();
    // However it closes, the photo shown for a hovered avatar ends.
    if (m_inputs.photoHover) {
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

void FinalizePurchasePanel::startSearch(Which which, const QString &text) {
    if (m_closing) {
        return;
    }
    Search &s = searchOf(which);
    const QString query = text.trimmed();
    const quint64 generation = ++s.generation;
    s.failed = false;
    if (query.isEmpty()) {
        s.results.clear();
        s.loading = false;
        render();
        return;
    }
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
    if (m_closing || index < 0 || index >= m_payee_search.results.size()) {
        return;
    }
    if (m_payeeField) {
        m_payeeField->clearFocus();
    }
    spawn(choosePayee(QPointer<FinalizePurchasePanel>(this), m_payee_search.results.at(index)));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> FinalizePurchasePanel::choosePayee(QPointer<FinalizePurchasePanel> self, PixInfo summary) {
    auto asking = askPaymentOptionForUser(self, self->m_controller, summary, true);
    const std::optional<PixInfo> chosen = co_await std::move(asking);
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
    m_broughtBy = m_trouxe_search.results.at(index);
    m_trouxe_search.results.clear();
    m_broughtByError.reset();
    render();
}

void FinalizePurchasePanel::setPayee(std::optional<PixInfo> payee) {
    m_operatorChosePayee = true;
    m_payee = std::move(payee);
    m_payeeError.reset();
    render();
}

// ---- payee and who-brought actions -------------------------------------------------

void FinalizePurchasePanel::applySuggestion(std::optional<PixInfo> suggestion) {
    m_suggestionLoading = false;
    // The operator's own choice wins over a suggestion that arrives later,
    // also when that choice was removed again meanwhile.
    if (!m_closing && suggestion && !m_payee && !m_operatorChosePayee) {
        m_payee = suggestion;
        m_kindBank = suggestion->isBankAccount();
        m_payeeError.reset();  // a payee is chosen: "Selecione PIX..." no longer holds
        const QString name = suggestion->name.trimmed();
        if (!name.isEmpty()) {
            m_payee_search.text = name;
        }
    }
    render();
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> FinalizePurchasePanel::loadSuggestion(QPointer<FinalizePurchasePanel> self) {
    std::optional<PixInfo> suggestion;
    try {
        auto loading = loadPurchasePixBootstrap(self->m_controller, self->m_inputs.state);
        suggestion = co_await std::move(loading);
    } catch (...) {
        suggestion.reset();
    }
    if (!self || self->m_closing || self->m_suggestionExpired) {
        co_return;
    }
    self->applySuggestion(suggestion);
}

void FinalizePurchasePanel::changeDate() {
    if (m_closing) {
        return;
    }
    spawn(pickDateTime(QPointer<FinalizePurchasePanel>(this)));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after each wait.
QCoro::Task<> FinalizePurchasePanel::pickDateTime(QPointer<FinalizePurchasePanel> self) {
    std::shared_ptr<FinalizeDateTimePicker> picker = AppScope::root().share<FinalizeDateTimePicker>();
    const QDateTime held = self->m_dateTime;
    const QDate last = QDateTime::currentDateTime().addSecs(86400).date();
    auto picking = pickDate(self, held.date(), ptBrDatePickerFirstDay(), last);
    const std::optional<QDate> date = co_await std::move(picking);
    if (!date || !self || self->m_closing) {
        co_return;
    }
    auto timing = picker->pickTime(self, held.time());
    const std::optional<QTime> time = co_await std::move(timing);
    if (!self || self->m_closing) {
        co_return;
    }
    self->m_dateTime = finalizeCombineDateTime(self->m_dateTime, *date, time);
    self->m_dateLabel->setText(QStringLiteral("Data: ") + finalizeDateText(self->m_dateTime));
}

void FinalizePurchasePanel::switchPayee() {
    const QString remembered = m_payee_search.text.trimmed();
    m_kindBank = m_payee && m_payee->isBankAccount();
    m_payee.reset();
    m_payee_search.results.clear();
    m_payeeError.reset();
    m_payee_search.text.clear();
    render();
    if (!remembered.isEmpty()) {
        runQuickSearch(remembered);
    }
}

void FinalizePurchasePanel::removePayee() {
    m_payee.reset();
    m_payeeError.reset();
    m_payee_search.text.clear();
    render();
}

void FinalizePurchasePanel::switchBroughtBy() {
    m_broughtBy.reset();
    ++m_trouxeFieldGeneration;
    render();
    tellPhotoHover(std::nullopt);
}

void FinalizePurchasePanel::setOtherPersonBrought(bool on) {
    if (m_otherPerson == on) {
        return;
    }
    m_otherPerson = on;
    m_broughtByError.reset();
    if (!on) {
        m_broughtBy.reset();
        m_trouxe_search.results.clear();
        m_trouxe_search.text.clear();
        ++m_trouxe_search.generation;
        m_trouxe_search.loading = false;
        m_trouxe_search.debouncer->dispose();
        ++m_trouxeFieldGeneration;
    }
    if (m_switch->isChecked() != on) {
        m_switch->setChecked(on);
    }
    render();
}

void FinalizePurchasePanel::setReceiptIndex(int index) {
    m_receipt.preference = index == 0   ? ReceiptPreference::viewOnly
                           : index == 1 ? ReceiptPreference::printReceipt
                                        : ReceiptPreference::none;
}

void FinalizePurchasePanel::createPayee() {
    if (m_closing) {
        return;
    }
    if (m_payeeField) {
        m_payeeField->clearFocus();
    }
    spawn(create(QPointer<FinalizePurchasePanel>(this)));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> FinalizePurchasePanel::create(QPointer<FinalizePurchasePanel> self) {
    std::shared_ptr<PurchasePayeeForms> forms = AppScope::root().share<PurchasePayeeForms>();
    auto creating = forms->quickCreatePayee(self);
    const std::optional<QJsonObject> created = co_await std::move(creating);
    if (!created || !self || self->m_closing) {
        co_return;
    }
    self->m_payee_search.results.clear();
    self->m_payee_search.loading = false;
    self->setPayee(pixInfoForCreatedPayee(*created));
}

// ---- closing ------------------------------------------------------------------

void FinalizePurchasePanel::cancel() { closeWith(std::nullopt); }

void FinalizePurchasePanel::closeWith(std::optional<FinalizePurchaseResult> result) {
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
    self->m_finalizing = false;
    if (!yes || self->m_closing) {
        co_return;
    }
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
    if (self->m_payee && pixInfoLacksPaymentInstrument(*self->m_payee)) {
        const PixInfo current = *self->m_payee;
        auto defining = promptDefinePaymentInstrument(self, self->m_controller, current);
        const std::optional<PixInfo> defined = co_await std::move(defining);
        if (!self) {
            co_return;
        }
        self->m_finalizing = false;
        if (!defined || pixInfoLacksPaymentInstrument(*defined)) {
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
        if (confirmed.updatedPayee && !self->m_closing) {
            self->m_payee = confirmed.updatedPayee;
            self->m_payeeError.reset();
            self->render();
        }
        if (!confirmed.proceed) {
            co_return;
        }
    }
    self->m_finalizing = false;
    FinalizePurchaseResult result;
    result.receiptPreference = self->m_receipt.preference;
    result.payee = self->m_payee;
    result.broughtBy = self->m_otherPerson ? self->m_broughtBy : std::nullopt;
    result.dateTime = self->m_dateTime;
    result.receiptAsked = self->m_receipt.asked;
    self->closeWith(result);
}

// ---- drawing --------------------------------------------------------------------

void FinalizePurchasePanel::render() {
    renderPayeeArea();
    renderBroughtByArea();
}

QWidget *FinalizePurchasePanel::buildSearchFailure(Which which) {
    auto *box = new QWidget(this);
    box->setObjectName(which == Which::payee ? QStringLiteral("finalizePayeeSearchFailed")
                                             : QStringLiteral("finalizeTrouxeSearchFailed"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 4, 0, 4);
    col->addWidget(errorLabel(kPaymentSelectionSearchFailed, box, QStringLiteral("finalizeSearchFailedText")));
    auto *retry = new QPushButton(QStringLiteral("Tentar novamente"), box);
    retry->setObjectName(QStringLiteral("finalizeSearchRetry"));
    retry->setAutoDefault(false);
    connect(retry, &QPushButton::clicked, this, [this, which] {
        const QString typed = which == Which::payee && m_payeeField ? m_payeeField->text() : searchOf(which).text;
        startSearch(which, typed);
    });
    col->addWidget(retry, 0, Qt::AlignLeft);
    return box;
}

QWidget *FinalizePurchasePanel::buildResults(Which which) {
    const Search &s = searchOf(which);
    auto *box = new QFrame;
    box->setObjectName(which == Which::payee ? QStringLiteral("finalizePayeeResults")
                                             : QStringLiteral("finalizeTrouxeResults"));
    box->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #d0d7de; border-radius: 12px; }").arg(box->objectName()));
    auto *scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    int height = 0;
    for (int i = 0; i < s.results.size(); ++i) {
        const PixInfo &info = s.results.at(i);
        const QString subtitle =
            which == Which::payee ? paymentSelectionRowSubtitle(info) : finalizeBroughtByRowSubtitle(info);
        auto *row = new PurchasePaymentRow({.icon = QuarvGlyph::wallet, .title = info.name, .subtitle = subtitle}, list);
        connect(row, &PurchasePaymentRow::chosen, this, [this, which, i] {
            if (which == Which::payee) {
                choosePayeeRow(i);
            } else {
                chooseBroughtByRow(i);
            }
        });
        rows->addWidget(row);
        height += row->sizeHint().height();
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(2, 2, 2, 2);
    boxLayout->addWidget(scroll);
    box->setFixedHeight(which == Which::payee ? qMin(320, height + 8) : 160);
    return box;
}

QWidget *FinalizePurchasePanel::buildPayeeCard(const PixInfo &payee) {
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("finalizePayeeCard"));
    card->setStyleSheet(payee.isBankAccount()
                            ? QStringLiteral("#finalizePayeeCard { background: qlineargradient(x1:0, y1:0, x2:1, "
                                             "y2:1, stop:0 #e3f2fd, stop:1 #bbdefb); border-radius: 12px; }")
                            : QStringLiteral("#finalizePayeeCard { background: qlineargradient(x1:0, y1:0, x2:1, "
                                             "y2:1, stop:0 #e8f5e9, stop:1 #c8e6c9); border-radius: 12px; }"));
    auto *col = new QVBoxLayout(card);
    auto *header = new QHBoxLayout;
    auto *avatar = cardAvatar(payee, false, card);
    avatar->setObjectName(QStringLiteral("finalizePayeeAvatar"));
    header->addWidget(avatar, 0, Qt::AlignTop);
    auto *headerTexts = new QVBoxLayout;
    headerTexts->addWidget(textLabel(QStringLiteral("Dados selecionados"), card, true));
    headerTexts->addWidget(textLabel(QStringLiteral("Pronto para confirmar a compra"), card));
    header->addLayout(headerTexts, 1);
    header->addWidget(iconLabel(payee.isBankAccount() ? QuarvGlyph::business : QuarvGlyph::wallet, card), 0,
                      Qt::AlignTop);
    col->addLayout(header);
    col->addWidget(textLabel(QStringLiteral("Beneficiário: ") + payee.name, card));
    const QString document = payee.cpfCnpj.value_or(QString()).trimmed();
    col->addWidget(textLabel(
        QStringLiteral("Documento: ") + (document.isEmpty() ? QStringLiteral("-") : formatCpfOrCnpjDisplay(document)),
        card));
    if (payee.isBankAccount()) {
        col->addWidget(textLabel(QStringLiteral("Banco: ") + orDash(payee.bankName), card));
        col->addWidget(textLabel(QStringLiteral("Agência: ") + orDash(payee.agency), card));
        col->addWidget(textLabel(QStringLiteral("Conta: ") + orDash(payee.account), card));
    } else {
        const QString type = payee.type == pix_type_label::celular ? QStringLiteral("Telefone") : payee.type;
        col->addWidget(textLabel(QStringLiteral("Tipo da chave PIX: ") + orDash(type), card));
        auto *keyRow = new QHBoxLayout;
        const QString key = formatPixKeyForDisplay(payee.key, payee.type);
        auto *keyLabel = textLabel(QStringLiteral("Chave PIX: ") + orDash(key), card);
        keyLabel->setObjectName(QStringLiteral("finalizePayeeKeyLine"));
        keyRow->addWidget(keyLabel, 1);
        if (payee.payeeId && *payee.payeeId >= 1) {
            if (m_inputs.cardActions.switchKey) {
                auto *switchKey = new QToolButton(card);
                switchKey->setObjectName(QStringLiteral("finalizePayeeSwitchKey"));
                switchKey->setText(QStringLiteral("Trocar"));
                connect(switchKey, &QToolButton::clicked, this, [this] {
                    if (m_payee && !m_closing) {
                        spawn(runKeyAction(QPointer<FinalizePurchasePanel>(this), false, *m_payee));
                    }
                });
                keyRow->addWidget(switchKey);
            }
            if (m_inputs.cardActions.addKey) {
                auto *addKey = new QToolButton(card);
                addKey->setObjectName(QStringLiteral("finalizePayeeAddKey"));
                addKey->setIcon(QuarvIcon(QuarvGlyph::add).toQIcon(18, AppColors::current().primary));
                addKey->setToolTip(QStringLiteral("Nova chave PIX"));
                connect(addKey, &QToolButton::clicked, this, [this] {
                    if (m_payee && !m_closing) {
                        spawn(runKeyAction(QPointer<FinalizePurchasePanel>(this), true, *m_payee));
                    }
                });
                keyRow->addWidget(addKey);
            }
        }
        col->addLayout(keyRow);
    }
    auto *phoneLabel = textLabel(QStringLiteral("Telefone/Contato: ") + orDash(formatPhoneForDisplay(payee.phone)), card);
    phoneLabel->setObjectName(QStringLiteral("finalizePayeePhoneLine"));
    col->addWidget(phoneLabel);
    auto *buttons = new QHBoxLayout;
    auto *trocar = new QPushButton(QStringLiteral("Trocar"), card);
    trocar->setObjectName(QStringLiteral("finalizePayeeSwitch"));
    connect(trocar, &QPushButton::clicked, this, &FinalizePurchasePanel::switchPayee);
    buttons->addWidget(trocar);
    if (payee.isBankAccount() && m_inputs.cardActions.switchAccount) {
        auto *conta = new QPushButton(QStringLiteral("Trocar conta"), card);
        conta->setObjectName(QStringLiteral("finalizePayeeSwitchAccount"));
        connect(conta, &QPushButton::clicked, this, &FinalizePurchasePanel::switchAccount);
        buttons->addWidget(conta);
    }
    if (m_inputs.cardActions.showQr && m_inputs.cardActions.canShowQr && m_inputs.cardActions.canShowQr(payee)) {
        auto *qr = new QPushButton(QStringLiteral("Exibir QR Code"), card);
        qr->setObjectName(QStringLiteral("finalizePayeeShowQr"));
        connect(qr, &QPushButton::clicked, this, [this] {
            if (m_payee && m_inputs.cardActions.showQr) {
                m_inputs.cardActions.showQr(this, *m_payee);
            }
        });
        buttons->addWidget(qr);
    }
    auto *remover = new QToolButton(card);
    remover->setObjectName(QStringLiteral("finalizePayeeRemove"));
    remover->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(18, AppColors::current().error));
    remover->setToolTip(QStringLiteral("Remover"));
    connect(remover, &QToolButton::clicked, this, &FinalizePurchasePanel::removePayee);
    buttons->addWidget(remover);
    buttons->addStretch(1);
    col->addLayout(buttons);
    return card;
}

void FinalizePurchasePanel::renderPayeeArea() {
    const QString typed = m_payeeField ? m_payeeField->text() : m_payee_search.text;
    const bool hadFocus = m_payeeField && (m_payeeField->hasFocus() || window()->focusWidget() == m_payeeField);
    const int cursor = m_payeeField ? m_payeeField->cursorPosition() : -1;
    m_payeeField = nullptr;
    m_payeeSearchButton = nullptr;
    clearLayout(m_payeeArea);
    if (m_suggestionLoading) {
        auto *bar = new QProgressBar(this);
        bar->setRange(0, 0);
        bar->setMaximumHeight(4);
        bar->setTextVisible(false);
        m_payeeArea->addWidget(bar);
    }
    auto *novo = new QPushButton(QStringLiteral("Novo"), this);
    novo->setObjectName(QStringLiteral("finalizePayeeNew"));
    novo->setIcon(QuarvIcon(m_kindBank ? QuarvGlyph::business : QuarvGlyph::qrCode)
                      .toQIcon(18, AppColors::current().primary));
    connect(novo, &QPushButton::clicked, this, &FinalizePurchasePanel::createPayee);
    if (m_payee) {
        m_payeeArea->addWidget(novo, 0, Qt::AlignLeft);
        m_payeeArea->addWidget(buildPayeeCard(*m_payee));
    } else {
        m_payeeArea->addWidget(textLabel(QStringLiteral("Buscar beneficiário por nome, CPF/CNPJ ou chave PIX"), this));
        auto *fieldRow = new QHBoxLayout;
        m_payeeField = new QLineEdit(this);
        m_payeeField->addAction(QuarvIcon(QuarvGlyph::person).toQIcon(18, AppColors::current().onSurfaceVariant),
                                QLineEdit::LeadingPosition);
        m_payeeField->setObjectName(QStringLiteral("finalizePayeeSearch"));
        m_payeeField->setPlaceholderText(QStringLiteral("Digite nome, CPF/CNPJ ou chave PIX do beneficiário"));
        m_payeeField->setToolTip(QStringLiteral("Buscar beneficiário por nome, CPF/CNPJ ou chave PIX"));
        m_payeeField->setText(m_payee_search.text.isEmpty() && !m_payee_search.results.isEmpty() ? QString()
                                                                                                 : typed);
        connect(m_payeeField, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_closing) {
                return;
            }
            m_payee_search.text = text;
            m_payee_search.debouncer->run([this, text] { runQuickSearch(text); });
        });
        m_payeeSearchButton = new QToolButton(this);
        m_payeeSearchButton->setObjectName(QStringLiteral("finalizePayeeSearchButton"));
        m_payeeSearchButton->setIcon(QuarvIcon(QuarvGlyph::search).toQIcon(18, AppColors::current().primary));
        m_payeeSearchButton->setToolTip(QStringLiteral("Buscar"));
        connect(m_payeeSearchButton, &QToolButton::clicked, this, [this] {
            runQuickSearch(m_payeeField ? m_payeeField->text() : QString());
        });
        fieldRow->addWidget(m_payeeField, 1);
        fieldRow->addWidget(m_payeeSearchButton);
        const bool failed = !m_payee_search.loading && m_payee_search.failed;
        if (failed) {
            // No new registration beside a search that could not run.
            novo->hide();
            novo->deleteLater();
        } else {
            fieldRow->addWidget(novo);
        }
        m_payeeArea->addLayout(fieldRow);
        if (m_payee_search.loading) {
            auto *bar = new QProgressBar(this);
            bar->setObjectName(QStringLiteral("finalizePayeeSearchProgress"));
            bar->setRange(0, 0);
            bar->setMaximumHeight(4);
            bar->setTextVisible(false);
            m_payeeArea->addWidget(bar);
        } else if (failed) {
            m_payeeArea->addWidget(buildSearchFailure(Which::payee));
        } else if (!m_closing && !m_payee_search.text.trimmed().isEmpty() && m_payee_search.results.isEmpty()) {
            auto *notFound = textLabel(kFinalizePayeeNotFound, this);
            notFound->setObjectName(QStringLiteral("finalizePayeeNotFound"));
            m_payeeArea->addWidget(notFound);
        }
        if (!m_payee_search.results.isEmpty()) {
            m_payeeArea->addWidget(buildResults(Which::payee));
        }
        m_payeeArea->addWidget(textLabel(QStringLiteral("Selecione PIX ou conta bancária para seguir com a confirmação."), this));
        if (cursor >= 0) {
            m_payeeField->setCursorPosition(cursor);
        }
        // A child added to a shown panel shows only later, from the event
        // queue, and a hidden field cannot take the focus: keys typed until
        // then went to whatever the old field's hiding passed the focus to.
        // Shown now, the rebuilt search takes the focus at once, whether or
        // not the old one still held it when the answer arrived; only a field
        // the operator is typing in keeps it.
        showInShownParent(m_payeeField);
        if (hadFocus) {
            m_payeeField->setFocus();
        } else {
            focusPayeeSearch(true);
        }
    }
    if (m_payeeError) {
        m_payeeArea->addWidget(errorLabel(*m_payeeError, this, QStringLiteral("finalizePayeeError")));
    }
}

void FinalizePurchasePanel::renderBroughtByArea() {
    const bool hadFocus = m_trouxeField && (m_trouxeField->hasFocus() || window()->focusWidget() == m_trouxeField);
    const int cursor = m_trouxeField ? m_trouxeField->cursorPosition() : -1;
    m_trouxeField = nullptr;
    clearLayout(m_trouxeArea);
    if (!m_otherPerson) {
        return;
    }
    m_trouxeArea->addWidget(textLabel(QStringLiteral("Quem trouxe (cadastro PIX/conta)"), this, true));
    if (m_broughtBy) {
        auto *card = new QFrame(this);
        card->setObjectName(QStringLiteral("finalizeBroughtByCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto *col = new QVBoxLayout(card);
        auto *header = new QHBoxLayout;
        auto *avatar = cardAvatar(*m_broughtBy, PurchaseSection::pixInfoTemFoto(*m_broughtBy), card);
        avatar->setObjectName(QStringLiteral("finalizeBroughtByAvatar"));
        header->addWidget(avatar, 0, Qt::AlignTop);
        auto *headerTexts = new QVBoxLayout;
        headerTexts->addWidget(textLabel(QStringLiteral("Quem trouxe o material"), card));
        headerTexts->addWidget(textLabel(m_broughtBy->name, card, true));
        header->addLayout(headerTexts, 1);
        header->addWidget(iconLabel(QuarvGlyph::localShipping, card), 0, Qt::AlignTop);
        col->addLayout(header);
        col->addWidget(textLabel(QStringLiteral("Documento: ") + orDash(m_broughtBy->cpfCnpj), card));
        col->addWidget(textLabel(QStringLiteral("Telefone/Contato: ") + orDash(m_broughtBy->phone), card));
        auto *trocar = new QPushButton(QStringLiteral("Trocar"), card);
        trocar->setObjectName(QStringLiteral("finalizeBroughtBySwitch"));
        connect(trocar, &QPushButton::clicked, this, &FinalizePurchasePanel::switchBroughtBy);
        col->addWidget(trocar, 0, Qt::AlignLeft);
        m_trouxeArea->addWidget(card);
    } else {
        m_trouxeField = new QLineEdit(this);
        m_trouxeField->setObjectName(QStringLiteral("finalize-trouxe-search-%1").arg(m_trouxeFieldGeneration));
        m_trouxeField->setPlaceholderText(QStringLiteral("Buscar cadastro por nome, CPF/CNPJ ou chave PIX"));
        m_trouxeField->addAction(QuarvIcon(QuarvGlyph::person).toQIcon(18, AppColors::current().onSurfaceVariant),
                                 QLineEdit::LeadingPosition);
        m_trouxeField->setText(m_trouxe_search.text);
        if (cursor >= 0) {
            m_trouxeField->setCursorPosition(cursor);
        }
        connect(m_trouxeField, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_closing) {
                return;
            }
            m_trouxe_search.text = text;
            m_trouxe_search.debouncer->run([this, text] { runTrouxeSearch(text); });
        });
        m_trouxeArea->addWidget(m_trouxeField);
        if (m_trouxe_search.loading) {
            auto *bar = new QProgressBar(this);
            bar->setRange(0, 0);
            bar->setMaximumHeight(4);
            bar->setTextVisible(false);
            m_trouxeArea->addWidget(bar);
        } else if (m_trouxe_search.failed) {
            m_trouxeArea->addWidget(buildSearchFailure(Which::trouxe));
        }
        if (!m_trouxe_search.results.isEmpty()) {
            m_trouxeArea->addWidget(buildResults(Which::trouxe));
        }
        if (hadFocus) {
            showInShownParent(m_trouxeField);
            m_trouxeField->setFocus();
        }
    }
    if (m_broughtByError) {
        m_trouxeArea->addWidget(errorLabel(*m_broughtByError, this, QStringLiteral("finalizeBroughtByError")));
    }
}

// ---- showing ----------------------------------------------------------------------

QCoro::Task<std::optional<FinalizePurchaseResult>> showFinalizePurchaseDialog(QWidget *context,
                                                                              QPointer<SalesController> controller,
                                                                              FinalizePurchaseDialogInputs inputs) {
    auto result = std::make_shared<std::optional<FinalizePurchaseResult>>();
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
    auto *dialog = new QuarvFormDialog(
        {.type = QuarvDialogType::purchase,
         .title = kFinalizePurchaseTitle,
         .subtitle = QStringLiteral("Fornecedor: ") + (supplier.isEmpty() ? QStringLiteral("Não identificado") : supplier),
         .content = panel,
         .actions = actions,
         .accentColor = accent,
         .maxWidth = 920,
         .maxHeightFactor = 0.72});
    dialog->setObjectName(QStringLiteral("finalizePurchaseDialog"));
    const QPointer<FinalizePurchasePanel> guard(panel);
    QuarvRouteOptions options;
    options.barrierDismissible = false;
    auto showing = showQuarvDialogRoute(context, dialog, options);
    const std::optional<QVariant> closed = co_await std::move(showing);
    Q_UNUSED(closed);
    if (guard) {
        guard->dispose();
    }
    co_return std::optional<FinalizePurchaseResult>(*result);
}

}  // namespace qv
