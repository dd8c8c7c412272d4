/*
 * Builds a PixInfo from the JSON maps of a payee and turns its parts into labels, masks and
 * one-line texts. The builders read fields through pixMapText, so a value sent as the number 11 or
 * as the text "11" gives the same result. pixInfoFromCreatedUserPayload is the widest entry: it
 * tries the main key, the main account, the two lists and at last the payee map itself, handing
 * each to the matching builder. A key's type is settled from its raw text before the key is masked
 * for display, and that order has to stay.
 */
#include "presentation/features/payments/state/purchase_pix_info.h"

#include "core/utils/json_values.h"
#include "utils/pix/payment_beneficiary_rules.h"
#include "utils/receipts/coupon_payment_names.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace qv {

namespace {

// Makes an empty text and an absent field the same "none", so two records that differ only in that
// way compare equal.
std::optional<QString> pixInfoNonEmpty(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString pixInfoValueText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString().trimmed();
    case QJsonValue::Double: {
        // A whole number in plain digits; NaN, the infinities and numbers
        // beyond 64 bits are no integer (a plain cast of them is undefined).
        const double number = value.toDouble();
        // 42.0 survives the round trip and gives "42"; 1.5 truncates to 1, differs, and goes on to
        // the decimal form.
        if (const std::optional<qint64> whole = truncatedInteger(number);
            whole && static_cast<double>(*whole) == number) {
            return QString::number(*whole);
        }
        // 17 significant digits are enough to read the same double back, at the price of forms
        // such as "0.10000000000000001" for 0.1.
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, an absent field, arrays and objects all end here as empty text, which the callers
    // treat as "not given".
    default:
        return QString();
    }
}

QString pixInfoDigitsOf(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            out.append(c);
        }
    }
    return out;
}

// Masks a phone key of exactly 11 characters, counted on the stored text. "11987654321" becomes
// "(11) 9 8765-4321"; "+5511987654321" has 14 characters and stays as stored, as does a key of 10.
QString maskedCelular(const QString &type, const QString &key) {
    if (type == pix_type_label::celular && key.size() == 11) {
        return applyPhoneMask(key);
    }
    return key;
}

// A value of another JSON type gives none, while an empty object is still returned and is left to
// the builder to reject.
std::optional<QJsonObject> pixInfoMapValue(const QJsonObject &map, const QString &key) {
    const QJsonValue value = map.value(key);
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

// The entry whose `principal` is the boolean true, else the first map entry.
std::optional<QJsonObject> pixInfoPrincipalEntry(const QJsonValue &list) {
    if (!list.isArray()) {
        return std::nullopt;
    }
    std::optional<QJsonObject> first;
    for (const QJsonValue &entry : list.toArray()) {
        // Entries that are no objects are passed over, so they can't become the fallback.
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject object = entry.toObject();
        if (!first) {
            first = object;
        }
        // Strict on the type: 1 or "true" does not mark an entry here, unlike `tem_foto` in
        // temFotoUsuarioPagamento.
        const QJsonValue principal = object.value(QStringLiteral("principal"));
        if (principal.isBool() && principal.toBool()) {
            return object;
        }
    }
    return first;
}

// The payee's own id wins; the entry's `usuario_id` is read when that id is missing or is no whole
// number.
std::optional<qint64> pixInfoPayeeIdOf(const QJsonObject &payee, const QJsonObject &entry) {
    if (auto id = pixMapWholeNumber(payee, QStringLiteral("id"))) {
        return id;
    }
    return pixMapWholeNumber(entry, QStringLiteral("usuario_id"));
}

QString pixInfoPayeeName(const QJsonObject &payee) {
    return PaymentBeneficiaryRules::formatNameDisplay(pixMapText(payee, QStringLiteral("nome_completo")));
}

}  // namespace

std::optional<QString> mapPixTypeFromApi(const std::optional<QString> &word) {
    // Trimmed and lower-cased, the labels of the six key types are recognised as well as the
    // service words: "Conta bancaria" maps back to itself.
    const QString w = word.value_or(QString()).trimmed().toLower();
    if (w.isEmpty()) {
        return std::nullopt;
    }
    if (w == u"celular" || w == u"telefone" || w == u"phone") {
        return pix_type_label::celular;
    }
    if (w == u"cpf") {
        return pix_type_label::cpf;
    }
    if (w == u"cnpj") {
        return pix_type_label::cnpj;
    }
    if (w == u"aleatoria" || w == u"chave aleatoria") {
        return pix_type_label::aleatoria;
    }
    if (w == u"conta" || w == u"conta bancaria") {
        return pix_type_label::conta;
    }
    // A substring test, so "email" and "e-mail" both match.
    if (w.contains(u"mail")) {
        return pix_type_label::email;
    }
    return std::nullopt;
}

QString pixTypeLabelForKey(const std::optional<QString> &word, const QString &key) {
    if (auto label = mapPixTypeFromApi(word)) {
        return *label;
    }
    // The type word is passed empty so that the key's written form alone decides. This is reached
    // when the service word is absent or names no type.
    const QString kind = resolvePixKeyKind(QString(), key);
    if (kind == pix_key_kind::aleatoria) {
        return pix_type_label::aleatoria;
    }
    if (auto label = pixKeyTypeLabelForKind(kind)) {
        return *label;
    }
    return pix_type_label::unknown;
}

QString purchaseMapPixTypeToApi(const QString &label) {
    if (label == pix_type_label::celular) {
        return QStringLiteral("telefone");
    }
    if (label == pix_type_label::cpf) {
        return QStringLiteral("cpf");
    }
    if (label == pix_type_label::cnpj) {
        return QStringLiteral("cnpj");
    }
    if (label == pix_type_label::email) {
        return QStringLiteral("email");
    }
    if (label == pix_type_label::aleatoria) {
        return QStringLiteral("aleatoria");
    }
    if (label == pix_type_label::conta) {
        return QStringLiteral("conta");
    }
    // Has to stay ahead of the last return, which would turn the unknown label into "telefone".
    if (label == pix_type_label::unknown) {
        return QString();
    }
    // Lets a text that already is a service word through: " Email " gives "email". "celular" is
    // not in the list but gets "telefone" from the last return.
    const QString lowered = label.trimmed().toLower();
    for (const char16_t *word : {u"telefone", u"email", u"aleatoria", u"cpf", u"cnpj", u"conta"}) {
        if (lowered == QString::fromUtf16(word)) {
            return lowered;
        }
    }
    return QStringLiteral("telefone");
}

// Masks as far as the digits reach: "11" gives "(11", and the closing bracket comes with the third
// digit. Expects bare digits, since brackets or blanks would be counted as digits.
QString applyPhoneMask(const QString &digits) {
    if (digits.isEmpty()) {
        return QString();
    }
    QString out = QStringLiteral("(") + digits.left(2);
    if (digits.size() <= 2) {
        return out;
    }
    out += QStringLiteral(") ");
    QString rest = digits.mid(2);
    // Nine digits after the area code split off the first one. While a mobile number is typed,
    // "1198765432" therefore reads "(11) 9876-5432", and the next digit regroups it to "(11) 9
    // 8765-4321".
    if (rest.size() >= 9) {
        out += rest.left(1) + QLatin1Char(' ');
        rest = rest.mid(1);
    }
    // "1132654321" leaves eight digits here and gives "(11) 3265-4321". With up to four digits
    // there is nothing to put after the hyphen yet.
    if (rest.size() > 4) {
        out += rest.left(4) + QLatin1Char('-') + rest.mid(4);
    } else {
        out += rest;
    }
    return out;
}

// The first four digits are the branch and the rest follows the hyphen: "12345" gives "1234-5",
// while "1234" stays unchanged.
QString applyAgencyMask(const QString &digits) {
    if (digits.size() <= 4) {
        return digits;
    }
    return digits.left(4) + QLatin1Char('-') + digits.mid(4);
}

// The last digit goes behind the hyphen: "123456" gives "12345-6". Don't apply it to masked text,
// as "12345-6" would become "12345--6"; the builders pass the result of pixMapDigits.
QString applyAccountMask(const QString &digits) {
    if (digits.size() <= 1) {
        return digits;
    }
    return digits.left(digits.size() - 1) + QLatin1Char('-') + digits.right(1);
}

QString pixMapText(const QJsonObject &map, const QString &key) { return pixInfoValueText(map.value(key)); }

// Reads through the text form, so 12, 12.0 and "0012" all give 12. Empty text, a boolean and a
// number with a fraction fail the conversion and give none.
std::optional<qint64> pixMapWholeNumber(const QJsonObject &map, const QString &key) {
    bool ok = false;
    const qint64 number = pixMapText(map, key).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString pixMapDigits(const QJsonObject &map, const QString &key) { return pixInfoDigitsOf(pixMapText(map, key)); }

bool temFotoUsuarioPagamento(const QJsonObject &payee) {
    const QJsonValue flag = payee.value(QStringLiteral("tem_foto"));
    if (flag.isBool() && flag.toBool()) {
        return true;
    }
    // Also accepts the number 1 and the texts "1" and "true" in any case.
    const QString text = pixInfoValueText(flag).toLower();
    if (text == u"true" || text == u"1") {
        return true;
    }
    // An address alone counts as a photo, even beside a `tem_foto` of false.
    return !pixMapText(payee, QStringLiteral("foto_url")).isEmpty();
}

std::optional<QString> fotoUrlUsuarioPagamento(const QJsonObject &payee) {
    return pixInfoNonEmpty(pixMapText(payee, QStringLiteral("foto_url")));
}

QString pixDisplayNameFromSavedMap(const QJsonObject &map, const QString &fallback) {
    if (map.isEmpty()) {
        return fallback;
    }
    // Order is priority: the first of these fields with text after trimming gives the name, so a
    // blank `nome_completo` does not hide a filled `nome_pix`.
    for (const char *key : {"nome_completo", "nome_fornecedor", "nome_pix", "pix_nome", "beneficiario", "nome"}) {
        const QString text = pixMapText(map, QLatin1String(key));
        if (!text.isEmpty()) {
            return text;
        }
    }
    return fallback;
}

std::optional<PixInfo> pixInfoFromUsuarioPrincipalPix(const QJsonObject &payee, const QJsonObject &pixEntry) {
    const QString key = pixMapText(pixEntry, QStringLiteral("chave_pix"));
    if (key.isEmpty()) {
        return std::nullopt;
    }
    PixInfo info;
    info.name = pixInfoPayeeName(payee);
    // Uses the raw key: the type is needed to decide on the mask, and the mask would change the
    // form the type is read from.
    info.type = pixTypeLabelForKey(pixMapText(pixEntry, QStringLiteral("tipo_chave_pix")), key);
    info.payeeId = pixInfoPayeeIdOf(payee, pixEntry);
    // From here on the key is display text. Code that needs the bare phone digits has to go
    // through normalizePixKeyForType.
    info.key = maskedCelular(info.type, key);
    info.pixId = pixMapWholeNumber(pixEntry, QStringLiteral("id"));
    info.phone = pixInfoNonEmpty(pixMapText(payee, QStringLiteral("telefone")));
    info.cpfCnpj = pixInfoNonEmpty(pixMapText(payee, QStringLiteral("cpf_cnpj")));
    info.hasPhoto = temFotoUsuarioPagamento(payee);
    info.photoUrl = fotoUrlUsuarioPagamento(payee);
    return info;
}

std::optional<PixInfo> pixInfoFromUsuarioPrincipalConta(const QJsonObject &payee, const QJsonObject &accountEntry) {
    // Either field is enough for a record; it is refused when both are empty.
    if (pixMapText(accountEntry, QStringLiteral("agencia")).isEmpty() &&
        pixMapText(accountEntry, QStringLiteral("conta")).isEmpty()) {
        return std::nullopt;
    }
    PixInfo info;
    info.name = pixInfoPayeeName(payee);
    info.phone = pixInfoNonEmpty(pixMapText(payee, QStringLiteral("telefone")));
    info.cpfCnpj = pixInfoNonEmpty(pixMapText(payee, QStringLiteral("cpf_cnpj")));
    info.payeeId = pixInfoPayeeIdOf(payee, accountEntry);
    // Reduced to digits before masking, so "1234-5" and 12345 both end as "1234-5".
    info.agency = pixInfoNonEmpty(applyAgencyMask(pixMapDigits(accountEntry, QStringLiteral("agencia"))));
    info.account = pixInfoNonEmpty(applyAccountMask(pixMapDigits(accountEntry, QStringLiteral("conta"))));
    info.bankName = pixInfoNonEmpty(pixMapText(accountEntry, QStringLiteral("banco_nome")));
    info.bankCode = pixInfoNonEmpty(pixMapText(accountEntry, QStringLiteral("banco_codigo")));
    info.accountType = pixInfoNonEmpty(pixMapText(accountEntry, QStringLiteral("tipo_conta")));
    // The type is what isBankAccount tests; the key repeats the label so that it isn't empty.
    // pixId stays none, as no key record is involved.
    info.type = pix_type_label::conta;
    info.key = pix_type_label::conta;
    info.hasPhoto = temFotoUsuarioPagamento(payee);
    info.photoUrl = fotoUrlUsuarioPagamento(payee);
    return info;
}

std::optional<PixInfo> pixInfoFromCreatedUserPayload(const QJsonObject &payee) {
    if (payee.isEmpty()) {
        return std::nullopt;
    }
    // A source that is present but gives no record doesn't end the search: an empty
    // `pix_principal` beside a filled `conta_principal` yields the account.
    if (auto pix = pixInfoMapValue(payee, QStringLiteral("pix_principal"))) {
        if (auto info = pixInfoFromUsuarioPrincipalPix(payee, *pix)) {
            return info;
        }
    }
    if (auto conta = pixInfoMapValue(payee, QStringLiteral("conta_principal"))) {
        if (auto info = pixInfoFromUsuarioPrincipalConta(payee, *conta)) {
            return info;
        }
    }
    // One entry of the list is tried, the principal or else the first. If it has no key, the
    // search moves on to the accounts, not to the next key.
    if (auto pix = pixInfoPrincipalEntry(payee.value(QStringLiteral("pix")))) {
        if (auto info = pixInfoFromUsuarioPrincipalPix(payee, *pix)) {
            return info;
        }
    }
    if (auto conta = pixInfoPrincipalEntry(payee.value(QStringLiteral("contas")))) {
        if (auto info = pixInfoFromUsuarioPrincipalConta(payee, *conta)) {
            return info;
        }
    }
    // Last resort: the payee map itself is read as flat payment data, with `chave_pix` or the bank
    // fields at its top level.
    return pixInfoFromSavedMap(payee);
}

std::optional<PixInfo> pixInfoFromSavedMap(const std::optional<QJsonObject> &map) {
    if (!map || map->isEmpty()) {
        return std::nullopt;
    }
    const QJsonObject &m = *map;
    const QString key = pixMapText(m, QStringLiteral("chave_pix"));
    const QString bankCode = pixMapText(m, QStringLiteral("banco_codigo"));
    const QString agencyDigits = pixMapDigits(m, QStringLiteral("agencia"));
    const QString accountDigits = pixMapDigits(m, QStringLiteral("conta"));
    const QString paymentKind = pixMapText(m, QStringLiteral("tipo_pagamento")).toLower();
    bool bank = false;
    // "banco" makes it an account even when a key is present. Without any word, bank code, branch
    // and account must all be filled, and then they win over a key too. Another word, such as
    // "pix", means a key.
    if (paymentKind == u"banco") {
        bank = true;
    } else if (paymentKind.isEmpty()) {
        bank = !bankCode.isEmpty() && !agencyDigits.isEmpty() && !accountDigits.isEmpty();
    }
    // An account needs no key; anything else without one gives no record.
    if (!bank && key.isEmpty()) {
        return std::nullopt;
    }
    PixInfo info;
    if (bank) {
        info.type = pix_type_label::conta;
    } else if (key.contains(u'@')) {
        info.type = pix_type_label::email;
    } else {
        info.type = pixTypeLabelForKey(pixMapText(m, QStringLiteral("tipo_chave_pix")), key);
    }
    // Needs the type set above, because its label stands in when the map has no name.
    info.name = pixDisplayNameFromSavedMap(m, info.type);
    // In this flat map `id` is taken as the payee's. pixId and the photo fields keep their
    // defaults on this path.
    info.payeeId = pixMapWholeNumber(m, QStringLiteral("id"));
    info.key = bank ? pix_type_label::conta : maskedCelular(info.type, key);
    info.phone = pixInfoNonEmpty(pixMapText(m, QStringLiteral("telefone")));
    info.cpfCnpj = pixInfoNonEmpty(pixMapText(m, QStringLiteral("cpf_cnpj")));
    info.bankName = pixInfoNonEmpty(pixMapText(m, QStringLiteral("banco_nome")));
    info.accountType = pixInfoNonEmpty(pixMapText(m, QStringLiteral("tipo_conta")));
    // The bank fields are filled for a key destination as well, so their presence does not tell an
    // account; isBankAccount does.
    info.bankCode = pixInfoNonEmpty(bankCode);
    info.agency = pixInfoNonEmpty(applyAgencyMask(agencyDigits));
    info.account = pixInfoNonEmpty(applyAccountMask(accountDigits));
    return info;
}

bool isUnknownCounterparty(const std::optional<QString> &name) {
    const QString folded = name.value_or(QString()).trimmed().toLower();
    // Lower-casing keeps the tilde, so the spelling without it needs its own comparison.
    return folded.isEmpty() || folded == QStringLiteral("não identificado") ||
           folded == QStringLiteral("nao identificado");
}

// Ignores case and outer blanks, unlike isBankAccount, which needs the exact label.
bool isCombinedPaymentKeyType(const QString &label) {
    return label.trimmed().toLower() == pix_type_label::combined.toLower();
}

bool isRandomPixKeyForm(const QString &key) {
    // No type word is passed, so the form of the key alone decides; validatePixKey relies on this.
    return resolvePixKeyKind(QString(), key.trimmed()) == pix_key_kind::aleatoria;
}

QString pixInfoSummaryLine(const PixInfo &info) {
    // For an account the key is the label again, so the long form would read "Conta bancaria:
    // Conta bancaria".
    if (info.type == pix_type_label::aleatoria || info.type == pix_type_label::conta) {
        return info.type;
    }
    return info.name + QStringLiteral(" · ") + info.type + QStringLiteral(": ") + info.key;
}

QString pixInfoDetailLine(const PixInfo &info) {
    if (!info.isBankAccount()) {
        return info.type + QStringLiteral(": ") + info.key;
    }
    // Collecting the filled parts first avoids a stray separator: without a bank name the line is
    // "Conta 12345-6", and with neither part it is empty.
    QStringList parts;
    const QString bank = info.bankName.value_or(QString()).trimmed();
    if (!bank.isEmpty()) {
        parts.append(bank);
    }
    const QString account = info.account.value_or(QString()).trimmed();
    if (!account.isEmpty()) {
        parts.append(QStringLiteral("Conta ") + account);
    }
    return parts.join(QStringLiteral(" · "));
}

}  // namespace qv
