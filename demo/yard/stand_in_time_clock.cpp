/*
 * Plays a time clock over TCP for tests. Bytes from a socket gather in its connection's buffer,
 * are cut into frames, and go to the plain or the encrypted handler, which picks a scripted or
 * default reply and passes it to one sender that frames, encrypts and delivers it. A client logs
 * in with a packet encrypted to the clock's RSA key; the session key inside then serves the AES
 * commands of that connection. The RSA key is shared by the whole process, while scripts, buffers
 * and session keys belong to one connection.
 */
#include "stand_in_time_clock.h"

#include "core/crypto/crypto.h"

#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <mutex>

namespace qv::test {

using namespace Qt::StringLiterals;

namespace {

// A non-empty error means the key cannot be used, and listen then fails with that text. Modulus
// and exponent are raw bytes, most significant first.
struct StandInClockKey {
    QByteArray pem;
    QByteArray modulus;
    QByteArray exponent;
    QString error;
};

// One key for the process, kept in memory: each test case has a temporary
// folder of its own, so the file the openssl tool reads is written anew
// where the case can see it (privateKeyPath).
const StandInClockKey &standInClockKey() {
    static StandInClockKey key;
    static std::once_flag once;
    // Generation runs once even if several threads ask together. A failure is kept as well: later
    // calls return the same error without trying again.
    std::call_once(once, [] {
        QString why;
        const std::optional<QByteArray> pem = runOpensslTool({u"genrsa"_s, u"1024"_s}, {}, &why);
        if (!pem) {
            key.error = u"openssl genrsa: "_s + why;
            return;
        }
        key.pem = *pem;
        const std::optional<QByteArray> mod = runOpensslTool({u"rsa"_s, u"-noout"_s, u"-modulus"_s}, key.pem, &why);
        const std::optional<QByteArray> text = runOpensslTool({u"rsa"_s, u"-noout"_s, u"-text"_s}, key.pem, &why);
        if (!mod || !text) {
            key.error = u"openssl rsa: "_s + why;
            return;
        }
        const QByteArray hex = mod->trimmed();
        // The tool prints "Modulus=" followed by hex digits, so only what follows the equals sign
        // is decoded.
        key.modulus = QByteArray::fromHex(hex.mid(hex.indexOf('=') + 1));
        static const QRegularExpression kExponent(u"publicExponent: *(\\d+)"_s);
        const QRegularExpressionMatch m = kExponent.match(QString::fromLatin1(*text));
        quint64 e = m.hasMatch() ? m.captured(1).toULongLong() : 0;
        // Peels off the lowest byte and puts it in front, giving big-endian bytes without leading
        // zeros: 65537 becomes 01 00 01.
        while (e > 0) {
            key.exponent.prepend(static_cast<char>(e & 0xFF));
            e >>= 8;
        }
        if (key.modulus.isEmpty() || key.exponent.isEmpty()) {
            key.error = u"openssl rsa: unreadable key"_s;
        }
    });
    return key;
}

// Frame layout: 0x02, two length bytes with the low one first, the payload, a checksum, 0x03. A
// payload of 300 bytes has the length bytes 2C 01. The checksum is the XOR of the length bytes and
// the payload, without the start and end bytes, so a frame is the payload plus 5 bytes.
QByteArray standInFrame(const QByteArray &payload) {
    QByteArray body;
    body.append(static_cast<char>(payload.size() & 0xFF));
    body.append(static_cast<char>((payload.size() >> 8) & 0xFF));
    body.append(payload);
    char sum = 0;
    for (const char b : body) {
        sum = static_cast<char>(sum ^ b);
    }
    return QByteArray(1, '\x02') + body + QByteArray(1, sum) + QByteArray(1, '\x03');
}

// Lets a refusal name the command it answers: "01+RC+00" gives "RC". Text without a plus sign
// gives "XX".
QString standInSecondField(const QString &command) {
    const QStringList fields = command.split(u'+');
    return fields.size() > 1 ? fields[1] : u"XX"_s;
}

}  // namespace

// Blocks the calling thread, up to 10 seconds for the start and 30 for the end. Any failure,
// including a non-zero exit code, returns nullopt; error may be null and is written only on
// failure, so one string can serve several calls in a row.
std::optional<QByteArray> runOpensslTool(const QStringList &arguments, const QByteArray &input, QString *error) {
    QProcess process;
    process.start(u"openssl"_s, arguments);
    if (!process.waitForStarted(10000)) {
        if (error) {
            *error = u"openssl did not start: "_s + process.errorString();
        }
        return std::nullopt;
    }
    if (!input.isEmpty()) {
        process.write(input);
    }
    // Ends the tool's standard input; a command reading its key or data from there would otherwise
    // wait for more until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error) {
            *error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        }
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// The socket pointer turns null once Qt deletes the socket, while this record stays in
// m_connections. Code that may run after a disconnect must test it first.
struct StandInTimeClock::Connection {
    QPointer<QTcpSocket> socket;
    int index = 0;
    Script script;
    QByteArray buffer;
    // Empty until a login is accepted; without it no command can be decrypted and no reply
    // encrypted.
    std::optional<QByteArray> key;
    bool loggedIn = false;
};

StandInTimeClock::StandInTimeClock() = default;

StandInTimeClock::~StandInTimeClock() {
    for (const auto &conn : m_connections) {
        if (conn->socket) {
            // Signals are cut before the abort, so that closing the socket cannot call back into
            // an object that is being destroyed.
            conn->socket->disconnect();
            conn->socket->abort();
        }
    }
}

bool StandInTimeClock::listen(const QHostAddress &address, quint16 port) {
    // The key is made before the port opens, so a missing openssl shows up as a failed listen and
    // no client waits while a key is generated.
    const StandInClockKey &key = standInClockKey();
    if (!key.error.isEmpty()) {
        m_error = key.error;
        return false;
    }
    m_server = std::make_unique<QTcpServer>();
    if (!m_server->listen(address, port)) {
        m_error = m_server->errorString();
        return false;
    }
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] { accept(); });
    return true;
}

QString StandInTimeClock::errorString() const { return m_error; }
QString StandInTimeClock::host() const { return m_server ? m_server->serverAddress().toString() : QString(); }
// When listening on port 0 the system picks a free port, and this returns the one chosen.
quint16 StandInTimeClock::port() const { return m_server ? m_server->serverPort() : 0; }

void StandInTimeClock::setSerial(std::optional<QString> serial) { m_serial = std::move(serial); }
void StandInTimeClock::setCredentials(QString user, QString password) {
    m_credentials = std::make_pair(std::move(user), std::move(password));
}
void StandInTimeClock::setPunches(QStringList blocks) { m_punches = std::move(blocks); }
void StandInTimeClock::setScript(Script script) { m_script = std::move(script); }
void StandInTimeClock::queueScript(Script script) { m_queued.append(std::move(script)); }

QStringList StandInTimeClock::receivedTexts() const {
    QStringList out;
    for (const Received &r : m_received) {
        out.append(r.text);
    }
    return out;
}

QList<int> StandInTimeClock::requestedCounts() const {
    // The pattern takes the number from a punch request: "01+RR+00+N]50]1" yields 50. Only frames
    // received as encrypted count.
    static const QRegularExpression kList(u"^01\\+RR\\+00\\+N\\](\\d+)\\]1$"_s);
    QList<int> out;
    for (const Received &r : m_received) {
        if (const QRegularExpressionMatch m = kList.match(r.text); r.encrypted && m.hasMatch()) {
            out.append(m.captured(1).toInt());
        }
    }
    return out;
}

QString StandInTimeClock::privateKeyPath() {
    const QString path = QDir::temp().filePath(u"stand_in_clock_key.pem"_s);
    // An existing file is reused as it is; it is written only when the current temporary folder
    // has none.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(standInClockKey().pem);
        }
    }
    return path;
}
QByteArray StandInTimeClock::modulus() { return standInClockKey().modulus; }
QByteArray StandInTimeClock::publicExponent() { return standInClockKey().exponent; }

void StandInTimeClock::accept() {
    // One signal can stand for several waiting clients, so the queue is drained.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto conn = std::make_unique<Connection>();
        conn->socket = socket;
        conn->index = ++m_connectionCount;
        // Queued scripts go one to each connection in order of arrival, then the standing script
        // applies. The connection keeps its own copy, so a later setScript does not affect clients
        // already connected.
        conn->script = m_queued.isEmpty() ? m_script : m_queued.takeFirst();
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The raw pointer stays valid because the record is on the heap and m_connections only
        // takes over its ownership; growing the container does not move it.
        Connection *raw = conn.get();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, raw] { onData(*raw); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_connections.push_back(std::move(conn));
    }
}

void StandInTimeClock::onData(Connection &conn) {
    if (!conn.socket) {
        return;
    }
    // TCP keeps no message borders: one read may bring half a frame or several. The loop handles
    // every complete frame and leaves the remainder for the next read.
    conn.buffer.append(conn.socket->readAll());
    // Frames by their declared length; anything before a start byte is dropped.
    while (true) {
        const qsizetype start = conn.buffer.indexOf('\x02');
        if (start < 0) {
            conn.buffer.clear();
            return;
        }
        conn.buffer.remove(0, start);
        // Five bytes is the smallest frame, one with an empty payload; with fewer, the length
        // cannot be relied on to be there yet.
        if (conn.buffer.size() < 5) {
            return;
        }
        // The casts keep bytes from 0x80 up positive: a length byte of C8 must count as 200, not
        // -56.
        const int length = static_cast<quint8>(conn.buffer[1]) + 256 * static_cast<quint8>(conn.buffer[2]);
        if (conn.buffer.size() < length + 5) {
            return;
        }
        const QByteArray payload = conn.buffer.mid(3, length);
        conn.buffer.remove(0, length + 5);
        handle(conn, payload);
    }
}

void StandInTimeClock::handle(Connection &conn, const QByteArray &payload) {
    if (payload.startsWith("00+")) {
        const QString text = QString::fromLatin1(payload.mid(3));
        // Recorded before the silence test, so a test can see what reached a clock that does not
        // answer. The text drops the "00+" mark, while payload keeps it.
        m_received.append(Received{.connection = conn.index, .text = text, .encrypted = false, .payload = payload});
        if (!conn.script.silent && !(conn.loggedIn && conn.script.silentAfterLogin)) {
            handlePlain(conn, text);
        }
        return;
    }
    handleEncrypted(conn, payload);
}

void StandInTimeClock::handlePlain(Connection &conn, const QString &text) {
    const Delivery delivery = conn.script.delivery;
    if (text == u"RB+00"_s) {
        const Reply fallback = Reply::of(m_serial ? u"01+RB+000+]"_s + *m_serial + u']' : u"01+RB+000"_s);
        send(conn, conn.script.status.value_or(fallback), false, delivery);
        return;
    }
    if (text == u"RA+00"_s) {
        const Reply fallback = Reply::of(u"01+RA+000+"_s + QString::fromLatin1(modulus().toBase64()) + u']' +
                                         QString::fromLatin1(publicExponent().toBase64()));
        send(conn, conn.script.publicKey.value_or(fallback), false, delivery);
        return;
    }
    // The login packet is base64 after the six characters of "EA+00+". Decrypted, it splits at "]"
    // into "0", user, password and the session key, itself in base64. Without setCredentials any
    // user and password pass. A scripted login replaces only the answer: the key is still taken
    // when the packet itself is acceptable.
    if (text.startsWith(u"EA+00+"_s)) {
        const QByteArray cipher = QByteArray::fromBase64(text.mid(6).toLatin1());
        m_lastLoginCipher = cipher;
        const std::optional<QByteArray> plain =
            runOpensslTool({u"pkeyutl"_s, u"-decrypt"_s, u"-inkey"_s, privateKeyPath(), u"-pkeyopt"_s,
                            u"rsa_padding_mode:pkcs1"_s},
                           cipher);
        m_lastLoginPacket = plain ? QString::fromLatin1(*plain) : QString();
        const QStringList parts = m_lastLoginPacket.split(u']');
        bool accepted = plain.has_value() && parts.size() >= 4 && parts[0] == u"0"_s;
        if (accepted && m_credentials) {
            accepted = parts[1] == m_credentials->first && parts[2] == m_credentials->second;
        }
        if (accepted) {
            m_lastSessionKey = QByteArray::fromBase64(parts[3].toLatin1());
            conn.key = m_lastSessionKey;
        }
        const Reply fallback = Reply::of(accepted ? u"01+EA+000"_s : u"01+EA+010"_s);
        send(conn, conn.script.login.value_or(fallback), false, delivery);
        conn.loggedIn = true;
        return;
    }
    send(conn, Reply::of(u"01+"_s + standInSecondField(text) + u"+009"_s), false, delivery);
}

void StandInTimeClock::handleEncrypted(Connection &conn, const QByteArray &payload) {
    QString text;
    // The payload is a 16-byte initialisation vector followed by whole AES blocks: 48 bytes carry
    // 32 of ciphertext, while 40 are refused.
    const bool decryptable = conn.key && conn.key->size() == 16 && payload.size() >= 16 &&
                             (payload.size() - 16) % 16 == 0;
    if (decryptable) {
        const QByteArray plain = crypto::aes128CbcDecryptNoPadding(*conn.key, payload.left(16), payload.mid(16));
        text = QString::fromLatin1(plain);
        // Removes the "0" characters that fill the last block. Zeros belonging to the command go
        // too, so keys in script.commands must not end in "0".
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
    } else {
        text = QString::fromLatin1(payload);
    }
    m_received.append(Received{.connection = conn.index, .text = text, .encrypted = true, .payload = payload});
    if (conn.script.silent || (conn.loggedIn && conn.script.silentAfterLogin)) {
        return;
    }
    if (!decryptable) {
        // Sent in plain, since the two sides may share no key at this point.
        send(conn, Reply::plainOf(u"01+XX+015"_s), false, conn.script.delivery);
        return;
    }
    const auto scripted = conn.script.commands.constFind(text);
    const Reply reply = scripted != conn.script.commands.cend() ? *scripted : defaultCommandReply(text);
    send(conn, reply, true, conn.script.delivery);
}

// With three punches, "01+RQ+00+R" is answered "01+RQ+000+]3]". A punch request gets the first N
// blocks, or all of them when fewer exist, joined by newlines; with none, the answer ends after
// "000". Other commands get code 009.
StandInTimeClock::Reply StandInTimeClock::defaultCommandReply(const QString &command) const {
    if (command == u"01+RQ+00+R"_s) {
        return Reply::of(u"01+RQ+000+]%1]"_s.arg(m_punches.size()));
    }
    static const QRegularExpression kList(u"^01\\+RR\\+00\\+N\\](\\d+)\\]1$"_s);
    if (const QRegularExpressionMatch m = kList.match(command); m.hasMatch()) {
        const QStringList blocks = m_punches.mid(0, m.captured(1).toInt());
        return Reply::of(blocks.isEmpty() ? u"01+RR+000"_s : u"01+RR+000+"_s + blocks.join(u'\n'));
    }
    return Reply::of(u"01+"_s + standInSecondField(command) + u"+009"_s);
}

void StandInTimeClock::send(Connection &conn, const Reply &reply, bool encrypted, Delivery fallback) {
    if (reply.none || !conn.socket) {
        return;
    }
    // A reply marked plain stays readable even on a logged-in connection.
    const bool encrypt = encrypted && !reply.plain && conn.key;
    const auto payloadOf = [&](const QString &text) {
        QByteArray bytes = text.toLatin1();
        if (!encrypt) {
            return bytes;
        }
        // AES works on whole blocks, so text is filled with "0" characters: 13 bytes gain 3, while
        // an exact multiple of 16 gains none.
        if (bytes.size() % 16 != 0) {
            bytes.append(QByteArray(16 - bytes.size() % 16, '0'));
        }
        const QByteArray iv = crypto::randomBytes(16);
        return iv + crypto::aes128CbcEncryptNoPadding(*conn.key, iv, bytes);
    };
    QByteArray out = standInFrame(payloadOf(reply.text));
    if (reply.second) {
        // Both frames go out as one run of bytes, so the delivery below treats them together: a
        // cut falls in the middle of the pair, and a broken end byte hits the second frame.
        out += standInFrame(payloadOf(*reply.second));
    }
    // A reply's own delivery wins unless it is Whole, which also means unset; a reply therefore
    // cannot ask for Whole when the script chose otherwise.
    const Delivery delivery = reply.delivery != Delivery::Whole ? reply.delivery : fallback;
    switch (delivery) {
    case Delivery::Whole:
        conn.socket->write(out);
        break;
    case Delivery::AfterNoise:
        // Noise without a start byte, then 0x02 declaring one byte whose
        // frame does not end in 0x03.
        conn.socket->write(QByteArray("\xFF\x10" "AB", 4) + QByteArray("\x02\x01\x00\x7F\x7F\x7F", 6) + out);
        break;
    case Delivery::CutMidway:
        // A reply of 9 characters in plain makes a 14-byte frame, of which 7 are sent before the
        // connection closes.
        conn.socket->write(out.left(out.size() / 2));
        conn.socket->flush();
        conn.socket->disconnectFromHost();
        return;
    case Delivery::Broken:
        out[out.size() - 1] = '\x7F';
        conn.socket->write(out);
        break;
    case Delivery::ByteByByte: {
        // The timer belongs to the socket and goes away with it. It sends one byte every 2
        // milliseconds from the event loop, so this function returns before the reply is out; the
        // shared buffer keeps the remaining bytes alive until then.
        auto *timer = new QTimer(conn.socket);
        auto rest = std::make_shared<QByteArray>(out);
        QPointer<QTcpSocket> socket = conn.socket;
        QObject::connect(timer, &QTimer::timeout, conn.socket, [timer, rest, socket] {
            if (rest->isEmpty() || !socket) {
                timer->deleteLater();
                return;
            }
            socket->write(rest->left(1));
            socket->flush();
            rest->remove(0, 1);
        });
        timer->start(2);
        break;
    }
    }
    conn.socket->flush();
}

}  // namespace qv::test
