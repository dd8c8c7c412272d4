/*
 * Runs a stock exit from opening to result. abrirRetiradaItem reads the variations and the
 * starting balance, shows the dialog and reports whether an exit was recorded. Inside, the fields
 * are gathered by escolhas, judged by validarRetirada and sent by retirar under an idempotency
 * key. m_saving ties the parts together: while it is set, the buttons, the header's close and the
 * route's leave filter refuse to act. Waits can outlast the dialog, so the code after them checks
 * that it still exists before using it.
 */
#include "presentation/features/supplies/widgets/supplies_retirada_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/idempotency_key.h"
#include "core/utils/json_values.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/supplies_itens_rules.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;
using Textos = SuppliesItensTexts;

namespace {

constexpr std::chrono::milliseconds kAvisoFuncionario{4000};

// The minus in a circle when the icon font has it, else the nearest glyph.
QuarvIcon iconeRetirar() {
    return QuarvIcon(quarvGlyphForIconName(u"remove_circle_outline").value_or(QuarvGlyph::removeDone));
}

// Serves both the first build of the buttons and their later updates, so label and icon stay the
// same and only the saving flag differs.
QuarvFormCancelSaveOptions opcoesBotoes(bool saving) {
    QuarvFormCancelSaveOptions options;
    options.saveLabel = Textos::retirar;
    options.saveIcon = iconeRetirar();
    options.saving = saving;
    return options;
}

// The header's close button: closes the dialog unless an exit is on its way.
void fecharSeLivre(const QPointer<QWidget> &dentro) {
    // The close callback is made before the dialog exists and can hold only the content widget, so
    // the dialog is looked for among its parents. A content already destroyed gives a null pointer
    // and the loop does not run.
    for (QWidget *w = dentro; w; w = w->parentWidget()) {
        if (auto *dialog = qobject_cast<SuppliesRetiradaDialog *>(w)) {
            if (!dialog->isSaving()) {
                closeQuarvDialog(dialog);
            }
            return;
        }
    }
}

// Runs while the base class is being constructed, when there is no dialog to call back. The
// buttons therefore start with empty callbacks, and setSaving(false) at the end of the constructor
// installs the real ones. The object names are how the constructor finds the two buttons again.
QuarvFormDialog::Config configRetirada(const QJsonObject &item) {
    auto *content = new QWidget;
    content->setObjectName(u"suppliesRetiradaContent"_s);
    const QList<QWidget *> actions = quarvFormCancelSaveActions([] {}, [] {}, opcoesBotoes(false));
    actions.at(0)->setObjectName(u"suppliesRetiradaCancelar"_s);
    actions.at(1)->setObjectName(u"suppliesRetiradaConfirmar"_s);
    return {.type = QuarvDialogType::info,
            .title = Textos::tituloRetirar + jsonTextForm(item.value("nome"_L1)),
            .content = content,
            .actions = actions,
            .icon = iconeRetirar(),
            .maxWidth = 560,
            .maxHeightFactor = 0.78,
            .onClose = [held = QPointer<QWidget>(content)] { fecharSeLivre(held); },
            .showClose = true};
}

// Empty when nobody is signed in. Read each time the choices are gathered, so it follows the
// session and not the moment the dialog opened.
QString loginAtual() {
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    return user ? user->usuarioLogin : QString();
}

}  // namespace

// The title is read from dados.item before dados is moved into m_dados; this holds because the
// base class is initialised before the members.
SuppliesRetiradaDialog::SuppliesRetiradaDialog(SuppliesController &controller, SuppliesRetiradaDados dados,
                                               QWidget *parent)
    : QuarvFormDialog(configRetirada(dados.item), parent), m_controller(&controller), m_dados(std::move(dados)) {
    setObjectName(u"suppliesRetiradaDialog"_s);
    QWidget *body = content();
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget(scroll);
    form->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    scroll->setWidget(form);
    outer->addWidget(scroll);

    // Each entry carries its type string as data, and the rest of the class compares that data and
    // not the label. General consumption comes first and is the starting choice.
    m_tipo = new QComboBox(form);
    m_tipo->setObjectName(u"suppliesRetiradaTipo"_s);
    m_tipo->addItem(Textos::consumoGeral, QString::fromLatin1(kRetiradaConsumo));
    m_tipo->addItem(Textos::epiEntrega, QString::fromLatin1(kRetiradaEpi));
    m_tipo->addItem(Textos::ajusteEstoque, QString::fromLatin1(kRetiradaAjuste));
    m_tipo->setCurrentIndex(0);
    layout->addWidget(campoRotulado(Textos::tipoRetirada, m_tipo));

    m_colaborador = new QComboBox(form);
    m_colaborador->setObjectName(u"suppliesRetiradaColaborador"_s);
    // An employee without a usable code is left out, so whatever can be picked has an id to send.
    for (const QJsonObject &funcionario : m_dados.funcionarios) {
        const std::optional<qint64> codigo = idInteiroSuprimentos(funcionario.value("codigo"_L1));
        if (codigo) {
            m_colaborador->addItem(jsonTextForm(funcionario.value("nome"_L1)), QVariant::fromValue(*codigo));
        }
    }
    // QComboBox selects the first entry added to an empty box; clearing that makes the user name
    // the employee instead of sending the first of the list.
    m_colaborador->setCurrentIndex(-1);
    m_colaboradorCampo = campoRotulado(Textos::colaborador, m_colaborador);
    m_colaboradorCampo->setVisible(false);
    layout->addWidget(m_colaboradorCampo);

    m_variacao = new QComboBox(form);
    m_variacao->setObjectName(u"suppliesRetiradaVariacao"_s);
    for (const QJsonObject &variacao : m_dados.variacoes) {
        const std::optional<qint64> id = idInteiroSuprimentos(variacao.value("id"_L1));
        if (id) {
            m_variacao->addItem(jsonTextForm(variacao.value("descricao"_L1)), QVariant::fromValue(*id));
        }
    }
    m_variacaoCampo = campoRotulado(Textos::variacao, m_variacao);
    // Without usable variations the field is hidden, and escolhas then leaves variacaoId unset.
    // Otherwise the first entry is already selected, and the balance in m_dados was read for that
    // same one.
    m_variacaoCampo->setVisible(m_variacao->count() > 0);
    layout->addWidget(m_variacaoCampo);

    m_quantidade = new QLineEdit(u"1"_s, form);
    m_quantidade->setObjectName(u"suppliesRetiradaQuantidade"_s);
    m_quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(campoRotulado(Textos::quantidade, m_quantidade));

    m_saldoLabel = new QLabel(form);
    m_saldoLabel->setObjectName(u"suppliesRetiradaSaldo"_s);
    m_saldoLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_saldoLabel->font();
    bold.setBold(true);
    m_saldoLabel->setFont(bold);
    layout->addWidget(m_saldoLabel);

    m_observacao = new QLineEdit(form);
    m_observacao->setObjectName(u"suppliesRetiradaObservacao"_s);
    layout->addWidget(campoRotulado(Textos::observacao, m_observacao));

    m_erro = hiddenErrorLabel(form, u"suppliesRetiradaErro"_s);
    m_erro->setWordWrap(true);
    layout->addWidget(m_erro);
    layout->addStretch(1);

    // Cancel first, confirm second, the order in which configRetirada got them.
    m_acoes = {findChild<QWidget *>(u"suppliesRetiradaCancelar"_s), findChild<QWidget *>(u"suppliesRetiradaConfirmar"_s)};
    mostrarSaldo(m_dados.saldo);
    // Connected only after the boxes are filled: filling them changes the current index, and would
    // otherwise start a balance request for a figure the dialog already has.
    connect(m_tipo, &QComboBox::currentIndexChanged, this, [this] { tipoEscolhido(); });
    connect(m_variacao, &QComboBox::currentIndexChanged, this, [this] { spawn(variacaoEscolhida()); });
    setSaving(false);
}

// The route is looked up here and not in the constructor, since the dialog is built first and put
// into its route afterwards. The filter answers false while an exit is being sent, and true once
// the dialog is gone.
void SuppliesRetiradaDialog::showEvent(QShowEvent *event) {
    QuarvFormDialog::showEvent(event);
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(this)) {
        const QPointer<SuppliesRetiradaDialog> self(this);
        route->setLeaveRequestFilter(this, [self] { return !self || !self->m_saving; });
    }
}

// A snapshot of the form for validation. The quantity stays as typed text, the employee goes along
// only for an EPI exit, and the balance is the one on screen.
RetiradaEscolhas SuppliesRetiradaDialog::escolhas() const {
    RetiradaEscolhas out;
    out.itemId = m_dados.itemId;
    if (m_variacao->count() > 0 && m_variacao->currentIndex() >= 0) {
        out.variacaoId = m_variacao->currentData().value<qint64>();
    }
    out.tipo = m_tipo->currentData().toString();
    out.quantidadeTexto = m_quantidade->text();
    if (out.tipo == QLatin1StringView(kRetiradaEpi) && m_colaborador->currentIndex() >= 0) {
        out.codigoFuncionario = m_colaborador->currentData().value<qint64>();
    }
    out.usuarioLogin = loginAtual();
    out.observacao = m_observacao->text();
    out.saldoAtual = m_saldo;
    return out;
}

// Sets the stored balance and its label together, so an exit is validated against the figure the
// user sees.
void SuppliesRetiradaDialog::mostrarSaldo(double saldo) {
    m_saldo = saldo;
    m_saldoLabel->setText(Textos::saldoAtual + saldoAtualTexto(saldo));
}

// An empty message hides the label, which is how retirar clears an old error before sending.
void SuppliesRetiradaDialog::mostrarErro(const QString &mensagem) {
    m_erro->setText(mensagem);
    m_erro->setVisible(!mensagem.isEmpty());
}

void SuppliesRetiradaDialog::tipoEscolhido() {
    const bool epi = m_tipo->currentData().toString() == QLatin1StringView(kRetiradaEpi);
    if (!epi) {
        // Another type forgets the employee: back to "EPI", it is chosen again.
        m_colaborador->setCurrentIndex(-1);
    }
    m_colaboradorCampo->setVisible(epi);
}

QCoro::Task<> SuppliesRetiradaDialog::variacaoEscolhida() {
    if (!m_controller || m_variacao->currentIndex() < 0) {
        co_return;
    }
    // Numbers the requests, as replies may come out of order. If A is chosen (1) and then B (2), a
    // late reply for A still holds 1, differs from 2 and is dropped.
    const quint64 geracao = ++m_geracaoSaldo;
    const qint64 variacaoId = m_variacao->currentData().value<qint64>();
    auto lendo = m_controller->fetchStockSaldo(m_dados.itemId, variacaoId);
    // An empty result is tested before m_geracaoSaldo is read, so a wait that yields nothing
    // touches no member afterwards.
    const std::optional<double> saldo = co_await guarded(this, std::move(lendo));
    // Only the balance of the variation chosen last is shown.
    if (!saldo || geracao != m_geracaoSaldo) {
        co_return;
    }
    mostrarSaldo(*saldo);
}

// Called at the end of the constructor and around each sending. m_saving changes first because the
// callbacks and the leave filter read it; the signal goes out last, when buttons and fields
// already show the new state.
void SuppliesRetiradaDialog::setSaving(bool saving) {
    m_saving = saving;
    const QPointer<SuppliesRetiradaDialog> self(this);
    updateQuarvFormCancelSaveActions(
        m_acoes,
        [self] {
            if (self && !self->m_saving) {
                closeQuarvDialog(self);
            }
        },
        [self] {
            if (self) {
                spawn(self->retirar());
            }
        },
        opcoesBotoes(saving));
    // Frozen while sending, so the values on screen stay those of the exit on its way.
    for (QWidget *campo : {static_cast<QWidget *>(m_tipo), static_cast<QWidget *>(m_colaborador),
                           static_cast<QWidget *>(m_variacao), static_cast<QWidget *>(m_quantidade),
                           static_cast<QWidget *>(m_observacao)}) {
        campo->setEnabled(!saving);
    }
    Q_EMIT savingChanged(saving);
}

QCoro::Task<> SuppliesRetiradaDialog::retirar() {
    // A second press of the confirm button during a sending ends here, before anything is
    // validated or sent.
    if (m_saving || !m_controller) {
        co_return;
    }
    const QPointer<SuppliesRetiradaDialog> self(this);
    const RetiradaValidada validada = validarRetirada(escolhas());
    if (!validada.aceita()) {
        // A refusal may come without a message; nothing is shown then and the dialog stays as it
        // is. The missing-employee notice has its own duration of 4 seconds.
        const QString &mensagem = validada.recusa->mensagem;
        if (!mensagem.isEmpty()) {
            const bool funcionario = mensagem == Textos::selecioneFuncionario;
            QuarvFeedback::showErrorSnack(this, mensagem,
                                          funcionario ? kAvisoFuncionario : QuarvFeedback::kDefaultDuration);
        }
        co_return;
    }
    // The same exit sent again keeps its key; any change of value is a new one.
    const QByteArray corpo = encodeOrderedJson(validada.corpo);
    // Only the last body sent is remembered. A quantity of 2 that fails and is sent again keeps
    // its key; changed to 3 it gets a new one, and back at 2 yet another.
    if (m_chave.isEmpty() || corpo != m_enviado) {
        m_chave = IdempotencyKey::create();
        m_enviado = corpo;
    }
    mostrarErro(QString());
    setSaving(true);
    auto enviando = m_controller->createStockMovement(objetoDeCampos(validada.corpo), m_chave);
    // The dialog can be destroyed during this wait, so the result and `self` are tested before any
    // member is used.
    const std::optional<bool> aceita = co_await guarded(this, std::move(enviando));
    if (!aceita || !self) {
        co_return;
    }
    // Unlocks the form for both outcomes: after a failure the user can correct or resend, with the
    // key still held in m_chave.
    setSaving(false);
    if (!*aceita) {
        mostrarErro(Textos::falhaRegistrar);
        QuarvFeedback::showErrorSnack(this, Textos::falhaRegistrar);
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, Textos::retiradaRegistrada);
    // This true is the value abrirRetiradaItem waits for; a close without a value counts there as
    // no exit recorded.
    closeQuarvDialog(this, QVariant(true));
}

// Gives false when the item has no usable id, when the screen or controller goes away while
// reading, or when the dialog closes without an exit. The arguments are taken by value because
// they must outlive the suspensions.
QCoro::Task<bool> abrirRetiradaItem(QWidget *context, QPointer<SuppliesController> controller, QJsonObject item,
                                    QList<QJsonObject> funcionarios) {
    const std::optional<qint64> itemId = idInteiroSuprimentos(item.value("id"_L1));
    if (!controller || !itemId) {
        co_return false;
    }
    const QPointer<QWidget> tela(context);
    auto lendoVariacoes = controller->fetchVariations(*itemId);
    QList<QJsonObject> variacoes = co_await std::move(lendoVariacoes);
    if (!tela || !controller) {
        co_return false;
    }
    // Finds the variation the dialog will preselect, by the same rule its constructor uses to skip
    // entries. With a first entry lacking a usable id and a second with id 7, both settle on 7, so
    // the balance shown at opening belongs to the selected variation. With none usable, the
    // balance is asked for without a variation.
    std::optional<qint64> primeira;
    for (const QJsonObject &variacao : variacoes) {
        if ((primeira = idInteiroSuprimentos(variacao.value("id"_L1)))) {
            break;
        }
    }
    auto lendoSaldo = controller->fetchStockSaldo(*itemId, primeira);
    const double saldo = co_await std::move(lendoSaldo);
    if (!tela || !controller) {
        co_return false;
    }
    auto *dialog = new SuppliesRetiradaDialog(*controller,
                                              {.item = item,
                                               .itemId = *itemId,
                                               .variacoes = std::move(variacoes),
                                               .saldo = saldo,
                                               .funcionarios = std::move(funcionarios)});
    QuarvRouteOptions route;
    // A press outside does not close the form, so typed values are not lost by a stray click.
    route.barrierDismissible = false;
    route.useRootNavigator = false;
    auto showing = showQuarvDialogRoute(tela, liftDialogAboveKeyboard(dialog), route);
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<bool>(result).value_or(false);
}

}  // namespace qv
