#pragma once

#include "presentation/features/offline/view/offline_shell_pages.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace qv {

// What one card of the settings hub opens: its symbol, title and sentence,
// and the screen it pushes as a full page. A card whose screen is not in this
// version has no builder and opens the not-available page instead; giving it
// its builder here is all that card needs.
struct SettingsHubTarget {
    QuarvIcon icon;
    QString title;
    QString subtitle;
    std::function<QWidget *()> screen;
};

// The cards of the "Operações" tab in their order; "NF-e (DEV)" only while the
// fiscal-document module is on, and "Modo offline" always last.
QList<SettingsHubTarget> settingsHubOperationsTargets(bool nfeModuleEnabled);
// The "Experiência" tab's card.
SettingsHubTarget settingsHubThemeTarget();
// The cards of "Operações" whose settings are this computer's and work with no
// service, "Cupom e impressora" and "Balança", for the offline mode's
// "Configurações": the same screens, in their offline form (nothing sent,
// what lives on the service shown as available only with internet).
QList<OfflineSettingsEntry> offlineSettingsEntries();

// The full page of a card whose screen is not in this version: the card's
// title, the not-available notice and a way back.
QWidget *settingsHubUnavailablePage(const QString &title);

// The company profile as a full page with a way back (the hub's card, and
// the coupon settings' "edit the company" link).
QWidget *makeCompanyProfilePage();

// The scale settings and the special sales functions lead to each other; the
// one opened from the other leads back to it instead of stacking a new page.
QWidget *makeBalancaSettingsPage(bool openedFromSpecialFunctions = false);
QWidget *makeSpecialFunctionsPage(bool openedFromBalanca = false);

}  // namespace qv
