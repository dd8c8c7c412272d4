#pragma once

// "Entrada/Saída de carga", the second tab of the scale operator's section:
// the operator records a load arriving at the yard or leaving it (direction,
// truck, driver, client, material lines with their packaging, photos). Every
// header choice and every added line is written at once to a draft on the
// service tied to this computer, so a closed or crashed program finds its load
// again; "Registrar" turns the draft into finished load records.
//
// The draft itself (state, device identity, creation, header writes, restore,
// discard) lives in CargaRascunhoController, a child of the tab: once the tab
// closes, the answers still arriving are dropped. The tab's members are split
// over three files: this one's .cpp (frame, layout, client, truck and driver
// picks, the row of actions, discarding), entrada_saida_carga_tab_linhas.cpp
// (the left and right panels with the material lines) and
// entrada_saida_carga_tab_registro.cpp (registering the load).
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/balanceiro/controller/carga_rascunho_controller.h"
#include "presentation/features/sales/balanceiro/state/entrada_saida_carga_state.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace qv {

class BalanceiroSection;
struct CargaFotosHost;

struct EntradaSaidaCargaTexts {
    static inline const QString tentarDeNovo = QStringLiteral("Tentar de novo");
    static inline const QString adicionar = QStringLiteral("Adicionar");
    static inline const QString cancelar = QStringLiteral("Cancelar");
    static inline const QString registrar = QStringLiteral("Registrar");
    static inline const QString selecionarCliente = QStringLiteral("Selecionar cliente");
    static inline const QString cancelarTitulo = QStringLiteral("Cancelar operação");
    static inline const QString voltar = QStringLiteral("Voltar");
    static QString cancelarComCodigo(const QString &codigo) {
        return QStringLiteral("Cancela o rascunho ") + codigo + QStringLiteral(". O número não será reutilizado.");
    }
    static inline const QString cancelarSemCodigo =
        QStringLiteral("Remove o rascunho gravado (materiais e fotos ainda não registrados).");
};

class EntradaSaidaCargaTab : public QWidget {
    Q_OBJECT
public:
    // Width from which the two panels stand side by side.
    static constexpr int kLarguraDuasColunas = 900;

    // The tab of the section; aposRegistrar reloads the section's finished
    // operations after each registration. Unset members of deps take the
    // section's service client and the running application's.
    EntradaSaidaCargaTab(BalanceiroSection &section, std::function<void()> aposRegistrar,
                         QWidget *parent = nullptr);
    EntradaSaidaCargaTab(BalanceiroSection &section, std::function<void()> aposRegistrar,
                         CargaRascunhoController::Dependencias deps, QWidget *parent = nullptr);
    ~EntradaSaidaCargaTab() override;

    // ----- state -----

    const EntradaSaidaCargaState &state() const { return m_rascunho->state(); }
    void updateState(const std::function<void(EntradaSaidaCargaState &)> &edit) { m_rascunho->updateState(edit); }
    CargaRascunhoController &rascunho() const { return *m_rascunho; }
    BalanceiroSection *section() const;
    SalesLocalDataSource dataSource() const { return m_rascunho->client(); }
    // A short notice in the window's message bar.
    void mensagem(const QString &text);
    // Called after every registration.
    void aposRegistrar() const;

    // ----- the draft (see CargaRascunhoController) -----

    QCoro::Task<CargaDispositivo> identidadeDispositivo() { return m_rascunho->identidadeDispositivo(); }
    QJsonObject payloadDispositivo(const QJsonObject &body) const { return m_rascunho->payloadDispositivo(body); }
    QCoro::Task<std::optional<QString>> garantirGrupoRascunho() { return m_rascunho->garantirGrupoRascunho(); }
    // Starts a header write without waiting for it.
    void persistirCabecalhoRascunho();
    QCoro::Task<QList<QJsonObject>> releGrupoRascunho() { return m_rascunho->releGrupoRascunho(); }
    QCoro::Task<> carregarImagensOperacao(QString grupoId) { return m_rascunho->carregarImagensOperacao(grupoId); }
    void limparAposRegistro() { m_rascunho->limparAposRegistro(); }
    std::optional<QString> clienteNomePayload() const { return cargaClienteNomePayload(state()); }
    bool temCliente() const { return cargaTemCliente(state()); }
    std::optional<QString> codigoOperacao() const { return cargaCodigoOperacao(state()); }
    // What the line photo operations need of the tab.
    CargaFotosHost fotosHost();

    // ----- header choices -----

    // The direction ("ENTRADA" or "SAIDA"); the header is written.
    void setSentido(const QString &sentido);
    QCoro::Task<> selecionarCliente();
    void limparCliente();
    QCoro::Task<> selecionarCaminhao();
    void limparCaminhao();
    QCoro::Task<> selecionarMotorista();
    void limparMotorista();
    // "Cancelar": asks, then discards the draft and clears the tab.
    QCoro::Task<> cancelarRascunho();

    // Loads (again): packaging, materials and the draft.
    QCoro::Task<> carregar();

    // ----- the row of actions: "Adicionar", "Cancelar", "Registrar" -----

    QWidget *criarAcoesCarga();
    QPushButton *botaoAdicionar() const { return m_adicionar; }
    QPushButton *botaoCancelar() const { return m_cancelar; }

    // ----- lines (entrada_saida_carga_tab_linhas.cpp) -----

    // The left panel: direction, notice, party chips, criarAcoesCarga(), the
    // material entry. preencherAltura in the two-column layout.
    QWidget *criarPainelEsquerdo(bool preencherAltura);
    // The right panel: the summary box and the line list.
    QWidget *criarPainelDireito();
    // "Adicionar" and Enter in "Quantidade".
    QCoro::Task<> adicionarItem();

    // ----- registration (entrada_saida_carga_tab_registro.cpp) -----

    // The "Registrar" button of the row of actions.
    QWidget *criarBotaoRegistrar();
    QCoro::Task<> finalizar();

    // The page the tab shows now: progress, error or the panels.
    QWidget *paginaAtual() const;
    QLabel *erroLabel() const { return m_erroTexto; }
    QWidget *painelEsquerdo() const { return m_painelEsquerdo; }
    QWidget *painelDireito() const { return m_painelDireito; }
    bool duasColunas() const { return m_duasColunas; }

Q_SIGNALS:
    // The state changed; the panels draw again.
    void estadoAlterado();
    // A load (carregar) ended, ready or failed (tests wait for it).
    void carregamentoConcluido();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void render();
    void montarPaineis();

    QPointer<BalanceiroSection> m_section;
    std::function<void()> m_aposRegistrar;
    CargaRascunhoController *m_rascunho = nullptr;

    QStackedLayout *m_paginas = nullptr;
    QWidget *m_carregandoPagina = nullptr;
    QWidget *m_erroPagina = nullptr;
    QLabel *m_erroTexto = nullptr;
    QWidget *m_conteudoPagina = nullptr;
    QVBoxLayout *m_conteudoLayout = nullptr;
    QWidget *m_conteudo = nullptr;
    QPointer<QWidget> m_painelEsquerdo;
    QPointer<QWidget> m_painelDireito;
    QPointer<QPushButton> m_adicionar;
    QPointer<QPushButton> m_cancelar;
    bool m_duasColunas = true;
    bool m_paineisMontados = false;
};

// The section's "Entrada/Saída de carga" tab (BalanceiroSection::Content::cargaTab).
QWidget *criarEntradaSaidaCargaTab(BalanceiroSection &section, std::function<void()> aposRegistrar);

}  // namespace qv
