#pragma once

#include "domain/entities/dvr_config.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The registered DVRs and the active one, in the key-value preferences. Nothing
// is cached: every call reads the store again, so a change made in the DVR
// registration is seen by the next capture or settings screen.
//
// Holds the list and the active DVR; the passwords, the last typed address and
// the registration steps (save and make active, delete) join it with the DVR
// registration.
class DvrPreferences {
public:
    static inline const QString kListaKey = QStringLiteral("dvr_intelbras_lista");
    static inline const QString kAtivoIdKey = QStringLiteral("dvr_intelbras_ativo_id");

    // The stored list; entries without an id are dropped, and anything unreadable
    // (not JSON, not an array, a malformed entry) gives an empty list.
    static QCoro::Task<QList<DvrConfig>> carregarLista();
    // Writes the list; a failing store propagates.
    static QCoro::Task<> salvarLista(QList<DvrConfig> lista);
    // The trimmed active id, none when absent or blank.
    static QCoro::Task<std::optional<QString>> carregarIdAtivo();
    // Writes the trimmed id; none or a blank id removes the key.
    static QCoro::Task<> salvarIdAtivo(std::optional<QString> id);
    // None for an empty list; the entry of the active id; else the first entry.
    static QCoro::Task<std::optional<DvrConfig>> carregarAtivo();
};

}  // namespace qv
