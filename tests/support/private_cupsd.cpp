/*
 * Runs a private CUPS server as a child process and catches what its queues print.
 * PrivateCupsd::start writes the configuration into the temporary folder, launches cupsd and waits
 * until its port answers; only then can addRawQueue point a queue at a loopback port.
 * RawQueueListener is the other end of that port and gathers the bytes through socket signals, so
 * they arrive only while events are processed, as in waitForBytes.
 */
#include "private_cupsd.h"

#include "async_helpers.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <chrono>

namespace qv::test {

using namespace Qt::StringLiterals;

namespace {

// PATH comes first, then the system folders, since cupsd and lpadmin usually live in an sbin
// folder that an ordinary user's PATH may leave out.
QString findProgram(const QString &name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        path = QStandardPaths::findExecutable(name, {u"/usr/sbin"_s, u"/sbin"_s, u"/usr/bin"_s});
    }
    return path;
}

// Listening on port 0 lets the system pick a free port. The probe closes on return, which leaves
// the port for cupsd to bind; 0 as the result means that none could be opened.
quint16 freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    return probe.serverPort();
}

bool writeText(const QString &path, const QString &text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

bool portAnswers(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const bool ok = socket.waitForConnected(scaledMs(200));
    socket.abort();
    return ok;
}

}  // namespace

// The backends run as lp: every folder above the spool must let them pass,
// which the test's own temporary folders (0700) do not.
PrivateCupsd::PrivateCupsd() : m_dir(u"/tmp/qv-cupsd-XXXXXX"_s) {}

// The server is stopped here, before the members are destroyed, so it no longer uses the temporary
// folder when m_dir removes it. It gets 5 seconds to end by itself before it is killed.
PrivateCupsd::~PrivateCupsd() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

// The checks for programs, backend, folder and port come before anything is launched, each leaving
// its own reason, so a test can tell a missing installation from a server that failed.
bool PrivateCupsd::start() {
    const QString cupsd = findProgram(u"cupsd"_s);
    if (cupsd.isEmpty() || findProgram(u"lpadmin"_s).isEmpty()) {
        m_reason = u"cupsd or lpadmin is not installed"_s;
        return false;
    }
    if (!QFile::exists(u"/usr/lib/cups/backend/socket"_s)) {
        m_reason = u"the CUPS socket backend is not installed"_s;
        return false;
    }
    if (!m_dir.isValid()) {
        m_reason = u"no temporary folder"_s;
        return false;
    }
    m_port = freeLoopbackPort();
    if (m_port == 0) {
        m_reason = u"no free loopback port"_s;
        return false;
    }
    const QString root = m_dir.path();
    QDir dir(root);
    // The folders are made before the chmod further down, so that its recursive pass reaches them
    // too.
    for (const char *sub : {"spool", "spool/tmp", "cache", "state", "log", "ppd", "ssl"}) {
        dir.mkpath(QString::fromLatin1(sub));
    }
    // Listens on loopback only and asks for no authentication, so lpadmin can add queues without a
    // password prompt. Browsing is off, so the server does not announce its printers on the
    // network.
    const QString conf = u"Listen 127.0.0.1:%1\n"
                         "LogLevel warn\n"
                         "DefaultAuthType None\n"
                         "WebInterface No\n"
                         "Browsing No\n"
                         "<Location />\nOrder allow,deny\nAllow 127.0.0.1\n</Location>\n"
                         "<Policy default>\n<Limit All>\nAuthType None\nOrder allow,deny\nAllow 127.0.0.1\n"
                         "</Limit>\n</Policy>\n"_s.arg(m_port);
    // Every %1 is replaced by the same root, which keeps the spool, cache, state and logs inside
    // the temporary folder; only the backends and the data files come from the installed CUPS.
    const QString files = u"ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                          "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                          "PageLog %1/log/page_log\nPrintcap %1/printcap\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                          "User lp\nGroup lp\nSystemGroup lpadmin\n"_s.arg(root);
    if (!writeText(dir.filePath(u"cupsd.conf"_s), conf) || !writeText(dir.filePath(u"cups-files.conf"_s), files)) {
        m_reason = u"cannot write the configuration"_s;
        return false;
    }
    // The backends run as lp and write into the spool.
    QProcess::execute(u"chmod"_s, {u"-R"_s, u"a+rwX"_s, root});
    m_process.setProgram(cupsd);
    // With -f cupsd stays in the foreground, so m_process is the server itself. If it detached,
    // the state checks and the terminate in the destructor would act on a process that has already
    // ended.
    m_process.setArguments({u"-f"_s, u"-c"_s, dir.filePath(u"cupsd.conf"_s), u"-s"_s, dir.filePath(u"cups-files.conf"_s)});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    if (!m_process.waitForStarted(scaledMs(5000))) {
        m_reason = u"cupsd did not start"_s;
        return false;
    }
    // The wait also ends when cupsd exits, so a rejected configuration fails at once instead of
    // after 15 seconds. That is why the state is tested again below: a true result alone does not
    // mean the server is up.
    const bool up = waitUntil(
        [this] { return m_process.state() != QProcess::Running || portAnswers(m_port); }, std::chrono::seconds(15));
    if (!up || m_process.state() != QProcess::Running) {
        m_reason = u"cupsd did not come up: "_s + QString::fromUtf8(m_process.readAll()) + errorLog();
        return false;
    }
    return true;
}

// Meaningful only after start() has chosen the port; before that the port part is 0.
QString PrivateCupsd::server() const { return u"127.0.0.1:%1"_s.arg(m_port); }

// Needs a running server. The pauses between the 20 attempts add up to 5 seconds (20 x 250 ms), on
// top of the time lpadmin itself takes. After a refusal reason() holds lpadmin's error text.
bool PrivateCupsd::addRawQueue(const QString &name, quint16 devicePort) {
    // A cupsd that answers on its port may still refuse requests for a moment
    // ("Service Unavailable") while it settles, more so on a loaded machine:
    // that answer is tried again, anything else is the failure.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QProcess lpadmin;
        // The -E must stay after -p: there it enables the queue and lets it accept jobs, while
        // before -p it would ask for an encrypted connection. No model or driver is given, which
        // makes the queue raw.
        lpadmin.start(findProgram(u"lpadmin"_s), {u"-h"_s, server(), u"-p"_s, name, u"-E"_s, u"-v"_s,
                                                 u"socket://127.0.0.1:%1"_s.arg(devicePort)});
        if (!lpadmin.waitForFinished(scaledMs(15000))) {
            lpadmin.kill();
            return false;
        }
        if (lpadmin.exitCode() == 0) {
            return true;
        }
        m_reason = QString::fromUtf8(lpadmin.readAllStandardError());
        if (!m_reason.contains(u"Service Unavailable"_s)) {
            return false;
        }
        QThread::msleep(250);
    }
    return false;
}

// Empty when the log does not exist yet, so it can be appended to a message at any time.
QString PrivateCupsd::errorLog() const {
    QFile file(QDir(m_dir.path()).filePath(u"log/error_log"_s));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

RawQueueListener::RawQueueListener() {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        // One signal may stand for several waiting connections, so all of them are taken.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_open;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { m_received += socket->readAll(); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                // Collects what is still buffered before the socket goes, and before m_open drops,
                // so that waitForBytes does not see a closed connection with bytes missing.
                m_received += socket->readAll();
                --m_open;
                socket->deleteLater();
            });
        }
    });
}

// Both conditions are needed. If 100 bytes are expected and a first connection closes after 60,
// the wait goes on for the next one; if all 100 are in but the connection is open, it waits for
// the close, so surplus bytes show up too. The outcome of the wait is not reported: after a
// timeout the caller gets what has arrived and must compare it.
QByteArray RawQueueListener::waitForBytes(qsizetype size, int timeoutMs) {
    waitUntil([&] { return m_received.size() >= size && m_open == 0; }, std::chrono::milliseconds(timeoutMs));
    return m_received;
}

}  // namespace qv::test
