#include "services/update/update_installer.h"

#include "core/logging/logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QVariantMap>

namespace qv {

QString escapePsSingleQuoted(const QString &text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QStringList powerShellHiddenBaseArgs(const QString &host) {
    QStringList arguments = {QStringLiteral("-NoProfile")};
    if (!host.toLower().endsWith(QLatin1String("powershellw.exe"))) {
        arguments << QStringLiteral("-WindowStyle") << QStringLiteral("Hidden");
    }
    arguments << QStringLiteral("-ExecutionPolicy") << QStringLiteral("Bypass");
    return arguments;
}

QString resolvePowerShellHost(const QString &systemRoot) {
    const QString root = systemRoot.trimmed().isEmpty() ? QStringLiteral("C:\\Windows") : systemRoot.trimmed();
    const QString windowless = QDir(root).filePath(QStringLiteral("System32/WindowsPowerShell/v1.0/powershellw.exe"));
    if (QFileInfo::exists(windowless)) {
        return QDir::toNativeSeparators(windowless);
    }
    return QStringLiteral("powershell.exe");
}

QString buildWindowsCommandLineArgs(const QStringList &arguments) {
    QStringList parts;
    for (const QString &argument : arguments) {
        if (argument.isEmpty()) {
            parts << QStringLiteral("\"\"");
            continue;
        }
        bool needsQuotes = argument.contains(QLatin1Char('"'));
        for (const QChar c : argument) {
            needsQuotes = needsQuotes || c.isSpace();
        }
        if (!needsQuotes) {
            parts << argument;
            continue;
        }
        QString quoted = argument;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        parts << QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(' '));
}

QCoro::Task<> ProcessUpdateInstaller::unblockPath(QString, bool) {
    co_return;
}

QCoro::Task<bool> ProcessUpdateInstaller::launchUpdaterDetached(QStringList arguments, QString program,
                                                                QString folder) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    const bool started = process.startDetached(&pid);
    if (!started) {
        debugPrint(QStringLiteral("UPDATE_LAUNCH_PROCESS_FAIL exit=-1 stderr=") + process.errorString() +
                   QStringLiteral(" stdout="));
    }
    co_return started;
}

void ProcessUpdateInstaller::showDesktopNotice(QString title, QString text) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Logger(QStringLiteral("UpdateManager")).info(title + QStringLiteral(": ") + text);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Quarvex") << uint(0) << QStringLiteral("dialog-information") << title << text
         << QStringList() << QVariantMap() << int(6000);
    bus.call(call, QDBus::NoBlock);
}

#ifndef Q_OS_WIN
std::shared_ptr<UpdateInstaller> UpdateInstaller::createPlatformDefault() {
    return std::make_shared<ProcessUpdateInstaller>();
}
#endif

}  // namespace qv
