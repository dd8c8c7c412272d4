#pragma once

#include <QString>

#include <optional>

namespace qv {

// The static PIX payment code ("copia e cola") of a payee: the BR Code layout
// with the key, the beneficiary's name, the city, optionally the amount, the
// transaction id ("***" when there is none) and the CRC. The key is written
// in its directory form (pixKeyDirectoryForm). Only printable ASCII enters the
// code, so every field's length counts its bytes as the CRC does: the name is
// reduced to ASCII, and a key that is not ASCII once its accents are stripped
// (an e-mail key with any letter outside ASCII at all, since another address
// would be paid) gives no code. The amount in reais is taken to cents by
// moneyCents, the rule the printed total follows; an amount that gives no
// cents above zero writes no amount field, and neither does one longer than
// the 13 characters the field allows. Empty when no payable code exists for
// the key (too long or not ASCII). Never fails.
QString buildPixEmvPayload(const QString &pixKey, const QString &beneficiaryName, std::optional<double> amount,
                           const std::optional<QString> &pixKeyType, const std::optional<QString> &txid = std::nullopt,
                           const std::optional<QString> &registeredDocument = std::nullopt);

// A key in its directory form: the form the payment code carries and the
// service stores, whatever mask it was typed with. By the key's kind
// (resolvePixKeyTypeForCoupon): an e-mail trimmed in lower case; a phone as
// "+55" and its digits ("+" alone when the digits already carry the country
// code); a CPF as its digits; a CNPJ in normalizeCnpj form (upper case, its
// letters kept); a random key that is a UUID in lower case. Any other key is
// trimmed, or written as a phone when its digits and marks read as one.
QString pixKeyDirectoryForm(const QString &pixKey, const std::optional<QString> &pixKeyType,
                            const std::optional<QString> &registeredDocument = std::nullopt);

// One field: the two-character id, the value's length in UTF-8 bytes as two
// digits, the value.
QString pixEmvField(const QString &id, const QString &value);

// CRC-16/CCITT-FALSE of the text's UTF-8 bytes as four upper-case hex digits.
QString pixCrc16(const QString &text);

// Accented Latin letters of Portuguese replaced by their base letters.
QString stripPixAccents(const QString &text);

}  // namespace qv
