#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QStringList>

namespace qv::test {

enum class TestKeyType { Rsa2048, EcP256 };

struct TestCertificateOptions {
    QString commonName = QStringLiteral("localhost");
    // Written as subjectAltName entries (version 3 only).
    QStringList dnsNames{QStringLiteral("localhost")};
    QStringList ipAddresses{QStringLiteral("127.0.0.1")};
    // 1: no extensions and no explicit version element; 3: with extensions.
    int version = 3;
    TestKeyType keyType = TestKeyType::Rsa2048;
    int validDays = 30;
};

struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    QByteArray der;
    // The SubjectPublicKeyInfo as OpenSSL encodes it (i2d_X509_PUBKEY).
    QByteArray subjectPublicKeyInfoDer;
};

// A fresh key and a self-signed certificate for it. Throws std::runtime_error
// when OpenSSL fails.
TestCertificate makeSelfSignedCertificate(const TestCertificateOptions &options = {});

// The test's service pins in place of the build's (an entry of the state
// container, emptied after each test): the first stands for the built-in pin,
// the second (optional) for the extra one.
void setServicePins(const QStringList &pins);

// Adds a certificate to the platform's trusted list for the lifetime of the scope.
class TrustedCertificateScope {
public:
    explicit TrustedCertificateScope(const QSslCertificate &certificate)
        : m_saved(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration trusted = m_saved;
        trusted.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusted);
    }
    ~TrustedCertificateScope() { QSslConfiguration::setDefaultConfiguration(m_saved); }
    TrustedCertificateScope(const TrustedCertificateScope &) = delete;
    TrustedCertificateScope &operator=(const TrustedCertificateScope &) = delete;

private:
    QSslConfiguration m_saved;
};

}  // namespace qv::test
