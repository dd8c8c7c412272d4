#include "presentation/features/coletas/view/coletas_home_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "infrastructure/coletas/coletas_services.h"
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"

#include <QVBoxLayout>

namespace qv {

ColetasHomeScreen::ColetasHomeScreen(AppScope &scope, QWidget *parent)
    : QWidget(parent), m_remote(scope.get<ColetasServices>().newRemote()) {
    setObjectName(QStringLiteral("coletasHomeScreen"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new ColetasEmDesenvolvimentoScreen(kTitle, this));
    spawn(reload());
}

ColetasHomeScreen::~ColetasHomeScreen() = default;

QCoro::Task<> ColetasHomeScreen::reload() {
    m_loading = true;
    std::optional<QString> error;
    int queued = 0;
    try {
        queued = ColetasOfflineQueue::count();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // A failure of the list leaves it empty; the home goes on.
    QList<QJsonObject> operacoes;
    std::shared_ptr<ColetasRemoteDataSource> remote = m_remote;
    try {
        auto listing = remote->listOperacoes(kLimit);
        const auto answer = co_await guarded(this, std::move(listing));
        if (!answer) {
            co_return;
        }
        operacoes = *answer;
    } catch (...) {
        const QString text = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
        if (!error) {
            error = text;
        }
    }
    m_queued = queued;
    m_operacoes = operacoes;
    m_error = error;
    m_loading = false;
    Q_EMIT loaded();
}

}  // namespace qv
