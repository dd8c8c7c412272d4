#pragma once

#include "core/state/notifier.h"
#include "domain/entities/balanca_dvr_perfil.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// Which capture profile is active for the operation, held in memory for the
// whole run (never stored), and the two channels the captures use: those of
// the active profile, or without one, the channel settings of the operations.
class BalancaDvrOperacaoSessao {
public:
    // Keeps the trimmed id (also when no profile has it) and announces its profile.
    static void selecionarPerfil(const QString &id);
    // The loaded profile of the active id, or none.
    static std::optional<BalancaDvrPerfil> perfilAtivo();
    static std::optional<QString> perfilAtivoId();
    static Notifier<std::optional<BalancaDvrPerfil>> &perfilAtivoNotifier();

    // Loads the profiles and settles the active one: none without profiles, the
    // active one while it still exists, else the first of the list.
    static QCoro::Task<> prepararParaOperacao();
    // The active profile's canal1 (panel) and canal2 (platform) as they are, or
    // the settings' channels when no profile is active.
    static QCoro::Task<BalancaDvrCanaisResolvido> resolverCanaisCaptura();
    // Whether a capture channel of 1 or more resolves.
    static QCoro::Task<bool> temCanaisParaCaptura();
};

}  // namespace qv
