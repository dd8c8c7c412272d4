#pragma once

#include "core/http/http_client.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace qv {

class AppScope;

struct QuarvexHttpOptions {
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(30)};
    std::chrono::milliseconds receiveTimeout{std::chrono::seconds(60)};
};

// The service's certificate pins: the built-in one and an optional extra one.
// An entry of the state container made from the build settings; tests set
// their own in it.
struct ServicePins {
    QString builtIn;
    QString extra;

    static std::shared_ptr<ServicePins> createDefault(AppScope &scope);
};

// Builds the clients of the service: default time-outs, failures rewritten as
// user texts, and the public-key pin for hosts of the service domain.
class QuarvexHttp {
public:
    // A new, independent client on baseUrl. When the base address lies on the
    // service domain the server certificate is checked against the pin list.
    static HttpClient buildClient(QString baseUrl, QuarvexHttpOptions options = {});

    // The built-in pin, then the extra pin when set and different; built anew
    // on every call.
    static QStringList pinnedSpkiSha256List();

    // SHA-256 of the bytes as upper-case hex pairs joined by ":".
    static QString fingerprintSha256Colon(const QByteArray &bytes);

    // The SubjectPublicKeyInfo element (tag, length and value) of a DER X.509
    // certificate, or nullopt when the bytes cannot be read as one.
    static std::optional<QByteArray> extractSubjectPublicKeyInfoDer(const QByteArray &der);

private:
    friend struct QuarvexHttpTestAccess;

    static bool hostRequiresPin(const QString &host);
    static bool certMatchesPin(const QSslCertificate &certificate);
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
