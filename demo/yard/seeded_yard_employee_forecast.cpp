/*
 * Serves each listed employee's payment forecast and its history from a YardEmployeeForecasts that
 * the handlers share with the caller, who fills and changes it after seeding.
 */
#include "seeded_yard_employee_forecast.h"

#include <QJsonArray>

namespace qv::test {

using namespace Qt::StringLiterals;

std::shared_ptr<YardEmployeeForecasts> seedYardEmployeeForecasts(FakeService &service, const QList<qint64> &codes) {
    auto yard = std::make_shared<YardEmployeeForecasts>();
    for (const qint64 code : codes) {
        const QString base = u"/api/employees/"_s + QString::number(code) + u"/previsao-pagamento"_s;
        service.on(u"GET"_s, base, [yard, code](const RecordedRequest &) {
            // Looked up at request time and ahead of the data, so a test can switch failures on
            // and, with 0, off again between requests.
            if (yard->forecastStatus != 0) {
                return FakeReply::json(QJsonObject{}, yard->forecastStatus);
            }
            if (!yard->forecasts.contains(code)) {
                return FakeReply::json(QJsonObject{{u"error"_s, u"sem previsao"_s}}, 404);
            }
            return FakeReply::json(QJsonObject{{u"previsao"_s, yard->forecasts.value(code)}});
        });
        service.on(u"GET"_s, base + u"/historico"_s, [yard, code](const RecordedRequest &request) {
            if (yard->historyStatus != 0) {
                return FakeReply::json(QJsonObject{}, yard->historyStatus);
            }
            // A missing or non-numeric limit reads as 0, which means no cap; limit=2 over five
            // entries gives the first two.
            const int limit = request.query.queryItemValue(u"limit"_s).toInt();
            QJsonArray entries;
            // A code with no history gives an empty list with status 200, unlike the 404 of a
            // missing forecast.
            for (const QJsonObject &entry : yard->history.value(code)) {
                if (limit > 0 && entries.size() >= limit) {
                    break;
                }
                entries.append(entry);
            }
            return FakeReply::json(QJsonObject{{u"historico"_s, entries}});
        });
    }
    return yard;
}

}  // namespace qv::test
