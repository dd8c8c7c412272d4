#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qv {

// One open serial port of a scale, read through the event loop.
//
// The port is opened with libserialport; a path the library refuses (it does
// not take pseudo-terminals such as /dev/pts/N, which virtual serial ports
// use) is opened with the operating system's own calls behind the same
// interface. A port is reserved in this process's registry
// (BalancaComSessao) for as long as it is open and, on POSIX systems, holds
// an advisory lock, so a port open in one reader is busy for every other
// reader of this or another process.
//
// Reading never blocks: received bytes arrive as dadosRecebidos from the
// event loop. The UI thread never waits on the port.
class BalancaPortaSerial : public QObject {
    Q_OBJECT
public:
    explicit BalancaPortaSerial(QObject *parent = nullptr);
    ~BalancaPortaSerial() override;

    // The port names the serial library lists, unsorted; empty when it cannot
    // list.
    static QStringList portasDoSistema();

    // Opens the named port (as given) for reading and writing. On failure it
    // stays closed and ultimoErro() holds the reason: "Porta <nome> em uso"
    // when another reader holds it, else the system's text, or empty when
    // there is none.
    bool abrir(const QString &porta);
    // The present settings with the given speed, 8 data bits, 1 stop bit and
    // no parity; flow control stays as it was. False for a speed the port
    // does not take.
    bool configurar(int baudRate);
    // Starts delivering the received bytes.
    void iniciarLeitura();
    // Writes the bytes now (without waiting for them to leave); false when
    // the port refused them.
    bool escrever(const QByteArray &bytes);
    // Closes the port (errors ignored) and frees its reservation. Safe when
    // not open.
    void fechar();

    bool aberta() const;
    QString nome() const { return m_nome; }
    QString ultimoErro() const { return m_ultimoErro; }

    static QString mensagemEmUso(const QString &porta);

Q_SIGNALS:
    void dadosRecebidos(const QByteArray &bytes);
    // A read failed; the port stays open but no longer reads.
    void erroLeitura(const QString &mensagem);
    // The other end is gone; the port no longer reads.
    void encerrada();

private:
    void lerDisponivel();
    void pararLeitura();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    QString m_nome;
    QString m_ultimoErro;
};

}  // namespace qv
