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
    QObject::connect(field, &QLineEdit::textChanged, controller, [controller](const QString &text) {
        controller->setText(text);
    });
    QObject::connect(controller, &TextController::textChanged, field, [field](const QString &text) {
        if (field->text() != text) {
            field->setText(text);
        }
    });
}

}  // namespace qv
