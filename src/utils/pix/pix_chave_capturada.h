#pragma once

// How a PIX key that a payee sent from a phone is typed and stored, and how it
// is shown back to the operator.
#include <QString>

namespace qv {

struct PixChaveResolvida {
    QString chave;
    QString tipoChave;  // "cpf", "cnpj", "email", "telefone", "aleatoria" or the sent type, lower-cased

    bool operator==(const PixChaveResolvida &) const = default;
};

// The type of a raw key, first match wins: blank is "aleatoria"; an at sign,
// "email"; a UUID, "aleatoria"; 14 digits, or 14 characters of the
// alphanumeric CNPJ shape, "cnpj"; 13 digits from "55" or 10 digits,
// "telefone"; 11 digits are the registered CPF only when they are the
// payee's document (`documentoCadastro`), written bare; otherwise a phone;
// anything else "aleatoria".
QString inferirTipoChavePix(const QString &chave, const QString &documentoCadastro = {});

// The key and type actually saved. CPF and CNPJ keys are the payee's
// registered document whenever it has one (a CNPJ with its letters); without
// one, the sent value in its stored form. Other keys are the value, trimmed.
PixChaveResolvida resolverChavePixCapturada(const QString &documentoCadastro, const QString &tipo,
                                            const QString &valor);

// A phone key of 11 or 10 digits as "(11) 98765-4321" / "(11) 3333-4444";
// every other key unchanged.
QString formatarChaveExibicao(const QString &chave, const QString &tipo);

// A random key as banks hand it out: a UUID (8-4-4-4-12 hexadecimal digits).
bool isChavePixAleatoria(const QString &chave);

// "E-mail", "Telefone", "CPF", "CNPJ", "Aleatória"; another type as it is.
QString rotuloTipoChavePix(const QString &tipo);

// Whole seconds clamped to 0..300 as m:ss (300 gives 5:00, 9 gives 0:09).
QString formatarContagemPix(qint64 seconds);

}  // namespace qv
