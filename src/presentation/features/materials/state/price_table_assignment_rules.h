#pragma once

// Which clients and suppliers a price table is assigned to, and what an
// assignment sends. The loaded assignments are keyed by a counterparty's id,
// code and name (trimmed, lower case); an option is looked up under each in
// that order. A save sends only the options whose tick changed, each by its
// id: a new tick gets the table, a removed tick the default table.
#include "domain/entities/contact_summary.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// One client or supplier offered for assignment.
struct CounterpartyOption {
    QString key;    // the id trimmed and lower-cased; never empty
    QString label;  // the name, else the code, else "ID <id>"
    QString id;     // trimmed
    std::optional<QString> code;  // trimmed; none when blank

    bool operator==(const CounterpartyOption &other) const = default;
};

struct PriceTableAssignmentTexts {
    static inline const QString kindLabel = QStringLiteral("Cliente/Fornecedor");
};

// Trimmed and lower-cased.
QString normalizeAssignmentKey(const QString &text);

// The assignments as read: keys normalised, tables trimmed, blank entries dropped.
QMap<QString, QString> normalizedAssignments(const QMap<QString, QString> &read);

// The options of the summaries: those without an id, or with an id already
// seen, are left out; sorted by label ignoring case.
QList<CounterpartyOption> counterpartyOptionsFrom(const QList<ContactSummary> &summaries);

// Its key, its normalised label, its normalised code; no repeats.
QStringList counterpartyCandidateKeys(const CounterpartyOption &option);

// The first non-blank table found under the option's keys, else "Padrão".
QString assignedTableForOption(const CounterpartyOption &option, const QMap<QString, QString> &assignments);

// Whether any of the option's keys names this table (ignoring case and blanks).
bool isOptionAssignedToTable(const CounterpartyOption &option, const QString &table,
                             const QMap<QString, QString> &assignments);

// The keys of the options assigned to the table.
QSet<QString> assignedOptionKeys(const QList<CounterpartyOption> &options, const QString &table,
                                 const QMap<QString, QString> &assignments);

// The filter of the dialog: blank passes all; else the text, trimmed and
// lower-cased, inside the label, "cliente/fornecedor" or the code.
bool counterpartyOptionMatches(const CounterpartyOption &option, const QString &filter);

// "Cliente/Fornecedor • ID: 7 • Código: C-7".
QString counterpartyOptionSubtitle(const CounterpartyOption &option);

// What a save sends: counterparty id to table, for the options whose tick
// changed between `before` and `after` (ticked: the table; unticked: "Padrão").
QMap<QString, QString> changedAssignments(const QList<CounterpartyOption> &options, const QString &table,
                                          const QSet<QString> &before, const QSet<QString> &after);

// The assignments after a stored save: each sent option under its key with
// its new table, its other keys dropped (they may name the old one).
QMap<QString, QString> assignmentsAfterSave(const QMap<QString, QString> &assignments,
                                            const QList<CounterpartyOption> &options,
                                            const QMap<QString, QString> &sent);

}  // namespace qv
