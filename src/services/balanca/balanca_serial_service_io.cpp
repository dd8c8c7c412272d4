/*
 * Finds a serial scale by opening one port at one speed after another and reading what arrives
 * until the text holds a weight. descobrir walks the sorted ports and the speeds and awaits
 * sondar, which owns one BalancaSerialSonda and suspends in FimDaSonda until the probe ends. The
 * probe collects the bytes and hands the whole text to examinarBuffer, which looks for a weight
 * with BalancaParser. The waiting rests on the Qt event loop, so the application object is checked
 * before a probe and watched during it.
 */
#include "services/balanca/balanca_serial_service_io.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "services/balanca/balanca_parser.h"
#include "services/balanca/balanca_porta_serial.h"

#include <QCoreApplication>
#include <QRegularExpression>


#include <algorithm>
#include <coroutine>
#include <memory>

namespace qv {
namespace {

// The serial library's list of the ports present.
class SystemSerialPortSource final : public BalancaSerialPortSource {
public:
    QStringList listarPortas() override { return BalancaPortaSerial::portasDoSistema(); }
};

// One probe of one port at one speed: the open port, the 2 s limit and the
// text received so far. Ends once, with finished(), as soon as a weight is
// read or when the time is up.
class BalancaSerialSonda final : public QObject {
    Q_OBJECT
public:
    BalancaSerialSonda(QString porta, int baudRate, BalancaProtocolo protocolo)
        : m_porta(std::move(porta)), m_baudRate(baudRate), m_protocolo(protocolo) {}
    // Closes the port also when the probe is deleted before finish() ran, as sondar does once the
    // application object is gone.
    ~BalancaSerialSonda() override { m_serial.fechar(); }

    bool isDone() const { return m_done; }
    const std::optional<BalancaSerialDescoberta> &achado() const { return m_achado; }

    void start() {
        // A port that does not open ends the probe inside start(), before anyone listens to
        // finished(); FimDaSonda::await_ready covers this through isDone().
        if (!m_serial.abrir(m_porta) || !m_serial.configurar(m_baudRate)) {
            finish();
            return;
        }
        connect(&m_serial, &BalancaPortaSerial::dadosRecebidos, this, [this](const QByteArray &bytes) {
            if (m_done || bytes.isEmpty()) {
                return;
            }
            // Latin-1 turns each byte into one character, so a block cut at any point decodes the
            // same. The text is kept whole, so a frame that arrives in two blocks is still found.
            m_buffer += QString::fromLatin1(bytes);
            examinar();
        });
        connect(&m_serial, &BalancaPortaSerial::erroLeitura, this, [this] { finish(); });
        connect(&m_serial, &BalancaPortaSerial::encerrada, this, [this] { finish(); });
        m_limite.setSingleShot(true);
        connect(&m_limite, &ClockTimer::timeout, this, [this] { finish(); });
        m_limite.start(BalancaSerialService::kEscutaPorPorta);
        // Reading starts last, when the listeners and the time limit are in place, so no early
        // block or error goes unheard.
        m_serial.iniciarLeitura();
    }

Q_SIGNALS:
    void finished();

private:
    void examinar() {
        if (!m_achado) {
            m_achado = BalancaSerialService::examinarBuffer(m_buffer, m_porta, m_baudRate, m_protocolo);
        }
        if (m_achado) {
            finish();
        }
    }

    void finish() {
        if (m_done) {
            return;
        }
        // The last look at what arrived.
        if (m_serial.aberta()) {
            examinarUltimaVez();
        }
        // Set before the port closes, so a signal raised by the closing finds the probe done and
        // finished() goes out once.
        m_done = true;
        m_limite.stop();
        m_serial.fechar();
        Q_EMIT finished();
    }

    void examinarUltimaVez() {
        if (!m_achado) {
            m_achado = BalancaSerialService::examinarBuffer(m_buffer, m_porta, m_baudRate, m_protocolo);
        }
    }

    QString m_porta;
    int m_baudRate = 0;
    BalancaProtocolo m_protocolo;
    BalancaPortaSerial m_serial;
    ClockTimer m_limite;
    QString m_buffer;
    std::optional<BalancaSerialDescoberta> m_achado;
    bool m_done = false;
};

struct BalancaSerialSondaDeleter {
    void operator()(BalancaSerialSonda *sonda) const { sonda->deleteLater(); }
};

// The wait for a probe's end. The end arrives from the event loop; when the
// application object goes first (the program ends during a search), nothing
// would deliver it, so the wait ends there and then with *appGone set. Holds
// plain values only.
struct FimDaSonda {
    BalancaSerialSonda *sonda;
    bool *appGone;

    bool await_ready() const noexcept { return sonda->isDone(); }
    void await_suspend(std::coroutine_handle<> handle) const {
        // Both handlers share this flag: whichever comes first resumes the coroutine and the other
        // does nothing, since resuming the handle twice would be undefined behaviour. Queued
        // delivery of finished() also lets finish() return before the coroutine goes on.
        auto ended = std::make_shared<bool>(false);
        QObject::connect(
            sonda, &BalancaSerialSonda::finished, sonda,
            [handle, ended] {
                if (!*ended) {
                    *ended = true;
                    handle.resume();
                }
            },
            Qt::QueuedConnection);
        bool *gone = appGone;
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, sonda, [handle, ended, gone] {
            if (!*ended) {
                *ended = true;
                *gone = true;
                handle.resume();
            }
        });
    }
    void await_resume() const noexcept {}
};

// A port name cut into its text and its trailing number: COMn by the COM
// rule (any letter case, blanks around), a device path such as /dev/ttyUSB3
// by its last run of digits.
struct PortaNumeradaSerial {
    QString prefixo;
    qulonglong numero = 0;
    bool valido = false;
};

PortaNumeradaSerial numerarPortaSerial(const QString &name) {
    static const QRegularExpression kCom(QStringLiteral("^COM(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kDevice(QStringLiteral("^(.*\\D)(\\d+)$"));
    const QString trimmed = name.trimmed();
    bool ok = false;
    // COM names get one fixed prefix, so "com10 " and "COM9" compare as 10 and 9. Digits too large
    // for qulonglong leave valido false, and the name then sorts as plain text.
    if (const QRegularExpressionMatch com = kCom.match(trimmed); com.hasMatch()) {
        const qulonglong numero = com.captured(1).toULongLong(&ok);
        return {QStringLiteral("COM"), numero, ok};
    }
    if (const QRegularExpressionMatch device = kDevice.match(trimmed); device.hasMatch()) {
        const qulonglong numero = device.captured(2).toULongLong(&ok);
        return {device.captured(1), numero, ok};
    }
    return {};
}

bool portaSerialAntes(const QString &a, const QString &b) {
    const PortaNumeradaSerial na = numerarPortaSerial(a);
    const PortaNumeradaSerial nb = numerarPortaSerial(b);
    // Numbers decide only within one prefix: /dev/ttyUSB3 and /dev/ttyACM1 compare as text, and so
    // do two names with equal numbers, such as COM1 and COM01.
    if (na.valido && nb.valido && na.prefixo == nb.prefixo && na.numero != nb.numero) {
        return na.numero < nb.numero;
    }
    return a < b;
}

}  // namespace

std::shared_ptr<BalancaSerialPortSource> BalancaSerialPortSource::createDefault(AppScope &) {
    return std::make_shared<SystemSerialPortSource>();
}

QString BalancaSerialDescoberta::rotuloPorta() const {
    return porta + QStringLiteral(" @ ") + QString::number(baudRate);
}

QStringList BalancaSerialService::ordenarPortas(QStringList portas) {
    std::stable_sort(portas.begin(), portas.end(), portaSerialAntes);
    return portas;
}

QStringList BalancaSerialService::listarPortasCom() {
    QStringList portas;
    try {
        portas = ordenarPortas(AppScope::root().get<BalancaSerialPortSource>().listarPortas());
    } catch (...) {
        return {};
    }
#if defined(Q_OS_WIN)
    // The test ignores case but not blanks: "com3" stays and " COM3" goes, although the sort reads
    // both as port 3.
    portas.removeIf([](const QString &name) { return !name.toUpper().startsWith(QStringLiteral("COM")); });
#endif
    return portas;
}

std::optional<BalancaSerialDescoberta> BalancaSerialService::examinarBuffer(const QString &buffer,
                                                                           const QString &porta, int baudRate,
                                                                           BalancaProtocolo protocolo) {
    // Frames are tried in order and the remainder comes last. A weight of 0 counts as found, since
    // the test asks whether there is a value, not how large it is.
    const BalancaParser::Fluxo fluxo = BalancaParser::dividirFluxo(buffer);
    for (const QString &frame : fluxo.frames) {
        if (const std::optional<double> peso = BalancaParser::extrairPeso(frame, protocolo)) {
            return BalancaSerialDescoberta{.porta = porta, .linha = frame, .peso = peso, .baudRate = baudRate};
        }
    }
    const QString resto = fluxo.resto.trimmed();
    // Counted after trimming: " 12 " has two characters and is not tried yet.
    if (resto.size() >= 3) {
        if (const std::optional<double> peso = BalancaParser::extrairPeso(resto, protocolo)) {
            return BalancaSerialDescoberta{.porta = porta, .linha = resto, .peso = peso, .baudRate = baudRate};
        }
    }
    return std::nullopt;
}

QCoro::Task<QList<BalancaSerialDescoberta>> BalancaSerialService::descobrir(BalancaProtocolo protocolo,
                                                                          std::optional<QList<int>> baudRates) {
    const QStringList portas = listarPortasCom();
    // The default applies when no list is given; an empty list probes nothing. With the five
    // default speeds a silent port costs 5 x 2 s = 10 s, and three of them 30 s.
    const QList<int> velocidades = baudRates.value_or(kBaudRatesBusca);
    QList<BalancaSerialDescoberta> achados;
    for (const QString &porta : portas) {
        for (const int baudRate : velocidades) {
            if (!QCoreApplication::instance()) {
                co_return achados;  // the program ended during the search
            }
            auto sondando = sondar(baudRate, porta, protocolo);
            const std::optional<BalancaSerialDescoberta> achado = co_await std::move(sondando);
            if (achado) {
                achados.append(*achado);
                // The first speed that yields a weight settles the port, so the order of the
                // speeds matters.
                break;
            }
        }
    }
    co_return achados;
}

QCoro::Task<std::optional<BalancaSerialDescoberta>> BalancaSerialService::sondar(int baudRate, QString porta,
                                                                               BalancaProtocolo protocolo) {
    // FimDaSonda connects to the application object and the deleter needs its event loop, so no
    // probe is made without them.
    if (!QCoreApplication::instance()) {
        co_return std::nullopt;
    }
    std::unique_ptr<BalancaSerialSonda, BalancaSerialSondaDeleter> sonda(
        new BalancaSerialSonda(std::move(porta), baudRate, protocolo));
    sonda->start();
    bool appGone = false;
    co_await FimDaSonda{sonda.get(), &appGone};
    // release() keeps the unique_ptr from also calling deleteLater on the deleted probe.
    if (appGone) {
        // No deferred delete runs any more: the probe goes now, closing its port.
        delete sonda.release();
        co_return std::nullopt;
    }
    co_return sonda->achado();
}

}  // namespace qv

#include "balanca_serial_service_io.moc"
