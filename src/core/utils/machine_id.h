#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

class AppScope;

// Secure-store key of the identifier kept for computers whose own id cannot be read.
inline constexpr char kPersistedDeviceUuidKey[] = "quarvex_persisted_device_uuid_v1";

// Where this computer's own identifier comes from (the registry's MachineGuid on
// Windows, /etc/machine-id on Linux). Gives nothing when it cannot be read. An
// entry of the state container (the platform's source unless a test put
// another in its place). The Windows source is RegistryMachineIdSource
// (machine_id_win.h).
class MachineIdSource {
public:
    virtual ~MachineIdSource() = default;
    virtual QCoro::Task<std::optional<QString>> readMachineGuid() = 0;

    static std::shared_ptr<MachineIdSource> createDefault(AppScope &scope);
};

// Arguments of the registry query for one view ("/reg:64" or "/reg:32").
QStringList regQueryArguments(const QString &view);

// Reads the MachineGuid out of what `reg query` printed: nothing on a non-zero
// exit code or when no value line is found.
std::optional<QString> parseRegMachineGuid(int exitCode, const QByteArray &standardOutput,
                                           const QByteArray &standardError);

// Reads a machine-id file (one line of text), trimmed; nothing when missing or blank.
class FileMachineIdSource final : public MachineIdSource {
public:
    explicit FileMachineIdSource(QString path = QStringLiteral("/etc/machine-id"));
    QCoro::Task<std::optional<QString>> readMachineGuid() override;

private:
    QString m_path;
};

// The stable identifier of this computer: its own id (kept as the persisted
// copy), else the persisted copy, else a new random UUID that is persisted.
// Never fails and does not cache.
QCoro::Task<QString> resolveMachineId();

}  // namespace qv
