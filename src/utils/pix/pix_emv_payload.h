#pragma once

#include <QString>

#include <optional>

namespace qv {

// The static PIX payment code ("copia e cola") of a payee: the BR Code layout
// with the key, the beneficiary's name, the city, optionally the amount, the
// transaction id ("***" when there is none) and the CRC. The key is written
// the way the banks expect it for its kind (the kind rule every receipt uses):
// e-mails in lower case, phones as +55 and the digits, CPF and CNPJ as digits.
// Empty when the key is too long to be written in the code (no payable code
// exists for it). Never fails.
QString buildPixEmvPayload(const QString &pixKey, const QString &beneficiaryName, std::optional<double> amount,
                           const std::optional<QString> &pixKeyType, const std::optional<QString> &txid = std::nullopt,
                           const std::optional<QString> &registeredDocument = std::nullopt);

// The key as the payment code carries it.
QString normalizePixKeyForEmv(const QString &pixKey, const std::optional<QString> &pixKeyType,
                              const std::optional<QString> &registeredDocument = std::nullopt);

// One field: the two-character id, the value's length as two digits, the value.
QString pixEmvField(const QString &id, const QString &value);

// CRC-16/CCITT-FALSE of the text's UTF-8 bytes as four upper-case hex digits.
QString pixCrc16(const QString &text);

// Accented Latin letters of Portuguese replaced by their base letters.
QString stripPixAccents(const QString &text);

}  // namespace qv
