#pragma once

// How a PIX key that a payee sent from a phone is typed and stored, and how it
// is shown back to the operator.
#include <QString>

#include <optional>

namespace qv {

struct PixChaveResolvida {
    QString chave;
    QString tipoChave;  // "cpf", "cnpj", "email", "telefone", "aleatoria" or the sent type, lower-cased

    bool operator==(const PixChaveResolvida &) const = default;
};

// The type of a raw key, first match wins: blank is "aleatoria"; an at sign,
// "email"; a UUID, "aleatoria"; 14 digits, or 14 characters of the
// alphanumeric CNPJ shape, "cnpj"; 12 or 13 digits from "55" (a phone with
// its country code, pixDigitsCarryCountryCode) or 10 digits, "telefone"; 11
// digits are the registered CPF only when they are the payee's document
// (`documentoCadastro`), written bare; otherwise a phone; anything else
// "aleatoria".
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

// An e-mail key, blanks around it ignored: a local part, one "@" and a domain
// with a dot inside it ("ana@x.com"; not "ana@", "ana@x", "@x.com" or
// "ana@x.com."), no blank within.
bool isChavePixEmail(const QString &chave);

// The messages of keys that cannot be saved as they are.
namespace pix_chave_texts {
inline const QString aleatoriaInvalida = QStringLiteral(
    "Chave aleatória PIX inválida: informe a chave recebida do banco "
    "(formato 00000000-0000-0000-0000-000000000000)");
inline const QString emailInvalido = QStringLiteral("E-mail PIX inválido");
}  // namespace pix_chave_texts

// Why a resolved key cannot be saved: a random key that is not a UUID, an
// e-mail key that is not an address; none when it can.
std::optional<QString> recusaChavePixResolvida(const PixChaveResolvida &chave);

// "E-mail", "Telefone", "CPF", "CNPJ", "Aleatória"; another type as it is.
QString rotuloTipoChavePix(const QString &tipo);

// Whole seconds clamped to 0..300 as m:ss (300 gives 5:00, 9 gives 0:09).
QString formatarContagemPix(qint64 seconds);

}  // namespace qv
