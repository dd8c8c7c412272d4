#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

// One conversation at a time with each time clock. An Evo clock keeps a single
// web session and a single encrypted TCP session, and each new login ends the
// open one, so two operations on one host at once (the half-hourly import and
// a person's "Ler do REP", say) log each other out. Every web API call
// (EvoHttpService) and every encrypted session takes the host's turn for its
// whole length; the others wait, first come first served. The plain status
// probe opens no session and takes no turn.
//
// Use:
//
//     PontoDeviceConversation::Vez vez = co_await PontoDeviceConversation::aguardarVez(host);
//     ... open the session, talk, disconnect ...
//     vez.liberar();   // or let it go out of scope
//
// The turn is not re-entrant: code holding a host's turn must not call an
// EvoHttpService operation on that host (the call waits for its own turn, which
// never comes). Disconnect and release first, then call. Keep the awaited task
// in a named local when the call site captures by reference.
//
// Hosts are compared trimmed and case-blind. Everything runs on the thread of
// the event loop that owns the callers (the UI thread).
class PontoDeviceConversation {
public:
    // The right to talk to one host; move-only, released on destruction.
    class Vez {
    public:
        Vez() = default;
        ~Vez();
        Vez(Vez &&other) noexcept;
        Vez &operator=(Vez &&other) noexcept;
        Vez(const Vez &) = delete;
        Vez &operator=(const Vez &) = delete;

        // Hands the host to the next caller waiting for it (nothing when the
        // turn was already released).
        void liberar();
        bool ativa() const { return !m_chave.isEmpty(); }
        const QString &host() const { return m_chave; }

    private:
        friend class PontoDeviceConversation;
        explicit Vez(QString chave) : m_chave(std::move(chave)) {}
        QString m_chave;
    };

    // Resumes once no one else holds the host; the caller then holds it. A
    // free host is taken at once, without a trip through the event loop.
    static QCoro::Task<Vez> aguardarVez(QString host);

    // Whether the host is held now, and how many callers wait for it.
    static bool ocupado(const QString &host);
    static int aguardando(const QString &host);

private:
    static QString chave(const QString &host);
};

}  // namespace qv
