#pragma once

// "Marcação Pesagens", the first tab of the scale operator's section: the
// operator names the material, types the weight and adds the item, which is
// stored on the service at once (there is no local draft); the same form
// corrects a stored item, and each row of the list is corrected, deleted or
// shows its pictures. Every stored or corrected item prints a ticket on the
// scale house's printer, without being waited for.
//
// A new item first gets its two camera pictures (when the scale operator's
// DVR setting is on); a capture cancelled stores nothing. The pictures go up
// right after the item is stored. When they do not, the item still stands:
// the form is cleared as after a full success and the two files wait in the
// picture queue (BalanceiroFotosPendentes), sent again when the section opens
// and from the row's "Reenviar fotos", also after a restart.
//
// An add left without an answer (a lost connection, a time-out) keeps its
// pictures and its Idempotency-Key and reloads the operation, so an item the
// service stored shows; adding the same weighing again retries under the same
// key with the same pictures, and the service stores it once. When the reload
// already shows a new item of that material and weight, the add counts as
// stored: its pictures go up (or to the queue) under that item's id.
//
// An add under way is also written down (BalanceiroAddsEmCurso) until its
// ticket is out, so when the application ends before the answer, the next
// opening of the operation finds the item the service stored, queues its
// pictures and offers its ticket.
#include "presentation/features/pesagem/widgets/balanceiro_dvr_perfil_captura_picker.h"
#include "presentation/features/sales/balanceiro/controller/balanceiro_add_em_curso.h"
#include "presentation/features/sales/balanceiro/controller/balanceiro_fotos_pendentes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QShowEvent;
class QVBoxLayout;

namespace qv {

class BalanceiroSection;
class LinesTable;
class MaterialLiveSearch;
class MaterialLiveTypeahead;
class OperationRowButton;
class SummaryInfoPanel;

class BalanceiroMarcacaoTab : public QWidget {
    Q_OBJECT
public:
    // What the tab uses of the devices; tests give their own.
    struct Dependencias {
        // The two camera pictures of a new item; none stores nothing.
        std::function<QCoro::Task<std::optional<BalanceiroDvrPerfilCapturaResult>>(QWidget *context)> capturarFotos;
        // The item ticket; unset prints nothing.
        std::function<QCoro::Task<bool>(bool correcao, QDateTime hora, QString materialNome, int numero,
                                        double pesoKg)>
            imprimirItem;
        // The folder of the picture queue; empty: the application data's.
        QString pastaFotosPendentes;
        // Opens the cameras' settings (the DVR profiles) over the window; unset:
        // the notice without cameras offers no way there.
        std::function<void(QWidget *context)> abrirConfiguracaoCameras;
        // Whether the user may open the settings; unset: may. Without it the
        // notice is shown alone.
        std::function<bool()> configuracoesPermitidas;
    };
    static Dependencias dependenciasPadrao();

    // Texts of the tab.
    static inline const QString kMsgSemOperacao = QStringLiteral("Operacao ainda nao foi iniciada.");
    static inline const QString kMsgFinalizada = QStringLiteral("Operacao finalizada. Inicie uma nova.");
    static inline const QString kMsgSelecioneMaterial = QStringLiteral("Selecione um material.");
    static inline const QString kMsgPesoInvalido = QStringLiteral("Informe um peso valido.");
    static inline const QString kMsgFalhaInserir = QStringLiteral("Falha ao inserir item no balanceiro.");
    static inline const QString kMsgSemId = QStringLiteral("Item criado sem identificador valido.");
    static inline const QString kMsgNaoAdicionou = QStringLiteral("Nao foi possivel adicionar o item.");
    static inline const QString kMsgFalhaAtualizar = QStringLiteral("Falha ao atualizar item no balanceiro.");
    static inline const QString kMsgNaoAtualizou = QStringLiteral("Nao foi possivel atualizar o item.");
    static inline const QString kMsgFalhaExcluir = QStringLiteral("Falha ao excluir item.");
    static inline const QString kMsgNaoExcluiu = QStringLiteral("Nao foi possivel excluir o item.");
    static inline const QString kMsgSalvoComFotos = QStringLiteral("Item salvo e fotos enviadas ao VPS.");
    static inline const QString kMsgSalvoSemEnvio =
        QStringLiteral("Item salvo, mas as fotos nao foram enviadas. Use Reenviar fotos no item.");
    static inline const QString kMsgSalvo = QStringLiteral("Item salvo no balanceiro.");
    static inline const QString kMsgAtualizado = QStringLiteral("Item atualizado com sucesso.");
    static inline const QString kMsgExcluido = QStringLiteral("Item excluído do balanceiro.");
    static inline const QString kMsgFotosReenviadas = QStringLiteral("Fotos do item enviadas.");
    static inline const QString kFalhaFotos = QStringLiteral("Uma ou mais fotos nao foram enviadas.");
    static inline const QString kSemItens = QStringLiteral("Nenhum item de pesagem cadastrado.");
    static inline const QString kChipEditando = QStringLiteral("Editando item");
    static inline const QString kTrancar = QStringLiteral("Trancar pesagem");
    static inline const QString kReenviarFotos = QStringLiteral("Reenviar fotos");
    // Beside the form while pictures are asked for and no camera profile exists.
    static inline const QString kAvisoSemPerfilDvr =
        QStringLiteral("Nenhum perfil DVR cadastrado. Configure em Configurações.");
    static inline const QString kAbrirConfiguracoes = QStringLiteral("Abrir configurações");
    static inline const QString kTituloTicketNaoImpresso = QStringLiteral("Ticket não impresso");
    // %1 the item's number, %2 its material, %3 its weight.
    static inline const QString kMsgTicketNaoImpresso =
        QStringLiteral("A pesagem %1 (%2, %3) foi salva, mas o ticket não foi impresso.\nDeseja imprimir agora?");
    static inline const QString kImprimirTicket = QStringLiteral("Imprimir ticket");
    static inline const QString kAgoraNao = QStringLiteral("Agora não");

    explicit BalanceiroMarcacaoTab(BalanceiroSection &section, QWidget *parent = nullptr);
    BalanceiroMarcacaoTab(BalanceiroSection &section, Dependencias dependencias, QWidget *parent = nullptr);
    ~BalanceiroMarcacaoTab() override;

    // ----- actions -----

    // "Adicionar" and Enter in "Quantidade": adds a new item or stores the correction.
    QCoro::Task<> adicionarItemEmTempoReal();
    // The checks before an item is stored; false after showing why.
    QCoro::Task<bool> validarFormularioAdicionarItem();
    // The material the typed text means (the live search at once), or none.
    QCoro::Task<std::optional<MaterialItem>> resolveMaterialInputBalanceiro(QString text);
    void aplicarMaterialBalanceiro(const MaterialItem &material);
    QCoro::Task<> confirmarMaterialBalanceiroNoCampo();
    void carregarItemParaEdicao(const QJsonObject &item);
    QCoro::Task<> excluirItemBalanceiro(qint64 itemId);
    QCoro::Task<> mostrarImagensItem(QJsonObject item);
    // Sends the queued pictures of one item of the current operation again.
    QCoro::Task<> reenviarFotosItem(qint64 itemId);
    // Sends every queued picture of the signed-in tenant (when the section opens).
    QCoro::Task<> reenviarFotosPendentes();

    // ----- what the tab shows -----

    MaterialLiveTypeahead *materialField() const { return m_material; }
    QLineEdit *quantidadeField() const { return m_quantidade; }
    LinesTable *linesTable() const { return m_lines; }
    SummaryInfoPanel *summary() const { return m_summary; }
    QWidget *formCard() const { return m_card; }
    bool formEnabled() const;
    // The notice of the missing camera profile (shown while it applies).
    QWidget *avisoCameras() const { return m_avisoCameras; }
    const BalanceiroFotosPendentes &filaFotos() const { return m_fila; }

Q_SIGNALS:
    // An add, correction, deletion or picture resend ended (tests wait for it).
    void acaoConcluida();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct AddPendente {
        QString codigo;
        qint64 materialId = 0;
        double peso = 0;
        QString idempotencyKey;
        qint64 maiorIdAntes = 0;
        QString fotoPainel;
        QString fotoPlataforma;
    };
    enum class EnvioFotos { semFotos, enviadas, naoEnviadas };

    void build();
    QWidget *buildForm();
    QWidget *buildResumo();
    void render();
    void renderButtons();
    void syncFieldsFromState();
    void agendarFoco(QWidget *field);
    void mensagem(const QString &text);
    QString tenant() const;
    void onStateChanged();
    // Shows the notice while the use-DVR setting is on and no profile exists.
    QCoro::Task<> atualizarAvisoCameras();

    QCoro::Task<> adicionarNovoItem(MaterialItem material, double peso, QString codigo);
    QCoro::Task<> corrigirItem(qint64 itemId, MaterialItem material, double peso, QString codigo);
    QCoro::Task<EnvioFotos> enviarFotosDoItem(QString codigo, qint64 itemId, QString painel, QString plataforma);
    QCoro::Task<bool> enviarEntradaDaFila(BalanceiroFotosPendentesEntrada entrada);
    void imprimirCupomItem(int numero, QString materialNome, double peso, bool correcao);
    void descartarPendente();
    BalanceiroAddsEmCurso addsEmCurso() const;
    // The end of an add the service stored under that id (answered, or found by the reload).
    QCoro::Task<> concluirAddGuardado(QString codigo, qint64 itemId, AddPendente pendente, bool comFotos,
                                      QString ticketNome, double peso);
    // An add of the current operation kept from an earlier run: its stored
    // item gets its pictures queued and its ticket offered.
    QCoro::Task<> conferirAddEmCurso();

    QPointer<BalanceiroSection> m_section;
    Dependencias m_deps;
    BalanceiroFotosPendentes m_fila;
    MaterialLiveSearch *m_liveSearch = nullptr;
    std::optional<AddPendente> m_pendente;
    // Items of the current operation with pictures in the queue.
    QSet<qint64> m_itensComFotosNaFila;
    QString m_codigoVisto;
    int m_geracaoVista = 0;
    bool m_enviandoFila = false;
    bool m_conferindoAdd = false;

    QWidget *m_card = nullptr;
    QVBoxLayout *m_botoesHost = nullptr;
    QWidget *m_botoes = nullptr;
    QString m_botoesChave;
    OperationRowButton *m_trancar = nullptr;
    QWidget *m_chip = nullptr;
    QWidget *m_avisoCameras = nullptr;
    QWidget *m_abrirConfiguracoes = nullptr;
    MaterialLiveTypeahead *m_material = nullptr;
    QLineEdit *m_quantidade = nullptr;
    SummaryInfoPanel *m_summary = nullptr;
    LinesTable *m_lines = nullptr;
};

}  // namespace qv
