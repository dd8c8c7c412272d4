#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace qv {

// How a scale is reached, in the order of the registration dialog's list.
enum class BalancaTipoConexao { serial, tcp };

// How a scale's text frames are read, in the order the frame parser switches on.
enum class BalancaProtocolo { automatico, linhaNumerica, toledoPrix };

const QList<BalancaTipoConexao> &balancaTiposConexao();
// The stored text: "serial", "tcp".
QString balancaTipoConexaoId(BalancaTipoConexao tipo);
// "Porta COM (serial)", "Rede".
QString balancaTipoConexaoLabel(BalancaTipoConexao tipo);
// The value whose id equals the text exactly (case-sensitive, untrimmed);
// serial for an empty or unknown text.
BalancaTipoConexao balancaTipoConexaoFromId(const QString &id);

const QList<BalancaProtocolo> &balancaProtocolos();
// The stored text: "automatico", "linha_numerica", "toledo_prix".
QString balancaProtocoloId(BalancaProtocolo protocolo);
// "Automatico", "Linha numerica", "Toledo / Prix".
QString balancaProtocoloLabel(BalancaProtocolo protocolo);
// As balancaTipoConexaoFromId; automatico for an empty or unknown text.
BalancaProtocolo balancaProtocoloFromId(const QString &id);

// The serial port a record without one reads with: "COM1" on Windows, the
// first serial device "/dev/ttyS0" elsewhere.
QString balancaPortaSerialPadrao();

// One saved scale. Every record keeps the fields of both connection types;
// only those of its own type are used.
struct BalancaConfig {
    static constexpr int kBaudRatePadrao = 9600;
    static constexpr int kPortaTcpPadrao = 4001;
    static inline const QString kHostPadrao = QStringLiteral("127.0.0.1");

    QString id;
    QString nome;
    BalancaTipoConexao tipo = BalancaTipoConexao::serial;
    QString portaSerial = balancaPortaSerialPadrao();
    int baudRate = kBaudRatePadrao;
    QString host = kHostPadrao;
    int porta = kPortaTcpPadrao;
    BalancaProtocolo protocolo = BalancaProtocolo::automatico;
    // Optional poll command; "\r", "\n" and "\t" typed as two characters
    // stand for the control characters.
    QString comandoLeitura;

    // A fresh random identifier (UUID version 4) for a new scale.
    static QString novoId();

    // Never fails: missing or wrongly typed fields take the defaults above.
    static BalancaConfig fromJson(const QJsonObject &map);
    // The nine keys; the enumerations as their ids, texts unchanged.
    QJsonObject toJson() const;

    // "COM3 @ 9600 bps" for a serial scale, "192.168.0.50:4001" for a TCP one.
    QString rotuloConexao() const;

    bool isSerial() const { return tipo == BalancaTipoConexao::serial; }
    bool isTcp() const { return tipo == BalancaTipoConexao::tcp; }

    // The integer of a stored value: an integer as it is, any other non-null
    // value parsed from its text as a decimal integer; the default for null,
    // a number with a fraction part or a text that does not parse.
    static int toInt(const QJsonValue &value, int defaultValue);

    bool operator==(const BalancaConfig &other) const = default;
};

}  // namespace qv
