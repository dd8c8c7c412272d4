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

// AES-128 in CBC mode without padding (NIST SP 800-38A): the key and the
// vector are 16 bytes, the data a multiple of 16 bytes (empty is allowed);
// anything else throws CryptoError. The output has the input's length.
QByteArray aes128CbcEncryptNoPadding(const QByteArray &key, const QByteArray &iv, const QByteArray &plaintext);
QByteArray aes128CbcDecryptNoPadding(const QByteArray &key, const QByteArray &iv, const QByteArray &ciphertext);

// RSA encryption with PKCS #1 v1.5 padding (RSAES-PKCS1-v1_5, RFC 8017) under
// a public key given as its modulus and public exponent, each an unsigned
// big-endian number. The message must be at most the modulus length less 11
// bytes; the result has the modulus length. Throws CryptoError.
QByteArray rsaPkcs1v15Encrypt(const QByteArray &modulus, const QByteArray &publicExponent,
                              const QByteArray &message);

// Base64 with the standard alphabet and "=" padding (RFC 4648). Decoding
// refuses any other character, a missing or misplaced "=" and a length that
// is not a multiple of 4 with CryptoError.
QString base64Encode(const QByteArray &data);
QByteArray base64Decode(const QString &text);

// A random UUID version 4 in its 36-character lower-case text form.
QString uuidV4();

}  // namespace qv::crypto
