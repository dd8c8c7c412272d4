#pragma once

#include "core/state/notifier.h"
#include "domain/entities/balanca_dvr_perfil.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The named capture profiles of the DVR photos, loaded once per run from the
// key-value preferences and written through on every change. The list is one
// process-wide value replaced as a whole; perfisNotifier publishes a copy of it.
class BalancaDvrPerfisPreferences {
public:
    static inline const QString kPerfisKey = QStringLiteral("balanca_dvr_perfis_v1");

    // Loads the list once per run; a broken stored value gives an empty or
    // filtered list and is not read again until the next run.
    static QCoro::Task<> ensureLoaded();
    static bool isLoaded();
    // A copy of the loaded list.
    static QList<BalancaDvrPerfil> perfis();
    // The loaded profile whose id equals the trimmed argument; none for a blank
    // argument or no match. Does not load.
    static std::optional<BalancaDvrPerfil> buscarPorId(const QString &id);
    // The first message that applies, or none. idIgnorado names the profile
    // being edited, which the name test skips.
    static QCoro::Task<std::optional<QString>> validarPerfil(BalancaDvrPerfil perfil,
                                                             std::optional<QString> idIgnorado);
    // Validates and stores; the validation message, or none when saved. A blank
    // id makes a new profile with a new UUID.
    static QCoro::Task<std::optional<QString>> salvarPerfil(QString id, QString nome, int canal1, int canal2);
    static QCoro::Task<> removerPerfil(QString id);

    static Notifier<QList<BalancaDvrPerfil>> &perfisNotifier();
};

}  // namespace qv
