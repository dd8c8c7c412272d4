#pragma once

#include <QString>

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

}  // namespace qv
