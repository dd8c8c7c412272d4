#pragma once

// A PIX key belongs to one payee only. When a key being saved is held by
// another payee, the operator sees which one and may move the key by typing
// the code shown; the save is then repeated with the transfer flag and the
// holder's id.
#include "domain/entities/chave_pix_vinculada_exception.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

template <typename T>
struct ResultadoSalvarChavePix {
    std::optional<T> dados;  // what the save gave; none when cancelled
    bool cancelado = false;  // the key is another payee's and the operator kept it there
};

// The caller's save, with the transfer flag and the payee the key moves from.
template <typename T>
using SalvarChavePix = std::function<QCoro::Task<T>(bool transferir, std::optional<qint64> usuarioOrigemId)>;

struct PixChaveTransferenciaTexts {
    static inline const QString kTitle = QStringLiteral("Transferir chave PIX");
    static inline const QString kConfirm = QStringLiteral("Transferir");

    static QString message(qint64 id, const QString &nome) {
        const QString name = nome.trimmed().isEmpty() ? QStringLiteral("sem nome") : nome.trimmed();
        return QStringLiteral("A chave está no cadastro ") + QString::number(id) + QStringLiteral(" — ") + name +
               QStringLiteral(". Transferir para este cadastro?");
    }
    static QString chip(qint64 id) { return QStringLiteral("Cadastro ") + QString::number(id); }
};

// Saves the key, offering the transfer when another payee holds it. Failures
// other than that one, and those of the second save, reach the caller.
template <typename T>
QCoro::Task<ResultadoSalvarChavePix<T>> executarSalvarChavePixComTransferencia(QWidget *context,
                                                                               SalvarChavePix<T> save) {
    const QPointer<QWidget> alive(context);
    std::optional<ChavePixVinculadaException> vinculada;
    try {
        auto first = save(false, std::nullopt);
        T result = co_await std::move(first);
        co_return ResultadoSalvarChavePix<T>{.dados = std::move(result), .cancelado = false};
    } catch (const ChavePixVinculadaException &e) {
        if (e.usuarioVinculadoId() <= 0 || !alive) {
            throw;
        }
        vinculada = e;
    }
    const qint64 ownerId = vinculada->usuarioVinculadoId();
    QuarvCodeConfirmOptions options;
    options.contextChip = PixChaveTransferenciaTexts::chip(ownerId);
    auto asking = showQuarvCodeConfirmDialog(context, PixChaveTransferenciaTexts::kTitle,
                                             PixChaveTransferenciaTexts::message(ownerId, vinculada->nomeCompleto()),
                                             PixChaveTransferenciaTexts::kConfirm, options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !alive) {
        co_return ResultadoSalvarChavePix<T>{.dados = std::nullopt, .cancelado = true};
    }
    auto second = save(true, ownerId);
    T moved = co_await std::move(second);
    co_return ResultadoSalvarChavePix<T>{.dados = std::move(moved), .cancelado = false};
}

}  // namespace qv
