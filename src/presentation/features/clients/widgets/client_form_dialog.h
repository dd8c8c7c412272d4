#pragma once

#include "domain/entities/contact_summary.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

class AppScope;

// What the clients screen hands its client form: the price tables it offers
// and how a saved client's table is shown and saved. The form keeps no copy
// of the clients; the screen owns the assignments.
struct ClientFormHost {
    // The tables offered, "Padrão" first.
    QStringList priceTableNames{QStringLiteral("Padrão")};
    // The gender choices, the empty text first ("Não informar").
    QStringList generoOptions{QString(), QStringLiteral("Masculino"), QStringLiteral("Feminino"),
                              QStringLiteral("Outro")};
    // The table assigned to a client, as the list shows it; the empty text
    // when none is assigned.
    std::function<QString(const ContactSummary &)> resolveAssignedTable;
    // Saves the table of a client just saved (its id may be unknown for a
    // new client: the saver finds it by code) and tells a failure itself.
    std::function<QCoro::Task<void>(ContactSummary saved, QString table)> saveAssignment;
};

// Opens the client form over `host`: a new record when `existing` is none,
// else an edit of that row. Answers the saved client's name, or none when
// the form closed without saving (or `host` went away).
QCoro::Task<std::optional<QString>> openClientForm(QWidget *host, AppScope &scope, ClientFormHost form,
                                                   std::optional<ContactSummary> existing);

}  // namespace qv
