/*
 * Runs a finalize as one coroutine: write confirmation, busy guard, steps, then error message and
 * release, checking after each wait that the section still exists.
 */
#include "presentation/features/sales/widgets/operation_finalize_run.h"

#include "core/logging/logger.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/unidade_operacional_guard.h"

#include <QPointer>
#include <QWidget>

#include <exception>

namespace qv {

QCoro::Task<> runOperationFinalize(QWidget *section, OperationFinalizeRun run) {
    const QPointer<QWidget> alive(section);
    auto confirming = UnidadeOperacionalGuard::confirmWriteContext(run.writeAction, section);
    const bool allowed = co_await std::move(confirming);
    // begin() comes last on purpose: if an earlier test fails the guard was never taken, and no
    // end() is owed.
    if (!alive || !allowed || !run.begin()) {
        co_return;
    }
    const Logger log(run.flow + QStringLiteral("Finalize"));
    const QString failure = run.flow + QStringLiteral(" finalize error: ");
    bool failed = false;
    try {
        // Called inside the try, so an error thrown while the task is being created is handled
        // like one from its steps.
        auto running = run.steps();
        co_await std::move(running);
    } catch (const std::exception &error) {
        log.warning(failure, QString::fromUtf8(error.what()));
        failed = true;
    } catch (...) {
        log.warning(failure, QStringLiteral("unknown"));
        failed = true;
    }
    if (!alive) {
        co_return;
    }
    if (failed) {
        QuarvFeedback::showInfoSnack(alive, run.failedMessage);
    }
    run.end();
}

}  // namespace qv
