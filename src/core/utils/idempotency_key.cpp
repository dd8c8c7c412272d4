#include "core/utils/idempotency_key.h"

#include "core/crypto/crypto.h"

#include <QJsonDocument>

namespace qv {

QString IdempotencyKey::create() { return crypto::uuidV4(); }

QString PayloadKey::keyFor(const QJsonObject &body) {
    // An object's keys are kept sorted, so equal bodies give equal bytes.
    return keyFor(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QString PayloadKey::keyFor(const QByteArray &fingerprint) {
    if (m_key.isEmpty() || fingerprint != m_fingerprint) {
        m_key = IdempotencyKey::create();
        m_fingerprint = fingerprint;
    }
    return m_key;
}

void PayloadKey::reset() {
    m_key.clear();
    m_fingerprint.clear();
}

bool IdempotencyKey::pathNeedsIdempotency(const QString &path) {
    const QString p = path.toLower();
    auto has = [&p](const char *part) { return p.contains(QLatin1String(part)); };

    // Error reports are never deduplicated.
    if (has("/api/app/erros")) {
        return false;
    }
    if (has("/api/sales")) {
        return true;
    }
    // Creating an order; the sub-paths of one order do not qualify.
    if (p.endsWith(QLatin1String("/api/orders"))) {
        return true;
    }
    if (has("/api/caixa/confirm-payment") || has("/api/caixa/review-purchase")) {
        return true;
    }
    // Reversing a cash movement needs no key.
    if (has("/api/caixa/movements") && !has("/estornar")) {
        return true;
    }
    if (has("/api/clients") && has("upsert")) {
        return true;
    }
    // Requests that create money, stock or a weighing: a repeat of one of them
    // must be recognised as the same action.
    if (has("/api/materials/transfer") || has("/api/materials/production") ||
        has("/api/supplies/stock/movements") || has("/api/produtos-recuperados/venda") ||
        has("/api/balanceiro/item")) {
        return true;
    }
    // A payment of one employee, "/api/employees/{code}/payments".
    if (has("/api/employees/") && p.endsWith(QLatin1String("/payments"))) {
        return true;
    }
    // Partner settlements and partner registration: a repeat must not settle twice.
    if (has("/api/partner-transactions") || p.endsWith(QLatin1String("/api/partners"))) {
        return true;
    }
    // A client's credit entries and their settlements,
    // "/api/clients/{key}/account-current/entries" and ".../entries/{id}/abate".
    if (has("/api/clients/") && has("/account-current/entries") &&
        (p.endsWith(QLatin1String("/entries")) || p.endsWith(QLatin1String("/abate")))) {
        return true;
    }
    // The weighing of a truck ticket, "/api/pesagem/tickets/{id}/pesagem".
    if (has("/api/pesagem/tickets/") && p.endsWith(QLatin1String("/pesagem"))) {
        return true;
    }
    // What pays an order, adds a file or a photo to it, or moves stock or a
    // dumpster: "/api/orders/{n}/payment", "/api/orders/{n}/attachments",
    // "/api/itens-pedido/{id}/imagem", "/api/inventory/{id}/apply".
    if (has("/api/orders/") && (p.endsWith(QLatin1String("/payment")) || p.endsWith(QLatin1String("/attachments")))) {
        return true;
    }
    if (has("/api/itens-pedido/") && p.endsWith(QLatin1String("/imagem"))) {
        return true;
    }
    if (has("/api/inventory/") && p.endsWith(QLatin1String("/apply"))) {
        return true;
    }
    if (has("/api/produtos-recuperados/estoque/entrada") || has("/api/cacamba/alocar")) {
        return true;
    }
    return false;
}

}  // namespace qv
