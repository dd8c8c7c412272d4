/*
 * Carries out changes to who brought the material and who is paid during a payment confirmation,
 * and opens the PIX and bank details. The payment info lives in the form's state: a change is
 * applied there first, then written to the order, and changed() tells listeners to redraw. A payee
 * that could not be written is kept as pending, with what is needed to retry or undo it.
 * m_savingParty lets one change run at a time, and together with the count of open dialogs it
 * tells endInnerFlows whether something is still open. The coroutines hold a QPointer to the flow,
 * which dies with the form.
 */
#include "presentation/features/caixa/widgets/caixa_payment_parties_flow.h"

#include "core/async/spawn.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_form.h"
#include "presentation/features/caixa/widgets/caixa_payee_picker_dialog.h"
#include "presentation/features/caixa/widgets/caixa_payment_option_dialog.h"
#include "presentation/features/caixa/widgets/caixa_payment_parties_card.h"
#include "presentation/features/caixa/widgets/caixa_payment_pix_dialog.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/pix/pix_txid_cache.h"
#include "utils/preferences/coupon_preferences.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace qv {

namespace {

const QColor kFlowPixAccent(u"#32BCAD"_s);

}  // namespace

// The form is the QObject parent, so the flow is destroyed along with it. The callbacks may
// capture this because the card's clicks only start the methods below, each of which checks for
// itself whether it may run.
CaixaPaymentPartiesFlow::CaixaPaymentPartiesFlow(CaixaFinancialConfirmationForm *form, SalesLocalDataSource dataSource)
    : QObject(form), m_form(form), m_dataSource(std::move(dataSource)) {
    CaixaPaymentPartiesCard::Actions actions;
    actions.trocarTrouxe = [this] { spawn(onTrocarTrouxe()); };
    actions.trocarRecebedor = [this] { spawn(onTrocarRecebedor()); };
    actions.tentarNovamente = [this] { spawn(retryPendingPayee()); };
    actions.desfazer = [this] { undoPendingPayee(); };
    m_card = new CaixaPaymentPartiesCard(std::move(actions));
    m_detailsButton = new QPushButton;
    m_detailsButton->setObjectName(u"caixaPaymentDetailsButton"_s);
    m_detailsButton->setIcon(QuarvIcon(QuarvGlyph::qrCode).toQIcon(18, kFlowPixAccent));
    connect(m_detailsButton, &QPushButton::clicked, this, [this] { spawn(abrirDetalhesPagamentoFornecedor()); });
    spawn(loadPixPreference());
}

CaixaPaymentPartiesFlow::~CaixaPaymentPartiesFlow() = default;

// Refers into the form's state, so it needs a live form, and the value behind it changes with
// setInfo; code that needs the earlier value has to copy it.
const std::optional<QJsonObject> &CaixaPaymentPartiesFlow::info() const { return m_form->state().orderPaymentInfo(); }

void CaixaPaymentPartiesFlow::setInfo(QJsonObject info) {
    m_form->state().setOrderPaymentInfo(std::move(info));
    emit changed();
}

// Emits only on a real change, so a repeated call with the same value causes no redraw.
void CaixaPaymentPartiesFlow::setSaving(bool saving) {
    if (m_savingParty != saving) {
        m_savingParty = saving;
        emit changed();
    }
}

QWidget *CaixaPaymentPartiesFlow::context() const { return m_form; }

std::optional<QString> CaixaPaymentPartiesFlow::pendingPayeeMessage() const {
    if (!m_pending) {
        return std::nullopt;
    }
    return CaixaPaymentPartiesTexts::kRecebedorPendente;
}

// Pushes the current state into the card and the details button. The other methods here do not
// call it; they emit changed() instead.
void CaixaPaymentPartiesFlow::refresh() {
    if (!m_form) {
        return;
    }
    if (m_card) {
        m_card->setView(CaixaPaymentPartiesRules::partiesView(info(), m_form->payment().name), m_savingParty, pendingPayeeMessage());
    }
    if (m_detailsButton) {
        const bool shown = CaixaPaymentPartiesRules::temDadosPagamentoFornecedor(info(), m_form->state().isCompra());
        m_detailsButton->setVisible(shown);
        // The label follows the kind of payment in the info, so switching from a PIX key to a bank
        // account renames the button.
        m_detailsButton->setText(CaixaPaymentPartiesRules::isBankOrderPayment(info()) ? CaixaPaymentPartiesTexts::kExibirDadosBancarios : CaixaPaymentPartiesTexts::kExibirPix);
    }
}

// Started from the constructor and not awaited there, so the preference may arrive after the first
// redraw; until then m_pixQrIncludeOrderTxid has its initial value.
QCoro::Task<> CaixaPaymentPartiesFlow::loadPixPreference() {
    const QPointer<CaixaPaymentPartiesFlow> self(this);
    try {
        auto reading = CouponPreferences::getPixQrIncludeOrderTxid();
        const bool include = co_await std::move(reading);
        if (self) {
            self->m_pixQrIncludeOrderTxid = include;
        }
    } catch (...) {
        // The default stays.
    }
    // The tenant's code of the transaction id, normally loaded at login.
    auto loadingTenant = PixTxidCache::ensureLoaded();
    // Touches no member, so it needs no check of self and runs to its end even if the flow is gone
    // by now.
    co_await std::move(loadingTenant);
}

// Records the dialogs that are open before a flow adds its own, so that endInnerFlows can tell
// them apart. It has to run before m_savingParty is set or m_dialogsOpen is raised, otherwise it
// returns early and keeps an older list.
void CaixaPaymentPartiesFlow::rememberRoutesBefore() {
    if (m_savingParty || m_dialogsOpen > 0) {
        return;  // the outermost flow's snapshot stands
    }
    m_routesBefore.clear();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QuarvDialogRoute *>(widget)) {
            m_routesBefore.append(widget);
        }
    }
}

// Takes the snapshot before raising the count, for the reason above. The returned object must be
// kept in a local variable for as long as the dialog is open.
CaixaPaymentPartiesFlow::DialogOpen CaixaPaymentPartiesFlow::openingDialog() {
    rememberRoutesBefore();
    ++m_dialogsOpen;
    return DialogOpen(this);
}

// Lowers the count on whichever path the coroutine leaves its scope, an early co_return or an
// exception included.
CaixaPaymentPartiesFlow::DialogOpen::~DialogOpen() {
    if (m_flow) {
        --m_flow->m_dialogsOpen;
    }
}

// Closes the dialogs opened by a running change or details view. It acts once: later calls return
// at m_flowsEnded, even if the first one found nothing to close.
void CaixaPaymentPartiesFlow::endInnerFlows() {
    if (m_flowsEnded) {
        return;
    }
    m_flowsEnded = true;
    if (!m_savingParty && m_dialogsOpen == 0) {
        return;
    }
    // The route that contains the form is spared, as are the routes in the snapshot. If the
    // confirmation and one other dialog were open before a picker appeared, only the picker is
    // closed.
    QuarvDialogRoute *own = m_form ? QuarvDialogRoute::enclosing(m_form) : nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *route = qobject_cast<QuarvDialogRoute *>(widget);
        if (!route || route == own || !route->isVisible()) {
            continue;
        }
        const bool before = std::any_of(m_routesBefore.begin(), m_routesBefore.end(),
                                        [route](const QPointer<QWidget> &known) { return known == route; });
        if (!before) {
            // Closed without a value, so a picker waiting behind the route ends with no choice and
            // its flow stops without changing the order.
            route->closeWith(std::nullopt);
        }
    }
}

// Picks a payee together with the key or account that receives the payment, then applies and
// writes it. Saving stays on from before the picker opens until the write has finished, which
// blocks a second change in between.
QCoro::Task<> CaixaPaymentPartiesFlow::onTrocarRecebedor() {
    if (m_savingParty || !m_form) {
        co_return;
    }
    const QPointer<CaixaPaymentPartiesFlow> self(this);
    rememberRoutesBefore();
    setSaving(true);
    // Runs on every way out of the coroutine. It goes through self because the flow may have been
    // destroyed during a wait.
    auto release = qScopeGuard([self] {
        if (self) self->setSaving(false);
    });
    auto picking = showUsuarioPagamentoPicker(context(), m_dataSource, true, CaixaPaymentPartiesTexts::kQuemRecebe);
    const std::optional<QJsonObject> option = co_await std::move(picking);
    if (!self || !option) {
        co_return;
    }
    auto applying = applyAndPersistBeneficiary(*option);
    co_await std::move(applying);
}

// Keeps the payee and changes only the key or account. The payee is fetched again, so the choice
// lists what the service holds now and not what the order recorded.
QCoro::Task<> CaixaPaymentPartiesFlow::onTrocarChaveOuContaRecebedor() {
    if (m_savingParty || !m_form) {
        co_return;
    }
    const std::optional<qint64> id = CaixaPaymentPartiesRules::payeeId(info());
    // An info without a saved payee has no keys to list, so the whole payee is picked instead.
    // This must happen before setSaving(true), because onTrocarRecebedor returns at once while a
    // save is on.
    if (!id || *id < 1) {
        auto changing = onTrocarRecebedor();
        co_await std::move(changing);
        co_return;
    }
    const QPointer<CaixaPaymentPartiesFlow> self(this);
    rememberRoutesBefore();
    setSaving(true);
    auto release = qScopeGuard([self] {
        if (self) self->setSaving(false);
    });
    std::optional<QJsonObject> payee;
    try {
        auto fetching = m_dataSource.getUsuarioPagamento(*id);
        payee = co_await std::move(fetching);
    } catch (...) {
        // A failed request is treated like a payee that does not exist: the same message, and no
        // change to the order.
        payee.reset();
    }
    if (!self) {
        co_return;
    }
    if (!payee) {
        QuarvFeedback::showInfoSnack(context(), CaixaPaymentPartiesTexts::kRecebedorNaoEncontrado, 4s);
        co_return;
    }
    auto picking = pickPaymentOptionFromUsuario(context(), *payee, m_dataSource, CaixaPaymentPartiesTexts::kSelecionarChaveOuConta);
    const std::optional<QJsonObject> option = co_await std::move(picking);
    if (!self || !option) {
        co_return;
    }
    auto applying = applyAndPersistBeneficiary(*option);
    co_await std::move(applying);
}

// Shows the new payee at once and writes it afterwards; a failed write leaves it on screen and
// marks it as pending.
QCoro::Task<> CaixaPaymentPartiesFlow::applyAndPersistBeneficiary(QJsonObject option) {
    const QPointer<CaixaPaymentPartiesFlow> self(this);
    // Keeps the last state before the first unwritten change. With A on the order, a failed change
    // to B stores A; a failed change to C after it stores C as the option but still A as the
    // previous state, so undo returns to A and not to B. This has to be read before setInfo
    // replaces the info.
    const std::optional<QJsonObject> previous = m_pending ? m_pending->previous : info();
    setInfo(CaixaPaymentPartiesRules::applyRecebedorLocal(info(), option));
    auto persisting = persistBeneficiaryRow(option);
    const bool written = co_await std::move(persisting);
    if (!self) {
        co_return;
    }
    if (written) {
        // A successful write also settles an earlier pending change, since the order now holds the
        // newest payee.
        m_pending.reset();
    } else {
        m_pending = PendingPayee{.option = option, .previous = previous};
    }
    emit changed();
}

// Writes the payee of the option to the order and reports whether that worked. The pending state
// is left to the callers, applyAndPersistBeneficiary and retryPendingPayee, which handle it
// differently.
QCoro::Task<bool> CaixaPaymentPartiesFlow::persistBeneficiaryRow(QJsonObject option) {
    const QPointer<CaixaPaymentPartiesFlow> self(this);
    const QString number = m_form->state().orderNumber().trimmed();
    if (number.isEmpty()) {
        // Nothing to write to: the change lives in this dialog only, as the order does.
        co_return true;
    }
    // A copy in the coroutine frame, so the object the call was made on is still there if the flow
    // is destroyed meanwhile.
    SalesLocalDataSource dataSource = m_dataSource;
    auto updating = dataSource.updateOrderPaymentData(number, CaixaPaymentPartiesRules::beneficiaryChange(option));
    const bool ok = co_await std::move(updating);
    // Only the message depends on the flow and the form being there; the outcome is returned
    // either way.
    if (self && self->m_form) {
        if (ok) {
            QuarvFeedback::showSuccessSnack(self->context(), CaixaPaymentPartiesTexts::kRecebedorGravado);
        } else {
            QuarvFeedback::showErrorSnack(self->context(), CaixaPaymentPartiesTexts::kRecebedorNaoGravado);
        }
    }
    co_return ok;
}

// Repeats just the write: the info already shows the pending option. If it fails again, the
// pending record stays as it was and can be retried or undone later.
QCoro::Task<> CaixaPaymentPartiesFlow::retryPendingPayee() {
    if (!m_pending || m_savingParty || !m_form) {
        co_return;
    }
    const QPointer<CaixaPaymentPartiesFlow> self(this);
    setSaving(true);
    auto release = qScopeGuard([self] {
        if (self) self->setSaving(false);
    });
    const QJsonObject option = m_pending->option;
    auto persisting = persistBeneficiaryRow(option);
    const bool written = co_await std::move(persisting);
    if (self && written) {
        self->m_pending.reset();
        emit self->changed();
    }
}

// Works on the info alone and sends nothing, because the pending change was not written to the
// order.
void CaixaPaymentPartiesFlow::undoPendingPayee() {
    if (!m_pending || m_savingParty || !m_form) {
        return;
    }
    // Has to come before the reset, which destroys the previous state used here. The restored info
    // may be none, when there was no info before the change, so it goes straight to the form's
    // state: setInfo accepts only an object.
    const std::optional<QJsonObject> restored = CaixaPaymentPartiesRules::restorePayeeKeys(info(), m_pending->previous);
    m_pending.reset();
    m_form->state().setOrderPaymentInfo(restored);
    // Emitted after the reset, so that listeners asking for pendingPayeeMessage() already get
    // none.
    emit changed();
}

// Asks what to do with an unwritten payee. The answer is one of the two texts set as action values
// below, and the comparisons further down must use the same spelling. Closing the dialog without
// an answer leaves the change pending.
QCoro::Task<> CaixaPaymentPartiesFlow::offerPendingPayeeChoice() {
    if (!m_pending || !m_form) {
        co_return;
    }
    const QPointer<CaixaPaymentPartiesFlow> self(this);
    auto open = openingDialog();
    QuarvDialogOptions options;
    options.message = CaixaPaymentPartiesTexts::kRecebedorPendente;
    options.actions = QList<QuarvDialogAction>{
        {.label = CaixaPaymentPartiesTexts::kDesfazer, .value = u"desfazer"_s},
        {.label = CaixaPaymentPartiesTexts::kTentarNovamente, .value = u"tentar"_s, .primary = true},
    };
    auto asking = showQuarvDialogAs<QString>(context(), u"Recebedor não gravado"_s, QuarvDialogType::warning,
                                             std::move(options));
    const std::optional<QString> answer = co_await std::move(asking);
    if (!self || !answer) {
        co_return;
    }
    if (*answer == u"desfazer"_s) {
        self->undoPendingPayee();
    } else if (*answer == u"tentar"_s) {
        auto retrying = self->retryPendingPayee();
        co_await std::move(retrying);
    }
}

// Changes who brought the material. The false passed to the picker asks for the person only,
// without a key or account.
QCoro::Task<> CaixaPaymentPartiesFlow::onTrocarTrouxe() {
    if (m_savingParty || !m_form) {
        co_return;
    }
    const QPointer<CaixaPaymentPartiesFlow> self(this);
    rememberRoutesBefore();
    setSaving(true);
    auto release = qScopeGuard([self] {
        if (self) self->setSaving(false);
    });
    auto picking = showUsuarioPagamentoPicker(context(), m_dataSource, false, CaixaPaymentPartiesTexts::kQuemTrouxe);
    const std::optional<QJsonObject> record = co_await std::move(picking);
    if (!self || !record) {
        co_return;
    }
    setInfo(CaixaPaymentPartiesRules::applyTrouxeLocal(info(), *record));
    // An id that cannot be read gives none, and that is what trouxeChange then receives.
    const std::optional<qint64> id = CaixaPaymentPartiesRules::idOf(QJsonValue(CaixaPaymentPartiesRules::partyField(*record, {u"id"_s})));
    auto persisting = persistTrouxeId(id);
    co_await std::move(persisting);
}

// Unlike the payee, this change has no pending record: the outcome only selects the message, and
// the info set by the caller stays. Without an order number nothing is sent and no message
// appears.
QCoro::Task<> CaixaPaymentPartiesFlow::persistTrouxeId(std::optional<qint64> id) {
    const QPointer<CaixaPaymentPartiesFlow> self(this);
    const QString number = m_form->state().orderNumber().trimmed();
    if (number.isEmpty()) {
        co_return;
    }
    SalesLocalDataSource dataSource = m_dataSource;
    auto updating = dataSource.updateOrderPaymentData(number, CaixaPaymentPartiesRules::trouxeChange(id));
    const bool ok = co_await std::move(updating);
    if (self && self->m_form) {
        if (ok) {
            QuarvFeedback::showSuccessSnack(self->context(), CaixaPaymentPartiesTexts::kTrouxeGravado);
        } else {
            QuarvFeedback::showErrorSnack(self->context(), CaixaPaymentPartiesTexts::kTrouxeNaoGravado);
        }
    }
}

// Built anew on each call from the current info, final value and order number, so the code follows
// a change of payee or amount.
std::optional<QString> CaixaPaymentPartiesFlow::buildPixQrPayload() const {
    if (!m_form) {
        return std::nullopt;
    }
    return CaixaPaymentPartiesRules::buildPixQrPayload(info(), m_form->state().valorFinal(), m_pixQrIncludeOrderTxid,
                                    m_form->state().orderNumber());
}

// Tests the data again instead of relying on the button being hidden, then opens the bank or the
// PIX dialog according to the info.
QCoro::Task<> CaixaPaymentPartiesFlow::abrirDetalhesPagamentoFornecedor() {
    if (!m_form || !CaixaPaymentPartiesRules::temDadosPagamentoFornecedor(info(), m_form->state().isCompra())) {
        co_return;
    }
    if (CaixaPaymentPartiesRules::isBankOrderPayment(info())) {
        auto opening = abrirDialogDadosBancarios();
        co_await std::move(opening);
    } else {
        auto opening = abrirDialogQrPix(buildPixQrPayload());
        co_await std::move(opening);
    }
}

// Gives null when the info has no photo to show. Otherwise the block is returned without a parent,
// and the caller has to hand it to a widget that takes it over.
QWidget *CaixaPaymentPartiesFlow::pixCadastroFotoWidget() const {
    const std::optional<CaixaPaymentPartiesRules::PixPhoto> photo = CaixaPaymentPartiesRules::pixCadastroFoto(info());
    if (!photo) {
        return nullptr;
    }
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    UsuarioPagamentoAvatar::Config config;
    config.usuarioId = photo->usuarioId;
    config.nome = photo->nome;
    config.temFoto = true;
    config.fotoUrl = photo->fotoUrl;
    config.radius = 48;
    config.hoverPreview = true;
    layout->addWidget(new UsuarioPagamentoAvatar(config), 0, Qt::AlignHCenter);
    auto *caption = new QLabel(CaixaPaymentPixTexts::kFotoCadastro);
    caption->setStyleSheet(u"font-size: 9pt;"_s);
    caption->setAlignment(Qt::AlignHCenter);
    layout->addWidget(caption);
    return block;
}

// Blank text is ignored, leaving the clipboard as it was. Other text is copied unchanged,
// including spaces at its ends. Without a target widget the message appears over the form.
void CaixaPaymentPartiesFlow::copyText(const QString &text, const QString &message, QWidget *where) {
    if (text.trimmed().isEmpty()) {
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    QuarvFeedback::showSuccessSnack(where ? where : context(), message);
}

// A payload that is blank after trimming is treated as missing, so the panel receives either
// usable text or none.
QCoro::Task<> CaixaPaymentPartiesFlow::abrirDialogQrPix(std::optional<QString> payload) {
    if (!m_form) {
        co_return;
    }
    if (payload) {
        *payload = payload->trimmed();
        if (payload->isEmpty()) {
            payload.reset();
        }
    }
    const QPointer<CaixaPaymentPartiesFlow> self(this);
    auto open = openingDialog();
    // The callbacks are made before the panel exists, so they share a pointer that is filled in
    // once it does. Being a QPointer, it becomes null when the panel is destroyed; the change
    // buttons then skip the close, and copyText falls back to the form.
    auto panelRef = std::make_shared<QPointer<QWidget>>();
    CaixaPaymentPixPanel::Input input;
    input.payload = payload;
    input.beneficiario = CaixaPaymentPartiesRules::paymentInfoString(info(), u"nome_pix"_s, {u"nomePix"_s});
    input.chave = CaixaPaymentPartiesRules::paymentInfoString(info(), u"chave_pix"_s, {u"chavePix"_s});
    input.photo = pixCadastroFotoWidget();
    // The state at the moment of opening; this value does not follow later changes of
    // m_savingParty.
    input.saving = m_savingParty;
    // The notice shows over the PIX dialog the person is looking at, not over
    // the confirmation beneath it.
    input.copy = [self, panelRef](const QString &text, const QString &message) {
        if (self) self->copyText(text, message, panelRef->data());
    };
    // Closes this dialog first, so the choice does not open on top of details that are about to be
    // out of date. The change is spawned as a task of its own and does not depend on the panel
    // that is closing.
    input.trocarChaveOuConta = [self, panelRef] {
        if (*panelRef) closeQuarvDialog(*panelRef);
        if (self) spawn(self->onTrocarChaveOuContaRecebedor());
    };
    input.trocarRecebedor = [self, panelRef] {
        if (*panelRef) closeQuarvDialog(*panelRef);
        if (self) spawn(self->onTrocarRecebedor());
    };
    auto *panel = new CaixaPaymentPixPanel(std::move(input));
    *panelRef = panel;
    QuarvDialogOptions options;
    options.barrierDismissible = true;
    options.message = CaixaPaymentPixTexts::kValor + CaixaFinancialConfirmationState::formatMoney(m_form->state().valorFinal());
    options.icon = QuarvIcon(QuarvGlyph::qrCode);
    options.accentColor = kFlowPixAccent;
    options.actions = QList<QuarvDialogAction>{{.label = CaixaPaymentPixTexts::kFechar, .value = true, .primary = true}};
    options.details = new QuarvDialogDetailCard(kFlowPixAccent, panel);
    options.detailsMaxHeight = 560;
    auto showing = showQuarvDialog(context(), CaixaPaymentPixTexts::kPagamentoPix, QuarvDialogType::payment, std::move(options));
    // The wait keeps the DialogOpen object above alive, so the dialog is counted as open until it
    // has ended.
    co_await std::move(showing);
}

// The counterpart of abrirDialogQrPix for a bank account: the panel gets ready-made text lines in
// place of a code, key and photo, and no copy callback is set. The two change buttons work the
// same way.
QCoro::Task<> CaixaPaymentPartiesFlow::abrirDialogDadosBancarios() {
    if (!m_form) {
        co_return;
    }
    const QPointer<CaixaPaymentPartiesFlow> self(this);
    auto open = openingDialog();
    auto panelRef = std::make_shared<QPointer<QWidget>>();
    CaixaPaymentPixPanel::Input input;
    input.bank = true;
    input.bankLines = CaixaPaymentPartiesRules::bankDataLines(info());
    input.saving = m_savingParty;
    input.trocarChaveOuConta = [self, panelRef] {
        if (*panelRef) closeQuarvDialog(*panelRef);
        if (self) spawn(self->onTrocarChaveOuContaRecebedor());
    };
    input.trocarRecebedor = [self, panelRef] {
        if (*panelRef) closeQuarvDialog(*panelRef);
        if (self) spawn(self->onTrocarRecebedor());
    };
    auto *panel = new CaixaPaymentPixPanel(std::move(input));
    *panelRef = panel;
    QuarvDialogOptions options;
    options.barrierDismissible = true;
    options.message = CaixaPaymentPixTexts::kValor + CaixaFinancialConfirmationState::formatMoney(m_form->state().valorFinal());
    options.icon = QuarvIcon(QuarvGlyph::business);
    options.actions = QList<QuarvDialogAction>{{.label = CaixaPaymentPixTexts::kFechar, .value = true, .primary = true}};
    options.details = new QuarvDialogDetailCard(QColor(u"#2563EB"_s), panel);
    auto showing =
        showQuarvDialog(context(), CaixaPaymentPixTexts::kDadosBancarios, QuarvDialogType::payment, std::move(options));
    co_await std::move(showing);
}

}  // namespace qv
