#pragma once

// OpenSSL's libcrypto, for the ciphers, digests and signatures of
// core/crypto and the update check. The program does not link it (mapping
// it is one of the larger costs of a start): it is loaded the first time a
// secret is sealed or opened, a digest taken or a signature checked, which
// happens after the first window. Its headers give the types only.
#include <QString>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace qv {

// Real function names only: a name the headers define as a macro
// (EVP_PKEY_base_id) would be looked up under the wrong symbol.
#define QV_OPENSSL_FUNCTIONS(X)                                                                               \
    X(RAND_bytes)                                                                                             \
    X(EVP_Digest)                                                                                             \
    X(EVP_sha256)                                                                                             \
    X(HMAC)                                                                                                   \
    X(PKCS5_PBKDF2_HMAC)                                                                                      \
    X(EVP_aes_256_gcm)                                                                                        \
    X(EVP_CIPHER_CTX_new)                                                                                     \
    X(EVP_CIPHER_CTX_free)                                                                                    \
    X(EVP_CIPHER_CTX_ctrl)                                                                                    \
    X(EVP_EncryptInit_ex)                                                                                     \
    X(EVP_EncryptUpdate)                                                                                      \
    X(EVP_EncryptFinal_ex)                                                                                    \
    X(EVP_DecryptInit_ex)                                                                                     \
    X(EVP_DecryptUpdate)                                                                                      \
    X(EVP_DecryptFinal_ex)                                                                                    \
    X(BIO_new_mem_buf)                                                                                        \
    X(BIO_free)                                                                                               \
    X(PEM_read_bio_PUBKEY)                                                                                    \
    X(EVP_PKEY_free)                                                                                          \
    X(EVP_PKEY_get_base_id)                                                                                   \
    X(EVP_MD_CTX_new)                                                                                         \
    X(EVP_MD_CTX_free)                                                                                        \
    X(EVP_DigestVerifyInit)                                                                                   \
    X(EVP_DigestVerify)                                                                                       \
    X(EVP_PKEY_CTX_set_rsa_padding)                                                                           \
    X(EVP_PKEY_CTX_set_rsa_pss_saltlen)                                                                       \
    X(EVP_aes_128_cbc)                                                                                        \
    X(EVP_CIPHER_CTX_set_padding)                                                                             \
    X(BN_bin2bn)                                                                                              \
    X(BN_free)                                                                                                \
    X(OSSL_PARAM_BLD_new)                                                                                     \
    X(OSSL_PARAM_BLD_free)                                                                                    \
    X(OSSL_PARAM_BLD_push_BN)                                                                                 \
    X(OSSL_PARAM_BLD_to_param)                                                                                \
    X(OSSL_PARAM_free)                                                                                        \
    X(EVP_PKEY_CTX_new_from_name)                                                                             \
    X(EVP_PKEY_CTX_new_from_pkey)                                                                             \
    X(EVP_PKEY_CTX_free)                                                                                      \
    X(EVP_PKEY_fromdata_init)                                                                                 \
    X(EVP_PKEY_fromdata)                                                                                      \
    X(EVP_PKEY_get_size)                                                                                      \
    X(EVP_PKEY_encrypt_init)                                                                                  \
    X(EVP_PKEY_encrypt)

// The functions of libcrypto the program calls, under their own names.
struct OpensslApi {
#define QV_OPENSSL_MEMBER(name) decltype(&::name) name = nullptr;
    QV_OPENSSL_FUNCTIONS(QV_OPENSSL_MEMBER)
#undef QV_OPENSSL_MEMBER
};

// libcrypto, loaded on the first call (a failed load is tried again on the
// next); none when the machine has no usable copy, with the reason in why.
const OpensslApi *opensslLibrary(QString *why = nullptr);

// What the user is told when there is no libcrypto.
QString opensslLibraryMissingMessage();

}  // namespace qv
