#include "infrastructure/sales/order_page_parser.h"

#include <QJsonDocument>

#include "core/state/app_scope.h"
#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "domain/entities/order_summary.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonArray>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <initializer_list>

namespace qv {

namespace {

QString readText(const QJsonValue &value) { return SalesLocalDataSource::stringValue(value); }

qint64 readInteger(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return 0;
    }
    bool ok = false;
    const qint64 n = readText(value).toLongLong(&ok);
    if (ok) {
        return n;
    }
    if (value.isDouble()) {
        const double d = std::trunc(value.toDouble());
        if (std::isfinite(d) && std::fabs(d) < 9.2e18) {
            return static_cast<qint64>(d);
        }
    }
    return 0;
}

double readReal(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return 0.0;
    }
    QString text = readText(value);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

// ISO 8601 text of a readable date-time, else the value as trimmed text.
QString readDateTimeText(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return {};
    }
    std::optional<QDateTime> parsed;
    try {
        parsed = parseApiDateTime(value);
    } catch (...) {
        // An epoch number beyond the calendar: keep the raw text.
    }
    const QString text = readText(value);
    if (!parsed) {
        parsed = parseOrderDatePatterns(text);
    }
    if (parsed && parsed->isValid()) {
        return parsed->toString(Qt::ISODateWithMs);
    }
    return text;
}

QJsonObject normaliseRow(const QJsonObject &row) {
    QJsonObject out;
    out.insert(QStringLiteral("orderNumber"), readText(jsonFirstOf(row, {"orderNumber", "numero_pedido"})));
    out.insert(QStringLiteral("clientName"), readText(jsonFirstOf(row, {"clientName", "nome_cliente"})));
    const QJsonValue clienteId = jsonFirstOf(row, {"clienteId", "cliente_id"});
    out.insert(QStringLiteral("clienteId"), jsonIsPresent(clienteId) ? clienteId : QJsonValue(QJsonValue::Null));
    out.insert(QStringLiteral("usuario"), readText(jsonFirstOf(row, {"usuario"})));
    out.insert(QStringLiteral("type"), readText(jsonFirstOf(row, {"type", "tipo"})));
    out.insert(QStringLiteral("authenticationCode"),
               readText(jsonFirstOf(row, {"authenticationCode", "authCode", "codigo_autenticacao"})));
    out.insert(QStringLiteral("total"), readReal(jsonFirstOf(row, {"total"})));
    out.insert(QStringLiteral("timestamp"), readDateTimeText(jsonFirstOf(row, {"timestamp", "data_hora"})));
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (!out.contains(it.key())) {
            out.insert(it.key(), it.value());
        }
    }
    return out;
}

void normaliseMeta(QJsonObject &meta, const QJsonValue &body) {
    auto setInteger = [&meta](const char *key, std::initializer_list<const char *> sources) {
        meta.insert(QLatin1String(key), readInteger(jsonFirstOf(meta, sources)));
    };
    auto setReal = [&meta](const char *key, std::initializer_list<const char *> sources) {
        meta.insert(QLatin1String(key), readReal(jsonFirstOf(meta, sources)));
    };
    setInteger("page", {"page"});
    setInteger("pageSize", {"pageSize"});
    const QJsonValue total = jsonFirstOf(meta, {"total", "totalCount", "total_count"});
    if (jsonIsPresent(total)) {
        meta.insert(QStringLiteral("total"), readInteger(total));
    } else {
        meta.remove(QStringLiteral("total"));
    }
    setInteger("totalPages", {"totalPages", "total_pages"});
    setReal("totalValor", {"totalValor", "total_valor"});
    setReal("totalQuantidade", {"totalQuantidade", "total_quantidade"});
    setReal("totalSales", {"totalSales", "total_sales"});
    setReal("totalPurchases", {"totalPurchases", "total_purchases"});

    const QJsonValue nested = body.toObject().value(QLatin1String("meta"));
    if (nested.isObject()) {
        const QJsonObject cursor = nested.toObject();
        for (const char *key : {"has_more", "last_id", "last_ts"}) {
            const QString k = QLatin1String(key);
            if (cursor.contains(k)) {
                meta.insert(k, cursor.value(k));
            }
        }
    }
}

}  // namespace

OrderPage parseOrdersPage(QJsonValue body) {
    OrderPage page;
    try {
        QJsonArray rows;
        if (body.isObject()) {
            QJsonObject map = body.toObject();
            if (!map.contains(QLatin1String("data"))) {
                return page;
            }
            rows = map.value(QLatin1String("data")).toArray();
            map.remove(QLatin1String("data"));
            page.meta = map;
        } else if (body.isArray()) {
            rows = body.toArray();
        } else {
            return page;
        }
        page.orders.reserve(rows.size());
        for (const QJsonValue &row : rows) {
            if (row.isObject()) {
                page.orders.append(normaliseRow(row.toObject()));
            }
        }
        if (!page.meta.isEmpty()) {
            normaliseMeta(page.meta, body);
        }
    } catch (...) {
        // What was built so far stands.
    }
    return page;
}

std::optional<DecodedOrdersPage> decodeOrdersPage(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || (!doc.isObject() && !doc.isArray())) {
        return std::nullopt;
    }
    DecodedOrdersPage decoded;
    if (doc.isObject()) {
        const QJsonObject body = doc.object();
        decoded.serviceMeta = body.value(QLatin1String("meta")).toObject();
        decoded.page = parseOrdersPage(body);
    } else {
        decoded.page = parseOrdersPage(doc.array());
    }
    return decoded;
}

QCoro::Task<std::optional<DecodedOrdersPage>> decodeOrdersPageInBackground(QByteArray bytes) {
    std::shared_ptr<OrderPageParseObserver> observer = AppScope::root().findShared<OrderPageParseObserver>();
    QFuture<std::optional<DecodedOrdersPage>> future =
        QtConcurrent::run([bytes = std::move(bytes), observer = std::move(observer)]() {
            if (observer) {
                observer->parsing();
            }
            return decodeOrdersPage(bytes);
        });
    std::optional<DecodedOrdersPage> decoded = co_await future;
    co_return decoded;
}

QCoro::Task<OrderPage> parseOrdersPageInBackground(QJsonValue body) {
    // Looked up here, on the UI thread: the container is not shared with the worker.
    std::shared_ptr<OrderPageParseObserver> observer = AppScope::root().findShared<OrderPageParseObserver>();
    QFuture<OrderPage> future = QtConcurrent::run([body = std::move(body), observer = std::move(observer)]() {
        if (observer) {
            observer->parsing();
        }
        return parseOrdersPage(body);
    });
    OrderPage page = co_await future;
    co_return page;
}

}  // namespace qv
