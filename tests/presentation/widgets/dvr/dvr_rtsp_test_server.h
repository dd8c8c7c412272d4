#pragma once

#include "support/test_environment.h"
#include "support/time_scale.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <optional>

namespace qv::test {

// The GStreamer RTSP stand-in of a DVR (tests/fixtures/dvr/rtsp_test_server.py)
// on a loopback address (one of the program's own block: ownLoopbackIp()), for
// the life of this object.
class DvrRtspTestServer {
public:
    // Empty when GStreamer's RTSP server or python3-gi is not installed.
    static std::optional<QString> indisponivel() {
        if (!QFile::exists(kPython)) {
            return QStringLiteral("no /usr/bin/python3");
        }
        QProcess probe;
        probe.start(kPython, {QStringLiteral("-c"),
                              QStringLiteral("import gi; gi.require_version('GstRtspServer', '1.0'); "
                                             "from gi.repository import GstRtspServer")});
        probe.waitForFinished(scaledMs(15000));
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
            return QStringLiteral("GStreamer's RTSP server (python3-gi) is not installed");
        }
        return std::nullopt;
    }

    // Starts the server and waits until it listens, or until it ends, or for
    // 30 s (scaled): a first start builds GStreamer's plugin registry in the
    // test's empty home, slow on a loaded machine. False when it did not
    // listen, with why in falha().
    bool iniciar(const QString &endereco, int largura, int altura, const QString &usuario, const QString &senha,
                 int porta = 554) {
        const QString script = testSourceDir() + QStringLiteral("/tests/fixtures/dvr/rtsp_test_server.py");
        m_processo.setProcessChannelMode(QProcess::MergedChannels);
        m_processo.start(kPython, {script, endereco, QString::number(porta), QString::number(largura),
                                   QString::number(altura), usuario, senha});
        QDeadlineTimer prazo(scaled(std::chrono::milliseconds(30000)));
        if (!m_processo.waitForStarted(static_cast<int>(prazo.remainingTime()))) {
            m_falha = QStringLiteral("the RTSP stand-in did not start: %1").arg(m_processo.errorString());
            return false;
        }
        QByteArray saida;
        while (!saida.contains("READY\n")) {
            if (m_processo.state() == QProcess::NotRunning || prazo.hasExpired()) {
                m_falha = QStringLiteral("the RTSP stand-in on %1:%2 %3; it wrote: %4")
                              .arg(endereco)
                              .arg(porta)
                              .arg(m_processo.state() == QProcess::NotRunning
                                       ? QStringLiteral("ended with status %1").arg(m_processo.exitCode())
                                       : QStringLiteral("never said READY in %1 ms").arg(scaledMs(30000)),
                                   QString::fromUtf8(saida).trimmed());
                return false;
            }
            m_processo.waitForReadyRead(static_cast<int>(std::max<qint64>(1, prazo.remainingTime())));
            saida += m_processo.readAll();
        }
        return true;
    }

    // Why the last iniciar() failed.
    QString falha() const { return m_falha; }

    ~DvrRtspTestServer() {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
    }

private:
    static inline const QString kPython = QStringLiteral("/usr/bin/python3");
    QProcess m_processo;
    QString m_falha;
};

}  // namespace qv::test
