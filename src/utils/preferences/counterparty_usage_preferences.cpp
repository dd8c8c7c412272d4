/*
 * Counts how often a name is picked in a context and ranks a given list of names by those counts.
 * registerUsage loads the scope's whole map, adds one and writes the whole map back, while
 * resolveTop loads the same map and only reads it. No counts are held in memory between calls, so
 * the stored JSON is the single source. Names are compared in lower case, and the displayed
 * spelling comes from the caller's list.
 */
#include "utils/preferences/counterparty_usage_preferences.h"

#include "core/storage/key_value_preferences.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace qv {
namespace {

const QString kSeparator = QStringLiteral("::");

// A positive count from a stored value: an integer as it is, anything else
// read from its text; 0 when it is not a number.
int countValue(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range is checked before the cast, because converting a double outside the range of
        // int is undefined. 3.0 gives 3, while 2.5 and 0 give 0.
        if (std::isfinite(number) && number == std::trunc(number) && number >= 1 && number <= INT_MAX) {
            return static_cast<int>(number);
        }
        return 0;
    }
    if (value.isString()) {
        bool ok = false;
        const int parsed = value.toString().trimmed().toInt(&ok);
        // A text count may still be negative here, "-2" gives -2; loadUsage drops it with its own
        // check.
        return ok ? parsed : 0;
    }
    return 0;
}

QString usageKey(const QString &context, const QString &trimmedName) {
    return context.toLower() + kSeparator + trimmedName.toLower();
}

}  // namespace

QString CounterpartyUsagePreferences::storageKey(CounterpartyUsageScope scope) {
    return scope == CounterpartyUsageScope::clientsScreen ? kClientsScreenKey : kOperationsKey;
}

QMap<QString, int> CounterpartyUsagePreferences::loadUsage(CounterpartyUsageScope scope) {
    QMap<QString, int> usage;
    const QString raw = KeyValuePreferences::instance().getString(storageKey(scope)).value_or(QStringLiteral("{}"));
    const QJsonDocument doc = QJsonDocument::fromJson(raw.toUtf8());
    // Damaged or non-object text gives an empty map, so the next registerUsage starts the scope
    // again from one entry.
    if (!doc.isObject()) {
        return usage;
    }
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key().trimmed();
        const int count = countValue(it.value());
        // Entries dropped here also leave the store at the next registerUsage, which writes back
        // only what this function returned.
        if (!key.isEmpty() && count > 0) {
            usage.insert(key, count);
        }
    }
    return usage;
}

void CounterpartyUsagePreferences::registerUsage(const QString &name, CounterpartyUsageScope scope,
                                                 const QString &context) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    QMap<QString, int> usage = loadUsage(scope);
    const QString key = usageKey(context, trimmed);
    // A name not seen before starts from 0 and is stored as 1.
    usage.insert(key, usage.value(key, 0) + 1);
    QJsonObject object;
    for (auto it = usage.cbegin(); it != usage.cend(); ++it) {
        object.insert(it.key(), it.value());
    }
    KeyValuePreferences::instance().setString(
        storageKey(scope), QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

QStringList CounterpartyUsagePreferences::resolveTop(const QStringList &names, CounterpartyUsageScope scope,
                                                     const QString &context) {
    if (names.isEmpty()) {
        return {};
    }
    // Lower-case name to the spelling first seen in the list.
    QHash<QString, QString> lookup;
    for (const QString &name : names) {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        const QString lower = trimmed.toLower();
        // With "Acme" and "ACME" in the list, "Acme" is kept if it comes first.
        if (!lookup.contains(lower)) {
            lookup.insert(lower, trimmed);
        }
    }

    // The separator belongs to the prefix, so the context "client" does not match keys of a
    // context such as "client2".
    const QString prefix = context.toLower() + kSeparator;
    const QMap<QString, int> usage = loadUsage(scope);
    std::vector<std::pair<QString, int>> entries;
    for (auto it = usage.cbegin(); it != usage.cend(); ++it) {
        if (it.key().startsWith(prefix) && it.value() > 0) {
            entries.emplace_back(it.key(), it.value());
        }
    }
    // Ties are settled by key, which keeps the order stable between calls: counts b 3, a 3 and c 5
    // give c, a, b.
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        if (a.second != b.second) {
            return a.second > b.second;
        }
        return a.first < b.first;
    });

    QStringList result;
    for (const auto &[key, count] : entries) {
        Q_UNUSED(count);
        const qsizetype first = key.indexOf(kSeparator);
        QString part;
        if (first >= 0) {
            const qsizetype start = first + kSeparator.size();
            // The name is the piece after the context: "client::acme" gives "acme".
            const qsizetype next = key.indexOf(kSeparator, start);
            part = next >= 0 ? key.mid(start, next - start) : key.mid(start);
        }
        if (part.isEmpty()) {
            continue;
        }
        const auto found = lookup.constFind(part);
        // Stored names missing from the caller's list are passed over without using up a place.
        // The duplicate check is needed because two keys can give the same piece, as
        // "client::acme" and "client::acme::sul" do.
        if (found == lookup.constEnd() || result.contains(*found)) {
            continue;
        }
        result.append(*found);
        if (result.size() >= kTopCount) {
            break;
        }
    }
    return result;
}

}  // namespace qv
