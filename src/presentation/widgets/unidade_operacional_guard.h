#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

// The check a write that belongs to the current unit calls first.
class UnidadeOperacionalGuard {
public:
    // Whether the write may go on: refused, with an explanation that names the
    // operation ("salvar os dados da empresa"), in the read-only consolidated
    // view. `context` is the caller's screen. Never fails.
    static QCoro::Task<bool> confirmWriteContext(QString operationLabel, QWidget *context);
};

}  // namespace qv
