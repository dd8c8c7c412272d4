#pragma once

#include "core/state/scope_lifetime.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

// The check every write that belongs to the current unit calls first: the
// purchase and sale finalisation, the stock actions and the company data.
//
// In the read-only consolidated view every such write is refused with an
// explanation that names the operation. In a branch the user confirms once per
// branch that the write goes to the branch and not to the head office, or moves
// to another unit; at the head office, and without an organisation context,
// nothing is asked. The branches confirmed are forgotten after every unit
// switch and at logout, so the next user of this computer is asked again.
class UnidadeOperacionalGuard {
public:
    // Whether the write may go on; `operationLabel` completes the sentence
    // "Não é possível executar … no modo consolidado." ("finalizar esta compra").
    // `context` is the caller's screen: while it waits, a closed screen gives
    // false and no dialog. Never fails.
    static QCoro::Task<bool> confirmWriteContext(QString operationLabel, QWidget *context);

    // Forgets the branches confirmed in this session.
    static void clearSessionConfirmations();

    // The unit selector's opening action, started by "Trocar unidade". The last
    // selector built holds it.
    using OpenSelector = std::function<void()>;
    static void registerOpenSelector(QObject *selector, OpenSelector open);
    // Withdraws the registration when it is still `selector`'s; another
    // selector's stays.
    static void unregisterOpenSelector(QObject *selector);
    static bool hasOpenSelector();

    static inline const QString kConsolidadoTitle = QStringLiteral("Visão consolidada");
    static inline const QString kFilialTitle = QStringLiteral("Você está na Filial");
    static inline const QString kFilialMessage = QStringLiteral("Esta operação grava nesta filial, não na Matriz.");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kTrocarUnidade = QStringLiteral("Trocar unidade");
    static inline const QString kContinuar = QStringLiteral("Continuar nesta filial");
    static inline const QString kEntendi = QStringLiteral("Entendi");

    // The refusal in the consolidated view.
    static QString consolidadoMessage(const QString &operationLabel);
};

// The branches the user chose to write to (tenant ids): an entry of the session
// of one login and one unit, so a unit switch and a logout forget them.
struct UnidadeOperacionalConfirmations {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    QSet<qint64> confirmedFilialTids;
};

// The registered opener of the unit selector, kept for the whole run: selectors
// outlive a unit switch.
struct UnidadeSelectorOpenerRegistration {
    QPointer<QObject> selector;
    UnidadeOperacionalGuard::OpenSelector open;
};

}  // namespace qv
