#pragma once

#include "domain/entities/balanca_config.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class BalancaPortaSerial;
class ClockTimer;

// Reads one scale, over a serial port or TCP: keeps the link up (every failure
// is reported and retried 3 s later, for as long as the reader runs), cuts the
// byte stream into frames and hands every weight found, with the frame's
// stability flag, to its owner. It never judges stability and shows nothing.
// Everything runs on the event loop; nothing blocks on the link.
class BalancaLiveReader : public QObject {
    Q_OBJECT
public:
    // peso: kg, signed (a negative reading is passed on as it is read);
    // estavel: the frame's flag (BalancaParser).
    using PesoCallback = std::function<void(double peso, std::optional<bool> estavel)>;
    using StatusCallback = std::function<void(bool conectada, std::optional<QString> mensagem)>;

    enum class Estado { parado, conectando, conectada, aguardandoReconexao };

    static constexpr std::chrono::milliseconds kIntervaloReconexao{3000};
    static constexpr std::chrono::milliseconds kTempoConexaoTcp{4000};
    static constexpr qsizetype kBufferMaximo = 4096;
    static constexpr qsizetype kBufferMantido = 2048;

    BalancaLiveReader(PesoCallback onPeso, StatusCallback onStatus, QObject *parent = nullptr);
    ~BalancaLiveReader() override;

    // Stops any earlier link, then starts connecting to the scale; returns as
    // soon as the attempt has started.
    QCoro::Task<> iniciar(BalancaConfig scale);
    // Stops the link and any pending reconnection; no callback follows.
    QCoro::Task<> parar();

    // One temporary read: start, wait the duration, stop. A failure of the
    // start or of the wait is passed on after the reader has stopped. Callers
    // run it inside BalancaComSessao::exclusiva. With a `dono`, the read ends
    // early when the dono is destroyed, and the scale is free again at once.
    static QCoro::Task<> lerPorDuracao(BalancaConfig scale, std::chrono::milliseconds duracao, PesoCallback onPeso,
                                       StatusCallback onStatus, const QObject *dono = nullptr);

    Estado estado() const { return m_estado; }
    // The text not yet cut into frames.
    const QString &buffer() const { return m_buffer; }

    // Feeds received bytes as if they came from the link (the parser's path
    // for every chunk).
    void processarBytes(const QByteArray &bytes);

private:
    void pararAgora();
    void conectar();
    void conectarTcp();
    void conectarSerial();
    void tcpConectado();
    void agendarReconexao(const QString &mensagem);
    void limparConexoes();
    void processarLinha(const QString &line, bool parcial);
    void relatar(bool conectada, const std::optional<QString> &mensagem);

    PesoCallback m_onPeso;
    StatusCallback m_onStatus;
    std::optional<BalancaConfig> m_scale;
    struct Tcp;
    std::unique_ptr<Tcp> m_tcp;
    std::unique_ptr<BalancaPortaSerial> m_serial;
    std::unique_ptr<ClockTimer> m_reconexao;
    std::unique_ptr<ClockTimer> m_limiteTcp;
    QString m_buffer;
    bool m_parado = false;
    Estado m_estado = Estado::parado;
    // Counts the connection attempts, so one a callback replaced goes no further.
    quint64 m_tentativa = 0;
    // What the log last said, so a scale that stays off logs once.
    std::optional<std::pair<bool, QString>> m_ultimoRegistro;
};

}  // namespace qv
