#pragma once

#include "fake_service.h"

#include <QJsonObject>
#include <QList>
#include <QMap>

#include <memory>
#include <optional>

namespace qv::test {

// The service's forecast of each employee's next payment, shared with the test
// that seeded it so it can change what the routes answer.
struct YardEmployeeForecasts {
    QMap<qint64, QJsonObject> forecasts;       // the current forecast of each code
    QMap<qint64, QList<QJsonObject>> history;  // the earlier forecasts, newest first
    int forecastStatus = 0;                    // an answer other than 200 when set
    int historyStatus = 0;
};

// For each of `codes`: GET /api/employees/{code}/previsao-pagamento
// ("previsao" in the answer; 404 while the code has none) and GET
// …/previsao-pagamento/historico ("historico", at most "limit" entries). The
// routes are exact paths, so they sit beside the registry's own routes.
std::shared_ptr<YardEmployeeForecasts> seedYardEmployeeForecasts(FakeService &service, const QList<qint64> &codes);

}  // namespace qv::test
