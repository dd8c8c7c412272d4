#pragma once

// A client's confidence score, the "Confiança" tab of the client detail: the
// score with its class and reliability, the credit figures behind it, the
// service's three credit axes, the client's credit decision events, the
// month-by-month history, two sub-indexes, a recommendation for the
// salesperson and the criteria that make the score. It only reads.
#include "domain/entities/client_account_entry.h"
#include "domain/entities/contact_summary.h"
#include "domain/entities/credito_evento_cliente.h"
#include "domain/entities/credito_perfil_cliente.h"
#include "presentation/features/clients/state/client_confidence_score_result.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

class AppScope;
class ClientCreditoEixosPanel;
class ClientCreditoEventosTimeline;
class ClientScoreCollapsibleBlock;
class ClientScoreEvolutionChart;
class ClientScoreExecutiveHeader;

struct ClientConfidenceScoreTabTexts {
    static inline const QString kAcessoRestrito = QStringLiteral("Acesso restrito");
    static inline const QString kAcessoTexto =
        QStringLiteral("Esta tela só pode ser vista por gerentes e administradores financeiros.");
    static inline const QString kErro = QStringLiteral("Não foi possível calcular a nota de confiança.");
    static inline const QString kTentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString kEixosTitulo = QStringLiteral("Modelo de credito (3 eixos)");
    static inline const QString kEixosFalha =
        QStringLiteral("Nao foi possivel carregar os eixos deste cliente. Puxe para atualizar.");
    static inline const QString kRecarregar = QStringLiteral("Recarregar");
    static inline const QString kVerCalculo = QStringLiteral("Ver como a nota foi calculada");
    static inline const QString kResumo = QStringLiteral("Resumo do crédito");
    static inline const QString kComoPaga = QStringLiteral("Como o cliente tem pago");
    static inline const QString kEmAberto = QStringLiteral("Quanto está em aberto");
    static inline const QString kHistorico = QStringLiteral("Histórico ao longo do tempo");
    static inline const QString kOutrasNotas = QStringLiteral("Outras notas do cliente");
    static inline const QString kSugestao = QStringLiteral("Sugestão para o vendedor");
    static inline const QString kPontualidade = QStringLiteral("Pontualidade e abatimento");
    static inline const QString kPontualidadeTexto = QStringLiteral(
        "Prazo de quitação + quanto % do material trazido foi abatido da dívida (mais abate = menor risco).");
    static inline const QString kDesempenho = QStringLiteral("Desempenho comercial");
    static inline const QString kDesempenhoTexto = QStringLiteral("Frequência de compras, lucro, volume e tempo de cliente.");
    static inline const QString kSemDados = QStringLiteral("Sem dados");
};

class ClientConfidenceScoreTab : public QWidget {
    Q_OBJECT
public:
    // A drag down of this many pixels from the list's top reloads.
    static constexpr int kPullDistance = 72;

    ClientConfidenceScoreTab(AppScope &scope, ContactSummary contact, QWidget *parent = nullptr);
    ~ClientConfidenceScoreTab() override;

    // Loads everything the tab shows: the score, the credit events and the
    // credit profile, together; the tab waits for the three. A load asked
    // while one runs is dropped.
    QCoro::Task<> loadScore();
    // The chart's period changed: its series is rebuilt from the lists of the
    // last run, without asking the service.
    void onEvolutionFilterChanged(ClientEvolutionFilter filter);
    // Opens the criteria of the score shown and completes when it closes.
    QCoro::Task<> showScoreCriteriaDialog();

    // The colour of a score's band.
    static QColor scoreColor(int score);
    // The key the service knows the client by: id, else code, else name.
    QString clientKey() const;

    // What the tab holds.
    bool canAccess() const;
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<ClientConfidenceScoreResult> &result() const { return m_result; }
    ClientEvolutionFilter evolutionFilter() const { return m_evolutionFilter; }
    const QList<ClientEvolutionPeriod> &evolutionSeries() const { return m_evolutionSeries; }
    const QList<QJsonObject> &purchaseOrders() const { return m_purchaseOrders; }
    const QList<ClientAccountEntry> &movimentos() const { return m_movimentos; }
    const QList<ClientCreditCycleSnapshot> &weightedCycles() const { return m_weightedCycles; }
    const std::optional<CreditoPerfilCliente> &creditoPerfil() const { return m_creditoPerfil; }
    const std::optional<CreditoEventosTimeline> &creditoEventos() const { return m_creditoEventos; }

    // What it shows: one of the four views.
    QWidget *accessDeniedView() const { return m_denied; }
    QWidget *progressView() const { return m_progress; }
    QWidget *errorView() const { return m_errorView; }
    QWidget *scoreView() const { return m_scoreView; }
    QWidget *shownView() const;
    QPushButton *retryButton() const { return m_retry; }
    // Of the score view (null while it is not built).
    ClientScoreExecutiveHeader *header() const { return m_header; }
    QScrollArea *list() const { return m_list; }
    ClientCreditoEixosPanel *axesPanel() const { return m_axesPanel; }
    QWidget *axesFallback() const { return m_axesFallback; }
    QPushButton *axesReloadButton() const { return m_axesReload; }
    ClientCreditoEventosTimeline *eventsView() const { return m_events; }
    const QList<ClientScoreCollapsibleBlock *> &blocks() const { return m_blocks; }
    ClientScoreCollapsibleBlock *block(const QString &title) const;
    ClientScoreEvolutionChart *chart() const { return m_chart; }
    QPushButton *criteriaButton() const { return m_criteria; }

Q_SIGNALS:
    // A load ended (with a score or a failure).
    void loadFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshView();
    void buildScoreView();
    // The steps of buildScoreView, each adding its part to the list's column.
    void addCreditAxes(QWidget *content, QVBoxLayout *items);
    void addScoreBlocks(QWidget *content, QVBoxLayout *items);
    void addCriteriaButton(QWidget *content, QVBoxLayout *items);
    void clearScoreView();
    QList<ClientEvolutionPeriod> seriesFor(ClientEvolutionFilter filter) const;
    void spawnLoad();

    AppScope &m_scope;
    ContactSummary m_contact;

    bool m_loading = true;
    bool m_running = false;
    bool m_started = false;
    std::optional<QString> m_error;
    std::optional<ClientConfidenceScoreResult> m_result;
    ClientEvolutionFilter m_evolutionFilter = ClientEvolutionFilter::m12;
    QList<ClientEvolutionPeriod> m_evolutionSeries;
    QList<QJsonObject> m_purchaseOrders;
    QList<ClientAccountEntry> m_movimentos;
    QList<ClientCreditCycleSnapshot> m_weightedCycles;
    std::optional<CreditoPerfilCliente> m_creditoPerfil;
    std::optional<CreditoEventosTimeline> m_creditoEventos;

    QStackedWidget *m_stack = nullptr;
    QWidget *m_denied = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_errorView = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_scoreView = nullptr;
    ClientScoreExecutiveHeader *m_header = nullptr;
    QScrollArea *m_list = nullptr;
    ClientCreditoEixosPanel *m_axesPanel = nullptr;
    QWidget *m_axesFallback = nullptr;
    QPushButton *m_axesReload = nullptr;
    ClientCreditoEventosTimeline *m_events = nullptr;
    QList<ClientScoreCollapsibleBlock *> m_blocks;
    ClientScoreEvolutionChart *m_chart = nullptr;
    QPushButton *m_criteria = nullptr;

    // The drag of the list: where it was pressed, and whether it started at the top.
    std::optional<QPoint> m_pressAt;
    bool m_pressAtTop = false;
};

}  // namespace qv
