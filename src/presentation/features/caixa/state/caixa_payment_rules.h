#pragma once

#include "core/state/scope_lifetime.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

class AppScope;

// How an opening of a payment by code ended.
enum class CaixaPaymentByCodeResult {
    confirmed,     // the service confirmed the payment
    alreadyPaid,   // confirmed earlier, paid or blocked, or already processed on the service
    cancelled,     // the cashier closed the confirmation, or a newer scan superseded it
    noPermission,  // the user may not use the cash desk
    invalidCode,   // no usable code, or another receiver's PIX payload
    blocked,       // a PIX code of another tenant, or the local tenant is unknown
    caixaInactive, // the cash desk is switched off in the local settings
    notFound,      // the payment could not be looked up
    error,         // any other failure, or the screen went away
    unverified,    // the confirmation's answer was lost and a second look could not tell whether it was stored
};

// The code a typed or scanned text carries: a link's code or order number
// (its query, else a query in its fragment), else the text without blanks.
QString normalizeCaixaPaymentAuthInput(const QString &text);

// Whether a PIX code's tenant may be paid here, given the local tenant code:
// equal codes pass, and so do codes that differ only by the 1000 of a branch
// ("1012" and "12"); an unknown local tenant blocks.
bool caixaPixTenantMatches(qint64 tenant, std::optional<qint64> localTenant);

// The user text of an unexpected failure while opening or confirming a
// payment, from the failure's text.
QString caixaPaymentErrorMessage(const QString &failureText);

// The codes whose payment was confirmed at this desk during the session (one
// login and unit), each with its order number and who confirmed it. A code
// here is answered as paid without asking the service; a reversal or a reopen
// forgets the order's codes, so the service is asked again.
class CaixaConfirmedPayments {
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    bool contains(const QString &code) const { return m_entries.contains(code); }
    // The name kept for the code; empty when none.
    QString confirmedBy(const QString &code) const;
    // An empty name keeps the name stored before, if any.
    void remember(const QString &code, const QString &orderNumber, const QString &confirmedBy = {});
    // Drops every code of the order (trimmed number).
    void forgetConfirmedOrder(const QString &orderNumber);

private:
    struct Entry {
        QString orderNumber;
        QString confirmedBy;
    };
    QHash<QString, Entry> m_entries;
};

CaixaConfirmedPayments &caixaConfirmedPayments(AppScope &scope);
void forgetConfirmedOrder(AppScope &scope, const QString &orderNumber);

}  // namespace qv
