/*
 * Creates a key pair and a self-signed certificate in memory with OpenSSL, then hands them over as
 * Qt objects together with their DER bytes. The steps build on each other: name and public key go
 * in first, extensions next, and the signature last. Failed OpenSSL steps throw, and the owning
 * pointers free what was built so far. A separate helper sets the service pins in the
 * application's root scope.
 */
#include "test_certificates.h"

#include "core/http/quarvex_http.h"
#include "core/state/app_scope.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace qv::test {
namespace {

// The free function is part of the type, so the pointers carry no extra data. It must return void,
// which is why BIO uses BIO_free_all and not BIO_free.
template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

void check(bool ok, const char *what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what + " failed");
    }
}

PKey generateKey(TestKeyType type) {
    PKey key(type == TestKeyType::Rsa2048 ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

void addExtension(X509 *cert, X509V3_CTX *ctx, int nid, const QString &value) {
    const QByteArray text = value.toUtf8();
    Extension ext(X509V3_EXT_conf_nid(nullptr, ctx, nid, text.constData()));
    check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, so ext still frees its own object. Position -1 appends.
    check(X509_add_ext(cert, ext.get(), -1) == 1, "adding an extension");
}

template <typename T, int (*Encode)(const T *, unsigned char **)>
QByteArray encodeDer(const T *value) {
    // A null pointer makes the encoder allocate the buffer itself; it is copied into the
    // QByteArray and must then be released with OPENSSL_free.
    unsigned char *out = nullptr;
    const int len = Encode(value, &out);
    check(len > 0, "DER encoding");
    QByteArray bytes(reinterpret_cast<const char *>(out), len);
    OPENSSL_free(out);
    return bytes;
}

}  // namespace

TestCertificate makeSelfSignedCertificate(const TestCertificateOptions &options) {
    PKey key = generateKey(options.keyType);
    Cert cert(X509_new());
    check(cert != nullptr, "X509_new");
    check(X509_set_version(cert.get(), options.version == 1 ? X509_VERSION_1 : X509_VERSION_3) == 1,
          "version");

    unsigned char serial[8];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // With the top bit clear the serial fits in eight DER bytes; a first byte of 0xFF becomes
    // 0x7F, where DER would otherwise need a leading zero byte to keep the number positive.
    serial[0] &= 0x7F;
    std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>> bn(BN_bin2bn(serial, sizeof serial, nullptr));
    check(bn && BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert.get())), "serial");

    // Starting an hour in the past makes the certificate valid at once. With validDays 1 it ends
    // 86400 seconds from now; with 0 it ends now.
    check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr, "validity");
    check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), long(options.validDays) * 86400) != nullptr,
          "validity");

    X509_NAME *name = X509_get_subject_name(cert.get());
    const QByteArray cn = options.commonName.toUtf8();
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char *>(cn.constData()),
                                     int(cn.size()), -1, 0) == 1,
          "subject");
    // Copies the name, so the subject must be complete by this point. Equal issuer and subject are
    // what make it self-issued.
    check(X509_set_issuer_name(cert.get(), name) == 1, "issuer");
    check(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");

    // Extensions exist only in version 3, so for version 1 the DNS names and IP addresses in the
    // options have no effect.
    if (options.version != 1) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // The certificate is both issuer and subject here. The "hash" key identifier below is
        // computed from its public key, which therefore has to be set already.
        X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
        addExtension(cert.get(), &ctx, NID_basic_constraints, QStringLiteral("critical,CA:TRUE"));
        addExtension(cert.get(), &ctx, NID_subject_key_identifier, QStringLiteral("hash"));
        QStringList alt;
        for (const QString &dns : options.dnsNames) {
            alt.append(QStringLiteral("DNS:") + dns);
        }
        for (const QString &ip : options.ipAddresses) {
            alt.append(QStringLiteral("IP:") + ip);
        }
        if (!alt.isEmpty()) {
            addExtension(cert.get(), &ctx, NID_subject_alt_name, alt.join(QLatin1Char(',')));
        }
    }
    // The signature covers all the fields above, so nothing in the certificate may change after
    // this. X509_sign returns the signature's size, hence the test for more than zero.
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

    TestCertificate out;
    out.der = encodeDer<X509, i2d_X509>(cert.get());
    out.subjectPublicKeyInfoDer = encodeDer<X509_PUBKEY, i2d_X509_PUBKEY>(X509_get_X509_PUBKEY(cert.get()));
    out.certificate = QSslCertificate(out.der, QSsl::Der);
    check(!out.certificate.isNull(), "reading the certificate back");

    Bio bio(BIO_new(BIO_s_mem()));
    check(bio && PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "private key export");
    char *data = nullptr;
    // data points into the BIO's own memory and has no closing zero, so the length is needed and
    // the bytes are copied while bio is alive.
    const long len = BIO_get_mem_data(bio.get(), &data);
    out.key = QSslKey(QByteArray(data, int(len)),
                      options.keyType == TestKeyType::Rsa2048 ? QSsl::Rsa : QSsl::Ec, QSsl::Pem);
    check(!out.key.isNull(), "reading the private key back");
    return out;
}

void setServicePins(const QStringList &pins) {
    ServicePins &configured = AppScope::root().get<ServicePins>();
    // value() gives an empty string past the end of the list, so an empty list clears both pins;
    // entries after the second are ignored.
    configured.builtIn = pins.value(0);
    configured.extra = pins.value(1);
}

}  // namespace qv::test
