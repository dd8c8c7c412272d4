/*
 * Turns a registered payee's JSON into payable rows, labels and formatted text, and builds the
 * order's PIX payment code. payeeRowsOf drives the row side: it unpacks the payment entries, lets
 * payeeRowFromPix or payeeRowFromConta accept or refuse each one, and drops repeats; payeeRowLabel
 * later reads such a row back by its `tipo_pagamento`. The key label, the key's display form and
 * the payment code all take the key's kind from payeeKeyKindForPayload, so a change there reaches
 * all three. Nothing is kept between calls, so the functions can run in any order.
 */
#include "presentation/features/orders/state/order_details_payee_rules.h"

#include "core/utils/json_values.h"
#include "presentation/features/orders/state/order_details_values.h"
#include "utils/pix/pix_emv_payload.h"
#include "utils/receipts/coupon_payment_names.h"

#include <QJsonArray>
#include <QSet>

namespace qv {

namespace {

// Keeps the digits and drops the rest, so the formatters can count digits however the text was
// punctuated: "123.456" becomes "123456".
QString payeeDigitsOf(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c.isDigit()) {
            out.append(c);
        }
    }
    return out;
}

QString payeeValueText(const QJsonValue &value) { return jsonIsPresent(value) ? jsonTextForm(value) : QString(); }

// Blank text becomes nullopt, so the PIX helpers receive "no document" instead of an empty one.
std::optional<QString> payeeOptionalText(const QString &text) {
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return text.trimmed();
}

// A key missing from the source reads as Undefined, and QJsonObject does not store Undefined, so
// it stays missing in the row too.
void copyPayeeKeys(QJsonObject &row, const QJsonObject &source, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        row.insert(QLatin1String(key), source.value(QLatin1String(key)));
    }
}

}  // namespace

QList<QJsonObject> payeeNestedPaymentMaps(const QJsonValue &value) {
    if (value.isObject()) {
        return {value.toObject()};
    }
    return jsonObjects(value);
}

// The trimmed key goes into the row, so the duplicate test in payeeRowsOf and the label both work
// on the same text. A blank key gives no row.
std::optional<QJsonObject> payeeRowFromPix(const QJsonObject &payee, const QJsonObject &entry) {
    const QString key = payeeValueText(entry.value(QLatin1String("chave_pix"))).trimmed();
    if (key.isEmpty()) {
        return std::nullopt;
    }
    QJsonObject row;
    copyPayeeKeys(row, payee, {"id", "nome_completo", "cpf_cnpj", "telefone"});
    row.insert(QStringLiteral("chave_pix"), key);
    row.insert(QStringLiteral("tipo_chave_pix"), entry.value(QLatin1String("tipo_chave_pix")));
    row.insert(QStringLiteral("tipo_pagamento"), QStringLiteral("pix"));
    return row;
}

std::optional<QJsonObject> payeeRowFromConta(const QJsonObject &payee, const QJsonObject &entry) {
    // Agency, account or bank name: one of them is enough for a row. An entry with just
    // `banco_codigo` or `tipo_conta` is refused.
    const bool empty = payeeValueText(entry.value(QLatin1String("agencia"))).trimmed().isEmpty() &&
                       payeeValueText(entry.value(QLatin1String("conta"))).trimmed().isEmpty() &&
                       payeeValueText(entry.value(QLatin1String("banco_nome"))).trimmed().isEmpty();
    if (empty) {
        return std::nullopt;
    }
    QJsonObject row;
    copyPayeeKeys(row, payee, {"id", "nome_completo", "cpf_cnpj", "telefone"});
    copyPayeeKeys(row, entry, {"banco_nome", "banco_codigo", "agencia", "conta", "tipo_conta"});
    row.insert(QStringLiteral("tipo_pagamento"), QStringLiteral("banco"));
    return row;
}

QList<QJsonObject> payeeRowsOf(const QJsonObject &payee) {
    QList<QJsonObject> rows;
    // One set serves both loops; the "pix:" and "conta:" prefixes stop a key and an account with
    // the same text from hiding each other.
    QSet<QString> seen;
    // The first row with a given key wins, so an entry under `pix` is kept over its repeat under
    // `pix_principal`, which adds a row only for a key not met yet. The accounts below follow the
    // same order.
    for (const char *field : {"pix", "pix_principal"}) {
        for (const QJsonObject &entry : payeeNestedPaymentMaps(payee.value(QLatin1String(field)))) {
            const std::optional<QJsonObject> row = payeeRowFromPix(payee, entry);
            if (!row) {
                continue;
            }
            // Lower-cased for the comparison only: "ABC" and "abc" count as one key, and the row
            // keeps the spelling met first.
            const QString key = QStringLiteral("pix:") + row->value(QLatin1String("chave_pix")).toString().toLower();
            if (!seen.contains(key)) {
                seen.insert(key);
                rows.append(*row);
            }
        }
    }
    for (const char *field : {"contas", "conta_principal"}) {
        for (const QJsonObject &entry : payeeNestedPaymentMaps(payee.value(QLatin1String(field)))) {
            const std::optional<QJsonObject> row = payeeRowFromConta(payee, entry);
            if (!row) {
                continue;
            }
            // The bar keeps the two parts apart: agency "12" with account "34" must not equal
            // agency "1" with account "234".
            const QString key = QStringLiteral("conta:") + payeeValueText(row->value(QLatin1String("agencia"))) + u'|' +
                                payeeValueText(row->value(QLatin1String("conta")));
            if (!seen.contains(key)) {
                seen.insert(key);
                rows.append(*row);
            }
        }
    }
    return rows;
}

QString payeeRowLabel(const QJsonObject &row) {
    // The "banco" written by payeeRowFromConta selects the account text; another type, or none, is
    // labelled as PIX.
    if (payeeValueText(row.value(QLatin1String("tipo_pagamento"))).toLower() == u"banco") {
        return QStringLiteral("Conta: ") + payeeValueText(row.value(QLatin1String("banco_nome"))) + u' ' +
               payeeValueText(row.value(QLatin1String("conta")));
    }
    return QStringLiteral("PIX: ") + formatPayeePixKey(payeeValueText(row.value(QLatin1String("chave_pix"))),
                                                       payeeValueText(row.value(QLatin1String("tipo_chave_pix"))),
                                                       payeeValueText(row.value(QLatin1String("cpf_cnpj"))));
}

bool payeeMatchesQuery(const QJsonObject &record, const QString &query) {
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty()) {
        return true;
    }
    // The fields are joined with spaces and searched as one text, so a query may run across two of
    // them: "sul 123" finds the name "Loja Sul" followed by a document starting with 123.
    const QStringList parts = {payeeValueText(record.value(QLatin1String("nome_completo"))).trimmed(),
                               payeeValueText(record.value(QLatin1String("cpf_cnpj"))).trimmed(),
                               payeeValueText(record.value(QLatin1String("telefone"))).trimmed(),
                               payeeValueText(record.value(QLatin1String("chaves_pix"))),
                               payeeValueText(record.value(QLatin1String("bancos")))};
    return parts.join(u' ').toLower().contains(needle);
}

QString payeeRecordTitle(const QJsonObject &record) {
    const QString name = payeeValueText(record.value(QLatin1String("nome_completo"))).trimmed();
    return name.isEmpty() ? QStringLiteral("Beneficiário sem nome") : name;
}

QString payeeRecordSubtitle(const QJsonObject &record) {
    QStringList parts;
    const QString pix = payeeValueText(record.value(QLatin1String("chaves_pix")));
    const QString banks = payeeValueText(record.value(QLatin1String("bancos")));
    // Blank text is left out, but text that is shown keeps its own spacing.
    if (!pix.trimmed().isEmpty()) {
        parts.append(QStringLiteral("PIX: ") + pix);
    }
    if (!banks.trimmed().isEmpty()) {
        parts.append(QStringLiteral("Banco: ") + banks);
    }
    return parts.isEmpty() ? QStringLiteral("Sem PIX ou conta cadastrados") : parts.join(QStringLiteral(" • "));
}

QString payeeKeyKindForPayload(const QString &keyType, const QString &key, const QString &document) {
    return resolvePixKeyKind(keyType, key, payeeOptionalText(document));
}

QString payeeKeyTypeLabel(const QString &keyType, const QString &key, const QString &document) {
    const QString type = keyType.trimmed().toLower();
    // The stored type is tested before the key's kind is resolved, because a bank account has no
    // PIX key kind to find.
    if (type.contains(u"conta") || type.contains(u"banco")) {
        return QStringLiteral("Conta bancária");
    }
    const QString kind = payeeKeyKindForPayload(keyType, key, document);
    if (kind == u"cpf") {
        return QStringLiteral("CPF");
    }
    if (kind == u"cnpj") {
        return QStringLiteral("CNPJ");
    }
    if (kind == u"email" || kind == u"mail" || kind == u"e-mail") {
        return QStringLiteral("E-mail");
    }
    if (kind == u"celular" || kind == u"telefone" || kind == u"phone") {
        return QStringLiteral("Celular");
    }
    // The prefix ends before the accented letter, so "aleatoria" and "aleatória" both match.
    if (kind.startsWith(u"aleat")) {
        return QStringLiteral("Chave aleatória");
    }
    // With an unknown kind the stored type is shown as it was typed, trimmed but not lower-cased.
    if (!keyType.trimmed().isEmpty()) {
        return keyType.trimmed();
    }
    return QStringLiteral("Não informado");
}

// The format is chosen by comparing the label text, so rewording "CPF", "CNPJ" or "Celular" in
// payeeKeyTypeLabel must be matched here, or those keys lose their punctuation. The result is for
// display; orderPixPayload uses the key itself.
QString formatPayeePixKey(const QString &key, const QString &keyType, const QString &document) {
    const QString label = payeeKeyTypeLabel(keyType, key, document);
    if (label == u"CPF" || label == u"CNPJ") {
        return formatPayeeCpfCnpj(key);
    }
    if (label == u"Celular") {
        return formatPayeeTelefone(key);
    }
    return key.trimmed();
}

// Eleven digits split 2-5-4 and ten split 2-4-4: "11912345678" becomes "(11) 91234-5678". Another
// count, such as a number with its country code, comes back as typed, trimmed.
QString formatPayeeTelefone(const QString &text) {
    const QString d = payeeDigitsOf(text);
    if (d.size() == 11) {
        return u'(' + d.left(2) + QStringLiteral(") ") + d.mid(2, 5) + u'-' + d.right(4);
    }
    if (d.size() == 10) {
        return u'(' + d.left(2) + QStringLiteral(") ") + d.mid(2, 4) + u'-' + d.right(4);
    }
    return text.trimmed();
}

// Eleven digits take the CPF form, "12345678901" as "123.456.789-01"; fourteen take the CNPJ form,
// "12345678000195" as "12.345.678/0001-95". With another count the trimmed input is returned, so
// incomplete documents stay readable.
QString formatPayeeCpfCnpj(const QString &text) {
    const QString d = payeeDigitsOf(text);
    if (d.size() == 11) {
        return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.right(2);
    }
    if (d.size() == 14) {
        return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.right(2);
    }
    return text.trimmed();
}

QString formatPayeeAgencia(const QString &text) {
    const QString d = payeeDigitsOf(text);
    // What follows the fourth digit goes behind the hyphen: "12345" gives "1234-5". Up to four
    // digits there is no check digit to split off.
    if (d.size() >= 5) {
        return d.left(4) + u'-' + d.mid(4);
    }
    return text.trimmed();
}

QString formatPayeeConta(const QString &text) {
    const QString trimmed = text.trimmed();
    // A check character that is a letter ("123456-X", "123456X") stays.
    QString body;
    QChar check;
    for (const QChar c : trimmed) {
        if (c.isDigit()) {
            body.append(c);
        }
    }
    // back() must not be called on an empty string, hence the null QChar, which is not a letter
    // and falls through to the last return.
    const QChar last = trimmed.isEmpty() ? QChar() : trimmed.back();
    // Only an ASCII letter in last place is a check character: "123456x" gives "123456-X". Letters
    // elsewhere are dropped with the punctuation.
    if (last.isLetter() && last.unicode() < 128) {
        check = last.toUpper();
        if (body.isEmpty()) {
            return trimmed;
        }
        return body + u'-' + check;
    }
    // Without a letter the last digit is the check digit: "12.345-6" is reduced to "123456" and
    // gives "12345-6". A single digit is returned as typed, since splitting it would leave nothing
    // before the hyphen.
    if (body.size() >= 2) {
        return body.left(body.size() - 1) + u'-' + body.right(1);
    }
    return trimmed;
}

QString orderPixPayload(const QString &name, const QString &key, const QString &keyType, const QString &document,
                        std::optional<double> amount, const std::optional<QString> &txid) {
    if (name.trimmed().isEmpty() || key.trimmed().isEmpty()) {
        return {};
    }
    const QString kind = payeeKeyKindForPayload(keyType, key, document);
    // An unresolved kind is passed as nullopt, not as an empty kind.
    const std::optional<QString> kindArg = kind.isEmpty() ? std::nullopt : std::optional<QString>(kind);
    return buildPixEmvPayload(key.trimmed(), name.trimmed(), amount, kindArg, txid, payeeOptionalText(document));
}

}  // namespace qv
