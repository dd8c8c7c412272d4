#pragma once

#include "support/test_environment.h"
#include "support/time_scale.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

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

    // Starts the server and waits until it listens; false when it did not.
    bool iniciar(const QString &endereco, int largura, int altura, const QString &usuario, const QString &senha,
                 int porta = 554) {
        const QString script = testSourceDir() + QStringLiteral("/tests/fixtures/dvr/rtsp_test_server.py");
        m_processo.setProcessChannelMode(QProcess::SeparateChannels);
        m_processo.start(kPython, {script, endereco, QString::number(porta), QString::number(largura),
                                   QString::number(altura), usuario, senha});
        if (!m_processo.waitForStarted(scaledMs(5000))) {
            return false;
        }
        QByteArray saida;
        while (!saida.contains("READY")) {
            if (!m_processo.waitForReadyRead(scaledMs(10000))) {
                return false;
            }
            saida += m_processo.readAllStandardOutput();
        }
        return true;
    }

    ~DvrRtspTestServer() {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
    }

private:
    static inline const QString kPython = QStringLiteral("/usr/bin/python3");
    QProcess m_processo;
};

}  // namespace qv::test
