#pragma once

#include "domain/entities/order_page.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// Normalises the body of an orders page: rows get their canonical keys
// ("orderNumber", "clientName", "clienteId", "usuario", "type",
// "authenticationCode", "total", "timestamp") ahead of the service's own, and the
// meta data its canonical names and types. A body that is a plain list is all
// rows; a map carries its rows under "data" and its meta around them. Pure: safe
// to run on any thread, never fails (a surprise ends the parse with what was
// built so far).
OrderPage parseOrdersPage(QJsonValue body);

// Runs parseOrdersPage on a worker thread and resumes the caller with the rows.
QCoro::Task<OrderPage> parseOrdersPageInBackground(QJsonValue body);

// A page read from the bytes of the answer, and the answer's own "meta" map
// (the cursor the service sent, before any normalisation).
struct DecodedOrdersPage {
    OrderPage page;
    QJsonObject serviceMeta;
};

// Decodes the answer's bytes and parses the page, both on a worker thread, so
// the UI thread never holds the decoded body. None when the bytes are not JSON.
std::optional<DecodedOrdersPage> decodeOrdersPage(const QByteArray &bytes);
QCoro::Task<std::optional<DecodedOrdersPage>> decodeOrdersPageInBackground(QByteArray bytes);

// Told on the worker thread just before each background parse, when the state
// container holds one (tests watch the thread; the application puts none).
class OrderPageParseObserver {
public:
    virtual ~OrderPageParseObserver() = default;
    virtual void parsing() = 0;
};

}  // namespace qv
