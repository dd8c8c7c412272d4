#pragma once

// The payees ("Conta/PIX" registrations that receive purchase payments) and
// what hangs off them: bank accounts, PIX keys, identity documents and the
// photo. A payee is the service's JSON object, copied; the changing members
// answer with the whole updated payee (the address save with the address).
// Documents and phones are sent in their stored form: a CPF/CNPJ through
// normalizeCpfOrCnpj, a phone as its digits; PIX keys in their directory form
// (pixKeyDirectoryForm: "+55" and the digits of a phone key, for one).
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/chave_pix_vinculada_exception.h"
#include "domain/entities/usuario_pagamento_documento_check.h"
#include "domain/entities/usuarios_pagamento_list_result.h"

namespace qv {

// The payee list's query: `q` is always sent (trimmed), the limit as given.
struct SalesLocalDataSource::UsuariosPagamentoQuery {
    QString query;
    int limit = 1000;
    // Also list payees only used by older payments.
    bool includeAllPayments = false;
};

// What a payee save sends, as typed (masks allowed).
struct SalesLocalDataSource::UsuarioPagamentoDados {
    QString cpfCnpj;
    QString nomeCompleto;
    QString telefone;
};

// The challenge of a creation that the service suspected of duplicating a
// payee: its id and the code the user typed back. Blank ones are not sent.
struct SalesLocalDataSource::UsuarioPagamentoDesafio {
    QString challengeId;
    QString codigoDesafio;
    // One key per payee to create, the same on its retries (an upload of a
    // payee made offline); empty lets the client make one per request.
    QString idempotencyKey;
};

// A bank account; the branch and the account number are required.
struct SalesLocalDataSource::ContaBancariaInput {
    QString agencia;
    QString bancoCodigo;
    QString bancoNome;
    QString conta;
    QString tipoConta;
};

// A PIX key to add or change, as typed (masks allowed). With `transferir` the
// key moves from the payee `usuarioOrigemId` that holds it (after the user
// confirmed the transfer).
struct SalesLocalDataSource::ChavePixInput {
    QString chavePix;
    QString tipoChavePix;  // "cpf", "cnpj", "email", "telefone" or "aleatoria"
    bool transferir = false;
    std::optional<qint64> usuarioOrigemId;
};

}  // namespace qv
