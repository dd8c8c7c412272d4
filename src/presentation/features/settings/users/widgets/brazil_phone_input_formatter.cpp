#include "presentation/features/settings/users/widgets/brazil_phone_input_formatter.h"

#include "presentation/widgets/text_input_formatting.h"

#include <QLineEdit>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxDigits = 11;

QString digitsOf(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        }
    }
    return digits;
}

}  // namespace

TextInputFormatting *BrazilPhoneInputFormatter::attach(QLineEdit *field) {
    field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    return TextInputFormatting::attach(field, [](const TextEditingValue &, const TextEditingValue &typed) {
        return TextEditingValue::collapsedAtEnd(formatEditUpdate({}, {typed.text, typed.selectionExtent}).text);
    });
}

BrazilPhoneInputFormatter::Value BrazilPhoneInputFormatter::formatEditUpdate(const Value &, const Value &newValue) {
    const QString masked = applyBrazilPhoneMask(digitsOf(newValue.text));
    return {masked, static_cast<int>(masked.size())};
}

std::optional<QString> BrazilPhoneInputFormatter::normalizePhone(const QString &text) {
    const QString digits = digitsOf(text);
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    return digits;
}

QString BrazilPhoneInputFormatter::formatPhone(const std::optional<QString> &phone) {
    return applyBrazilPhoneMask(phone ? digitsOf(*phone) : QString());
}

QString BrazilPhoneInputFormatter::applyBrazilPhoneMask(const QString &input) {
    const QString digits = digitsOf(input).left(kMaxDigits);
    if (digits.isEmpty()) {
        return {};
    }
    QString out = u"("_s + digits.left(2);
    if (digits.size() >= 2) {
        out += u") "_s;
    }
    if (digits.size() > 2) {
        out += digits.mid(2, 5);
    }
    if (digits.size() > 7) {
        out += u'-' + digits.mid(7, 4);
    }
    return out;
}

}  // namespace qv
