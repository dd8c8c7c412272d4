#include "presentation/widgets/text_input_formatting.h"

#include <QLineEdit>

namespace qv {

TextInputFormatting::TextInputFormatting(QLineEdit *field, Formatter formatter)
    : QObject(field), m_field(field), m_formatter(std::move(formatter)), m_shown(valueOf(field)) {
    connect(field, &QLineEdit::textChanged, this, [this] { reformat(); });
}

TextInputFormatting *TextInputFormatting::attach(QLineEdit *field, Formatter formatter) {
    auto *formatting = new TextInputFormatting(field, std::move(formatter));
    formatting->reformat();
    return formatting;
}

TextInputFormatting *TextInputFormatting::attach(QLineEdit *field, QList<Formatter> formatters) {
    return attach(field, [formatters = std::move(formatters)](const TextEditingValue &oldValue,
                                                             const TextEditingValue &newValue) {
        TextEditingValue value = newValue;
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

void TextInputFormatting::reformat() {
    if (m_applying) {
        return;
    }
    const TextEditingValue typed = valueOf(m_field);
    const TextEditingValue shown = m_formatter(m_shown, typed);
    m_shown = shown;
    if (shown.text == typed.text && shown.selectionBase == typed.selectionBase &&
        shown.selectionExtent == typed.selectionExtent) {
        return;
    }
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
        m_field->setSelection(base, extent - base);
    }
    m_applying = false;
}

}  // namespace qv
