#pragma once

// Which price table each client of the clients list buys at, as the screen
// keeps it: counterparty keys (an id, a code or a name, trimmed and lower
// case) to table names. A client is looked up under its id, then its code,
// then its name.
#include "domain/entities/contact_summary.h"
#include "domain/entities/price_tables_load_result.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace qv {

struct ClientPriceAssignmentTexts {
    static inline const QString kDialogTitle = QStringLiteral("Atribuir tabela para ");
    static inline const QString kTabelaDePrecos = QStringLiteral("Tabela de preços");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kSalvar = QStringLiteral("Salvar");

    // "Falha ao salvar a tabela de preços de <nome>."
    static QString falhaSalvar(const QString &nome);
};

// The keys a client may be assigned under, without repeats: for its id, code
// and name in that order, when not blank, the trimmed value and then its
// lower-cased form ("17", "A-9", "a-9", "Ana", "ana").
QStringList candidateKeys(const ContactSummary &client);

// The table shown for a client: the first non-blank table under its keys,
// else "Padrão".
QString resolveAssignedTable(const ContactSummary &client, const QMap<QString, QString> &assignments);

// Whether any of the client's keys is among the assignments.
bool hasStoredAssignment(const ContactSummary &client, const QMap<QString, QString> &assignments);

// The one key a single assignment goes under: the id; else the code or the
// name when already a key; else the code, else the name (all normalised).
QString selectAssignmentKey(const ContactSummary &client, const QMap<QString, QString> &assignments);

// The assignments with the table (trimmed; blank is "Padrão") under every key
// of the client.
QMap<QString, QString> assignmentsWithTable(const QMap<QString, QString> &assignments,
                                            const ContactSummary &client, const QString &table);

// The assignments without any key of the client (after its deletion).
QMap<QString, QString> assignmentsWithoutClient(const QMap<QString, QString> &assignments,
                                                const ContactSummary &client);

// The names offered for assignment: the tables' names in code-unit order,
// "Padrão" first.
QStringList priceTableNamesOf(const PriceTablesLoadResult &tables);

// How the service knows a client: its id, else its code, else its name
// (trimmed).
QString clientServiceKey(const ContactSummary &client);

// What a deletion asks to be typed back: the trimmed code, else the trimmed name.
QString deletionConfirmationCode(const ContactSummary &client);
// Whether the typed text confirms it (trimmed, any case).
bool deletionCodeMatches(const QString &typed, const QString &code);

}  // namespace qv
