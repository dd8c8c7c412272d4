#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"

#include "presentation/routing/router.h"

namespace qv {

OfflinePaymentCadastroScreen::OfflinePaymentCadastroScreen(std::optional<qint64> supplierId, OnLinked onLinked,
                                                           QWidget *parent)
    : QWidget(parent), m_supplierId(supplierId), m_onLinked(std::move(onLinked)) {}

OfflinePaymentCadastroScreen::~OfflinePaymentCadastroScreen() { Q_EMIT closed(); }

QCoro::Task<> OfflinePaymentCadastroScreen::reload() { co_return; }
QCoro::Task<> OfflinePaymentCadastroScreen::refreshFromServer() { co_return; }
QCoro::Task<> OfflinePaymentCadastroScreen::openForm(std::optional<OfflinePagamentoRecord>) { co_return; }
void OfflinePaymentCadastroScreen::pick(const OfflinePagamentoRecord &record) { m_picked = record; }
void OfflinePaymentCadastroScreen::build() {}
void OfflinePaymentCadastroScreen::render() {}
void OfflinePaymentCadastroScreen::setLoading(bool loading) { m_loading = loading; }
void OfflinePaymentCadastroScreen::message(const QString &text) { m_lastMessage = text; }

QCoro::Task<std::optional<OfflinePagamentoRecord>> openOfflinePaymentCadastroScreen(
    QWidget *context, std::optional<qint64> supplierId, OfflinePaymentCadastroScreen::OnLinked onLinked) {
    auto *screen = new OfflinePaymentCadastroScreen(supplierId, std::move(onLinked));
    auto pushing = Router::pushPageOver(context, screen);
    co_await std::move(pushing);
    co_return std::nullopt;
}

}  // namespace qv
