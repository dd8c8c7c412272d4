#include "services/balanca/balanca_com_sessao.h"

#include "core/state/app_scope.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <deque>

namespace qv {
namespace {

// The lock's queue and the open ports of this process.
struct BalancaComSessaoEstado {
    bool ocupada = false;
    std::deque<std::coroutine_handle<>> fila;
    QSet<QString> portas;
};

BalancaComSessaoEstado &balancaComSessaoEstado() { return AppScope::root().get<BalancaComSessaoEstado>(); }

// One name per device: a path is resolved through its links (a symbolic link
// to a tty is the same port as the tty); Windows port names ignore case.
QString balancaChavePorta(const QString &porta) {
    const QString nome = porta.trimmed();
#ifdef Q_OS_WIN
    return nome.toUpper();
#else
    const QString canonica = QFileInfo(nome).canonicalFilePath();
    return canonica.isEmpty() ? nome : canonica;
#endif
}

}  // namespace

bool BalancaComSessao::Vez::await_ready() const noexcept {
    BalancaComSessaoEstado &estado = balancaComSessaoEstado();
    if (!estado.ocupada) {
        estado.ocupada = true;
        return true;
    }
    return false;
}

void BalancaComSessao::Vez::await_suspend(std::coroutine_handle<> handle) {
    balancaComSessaoEstado().fila.push_back(handle);
}

BalancaComSessao::Liberacao::~Liberacao() {
    BalancaComSessaoEstado &estado = balancaComSessaoEstado();
    if (estado.fila.empty()) {
        estado.ocupada = false;
        return;
    }
    // The lock passes straight to the next action, which resumes from the
    // event loop rather than inside the end of this one.
    const std::coroutine_handle<> proxima = estado.fila.front();
    estado.fila.pop_front();
    QTimer::singleShot(0, QCoreApplication::instance(), [proxima] { proxima.resume(); });
}

std::optional<QString> BalancaComSessao::reservarPorta(const QString &porta) {
    const QString chave = balancaChavePorta(porta);
    BalancaComSessaoEstado &estado = balancaComSessaoEstado();
    if (estado.portas.contains(chave)) {
        return std::nullopt;
    }
    estado.portas.insert(chave);
    return chave;
}

void BalancaComSessao::liberarReserva(const QString &chave) { balancaComSessaoEstado().portas.remove(chave); }

bool BalancaComSessao::portaReservada(const QString &porta) {
    return balancaComSessaoEstado().portas.contains(balancaChavePorta(porta));
}

}  // namespace qv
