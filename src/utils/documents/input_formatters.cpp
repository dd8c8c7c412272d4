/*
 * Turns each edit of a text field into the value to show. The CNPJ, phone and postal-code
 * formatters strip the new text to its bare characters and build the mask from the start, so
 * separators already shown don't count as input and formatting a result again changes nothing.
 * These three put the caret at the end, while the upper-case and filtering ones carry the
 * selection over. The decimal one hands back the old or the new value whole.
 */
#include "utils/documents/input_formatters.h"

#include "utils/documents/cnpj_utils.h"

namespace qv {

namespace {

QString digitsForFormatter(const QString &text, qsizetype limit) {
    QString digits;
    for (const QChar c : text) {
        // QChar::isDigit also accepts digits of other scripts; the bound of 128 leaves only 0-9.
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
    // Text with nothing usable, such as a lone "(", clears the field instead of leaving
    // punctuation behind.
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
    // The hyphen keeps four digits after it once the number is complete: 1122223333 gives (11)
    // 2222-3333, and an eleventh digit moves it one place, as in (11) 22222-3333.
    const qsizetype hyphenBefore = d.size() == 11 ? 7 : 6;
    QString out;
    for (qsizetype i = 0; i < d.size(); ++i) {
        // Each separator is written just before the digit that needs it, so two digits give "(11"
        // with nothing trailing.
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

FilteringTextInputFormatter::FilteringTextInputFormatter(QRegularExpression allowed)
    : m_allowed(std::move(allowed)) {}

TextEditingValue FilteringTextInputFormatter::formatEditUpdate(const TextEditingValue &,
                                                               const TextEditingValue &newValue) const {
    TextEditingValue out;
    const QString &text = newValue.text;
    // A position in the new text moves left by the characters dropped before it.
    auto keptBefore = [&](int position, const QList<bool> &kept) {
        int count = 0;
        // A position of -1 gives 0 and one past the end counts the whole text. With "1a2" filtered
        // to digits, a caret at 3 moves to 2.
        for (int i = 0; i < position && i < kept.size(); ++i) {
            count += kept.at(i) ? 1 : 0;
        }
        return count;
    };
    QList<bool> kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        // Each UTF-16 unit is matched alone, so a pattern that needs two characters would drop
        // everything.
        const bool keep = m_allowed.match(QString(c)).hasMatch();
        kept.append(keep);
        if (keep) {
            out.text.append(c);
        }
    }
    // With nothing dropped the value goes back whole, composing range included; otherwise that
    // range is reset to -1, -1.
    if (out.text.size() == text.size()) {
        return newValue;
    }
    out.selectionBase = keptBefore(newValue.selectionBase, kept);
    out.selectionExtent = keptBefore(newValue.selectionExtent, kept);
    return out;
}

DecimalLimitTextInputFormatter::DecimalLimitTextInputFormatter(int maxDecimals)
    : m_maxDecimals(qMax(0, maxDecimals)),
      m_plain(QStringLiteral("^[0-9]*(?:[.,][0-9]{0,%1})?$").arg(m_maxDecimals)),
      m_grouped(QStringLiteral("^[0-9]{1,3}(?:\\.[0-9]{3})*(?:,[0-9]{0,%1})?$").arg(m_maxDecimals)) {}

TextEditingValue DecimalLimitTextInputFormatter::formatEditUpdate(const TextEditingValue &oldValue,
                                                                  const TextEditingValue &newValue) const {
    const QString &text = newValue.text;
    if (text.isEmpty()) {
        return newValue;
    }
    // Either pattern is enough. With two decimals "1.234" fails the plain one but passes as
    // grouped, while "1.2345" fails both and the edit is undone.
    if (!m_plain.match(text).hasMatch() && !m_grouped.match(text).hasMatch()) {
        return oldValue;
    }
    const qsizetype lastComma = text.lastIndexOf(QLatin1Char(','));
    const qsizetype lastPoint = text.lastIndexOf(QLatin1Char('.'));
    if (lastComma >= 0 && lastPoint >= 0 && lastComma < lastPoint) {
        return oldValue;
    }
    return newValue;
}

}  // namespace qv
