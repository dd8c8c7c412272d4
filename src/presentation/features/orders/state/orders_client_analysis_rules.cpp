/*
 * Turns a period's order JSON into ranked client groups, and the items of a group's orders into
 * material totals. Both grouping overloads feed one builder: for each order groupFor finds or
 * opens the group, add records the order in it, and a single finish at the end hands out the lists
 * and sorts. The remaining functions work on those results for the search and the details dialog:
 * they choose which orders still need items, pick the PIX key to show and sum the materials.
 * Outside the builder no state changes between calls, and unreadable numbers count as 0 rather
 * than stopping the work.
 */
#include "presentation/features/orders/state/orders_client_analysis_rules.h"

#include "core/utils/number_text.h"

#include "core/utils/money_cents.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv {

namespace {

const QLocale &clientRulesLocale() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// The value under the first of `keys` that is present and not null.
QJsonValue clientRulesFirstPresent(const QJsonObject &map, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue value = map.value(QLatin1String(key));
        // Presence is enough here: an empty text or a 0 ends the search.
        // clientAnalysisFirstNotEmpty differs, as it goes on past blank texts.
        if (!value.isUndefined() && !value.isNull()) {
            return value;
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

qint64 clientRulesPayeeId(const QJsonObject &order) {
    const auto direct = order.constFind(QLatin1String("pagamentoId"));
    if (direct != order.constEnd() && (*direct).type() == QJsonValue::Double) {
        const double number = (*direct).toDouble();
        // The bound lies below 2^53 (about 9.007e15), where a double still holds each whole number
        // exactly, so the cast neither overflows nor changes the id.
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 9.0e15) {
            return static_cast<qint64>(number);
        }
    }
    // Ids sent as text arrive here: "42" gives 42. A fraction such as 12.5 becomes the text
    // "12.5", does not read as an integer and gives 0, which the grouping takes as no payee.
    const QString text = clientAnalysisText(clientRulesFirstPresent(order, {"pagamentoId", "pagamento_id"}));
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? id : 0;
}

// An amount moneyCents gives no value for adds nothing to the sums.
qint64 clientRulesCents(double reais) { return moneyCents(reais).value_or(0); }

// One group while the answer is read.
struct ClientRulesGroup {
    ClientAnalysisEntry entry;
    QStringList orders;
    QStringList pixes;
    QString sortName;  // the lower-cased name, computed once
};

// Gathers the groups of one answer: one hash look-up per order.
class ClientRulesBuilder {
public:
    // Finds the group of a payee, or of a name when the id is 0 or below, and opens it on first
    // sight. The reference points into m_groups and holds only until the next call, since a new
    // group may move the vector's elements.
    ClientRulesGroup &groupFor(qint64 payee, const QString &nameKey) {
        // The position a new group will take, read before push_back. The hashes keep positions
        // rather than pointers, so they stay right when the vector grows.
        const qsizetype next = static_cast<qsizetype>(m_groups.size());
        if (payee > 0) {
            const auto found = m_byPayee.constFind(payee);
            if (found != m_byPayee.constEnd()) {
                return m_groups[static_cast<size_t>(found.value())];
            }
            m_byPayee.insert(payee, next);
            m_groups.push_back(ClientRulesGroup{});
            m_groups.back().entry.groupKey = QStringLiteral("pid:") + QString::number(payee);
        } else {
            const auto found = m_byName.constFind(nameKey);
            if (found != m_byName.constEnd()) {
                return m_groups[static_cast<size_t>(found.value())];
            }
            m_byName.insert(nameKey, next);
            m_groups.push_back(ClientRulesGroup{});
            // The longer prefix keeps name groups apart from payee groups: payee 7 gives "pid:7",
            // an unnamed order gives "pid:unknown:não identificado".
            m_groups.back().entry.groupKey = QStringLiteral("pid:unknown:") + nameKey;
        }
        return m_groups.back();
    }

    // Records one order in its group. The group must be the reference groupFor has just returned,
    // because its position is worked out from its address inside m_groups.
    void add(ClientRulesGroup &group, const QString &number, const QString &name, bool hasPayee, const QString &pix) {
        ++m_ordersRead;
        ClientAnalysisEntry &entry = group.entry;
        ++entry.orderCount;
        entry.name = name;  // the last order names the group
        // A payee's group keeps the first non-empty name and key it meets. A name group's pixKey
        // stays empty, since equal names need not mean one payee; the order's own key is still
        // kept in m_pixes.
        if (hasPayee) {
            if (entry.firstName.isEmpty()) {
                entry.firstName = name;
            }
            if (entry.pixKey.isEmpty()) {
                entry.pixKey = pix;
            }
        } else {
            entry.firstName = name;
        }
        // The order lists are filled once the groups' sizes are known.
        m_orderGroup.push_back(static_cast<qsizetype>(&group - m_groups.data()));
        // The three vectors grow together, so index i means the same order in each of them; finish
        // depends on this.
        m_numbers.push_back(number);
        m_pixes.push_back(pix);
    }

    void reserve(qsizetype orders) {
        // A period has far fewer payees than orders: room for a few hundred
        // groups saves moving them while the list grows.
        m_groups.reserve(static_cast<size_t>(std::min<qsizetype>(orders, 1024)));
        m_orderGroup.reserve(static_cast<size_t>(orders));
        m_numbers.reserve(static_cast<size_t>(orders));
        m_pixes.reserve(static_cast<size_t>(orders));
    }

    // Moves the gathered texts out of the builder, so it is called once, after the last add.
    ClientAnalysisGrouping finish() {
        ClientAnalysisGrouping result;
        result.ordersRead = m_ordersRead;
        result.groupOrders.reserve(static_cast<qsizetype>(m_groups.size()));
        result.groupPix.reserve(static_cast<qsizetype>(m_groups.size()));
        for (ClientRulesGroup &group : m_groups) {
            // orderCount went up once per added order, so this is the exact size of both lists.
            group.orders.reserve(group.entry.orderCount);
            group.pixes.reserve(group.entry.orderCount);
        }
        // Going through the orders as they were read keeps number and PIX key at the same index in
        // each group's two lists, as clientAnalysisSeedPix expects. It has to come before the
        // sort, because m_orderGroup holds positions in the unsorted vector.
        for (size_t i = 0; i < m_orderGroup.size(); ++i) {
            ClientRulesGroup &group = m_groups[static_cast<size_t>(m_orderGroup[i])];
            group.orders.append(std::move(m_numbers[i]));
            group.pixes.append(std::move(m_pixes[i]));
        }
        for (ClientRulesGroup &group : m_groups) {
            group.sortName = group.entry.name.toLower();
            // The group key is copied into both hashes here, before the entry that holds it is
            // moved into the rows.
            result.groupOrders.insert(group.entry.groupKey, std::move(group.orders));
            result.groupPix.insert(group.entry.groupKey, std::move(group.pixes));
        }
        // Five orders come before three whatever the names. Groups equal in both count and
        // lower-cased name stay in the order they were first met, because the sort is stable.
        std::stable_sort(m_groups.begin(), m_groups.end(), [](const ClientRulesGroup &a, const ClientRulesGroup &b) {
            if (a.entry.orderCount != b.entry.orderCount) {
                return a.entry.orderCount > b.entry.orderCount;
            }
            return a.sortName < b.sortName;
        });
        result.rows.reserve(static_cast<qsizetype>(m_groups.size()));
        for (ClientRulesGroup &group : m_groups) {
            result.rows.append(std::move(group.entry));
        }
        return result;
    }

private:
    std::vector<ClientRulesGroup> m_groups;
    // Payee id to position in m_groups; m_byName does the same for the lower-cased names.
    QHash<qint64, qsizetype> m_byPayee;
    QHash<QString, qsizetype> m_byName;
    std::vector<qsizetype> m_orderGroup;  // each order's group, in reading order
    std::vector<QString> m_numbers;
    std::vector<QString> m_pixes;
    int m_ordersRead = 0;
};

QString clientRulesDisplayName(const QJsonObject &order) {
    QString name =
        clientAnalysisFirstNotEmpty(order, {"clientName", "nome_cliente", "supplier", "fornecedor", "partner", "socio"});
    // The accepted spellings of an unknown name become one text, so orders without a payee that
    // carry them meet in one name group.
    if (clientAnalysisIsUnknownName(name)) {
        name = OrdersClientAnalysisTexts::unknownName;
    }
    return name;
}

QString clientRulesPix(const QJsonObject &order) { return clientAnalysisFirstNotEmpty(order, {"pixKey", "chave_pix", "pix"}); }

}  // namespace

bool clientAnalysisIsUnknownName(const QString &text) {
    const QStringView value = QStringView(text).trimmed();
    // The length rules out most names without comparing text: "null" has 4 characters and both
    // spellings of "não identificado" have 16. Another spelling needs a case for its own length.
    switch (value.size()) {
    case 0:
        return true;
    case 4:
        return value.compare(u"null", Qt::CaseInsensitive) == 0;
    case 16:
        return value.compare(u"não identificado", Qt::CaseInsensitive) == 0 ||
               value.compare(u"nao identificado", Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

QString clientAnalysisText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString().trimmed();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers take the integer path, so 1234567 never shows an exponent; other values
        // keep up to 15 significant digits, as in 0.1 giving "0.1".
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 9.0e15) {
            return QString::number(static_cast<qint64>(number));
        }
        return QString::number(number, 'g', 15);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, absent, array and object values all end as empty text, which makes
    // clientAnalysisFirstNotEmpty go on to its next key.
    default:
        return {};
    }
}

QString clientAnalysisFirstNotEmpty(const QJsonObject &map, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        // Through the iterator: no value is copied out of the object.
        const auto found = map.constFind(QLatin1String(key));
        if (found == map.constEnd()) {
            continue;
        }
        const QJsonValueConstRef value = *found;
        QString text;
        // Texts are the common case and skip building a QJsonValue; the result is the same trimmed
        // text clientAnalysisText would give.
        if (value.type() == QJsonValue::String) {
            text = value.toString().trimmed();
        } else {
            text = clientAnalysisText(QJsonValue(value));
        }
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

std::optional<ClientAnalysisOrder> clientAnalysisReadOrder(const QJsonObject &order) {
    ClientAnalysisOrder read;
    read.number = clientAnalysisFirstNotEmpty(order, {"orderNumber", "numero_pedido"});
    if (read.number.isEmpty()) {
        return std::nullopt;
    }
    read.name = clientRulesDisplayName(order);
    read.payee = clientRulesPayeeId(order);
    // With a payee the name key stays empty, as groupFor does not look at it then.
    if (read.payee <= 0) {
        read.nameKey = read.name.toLower();
    }
    read.pix = clientRulesPix(order);
    return read;
}

QList<ClientAnalysisOrder> clientAnalysisReadOrders(const QList<QJsonObject> &orders) {
    QList<ClientAnalysisOrder> read;
    read.reserve(orders.size());
    for (const QJsonObject &order : orders) {
        // Orders without a number are dropped, so the result can be shorter than the input and
        // positions in the two lists need not match.
        if (std::optional<ClientAnalysisOrder> one = clientAnalysisReadOrder(order)) {
            read.append(std::move(*one));
        }
    }
    return read;
}

ClientAnalysisGrouping clientAnalysisGroup(const QList<ClientAnalysisOrder> &orders) {
    ClientRulesBuilder builder;
    builder.reserve(orders.size());
    for (const ClientAnalysisOrder &order : orders) {
        ClientRulesGroup &group = builder.groupFor(order.payee, order.nameKey);
        // The keys were read beforehand, so each order's own key is passed on, even when its
        // payee's group has one already.
        builder.add(group, order.number, order.name, order.payee > 0, order.pix);
    }
    return builder.finish();
}

// Reads while grouping. A payee's group that has its PIX key already needs no
// more keys (the dialog shows the group's own), so they are not read.
ClientAnalysisGrouping clientAnalysisGroup(const QList<QJsonObject> &orders) {
    ClientRulesBuilder builder;
    builder.reserve(orders.size());
    const QString noKey;
    for (const QJsonObject &order : orders) {
        const QString number = clientAnalysisFirstNotEmpty(order, {"orderNumber", "numero_pedido"});
        if (number.isEmpty()) {
            continue;
        }
        const QString name = clientRulesDisplayName(order);
        const qint64 payee = clientRulesPayeeId(order);
        const bool hasPayee = payee > 0;
        ClientRulesGroup &group = builder.groupFor(payee, hasPayee ? noKey : name.toLower());
        // Asked before add, which may fill the group's key. For one payee with the keys none, "k1"
        // and "k2" in turn, the group's list becomes empty, "k1", empty: the third order's key is
        // not read.
        const bool needsPix = !hasPayee || group.entry.pixKey.isEmpty();
        builder.add(group, number, name, hasPayee, needsPix ? clientRulesPix(order) : noKey);
    }
    return builder.finish();
}

void clientAnalysisSeedPix(QHash<QString, QString> &orderPix, const QStringList &orders, const QStringList &pixes) {
    for (qsizetype i = 0; i < orders.size() && i < pixes.size(); ++i) {
        // An entry already present stays, even an empty one, so an order number listed twice keeps
        // the key of its first row.
        if (!orderPix.contains(orders.at(i))) {
            orderPix.insert(orders.at(i), pixes.at(i));
        }
    }
}

QList<ClientAnalysisEntry> clientAnalysisVisibleRows(const QList<ClientAnalysisEntry> &rows, const QString &search) {
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty()) {
        return rows;
    }
    QList<ClientAnalysisEntry> visible;
    // Rows are only left out, never moved, so the ranking made by the grouping holds in the
    // filtered list.
    for (const ClientAnalysisEntry &row : rows) {
        if (row.pixKey.contains(needle, Qt::CaseInsensitive) || row.name.contains(needle, Qt::CaseInsensitive) ||
            row.firstName.contains(needle, Qt::CaseInsensitive)) {
            visible.append(row);
        }
    }
    return visible;
}

QString clientAnalysisOrdersReadText(int ordersRead) {
    return OrdersClientAnalysisTexts::ordersRead + clientRulesLocale().toString(ordersRead);
}

QString clientAnalysisQuantityText(double kg) { return clientRulesLocale().toString(kg, 'f', 2); }

QString clientAnalysisMoneyText(qint64 cents) { return brlCurrencyText(static_cast<double>(cents) / 100.0); }

double clientAnalysisNumber(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        return std::isfinite(number) ? number : 0;
    }
    // A text that does not parse gives 0, the same as a real zero; clientAnalysisMaterials
    // therefore tests its numbers for being above 0.
    return tryParseServiceDecimal(value).value_or(0);
}

QStringList clientAnalysisDistinctOrders(const QStringList &orders) {
    QStringList distinct;
    QSet<QString> seen;
    for (const QString &order : orders) {
        // The set answers whether a number was seen, the list keeps the order of first sight:
        // "10", "12", "10" gives "10", "12".
        if (!seen.contains(order)) {
            seen.insert(order);
            distinct.append(order);
        }
    }
    return distinct;
}

QStringList clientAnalysisOrdersToComplete(const QStringList &orders, const QMap<QString, QList<QJsonObject>> &batch,
                                           const QHash<QString, QList<QJsonObject>> &cache) {
    QStringList missing;
    for (const QString &order : clientAnalysisDistinctOrders(orders)) {
        // value() gives an empty list for an unknown order, so an absent answer and one without
        // items are treated alike: the order is still to be completed.
        if (batch.value(order).isEmpty() && cache.value(order).isEmpty()) {
            missing.append(order);
        }
    }
    return missing;
}

QList<QJsonObject> clientAnalysisItemsOf(const QString &order, const QMap<QString, QList<QJsonObject>> &batch,
                                         const QHash<QString, QList<QJsonObject>> &cache) {
    const QList<QJsonObject> answered = batch.value(order);
    // An empty batch answer does not hide cached items. The result is empty exactly for the orders
    // clientAnalysisOrdersToComplete would list.
    return answered.isEmpty() ? cache.value(order) : answered;
}

QString clientAnalysisPixWithHeader(const QString &current, const QJsonObject &header) {
    const QString now = current.trimmed();
    if (!now.isEmpty()) {
        return now;
    }
    // A header is searched with "chave_pix" first and also under "chavePix", unlike the period's
    // orders, which start with "pixKey".
    return clientAnalysisFirstNotEmpty(header, {"chave_pix", "pix", "pixKey", "chavePix"});
}

QString clientAnalysisShownPix(const ClientAnalysisEntry &entry, const QStringList &orders,
                               const QHash<QString, QString> &orderPix) {
    if (!entry.pixKey.trimmed().isEmpty()) {
        return entry.pixKey;
    }
    // The list's order decides: the first order with a non-blank key wins, and an order missing
    // from the hash counts as blank.
    for (const QString &order : orders) {
        const QString pix = orderPix.value(order).trimmed();
        if (!pix.isEmpty()) {
            return pix;
        }
    }
    return QStringLiteral("-");
}

ClientMaterialSummary clientAnalysisMaterials(const QList<QList<QJsonObject>> &itemsPerOrder) {
    QList<ClientMaterialRow> rows;
    QHash<QString, qsizetype> indexOf;
    for (const QList<QJsonObject> &items : itemsPerOrder) {
        for (const QJsonObject &item : items) {
            const QString material = clientAnalysisFirstNotEmpty(item, {"material", "name", "descricao", "description"});
            if (material.isEmpty()) {
                continue;
            }
            const double quantity = clientAnalysisNumber(clientRulesFirstPresent(item, {"quantity", "quantidade"}));
            // Written as a negation so that NaN is skipped too. From here on the quantity is above
            // 0, which the division for the unit cost needs.
            if (!(quantity > 0)) {
                continue;
            }
            const double purchase = clientAnalysisNumber(
                clientRulesFirstPresent(item, {"purchaseUnitPrice", "purchase_price", "unitPrice", "unit_price", "valor",
                                               "valor_unitario", "preco_unitario", "preco"}));
            const double sale = clientAnalysisNumber(
                clientRulesFirstPresent(item, {"saleUnitPrice", "salePrice", "preco_venda", "valor_venda"}));
            double total = clientAnalysisNumber(clientRulesFirstPresent(item, {"total", "line_total", "valor_total"}));
            // Without a usable line total, 10 kg at 2.50 counts as 25.00; without a purchase price
            // either, the total becomes 0.
            if (!(total > 0)) {
                total = quantity * purchase;
            }
            qint64 profit = 0;
            if (sale > 0) {
                // The purchase price comes first, then the cost implied by the line total. With no
                // purchase price, a total of 30, 10 kg and a sale price of 4.50, the unit cost is
                // 3 and the profit 15.00, or 1500 centavos. With neither, the cost is 0 and the
                // whole sale value is profit; a sale price below cost gives a negative profit.
                const double unitCost = purchase > 0 ? purchase : (total > 0 ? total / quantity : 0);
                profit = clientRulesCents((sale - unitCost) * quantity);
            }
            auto found = indexOf.constFind(material);
            if (found == indexOf.constEnd()) {
                // rows.size() is the position the row appended next will take, so the insert has
                // to come before the append.
                indexOf.insert(material, rows.size());
                rows.append(ClientMaterialRow{material, 0, 0, 0});
                // Looked up again because inserting into the hash may invalidate the earlier
                // iterator.
                found = indexOf.constFind(material);
            }
            ClientMaterialRow &row = rows[found.value()];
            row.quantity += quantity;
            // Each line is turned into centavos before it is added, so a material's total is the
            // sum of its lines' whole centavos, not a conversion of summed reais.
            row.totalCents += clientRulesCents(total);
            row.profitCents += profit;
        }
    }
    // Sorting moves the rows and makes the positions in indexOf stale, so it waits until the last
    // item is in. Rows equal in total and quantity stay in the order they were first met.
    std::stable_sort(rows.begin(), rows.end(), [](const ClientMaterialRow &a, const ClientMaterialRow &b) {
        if (a.totalCents != b.totalCents) {
            return a.totalCents > b.totalCents;
        }
        return a.quantity > b.quantity;
    });
    ClientMaterialSummary summary;
    // Summing the finished rows makes the summary's centavos match the listed materials exactly;
    // the rows are moved out only afterwards.
    for (const ClientMaterialRow &row : rows) {
        summary.quantity += row.quantity;
        summary.totalCents += row.totalCents;
        summary.profitCents += row.profitCents;
    }
    summary.rows = std::move(rows);
    return summary;
}

}  // namespace qv
