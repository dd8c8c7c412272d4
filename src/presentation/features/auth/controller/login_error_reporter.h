#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

class AppScope;

// How the session controller reaches the error reporter: who is logged in,
// login connection failures, the retry-exhausted report and the flush of the
// queued reports after a login. An entry of the state container; by default it
// is the application's error reporter.
class LoginErrorReporter {
public:
    virtual ~LoginErrorReporter() = default;

    virtual void setUsuario(const std::optional<QString> &usuario) = 0;
    virtual QCoro::Task<> flushPending() = 0;
    virtual QCoro::Task<> reportLoginConnectionFailure(QString error, QString funcao, QString username,
                                                       QJsonObject extra) = 0;
    virtual QCoro::Task<> report(QString error, QString origem, QString tela, QString funcao,
                                 QJsonObject extra) = 0;

    static std::shared_ptr<LoginErrorReporter> createDefault(AppScope &scope);
};

}  // namespace qv
