#pragma once

#include "core/state/notifier.h"
#include "core/state/scope_lifetime.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

class AppScope;

enum class InAppNotificationKind {
    draftRecovery,  // unsaved lines of an earlier run were restored
};
// "InAppNotificationKind." followed by the value's name.
QString toString(InAppNotificationKind kind);

// One notice of the running application.
struct InAppNotificationItem {
    QString id;
    QString title;
    QString message;  // lines separated by "\n"
    QDateTime createdAt;
    InAppNotificationKind kind = InAppNotificationKind::draftRecovery;

    bool operator==(const InAppNotificationItem &other) const = default;
};

// The list of notices of the logged-in user, newest first, at most 30; kept
// only in memory and dropped at logout with the session scope. Read it from
// the state container (inAppNotifications()).
class InAppNotificationCenter : public Notifier<QList<InAppNotificationItem>> {
    Q_OBJECT
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::login;

    static constexpr int kMaxItems = 30;

    explicit InAppNotificationCenter(QObject *parent = nullptr);

    // Puts the item first; the oldest beyond 30 are dropped.
    void push(InAppNotificationItem item);
    // Removes every item with that id.
    void dismiss(const QString &id);
};

// The centre of the state container (created empty on first use, kept for the process).
InAppNotificationCenter &inAppNotifications(AppScope &scope);
InAppNotificationCenter &inAppNotifications();

// Money in the notices: "R$ 1.234,56".
QString currencyPt(double value);

// The text of the restored-drafts notice, or nothing when neither side is
// announced: the count, the purchase and sale lines and the total, one a line.
// No emoji: the fonts of the yards' machines lack them; the notice panel
// draws each line beside its glyph (draftRecoveryLineGlyph).
std::optional<QString> draftRecoveryMessage(bool restorePurchase, bool restoreSale, int purchaseCount,
                                            int saleCount, double purchaseTotal, double saleTotal);
// The glyph a line of that message is drawn beside.
QuarvGlyph draftRecoveryLineGlyph(const QString &line);
// The toast body: the message's non-blank lines joined by "   ·   ".
QString draftRecoveryToastBody(const QString &message);

inline const QString kDraftRecoveryTitle = QStringLiteral("Quarvex · Itens recuperados");

// Announces restored purchase and sale lines in the notices and as a desktop
// toast; completes when the toast was shown. Nothing happens when the screen is
// gone, nothing is announced or the user does not see the bell.
QCoro::Task<> showRestoredDraftRecoveryNotice(QWidget *context, bool restorePurchase, bool restoreSale,
                                              int purchaseCount, AppScope *scope, int saleCount,
                                              double purchaseTotal, double saleTotal);

}  // namespace qv
