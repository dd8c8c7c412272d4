/*
 * Forwards the login's reports to the application-wide AppErrorReporter, behind the interface that
 * the session controller takes from the state container.
 */
#include "presentation/features/auth/controller/login_error_reporter.h"

#include "services/telemetry/app_error_reporter.h"

namespace qv {
namespace {

// Holds no data of its own: the calls go to static functions, so all instances share one reporter
// state.
class ApplicationLoginErrorReporter final : public LoginErrorReporter {
public:
    void setUsuario(const std::optional<QString> &usuario) override { AppErrorReporter::setUsuario(usuario); }
    QCoro::Task<> flushPending() override { return AppErrorReporter::flushPending(); }
    QCoro::Task<> reportLoginConnectionFailure(QString error, QString funcao, QString username,
                                               QJsonObject extra) override {
        return AppErrorReporter::reportLoginConnectionFailure(error, funcao, username, extra);
    }
    // Only error and origem are passed directly; the screen, the function and the extra data
    // travel in the options.
    QCoro::Task<> report(QString error, QString origem, QString tela, QString funcao, QJsonObject extra) override {
        ErrorReportOptions options;
        options.tela = tela;
        options.funcao = funcao;
        options.extra = extra;
        return AppErrorReporter::report(error, origem, options);
    }
};

}  // namespace

std::shared_ptr<LoginErrorReporter> LoginErrorReporter::createDefault(AppScope &) {
    return std::make_shared<ApplicationLoginErrorReporter>();
}

}  // namespace qv
