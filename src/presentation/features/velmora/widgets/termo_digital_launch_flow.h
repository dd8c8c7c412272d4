#pragma once

// Starts the signing of a purchase order's responsibility term on the yard's
// tablet: gathers the order, its payee and its item photos, asks before
// replacing a term already attached, and runs the session dialog.
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

// True only when the term was signed, accepted and stored with the order;
// false when cancelled, when the order could not be read or when the screen
// went away meanwhile.
QCoro::Task<bool> abrirTermoDigitalParaPedido(QWidget *context, QString operador, QString orderNumber);

}  // namespace qv
