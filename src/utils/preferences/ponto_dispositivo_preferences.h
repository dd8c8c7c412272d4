#pragma once

#include "domain/entities/ponto_dispositivo_config.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The local copy of the yard's time clocks and the active one, kept per
// tenant: both keys take "__" and the client code, so after a unit switch a
// tenant never lists (nor uploads the punches of) another tenant's clocks. The
// pair an older version kept for the whole computer is taken over once by the
// first tenant that opens the store, then removed.
//
// The list text holds no password: the login and web passwords of each clock
// sit in the secure store, one entry per clock id (and tenant). A list that
// still carries them in its text is read as it is, its passwords are moved to
// the secure store and it is rewritten without them.
class PontoDispositivoPreferences {
public:
    static inline const QString kListaKey = QStringLiteral("ponto_dispositivo_lista");
    static inline const QString kAtivoIdKey = QStringLiteral("ponto_dispositivo_ativo_id");
    static inline const QString kSenhasPrefix = QStringLiteral("ponto_dispositivo_senhas_");

    // The keys of the signed-in tenant (the bare key without a client code).
    static QString chaveLista();
    static QString chaveIdAtivo();
    // The secure-store entry of one clock's passwords.
    static QString chaveSenhas(const QString &id);

    // The cached clocks with their passwords; never fails (an unreadable cache
    // gives an empty list). Records without an id are dropped.
    static QCoro::Task<QList<PontoDispositivoConfig>> carregarLista();
    // Replaces the cached list (passwords to the secure store; the entries of
    // clocks no longer listed are dropped).
    static QCoro::Task<> salvarLista(QList<PontoDispositivoConfig> lista);
    // Replaces the record with the same id (else appends it) and makes it the
    // active clock.
    static QCoro::Task<> upsert(PontoDispositivoConfig record);
    // Removes the records with that id; when it was the active one, the first
    // clock left becomes active (none when the list is empty).
    static QCoro::Task<> remover(QString id);
    // The trimmed active id; none when absent or blank.
    static QCoro::Task<std::optional<QString>> carregarIdAtivo();
    // Stores the trimmed id; none or a blank id removes the key.
    static QCoro::Task<> salvarIdAtivo(std::optional<QString> id);
};

}  // namespace qv
