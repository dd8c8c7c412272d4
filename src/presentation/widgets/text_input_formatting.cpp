/*
 * Passes a line edit's text through a formatter whenever textChanged fires and writes the result
 * back when text or selection differs. reformat reads the field, lets formatErasing compute the
 * value to show and keeps it in m_shown, which serves as the old value of the next pass. Writing
 * to the field fires textChanged again, so m_applying makes that nested call return at once.
 */
#include "presentation/widgets/text_input_formatting.h"

#include <QLineEdit>

namespace qv {

TextInputFormatting::TextInputFormatting(QLineEdit *field, Formatter formatter)
    : QObject(field), m_field(field), m_formatter(std::move(formatter)), m_shown(valueOf(field)) {
    connect(field, &QLineEdit::textChanged, this, [this] { reformat(); });
}

TextInputFormatting *TextInputFormatting::attach(QLineEdit *field, Formatter formatter) {
    auto *formatting = new TextInputFormatting(field, std::move(formatter));
    // Formats the text the field already holds. Old and new text are equal here, so the erasing
    // rule does not apply.
    formatting->reformat();
    return formatting;
}

TextInputFormatting *TextInputFormatting::attach(QLineEdit *field, QList<Formatter> formatters) {
    return attach(field, [formatters = std::move(formatters)](const TextEditingValue &oldValue,
                                                             const TextEditingValue &newValue) {
        TextEditingValue value = newValue;
        // oldValue stays the same for the whole chain; only the new value is passed along. An
        // empty list returns the edit unchanged.
        for (const Formatter &formatter : formatters) {
            value = formatter(oldValue, value);
        }
        return value;
    });
}

TextEditingValue TextInputFormatting::valueOf(const QLineEdit *field) {
    TextEditingValue value;
    value.text = field->text();
    const int cursor = field->cursorPosition();
    if (field->hasSelectedText()) {
        // With "234" selected leftwards in "12345", the cursor and start are 1 and end is 4, so
        // base is 4 and extent 1.
        const int start = field->selectionStart();
        const int end = start + static_cast<int>(field->selectedText().size());
        // The caret stands at the selection's moving end.
        value.selectionBase = cursor == start ? end : start;
        value.selectionExtent = cursor;
    } else {
        value.selectionBase = cursor;
        value.selectionExtent = cursor;
    }
    return value;
}

namespace {

bool formattingHoldsLetterOrDigit(QStringView text) {
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            return true;
        }
    }
    return false;
}

// Where `typed` is `before` with one run of characters taken out; -1 when it
// is not. The caret tells the place when it can (a run of equal characters
// reads the same from several places).
qsizetype formattingRemovedRunStart(const QString &before, const TextEditingValue &typed) {
    const qsizetype removed = before.size() - typed.text.size();
    if (removed <= 0) {
        return -1;
    }
    const auto cutAt = [&](qsizetype at) {
        return at >= 0 && at <= typed.text.size() && QStringView(before).left(at) == QStringView(typed.text).left(at) &&
               QStringView(before).mid(at + removed) == QStringView(typed.text).mid(at);
    };
    if (typed.selectionBase == typed.selectionExtent && cutAt(typed.selectionExtent)) {
        return typed.selectionExtent;
    }
    // The fallback takes the longest common prefix. typed is shorter than before, so before.at
    // stays in range; cutAt then rejects an edit that also replaced characters.
    qsizetype common = 0;
    while (common < typed.text.size() && before.at(common) == typed.text.at(common)) {
        ++common;
    }
    return cutAt(common) ? common : -1;
}

}  // namespace

TextEditingValue TextInputFormatting::formatErasing(const Formatter &formatter, const TextEditingValue &shown,
                                                    const TextEditingValue &typed) {
    const TextEditingValue formatted = formatter(shown, typed);
    // A mask writes its separators back, so erasing only a separator would
    // leave the text as it was and the person stuck behind it: the erasure
    // then takes the characters before it too, up to and including the
    // first letter or digit.
    if (formatted.text != shown.text) {
        return formatted;
    }
    const qsizetype start = formattingRemovedRunStart(shown.text, typed);
    // An erased letter or digit is a real edit, so the formatter's answer stands even if the text
    // came back the same.
    if (start < 0 || formattingHoldsLetterOrDigit(QStringView(shown.text).mid(start, shown.text.size() - typed.text.size()))) {
        return formatted;
    }
    QString text = typed.text;
    // Each pass shortens text by one more character. For "111." erased to "111", start is 3: the
    // pass removes the third digit, sets the caret to 2 and formats "11", which differs from
    // "111." and is returned.
    for (qsizetype at = start; at > 0; --at) {
        const QChar erased = text.at(at - 1);
        text.remove(at - 1, 1);
        TextEditingValue shorter = typed;
        shorter.text = text;
        shorter.selectionBase = shorter.selectionExtent = static_cast<int>(at - 1);
        const TextEditingValue result = formatter(shown, shorter);
        if (result.text != shown.text) {
            return result;
        }
        if (erased.isLetterOrNumber()) {
            break;
        }
    }
    return formatted;
}

void TextInputFormatting::reformat() {
    if (m_applying) {
        return;
    }
    const TextEditingValue typed = valueOf(m_field);
    const TextEditingValue shown = formatErasing(m_formatter, m_shown, typed);
    m_shown = shown;
    if (shown.text == typed.text && shown.selectionBase == typed.selectionBase &&
        shown.selectionExtent == typed.selectionExtent) {
        return;
    }
    // setText emits textChanged before it returns, so the flag must be up before the field is
    // written.
    m_applying = true;
    const int length = static_cast<int>(shown.text.size());
    const int base = qBound(0, shown.selectionBase, length);
    const int extent = qBound(0, shown.selectionExtent, length);
    if (shown.text != m_field->text()) {
        m_field->setText(shown.text);
    }
    if (base == extent) {
        m_field->setCursorPosition(extent);
    } else {
        // A negative length selects backwards and leaves the caret at extent: base 4 and extent 1
        // give setSelection(4, -3).
        m_field->setSelection(base, extent - base);
    }
    m_applying = false;
}

}  // namespace qv
