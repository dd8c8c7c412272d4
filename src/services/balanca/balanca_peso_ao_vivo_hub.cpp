/*
 * Shares one scale reader among many holders and publishes what it reads. The first hold looks up
 * the scale and starts the reader; the last release stops it. Readings go from the reader's
 * callbacks into the tracker, and each published state is built from the tracker, on a report or
 * on the timer. The methods are coroutines, so holders can come and go at every wait, and the code
 * tests the shared flags and the holder count again afterwards.
 */
#include "services/balanca/balanca_peso_ao_vivo_hub.h"

#include "core/async/guarded.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "services/balanca/balanca_live_reader_io.h"
#include "utils/preferences/balanca_preferences.h"

#include <qcoro/qcorosignal.h>

#include <cmath>

namespace qv {
namespace {

const QString kBalancaHubSemEscala = QStringLiteral("Nenhuma balanca configurada.");

// Waits for the hub's end of a scale resolution that another holder started.
QCoro::Task<> balancaHubAguardarResolucao(BalancaPesoAoVivoHub *hub) {
    co_await qCoro(hub, &BalancaPesoAoVivoHub::escalaResolvida);
}

}  // namespace

std::shared_ptr<BalancaHubFonteEscala> BalancaHubFonteEscala::createDefault(AppScope &) {
    auto fonte = std::make_shared<BalancaHubFonteEscala>();
    // Runs anew on each lookup, so a scale saved after an empty lookup can be found by the next
    // one.
    fonte->resolver = [] { return BalancaPreferences::carregarAtivo(); };
    return fonte;
}

BalancaPesoAoVivoHub::BalancaPesoAoVivoHub(QObject *parent)
    : QObject(parent), m_tick(std::make_unique<ClockTimer>()) {
    m_tick->setInterval(kIntervaloPublicacao);
    connect(m_tick.get(), &ClockTimer::timeout, this, [this] { aoTick(); });
}

// Defined here, where BalancaLiveReader and ClockTimer are complete types, as their unique_ptr
// members need. The reader goes while the other members still exist, because its callbacks write
// to them.
BalancaPesoAoVivoHub::~BalancaPesoAoVivoHub() {
    m_tick->stop();
    m_reader.reset();
}

BalancaPesoAoVivoHub &BalancaPesoAoVivoHub::instancia() { return AppScope::root().get<BalancaPesoAoVivoHub>(); }

QCoro::Task<> BalancaPesoAoVivoHub::reter() {
    // Counted before the wait, so a liberar() during the lookup brings the count back to 0 and
    // garantirLeitor() sees it.
    ++m_holders;
    co_await guarded(this, garantirLeitor());
}

QCoro::Task<> BalancaPesoAoVivoHub::liberar() {
    if (m_holders == 0) {
        co_return;
    }
    --m_holders;
    if (m_holders > 0) {
        co_return;
    }
    co_await guarded(this, pararLeitor());
}

QCoro::Task<> BalancaPesoAoVivoHub::escalaSalva() {
    if (m_resolvendo || !m_escalaResolvida || m_escala) {
        co_return;  // a lookup runs, none ran yet, or a scale is already read
    }
    m_escalaResolvida = false;
    if (m_holders == 0) {
        co_return;  // the next hold looks
    }
    co_await guarded(this, garantirLeitor());
}

QCoro::Task<> BalancaPesoAoVivoHub::garantirLeitor() {
    // A scale found is kept for the process; a lookup that found none is
    // tried again by the next holder. A holder arriving during the lookup
    // waits for it instead of looking again.
    if (m_escalaResolvida && !m_escala && !m_resolvendo) {
        m_escalaResolvida = false;
    }
    // A loop, because the flag may have been cleared again by the time a waiting holder resumes.
    while (!m_escalaResolvida) {
        if (m_resolvendo) {
            const bool aguardou = co_await guarded(this, balancaHubAguardarResolucao(this));
            if (!aguardou) {
                co_return;
            }
            continue;
        }
        m_resolvendo = true;
        // The outer optional stays empty when the hub went away during the wait, and then no
        // member may be touched; the inner one is empty when no scale was found.
        std::optional<std::optional<BalancaConfig>> resolvida;
        try {
            resolvida = co_await guarded(this, AppScope::root().get<BalancaHubFonteEscala>().resolver());
        } catch (...) {
            // A failed resolution counts as no scale; the state says so.
            resolvida.emplace(std::nullopt);
        }
        if (!resolvida) {
            co_return;
        }
        // The flags and the scale are in place before the signal, because the waiting holders read
        // them once it wakes them.
        m_resolvendo = false;
        m_escala = *resolvida;
        m_escalaResolvida = true;
        Q_EMIT escalaResolvida();
    }
    if (m_holders == 0) {
        co_return;  // released while the scale was being resolved
    }
    if (!m_escala) {
        publicar({.peso = 0.0,
                  .conectada = false,
                  .estavel = false,
                  .instavelRecente = false,
                  .mensagem = kBalancaHubSemEscala});
        co_return;
    }
    if (m_reader) {
        co_return;
    }
    // Readings from an earlier session must not count towards the stability of this one.
    m_tracker.reiniciar();
    m_ultimaLeituraNaoPositiva.reset();
    m_reader = std::make_unique<BalancaLiveReader>(
        [this](double peso, std::optional<bool> estavel) { aoPeso(peso, estavel); },
        [this](bool conectada, std::optional<QString> mensagem) { aoStatus(conectada, mensagem); });
    m_tick->start();
    co_await guarded(this, m_reader->iniciar(*m_escala));
}

QCoro::Task<> BalancaPesoAoVivoHub::pararLeitor() {
    m_tick->stop();
    if (std::unique_ptr<BalancaLiveReader> reader = std::move(m_reader)) {
        // Deleted from the event loop: the last holder may leave from inside
        // one of the reader's own reports.
        BalancaLiveReader *parando = reader.release();
        // With the unique_ptr released, the hub as parent is what deletes the reader if the hub is
        // destroyed during the wait.
        parando->setParent(this);
        const bool parou = co_await guarded(this, parando->parar());
        if (!parou) {
            co_return;  // the hub is gone, and its child with it
        }
        parando->deleteLater();
    }
    m_tracker.reiniciar();
    m_ultimaLeituraNaoPositiva.reset();
    publicar({});
}

void BalancaPesoAoVivoHub::aoPeso(double peso, std::optional<bool> estavel) {
    m_tracker.registrarLeitura(estavel, peso);
    if (peso > 0.0) {
        m_ultimaLeituraNaoPositiva.reset();
    } else {
        // A reading of -0.5 leaves the tracker without a weight, so publicarEstadoAtual() falls
        // back to this value and shows -0.5, not stable.
        m_ultimaLeituraNaoPositiva = peso;
    }
    publicarEstadoAtual();
}

void BalancaPesoAoVivoHub::aoStatus(bool conectada, const std::optional<QString> &mensagem) {
    if (conectada) {
        publicarEstadoAtual(mensagem);
        return;
    }
    // With conectada false the tick publishes nothing, so it does not overwrite this message.
    publicar({.peso = 0.0, .conectada = false, .estavel = false, .instavelRecente = false, .mensagem = mensagem});
}

void BalancaPesoAoVivoHub::aoTick() {
    if (m_reader && m_estado.conectada) {
        publicarEstadoAtual();
    }
}

void BalancaPesoAoVivoHub::publicar(BalancaPesoAoVivoEstado estado) {
    // Stored before the signal, so a slot that calls estado() sees the state it was sent.
    m_estado = std::move(estado);
    Q_EMIT estadoPublicado(m_estado);
}

void BalancaPesoAoVivoHub::publicarEstadoAtual(std::optional<QString> mensagem) {
    // The tracker forgets a reading of 0 or less; the hub still shows it, so
    // a negative reading reads negative on screen.
    const double peso = m_tracker.ultimoPeso().value_or(m_ultimaLeituraNaoPositiva.value_or(0.0));
    publicar({.peso = peso,
              .conectada = true,
              .estavel = peso > 0.0 && m_tracker.pesoEstavelParaExibicao(),
              .instavelRecente = m_tracker.protocoloInstavelRecente(),
              .mensagem = std::move(mensagem)});
}

void BalancaPesoAoVivoHub::prepararCapturaMaterial() {
    m_tracker.reiniciarCapturaMaterial();
    publicarEstadoAtual();
}

bool BalancaPesoAoVivoHub::capturaLiberada() const {
    const std::optional<qint64> inicio = m_tracker.inicioCapturaMs();
    // With a start at 10000 ms, capture is refused at 11999 and allowed from 12000. Without a
    // start there is nothing to wait for.
    return !inicio || Clock::current().nowMs() - *inicio >= kInicioCapturaMinimo.count();
}

// Both functions are taken by value so that they live in the coroutine frame across the waits.
QCoro::Task<std::optional<PesoBalancaConfirmado>>
BalancaPesoAoVivoHub::aguardarPesoEstavelParaCaptura(std::function<bool()> cancelada,
                                                     std::function<bool()> continuar) {
    while (continuar()) {
        if (cancelada()) {
            co_return std::nullopt;
        }
        if (m_tracker.pesoEstavelParaExibicao() && capturaLiberada()) {
            const double primeiro = m_tracker.ultimoPeso().value_or(0.0);
            const bool esperouConfirmacao = co_await guarded(this, Clock::current().sleep(kEsperaConfirmacao));
            if (!esperouConfirmacao) {
                co_return std::nullopt;
            }
            // Everything is tested again, because new readings, a cancellation or a new capture
            // can arrive during the sleep.
            if (continuar() && !cancelada() && m_tracker.pesoEstavelParaExibicao() && capturaLiberada()) {
                const double segundo = m_tracker.ultimoPeso().value_or(0.0);
                if (std::fabs(segundo - primeiro) > kToleranciaConfirmacaoKg) {
                    // Starts over with a fresh first weight: 12.50 followed by 12.53 differs by
                    // 0.03 and confirms nothing.
                    continue;
                }
                publicarEstadoAtual();
                co_return PesoBalancaConfirmado{segundo};
            }
        }
        const bool esperouVerificacao = co_await guarded(this, Clock::current().sleep(kEsperaVerificacao));
        if (!esperouVerificacao) {
            co_return std::nullopt;
        }
    }
    co_return std::nullopt;
}

}  // namespace qv
