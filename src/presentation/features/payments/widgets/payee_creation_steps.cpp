/*
 * Takes a filled payee form to a stored record in three awaited steps that share no state: the
 * name is confirmed, the record is saved and the address is sent. The address step reads the id
 * from the payee object handed to it, so it has to follow a save that returned one. It also checks
 * between its awaits that the caller's widget still lives, because its retry dialog opens over
 * that widget.
 */
#include "presentation/features/payments/widgets/payee_creation_steps.h"

#include "core/utils/user_facing_error.h"
#include "domain/entities/usuario_pagamento_record.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/payments/widgets/payee_save_flow.h"
#include "presentation/features/payments/widgets/pix_name_confirm_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QPointer>
#include <QWidget>

#include <exception>

namespace qv {

// Only top-level strings count: {"cep": "  ", "numero": 12} is still empty, because one value is
// blank and the other is a number.
bool enderecoTemConteudo(const QJsonValue &endereco) {
    if (!endereco.isObject()) {
        return false;
    }
    const QJsonObject fields = endereco.toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.value().isString() && !it.value().toString().trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

QCoro::Task<bool> confirmarNomeDoNovoCadastro(QWidget *context, QJsonObject form) {
    const QString nome = UsuarioPagamentoRecord::text(form, UsuarioPagamentoRecord::kNomeCompleto);
    auto confirming = confirmarNomeTitularPixCountdown(context, PaymentBeneficiaryRules::formatNameDisplay(nome));
    const bool confirmed = co_await std::move(confirming);
    co_return confirmed;
}

QCoro::Task<std::optional<QJsonObject>> salvarNovoUsuarioPagamento(QWidget *context, QJsonObject form,
                                                                  SalesLocalDataSource dataSource) {
    PayeeSaveRequest request;
    request.document = UsuarioPagamentoRecord::text(form, UsuarioPagamentoRecord::kCpfCnpj);
    // Creation mode sends the save through the duplicate challenge loop, where `usuarioId` is not
    // read, so it stays unset.
    request.editing = false;
    request.name = PaymentBeneficiaryRules::normalizeNameForSave(
        UsuarioPagamentoRecord::text(form, UsuarioPagamentoRecord::kNomeCompleto));
    request.contact = UsuarioPagamentoRecord::text(form, UsuarioPagamentoRecord::kTelefone);
    auto saving = salvarUsuarioPagamentoComDesafio(context, std::move(request), std::move(dataSource));
    std::optional<QJsonObject> saved = co_await std::move(saving);
    co_return saved;
}

QCoro::Task<QJsonObject> salvarEnderecoDoNovoCadastro(QWidget *context, QJsonObject payee, QJsonValue endereco,
                                                      SalesLocalDataSource dataSource) {
    const QPointer<QWidget> alive(context);
    const qint64 id = UsuarioPagamentoRecord::lenientId(payee.value(UsuarioPagamentoRecord::kId));
    // Without content or a positive id no call is made and the payee goes back unchanged.
    if (!enderecoTemConteudo(endereco) || id <= 0) {
        co_return payee;
    }
    const QJsonObject address = endereco.toObject();
    while (true) {
        // The exception is carried out of the handler because `co_await` is not allowed inside a
        // catch block, and the retry dialog below has to be awaited.
        std::exception_ptr failure;
        std::optional<QJsonObject> answered;
        try {
            auto sending = dataSource.saveUsuarioPagamentoEndereco(id, address);
            answered = co_await std::move(sending);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            // An empty answer still counts as success: the payee then keeps whatever address value
            // it came with.
            if (answered) {
                payee.insert(UsuarioPagamentoRecord::kEndereco, *answered);
            }
            co_return payee;
        }
        // The payee is already stored, so a closed context ends the retries but still returns it.
        if (!alive) {
            co_return payee;
        }
        const QString message = PayeeCreationTexts::kEnderecoFalhouPrefixo +
                                userFacingError(failure, PayeeCreationTexts::kEnderecoFallback) +
                                PayeeCreationTexts::kEnderecoFalhouSufixo;
        QuarvConfirmActionOptions options;
        options.cancelLabel = PayeeCreationTexts::kContinuarSemEndereco;
        auto asking = showConfirmActionDialog(context, PayeeCreationTexts::kEnderecoFalhouTitle, message,
                                              PayeeCreationTexts::kTentarNovamente, options);
        const bool retry = co_await std::move(asking);
        if (!retry || !alive) {
            co_return payee;
        }
    }
}

}  // namespace qv
