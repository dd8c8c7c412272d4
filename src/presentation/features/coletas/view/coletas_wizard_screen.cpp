/*
 * Owns the state of a new collection and moves it through the five step pages. The pages raise
 * signals, the handlers here change members, and render() copies the members back into the pages.
 * Work that waits for the server or a dialog runs as coroutines started with spawn; m_salvando
 * marks a write in progress and disables the controls that could start another. A coroutine may
 * outlive the screen, so members are touched after a wait only once the screen is known to exist.
 * Drafts for the offline queue share one key, reserved at the first enqueue and released when the
 * screen closes or is destroyed.
 */
#include "presentation/features/coletas/view/coletas_wizard_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/idempotency_key.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "infrastructure/coletas/coletas_services.h"
#include "presentation/features/coletas/controller/coletas_fila_envio.h"
#include "presentation/features/coletas/controller/coletas_posicao_leitura.h"
#include "presentation/features/coletas/state/coletas_wizard_texts.h"
#include "presentation/features/coletas/view/coletas_step_caminhao.h"
#include "presentation/features/coletas/view/coletas_step_checklist.h"
#include "presentation/features/coletas/view/coletas_step_cliente.h"
#include "presentation/features/coletas/view/coletas_step_fotos.h"
#include "presentation/features/coletas/view/coletas_step_materiais.h"
#include "presentation/features/coletas/widgets/coletas_item_form.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/address/device_region_hint.h"
#include "utils/preferences/auth_preferences.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

const QString kHomeColetas = u"/coletas"_s;

// The client switch's form: one field; Enter closes the dialog with the
// trimmed text, as "Salvar" does.
class ColetasTrocarClienteForm : public QWidget {
public:
    explicit ColetasTrocarClienteForm(const QString &atual) {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(ColetasWizardTexts::kClienteDaColeta, this));
        campo = new QLineEdit(atual, this);
        campo->setObjectName(u"coletasTrocarClienteCampo"_s);
        layout->addWidget(campo);
        connect(campo, &QLineEdit::returnPressed, this, [this] { salvar(); });
        // Focus waits for the next turn of the event loop, because during construction the form is
        // not yet inside a dialog. Selecting the text lets typing replace the current name.
        QTimer::singleShot(0, campo, [c = QPointer<QLineEdit>(campo)] {
            if (c) {
                c->setFocus();
                c->selectAll();
            }
        });
    }
    // An empty field still closes the dialog with a valid, empty string. That lets trocarCliente
    // tell it from a cancel, which brings no value: the first gets a message, the second ends
    // quietly.
    void salvar() { closeQuarvDialog(this, QVariant(campo->text().trimmed())); }
    QLineEdit *campo = nullptr;
};

}  // namespace

// Builds every page up front, wires the signals, draws the first state and then starts loading the
// base lists. The pages live as long as the screen, so what they hold survives moving between
// steps.
ColetasWizardScreen::ColetasWizardScreen(AppScope &scope, QWidget *parent)
    : QWidget(parent), m_scope(scope), m_api(scope.get<ColetasServices>().newRemote()),
      m_checks(coletasChecklistInicial()) {
    using T = ColetasWizardTexts;
    setObjectName(u"coletasWizardScreen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ScreenTitleBar::Options options;
    options.title = T::kNovaColeta;
    options.objectName = u"coletasWizardTitulo"_s;
    options.backToolTip = T::kVoltar;
    m_titleBar = new ScreenTitleBar(options, this);
    m_trocarClienteBtn =
        m_titleBar->addTrailingAction(QuarvIcon(QuarvGlyph::personSearch).toQIcon(22, Qt::white), T::kTrocarCliente,
                                      u"coletasTrocarCliente"_s);
    m_cancelarColetaBtn = m_titleBar->addTrailingAction(
        QuarvIcon(QuarvGlyph::block).toQIcon(22, QColor(0xFF, 0xB4, 0xAB)), T::kCancelarColeta,
        u"coletasCancelarColeta"_s);
    layout->addWidget(m_titleBar);

    m_pages = new QStackedWidget(this);
    m_loadingPage = new QLabel(u"Carregando…"_s, m_pages);
    m_loadingPage->setAlignment(Qt::AlignCenter);
    m_stepCaminhao = new ColetasStepCaminhao(m_pages);
    m_stepChecklist = new ColetasStepChecklist(m_pages);
    m_stepCliente = new ColetasStepCliente(m_pages);
    m_stepMateriais = new ColetasStepMateriais(m_pages);
    m_stepFotos = new ColetasStepFotos(m_pages);
    // The order of these calls is the step numbering, because render() picks the page with
    // m_pages->widget(m_step). The loading page comes last so that it does not shift the steps.
    m_pages->addWidget(m_stepCaminhao);
    m_pages->addWidget(m_stepChecklist);
    m_pages->addWidget(m_stepCliente);
    m_pages->addWidget(m_stepMateriais);
    m_pages->addWidget(m_stepFotos);
    m_pages->addWidget(m_loadingPage);
    layout->addWidget(m_pages, 1);
    // The form receives the address of the member, which stays the same for the life of the
    // screen. loadBase replaces the contents behind it and hands the address over again.
    m_stepMateriais->form()->setCatalogo(&m_materiais);

    m_flashCtrl = new QVariantAnimation(this);
    m_flashCtrl->setDuration(kFlashMs);
    m_flashCtrl->setStartValue(0.0);
    m_flashCtrl->setEndValue(1.0);
    connect(m_flashCtrl, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Full for the first 55 % of the run, then fading out on an ease-out curve.
        const double t = value.toDouble();
        // At t = 0.775 the fade is half way, (0.775 - 0.55) / 0.45 = 0.5, and the curve already
        // gives 0.875, so the card's opacity is down to 0.125.
        const double fade = t <= 0.55 ? 0.0 : QEasingCurve(QEasingCurve::OutCubic).valueForProgress((t - 0.55) / 0.45);
        m_stepMateriais->setFlashOpacidade(1.0 - fade);
    });
    // The end of the run clears the remembered line and its edit flag before hiding the card, so
    // no trace of the old flash is left in the state.
    connect(m_flashCtrl, &QVariantAnimation::finished, this, [this] {
        m_flashLinha.reset();
        m_flashIsEdit = false;
        m_stepMateriais->setFlash(std::nullopt, false);
    });

    // The title bar may have no back button, so the pointer is tested before connecting.
    if (QToolButton *back = m_titleBar->backButton()) {
        connect(back, &QToolButton::clicked, this, [this] { voltar(); });
    }
    connect(m_trocarClienteBtn, &QToolButton::clicked, this, [this] { spawn(trocarCliente()); });
    connect(m_cancelarColetaBtn, &QToolButton::clicked, this, [this] { spawn(cancelarColeta()); });

    connect(m_stepCaminhao, &ColetasStepCaminhao::veiculoTocado, this,
            [this](const QJsonObject &veiculo) { selecionarVeiculo(veiculo); });
    // No render is needed here, since the box that was toggled already shows the new mark. The
    // next render writes the same value back.
    connect(m_stepChecklist, &ColetasStepChecklist::marcaAlterada, this, [this](const QString &chave, bool marcada) {
        m_checks[chave] = marcada;
    });
    connect(m_stepChecklist, &ColetasStepChecklist::continuarPedido, this, [this] { spawn(avancarChecklist()); });
    connect(m_stepChecklist, &ColetasStepChecklist::trocarCaminhaoPedido, this,
            [this] { irPara(kColetasPassoCaminhao); });
    connect(m_stepCliente, &ColetasStepCliente::criarPedido, this, [this] { spawn(criarComCliente()); });
    connect(m_stepMateriais, &ColetasStepMateriais::trocarClientePedido, this, [this] { spawn(trocarCliente()); });
    connect(m_stepMateriais, &ColetasStepMateriais::cancelarPedido, this, [this] { spawn(cancelarColeta()); });
    connect(m_stepMateriais, &ColetasStepMateriais::verItensPedido, this, [this] { spawn(openItensSheet()); });
    connect(m_stepMateriais, &ColetasStepMateriais::fotosPedido, this, [this] { irPara(kColetasPassoFotos); });
    // The form and the toolbar both end here, so the busy check sits in the handler and a second
    // confirmation during a save is dropped.
    connect(m_stepMateriais->form(), &ColetasItemForm::confirmarPedido, this, [this] {
        if (!m_salvando) {
            spawn(confirmarItemForm());
        }
    });
    connect(m_stepMateriais->form(), &ColetasItemForm::limparPedido, this, [this] { limparFormItem(); });
    connect(m_stepFotos, &ColetasStepFotos::cameraPedida, this, [this] { spawn(pickFoto(true)); });
    connect(m_stepFotos, &ColetasStepFotos::galeriaPedida, this, [this] { spawn(pickFoto(false)); });
    // Rendering after the removal rebuilds the strip, which gives the remaining thumbnails their
    // new positions.
    connect(m_stepFotos, &ColetasStepFotos::removerFotoPedido, this, [this](int indice) {
        // Only the list forgets the photo; its file stays on this computer.
        if (indice >= 0 && indice < m_fotos.size()) {
            m_fotos.removeAt(indice);
            render();
        }
    });
    connect(m_stepFotos, &ColetasStepFotos::finalizarPedido, this, [this] { spawn(finalizarCampo()); });
    connect(m_stepFotos, &ColetasStepFotos::voltarPedido, this, [this] { irPara(kColetasPassoMateriais); });

    render();
    spawn(loadBase());
}

// Covers a screen destroyed without passing through fechar; after a normal close the call finds
// m_fila empty and does nothing.
ColetasWizardScreen::~ColetasWizardScreen() { liberarChave(); }

// The first call creates the key and reserves it before anything is queued under it. Later calls
// reuse the key, so all drafts of this screen belong to one run, which cancelarColeta can remove
// with that single key.
void ColetasWizardScreen::enfileirar(const OrderedJsonFields &payload) {
    if (!m_chaveFila) {
        m_chaveFila = IdempotencyKey::create();
        m_fila = m_scope.share<ColetasFilaEnvio>();
        m_fila->reservar(*m_chaveFila);
    }
    ColetasOfflineQueue::enqueue(payload, *m_chaveFila, AuthPreferences::getCodigoCliente());
}

// Can be called repeatedly: the reset of m_fila turns later calls into no-ops. The key itself
// stays set.
void ColetasWizardScreen::liberarChave() {
    if (m_fila && m_chaveFila) {
        m_fila->liberar(*m_chaveFila);
    }
    m_fila.reset();
}

// Loads trucks and materials into locals and moves them into the members only at the end, once the
// screen is known to be alive. The loading page stays up until both requests have finished.
QCoro::Task<> ColetasWizardScreen::loadBase() {
    m_loading = true;
    m_erro.reset();
    render();
    const QPointer<ColetasWizardScreen> self(this);
    // The coroutine holds its own reference to the data source, so the source outlives the
    // requests even if the screen is destroyed while they run.
    const std::shared_ptr<ColetasRemoteDataSource> api = m_api;
    QList<QJsonObject> veiculos;
    QList<QJsonObject> materiais;
    std::exception_ptr falha;
    // Both lists are asked at once; each is awaited to its end.
    auto pedindoVeiculos = api->listVeiculosEmpresa();
    auto pedindoMateriais = api->listMateriaisCatalogo();
    try {
        veiculos = co_await std::move(pedindoVeiculos);
    } catch (...) {
        // The failure is kept instead of leaving the function, so the materials request is still
        // awaited.
        falha = std::current_exception();
    }
    try {
        materiais = co_await std::move(pedindoMateriais);
    } catch (...) {
        // The first failure wins: when both requests fail, the user reads the message for the
        // trucks.
        if (!falha) {
            falha = std::current_exception();
        }
    }
    std::optional<QString> erro;
    if (falha) {
        erro = ColetasRemoteDataSource::userMessageFromError(falha);
    }
    if (!self) {
        co_return;
    }
    m_loading = false;
    // One failed request empties both lists, so a successful half is not shown beside the error.
    if (erro) {
        m_erro = erro;
        m_veiculos.clear();
        m_materiais = ColetasCatalogo();
    } else {
        m_veiculos = std::move(veiculos);
        m_materiais = ColetasCatalogo(std::move(materiais));
    }
    // After a success m_erro is empty, so the truck step receives an empty string in place of an
    // earlier message.
    m_stepCaminhao->setErro(m_erro.value_or(QString()));
    m_stepCaminhao->setVeiculos(m_veiculos);
    m_stepMateriais->form()->setCatalogo(&m_materiais);
    render();
}

// Copies the whole state into the title bar and into all the step pages, hidden ones included, so
// any handler can change members and call this once. It must stay free of side effects on the
// state, which is why the checklist blocks its signals while its marks are written.
void ColetasWizardScreen::render() {
    const bool materiais = m_step == kColetasPassoMateriais || m_step == kColetasPassoFotos;
    m_titleBar->setTitle(m_loading ? ColetasWizardTexts::kNovaColeta : coletasTituloPasso(m_step));
    m_trocarClienteBtn->setVisible(!m_loading && materiais);
    m_cancelarColetaBtn->setVisible(!m_loading && materiais);
    m_trocarClienteBtn->setEnabled(!m_salvando);
    m_cancelarColetaBtn->setEnabled(!m_salvando);
    // Loading covers the current step without changing m_step, so the same step reappears when the
    // loading ends.
    m_pages->setCurrentWidget(m_loading ? static_cast<QWidget *>(m_loadingPage) : m_pages->widget(m_step));

    m_stepCaminhao->setEscolhido(m_veiculoId);
    m_stepChecklist->setVeiculo(m_veiculoRotulo, m_placa);
    m_stepChecklist->setMarcas(m_checks);
    m_stepChecklist->setOcupado(m_salvando);
    // Same preference as in the checklist step, label before plate, but with a dash when neither
    // is known.
    m_stepCliente->setVeiculo(m_veiculoRotulo ? *m_veiculoRotulo : m_placa ? *m_placa : u"—"_s);
    m_stepCliente->setOcupado(m_salvando);
    // Has to come before mostrar, which looks at the form's editing chip to choose the toolbar's
    // tooltip.
    m_stepMateriais->form()->setEditando(m_editIndex.has_value());
    m_stepMateriais->mostrar(m_codigoOperacao.value_or(QString()), m_clienteNome, m_itens);
    m_stepMateriais->setOcupado(m_salvando, !m_itens.isEmpty());
    m_stepFotos->mostrar(m_clienteNome, static_cast<int>(m_itens.size()), coletasTotalPeso(m_itens), m_fotos);
    m_stepFotos->setOcupado(m_salvando);
}

// Changing the flag and drawing go together here, so the controls are disabled before the caller
// starts its request.
void ColetasWizardScreen::setSalvando(bool salvando) {
    m_salvando = salvando;
    render();
}

// A step out of range is ignored and the current one stays. Without the check, an index beyond the
// steps could select the loading page or no page at all.
void ColetasWizardScreen::irPara(int passo) {
    if (passo < 0 || passo >= kColetasPassos) {
        return;
    }
    m_step = passo;
    render();
}

void ColetasWizardScreen::mensagem(const QString &texto) { QuarvFeedback::showInfoSnack(this, texto, kSnackDuracao); }

// The rule for going back comes from coletasVoltarEm. Depending on the step, the wizard closes
// without a result, stays and explains that the collection already exists, or moves to the step
// given by coletasPassoAoVoltar.
void ColetasWizardScreen::voltar() {
    switch (coletasVoltarEm(m_step)) {
    case ColetasVoltar::fechar:
        fechar(std::nullopt);
        return;
    case ColetasVoltar::ficar:
        mensagem(ColetasWizardTexts::kColetaJaCriada);
        return;
    case ColetasVoltar::passoAnterior:
        irPara(coletasPassoAoVoltar(m_step));
        return;
    }
}

// Ends the wizard once; later calls return at the flag. An absent result is announced as an
// invalid QVariant, which keeps it distinct from a false one.
void ColetasWizardScreen::fechar(std::optional<bool> resultado) {
    if (m_fechada) {
        return;
    }
    m_fechada = true;
    m_resultado = resultado;
    // The key is released before fechou is emitted, so whoever listens to the signal already finds
    // it free.
    liberarChave();
    const QVariant valor = resultado ? QVariant(*resultado) : QVariant();
    Q_EMIT fechou(valor);
    // A surrounding full-page route takes the result with its pop. Otherwise the router goes back
    // one page without a result, or to the collections home when there is no page to go back to.
    if (FullPageRoute::enclosing(this)) {
        FullPageRoute::pop(this, resultado ? std::optional<QVariant>(valor) : std::nullopt);
        return;
    }
    if (Router *router = Router::of(this)) {
        if (router->canPop()) {
            router->pop();
        } else {
            router->go(kHomeColetas);
        }
    }
}

QCoro::Task<ColetasPosicao> ColetasWizardScreen::loc() {
    auto lendo = lerPosicaoColeta(m_scope.get<DeviceLocation>().source);
    co_return co_await std::move(lendo);
}

// Asks for a new name and applies it to the server first, when the collection has an id there, and
// to the screen afterwards. A refused or failed change therefore leaves the old name in place.
QCoro::Task<> ColetasWizardScreen::trocarCliente() {
    using T = ColetasWizardTexts;
    const QPointer<ColetasWizardScreen> self(this);
    auto *form = new ColetasTrocarClienteForm(m_clienteNome);
    const QPointer<ColetasTrocarClienteForm> held(form);
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::info;
    config.title = T::kTrocarCliente;
    config.content = form;
    config.maxWidth = 420;
    config.fitContent = true;
    auto showing = showQuarvFormDialog(this, std::move(config),
                                       {.buttons = {quarvEndingCancel(), quarvEndingSave([held](QWidget *) {
                                                        if (held) {
                                                            held->salvar();
                                                        }
                                                    })},
                                        .route = {.barrierDismissible = true}});
    const std::optional<QVariant> result = co_await std::move(showing);
    // Covers a screen destroyed while the dialog was open, and a dialog dismissed without a value.
    // Neither case shows a message.
    if (!self || !result || !result->isValid()) {
        co_return;
    }
    const QString nome = result->toString().trimmed();
    if (nome.isEmpty()) {
        mensagem(T::kInformeNomeCliente);
        co_return;
    }
    // With no id there is nothing to patch, and the new name stays in this screen's state.
    if (m_coletaId) {
        try {
            auto patching = m_api->patchOperacao(*m_coletaId, std::nullopt, nome);
            const std::optional<QJsonObject> feito = co_await guarded(this, std::move(patching));
            // No value means there is no answer to act on, so the coroutine ends without touching
            // any member.
            if (!feito) {
                co_return;
            }
        } catch (...) {
            if (self) {
                mensagem(ColetasRemoteDataSource::userMessageFromError(std::current_exception()));
            }
            co_return;
        }
    }
    // The name is written to the state and to the client step's field, because render() does not
    // fill that field.
    m_clienteNome = nome;
    m_stepCliente->cliente()->setText(nome);
    render();
    mensagem(T::kClienteAtualizado + nome);
}

// Confirms with the user, then undoes the collection where it lives: on the server if it has an
// id, in the offline queue if only a key exists, or nowhere if neither was created. The screen
// closes only when that step succeeded.
QCoro::Task<> ColetasWizardScreen::cancelarColeta() {
    using T = ColetasWizardTexts;
    if (m_salvando) {
        co_return;
    }
    const QPointer<ColetasWizardScreen> self(this);
    const QString codigo = m_codigoOperacao.value_or(QString());
    // Without a code there is no collection to name, so the question is the general one about
    // abandoning.
    const QString texto = codigo.isEmpty() ? T::kAbandonar
                                           : u"A coleta "_s + codigo + u" será cancelada. Itens não entram em estoque."_s;
    QuarvConfirmActionOptions options;
    options.cancelLabel = T::kVoltar;
    options.destructive = true;
    auto asking = showConfirmActionDialog(this, T::kCancelarColetaTitulo, texto, T::kCancelarColeta, options);
    const bool sim = co_await std::move(asking);
    // The screen may be gone by the time the question is answered, so self is tested before the
    // first use of a member.
    if (!sim || !self) {
        co_return;
    }
    setSalvando(true);
    if (m_coletaId) {
        try {
            auto cancelando = m_api->cancelar(*m_coletaId, T::kMotivoCancelamento);
            const std::optional<QJsonObject> feito = co_await guarded(this, std::move(cancelando));
            if (!feito) {
                co_return;
            }
        } catch (...) {
            // A failed cancellation shows the error and frees the controls, leaving the user on
            // the same step to try again.
            if (self) {
                mensagem(ColetasRemoteDataSource::userMessageFromError(std::current_exception()));
                setSalvando(false);
            }
            co_return;
        }
    } else if (m_chaveFila) {
        // A local collection the driver cancelled is not sent: its draft
        // leaves the queue.
        try {
            ColetasOfflineQueue::removeRun(*m_chaveFila);
        } catch (...) {
            // When the draft cannot be removed the wizard stays open, since announcing the
            // cancellation would be untrue while the draft is still queued.
            mensagem(T::kFilaFalhou);
            setSalvando(false);
            co_return;
        }
    }
    mensagem(T::kColetaCancelada);
    // Set directly instead of through setSalvando, as the screen closes on the next line and needs
    // no further render.
    m_salvando = false;
    // Closes with true, whereas going back from the wizard closes with no result, so the opener
    // can tell the two apart.
    fechar(true);
}

}  // namespace qv
