/*
 * Shows the form that registers, edits and deletes DVRs, and hands the saved configuration and
 * password back to the caller. Opening it loads the saved DVRs and fills the form from the active
 * one; a chip, a search or the "new" button then changes the fields. The widgets hold the values
 * being typed, while m_editingId tells whether saving replaces a stored DVR or creates one. Work
 * that waits on storage or the network runs in coroutines, which check after each wait that the
 * dialog still exists before touching it. Saving writes to the preferences first and closes the
 * dialog only on success.
 */
#include "presentation/features/pesagem/widgets/dvr_cadastro_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/crypto/crypto.h"
#include "core/logging/logger.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/pesagem/widgets/cadastro_dispositivo_dialog_parts.h"
#include "presentation/features/pesagem/widgets/dvr_icones.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "utils/preferences/dvr_preferences.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantMap>

#include <algorithm>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kCadastrosSalvosDvr = u"Cadastros salvos"_s;
const QString kDetectadosDvr = u"Detectados na rede local"_s;
const QString kCanaisCamerasDvr = u"Canais das câmeras"_s;
const QString kAjudaSenhaDvr = u"Senhas com @ são codificadas automaticamente (%40)."_s;
const QString kSubstreamDvr = u"Substream (qualidade reduzida)"_s;
const QString kAjudaSubstreamDvr =
    u"Desligado: stream principal (igual ao monitor do DVR). Ligado: substream mais leve se a rede estiver lenta."_s;
const QString kFalhaLerSenha = u"Nao foi possivel ler a senha do DVR."_s;
// The keys under which salvar() packs the dialog's result and mostrarDialogoCadastroDvr() unpacks
// it; both sides must use the same ones.
const QString kResultadoConfigDvr = u"config"_s;
const QString kResultadoSenhaDvr = u"senha"_s;

// Item 0 is channel 1, so an index is the channel number minus one. The channel is also stored as
// the item's data, which canalTara() and canalBruto() read.
QComboBox *comboCanaisDvrCadastro(const char *name) {
    auto *combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    for (int canal = 1; canal <= DvrCadastroDialog::kCanalMaximo; ++canal) {
        combo->addItem(u"Canal "_s + QString::number(canal), canal);
    }
    return combo;
}

// Ports 80 and 554 give "80, 554"; a device without ports gives an empty text.
QString portasDvrCadastro(const DvrDispositivoDescoberto &dispositivo) {
    QStringList portas;
    for (const int porta : dispositivo.portas) {
        portas.append(QString::number(porta));
    }
    return portas.join(u", "_s);
}

}  // namespace

DvrCadastroDialog::DvrCadastroDialog(QWidget *parent)
    : QuarvFormDialog(configCadastroDispositivo(QuarvDialogType::info, kTitulo, kSalvarEUsar, parent), parent) {
    // The order matters: the form has to exist before the calls below touch its fields.
    // setSaving(false) gives the buttons their handlers, novoCadastro() puts in the defaults, and
    // the two render calls supply the search button's text and the eye's icon. Loading starts
    // last, so stored values land on a finished form.
    setObjectName(u"dvrCadastroDialog"_s);
    montarFormularioCadastroDispositivo(this, [this](QWidget *body, QVBoxLayout *layout) { buildForm(body, layout); });
    setSaving(false);
    novoCadastro();
    renderBusca();
    renderSenha();
    spawn(carregar());
}

void DvrCadastroDialog::buildForm(QWidget *body, QVBoxLayout *layout) {
    const AppColors &colors = AppColors::current();
    // The saved DVRs as chips, with "Novo DVR" below them.
    m_salvosLista = new CadastrosSalvosLista(
        {.titulo = kCadastrosSalvosDvr, .rotuloNovo = kNovoDvr, .aoNovo = [this] { novoCadastro(); },
         .nomeBloco = u"dvrCadastrosSalvos"_s, .nomeNovo = u"novoDvr"_s, .nomeChip = u"dvrSalvo"_s,
         .propriedadeId = "dvrId"},
        body);
    layout->addWidget(m_salvosLista);

    m_nome = new FormTextField({.label = u"Nome / apelido"_s}, body);
    m_nome->setObjectName(u"nomeDvr"_s);
    layout->addWidget(m_nome);

    auto *enderecoRow = new QHBoxLayout;
    enderecoRow->setSpacing(12);
    m_ip = new FormTextField({.label = u"IP do DVR"_s, .hint = u"192.168.0.108"_s}, body);
    m_ip->setObjectName(u"ipDvr"_s);
    m_prefixo = new FormTextField({.label = u"Prefixo rede"_s, .hint = u"192.168.0"_s}, body);
    m_prefixo->setObjectName(u"prefixoRedeDvr"_s);
    // The address takes three fifths of the row's stretch and the network prefix two fifths.
    enderecoRow->addWidget(m_ip, 3);
    enderecoRow->addWidget(m_prefixo, 2);
    layout->addLayout(enderecoRow);

    // Created without text or icon; renderBusca() supplies both, since they depend on whether a
    // search is running.
    m_procurar = new QPushButton(body);
    m_procurar->setObjectName(u"procurarDvr"_s);
    connect(m_procurar, &QPushButton::clicked, this, [this] { spawn(buscarNaRede()); });
    layout->addWidget(m_procurar, 0, Qt::AlignLeft);

    m_detectadosLista = new DispositivosEncontradosLista(kDetectadosDvr, u"dvrDetectadoChip"_s, body);
    m_detectadosLista->setObjectName(u"dvrDetectados"_s);
    layout->addWidget(m_detectadosLista);

    m_usuario = new FormTextField({.label = u"Usuário"_s}, body);
    m_usuario->setObjectName(u"usuarioDvr"_s);
    layout->addWidget(m_usuario);

    m_senha = new FormTextField({.label = u"Senha"_s, .helper = kAjudaSenhaDvr, .obscured = true}, body);
    m_senha->setObjectName(u"senhaDvr"_s);
    // Hidden characters show as bullets whatever the platform's style says.
    m_senha->lineEdit()->setStyleSheet(u"QLineEdit { lineedit-password-character: 8226; }"_s);
    // The eye starts with an empty icon, which renderSenha() replaces with the one that fits the
    // current state.
    m_olho = m_senha->lineEdit()->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_olho->setObjectName(u"senhaDvrOlho"_s);
    connect(m_olho, &QAction::triggered, this, [this] { alternarSenhaOculta(); });
    layout->addWidget(m_senha);

    layout->addWidget(tituloPequenoCadastroDispositivo(kCanaisCamerasDvr, body));
    auto *canaisRow = new QHBoxLayout;
    canaisRow->setSpacing(12);
    m_canalTara = comboCanaisDvrCadastro("canalTaraDvr");
    m_canalBruto = comboCanaisDvrCadastro("canalBrutoDvr");
    canaisRow->addWidget(campoRotulado(u"Canal entrada (tara)"_s, m_canalTara), 1);
    canaisRow->addWidget(campoRotulado(u"Canal saída (bruto)"_s, m_canalBruto), 1);
    layout->addLayout(canaisRow);

    m_streamLeve = new QCheckBox(kSubstreamDvr, body);
    m_streamLeve->setObjectName(u"substreamDvr"_s);
    layout->addWidget(m_streamLeve);
    auto *ajuda = new QLabel(kAjudaSubstreamDvr, body);
    ajuda->setTextFormat(Qt::PlainText);
    ajuda->setWordWrap(true);
    QPalette ajudaPalette = ajuda->palette();
    ajudaPalette.setColor(QPalette::WindowText, colors.onSurfaceVariant);
    ajuda->setPalette(ajudaPalette);
    layout->addWidget(ajuda);
    // The scroll area keeps its height whatever the form's, so this stretch takes up spare room
    // below the fields instead of letting them spread apart.
    layout->addStretch(1);
}

int DvrCadastroDialog::canalTara() const { return m_canalTara->currentData().toInt(); }

int DvrCadastroDialog::canalBruto() const { return m_canalBruto->currentData().toInt(); }

// ---- rendering -----------------------------------------------------------------

void DvrCadastroDialog::renderSalvos() {
    QList<CadastroSalvoChip> chips;
    for (const DvrConfig &config : std::as_const(m_salvos)) {
        // The callbacks capture the id, not the loop's reference, because m_salvos is replaced on
        // every reload and the reference would then dangle.
        const QString id = config.id;
        chips.append({.id = id,
                      .rotulo = config.nome + u" ("_s + config.ip + u')',
                      .aoEscolher =
                          [this, id] {
                              // Looked up again at the moment of the click; if the DVR has left
                              // the list in the meantime, nothing happens.
                              if (const DvrConfig *salvo = cadastroComId(m_salvos, id)) {
                                  spawn(preencherFormulario(*salvo));
                              }
                          },
                      .aoExcluir = [this, id] { spawn(excluir(id)); }});
    }
    // Passing m_editingId marks the chip of the DVR in the form, so this method must run again
    // whenever that id changes, not only when the list does.
    m_salvosLista->mostrar(chips, m_editingId);
}

void DvrCadastroDialog::renderDetectados() {
    QList<DispositivoEncontradoChip> chips;
    const QColor cor = AppColors::current().primary;
    for (const DvrDispositivoDescoberto &dispositivo : std::as_const(m_detectados)) {
        const bool intelbras = dispositivo.provavelIntelbras();
        const QString ip = dispositivo.ip;
        // Choosing a found device copies only its address. The name, user, password and channels
        // stay as typed, and nothing is stored until the form is saved.
        chips.append({.rotulo = ip + u" ("_s + portasDvrCadastro(dispositivo) + u')',
                      .icone = intelbras ? dvrIconeCamera(18, cor) : dvrIconeDispositivo(18, cor),
                      .propriedades = {{u"intelbras"_s, intelbras}},
                      .aoEscolher = [this, ip] { m_ip->setText(ip); }});
    }
    m_detectadosLista->mostrar(chips);
}

// Brings the button in line with m_searching, so it has to be called after each change of that
// flag. While a search runs the button is disabled and loses its icon.
void DvrCadastroDialog::renderBusca() {
    m_procurar->setEnabled(!m_searching);
    m_procurar->setText(m_searching ? kBuscando : kProcurar);
    m_procurar->setIcon(m_searching ? QIcon()
                                    : QuarvIcon(QuarvGlyph::search).toQIcon(18, AppColors::current().primary));
}

void DvrCadastroDialog::renderSenha() {
    m_senha->lineEdit()->setEchoMode(m_senhaOculta ? QLineEdit::Password : QLineEdit::Normal);
    // The icon and the tooltip show what a click will do, not the present state: a hidden password
    // gets the "show" eye.
    m_olho->setIcon(QuarvIcon(m_senhaOculta ? QuarvGlyph::visibility : QuarvGlyph::visibilityOff)
                        .toQIcon(20, AppColors::current().onSurfaceVariant));
    m_olho->setToolTip(m_senhaOculta ? u"Mostrar senha"_s : u"Ocultar senha"_s);
}

void DvrCadastroDialog::alternarSenhaOculta() {
    m_senhaOculta = !m_senhaOculta;
    renderSenha();
}

// Keeps the flag and the buttons in step, so m_saving should be changed only through here. Both
// handlers are set again on each call, which is also how they are attached the first time.
void DvrCadastroDialog::setSaving(bool saving) {
    m_saving = saving;
    updateQuarvFormCancelSaveActions(
        actionBar()->buttons(),
        [this] {
            // Cancelling is ignored while a save is under way, so the dialog stays open to receive
            // its outcome.
            if (!m_saving) {
                closeQuarvDialog(this);
            }
        },
        [this] { spawn(salvar()); }, saveOptionsCadastroDispositivo(DvrCadastroDialog::kSalvarEUsar, saving));
}

// Every message of this form goes through the masking: an address typed into
// a field may carry "user:password@".
void DvrCadastroDialog::snack(const QString &message) {
    QuarvFeedback::showInfoSnack(this, IntelbrasDvrService::mascararCredenciais(message), kSnackDuration);
}

// ---- the form ------------------------------------------------------------------

void DvrCadastroDialog::novoCadastro() {
    // Without an id the next save creates a DVR instead of replacing one.
    m_editingId.reset();
    m_nome->setText(kNomePadrao);
    m_ip->setText(QString());
    m_usuario->setText(kUsuarioPadrao);
    m_senha->setText(QString());
    // Index 0 is channel 1 for the tare and index 1 is channel 2 for the gross weight. The network
    // prefix is deliberately absent from this reset: it belongs to the local network and stays
    // useful for the next DVR.
    m_canalTara->setCurrentIndex(0);
    m_canalBruto->setCurrentIndex(1);
    m_streamLeve->setChecked(false);
    // Redrawn so that the chip of the DVR edited before loses its mark.
    renderSalvos();
}

// Takes the config by value because m_salvos may be replaced while the password is being read. No
// field changes before that read ends, so the form never shows one DVR's data with another's
// password half way through.
QCoro::Task<> DvrCadastroDialog::preencherFormulario(DvrConfig config) {
    // A store that cannot be read leaves the password to be typed again; the
    // rest of the DVR is still shown.
    std::optional<QString> senha;
    std::exception_ptr falha;
    try {
        auto lendoSenha = DvrPreferences::carregarSenha(config.id);
        senha = co_await guarded(this, std::move(lendoSenha));
        // No value here means the dialog is gone, not that the password is missing, so no member
        // may be touched any more.
        if (!senha) {
            co_return;
        }
    } catch (...) {
        falha = std::current_exception();
    }
    if (falha) {
        // After a failed read the field is left empty, and salvar() refuses a blank password, so
        // the DVR cannot be saved until one is typed.
        senha = QString();
        snack(userFacingError(falha, kFalhaLerSenha));
    }
    m_editingId = config.id;
    m_nome->setText(config.nome);
    m_ip->setText(config.ip);
    m_usuario->setText(config.usuario);
    m_senha->setText(*senha);
    // The stored channel is brought into the combo's range before it becomes an index: 0 counts as
    // channel 1 and gives index 0, channel 3 gives index 2, and one above kCanalMaximo selects the
    // last item.
    m_canalTara->setCurrentIndex(std::clamp(config.canalTara, 1, kCanalMaximo) - 1);
    m_canalBruto->setCurrentIndex(std::clamp(config.canalBruto, 1, kCanalMaximo) - 1);
    // A DVR saved without a prefix leaves the field as it is, which keeps a prefix detected on the
    // local network.
    if (config.prefixoRede && !config.prefixoRede->isEmpty()) {
        m_prefixo->setText(*config.prefixoRede);
    }
    m_streamLeve->setChecked(config.streamLeve);
    renderSalvos();
}

// Runs when the dialog opens and again after a deletion, so everything it sets must stand being
// set twice.
QCoro::Task<> DvrCadastroDialog::carregar() {
    // The order of the readers fixes the order of the names unpacked below; changing one means
    // changing the other.
    auto lendo = lerCadastrosDispositivo(&DvrPreferences::carregarLista, &DvrPreferences::carregarAtivo,
                                         &DvrPreferences::carregarUltimoIp, &IntelbrasDvrService::detectarPrefixoRedeLocal);
    const auto lidos = co_await guarded(this, std::move(lendo));
    if (!lidos) {
        co_return;
    }
    const auto &[lista, ativo, ultimoIp, prefixo] = *lidos;
    m_salvos = lista;
    renderSalvos();
    // The detected prefix goes in before the active DVR is opened, so that a prefix saved with
    // that DVR replaces it.
    if (prefixo) {
        m_prefixo->setText(*prefixo);
    }
    if (ativo) {
        // Awaited rather than spawned, so carregado() is emitted only once the password and the
        // other fields are in place.
        auto preenchendo = preencherFormulario(*ativo);
        const bool aberto = co_await guarded(this, std::move(preenchendo));
        if (!aberto) {
            co_return;
        }
    } else if (ultimoIp) {
        // With no active DVR the last address used is offered as a start, while the other fields
        // keep what they had.
        m_ip->setText(*ultimoIp);
    }
    m_loaded = true;
    Q_EMIT carregado();
}

QCoro::Task<> DvrCadastroDialog::excluir(QString id) {
    // Removing starts from the preferences, then carregar() reads the list again and opens the
    // active DVR, if there is one. That changes m_editingId, so novoCadastro() runs only when the
    // form still holds the deleted id, as happens when no active DVR is left.
    auto removendo = DvrPreferences::remover(id);
    co_await excluirCadastroDispositivo(this, id, std::move(removendo), [this] { return carregar(); },
                                        [this] { return m_editingId; }, [this] { novoCadastro(); });
}

QCoro::Task<> DvrCadastroDialog::buscarNaRede() {
    // Turns away a second search, which would otherwise compete with the first over m_detectados.
    if (m_searching) {
        co_return;
    }
    m_searching = true;
    // Earlier results are cleared at once, so chips from another network do not stay clickable
    // during the new search.
    m_detectados.clear();
    renderDetectados();
    renderBusca();
    const QString texto = m_prefixo->text().trimmed();
    // A blank field is passed on as no prefix rather than as an empty text, which leaves the
    // choice of network to prefixoBusca().
    std::optional<QString> prefixo;
    if (!texto.isEmpty()) {
        prefixo = texto;
    }
    // Only a private (or the loopback) network is searched; any other says why.
    auto decidindo = IntelbrasDvrService::prefixoBusca(prefixo);
    const std::optional<PrefixoBuscaRede> rede = co_await guarded(this, std::move(decidindo));
    if (!rede) {
        co_return;
    }
    if (!rede->prefixo) {
        // This path ends the search early, so the flag and the button are restored here before the
        // reason is shown. The prefix field gets the focus only when the answer asks for one.
        m_searching = false;
        renderBusca();
        snack(rede->mensagem);
        if (rede->pedirPrefixo) {
            m_prefixo->setFocus();
        }
        co_return;
    }
    auto procurando = IntelbrasDvrService::descobrirDispositivos(*rede->prefixo);
    const std::optional<QList<DvrDispositivoDescoberto>> achados = co_await guarded(this, std::move(procurando));
    if (!achados) {
        co_return;
    }
    // The flag is lowered before renderBusca() reads it, so the button is usable again whether or
    // not anything was found.
    m_searching = false;
    m_detectados = *achados;
    renderBusca();
    renderDetectados();
    if (m_detectados.isEmpty()) {
        snack(kNenhumEncontrado);
        co_return;
    }
    // The first device goes straight into the address field, replacing what was there; the chips
    // let the operator pick another. The reference stays valid because nothing below suspends or
    // changes m_detectados.
    const DvrDispositivoDescoberto &primeiro = m_detectados.first();
    m_ip->setText(primeiro.ip);
    snack(u"DVR Intelbras encontrado em "_s + primeiro.ip + u" (portas "_s + portasDvrCadastro(primeiro) + u')');
}

QCoro::Task<> DvrCadastroDialog::salvar() {
    // A second click during a save would write the DVR twice, so it is dropped.
    if (m_saving) {
        co_return;
    }
    const QString ip = m_ip->text().trimmed();
    const QString nome = m_nome->text().trimmed();
    const QString usuario = m_usuario->text().trimmed();
    // These checks come before setSaving(true), so their early returns leave the buttons usable
    // with nothing to undo.
    if (ip.isEmpty() || nome.isEmpty() || usuario.isEmpty()) {
        snack(kPreencha);
        co_return;
    }
    // The password is kept exactly as typed; only a blank one is refused.
    const QString senha = m_senha->text();
    if (senha.trimmed().isEmpty()) {
        snack(kInformeSenha);
        co_return;
    }
    setSaving(true);
    DvrConfig config;
    // An edited DVR keeps its id, so the upsert replaces its entry; a new one gets a random UUID.
    config.id = m_editingId.value_or(crypto::uuidV4());
    config.nome = nome;
    config.ip = ip;
    config.usuario = usuario;
    config.canalTara = canalTara();
    config.canalBruto = canalBruto();
    const QString prefixo = m_prefixo->text().trimmed();
    // A blank field leaves prefixoRede without a value, and preencherFormulario() then does not
    // overwrite the field when this DVR is opened.
    if (!prefixo.isEmpty()) {
        config.prefixoRede = prefixo;
    }
    config.streamLeve = m_streamLeve->isChecked();
    auto salvando = gravarCadastroDispositivo(this, DvrPreferences::upsert(config, senha), kFalhaSalvar,
                                              [this](const QString &mensagem) {
                                                  // On failure the dialog stays open with the fields
                                                  // untouched and the buttons enabled, so the operator
                                                  // can correct something and try again.
                                                  setSaving(false);
                                                  snack(mensagem);
                                              });
    // True only when the write ended and the dialog still lives.
    const std::optional<bool> salvo = co_await guarded(this, std::move(salvando));
    // There are two ways to stop: no value means the dialog is gone, and false means the write did
    // not succeed. In the second case the callback above has already shown the message.
    if (!salvo || !*salvo) {
        co_return;
    }
    // The line goes through the masking because the address field may contain credentials; the
    // password itself is not part of it.
    debugPrint(IntelbrasDvrService::mascararCredenciais(u"DvrCadastro: salvo id="_s + config.id + u" ip="_s +
                                                         config.ip + u" usuario="_s + config.usuario));
    setSaving(false);
    QVariantMap resultado;
    // The result travels as a QVariant, so the config is turned into JSON here and rebuilt by
    // mostrarDialogoCadastroDvr().
    resultado.insert(kResultadoConfigDvr, config.toJson());
    resultado.insert(kResultadoSenhaDvr, senha);
    closeQuarvDialog(this, QVariant(resultado));
}

QCoro::Task<std::optional<DvrCadastroResultado>> mostrarDialogoCadastroDvr(QWidget *context) {
    auto *dialog = new DvrCadastroDialog(context);
    // A click outside the dialog does not close it, so a half-filled form is not lost by accident.
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    const std::optional<QVariantMap> saved = quarvValueAs<QVariantMap>(result);
    // Cancelling closes the dialog without a map, so the config key is what tells a completed save
    // from any other way out.
    if (!saved || !saved->contains(kResultadoConfigDvr)) {
        co_return std::nullopt;
    }
    DvrCadastroResultado resultado{.config = DvrConfig::fromJson(saved->value(kResultadoConfigDvr).toJsonObject()),
                                   .senha = saved->value(kResultadoSenhaDvr).toString()};
    co_return resultado;
}

}  // namespace qv
