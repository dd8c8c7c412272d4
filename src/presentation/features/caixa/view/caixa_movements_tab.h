#pragma once

#include "domain/entities/cash_movement.h"
#include "domain/entities/cash_session.h"
#include "presentation/features/caixa/state/caixa_movement_rules.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

class AppScope;
class CaixaMovementList;
enum class CaixaMovementCardAction;

// What the movements tab asks of the cash desk screen that hosts it.
struct CaixaMovementsTabHost {
    // Whether a service call of the screen runs (the tab's actions wait).
    std::function<bool()> busy;
    std::function<void(bool)> setBusy;
    // The settings and the session as the screen read them.
    std::function<CaixaScreenMode()> mode;
    // Reloads the whole screen.
    std::function<QCoro::Task<>()> reload;
};

// The "Movimentações" tab: the period as a timeline of cards (movements,
// openings and closings, newest first) on a wide window, the entries and exits
// alone on a narrow one; from a card, the reversal and the note of a movement.
// It also holds the manual movement flow the screen's buttons start.
class CaixaMovementsTab : public QWidget {
    Q_OBJECT
public:
    CaixaMovementsTab(AppScope &scope, CaixaMovementsTabHost host, QWidget *parent = nullptr);

    // The period's rows as loaded; `unavailable` when the movements could not
    // be read. Dates are read here once for every layout.
    void setPeriodData(const QList<CashMovement> &movements, const QList<CashSessionRecord> &sessions,
                       bool hasOpenSession, bool unavailable);
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    // Disables the cards' buttons while the screen is busy.
    void setBusy(bool busy);

    CaixaMovementList *list() const { return m_list; }
    const QList<CaixaMovementCard> &cards() const;

    QCoro::Task<> estornarCashMovement(CashMovement movement);
    QCoro::Task<> editMovementObservacao(CashMovement movement);
    QCoro::Task<> registerManualMovement(bool entry);

signals:
    // The list was pulled down past its top.
    void pulledDown();

private:
    void rebuildCards();
    void onCardAction(const CaixaMovementCard &card, CaixaMovementCardAction action);
    CaixaOperatorContext operatorContext() const;
    bool busy() const;
    void setHostBusy(bool busy);

    AppScope &m_scope;
    CaixaMovementsTabHost m_host;
    CaixaMovementList *m_list = nullptr;
    QList<CaixaLoadedMovement> m_loaded;
    QList<CashSessionRecord> m_sessions;
    std::optional<QList<CaixaTimelineRow>> m_timeline;
    bool m_hasOpenSession = false;
    bool m_unavailable = false;
    bool m_compact = false;
};

}  // namespace qv
