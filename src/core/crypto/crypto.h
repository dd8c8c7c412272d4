#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace qv::crypto {

class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Cryptographically secure random bytes (OpenSSL RAND_bytes); throws CryptoError.
QByteArray randomBytes(int count);

QByteArray sha256(const QByteArray &data);
QByteArray hmacSha256(const QByteArray &key, const QByteArray &data);
// HMAC-SHA256 as 64 lower-case hexadecimal digits.
QString hmacSha256Hex(const QByteArray &key, const QByteArray &data);

// PBKDF2 with HMAC-SHA-256 (OpenSSL); throws CryptoError. Slow by design:
// call it off the user-interface thread.
QByteArray pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength);

// AES-256-GCM. The output of encrypt is nonce (12) + ciphertext + tag (16);
// decrypt returns nothing when the key is wrong or the data was altered.
QByteArray aes256GcmEncrypt(const QByteArray &key, const QByteArray &plaintext,
                            const QByteArray &associatedData = {});
std::optional<QByteArray> aes256GcmDecrypt(const QByteArray &key, const QByteArray &sealed,
                                           const QByteArray &associatedData = {});

// A random UUID version 4 in its 36-character lower-case text form.
QString uuidV4();

}  // namespace qv::crypto
