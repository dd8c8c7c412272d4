/*
 * Builds the menu of a client account entry and runs what is chosen there: deletion, reversal or
 * abatement. A menu choice spawns a coroutine that checks the entry, asks the user in a dialog,
 * sends the request through the host's data source, tells the result and reloads the account. The
 * coroutines share the host's busy flag, which keeps a second action from starting while one is
 * being sent. The screen can go away during any wait, so the actions object and the context widget
 * are held by guarded pointers and tested after each one, before the host is used again.
 * Abatements also leave a pending record per entry, so that a retry can repeat the same request.
 */
#include "presentation/features/clients/widgets/client_account_entry_actions.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/idempotency_key.h"
#include "core/utils/money_cents.h"
#include "core/utils/json_values.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/sales_local_data_source_client_account.h"
#include "presentation/features/clients/state/client_account_labels.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/form_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <exception>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace qv {

namespace {

using EntryActionTexts = ClientAccountEntryActionTexts;

// The sign is dropped: an entry of -50 is shown as an amount of 50, since the entry's type already
// stands beside it in the questions.
QString entryActionAmount(const ClientAccountEntry &entry) { return brlCurrencyText(std::abs(entry.valor)); }

// A shown dialog's answer: true only for the main button.
QCoro::Task<bool> showEntryActionForm(QWidget *context, QuarvFormDialog::Config config, QWidget *content,
                                 QuarvFormCancelSaveOptions buttons, std::function<bool()> beforeClose = {}) {
    config.content = content;
    // The close button may fire after the content is gone; the guarded pointer then turns the
    // callback into a no-op.
    const QPointer<QWidget> held(content);
    config.showClose = true;
    config.onClose = [held] {
        if (held) {
            closeQuarvDialog(held, QVariant(false));
        }
    };
    auto showing = showQuarvFormDialog(context, std::move(config),
                                       {.buttons = {quarvEndingCancel(QVariant(false)),
                                                    quarvEndingSave(
                                                        [beforeClose](QWidget *dialog) {
                                                            // A beforeClose that returns false keeps the dialog
                                                            // open. It runs before the close, while the fields
                                                            // can still be read, so the callers use it to copy
                                                            // what was typed.
                                                            if (!beforeClose || beforeClose()) {
                                                                closeQuarvDialog(dialog, QVariant(true));
                                                            }
                                                        },
                                                        buttons)},
                                        .route = {.barrierDismissible = false}});
    const std::optional<QVariant> answer = co_await std::move(showing);
    // A dialog that ended without a value counts as a refusal, the same as cancel and close, which
    // both answer false.
    co_return quarvValueAs<bool>(answer).value_or(false);
}

// Adds a labelled field to the column and returns it for the caller to fill or focus. Equal
// minimum and maximum lines fix its height. The parent owns the field, so a caller that needs it
// after the dialog was shown must hold it through a QPointer.
FormTextField *entryActionField(QVBoxLayout *column, QWidget *parent, const QString &label, const char *name,
                           const QString &prefix = {}, int lines = 1) {
    FormTextField::Config config;
    config.label = label;
    config.prefix = prefix;
    config.minLines = lines;
    config.maxLines = lines;
    auto *field = new FormTextField(config, parent);
    field->editor()->setObjectName(QLatin1String(name));
    field->editor()->setAccessibleName(label);
    column->addWidget(field);
    return field;
}

}  // namespace

QString ClientAccountEntryActionTexts::naoExcluivelAbatido(double abatido, double restante) {
    return u"Não é possível excluir: já houve abatimento de "_s + brlCurrencyText(abatido) +
           u". Abata o restante ("_s + brlCurrencyText(restante) + u")."_s;
}

// Picks the warning shown before a reversal; the first matching case wins, so the order matters. A
// VENDA_PRODUTO entry whose origin is CAIXA gets the cash warning, not the ledger-only one below
// it, while a type containing ABATIMENTO gets the abatement warning whatever its origin.
QString ClientAccountEntryActionTexts::avisoEstorno(const ClientAccountEntry &entry) {
    const QString kind = entry.tipoMovimento.toUpper();
    const QString origem = entry.origem.value_or(QString()).trimmed().toUpper();
    if (kind == u"PERMUTA"_s) {
        return u"Atenção (permuta): o estorno compensa o lançamento e ressincroniza o pagamento da venda vinculada. "
               u"O histórico permanece."_s;
    }
    if (kind.contains(u"ABATIMENTO"_s) || kind == u"UTILIZACAO_CREDITO"_s) {
        return u"Atenção (abatimento de compra/crédito): o saldo da permuta ou crédito de origem pode ser reaberto. "
               u"Não apaga o histórico."_s;
    }
    if (kind == u"PAGAMENTO_CLIENTE"_s || origem == u"CAIXA"_s) {
        return u"Atenção (pagamento/caixa): movimentos de caixa vinculados podem ser estornados e o pedido pode "
               u"voltar a pendente."_s;
    }
    if (kind == u"VENDA_PRODUTO"_s || kind == u"COMPRA_MATERIAL"_s) {
        return u"Atenção: estorno apenas financeiro no extrato (LEDGER). Não apaga o pedido nem o histórico do "
               u"extrato."_s;
    }
    return u"O histórico é preservado (lançamento compensatório). Exclusão física não é o caminho principal."_s;
}

// The ledger callback is the one tested before use. The others (busy, loading, setBusy,
// dataSource, clientKey, reload) are called directly, so the host must supply them.
ClientAccountEntryActions::ClientAccountEntryActions(ClientAccountEntryActionsHost host, QObject *parent)
    : QObject(parent), m_host(std::move(host)) {}

// Never returns null: a host without a ledger callback, or one that answers null, yields an empty
// ledger, so callers can dereference the result at once.
std::shared_ptr<const ClientAccountLedger> ClientAccountEntryActions::ledger() const {
    auto current = m_host.ledger ? m_host.ledger() : nullptr;
    return current ? current : std::make_shared<const ClientAccountLedger>();
}

// Reads the host's context and therefore this object: after a wait, call it only once both are
// known to be alive.
void ClientAccountEntryActions::tell(const QString &message, bool error) const {
    if (error) {
        QuarvFeedback::showErrorSnack(m_host.context, message, 4s);
    } else {
        QuarvFeedback::showInfoSnack(m_host.context, message, 4s);
    }
}

// Reversal and abatement are left out when they don't apply, while deletion stays listed for a
// credit or debit entry and is merely disabled when the ledger forbids it. An already reversed
// credit entry thus shows deletion alone, and an entry that is neither reversible nor a credit or
// debit gives an empty list.
QList<ClientAccountEntryMenuItem> ClientAccountEntryActions::menuItems(const ClientAccountEntry &entry) const {
    QList<ClientAccountEntryMenuItem> items;
    const bool creditDebit = clientCreditIsCreditDebit(entry);
    if (entry.podeEstornar && !entry.isEstornado()) {
        items.append({u"estornar"_s, EntryActionTexts::kEstornar, true});
    }
    if (creditDebit && !entry.isEstornado()) {
        items.append({u"abate"_s, EntryActionTexts::kAbater, true});
    }
    if (creditDebit) {
        items.append({u"delete"_s, EntryActionTexts::kExcluir, ledger()->canDelete(entry)});
    }
    return items;
}

void ClientAccountEntryActions::openMenu(const ClientAccountEntry &entry, QPoint globalPos) {
    // An earlier menu is closed first, so two entries' menus are not open together.
    if (m_menu) {
        m_menu->close();
    }
    auto *menu = new QMenu(m_host.context);
    menu->setObjectName(u"clientAccountEntryMenu"_s);
    menu->setToolTip(EntryActionTexts::kMenuTooltip);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ClientAccountEntryMenuItem &item : menuItems(entry)) {
        QAction *action = menu->addAction(item.label);
        action->setObjectName(item.code);
        action->setEnabled(item.enabled);
        const QString code = item.code;
        // The entry is captured by value because popup returns at once and the choice comes later.
        // With this object as the connection's context, a choice made after its destruction calls
        // nothing.
        connect(action, &QAction::triggered, this, [this, entry, code] {
            if (code == u"abate"_s) {
                spawn(abater(entry));
            } else if (code == u"estornar"_s) {
                spawn(estornar(entry));
            } else {
                // Any code other than the two above ends in deletion, so a new menu item needs a
                // branch of its own before this one.
                spawn(excluir(entry));
            }
        });
    }
    m_menu = menu;
    menu->popup(globalPos);
}

// Deletes an entry after a plain confirmation. The entry is taken by value because the coroutine
// outlives the call that spawned it.
QCoro::Task<> ClientAccountEntryActions::excluir(ClientAccountEntry entry) {
    if (m_host.busy() || m_host.loading()) {
        co_return;
    }
    const QPointer<QWidget> context(m_host.context);
    const QPointer<ClientAccountEntryActions> self(this);
    // One ledger is held for both the permission and the remaining amount, so the two answers
    // agree and it stays alive while they are read.
    const std::shared_ptr<const ClientAccountLedger> current = ledger();
    if (!current->canDelete(entry)) {
        const double restante = current->remainingAmount(entry);
        if (restante > 0) {
            // The settled part is the entry's absolute value less what remains: for an entry of
            // -100 with 30 remaining, the message says 70 was settled and 30 is still to be
            // settled.
            tell(EntryActionTexts::naoExcluivelAbatido(std::abs(entry.valor) - restante, restante));
        } else {
            tell(EntryActionTexts::kNaoExcluivel);
        }
        co_return;
    }
    QuarvConfirmActionOptions options;
    options.destructive = true;
    auto asking = showConfirmActionDialog(context, EntryActionTexts::kExcluirTitulo,
                                          u"Excluir "_s + contaCorrenteTipoLabel(entry.tipoMovimento) + u" de "_s +
                                              entryActionAmount(entry) + u"?"_s,
                                          EntryActionTexts::kExcluirConfirmar, options);
    const bool confirmed = co_await std::move(asking);
    // The flag was not set while the question was open, so another action may have started
    // meanwhile and is tested again. The self test must come before the busy test, because m_host
    // belongs to this object.
    if (!confirmed || !self || !context || m_host.busy()) {
        co_return;
    }
    m_host.setBusy(true);
    // A failure is kept and rethrown at the end, so that the busy flag is cleared first on the
    // failing path too.
    std::exception_ptr failure;
    try {
        SalesLocalDataSource source = m_host.dataSource();
        auto deleting = source.deleteClientAccountEntry(m_host.clientKey(), entry.id);
        const std::optional<double> saldo = co_await std::move(deleting);
        if (self && context) {
            // Only the presence of a balance matters: an answer of 0.0 is still a success, and an
            // empty optional is the failure.
            if (saldo) {
                tell(EntryActionTexts::kExcluido);
                // The reload runs with the flag still set, so no new action starts on rows that
                // are about to be replaced.
                co_await m_host.reload();
            } else {
                tell(EntryActionTexts::kFalhaExcluir, true);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested once more, because the screen may also have closed during the reload.
    if (self && context) {
        m_host.setBusy(false);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Reverses an entry, with a required reason. The first checks repeat the menu's conditions, so a
// call that did not come through the menu is answered with a message instead of a request.
QCoro::Task<> ClientAccountEntryActions::estornar(ClientAccountEntry entry) {
    if (m_host.busy() || m_host.loading()) {
        co_return;
    }
    if (entry.isEstornado()) {
        tell(EntryActionTexts::kJaEstornado);
        co_return;
    }
    if (!entry.podeEstornar) {
        tell(EntryActionTexts::kNaoEstornavel);
        co_return;
    }
    const QPointer<QWidget> context(m_host.context);
    const QPointer<ClientAccountEntryActions> self(this);
    auto *content = new QWidget;
    content->setObjectName(u"clientAccountEstornoForm"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *question = new QLabel(u"Estornar "_s + contaCorrenteTipoLabel(entry.tipoMovimento) + u" de "_s +
                                    entryActionAmount(entry) + u"?"_s + u"\n\n"_s + EntryActionTexts::avisoEstorno(entry),
                                content);
    question->setWordWrap(true);
    // Plain text keeps the label from reading markup into the type's label, and the line breaks
    // show as written.
    question->setTextFormat(Qt::PlainText);
    column->addWidget(question);
    FormTextField *motivo = entryActionField(column, content, EntryActionTexts::kMotivo, "clientAccountEstornoMotivo", {}, 2);
    column->addStretch(1);
    motivo->editor()->setFocus();
    const QPointer<FormTextField> motivoHeld(motivo);
    // Shared by the coroutine and the dialog's callback: the reason is copied out at the save
    // button, since the field may no longer exist when the wait ends.
    auto reason = std::make_shared<QString>();
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::danger;
    config.title = EntryActionTexts::kEstornoTitulo;
    config.maxWidth = 520;
    config.maxHeightFactor = 0.55;
    QuarvFormCancelSaveOptions buttons;
    buttons.saveLabel = EntryActionTexts::kEstornar;
    buttons.saveIcon = QuarvIcon(QuarvGlyph::restore);
    buttons.accent = AppColors::current().error;
    auto showing = showEntryActionForm(context, std::move(config), content, buttons, [motivoHeld, reason] {
        if (motivoHeld) {
            *reason = motivoHeld->text().trimmed();
        }
        return true;
    });
    const bool confirmed = co_await std::move(showing);
    if (!confirmed || !self || !context) {
        co_return;
    }
    // The form is already closed here, as its callback accepts any text. An empty or blank reason
    // is told and nothing is sent; the user has to open the action again.
    if (reason->isEmpty()) {
        tell(EntryActionTexts::kInformeMotivo);
        co_return;
    }
    // Like deletion, reversal takes the flag only after its form, so an action begun in the
    // meantime makes this one stop without a message.
    if (m_host.busy()) {
        co_return;
    }
    m_host.setBusy(true);
    std::exception_ptr failure;
    try {
        SalesLocalDataSource source = m_host.dataSource();
        auto reversing = source.estornarClientAccountEntry(m_host.clientKey(), entry.id, *reason);
        const std::optional<QJsonObject> answer = co_await std::move(reversing);
        if (self && context) {
            if (!answer) {
                // An answer object can itself carry an error. The text shown is the first
                // non-empty one of mensagem, message and error: with an empty mensagem and a
                // filled message, the message is shown and error is not read.
                tell(EntryActionTexts::kFalhaEstornar, true);
            } else if (jsonIsPresent(answer->value(u"error"_s))) {
                QString shown = jsonText(answer->value(u"mensagem"_s));
                if (shown.isEmpty()) {
                    shown = jsonText(answer->value(u"message"_s));
                }
                if (shown.isEmpty()) {
                    shown = jsonText(answer->value(u"error"_s));
                }
                tell(shown, true);
            } else {
                tell(EntryActionTexts::kEstornado);
                co_await m_host.reload();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && context) {
        m_host.setBusy(false);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Registers a settlement, full or partial, against what remains of an entry. Unlike the other two
// actions it holds the busy flag from before the form opens, so every way out after that point has
// to release it.
QCoro::Task<> ClientAccountEntryActions::abater(ClientAccountEntry entry) {
    if (m_host.busy() || m_host.loading()) {
        co_return;
    }
    const QPointer<QWidget> context(m_host.context);
    const QPointer<ClientAccountEntryActions> self(this);
    const double restante = ledger()->remainingAmount(entry);
    if (restante <= 0) {
        tell(EntryActionTexts::kQuitada);
        co_return;
    }
    // A retry shows what was typed for the abatement that got no answer.
    const std::optional<PendingAbatement> pending =
        m_pendingAbatements.contains(entry.id) ? std::optional(m_pendingAbatements.value(entry.id)) : std::nullopt;
    auto *content = new QWidget;
    content->setObjectName(u"clientAccountAbatimentoForm"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    FormTextField *valor = entryActionField(column, content, EntryActionTexts::kValorAbatimento, "clientAccountAbatimentoValor", u"R$ "_s);
    FormTextField *pedido = entryActionField(column, content, EntryActionTexts::kPedido, "clientAccountAbatimentoPedido");
    FormTextField *observacao = entryActionField(column, content, EntryActionTexts::kObservacao, "clientAccountAbatimentoObservacao");
    column->addStretch(1);
    // A pending record wins over the remaining amount: the fields return exactly as last sent,
    // which is what lets an unchanged retry be recognised below.
    if (pending) {
        valor->setText(pending->valor);
        pedido->setText(pending->pedido);
        observacao->setText(pending->observacao);
    } else {
        // The suggestion is the whole remaining amount with a decimal comma: 30.5 becomes 3050
        // cents, then 30.50, then 30,50.
        QString prefill = centsDecimalText(moneyCents(restante).value_or(0));
        valor->setText(prefill.replace(u'.', u','));
    }
    valor->editor()->setFocus();
    struct Typed {
        QString valor;
        QString pedido;
        QString observacao;
    };
    auto typed = std::make_shared<Typed>();
    const QPointer<FormTextField> v(valor), p(pedido), o(observacao);
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::info;
    config.title = EntryActionTexts::kAbaterTitulo;
    config.subtitle = u"Restante: "_s + brlCurrencyText(restante);
    config.maxWidth = 520;
    config.maxHeightFactor = 0.58;
    QuarvFormCancelSaveOptions buttons;
    buttons.saveLabel = EntryActionTexts::kRegistrar;
    // Set while the form is open, so another action that tests the flag cannot start and change
    // what remains meanwhile.
    m_host.setBusy(true);
    auto showing = showEntryActionForm(context, std::move(config), content, buttons, [typed, v, p, o] {
        if (v && p && o) {
            *typed = Typed{v->text().trimmed(), p->text().trimmed(), o->text().trimmed()};
        }
        return true;
    });
    // An exception from the dialog leaves this false and is handled as a cancel, so the flag is
    // still released.
    bool confirmed = false;
    try {
        confirmed = co_await std::move(showing);
    } catch (...) {
    }
    if (!self || !context) {
        co_return;
    }
    // Does nothing once this object or the context is gone; self is tested first because m_host is
    // reached through this.
    const auto release = [this, self, context] {
        if (self && context) {
            m_host.setBusy(false);
        }
    };
    if (!confirmed) {
        release();
        co_return;
    }
    // The amount is handled in whole cents and turned into a decimal only for the request: 12,50
    // is 1250 cents and is sent as 12.5. Unreadable text, zero and negative amounts are refused
    // before anything is recorded as pending.
    const std::optional<qint64> cents = readMoneyAmount(typed->valor).units;
    if (!cents || *cents <= 0) {
        release();
        tell(EntryActionTexts::kValorInvalido);
        co_return;
    }
    PendingAbatement sending{typed->valor, typed->pedido, typed->observacao, {}};
    // The idempotency key identifies one intended abatement. If amount, order and note are all
    // unchanged, the earlier key is sent again, so the service can recognise the repeat; changing
    // 30,00 to 25,00 makes it a new abatement with a new key.
    if (pending && pending->valor == sending.valor && pending->pedido == sending.pedido &&
        pending->observacao == sending.observacao) {
        sending.idempotencyKey = pending->idempotencyKey;
    } else {
        sending.idempotencyKey = IdempotencyKey::create();
    }
    // Recorded before sending, so the key survives a missing answer as well as an exception.
    // Recording it afterwards would lose it in just the cases where a retry needs it.
    m_pendingAbatements.insert(entry.id, sending);
    std::exception_ptr failure;
    try {
        SalesLocalDataSource source = m_host.dataSource();
        // Empty note and order fields are passed as absent values, not as empty strings.
        auto settling = source.abateClientAccountEntry(
            m_host.clientKey(), entry.id,
            sending.observacao.isEmpty() ? std::nullopt : std::optional<QString>(sending.observacao),
            sending.pedido.isEmpty() ? std::nullopt : std::optional<QString>(sending.pedido),
            static_cast<double>(*cents) / 100.0, sending.idempotencyKey);
        const std::optional<QJsonObject> answer = co_await std::move(settling);
        if (self && context) {
            if (!answer) {
                tell(EntryActionTexts::kFalhaAbater, true);
            } else {
                // An answer ends the pending state, so the next abatement of this entry starts
                // from the remaining amount with a fresh key. Without one the record stays for the
                // retry.
                m_pendingAbatements.remove(entry.id);
                tell(EntryActionTexts::kAbatido);
                co_await m_host.reload();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached with or without a failure, and before the rethrow, so an exception does not leave
    // the host busy.
    release();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace qv
