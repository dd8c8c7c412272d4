#pragma once

// A client's credit concessions as the service recorded them: a timeline of
// events (what the algorithm recommended, what came of it) and above it the
// card that grades the recommendations against the outcomes.
#include "domain/entities/credito_evento_cliente.h"
#include "utils/credit/credito_qualidade_decisoes.h"

#include <QFrame>
#include <QList>
#include <QString>

class QLabel;

namespace qv {

class ClientScoreCollapsibleBlock;
class ClientScoreMetricGrid;

struct ClientCreditoEventosTimelineTexts {
    static inline const QString kTitulo = QStringLiteral("Linha do tempo de credito");
    static inline const QString kMigracao = QStringLiteral(
        "Registro estruturado ainda nao migrado neste tenant — mostrando historico do extrato.");
    static inline const QString kSemEventos = QStringLiteral("Nenhuma concessao de credito registrada para este cliente.");
    static inline const QString kToque = QStringLiteral("Toque para ver detalhes");
    static inline const QString kQualidadeTitulo = QStringLiteral("Qualidade das decisoes (PRE × POS)");
    static inline const QString kQualidadeTexto = QStringLiteral(
        "Compara o que o algoritmo decidiu na concessao com o resultado real apos quitacao (atraso ate 7 dias = bom).");
};

// The grade of the algorithm's decisions: hit rate and the counts.
class ClientCreditoQualidadeCard : public QFrame {
    Q_OBJECT
public:
    explicit ClientCreditoQualidadeCard(CreditoQualidadeResumo resumo, QWidget *parent = nullptr);
    const CreditoQualidadeResumo &resumo() const { return m_resumo; }
    ClientScoreMetricGrid *grid() const { return m_grid; }

private:
    CreditoQualidadeResumo m_resumo;
    ClientScoreMetricGrid *m_grid = nullptr;
};

// One event: a dot in its status colour (joined to the next by a line unless
// it is the last) and a card that opens its details on a tap.
class ClientCreditoEventoTile : public QWidget {
    Q_OBJECT
public:
    ClientCreditoEventoTile(CreditoEventoCliente evento, bool isLast, QWidget *parent = nullptr);

    const CreditoEventoCliente &evento() const { return m_evento; }
    bool isLast() const { return m_isLast; }
    bool hasConnectorLine() const;
    QColor dotColour() const { return m_dotColour; }
    bool isExpanded() const { return m_expanded; }
    void toggle();
    QFrame *card() const { return m_card; }
    QWidget *dot() const { return m_dot; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CreditoEventoCliente m_evento;
    bool m_isLast;
    bool m_expanded = false;
    QColor m_dotColour;
    QWidget *m_dot = nullptr;
    QWidget *m_line = nullptr;
    QFrame *m_card = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_details = nullptr;
};

class ClientCreditoEventosTimeline : public QWidget {
    Q_OBJECT
public:
    explicit ClientCreditoEventosTimeline(CreditoEventosTimeline timeline, QWidget *parent = nullptr);

    const CreditoEventosTimeline &timeline() const { return m_timeline; }
    ClientScoreCollapsibleBlock *block() const { return m_block; }
    // Null when no decision is graded.
    ClientCreditoQualidadeCard *qualityCard() const { return m_quality; }
    const QList<ClientCreditoEventoTile *> &tiles() const { return m_tiles; }

private:
    CreditoEventosTimeline m_timeline;
    ClientScoreCollapsibleBlock *m_block = nullptr;
    ClientCreditoQualidadeCard *m_quality = nullptr;
    QList<ClientCreditoEventoTile *> m_tiles;
};

}  // namespace qv
