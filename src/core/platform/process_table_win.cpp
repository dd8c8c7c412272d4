// Windows process table: "tasklist" and "taskkill" run as argument lists.
#include "core/platform/process_table.h"

#include "core/errors/state_error.h"

#include <QProcess>

#include <qcoro/qcoroprocess.h>

#include <windows.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

// Runs a program without a shell and answers its standard output.
QCoro::Task<QByteArray> runCommand(QString program, QStringList arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const bool started = co_await qCoro(process).start(program, arguments, QIODevice::ReadOnly);
    if (!started) {
        throw StateError(program + QStringLiteral(" could not be started: ") + process.errorString());
    }
    const bool finished = co_await qCoro(process).waitForFinished(30s);
    if (!finished) {
        process.kill();
        co_await qCoro(process).waitForFinished(5s);
    }
    co_return process.readAllStandardOutput();
}

class WindowsProcessTable final : public ProcessTable {
public:
    QCoro::Task<bool> hasProcessWithImageName(QString imageName) override {
        const QString name = imageName.trimmed();
        if (name.isEmpty()) {
            co_return false;
        }
        const QStringList arguments = {QStringLiteral("/FI"), QStringLiteral("IMAGENAME eq ") + name,
                                       QStringLiteral("/NH")};
        const QByteArray output = co_await runCommand(QStringLiteral("tasklist"), arguments);
        co_return QString::fromLocal8Bit(output).toLower().contains(name.toLower());
    }

    QCoro::Task<> killByImageName(QString imageName) override {
        const QString name = imageName.trimmed();
        if (name.isEmpty()) {
            co_return;
        }
        // This process may bear the same image name; the PID filter spares it.
        const QString ownPid = QString::number(::GetCurrentProcessId());
        const QStringList arguments = {QStringLiteral("/IM"), name, QStringLiteral("/F"), QStringLiteral("/FI"),
                                       QStringLiteral("PID ne ") + ownPid};
        co_await runCommand(QStringLiteral("taskkill"), arguments);
    }
};

}  // namespace

std::unique_ptr<ProcessTable> createPlatformProcessTable() { return std::make_unique<WindowsProcessTable>(); }

}  // namespace qv
