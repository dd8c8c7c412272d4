/*
 * Builds the form that posts one manual movement to a client's account, and opens it in a dialog.
 * The kind chosen in the combo box drives the hint and whether the term field shows. submit()
 * checks the fields, then for an advance warns of open debt and runs the credit concession, and
 * only after that makes the key, locks the form and posts. What was sent is kept in m_sent, so
 * saving the same values again skips straight to the request. A successful save closes the dialog
 * with the new balance, which becomes the opener's result.
 */
#include "presentation/features/clients/widgets/client_account_new_entry_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/idempotency_key.h"
#include "core/utils/money_cents.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/client_account_entry.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_client_account.h"
#include "presentation/features/clients/widgets/credito_concessao_flow.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/form_text_field.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using NewEntryTexts = ClientAccountEntryTexts;

// Shared by the captions, the hint and the error. Plain text is forced, so a message holding angle
// brackets is shown as typed and not read as rich text.
QLabel *newEntrySmallLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

}  // namespace

// The position in this list is also the combo box index that tipo() looks up, so the order here is
// behaviour. The list is a function static, so the references handed out stay valid.
const QList<ClientAccountMovimentoTipo> &clientAccountMovimentoTipos() {
    static const QList<ClientAccountMovimentoTipo> tipos{
        {u"ADIANTAMENTO"_s, u"Adiantamento (debito)"_s, false},
        {u"PAGAMENTO_CLIENTE"_s, u"Pagamento do cliente (credito)"_s, true},
        {u"AJUSTE_POSITIVO"_s, u"Ajuste positivo (credito)"_s, true},
        {u"AJUSTE_NEGATIVO"_s, u"Ajuste negativo (debito)"_s, false},
    };
    return tipos;
}

// The optional id wins over the optional codigo; nome is the fallback that needs no check. For
// example, no id and a codigo of "C12" gives "C12".
QString clientAccountKeyOf(const ContactSummary &client) {
    if (client.id) {
        return *client.id;
    }
    if (client.codigo) {
        return *client.codigo;
    }
    return client.nome;
}

// The debt is shown as a magnitude and the balance with its sign: a saldoAtual of -150 gives 150
// as the debt and -150 as the current balance. Meant for a negative balance; submit() calls it
// only in that case.
QString ClientAccountEntryTexts::dividaMensagem(double saldoAtual, double valor) {
    return u"Este cliente ainda possui saldo devedor de "_s + brlCurrencyText(std::abs(saldoAtual)) +
           u" (saldo atual: "_s + brlCurrencyText(saldoAtual) + u")."_s + u"\n\n"_s +
           u"Deseja registrar um novo adiantamento de "_s + brlCurrencyText(valor) + u" mesmo assim?"_s;
}

ClientAccountNewEntryForm::ClientAccountNewEntryForm(ContactSummary client, QString clientKey, double saldoAtual,
                                                     SalesLocalDataSource dataSource, QWidget *parent)
    : QWidget(parent), m_client(std::move(client)), m_clientKey(std::move(clientKey)), m_saldoAtual(saldoAtual),
      m_dataSource(std::move(dataSource)) {
    setObjectName(u"clientAccountNewEntryForm"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(newEntrySmallLabel(NewEntryTexts::kTipo, this));
    m_tipo = new QComboBox(this);
    m_tipo->setObjectName(u"clientAccountEntryTipo"_s);
    m_tipo->setAccessibleName(NewEntryTexts::kTipo);
    for (const ClientAccountMovimentoTipo &tipo : clientAccountMovimentoTipos()) {
        m_tipo->addItem(tipo.rotulo, tipo.codigo);
    }
    column->addWidget(m_tipo);

    FormTextField::Config valor;
    valor.label = NewEntryTexts::kValor;
    valor.prefix = u"R$ "_s;
    valor.inputHints = Qt::ImhFormattedNumbersOnly;
    m_valor = new FormTextField(valor, this);
    m_valor->lineEdit()->setObjectName(u"clientAccountEntryValor"_s);
    m_valor->lineEdit()->setAccessibleName(NewEntryTexts::kValor);
    column->addWidget(m_valor);
    m_hint = newEntrySmallLabel(QString(), this);
    m_hint->setObjectName(u"clientAccountEntryHint"_s);
    column->addWidget(m_hint);

    m_prazoBox = new QWidget(this);
    auto *prazoColumn = new QVBoxLayout(m_prazoBox);
    prazoColumn->setContentsMargins(0, 0, 0, 0);
    prazoColumn->setSpacing(4);
    FormTextField::Config prazo;
    prazo.label = NewEntryTexts::kPrazo;
    prazo.inputHints = Qt::ImhDigitsOnly;
    m_prazo = new FormTextField(prazo, m_prazoBox);
    m_prazo->lineEdit()->setObjectName(u"clientAccountEntryPrazo"_s);
    m_prazo->lineEdit()->setAccessibleName(NewEntryTexts::kPrazo);
    // A starting term; submit() still requires a whole number of at least 1.
    m_prazo->setText(u"30"_s);
    prazoColumn->addWidget(m_prazo);
    prazoColumn->addWidget(newEntrySmallLabel(NewEntryTexts::kPrazoHint, m_prazoBox));
    column->addWidget(m_prazoBox);

    FormTextField::Config observacao;
    observacao.label = NewEntryTexts::kObservacao;
    observacao.minLines = 2;
    observacao.maxLines = 2;
    m_observacao = new FormTextField(observacao, this);
    m_observacao->editor()->setObjectName(u"clientAccountEntryObservacao"_s);
    m_observacao->editor()->setAccessibleName(NewEntryTexts::kObservacao);
    column->addWidget(m_observacao);

    m_error = newEntrySmallLabel(QString(), this);
    m_error->setObjectName(u"clientAccountEntryError"_s);
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().error);
    m_error->setPalette(palette);
    m_error->hide();
    column->addWidget(m_error);
    column->addStretch(1);

    // Index 0 became current while the box was filled, before this connection existed, so
    // applyTipo() is also called by hand below. An index of -1 (no selection) is ignored, which
    // keeps m_tipoIndex valid for tipo().
    connect(m_tipo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            m_tipoIndex = index;
            applyTipo();
        }
    });
    applyTipo();
    m_valor->lineEdit()->setFocus();
}

const ClientAccountMovimentoTipo &ClientAccountNewEntryForm::tipo() const {
    return clientAccountMovimentoTipos().at(m_tipoIndex);
}

// Hiding the term does not clear it: switching away from the advance and back shows what was
// typed. submit() reads the term for an advance only.
void ClientAccountNewEntryForm::applyTipo() {
    m_hint->setText(tipo().credito ? NewEntryTexts::kHintCredito : NewEntryTexts::kHintDebito);
    m_prazoBox->setVisible(tipo().codigo == u"ADIANTAMENTO"_s);
}

// Locks the fields for the length of the request, so the values on screen stay those that were
// sent and a retry can be matched against m_sent.
void ClientAccountNewEntryForm::setSaving(bool saving) {
    m_saving = saving;
    m_tipo->setEnabled(!saving);
    m_valor->setEnabled(!saving);
    m_prazo->setEnabled(!saving);
    m_observacao->setEnabled(!saving);
    // While the request runs the dialog cannot be closed.
    if (QWidget *dialog = parentWidget()) {
        // The form may be nested at some depth, so the dialog is looked for up the parent chain.
        // Outside a QuarvFormDialog the walk ends on null and only the fields are locked.
        while (dialog && !qobject_cast<QuarvFormDialog *>(dialog)) {
            dialog = dialog->parentWidget();
        }
        if (dialog) {
            if (auto *close = dialog->findChild<QToolButton *>(u"quarvFormClose"_s)) {
                close->setVisible(!saving);
            }
        }
    }
    Q_EMIT savingChanged(saving);
}

void ClientAccountNewEntryForm::setError(std::optional<QString> text) {
    m_error->setText(text.value_or(QString()));
    m_error->setVisible(text.has_value());
}

// Runs before the entry is posted and changes only entry.solicitacaoId, the id that submit() later
// links to the new movement. entry lives in the coroutine frame of submit(), which waits here, so
// the reference holds across the awaits.
QCoro::Task<bool> ClientAccountNewEntryForm::runConcession(SentEntry &entry) {
    const QPointer<ClientAccountNewEntryForm> self(this);
    const std::optional<QString> finalidade =
        entry.observacao.isEmpty() ? std::nullopt : std::optional<QString>(entry.observacao);
    auto running = CreditoConcessaoFlow::executarAntesDaConcessao(m_clientKey, this, m_dataSource, finalidade,
                                                                  entry.codigo, static_cast<double>(entry.cents) / 100.0);
    const CreditoConcessaoFlowResult result = co_await std::move(running);
    if (!self || result.status == CreditoConcessaoFlowStatus::cancelled) {
        co_return false;
    }
    // The check is never silent: without an analysis, or with a decision the
    // service did not record, the operator chooses.
    std::optional<QString> question;
    // Two outcomes need a question: skipped because no simulation could be had, and completed but
    // not recorded. A skip without that flag goes on without asking.
    if (result.status == CreditoConcessaoFlowStatus::skipped && result.simulacaoIndisponivel) {
        question = CreditoConcessaoGateTexts::kSimulationUnavailable;
    } else if (result.status == CreditoConcessaoFlowStatus::completed && result.registroFalhou) {
        question = CreditoConcessaoGateTexts::kRegistrationFailed;
    }
    if (question) {
        auto asking = askContinuarSemAnaliseDeCredito(this, *question);
        const bool goOn = co_await std::move(asking);
        if (!self || !goOn) {
            co_return false;
        }
        // Going on without an analysis leaves solicitacaoId unset, so no link is attempted after
        // the post.
        co_return true;
    }
    const std::optional<qint64> id = result.solicitacaoId();
    if (id && *id > 0) {
        entry.solicitacaoId = id;
    }
    co_return true;
}

QCoro::Task<> ClientAccountNewEntryForm::submit() {
    // A second click is dropped both while the request runs and while a question is open; m_saving
    // is still false during the questions, so m_asking is needed too.
    if (m_saving || m_asking) {
        co_return;
    }
    const QPointer<ClientAccountNewEntryForm> self(this);
    // Centavos from the start: "0,005" and "1e3" are no amount, never a rounded one.
    const std::optional<qint64> cents = readMoneyAmount(m_valor->text()).units;
    if (!cents || *cents <= 0) {
        setError(NewEntryTexts::kValorInvalido);
        co_return;
    }
    // The fields are read into entry before the first await, so what is asked about and what is
    // posted are the same values.
    const ClientAccountMovimentoTipo kind = tipo();
    const bool adiantamento = kind.codigo == u"ADIANTAMENTO"_s;
    SentEntry entry{.codigo = kind.codigo, .cents = *cents, .observacao = m_observacao->text().trimmed()};
    // For other kinds prazoDias stays empty, so a leftover term in the hidden field neither blocks
    // the save nor counts as a change.
    if (adiantamento) {
        bool ok = false;
        const int prazo = m_prazo->text().trimmed().toInt(&ok);
        if (!ok || prazo < 1) {
            setError(NewEntryTexts::kPrazoInvalido);
            co_return;
        }
        entry.prazoDias = prazo;
    }
    const double valor = static_cast<double>(*cents) / 100.0;

    if (m_sent && m_sent->sameValues(entry)) {
        // A retry of what was sent: the same key and the same credit request.
        entry = *m_sent;
    } else {
        // Forgotten before the questions, so an entry given up at one of them leaves nothing that
        // could be taken for a retry.
        m_sent.reset();
        if (adiantamento) {
            m_asking = true;
            // Less than a cent of debt does not count: -0.01 asks, -0.005 does not.
            if (m_saldoAtual < -0.009) {
                QuarvConfirmActionOptions options;
                options.destructive = true;
                auto asking = showConfirmActionDialog(this, NewEntryTexts::kDividaTitulo,
                                                      NewEntryTexts::dividaMensagem(m_saldoAtual, valor),
                                                      NewEntryTexts::kDividaContinuar, options);
                const bool confirmed = co_await std::move(asking);
                if (!self) {
                    co_return;
                }
                if (!confirmed) {
                    m_asking = false;
                    co_return;
                }
            }
            auto conceding = runConcession(entry);
            const bool goOn = co_await std::move(conceding);
            if (!self) {
                co_return;
            }
            m_asking = false;
            if (!goOn) {
                co_return;
            }
        }
        // The key is made once the questions are settled, and the entry is stored before the
        // request goes out. If the answer is lost, m_sent already holds the key and the credit
        // request for the next attempt.
        entry.idempotencyKey = IdempotencyKey::create();
        m_sent = entry;
    }

    setSaving(true);
    setError(std::nullopt);
    auto creating = m_dataSource.createClientAccountEntry(
        m_clientKey, entry.codigo, valor, entry.observacao.isEmpty() ? std::nullopt : std::optional(entry.observacao),
        entry.prazoDias, entry.idempotencyKey);
    std::optional<ClientAccountEntryCreateResult> created;
    try {
        const auto answer = co_await guarded(this, std::move(creating));
        if (!answer) {
            co_return;
        }
        created = *answer;
    } catch (...) {
        if (!self) {
            co_return;
        }
    }
    // m_sent is kept on failure: pressing save again with the same values sends the same key.
    if (!created) {
        setSaving(false);
        setError(NewEntryTexts::kFalhaRegistro);
        co_return;
    }
    // Only an advance whose concession gave an id is linked, and only if the service returned the
    // movement's id.
    if (entry.solicitacaoId && created->movimentoId) {
        auto linking = m_dataSource.vincularCreditoSolicitacao(m_clientKey, *created->movimentoId, *entry.solicitacaoId);
        try {
            const std::optional<bool> linked = co_await guarded(this, std::move(linking));
            if (!linked) {
                co_return;
            }
        } catch (...) {
            // A link that failed is not told: the movement exists.
        }
        if (!self) {
            co_return;
        }
    }
    closeQuarvDialog(this, QVariant(created->saldo));
}

QCoro::Task<std::optional<double>> showClientAccountEntryDialog(QWidget *context, ContactSummary contact,
                                                                std::optional<double> saldo) {
    return showClientAccountEntryDialog(context, std::move(contact), saldo, AppScope::root());
}

QCoro::Task<std::optional<double>> showClientAccountEntryDialog(QWidget *context, ContactSummary contact,
                                                                std::optional<double> saldo, AppScope &scope) {
    // An explicit saldo wins over the contact's own balance, and 0 stands for an unknown one,
    // which raises no debt warning.
    const double saldoAtual = saldo.value_or(contact.saldoContaCorrente.value_or(0.0));
    const QString key = clientAccountKeyOf(contact);
    auto *form = new ClientAccountNewEntryForm(contact, key, saldoAtual, ordersLocalDataSourceProvider(scope));
    const QPointer<ClientAccountNewEntryForm> held(form);
    std::function<void()> onCancel = [held] {
        if (held && !held->isSaving()) {
            closeQuarvDialog(held);
        }
    };
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::info;
    config.title = NewEntryTexts::kTitle;
    config.contextChip = contact.nome;
    config.maxWidth = 520;
    config.maxHeightFactor = 0.72;
    config.showClose = true;
    config.onClose = onCancel;
    // A tap outside never dismisses the dialog, and the leave filter refuses while a save runs,
    // since the answer would otherwise find no form to return to.
    auto showing = showFormDialog<double>(context, form, &ClientAccountNewEntryForm::submit, std::move(config), {},
                                          {.route = {.barrierDismissible = false},
                                           .leaveFilter = [held] { return !held || !held->isSaving(); }});
    const std::optional<double> result = co_await std::move(showing);
    co_return result;
}


}  // namespace qv
