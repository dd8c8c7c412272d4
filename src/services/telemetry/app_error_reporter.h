#pragma once

#include "core/http/api_failure.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace qv {

struct ErrorReportOptions {
    QString funcao;
    QString tela;
    QString stackTrace;
    QJsonObject extra;
};

// Sends the application's errors, with their context, to the service. Reports
// that cannot be delivered wait in the secure store until they can; the same
// report is not sent twice within 45 s.
class AppErrorReporter {
public:
    // Installs the toolkit-message hook and the service client's failure hook, once.
    // The message hook may be called on any thread; its reports are made on the UI thread.
    static void install();
    static bool isInstalled();

    static QCoro::Task<> report(QString error, QString origem, ErrorReportOptions options = {});
    static QCoro::Task<> reportZoneError(std::exception_ptr error, QString stackTrace);
    // An uncaught error of a task or event handler that ran on its own.
    static QCoro::Task<> reportAsyncError(std::exception_ptr error, QString stackTrace);
    static QCoro::Task<> reportApiError(ApiFailure failure);
    static QCoro::Task<> reportLoginConnectionFailure(QString error, QString funcao, QString username,
                                                      QJsonObject extra = {});
    static QCoro::Task<> flushPending();

    static void setUsuario(const std::optional<QString> &name);
    static void setCurrentScreen(const QString &name);
    static QString currentScreen();
    // The route observer: the screen that becomes current after a push, a
    // replacement or a pop (name, else a text argument, else the settings text).
    static void observeRoute(const QString &name, const QVariant &arguments, const QString &settingsText);

    // Origin of toolkit (Qt) errors.
    static inline const QString kToolkitOrigin = QStringLiteral("qt");
    static inline const QString kAsyncOrigin = QStringLiteral("async");
    static inline const QString kPendingKey = QStringLiteral("app_error_reporter_pending_v1");
    static constexpr int kMaxPending = 20;
};

}  // namespace qv
