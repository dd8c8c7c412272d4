#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace qv::test {

// A pseudo-terminal pair standing in for a scale on a serial port: the
// program opens the port by the path of a link in a temporary folder (so a
// later pair can take the same path) and the test writes and reads the
// scale's side.
class BalancaPtyScale {
public:
    explicit BalancaPtyScale(const QString &linkPath) : m_link(linkPath) { abrir(); }
    ~BalancaPtyScale() { fecharPar(); }
    BalancaPtyScale(const BalancaPtyScale &) = delete;
    BalancaPtyScale &operator=(const BalancaPtyScale &) = delete;

    bool ok() const { return m_master >= 0; }
    QString link() const { return m_link; }
    QString device() const { return m_device; }

    void escrever(const QByteArray &bytes) const {
        if (m_master >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(m_master, bytes.constData(), static_cast<size_t>(bytes.size()));
        }
    }

    // What the program wrote to the port, waiting up to the time-out for a
    // first byte and then taking whatever follows at once.
    QByteArray ler(int timeoutMs) const {
        QByteArray received;
        pollfd pfd{m_master, POLLIN, 0};
        int wait = timeoutMs;
        while (::poll(&pfd, 1, wait) > 0 && (pfd.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            received.append(buffer, static_cast<qsizetype>(n));
            wait = 50;
        }
        return received;
    }

    // The scale goes away: its side closes and the device disappears.
    void fecharPar() {
        if (m_slave >= 0) {
            ::close(m_slave);
            m_slave = -1;
        }
        if (m_master >= 0) {
            ::close(m_master);
            m_master = -1;
        }
    }

    // A new pair behind the same link, as a scale that comes back.
    void abrir() {
        fecharPar();
        char name[128] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
            m_master = m_slave = -1;
            return;
        }
        termios tio{};
        ::tcgetattr(m_slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_device = QString::fromLocal8Bit(name);
        QFile::remove(m_link);
        QFile::link(m_device, m_link);
    }

private:
    QString m_link;
    QString m_device;
    int m_master = -1;
    int m_slave = -1;
};

}  // namespace qv::test
