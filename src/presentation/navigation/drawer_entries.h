#pragma once

#include "domain/entities/user_account.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

enum class QuarvGlyph;

// One entry of a side drawer: what it shows, where a tap goes and who sees it.
struct DrawerEntry {
    QString title;
    QString subtitle;  // empty: none
    QString trailing;  // key label, empty: none
    QuarvGlyph icon;
    QRgb legacyColor;  // the entry's colour in the classic drawer look
    QString path;      // where a tap goes
    QString navLabel;  // names the navigation in log lines
    bool betaSeal = false;
    // Whether the entry is shown to the user (none when logged out).
    std::function<bool(const std::optional<UserAccount> &user)> isVisible;
};

// Which drawer lists the entries: the shell's pages, or the operation window's.
enum class DrawerMenu { shell, operationWindow };

// The drawer's entries in their order, and those a user sees.
const QList<DrawerEntry> &drawerEntries(DrawerMenu menu = DrawerMenu::shell);
QList<DrawerEntry> visibleDrawerEntries(const std::optional<UserAccount> &user, DrawerMenu menu = DrawerMenu::shell);

// The shell's title for a location (path with query): its app bar's, and the
// not-available page's.
QString shellTitleForLocation(const QString &location);
// Whether the shell draws its app bar there (not under "/sales": the
// operations area draws its own top).
bool shellShowsAppBarFor(const QString &location);

}  // namespace qv
