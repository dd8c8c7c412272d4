#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"

#include "presentation/routing/router.h"

namespace qv {

OfflinePagamentosSyncScreen::OfflinePagamentosSyncScreen(QWidget *parent) : QWidget(parent) {}

OfflinePagamentosSyncScreen::OfflinePagamentosSyncScreen(OfflinePagamentoService service, QWidget *parent)
    : QWidget(parent), m_service(std::move(service)) {}

OfflinePagamentosSyncScreen::~OfflinePagamentosSyncScreen() { Q_EMIT closed(); }

QCoro::Task<> OfflinePagamentosSyncScreen::reload() { co_return; }
QCoro::Task<> OfflinePagamentosSyncScreen::reviewAndSend(OfflinePagamentoRecord) { co_return; }
QCoro::Task<> OfflinePagamentosSyncScreen::reviewAll() { co_return; }
QCoro::Task<> OfflinePagamentosSyncScreen::linkExisting(OfflinePagamentoRecord) { co_return; }
QCoro::Task<> OfflinePagamentosSyncScreen::dismiss(OfflinePagamentoRecord) { co_return; }
void OfflinePagamentosSyncScreen::build() {}
void OfflinePagamentosSyncScreen::render() {}
void OfflinePagamentosSyncScreen::setLoading(bool loading) { m_loading = loading; }
void OfflinePagamentosSyncScreen::message(const QString &text) { m_lastMessage = text; }

QCoro::Task<> openOfflinePagamentosSyncScreen(QWidget *context) {
    auto pushing = Router::pushPageOver(context, new OfflinePagamentosSyncScreen);
    co_await std::move(pushing);
}

}  // namespace qv
