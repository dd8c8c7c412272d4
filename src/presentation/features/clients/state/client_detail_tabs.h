#pragma once

#include <QList>

namespace qv {

// The tabs a caller may ask the client detail to open on.
enum class ClientDetailMainTab { profile, statement, score, history };

// The tabs shown, in their order: the score and the statement only with their
// rights; the registration and the history always.
QList<ClientDetailMainTab> clientDetailShownTabs(bool canViewScore, bool canViewAccount);

// Where the detail opens when `asked` is wanted: the score without its right
// falls back to the statement, and the statement without its right to the
// registration; the position is that tab's among the shown ones (the first
// when it is not there).
int clientDetailInitialTabIndex(ClientDetailMainTab asked, bool canViewScore, bool canViewAccount);

}  // namespace qv
