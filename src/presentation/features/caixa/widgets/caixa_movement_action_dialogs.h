#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// The reversal of a movement: the label and amount repeated, the notice that
// the history stays, and the reason, which may not be blank ("Confirmar
// estorno" then keeps the dialog open with the field's error). The trimmed
// reason, or none when cancelled.
QCoro::Task<std::optional<QString>> askCaixaMovementReversalReason(QWidget *context, QString label, double amount);

// The note of a manual movement, filled with the current one. The trimmed new
// note (empty clears it) on "Salvar", none otherwise.
QCoro::Task<std::optional<QString>> askCaixaMovementNote(QWidget *context, QString current);

}  // namespace qv
