#pragma once

#include "presentation/features/caixa/state/caixa_movement_rules.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// What the cashier typed in the manual movement form.
struct CaixaManualMovementAnswer {
    double amount = 0;
    CaixaManualMethod method;
    QString note;  // trimmed; empty when none
};

// The form of "Registrar entrada" / "Registrar saída": "Valor", "Forma de
// pagamento" over `methods` (the first selected) and an optional note.
// "Salvar" with a text that is no amount, or one of 0 or less, keeps the form
// open with "Valor inválido."; none when cancelled.
QCoro::Task<std::optional<CaixaManualMovementAnswer>> askCaixaManualMovement(QWidget *context, bool entry,
                                                                            QList<CaixaManualMethod> methods,
                                                                            bool sessionOpen);

}  // namespace qv
