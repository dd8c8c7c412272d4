#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// How payment methods are printed and what kind a PIX key is. Every receipt
// renderer asks these functions, so the QR code, the printed key and its label
// never disagree.


// The printed name of a payment method: "PIX", "DINHEIRO", "DEBITO",
// "CREDITO", "TRANSFERENCIA", "CHEQUE", "BOLETO", "CARTAO", or the trimmed
// text in upper case; an empty text stays empty.
QString normalizeFormaPagamentoLabel(const QString &text);

// The methods normalised, blanks and repeats dropped (the first kept), joined
// with " + ".
QString combineFormasPagamentoLabels(const QList<std::optional<QString>> &methods);

// PIX key kinds: "cpf", "cnpj", "email", "telefone", "conta" (a bank account
// instead of a key), "aleatoria" (random key), or "" when it cannot be told.
namespace pix_key_kind {
inline const QString cpf = QStringLiteral("cpf");
inline const QString cnpj = QStringLiteral("cnpj");
inline const QString email = QStringLiteral("email");
inline const QString telefone = QStringLiteral("telefone");
inline const QString conta = QStringLiteral("conta");
inline const QString aleatoria = QStringLiteral("aleatoria");
}  // namespace pix_key_kind

// The kind a stored key-type text names, or "" when it names none.
QString pixKeyKindFromType(const QString &keyType);

// 12 or 13 digits starting with 55: a Brazilian phone written with its
// country code (an area code and 8 or 9 digits after it).
bool pixDigitsCarryCountryCode(const QString &digits);

// The kind of a key with its stored type. The stored type decides when it
// names a kind. Otherwise the key itself: an at sign is an e-mail; 14 digits,
// or a valid CNPJ with letters written with only its characters and its
// mask's, a CNPJ; 12 or 13 digits with a leading "+" or the country code 55
// (pixDigitsCarryCountryCode) a phone; 11 digits are read by their
// written form first (ddd.ddd.ddd-dd is a CPF; "(", "+", a blank or a hyphen
// where a phone has them is a phone), then a bare key equal to the payee's
// registered CPF is a CPF, and only then the third digit ("9" is a mobile
// phone); 10 digits a phone; anything else "".
QString resolvePixKeyKind(const QString &keyType, const QString &key,
                          const std::optional<QString> &registeredDocument = std::nullopt);

// The kind used when a key is printed; the same rule with no payee document.
QString normalizePixKeyTypeForPrint(const QString &keyType, const QString &key);

// The kind of a receipt's key; a missing type counts as empty.
QString resolvePixKeyTypeForCoupon(const std::optional<QString> &keyType, const std::optional<QString> &key,
                                   const std::optional<QString> &registeredDocument = std::nullopt);

// True for the kinds "aleatoria" and "conta": no PIX QR code on the A4 page.
bool isPixKeyTypeWithoutQr(const std::optional<QString> &keyType, const QString &key = QString());

// The label a receipt model stores for a kind ("CPF", "CNPJ", "E-mail",
// "Celular"); none for the other kinds.
std::optional<QString> pixKeyTypeLabelForKind(const QString &kind);

}  // namespace qv
