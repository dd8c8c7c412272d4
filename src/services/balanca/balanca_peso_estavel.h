#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace qv {

// One reading: the weight in kg and when it was registered (ms since the
// epoch, from the injectable clock).
struct LeituraBalancaRegistro {
    double peso = 0.0;
    qint64 instanteMs = 0;
};

// Decides whether the weight on the scale is stable: the scale's own stable
// status held on one weight for 2 s, or, for scales that send no status, a
// spread of at most 0.02 kg over the readings of the last 2 s. A motion report
// blocks both rules for 2 s. A weight of 0 or less (empty platform, negative
// reading) is never stable and forgets everything.
class BalancaPesoEstavelTracker {
public:
    static constexpr qint64 kIdadeBufferMs = 4000;
    static constexpr qint64 kJanelaMs = 2000;
    static constexpr qint64 kBloqueioMovimentoMs = 2000;
    static constexpr qint64 kAncoraMs = 2000;
    static constexpr double kToleranciaKg = 0.02;
    static constexpr int kMinimoLeituras = 3;

    // estavel: the frame's flag (true stable, false motion, none unknown).
    void registrarLeitura(std::optional<bool> estavel, double peso);
    // Forgets everything.
    void reiniciar();
    // Starts a capture: readings and motion time cleared, capture start now;
    // the last weight and the anchor stay.
    void reiniciarCapturaMaterial();

    // A motion report less than 2 s old.
    bool protocoloInstavelRecente() const;
    bool pesoEstavelParaExibicao() const;
    // The last weight while it counts as stable.
    std::optional<double> pesoEstavelKg() const;

    std::optional<double> ultimoPeso() const { return m_ultimoPeso; }
    // The last weight when it was read less than the stable window (2 s) ago.
    std::optional<double> ultimoPesoRecente() const;
    std::optional<qint64> inicioCapturaMs() const { return m_inicioCapturaMs; }
    const QList<LeituraBalancaRegistro> &leituras() const { return m_leituras; }

private:
    QList<LeituraBalancaRegistro> leiturasNaJanela(qint64 agora) const;
    bool estavelPorProtocoloSt(qint64 agora) const;
    bool janelaEstatisticaOk(qint64 agora) const;
    bool movimentoRecente(qint64 agora) const;

    QList<LeituraBalancaRegistro> m_leituras;
    std::optional<double> m_ultimoPeso;
    std::optional<qint64> m_ultimoPesoMs;
    std::optional<qint64> m_ultimoMovimentoMs;
    std::optional<qint64> m_inicioCapturaMs;
    std::optional<double> m_pesoAncora;
    std::optional<qint64> m_ancoraMs;
};

}  // namespace qv
