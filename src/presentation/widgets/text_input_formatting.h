#pragma once

#include "utils/documents/input_formatters.h"

#include <QList>
#include <QObject>

#include <functional>

class QLineEdit;

namespace qv {

// Keeps a line edit formatted by one of the text formatters
// (utils/input_formatters.h): every change of its text, typed, pasted or set,
// goes through the formatter with the value shown before it.
class TextInputFormatting : public QObject {
    Q_OBJECT
public:
    using Formatter = TextInputFormatter;

    // The formatting lives as long as the field (it becomes the field's child).
    static TextInputFormatting *attach(QLineEdit *field, Formatter formatter);
    // Several formatters, applied in order: each sees the value the one
    // before it produced.
    static TextInputFormatting *attach(QLineEdit *field, QList<Formatter> formatters);

    // The field's text, selection and caret as a formatter sees them.
    static TextEditingValue valueOf(const QLineEdit *field);

    // What the field shows after `typed` replaced `shown`: the formatter's
    // value, except when the edit only erased separators the formatter
    // writes back; then the characters before them go too, up to the first
    // letter or digit ("111." erased at its end gives "11" under a mask that
    // writes the dot right after the third digit).
    static TextEditingValue formatErasing(const Formatter &formatter, const TextEditingValue &shown,
                                          const TextEditingValue &typed);

private:
    TextInputFormatting(QLineEdit *field, Formatter formatter);
    void reformat();

    QLineEdit *m_field;
    Formatter m_formatter;
    TextEditingValue m_shown;
    bool m_applying = false;
};

}  // namespace qv
