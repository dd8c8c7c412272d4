#pragma once

#include <QString>

#include <optional>

class QLineEdit;

namespace qv {

class TextInputFormatting;

// Formats a Brazilian phone number while it is typed: "(DD) NNNNN-NNNN".
class BrazilPhoneInputFormatter {
public:
    struct Value {
        QString text;
        int cursor = 0;

        bool operator==(const Value &other) const = default;
    };

    // Keeps the field masked from now on, through the shared text formatting
    // (it becomes the field's child): an erase that takes only a separator
    // takes the digit before it too, so the field can be emptied.
    static TextInputFormatting *attach(QLineEdit *field);

    // The new text reduced to its digits and masked, the caret at its end; the
    // old value is not used.
    static Value formatEditUpdate(const Value &oldValue, const Value &newValue);

    // Only the digits; none when there are none.
    static std::optional<QString> normalizePhone(const QString &text);
    // The mask of a stored phone's digits ("" for none).
    static QString formatPhone(const std::optional<QString> &phone);
    // "(" two digits ") " up to five digits "-" up to four, from the first 11 digits.
    static QString applyBrazilPhoneMask(const QString &digits);
};

}  // namespace qv
