#pragma once

#include <QRegularExpression>
#include <QString>

#include <functional>

namespace qv {

// The editing value of a text field as a formatter sees it: the text, the
// selection (base and extent; equal for a caret) and the range an input method
// is still composing (-1, -1 when none).
struct TextEditingValue {
    QString text;
    int selectionBase = 0;
    int selectionExtent = 0;
    int composingStart = -1;
    int composingEnd = -1;

    // Text with the caret at its end and nothing being composed.
    static TextEditingValue collapsedAtEnd(const QString &text);

    bool operator==(const TextEditingValue &other) const = default;
};

// A formatter of typed text: from the field's previous and new editing value,
// the value the field shows. The widgets attach them to their line edits
// (presentation/widgets/text_input_formatting.h).
using TextInputFormatter =
    std::function<TextEditingValue(const TextEditingValue &oldValue, const TextEditingValue &newValue)>;

// The CNPJ mask while typing; letters are allowed and shown in capitals,
// punctuation typed by the user is rebuilt by the mask.
class CnpjInputFormatter {
public:
    static TextEditingValue formatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue);
};

// The Brazilian phone mask while typing: (DD) DDDD-DDDD for ten digits,
// (DD) DDDDD-DDDD for eleven.
class PhoneInputFormatter {
public:
    static TextEditingValue formatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue);
};

// The postal-code mask NNNNN-NNN while typing.
class CepInputFormatter {
public:
    static TextEditingValue formatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue);
};

// The typed text in capitals, selection and composing range kept.
class UpperCaseTextFormatter {
public:
    static TextEditingValue formatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue);
};

// Keeps only the characters that match a one-character pattern ("[0-9,.]");
// every other typed or pasted character is dropped and the selection moves
// with the characters kept.
class FilteringTextInputFormatter {
public:
    explicit FilteringTextInputFormatter(QRegularExpression allowed);
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue) const;

private:
    QRegularExpression m_allowed;
};

// A decimal number being typed with at most maxDecimals digits after the
// separator, plain ("1234,5", "12.34") or grouped the Brazilian way
// ("1.234,56"). Any other text is refused and the field keeps its old value;
// with both separators the comma must come last.
class DecimalLimitTextInputFormatter {
public:
    explicit DecimalLimitTextInputFormatter(int maxDecimals);
    int maxDecimals() const { return m_maxDecimals; }
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue) const;

private:
    int m_maxDecimals;
    QRegularExpression m_plain;
    QRegularExpression m_grouped;
};

}  // namespace qv
