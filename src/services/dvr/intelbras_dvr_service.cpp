/*
 * Finds a DVR by probing one TCP port across a network prefix, reads its still images and clock
 * over HTTP and builds its RTSP address. Discovery runs prefixoBusca, detectarIpLocal, ordemHosts
 * and varreduraParalela37777 in that order, and a refused prefix or a fruitless scan gives an
 * empty list. Image and clock requests go through dvrHttpGet, which reports a failed transfer as
 * an answer that is not complete, so the callers move on to their next path. Under tests,
 * destinoPermitido turns down hosts outside loopback before a connection is opened.
 */
#include "services/dvr/intelbras_dvr_service.h"

#include "core/http/http_client.h"
#include "core/state/app_scope.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoroabstractsocket.h>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace qv {
namespace {

// The addresses of every interface that is up, in the system's order.
class SystemIpv4AddressSource final : public LocalIpv4AddressSource {
public:
    // Loopback and link-local addresses are listed too, so the callers have to filter them. Both
    // flags are needed: an interface can be enabled (IsUp) with no working link, and then
    // IsRunning is not set.
    QStringList listarEnderecosIpv4() override {
        QStringList addresses;
        for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces()) {
            const QNetworkInterface::InterfaceFlags flags = networkInterface.flags();
            if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)) {
                continue;
            }
            for (const QNetworkAddressEntry &entry : networkInterface.addressEntries()) {
                const QHostAddress address = entry.ip();
                if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                    addresses.append(address.toString());
                }
            }
        }
        return addresses;
    }
};

constexpr int kPortaDescoberta = 37777;
// Limit of a single probe. Within the 6000 ms of the whole scan, a chain of probes that all run
// out of time gets through about 33 addresses (6000 / 180).
constexpr int kLimiteSondaMs = 180;
constexpr int kLimiteDescobertaMs = 6000;
// Applies to each phase of each clock request, not to the whole reading: two paths with three
// phases of 4000 ms can take up to 24 seconds.
constexpr int kLimiteRelogioMs = 4000;
// Far above any still image or clock answer: a device streaming without end
// is cut off instead of filling the memory.
constexpr qint64 kMaxBytesImagem = 32LL * 1024 * 1024;
constexpr qint64 kMaxBytesRelogio = 64LL * 1024;
// A JPEG shorter than this is an error page or a placeholder, not a picture.
constexpr qsizetype kMinBytesJpeg = 129;

// As encodeURIComponent: UTF-8 bytes, letters, digits and -_.!~*'() as they
// are, every other byte %XX in upper case.
QString componenteUri(const QString &texto) {
    return QString::fromLatin1(texto.toUtf8().toPercentEncoding(QByteArrayLiteral("!~*'()")));
}

// The user name is trimmed but the password goes as typed, since a blank may belong to it.
// montarUrlRtsp treats the pair the same way, so HTTP and RTSP use the same login.
QByteArray cabecalhoBasic(const QString &usuario, const QString &senha) {
    return QByteArrayLiteral("Basic ") + (usuario.trimmed() + QLatin1Char(':') + senha).toUtf8().toBase64();
}

// The size test comes first and keeps at(0) to at(2) in range. The bytes FF D8 FF open a JPEG, so
// a long HTML page sent with status 200 is still turned down.
bool pareceJpeg(const QByteArray &corpo) {
    return corpo.size() >= kMinBytesJpeg && static_cast<unsigned char>(corpo.at(0)) == 0xFF &&
           static_cast<unsigned char>(corpo.at(1)) == 0xD8 && static_cast<unsigned char>(corpo.at(2)) == 0xFF;
}

// Under tests nothing leaves the loopback network (the guard of the HTTP client).
bool destinoPermitido(const QString &host, bool avisar = true) {
    if (!HttpClient::isLoopbackOnly() || HttpClient::isLoopbackHost(host)) {
        return true;
    }
    // The scan checks its prefix once with the warning on; portaAberta asks with it off, so single
    // probes do not add a log line each.
    if (avisar) {
        qWarning("IntelbrasDvrService: refused under tests: %s is not a loopback address", qPrintable(host));
    }
    return false;
}

// Objects whose signals resume a coroutine are never deleted from inside
// those signals: they go at the next turn of the event loop.
struct DeleteLater {
    void operator()(QObject *object) const {
        if (object) {
            object->deleteLater();
        }
    }
};

// Signals are cut first because abort() emits finished at once, and a handler would otherwise run
// while its owner is going away. The timers of dvrHttpGet are children of the reply and go with
// it.
struct ReplyClose {
    void operator()(QNetworkReply *reply) const {
        if (reply) {
            reply->disconnect();
            if (!reply->isFinished()) {
                reply->abort();
            }
            reply->deleteLater();
        }
    }
};

// Signals off, then abort() to drop the connection or a pending attempt without a graceful close,
// then deletion. A probe that hit its limit therefore leaves no attempt running.
struct SocketClose {
    void operator()(QTcpSocket *socket) const {
        if (socket) {
            socket->disconnect();
            socket->abort();
            socket->deleteLater();
        }
    }
};

// The three times run one after another, so a request may take up to their sum. A body of exactly
// maxBytes still passes.
struct DvrHttpLimites {
    int conexaoMs = 0;
    int inicioRespostaMs = 0;
    int corpoMs = 0;
    qint64 maxBytes = 0;
};

struct DvrHttpResposta {
    // The answer came whole (whatever its status); false for a refused or
    // broken connection, an expired limit or an oversized body.
    bool completa = false;
    // 0 when no HTTP status arrived. It means little without completa: an answer cut off in its
    // body can already carry 200.
    int status = 0;
    QByteArray corpo;
};

bool erroDeConteudo(QNetworkReply::NetworkError erro) {
    // Qt reports an HTTP error status as an error of the content (2xx), of the
    // server (4xx) or, for 400 itself, as an invalid operation: the answer
    // itself arrived whole. The others are failures of the connection.
    const int codigo = static_cast<int>(erro);
    // A 404 arrives as ContentNotFoundError (203) and a 500 as InternalServerError (401), so both
    // count as whole answers; a refused connection (1) does not.
    return erro == QNetworkReply::NoError || (codigo >= 201 && codigo <= 299) ||
           erro == QNetworkReply::ProtocolInvalidOperationError || (codigo >= 401 && codigo <= 499);
}

// One GET with a client of its own, closed when it ends. The connection, the
// beginning of the answer and the whole body each have their own limit.
QCoro::Task<DvrHttpResposta> dvrHttpGet(QString endereco, QByteArray autorizacao, DvrHttpLimites limites) {
    // StrictMode rejects a malformed address instead of repairing it. User info in the address is
    // refused as well: the login travels in the Authorization header alone.
    const QUrl url(endereco, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || !destinoPermitido(url.host())) {
        co_return DvrHttpResposta{};
    }
    std::unique_ptr<QNetworkAccessManager, DeleteLater> manager(new QNetworkAccessManager);
    // Connects straight to the device, whatever proxy the application or the system has set.
    manager->setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("Authorization"), autorizacao);
    // A redirect is not followed: it comes back as a whole answer with its 3xx status, and the
    // login is not sent on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Images and clock readings must be current, so the cache neither answers the request nor
    // keeps the result.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Declared after the manager: closed and released before it.
    std::unique_ptr<QNetworkReply, ReplyClose> reply(manager->get(request));
    QNetworkReply *r = reply.get();

    // Shared with the handlers to tell an abort by one of the limits from any other ending. It is
    // raised before abort() is called, because abort() finishes the reply at once.
    auto abortada = std::make_shared<bool>(false);
    const auto abortar = [r, abortada]() {
        if (!*abortada && !r->isFinished()) {
            *abortada = true;
            r->abort();
        }
    };
    auto *conexao = new QTimer(r);
    auto *inicio = new QTimer(r);
    auto *corpo = new QTimer(r);
    for (QTimer *timer : {conexao, inicio, corpo}) {
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, r, abortar);
    }
    // Moves from the connection limit to the wait for the answer. If the answer has already begun,
    // the connection timer is stopped and a late requestSent changes nothing.
    const auto enviado = [conexao, inicio, limites]() {
        if (conexao->isActive()) {
            conexao->stop();
            inicio->start(limites.inicioRespostaMs);
        }
    };
    // Runs for the headers and for every progress signal but starts the body timer only once,
    // since afterwards neither earlier timer is active. The body limit counts from the first sign
    // of an answer and is not renewed by arriving data, so a slow trickle ends too.
    const auto respondeu = [conexao, inicio, corpo, limites]() {
        if (!corpo->isActive() && (conexao->isActive() || inicio->isActive())) {
            conexao->stop();
            inicio->stop();
            corpo->start(limites.corpoMs);
        }
    };
    QObject::connect(r, &QNetworkReply::requestSent, r, enviado);
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, respondeu);
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [respondeu, abortar, limites](qint64 recebidos, qint64) {
        respondeu();
        // Stops an endless body while it is still arriving; waiting for the end would never get to
        // the size check below.
        if (recebidos > limites.maxBytes) {
            abortar();
        }
    });
    conexao->start(limites.conexaoMs);

    co_await qCoro(r).waitForFinished();
    conexao->stop();
    inicio->stop();
    corpo->stop();

    DvrHttpResposta resposta;
    resposta.completa = !*abortada && erroDeConteudo(r->error());
    resposta.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The body of an error status is read as well: completa speaks only of the transfer, and
    // judging the status is left to the caller.
    if (resposta.completa) {
        resposta.corpo = r->readAll();
        // An oversized body is dropped whole rather than cut, because pareceJpeg looks only at the
        // first bytes and would accept half a picture.
        if (resposta.corpo.size() > limites.maxBytes) {
            resposta.completa = false;
            resposta.corpo.clear();
        }
    }
    co_return resposta;
}

// The state of one discovery scan, shared with its probes: the first probe to
// connect, or the last one to fail, decides it and fires the limit at once.
struct DvrVarredura {
    explicit DvrVarredura(int probes) : limite(new QTimer), pendentes(probes) {}
    std::unique_ptr<QTimer, DeleteLater> limite;
    // Counts the probes that have not ended, including those still waiting in the queue, so 0
    // means that every address has failed.
    int pendentes = 0;
    bool decidida = false;
    std::optional<QString> achado;
    // The addresses in probing order and the next one to start.
    QStringList fila;
    qsizetype proximo = 0;
};

}  // namespace

std::shared_ptr<LocalIpv4AddressSource> LocalIpv4AddressSource::createDefault(AppScope &) {
    return std::make_shared<SystemIpv4AddressSource>();
}

// Takes the first address that is neither loopback nor link-local, even a public one, because
// discovery uses it only to order the hosts. A source that throws counts as having no address.
QCoro::Task<std::optional<QString>> IntelbrasDvrService::detectarIpLocal() {
    QStringList addresses;
    try {
        addresses = AppScope::root().get<LocalIpv4AddressSource>().listarEnderecosIpv4();
    } catch (...) {
        co_return std::nullopt;
    }
    for (const QString &address : addresses) {
        if (!address.startsWith(QStringLiteral("127.")) && !address.startsWith(QStringLiteral("169.254."))) {
            co_return address;
        }
    }
    co_return std::nullopt;
}

namespace {

// Three decimal octets, each 0 to 255: anything else would be looked up as a
// name instead of scanned.
std::optional<std::array<int, 3>> dvrTresOctetos(const QString &prefixo) {
    // Leading zeros are refused as well: "192.168.0" passes, while "192.168.00", "256.1.1" and
    // "10.0" do not. After a match the three toInt() calls cannot fail.
    static const QRegularExpression tresOctetos(QStringLiteral(
        "^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])(\\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])){2}$"));
    if (!tresOctetos.match(prefixo).hasMatch()) {
        return std::nullopt;
    }
    const QStringList partes = prefixo.split(QLatin1Char('.'));
    return std::array<int, 3>{partes.at(0).toInt(), partes.at(1).toInt(), partes.at(2).toInt()};
}

// The private ranges of RFC 1918, judged by the first two octets: 172.31 is inside, 172.32 is not.
// Loopback is not among them.
bool dvrPrivada(const std::array<int, 3> &o) {
    return o[0] == 10 || (o[0] == 172 && o[1] >= 16 && o[1] <= 31) || (o[0] == 192 && o[1] == 168);
}

const QString kDvrRedesPermitidas =
    QStringLiteral("A busca só percorre a rede privada da empresa (10.x, 172.16 a 172.31, 192.168.x)");

}  // namespace

// None means the prefix is accepted; otherwise the result is the text to show to the user.
std::optional<QString> IntelbrasDvrService::motivoPrefixoRecusado(const QString &prefixo) {
    const std::optional<std::array<int, 3>> octetos = dvrTresOctetos(prefixo.trimmed());
    if (!octetos) {
        return QStringLiteral("Informe o prefixo da rede com três números separados por ponto (ex.: 192.168.0).");
    }
    const std::array<int, 3> &o = *octetos;
    // Loopback passes here but not in detectarPrefixoRedeLocal, so it is scanned only when someone
    // gives it explicitly.
    if (o[0] == 127 || dvrPrivada(o)) {
        return std::nullopt;
    }
    const QString rede = prefixo.trimmed();
    // The special ranges are tested before the general refusal: 100.100.1 gets the CGNAT text,
    // while 100.128.0 falls through to the last one.
    if (o[0] == 100 && o[1] >= 64 && o[1] <= 127) {
        return kDvrRedesPermitidas + QStringLiteral(": %1 é rede da operadora (CGNAT).").arg(rede);
    }
    if (o[0] == 169 && o[1] == 254) {
        return kDvrRedesPermitidas + QStringLiteral(": %1 é rede de autoconfiguração (link-local).").arg(rede);
    }
    return kDvrRedesPermitidas + QStringLiteral(": %1 é uma rede pública.").arg(rede);
}

QCoro::Task<std::optional<QString>> IntelbrasDvrService::detectarPrefixoRedeLocal() {
    QStringList addresses;
    try {
        addresses = AppScope::root().get<LocalIpv4AddressSource>().listarEnderecosIpv4();
    } catch (...) {
        co_return std::nullopt;
    }
    for (const QString &address : addresses) {
        const qsizetype lastDot = address.lastIndexOf(QLatin1Char('.'));
        if (lastDot <= 0) {
            continue;
        }
        const QString prefixo = address.left(lastDot);
        const std::optional<std::array<int, 3>> octetos = dvrTresOctetos(prefixo);
        // The first private network in the system's order wins. A public, loopback or link-local
        // address listed earlier is passed over and does not end the search.
        if (octetos && dvrPrivada(*octetos)) {
            co_return prefixo;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<PrefixoBuscaRede> IntelbrasDvrService::prefixoBusca(std::optional<QString> informado) {
    // A missing prefix and a blank one count the same: both lead to detection.
    const QString dado = informado.value_or(QString()).trimmed();
    if (!dado.isEmpty()) {
        // A refused prefix ends here and does not fall back to the detected network, so the user
        // reads the reason instead of getting results from a network they did not ask for.
        // pedirPrefixo is true only when none was given and none was detected.
        if (std::optional<QString> motivo = motivoPrefixoRecusado(dado)) {
            co_return PrefixoBuscaRede{.prefixo = std::nullopt, .mensagem = std::move(*motivo), .pedirPrefixo = false};
        }
        co_return PrefixoBuscaRede{.prefixo = dado, .mensagem = {}, .pedirPrefixo = false};
    }
    std::optional<QString> local = co_await detectarPrefixoRedeLocal();
    if (!local) {
        co_return PrefixoBuscaRede{
            .prefixo = std::nullopt,
            .mensagem = QStringLiteral(
                "Nenhuma rede privada ativa neste computador. Informe o prefixo da rede (ex.: 192.168.0)."),
            .pedirPrefixo = true};
    }
    co_return PrefixoBuscaRede{.prefixo = std::move(local), .mensagem = {}, .pedirPrefixo = false};
}

QString IntelbrasDvrService::mascararCredenciais(const QString &texto) {
    // scheme://anything-but-slash-or-blank@ : the user info of an address.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/\\s@]*@"));
    QString masked = texto;
    masked.replace(userInfo, QStringLiteral("\\1***:***@"));
    return masked;
}

// The password is always encoded, so a '/' or '@' in it cannot end the user info early: "a@b"
// becomes "a%40b". mascararCredenciais depends on this, as its pattern stops at those two
// characters. The host and the channel are used without a check.
QString IntelbrasDvrService::montarUrlRtsp(const QString &ip, const QString &usuario, const QString &senha, int canal,
                                           bool streamLeve) {
    static const QRegularExpression userPlain(QStringLiteral("^[A-Za-z0-9._~-]*$"));
    const QString host = ip.trimmed();
    const QString user = usuario.trimmed();
    const QString userPart = userPlain.match(user).hasMatch() ? user : componenteUri(user);
    return QStringLiteral("rtsp://") + userPart + QLatin1Char(':') + componenteUri(senha) + QLatin1Char('@') + host +
           QStringLiteral(":554/cam/realmonitor?channel=") + QString::number(canal) + QStringLiteral("&subtype=") +
           (streamLeve ? QStringLiteral("1") : QStringLiteral("0"));
}

QCoro::Task<std::optional<QByteArray>> IntelbrasDvrService::capturarSnapshotJpeg(QString ip, QString usuario,
                                                                                  QString senha, int canal,
                                                                                  int timeoutMs) {
    const QString host = ip.trimmed();
    if (host.isEmpty() || canal < 1) {
        co_return std::nullopt;
    }
    const QByteArray autorizacao = cabecalhoBasic(usuario, senha);
    const QString n = QString::number(canal);
    // The variants are tried in order and the first real JPEG wins. Each request gets the limit
    // anew for each of its three phases, so with 1000 ms a device that keeps stalling can hold the
    // call for 15 seconds (5 x 3 x 1000).
    const QStringList caminhos{
        QStringLiteral("/cgi-bin/snapshot.cgi?channel=") + n,
        QStringLiteral("/cgi-bin/snapshot.cgi?chan=") + n,
        QStringLiteral("/cgi-bin/snapshot.cgi?channel=") + n + QStringLiteral("&subtype=0"),
        QStringLiteral("/cgi-bin/snapshot.cgi?channel=") + n + QStringLiteral("&subtype=1"),
        QStringLiteral("/cgi-bin/snapshot.cgi?channel=") + n + QStringLiteral("&stream=0"),
    };
    // A limit of zero or less becomes 1 ms, so the timers always get a positive time.
    const int limite = std::max(timeoutMs, 1);
    for (const QString &caminho : caminhos) {
        DvrHttpLimites limites;
        limites.conexaoMs = limite;
        limites.inicioRespostaMs = limite;
        limites.corpoMs = limite;
        limites.maxBytes = kMaxBytesImagem;
        const QString endereco = QStringLiteral("http://") + host + caminho;
        const DvrHttpResposta resposta = co_await dvrHttpGet(endereco, autorizacao, limites);
        if (resposta.completa && resposta.status == 200 && pareceJpeg(resposta.corpo)) {
            co_return QByteArray(resposta.corpo);
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QDateTime>> IntelbrasDvrService::obterDataHoraDvr(QString ip, QString usuario,
                                                                            QString senha) {
    const QString host = ip.trimmed();
    if (host.isEmpty()) {
        co_return std::nullopt;
    }
    const QByteArray autorizacao = cabecalhoBasic(usuario, senha);
    const QStringList caminhos{QStringLiteral("/cgi-bin/global.cgi?action=getCurrentTime"),
                               QStringLiteral("/cgi-bin/magicBox.cgi?action=getSystemTime")};
    for (const QString &caminho : caminhos) {
        DvrHttpLimites limites;
        limites.conexaoMs = kLimiteRelogioMs;
        limites.inicioRespostaMs = kLimiteRelogioMs;
        limites.corpoMs = kLimiteRelogioMs;
        limites.maxBytes = kMaxBytesRelogio;
        const QString endereco = QStringLiteral("http://") + host + caminho;
        const DvrHttpResposta resposta = co_await dvrHttpGet(endereco, autorizacao, limites);
        // The status is not looked at: any whole answer counts if a date can be read from it, and
        // anything else leads to the next path.
        if (!resposta.completa) {
            continue;
        }
        // Stateless makes a sequence cut off at the end of the body an error instead of holding it
        // back for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString texto = decoder.decode(resposta.corpo);
        if (decoder.hasError()) {
            continue;
        }
        if (std::optional<QDateTime> dataHora = parseDataHoraDvr(texto)) {
            co_return dataHora;
        }
    }
    co_return std::nullopt;
}

std::optional<QDateTime> IntelbrasDvrService::parseDataHoraDvr(const QString &corpo) {
    const QString texto = corpo.trimmed();
    if (texto.isEmpty()) {
        return std::nullopt;
    }
    static const QString dataHora =
        QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}\\s+[0-9]{2}:[0-9]{2}:[0-9]{2}");
    static const QRegularExpression comResult(QStringLiteral("result\\s*=\\s*(") + dataHora + QLatin1Char(')'),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression campos(
        QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})\\s+([0-9]{2}):([0-9]{2}):([0-9]{2})"));
    QString alvo = texto;
    // A date after "result=" is preferred, so another date earlier in the text does not win.
    // Without that mark the first date and time found anywhere in the text is taken.
    const QRegularExpressionMatch result = comResult.match(texto);
    if (result.hasMatch()) {
        alvo = result.captured(1);
    }
    const QRegularExpressionMatch m = campos.match(alvo);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const auto campo = [&m](int i) { return m.capturedView(i).toInt(); };
    // Out-of-range fields carry into the next unit (month 13 is January of
    // the next year, 25:00 is one o'clock of the next day).
    QDate data = QDate(campo(1), 1, 1);
    // Year 0000 ends here, since QDate has no year 0.
    if (!data.isValid()) {
        return std::nullopt;
    }
    // Counting from January 1 means addMonths never has to shorten the day: 2023-02-31 becomes
    // February 1 plus 30 days, March 3. A month or day of 00 steps back by one.
    data = data.addMonths(campo(2) - 1).addDays(campo(3) - 1);
    const qint64 segundos = qint64(campo(4)) * 3600 + qint64(campo(5)) * 60 + campo(6);
    // 25:00:00 makes 90000 seconds: one whole day is added to the date, and the remaining 3600
    // seconds give 01:00.
    data = data.addDays(segundos / 86400);
    const QTime hora = QTime(0, 0).addSecs(static_cast<int>(segundos % 86400));
    if (!data.isValid()) {
        return std::nullopt;
    }
    // The device's text names no time zone, so the value is taken as local time of this computer.
    return QDateTime(data, hora);
}

// Returns each host from 1 to 254 exactly once, the likelier ones first. For a local address
// ending in 50 the order is 1, 254, 50, 49, 51, 2, 3 and so on; without a usable address it is 1,
// 254, 2, 3.
QList<int> IntelbrasDvrService::ordemHosts(const std::optional<QString> &ipLocal) {
    QList<int> ordem{1, 254};
    const auto colocar = [&ordem](int host) {
        if (!ordem.contains(host)) {
            ordem.append(host);
        }
    };
    if (ipLocal) {
        bool ok = false;
        const int n = ipLocal->mid(ipLocal->lastIndexOf(QLatin1Char('.')) + 1).toInt(&ok);
        if (ok && n >= 1 && n <= 254) {
            colocar(n);
            if (n > 1) {
                colocar(n - 1);
            }
            if (n < 254) {
                colocar(n + 1);
            }
        }
    }
    for (int host = 2; host <= 253; ++host) {
        colocar(host);
    }
    return ordem;
}

QCoro::Task<bool> IntelbrasDvrService::portaAberta(QString ip, int porta, int timeoutMs) {
    QHostAddress endereco;
    // setAddress accepts only a numeric address, so a host name gives false without a name lookup.
    if (!endereco.setAddress(ip) || endereco.protocol() != QAbstractSocket::IPv4Protocol || porta < 1 ||
        porta > 65535 || !destinoPermitido(ip, false)) {
        co_return false;
    }
    std::unique_ptr<QTcpSocket, SocketClose> socket(new QTcpSocket);
    socket->connectToHost(endereco, static_cast<quint16>(porta));
    // False for a refusal as well as for an expired limit. The socket is closed either way when
    // the coroutine ends, so nothing is sent over an open port.
    const bool conectou = co_await qCoro(socket.get()).waitForConnected(std::max(timeoutMs, 1));
    co_return conectou;
}

namespace {

// Hands the probe's answer to the scan when it comes; never awaited itself.
QCoro::Task<> aoTerminarSonda(QCoro::Task<bool> sonda, std::function<void(bool)> fim) {
    // The task and the callback are held in this coroutine's own frame, which keeps them alive
    // until the probe ends although the launcher has long returned.
    const bool aberta = co_await std::move(sonda);
    fim(aberta);
}

}  // namespace

namespace {

// Starts the next probe of the scan while it is undecided; each probe that
// ends starts the one after it, so at most kSondasSimultaneas run at once.
void dvrLancarProxima(const std::shared_ptr<DvrVarredura> &varredura,
                      const std::function<QCoro::Task<bool>(QString)> &sondar) {
    if (varredura->decidida || varredura->proximo >= varredura->fila.size()) {
        return;
    }
    // The index moves on before the probe starts, because a probe can end within this very call
    // and launch the next one itself.
    const QString ip = varredura->fila.at(varredura->proximo++);
    // Weak, so that a running probe does not keep a finished scan alive: once
    // varreduraParalela37777 has returned, lock() gives null and the answer is dropped.
    std::weak_ptr<DvrVarredura> fraca = varredura;
    // Not awaited: a probe still running when the scan is decided ends on its
    // own within its limit and is ignored.
    aoTerminarSonda(sondar(ip), [fraca, ip, sondar](bool aberta) {
        const std::shared_ptr<DvrVarredura> v = fraca.lock();
        if (!v || v->decidida) {
            return;
        }
        --v->pendentes;
        // One open port is enough to decide; failures decide only when the last address has
        // failed.
        if (aberta || v->pendentes == 0) {
            v->decidida = true;
            if (aberta) {
                v->achado = ip;
            }
            // Restarting with 0 replaces the rest of the overall limit and fires at the next turn
            // of the event loop, so the waiting scan is not resumed from inside this callback.
            v->limite->start(0);
            return;
        }
        dvrLancarProxima(v, sondar);
    });
}

}  // namespace

QCoro::Task<std::optional<QString>> IntelbrasDvrService::varreduraParalela37777(QString prefixo, QList<int> hosts) {
    if (hosts.isEmpty() || !destinoPermitido(prefixo + QStringLiteral(".1"))) {
        co_return std::nullopt;
    }
    // The first probe to connect decides, and the overall limit doubles as
    // the signal that the scan is decided. Probes go out in order, a few at
    // a time, so a search never floods the network.
    auto varredura = std::make_shared<DvrVarredura>(static_cast<int>(hosts.size()));
    for (const int host : hosts) {
        varredura->fila.append(prefixo + QLatin1Char('.') + QString::number(host));
    }
    QTimer *limite = varredura->limite.get();
    limite->setSingleShot(true);
    // Must start before the probes. A scan decided while they are being launched restarts this
    // timer with 0, and starting it afterwards would bring back the full wait of 6000 ms.
    limite->start(kLimiteDescobertaMs);
    const std::function<QCoro::Task<bool>(QString)> sondar = [](QString ip) {
        return portaAberta(std::move(ip), kPortaDescoberta, kLimiteSondaMs);
    };
    // Starts the first probes, and each then pulls the next address from the queue. With fewer
    // hosts than this number, the surplus calls find the queue used up and return.
    for (int i = 0; i < kSondasSimultaneas; ++i) {
        dvrLancarProxima(varredura, sondar);
    }
    co_await limite;
    // After an expired limit no probe has set this yet; it keeps one that ends late from launching
    // another.
    varredura->decidida = true;
    // The address that connected first, which need not be the earliest in the order of hosts; none
    // when the limit ran out.
    co_return std::optional<QString>(varredura->achado);
}

QCoro::Task<QList<DvrDispositivoDescoberto>> IntelbrasDvrService::descobrirDispositivos(
    std::optional<QString> prefixo) {
    const PrefixoBuscaRede busca = co_await prefixoBusca(std::move(prefixo));
    if (!busca.prefixo) {
        co_return QList<DvrDispositivoDescoberto>{};
    }
    const QString rede = *busca.prefixo;
    const std::optional<QString> ipLocal = co_await detectarIpLocal();
    // The local address only shapes the order: without one, all 254 hosts are still queued.
    const QList<int> hosts = ordemHosts(ipLocal);
    const std::optional<QString> achado = co_await varreduraParalela37777(rede, hosts);
    if (!achado) {
        co_return QList<DvrDispositivoDescoberto>{};
    }
    // The list holds one device at most, as the scan stops at the first open port. That port is
    // the only evidence: no login or request is made to confirm what answers there.
    DvrDispositivoDescoberto dispositivo;
    dispositivo.ip = *achado;
    dispositivo.portas = {kPortaDescoberta};
    QList<DvrDispositivoDescoberto> lista;
    lista.append(dispositivo);
    co_return lista;
}

}  // namespace qv
