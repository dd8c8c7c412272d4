#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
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

// The network a search of the local network may scan, as the prefix helper
// decided it: three octets, or why there are none.
struct PrefixoBuscaRede {
    // Three decimal octets of a private network (10/8, 172.16/12, 192.168/16)
    // or of the loopback block; none when the search may not go.
    std::optional<QString> prefixo;
    // Empty with a prefix; else the reason, in Portuguese, for the user.
    QString mensagem;
    // No prefix was given and this computer has no private network: the
    // screen asks the user for one.
    bool pedirPrefixo = false;

    bool operator==(const PrefixoBuscaRede &other) const = default;
};

// One device found by the DVR discovery: the address that answered and the
// TCP ports found open there.
struct DvrDispositivoDescoberto {
    QString ip;
    QList<int> portas;

    // An Intelbras DVR listens on 37777.
    bool provavelIntelbras() const { return portas.contains(37777); }
    bool operator==(const DvrDispositivoDescoberto &other) const = default;
};

// What the system knows of the yard's Intelbras DVRs on the network: the RTSP
// address of a live channel, the HTTP still image of a channel, the DVR's own
// clock, the discovery of a DVR on the local network, and the local address
// and network prefix the network searches (the scale's, the DVR's) start
// from. Stateless: the DVR's address, user and password are arguments, never
// read from the stores. None of these throws; a failure is "none".
class IntelbrasDvrService {
public:
    // "rtsp://user:password@ip:554/cam/realmonitor?channel=N&subtype=0|1"; the
    // user is percent-encoded only when it holds characters outside
    // [A-Za-z0-9._~-], the password always (as encodeURIComponent does).
    static QString montarUrlRtsp(const QString &ip, const QString &usuario, const QString &senha, int canal,
                                 bool streamLeve);
    // One JPEG still image of the channel over HTTP (Basic authentication sent
    // with the first request), trying the DVR's known paths in turn; each
    // attempt is bounded by timeoutMs for connecting, for the answer to begin
    // and for the body. None for an empty address, a channel below 1 or when
    // every path fails.
    static QCoro::Task<std::optional<QByteArray>> capturarSnapshotJpeg(QString ip, QString usuario, QString senha,
                                                                       int canal, int timeoutMs);
    // The DVR's current local date and time, none when it cannot be read.
    static QCoro::Task<std::optional<QDateTime>> obterDataHoraDvr(QString ip, QString usuario, QString senha);
    // At most one device: the first host of the prefix (three octets; the
    // local prefix when blank) whose port 37777 accepts a connection, within
    // about 6 s. Scans only that prefix.
    static QCoro::Task<QList<DvrDispositivoDescoberto>> descobrirDispositivos(std::optional<QString> prefixo);
    // The text with the "user:password@" of every address in it masked, for
    // status lines, error messages and logs: a DVR password is never shown.
    static QString mascararCredenciais(const QString &texto);

    // The first local IPv4 address that starts neither with "127." nor with
    // "169.254."; none when there is none or the listing fails.
    static QCoro::Task<std::optional<QString>> detectarIpLocal();
    // The prefix of this computer's first private address (10/8, 172.16/12,
    // 192.168/16) on an interface that is up ("192.168.0" for
    // "192.168.0.15"); none without one. A public, carrier (CGNAT), VPN-like
    // or link-local address never gives the search its network.
    static QCoro::Task<std::optional<QString>> detectarPrefixoRedeLocal();
    // The one place that decides which /24 a network search (the time
    // clocks', the cameras') scans: the prefix given, when it is three
    // octets of a private network or of the loopback block; else, with none
    // given, the local private prefix; else a message asking for the prefix.
    // A public, CGNAT (100.64/10) or link-local (169.254/16) prefix is
    // refused with a message.
    static QCoro::Task<PrefixoBuscaRede> prefixoBusca(std::optional<QString> informado);
    // Why a given prefix may not be scanned, none when it may (pure).
    static std::optional<QString> motivoPrefixoRecusado(const QString &prefixo);
    // At most this many probes of a search are in flight at once.
    static constexpr int kSondasSimultaneas = 32;

private:
    friend struct IntelbrasDvrServiceTestAccess;

    // The DVR's clock text: the date-time after "result=" when there is one,
    // else the first "YYYY-MM-DD hh:mm:ss" of the text, as local time.
    static std::optional<QDateTime> parseDataHoraDvr(const QString &corpo);
    // The 254 host numbers of a scan: 1, 254, the local host and its two
    // neighbours, then the rest in ascending order.
    static QList<int> ordemHosts(const std::optional<QString> &ipLocal);
    // Every host of the prefix probed on 37777 at once; the first to connect.
    static QCoro::Task<std::optional<QString>> varreduraParalela37777(QString prefixo, QList<int> hosts);
    // Whether a TCP connection to the IPv4 address and port opens within the limit.
    static QCoro::Task<bool> portaAberta(QString ip, int porta, int timeoutMs);
};

}  // namespace qv
