#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace qv {

// Who is paid for a purchase: a registered payee by its id, or the PIX and bank
// data typed for this purchase. Built once by the caller with designated
// initialisers; a submission and an update of the purchase read the same record.
struct PurchasePayee {
    // A registered payee; when 1 or more the typed data below are not sent.
    std::optional<qint64> pagamentoId;
    QString nomePix;     // the PIX key's holder
    QString chavePix;    // the PIX key
    QString pixKeyType;  // its kind ("cpf", "email", "telefone", ...)
    QString contatoPix;  // the PIX contact
    QString cpfCnpj;
    QString bancoNome;
    QString bancoCodigo;
    QString agencia;
    QString conta;
    QString tipoConta;
    QString telefone;  // the payee's telephone

    bool byId() const { return pagamentoId && *pagamentoId >= 1; }
};

}  // namespace qv
