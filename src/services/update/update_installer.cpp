#include "services/update/update_installer.h"

#include "core/logging/logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QVariantMap>

#include <algorithm>

namespace qv {

QString escapePsSingleQuoted(const QString &text) {
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('\'');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        quoted += c;
        if (u == u'\'' || u == u'\u2018' || u == u'\u2019' || u == u'\u201A' || u == u'\u201B') {
            quoted += c;
        }
    }
    quoted += QLatin1Char('\'');
    return quoted;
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
    const QDir folder(QDir(root).filePath(QStringLiteral("System32/WindowsPowerShell/v1.0")));
    const QString windowless = folder.filePath(QStringLiteral("powershellw.exe"));
    if (QFileInfo::exists(windowless)) {
        return QDir::toNativeSeparators(windowless);
    }
    return QDir::toNativeSeparators(folder.filePath(QStringLiteral("powershell.exe")));
}

QString buildWindowsCommandLineArgs(const QStringList &arguments) {
    QStringList parts;
    parts.reserve(arguments.size());
    for (const QString &argument : arguments) {
        const bool plain = !argument.isEmpty() && std::none_of(argument.begin(), argument.end(), [](QChar c) {
            return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'"';
        });
        if (plain) {
            parts << argument;
            continue;
        }
        QString quoted(QLatin1Char('"'));
        qsizetype backslashes = 0;
        for (const QChar c : argument) {
            if (c == u'\\') {
                ++backslashes;
                continue;
            }
            if (c == u'"') {
                // Backslashes before a quote are doubled, and one more escapes the quote.
                quoted += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            } else {
                quoted += QString(backslashes, QLatin1Char('\\'));
            }
            backslashes = 0;
            quoted += c;
        }
        // Backslashes before the closing quote are doubled so it stays a quote.
        quoted += QString(backslashes * 2, QLatin1Char('\\'));
        quoted += QLatin1Char('"');
        parts << quoted;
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
