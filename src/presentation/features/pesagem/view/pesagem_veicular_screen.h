#pragma once

// The truck weighing screen: the scale operator's one open ticket, read from
// the service, with the live weight of the yard scale (read for 900 ms every
// 2 s under the process-wide scale lock), the ticket's header, hero weight and
// timeline, the identification fields, the four cameras and the weighing
// actions. Every change of a ticket happens on the service; each answer that
// holds a ticket replaces the one on screen whole.
//
// The members are split over files by area: this file and
// pesagem_veicular_screen.cpp hold the state, layout, ticket loading, header
// synchronisation, the scale poll and the keyboard;
// pesagem_veicular_screen_acoes.cpp the operator's actions (create, capture,
// unload, finish, cancel) with their buttons and panel;
// pesagem_veicular_screen_identificacao.cpp the identification fields, the
// client and driver picks and the cameras.
//
// Failures: a failed load shows the empty state, a failed header write says
// "Falha ao atualizar cabecalho do ticket." and keeps what was typed, a failed
// reload changes nothing; a scale that has sent no weight frame for 8 s (an
// open port alone is no reading) turns the marks orange, "Balanca offline",
// and its last weight is no longer shown as live. Every asynchronous step stops when the screen
// is gone.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pesagem/state/pesagem_veicular_state.h"
#include "services/balanca/balanca_peso_estavel.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class QKeyEvent;

namespace qv {

class ClockTimer;
class PesagemHeroPanel;
class PesagemTimelinePanel;
class PesagemCabecalhoStrip;
// Identification and cameras.
class PesagemCamerasPanel;
class PesagemIdentificacaoPanel;
struct MotoristaItem;
enum class PesagemCameraOperacional;

// The screen's own texts.
struct PesagemVeicularTexts {
    static inline const QString inicializando = QStringLiteral("Inicializando...");
    static inline const QString operadorNaoIdentificado = QStringLiteral("Operador nao identificado — faca login.");
    static inline const QString buscandoTicket = QStringLiteral("Buscando ticket aberto...");
    static inline const QString nenhumTicketAberto = QStringLiteral("Nenhum ticket aberto — crie uma nova operacao.");
    static inline const QString falhaCabecalho = QStringLiteral("Falha ao atualizar cabecalho do ticket.");
    static inline const QString vazioTitulo = QStringLiteral("Nenhum ticket aberto");
    static inline const QString vazioLinha = QStringLiteral("Cadastre placa, motorista e cliente para iniciar a operacao.");
    static inline const QString balancaOnline = QStringLiteral("Balanca online");
    static inline const QString balancaOffline = QStringLiteral("Balanca offline");
    static inline const QString configuracoes = QStringLiteral("Configuracoes");
    static inline const QString configurarBalanca = QStringLiteral("Configurar balanca");
    static inline const QString configurarDvr = QStringLiteral("Configurar DVR");
    static inline const QString rotuloTicket = QStringLiteral("Ticket");
    static inline const QString rotuloStatus = QStringLiteral("Status");
    static inline const QString rotuloPlaca = QStringLiteral("Placa");
    static inline const QString rotuloCliente = QStringLiteral("Cliente");
    static inline const QString rotuloMotorista = QStringLiteral("Motorista");
    static inline const QString rotuloPesoBalanca = QStringLiteral("Peso balanca");
    static inline const QString rotuloDataHora = QStringLiteral("Data/hora");
};

// How a field of campo() takes its text.
struct PesagemCampoOpcoes {
    enum class Capitalizacao { nenhuma, maiusculas, palavras };

    Qt::InputMethodHints teclado = Qt::ImhNone;  // the keyboard kind
    bool somenteLeitura = false;
    QString sufixo;  // shown after the text, not part of it
    Capitalizacao capitalizacao = Capitalizacao::nenhuma;
};

class PesagemVeicularScreen : public QWidget {
    Q_OBJECT
public:
    // What the screen reaches outside itself; every member left empty takes
    // the running session's: the service client, the logged-in user, the
    // active scale and the scale registration dialog.
    struct Dependencias {
        std::optional<SalesLocalDataSource> dataSource;
        std::function<std::optional<qint64>()> operadorId;
        std::function<QCoro::Task<std::optional<BalancaConfig>>()> resolverBalanca;
        std::function<QCoro::Task<std::optional<BalancaConfig>>(QWidget *context)> cadastrarBalanca;
    };

    // The body shows two columns from this width on.
    static constexpr int kLarguraDuasColunas = 1100;
    static constexpr std::chrono::milliseconds kIntervaloPoll{2000};
    static constexpr std::chrono::milliseconds kDuracaoLeitura{900};
    static constexpr std::chrono::milliseconds kLimiteOnline{8000};
    // A reading redraws only when it moves the live weight this much.
    static constexpr double kPassoRedesenhoKg = 0.02;

    explicit PesagemVeicularScreen(QWidget *parent = nullptr);
    explicit PesagemVeicularScreen(Dependencias dependencias, QWidget *parent = nullptr);
    ~PesagemVeicularScreen() override;

    const PesagemVeicularState &state() const { return m_state; }
    const std::optional<PesagemTicketOperacional> &ticket() const { return m_state.ticket; }
    bool temTicket() const { return m_state.temTicket(); }
    bool isBusy() const { return m_state.busy; }
    // Shows or hides the busy overlay; every action button follows.
    void setBusy(bool busy);
    // The operator of the logged-in session; none without one (or below 1).
    std::optional<qint64> operadorId() const;
    SalesLocalDataSource dataSource() const { return m_dataSource; }

    // The nine text fields of the form, owned by the screen for its life.
    struct Campos {
        QLineEdit *placaVeiculo = nullptr;
        QLineEdit *placaCarreta = nullptr;
        QLineEdit *motorista = nullptr;
        QLineEdit *transportadora = nullptr;
        QLineEdit *cliente = nullptr;  // read-only: the chosen client's name
        QLineEdit *classificacao = nullptr;
        QLineEdit *observacoes = nullptr;
        QLineEdit *valorKg = nullptr;
        QLineEdit *desconto = nullptr;
    };
    const Campos &campos() const { return m_campos; }

    // ----- the ticket -----

    // Loads the operator's open ticket (or shows the empty state).
    QCoro::Task<> carregarTicketAberto();
    // Makes the ticket the screen's and fills the identification from it.
    void aplicarTicket(const PesagemTicketOperacional &ticket);
    // Sends the identification as the ticket's header; true when the service
    // answered with a ticket (then applied).
    QCoro::Task<bool> sincronizarCabecalho();
    // Fetches the ticket on screen again and applies it; quiet on failure.
    QCoro::Task<> recarregarTicket();
    // Sets the picks of the identification and of the unload; the header follows.
    void setClienteId(std::optional<qint64> id);
    void setMotoristaId(std::optional<qint64> id);
    void setMaterial(std::optional<qint64> id, const QString &nome);
    void setStatusText(const QString &text);

    // A short notice at the bottom of the window while the screen shows.
    void showMessage(const QString &text);

    // The filled one-line field with its label inside (rounded border of
    // radius 10), around a field of the screen.
    QWidget *campo(const QString &rotulo, QLineEdit *field, PesagemCampoOpcoes opcoes = {});

    // ----- the live scale -----

    QCoro::Task<> carregarBalanca();
    // Reads the given scale from now on: the live weight back to 0, offline
    // until its first reading.
    void iniciarLeitorBalanca(const BalancaConfig &scale);
    // One 900 ms read under the scale lock; skipped while one is in flight.
    QCoro::Task<> pollLeituraBalanca();
    // The weight a capture may send: the stable weight of the latest poll's
    // readings; none while in motion, after a reading of 0 or less, offline
    // or without a scale.
    std::optional<double> pesoEstavelParaCaptura() const;
    // The scale's latest poll reported motion (the capture's message).
    bool balancaEmMovimento() const;
    // One reading of the scale as a poll receives it: feeds the stable-weight
    // tracker and, when above 0 and 0.02 kg away, becomes the live weight.
    void registrarLeitura(double peso, std::optional<bool> estavel);
    // After a stored weighing: its stable weight is spent, and the next
    // capture waits for the scale to read a stable weight again.
    void exigirNovaLeitura();
    // Readings received by the poll now running (or the last one).
    int leiturasNoPoll() const { return m_leiturasNoPoll; }
    QCoro::Task<> abrirCadastroBalanca();

    // ----- what the screen shows -----

    PesagemHeroPanel *heroPanel() const { return m_hero; }
    PesagemTimelinePanel *timelinePanel() const { return m_timeline; }
    // Whether the body lays its two columns side by side.
    bool duasColunas() const { return m_duasColunas; }
    // The texts of the header items, for those who check what it shows.
    QString valorCabecalho(const QString &rotulo) const;
    // "Balanca online" or "Balanca offline", as the header shows it.
    QString textoOnline() const;
    QString textoStatusBar() const;
    QWidget *corpo() const;
    QWidget *overlay() const { return m_overlay; }

    // ----- actions (pesagem_veicular_screen_acoes.cpp) -----
    // The "Criar ticket" button of the empty state.
    QWidget *criarBotaoCriarTicket();
    // The action buttons under the identification while a ticket shows.
    QWidget *criarBotoesOperacionais();
    // The unload confirmation panel; shown only while the ticket waits for it.
    QWidget *criarPainelConfirmarDescarga();
    // Brings the buttons and panel in line with the state (ticket, busy).
    void atualizarAcoes();
    // F1 and space: weighs the truck on the scale now.
    void capturarPeso();
    // Empties every field of the form and the client, driver and material picks.
    void limparFormulario();
    // ----- end of actions -----

    // ----- identification and cameras (pesagem_veicular_screen_identificacao.cpp) -----
    // The identification fields with the client and driver pickers.
    QWidget *criarPainelIdentificacao();
    // The four camera tiles.
    QWidget *criarPainelCameras();
    // Reads the DVR and starts the cameras (at the screen's start).
    void carregarCameras();
    // The header menu's "Configurar DVR".
    void abrirConfiguracaoDvr();
    // Brings the identification and the cameras in line with the state.
    void atualizarIdentificacao();
    PesagemIdentificacaoPanel *painelIdentificacao() const { return m_painelIdentificacao; }
    PesagemCamerasPanel *painelCameras() const { return m_painelCameras; }
    // The camera of the ticket's step (the entrance one without a ticket or
    // without a status): marked among the four, and the camera a weighing
    // names.
    PesagemCameraOperacional cameraDestacada() const;
    // The "Cliente" field's picker: a client picked shows its name and
    // becomes the ticket's client.
    QCoro::Task<> selecionarCliente();
    // "Buscar motorista": the drivers' picker of this screen.
    QCoro::Task<> selecionarMotorista();
    // "Cadastrar motorista": registers a driver and takes it.
    QCoro::Task<> cadastrarMotorista();
    // A camera tile's "Capturar foto": records a media entry of the ticket's
    // step for that camera (no picture travels from here).
    QCoro::Task<> registrarMidiaManual(PesagemCameraOperacional camera);
    // ----- end of identification and cameras -----

Q_SIGNALS:
    // After every change of what the screen shows (ticket, busy, loading,
    // online mark).
    void stateChanged();
    // After each live-weight change that redraws the hero.
    void pesoAoVivoChanged(double peso);
    // After each poll of the scale has ended.
    void pollTerminado();
    // F1 or space asked for a weighing (before capturarPeso runs).
    void capturaPedida();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void construirLayout();
    QWidget *construirCabecalho();
    QWidget *construirCorpo();
    void criarCampos();
    void atualizarPesoAoVivo();
    void atualizarTudo(bool ticketMudou);
    void atualizarCabecalho();
    void atualizarCorpo();
    void atualizarColunas();
    bool focoEmCampoTexto() const;
    bool atalhoTeclado(QObject *watched, const QKeyEvent *event);

    PesagemVeicularState m_state;
    Campos m_campos;
    SalesLocalDataSource m_dataSource;
    Dependencias m_dependencias;

    std::unique_ptr<ClockTimer> m_poll;
    // The readings of the latest poll only; none before the first.
    BalancaPesoEstavelTracker m_estavel;
    // What the latest finished poll left for a capture.
    std::optional<double> m_pesoEstavelPoll;
    bool m_emMovimento = false;
    // The last reading was above 0 (a reading of 0 or less blocks captures).
    bool m_ultimaLeituraPositiva = false;
    int m_leiturasNoPoll = 0;

    bool m_duasColunas = false;
    PesagemCabecalhoStrip *m_cabecalho = nullptr;
    QStackedWidget *m_corpo = nullptr;  // progress indicator or content
    QWidget *m_conteudo = nullptr;
    QHBoxLayout *m_colunasLayout = nullptr;
    QVBoxLayout *m_umaColunaLayout = nullptr;
    QScrollArea *m_scrollEsquerda = nullptr;
    QScrollArea *m_scrollDireita = nullptr;
    QScrollArea *m_scrollUnico = nullptr;
    QWidget *m_colunaEsquerda = nullptr;
    QWidget *m_colunaDireita = nullptr;
    QWidget *m_vazio = nullptr;                 // the empty state's panel
    QVBoxLayout *m_vazioSlotIdentificacao = nullptr;
    QWidget *m_comTicket = nullptr;             // hero, identification, unload, buttons
    QVBoxLayout *m_comTicketSlotIdentificacao = nullptr;
    PesagemHeroPanel *m_hero = nullptr;
    PesagemTimelinePanel *m_timeline = nullptr;
    QWidget *m_identificacao = nullptr;
    QWidget *m_confirmarDescarga = nullptr;
    QWidget *m_botoes = nullptr;
    QWidget *m_botaoCriarTicket = nullptr;
    QWidget *m_cameras = nullptr;
    QLabel *m_statusBar = nullptr;
    QWidget *m_overlay = nullptr;

    // ----- actions' members -----
    struct AcoesWidgets;
    AcoesWidgets &acoes();
    // Side by side or stacked, by the width of the column and of the window.
    void ajustarLarguraAcoes();
    // Empties the unload fields and the material; the identification too
    // unless it is to stay for the next ticket.
    void limparFormulario(bool manterIdentificacao);
    // A weighing of the ticket on screen waits for the service's answer.
    bool temCapturaPendente() const;
    QCoro::Task<> criarTicket();
    // After a creation that got no ticket back: the operator's open ticket,
    // when the service has one, is applied as the created one (true).
    QCoro::Task<bool> adotarTicketAbertoCriado(qint64 operador);
    QCoro::Task<> executarCaptura();
    // Sends the ticket's kept weighing (its weight and key) and settles it.
    QCoro::Task<> enviarCaptura(qint64 ticketId);
    // A kept weighing found when its ticket shows: read the ticket, then ask.
    QCoro::Task<> retomarCapturaPendente(qint64 ticketId);
    QCoro::Task<> concluirCaptura(qint64 ticketId, bool confirmada, bool recusada,
                                  std::optional<PesagemTicketOperacional> ticket);
    // "Tentar novamente" or "Descartar" for the ticket's kept weighing.
    QCoro::Task<> perguntarCapturaPendente(qint64 ticketId);
    QCoro::Task<> selecionarMaterial();
    QCoro::Task<> confirmarDescarga();
    QCoro::Task<> finalizarTicket();
    QCoro::Task<> cancelarOperacao();
    QCoro::Task<> novoTicket();
    // Sends one change of the ticket with the busy overlay up; the answered
    // ticket, or none (the failure text shown, or the screen gone).
    QCoro::Task<std::optional<PesagemTicketOperacional>> enviarAlteracaoDoTicket(
        QCoro::Task<std::optional<PesagemTicketOperacional>> envio, QString falha);

    std::shared_ptr<AcoesWidgets> m_acoes;
    // The ticket whose kept weighing was last looked for (0: none shown).
    qint64 m_ticketConferido = 0;
    bool m_perguntaCapturaAberta = false;
    // The last "Criar ticket" got no ticket back (refused, or its answer lost).
    bool m_criacaoSemTicket = false;
    // ----- end of actions' members -----

    // ----- identification and cameras' members -----
    // The driver in the field and as the selected one; a default plate fills
    // a blank "Placa cavalo".
    void tomarMotorista(const MotoristaItem &motorista);
    // After a pick: the ticket's header, when a ticket is open.
    void sincronizarAposIdentificacao();
    PesagemIdentificacaoPanel *m_painelIdentificacao = nullptr;
    PesagemCamerasPanel *m_painelCameras = nullptr;
    // ----- end of identification and cameras' members -----
};

}  // namespace qv
