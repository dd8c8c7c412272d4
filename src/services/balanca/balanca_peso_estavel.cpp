/*
 * Decides from timed readings whether a weight is stable. There are two ways to get there: the
 * scale itself reports stable and the weight stays near an anchor for long enough, or the readings
 * of a full time window lie close together. Recent motion blocks both. Each reading updates the
 * shared buffer, anchor and last weight, and the queries compare them with the current time, so
 * their answers can change without a new reading.
 */
#include "services/balanca/balanca_peso_estavel.h"

#include "core/clock/clock.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

qint64 balancaTrackerAgora() { return Clock::current().nowMs(); }

// A little slack for the binary form of decimal weights (500.02 - 500.00).
constexpr double kBalancaTrackerFolga = 1e-9;

}  // namespace

void BalancaPesoEstavelTracker::registrarLeitura(std::optional<bool> estavel, double peso) {
    const qint64 agora = balancaTrackerAgora();
    // Old readings are dropped here, when a new one comes. kIdadeBufferMs has to exceed kJanelaMs,
    // or janelaEstatisticaOk() would hardly find a reading old enough to cover its window.
    m_leituras.removeIf([agora](const LeituraBalancaRegistro &l) { return agora - l.instanteMs > kIdadeBufferMs; });

    // Written this way round so that NaN lands here too. The capture start is left alone.
    if (!(peso > 0.0)) {
        m_pesoAncora.reset();
        m_ancoraMs.reset();
        m_ultimoPeso.reset();
        m_ultimoPesoMs.reset();
        m_ultimoMovimentoMs.reset();
        m_leituras.clear();
        return;
    }

    // An empty estavel equals neither false nor true, so a frame without status leaves the anchor
    // and its time as they are.
    if (estavel == false) {
        m_ultimoMovimentoMs = agora;
        m_pesoAncora.reset();
        m_ancoraMs.reset();
    } else if (estavel == true) {
        // Compared with the anchor, not the previous reading, so slow drift adds up until it
        // restarts the time.
        if (!m_pesoAncora || std::fabs(peso - *m_pesoAncora) > kToleranciaKg + kBalancaTrackerFolga) {
            m_pesoAncora = peso;
            m_ancoraMs = agora;
        } else if (!m_ancoraMs) {
            m_ancoraMs = agora;
        }
    }

    m_ultimoPeso = peso;
    m_ultimoPesoMs = agora;
    m_leituras.append({peso, agora});
}

std::optional<double> BalancaPesoEstavelTracker::ultimoPesoRecente() const {
    if (!m_ultimoPeso || !m_ultimoPesoMs || balancaTrackerAgora() - *m_ultimoPesoMs > kJanelaMs) {
        return std::nullopt;
    }
    return m_ultimoPeso;
}

void BalancaPesoEstavelTracker::reiniciar() {
    m_leituras.clear();
    m_ultimoPeso.reset();
    m_ultimoPesoMs.reset();
    m_ultimoMovimentoMs.reset();
    m_inicioCapturaMs.reset();
    m_pesoAncora.reset();
    m_ancoraMs.reset();
}

void BalancaPesoEstavelTracker::reiniciarCapturaMaterial() {
    // The last weight and the anchor stay, so the weight can still count as stable right away; the
    // hub's capturaLiberada() adds the wait.
    m_leituras.clear();
    m_ultimoMovimentoMs.reset();
    m_inicioCapturaMs = balancaTrackerAgora();
}

bool BalancaPesoEstavelTracker::movimentoRecente(qint64 agora) const {
    return m_ultimoMovimentoMs && agora - *m_ultimoMovimentoMs < kBloqueioMovimentoMs;
}

bool BalancaPesoEstavelTracker::protocoloInstavelRecente() const { return movimentoRecente(balancaTrackerAgora()); }

QList<LeituraBalancaRegistro> BalancaPesoEstavelTracker::leiturasNaJanela(qint64 agora) const {
    QList<LeituraBalancaRegistro> janela;
    for (const LeituraBalancaRegistro &l : m_leituras) {
        if (l.peso > 0.0 && agora - l.instanteMs <= kJanelaMs) {
            janela.append(l);
        }
    }
    return janela;
}

bool BalancaPesoEstavelTracker::estavelPorProtocoloSt(qint64 agora) const {
    return m_pesoAncora && *m_pesoAncora > 0.0 && m_ancoraMs && agora - *m_ancoraMs >= kAncoraMs;
}

bool BalancaPesoEstavelTracker::janelaEstatisticaOk(qint64 agora) const {
    if (movimentoRecente(agora)) {
        return false;
    }
    const QList<LeituraBalancaRegistro> janela = leiturasNaJanela(agora);
    if (janela.size() < kMinimoLeituras) {
        return false;
    }
    // The window counts only once readings have been arriving for all of it:
    // the buffer (emptied by an empty platform, a restart or a new capture)
    // must hold a reading at least 2 s old.
    const bool cobreJanela = std::any_of(m_leituras.cbegin(), m_leituras.cend(), [agora](const auto &l) {
        // Searches the whole buffer, as janela holds no older readings. With ages of 2100, 1500
        // and 700 ms the first proves the coverage but stays out of the spread.
        return l.peso > 0.0 && agora - l.instanteMs >= kJanelaMs;
    });
    if (!cobreJanela) {
        return false;
    }
    // Relies on kMinimoLeituras being at least 1, since first() needs a non-empty list.
    double maximo = janela.first().peso;
    double minimo = maximo;
    for (const LeituraBalancaRegistro &l : janela) {
        maximo = std::max(maximo, l.peso);
        minimo = std::min(minimo, l.peso);
    }
    return maximo - minimo <= kToleranciaKg + kBalancaTrackerFolga && maximo > 0.0;
}

bool BalancaPesoEstavelTracker::pesoEstavelParaExibicao() const {
    // One time for all the tests, so they judge the same instant.
    const qint64 agora = balancaTrackerAgora();
    if (movimentoRecente(agora)) {
        return false;
    }
    if (!m_ultimoPeso || !(*m_ultimoPeso > 0.0)) {
        return false;
    }
    return estavelPorProtocoloSt(agora) || janelaEstatisticaOk(agora);
}

std::optional<double> BalancaPesoEstavelTracker::pesoEstavelKg() const {
    if (pesoEstavelParaExibicao()) {
        return m_ultimoPeso;
    }
    return std::nullopt;
}

}  // namespace qv
