// Windows machine id: the registry's MachineGuid through `reg query` (no shell).
#include "core/utils/machine_id_win.h"

#include <QProcess>

#include <qcoro/qcoroprocess.h>

namespace qv {
namespace {

// Limit for one registry query; a hung `reg` must not hold the start forever.
constexpr int kRegQueryTimeoutMs = 30'000;

QCoro::Task<std::optional<QString>> queryRegistryView(QString view) {
    QProcess process;
    // By its full path in the system folder: a bare name would be looked up on the search path.
    const QString systemRoot = qEnvironmentVariable("SystemRoot").trimmed();
    const QString reg = (systemRoot.isEmpty() ? QStringLiteral("C:\\Windows") : systemRoot) +
                        QStringLiteral("\\System32\\reg.exe");
    const bool started = co_await qCoro(process).start(reg, regQueryArguments(view));
    if (!started) {
        co_return std::nullopt;
    }
    const bool finished = co_await qCoro(process).waitForFinished(kRegQueryTimeoutMs);
    if (!finished) {
        process.kill();
        co_return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        co_return std::nullopt;
    }
    co_return parseRegMachineGuid(process.exitCode(), process.readAllStandardOutput(),
                                  process.readAllStandardError());
}

}  // namespace

QCoro::Task<std::optional<QString>> RegistryMachineIdSource::readMachineGuid() {
    const QStringList views{QStringLiteral("/reg:64"), QStringLiteral("/reg:32")};
    for (const QString &view : views) {
        const std::optional<QString> value = co_await queryRegistryView(view);
        if (value && !value->trimmed().isEmpty()) {
            co_return value;
        }
    }
    co_return std::nullopt;
}

}  // namespace qv
