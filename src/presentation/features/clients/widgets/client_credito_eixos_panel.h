#pragma once

// The service's credit model of one client on the score tab: the risk class,
// the three axes scored 0 to 1000, the service's limit and cycle figures and
// four follow-up indicators. Only its header line opens and closes it.
#include "domain/entities/credito_perfil_cliente.h"

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;

namespace qv {

class ClientScoreMetricGrid;

struct ClientCreditoEixosPanelTexts {
    static inline const QString kTitulo = QStringLiteral("Modelo de credito (3 eixos)");
    static inline const QString kProvisoria = QStringLiteral("Historico ainda em formacao — use com cautela.");
    static inline const QString kIndicadores = QStringLiteral("Indicadores de acompanhamento");
    static inline const QString kRecolher = QStringLiteral("Recolher");
    static inline const QString kExpandir = QStringLiteral("Expandir");
    static inline const QString kNotaExtrato =
        QStringLiteral("O limite usa o extrato de crédito e o desempenho comercial.");
    static inline const QString kNotaEstimativa =
        QStringLiteral("Estimativa. Os ciclos quitados vêm do extrato de crédito.");
    static inline const QString kCiclosDica = QStringLiteral(
        "Conta cada crédito do extrato. Quitado quando o pagamento zera aquele lançamento. Não é a quantidade de "
        "compras.");
};

class ClientCreditoEixosPanel : public QFrame {
    Q_OBJECT
public:
    ClientCreditoEixosPanel(CreditoPerfilCliente perfil, bool statementBasedLimit, bool initiallyExpanded,
                            QWidget *parent = nullptr);

    const CreditoPerfilCliente &perfil() const { return m_perfil; }
    bool isExpanded() const { return m_expanded; }
    void toggle();
    QPushButton *headerButton() const { return m_header; }
    QToolButton *chevron() const { return m_chevron; }
    QLabel *summaryLine() const { return m_summary; }
    QWidget *body() const { return m_body; }
    // Null when the profile is not provisional.
    QLabel *provisionalWarning() const { return m_provisional; }
    ClientScoreMetricGrid *figures() const { return m_figures; }
    ClientScoreMetricGrid *indicators() const { return m_indicators; }

private:
    void applyExpanded();

    CreditoPerfilCliente m_perfil;
    bool m_expanded;
    QPushButton *m_header = nullptr;
    QToolButton *m_chevron = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_provisional = nullptr;
    ClientScoreMetricGrid *m_figures = nullptr;
    ClientScoreMetricGrid *m_indicators = nullptr;
};

}  // namespace qv
