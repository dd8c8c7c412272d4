#include "core/utils/machine_id.h"

#include "core/crypto/crypto.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"

#include <QFile>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include "core/utils/machine_id_win.h"
#endif

namespace qv {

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
