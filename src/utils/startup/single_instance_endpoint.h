#pragma once

// Where the running instance's listener is, read from the environment with Qt
// Core alone: the start program looks there before the rest is loaded.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qv {

inline constexpr quint16 kSingleInstanceDefaultPort = 45871;
inline constexpr quint32 kSingleInstanceDefaultIpv4 = 0x7F000001;  // 127.0.0.1

// QV_SINGLE_INSTANCE_PORT when set to a valid port, else 45871.
inline quint16 singleInstancePortFromEnvironment() {
    bool ok = false;
    const uint value = qEnvironmentVariable("QV_SINGLE_INSTANCE_PORT").trimmed().toUInt(&ok);
    return ok && value > 0 && value <= 65535 ? static_cast<quint16>(value) : kSingleInstanceDefaultPort;
}

// QV_SINGLE_INSTANCE_ADDRESS when it is a dotted IPv4 address in 127.0.0.0/8,
// else 127.0.0.1; in host order.
inline quint32 singleInstanceIpv4FromEnvironment() {
    const QStringList parts = qEnvironmentVariable("QV_SINGLE_INSTANCE_ADDRESS").trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return kSingleInstanceDefaultIpv4;
    }
    quint32 address = 0;
    for (const QString &part : parts) {
        bool ok = false;
        const uint byte = part.toUInt(&ok, 10);
        if (!ok || part.isEmpty() || part.size() > 3 || byte > 255) {
            return kSingleInstanceDefaultIpv4;
        }
        address = (address << 8) | byte;
    }
    return (address >> 24) == 127 ? address : kSingleInstanceDefaultIpv4;
}


}  // namespace qv
