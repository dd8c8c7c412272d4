/*
 * Derives what the statement asks for, and how its chip and PDF word it, from one set of filter
 * fields. Only toggleCreditKind changes the fields; the other methods work their answer out anew
 * at each call, so nothing has to be refreshed after a change.
 */
#include "presentation/features/clients/state/client_account_statement_filters.h"

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

QDateTime startOfDay(const QDate &day) { return QDateTime(day, QTime(0, 0, 0)); }
QDateTime endOfDay(const QDate &day) { return QDateTime(day, QTime(23, 59, 59)); }

}  // namespace

std::pair<std::optional<QDateTime>, std::optional<QDateTime>> ClientAccountStatementFilters::range(
    const QDateTime &now) const {
    // The day is taken after the change to local time: 01:00 UTC on 1 June is still 31 May at
    // UTC-3, which moves both the day and the month.
    const QDate today = now.toLocalTime().date();
    switch (period) {
    case ClientAccountPeriod::today:
        return {startOfDay(today), endOfDay(today)};
    case ClientAccountPeriod::month: {
        const QDate first(today.year(), today.month(), 1);
        // One day back from the first of the next month fits any month length: 1 February 2028
        // goes to 1 March, then to 29 February.
        return {startOfDay(first), endOfDay(first.addMonths(1).addDays(-1))};
    }
    case ClientAccountPeriod::all:
        return {std::nullopt, std::nullopt};
    case ClientAccountPeriod::custom:
        // The picked bounds pass as stored, not widened to whole days, and either may be missing.
        return {customStart, customEnd};
    }
    return {std::nullopt, std::nullopt};
}

std::optional<QString> ClientAccountStatementFilters::tipoSent() const {
    return creditKind == ClientAccountCreditKind::none ? tipo : std::nullopt;
}

QString ClientAccountStatementFilters::creditKindCode() const {
    switch (creditKind) {
    case ClientAccountCreditKind::adiantamento:
        return u"ADIANTAMENTO"_s;
    case ClientAccountCreditKind::permuta:
        return u"PERMUTA"_s;
    case ClientAccountCreditKind::none:
        break;
    }
    return {};
}

void ClientAccountStatementFilters::toggleCreditKind(ClientAccountCreditKind kind) {
    if (creditKind == kind) {
        creditKind = ClientAccountCreditKind::none;
        return;
    }
    // Going from one credit kind straight to the other also ends here, so an operation of the
    // former family cannot stay chosen; with it cleared, familyMode() holds.
    creditKind = kind;
    tipo.reset();
    creditCycle.reset();
}

QString ClientAccountStatementFilters::customChipText() const {
    if (period == ClientAccountPeriod::custom && customStart && customEnd) {
        return customStart->toString(u"dd/MM"_s) + u" - "_s + customEnd->toString(u"dd/MM"_s);
    }
    return u"Periodo"_s;
}

QString ClientAccountStatementFilters::pdfPeriodo() const {
    switch (period) {
    case ClientAccountPeriod::today:
        return u"hoje"_s;
    case ClientAccountPeriod::month:
        return u"mes atual"_s;
    case ClientAccountPeriod::all:
        return u"todos"_s;
    case ClientAccountPeriod::custom:
        break;
    }
    // Only the custom period gets this far. Unlike the chip, the PDF writes the year.
    if (customStart && customEnd) {
        return customStart->toString(u"dd/MM/yyyy"_s) + u" a "_s + customEnd->toString(u"dd/MM/yyyy"_s);
    }
    return u"personalizado"_s;
}

QString ClientAccountStatementFilters::pdfTipo(const QString &tipoLabel) const {
    switch (creditKind) {
    case ClientAccountCreditKind::adiantamento:
        return u"adiantamentos"_s;
    case ClientAccountCreditKind::permuta:
        return u"permutas"_s;
    case ClientAccountCreditKind::none:
        break;
    }
    return tipo ? tipoLabel : QString();
}

}  // namespace qv
