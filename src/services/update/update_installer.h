#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace qv {

// What the updater needs of the operating system: the updater program's names,
// the removal of the downloaded-from-internet mark, the detached start of the
// updater and the desktop notice. Programs are always started with argument
// lists, never through a command shell.
class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;

    // File name of the updater program a package delivers, and an alternative
    // name (empty when the platform has none).
    virtual QString updaterFileName() const = 0;
    virtual QString alternativeUpdaterFileName() const = 0;

    // Removes the downloaded-from-internet mark of a file, or of every file below
    // a folder when recursive. Failures are ignored.
    virtual QCoro::Task<> unblockPath(QString path, bool recursive) = 0;

    // Starts program detached in folder with the arguments, each reaching the
    // program unchanged; true when it started.
    virtual QCoro::Task<bool> launchUpdaterDetached(QStringList arguments, QString program, QString folder) = 0;

    // A short notice outside the window (title and text). Never throws.
    virtual void showDesktopNotice(QString title, QString text) = 0;

    // The installer of the platform this build runs on.
    static std::shared_ptr<UpdateInstaller> createPlatformDefault();
};

// Linux and other non-Windows systems: no download mark; the updater program
// ("quarvex-updater") is started with QProcess::startDetached; notices go to
// the freedesktop notification service when a session bus exists, else the log.
class ProcessUpdateInstaller : public UpdateInstaller {
public:
    QString updaterFileName() const override { return QStringLiteral("quarvex-updater"); }
    QString alternativeUpdaterFileName() const override { return {}; }
    QCoro::Task<> unblockPath(QString path, bool recursive) override;
    QCoro::Task<bool> launchUpdaterDetached(QStringList arguments, QString program, QString folder) override;
    void showDesktopNotice(QString title, QString text) override;
};

// A PowerShell text literal: the text in single quotes, each inner single
// quote doubled. PowerShell takes the typographic quotes (U+2018, U+2019,
// U+201A, U+201B) for single quotes too, so they are doubled as well.
QString escapePsSingleQuoted(const QString &text);

// Arguments that run PowerShell without profile, window or execution policy
// prompts; the window pair is left out for the windowless host.
QStringList powerShellHiddenBaseArgs(const QString &host);

// The PowerShell host, by its full path in the system folder (systemRoot, or
// "C:\Windows" when blank): the windowless "powershellw.exe" when it exists,
// else "powershell.exe" beside it. Never a bare name that the search path
// would resolve.
QString resolvePowerShellHost(const QString &systemRoot);

// One Windows command line of the arguments, read back into the same list by
// the program's C runtime (and CommandLineToArgvW): an argument without white
// space or double quotes as is; any other (and an empty one) in double quotes,
// with each inner double quote escaped by a backslash and the backslashes in
// front of a double quote (inner or closing) doubled.
QString buildWindowsCommandLineArgs(const QStringList &arguments);

}  // namespace qv
