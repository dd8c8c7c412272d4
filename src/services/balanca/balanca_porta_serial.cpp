/*
 * Opens, reads and writes one serial port, through libserialport when it loads and takes the path,
 * otherwise through POSIX calls on a descriptor opened here. abrir reserves the name within the
 * process, opens the device and then locks it, and the other methods choose their route by whether
 * porta or fd is set. On POSIX the library's own handle is copied to fd as well, so both kinds of
 * port are read by the same notifier, while a port without a descriptor is polled by a timer.
 * Bytes, errors and the end of the stream leave as signals from lerDisponivel. A failed read stops
 * only the reading; fechar releases the port and its reservation.
 */
#include "services/balanca/balanca_porta_serial.h"

#include "services/balanca/balanca_com_sessao.h"

#include "core/platform/optional_library.h"

#include <QLibrary>
#include <QSocketNotifier>
#include <QTimer>

#include <libserialport.h>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace qv {
namespace {

// The most one read takes. A longer burst is delivered in several dadosRecebidos signals, so a
// receiver must not take one signal for one whole frame.
constexpr qsizetype kBalancaPortaBlocoLeitura = 4096;

// The functions of libserialport used here, under their own names. The
// program does not link it: it is loaded the first time a port is listed or
// opened. Without it a port is still opened through the system's own calls
// (POSIX); on Windows the scale cannot be read.
#define QV_SERIALPORT_FUNCTIONS(X) \
    X(sp_close) \
    X(sp_free_config) \
    X(sp_free_error_message) \
    X(sp_free_port) \
    X(sp_free_port_list) \
    X(sp_get_config) \
    X(sp_get_port_by_name) \
    X(sp_get_port_handle) \
    X(sp_get_port_name) \
    X(sp_last_error_message) \
    X(sp_list_ports) \
    X(sp_new_config) \
    X(sp_nonblocking_read) \
    X(sp_nonblocking_write) \
    X(sp_open) \
    X(sp_set_config) \
    X(sp_set_config_baudrate) \
    X(sp_set_config_bits) \
    X(sp_set_config_parity) \
    X(sp_set_config_stopbits)

// Each member takes its type from the libserialport header, and the one list above drives both the
// members and the lookups, so a function added there is declared and resolved together.
struct SerialPortApi {
#define QV_SERIALPORT_MEMBER(name) decltype(&::name) name = nullptr;
    QV_SERIALPORT_FUNCTIONS(QV_SERIALPORT_MEMBER)
#undef QV_SERIALPORT_MEMBER
};

SerialPortApi g_serialPort;

// The names are resolved into a local table that is published only when the whole chain succeeded.
// The chain stops at the first missing name, so g_serialPort is either entirely null or complete,
// never half filled.
bool resolveSerialPort(QLibrary &library, QString *why) {
    SerialPortApi api;
    using L = OptionalLibrary;
    const bool all = true
#define QV_SERIALPORT_RESOLVE(name) &&L::resolve(library, #name, api.name, why)
        QV_SERIALPORT_FUNCTIONS(QV_SERIALPORT_RESOLVE)
#undef QV_SERIALPORT_RESOLVE
        ;
    if (all) {
        g_serialPort = api;
    }
    return all;
}

// libserialport, or none when the machine lacks it.
const SerialPortApi *serialPortLibrary() {
    // Built on the first call. Until this function has returned a table, the pointers behind sp()
    // are null and must not be called.
    static OptionalLibrary library(
        {{QStringLiteral("serialport"), 0}, {QStringLiteral("serialport")}, {QStringLiteral("libserialport")}},
        resolveSerialPort);
    return library.ensureLoaded() ? &g_serialPort : nullptr;
}

// The library once a port of it exists (only a loaded library makes one).
const SerialPortApi &sp() { return g_serialPort; }

const QString kBalancaPortaSemBiblioteca =
    QStringLiteral("A biblioteca de portas seriais (libserialport) não está instalada neste computador.");

#ifndef Q_OS_WIN
// The termios speed of a baud rate; none for a speed the system lacks.
std::optional<speed_t> balancaPortaVelocidade(int baudRate) {
    // termios takes its own constants, not plain numbers: 9600 becomes B9600, while 12345 has no
    // constant and gives none, which makes configurar return false instead of picking a nearby
    // speed.
    switch (baudRate) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
#ifdef B460800
    case 460800: return B460800;
#endif
#ifdef B921600
    case 921600: return B921600;
#endif
    default: return std::nullopt;
    }
}
#endif

QString balancaPortaErroBiblioteca() {
    // Call this straight after the library call that failed, because the text describes the last
    // system error. The library allocates the message, so it is copied into a QString before being
    // freed.
    char *message = sp().sp_last_error_message();
    if (!message) {
        return {};
    }
    const QString text = QString::fromLocal8Bit(message).trimmed();
    sp().sp_free_error_message(message);
    return text;
}

}  // namespace

struct BalancaPortaSerial::Impl {
    // Through the library, or, when it refused the path, a POSIX descriptor.
    sp_port *porta = nullptr;
    // Also set when porta is set, on POSIX, as the library's handle; -1 means there is no
    // descriptor.
    int fd = -1;
    // True only for a descriptor abrir opened itself. The library closes its own handle in
    // sp_close, so closing that one here as well would close it twice.
    bool descritorProprio = false;
    // The reservation as reservarPorta returned it, which liberarReserva needs back; empty while
    // nothing is reserved.
    std::optional<QString> reserva;
    // At most one of the notifier and the timer exists; iniciarLeitura relies on this to tell that
    // reading has already started.
    std::unique_ptr<QSocketNotifier> notificador;
    std::unique_ptr<QTimer> consulta;
};

BalancaPortaSerial::BalancaPortaSerial(QObject *parent) : QObject(parent), m_impl(std::make_unique<Impl>()) {}

// Impl is complete only in this file, so the destructor must be defined here for the unique_ptr to
// delete it.
BalancaPortaSerial::~BalancaPortaSerial() { fechar(); }

QString BalancaPortaSerial::mensagemEmUso(const QString &porta) {
    return QStringLiteral("Porta %1 em uso").arg(porta);
}

QStringList BalancaPortaSerial::portasDoSistema() {
    QStringList names;
    // Without the library the list is empty, yet on POSIX abrir can still open a path given by
    // name.
    if (!serialPortLibrary()) {
        return names;
    }
    sp_port **list = nullptr;
    if (sp().sp_list_ports(&list) != SP_OK || !list) {
        return names;
    }
    // The array ends with a null pointer. Names are copied, since freeing the list frees its ports
    // too.
    for (sp_port **it = list; *it; ++it) {
        if (const char *name = sp().sp_get_port_name(*it)) {
            names.append(QString::fromLocal8Bit(name));
        }
    }
    sp().sp_free_port_list(list);
    return names;
}

bool BalancaPortaSerial::aberta() const { return m_impl->porta != nullptr || m_impl->fd >= 0; }

bool BalancaPortaSerial::abrir(const QString &porta) {
    // The previous port is closed before anything is tried, so a failed call leaves no port open,
    // not the old one.
    fechar();
    m_nome = porta;
    m_ultimoErro.clear();

    // Reserved before the device is touched, so a second reader in this process is refused without
    // opening the port.
    m_impl->reserva = BalancaComSessao::reservarPorta(porta);
    if (!m_impl->reserva) {
        m_ultimoErro = mensagemEmUso(porta);
        return false;
    }

    const QByteArray path = porta.toLocal8Bit();
    sp_port *port = nullptr;
    QString erroBiblioteca;
    if (!serialPortLibrary()) {
        erroBiblioteca = kBalancaPortaSemBiblioteca;
    } else if (sp().sp_get_port_by_name(path.constData(), &port) == SP_OK) {
        const sp_return opened = sp().sp_open(port, SP_MODE_READ_WRITE);
        if (opened == SP_OK) {
            m_impl->porta = port;
        } else {
            // Only SP_ERR_FAIL comes with a system error text. Other codes leave the text empty,
            // so that the system's reason below can fill it.
            if (opened == SP_ERR_FAIL) {
                erroBiblioteca = balancaPortaErroBiblioteca();
            }
            // A port that did not open is only freed, not closed. m_impl->porta stays null, which
            // leads to the POSIX attempt below.
            sp().sp_free_port(port);
        }
    }

#ifndef Q_OS_WIN
    if (m_impl->porta) {
        // If the library gives no handle, fd stays -1: the lock is skipped and reading falls back
        // to the timer.
        int handle = -1;
        if (sp().sp_get_port_handle(m_impl->porta, &handle) == SP_OK) {
            m_impl->fd = handle;
        }
    } else {
        // The library refused the path (a pseudo-terminal); the same port
        // through the system.
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // The system's reason about the port itself comes before a
            // missing library, which the system's calls stand in for.
            if ((erroBiblioteca.isEmpty() || erroBiblioteca == kBalancaPortaSemBiblioteca) && errno != 0) {
                erroBiblioteca = QString::fromLocal8Bit(std::strerror(errno));
            }
        } else {
            termios tio{};
            if (::tcgetattr(fd, &tio) == 0) {
                // Raw bytes, as the library sets a port it opens: no echo back
                // to the scale and no line editing of its frames.
                ::cfmakeraw(&tio);
                // CLOCAL ignores the modem control lines, so a cable without carrier detect still
                // works; CREAD enables the receiver.
                tio.c_cflag |= CLOCAL | CREAD;
                ::tcsetattr(fd, TCSANOW, &tio);
            }
            m_impl->fd = fd;
            m_impl->descritorProprio = true;
        }
    }
    // Covers the library's handle as well as our own descriptor. LOCK_NB makes a busy port fail at
    // once instead of blocking the UI thread. The lock ends when the descriptor is closed, so
    // there is no separate unlock.
    if (m_impl->fd >= 0 && ::flock(m_impl->fd, LOCK_EX | LOCK_NB) != 0) {
        // Another program has the port.
        fechar();
        m_nome = porta;
        m_ultimoErro = mensagemEmUso(porta);
        return false;
    }
#endif

    // Nothing was opened, so only the reservation has to be undone; otherwise the name would stay
    // busy for later attempts.
    if (!aberta()) {
        BalancaComSessao::liberarReserva(*m_impl->reserva);
        m_impl->reserva.reset();
        m_ultimoErro = erroBiblioteca;
        return false;
    }
    return true;
}

bool BalancaPortaSerial::configurar(int baudRate) {
    if (m_impl->porta) {
        sp_port_config *config = nullptr;
        if (sp().sp_new_config(&config) != SP_OK) {
            return false;
        }
        // The present settings are read first and only speed, bits, stop bits and parity are
        // changed, which is what keeps the flow control. After the first failure the remaining
        // steps are skipped, but the config is still freed.
        bool ok = sp().sp_get_config(m_impl->porta, config) == SP_OK;
        ok = ok && sp().sp_set_config_baudrate(config, baudRate) == SP_OK;
        ok = ok && sp().sp_set_config_bits(config, 8) == SP_OK;
        ok = ok && sp().sp_set_config_stopbits(config, 1) == SP_OK;
        ok = ok && sp().sp_set_config_parity(config, SP_PARITY_NONE) == SP_OK;
        ok = ok && sp().sp_set_config(m_impl->porta, config) == SP_OK;
        sp().sp_free_config(config);
        return ok;
    }
#ifndef Q_OS_WIN
    if (m_impl->fd >= 0) {
        const std::optional<speed_t> speed = balancaPortaVelocidade(baudRate);
        termios tio{};
        // An unknown speed is refused before any setting of the port changes.
        if (!speed || ::tcgetattr(m_impl->fd, &tio) != 0) {
            return false;
        }
        ::cfsetispeed(&tio, *speed);
        ::cfsetospeed(&tio, *speed);
        // CSIZE is a mask of several bits, so it must be cleared before CS8 is set. Clearing
        // CSTOPB gives one stop bit and clearing PARENB no parity.
        tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB);
        tio.c_cflag |= CS8;
        return ::tcsetattr(m_impl->fd, TCSANOW, &tio) == 0;
    }
#endif
    return false;
}

void BalancaPortaSerial::iniciarLeitura() {
    if (!aberta() || m_impl->notificador || m_impl->consulta) {
        return;
    }
    if (m_impl->fd >= 0) {
        // The notifier fires again while bytes are waiting, so lerDisponivel needs only one read
        // per activation.
        m_impl->notificador = std::make_unique<QSocketNotifier>(m_impl->fd, QSocketNotifier::Read);
        connect(m_impl->notificador.get(), &QSocketNotifier::activated, this, [this] { lerDisponivel(); });
        return;
    }
    // No descriptor to watch (Windows): the port is asked for waiting bytes
    // from the event loop, never blocking on it.
    m_impl->consulta = std::make_unique<QTimer>();
    // At 9600 baud with 10 bits per byte on the line, 960 bytes arrive per second, about 19 per
    // tick, well below the 4096 one read can take.
    m_impl->consulta->setInterval(20);
    connect(m_impl->consulta.get(), &QTimer::timeout, this, [this] { lerDisponivel(); });
    m_impl->consulta->start();
}

void BalancaPortaSerial::pararLeitura() {
    m_impl->notificador.reset();
    m_impl->consulta.reset();
}

void BalancaPortaSerial::lerDisponivel() {
    QByteArray buffer(kBalancaPortaBlocoLeitura, Qt::Uninitialized);
#ifndef Q_OS_WIN
    if (m_impl->fd >= 0) {
        // Library ports take this path too on POSIX, because abrir copied their handle to fd.
        const ssize_t n = ::read(m_impl->fd, buffer.data(), static_cast<size_t>(buffer.size()));
        if (n > 0) {
            buffer.truncate(static_cast<qsizetype>(n));
            Q_EMIT dadosRecebidos(buffer);
            return;
        }
        // Nothing waiting, or a signal interrupted the call: neither is an error, and the notifier
        // stays active.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return;
        }
        // Stopped before the signal is sent, because a descriptor at its end stays readable and
        // would fire again without pause.
        pararLeitura();
        if (n == 0) {
            Q_EMIT encerrada();
        } else {
            Q_EMIT erroLeitura(QString::fromLocal8Bit(std::strerror(errno)));
        }
        return;
    }
#endif
    if (m_impl->porta) {
        // Reached only without a descriptor. A result of 0 means no bytes were waiting, so nothing
        // is emitted.
        const sp_return n = sp().sp_nonblocking_read(m_impl->porta, buffer.data(), static_cast<size_t>(buffer.size()));
        if (n > 0) {
            buffer.truncate(static_cast<qsizetype>(n));
            Q_EMIT dadosRecebidos(buffer);
        } else if (n < 0) {
            pararLeitura();
            Q_EMIT erroLeitura(balancaPortaErroBiblioteca());
        }
    }
}

bool BalancaPortaSerial::escrever(const QByteArray &bytes) {
    // Nothing to send counts as success, even with no port open.
    if (bytes.isEmpty()) {
        return true;
    }
    if (m_impl->porta) {
        return sp().sp_nonblocking_write(m_impl->porta, bytes.constData(), static_cast<size_t>(bytes.size())) >= 0;
    }
#ifndef Q_OS_WIN
    if (m_impl->fd >= 0) {
        return ::write(m_impl->fd, bytes.constData(), static_cast<size_t>(bytes.size())) >= 0;
    }
#endif
    return false;
}

void BalancaPortaSerial::fechar() {
    // The notifier must go before the descriptor is closed, or it would watch a number that is
    // invalid or already reused by another file.
    pararLeitura();
#ifndef Q_OS_WIN
    if (m_impl->descritorProprio && m_impl->fd >= 0) {
        ::close(m_impl->fd);
    }
#endif
    m_impl->fd = -1;
    m_impl->descritorProprio = false;
    if (m_impl->porta) {
        sp().sp_close(m_impl->porta);
        sp().sp_free_port(m_impl->porta);
        m_impl->porta = nullptr;
    }
    // Released last, so no other reader in this process can reserve the name while the device is
    // still open. Each step checks its own state, so a repeated call does nothing.
    if (m_impl->reserva) {
        BalancaComSessao::liberarReserva(*m_impl->reserva);
        m_impl->reserva.reset();
    }
}

}  // namespace qv
