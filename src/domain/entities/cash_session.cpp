#include "domain/entities/cash_session.h"

#include "domain/entities/record_fields.h"

namespace qv {

CashSessionStatus CashSessionStatus::fromJson(const QJsonObject &map) {
    using namespace record_fields;
    CashSessionStatus s;
    // The unavailable key is not read in this method, so a parsed status has the flag false, even
    // when the map was written by toJson from an unavailable one.
    s.hasOpenSession = jsonIsTrue(map.value(QLatin1String("hasOpenSession")));
    s.id = raw(map, {"id"});
    // Replaces the "fechado" default with what the map gives; that default stays in records not
    // filled here, such as the one from unavailableDefault.
    s.status = text(map, {"status"});
    s.operatorName = text(map, {"operatorName"});
    s.openedAt = text(map, {"openedAt"});
    s.initialBalance = real(map, {"initialBalance"});
    s.finalBalance = real(map, {"finalBalance"});
    return s;
}

CashSessionStatus CashSessionStatus::unavailableDefault() {
    CashSessionStatus s;
    s.unavailable = true;
    return s;
}

QJsonObject CashSessionStatus::toJson() const {
    QJsonObject out{
        {QStringLiteral("hasOpenSession"), hasOpenSession},
        {QStringLiteral("id"), id},
        {QStringLiteral("status"), status},
        {QStringLiteral("operatorName"), operatorName},
        {QStringLiteral("openedAt"), openedAt},
        {QStringLiteral("initialBalance"), initialBalance},
        {QStringLiteral("finalBalance"), finalBalance},
    };
    // The key is present only with the value true, so readers can take its absence as "the service
    // was read".
    if (unavailable) {
        out.insert(QStringLiteral("unavailable"), true);
    }
    return out;
}

CashSessionRecord CashSessionRecord::fromJson(const QJsonObject &map) {
    using namespace record_fields;
    CashSessionRecord r;
    r.id = raw(map, {"id"});
    r.userId = raw(map, {"userId"});
    r.initialBalance = real(map, {"initialBalance"});
    r.finalBalance = real(map, {"finalBalance"});
    r.status = text(map, {"status"});
    r.openedAt = text(map, {"openedAt"});
    r.closedAt = text(map, {"closedAt"});
    r.operatorName = text(map, {"operatorName"});
    return r;
}

QJsonObject CashSessionRecord::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("userId"), userId},
        {QStringLiteral("initialBalance"), initialBalance},
        {QStringLiteral("finalBalance"), finalBalance},
        {QStringLiteral("status"), status},
        {QStringLiteral("openedAt"), openedAt},
        {QStringLiteral("closedAt"), closedAt},
        {QStringLiteral("operatorName"), operatorName},
    };
}

}  // namespace qv
