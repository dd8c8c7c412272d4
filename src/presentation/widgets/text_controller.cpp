#include "presentation/widgets/text_controller.h"

#include <QLineEdit>

namespace qv {

void TextController::setText(const QString &text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    Q_EMIT textChanged(m_text);
}

void TextController::bind(QLineEdit *field, TextController *controller) {
    field->setText(controller->text());
    // The field's text as it stands once every slot ran (a formatter may
    // have replaced the text the signal carries).
    QObject::connect(field, &QLineEdit::textChanged, controller,
                     [field, controller](const QString &) { controller->setText(field->text()); });
    QObject::connect(controller, &TextController::textChanged, field, [field](const QString &text) {
        if (field->text() != text) {
            field->setText(text);
        }
    });
}

}  // namespace qv
