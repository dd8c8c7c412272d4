/*
 * Turns a caught failure into display text, rethrowing it to learn its type.
 */
#include "core/async/error_boundary.h"

#include "core/utils/user_facing_error.h"

namespace qv {

QString screenErrorText(const std::exception_ptr &error, const QString &fallback) {
    if (!error) {
        return fallback;
    }
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingException &shown) {
        const QString message = shown.message().trimmed();
        // Trimming only tests for blank text: "  " gives the fallback, but " Falha " keeps its
        // spaces.
        return message.isEmpty() ? fallback : shown.message();
    } catch (...) {
    }
    return userFacingError(error, fallback);
}

}  // namespace qv
