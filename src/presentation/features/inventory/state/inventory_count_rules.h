#pragma once

// Physical counts: the counted quantity of a field, which materials are sent,
// the final message, and the readers of the service's past sessions.
#include "domain/entities/inventory_item.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv::inventory {

// A count field's first text: the system quantity with two decimals ("12.35").
QString inventoryCountInitialText(double systemQuantity);
// The counted quantity of a field: the text read as a stock decimal, the
// fallback (the system quantity) when it does not read (empty included).
double parseInventoryValue(const QString &text, double fallback);

// What a field sends. A field whose text is still the one the dialog filled
// in counts as unchanged (so an untouched 12.3456, shown 12.35, sends
// nothing); otherwise the counted value is sent when |counted - system| is at
// least 1e-9.
struct InventoryCountEntry {
    double counted = 0;
    double difference = 0;
    bool send = false;
};
InventoryCountEntry inventoryCountEntry(const InventoryItem &item, const QString &text);

// The row subtitle: "Sistema: 10.00 KG | Real: 12.00 KG | Diferenca: 2.00 KG".
QString inventoryCountRowSubtitle(const InventoryItem &item, double counted);

// The outcome of the apply: movements from "ajustados" when it is a number
// (truncated), else 0.
int inventoryAppliedMovements(const std::optional<QJsonObject> &applyResult);
struct InventoryCountTally {
    int saved = 0;
    int unchanged = 0;
    int failed = 0;
};
// The final message; closed or kept open.
QString inventoryCountDoneMessage(const InventoryCountTally &tally, int movements, bool closed);
// An apply that failed: "Falha ao aplicar os ajustes do inventario #N. Ele continua aberto."
QString inventoryCountApplyFailedMessage(qint64 sessionId);
// The user sent with a session: the remembered login name, else the signed-in
// user's login, else "sistema".
QString inventoryCountUser(const QString &rememberedLogin, const QString &signedInLogin);

// --- past sessions ---

struct InventorySessionRow {
    qint64 id = 0;
    QString status;
    std::optional<QDateTime> start;
    QString user;
    int totalItems = 0;
    int withDifference = 0;
    int adjusted = 0;
    QString note;  // as sent; blank shows no note line
};
InventorySessionRow readInventorySessionRow(const QJsonObject &session);
QString inventorySessionRowTitle(const InventorySessionRow &row);     // "Inventario #15 · aberto"
QString inventorySessionRowSubtitle(const InventorySessionRow &row);  // start · user · counts [\nObs.: note]
QString inventorySessionsCountLine(int count);

struct InventorySessionDetail {
    QString status;  // "fechado" when missing
    QString user;
    std::optional<QString> note;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
};
InventorySessionDetail readInventorySessionDetail(const QJsonObject &detail);

}  // namespace qv::inventory
