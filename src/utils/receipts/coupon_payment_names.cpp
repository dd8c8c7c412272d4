#include "utils/receipts/coupon_payment_names.h"

#include "core/utils/number_text.h"
#include "utils/documents/cnpj_utils.h"

#include <QRegularExpression>
#include <QSet>

namespace qv {

namespace {

bool containsAny(const QString &text, std::initializer_list<const char16_t *> needles) {
    for (const char16_t *needle : needles) {
        if (text.contains(QString::fromUtf16(needle))) {
            return true;
        }
    }
    return false;
}

bool equalsAny(const QString &text, std::initializer_list<const char16_t *> words) {
    for (const char16_t *word : words) {
        if (text == QString::fromUtf16(word)) {
            return true;
        }
    }
    return false;
}

// A random key as the bank hands it out: a UUID.
bool looksLikeRandomKey(const QString &key) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(key).hasMatch();
}

// 123.456.789-09, 123.456.78909 or 123456789-09.
bool writtenAsCpf(const QString &key) {
    static const QRegularExpression cpf(QStringLiteral("^\\d{3}\\.\\d{3}\\.\\d{3}-?\\d{2}$|^\\d{9}-\\d{2}$"));
    return cpf.match(key).hasMatch();
}

// (11) 91234-5678, +55 11 91234-5678, 11 91234-5678, 1191234-5678, 11 9 1234 5678.
bool writtenAsPhone(const QString &key) {
    if (key.contains(u'(') || key.startsWith(u'+')) {
        return true;
    }
    static const QRegularExpression hyphenOrBlank(QStringLiteral("\\d{4,5}[- ]\\d{4}$"));
    static const QRegularExpression blankBetweenDigits(QStringLiteral("\\d \\d"));
    return hyphenOrBlank.match(key).hasMatch() || blankBetweenDigits.match(key).hasMatch();
}

// A CNPJ with letters, masked or bare, whose check digits are right.
bool writtenAsAlphanumericCnpj(const QString &key) {
    static const QRegularExpression allowed(QStringLiteral("^[0-9A-Za-z./\\- ]+$"));
    return allowed.match(key).hasMatch() && isAlphanumericCnpj(key) && isValidCnpj(key);
}

}  // namespace

bool pixDigitsCarryCountryCode(const QString &digits) {
    return (digits.size() == 12 || digits.size() == 13) && digits.startsWith(u"55");
}

QString normalizeFormaPagamentoLabel(const QString &text) {
    const QString trimmed = text.trimmed();
    const QString lower = trimmed.toLower();
    if (lower.isEmpty()) {
        return QString();
    }
    if (lower.contains(u"pix")) {
        return QStringLiteral("PIX");
    }
    if (lower.contains(u"dinheiro") || equalsAny(lower, {u"cash", u"especie", u"espécie"})) {
        return QStringLiteral("DINHEIRO");
    }
    if (containsAny(lower, {u"debito", u"débito"})) {
        return QStringLiteral("DEBITO");
    }
    if (containsAny(lower, {u"credito", u"crédito"})) {
        return QStringLiteral("CREDITO");
    }
    if (containsAny(lower, {u"transfer", u"ted", u"doc", u"conta"}) || lower == u"banco") {
        return QStringLiteral("TRANSFERENCIA");
    }
    if (lower.contains(u"cheque")) {
        return QStringLiteral("CHEQUE");
    }
    if (lower.contains(u"boleto")) {
        return QStringLiteral("BOLETO");
    }
    if (containsAny(lower, {u"cartao", u"cartão"})) {
        return QStringLiteral("CARTAO");
    }
    return trimmed.toUpper();
}

QString combineFormasPagamentoLabels(const QList<std::optional<QString>> &methods) {
    QStringList labels;
    for (const std::optional<QString> &method : methods) {
        const QString label = normalizeFormaPagamentoLabel(method.value_or(QString()));
        if (!label.isEmpty() && !labels.contains(label)) {
            labels.append(label);
        }
    }
    return labels.join(QStringLiteral(" + "));
}

QString pixKeyKindFromType(const QString &keyType) {
    const QString type = keyType.trimmed().toLower();
    if (type.isEmpty()) {
        return QString();
    }
    if (type.contains(u"cpf")) {
        return pix_key_kind::cpf;
    }
    if (type.contains(u"cnpj")) {
        return pix_key_kind::cnpj;
    }
    if (type.contains(u"mail")) {
        return pix_key_kind::email;
    }
    if (containsAny(type, {u"cel", u"fone", u"tel"})) {
        return pix_key_kind::telefone;
    }
    if (containsAny(type, {u"conta", u"banco"})) {
        return pix_key_kind::conta;
    }
    if (type.contains(u"aleat")) {
        return pix_key_kind::aleatoria;
    }
    return QString();
}

QString resolvePixKeyKind(const QString &keyType, const QString &key,
                          const std::optional<QString> &registeredDocument) {
    const QString fromType = pixKeyKindFromType(keyType);
    if (!fromType.isEmpty()) {
        return fromType;
    }
    const QString trimmed = key.trimmed();
    if (trimmed.contains(u'@')) {
        return pix_key_kind::email;
    }
    if (looksLikeRandomKey(trimmed)) {
        return pix_key_kind::aleatoria;
    }
    const QString digits = digitsOnly(trimmed);
    if (digits.size() == 14 || writtenAsAlphanumericCnpj(trimmed)) {
        return pix_key_kind::cnpj;
    }
    if (digits.size() == 11) {
        if (writtenAsCpf(trimmed)) {
            return pix_key_kind::cpf;
        }
        if (writtenAsPhone(trimmed)) {
            return pix_key_kind::telefone;
        }
        if (registeredDocument.has_value() && digitsOnly(*registeredDocument) == digits) {
            return pix_key_kind::cpf;
        }
        return digits.at(2) == u'9' ? pix_key_kind::telefone : pix_key_kind::cpf;
    }
    if (digits.size() == 10) {
        return pix_key_kind::telefone;
    }
    if ((digits.size() == 12 || digits.size() == 13) && (trimmed.startsWith(u'+') || pixDigitsCarryCountryCode(digits))) {
        return pix_key_kind::telefone;
    }
    return QString();
}

QString normalizePixKeyTypeForPrint(const QString &keyType, const QString &key) {
    return resolvePixKeyKind(keyType, key);
}

QString resolvePixKeyTypeForCoupon(const std::optional<QString> &keyType, const std::optional<QString> &key,
                                   const std::optional<QString> &registeredDocument) {
    return resolvePixKeyKind(keyType.value_or(QString()), key.value_or(QString()), registeredDocument);
}

bool isPixKeyTypeWithoutQr(const std::optional<QString> &keyType, const QString &key) {
    const QString kind = resolvePixKeyKind(keyType.value_or(QString()), key);
    return kind == pix_key_kind::aleatoria || kind == pix_key_kind::conta;
}

std::optional<QString> pixKeyTypeLabelForKind(const QString &kind) {
    if (kind == pix_key_kind::cpf) {
        return QStringLiteral("CPF");
    }
    if (kind == pix_key_kind::cnpj) {
        return QStringLiteral("CNPJ");
    }
    if (kind == pix_key_kind::email) {
        return QStringLiteral("E-mail");
    }
    if (kind == pix_key_kind::telefone) {
        return QStringLiteral("Celular");
    }
    return std::nullopt;
}

}  // namespace qv
