#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace qv {

// The cash session of a user as the service reports it. When the service could
// not be read the record is the closed default with `unavailable` set, so the
// cash desk can tell "closed" from "unknown".
struct CashSessionStatus {
    bool hasOpenSession = false;
    QJsonValue id = QJsonValue::Null;  // the open session's id, as sent
    QString status = QStringLiteral("fechado");
    QString operatorName;
    QString openedAt;  // the service's date-time text
    double initialBalance = 0;
    double finalBalance = 0;
    bool unavailable = false;

    static CashSessionStatus fromJson(const QJsonObject &map);
    // The closed default, marked as not read from the service.
    static CashSessionStatus unavailableDefault();
    // The record's keys; `unavailable` only when set.
    QJsonObject toJson() const;

    bool operator==(const CashSessionStatus &other) const = default;
};

// One past cash session. Dates stay the service's texts.
struct CashSessionRecord {
    QJsonValue id = QJsonValue::Null;
    QJsonValue userId = QJsonValue::Null;
    double initialBalance = 0;
    double finalBalance = 0;
    QString status;
    QString openedAt;
    QString closedAt;
    QString operatorName;

    static CashSessionRecord fromJson(const QJsonObject &map);
    QJsonObject toJson() const;

    bool operator==(const CashSessionRecord &other) const = default;
};

// The session history of a period, in the service's order; `unavailable` when
// the service could not be read (the list is then empty).
struct CashSessionHistory {
    QList<CashSessionRecord> sessions;
    bool unavailable = false;

    bool operator==(const CashSessionHistory &other) const = default;
};

}  // namespace qv
