#pragma once

#include "async_helpers.h"
#include "services/balanca/balanca_test_pty.h"

#include "core/clock/clock.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "utils/preferences/balanca_preferences.h"

#include <QMetaObject>

#include <chrono>

namespace qv::test {

// A scale on a pseudo-terminal saved as the active scale, and the live-weight
// hub reading it, held as the operation window holds it while the weighing
// mode is not manual.
class BalancaHubNaPty {
public:
    BalancaHubNaPty(const QString &linkPath, FakeClock &clock) : m_scale(linkPath), m_clock(clock) {
        BalancaConfig config;
        config.id = QStringLiteral("pty");
        config.nome = QStringLiteral("Plataforma");
        config.portaSerial = m_scale.link();
        runTask(BalancaPreferences::upsert(config));
        m_contagem = QObject::connect(&hub(), &BalancaPesoAoVivoHub::estadoPublicado, &hub(),
                                      [this](const BalancaPesoAoVivoEstado &estado) {
                                          if (estado.conectada && estado.peso != 0.0) {
                                              ++m_pesos;
                                          }
                                      });
    }
    ~BalancaHubNaPty() {
        QObject::disconnect(m_contagem);
        if (m_retido) {
            runTask(hub().liberar());
        }
    }
    BalancaHubNaPty(const BalancaHubNaPty &) = delete;
    BalancaHubNaPty &operator=(const BalancaHubNaPty &) = delete;

    static BalancaPesoAoVivoHub &hub() { return BalancaPesoAoVivoHub::instancia(); }
    BalancaPtyScale &scale() { return m_scale; }

    // Holds the hub and waits for the link.
    bool reter() {
        if (!m_scale.ok()) {
            return false;
        }
        runTask(hub().reter());
        m_retido = true;
        return waitUntil([] { return hub().estado().conectada; });
    }

    // Writes one frame and waits until the hub has published its weight.
    bool frame(const QByteArray &bytes) {
        const int antes = m_pesos;
        m_scale.escrever(bytes);
        return waitUntil([&] { return m_pesos > antes; }, std::chrono::milliseconds(2000));
    }

    // The scale holds the weight with its stable status, a frame every
    // 100 ms, until the hub calls it stable.
    bool manterEstavel(const QByteArray &frameEstavel) {
        for (int i = 0; i < 30; ++i) {
            if (!frame(frameEstavel)) {
                return false;
            }
            m_clock.advance(std::chrono::milliseconds(100));
            if (hub().estado().estavel) {
                return true;
            }
        }
        return false;
    }

    // The scale goes away; waits until the hub says so.
    bool desligar() {
        m_scale.fecharPar();
        return waitUntil([] { return !hub().estado().conectada; });
    }

private:
    BalancaPtyScale m_scale;
    FakeClock &m_clock;
    QMetaObject::Connection m_contagem;
    int m_pesos = 0;
    bool m_retido = false;
};

}  // namespace qv::test
