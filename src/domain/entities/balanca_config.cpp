/*
 * Turns a saved scale into JSON and back, and gives each connection type and protocol a stored id
 * and a label. The id functions are the only source of the stored texts: the FromId functions walk
 * the value lists and compare against them, so reading and writing agree. BalancaConfig::fromJson
 * passes each field through a lenient reader, either its local text helper or toInt, and replaces
 * what cannot be used with a default. toJson writes the same nine keys back.
 */
#include "domain/entities/balanca_config.h"

#include <QUuid>

#include <cmath>
#include <limits>
#include <optional>

namespace qv {

// balancaTipoConexaoFromId searches this list, so a type missing from it would be written by its
// id but read back as serial. The list is built on the first call and lives for the rest of the
// run, which keeps the returned reference valid.
const QList<BalancaTipoConexao> &balancaTiposConexao() {
    static const QList<BalancaTipoConexao> all = {BalancaTipoConexao::serial, BalancaTipoConexao::tcp};
    return all;
}

// Serial leaves the switch and shares the final return, so a value outside the enumeration still
// gets a text. With no default label, a compiler can warn when a new type has no case.
QString balancaTipoConexaoId(BalancaTipoConexao tipo) {
    switch (tipo) {
    case BalancaTipoConexao::tcp:
        return QStringLiteral("tcp");
    case BalancaTipoConexao::serial:
        break;
    }
    return QStringLiteral("serial");
}

// balancaTipoConexaoFromId compares ids and not these labels, so a change of wording here leaves
// stored records readable.
QString balancaTipoConexaoLabel(BalancaTipoConexao tipo) {
    switch (tipo) {
    case BalancaTipoConexao::tcp:
        return QStringLiteral("Rede");
    case BalancaTipoConexao::serial:
        break;
    }
    return QStringLiteral("Porta COM (serial)");
}

BalancaTipoConexao balancaTipoConexaoFromId(const QString &id) {
    for (const BalancaTipoConexao tipo : balancaTiposConexao()) {
        if (balancaTipoConexaoId(tipo) == id) {
            return tipo;
        }
    }
    return BalancaTipoConexao::serial;
}

// A new protocol must be added here as well as to the id switch, or its stored id would read back
// as automatico.
const QList<BalancaProtocolo> &balancaProtocolos() {
    static const QList<BalancaProtocolo> all = {BalancaProtocolo::automatico, BalancaProtocolo::linhaNumerica,
                                                BalancaProtocolo::toledoPrix};
    return all;
}

QString balancaProtocoloId(BalancaProtocolo protocolo) {
    switch (protocolo) {
    case BalancaProtocolo::linhaNumerica:
        return QStringLiteral("linha_numerica");
    case BalancaProtocolo::toledoPrix:
        return QStringLiteral("toledo_prix");
    case BalancaProtocolo::automatico:
        break;
    }
    return QStringLiteral("automatico");
}

QString balancaProtocoloLabel(BalancaProtocolo protocolo) {
    switch (protocolo) {
    case BalancaProtocolo::linhaNumerica:
        return QStringLiteral("Linha numerica");
    case BalancaProtocolo::toledoPrix:
        return QStringLiteral("Toledo / Prix");
    case BalancaProtocolo::automatico:
        break;
    }
    return QStringLiteral("Automatico");
}

BalancaProtocolo balancaProtocoloFromId(const QString &id) {
    for (const BalancaProtocolo protocolo : balancaProtocolos()) {
        if (balancaProtocoloId(protocolo) == id) {
            return protocolo;
        }
    }
    return BalancaProtocolo::automatico;
}

QString balancaPortaSerialPadrao() {
#ifdef Q_OS_WIN
    return QStringLiteral("COM1");
#else
    return QStringLiteral("/dev/ttyS0");
#endif
}

QString BalancaConfig::novoId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

int BalancaConfig::toInt(const QJsonValue &value, int defaultValue) {
    if (value.isNull() || value.isUndefined()) {
        return defaultValue;
    }
    if (value.isDouble()) {
        // A number with a fraction part (9600.5) is no integer. Qt's JSON
        // reader keeps 9600.0 as the integer 9600, so that one reads as 9600.
        const double number = value.toDouble();
        // These tests must come before the cast, because converting a double outside the range of
        // int is undefined behaviour. 3000000000, for example, gives the default.
        if (!std::isfinite(number) || number != std::trunc(number) ||
            number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return defaultValue;
        }
        return static_cast<int>(number);
    }
    if (!value.isString()) {
        // true, false, arrays and objects have no decimal text.
        return defaultValue;
    }
    bool ok = false;
    // The whole trimmed text must be a decimal integer that fits an int: " 4800 " gives 4800,
    // while "9600 bps" and "9600.0" give the default.
    const int parsed = value.toString().trimmed().toInt(&ok, 10);
    return ok ? parsed : defaultValue;
}

BalancaConfig BalancaConfig::fromJson(const QJsonObject &map) {
    // Reads a scalar of any type as text, so an id stored as the number 5 becomes "5". None stands
    // for null, missing, an array or an object, which lets a caller tell an absent field from an
    // empty text.
    const auto text = [&map](const char *key) -> std::optional<QString> {
        const QJsonValue value = map.value(QLatin1String(key));
        if (value.isNull() || value.isUndefined()) {
            return std::nullopt;
        }
        if (value.isString()) {
            return value.toString();
        }
        if (value.isBool()) {
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        }
        if (value.isDouble()) {
            const double number = value.toDouble();
            // Whole numbers go through qint64 because QString::number on a double keeps six
            // significant digits: 1234567 would read "1.23457e+06". The 1e15 bound is tested first
            // and keeps the cast within range. 12.5 takes the other branch and reads "12.5".
            return number == std::trunc(number) && std::fabs(number) < 1e15
                       ? QString::number(static_cast<qint64>(number))
                       : QString::number(number);
        }
        return std::nullopt;
    };

    BalancaConfig config;
    config.id = text("id").value_or(QString());
    config.nome = text("nome").value_or(QString());
    config.tipo = balancaTipoConexaoFromId(text("tipo").value_or(QString()));
    const QString portaSerial = text("porta_serial").value_or(QString()).trimmed();
    // A blank port counts as missing here, whereas the host below takes its default only when the
    // field is absent or not a scalar; an empty host text stays empty.
    config.portaSerial = portaSerial.isEmpty() ? balancaPortaSerialPadrao() : portaSerial;
    config.baudRate = toInt(map.value(QLatin1String("baud_rate")), kBaudRatePadrao);
    config.host = text("host").value_or(kHostPadrao);
    config.porta = toInt(map.value(QLatin1String("porta")), kPortaTcpPadrao);
    config.protocolo = balancaProtocoloFromId(text("protocolo").value_or(QString()));
    config.comandoLeitura = text("comando_leitura").value_or(QString());
    return config;
}

// Fields of the unused connection type are written too, so changing a scale's type and back keeps
// its settings.
QJsonObject BalancaConfig::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("nome"), nome},
        {QStringLiteral("tipo"), balancaTipoConexaoId(tipo)},
        {QStringLiteral("porta_serial"), portaSerial},
        {QStringLiteral("baud_rate"), baudRate},
        {QStringLiteral("host"), host},
        {QStringLiteral("porta"), porta},
        {QStringLiteral("protocolo"), balancaProtocoloId(protocolo)},
        {QStringLiteral("comando_leitura"), comandoLeitura},
    };
}

QString BalancaConfig::rotuloConexao() const {
    if (isTcp()) {
        return host + QLatin1Char(':') + QString::number(porta);
    }
    return portaSerial + QStringLiteral(" @ ") + QString::number(baudRate) + QStringLiteral(" bps");
}

}  // namespace qv
