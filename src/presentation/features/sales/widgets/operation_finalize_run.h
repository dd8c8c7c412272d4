#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

// A purchase's or a sale's finalize as its section starts it.
struct OperationFinalizeRun {
    // What the unit's write confirmation names ("finalizar esta compra").
    QString writeAction;
    // The flow the log names ("Purchase"): its records go to "<flow>Finalize".
    QString flow;
    // Said when the steps ended with an error.
    QString failedMessage;
    // The section's busy guard: false (after saying why) holds the finalize back.
    std::function<bool()> begin;
    std::function<QCoro::Task<>()> steps;
    // After every finalize the guard let start, however it ended.
    std::function<void()> end;
};

// Runs a finalize: nothing starts where the unit does not allow writing (and
// the guard is not asked then), nor while the guard holds it back. An error of
// the steps is logged and said. Nothing is called once the section is gone.
QCoro::Task<> runOperationFinalize(QWidget *section, OperationFinalizeRun run);

}  // namespace qv
