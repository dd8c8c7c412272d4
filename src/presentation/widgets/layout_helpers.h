#pragma once

#include <functional>

class QLabel;
class QLayout;
class QString;
class QToolButton;
class QWidget;

namespace qv {

// A field with its plain-text caption above it (spacing 4, no margins).
QWidget *campoRotulado(const QString &label, QWidget *field);

// A label showing text as plain text, never as markup.
QLabel *plainTextLabel(const QString &text, QWidget *parent);
// A form's error line: plain text in red, hidden until it has a message;
// named so tests find it.
QLabel *hiddenErrorLabel(QWidget *parent, const QString &objectName);

// A status page holding only an indeterminate busy bar (160 px wide) in its centre:
// what a screen shows while it reads its list for the first time.
QWidget *centredBusyPage(QWidget *parent);

// Empties a layout whose items are rebuilt: every widget is hidden, detached
// and deleted later (a click being handled may still be inside it).
void esvaziarLayout(QLayout *layout);

// The "more" button of a list row with its menu "Editar" and "Remover" (their
// actions named "editar" and "remover"); the callbacks run on the row's owner.
QToolButton *botaoEditarRemover(QWidget *row, const QString &objectName, QObject *owner,
                                std::function<void()> editar, std::function<void()> remover);

}  // namespace qv
