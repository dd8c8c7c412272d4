/*
 * Gives masked screen forms of a payee's key, CPF and phone, and the rules for a key being typed.
 * The functions choose their branch by exact comparison with the pix_type_label constants, so a
 * label in another case or with outer blanks lands in the fallback. A key field takes its mask,
 * limit, hint and keyboard from pixKeyConfig; validatePixKey then accepts the text with the mask
 * still in it, and normalizePixKeyForType strips it for look-ups. No state is kept between calls.
 */
#include "presentation/features/payments/state/purchase_pix_display.h"

#include "utils/documents/cnpj_utils.h"
#include "utils/pix/pix_chave_capturada.h"

namespace qv {

namespace {

// Compares with ASCII 0 to 9 on purpose of the length checks below: QChar::isDigit would also
// count digits of other scripts.
QString pixDisplayDigitsOf(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
    }
    return out;
}

}  // namespace

bool isPixKeyTypeWithoutQr(const QString &typeLabel) {
    return typeLabel == pix_type_label::aleatoria || typeLabel == pix_type_label::conta;
}

// Key and name are tested trimmed, so a field of blanks counts as missing.
bool canRenderPixQr(const PixInfo &info) {
    return !isPixKeyTypeWithoutQr(info.type) && !info.key.trimmed().isEmpty() && !info.name.trimmed().isEmpty();
}

std::optional<double> pixQrAmount(bool restricted, double amount) {
    // NaN compares false, so it counts as not above 0.
    if (restricted || !(amount > 0)) return std::nullopt;
    return amount;
}

QString applyCpfMask(const QString &digits) {
    const qsizetype n = digits.size();
    // A separator appears once a digit follows it: "123" stays as it is and "1234" becomes
    // "123.4". Pass bare digits, because the dots of a masked text would be counted as digits.
    if (n <= 3) return digits;
    if (n <= 6) return digits.left(3) + QLatin1Char('.') + digits.mid(3);
    if (n <= 9) return digits.left(3) + QLatin1Char('.') + digits.mid(3, 3) + QLatin1Char('.') + digits.mid(6);
    // The last group takes all that is left; the limit of 11 comes from pixKeyConfig, not from
    // here.
    return digits.left(3) + QLatin1Char('.') + digits.mid(3, 3) + QLatin1Char('.') + digits.mid(6, 3) +
           QLatin1Char('-') + digits.mid(9);
}

// Its address goes into PixKeyConfig::mask, so the signature has to match that pointer type.
QString applyCnpjMask(const QString &text) { return formatCnpjMask(text); }

QString formatPixKeyForDisplay(const QString &key, const QString &typeLabel) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) return QString();
    const QString digits = pixDisplayDigitsOf(trimmed);
    if (typeLabel == pix_type_label::celular) {
        // "11987654321" gives "(11) 9 8765-4321". With a country code, "+55 11 98765-4321" has 13
        // digits and is shown as stored.
        return (digits.size() == 10 || digits.size() == 11) ? applyPhoneMask(digits) : trimmed;
    }
    if (typeLabel == pix_type_label::cpf) {
        return digits.size() == 11 ? applyCpfMask(digits) : trimmed;
    }
    if (typeLabel == pix_type_label::cnpj) {
        // The text as written is tried first so that the letters of an alphanumeric number
        // survive; its bare digits are the second try.
        if (isCnpjShape(trimmed)) return formatCnpjMask(normalizeCnpj(trimmed));
        if (isCnpjShape(digits)) return formatCnpjMask(digits);
        return trimmed;
    }
    return trimmed;
}

QString formatPhoneForDisplay(const std::optional<QString> &phone) {
    const QString trimmed = phone.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) return QString();
    const QString digits = pixDisplayDigitsOf(trimmed);
    return (digits.size() == 10 || digits.size() == 11) ? applyPhoneMask(digits) : trimmed;
}

QString mapShellPixKeyTypeToApi(const QString &typeLabel) {
    if (typeLabel == pix_type_label::cpf) return QStringLiteral("cpf");
    if (typeLabel == pix_type_label::cnpj) return QStringLiteral("cnpj");
    if (typeLabel == pix_type_label::email) return QStringLiteral("email");
    if (typeLabel == pix_type_label::aleatoria) return QStringLiteral("aleatoria");
    if (typeLabel == pix_type_label::conta) return QStringLiteral("conta");
    // The phone label has no branch of its own and ends here. So does the unknown label, for which
    // purchaseMapPixTypeToApi gives an empty word instead.
    return QStringLiteral("telefone");
}

PixKeyConfig pixKeyConfig(const QString &typeLabel) {
    if (typeLabel == pix_type_label::celular) {
        // The limit counts characters without the mask: 11 digits here, though the hint is 16
        // characters long.
        return {&applyPhoneMask, 11, false, QStringLiteral("(11) 9 8765-4321"), PixKeyboard::phone};
    }
    if (typeLabel == pix_type_label::cpf) {
        return {&applyCpfMask, 11, false, QStringLiteral("123.456.789-00"), PixKeyboard::numeric};
    }
    if (typeLabel == pix_type_label::cnpj) {
        return {&applyCnpjMask, 14, true, QStringLiteral("12.ABC.345/01DE-35"), PixKeyboard::text};
    }
    // Reached by e-mail, but also by random keys, accounts and unrecognised labels. The mask is
    // null here, so test it before calling it.
    return {nullptr, 0, false, QStringLiteral("nome@exemplo.com.br"), PixKeyboard::email};
}

// Apply this to both sides of a comparison: a phone shown as "(11) 9 8765-4321" equals the stored
// "11987654321" only after both are reduced to digits.
QString normalizePixKeyForType(const QString &key, const QString &typeLabel) {
    const QString trimmed = key.trimmed();
    if (typeLabel == pix_type_label::celular || typeLabel == pix_type_label::cpf) return pixDisplayDigitsOf(trimmed);
    if (typeLabel == pix_type_label::cnpj) return normalizeCnpj(trimmed);
    if (typeLabel == pix_type_label::email) return trimmed.toLower();
    if (typeLabel == pix_type_label::aleatoria) return trimmed.toLower();
    return trimmed;
}

std::optional<QString> validatePixKey(const QString &key, const QString &typeLabel) {
    const bool keyed = typeLabel == pix_type_label::celular || typeLabel == pix_type_label::cpf ||
                       typeLabel == pix_type_label::cnpj || typeLabel == pix_type_label::email ||
                       typeLabel == pix_type_label::aleatoria;
    // Comes first so that a blank key gets this general message and not one about its digit count.
    // Labels outside the list, such as an account's, may be empty and reach the final "no error".
    if (keyed && key.trimmed().isEmpty()) return QStringLiteral("Informe a chave PIX");
    // Counted without the mask, so "123.456.789-00" counts as 11.
    const qsizetype digits = pixDisplayDigitsOf(key).size();
    if (typeLabel == pix_type_label::celular && digits != 10 && digits != 11) {
        return QStringLiteral("Celular deve ter DDD + número (10 ou 11 dígitos)");
    }
    if (typeLabel == pix_type_label::cpf && digits != 11) return QStringLiteral("CPF deve ter 11 dígitos");
    // Fails only when both readings fail: the text as written, which may hold letters, and its
    // digits alone.
    if (typeLabel == pix_type_label::cnpj && !isValidCnpj(key) && !isValidCnpj(pixDisplayDigitsOf(key))) {
        return QStringLiteral("CNPJ deve ter 14 caracteres válidos");
    }
    if (typeLabel == pix_type_label::email && !isChavePixEmail(key)) {
        return QStringLiteral("E-mail inválido");
    }
    if (typeLabel == pix_type_label::aleatoria && !isRandomPixKeyForm(key.trimmed())) {
        return QStringLiteral("Chave aleatória inválida (formato 8-4-4-4-12)");
    }
    return std::nullopt;
}

Qt::InputMethodHints pixKeyboardHints(PixKeyboard keyboard) {
    switch (keyboard) {
    case PixKeyboard::phone:
        return Qt::ImhDialableCharactersOnly;
    case PixKeyboard::numeric:
        return Qt::ImhDigitsOnly;
    case PixKeyboard::text:
        return Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText;
    case PixKeyboard::email:
        // Leaves the switch for the return below, which also answers a value outside the
        // enumerators.
        break;
    }
    return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
}

}  // namespace qv
