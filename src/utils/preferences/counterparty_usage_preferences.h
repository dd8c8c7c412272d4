#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace qv {

// Where a ranking is kept: the operations screen's sections or the clients screen.
enum class CounterpartyUsageScope { operations, clientsScreen };

// How often the yard picked each client or supplier, so the pickers can offer
// the most used ones first. Counts live in the key-value preferences as one
// JSON object per scope, keyed "<context>::<name>" in lower case.
class CounterpartyUsagePreferences {
public:
    static inline const QString kOperationsKey = QStringLiteral("sales_counterparty_usage_v1");
    static inline const QString kClientsScreenKey = QStringLiteral("clients_screen_usage_v1");

    static QString storageKey(CounterpartyUsageScope scope);

    // The stored counts of a scope; entries without a name or a positive count
    // are left out.
    static QMap<QString, int> loadUsage(CounterpartyUsageScope scope);
    // Counts one use of the name in the context ("client", "supplier").
    static void registerUsage(const QString &name, CounterpartyUsageScope scope, const QString &context);
    // Up to five of the given names, most used first, spelled as given.
    static QStringList resolveTop(const QStringList &names, CounterpartyUsageScope scope, const QString &context);

    static constexpr int kTopCount = 5;
};

}  // namespace qv
