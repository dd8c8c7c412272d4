#pragma once

#include "domain/entities/balanca_config.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace qv {

class AppScope;

// Where the names of this computer's serial ports come from: the serial
// library's list unless a test put another in its place (tests give
// pseudo-terminals only). An entry of the state container.
class BalancaSerialPortSource {
public:
    virtual ~BalancaSerialPortSource() = default;
    // The port names as the system gives them; throws when they cannot be listed.
    virtual QStringList listarPortas() = 0;

    static std::shared_ptr<BalancaSerialPortSource> createDefault(AppScope &scope);
};

// A scale found on a serial port: the port, the frame the weight was read
// from, the weight and the speed.
struct BalancaSerialDescoberta {
    QString porta;
    QString linha;
    std::optional<double> peso;
    int baudRate = 0;

    // The port, " @ " and the baud rate.
    QString rotuloPorta() const;

    bool operator==(const BalancaSerialDescoberta &other) const = default;
};

// The serial scale search: lists the ports and listens on each at a few
// speeds until one sends a readable weight. Nothing is sent to a port, so a
// scale that only answers a poll is not found here. Keeps no state; nothing
// is reported or thrown.
class BalancaSerialService {
public:
    static inline const QList<int> kBaudRatesBusca = {9600, 4800, 2400, 19200, 115200};
    static inline const QList<int> kBaudRatesDeteccao = {9600, 4800, 19200};
    static constexpr std::chrono::milliseconds kEscutaPorPorta{2000};

    // The port names, sorted so that a number at the end counts as a number
    // (COM2 before COM10, /dev/ttyUSB2 before /dev/ttyUSB10). On Windows only
    // the names starting with "COM". Empty when the ports cannot be listed.
    static QStringList listarPortasCom();
    // The order of listarPortasCom.
    static QStringList ordenarPortas(QStringList portas);

    // Probes every listed port, at each speed in turn (default
    // kBaudRatesBusca), one probe at a time; at most one finding per port, in
    // port order.
    static QCoro::Task<QList<BalancaSerialDescoberta>> descobrir(BalancaProtocolo protocolo,
                                                               std::optional<QList<int>> baudRates = std::nullopt);
    // Listens to one port at one speed for 2 s; none when it does not open or
    // no weight was read.
    static QCoro::Task<std::optional<BalancaSerialDescoberta>> sondar(int baudRate, QString porta,
                                                                    BalancaProtocolo protocolo);

    // The finding in the text received so far: the first complete frame
    // with a weight, else the remainder when it has at least 3 characters
    // and holds a weight; none otherwise.
    static std::optional<BalancaSerialDescoberta> examinarBuffer(const QString &buffer, const QString &porta,
                                                                 int baudRate, BalancaProtocolo protocolo);
};

}  // namespace qv
