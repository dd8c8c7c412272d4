/*
 * Tests the pinning of the service's public key, from the choice of hosts to real TLS requests.
 * The first tests feed hosts, pins and DER bytes straight to the checks; the later ones run a fake
 * service on the loopback address and look at what reaches it. A key is cut out of the certificate
 * as a whole DER element, hashed with SHA-256 and compared as text with the list of pins. Domain
 * and pins are shared settings, so a test must set them before the request they are to govern.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "test_certificates.h"

#include "core/config/service_endpoints.h"
#include "core/http/quarvex_http.h"

#include "qv_build_config.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QSslConfiguration>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace qv {
// Stands in namespace qv and not in the unnamed one below, where the same name would be a
// different type.
struct QuarvexHttpTestAccess {
    static bool hostRequiresPin(const QString &host) { return QuarvexHttp::hostRequiresPin(host); }
    static bool certMatchesPin(const QSslCertificate &c) { return QuarvexHttp::certMatchesPin(c); }
};
}  // namespace qv

namespace {

// The exact wording shown to the user, compared in full by the tests below.
const QString kSecureText = QStringLiteral("Nao foi possivel conectar com seguranca. Tente de novo.");
const QString kOfflineText = QStringLiteral("Sem conexao com o sistema. Verifique a internet e tente de novo.");

// Worked out independently of the code under test.
QString colonSha256(const QByteArray &bytes) {
    // Two hex digits stand for one byte, so the 32 bytes of a hash give 32 pairs.
    const QByteArray hex = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toUpper();
    QStringList pairs;
    for (int i = 0; i < hex.size(); i += 2) {
        pairs.append(QString::fromLatin1(hex.mid(i, 2)));
    }
    return pairs.join(QLatin1Char(':'));
}

// Writes a length as DER does. Below 128 it is a single byte; from there on the first byte is 0x80
// plus the number of length bytes, which follow with the highest first. 200 becomes 81 C8 and 300
// becomes 82 01 2C.
QByteArray derLength(qsizetype n) {
    if (n < 0x80) {
        return QByteArray(1, char(n));
    }
    QByteArray digits;
    for (qsizetype v = n; v > 0; v >>= 8) {
        // The lowest byte is taken first and put in front, which leaves the highest byte first and
        // no leading zero.
        digits.prepend(char(v & 0xFF));
    }
    return char(0x80 | digits.size()) + digits;
}

// The content must already be encoded, since the length counts its bytes: tag 0x02 with the one
// byte 01 gives 02 01 01. Nested elements are therefore built from the inside out.
QByteArray tlv(int tag, const QByteArray &content) { return char(tag) + derLength(content.size()) + content; }

// The same element with its length written in five bytes.
QByteArray tlvFiveLengthBytes(int tag, const QByteArray &content) {
    const quint32 n = quint32(content.size());
    QByteArray len;
    // 0x85 announces five length bytes. The first is 0 and the loop adds the other four, so a
    // content of 5 bytes is written 85 00 00 00 00 05: a correct length in a form the reader does
    // not take.
    len.append(char(0x85)).append(char(0));
    for (int shift = 24; shift >= 0; shift -= 8) {
        len.append(char((n >> shift) & 0xFF));
    }
    return char(tag) + len + content;
}

// Drops tag and length of the first element and copies the rest, so the result does not depend on
// the bytes passed in. An element that does not read throws StateError.
QByteArray valueOf(const QByteArray &element) {
    detail::DerCursor c(element);
    return c.readTlv().value.toByteArray();
}

// Runs the request and hands back the ApiFailure for the caller to inspect. Any other exception
// passes through and fails the test.
ApiFailure expectFailure(HttpClient client, HttpRequest request) {
    try {
        runTask(client.fetch(std::move(request)));
    } catch (const ApiFailure &f) {
        return f;
    }
    ADD_FAILURE() << "expected the request to fail";
    // ADD_FAILURE() does not leave the function, so something must be returned; the kind unknown
    // then also fails the caller's check of the kind.
    return ApiFailure(ApiFailureKind::unknown, {});
}

// A path is joined to the client's base address, while a full URL goes to its own host; the tests
// below use both.
HttpRequest getRequest(const QString &pathOrUrl) { return HttpClient::request(QStringLiteral("GET"), pathOrUrl); }

class QuarvexHttpTest : public ::testing::Test {};

}  // namespace

TEST_F(QuarvexHttpTest, HostsOfTheServiceDomainRequireThePin) {
    setServiceDomainOverride(QStringLiteral("quarvex.com.br"));
    // The domain must match as whole labels at the end of the host. evilquarvex.com.br ends in the
    // same letters but has no dot before them, and in quarvex.com.br.example.net the domain is not
    // at the end.
    const struct {
        const char *host;
        bool needsPin;
    } cases[] = {
        {"quarvex.com.br", true},
        {"api.quarvex.com.br", true},
        {"a.b.quarvex.com.br", true},
        {"API.Quarvex.COM.BR", true},
        {"quarvex.com.br.", true},
        {"API.QUARVEX.COM.BR.", true},
        {"evilquarvex.com.br", false},
        {"evilquarvex.com.br.", false},
        {"quarvex.com.br.example.net", false},
        {"com.br", false},
        {"127.0.0.1", false},
        {"", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QuarvexHttpTestAccess::hostRequiresPin(QString::fromLatin1(c.host)), c.needsPin) << c.host;
    }
    // The domain setting itself may be written with capitals or a final dot.
    setServiceDomainOverride(QStringLiteral("Quarvex.COM.br."));
    // The same table must give the same answers, so capitals and the final dot have to be evened
    // out on both sides of the comparison.
    for (const auto &c : cases) {
        EXPECT_EQ(QuarvexHttpTestAccess::hostRequiresPin(QString::fromLatin1(c.host)), c.needsPin) << c.host;
    }

    // A blank domain matches no host at all.
    setServiceDomainOverride(QStringLiteral("  "));
    ASSERT_TRUE(serviceDomain().isEmpty());
    for (const auto &c : cases) {
        EXPECT_FALSE(QuarvexHttpTestAccess::hostRequiresPin(QString::fromLatin1(c.host))) << c.host;
    }
}

TEST_F(QuarvexHttpTest, PinListKeepsTheBuiltInPinAndADistinctExtraPin) {
    EXPECT_EQ(QuarvexHttp::pinnedSpkiSha256List().value(0), QString::fromUtf8(build::kApiPin));

    // Blanks around a pin go before it is compared, so "  AA:01 " is a duplicate of AA:01 and a
    // pin of blanks is dropped. The order stays as given.
    const struct {
        QStringList given;
        QStringList expected;
    } cases[] = {
        {{QStringLiteral("AA:01")}, {QStringLiteral("AA:01")}},
        {{QStringLiteral("AA:01"), QStringLiteral("BB:02")}, {QStringLiteral("AA:01"), QStringLiteral("BB:02")}},
        {{QStringLiteral("AA:01"), QStringLiteral(" BB:02\n")}, {QStringLiteral("AA:01"), QStringLiteral("BB:02")}},
        {{QStringLiteral("AA:01"), QStringLiteral("AA:01")}, {QStringLiteral("AA:01")}},
        {{QStringLiteral("AA:01"), QStringLiteral("  AA:01 ")}, {QStringLiteral("AA:01")}},
        {{QStringLiteral("AA:01"), QStringLiteral("   ")}, {QStringLiteral("AA:01")}},
        {{QStringLiteral("AA:01"), QString()}, {QStringLiteral("AA:01")}},
    };
    for (const auto &c : cases) {
        setServicePins(c.given);
        EXPECT_EQ(QuarvexHttp::pinnedSpkiSha256List(), c.expected) << c.given.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(QuarvexHttpTest, FingerprintIsUpperCaseHexPairsJoinedByColons) {
    // Written out as a known digest, so this check does not lean on colonSha256() above.
    EXPECT_EQ(QuarvexHttp::fingerprintSha256Colon("abc"),
              QStringLiteral("BA:78:16:BF:8F:01:CF:EA:41:41:40:DE:5D:AE:22:23:"
                             "B0:03:61:A3:96:17:7A:9C:B4:10:FF:61:F2:00:15:AD"));
    const QString empty = QuarvexHttp::fingerprintSha256Colon({});
    // 64 hex digits and 31 colons make 95 characters, for empty input too.
    EXPECT_EQ(empty.size(), 95);
    EXPECT_TRUE(empty.startsWith(QStringLiteral("E3:B0:C4:42:"))) << empty.toStdString();
}

TEST_F(QuarvexHttpTest, ExtractsTheSameSubjectPublicKeyInfoAsOpenSsl) {
    // Version and key type vary because both shift the bytes: without the version element the
    // later fields move up by one place, and an EC key has another inner layout than an RSA key.
    const struct {
        int version;
        TestKeyType key;
    } cases[] = {
        {1, TestKeyType::Rsa2048},
        {3, TestKeyType::Rsa2048},
        {1, TestKeyType::EcP256},
        {3, TestKeyType::EcP256},
    };
    for (const auto &c : cases) {
        TestCertificateOptions o;
        o.version = c.version;
        o.keyType = c.key;
        const TestCertificate cert = makeSelfSignedCertificate(o);
        SCOPED_TRACE(testing::Message() << "version " << c.version << " key " << int(c.key));

        // A version 1 certificate has no explicit version element.
        const QByteArray tbs = valueOf(valueOf(cert.der));
        // The cast matters where char is signed: the byte 0xA0 would be negative there and never
        // equal the constant.
        EXPECT_EQ(static_cast<unsigned char>(tbs.at(0)) == 0xA0, c.version == 3);

        const std::optional<QByteArray> spki = QuarvexHttp::extractSubjectPublicKeyInfoDer(cert.der);
        ASSERT_TRUE(spki.has_value());
        // The element is expected with its tag and length, because the pin is the hash of all of
        // it.
        EXPECT_EQ(*spki, cert.subjectPublicKeyInfoDer);
        EXPECT_EQ(QuarvexHttp::fingerprintSha256Colon(*spki), colonSha256(cert.subjectPublicKeyInfoDer));
    }
}

TEST_F(QuarvexHttpTest, UnreadableCertificatesGiveNoPublicKey) {
    const TestCertificate cert = makeSelfSignedCertificate();
    const QByteArray outer = valueOf(cert.der);        // tbs + algorithm + signature
    // Measures the first element by the cursor's position before and after reading it. valueOf()
    // would lose the tag and length, which are needed to tell where the rest begins.
    const QByteArray tbsElement = [&] {
        detail::DerCursor c(outer);
        const qsizetype start = c.position();
        c.readTlv();
        return outer.mid(start, c.position() - start);
    }();
    const QByteArray afterTbs = outer.mid(tbsElement.size());

    // Five elements, no version, then a public key that is a bare SEQUENCE.
    const QByteArray fiveFields = tlv(0x02, "\x01") + tlv(0x30, {}) + tlv(0x30, {}) + tlv(0x30, {}) + tlv(0x30, {});
    const QByteArray tinyKey = tlv(0x30, tlv(0x02, "\x07"));
    // Proves that the hand-made frame reads as it stands; the cases built on it below then fail
    // for what they change.
    ASSERT_EQ(QuarvexHttp::extractSubjectPublicKeyInfoDer(tlv(0x30, tlv(0x30, fiveFields + tinyKey))), tinyKey);

    // Most cases keep the other lengths correct, so that a single thing is wrong. With the last
    // byte cut off, the key itself is still whole, but the outer length runs past the end and the
    // certificate must be refused as a whole.
    const struct {
        const char *name;
        QByteArray der;
    } cases[] = {
        {"empty", {}},
        {"outer tag is not a SEQUENCE", tlv(0x31, outer)},
        {"outer length in five bytes", tlvFiveLengthBytes(0x30, outer)},
        {"to-be-signed length in five bytes",
         tlv(0x30, tlvFiveLengthBytes(0x30, valueOf(tbsElement)) + afterTbs)},
        {"indefinite outer length", QByteArray("\x30\x80", 2) + outer + QByteArray(2, '\0')},
        {"cut before the end", cert.der.left(cert.der.size() - 1)},
        {"cut inside the header", cert.der.left(3)},
        {"to-be-signed is not a SEQUENCE", tlv(0x30, tlv(0x31, valueOf(tbsElement)) + afterTbs)},
        {"public key is not a SEQUENCE", tlv(0x30, tlv(0x30, fiveFields + tlv(0x03, QByteArray(1, '\0'))))},
        {"public key missing", tlv(0x30, tlv(0x30, fiveFields))},
        {"subject missing", tlv(0x30, tlv(0x30, tlv(0x02, "\x01") + tlv(0x30, {}) + tlv(0x30, {}) + tlv(0x30, {})))},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QuarvexHttp::extractSubjectPublicKeyInfoDer(c.der), std::nullopt) << c.name;
    }

    // A real pin is set, so the null certificate is refused for having no matching key and not for
    // want of pins.
    setServicePins({colonSha256(cert.subjectPublicKeyInfoDer)});
    EXPECT_FALSE(QuarvexHttpTestAccess::certMatchesPin(QSslCertificate()));
}

TEST_F(QuarvexHttpTest, ElementReaderReportsWhatIsWrong) {
    // 0x80 would mean an open length and 0x85 five length bytes, both refused, as is 0x82 with one
    // of its two bytes missing. 84 FF FF FF FF announces 4294967295 bytes and must not turn into a
    // negative size. A longer form than needed is accepted: 81 03 reads as 3. Bytes after the
    // element are left alone, so 04 02 AB CD EE ends at position 4.
    const struct {
        QByteArray bytes;
        const char *error;  // nullptr: reads an element of tag 0x04
        qsizetype valueSize;
        qsizetype endPosition;
    } cases[] = {
        {{}, "DER incompleto", 0, 0},
        {QByteArray("\x04", 1), "DER sem comprimento", 0, 0},
        {QByteArray("\x04\x80\x00\x00", 4), "Comprimento DER inválido", 0, 0},
        {QByteArray("\x04\x85\x00\x00\x00\x00\x01\x00", 8), "Comprimento DER inválido", 0, 0},
        {QByteArray("\x04\x82\x01", 3), "Comprimento DER inválido", 0, 0},
        {QByteArray("\x04\x03\x00\x00", 4), "Conteúdo DER inválido", 0, 0},
        {QByteArray("\x04\x84\xFF\xFF\xFF\xFF\x00", 7), "Conteúdo DER inválido", 0, 0},
        {QByteArray("\x04\x00", 2), nullptr, 0, 2},
        {QByteArray("\x04\x02\xAB\xCD\xEE", 5), nullptr, 2, 4},
        {QByteArray("\x04\x81\x03\x01\x02\x03", 6), nullptr, 3, 6},
        {QByteArray("\x04\x84\x00\x00\x00\x01\x09", 7), nullptr, 1, 7},
    };
    for (const auto &c : cases) {
        // The cursor is made anew for each case, so endPosition counts from the start of its
        // bytes.
        detail::DerCursor cursor(c.bytes);
        const std::string hex = c.bytes.toHex(' ').toStdString();
        if (c.error) {
            try {
                cursor.readTlv();
                ADD_FAILURE() << hex << ": expected " << c.error;
            } catch (const StateError &e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.error)) << hex;
            }
            continue;
        }
        const detail::DerTlv element = cursor.readTlv();
        EXPECT_EQ(element.tag, 0x04) << hex;
        EXPECT_EQ(element.value.size(), c.valueSize) << hex;
        EXPECT_EQ(cursor.position(), c.endPosition) << hex;
    }

    detail::DerCursor empty{QByteArrayView()};
    EXPECT_THROW(empty.peekTag(), StateError);
    // The size is given because the bytes contain zeros, at which a plain C string would end.
    detail::DerCursor two(QByteArrayView("\xA0\x00\x02\x00", 4));
    EXPECT_EQ(two.peekTag(), 0xA0);
    // Peeking does not move the cursor; readTlv() below does, past the two bytes of the empty
    // first element.
    EXPECT_EQ(two.position(), 0);
    two.readTlv();
    EXPECT_EQ(two.peekTag(), 0x02);
}

TEST_F(QuarvexHttpTest, CertificateMatchesOnlyAnExactPinOfItsKey) {
    const TestCertificate cert = makeSelfSignedCertificate();
    // The cases rest on this second certificate having a key of its own.
    const TestCertificate other = makeSelfSignedCertificate();
    const QString pin = colonSha256(cert.subjectPublicKeyInfoDer);
    const QString otherPin = colonSha256(other.subjectPublicKeyInfoDer);
    // The comparison is exact text, so a pin must be given in the upper-case form of the
    // fingerprint. What is hashed is the public key, so the hash of the whole certificate does not
    // match, and a new certificate with the same key would.
    const struct {
        const char *name;
        QStringList pins;
        bool matches;
    } cases[] = {
        {"built-in pin", {pin}, true},
        {"extra pin", {otherPin, pin}, true},
        {"other key", {otherPin}, false},
        {"lower-case form", {pin.toLower()}, false},
        {"whole certificate hashed", {colonSha256(cert.der)}, false},
    };
    for (const auto &c : cases) {
        setServicePins(c.pins);
        EXPECT_EQ(QuarvexHttpTestAccess::certMatchesPin(cert.certificate), c.matches) << c.name;
    }
}

TEST_F(QuarvexHttpTest, LoginClientTakesTheBaseAddressAndItsTimeOuts) {
    const HttpClient login = QuarvexHttp::buildClient(QStringLiteral("https://api.quarvex.com.br:5050"));
    EXPECT_EQ(login.options().baseUrl, QStringLiteral("https://api.quarvex.com.br:5050"));
    EXPECT_EQ(login.options().connectTimeout, 30s);
    EXPECT_EQ(login.options().receiveTimeout, 60s);
    // The pair gives the time to connect first and the time to receive second; without it they are
    // 30 and 60 seconds.
    const HttpClient quick = QuarvexHttp::buildClient(QStringLiteral("https://x.quarvex.com.br"), {5s, 7s});
    EXPECT_EQ(quick.options().connectTimeout, 5s);
    EXPECT_EQ(quick.options().receiveTimeout, 7s);
}

TEST_F(QuarvexHttpTest, FailuresLeaveTheFactoryClientWithAUserText) {
    FakeService service;
    ASSERT_NE(service.start(), 0);
    service.on(QStringLiteral("GET"), QStringLiteral("/api/caixa"),
               FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("caixa_fechado")}}, 409));
    HttpClient client = QuarvexHttp::buildClient(service.baseUrl(), {2s, 2s});

    // The full URL leads away from the fake service to a loopback port where nothing is expected
    // to listen, so the connection itself fails.
    const ApiFailure refused = expectFailure(client, getRequest(QStringLiteral("http://127.0.0.1:9/x")));
    EXPECT_EQ(refused.kind, ApiFailureKind::connectionError);
    EXPECT_EQ(refused.message, kOfflineText);

    const ApiFailure closed = expectFailure(client, getRequest(QStringLiteral("/api/caixa")));
    EXPECT_EQ(closed.kind, ApiFailureKind::badResponse);
    EXPECT_EQ(closed.statusCode(), 409);
    // The failure keeps the request it belongs to, with the path as it was given.
    EXPECT_EQ(closed.request.path, QStringLiteral("/api/caixa"));
    // The reply holds just a code; what leaves the client is a sentence for the user.
    EXPECT_EQ(closed.message, QStringLiteral("Abra o caixa antes de continuar."));
}

namespace {

// A TLS fake service on 127.0.0.1 whose self-signed certificate names both
// "localhost" and 127.0.0.1. With the domain set to "localhost", the host
// "localhost" needs the pin and "127.0.0.1" does not.
class QuarvexHttpTlsTest : public QuarvexHttpTest {
protected:
    // The certificates are made once for all tests of this fixture, which only read them. The
    // second has a key of another type, so its pin never fits the first.
    static void SetUpTestSuite() {
        s_cert = new TestCertificate(makeSelfSignedCertificate());
        s_other = new TestCertificate(makeSelfSignedCertificate({.keyType = TestKeyType::EcP256}));
    }
    static void TearDownTestSuite() {
        delete s_cert;
        delete s_other;
    }

    void SetUp() override {
        // Tests that need another pin or certificate change it after this point; the domain stays
        // localhost for them all.
        setServiceDomainOverride(QStringLiteral("localhost"));
        serve(*s_cert);
    }

    // Starts a service with the given certificate in place of the one before. The port changes
    // with it, so an address or client must be made after this call. A failed ASSERT here leaves
    // serve() but not the test that called it.
    void serve(const TestCertificate &cert) {
        service = std::make_unique<FakeService>();
        port = service->startTls(cert.certificate, cert.key);
        ASSERT_NE(port, 0);
        service->on(QStringLiteral("GET"), QStringLiteral("/ping"), FakeReply::json(QJsonObject{{QStringLiteral("ok"), true}}));
    }

    // Reads the port at the time of the call, so the result fits the service running then.
    QString url(const char *host, const char *path = "") const {
        return QStringLiteral("https://%1:%2%3").arg(QLatin1String(host)).arg(port).arg(QLatin1String(path));
    }
    HttpClient client(const char *host) const { return QuarvexHttp::buildClient(url(host), {3s, 3s}); }

    static QString pinOf(const TestCertificate &c) { return colonSha256(c.subjectPublicKeyInfoDer); }

    // Owned by the suite: created in SetUpTestSuite() and deleted in TearDownTestSuite(), outside
    // the life of any single fixture.
    static TestCertificate *s_cert;
    static TestCertificate *s_other;
    std::unique_ptr<FakeService> service;
    quint16 port = 0;
};

TestCertificate *QuarvexHttpTlsTest::s_cert = nullptr;
TestCertificate *QuarvexHttpTlsTest::s_other = nullptr;

}  // namespace

TEST_F(QuarvexHttpTlsTest, ServiceHostAcceptsAnUntrustedCertificateOnlyWhenItsKeyIsPinned) {
    setServicePins({pinOf(*s_cert)});
    // Nothing has made this self-signed certificate trusted, so it is the pin that lets the
    // request through.
    const HttpResponse ok = runTask(client("localhost").get(QStringLiteral("/ping")));
    EXPECT_EQ(ok.statusCode, 200);
    EXPECT_EQ(service->count(QStringLiteral("GET"), QStringLiteral("/ping")), 1);

    // Pinned as the extra pin, and with the base address in upper case.
    setServicePins({pinOf(*s_other), pinOf(*s_cert)});
    EXPECT_EQ(runTask(client("LOCALHOST").get(QStringLiteral("/ping"))).statusCode, 200);

    // The server still shows the first certificate, whose key is now missing from the list.
    setServicePins({pinOf(*s_other)});
    const ApiFailure refused = expectFailure(client("localhost"), getRequest(QStringLiteral("/ping")));
    EXPECT_EQ(refused.kind, ApiFailureKind::badCertificate);
    EXPECT_EQ(refused.message, kSecureText);
    // Still the two requests from above: the refused one never arrived.
    EXPECT_EQ(service->count(QStringLiteral("GET"), QStringLiteral("/ping")), 2);
}

TEST_F(QuarvexHttpTlsTest, VersionOneCertificateIsPinnedByItsKey) {
    // A version 1 certificate has no extensions and so no list of alternative names; the match of
    // its key has to be enough.
    const TestCertificate v1 = makeSelfSignedCertificate({.version = 1, .keyType = TestKeyType::EcP256});
    serve(v1);
    setServicePins({pinOf(v1)});
    EXPECT_EQ(runTask(client("localhost").get(QStringLiteral("/ping"))).statusCode, 200);

    // The pin of the certificate the fixture started with no longer fits what is being served.
    setServicePins({pinOf(*s_cert)});
    EXPECT_EQ(expectFailure(client("localhost"), getRequest(QStringLiteral("/ping"))).kind,
              ApiFailureKind::badCertificate);
}

TEST_F(QuarvexHttpTlsTest, OtherHostsNeedACertificateThePlatformTrusts) {
    // A matching pin does not help a host outside the service domain.
    setServicePins({pinOf(*s_cert)});
    const ApiFailure direct = expectFailure(client("127.0.0.1"), getRequest(QStringLiteral("/ping")));
    EXPECT_EQ(direct.kind, ApiFailureKind::badCertificate);
    EXPECT_EQ(direct.message, kSecureText);
    // Nor through a client that has the pinning checks installed.
    const ApiFailure viaPinned = expectFailure(client("localhost"), getRequest(url("127.0.0.1", "/ping")));
    EXPECT_EQ(viaPinned.kind, ApiFailureKind::badCertificate);
    EXPECT_EQ(service->count(QStringLiteral("GET"), QStringLiteral("/ping")), 0);

    // Trusted from here to the end of the test, while the pins name another key: off the service
    // domain trust alone decides.
    TrustedCertificateScope trusted(s_cert->certificate);
    setServicePins({pinOf(*s_other)});
    EXPECT_EQ(runTask(client("127.0.0.1").get(QStringLiteral("/ping"))).statusCode, 200);
    EXPECT_EQ(runTask(client("localhost").fetch(getRequest(url("127.0.0.1", "/ping")))).statusCode, 200);
}

TEST_F(QuarvexHttpTlsTest, TrustedCertificateIsStillRefusedForTheServiceHostWithoutThePin) {
    // Trust is given first, so the refusal below can come only from the missing pin.
    TrustedCertificateScope trusted(s_cert->certificate);
    setServicePins({pinOf(*s_other)});
    const ApiFailure refused = expectFailure(client("localhost"), getRequest(QStringLiteral("/ping")));
    EXPECT_EQ(refused.kind, ApiFailureKind::badCertificate);
    EXPECT_EQ(refused.message, kSecureText);
    // Refused during the handshake: not one byte of the request reached the server.
    EXPECT_TRUE(service->requests().isEmpty());

    // With trust unchanged, the right pin alone turns the refusal into a success.
    setServicePins({pinOf(*s_cert)});
    EXPECT_EQ(runTask(client("localhost").get(QStringLiteral("/ping"))).statusCode, 200);
}

// The pin belongs to the transport: any client, built by any recipe or none,
// checks it for every request whose own host lies on the service domain.
TEST_F(QuarvexHttpTlsTest, EveryClientPinsByTheHostOfEachRequest) {
    TrustedCertificateScope trusted(s_cert->certificate);
    setServicePins({pinOf(*s_other)});
    // Built from bare options and not by QuarvexHttp::buildClient(), so no pinning set up there
    // can take part.
    HttpClientOptions options;
    options.baseUrl = url("127.0.0.1");
    options.connectTimeout = 3s;
    options.receiveTimeout = 3s;
    HttpClient plain(options);

    // The base address is off the domain and trusted: it is reached.
    EXPECT_EQ(runTask(plain.get(QStringLiteral("/ping"))).statusCode, 200);
    // A request of the same client to a service host is refused unsent.
    const ApiFailure refused = expectFailure(plain, getRequest(url("localhost", "/ping")));
    EXPECT_EQ(refused.kind, ApiFailureKind::badCertificate);
    // The same host written with capitals is the same host.
    EXPECT_EQ(expectFailure(plain, getRequest(url("LocalHost", "/ping"))).kind, ApiFailureKind::badCertificate);
    // One ping in all: both requests to the service host were stopped before they were sent.
    EXPECT_EQ(service->count(QStringLiteral("GET"), QStringLiteral("/ping")), 1);

    // The same client succeeds once the pin fits, so the pins are looked up anew and not fixed
    // when the client is made.
    setServicePins({pinOf(*s_cert)});
    EXPECT_EQ(runTask(plain.fetch(getRequest(url("localhost", "/ping")))).statusCode, 200);
}

TEST_F(QuarvexHttpTlsTest, ServiceHostIsNeverReachedOverPlainHttp) {
    // The pin of the TLS service is in place, so the plain scheme is what the refusal is about.
    setServicePins({pinOf(*s_cert)});
    FakeService plainService;
    ASSERT_NE(plainService.start(), 0);
    const QString address = QStringLiteral("http://localhost:%1/ping").arg(plainService.port());
    const ApiFailure refused = expectFailure(client("localhost"), getRequest(address));
    // No certificate is involved over plain HTTP, yet the kind is the same as for a wrong pin, so
    // callers can treat both alike.
    EXPECT_EQ(refused.kind, ApiFailureKind::badCertificate);
    EXPECT_TRUE(plainService.requests().isEmpty());
}
