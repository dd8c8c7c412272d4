#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "domain/entities/contact_summary.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "infrastructure/sales/sales_local_data_source_pesagem.h"
#include "presentation/features/pesagem/state/pesagem_identificacao_rules.h"
#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"
#include "presentation/features/pesagem/widgets/pesagem_cameras_panel.h"
#include "presentation/features/pesagem/widgets/pesagem_identificacao_panel.h"
#include "presentation/widgets/selection/selection_dialog.h"

#include <QEvent>
#include <QLineEdit>
#include <QStackedWidget>

#include <exception>

namespace qv {
namespace {

// Calls back after every resize of the watched widget.
class RedimensionamentoWatcher : public QObject {
public:
    RedimensionamentoWatcher(QObject *dono, std::function<void()> aoRedimensionar)
        : QObject(dono), m_aoRedimensionar(std::move(aoRedimensionar)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize) {
            m_aoRedimensionar();
        }
        return false;
    }

private:
    std::function<void()> m_aoRedimensionar;
};

}  // namespace

// The identification of the truck (plates, driver, carrier, client) with its
// pickers, and the four cameras.

QWidget *PesagemVeicularScreen::criarPainelIdentificacao() {
    using Cap = PesagemCampoOpcoes::Capitalizacao;
    using T = PesagemIdentificacaoTexts;
    PesagemIdentificacaoPanel::Campos campos{
        .placaCavalo = {campo(T::placaCavalo, m_campos.placaVeiculo, {.capitalizacao = Cap::maiusculas}),
                        m_campos.placaVeiculo},
        .placaCarreta = {campo(T::placaCarreta, m_campos.placaCarreta, {.capitalizacao = Cap::maiusculas}),
                         m_campos.placaCarreta},
        .motorista = {campo(T::motorista, m_campos.motorista, {.capitalizacao = Cap::palavras}), m_campos.motorista},
        .transportadora = {campo(T::transportadora, m_campos.transportadora, {.capitalizacao = Cap::palavras}),
                           m_campos.transportadora},
        .cliente = {campo(T::cliente, m_campos.cliente, {.somenteLeitura = true}), m_campos.cliente},
    };
    m_painelIdentificacao = new PesagemIdentificacaoPanel(campos, m_duasColunas);
    connect(m_painelIdentificacao, &PesagemIdentificacaoPanel::buscarMotoristaPedido, this,
            [this] { spawn(selecionarMotorista()); });
    connect(m_painelIdentificacao, &PesagemIdentificacaoPanel::cadastrarMotoristaPedido, this,
            [this] { spawn(cadastrarMotorista()); });
    connect(m_painelIdentificacao, &PesagemIdentificacaoPanel::selecionarClientePedido, this,
            [this] { spawn(selecionarCliente()); });
    // The fields follow the body's width into one column or three rows.
    if (m_corpo) {
        m_corpo->installEventFilter(new RedimensionamentoWatcher(m_painelIdentificacao, [this] {
            m_painelIdentificacao->setLargo(m_corpo->width() >= kLarguraDuasColunas);
        }));
    }
    return m_painelIdentificacao;
}

QWidget *PesagemVeicularScreen::criarPainelCameras() {
    m_painelCameras = new PesagemCamerasPanel(this);
    m_painelCameras->setMensageiro([this](const QString &texto) { showMessage(texto); });
    connect(m_painelCameras, &PesagemCamerasPanel::capturarPedido, this,
            [this](PesagemCameraOperacional camera) { spawn(registrarMidiaManual(camera)); });
    return m_painelCameras;
}

void PesagemVeicularScreen::carregarCameras() {
    if (m_painelCameras) {
        spawn(m_painelCameras->carregarDvr());
    }
}

void PesagemVeicularScreen::abrirConfiguracaoDvr() {
    if (m_painelCameras) {
        spawn(m_painelCameras->abrirCadastroDvr());
    }
}

void PesagemVeicularScreen::atualizarIdentificacao() {
    if (m_painelIdentificacao) {
        m_painelIdentificacao->setLargo(m_duasColunas);
    }
    if (m_painelCameras) {
        m_painelCameras->setCameraDestacada(cameraDestacada());
    }
}

PesagemCameraOperacional PesagemVeicularScreen::cameraDestacada() const {
    return pesagemCameraDestacada(m_state.ticket ? &*m_state.ticket : nullptr);
}

QCoro::Task<> PesagemVeicularScreen::selecionarCliente() {
    SalesLocalDataSource::ClientSummaryQuery consulta;
    consulta.limit = kPesagemClientesLimite;
    SalesLocalDataSource fonte = m_dataSource;
    QCoro::Task<QList<ContactSummary>> clientes = fonte.fetchClientSummaries(std::move(consulta));
    SelectionDialogOptions<ContactSummary> opcoes;
    opcoes.itemLabel = [](const ContactSummary &cliente) { return cliente.nome; };
    opcoes.pageSize = 50;
    auto escolhendo = showSelectionDialog<ContactSummary>(this, std::move(clientes),
                                                          PesagemIdentificacaoTexts::selecionarCliente,
                                                          std::move(opcoes));
    const std::optional<std::optional<ContactSummary>> escolhido = co_await guarded(this, std::move(escolhendo));
    if (!escolhido || !*escolhido) {
        co_return;  // the screen is gone, or nothing was picked
    }
    m_campos.cliente->setText((*escolhido)->nome);
    setClienteId(pesagemClienteId(**escolhido));
    sincronizarAposIdentificacao();
}

QCoro::Task<> PesagemVeicularScreen::selecionarMotorista() {
    const QPointer<PesagemVeicularScreen> tela(this);
    MotoristaPickerConfig config;
    config.tela = MotoristaPickerConfig::Tela::pesagemVeicular;
    config.client = m_dataSource;
    config.motoristaAtualId = [tela]() -> std::optional<qint64> {
        return tela ? tela->m_state.motoristaId : std::nullopt;
    };
    config.aoEscolher = [tela](const MotoristaItem &motorista) {
        if (tela) {
            tela->tomarMotorista(motorista);
            tela->sincronizarAposIdentificacao();
        }
    };
    config.aoEditarAtual = [tela](const MotoristaItem &motorista) {
        if (!tela) {
            return;
        }
        // The plate stays as it is.
        tela->m_campos.motorista->setText(motorista.nome);
        tela->setMotoristaId(motorista.id >= 1 ? std::optional<qint64>(motorista.id) : std::nullopt);
        tela->sincronizarAposIdentificacao();
    };
    config.aoExcluirAtual = [tela] {
        if (!tela) {
            return;
        }
        tela->m_campos.motorista->clear();
        tela->setMotoristaId(std::nullopt);
        tela->sincronizarAposIdentificacao();
    };
    auto escolhendo = qv::selecionarMotorista(this, std::move(config));
    co_await guarded(this, std::move(escolhendo));
}

QCoro::Task<> PesagemVeicularScreen::cadastrarMotorista() {
    auto cadastrando = mostrarDialogoCadastroMotorista(this, std::nullopt, m_dataSource);
    const std::optional<std::optional<MotoristaItem>> cadastrado = co_await guarded(this, std::move(cadastrando));
    if (!cadastrado || !*cadastrado) {
        co_return;
    }
    tomarMotorista(**cadastrado);
    showMessage(PesagemIdentificacaoTexts::motoristaCadastrado((*cadastrado)->nome));
    sincronizarAposIdentificacao();
}

void PesagemVeicularScreen::tomarMotorista(const MotoristaItem &motorista) {
    m_campos.motorista->setText(motorista.nome);
    setMotoristaId(motorista.id >= 1 ? std::optional<qint64>(motorista.id) : std::nullopt);
    if (const std::optional<QString> placa = pesagemPlacaCavaloDoMotorista(m_campos.placaVeiculo->text(), motorista)) {
        m_campos.placaVeiculo->setText(*placa);
    }
}

void PesagemVeicularScreen::sincronizarAposIdentificacao() {
    if (temTicket()) {
        spawn(sincronizarCabecalho());
    }
}

QCoro::Task<> PesagemVeicularScreen::registrarMidiaManual(PesagemCameraOperacional camera) {
    if (!temTicket()) {
        showMessage(PesagemCamerasTexts::abraTicket);
        co_return;
    }
    const std::optional<qint64> operador = operadorId();
    if (!operador) {
        co_return;
    }
    SalesLocalDataSource fonte = m_dataSource;
    auto registrando = fonte.registrarMidiaPesagemTicket(pesagemMidiaManual(*m_state.ticket, *operador, camera));
    bool registrada = false;
    try {
        const std::optional<bool> resposta = co_await guarded(this, std::move(registrando));
        if (!resposta) {
            co_return;
        }
        registrada = *resposta;
    } catch (const std::exception &) {
        registrada = false;
    }
    if (!registrada) {
        showMessage(PesagemCamerasTexts::falhaMidia);
        co_return;
    }
    showMessage(PesagemCamerasTexts::midiaRegistrada(camera));
    auto relendo = recarregarTicket();
    co_await guarded(this, std::move(relendo));
}

}  // namespace qv
