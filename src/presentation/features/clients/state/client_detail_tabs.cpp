/*
 * Builds the tab list from two rights and finds the opening position in that same list, so the
 * index always agrees with the tabs shown.
 */
#include "presentation/features/clients/state/client_detail_tabs.h"

namespace qv {

QList<ClientDetailMainTab> clientDetailShownTabs(bool canViewScore, bool canViewAccount) {
    QList<ClientDetailMainTab> tabs;
    if (canViewScore) {
        tabs.append(ClientDetailMainTab::score);
    }
    if (canViewAccount) {
        tabs.append(ClientDetailMainTab::statement);
    }
    tabs.append(ClientDetailMainTab::profile);
    tabs.append(ClientDetailMainTab::history);
    return tabs;
}

int clientDetailInitialTabIndex(ClientDetailMainTab asked, bool canViewScore, bool canViewAccount) {
    ClientDetailMainTab wanted = asked;
    if (wanted == ClientDetailMainTab::score && !canViewScore) {
        wanted = canViewAccount ? ClientDetailMainTab::statement : ClientDetailMainTab::profile;
    }
    // Runs after the score fallback and also catches a direct request for the statement. Asked for
    // the statement with only the score right, the detail opens on the registration, index 1 of
    // score, profile, history.
    if (wanted == ClientDetailMainTab::statement && !canViewAccount) {
        wanted = ClientDetailMainTab::profile;
    }
    const QList<ClientDetailMainTab> tabs = clientDetailShownTabs(canViewScore, canViewAccount);
    const int index = static_cast<int>(tabs.indexOf(wanted));
    return index < 0 ? 0 : index;
}

}  // namespace qv
