/*
 * Turns an Employee into the texts of its list row and data view, builds the field maps for a
 * status change or a dismissal, and reads the payment request out of a reminder's link. The
 * functions share no state and work only from their arguments. The link is read in two stages: the
 * query is split while still encoded, then linkReadFirst looks up each key and hands the decoded
 * text to a reader, which decides whether it counts.
 */
#include "presentation/features/employees/state/employees_screen_rules.h"

#include "core/utils/money_cents.h"
#include "domain/entities/pagamento_periodo_range.h"

#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace qv {

namespace {

QString shownOrDash(const std::optional<QString> &value) {
    return value && !value->isEmpty() ? *value : QStringLiteral("-");
}

// Digits of a 64-bit integer and nothing after them: "42" reads, while "42.0", an empty text or a
// number too large for qint64 gives none.
std::optional<qint64> linkWholeNumber(const QString &text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The service writes the forecast with a decimal point; a non-finite value
// counts as absent.
std::optional<double> linkDecimalNumber(const QString &text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The value of the first key whose text reads; none when no key does.
template <typename Read>
auto linkReadFirst(const QUrlQuery &query, std::initializer_list<const char16_t *> keys, Read read)
    -> decltype(read(QString())) {
    for (const char16_t *key : keys) {
        const QString name = QString::fromUtf16(key);
        if (!query.hasQueryItem(name)) {
            continue;
        }
        // A key that is present but unreadable does not end the search:
        // "lembrete_id=abc&lembreteId=7" yields 7.
        if (auto value = read(query.queryItemValue(name, QUrl::FullyDecoded).trimmed())) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

const QStringList &employeeStatusOptions() {
    static const QStringList options{QStringLiteral("ATIVO"), QStringLiteral("DEMITIDO"), QStringLiteral("AFASTADO")};
    return options;
}

QString employeeAvatarLetter(const Employee &e) {
    return e.nome.isEmpty() ? QStringLiteral("-") : e.nome.left(1).toUpper();
}

QString employeeListSubtitle(const Employee &e) {
    QStringList parts;
    if (e.cpfCnpj && !e.cpfCnpj->isEmpty()) {
        parts.append(*e.cpfCnpj);
    }
    QString place = e.cidade.value_or(QString());
    // The slash comes in with the UF, so a city alone has none trailing.
    if (e.uf && !e.uf->isEmpty()) {
        place += QStringLiteral(" / ") + *e.uf;
    }
    if (!place.trimmed().isEmpty()) {
        parts.append(place);
    }
    return parts.join(QStringLiteral(" • "));
}

QString employeeNextPaymentText(const Employee &e) {
    return e.nextPaymentAmount ? brlCurrencyText(*e.nextPaymentAmount) : QString();
}

QStringList employeeDataLines(const Employee &e, bool sheet) {
    const QString codigo = e.codigo ? QString::number(*e.codigo) : QStringLiteral("-");
    return {(sheet ? QStringLiteral("Codigo: ") : QStringLiteral("Código: ")) + codigo,
            QStringLiteral("CPF/CNPJ: ") + shownOrDash(e.cpfCnpj),
            QStringLiteral("Telefone: ") + shownOrDash(e.telefone),
            QStringLiteral("Cidade/UF: ") + shownOrDash(e.cidade) + QStringLiteral(" / ") + shownOrDash(e.uf),
            QStringLiteral("CTPS: ") + shownOrDash(e.ctps)};
}

QVariantMap employeeStatusChange(const Employee &e, const QString &status) {
    // The change must go in after the record's fields, since insert replaces the value already
    // under that key.
    QVariantMap fields = e.upsertFields();
    fields.insert(QStringLiteral("status"), status);
    return fields;
}

QVariantMap employeeDismissal(const Employee &e) {
    QVariantMap fields = e.upsertFields();
    fields.insert(QStringLiteral("ativo"), false);
    return fields;
}

std::optional<EmployeeReminderLink> parseEmployeeReminderLink(const QString &location) {
    // Kept encoded so that an escaped "&" or "=" inside a value is not taken for a separator;
    // linkReadFirst decodes after the split.
    const QUrlQuery query(QUrl(location).query(QUrl::FullyEncoded));
    const std::optional<qint64> codigo = linkReadFirst(query, {u"open_payment_for"}, linkWholeNumber);
    if (!codigo) {
        return std::nullopt;
    }
    EmployeeReminderLink link;
    link.codigo = *codigo;
    link.lembreteId = linkReadFirst(query, {u"lembrete_id", u"lembreteId"}, linkWholeNumber);
    link.valorPrevisto = linkReadFirst(query, {u"valor_previsto", u"valorPrevisto"}, linkDecimalNumber);
    link.dataVencimento = linkReadFirst(query, {u"data_vencimento", u"dataVencimento"}, dataIsoNoInicio);
    return link;
}

}  // namespace qv
