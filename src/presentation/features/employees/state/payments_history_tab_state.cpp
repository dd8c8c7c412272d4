/*
 * Holds the state of the payments history tab, words its rows and turns the edit form into a
 * change for the data source. State is replaced rather than altered: initial gives the first one
 * and copyWith each later one. On editing, paymentEditInitialType maps the stored transaction text
 * to one of the offered types, and paymentEditChange checks the fields and builds the change, or
 * gives none when amount or date is unusable.
 */
#include "presentation/features/employees/state/payments_history_tab_state.h"

#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

namespace qv {

using namespace Qt::StringLiterals;

PaymentsHistoryTabState PaymentsHistoryTabState::initial(const QDate &today) {
    PaymentsHistoryTabState state;
    state.year = today.year();
    return state;
}

QList<int> PaymentsHistoryTabState::yearsOffered(int currentYear) {
    QList<int> years;
    // Both ends are included: for 2024 the list runs from 2021 to 2026, six years in ascending
    // order.
    for (int year = currentYear - 3; year <= currentYear + 2; ++year) {
        years.append(year);
    }
    return years;
}

PaymentsHistoryTabState PaymentsHistoryTabState::copyWith(std::optional<int> year, std::optional<bool> loading,
                                                          std::optional<QList<EmployeePaymentEntry>> entries) const {
    // An absent argument keeps the present value, so clearing the entries takes an empty list, not
    // nullopt.
    PaymentsHistoryTabState next = *this;
    if (year) {
        next.year = *year;
    }
    if (loading) {
        next.loading = *loading;
    }
    if (entries) {
        next.entries = std::move(*entries);
    }
    return next;
}

QString paymentsHistoryTitle(const EmployeePaymentEntry &entry) {
    if (entry.transaction.isEmpty()) {
        return entry.name;
    }
    return entry.name + u" — "_s + entry.transaction;
}

QString paymentsHistoryDateText(const std::optional<QDateTime> &date) {
    if (!date || !date->isValid()) {
        return PaymentsHistoryTexts::kSemData;
    }
    // Converted first, so a moment stored in UTC shows the user's own clock time and, near
    // midnight, possibly another day.
    return date->toLocalTime().toString(u"dd/MM/yyyy HH:mm:ss"_s);
}

QString paymentsHistorySubtitle(const EmployeePaymentEntry &entry) {
    QString text = paymentsHistoryDateText(entry.shownDate());
    if (!entry.userLogin.isEmpty()) {
        text += u'\n' + PaymentsHistoryTexts::kUsuario + entry.userLogin;
    }
    return text;
}

QString paymentsHistoryValueText(const EmployeePaymentEntry &entry) { return moneyText(entry.valueCents); }

QStringList paymentEditTypes() {
    return {u"Salário"_s, u"Adiantamentos"_s, u"Bônus"_s, PaymentsHistoryTexts::kOutros};
}

std::optional<QString> paymentEditInitialType(const QString &transaction) {
    // Matches a fragment anywhere in the lowercased text, and the order decides when two fit:
    // "adiantamento salarial" contains "sal" and becomes "Salário". A blank text selects no type,
    // while an unrecognised one selects kOutros.
    const QString text = transaction.trimmed().toLower();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (text.contains("sal"_L1)) {
        return u"Salário"_s;
    }
    if (text.contains("adi"_L1)) {
        return u"Adiantamentos"_s;
    }
    if (text.contains("bon"_L1)) {
        return u"Bônus"_s;
    }
    return PaymentsHistoryTexts::kOutros;
}

QString paymentEditValueText(qint64 cents) { return centsDecimalText(cents); }

std::optional<SalesLocalDataSource::EmployeePaymentChange> paymentEditChange(const PaymentEditFields &fields,
                                                                             const QString &login) {
    // To the centavo: a third decimal is no amount, never a payment of a fraction of one.
    const double valor = readMoneyAmount(fields.valor).value().value_or(0.0);
    // Text that does not read has become 0 above, so this one test turns away unreadable, zero and
    // negative amounts; written as a negation, it would also stop a NaN.
    if (!(valor > 0.0) || !fields.data || !fields.data->isValid()) {
        return std::nullopt;
    }
    SalesLocalDataSource::EmployeePaymentChange change;
    change.valor = valor;
    change.dataPagamento = fields.data;
    // A fixed type wins over whatever stands in especifique. With kOutros or no type chosen, the
    // trimmed especifique becomes the type, and if that is blank tipo stays unset.
    if (fields.tipo && *fields.tipo != PaymentsHistoryTexts::kOutros) {
        change.tipo = fields.tipo;
    } else if (const QString especifique = fields.especifique.trimmed(); !especifique.isEmpty()) {
        change.tipo = especifique;
    }
    if (const QString observacao = fields.observacao.trimmed(); !observacao.isEmpty()) {
        change.observacao = observacao;
    }
    const QString usuario = login.trimmed();
    // A blank login is recorded as "api", so the change always names a user.
    change.usuarioLogin = usuario.isEmpty() ? u"api"_s : usuario;
    return change;
}

QDateTime paymentEditPickedDateTime(const QDate &day, const QTime &time) {
    // Seconds and milliseconds are dropped: a picked 14:35:48 becomes 14:35:00, in local time.
    return QDateTime(day, QTime(time.hour(), time.minute(), 0));
}

}  // namespace qv
