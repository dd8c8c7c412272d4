/*
 * Shows the weighing settings section by itself in a scroll area and keeps its mode in step with
 * the stored preference. The constructor shows the mode known so far, and iniciar() corrects it
 * once the store is loaded. A choice by the user goes through the callback to escolherModo(),
 * which saves first and updates the section afterwards.
 */
#include "presentation/features/settings/operacoes/view/operacoes_balanca_settings_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "presentation/features/settings/widgets/balanca_operacoes_settings_section.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

OperacoesBalancaSettingsScreen::OperacoesBalancaSettingsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(u"operacoesBalancaSettingsScreen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_scroll);
    // The callback may outlive the screen, so it checks a QPointer before using it.
    const QPointer<OperacoesBalancaSettingsScreen> self(this);
    m_secao = new BalancaOperacoesSettingsSection(SalesMobileSpecialPreferences::quantityInputMode(),
                                                  [self](SalesQuantityInputMode modo) {
                                                      if (self) {
                                                          spawn(self->escolherModo(modo));
                                                      }
                                                  });
    connect(m_secao, &BalancaOperacoesSettingsSection::balancasRequested, this,
            &OperacoesBalancaSettingsScreen::balancasRequested);
    m_scroll->setWidget(m_secao);
    // Comes last because iniciar() uses m_secao and may run part of its body immediately.
    spawn(iniciar());
}

QCoro::Task<> OperacoesBalancaSettingsScreen::iniciar() {
    auto carregando = SalesMobileSpecialPreferences::ensureLoaded();
    const bool aberta = co_await guarded(this, std::move(carregando));
    // False means the screen is gone, so m_secao must not be touched.
    if (!aberta) {
        co_return;
    }
    m_secao->setModo(SalesMobileSpecialPreferences::quantityInputMode());
}

// The mode is the settings' own: stored here, then shown by the section.
QCoro::Task<> OperacoesBalancaSettingsScreen::escolherModo(SalesQuantityInputMode modo) {
    // The saving has already begun here, so leaving early below skips only the display.
    auto salvando = SalesMobileSpecialPreferences::setQuantityInputMode(modo);
    const bool aberta = co_await guarded(this, std::move(salvando));
    if (!aberta) {
        co_return;
    }
    m_secao->setModo(modo);
}

}  // namespace qv
