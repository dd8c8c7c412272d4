/*
 * Downloads one payee photo at a time and tells its listeners when the picture or the loading
 * state changes. Setting another reference drops the held bytes and starts a new download; a
 * generation number makes answers to earlier requests harmless when they arrive late.
 */
#include "presentation/features/payments/controller/usuario_pagamento_foto_loader.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/state/scope_lifetime.h"

#include <QPointer>

namespace qv {
namespace {

// The service client the payee photos are downloaded with, one per session
// (a unit switch or a new login gets a new one).
struct UsuarioPagamentoFotoSource {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    SalesLocalDataSource dataSource;
};

}  // namespace

// A given address wins over the built one, even when temFoto is false. Without an address, temFoto
// with user 7 gives the prefix, "7" and the suffix; a user id of 0 or less gives no path even with
// an address.
std::optional<QString> UsuarioPagamentoFotoRef::caminho() const {
    const QString url = fotoUrl.value_or(QString()).trimmed();
    if ((!temFoto && url.isEmpty()) || usuarioId <= 0) {
        return std::nullopt;
    }
    if (!url.isEmpty()) {
        return url;
    }
    return UsuarioPagamentoFotoLoader::kFotoPathPrefix + QString::number(usuarioId) +
           UsuarioPagamentoFotoLoader::kFotoPathSuffix;
}

UsuarioPagamentoFotoLoader::UsuarioPagamentoFotoLoader(QObject *parent)
    : QObject(parent), m_dataSource(AppScope::root().get<UsuarioPagamentoFotoSource>().dataSource) {}

bool UsuarioPagamentoFotoLoader::setRef(UsuarioPagamentoFotoRef ref) {
    if (ref == m_ref) {
        return false;
    }
    m_ref = std::move(ref);
    m_bytes.reset();
    m_heldPath.reset();
    // Whatever is still downloading was for the earlier photo.
    ++m_generation;
    m_loadingPath.reset();
    m_loading = false;
    loadIfNeeded();
    // Emitted even when the new reference has no path, so that listeners drop the earlier picture.
    Q_EMIT changed();
    return true;
}

void UsuarioPagamentoFotoLoader::loadIfNeeded() {
    const std::optional<QString> path = m_ref.caminho();
    if (!path) {
        return;
    }
    // Skips a photo already held or already on its way. A failed download matches neither case, so
    // calling again retries it.
    if ((m_heldPath == path && hasBytes()) || (m_loading && m_loadingPath == path)) {
        return;
    }
    m_loading = true;
    m_loadingPath = path;
    // If a download runs as generation 3, setRef moves the counter to 4 and this line to 5, so the
    // old answer no longer matches.
    const quint64 generation = ++m_generation;
    Q_EMIT changed();
    spawn(download(*path, generation));
}

QCoro::Task<> UsuarioPagamentoFotoLoader::download(QString path, quint64 generation) {
    QPointer<UsuarioPagamentoFotoLoader> self(this);
    std::optional<QByteArray> bytes;
    bool failed = false;
    try {
        auto fetching = m_dataSource.fetchAuthenticatedImageBytes(path);
        bytes = co_await std::move(fetching);
    } catch (...) {
        failed = true;
    }
    // `self` is tested first because m_generation is a member. A stale answer leaves the loading
    // flag alone, as it now belongs to the newer request.
    if (!self || generation != m_generation) {
        co_return;
    }
    m_loading = false;
    m_loadingPath.reset();
    // On failure the bytes and held path stay as they were; only the loading state ends.
    if (!failed) {
        m_bytes = std::move(bytes);
        m_heldPath = path;
    }
    Q_EMIT changed();
}

}  // namespace qv
