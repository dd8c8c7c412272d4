#pragma once

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace qv::test {

// GET /api/materials of a catalogue of `count` materials (ids "1".."count",
// names "M1".., purchase price = the id) that honours the limit it is asked
// for, as the service does. A count below 0 fills every limit.
inline FakeHandler fakeMaterialCatalogue(int count) {
    return [count](const RecordedRequest &request) {
        const int limit = request.query.queryItemValue(QStringLiteral("limit")).toInt();
        const int rows = count < 0 ? limit : std::min(count, limit);
        QJsonArray list;
        for (int i = 1; i <= rows; ++i) {
            list.append(QJsonObject{{QStringLiteral("id"), QString::number(i)},
                                    {QStringLiteral("name"), QStringLiteral("M%1").arg(i)},
                                    {QStringLiteral("price"), i}});
        }
        return FakeReply::json(list);
    };
}

}  // namespace qv::test
