#pragma once

#include "core/http/http_client.h"
#include "core/http/http_interceptor.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace qv {

// Shows the typed-code confirmation on behalf of the gate. Core declares it; the
// application root puts the implementation that opens the shared dialog in the
// state container (without one, writes go through unasked).
class WriteConfirmationPrompt {
public:
    virtual ~WriteConfirmationPrompt() = default;
    // False when no screen is mounted that could show a dialog.
    virtual bool canPrompt() const = 0;
    virtual QCoro::Task<bool> askForCode(QString title, QString message, QString confirmLabel) = 0;
};

// Asks the person at the keyboard to type a code before an edit or a deletion
// reaches the service; a confirmation grants its area for five minutes, within
// the session (a logout or a unit switch forgets it).
class WriteConfirmationGate {
public:
    static void attachTo(HttpClient &client);

    static bool shouldConfirm(const HttpRequest &request);
    static QCoro::Task<bool> confirm(HttpRequest request);
    static QString describeOperation(const HttpRequest &request);

    static QString scopeForPath(const QString &path);
    static QString requestPath(const HttpRequest &request);
    static bool isEditOrDelete(const HttpRequest &request);
    static bool postLooksLikeEdit(const HttpRequest &request);
    static bool isExcludedPath(const QString &path, const QString &method);
    static bool hasActiveGrant(const QString &scope);

    static constexpr int kGrantSeconds = 300;
    static inline const QString kInterceptorTag = QStringLiteral("write-confirmation-gate");
};

}  // namespace qv
