/*
 * Finds, writes and removes a client's price table in a map of counterparty keys, and derives the
 * related keys, codes and table names. candidateKeys is the common base: lookup, presence test,
 * writing and removal all walk its list and so agree on which entries belong to the client. The
 * functions that change assignments work on a copy and return it, so the caller's map stays as it
 * was until the result is stored.
 */
#include "presentation/features/clients/state/client_price_assignment_rules.h"

#include "presentation/features/materials/state/price_table_assignment_rules.h"

#include <algorithm>

namespace qv {

QString ClientPriceAssignmentTexts::falhaSalvar(const QString &nome) {
    return QStringLiteral("Falha ao salvar a tabela de preços de ") + nome + QLatin1Char('.');
}

QStringList candidateKeys(const ContactSummary &client) {
    QStringList keys;
    const auto add = [&keys](const QString &key) {
        // A value already in lower case yields the same key twice; the first place is kept, and
        // with it the order of precedence.
        if (!keys.contains(key)) {
            keys.append(key);
        }
    };
    for (const QString &value : {client.id.value_or(QString()), client.codigo.value_or(QString()), client.nome}) {
        const QString trimmed = value.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        add(trimmed);
        add(normalizeAssignmentKey(trimmed));
    }
    return keys;
}

QString resolveAssignedTable(const ContactSummary &client, const QMap<QString, QString> &assignments) {
    for (const QString &key : candidateKeys(client)) {
        // A missing key reads as empty and is passed over like a blank table: with "17" mapped to
        // " " and "ana" to "Varejo", the result is "Varejo".
        const QString table = assignments.value(key).trimmed();
        if (!table.isEmpty()) {
            return table;
        }
    }
    return tabelaPrecoPadrao();
}

bool hasStoredAssignment(const ContactSummary &client, const QMap<QString, QString> &assignments) {
    const QStringList keys = candidateKeys(client);
    // Only the key counts here, so an entry with a blank table is stored although
    // resolveAssignedTable passes over it.
    return std::any_of(keys.cbegin(), keys.cend(), [&](const QString &key) { return assignments.contains(key); });
}

QString selectAssignmentKey(const ContactSummary &client, const QMap<QString, QString> &assignments) {
    const QString id = normalizeAssignmentKey(client.id.value_or(QString()));
    if (!id.isEmpty()) {
        return id;
    }
    const QString code = normalizeAssignmentKey(client.codigo.value_or(QString()));
    if (!code.isEmpty() && assignments.contains(code)) {
        return code;
    }
    const QString name = normalizeAssignmentKey(client.nome);
    // An existing name entry is preferred to a code not yet in the map: for code "A-9" and name
    // "Ana" with only "ana" stored, the key is "ana".
    if (assignments.contains(name)) {
        return name;
    }
    return code.isEmpty() ? name : code;
}

QMap<QString, QString> assignmentsWithTable(const QMap<QString, QString> &assignments,
                                            const ContactSummary &client, const QString &table) {
    QString chosen = table.trimmed();
    if (chosen.isEmpty()) {
        chosen = tabelaPrecoPadrao();
    }
    QMap<QString, QString> copy = assignments;
    for (const QString &key : candidateKeys(client)) {
        // "A-9" and "a-9" both end up under "a-9", where the second insert merely repeats the
        // first.
        copy.insert(normalizeAssignmentKey(key), chosen);
    }
    return normalizedAssignments(copy);
}

QMap<QString, QString> assignmentsWithoutClient(const QMap<QString, QString> &assignments,
                                                const ContactSummary &client) {
    QMap<QString, QString> copy = assignments;
    for (const QString &key : candidateKeys(client)) {
        copy.remove(key);
    }
    return copy;
}

QStringList priceTableNamesOf(const PriceTablesLoadResult &tables) {
    QStringList names = tables.priceTables.keys();
    // A table may be known by its id alone, so names missing from the price map are added here.
    for (const QString &name : tables.tableIds.keys()) {
        if (!names.contains(name)) {
            names.append(name);
        }
    }
    // Sorting has to come before the default table is moved to the front, or it would be sorted
    // back among the others.
    std::sort(names.begin(), names.end());
    const QString padrao = tabelaPrecoPadrao();
    if (!names.contains(padrao)) {
        names.prepend(padrao);
    } else {
        names.removeAll(padrao);
        names.prepend(padrao);
    }
    return names;
}

QString clientServiceKey(const ContactSummary &client) {
    for (const QString &value : {client.id.value_or(QString()), client.codigo.value_or(QString())}) {
        if (!value.trimmed().isEmpty()) {
            // Letter case is kept, unlike in the key from selectAssignmentKey.
            return value.trimmed();
        }
    }
    return client.nome.trimmed();
}

QString deletionConfirmationCode(const ContactSummary &client) {
    const QString code = client.codigo.value_or(QString()).trimmed();
    return code.isEmpty() ? client.nome.trimmed() : code;
}

bool deletionCodeMatches(const QString &typed, const QString &code) {
    // Only the typed text is trimmed; deletionConfirmationCode already returns its code trimmed.
    return typed.trimmed().toLower() == code.toLower();
}

}  // namespace qv
