#include "presentation/features/settings/caixa/view/caixa_settings_screen.h"

namespace qv {

CaixaSettingsScreen::CaixaSettingsScreen(QWidget *parent) : QWidget(parent) {}

bool CaixaSettingsScreen::isDirty() const { return false; }
QCoro::Task<> CaixaSettingsScreen::load() { co_return; }
QCoro::Task<bool> CaixaSettingsScreen::save() { co_return false; }
QString CaixaSettingsScreen::snapshot(const CaixaSettingsValues &) { return {}; }
void CaixaSettingsScreen::render() {}

}  // namespace qv
