/*
 * Wraps libcrypto for random bytes, hashes, key derivation, AES and RSA, and adds strict Base64
 * and UUID helpers. Calls into the library go through the function table that openssl() returns,
 * and that throws when the library cannot be had. Library objects sit in unique_ptr holders, so an
 * exception on the way out still frees them. Failures throw CryptoError, except in
 * aes256GcmDecrypt(), which answers nullopt for data it cannot open. The AES-GCM pair shares one
 * layout, nonce then ciphertext then tag, so both sides must change together.
 */
#include "core/crypto/crypto.h"

#include "core/crypto/openssl_library.h"

#include <QUuid>

#include <openssl/core_names.h>

#include <memory>

namespace qv::crypto {
namespace {

// These two sizes fix where aes256GcmDecrypt() cuts the sealed bytes; with other values, data
// sealed earlier no longer opens.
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
    // Frees through the same function table that made the context. unique_ptr skips its deleter
    // for null, so a failed allocation needs no case of its own.
    void operator()(EVP_CIPHER_CTX *ctx) const { openssl().EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

const unsigned char *bytes(const QByteArray &a) {
    return reinterpret_cast<const unsigned char *>(a.constData());
}

struct BignumDeleter {
    void operator()(BIGNUM *bn) const { openssl().BN_free(bn); }
};
struct ParamBuildDeleter {
    void operator()(OSSL_PARAM_BLD *bld) const { openssl().OSSL_PARAM_BLD_free(bld); }
};
// OSSL_PARAM_BLD_to_param() allocates a separate array, which needs its own release besides the
// builder's.
struct ParamsDeleter {
    void operator()(OSSL_PARAM *params) const { openssl().OSSL_PARAM_free(params); }
};
struct PkeyCtxDeleter {
    void operator()(EVP_PKEY_CTX *ctx) const { openssl().EVP_PKEY_CTX_free(ctx); }
};
struct PkeyDeleter {
    void operator()(EVP_PKEY *key) const { openssl().EVP_PKEY_free(key); }
};

constexpr int kAesBlock = 16;

// One pass of AES-128-CBC over whole blocks, without padding.
QByteArray aes128CbcRun(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &in) {
    // The library gets bare pointers and reads 16 bytes from each, so a shorter key or vector must
    // be stopped here.
    if (key.size() != kAesBlock || iv.size() != kAesBlock) {
        throw CryptoError("AES-128-CBC needs a 16-byte key and a 16-byte vector");
    }
    // 32 bytes pass, 20 are refused: with padding off, the cipher cannot finish a partial block.
    if (in.size() % kAesBlock != 0) {
        throw CryptoError("AES-128-CBC without padding needs whole 16-byte blocks");
    }
    // Empty input is answered without libcrypto, though a wrong key or vector size has already
    // thrown.
    if (in.isEmpty()) {
        return {};
    }
    const OpensslApi &ssl = openssl();
    CipherCtx ctx(ssl.EVP_CIPHER_CTX_new());
    const auto init = encrypt ? ssl.EVP_EncryptInit_ex : ssl.EVP_DecryptInit_ex;
    // Padding is on by default, so it is switched off before any data goes in. Otherwise
    // encryption would add a block, and decryption would look for padding that is not there.
    if (!ctx || init(ctx.get(), ssl.EVP_aes_128_cbc(), nullptr, bytes(key), bytes(iv)) != 1 ||
        ssl.EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        throw CryptoError("AES-128-CBC init failed");
    }
    // Leaves one spare block, as the library asks for room beyond the input; the result is cut to
    // the count really written.
    QByteArray out(in.size() + kAesBlock, Qt::Uninitialized);
    auto *dest = reinterpret_cast<unsigned char *>(out.data());
    int len = 0;
    const auto update = encrypt ? ssl.EVP_EncryptUpdate : ssl.EVP_DecryptUpdate;
    if (update(ctx.get(), dest, &len, bytes(in), static_cast<int>(in.size())) != 1) {
        throw CryptoError("AES-128-CBC failed");
    }
    int total = len;
    // With whole blocks and no padding this adds no bytes (32 in, 32 + 0 out), but it still
    // reports an error.
    const auto final = encrypt ? ssl.EVP_EncryptFinal_ex : ssl.EVP_DecryptFinal_ex;
    if (final(ctx.get(), dest + total, &len) != 1) {
        throw CryptoError("AES-128-CBC final failed");
    }
    total += len;
    out.resize(total);
    return out;
}

}  // namespace

QByteArray randomBytes(int count) {
    const OpensslApi &ssl = openssl();
    QByteArray out(count, Qt::Uninitialized);
    // A count of 0 skips the generator and gives an empty array.
    if (count > 0 && ssl.RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1) {
        throw CryptoError("RAND_bytes failed");
    }
    return out;
}

QByteArray sha256(const QByteArray &data) {
    const OpensslApi &ssl = openssl();
    // A SHA-256 digest is 32 bytes whatever the input, so the buffer needs no resizing afterwards.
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
    // HMAC() returns a pointer, null on failure, hence the test for null instead of a comparison
    // with 1.
    if (!ssl.HMAC(ssl.EVP_sha256(), key.constData(), static_cast<int>(key.size()), bytes(data),
                  static_cast<size_t>(data.size()), reinterpret_cast<unsigned char *>(out.data()),
                  &len)) {
        throw CryptoError("HMAC-SHA256 failed");
    }
    out.resize(static_cast<qsizetype>(len));
    return out;
}

QString hmacSha256Hex(const QByteArray &key, const QByteArray &data) {
    // 32 bytes become 64 lower-case hex digits.
    return QString::fromLatin1(hmacSha256(key, data).toHex());
}

QByteArray pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength) {
    const OpensslApi &ssl = openssl();
    // Checked before keyLength sizes the buffer. A missing library is reported ahead of bad
    // arguments, since the table is fetched first.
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
    // OpenSSL reads 32 bytes from the key pointer without knowing the array's length.
    if (key.size() != 32) {
        throw CryptoError("AES-256-GCM needs a 32-byte key");
    }
    const OpensslApi &ssl = openssl();
    // Drawn afresh for each call: a nonce repeated under one key breaks GCM's secrecy and its
    // protection against forgery. Sealing the same text twice therefore gives different bytes.
    const QByteArray nonce = randomBytes(kNonceSize);
    CipherCtx ctx(ssl.EVP_CIPHER_CTX_new());
    // The order matters: the cipher is chosen first, then the nonce length, and only then are the
    // key and nonce read, by that length.
    if (!ctx || ssl.EVP_EncryptInit_ex(ctx.get(), ssl.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        ssl.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        ssl.EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1) {
        throw CryptoError("AES-256-GCM init failed");
    }
    int len = 0;
    // A null output marks these bytes as associated data: covered by the tag, but neither
    // encrypted nor put in the result. The caller must hand the same bytes to aes256GcmDecrypt().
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
    // Finishes the tag, which can be fetched only after this call.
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
    // The result is 28 bytes longer than the plaintext: 100 bytes seal to 12 + 100 + 16 = 128.
    return nonce + cipher + tag;
}

std::optional<QByteArray> aes256GcmDecrypt(const QByteArray &key, const QByteArray &sealed,
                                           const QByteArray &associatedData) {
    // Exactly 28 bytes is valid and opens to an empty plaintext. A result of nullopt is therefore
    // different from an empty array, and callers must test the optional itself.
    if (key.size() != 32 || sealed.size() < kNonceSize + kTagSize) {
        return std::nullopt;
    }
    // Still throws when libcrypto is missing, so that case is not mistaken for data that fails to
    // open.
    const OpensslApi &ssl = openssl();
    const QByteArray nonce = sealed.left(kNonceSize);
    const QByteArray tag = sealed.right(kTagSize);
    // What lies between nonce and tag: 128 sealed bytes leave 128 - 12 - 16 = 100.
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
    // The control call takes a non-const pointer, so it gets a copy it may write to.
    QByteArray tagCopy = tag;
    if (ssl.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tagCopy.data()) != 1) {
        return std::nullopt;
    }
    // The tag is compared here. Until this returns 1 the bytes in plain are unverified and must
    // not leave the function; a wrong key, altered data or different associated data ends in
    // nullopt.
    if (ssl.EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + total,
                                &len) != 1) {
        return std::nullopt;
    }
    total += len;
    plain.resize(total);
    return plain;
}

// The output is as long as the input and does not contain the vector, which the caller must keep
// for decryption.
QByteArray aes128CbcEncryptNoPadding(const QByteArray &key, const QByteArray &iv, const QByteArray &plaintext) {
    return aes128CbcRun(true, key, iv, plaintext);
}

QByteArray aes128CbcDecryptNoPadding(const QByteArray &key, const QByteArray &iv, const QByteArray &ciphertext) {
    return aes128CbcRun(false, key, iv, ciphertext);
}

QByteArray rsaPkcs1v15Encrypt(const QByteArray &modulus, const QByteArray &publicExponent,
                              const QByteArray &message) {
    const OpensslApi &ssl = openssl();
    // Both numbers are read as unsigned big-endian bytes, so the exponent 65537 arrives as 01 00
    // 01.
    std::unique_ptr<BIGNUM, BignumDeleter> n(
        ssl.BN_bin2bn(bytes(modulus), static_cast<int>(modulus.size()), nullptr));
    std::unique_ptr<BIGNUM, BignumDeleter> e(
        ssl.BN_bin2bn(bytes(publicExponent), static_cast<int>(publicExponent.size()), nullptr));
    std::unique_ptr<OSSL_PARAM_BLD, ParamBuildDeleter> build(ssl.OSSL_PARAM_BLD_new());
    // The builder refers to n and e without copying them, so both must live until
    // OSSL_PARAM_BLD_to_param() has run.
    if (!n || !e || !build || ssl.OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
        ssl.OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1) {
        throw CryptoError("RSA key parameters failed");
    }
    std::unique_ptr<OSSL_PARAM, ParamsDeleter> params(ssl.OSSL_PARAM_BLD_to_param(build.get()));
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> keyCtx(ssl.EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *rawKey = nullptr;
    if (!params || !keyCtx || ssl.EVP_PKEY_fromdata_init(keyCtx.get()) != 1 ||
        ssl.EVP_PKEY_fromdata(keyCtx.get(), &rawKey, EVP_PKEY_PUBLIC_KEY, params.get()) != 1 || !rawKey) {
        throw CryptoError("RSA public key refused");
    }
    // Takes ownership at once, so that the throws below release the key.
    std::unique_ptr<EVP_PKEY, PkeyDeleter> key(rawKey);
    const int size = ssl.EVP_PKEY_get_size(key.get());
    // This padding takes at least 11 bytes: two at the front, eight random ones and a zero
    // separator. A 2048-bit key has size 256 and so carries at most 245 message bytes.
    if (size <= 11 || message.size() > size - 11) {
        throw CryptoError("RSA PKCS #1 v1.5: the message is too long for the key");
    }
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> ctx(ssl.EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!ctx || ssl.EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
        ssl.EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
        throw CryptoError("RSA encryption init failed");
    }
    size_t outLen = 0;
    // With a null output this only asks for the largest possible length; the second call encrypts
    // and sets the real one.
    if (ssl.EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, bytes(message), static_cast<size_t>(message.size())) != 1) {
        throw CryptoError("RSA encryption failed");
    }
    QByteArray out(static_cast<qsizetype>(outLen), Qt::Uninitialized);
    if (ssl.EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &outLen, bytes(message),
                             static_cast<size_t>(message.size())) != 1) {
        throw CryptoError("RSA encryption failed");
    }
    out.resize(static_cast<qsizetype>(outLen));
    return out;
}

QString base64Encode(const QByteArray &data) { return QString::fromLatin1(data.toBase64()); }

QByteArray base64Decode(const QString &text) {
    // Unpadded text is refused: "QQ" throws, "QQ==" goes on. Empty text passes and decodes to an
    // empty array.
    if (text.size() % 4 != 0) {
        throw CryptoError("Base64: the length is not a multiple of 4");
    }
    QByteArray ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool alphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                              u == '+' || u == '/' || u == '=';
        // Blanks, line breaks and the URL variant's "-" and "_" are refused too. What passes is
        // ASCII, so the cast to char loses nothing.
        if (!alphabet) {
            throw CryptoError("Base64: a character outside the alphabet");
        }
        ascii.append(static_cast<char>(u));
    }
    // "=" only at the end, at most two.
    if (const qsizetype firstPad = ascii.indexOf('='); firstPad >= 0) {
        const qsizetype pads = ascii.size() - firstPad;
        // "QQ==" passes; "Q===" has three pads, and in "QQ=A" the tail "=A" differs from "==", so
        // both throw.
        if (pads > 2 || ascii.mid(firstPad) != QByteArray(pads, '=')) {
            throw CryptoError("Base64: misplaced padding");
        }
    }
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(ascii, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw CryptoError("Base64: the text does not decode");
    }
    return std::move(*decoded);
}

// createUuid() makes a random (version 4) UUID; without braces the text has 36 characters, dashes
// included.
QString uuidV4() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

}  // namespace qv::crypto
