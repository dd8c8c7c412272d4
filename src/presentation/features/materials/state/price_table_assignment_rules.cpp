/*
 * Links counterparties to price tables: it builds the options from contact summaries, finds which
 * table each one has, and works out what a change of ticks sends and leaves behind. Stored
 * assignments may sit under an option's id, name or code, so lookups go through
 * counterpartyCandidateKeys. Ticks are sets of option keys (lower-cased ids), whereas
 * changedAssignments sends the id in its own case. The lookups expect a map whose keys are already
 * normalised, as normalizedAssignments and assignmentsAfterSave produce.
 */
#include "presentation/features/materials/state/price_table_assignment_rules.h"

#include "domain/entities/price_tables_load_result.h"

#include <QHash>

#include <algorithm>

namespace qv {

QString normalizeAssignmentKey(const QString &text) { return text.trimmed().toLower(); }

QMap<QString, QString> normalizedAssignments(const QMap<QString, QString> &read) {
    QMap<QString, QString> out;
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const QString key = normalizeAssignmentKey(it.key());
        const QString table = it.value().trimmed();
        if (!key.isEmpty() && !table.isEmpty()) {
            // Keys that become equal overwrite each other in map order: with "ANA" and "ana" both
            // read, "ana" comes later and its table stays.
            out.insert(key, table);
        }
    }
    return out;
}

QList<CounterpartyOption> counterpartyOptionsFrom(const QList<ContactSummary> &summaries) {
    QList<CounterpartyOption> options;
    QSet<QString> seenIds;
    QHash<QString, qsizetype> atKey;
    for (const ContactSummary &summary : summaries) {
        const QString id = summary.id.value_or(QString()).trimmed();
        // The id is compared here with its case, so an exact repeat is dropped and the first
        // summary stays.
        if (id.isEmpty() || seenIds.contains(id)) {
            continue;
        }
        seenIds.insert(id);
        const QString name = summary.nome.trimmed();
        const QString code = summary.codigo.value_or(QString()).trimmed();
        CounterpartyOption option;
        option.key = id.toLower();
        option.id = id;
        option.code = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
        option.label = !name.isEmpty() ? name : !code.isEmpty() ? code : QStringLiteral("ID ") + id;
        // Ids differing only in case share a key: the later one takes the place.
        const auto found = atKey.constFind(option.key);
        if (found != atKey.cend()) {
            options[*found] = std::move(option);
        } else {
            // The position is taken before the append and the key before the move. These positions
            // hold only until the sort below, so the sort must stay after the loop.
            atKey.insert(option.key, options.size());
            options.append(std::move(option));
        }
    }
    std::stable_sort(options.begin(), options.end(), [](const CounterpartyOption &a, const CounterpartyOption &b) {
        return a.label.toLower() < b.label.toLower();
    });
    return options;
}

QStringList counterpartyCandidateKeys(const CounterpartyOption &option) {
    // The order is a priority for assignedTableForOption: id, then label, then code. For id "7",
    // name "Ana" and code "C-7" the keys are "7", "ana" and "c-7".
    QStringList keys{option.key};
    const auto add = [&keys](const QString &key) {
        if (!key.isEmpty() && !keys.contains(key)) {
            keys.append(key);
        }
    };
    add(normalizeAssignmentKey(option.label));
    if (option.code && !option.code->trimmed().isEmpty()) {
        add(normalizeAssignmentKey(*option.code));
    }
    return keys;
}

QString assignedTableForOption(const CounterpartyOption &option, const QMap<QString, QString> &assignments) {
    for (const QString &key : counterpartyCandidateKeys(option)) {
        const QString table = assignments.value(key).trimmed();
        if (!table.isEmpty()) {
            return table;
        }
    }
    // No entry means the default table, so this never reports that an assignment is absent.
    return tabelaPrecoPadrao();
}

bool isOptionAssignedToTable(const CounterpartyOption &option, const QString &table,
                             const QMap<QString, QString> &assignments) {
    const QString wanted = normalizeAssignmentKey(table);
    // A key without an entry reads as empty text, so a blank table name would otherwise match
    // every option that lacks one.
    if (wanted.isEmpty()) {
        return false;
    }
    const QStringList keys = counterpartyCandidateKeys(option);
    // Looks at all keys, not just the first that has a table: with "7" naming A and "ana" naming
    // B, the option counts for both, while assignedTableForOption gives A. An option without any
    // entry does not count as assigned to the default table.
    return std::any_of(keys.cbegin(), keys.cend(), [&](const QString &key) {
        return normalizeAssignmentKey(assignments.value(key)) == wanted;
    });
}

QSet<QString> assignedOptionKeys(const QList<CounterpartyOption> &options, const QString &table,
                                 const QMap<QString, QString> &assignments) {
    QSet<QString> keys;
    for (const CounterpartyOption &option : options) {
        if (isOptionAssignedToTable(option, table, assignments)) {
            keys.insert(option.key);
        }
    }
    return keys;
}

bool counterpartyOptionMatches(const CounterpartyOption &option, const QString &filter) {
    const QString text = normalizeAssignmentKey(filter);
    if (text.isEmpty()) {
        return true;
    }
    // The kind label is the same for every option, so typing "forn" passes them all. The id is not
    // searched, except where it is part of an "ID 7" label.
    return option.label.toLower().contains(text) || PriceTableAssignmentTexts::kindLabel.toLower().contains(text) ||
           (option.code && option.code->toLower().contains(text));
}

QString counterpartyOptionSubtitle(const CounterpartyOption &option) {
    QStringList parts{PriceTableAssignmentTexts::kindLabel};
    if (!option.id.isEmpty()) {
        parts.append(QStringLiteral("ID: ") + option.id);
    }
    if (option.code) {
        parts.append(QStringLiteral("Código: ") + *option.code);
    }
    return parts.join(QStringLiteral(" • "));
}

QMap<QString, QString> changedAssignments(const QList<CounterpartyOption> &options, const QString &table,
                                          const QSet<QString> &before, const QSet<QString> &after) {
    QMap<QString, QString> sent;
    const QString chosen = table.trimmed();
    for (const CounterpartyOption &option : options) {
        const bool was = before.contains(option.key);
        const bool is = after.contains(option.key);
        // Unchanged ticks are not sent, so an option that stays unticked keeps whatever other
        // table it has.
        if (was == is || option.id.isEmpty()) {
            continue;
        }
        // Unticking sends the default table under the id instead of leaving the id out.
        sent.insert(option.id, is ? chosen : tabelaPrecoPadrao());
    }
    return sent;
}

QMap<QString, QString> assignmentsAfterSave(const QMap<QString, QString> &assignments,
                                            const QList<CounterpartyOption> &options,
                                            const QMap<QString, QString> &sent) {
    QMap<QString, QString> after = assignments;
    for (const CounterpartyOption &option : options) {
        const auto table = sent.constFind(option.id);
        if (table == sent.cend()) {
            continue;
        }
        // The old keys go first, because the option's own key is among them and would be lost if
        // it were inserted before. With "ana" naming A and "7" sent with B, only "7" naming B
        // remains; a leftover "ana" would still tick A.
        for (const QString &key : counterpartyCandidateKeys(option)) {
            after.remove(key);
        }
        after.insert(option.key, *table);
    }
    return after;
}

}  // namespace qv
