/*
 * Compares normalised text to tell collection users and routes from the others; the route check in
 * AccessControl relies on both answers.
 */
#include "utils/access/coletas_access.h"

using namespace Qt::StringLiterals;

namespace qv {

bool ColetasAccess::isColetasUser(const std::optional<UserAccount> &user) {
    if (!user) {
        return false;
    }
    const QString profile = user->perfilCodigo ? user->perfilCodigo->trimmed().toLower() : QString();
    if (profile == u"coletas"_s || profile == u"coleta"_s) {
        return true;
    }
    // Reached when the profile code does not match; "motorista" counts only as a role.
    const QString role = user->privilegio.trimmed().toLower();
    return role == u"coletas"_s || role == u"coleta"_s || role == u"motorista"_s;
}

bool ColetasAccess::isColetasRoute(const QString &route) {
    // The query is cut first, so "/coletas?tab=1" still matches.
    const QString path = route.section(QLatin1Char('?'), 0, 0).trimmed();
    return path == u"/coletas"_s || path.startsWith(u"/coletas/"_s);
}

}  // namespace qv
