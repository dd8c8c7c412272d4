#pragma once

// The stock of the yard's materials: the stock list, setting and moving a
// balance, transfers between materials, physical inventory sessions, the stock
// audit and origin trace, and production runs (baling and dismantling).
//
// Reads never throw: they answer an empty list, none, or a neutral report the
// stock screen can show. Writes answer true or false, or the service's answer
// map; a transfer fails with a UserFacingException carrying the service's words.
// Stock writes carry the user's password; it is never written to a log line.
#include "infrastructure/sales/sales_local_data_source.h"

#include "core/errors/user_facing_exception.h"
#include "domain/entities/inventory_item.h"

namespace qv {

// The whole stock list, by name.
struct SalesLocalDataSource::InventoryStock {
    QList<InventoryItem> items;
    // The service answered with a list (an empty stock is an answer).
    bool answered = false;
    // No material was left out: the last answer held fewer rows than the limit
    // it was asked with. False when the service did not answer.
    bool complete = false;
};

// The physical inventory sessions, newest as the service orders them.
struct SalesLocalDataSource::InventorySessionList {
    QList<QJsonObject> sessions;
    // The service answered with a list of sessions (none is an answer).
    bool answered = false;
};

// Setting a material's balance to a counted quantity.
struct SalesLocalDataSource::MaterialQuantityUpdate {
    QString action;            // "zero" or "adjust", as the stock screen names them
    QString key;               // the material code
    QString password;          // the user's password
    QString reason;            // what the user typed
    QString user;              // the user's login name
    double expectedBalance = 0;  // the balance the screen showed when the user started
    double newQuantity = 0;
};

// A manual entry or exit of stock.
struct SalesLocalDataSource::MaterialStockMovement {
    QString action;            // "manual_add" or "manual_remove"
    QString key;               // the material code
    QString movementType;      // "entrada" or "saida"
    QString password;
    QString reason;
    double expectedBalance = 0;
    double quantity = 0;       // the quantity moved, positive
    QString user;
};

// A quantity moved from one material to another.
struct SalesLocalDataSource::MaterialTransfer {
    QString password;          // typed by the user for this transfer
    QString sourceCode;
    QString targetCode;
    QString user;
    double quantity = 0;
};

// A transfer that failed without the service refusing it: no connection, a
// time-out, a connection dropped before the answer, or a success answer that
// could not be read. The service may have applied it, so the caller sends the
// same transfer again under the same Idempotency-Key, never a new one. A
// refusal of the service (a status outside 2xx) is a plain UserFacingException.
class MaterialTransferOutcomeUnknown : public UserFacingException {
public:
    using UserFacingException::UserFacingException;
};

// The stock audit report of a period (every bound optional).
struct SalesLocalDataSource::FetchInventoryAuditOptions {
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    bool includeMovements = false;
    int limit = 5000;
    std::optional<qint64> materialId;
    int movementsLimit = 2000;
};

// The stock audit report of a period, telling a failed read from an empty one.
struct SalesLocalDataSource::InventoryAuditReport {
    // The service's report; the neutral read-only report when it did not answer.
    QJsonObject report;
    // The service answered with a report (one without materials is an answer).
    bool answered = false;
};

// The past production runs, telling a failed read from a history without runs.
struct SalesLocalDataSource::ProductionHistory {
    QList<QJsonObject> runs;
    // The service answered with a history (none under any of its keys is an answer).
    bool answered = false;
};

// One production run as the production wizard fills it; sent as it is.
struct SalesLocalDataSource::ProductionRun {
    struct Quantity {
        QString code;
        double quantity = 0;
    };
    struct Cost {
        QString tipo;
        QString descricao;
        double valor = 0;
    };
    struct Loss {
        double quantidade = 0;
        QString destino;         // "DESCARTADA", "VENDIDA" or "REPROCESSADA"
        double valorRecuperado = 0;
    };

    QString kind;                // "PRENSA" (baling) or "DESMANCHE" (dismantling)
    Quantity source;             // the material consumed
    QList<Quantity> targets;     // the materials produced
    QString user;                // replaced by the stored login's name when there is one
    QString description;
    QList<Cost> additionalCosts;
    Loss loss;
};

}  // namespace qv
