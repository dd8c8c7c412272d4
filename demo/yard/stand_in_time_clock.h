#pragma once

// A Henry/Evo time clock's TCP side (framed protocol, port 3000 by default)
// on a loopback address of the test's choosing. It speaks the plain status
// and login frames and the AES-encrypted commands, with an RSA key made by
// `openssl genrsa` (one per test process), and logs what it received,
// decrypted, for assertions.
//
//   StandInTimeClock clock;
//   ASSERT_TRUE(clock.listen(QHostAddress(ownLoopbackIp(7))));   // port 3000
//   clock.setSerial(u"00014003750012345"_s);   // "RB+00" → "01+RB+000+]<serial>]"
//   clock.setPunches({u"1]123]10/05/2024 08:01:00]1"_s, ...});
//   ... run the code under test against ownLoopbackIp(7):3000 ...
//   EXPECT_EQ(clock.receivedTexts(), (QStringList{u"RA+00"_s, ...}));
//
// What it answers by default (every connection alike):
// - "RB+00": "01+RB+000+]<serial>]", or "01+RB+000" when no serial is set;
// - "RA+00": "01+RA+000+<modulus>]<exponent>" (each in Base64);
// - "EA+00+<Base64 RSA>": "01+EA+000"; with setCredentials(), "01+EA+010"
//   when the packet's user or password differs;
// - encrypted "01+RQ+00+R": "01+RQ+000+]<number of punches>]";
// - encrypted "01+RR+00+N]<k>]1": "01+RR+000+" and the first k punch blocks,
//   one per line (none: "01+RR+000");
// - anything else: "01+<command's second field>+009".
// Encrypted commands are answered encrypted with the login's session key.
//
// A Script changes that for every connection (setScript) or for the next
// connections one by one (queueScript: each new connection takes the first
// queued script, later ones the default): a reply per command, silence, and
// how the reply's bytes go out (whole, a byte at a time, after noise and a
// false start, or with a second frame in the same write).
//
// The stand-in is the outside device: it runs on real timers, never on the
// program's Clock, so a test may install a FakeClock for the code under test.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace qv::test {

class StandInTimeClock {
public:
    enum class Delivery {
        Whole,       // the frame in one write
        ByteByByte,  // one byte per write, a few milliseconds apart
        AfterNoise,  // bytes without a start byte, a false start (0x02 and a
                     // length whose frame does not end in 0x03), then the frame
        CutMidway,   // the first half of the frame, then the connection closed
        Broken,      // the frame with its end byte replaced, then nothing
    };

    struct Reply {
        QString text;
        // For an encrypted command: send the text as a plain payload (a
        // clock that refuses the session answers "01+RQ+015" so).
        bool plain = false;
        Delivery delivery = Delivery::Whole;
        // A second reply written with the first in one write.
        std::optional<QString> second;
        // Say nothing at all.
        bool none = false;

        static Reply of(QString text, Delivery delivery = Delivery::Whole) {
            return Reply{.text = std::move(text), .delivery = delivery};
        }
        static Reply plainOf(QString text) { return Reply{.text = std::move(text), .plain = true}; }
        static Reply noAnswer() { return Reply{.none = true}; }
    };

    struct Script {
        // Accept, read and log everything, answer nothing.
        bool silent = false;
        // Answer the login, then nothing more.
        bool silentAfterLogin = false;
        std::optional<Reply> status;     // "RB+00"
        std::optional<Reply> publicKey;  // "RA+00"
        std::optional<Reply> login;      // "EA+00+..."
        // Encrypted commands by their text (the '0' padding removed).
        QMap<QString, Reply> commands;
        // How default replies go out.
        Delivery delivery = Delivery::Whole;
    };

    struct Received {
        int connection = 0;   // 1 for the first connection accepted
        QString text;         // plain: the text after "00+"; encrypted: decrypted, padding removed
        bool encrypted = false;
        QByteArray payload;   // the frame's payload as it came (encrypted: vector + cipher text)
    };

    StandInTimeClock();
    ~StandInTimeClock();
    StandInTimeClock(const StandInTimeClock &) = delete;
    StandInTimeClock &operator=(const StandInTimeClock &) = delete;

    // False when the address and port cannot be bound, or no key could be
    // made (openssl missing).
    bool listen(const QHostAddress &address, quint16 port = 3000);
    QString errorString() const;
    QString host() const;
    quint16 port() const;

    void setSerial(std::optional<QString> serial);
    // The login the clock accepts (default: any).
    void setCredentials(QString user, QString password);
    // Punch blocks as the clock lists them: "nsr]registration]dd/MM/yyyy HH:mm:ss]mode".
    void setPunches(QStringList blocks);
    void setScript(Script script);
    void queueScript(Script script);

    int connectionCount() const { return m_connectionCount; }
    const QList<Received> &received() const { return m_received; }
    QStringList receivedTexts() const;
    // The record counts asked by "01+RR+00+N]<k>]1" commands, in order.
    QList<int> requestedCounts() const;
    // The last login: its RSA cipher text (Base64-decoded), the packet it
    // decrypts to, and the session key it handed over.
    QByteArray lastLoginCipher() const { return m_lastLoginCipher; }
    QString lastLoginPacket() const { return m_lastLoginPacket; }
    QByteArray sessionKey() const { return m_lastSessionKey; }

    // The PEM file of the clock's private key, and the public key's parts
    // (unsigned big-endian).
    static QString privateKeyPath();
    static QByteArray modulus();
    static QByteArray publicExponent();

private:
    struct Connection;
    void accept();
    void onData(Connection &conn);
    void handle(Connection &conn, const QByteArray &payload);
    void handlePlain(Connection &conn, const QString &text);
    void handleEncrypted(Connection &conn, const QByteArray &payload);
    Reply defaultCommandReply(const QString &command) const;
    void send(Connection &conn, const Reply &reply, bool encrypted, Delivery fallback);

    std::unique_ptr<QTcpServer> m_server;
    QString m_error;
    std::optional<QString> m_serial;
    std::optional<std::pair<QString, QString>> m_credentials;
    QStringList m_punches;
    Script m_script;
    QList<Script> m_queued;
    int m_connectionCount = 0;
    QList<Received> m_received;
    QByteArray m_lastLoginCipher;
    QString m_lastLoginPacket;
    QByteArray m_lastSessionKey;
    std::vector<std::unique_ptr<Connection>> m_connections;
};

// Runs the openssl command-line tool with the input on its standard input;
// its standard output, or none when it could not run or failed (the reason
// in *error).
std::optional<QByteArray> runOpensslTool(const QStringList &arguments, const QByteArray &input = {},
                                         QString *error = nullptr);

}  // namespace qv::test
