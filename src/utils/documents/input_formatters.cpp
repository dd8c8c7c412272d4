#include "utils/documents/input_formatters.h"

#include "utils/documents/cnpj_utils.h"

namespace qv {

namespace {

QString digitsForFormatter(const QString &text, qsizetype limit) {
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            digits.append(c);
            if (digits.size() == limit) {
                break;
            }
        }
    }
    return digits;
}

}  // namespace

TextEditingValue TextEditingValue::collapsedAtEnd(const QString &text) {
    const int end = static_cast<int>(text.size());
    return {text, end, end, -1, -1};
}

TextEditingValue CnpjInputFormatter::formatEditUpdate(const TextEditingValue &, const TextEditingValue &newValue) {
    const QString s = normalizeCnpj(newValue.text).left(14);
    if (s.isEmpty()) {
        return {};
    }
    return TextEditingValue::collapsedAtEnd(formatCnpjMask(s));
}

TextEditingValue PhoneInputFormatter::formatEditUpdate(const TextEditingValue &, const TextEditingValue &newValue) {
    const QString d = digitsForFormatter(newValue.text, 11);
    if (d.isEmpty()) {
        return {};
    }
    const qsizetype hyphenBefore = d.size() == 11 ? 7 : 6;
    QString out;
    for (qsizetype i = 0; i < d.size(); ++i) {
        if (i == 0) {
            out += u'(';
        } else if (i == 2) {
            out += QStringLiteral(") ");
        } else if (i == hyphenBefore) {
            out += u'-';
        }
        out += d.at(i);
    }
    return TextEditingValue::collapsedAtEnd(out);
}

TextEditingValue CepInputFormatter::formatEditUpdate(const TextEditingValue &, const TextEditingValue &newValue) {
    const QString d = digitsForFormatter(newValue.text, 8);
    if (d.isEmpty()) {
        return {};
    }
    return TextEditingValue::collapsedAtEnd(d.size() > 5 ? d.left(5) + u'-' + d.mid(5) : d);
}

TextEditingValue UpperCaseTextFormatter::formatEditUpdate(const TextEditingValue &,
                                                          const TextEditingValue &newValue) {
    const QString upper = newValue.text.toUpper();
    if (upper == newValue.text) {
        return newValue;
    }
    TextEditingValue out = newValue;
    out.text = upper;
    return out;
}

}  // namespace qv
