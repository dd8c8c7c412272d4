/*
 * Registers two GET handlers that echo the version asked about, sharing one reader of the query
 * and one 400 answer; no state is kept between requests.
 */
#include "seeded_yard_update_check.h"

#include <QJsonObject>

namespace qv::test {

using namespace Qt::StringLiterals;

namespace {

QString askedVersion(const RecordedRequest &request) {
    // FullyDecoded turns percent escapes back into characters, so "1%2E2" is read as "1.2"; a
    // missing or blank value ends up empty, which both handlers refuse.
    return request.query.queryItemValue(u"current_version"_s, QUrl::FullyDecoded).trimmed();
}

FakeReply noVersionGiven() {
    return FakeReply::json(QJsonObject{{u"error"_s, u"current_version é obrigatório."_s}}, 400);
}

}  // namespace

void seedYardUpdateCheck(FakeService &service) {
    service.on(u"GET"_s, u"/app/version"_s, [](const RecordedRequest &request) {
        const QString version = askedVersion(request);
        if (version.isEmpty()) {
            return noVersionGiven();
        }
        return FakeReply::json(QJsonObject{{u"version"_s, version}});
    });
    service.on(u"GET"_s, u"/api/app/update-check"_s, [](const RecordedRequest &request) {
        const QString version = askedVersion(request);
        if (version.isEmpty()) {
            return noVersionGiven();
        }
        return FakeReply::json(QJsonObject{{u"latest_version"_s, version}, {u"has_update"_s, false}});
    });
}

}  // namespace qv::test
