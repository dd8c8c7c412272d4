#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

inline const QString kCaixaMovementConfirmationTitle = QStringLiteral("Confirmar movimentação");

// Repeats a manual movement's kind ("Saída (PIX)") and amount and asks the
// cashier to confirm it; true only on "Confirmar". A tap outside does not
// close it; Escape or the window's close answer false.
QCoro::Task<bool> showCaixaFinancialMovementConfirmationDialog(QWidget *context, QString tipo, double valor);

}  // namespace qv
