#pragma once

#include <QColor>
#include <QMargins>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace qv {

// The shared look of the fields of the operation forms (purchase, sale and
// offline purchase, load movement items, the scale quantity field).

// The fields panel of an operation form inside its padding (12 left, 12 top,
// 12 right, 8 bottom unless another is given). Takes the child over.
QWidget *painelCamposOperacao(QWidget *child, const QMargins &padding = QMargins(12, 12, 12, 8));

// How an operation field is decorated: its label and the style of its editor,
// an underline in the theme's outline colour, the primary colour and thicker
// when focused, the error colour while the editor's "error" property is true;
// no fill. The label (and its floating form) uses the secondary text colour.
struct OperacaoCampoDecoracao {
    QString label;
    QColor labelColor;
    QString editorStyleSheet;
};
OperacaoCampoDecoracao decoracaoCampoOperacao(const QWidget *context, const QString &label);

// The field text colour: the theme's main text colour.
QColor estiloTextoCampoOperacao(const QWidget *context);

// Gives an editor (and its label, when there is one) the decoration above.
void aplicarCampoOperacao(QLineEdit *editor, QLabel *label);
// Marks the editor's underline as in error or not (its "error" property).
void marcarErroCampoOperacao(QWidget *editor, bool error);

}  // namespace qv
