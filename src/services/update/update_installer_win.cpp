// Windows side of the updater: PowerShell for the download mark and the
// notification-area notice, CreateProcess (and ShellExecute through PowerShell
// as the fallback) for the updater. Programs are started by their full path;
// the updater's command line is built by buildWindowsCommandLineArgs (the C
// runtime's quoting rules); the fallback's script is a fixed text that reads
// its values from the environment, and every value placed in another script is
// a quoted literal.
#include "services/update/update_installer.h"

#ifdef Q_OS_WIN

#include "core/logging/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <qcoro/qcoroprocess.h>

#include <windows.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

struct ProcessResult {
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

const QString &powerShellHost() {
    static const QString host = resolvePowerShellHost(qEnvironmentVariable("SystemRoot"));
    return host;
}

// Runs the PowerShell host directly (no command shell) with the hidden base
// arguments followed by the given ones, and the given variables added to its
// environment.
QCoro::Task<ProcessResult> runPowerShellHidden(QStringList arguments, QList<QPair<QString, QString>> variables = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!variables.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : variables) {
            environment.insert(name, value);
        }
        process.setProcessEnvironment(environment);
    }
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
        args->flags |= CREATE_NO_WINDOW;
    });
    ProcessResult result;
    const QString host = powerShellHost();
    const bool started =
        co_await qCoro(process).start(host, powerShellHiddenBaseArgs(host) + arguments, QIODevice::ReadOnly);
    if (!started) {
        result.standardError = process.errorString();
        co_return result;
    }
    const bool finished = co_await qCoro(process).waitForFinished(60s);
    if (!finished) {
        process.kill();
        co_await qCoro(process).waitForFinished(5s);
        result.standardError = QStringLiteral("timeout");
        co_return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    co_return result;
}

void logLaunchFailure(const QString &prefix, const ProcessResult &result) {
    debugPrint(prefix + QString::number(result.exitCode) + QStringLiteral(" stderr=") + result.standardError +
               QStringLiteral(" stdout=") + result.standardOutput);
}

class WindowsUpdateInstaller final : public UpdateInstaller {
public:
    QString updaterFileName() const override { return QStringLiteral("quarvex_updater.exe"); }
    QString alternativeUpdaterFileName() const override { return QStringLiteral("QuarvexUpdate.exe"); }

    QCoro::Task<> unblockPath(QString path, bool recursive) override {
        const QString literal = escapePsSingleQuoted(path);
        const QString script =
            recursive ? QStringLiteral("if (Test-Path -LiteralPath %1) { Get-ChildItem -LiteralPath %1 -Recurse "
                                       "-File -ErrorAction SilentlyContinue | Unblock-File -ErrorAction "
                                       "SilentlyContinue }")
                            .arg(literal)
                      : QStringLiteral("if (Test-Path -LiteralPath %1) { Unblock-File -LiteralPath %1 "
                                       "-ErrorAction SilentlyContinue }")
                            .arg(literal);
        auto run = runPowerShellHidden({QStringLiteral("-Command"), script});
        co_await std::move(run);
    }

    QCoro::Task<bool> launchUpdaterDetached(QStringList arguments, QString program, QString folder) override {
        const QString commandLine = buildWindowsCommandLineArgs(arguments);
        // 1. CreateProcess with the command line of the arguments, hidden window.
        {
            QProcess process;
            process.setProgram(program);
            process.setNativeArguments(commandLine);
            process.setWorkingDirectory(folder);
            process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
                args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
                args->startupInfo->wShowWindow = SW_HIDE;
            });
            qint64 pid = 0;
            if (process.startDetached(&pid)) {
                co_return true;
            }
            logLaunchFailure(QStringLiteral("UPDATE_LAUNCH_DIRECT_FAIL exit="),
                             {-1, QString(), process.errorString()});
        }
        // 2. The Windows shell (elevation prompts, file associations), through a
        //    process start description. The script is a fixed text: the program,
        //    its command line and its folder reach it as environment variables,
        //    so no value is ever read as PowerShell.
        const QString script =
            QStringLiteral("$psi = New-Object System.Diagnostics.ProcessStartInfo; "
                           "$psi.FileName = $env:QV_UPDATER_PROGRAM; $psi.Arguments = $env:QV_UPDATER_ARGUMENTS; "
                           "$psi.WorkingDirectory = $env:QV_UPDATER_FOLDER; "
                           "$psi.UseShellExecute = $true; "
                           "$psi.WindowStyle = [System.Diagnostics.ProcessWindowStyle]::Hidden; "
                           "[System.Diagnostics.Process]::Start($psi) | Out-Null; exit 0");
        const QList<QPair<QString, QString>> variables = {
            {QStringLiteral("QV_UPDATER_PROGRAM"), QDir::toNativeSeparators(program)},
            {QStringLiteral("QV_UPDATER_ARGUMENTS"), commandLine},
            {QStringLiteral("QV_UPDATER_FOLDER"), QDir::toNativeSeparators(folder)},
        };
        auto run = runPowerShellHidden({QStringLiteral("-Command"), script}, variables);
        const ProcessResult result = co_await std::move(run);
        if (result.exitCode == 0) {
            co_return true;
        }
        logLaunchFailure(QStringLiteral("UPDATE_LAUNCH_SHELL_EXECUTE_FAIL exit="), result);
        co_return false;
    }

    void showDesktopNotice(QString title, QString text) override {
        const QString exe = QCoreApplication::applicationFilePath();
        const QString script =
            QStringLiteral("Add-Type -AssemblyName System.Windows.Forms; Add-Type -AssemblyName System.Drawing; "
                           "$n = New-Object System.Windows.Forms.NotifyIcon; "
                           "try { $n.Icon = [System.Drawing.Icon]::ExtractAssociatedIcon(%1) } catch { } "
                           "if (-not $n.Icon) { $n.Icon = [System.Drawing.SystemIcons]::Information }; "
                           "$n.BalloonTipIcon = [System.Windows.Forms.ToolTipIcon]::Info; "
                           "$n.BalloonTipTitle = %2; $n.BalloonTipText = %3; $n.Visible = $true; "
                           "$n.ShowBalloonTip(6000); Start-Sleep -Seconds 6; $n.Dispose()")
                .arg(escapePsSingleQuoted(QDir::toNativeSeparators(exe)), escapePsSingleQuoted(title),
                     escapePsSingleQuoted(text));
        const QString host = powerShellHost();
        QProcess::startDetached(host, powerShellHiddenBaseArgs(host) << QStringLiteral("-Command") << script);
    }
};

}  // namespace

std::shared_ptr<UpdateInstaller> UpdateInstaller::createPlatformDefault() {
    return std::make_shared<WindowsUpdateInstaller>();
}

}  // namespace qv

#endif  // Q_OS_WIN
