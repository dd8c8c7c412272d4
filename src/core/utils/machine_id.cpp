#include "core/utils/machine_id.h"

#include "core/crypto/crypto.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"

#include <QFile>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <QProcess>

#include <qcoro/qcoroprocess.h>
#endif

namespace qv {
namespace {

#ifdef Q_OS_WIN
// Limit for one registry query; a hung `reg` must not hold the start forever.
constexpr int kRegQueryTimeoutMs = 30'000;

QCoro::Task<std::optional<QString>> queryRegistryView(QString view) {
    QProcess process;
    const bool started = co_await qCoro(process).start(QStringLiteral("reg"), regQueryArguments(view));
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
#endif

}  // namespace

QStringList regQueryArguments(const QString &view) {
    return {QStringLiteral("query"), QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Cryptography"),
            QStringLiteral("/v"), QStringLiteral("MachineGuid"), view};
}

std::optional<QString> parseRegMachineGuid(int exitCode, const QByteArray &standardOutput,
                                           const QByteArray &standardError) {
    if (exitCode != 0) {
        return std::nullopt;
    }
    // Malformed bytes become replacement characters rather than failing.
    const QString text = QString::fromUtf8(standardOutput) + QLatin1Char('\n') +
                         QString::fromUtf8(standardError);
    static const QRegularExpression valueLine(QStringLiteral(R"(MachineGuid\s+REG_SZ\s+([0-9a-fA-F-]+))"));
    const QRegularExpressionMatch match = valueLine.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1);
}

#ifdef Q_OS_WIN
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
#endif

FileMachineIdSource::FileMachineIdSource(QString path) : m_path(std::move(path)) {}

QCoro::Task<std::optional<QString>> FileMachineIdSource::readMachineGuid() {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        co_return std::nullopt;
    }
    const QString value = QString::fromUtf8(file.read(4096)).trimmed();
    if (value.isEmpty()) {
        co_return std::nullopt;
    }
    co_return value;
}

std::shared_ptr<MachineIdSource> MachineIdSource::createDefault(AppScope &) {
#ifdef Q_OS_WIN
    return std::make_shared<RegistryMachineIdSource>();
#else
    return std::make_shared<FileMachineIdSource>();
#endif
}

QCoro::Task<QString> resolveMachineId() {
    const QString key = QString::fromLatin1(kPersistedDeviceUuidKey);
    const std::shared_ptr<MachineIdSource> source = AppScope::root().share<MachineIdSource>();

    std::optional<QString> own;
    try {
        own = co_await source->readMachineGuid();
    } catch (...) {
        own.reset();  // fall through to the persisted copy
    }
    if (own && !own->trimmed().isEmpty()) {
        const QString value = own->trimmed();
        try {
            SecureStore::instance().write(key, value);
        } catch (...) {
            // The id is still this computer's; keeping a copy is best effort.
        }
        co_return value;
    }

    try {
        const std::optional<QString> persisted = SecureStore::instance().read(key);
        if (persisted && !persisted->trimmed().isEmpty()) {
            co_return persisted->trimmed();
        }
    } catch (...) {
        // An unreadable store falls through to a new identifier.
    }

    const QString fresh = crypto::uuidV4();
    try {
        SecureStore::instance().write(key, fresh);
    } catch (...) {
    }
    co_return fresh;
}

}  // namespace qv
