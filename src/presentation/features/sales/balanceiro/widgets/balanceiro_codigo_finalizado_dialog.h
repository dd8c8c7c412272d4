#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qv {

// What the dialog of a finished operation shows and can do.
struct BalanceiroCodigoFinalizadoDialogConfig {
    QString clienteNome;  // the client line is left out when blank
    QString codigo;
    // Prints the operation's list of weighings again; true when it printed.
    std::function<QCoro::Task<bool>()> reimprimirLista;
};

// The code of an operation just finished, in large letters the operator can
// select and copy, for the office to link in a purchase or sale. "Reimprimir
// lista" and "Copiar codigo" keep it open; only "OK" closes it (a tap outside
// does not). Completes when it is closed.
QCoro::Task<> showBalanceiroCodigoFinalizadoDialog(QWidget *context, BalanceiroCodigoFinalizadoDialogConfig config);

}  // namespace qv
