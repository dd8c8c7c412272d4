#include "core/async/shared_run.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace qv {

SharedRun::~SharedRun() {
    if (m_current) {
        m_current->abandoned = true;
        Q_EMIT finished();
    }
}

QCoro::Task<> SharedRun::run(QCoro::Task<> task) {
    const auto outcome = std::make_shared<Outcome>();
    m_current = outcome;
    const QPointer<SharedRun> self(this);
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (self && !outcome->abandoned) {
        if (self->m_current == outcome) {
            self->m_current.reset();
        }
        Q_EMIT self->finished();
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
}

QCoro::Task<> SharedRun::join() {
    const std::shared_ptr<Outcome> outcome = m_current;
    if (!outcome) {
        co_return;
    }
    const QPointer<SharedRun> self(this);
    while (!outcome->done && !outcome->abandoned && self) {
        co_await qCoro(self.data(), &SharedRun::finished);
    }
    if (outcome->done && outcome->error) {
        std::rethrow_exception(outcome->error);
    }
}

}  // namespace qv
