/*
 * Gates the score through AccessControl when a user is given; that answer is final, and the role
 * word is read only without one.
 */
#include "presentation/features/clients/utils/client_confidence_score_access.h"

namespace qv {

bool canAccessClientConfidenceScore(const AccessControl &access, const std::optional<QString> &privilegio,
                                    const AccessControl::User &user) {
    if (user) {
        return access.canClientScore(user);
    }
    const QString role = AccessControl::roleKey(privilegio);
    return role == u"gerente" || role == u"administrador" || role == u"master";
}

}  // namespace qv
