/*
 * Pure helpers carry a stock transfer from choosing the materials to updating the shown balances.
 * Source candidates and targets are filtered, sorted copies of the item list, the typed quantity
 * is checked against the source balance, and the service's JSON becomes a TransferAnswer that
 * withTransferBalances applies by item code. The one piece of state is the pending key in
 * TransferKeyKeeper: call keyFor before the post, then answered or lostAnswer depending on how the
 * post ended.
 */
#include "presentation/features/inventory/state/inventory_transfer_rules.h"

#include "core/utils/idempotency_key.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv::inventory {

namespace {

// Sorts its own copy, so the caller's list keeps its order. The sort is stable: names equal once
// lower-cased stay in the order they came in. The comparison goes by character code and not by
// locale, so "água" comes after "zinco".
QList<InventoryItem> transferByLowerName(QList<InventoryItem> items) {
    std::stable_sort(items.begin(), items.end(), [](const InventoryItem &a, const InventoryItem &b) {
        return a.name.toLower() < b.name.toLower();
    });
    return items;
}

// "saldo" of one side of the answer: a JSON number as it is, a text read as
// the service writes decimals (a point, no grouping); none otherwise.
std::optional<double> transferSideBalance(const QJsonObject &answer, const QString &side) {
    const QJsonValue sideValue = answer.value(side);
    if (!sideValue.isObject()) {
        return std::nullopt;
    }
    const QJsonValue saldo = sideValue.toObject().value(u"saldo"_s);
    if (saldo.isDouble()) {
        return saldo.toDouble();
    }
    if (saldo.isString()) {
        bool ok = false;
        const double value = saldo.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(value)) {
            return value;
        }
    }
    return std::nullopt;
}

QString transferJsonText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // QString::number on a double keeps six significant digits, so 1500000 would read
        // "1.5e+06"; whole values go through qint64 and read "1500000". The 1e15 bound keeps the
        // cast well inside the integer range.
        return number == std::trunc(number) && std::abs(number) < 1e15 ? QString::number(static_cast<qint64>(number))
                                                                         : QString::number(number);
    }
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

QString transferQuantityWithUnit(double quantity, const InventoryItem &item) {
    return formatStockQuantity(quantity, item.unit, u"UN"_s);
}

}  // namespace

QList<InventoryItem> transferSourceCandidates(const QList<InventoryItem> &items) {
    QList<InventoryItem> sources;
    for (const InventoryItem &item : items) {
        if (item.quantity > 0) {
            sources.append(item);
        }
    }
    return transferByLowerName(sources);
}

QList<InventoryItem> transferTargets(const QList<InventoryItem> &items, const InventoryItem &source) {
    QList<InventoryItem> targets;
    for (const InventoryItem &item : items) {
        if (item.code != source.code) {
            targets.append(item);
        }
    }
    return transferByLowerName(targets);
}

bool transferSearchMatches(const InventoryItem &item, const QString &search) {
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty()) {
        return true;
    }
    // The three fields form one text, so a search can run across a field border: "cobre 12" finds
    // the name "Fio cobre" with the code "12". The words must be adjacent and in this order.
    return (item.name + u' ' + item.code + u' ' + item.unit).toLower().contains(needle);
}

TransferQuantityCheck checkTransferQuantity(const QString &text, double sourceBalance) {
    const std::optional<double> value = readStockDecimal(text);
    // Written as a negated "greater than" so that a NaN is refused too; a test for "<= 0" would
    // let it through.
    if (!value || !(*value > 0)) {
        return {std::nullopt, u"Informe uma quantidade válida"_s};
    }
    // The whole balance may be moved: with 10 in stock, 10 passes and 10.5 is refused.
    if (*value > sourceBalance) {
        return {std::nullopt, u"Saldo de origem insuficiente"_s};
    }
    return {*value, {}};
}

TransferAnswer readTransferAnswer(const QJsonObject &answer) {
    TransferAnswer read;
    const QJsonValue error = answer.value(u"error"_s);
    // Any value other than null counts as a refusal, even false or an empty text, and the balances
    // are then left unread.
    if (!error.isUndefined() && !error.isNull()) {
        read.errorText = transferJsonText(error);
        // An error with nothing to say still is a refusal, told in the
        // flow's own words.
        if (read.errorText.trimmed().isEmpty()) {
            read.errorText = transferFailedMessage();
        }
        return read;
    }
    // Success does not depend on the balances: a side without a readable "saldo" stays empty and
    // the transfer still counts as done.
    read.succeeded = true;
    read.sourceBalance = transferSideBalance(answer, u"source"_s);
    read.targetBalance = transferSideBalance(answer, u"target"_s);
    return read;
}

QList<InventoryItem> withTransferBalances(QList<InventoryItem> items, const QString &sourceCode,
                                          const QString &targetCode, const TransferAnswer &answer) {
    if (!answer.succeeded) {
        return items;
    }
    for (InventoryItem &item : items) {
        // The loop runs to the end, so every record with a matching code gets the new balance.
        // Should both codes be the same, the source balance wins when it was read.
        if (answer.sourceBalance && item.code == sourceCode) {
            item.quantity = *answer.sourceBalance;
        } else if (answer.targetBalance && item.code == targetCode) {
            item.quantity = *answer.targetBalance;
        }
    }
    return items;
}

QString transferFailedMessage() { return u"Falha ao transferir material."_s; }

QString transferAuthorisationLine(double quantity, const InventoryItem &source, const InventoryItem &target) {
    return u"Transferir "_s + transferQuantityWithUnit(quantity, source) + u" de "_s + source.name + u" para "_s + target.name;
}

QString transferSuccessMessage(double quantity, const InventoryItem &source, const InventoryItem &target) {
    return u"Transferência de "_s + transferQuantityWithUnit(quantity, source) + u" de "_s + source.name + u" para "_s +
           target.name + u" realizada com sucesso."_s;
}

QString transferNoPositiveBalanceMessage(const InventoryItem &source) {
    return u"Não é possível transferir: "_s + source.name + u" está sem saldo positivo."_s;
}

QString TransferKeyKeeper::keyFor(const QString &sourceCode, const QString &targetCode, double quantity) {
    // The quantity is compared exactly, without tolerance, so a retry must pass the same double as
    // the lost attempt; any change in the three values means a different transfer and a new key.
    if (m_pending && m_pending->sourceCode == sourceCode && m_pending->targetCode == targetCode &&
        m_pending->quantity == quantity) {
        return m_pending->key;
    }
    // The new key is not stored here, so a second call would create another one. The caller has to
    // hold on to it and hand it to lostAnswer if no answer comes.
    return IdempotencyKey::create();
}

void TransferKeyKeeper::answered() { m_pending.reset(); }

// There is room for one transfer only: a later lost answer replaces the key kept before it.
void TransferKeyKeeper::lostAnswer(const QString &sourceCode, const QString &targetCode, double quantity,
                                   const QString &key) {
    m_pending = PendingTransferKey{sourceCode, targetCode, quantity, key};
}

}  // namespace qv::inventory
