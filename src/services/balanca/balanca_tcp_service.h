#pragma once

#include "domain/entities/balanca_config.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace qv {

// A scale found on the network: the host and the TCP port that answered with
// a weight.
struct BalancaDescoberta {
    QString host;
    int porta = 0;

    bool operator==(const BalancaDescoberta &other) const = default;
};

// The network scale search: every candidate host is tried on a fixed set of
// TCP ports at once, each probe polling with "W\r\n" and listening briefly
// for a weight. Keeps no state; nothing is reported or thrown.
class BalancaTcpService {
public:
    static inline const QList<int> kPortasTcp = {4001, 4002, 5000, 5001, 8000, 8899, 9100, 10001};
    static constexpr std::chrono::milliseconds kTimeoutConexao{450};
    static constexpr std::chrono::milliseconds kEsperaPeso{800};
    static constexpr std::chrono::milliseconds kLimiteSonda{950};

    // The hosts a search probes, in order and without repeats: "127.0.0.1",
    // "localhost", this computer's local IPv4 address when one is found, and
    // `hostExtra` trimmed when it is not empty.
    static QCoro::Task<QStringList> hostsCandidatos(QString hostExtra);

    // Probes every candidate host on every port of kPortasTcp at the same time
    // and lists the findings by host (as texts), then by port.
    static QCoro::Task<QList<BalancaDescoberta>> descobrir(QString hostExtra, BalancaProtocolo protocolo);

    // One probe: connect (450 ms), send "W\r\n", wait up to 800 ms for a frame
    // with a weight; the whole probe is bounded by 950 ms.
    static QCoro::Task<std::optional<BalancaDescoberta>> sondar(QString host, int porta, BalancaProtocolo protocolo);
};

}  // namespace qv
