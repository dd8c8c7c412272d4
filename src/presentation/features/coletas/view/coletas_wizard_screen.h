#pragma once

// The collection wizard ("/coletas/nova"): a driver records one collection in
// five steps (truck, checklist, client, materials, photos and finish). The
// client step creates the collection on the service, or, when that fails,
// queues its draft on this computer and carries on in local mode with the
// code "OFFLINE"; a local collection's finish queues the whole record. Both
// entries of one run carry the run's key, made when it first queues, and the
// tenant, so that they are sent as one collection; the key is reserved with
// the sender while the run is open. Every
// call runs with the screen busy and the screen checks it is still open after
// each wait. It closes with true after a finish or a cancellation and with no
// result from the first step; with nothing to pop it goes to "/coletas".
#include "presentation/features/coletas/state/coletas_wizard_rules.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;

namespace qv {

class AppScope;
class ColetasFilaEnvio;
class ColetasRemoteDataSource;
class ColetasStepCaminhao;
class ColetasStepChecklist;
class ColetasStepCliente;
class ColetasStepFotos;
class ColetasStepMateriais;
class ScreenTitleBar;

class ColetasWizardScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSnackDuracao{4000};
    static constexpr int kFlashMs = 1400;

    explicit ColetasWizardScreen(AppScope &scope, QWidget *parent = nullptr);
    ~ColetasWizardScreen() override;

    // ---- what the steps show (tests read it) ----
    int passo() const { return m_step; }
    bool carregando() const { return m_loading; }
    bool salvando() const { return m_salvando; }
    std::optional<qint64> coletaId() const { return m_coletaId; }
    // The key under which this run's entries wait on this computer.
    const std::optional<QString> &chaveFila() const { return m_chaveFila; }
    std::optional<QString> codigoOperacao() const { return m_codigoOperacao; }
    const QString &clienteNome() const { return m_clienteNome; }
    const QList<ColetasItemLinha> &itens() const { return m_itens; }
    const QStringList &fotos() const { return m_fotos; }
    std::optional<int> editIndex() const { return m_editIndex; }
    // Whether the wizard closed, and with what.
    bool fechada() const { return m_fechada; }
    std::optional<bool> resultado() const { return m_resultado; }

    ScreenTitleBar *titleBar() const { return m_titleBar; }
    ColetasStepCaminhao *stepCaminhao() const { return m_stepCaminhao; }
    ColetasStepChecklist *stepChecklist() const { return m_stepChecklist; }
    ColetasStepCliente *stepCliente() const { return m_stepCliente; }
    ColetasStepMateriais *stepMateriais() const { return m_stepMateriais; }
    ColetasStepFotos *stepFotos() const { return m_stepFotos; }
    QToolButton *trocarClienteButton() const { return m_trocarClienteBtn; }
    QToolButton *cancelarColetaButton() const { return m_cancelarColetaBtn; }

    // ---- the actions (the controls run them) ----
    void voltar();
    QCoro::Task<> trocarCliente();
    QCoro::Task<> cancelarColeta();
    QCoro::Task<> avancarChecklist();
    QCoro::Task<> criarComCliente();
    QCoro::Task<> confirmarItemForm();
    QCoro::Task<> removerItem(int indice);
    void carregarEdicao(int indice);
    QCoro::Task<> openItensSheet();
    QCoro::Task<> pickFoto(bool camera);
    QCoro::Task<> finalizarCampo();
    void irPara(int passo);

Q_SIGNALS:
    // The wizard closed: true after a finish or a cancellation, invalid from
    // the first step.
    void fechou(const QVariant &resultado);

private:
    QCoro::Task<> loadBase();
    QCoro::Task<ColetasPosicao> loc();
    void selecionarVeiculo(const QJsonObject &veiculo);
    void limparFormItem();
    void playItemFlash(const ColetasItemLinha &linha, bool isEdit);
    void fechar(std::optional<bool> resultado);
    // Queues one of this run's entries under its key (made on the first
    // call) with the tenant logged in. Throws what the queue throws.
    void enfileirar(const OrderedJsonFields &payload);
    void liberarChave();
    void mensagem(const QString &texto);
    void setSalvando(bool salvando);
    void render();

    AppScope &m_scope;
    std::shared_ptr<ColetasRemoteDataSource> m_api;
    int m_step = kColetasPassoCaminhao;
    QList<QJsonObject> m_veiculos;
    ColetasCatalogo m_materiais;
    bool m_loading = true;
    std::optional<QString> m_erro;
    std::optional<qint64> m_veiculoId;
    std::optional<QString> m_placa;
    std::optional<QString> m_veiculoRotulo;
    QMap<QString, bool> m_checks;
    std::optional<qint64> m_coletaId;
    std::optional<QString> m_chaveFila;
    std::shared_ptr<ColetasFilaEnvio> m_fila;
    std::optional<QString> m_codigoOperacao;
    QString m_clienteNome;
    QList<ColetasItemLinha> m_itens;
    QStringList m_fotos;
    // The photos the service registered already: a finish after a failed
    // status change sends only the others.
    QStringList m_fotosRegistradas;
    bool m_salvando = false;
    std::optional<int> m_editIndex;
    std::optional<ColetasItemLinha> m_flashLinha;
    bool m_flashIsEdit = false;
    bool m_fechada = false;
    std::optional<bool> m_resultado;

    ScreenTitleBar *m_titleBar = nullptr;
    QToolButton *m_trocarClienteBtn = nullptr;
    QToolButton *m_cancelarColetaBtn = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_loadingPage = nullptr;
    ColetasStepCaminhao *m_stepCaminhao = nullptr;
    ColetasStepChecklist *m_stepChecklist = nullptr;
    ColetasStepCliente *m_stepCliente = nullptr;
    ColetasStepMateriais *m_stepMateriais = nullptr;
    ColetasStepFotos *m_stepFotos = nullptr;
    QVariantAnimation *m_flashCtrl = nullptr;
};

}  // namespace qv
