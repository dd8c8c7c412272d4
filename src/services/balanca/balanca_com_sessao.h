#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <optional>
#include <type_traits>

namespace qv {

// The process-wide lock of the short, temporary scale reads (the quantity
// field's 2 s read, the truck weighing screen's reads): actions given to
// exclusiva run one at a time, in the order given; a failed action reaches
// only its own caller and never blocks the next.
//
// It also keeps the registry of the serial ports open in this process: every
// reader of a port (the hub's continuous reader, the temporary reads, the
// searches) reserves the port before opening it, so a port held by one is
// busy for every other; another process is kept out by an advisory lock on
// the port itself (BalancaPortaSerial).
class BalancaComSessao {
public:
    // action: a callable giving a QCoro::Task<T>; it is called when its turn
    // comes, and the result is its own result or failure.
    template <typename F, typename T = typename std::invoke_result_t<F &>::value_type>
    static QCoro::Task<T> exclusiva(F action) {
        Vez vez;
        co_await vez;
        const Liberacao liberacao;
        if constexpr (std::is_void_v<T>) {
            co_await action();
        } else {
            co_return co_await action();
        }
    }

    // Reserves the port for its caller: the key of the reservation, to give
    // back to liberarReserva; none when the port is already reserved in this
    // process.
    static std::optional<QString> reservarPorta(const QString &porta);
    static void liberarReserva(const QString &chave);
    static bool portaReservada(const QString &porta);

private:
    // Waits until every action queued before has finished.
    struct Vez {
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept {}
    };
    // Hands the lock to the next action when the current one ends, however it ends.
    struct Liberacao {
        Liberacao() = default;
        Liberacao(const Liberacao &) = delete;
        Liberacao &operator=(const Liberacao &) = delete;
        ~Liberacao();
    };
};

}  // namespace qv
