#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

class AppScope;

// The IPv4 addresses of this computer's network interfaces, in the order the
// operating system gives them. An entry of the state container: the system's
// list unless a test put another in its place (tests give loopback addresses
// only, never this machine's own).
class LocalIpv4AddressSource {
public:
    virtual ~LocalIpv4AddressSource() = default;
    // Empty when the interfaces cannot be listed.
    virtual QStringList listarEnderecosIpv4() = 0;

    static std::shared_ptr<LocalIpv4AddressSource> createDefault(AppScope &scope);
};

// What the system knows of the yard's Intelbras DVRs on the network. For now
// the local address and network prefix, which the network searches (the
// scale's, the DVR's) start from.
class IntelbrasDvrService {
public:
    // The first local IPv4 address that starts neither with "127." nor with
    // "169.254."; none when there is none or the listing fails.
    static QCoro::Task<std::optional<QString>> detectarIpLocal();
    // The local address without its last dot and octet ("192.168.0" for
    // "192.168.0.15"); none without a local address or a dot after its first
    // character.
    static QCoro::Task<std::optional<QString>> detectarPrefixoRedeLocal();
};

}  // namespace qv
