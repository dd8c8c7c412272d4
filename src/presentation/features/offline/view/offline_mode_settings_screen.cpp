#include "presentation/features/offline/view/offline_mode_settings_screen.h"

#include <QVBoxLayout>

namespace qv {

OfflineModeSettingsScreen::OfflineModeSettingsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("offlineModeSettingsScreen"));
    new QVBoxLayout(this);
}

OfflineModeSettingsScreen::~OfflineModeSettingsScreen() { Q_EMIT closed(); }

// coroutine guard: not needed, the first draft touches nothing after an await.
QCoro::Task<> OfflineModeSettingsScreen::loadMeta() { co_return; }
// coroutine guard: not needed, the first draft touches nothing after an await.
QCoro::Task<> OfflineModeSettingsScreen::savePassword() { co_return; }
// coroutine guard: not needed, the first draft touches nothing after an await.
QCoro::Task<> OfflineModeSettingsScreen::saveRestrictedSettings() { co_return; }
// coroutine guard: not needed, the first draft touches nothing after an await.
QCoro::Task<> OfflineModeSettingsScreen::refreshCatalog() { co_return; }

void OfflineModeSettingsScreen::setStatus(std::optional<QString> text) { m_status = std::move(text); }

void OfflineModeSettingsScreen::render() { Q_EMIT rendered(); }

QWidget *createOfflineModeSettingsPage() { return new OfflineModeSettingsScreen; }

}  // namespace qv
