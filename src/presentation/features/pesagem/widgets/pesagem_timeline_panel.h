#pragma once

// The ticket's timeline: its unloads, events and (the first 12) media, each
// section under its heading, one row per entry with an icon, the title, the
// detail and the time. Rebuilt only when a ticket is applied.
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace qv {

struct PesagemTicketOperacional;

class PesagemTimelinePanel : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitulo = QStringLiteral("Timeline");
    static inline const QString kSemTicket = QStringLiteral("Sem ticket ativo.");
    static inline const QString kNenhumRegistro = QStringLiteral("Nenhum registro ainda.");

    explicit PesagemTimelinePanel(QWidget *parent = nullptr);

    // None: no ticket on screen.
    void setTicket(const PesagemTicketOperacional *ticket);

    // How many times the rows were built.
    int reconstrucoes() const { return m_reconstrucoes; }
    int linhas() const { return m_linhas; }

private:
    QVBoxLayout *m_corpo = nullptr;
    QWidget *m_conteudo = nullptr;
    int m_reconstrucoes = 0;
    int m_linhas = 0;
};

}  // namespace qv
