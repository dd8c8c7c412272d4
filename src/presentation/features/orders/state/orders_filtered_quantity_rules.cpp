/*
 * Turns the two service answers behind the page into display figures, and works out the periods,
 * row order and texts shown with them. ordersFilteredQuantityFiguresOf reads the loosely typed
 * JSON through the converters above it, which turn unusable values into 0, and yields rows already
 * filtered and sorted. ordersFilteredQuantityVisibleRows then takes such rows and returns a
 * searched and reordered copy, so a new search or sort needs no new load. The functions keep no
 * state between calls apart from one constant locale, and the current time is passed in by the
 * caller.
 */
#include "presentation/features/orders/state/orders_filtered_quantity_rules.h"

#include "core/utils/number_text.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// A key's value, or undefined when it is absent or null.
QJsonValue filteredQuantityPresent(const QJsonObject &map, const QString &key) {
    const QJsonValue value = map.value(key);
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}

// Falls back only when the first key is absent or null. An empty text or a 0 under the first key
// counts as present and wins over the fallback.
QJsonValue filteredQuantityFirstOf(const QJsonObject &map, const QString &key, const QString &fallback) {
    const QJsonValue value = filteredQuantityPresent(map, key);
    return value.isUndefined() ? filteredQuantityPresent(map, fallback) : value;
}

QString filteredQuantityText(const QJsonValue &value) {
    if (value.isUndefined()) {
        return {};
    }
    return value.toVariant().toString().trimmed();
}

bool filteredQuantityIsByQuantity(OrdersFilteredQuantitySort sort) {
    return sort == OrdersFilteredQuantitySort::byQuantityDesc || sort == OrdersFilteredQuantitySort::byQuantityAsc;
}

// Built once on first use and shared by the number formats, so they give "1.234,50" whatever the
// system locale is.
const QLocale &filteredQuantityLocale() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

}  // namespace

QString ordersFilteredQuantityStatus(OrdersFilteredQuantityMode mode) {
    return mode == OrdersFilteredQuantityMode::sale ? QStringLiteral("sale") : QStringLiteral("purchase");
}

// Numbers and texts differ on fractions: the number 12.7 gives 12, while the text "12.7" does not
// parse as an integer and gives 0.
int ordersFilteredQuantityToInt(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = std::trunc(value.toDouble());
        // The range check must come before the cast, because casting a double that int cannot hold
        // is undefined behaviour. Truncating first lets 2147483647.9 through as 2147483647;
        // anything larger in size gives 0.
        if (!std::isfinite(number) || std::abs(number) > 2147483647.0) {
            return 0;
        }
        return static_cast<int>(number);
    }
    if (value.isString()) {
        bool ok = false;
        const int parsed = value.toString().trimmed().toInt(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

double ordersFilteredQuantityToDouble(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    return tryParseServiceDecimal(value).value_or(0.0);
}

OrdersFilteredQuantityFigures ordersFilteredQuantityFiguresOf(const QJsonObject &quantities,
                                                              const QJsonObject &summary,
                                                              OrdersFilteredQuantityMode mode) {
    OrdersFilteredQuantityFigures figures;
    const QJsonValue data = filteredQuantityPresent(quantities, QStringLiteral("data"));
    // An absent or null "data" passes and simply yields no rows, with the summary figures still
    // read. Any other value that is not a list discards everything, the summary figures included.
    if (!data.isUndefined() && !data.isArray()) {
        return {};
    }
    double sum = 0;
    for (const QJsonValue &entry : data.toArray()) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject map = entry.toObject();
        OrdersFilteredQuantityRow row;
        row.material =
            filteredQuantityText(filteredQuantityFirstOf(map, QStringLiteral("material"), QStringLiteral("name")));
        row.quantity = ordersFilteredQuantityToDouble(
            filteredQuantityFirstOf(map, QStringLiteral("quantity"), QStringLiteral("quantidade")));
        // Written as !(quantity > 0) rather than quantity <= 0 so that NaN is dropped too; it
        // would spoil the sum and break the ordering that the sort below relies on.
        if (row.material.isEmpty() || !(row.quantity > 0)) {
            continue;
        }
        sum += row.quantity;
        figures.rows.append(std::move(row));
    }
    // Stable, so materials of equal quantity keep the order in which the service sent them.
    std::stable_sort(figures.rows.begin(), figures.rows.end(),
                     [](const OrdersFilteredQuantityRow &a, const OrdersFilteredQuantityRow &b) {
                         return a.quantity > b.quantity;
                     });
    // The service's weight wins even when it differs from the rows. With a given weight of 0 and
    // rows of 12.5 and 7.5, the total becomes 20.
    const double given = ordersFilteredQuantityToDouble(quantities.value(QStringLiteral("totalWeight")));
    figures.totalWeight = given > 0 ? given : sum;

    const QString valueKey =
        mode == OrdersFilteredQuantityMode::sale ? QStringLiteral("total_vendas") : QStringLiteral("total_compras");
    // contains() tests presence alone, so a null under the mode's key still counts as present and
    // does not lead to "total_geral", unlike the lookups through filteredQuantityFirstOf.
    figures.totalValue = ordersFilteredQuantityToDouble(
        summary.contains(valueKey) ? summary.value(valueKey) : summary.value(QStringLiteral("total_geral")));
    // Only a JSON number is taken as the profit; a text such as "150" is passed over and the
    // difference is used. Sales of 1000 and purchases of 850 give 150, and the result may be
    // negative.
    const QJsonValue profit = summary.value(QStringLiteral("lucro_aproximado"));
    figures.approximateProfit =
        profit.isDouble() ? profit.toDouble()
                          : ordersFilteredQuantityToDouble(summary.value(QStringLiteral("total_vendas"))) -
                                ordersFilteredQuantityToDouble(summary.value(QStringLiteral("total_compras")));
    figures.orderCount = ordersFilteredQuantityToInt(
        filteredQuantityFirstOf(summary, QStringLiteral("order_count"), QStringLiteral("orderCount")));
    figures.matchedOrders = ordersFilteredQuantityToInt(quantities.value(QStringLiteral("matchedOrders")));
    return figures;
}

// An empty user with askNothing false means no restriction by user. When only own orders are
// allowed, a login of nothing but spaces sets askNothing, so callers must check that flag before
// sending a request.
OrdersFilteredQuantityUser ordersFilteredQuantityUserOf(bool onlyOwnOrders, const QString &login) {
    if (!onlyOwnOrders) {
        return {};
    }
    const QString trimmed = login.trimmed();
    return OrdersFilteredQuantityUser{trimmed.isEmpty(), trimmed};
}

std::pair<QDateTime, QDateTime> ordersFilteredQuantityQuickRange(OrdersFilteredQuantityQuickPeriod period,
                                                                 const QDateTime &now) {
    const QDate today = now.date();
    const QTime lastMoment(23, 59, 59, 999);
    switch (period) {
    case OrdersFilteredQuantityQuickPeriod::week: {
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Thursday goes back 3 days and a
        // Sunday 6, staying in the week that is ending.
        const QDate monday = today.addDays(-(today.dayOfWeek() - 1));
        return {QDateTime(monday, QTime(0, 0)), QDateTime(monday.addDays(6), lastMoment)};
    }
    case OrdersFilteredQuantityQuickPeriod::month: {
        const QDate first(today.year(), today.month(), 1);
        // Going to the first of the next month and back one day finds the month's length, leap
        // years included: 2024-02-01 becomes 2024-03-01, then 2024-02-29.
        return {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1).addDays(-1), lastMoment)};
    }
    case OrdersFilteredQuantityQuickPeriod::today:
        break;
    }
    return {QDateTime(today, QTime(0, 0)), QDateTime(today, lastMoment)};
}

std::pair<QDateTime, QDateTime> ordersFilteredQuantityOrdered(const QDateTime &start, const QDateTime &end) {
    if (start > end) {
        return {end, start};
    }
    return {start, end};
}

// Seconds are dropped before the ends are compared, so 10:15:40 and 10:15:10 on one day become the
// same instant. An end of 18:30 means 18:30:00.000, not the end of that minute.
std::pair<QDateTime, QDateTime> ordersFilteredQuantityPickedRange(QDate startDate, QTime startTime, QDate endDate,
                                                                  QTime endTime) {
    return ordersFilteredQuantityOrdered(QDateTime(startDate, QTime(startTime.hour(), startTime.minute())),
                                         QDateTime(endDate, QTime(endTime.hour(), endTime.minute())));
}

std::pair<QDate, QDate> ordersFilteredQuantityPickerWindow(QDate today) {
    return {QDate(today.year() - 10, 1, 1), QDate(today.year() + 1, 12, 31)};
}

QList<OrdersFilteredQuantityRow> ordersFilteredQuantityVisibleRows(const QList<OrdersFilteredQuantityRow> &rows,
                                                                   const QString &search,
                                                                   OrdersFilteredQuantitySort sort) {
    const QString needle = search.trimmed().toLower();
    // Holds the lower-cased name so it is worked out once per row instead of at each comparison.
    // The pointer refers into the caller's list, which must stay unchanged until the rows are
    // copied out below.
    struct Keyed {
        QString key;
        const OrdersFilteredQuantityRow *row;
    };
    QList<Keyed> keyed;
    keyed.reserve(rows.size());
    for (const OrdersFilteredQuantityRow &row : rows) {
        QString key = row.material.toLower();
        if (needle.isEmpty() || key.contains(needle)) {
            keyed.append({std::move(key), &row});
        }
    }
    // Names compare by character code, not by Portuguese collation, so "água" comes after "zinco".
    // Each case uses a strict comparison, as the sort requires, and ties keep the order of the
    // incoming rows.
    auto order = [sort](const Keyed &a, const Keyed &b) {
        switch (sort) {
        case OrdersFilteredQuantitySort::byQuantityAsc:
            return a.row->quantity < b.row->quantity;
        case OrdersFilteredQuantitySort::byNameAsc:
            return a.key < b.key;
        case OrdersFilteredQuantitySort::byNameDesc:
            return b.key < a.key;
        case OrdersFilteredQuantitySort::byQuantityDesc:
            break;
        }
        return a.row->quantity > b.row->quantity;
    };
    std::stable_sort(keyed.begin(), keyed.end(), order);
    QList<OrdersFilteredQuantityRow> visible;
    visible.reserve(keyed.size());
    for (const Keyed &k : keyed) {
        visible.append(*k.row);
    }
    return visible;
}

OrdersFilteredQuantitySort ordersFilteredQuantityToggled(OrdersFilteredQuantitySort sort) {
    return sort == OrdersFilteredQuantitySort::byQuantityDesc ? OrdersFilteredQuantitySort::byNameAsc
                                                              : OrdersFilteredQuantitySort::byQuantityDesc;
}

QString ordersFilteredQuantityToggleLabel(OrdersFilteredQuantitySort sort) {
    return filteredQuantityIsByQuantity(sort) ? OrdersFilteredQuantityTexts::sortByName
                                              : OrdersFilteredQuantityTexts::sortByQuantity;
}

QString ordersFilteredQuantitySortFace(OrdersFilteredQuantitySort sort) {
    switch (sort) {
    case OrdersFilteredQuantitySort::byQuantityAsc:
        return QStringLiteral("Classificar: Estoque menor");
    case OrdersFilteredQuantitySort::byNameAsc:
        return QStringLiteral("Classificar: Nome A-Z");
    case OrdersFilteredQuantitySort::byNameDesc:
        return QStringLiteral("Classificar: Nome Z-A");
    case OrdersFilteredQuantitySort::byQuantityDesc:
        break;
    }
    return QStringLiteral("Classificar: Estoque maior");
}

QString ordersFilteredQuantitySortEntry(OrdersFilteredQuantitySort sort) {
    switch (sort) {
    case OrdersFilteredQuantitySort::byQuantityAsc:
        return QStringLiteral("Estoque menor");
    case OrdersFilteredQuantitySort::byNameAsc:
        return QStringLiteral("Nome do material A-Z");
    case OrdersFilteredQuantitySort::byNameDesc:
        return QStringLiteral("Nome do material Z-A");
    case OrdersFilteredQuantitySort::byQuantityDesc:
        break;
    }
    return QStringLiteral("Estoque maior");
}

// anyRow tells whether there were rows before the search: if so, the text quotes the trimmed
// search as the reason for the empty list; otherwise the period itself has no materials.
QString ordersFilteredQuantityEmptyText(bool anyRow, const QString &search) {
    if (anyRow) {
        return OrdersFilteredQuantityTexts::noMatchPrefix + QLatin1Char('"') + search.trimmed() +
               QStringLiteral("\".");
    }
    return OrdersFilteredQuantityTexts::noMaterials;
}

bool ordersFilteredQuantityIsWide(int width) {
    return width >= kOrdersFilteredQuantityWideWidth;
}

// The summary takes the larger share on narrower pages: 0.38 of the width below the roomy limit of
// 980, and 0.33 from 980 on.
double ordersFilteredQuantitySummaryShare(int width) {
    return width >= kOrdersFilteredQuantityRoomyWidth ? 0.33 : 0.38;
}

QString ordersFilteredQuantityDateTimeText(const QDateTime &value) {
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString ordersFilteredQuantityQuantityText(double kg) {
    return filteredQuantityLocale().toString(kg, 'f', 2);
}

QString ordersFilteredQuantityMoneyText(double value) {
    const QString digits = filteredQuantityLocale().toString(std::abs(value), 'f', 2);
    // The sign is decided on the rounded digits, so -0.004 shows as "R$ 0,00" without a minus.
    // Formatting the absolute value lets the minus stand before the currency: -1234.5 gives "-R$
    // 1.234,50".
    const bool negative = value < 0 && digits != filteredQuantityLocale().toString(0.0, 'f', 2);
    return (negative ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + digits;
}

}  // namespace qv
