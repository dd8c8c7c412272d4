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

// Where a row stands in the newest-first order of a page: its time (the
// page's reading of its "timestamp") and the whole number of its order.
struct OrderRowPlace {
    std::optional<QDateTime> timestamp;
    qint64 number = 0;
};

// A page read from the bytes of the answer, and the answer's own "meta" map
// (the cursor the service sent, before any normalisation). `places` holds
// each row's place, `lastNumeroPedido` the service's "numero_pedido" of the
// last row as text (the cursor of a page whose last row has no number).
struct DecodedOrdersPage {
    OrderPage page;
    QJsonObject serviceMeta;
    QList<OrderRowPlace> places;
    QString lastNumeroPedido;
};

// Reads the answer's bytes straight into the page: each row's fields once into
// the list's row (OrderPage::rows), the row's own JSON text kept for a reader
// of OrderPage::orders, no JSON document built. The same page as
// parseOrdersPage of the decoded body. None when the bytes are not JSON or
// neither a list nor a map. The background form runs it on a worker thread, so
// the UI thread never holds the body.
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
