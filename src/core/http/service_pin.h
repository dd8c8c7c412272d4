#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qv {

class AppScope;

// The service's certificate pins: the built-in one and an optional extra one.
// An entry of the state container made from the build settings; tests set
// their own in it.
struct ServicePins {
    QString builtIn;
    QString extra;

    static std::shared_ptr<ServicePins> createDefault(AppScope &scope);
};

// The public-key pin of the service's hosts, below every client.
//
// The pin is not a property of the login client alone: the transport of every
// HttpClient asks hostRequiresPin for each request's own host and, when it
// holds, certMatchesPin for the server's certificate. The session token, the
// API key and typed passwords travel on every client of the service, so every
// one of them is pinned, not only the login client.
class ServicePinRules {
public:
    // The built-in pin, then the extra pin when set and different; built anew
    // on every call.
    static QStringList pinnedSpkiSha256List();

    // SHA-256 of the bytes as upper-case hex pairs joined by ":".
    static QString fingerprintSha256Colon(const QByteArray &bytes);

    // The SubjectPublicKeyInfo element (tag, length and value) of a DER X.509
    // certificate, or nullopt when the bytes cannot be read as one.
    static std::optional<QByteArray> extractSubjectPublicKeyInfoDer(const QByteArray &der);

    // Whether a host needs the pin: lower-cased and without a trailing dot, it
    // equals the service domain or ends with a dot followed by it.
    static bool hostRequiresPin(const QString &host);
    // Whether the certificate's SubjectPublicKeyInfo matches an entry of the pin list.
    static bool certMatchesPin(const QSslCertificate &certificate);

    // A host name as the pin and the origin checks compare it: lower case,
    // trailing dots removed ("API.Example.com." is "api.example.com").
    static QString normalizedHost(const QString &host);
};

namespace detail {

// One DER element: a one-byte tag and a view of its value bytes.
struct DerTlv {
    int tag = 0;
    QByteArrayView value;
};

// A reading position over DER bytes. The bytes must outlive the cursor and the
// elements read from it. Failures throw StateError.
class DerCursor {
public:
    explicit DerCursor(QByteArrayView bytes) : m_bytes(bytes) {}

    int peekTag() const;
    DerTlv readTlv();
    qsizetype position() const { return m_position; }

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
};

}  // namespace detail

}  // namespace qv
