/*
 * Gives each host to one coroutine at a time and keeps the others in arrival order. aguardarVez
 * awaits a PontoVezAwaiter, which takes a free host at once or queues itself; the Vez it returns
 * calls pontoConversaPassarAdiante on release, which wakes the next in line or forgets the host.
 * The shared table has no lock, so all of this must run on one thread.
 */
#include "services/ponto/ponto_device_conversation.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>

#include <coroutine>
#include <deque>
#include <memory>

namespace qv {

namespace {

// A caller waiting for a host, owned by the waiting coroutine's awaiter;
// `vivo` tells a queued hand-over whether that coroutine is still there to
// resume.
struct PontoConversaEspera {
    std::coroutine_handle<> handle;
    std::shared_ptr<bool> vivo = std::make_shared<bool>(true);
    // True exactly while `fila` holds a pointer to this entry; the awaiter's destructor relies on
    // it.
    bool enfileirada = false;
};

struct PontoConversaHost {
    bool ocupado = false;
    std::deque<PontoConversaEspera *> fila;
};

QHash<QString, PontoConversaHost> &pontoConversaHosts() {
    static QHash<QString, PontoConversaHost> hosts;
    return hosts;
}

}  // namespace

QString PontoDeviceConversation::chave(const QString &host) { return host.trimmed().toLower(); }

bool PontoDeviceConversation::ocupado(const QString &host) {
    // Looks up without inserting, so asking about an idle host leaves no entry behind.
    const auto found = pontoConversaHosts().constFind(chave(host));
    return found != pontoConversaHosts().constEnd() && found->ocupado;
}

int PontoDeviceConversation::aguardando(const QString &host) {
    const auto found = pontoConversaHosts().constFind(chave(host));
    // A caller already chosen but not yet resumed is no longer counted, while ocupado still
    // answers true.
    return found == pontoConversaHosts().constEnd() ? 0 : static_cast<int>(found->fila.size());
}

namespace {

void pontoConversaPassarAdiante(const QString &chaveHost) {
    auto &hosts = pontoConversaHosts();
    auto found = hosts.find(chaveHost);
    if (found == hosts.end()) {
        return;
    }
    if (found->fila.empty()) {
        hosts.erase(found);
        return;
    }
    // The host stays taken while it changes hands, so no newcomer slips in
    // between. The next caller resumes from the event loop, not inside the
    // releaser's stack.
    PontoConversaEspera *proxima = found->fila.front();
    found->fila.pop_front();
    proxima->enfileirada = false;
    const std::coroutine_handle<> handle = proxima->handle;
    // The entry may be destroyed before the queued call runs, so the call carries copies and a
    // weak reference, never the entry's pointer.
    const std::weak_ptr<bool> vivo = proxima->vivo;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [handle, vivo, chaveHost] {
            if (vivo.lock()) {
                handle.resume();
            } else {
                // The chosen coroutine went away after leaving the queue. Its turn must be passed
                // on, or the host would stay taken for good.
                pontoConversaPassarAdiante(chaveHost);
            }
        },
        Qt::QueuedConnection);
}

class PontoVezAwaiter {
public:
    explicit PontoVezAwaiter(QString chave)
        : m_chave(std::move(chave)), m_espera(std::make_unique<PontoConversaEspera>()) {}
    // The queue holds the address of the heap entry, which stays the same when the awaiter moves.
    // A moved-from awaiter has a null m_espera, hence the test in the destructor.
    PontoVezAwaiter(PontoVezAwaiter &&) noexcept = default;
    PontoVezAwaiter &operator=(PontoVezAwaiter &&) = delete;
    ~PontoVezAwaiter() {
        // A coroutine destroyed while it waits leaves the queue.
        if (!m_espera || !m_espera->enfileirada) {
            return;
        }
        auto found = pontoConversaHosts().find(m_chave);
        if (found != pontoConversaHosts().end()) {
            std::erase(found->fila, m_espera.get());
        }
    }

    bool await_ready() {
        PontoConversaHost &host = pontoConversaHosts()[m_chave];
        if (!host.ocupado) {
            host.ocupado = true;
            return true;
        }
        return false;
    }
    // Reached only when await_ready found the host taken, so the table entry already exists.
    void await_suspend(std::coroutine_handle<> handle) {
        m_espera->handle = handle;
        m_espera->enfileirada = true;
        pontoConversaHosts()[m_chave].fila.push_back(m_espera.get());
    }
    // Nothing to mark: the releaser left `ocupado` set for this caller.
    void await_resume() {}

private:
    QString m_chave;
    std::unique_ptr<PontoConversaEspera> m_espera;
};

}  // namespace

QCoro::Task<PontoDeviceConversation::Vez> PontoDeviceConversation::aguardarVez(QString host) {
    QString chaveHost = chave(host);
    if (chaveHost.isEmpty()) {
        // No host, no device to share: nothing to wait for.
        co_return Vez();
    }
    co_await PontoVezAwaiter(chaveHost);
    // The Vez is built only after the wait, so a coroutine destroyed while queued has no turn to
    // release.
    co_return Vez(std::move(chaveHost));
}

PontoDeviceConversation::Vez::~Vez() { liberar(); }

PontoDeviceConversation::Vez::Vez(Vez &&other) noexcept : m_chave(std::move(other.m_chave)) { other.m_chave.clear(); }

PontoDeviceConversation::Vez &PontoDeviceConversation::Vez::operator=(Vez &&other) noexcept {
    if (this != &other) {
        // Gives up the host held so far before taking over the other; without the self-check a
        // self-move would lose the turn.
        liberar();
        m_chave = std::move(other.m_chave);
        other.m_chave.clear();
    }
    return *this;
}

void PontoDeviceConversation::Vez::liberar() {
    if (m_chave.isEmpty()) {
        return;
    }
    // The key is emptied before the hand-over, so a second call, or the destructor after it, does
    // nothing.
    const QString chaveHost = std::move(m_chave);
    m_chave.clear();
    pontoConversaPassarAdiante(chaveHost);
}

}  // namespace qv
