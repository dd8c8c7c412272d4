#include "async_helpers.h"
#include "dvr_http_stand_in.h"
#include "loopback_address.h"
#include "test_environment.h"

#include "core/logging/logger.h"
#include "services/dvr/intelbras_dvr_service.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;

namespace {

// Addresses given by the test in place of the machine's interfaces.
class ListedIpv4Addresses final : public LocalIpv4AddressSource {
public:
    explicit ListedIpv4Addresses(QStringList addresses) : m_addresses(std::move(addresses)) {}
    QStringList listarEnderecosIpv4() override { return m_addresses; }

private:
    QStringList m_addresses;
};

}  // namespace

TEST(IntelbrasDvrServiceLocalAddressTest, FirstUsableAddressAndItsPrefix) {
    struct Case {
        QStringList listed;
        std::optional<QString> ip;
        std::optional<QString> prefix;
    };
    const Case cases[] = {
        {{"127.0.0.1", "169.254.3.4", "192.168.0.15", "10.0.0.2"}, QString("192.168.0.15"), QString("192.168.0")},
        {{"127.0.0.1", "169.254.10.1"}, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt},
        // No dot after the first character: no prefix.
        {{".5"}, QString(".5"), std::nullopt},
        {{"10"}, QString("10"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listed.join(u','));
        restartApplicationState();
        putInScope<LocalIpv4AddressSource, ListedIpv4Addresses>(c.listed);
        EXPECT_EQ(runTask(IntelbrasDvrService::detectarIpLocal()), c.ip);
        EXPECT_EQ(runTask(IntelbrasDvrService::detectarPrefixoRedeLocal()), c.prefix);
    }
}

// The one place that decides what a network search scans: a private or the
// loopback prefix; a public, carrier or link-local one is refused, saying
// why; with none given and no private network here, the user is asked.
TEST(IntelbrasDvrServiceLocalAddressTest, SearchPrefixIsPrivateOrLoopbackElseRefusedWithItsReason) {
    struct Case {
        QStringList listed;
        std::optional<QString> given;
        std::optional<QString> prefix;
        const char *reason;  // part of the message, "" when accepted
        bool ask;
    };
    const Case cases[] = {
        {{}, QString(" 192.168.0 "), QString("192.168.0"), "", false},
        {{}, QString("10.20.30"), QString("10.20.30"), "", false},
        {{}, QString("172.16.0"), QString("172.16.0"), "", false},
        {{}, QString("172.31.255"), QString("172.31.255"), "", false},
        {{}, QString("127.0.0"), QString("127.0.0"), "", false},
        {{}, QString("203.0.113"), std::nullopt, "203.0.113 é uma rede pública", false},
        {{}, QString("172.32.0"), std::nullopt, "172.32.0 é uma rede pública", false},
        {{}, QString("100.64.0"), std::nullopt, "100.64.0 é rede da operadora (CGNAT)", false},
        {{}, QString("100.127.9"), std::nullopt, "(CGNAT)", false},
        {{}, QString("169.254.1"), std::nullopt, "(link-local)", false},
        {{}, QString("192.168.0.1"), std::nullopt, "três números", false},
        {{}, QString("relogio.local"), std::nullopt, "três números", false},
        // None given: the first private address of an interface that is up.
        {{"127.0.0.1", "203.0.113.7", "100.64.0.2", "172.20.1.5", "192.168.0.9"}, std::nullopt, QString("172.20.1"), "",
         false},
        {{"127.0.0.1", "203.0.113.7", "100.64.0.2", "169.254.3.4"}, QString("  "), std::nullopt,
         "Informe o prefixo da rede", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given.value_or("none").toStdString());
        restartApplicationState();
        putInScope<LocalIpv4AddressSource, ListedIpv4Addresses>(c.listed);
        const PrefixoBuscaRede busca = runTask(IntelbrasDvrService::prefixoBusca(c.given));
        EXPECT_EQ(busca.prefixo, c.prefix);
        EXPECT_EQ(busca.pedirPrefixo, c.ask);
        if (*c.reason == '\0') {
            EXPECT_TRUE(busca.mensagem.isEmpty()) << busca.mensagem.toStdString();
        } else {
            EXPECT_TRUE(busca.mensagem.contains(QString::fromUtf8(c.reason))) << busca.mensagem.toStdString();
        }
    }
}

namespace qv {

struct IntelbrasDvrServiceTestAccess {
    static std::optional<QDateTime> parseDataHoraDvr(const QString &corpo) {
        return IntelbrasDvrService::parseDataHoraDvr(corpo);
    }
    static QList<int> ordemHosts(const std::optional<QString> &ipLocal) {
        return IntelbrasDvrService::ordemHosts(ipLocal);
    }
    static QCoro::Task<bool> portaAberta(QString ip, int porta, int timeoutMs) {
        return IntelbrasDvrService::portaAberta(std::move(ip), porta, timeoutMs);
    }
};

}  // namespace qv

namespace {

using Access = IntelbrasDvrServiceTestAccess;

// The stand-ins of these tests take .10 to .39 of this program's own loopback
// block (discovery: .5); .19 and .27 stay closed.
QString dvrIp(int last) { return ownLoopbackIp(last); }
QHostAddress dvrAddress(int last) { return QHostAddress(dvrIp(last)); }

QString snapshotPath(const QString &suffix) { return QStringLiteral("/cgi-bin/snapshot.cgi?") + suffix; }

const QStringList kSnapshotPaths{
    snapshotPath("channel=2"),          snapshotPath("chan=2"),
    snapshotPath("channel=2&subtype=0"), snapshotPath("channel=2&subtype=1"),
    snapshotPath("channel=2&stream=0"),
};

// What `curl -u user:password` sends as its Authorization header, seen by a
// stand-in of its own.
QByteArray curlAuthorization(const QString &user, const QString &password, int last) {
    DvrHttpStandIn curlSide;
    if (!curlSide.listen(dvrAddress(last))) {
        ADD_FAILURE() << curlSide.errorString().toStdString();
        return {};
    }
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                        QStringLiteral("--noproxy"), QStringLiteral("*"), QStringLiteral("-u"),
                                        user + QLatin1Char(':') + password,
                                        QStringLiteral("http://%1/curl").arg(dvrIp(last))});
    if (!waitUntil([&] { return curl.state() == QProcess::NotRunning; }, std::chrono::seconds(10)) ||
        curlSide.requests().isEmpty()) {
        ADD_FAILURE() << "curl did not reach the stand-in";
        return {};
    }
    return curlSide.requests().first().authorization;
}

std::unique_ptr<DvrHttpStandIn> standIn(int last) {
    auto dvr = std::make_unique<DvrHttpStandIn>();
    EXPECT_TRUE(dvr->listen(dvrAddress(last))) << dvr->errorString().toStdString();
    return dvr;
}

DvrHttpStandIn::Answer body(QByteArray bytes, QByteArray type = QByteArrayLiteral("image/jpeg"), int status = 200) {
    DvrHttpStandIn::Answer answer;
    answer.status = status;
    answer.contentType = std::move(type);
    answer.body = std::move(bytes);
    return answer;
}

}  // namespace

TEST(IntelbrasDvrServiceRtspTest, AddressEncodesUserAndPasswordAsEncodeUriComponent) {
    struct Case {
        QString ip, user, password;
        int channel;
        bool light;
        QString expected;
    };
    const QString tail = QStringLiteral("@127.0.0.20:554/cam/realmonitor?channel=");
    const Case cases[] = {
        {" 127.0.0.20 ", "admin", "12345", 1, false, "rtsp://admin:12345" + tail + "1&subtype=0"},
        {"127.0.0.20", " admin ", " a@b c ", 3, true, "rtsp://admin:%20a%40b%20c%20" + tail + "3&subtype=1"},
        {"127.0.0.20", "op@x y", "p", 2, false, "rtsp://op%40x%20y:p" + tail + "2&subtype=0"},
        {"127.0.0.20", "joão.ção", "ção", 1, false, "rtsp://jo%C3%A3o.%C3%A7%C3%A3o:%C3%A7%C3%A3o" + tail + "1&subtype=0"},
        {"127.0.0.20", "a.b_c~d-e", "!~*'()-_.", 16, true, "rtsp://a.b_c~d-e:!~*'()-_." + tail + "16&subtype=1"},
        // "!" puts the user through the encoding, which leaves it as it is.
        {"127.0.0.20", "a!b", ":/?#[]&=+$,;%", 1, false,
         "rtsp://a!b:%3A%2F%3F%23%5B%5D%26%3D%2B%24%2C%3B%25" + tail + "1&subtype=0"},
        {"127.0.0.20", "admin", QString::fromUtf8("\xF0\x9F\x98\x80"), 1, false, "rtsp://admin:%F0%9F%98%80" + tail + "1&subtype=0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(IntelbrasDvrService::montarUrlRtsp(c.ip, c.user, c.password, c.channel, c.light), c.expected);
    }
}

TEST(IntelbrasDvrServiceMaskTest, UserInfoOfEveryAddressIsMasked) {
    struct Case {
        QString text, expected;
    };
    const Case cases[] = {
        {"rtsp://admin:Dvr%40Mask-1@127.0.0.21:554/cam/realmonitor?channel=1&subtype=0",
         "rtsp://***:***@127.0.0.21:554/cam/realmonitor?channel=1&subtype=0"},
        {"Falha ao abrir rtsp://u:p@127.0.0.21:554/a e http://x:y@127.0.0.22/b",
         "Falha ao abrir rtsp://***:***@127.0.0.21:554/a e http://***:***@127.0.0.22/b"},
        {"rtsp://apenasusuario@127.0.0.21/", "rtsp://***:***@127.0.0.21/"},
        {"rtsp://127.0.0.21:554/cam sem credenciais", "rtsp://127.0.0.21:554/cam sem credenciais"},
        {"contato: fulano@exemplo.com.br", "contato: fulano@exemplo.com.br"},
        // An "@" in the path is not user information.
        {"http://127.0.0.21/a@b", "http://127.0.0.21/a@b"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IntelbrasDvrService::mascararCredenciais(c.text), c.expected);
    }
}

TEST(IntelbrasDvrServiceSnapshotTest, BasicHeaderGoesWithTheFirstRequestAsCurlSendsIt) {
    struct Case {
        QString user, password;
    };
    const Case cases[] = {
        {"admin", "Dvr#Curl-12345"},
        {" operação ", " Dvr#Curl ção@1 "},
    };
    int last = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        registrarSenhaSecretaDeTeste(c.password.trimmed());
        const QByteArray expected = curlAuthorization(c.user.trimmed(), c.password, last++);
        ASSERT_FALSE(expected.isEmpty());
        auto dvr = standIn(last++);
        const QByteArray jpeg = DvrHttpStandIn::jpegBytes(2000);
        dvr->answer(snapshotPath("channel=2"), body(jpeg));
        const auto result = runTask(IntelbrasDvrService::capturarSnapshotJpeg(
            u' ' + dvrIp(last - 1) + u' ', c.user, c.password, 2, 3000));
        EXPECT_EQ(result, jpeg);
        ASSERT_EQ(dvr->requests().size(), 1);  // no challenge round-trip
        EXPECT_EQ(dvr->requests().first().authorization, expected);
    }
    // And independently of curl, the plain case.
    EXPECT_EQ(curlAuthorization("admin", "12345", last), QByteArray("Basic YWRtaW46MTIzNDU="));
}

TEST(IntelbrasDvrServiceSnapshotTest, ShortNonJpegAndErrorAnswersFallBackThroughThePathsInOrder) {
    auto dvr = standIn(14);
    const QString ip = dvrIp(14);
    registrarSenhaSecretaDeTeste(QStringLiteral("Dvr#Paths-8"));

    // 128 bytes is not a picture; 129 is.
    dvr->answer(kSnapshotPaths[0], body(DvrHttpStandIn::jpegBytes(128)));
    dvr->answer(kSnapshotPaths[1], body(DvrHttpStandIn::jpegBytes(129)));
    EXPECT_EQ(runTask(IntelbrasDvrService::capturarSnapshotJpeg(ip, "admin", "Dvr#Paths-8", 2, 3000)),
              DvrHttpStandIn::jpegBytes(129));
    EXPECT_EQ(dvr->targets(), kSnapshotPaths.mid(0, 2));

    // An HTML page with 200, a JPEG under an error status, a 404 (unscripted),
    // then the fifth path.
    auto dvr2 = standIn(15);
    const QByteArray html = "<html><body>" + QByteArray(400, 'x') + "</body></html>";
    dvr2->answer(kSnapshotPaths[0], body(html, "text/html"));
    dvr2->answer(kSnapshotPaths[1], body(DvrHttpStandIn::jpegBytes(500), "image/jpeg", 401));
    dvr2->answer(kSnapshotPaths[3], body(QByteArray(300, '\0')));
    dvr2->answer(kSnapshotPaths[4], body(DvrHttpStandIn::jpegBytes(700)));
    EXPECT_EQ(runTask(IntelbrasDvrService::capturarSnapshotJpeg(dvrIp(15), "admin", "Dvr#Paths-8", 2, 3000)),
              DvrHttpStandIn::jpegBytes(700));
    EXPECT_EQ(dvr2->targets(), kSnapshotPaths);

    // Nothing usable anywhere: none after the fifth path.
    auto dvr3 = standIn(16);
    EXPECT_EQ(runTask(IntelbrasDvrService::capturarSnapshotJpeg(dvrIp(16), "admin", "Dvr#Paths-8", 2, 3000)),
              std::nullopt);
    EXPECT_EQ(dvr3->targets(), kSnapshotPaths);
}

TEST(IntelbrasDvrServiceSnapshotTest, NoChannelOrNoAddressSendsNothing) {
    auto dvr = standIn(17);
    dvr->answer(snapshotPath("channel=0"), body(DvrHttpStandIn::jpegBytes(500)));
    dvr->answer(snapshotPath("channel=-1"), body(DvrHttpStandIn::jpegBytes(500)));
    EXPECT_EQ(runTask(IntelbrasDvrService::capturarSnapshotJpeg(dvrIp(17), "admin", "x", 0, 1000)), std::nullopt);
    EXPECT_EQ(runTask(IntelbrasDvrService::capturarSnapshotJpeg(dvrIp(17), "admin", "x", -1, 1000)), std::nullopt);
    EXPECT_EQ(runTask(IntelbrasDvrService::capturarSnapshotJpeg("   ", "admin", "x", 1, 1000)), std::nullopt);
    // A snapshot of channel 1 goes through every path (none is answered): a
    // request of the calls above would have reached the stand-in before these.
    EXPECT_EQ(runTask(IntelbrasDvrService::capturarSnapshotJpeg(dvrIp(17), "admin", "x", 1, 1000)), std::nullopt);
    EXPECT_EQ(dvr->targets(), (QStringList{snapshotPath("channel=1"), snapshotPath("chan=1"),
                                           snapshotPath("channel=1&subtype=0"), snapshotPath("channel=1&subtype=1"),
                                           snapshotPath("channel=1&stream=0")}));
}

TEST(IntelbrasDvrServiceSnapshotTest, SilentOrStallingDvrIsLeftAfterTheTimeOut) {
    auto dvr = standIn(18);
    DvrHttpStandIn::Answer silent;
    silent.silent = true;
    DvrHttpStandIn::Answer stalled = body(DvrHttpStandIn::jpegBytes(5000));
    stalled.stallAfterBytes = 1000;
    DvrHttpStandIn::Answer late = body(DvrHttpStandIn::jpegBytes(400));
    late.delayMs = 1500;
    dvr->answer(kSnapshotPaths[0], silent);
    dvr->answer(kSnapshotPaths[1], stalled);
    dvr->answer(kSnapshotPaths[2], late);
    dvr->answer(kSnapshotPaths[3], body(DvrHttpStandIn::jpegBytes(300)));

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(runTask(IntelbrasDvrService::capturarSnapshotJpeg(dvrIp(18), "admin", "x", 2, 300)),
              DvrHttpStandIn::jpegBytes(300));
    EXPECT_EQ(dvr->targets(), kSnapshotPaths.mid(0, 4));
    // Three paths held for about the limit each, none for the late answer.
    EXPECT_GE(elapsed.elapsed(), 3 * 300 - 50);
    EXPECT_LT(elapsed.elapsed(), 1500);
}

TEST(IntelbrasDvrServiceSnapshotTest, RefusedConnectionGivesNoneQuickly) {
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(runTask(IntelbrasDvrService::capturarSnapshotJpeg(dvrIp(19), "admin", "x", 1, 8000)), std::nullopt);
    EXPECT_LT(elapsed.elapsed(), 4000);
}

TEST(DvrTestPasswordGuardTest, LoggedLineWithARegisteredPasswordFailsTheTest) {
    registrarSenhaSecretaDeTeste(QStringLiteral("Dvr#Guarda-31"));
    EXPECT_NONFATAL_FAILURE(qWarning("rtsp://admin:Dvr#Guarda-31@127.0.0.22:554/"), "carries a test password");
    EXPECT_NONFATAL_FAILURE(Logger(QStringLiteral("DvrTeste")).warning(QStringLiteral("senha Dvr#Guarda-31")),
                            "carries a test password");
    EXPECT_NONFATAL_FAILURE(debugPrint(QStringLiteral("Dvr#Guarda-31")), "carries a test password");
    // The masked form of the same line passes.
    const QString masked =
        IntelbrasDvrService::mascararCredenciais(QStringLiteral("rtsp://admin:Dvr#Guarda-31@127.0.0.22:554/"));
    EXPECT_FALSE(carregaSenhaSecretaDeTeste(masked));
    EXPECT_TRUE(carregaSenhaSecretaDeTeste(QStringLiteral("Senha: Dvr#Guarda-31")));
    qWarning("%s", qPrintable(masked));
}

TEST(IntelbrasDvrServiceClockTest, ParserFindsTheResultOrTheFirstDateTime) {
    struct Case {
        QString body;
        std::optional<QDateTime> expected;
    };
    const auto at = [](int y, int mo, int d, int h, int mi, int s) {
        return std::optional<QDateTime>(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
    };
    const Case cases[] = {
        {"result=2024-05-06 07:08:09", at(2024, 5, 6, 7, 8, 9)},
        {"  2024-05-06 07:08:09\r\n", at(2024, 5, 6, 7, 8, 9)},
        {"RESULT = 2024-05-06 07:08:09", at(2024, 5, 6, 7, 8, 9)},
        {"Tempo: 2024-05-06\t \t07:08:09 BRT", at(2024, 5, 6, 7, 8, 9)},
        {"local=2023-01-01 00:00:00\r\nresult=2024-05-06 07:08:09", at(2024, 5, 6, 7, 8, 9)},
        {"local=2023-01-01 00:00:00\r\nresult=agora", at(2023, 1, 1, 0, 0, 0)},
        // A field beyond its range carries into the next unit.
        {"2024-13-01 00:00:00", at(2025, 1, 1, 0, 0, 0)},
        {"2024-02-30 25:61:61", at(2024, 3, 2, 2, 2, 1)},
        {"2024-00-00 00:00:00", at(2023, 11, 30, 0, 0, 0)},
        {"result=2024-5-06 07:08:09", std::nullopt},
        {"2024-05-6 07:08:09", std::nullopt},
        {"2024-05-06T07:08:09", std::nullopt},
        {QString::fromUtf8("\u0662\u0660\u0662\u0664-05-06 07:08:09"), std::nullopt},
        {"Error\r\nBad Request!", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        EXPECT_EQ(Access::parseDataHoraDvr(c.body), c.expected);
    }
}

TEST(IntelbrasDvrServiceClockTest, AnyStatusIsParsedAndAFailedPathFallsBackToTheSecond) {
    const QString first = QStringLiteral("/cgi-bin/global.cgi?action=getCurrentTime");
    const QString second = QStringLiteral("/cgi-bin/magicBox.cgi?action=getSystemTime");
    registrarSenhaSecretaDeTeste(QStringLiteral("Dvr#Relogio-5"));

    for (const int status : {401, 400, 500}) {
        SCOPED_TRACE(status);
        auto dvr = standIn(23);
        dvr->answer(first, body("result=2024-05-06 07:08:09\r\n", "text/plain", status));
        EXPECT_EQ(runTask(IntelbrasDvrService::obterDataHoraDvr(u' ' + dvrIp(23) + u' ', "admin", "Dvr#Relogio-5")),
                  QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        EXPECT_EQ(dvr->targets(), QStringList{first});
        EXPECT_EQ(dvr->requests().first().authorization, "Basic " + QByteArray("admin:Dvr#Relogio-5").toBase64());
    }

    // Malformed UTF-8 is a failure even with a date in it; an unreadable
    // text is one too.
    auto dvr2 = standIn(24);
    dvr2->answer(first, body("\xff\xfe 2022-02-02 02:02:02", "text/plain"));
    dvr2->answer(second, body("result=2023-01-02 03:04:05", "text/plain"));
    EXPECT_EQ(runTask(IntelbrasDvrService::obterDataHoraDvr(dvrIp(24), "admin", "Dvr#Relogio-5")),
              QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(dvr2->targets(), (QStringList{first, second}));

    auto dvr3 = standIn(25);
    EXPECT_EQ(runTask(IntelbrasDvrService::obterDataHoraDvr(dvrIp(25), "admin", "Dvr#Relogio-5")), std::nullopt);
    EXPECT_EQ(dvr3->targets(), (QStringList{first, second}));
    EXPECT_EQ(runTask(IntelbrasDvrService::obterDataHoraDvr("  ", "admin", "Dvr#Relogio-5")), std::nullopt);
    EXPECT_EQ(dvr3->requests().size(), 2);
}

TEST(IntelbrasDvrServiceDiscoveryTest, HostOrderStartsWithGatewaysAndTheLocalNeighbourhood) {
    const auto range = [](int from, int to) {
        QList<int> out;
        for (int n = from; n <= to; ++n) {
            out.append(n);
        }
        return out;
    };
    struct Case {
        std::optional<QString> local;
        QList<int> expected;
    };
    const Case cases[] = {
        {QString("192.168.0.1"), QList<int>{1, 254} + range(2, 253)},
        {QString("192.168.0.254"), QList<int>{1, 254, 253} + range(2, 252)},
        {QString("192.168.0.100"), QList<int>{1, 254, 100, 99, 101} + range(2, 98) + range(102, 253)},
        {QString("192.168.0.2"), QList<int>{1, 254, 2, 3} + range(4, 253)},
        {QString("192.168.0.0"), QList<int>{1, 254} + range(2, 253)},
        {QString("192.168.0.x"), QList<int>{1, 254} + range(2, 253)},
        {std::nullopt, QList<int>{1, 254} + range(2, 253)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.local.value_or("none").toStdString());
        const QList<int> order = Access::ordemHosts(c.local);
        EXPECT_EQ(order, c.expected);
        EXPECT_EQ(order.size(), 254);
    }
}

TEST(IntelbrasDvrServiceDiscoveryTest, TypedPrefixFindsTheListenerOn37777) {
    // The machine is on another network: the typed prefix is scanned anyway.
    putInScope<LocalIpv4AddressSource, ListedIpv4Addresses>(QStringList{"10.9.8.5"});
    // The typed prefix is this program's own block: nothing else listens there.
    QTcpServer dvr;
    ASSERT_TRUE(dvr.listen(dvrAddress(5), 37777)) << dvr.errorString().toStdString();

    QElapsedTimer elapsed;
    elapsed.start();
    const QList<DvrDispositivoDescoberto> found =
        runTask(IntelbrasDvrService::descobrirDispositivos(u' ' + ownLoopbackNetwork() + u' '));
    EXPECT_LT(elapsed.elapsed(), 6000);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first(), (DvrDispositivoDescoberto{.ip = dvrIp(5), .portas = {37777}}));
    EXPECT_TRUE(found.first().provavelIntelbras());
    EXPECT_TRUE(waitUntil([&] { return dvr.hasPendingConnections(); }, std::chrono::milliseconds(500)));
}

TEST(IntelbrasDvrServiceDiscoveryTest, NoUsablePrefixScansNothing) {
    struct Case {
        QStringList local;
        std::optional<QString> prefix;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{}, QString("   ")},
        {{"127.0.0.1"}, std::nullopt},  // loopback is no local network
        {{}, QString("dvr.local")},     // never a name lookup
        {{}, QString("127.0.0.1")},
        {{}, QString("127.0.256")},
        // Under tests nothing off the loopback network is probed.
        {{}, QString("10.1.2")},
        {{"10.9.8.5"}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix.value_or("none").toStdString());
        restartApplicationState();
        putInScope<LocalIpv4AddressSource, ListedIpv4Addresses>(c.local);
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_TRUE(runTask(IntelbrasDvrService::descobrirDispositivos(c.prefix)).isEmpty());
        EXPECT_LT(elapsed.elapsed(), 100);
    }
}

TEST(IntelbrasDvrServiceDiscoveryTest, ProbeConnectsOrFailsWithinItsLimit) {
    QTcpServer open;
    ASSERT_TRUE(open.listen(dvrAddress(26), 0));
    EXPECT_TRUE(runTask(Access::portaAberta(dvrIp(26), open.serverPort(), 180)));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(runTask(Access::portaAberta(dvrIp(27), open.serverPort(), 180)));
    EXPECT_FALSE(runTask(Access::portaAberta("not-an-address", 37777, 180)));
    EXPECT_LT(elapsed.elapsed(), 1000);
}
