#pragma once

#include "core/errors/state_error.h"
#include "core/platform/process_table.h"

#include <QStringList>

#include <functional>

namespace qv::test {

// A process table that answers from a list of running image names and records
// every question and kill. Put it in the state container with
// putInScope<ProcessTable, FakeProcessTable>().
class FakeProcessTable final : public ProcessTable {
public:
    FakeProcessTable() = default;
    FakeProcessTable(const FakeProcessTable &) = delete;
    FakeProcessTable &operator=(const FakeProcessTable &) = delete;

    // Image names shown as running (compared without letter case).
    QStringList running;
    // Image names asked about and killed, in order.
    QStringList queried;
    QStringList killed;
    // When set, listing or killing fails the way a command that cannot start does.
    bool failToStart = false;
    // Runs after each kill (e.g. to free a port a "ghost" held).
    std::function<void(const QString &)> onKill;

    QCoro::Task<bool> hasProcessWithImageName(QString imageName) override {
        queried.append(imageName);
        if (failToStart) {
            throw StateError(QStringLiteral("tasklist could not be started"));
        }
        co_return running.contains(imageName, Qt::CaseInsensitive);
    }

    QCoro::Task<> killByImageName(QString imageName) override {
        killed.append(imageName);
        if (failToStart) {
            throw StateError(QStringLiteral("taskkill could not be started"));
        }
        running.removeAll(imageName);
        if (onKill) {
            onKill(imageName);
        }
        co_return;
    }
};

}  // namespace qv::test
