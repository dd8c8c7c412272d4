/*
 * Keeps a capped list of notices in a Notifier and builds the notice that announces restored
 * purchase and sale drafts. showRestoredDraftRecoveryNotice ties the parts together: it checks
 * that there is something to announce and that the user may see the bell, composes the message,
 * pushes it to the list and then awaits a toast with the same text on one line. The message's line
 * prefixes are shared knowledge between draftRecoveryMessage, which writes them, and
 * draftRecoveryLineGlyph, which reads them.
 */
#include "presentation/widgets/notifications/in_app_notification_center.h"

#include "core/utils/money_cents.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/notifications/notification_sources.h"

#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cmath>

namespace qv {

QString toString(InAppNotificationKind kind) {
    switch (kind) {
    case InAppNotificationKind::draftRecovery: return QStringLiteral("InAppNotificationKind.draftRecovery");
    }
    return QStringLiteral("InAppNotificationKind.draftRecovery");
}

InAppNotificationCenter::InAppNotificationCenter(QObject *parent) : Notifier({}, parent) {}

// Builds the new list aside and sets it in one step. The new item counts towards the limit, so
// with 30 items present it is followed by the 29 newest and the last one falls out. Ids are not
// compared: pushing the same id twice keeps both items.
void InAppNotificationCenter::push(InAppNotificationItem item) {
    QList<InAppNotificationItem> next;
    next.reserve(kMaxItems);
    next.append(std::move(item));
    for (const InAppNotificationItem &current : state()) {
        if (next.size() >= kMaxItems) {
            break;
        }
        next.append(current);
    }
    setState(std::move(next));
}

// An unknown id leaves the contents as they were, though setState is still called.
void InAppNotificationCenter::dismiss(const QString &id) {
    QList<InAppNotificationItem> next;
    for (const InAppNotificationItem &current : state()) {
        if (current.id != id) {
            next.append(current);
        }
    }
    setState(std::move(next));
}

InAppNotificationCenter &inAppNotifications(AppScope &scope) { return scope.get<InAppNotificationCenter>(); }

InAppNotificationCenter &inAppNotifications() { return inAppNotifications(AppScope::root()); }

QString currencyPt(double value) {
    return brlCurrencyText(value);
}

// The flags decide what is announced, not the counts, and a side whose flag is off adds nothing to
// the sums. With 2 purchase items worth 10.00 and 3 sale items worth 5.50, the first line says 5
// item(ns), the two sides follow, and the total is that of 15.50.
std::optional<QString> draftRecoveryMessage(bool restorePurchase, bool restoreSale, int purchaseCount,
                                            int saleCount, double purchaseTotal, double saleTotal) {
    if (!restorePurchase && !restoreSale) {
        return std::nullopt;
    }
    QStringList lines;
    int count = 0;
    double total = 0;
    if (restorePurchase) {
        lines.append(QStringLiteral("Compra: ") + QString::number(purchaseCount) + QStringLiteral(" item(ns) · ") +
                     currencyPt(purchaseTotal));
        count = purchaseCount;
        total = purchaseTotal;
    }
    if (restoreSale) {
        lines.append(QStringLiteral("Venda: ") + QString::number(saleCount) + QStringLiteral(" item(ns) · ") +
                     currencyPt(saleTotal));
        count += saleCount;
        total += saleTotal;
    }
    return QString::number(count) + QStringLiteral(" item(ns)\n") + lines.join(QLatin1Char('\n')) +
           QStringLiteral("\nTotal: ") + currencyPt(total);
}

// The prefixes must match the text written by draftRecoveryMessage, colon included. Its leading
// count line has no prefix and gets the inventory glyph.
QuarvGlyph draftRecoveryLineGlyph(const QString &line) {
    if (line.startsWith(QStringLiteral("Compra:"))) {
        return QuarvGlyph::shoppingCart;
    }
    if (line.startsWith(QStringLiteral("Venda:"))) {
        return QuarvGlyph::pointOfSale;
    }
    if (line.startsWith(QStringLiteral("Total:"))) {
        return QuarvGlyph::walletFilled;
    }
    return QuarvGlyph::inventory;
}

QString draftRecoveryToastBody(const QString &message) {
    QStringList parts;
    for (const QString &part : message.split(QLatin1Char('\n'))) {
        // Trimming serves only the blank test; a kept line goes in with its own spaces.
        if (!part.trimmed().isEmpty()) {
            parts.append(part);
        }
    }
    return parts.join(QStringLiteral("   ·   "));
}

// A QCoro task starts running when called, so the notice is already in the list when the caller
// gets the task back; only the toast is waited for.
QCoro::Task<> showRestoredDraftRecoveryNotice(QWidget *context, bool restorePurchase, bool restoreSale,
                                              int purchaseCount, AppScope *scope, int saleCount,
                                              double purchaseTotal, double saleTotal) {
    QPointer<QWidget> screen(context);
    if (!screen || (!restorePurchase && !restoreSale)) {
        co_return;
    }
    AppScope &container = scope ? *scope : AppScope::root();
    // Checked before the push, so a user without the bell gets neither the notice nor the toast.
    if (!container.get<NotificationAccess>().canShowNotificationBell()) {
        co_return;
    }
    const std::optional<QString> message =
        draftRecoveryMessage(restorePurchase, restoreSale, purchaseCount, saleCount, purchaseTotal, saleTotal);
    if (!message) {
        co_return;
    }
    // Read once, so the id's milliseconds and createdAt name the same instant.
    const QDateTime now = Clock::current().now();
    inAppNotifications(container).push({
        .id = QStringLiteral("draft_recovery_") + QString::number(now.toMSecsSinceEpoch()),
        .title = kDraftRecoveryTitle,
        .message = *message,
        .createdAt = now,
        .kind = InAppNotificationKind::draftRecovery,
    });
    DesktopToastSink &toast = container.get<DesktopToastSink>();
    co_await toast.showDesktopToast(draftRecoveryToastBody(*message));
}

}  // namespace qv
