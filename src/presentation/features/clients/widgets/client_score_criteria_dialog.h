#pragma once

// "Como montamos a nota": one card per criterion of a client's confidence
// score, its points against its maximum, and a closing note on what the
// score joins.
#include "presentation/features/clients/state/client_confidence_score_result.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QToolButton;

namespace qv {

struct ClientScoreCriteriaDialogTexts {
    static inline const QString kTitulo = QStringLiteral("Como montamos a nota");
    static inline const QString kSubtitulo = QStringLiteral("Nota de 0 a 1000");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kNota = QStringLiteral(
        "A nota junta: (1) se o cliente compra com frequência e dá lucro, e (2) se paga o que deve. Sem histórico "
        "de crédito, a nota não pune — fica neutra. O limite sugerido respeita o lucro recente e o maior valor que "
        "já pagou.");
};

class ClientScoreCriteriaDialog : public QFrame, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    explicit ClientScoreCriteriaDialog(QList<ClientScoreCriterion> criteria, QWidget *parent = nullptr);

    const QList<ClientScoreCriterion> &criteria() const { return m_criteria; }
    // The criterion cards, in the result's order.
    QList<QWidget *> cards() const { return m_cards; }
    QLabel *closingNote() const { return m_note; }
    QToolButton *closeIcon() const { return m_closeIcon; }
    QPushButton *closeButton() const { return m_close; }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

private:
    QList<ClientScoreCriterion> m_criteria;
    QList<QWidget *> m_cards;
    QLabel *m_note = nullptr;
    QToolButton *m_closeIcon = nullptr;
    QPushButton *m_close = nullptr;
};

// Opens the dialog over the context's window and completes when it closes.
QCoro::Task<void> showClientScoreCriteriaDialog(QWidget *context, QList<ClientScoreCriterion> criteria);

}  // namespace qv
