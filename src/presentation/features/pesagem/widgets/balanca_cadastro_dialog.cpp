/*
 * Runs the dialog that registers a scale reached by serial port or by TCP. The combo choices live
 * in members, while name, host, network port and command live in their text fields;
 * registroDoFormulario joins both into one record. Render methods push members into the combos
 * under m_rendering, so the change handlers don't write back. The constructor shows a blank form
 * and starts carregar, which brings in stored data. Both searches share m_searching, and after a
 * wait they touch members only if guarded returned a value. Saving closes the dialog with the
 * record as JSON, which mostrarDialogoCadastroBalanca turns back into a config.
 */
#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/pesagem/state/balanca_endereco_rules.h"
#include "presentation/features/pesagem/widgets/cadastro_dispositivo_dialog_parts.h"
#include "presentation/features/pesagem/widgets/dvr_icones.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_tcp_service.h"
#include "utils/preferences/balanca_preferences.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kCadastrosSalvos = u"Cadastros salvos"_s;
const QString kNovaBalanca = u"Nova balança"_s;
// This text and the next belong to one button: renderBotoes swaps them as a search starts and
// ends.
const QString kDetectarSerial = u"Detectar balanca nas portas COM"_s;
const QString kLendoPortas = u"Lendo portas COM..."_s;
const QString kProcurarRede = u"Procurar balanca na rede"_s;
const QString kNenhumaRede = u"Nenhuma balanca encontrada na rede."_s;
const QString kNenhumaPorta = u"Nenhuma porta COM encontrada. Verifique o emulador virtual."_s;
const QString kInformeNome = u"Informe o nome da balanca."_s;
const QString kSelecionePorta = u"Selecione a porta COM."_s;
const QString kInformeIpPorta = u"Informe o IP e a porta da balanca."_s;
const QString kFalhaSalvar = u"Nao foi possivel salvar a balanca."_s;

// "COM3 @ 9600" and, with a weight, " 12 kg".
QString rotuloDescobertaBalancaCadastro(const BalancaSerialDescoberta &achado) {
    QString label = achado.rotuloPorta();
    // Tests whether a weight was read, not whether it is different from zero, so an empty scale
    // still gets " 0 kg".
    if (achado.peso) {
        // Rounds to whole kilos with halves going away from zero: 12.4 shows as 12 and 12.5 as 13.
        label += u' ' + QString::number(std::llround(*achado.peso)) + u" kg"_s;
    }
    return label;
}

}  // namespace

// The order of the body matters. The form must exist before novaBalanca writes to its fields, and
// setSaving(false) gives the action bar its callbacks. carregar comes last, because with an active
// scale it replaces the blank values that novaBalanca has just set.
BalancaCadastroDialog::BalancaCadastroDialog(QWidget *parent)
    : QuarvFormDialog(configCadastroDispositivo(QuarvDialogType::balanceiro, kTitulo, kSalvarEUsar, parent), parent),
      m_portaSerial(balancaPortaSerialPadrao()) {
    setObjectName(u"balancaCadastroDialog"_s);
    montarFormularioCadastroDispositivo(this, [this](QWidget *body, QVBoxLayout *layout) { buildForm(body, layout); });
    setSaving(false);
    novaBalanca();
    spawn(carregar());
}

void BalancaCadastroDialog::buildForm(QWidget *body, QVBoxLayout *layout) {
    // The saved scales, as chips, with "Nova balança" below them.
    m_salvasLista = new CadastrosSalvosLista(
        {.titulo = kCadastrosSalvos, .rotuloNovo = kNovaBalanca, .aoNovo = [this] { novaBalanca(); },
         .nomeBloco = u"cadastrosSalvos"_s, .nomeNovo = u"novaBalanca"_s, .nomeChip = u"balancaSalva"_s,
         .propriedadeId = "balancaId"},
        body);
    layout->addWidget(m_salvasLista);

    m_nome = new FormTextField({.label = u"Nome / apelido"_s}, body);
    m_nome->setObjectName(u"nomeBalanca"_s);
    layout->addWidget(m_nome);

    m_tipoCombo = new QComboBox;
    m_tipoCombo->setObjectName(u"tipoConexao"_s);
    // The items go in before the handler is connected, so the automatic selection of the first one
    // reaches no handler. Each item carries its enum value as data, while renderTipo selects by
    // position in balancaTiposConexao(); the combo must therefore keep the order of that list.
    for (const BalancaTipoConexao tipo : balancaTiposConexao()) {
        m_tipoCombo->addItem(balancaTipoConexaoLabel(tipo), static_cast<int>(tipo));
    }
    connect(m_tipoCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Skips changes made by the render methods and the index -1 that a cleared or unmatched
        // combo reports. Only a real choice by the operator gets past this line.
        if (m_rendering || index < 0) {
            return;
        }
        m_tipo = static_cast<BalancaTipoConexao>(m_tipoCombo->itemData(index).toInt());
        renderTipo();
        Q_EMIT formChanged();
    });
    layout->addWidget(campoRotulado(u"Tipo de conexao"_s, m_tipoCombo));

    // Serial: port and speed, the search and its findings.
    m_serialBlock = new QWidget(body);
    // Both connection blocks are built here once and stay alive; renderTipo only shows one and
    // hides the other. Text typed for TCP therefore survives a switch to serial and back.
    auto *serialLayout = new QVBoxLayout(m_serialBlock);
    serialLayout->setContentsMargins(0, 0, 0, 0);
    serialLayout->setSpacing(8);
    auto *serialRow = new QHBoxLayout;
    serialRow->setSpacing(12);
    m_portaCombo = new QComboBox;
    m_portaCombo->setObjectName(u"portaCom"_s);
    // This combo is still empty here. renderPortas fills it later with the handler already
    // connected, which is why that method has to raise m_rendering first.
    connect(m_portaCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_rendering || index < 0) {
            return;
        }
        m_portaSerial = m_portaCombo->itemText(index);
        Q_EMIT formChanged();
    });
    m_baudCombo = new QComboBox;
    m_baudCombo->setObjectName(u"velocidadeBaud"_s);
    m_baudCombo->addItems(kBaudRates);
    connect(m_baudCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_rendering || index < 0) {
            return;
        }
        // The rates are kept as text, so the choice is parsed here and renderPortas turns the
        // number into text again to find its row.
        m_baudRate = m_baudCombo->itemText(index).toInt();
        Q_EMIT formChanged();
    });
    serialRow->addWidget(campoRotulado(u"Porta COM"_s, m_portaCombo), 1);
    serialRow->addWidget(campoRotulado(u"Velocidade (baud)"_s, m_baudCombo), 1);
    serialLayout->addLayout(serialRow);
    m_detectarSerial = new QPushButton(kDetectarSerial, m_serialBlock);
    m_detectarSerial->setObjectName(u"detectarSerial"_s);
    m_detectarSerial->setIconSize(QSize(18, 18));
    // While the ports are read, a turning ring stands where the icon was.
    m_detectarProgresso = new QuarvProgressRing(16, AppColors::current().primary, m_detectarSerial);
    m_detectarProgresso->setStrokeWidth(2);
    m_detectarProgresso->setObjectName(u"detectarSerialProgresso"_s);
    m_detectarProgresso->hide();
    // The clicked signal can't wait for a coroutine, so spawn starts it detached; m_searching is
    // what keeps a second run from overlapping.
    connect(m_detectarSerial, &QPushButton::clicked, this, [this] { spawn(detectarSerial()); });
    serialLayout->addWidget(m_detectarSerial, 0, Qt::AlignLeft);
    m_descobertasLista = new DispositivosEncontradosLista(QString(), u"descobertaSerialChip"_s, m_serialBlock);
    m_descobertasLista->setObjectName(u"descobertasSerial"_s);
    serialLayout->addWidget(m_descobertasLista);
    layout->addWidget(m_serialBlock);

    // TCP: host and port, the network search.
    m_tcpBlock = new QWidget(body);
    auto *tcpLayout = new QVBoxLayout(m_tcpBlock);
    tcpLayout->setContentsMargins(0, 0, 0, 0);
    tcpLayout->setSpacing(8);
    auto *tcpRow = new QHBoxLayout;
    tcpRow->setSpacing(12);
    // The validator gives the reason for a refusal when salvar calls validate(); the network
    // search reads this field without calling it.
    m_ip = new FormTextField({.label = u"IP da balanca"_s, .validator = validarHostBalanca}, m_tcpBlock);
    m_ip->setObjectName(u"ipBalanca"_s);
    m_portaRede = new FormTextField(
        {.label = u"Porta na rede"_s, .validator = validarPortaBalanca, .inputHints = Qt::ImhDigitsOnly}, m_tcpBlock);
    m_portaRede->setObjectName(u"portaRede"_s);
    // A refused address is told until the operator changes it.
    for (FormTextField *campo : {m_ip, m_portaRede}) {
        // Captures the pointer by value, since the loop variable is gone by the time the signal
        // fires. The test inside avoids resetting a field that shows no error on each keystroke.
        connect(campo, &FormTextField::textChanged, this, [campo] {
            if (campo->errorText()) {
                campo->setErrorText(std::nullopt);
            }
        });
    }
    tcpRow->addWidget(m_ip, 3);
    tcpRow->addWidget(m_portaRede, 1);
    tcpLayout->addLayout(tcpRow);
    m_procurarRede = new QPushButton(QuarvIcon(QuarvGlyph::search).toQIcon(18, AppColors::current().primary),
                                     kProcurarRede, m_tcpBlock);
    m_procurarRede->setObjectName(u"procurarRede"_s);
    connect(m_procurarRede, &QPushButton::clicked, this, [this] { spawn(procurarNaRede()); });
    tcpLayout->addWidget(m_procurarRede, 0, Qt::AlignLeft);
    layout->addWidget(m_tcpBlock);

    m_protocoloCombo = new QComboBox;
    m_protocoloCombo->setObjectName(u"protocoloLeitura"_s);
    // Same arrangement as the type combo: the enum goes in the item data and the order must match
    // balancaProtocolos(), by which renderTipo finds the row.
    for (const BalancaProtocolo protocolo : balancaProtocolos()) {
        m_protocoloCombo->addItem(balancaProtocoloLabel(protocolo), static_cast<int>(protocolo));
    }
    connect(m_protocoloCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_rendering || index < 0) {
            return;
        }
        m_protocolo = static_cast<BalancaProtocolo>(m_protocoloCombo->itemData(index).toInt());
        Q_EMIT formChanged();
    });
    layout->addWidget(campoRotulado(u"Protocolo de leitura"_s, m_protocoloCombo));

    // The hint shows the escapes as typed: a backslash and a letter each.
    m_comando = new FormTextField({.label = u"Comando opcional"_s, .hint = u"Ex.: W\\r\\n (emulador serial)"_s}, body);
    m_comando->setObjectName(u"comandoOpcional"_s);
    layout->addWidget(m_comando);
    layout->addStretch(1);
}

// ---- rendering -----------------------------------------------------------------

void BalancaCadastroDialog::renderSalvas() {
    // Rebuilds the chips from m_salvas and passes m_editingId along to the list. It has to run
    // again whenever either of them changes, as preencherDe, novaBalanca and carregar do.
    QList<CadastroSalvoChip> chips;
    for (const BalancaConfig &config : std::as_const(m_salvas)) {
        const QString id = config.id;
        chips.append({.id = id,
                      .rotulo = config.nome + u" ("_s + config.rotuloConexao() + u')',
                      .aoEscolher =
                          [this, id] {
                              // Looks the scale up by id at the moment of the click instead of
                              // holding a pointer, because carregar may have replaced m_salvas
                              // since the chip was made. An id that is no longer there does
                              // nothing.
                              if (const BalancaConfig *salva = cadastroComId(m_salvas, id)) {
                                  preencherDe(*salva);
                              }
                          },
                      .aoExcluir = [this, id] { spawn(excluir(id)); }});
    }
    m_salvasLista->mostrar(chips, m_editingId);
}

// Draws a chip for each serial finding. Port and speed are copied into the callback, so a chip
// stays valid after m_descobertas is cleared or replaced. Choosing one changes the form only;
// nothing is stored until salvar.
void BalancaCadastroDialog::renderDescobertas() {
    QList<DispositivoEncontradoChip> chips;
    for (const BalancaSerialDescoberta &achado : std::as_const(m_descobertas)) {
        const QString porta = achado.porta;
        const int baudRate = achado.baudRate;
        chips.append({.rotulo = rotuloDescobertaBalancaCadastro(achado),
                      .icone = {},
                      .propriedades = {},
                      .aoEscolher = [this, porta, baudRate] {
                          m_portaSerial = porta;
                          m_baudRate = baudRate;
                          renderPortas();
                          Q_EMIT formChanged();
                      }});
    }
    m_descobertasLista->mostrar(chips);
}

void BalancaCadastroDialog::renderTipo() {
    // setCurrentIndex emits currentIndexChanged, and the type handler calls renderTipo again. The
    // flag stops that loop, and also keeps formChanged for the callers to emit once.
    m_rendering = true;
    m_tipoCombo->setCurrentIndex(static_cast<int>(balancaTiposConexao().indexOf(m_tipo)));
    m_protocoloCombo->setCurrentIndex(static_cast<int>(balancaProtocolos().indexOf(m_protocolo)));
    m_rendering = false;
    m_serialBlock->setVisible(m_tipo == BalancaTipoConexao::serial);
    m_tcpBlock->setVisible(m_tipo == BalancaTipoConexao::tcp);
}

void BalancaCadastroDialog::renderPortas() {
    // Protects m_portaSerial while the list is refilled. Suppose it holds COM5 and the ports are
    // COM3 and COM5: addItems on the emptied combo selects COM3 by itself, and without the flag
    // the handler would store COM3 before COM5 could be looked up.
    m_rendering = true;
    m_portaCombo->clear();
    m_portaCombo->addItems(m_portasCom);
    // A port that is not listed, or a speed that is not offered, shows no selection.
    m_portaCombo->setCurrentIndex(static_cast<int>(m_portasCom.indexOf(m_portaSerial)));
    m_baudCombo->setCurrentIndex(static_cast<int>(kBaudRates.indexOf(QString::number(m_baudRate))));
    m_rendering = false;
}

void BalancaCadastroDialog::renderBotoes() {
    // Both search buttons follow the one flag, so a serial search also disables the network search
    // and the other way round.
    m_detectarSerial->setEnabled(!m_searching);
    m_detectarSerial->setText(m_searching ? kLendoPortas : kDetectarSerial);
    if (m_searching) {
        // A blank icon keeps the text where it was; the ring covers its place.
        QPixmap vazio(18, 18);
        vazio.fill(Qt::transparent);
        m_detectarSerial->setIcon(QIcon(vazio));
        // Centres the 16 pixel ring by the height the button asks for: with a size hint of 32 it
        // sits at y = (32 - 16) / 2 = 8. The ring is a child of the button outside any layout, so
        // it has to be placed by hand.
        m_detectarProgresso->move(12, (m_detectarSerial->sizeHint().height() - 16) / 2);
        m_detectarProgresso->show();
        m_detectarProgresso->raise();
    } else {
        m_detectarProgresso->hide();
        m_detectarSerial->setIcon(dvrIconeUsb(18, AppColors::current().primary));
    }
    m_procurarRede->setEnabled(!m_searching);
}

// Change m_searching through here, so that the flag and the buttons can't drift apart.
void BalancaCadastroDialog::setSearching(bool searching) {
    m_searching = searching;
    renderBotoes();
}

// Hands the action bar its cancel and save callbacks again along with the new state. The
// constructor calls it once with false, which is what first connects the two buttons. Cancel
// closes the dialog without a value, so the caller gets nullopt.
void BalancaCadastroDialog::setSaving(bool saving) {
    m_saving = saving;
    updateQuarvFormCancelSaveActions(
        actionBar()->buttons(), [this] { closeQuarvDialog(this); }, [this] { spawn(salvar()); },
        saveOptionsCadastroDispositivo(BalancaCadastroDialog::kSalvarEUsar, saving));
}

void BalancaCadastroDialog::snack(const QString &message) { QuarvFeedback::showInfoSnack(this, message, kSnackDuration); }

// ---- the form ------------------------------------------------------------------

void BalancaCadastroDialog::preencherDe(const BalancaConfig &config) {
    // Sets the id first, because renderSalvas below passes it to the chip list. The members are
    // also written before the render calls, which read them. From here on, salvar updates this
    // scale instead of adding one.
    m_editingId = config.id;
    m_nome->setText(config.nome);
    m_tipo = config.tipo;
    m_portaSerial = config.portaSerial;
    m_baudRate = config.baudRate;
    m_ip->setText(config.host);
    m_portaRede->setText(QString::number(config.porta));
    m_comando->setText(config.comandoLeitura);
    m_protocolo = config.protocolo;
    renderTipo();
    renderPortas();
    renderSalvas();
    Q_EMIT formChanged();
}

// Returns the form to a new, unsaved scale: without an id, registroDoFormulario makes a fresh one.
// The port is the first one listed, or the default while m_portasCom is empty, as it is when the
// constructor calls this.
void BalancaCadastroDialog::novaBalanca() {
    m_editingId.reset();
    m_nome->setText(kNomePadrao);
    m_tipo = BalancaTipoConexao::serial;
    m_portaSerial = m_portasCom.isEmpty() ? balancaPortaSerialPadrao() : m_portasCom.first();
    m_baudRate = BalancaConfig::kBaudRatePadrao;
    m_ip->setText(BalancaConfig::kHostPadrao);
    m_portaRede->setText(QString::number(BalancaConfig::kPortaTcpPadrao));
    m_comando->setText(QString());
    m_protocolo = BalancaProtocolo::automatico;
    renderTipo();
    renderPortas();
    renderSalvas();
    renderBotoes();
    Q_EMIT formChanged();
}

// Builds the record from the form without checking it; salvar does the checks. The connection type
// not in use gets default values, so what was typed there is not stored. While no scale is being
// edited each call yields a new id, so use one result for the whole save.
BalancaConfig BalancaCadastroDialog::registroDoFormulario() const {
    BalancaConfig config;
    config.id = m_editingId.value_or(BalancaConfig::novoId());
    config.nome = m_nome->text().trimmed();
    config.tipo = m_tipo;
    config.protocolo = m_protocolo;
    // Kept exactly as typed, unlike the name and host, which are trimmed.
    config.comandoLeitura = m_comando->text();
    if (m_tipo == BalancaTipoConexao::serial) {
        config.portaSerial = m_portaSerial.trimmed();
        config.baudRate = m_baudRate;
        config.host = BalancaConfig::kHostPadrao;
        config.porta = BalancaConfig::kPortaTcpPadrao;
    } else {
        config.portaSerial = balancaPortaSerialPadrao();
        config.baudRate = BalancaConfig::kBaudRatePadrao;
        config.host = m_ip->text().trimmed();
        bool ok = false;
        const int porta = m_portaRede->text().trimmed().toInt(&ok);
        // Text that isn't a whole number, such as "80a" or an empty field, gives port 0 instead of
        // a partly read value.
        config.porta = ok ? porta : 0;
    }
    return config;
}

// Reads the stored scales and preferences, then fills the form. It runs at opening and is also
// handed to the removal helper, so it must work on a form already in use: with an active scale it
// overwrites all fields, without one it leaves name, host and command alone.
QCoro::Task<> BalancaCadastroDialog::carregar() {
    auto lendo = lerCadastrosDispositivo(&BalancaPreferences::carregarLista, &BalancaPreferences::carregarAtivo,
                                         &BalancaPreferences::carregarUltimaCom, &BalancaPreferences::carregarUltimaPorta);
    const auto lidos = co_await guarded(this, std::move(lendo));
    // Without a value the dialog may already be gone, so the coroutine leaves before touching any
    // member.
    if (!lidos) {
        co_return;
    }
    const auto &[lista, ativo, ultimaCom, ultimaPorta] = *lidos;
    m_portasCom = BalancaSerialService::listarPortasCom();
    m_salvas = lista;
    // Replaces a port that this machine doesn't list. It comes before the remembered values, so a
    // last used port is kept even when it is not listed now; the combo then shows no selection.
    if (!m_portasCom.isEmpty() && !m_portasCom.contains(m_portaSerial)) {
        m_portaSerial = m_portasCom.first();
    }
    if (!ativo) {
        if (ultimaCom && !ultimaCom->isEmpty()) {
            m_portaSerial = *ultimaCom;
        }
        if (ultimaPorta && *ultimaPorta > 0) {
            m_baudRate = *ultimaPorta;
        }
        renderPortas();
        renderSalvas();
    } else {
        preencherDe(*ativo);
    }
    m_loaded = true;
    Q_EMIT formChanged();
}

// The id is taken by value so that the coroutine owns its copy: the chip whose callback started it
// may be replaced during the wait. The last two callbacks let the helper ask which scale is being
// edited at that later time and blank the form.
QCoro::Task<> BalancaCadastroDialog::excluir(QString id) {
    auto removendo = BalancaPreferences::remover(id);
    co_await excluirCadastroDispositivo(this, id, std::move(removendo), [this] { return carregar(); },
                                        [this] { return m_editingId; }, [this] { novaBalanca(); });
}

// Searches with the typed host and the chosen protocol, then puts the first result in the fields.
// Further results are not offered, and an empty search leaves the typed address as it was.
QCoro::Task<> BalancaCadastroDialog::procurarNaRede() {
    if (m_searching) {
        co_return;
    }
    setSearching(true);
    auto procurando = BalancaTcpService::descobrir(m_ip->text().trimmed(), m_protocolo);
    const std::optional<QList<BalancaDescoberta>> achados = co_await guarded(this, std::move(procurando));
    if (!achados) {
        co_return;
    }
    // Lowered before the result is examined, so the empty case, which returns early, also gives
    // the buttons back.
    setSearching(false);
    if (achados->isEmpty()) {
        snack(kNenhumaRede);
        co_return;
    }
    m_ip->setText(achados->first().host);
    m_portaRede->setText(QString::number(achados->first().porta));
    Q_EMIT formChanged();
}

// Lists the COM ports, probes them with the chosen protocol and preselects the first finding. Old
// chips are removed before the wait, so none from an earlier search can be clicked meanwhile. The
// port list is refreshed up front too, and the operator can already pick from it.
QCoro::Task<> BalancaCadastroDialog::detectarSerial() {
    if (m_searching) {
        co_return;
    }
    setSearching(true);
    m_descobertas.clear();
    renderDescobertas();
    m_portasCom = BalancaSerialService::listarPortasCom();
    renderPortas();
    auto procurando = BalancaSerialService::descobrir(m_protocolo);
    const std::optional<QList<BalancaSerialDescoberta>> achados = co_await guarded(this, std::move(procurando));
    if (!achados) {
        co_return;
    }
    setSearching(false);
    m_descobertas = *achados;
    // The operator may have changed the port during the wait, so the member is compared with the
    // list again here.
    if (!m_portasCom.isEmpty() && !m_portasCom.contains(m_portaSerial)) {
        m_portaSerial = m_portasCom.first();
    }
    renderDescobertas();
    if (m_descobertas.isEmpty() && m_portasCom.isEmpty()) {
        renderPortas();
        snack(kNenhumaPorta);
        co_return;
    }
    // Three outcomes are told apart: neither findings nor ports returned above; a finding sets
    // port and speed; ports without a finding are just listed for a choice by hand. With COM3 at
    // 9600 and 12.4 read, the message is "Peso em COM3 @ 9600: 12 kg"; without a weight it is
    // "Dados em COM3 @ 9600".
    if (!m_descobertas.isEmpty()) {
        const BalancaSerialDescoberta &primeira = m_descobertas.first();
        m_portaSerial = primeira.porta;
        m_baudRate = primeira.baudRate;
        renderPortas();
        if (!primeira.peso) {
            snack(u"Dados em "_s + primeira.rotuloPorta());
        } else {
            snack(u"Peso em "_s + primeira.rotuloPorta() + u": "_s + QString::number(std::llround(*primeira.peso)) +
                  u" kg"_s);
        }
    } else {
        renderPortas();
        snack(u"Portas COM: "_s + m_portasCom.join(u", "_s) + u". Selecione e salve (ajuste baud se preciso)."_s);
    }
    Q_EMIT formChanged();
}

// Checks, stores and closes, in that order. Each failed check returns before setSaving(true), so
// the form stays open and usable with its contents intact.
QCoro::Task<> BalancaCadastroDialog::salvar() {
    if (m_saving) {
        co_return;
    }
    if (m_nome->text().trimmed().isEmpty()) {
        snack(kInformeNome);
        co_return;
    }
    const BalancaConfig config = registroDoFormulario();
    // The port was trimmed in the record, so one made of blanks counts as missing here.
    if (config.isSerial() && config.portaSerial.isEmpty()) {
        snack(kSelecionePorta);
        co_return;
    }
    if (config.isTcp()) {
        // Each field shows why it is refused; both are checked at once.
        const bool hostOk = m_ip->validate();
        const bool portaOk = m_portaRede->validate();
        if (!hostOk || !portaOk) {
            snack(kInformeIpPorta);
            co_return;
        }
    }
    setSaving(true);
    auto salvando = gravarCadastroDispositivo(this, BalancaPreferences::upsert(config), kFalhaSalvar,
                                              [this](const QString &mensagem) {
                                                  // The failure path has to lower the flag itself,
                                                  // since the code after the wait returns at once when
                                                  // nothing was saved. Otherwise the guard at the top
                                                  // would refuse each further attempt.
                                                  setSaving(false);
                                                  snack(mensagem);
                                              });
    // True only when the write ended and the dialog still lives.
    const std::optional<bool> salvo = co_await guarded(this, std::move(salvando));
    if (!salvo || !*salvo) {
        co_return;
    }
    debugPrint(u"BalancaCadastro: salvo "_s + config.rotuloConexao());
    // A live-weight hub that found no scale before takes this one now.
    spawn(BalancaPesoAoVivoHub::instancia().escalaSalva());
    setSaving(false);
    // The value must stay a QJsonObject, because mostrarDialogoCadastroBalanca asks for that type
    // and treats anything else as no result.
    closeQuarvDialog(this, QVariant(config.toJson()));
}

// Shows the dialog and waits for it to close. The result is the scale just saved, or nullopt if it
// closed without a record, as on cancel. The config is rebuilt from JSON, so a field reaches the
// caller only if toJson and fromJson both handle it.
QCoro::Task<std::optional<BalancaConfig>> mostrarDialogoCadastroBalanca(QWidget *context) {
    auto *dialog = new BalancaCadastroDialog(context);
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    const std::optional<QJsonObject> saved = quarvValueAs<QJsonObject>(result);
    if (!saved) {
        co_return std::nullopt;
    }
    co_return BalancaConfig::fromJson(*saved);
}

}  // namespace qv
