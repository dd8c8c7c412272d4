/*
 * Opens the screen on a fixed notice and, from the constructor, starts one background listing
 * whose outcome lands in the members that the getters expose. Both success and a caught error end
 * in loaded(), so a listener tells them apart by errorText().
 */
#include "presentation/features/coletas/view/erp_coletas_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "infrastructure/coletas/coletas_services.h"
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"

#include <QVBoxLayout>

namespace qv {

ErpColetasScreen::ErpColetasScreen(AppScope &scope, QWidget *parent)
    : QWidget(parent), m_remote(scope.get<ColetasServices>().newRemote()) {
    setObjectName(QStringLiteral("erpColetasScreen"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new ColetasEmDesenvolvimentoScreen(kTitle, this));
    spawn(reload());
}

ErpColetasScreen::~ErpColetasScreen() = default;

QCoro::Task<> ErpColetasScreen::reload() {
    m_loading = true;
    // This local share keeps the data source alive across the co_await, even if the screen and its
    // m_remote go first.
    std::shared_ptr<ColetasRemoteDataSource> remote = m_remote;
    try {
        auto listing = remote->listOperacoes(kLimit, m_statusFilter);
        const auto answer = co_await guarded(this, std::move(listing));
        if (!answer) {
            // Without an answer the coroutine leaves before touching any member again.
            co_return;
        }
        m_operacoes = *answer;
        m_error.reset();
    } catch (...) {
        m_error = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
    }
    m_loading = false;
    Q_EMIT loaded();
}

}  // namespace qv
