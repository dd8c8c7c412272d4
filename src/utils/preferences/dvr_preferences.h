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
// The password of each DVR lives in the secure store, never in the plain
// preferences.
class DvrPreferences {
public:
    static inline const QString kListaKey = QStringLiteral("dvr_intelbras_lista");
    static inline const QString kAtivoIdKey = QStringLiteral("dvr_intelbras_ativo_id");
    static inline const QString kUltimoIpKey = QStringLiteral("dvr_intelbras_ultimo_ip");
    static inline const QString kSenhaPrefix = QStringLiteral("dvr_intelbras_senha_");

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

    // The trimmed last saved address, none when absent or blank.
    static QCoro::Task<std::optional<QString>> carregarUltimoIp();
    // Writes the trimmed address (an empty one too).
    static QCoro::Task<> salvarUltimoIp(QString ip);
    // The DVR's password as typed, empty when there is none. A plain copy left
    // by an older installation is moved to the secure store on this read.
    static QCoro::Task<QString> carregarSenha(QString id);
    // Writes the password to the secure store and drops any plain copy.
    static QCoro::Task<> salvarSenha(QString id, QString senha);
    // Drops the password from both stores.
    static QCoro::Task<> removerSenha(QString id);
    // Saves the DVR (in place when its id is listed, else last), its password,
    // makes it active and remembers its address.
    static QCoro::Task<> upsert(DvrConfig config, QString senha);
    // Deletes the DVR and its password; when it was active, the first
    // remaining one becomes active (none when the list is empty).
    static QCoro::Task<> remover(QString id);
};

}  // namespace qv
