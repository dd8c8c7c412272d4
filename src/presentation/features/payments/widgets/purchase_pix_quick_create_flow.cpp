/*
 * Runs the registration of a payee as a chain of awaited dialogs and service calls: form, name,
 * save, address, key. Before the payee is created, a cancelled step or a vanished context ends the
 * chain with nothing; afterwards the way out is always a payee map. That map is the freshest one
 * at hand, taken from the key's save, from a new read, or from the address step. The context is
 * guarded by a QPointer that is tested again after awaits, because the widget can be destroyed
 * while one is pending.
 */
#include "presentation/features/payments/widgets/purchase_pix_quick_create_flow.h"

#include "core/utils/user_facing_error.h"
#include "domain/entities/usuario_pagamento_record.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/payments/widgets/payee_creation_steps.h"
#include "presentation/features/payments/widgets/payee_save_flow.h"
#include "presentation/features/payments/widgets/payee_user_form_dialog.h"
#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QPointer>
#include <QWidget>

#include <exception>

namespace qv {
namespace {

using PixAdicionado = std::optional<UsuarioPagamentoPixAdicionado>;

// The payee as the service has it now; the map in hand when that read gives
// nothing or fails.
QCoro::Task<QJsonObject> relerOuManter(SalesLocalDataSource dataSource, qint64 id, QJsonObject held) {
    // Without a positive id there is no record to read, so the map in hand goes back unchanged.
    if (id <= 0) {
        co_return held;
    }
    try {
        auto reading = dataSource.getUsuarioPagamento(id);
        std::optional<QJsonObject> fresh = co_await std::move(reading);
        if (fresh) {
            co_return *fresh;
        }
    } catch (...) {
        // The payee in hand is good enough for the purchase.
    }
    co_return held;
}

// The first map wins unless its text is blank: "  " in the first and "123" in the second gives
// "123". The chosen text is returned untrimmed.
QString textoOu(const QJsonObject &primeiro, const QJsonObject &segundo, const QString &key) {
    const QString first = UsuarioPagamentoRecord::text(primeiro, key);
    return first.trimmed().isEmpty() ? UsuarioPagamentoRecord::text(segundo, key) : first;
}

}  // namespace

QCoro::Task<std::optional<QJsonObject>> showPurchasePixQuickCreateFlow(QWidget *context,
                                                                      SalesLocalDataSource dataSource) {
    const QPointer<QWidget> alive(context);
    auto opening = showNovoUsuarioPagamentoFormDialog(context, dataSource);
    const std::optional<QJsonObject> form = co_await std::move(opening);
    // Nothing has been created up to here, so cancelling the form or losing the context can simply
    // give none.
    if (!form || !alive) {
        co_return std::nullopt;
    }
    auto confirming = confirmarNomeDoNovoCadastro(context, *form);
    const bool confirmed = co_await std::move(confirming);
    if (!confirmed || !alive) {
        co_return std::nullopt;
    }
    auto saving = salvarNovoUsuarioPagamento(context, *form, dataSource);
    const std::optional<QJsonObject> created = co_await std::move(saving);
    if (!created || !alive) {
        co_return std::nullopt;
    }

    // From here on the payee exists and is always returned.
    const qint64 id = UsuarioPagamentoRecord::lenientId(created->value(UsuarioPagamentoRecord::kId));
    // The address comes from what the operator typed in the form, not from the created record.
    const QJsonValue endereco = form->value(UsuarioPagamentoRecord::kEndereco);
    auto addressing = salvarEnderecoDoNovoCadastro(context, *created, endereco, dataSource);
    QJsonObject saved = co_await std::move(addressing);
    // From this point a lost context returns the payee instead of none; the remaining dialogs are
    // skipped because they need a live widget.
    if (!alive) {
        co_return saved;
    }

    PixFormDialog::Args args;
    // The saved record goes first because the service may have changed the values; the form fills
    // in what it left blank.
    args.documentoCadastro = textoOu(saved, *form, UsuarioPagamentoRecord::kCpfCnpj);
    const QString telefone = textoOu(saved, *form, UsuarioPagamentoRecord::kTelefone);
    if (!telefone.isEmpty()) {
        args.telefoneCadastro = telefone;
    }
    args.usuarioPagamentoId = id;
    args.dataSource = dataSource;
    args.editando = false;
    auto keying = showPixFormDialog(context, std::move(args));
    const std::optional<QJsonObject> chave = co_await std::move(keying);
    if (!alive) {
        co_return saved;
    }
    // Cancelling the key form does not undo the registration. The payee is returned without
    // waiting for a key.
    if (!chave) {
        auto reading = relerOuManter(dataSource, id, saved);
        co_return co_await std::move(reading);
    }
    // Only a JSON true counts as saved by the form; the text "true" would not. The key must not be
    // added a second time, so this branch always returns, with the form's payee or a fresh read.
    if (chave->value(QStringLiteral("saved")) == QJsonValue(true)) {
        const QJsonValue usuario = chave->value(QStringLiteral("usuario"));
        if (usuario.isObject()) {
            co_return usuario.toObject();
        }
        auto reading = relerOuManter(dataSource, id, saved);
        co_return co_await std::move(reading);
    }
    // The key still has to be saved, and that needs a payee with a positive id.
    if (id <= 0) {
        co_return saved;
    }

    const QString chavePix = UsuarioPagamentoRecord::text(*chave, UsuarioPagamentoRecord::kChavePix);
    const QString tipo = UsuarioPagamentoRecord::text(*chave, UsuarioPagamentoRecord::kTipoChavePix);
    // Handed to the transfer helper, which supplies the transfer flag and the payee of origin. The
    // values are captured by copy, so the function does not depend on this coroutine's locals.
    SalvarChavePix<PixAdicionado> save = [dataSource, id, chavePix, tipo](
                                             bool transferir,
                                             std::optional<qint64> origem) -> QCoro::Task<PixAdicionado> {
        SalesLocalDataSource::ChavePixInput input;
        input.chavePix = chavePix;
        input.tipoChavePix = tipo;
        input.transferir = transferir;
        input.usuarioOrigemId = origem;
        SalesLocalDataSource client = dataSource;
        return client.addPixToUsuario(id, std::move(input));
    };
    // The exception is kept for later because C++ forbids co_await inside a catch handler, and the
    // handling below awaits a dialog.
    std::exception_ptr failure;
    ResultadoSalvarChavePix<PixAdicionado> resultado;
    try {
        auto adding = executarSalvarChavePixComTransferencia<PixAdicionado>(context, std::move(save));
        resultado = co_await std::move(adding);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The operator declined, so the payee from the address step is returned without another
        // read.
        if (resultado.cancelado) {
            co_return saved;
        }
        // Two layers of optional are opened before the payee inside is looked at. An empty map
        // counts as no answer and leads to a new read.
        if (resultado.dados && *resultado.dados && !(*resultado.dados)->usuario.isEmpty()) {
            co_return (*resultado.dados)->usuario;
        }
        auto reading = relerOuManter(dataSource, id, saved);
        co_return co_await std::move(reading);
    }
    // "Dados já vinculados" only for the service's answer that the key is
    // already registered; any failure is also said in the snack.
    if (alive && isDadosPagamentoJaVinculados(failure)) {
        auto conflict = exibirDialogoConflitoCadastroPagamento(context, mensagemErroCadastroPagamento(failure));
        co_await std::move(conflict);
    }
    // Tested again because the context may have gone while the conflict dialog was open.
    if (alive) {
        QuarvFeedback::showErrorSnack(alive.data(),
                                      userFacingError(failure, PurchasePixQuickCreateTexts::kChaveFalhou));
    }
    // A failed key still ends with the payee, read again since the service may have changed it
    // meanwhile.
    auto reading = relerOuManter(dataSource, id, saved);
    co_return co_await std::move(reading);
}

}  // namespace qv
