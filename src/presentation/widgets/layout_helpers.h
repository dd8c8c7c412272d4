#pragma once

class QLayout;
class QString;
class QWidget;

namespace qv {

// A field with its plain-text caption above it (spacing 4, no margins).
QWidget *campoRotulado(const QString &label, QWidget *field);

// Empties a layout whose items are rebuilt: every widget is hidden, detached
// and deleted later (a click being handled may still be inside it).
void esvaziarLayout(QLayout *layout);

}  // namespace qv
