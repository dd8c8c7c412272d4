#pragma once

// HR's "Controle de Ponto": the period's punches of everybody or of one
// employee, the yard's time clocks (their status, and importing from each),
// the chosen employee's hours, and the corrections of punches. The state and
// its loads live in ControlePontoController; this page shows it and runs the
// dialogs. The layout follows the window's width: wide from 960 px, narrow
// below 900 (the actions in a floating menu, the list in a sheet), middle in
// between.
#include "domain/entities/ponto_categoria_invalidacao.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/ponto_duplicata_sugestao.h"
#include "presentation/features/employees/state/ponto_registro_linha.h"
#include "presentation/features/employees/widgets/controle_ponto_registros_sheet.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

class ControlePontoController;
class PontoRegistrosListView;
class PontoResumoHorasPanel;
class QuarvProgressRing;
struct ControlePontoDerivados;
struct PontoCorrecaoContexto;
struct PontoRegistroLinhaContexto;

struct ControlePontoTabTexts {
    static inline const QString kTitulo = QStringLiteral("Controle de Ponto");
    static inline const QString kRelatorioTooltip = QStringLiteral("Relatorio PDF do periodo");
    static inline const QString kAtualizarStatus = QStringLiteral("Atualizar status");
    static inline const QString kDispositivos = QStringLiteral("Dispositivos");
    static inline const QString kPontoManual = QStringLiteral("Ponto manual");
    static inline const QString kColaborador = QStringLiteral("Colaborador");
    static inline const QString kEscala = QStringLiteral("Escala");
    static inline const QString kEmpresaRep = QStringLiteral("Empresa REP");
    static inline const QString kHorarioEmpresa = QStringLiteral("Horario empresa");
    static inline const QString kCadastrarDispositivo = QStringLiteral("Cadastrar dispositivo");
    static inline const QString kEscolherDatas = QStringLiteral("Escolher datas");
    static inline const QString kTodos = QStringLiteral("Todos");
    static inline const QString kTodosColaboradores = QStringLiteral("Todos os colaboradores");
    static inline const QString kSemColaborador = QStringLiteral("Nenhum colaborador com registro ou cadastro.");
    static inline const QString kAvisoImpar =
        QStringLiteral("Atencao: numero impar de batidas no periodo (ultima saida pendente).");
    static inline const QString kRegistrosSufixo = QStringLiteral(" registro(s)");
    static inline const QString kRegistrosPrefixo = QStringLiteral("Registros (");
    static inline const QString kVerRegistrosPrefixo = QStringLiteral("Ver registros (");
    static inline const QString kRelatorioPdf = QStringLiteral("Relatorio PDF");
    static inline const QString kDispositivo = QStringLiteral("Dispositivo");
    static inline const QString kAcoes = QStringLiteral("Acoes");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kCadastreDispositivo = QStringLiteral("Cadastre um dispositivo de ponto antes.");
    static inline const QString kPontoManualRegistrado = QStringLiteral("Ponto manual registrado com sucesso.");
    static inline const QString kDispositivosIndisponivel =
        QStringLiteral("A configuracao de dispositivos de ponto nao esta disponivel nesta tela.");
};

struct ControlePontoTabArgs {
    // The time clocks' settings page ("Dispositivos"), opened over the
    // screen; the tab loads everything again once it closes. Unset: the tab
    // says it is not available here.
    std::function<QWidget *()> dispositivosPage;
};

class ControlePontoTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLarguraAmpla = 960;
    static constexpr int kLarguraMobile = 900;
    static constexpr int kLarguraCompacta = 520;
    enum class Layout { ampla, media, mobile };

    explicit ControlePontoTab(ControlePontoTabArgs args = {}, SalesLocalDataSource client = SalesLocalDataSource(),
                              QWidget *parent = nullptr);
    ~ControlePontoTab() override;

    ControlePontoController *controller() const { return m_controller; }
    Layout layoutAtual() const { return m_layout; }
    // The parts as shown (tests).
    PontoRegistrosListView *listaRegistros() const { return m_lista; }
    PontoResumoHorasPanel *resumo() const { return m_resumo; }
    MobileFanFabMenu *fabMenu() const { return m_fab; }
    QLabel *avisoImpar() const { return m_avisoImpar; }
    QLabel *avisoPeriodoCortado() const { return m_avisoCortado; }
    QLabel *contagem() const { return m_contagem; }
    QPushButton *verRegistros() const { return m_verRegistros; }
    QWidget *barraBotoes() const { return m_barra; }
    ControlePontoRegistrosSheet *registrosSheet() const { return m_sheet; }

    // Runs each time the tab is chosen in the HR screen.
    QCoro::Task<> atualizarAoEntrar();

    // The actions, as the controls run them.
    QCoro::Task<> abrirConfiguracoes();
    QCoro::Task<> configurarJornada();
    QCoro::Task<> cadastrarEmpresa();
    QCoro::Task<> cadastrarColaborador();
    QCoro::Task<> incluirPontoManual();
    QCoro::Task<> abrirEscala();
    QCoro::Task<> imprimirRelatorio();
    QCoro::Task<> abrirRegistrosSheet();
    QCoro::Task<> acionarRegistro(PontoRegistroAcao acao, qint64 id, QString textoBatida,
                                  PontoCategoriaInvalidacao inicial);
    QCoro::Task<> invalidarDuplicata(PontoDuplicataSugestao sugestao, bool confirmarAntes);

    // The floating menu's actions of the narrow layout, in their order.
    QList<MobileFanFabAction> mobileFabActions();

Q_SIGNALS:
    // After every render (tests wait on it).
    void renderizado();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool naTela() const;
    void buildConteudo();
    QHBoxLayout *buildCabecalho(QWidget *conteudo);
    void buildPeriodo(QWidget *conteudo, QVBoxLayout *coluna);
    void buildSeletorMobile(QWidget *conteudo, QVBoxLayout *coluna);
    void render();
    void renderBarra();
    void renderPainelRh();
    void renderBanner(const ControlePontoDerivados &derivados);
    // The duplicate banner over these suggestions, its actions run by the tab.
    QWidget *novoBannerDuplicatas(const QList<PontoDuplicataSugestao> &sugestoes, QWidget *parent);
    void renderFab();
    void posicionarFab();
    void ajustarLarguraResumo();
    int larguraJanela() const;
    Layout layoutPelaLargura() const;
    PontoCorrecaoContexto contextoCorrecao() const;
    PontoRegistroLinhaContexto contextoLinhas(const ControlePontoDerivados &derivados) const;
    QCoro::Task<> aplicarCorrecao(QCoro::Task<bool> correcao);

    ControlePontoTabArgs m_args;
    SalesLocalDataSource m_client;
    ControlePontoController *m_controller = nullptr;
    Layout m_layout = Layout::ampla;

    QStackedWidget *m_pilha = nullptr;
    QToolButton *m_relatorio = nullptr;
    QToolButton *m_status = nullptr;
    QuarvProgressRing *m_statusRing = nullptr;
    QPushButton *m_dispositivos = nullptr;
    QWidget *m_periodo = nullptr;
    QList<QPushButton *> m_presets;
    QPushButton *m_datas = nullptr;
    QComboBox *m_seletorMobile = nullptr;
    QLabel *m_seletorMobileVazio = nullptr;
    QWidget *m_seletorMobileBox = nullptr;
    QScrollArea *m_barraScroll = nullptr;
    QWidget *m_barra = nullptr;
    QHBoxLayout *m_barraLayout = nullptr;
    QLabel *m_jornada = nullptr;
    QLabel *m_avisoImpar = nullptr;
    QLabel *m_avisoCortado = nullptr;
    QScrollArea *m_resumoScroll = nullptr;
    PontoResumoHorasPanel *m_resumo = nullptr;
    QFrame *m_divisor = nullptr;
    QLabel *m_registrosTitulo = nullptr;
    QLabel *m_contagem = nullptr;
    QVBoxLayout *m_painelRhBox = nullptr;
    QVBoxLayout *m_bannerBox = nullptr;
    PontoRegistrosListView *m_lista = nullptr;
    QPushButton *m_verRegistros = nullptr;
    QWidget *m_espacoFab = nullptr;
    QPointer<MobileFanFabMenu> m_fab;
    QPointer<ControlePontoRegistrosSheet> m_sheet;
};

}  // namespace qv
