/*
 * Shows loaded cash movements and sessions as cards and runs three flows: reversing a movement,
 * editing its note and registering a manual one. setPeriodData stores the rows, and rebuildCards
 * derives the cards from them for the current layout. The flows are coroutines of one shape:
 * check, ask in a dialog, mark the host busy, call the orders data source, clear the mark and, on
 * success, report and reload through the host. The tab never edits its own rows after a service
 * call; new ones enter only through setPeriodData.
 */
#include "presentation/features/caixa/view/caixa_movements_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_cash.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/state/caixa_payment_rules.h"
#include "presentation/features/caixa/widgets/caixa_manual_movement_dialog.h"
#include "presentation/features/caixa/widgets/caixa_movement_action_dialogs.h"
#include "presentation/features/caixa/widgets/caixa_movement_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/caixa_movement_list.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {
using TabTexts = CaixaMovementTexts;
}  // namespace

CaixaMovementsTab::CaixaMovementsTab(AppScope &scope, CaixaMovementsTabHost host, QWidget *parent)
    : QWidget(parent), m_scope(scope), m_host(std::move(host)) {
    setObjectName(u"caixaMovementsTab"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new CaixaMovementList(this);
    m_list->setSpacing(0);
    column->addWidget(m_list, 1);
    connect(m_list, &CaixaMovementList::pulledDown, this, &CaixaMovementsTab::pulledDown);
    connect(m_list, &CaixaMovementList::actionTriggered, this, &CaixaMovementsTab::onCardAction);
    // Comes after the list is created, since it writes to it, and gives the list content before
    // the first setPeriodData.
    rebuildCards();
}

const QList<CaixaMovementCard> &CaixaMovementsTab::cards() const { return m_list->cardsModel()->cards(); }

// Reads the signed-in user at the moment of the call and keeps no copy. Without a user it returns
// a default-built context instead of failing.
CaixaOperatorContext CaixaMovementsTab::operatorContext() const {
    const std::optional<UserAccount> user = m_scope.get<AuthController>().state().user;
    if (!user) {
        return {};
    }
    return CaixaOperatorContext{.userId = user->userId, .displayName = user->displayName()};
}

void CaixaMovementsTab::setPeriodData(const QList<CashMovement> &movements, const QList<CashSessionRecord> &sessions,
                                      bool hasOpenSession, bool unavailable) {
    m_unavailable = unavailable;
    m_hasOpenSession = hasOpenSession;
    // The cached timeline belongs to the previous rows; left in place, the wide layout would go on
    // showing them after a reload.
    m_timeline.reset();
    if (unavailable) {
        m_loaded.clear();
        m_sessions.clear();
    } else {
        m_loaded = caixaLoadMovements(movements);
        m_sessions = sessions;
    }
    rebuildCards();
}

void CaixaMovementsTab::setCompact(bool compact) {
    if (compact == m_compact) {
        return;
    }
    // The timeline cache is left alone here, so going from wide to narrow and back doesn't sort
    // the rows again.
    m_compact = compact;
    m_list->setCompact(compact);
    rebuildCards();
}

void CaixaMovementsTab::setBusy(bool busy) { m_list->setBusy(busy); }

// Takes the cards from m_loaded in the narrow layout, from the cached timeline in the wide one,
// and from nowhere when the period is unavailable. The list never ends up empty: zero cards are
// replaced by one message card.
void CaixaMovementsTab::rebuildCards() {
    QList<CaixaMovementCard> cards;
    if (!m_unavailable && m_compact) {
        cards = caixaCompactCards(m_loaded, m_hasOpenSession, operatorContext());
    } else if (!m_unavailable) {
        // The timeline is sorted once per load, when the wide layout first needs it.
        if (!m_timeline) {
            m_timeline = caixaBuildTimelineRows(m_loaded, m_sessions, operatorContext());
        }
        cards = caixaTimelineCards(*m_timeline, m_hasOpenSession);
    }
    if (cards.isEmpty()) {
        cards.append(caixaMessageCard(m_compact, m_unavailable));
    }
    m_list->setCards(std::move(cards));
}

// A host without a busy callback counts as idle.
bool CaixaMovementsTab::busy() const { return m_host.busy && m_host.busy(); }

void CaixaMovementsTab::setHostBusy(bool busy) {
    if (m_host.setBusy) {
        m_host.setBusy(busy);
    }
}

void CaixaMovementsTab::onCardAction(const CaixaMovementCard &card, CaixaMovementCardAction action) {
    // The message card stands for no movement, so an action on it must not start a flow.
    if (card.message) {
        return;
    }
    if (action == CaixaMovementCardAction::reverse) {
        spawn(estornarCashMovement(card.movement));
    } else {
        spawn(editMovementObservacao(card.movement));
    }
}

// Takes the movement by value because the coroutine outlives the click: a reload during the dialog
// may replace the card it came from.
QCoro::Task<> CaixaMovementsTab::estornarCashMovement(CashMovement movement) {
    if (busy()) {
        co_return;
    }
    // The host's current mode wins over m_hasOpenSession, which dates from the last setPeriodData.
    const bool sessionOpen = m_host.mode ? m_host.mode().sessionOpen : m_hasOpenSession;
    if (!caixaCanEstornarMovement(movement, sessionOpen)) {
        QuarvFeedback::showInfoSnack(this, caixaMovementIsCash(movement) ? TabTexts::kReverseCashRefused
                                                                         : TabTexts::kReverseRefused);
        co_return;
    }
    // What is sent is taken from the row shown when the button was pressed.
    const qint64 id = caixaMovementId(movement);
    const QString label = caixaFormatMovementType(movement.type);
    const QString orderNumber = movement.orderNumber.trimmed();
    auto asking = askCaixaMovementReversalReason(this, label, movement.value);
    // The optional has two layers: the outer one is empty when the guarded wait gives no result,
    // the inner one when the dialog yields no reason. Either ends the flow before the service is
    // called.
    const std::optional<std::optional<QString>> reason = co_await guarded(this, std::move(asking));
    if (!reason || !*reason) {
        co_return;
    }
    setHostBusy(true);
    bool reversed = false;
    try {
        auto reversing = ordersLocalDataSourceProvider(m_scope).estornarCashMovement(id, **reason);
        const std::optional<std::optional<QJsonObject>> answer = co_await guarded(this, std::move(reversing));
        if (!answer) {
            co_return;
        }
        // Only a status of "ok" counts as reversed. An absent answer or another status becomes a
        // message, with reversed still false.
        if (*answer && (*answer)->value(u"status"_s).toVariant().toString() == u"ok"_s) {
            reversed = true;
        } else {
            QuarvFeedback::showInfoSnack(this, caixaEstornoErrorMessage(*answer));
        }
    } catch (...) {
        QuarvFeedback::showErrorSnack(this, userFacingError(std::current_exception(), TabTexts::kReverseFailed));
    }
    // Reached after success, refusal and exception alike; reversed then decides whether the flow
    // goes on.
    setHostBusy(false);
    if (!reversed) {
        co_return;
    }
    // A code of this order confirmed earlier at this desk is asked of the
    // service again.
    if (!orderNumber.isEmpty()) {
        forgetConfirmedOrder(m_scope, orderNumber);
    }
    QuarvFeedback::showSuccessSnack(this, TabTexts::kReversed);
    if (m_host.reload) {
        auto reloading = m_host.reload();
        co_await guarded(this, std::move(reloading));
    }
}

QCoro::Task<> CaixaMovementsTab::editMovementObservacao(CashMovement movement) {
    if (busy() || !caixaCanEditMovementObservacao(movement)) {
        co_return;
    }
    const qint64 id = caixaMovementNoteId(movement);
    // Without a positive note id there is nothing to update, so the flow stops before asking for
    // text.
    if (id <= 0) {
        co_return;
    }
    auto asking = askCaixaMovementNote(this, movement.observacao.trimmed());
    const std::optional<std::optional<QString>> note = co_await guarded(this, std::move(asking));
    // Only a missing text stops here; an empty string is a value and would still be sent.
    if (!note || !*note) {
        co_return;
    }
    setHostBusy(true);
    bool saved = false;
    try {
        auto saving = ordersLocalDataSourceProvider(m_scope).updateCashMovementObservacao(id, **note);
        const std::optional<std::optional<QJsonObject>> answer = co_await guarded(this, std::move(saving));
        if (!answer) {
            co_return;
        }
        saved = true;
    } catch (...) {
        QuarvFeedback::showErrorSnack(this, userFacingError(std::current_exception(), TabTexts::kNoteFailed));
    }
    setHostBusy(false);
    if (!saved) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, TabTexts::kNoteSaved);
    if (m_host.reload) {
        auto reloading = m_host.reload();
        co_await guarded(this, std::move(reloading));
    }
}

QCoro::Task<> CaixaMovementsTab::registerManualMovement(bool entry) {
    CaixaScreenMode mode = m_host.mode ? m_host.mode() : CaixaScreenMode{};
    // The host's busy state replaces the one in the mode, so the rule below judges this moment.
    mode.busy = busy();
    if (!caixaCanRegisterManualMovement(mode)) {
        // An inactive desk and a missing session are explained to the user. Any other reason for
        // the refusal ends the flow silently.
        if (!mode.active) {
            QuarvFeedback::showInfoSnack(this, TabTexts::kManualInactive);
        } else if (!mode.sessionOpen && !mode.allowsElectronicWithoutOpenSession()) {
            QuarvFeedback::showInfoSnack(this, TabTexts::kManualNeedsSession);
        }
        co_return;
    }
    auto asking = askCaixaManualMovement(this, entry, caixaManualMovementMethods(mode), mode.sessionOpen);
    const std::optional<std::optional<CaixaManualMovementAnswer>> answer = co_await guarded(this, std::move(asking));
    if (!answer || !*answer) {
        co_return;
    }
    const CaixaManualMovementAnswer typed = **answer;
    // The session may have closed while the form was open.
    CaixaScreenMode now = m_host.mode ? m_host.mode() : mode;
    // Only cash is checked a second time. If the session closed during the form, a "dinheiro"
    // movement stops here, while one by another method goes on to the confirmation.
    if (typed.method.value == u"dinheiro"_s && !caixaCanRegisterCashManualMovement(now)) {
        QuarvFeedback::showInfoSnack(this, TabTexts::kManualCashRefused);
        co_return;
    }
    auto confirming =
        showCaixaFinancialMovementConfirmationDialog(this, caixaManualMovementKindText(entry, typed.method), typed.amount);
    const std::optional<bool> confirmed = co_await guarded(this, std::move(confirming));
    if (!confirmed || !*confirmed) {
        co_return;
    }
    const CaixaOperatorContext user = operatorContext();
    // A blank name falls back to the id as text: a user with id 7 and only spaces as name is sent
    // as "7".
    const QString userText = user.displayName.trimmed().isEmpty() ? QString::number(user.userId) : user.displayName;
    // One key for this confirmed movement: a retry of its request is the same
    // movement to the service.
    const QString idempotencyKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // An empty note is sent as no note, not as an empty text.
    const std::optional<QString> note =
        typed.note.isEmpty() ? std::nullopt : std::optional<QString>(typed.note);
    setHostBusy(true);
    bool registered = false;
    try {
        auto registering = ordersLocalDataSourceProvider(m_scope).registerCashMovement(
            caixaManualMovementType(entry, typed.method), typed.amount, userText, note, idempotencyKey);
        const bool movementWritten = co_await guarded(this, std::move(registering));
        if (!movementWritten) {
            co_return;
        }
        registered = true;
    } catch (...) {
        QuarvFeedback::showErrorSnack(this, userFacingError(std::current_exception(), TabTexts::kManualFailed));
    }
    setHostBusy(false);
    if (!registered) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, TabTexts::kManualRegistered);
    // The new movement isn't added to the cards here; that is left to the host's reload.
    if (m_host.reload) {
        auto reloading = m_host.reload();
        co_await guarded(this, std::move(reloading));
    }
}

}  // namespace qv
