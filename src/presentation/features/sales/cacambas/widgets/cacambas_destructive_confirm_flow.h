#pragma once

// The one confirmation of every deletion of the dumpster screen: the shared
// yes/no question with "Excluir", marked destructive.
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

// True only when the user confirms.
QCoro::Task<bool> confirmarAcaoDestrutivaCacambas(QWidget *context, QString message, QString title);

}  // namespace qv
