#pragma once

#include "domain/entities/balanca_config.h"
#include "services/balanca/balanca_peso_estavel.h"
#include "services/balanca/peso_balanca_confirmado.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class AppScope;
class BalancaLiveReader;
class ClockTimer;

// What every screen sees of the scale.
struct BalancaPesoAoVivoEstado {
    // kg, signed: a negative reading is shown as it is (never as stable).
    double peso = 0.0;
    bool conectada = false;
    // Counts as stable and is above 0.
    bool estavel = false;
    // The scale reported motion less than 2 s ago.
    bool instavelRecente = false;
    std::optional<QString> mensagem;

    bool operator==(const BalancaPesoAoVivoEstado &other) const = default;
};

// Where the hub takes the scale it reads: resolved on the first hold and
// then kept for the life of the process once one is found; while none is
// found the hub asks again at every hold and when a scale is saved. A state-container entry, so the
// application can put the active-scale resolver (with its automatic
// detection) here and tests a fixed scale; by default the saved active scale.
struct BalancaHubFonteEscala {
    std::function<QCoro::Task<std::optional<BalancaConfig>>()> resolver;

    static std::shared_ptr<BalancaHubFonteEscala> createDefault(AppScope &scope);
};

// The one reader of the active scale in the process. Screens that show or use
// the live weight hold it (reter) while visible and release it (liberar) when
// not; the scale link runs only while somebody holds it. While the link is up
// the state is republished every 200 ms, so stability, which depends on the
// passing of time, reaches the listeners even between frames.
class BalancaPesoAoVivoHub : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kIntervaloPublicacao{200};
    static constexpr std::chrono::milliseconds kEsperaConfirmacao{150};
    static constexpr std::chrono::milliseconds kEsperaVerificacao{100};
    static constexpr std::chrono::milliseconds kInicioCapturaMinimo{2000};
    static constexpr double kToleranciaConfirmacaoKg = 0.01;

    explicit BalancaPesoAoVivoHub(QObject *parent = nullptr);
    ~BalancaPesoAoVivoHub() override;

    // The single instance of the process (the state container's root).
    static BalancaPesoAoVivoHub &instancia();

    // One more holder; makes sure the reader and the tick run.
    QCoro::Task<> reter();
    // One holder less; the last one stops the reader and the tick and
    // publishes the empty state. Without holders it does nothing.
    QCoro::Task<> liberar();
    // A scale was saved: when the last lookup found none, look again, and
    // start reading it at once for the holders there are.
    QCoro::Task<> escalaSalva();

    const BalancaPesoAoVivoEstado &estado() const { return m_estado; }
    int holders() const { return m_holders; }
    // The reader runs.
    bool lendo() const { return m_reader != nullptr; }
    // The scale being read, once resolved.
    const std::optional<BalancaConfig> &escala() const { return m_escala; }

    // The tracker the quantity fields read and feed during their own reads.
    BalancaPesoEstavelTracker &tracker() { return m_tracker; }

    // Restarts the tracker for a new capture and publishes the live state.
    void prepararCapturaMaterial();

    // Waits for a confirmed stable weight: stable, no sooner than 2 s after
    // the capture start, and agreeing within 0.01 kg with itself 150 ms
    // later. None when cancelada() answers true (a newer capture replaced
    // this one) or continuar() turns false (the caller no longer wants it).
    QCoro::Task<std::optional<PesoBalancaConfirmado>> aguardarPesoEstavelParaCaptura(std::function<bool()> cancelada,
                                                                                     std::function<bool()> continuar);

Q_SIGNALS:
    // Every publication, also of an equal state (every 200 ms while the link
    // is up): listeners must be cheap.
    void estadoPublicado(const qv::BalancaPesoAoVivoEstado &estado);
    // A lookup of the scale to read has ended (with or without one).
    void escalaResolvida();

private:
    QCoro::Task<> garantirLeitor();
    QCoro::Task<> pararLeitor();
    void aoPeso(double peso, std::optional<bool> estavel);
    void aoStatus(bool conectada, const std::optional<QString> &mensagem);
    void aoTick();
    void publicar(BalancaPesoAoVivoEstado estado);
    void publicarEstadoAtual(std::optional<QString> mensagem = std::nullopt);
    bool capturaLiberada() const;

    BalancaPesoAoVivoEstado m_estado;
    BalancaPesoEstavelTracker m_tracker;
    std::unique_ptr<BalancaLiveReader> m_reader;
    std::optional<BalancaConfig> m_escala;
    bool m_escalaResolvida = false;
    bool m_resolvendo = false;
    // The last reading when it was 0 or less, which the tracker forgets.
    std::optional<double> m_ultimaLeituraNaoPositiva;
    int m_holders = 0;
    std::unique_ptr<ClockTimer> m_tick;
};

}  // namespace qv
