#include "core/platform/process_table.h"

#include "core/errors/state_error.h"
#include "core/state/app_scope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace qv {

ProcessTable &ProcessTable::instance() { return AppScope::root().get<ProcessTable>(); }

std::shared_ptr<ProcessTable> ProcessTable::createDefault(AppScope &) { return createPlatformProcessTable(); }

#ifndef Q_OS_WIN
namespace {

// Lower-cased executable names a process is known by: the file name of its
// executable (when readable) and its command name.
QStringList processNames(const QString &procDir) {
    QStringList names;
    const QString exe = QFileInfo(procDir + QStringLiteral("/exe")).symLinkTarget();
    if (!exe.isEmpty()) {
        QString base = exe.section(QLatin1Char('/'), -1);
        base.remove(QStringLiteral(" (deleted)"));
        names.append(base.trimmed().toLower());
    }
    QFile comm(procDir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly)) {
        names.append(QString::fromUtf8(comm.readAll()).trimmed().toLower());
    }
    return names;
}

// Pids of the processes whose names include the image name.
QList<pid_t> pidsWithImageName(const QString &imageName) {
    const QString wanted = imageName.trimmed().toLower();
    QDir proc(QStringLiteral("/proc"));
    if (!proc.exists() || !QFileInfo(QStringLiteral("/proc/self")).exists()) {
        throw StateError(QStringLiteral("process list unavailable: /proc is not mounted"));
    }
    QList<pid_t> pids;
    if (wanted.isEmpty()) {
        return pids;
    }
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qlonglong pid = entry.toLongLong(&numeric);
        if (!numeric || pid <= 0) {
            continue;
        }
        if (processNames(proc.filePath(entry)).contains(wanted)) {
            pids.append(static_cast<pid_t>(pid));
        }
    }
    return pids;
}

class ProcFsProcessTable final : public ProcessTable {
public:
    QCoro::Task<bool> hasProcessWithImageName(QString imageName) override {
        co_return !pidsWithImageName(imageName).isEmpty();
    }

    QCoro::Task<> killByImageName(QString imageName) override {
        const pid_t own = ::getpid();
        for (const pid_t pid : pidsWithImageName(imageName)) {
            if (pid != own) {
                // A process gone meanwhile or owned by someone else is left as is.
                ::kill(pid, SIGKILL);
            }
        }
        co_return;
    }
};

}  // namespace

std::unique_ptr<ProcessTable> createPlatformProcessTable() { return std::make_unique<ProcFsProcessTable>(); }
#endif

}  // namespace qv
