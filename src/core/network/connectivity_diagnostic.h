#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

enum class ConnectivityKind { ok, noInternet, serverUnavailable };

// What the diagnostic found, with the title and message ready to be shown.
class ConnectivityDiagnosticResult {
public:
    ConnectivityDiagnosticResult(ConnectivityKind kind, QString title, QString message,
                                 bool internetReachable, bool serverReachable);

    static ConnectivityDiagnosticResult ok();
    static ConnectivityDiagnosticResult noInternet();
    static ConnectivityDiagnosticResult serverUnavailable(const QString &hostLabel);

    ConnectivityKind kind() const { return m_kind; }
    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }
    bool internetReachable() const { return m_internetReachable; }
    bool serverReachable() const { return m_serverReachable; }

    bool operator==(const ConnectivityDiagnosticResult &other) const = default;

private:
    ConnectivityKind m_kind;
    QString m_title;
    QString m_message;
    bool m_internetReachable;
    bool m_serverReachable;
};

// Tells "no internet on this computer" apart from "only the service is down".
// None of these ever throws.
class ConnectivityDiagnostic {
public:
    static QCoro::Task<ConnectivityDiagnosticResult> check();
    // Whether the service answers its ping with status "ok".
    static QCoro::Task<bool> isConfiguredServerReachable();
    // Whether the public internet answers (the 204 endpoint, else the web site).
    static QCoro::Task<bool> hasInternet();

    // The host shown in the message: of the service base address, "API" when
    // none is set, the whole address when it has no readable host.
    static QString hostLabel();
    static QString hostLabelFor(const QString &baseUrl);
};

}  // namespace qv
