#pragma once

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/state/employee_payment_suggestion.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

// The column of texts "Sugestao pelo ponto" shows (taken over by the dialog).
QWidget *buildSugestaoPontoDetalhes(const EmployeePaymentSuggestion &sugestao);

// "Sugestao pelo ponto": true when the user takes the amount ("Usar no
// pagamento"); "Cancelar", a tap outside or any other close give false.
QCoro::Task<bool> mostrarSugestaoPontoDialog(QWidget *context, EmployeePaymentSuggestion sugestao);

// What the payments tab opens when the user takes the amount: its add-payment
// dialog with the employee's name, the amount and today at local midnight.
using AbrirPagamentoSugerido =
    std::function<void(const QString &nome, double valorPrevisto, const QDateTime &dataVencimento)>;

// "Sugerir valor pelo ponto" of the payments tab: nothing for an employee
// without code; without a salary base the message to register one (4 s) and
// no request; otherwise the time clock's suggestion, its dialog and, when
// taken, `abrirPagamento`. Once `tab` is gone nothing more is shown.
// `carregado` runs once the time clock has been read, before the dialog.
QCoro::Task<> sugerirValorPeloPonto(QWidget *tab, SalesLocalDataSource client, EmployeePaymentSuggestionInput input,
                                    AbrirPagamentoSugerido abrirPagamento,
                                    std::function<void()> carregado = {});

}  // namespace qv
