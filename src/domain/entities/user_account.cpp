/*
 * Gives an account the name to show for it and a hash built from the same fields that its equality
 * compares.
 */
#include "domain/entities/user_account.h"

namespace qv {
namespace {

// The 0 or 1 mixed in first tells an absent value from a present one, so a missing name and an
// empty name are hashed from different input.
template <typename T>
size_t hashOptional(const std::optional<T> &value, size_t seed) noexcept {
    if (!value) {
        return qHashMulti(seed, 0);
    }
    return qHashMulti(seed, 1, *value);
}

}  // namespace

QString UserAccount::displayName() const {
    if (fullName) {
        const QString trimmed = fullName->trimmed();
        if (!trimmed.isEmpty()) {
            return trimmed;
        }
    }
    return usuarioLogin;
}

size_t qHash(const UserAccount &user, size_t seed) noexcept {
    size_t h = qHashMulti(seed, user.userId, user.usuarioLogin, user.privilegio);
    h = hashOptional(user.fullName, h);
    h = hashOptional(user.email, h);
    h = hashOptional(user.telefone, h);
    h = hashOptional(user.perfilId, h);
    h = hashOptional(user.perfilCodigo, h);
    return qHashMulti(h, user.permissoes, user.isMaster);
}

}  // namespace qv
