#pragma once

#include "core_ui/widgets/tab_reset_on_activate.h"
#include "domain/entities/material_item.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_section_state.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QStackedLayout;
class QTabBar;

namespace qv {

class SalesController;

// The scale house's view of the operation window ("Balanceiro"): the current
// weighing operation of the logged-in user and three tabs, "Marcação
// Pesagens", "Entrada/Saída de carga" and "Operações finalizadas".
//
// Opening the section continues the user's open operation on the service or
// asks the service to open one; while that runs only a progress indicator
// shows. Every state change of the operation is a request to the service whose
// answer (an operation record) replaces the section's copy through
// applyOperacaoPayload. Closing the section leaves the operation open on the
// service; it is continued next time.
//
// Every asynchronous member checks after each wait that the section still
// lives, and drops its result silently when it does not. Failures show as a
// short notice (showMessage) with the service's words or a fixed text.
class BalanceiroSection : public QWidget, public TabResetOnActivateMixin {
    Q_OBJECT
public:
    // What the section shows in its tabs and asks of its operations panel.
    // A tab builder that is not set shows a plain placeholder; a panel action
    // that is not set does nothing (printing answers false).
    struct Content {
        // The marking of weighings: BalanceiroMarcacaoTab(section).
        std::function<QWidget *(BalanceiroSection &section)> marcacaoTab;
        // The load arrivals and departures; aposRegistrarCarga reloads the
        // finished operations. Unset: the "not available" page.
        std::function<QWidget *(BalanceiroSection &section, std::function<void()> aposRegistrarCarga)> cargaTab;
        // The finished and locked operations: BalanceiroOperacoesFinalizadasTab(section).
        std::function<QWidget *(BalanceiroSection &section)> operacoesTab;

        // The panel's loads, written into state().operacoesFinalizadas and
        // operacoesTrancadas. They live here, not in the tab, because the
        // section loads both lists on opening and the lock waits for the
        // locked list, also while the third tab was never built.
        std::function<QCoro::Task<>(BalanceiroSection &section)> recarregarFinalizadas;
        std::function<QCoro::Task<>(BalanceiroSection &section)> recarregarTrancadas;
        // Deletes an operation by its code as the current one, asking nothing;
        // the section is left without an operation (cancel uses it).
        std::function<QCoro::Task<>(BalanceiroSection &section, QString codigo)> excluirOperacaoAtual;
        // Prints the list of weighings of an operation record; true when it
        // went to the scale house's printer.
        std::function<QCoro::Task<bool>(BalanceiroSection &section, QJsonObject operacao, QList<MaterialItem> materiais)>
            imprimirListaPesagens;
        // Prints the finalize summary ticket; true when it went to the printer.
        std::function<QCoro::Task<bool>(QString clienteNome, QString codigo)> imprimirResumoFinalizacao;
    };

    // Texts of the section.
    static inline const QString kTabMarcacao = QStringLiteral("Marcação Pesagens");
    static inline const QString kTabCarga = QStringLiteral("Entrada/Saída de carga");
    static inline const QString kTabFinalizadas = QStringLiteral("Operações finalizadas");
    static inline const QString kMsgNaoAbriu = QStringLiteral("Nao foi possivel abrir operacao do balanceiro.");
    static inline const QString kMsgFalhaIniciar = QStringLiteral("Nao foi possivel iniciar a operacao.");
    static inline const QString kMsgFinalizeAntes =
        QStringLiteral("Finalize a operacao atual antes de iniciar uma nova.");
    static inline const QString kTituloSelecionarCliente = QStringLiteral("Selecionar cliente");
    static inline const QString kMaisSelecionados = QStringLiteral("Mais selecionados");

    static inline const QString kPermissaoTrancar = QStringLiteral("balanceiro.trancar");
    static inline const QString kMsgNenhumFuncionario = QStringLiteral("Nenhum funcionário ativo cadastrado.");
    static inline const QString kMsgSemPermissaoTrancar = QStringLiteral("Sem permissão para trancar pesagem.");
    static inline const QString kMsgTrancarSemItens = QStringLiteral("Adicione itens antes de trancar a pesagem.");
    static inline const QString kMsgNaoTrancou = QStringLiteral("Nao foi possivel trancar.");
    static inline const QString kMsgFalhaTrancar = QStringLiteral("Nao foi possivel trancar a pesagem.");
    static inline const QString kMsgNaoIniciada = QStringLiteral("Operacao nao iniciada.");
    static inline const QString kMsgJaFinalizada = QStringLiteral("Operacao ja esta finalizada.");
    static inline const QString kMsgFinalizarSemItens =
        QStringLiteral("Adicione ao menos um item antes de finalizar.");
    static inline const QString kMsgNaoFinalizou = QStringLiteral("Nao foi possivel finalizar operacao.");
    static inline const QString kMsgFalhaFinalizar = QStringLiteral("Nao foi possivel finalizar a pesagem.");
    static inline const QString kTituloCodigoFinalizado = QStringLiteral("Operacao Finalizada");
    static inline const QString kMsgListaReimpressa = QStringLiteral("Lista de pesagens reimpressa.");
    static inline const QString kMsgSemImpressora = QStringLiteral("Impressora do balanceiro nao configurada.");
    static inline const QString kMsgCodigoCopiado = QStringLiteral("Codigo copiado!");

    // The section over the operation window's controller (catalogue, clients).
    // The service client defaults to the one of the running session.
    BalanceiroSection(SalesController *controller, Content content, QWidget *parent = nullptr);
    BalanceiroSection(SalesController *controller, Content content, SalesLocalDataSource dataSource,
                      QWidget *parent = nullptr);
    ~BalanceiroSection() override;

    // ----- state -----

    const BalanceiroSectionState &state() const { return m_state; }
    // The one way to change the state: edit runs on a copy, and stateChanged
    // follows when the copy differs.
    void updateState(const std::function<void(BalanceiroSectionState &)> &edit);
    // Busy flag shortcut (item, lock, finalize, delete, reopen requests).
    void setBusy(bool busy);
    bool isBusy() const { return m_state.busy; }

    SalesController *salesController() const { return m_controller; }
    // The catalogue of the operation window.
    QList<MaterialItem> materiais() const;
    // The service client the section and its tabs use (a copy of the handle:
    // a request started with it may outlive the section).
    SalesLocalDataSource dataSource() const { return m_dataSource; }
    const Content &content() const { return m_content; }

    // ----- the current operation -----

    // Continues the user's open operation, or opens a new one (always with
    // forceNew). Nothing without a logged-in user.
    QCoro::Task<> inicializarOperacao(bool forceNew = false);
    // Replaces the current operation by a record of the service.
    void applyOperacaoPayload(const QJsonObject &record);
    // Reads the current operation again by its code; a failure changes nothing.
    QCoro::Task<> atualizarOperacaoPorCodigo();
    // Leaves a finished (or empty) operation and opens a new one; refuses
    // while the current one is open with items.
    QCoro::Task<> iniciarNovaOperacao();
    void limparCamposItemAtual();
    void limparFormularioAtual();
    // The section forgets its operation (after a lock, a cancel, a delete of
    // the current code): form, items and code cleared.
    void esquecerOperacaoAtual();

    // ----- the client of the operation -----

    // The "Cliente" button: the pick-one dialog, then the choice stored.
    QCoro::Task<> selecionarClienteBalanceiro();
    // Stores the client on the service; of several changes in flight only the
    // latest one's answer is applied.
    QCoro::Task<> persistirClienteBalanceiro(bool limpar = false);
    // The clearing button next to it.
    void limparClienteBalanceiro();
    QString nomeClienteAtual() const { return nomeClienteAtualBalanceiro(m_state); }
    QString clienteNomeParaApi() const { return clienteNomeParaApiBalanceiro(m_state); }

    // ----- the panel's lists (see Content) -----

    QCoro::Task<> recarregarOperacoesFinalizadas();
    QCoro::Task<> recarregarOperacoesTrancadas();
    // Deletes the operation by its code as the current one (no question).
    QCoro::Task<> excluirOperacaoAtual(QString codigo);
    QCoro::Task<bool> imprimirListaPesagensOperacao(QJsonObject operacao, QList<MaterialItem> materiais);

    // ----- lock, finalize, cancel -----

    // The choice of an active employee under title; none when there is no
    // active employee (after the notice) or nothing was chosen.
    QCoro::Task<std::optional<QJsonObject>> escolherFuncionarioCadastrado(QString titulo);
    static qint64 codigoFuncionario(const QJsonObject &funcionario) { return codigoFuncionarioBalanceiro(funcionario); }
    // Whether the user may lock ("balanceiro.trancar" or full access): the
    // marking tab offers "Trancar pesagem" only then.
    bool podeTrancarPesagem() const;
    QCoro::Task<> solicitarTrancarPesagem();
    QCoro::Task<> solicitarFinalizarPesagem();
    QCoro::Task<bool> confirmarFinalizarPesagemBalanceiro(QString nomeFuncionario);
    QCoro::Task<> finalizarPesagem(qint64 codigoFuncionario);
    QCoro::Task<> mostrarDialogoCodigoFinalizado(QString clienteNome, QString codigo, QList<MaterialItem> materiais,
                                                 QJsonObject operacao);
    QCoro::Task<bool> imprimirResumoFinalizacaoBalanceiro(QString codigo, QString clienteNome);
    QCoro::Task<> cancelarOperacaoAtual();

    // ----- frame -----

    // A short notice at the foot of the window.
    void showMessage(const QString &text);
    QTabBar *tabBar() const { return m_tabs; }
    TabIndexedStackBody *body() const { return m_body; }
    // The page of a tab once built, else null.
    QWidget *tabPage(int index) const;

Q_SIGNALS:
    // The state changed (updateState); the tabs draw again.
    void stateChanged();
    // The operation window's catalogue changed.
    void materiaisChanged();
    // The marking tab gives its material field the focus (after a new
    // operation was started).
    void focoMaterialSolicitado();

protected:
    void rebuildTabs() override;

private:
    void build();
    void buildBody();
    void syncFrame();
    void onTabChanged(int index);
    QWidget *buildMarcacaoPage();
    QWidget *buildCargaPage();
    QWidget *buildOperacoesPage();
    // After a finalize or a lock left without an answer: the operation as the
    // service has it now (none when unread), and whether it is locked.
    QCoro::Task<std::optional<QJsonObject>> releituraSemResposta(QString codigo);
    QCoro::Task<bool> trancadaNoServico(QString codigo);

    SalesController *m_controller = nullptr;
    Content m_content;
    SalesLocalDataSource m_dataSource;
    BalanceiroSectionState m_state;

    QTabBar *m_tabs = nullptr;
    QStackedLayout *m_frame = nullptr;
    QWidget *m_progressPage = nullptr;
    QWidget *m_tabsPage = nullptr;
    QPointer<TabIndexedStackBody> m_body;
    int m_tabChangeSerial = 0;
    int m_clienteSerial = 0;
};

}  // namespace qv
