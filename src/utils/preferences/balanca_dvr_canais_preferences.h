#pragma once

#include "domain/entities/balanca_dvr_perfil.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// What the operations settings chose for one scale camera.
struct BalancaDvrCanalEscolha {
    enum class Tipo {
        // Nothing chosen: the capture uses the active DVR's channel for it.
        padraoDoDvr,
        // "Desativado": no photo is taken with this camera.
        desativado,
        canal,
    };
    Tipo tipo = Tipo::padraoDoDvr;
    int canal = 0;  // 1 or more when tipo is canal

    bool operator==(const BalancaDvrCanalEscolha &other) const = default;
};

// The DVR channels of the scale panel camera and of the platform camera, set in
// the operations settings; not cached.
//
// A camera turned off is stored as a value of its own (the channel 0), not as
// the absence of the key: an absent key falls back to the active DVR's tare
// (panel) or gross (platform) channel, a disabled camera takes no photo.
class BalancaDvrCanaisPreferences {
public:
    static inline const QString kCanalPainelKey = QStringLiteral("balanca_dvr_canal_painel");
    static inline const QString kCanalPlataformaKey = QStringLiteral("balanca_dvr_canal_plataforma");
    static constexpr int kCanalDesativado = 0;

    // The stored channel; none when nothing is stored, the camera is disabled or
    // the value is unreadable.
    static QCoro::Task<std::optional<int>> carregarCanalPainel();
    static QCoro::Task<std::optional<int>> carregarCanalPlataforma();
    static QCoro::Task<BalancaDvrCanalEscolha> carregarEscolhaPainel();
    static QCoro::Task<BalancaDvrCanalEscolha> carregarEscolhaPlataforma();

    // A channel of 1 or more is stored; none or a channel below 1 disables the
    // camera. A failing store propagates.
    static QCoro::Task<> salvarCanalPainel(std::optional<int> canal);
    static QCoro::Task<> salvarCanalPlataforma(std::optional<int> canal);
    // Forgets the choice: the camera goes back to the active DVR's channel.
    static QCoro::Task<> limparCanalPainel();
    static QCoro::Task<> limparCanalPlataforma();

    // The settings' pair: a stored channel as it is, a disabled camera absent,
    // and a camera without a choice the active DVR's tare (panel) or gross
    // (platform) channel when that is 1 or more.
    static QCoro::Task<BalancaDvrCanaisResolvido> resolverCanais();
};

}  // namespace qv
