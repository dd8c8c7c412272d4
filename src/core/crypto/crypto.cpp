#include "core/crypto/crypto.h"

#include "core/crypto/openssl_library.h"

#include <QUuid>

#include <memory>

namespace qv::crypto {
namespace {

constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

// libcrypto; a CryptoError when the machine has none (nothing here may pass
// for "no data" or "damaged" then: a store would discard what it holds).
const OpensslApi &openssl() {
    const OpensslApi *api = opensslLibrary();
    if (!api) {
        throw CryptoError(opensslLibraryMissingMessage().toStdString());
    }
    return *api;
}

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX *ctx) const { openssl().EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

const unsigned char *bytes(const QByteArray &a) {
    return reinterpret_cast<const unsigned char *>(a.constData());
}

}  // namespace

QByteArray randomBytes(int count) {
    const OpensslApi &ssl = openssl();
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && ssl.RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1) {
        throw CryptoError("RAND_bytes failed");
    }
    return out;
}

QByteArray sha256(const QByteArray &data) {
    const OpensslApi &ssl = openssl();
    QByteArray out(32, Qt::Uninitialized);
    unsigned int len = 0;
    if (ssl.EVP_Digest(data.constData(), static_cast<size_t>(data.size()),
                       reinterpret_cast<unsigned char *>(out.data()), &len, ssl.EVP_sha256(),
                       nullptr) != 1) {
        throw CryptoError("SHA-256 failed");
    }
    return out;
}

QByteArray hmacSha256(const QByteArray &key, const QByteArray &data) {
    const OpensslApi &ssl = openssl();
    QByteArray out(32, Qt::Uninitialized);
    unsigned int len = 0;
    if (!ssl.HMAC(ssl.EVP_sha256(), key.constData(), static_cast<int>(key.size()), bytes(data),
                  static_cast<size_t>(data.size()), reinterpret_cast<unsigned char *>(out.data()),
                  &len)) {
        throw CryptoError("HMAC-SHA256 failed");
    }
    out.resize(static_cast<qsizetype>(len));
    return out;
}

QString hmacSha256Hex(const QByteArray &key, const QByteArray &data) {
    return QString::fromLatin1(hmacSha256(key, data).toHex());
}

QByteArray pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength) {
    const OpensslApi &ssl = openssl();
    if (iterations < 1 || keyLength < 1) {
        throw CryptoError("PBKDF2 needs at least one iteration and one byte");
    }
    QByteArray out(keyLength, Qt::Uninitialized);
    if (ssl.PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()), bytes(salt),
                              static_cast<int>(salt.size()), iterations, ssl.EVP_sha256(), keyLength,
                              reinterpret_cast<unsigned char *>(out.data())) != 1) {
        throw CryptoError("PBKDF2-HMAC-SHA256 failed");
    }
    return out;
}

QByteArray aes256GcmEncrypt(const QByteArray &key, const QByteArray &plaintext,
                            const QByteArray &associatedData) {
    if (key.size() != 32) {
        throw CryptoError("AES-256-GCM needs a 32-byte key");
    }
    const OpensslApi &ssl = openssl();
    const QByteArray nonce = randomBytes(kNonceSize);
    CipherCtx ctx(ssl.EVP_CIPHER_CTX_new());
    if (!ctx || ssl.EVP_EncryptInit_ex(ctx.get(), ssl.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        ssl.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        ssl.EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1) {
        throw CryptoError("AES-256-GCM init failed");
    }
    int len = 0;
    if (!associatedData.isEmpty() &&
        ssl.EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(associatedData),
                              static_cast<int>(associatedData.size())) != 1) {
        throw CryptoError("AES-256-GCM aad failed");
    }
    QByteArray cipher(plaintext.size() + 16, Qt::Uninitialized);
    int total = 0;
    if (ssl.EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()), &len,
                              bytes(plaintext), static_cast<int>(plaintext.size())) != 1) {
        throw CryptoError("AES-256-GCM encrypt failed");
    }
    total = len;
    if (ssl.EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()) + total,
                                &len) != 1) {
        throw CryptoError("AES-256-GCM final failed");
    }
    total += len;
    cipher.resize(total);
    QByteArray tag(kTagSize, Qt::Uninitialized);
    if (ssl.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1) {
        throw CryptoError("AES-256-GCM tag failed");
    }
    return nonce + cipher + tag;
}

std::optional<QByteArray> aes256GcmDecrypt(const QByteArray &key, const QByteArray &sealed,
                                           const QByteArray &associatedData) {
    if (key.size() != 32 || sealed.size() < kNonceSize + kTagSize) {
        return std::nullopt;
    }
    const OpensslApi &ssl = openssl();
    const QByteArray nonce = sealed.left(kNonceSize);
    const QByteArray tag = sealed.right(kTagSize);
    const QByteArray cipher = sealed.mid(kNonceSize, sealed.size() - kNonceSize - kTagSize);
    CipherCtx ctx(ssl.EVP_CIPHER_CTX_new());
    if (!ctx || ssl.EVP_DecryptInit_ex(ctx.get(), ssl.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        ssl.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        ssl.EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1) {
        return std::nullopt;
    }
    int len = 0;
    if (!associatedData.isEmpty() &&
        ssl.EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(associatedData),
                              static_cast<int>(associatedData.size())) != 1) {
        return std::nullopt;
    }
    QByteArray plain(cipher.size() + 16, Qt::Uninitialized);
    if (ssl.EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &len,
                              bytes(cipher), static_cast<int>(cipher.size())) != 1) {
        return std::nullopt;
    }
    int total = len;
    QByteArray tagCopy = tag;
    if (ssl.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tagCopy.data()) != 1) {
        return std::nullopt;
    }
    if (ssl.EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + total,
                                &len) != 1) {
        return std::nullopt;
    }
    total += len;
    plain.resize(total);
    return plain;
}

QString uuidV4() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

}  // namespace qv::crypto
