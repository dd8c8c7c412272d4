#pragma once

#include "domain/entities/balanca_config.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The saved scales of this computer, the active one and the last address
// used, in the key-value preferences. Nothing is cached: every call reads the
// store again. Reads never fail (damaged values give the defaults); write
// failures reach the caller. Callers run upsert and remover one at a time.
class BalancaPreferences {
public:
    // The stored names keep "tcp" for serial scales too.
    static inline const QString kListaKey = QStringLiteral("balanca_tcp_lista");
    static inline const QString kAtivoIdKey = QStringLiteral("balanca_tcp_ativo_id");
    static inline const QString kUltimaComKey = QStringLiteral("balanca_ultima_porta_com");
    static inline const QString kUltimaPortaKey = QStringLiteral("balanca_tcp_ultima_porta");

    // The saved scales in stored order; records without an id are left out.
    static QCoro::Task<QList<BalancaConfig>> carregarLista();
    static QCoro::Task<> salvarLista(QList<BalancaConfig> lista);

    // The trimmed active id; none when absent or blank.
    static QCoro::Task<std::optional<QString>> carregarIdAtivo();
    // A non-blank id is written trimmed; none or blank removes the key.
    static QCoro::Task<> salvarIdAtivo(std::optional<QString> id);

    // The scale with the active id, else the first saved one; none when no
    // scale is saved.
    static QCoro::Task<std::optional<BalancaConfig>> carregarAtivo();

    // Stores the scale (in place when its id is saved, else at the end),
    // makes it the active one and remembers its address.
    static QCoro::Task<> upsert(BalancaConfig config);
    // Deletes the scale; when it was the active one the first remaining
    // scale becomes active.
    static QCoro::Task<> remover(QString id);

    // Serial: the trimmed port and the baud rate; TCP: the TCP port.
    static QCoro::Task<> salvarUltimoEndereco(BalancaConfig config);
    static QCoro::Task<std::optional<QString>> carregarUltimaCom();
    // The baud rate of the last serial scale saved, or the port of the last
    // TCP one; none when nothing was saved.
    static QCoro::Task<std::optional<int>> carregarUltimaPorta();
};

}  // namespace qv
