/*
 * Guards the settings pages that are opened from elsewhere: the sales view access rule is asked
 * first, and the router gets a page only after a yes.
 */
#include "presentation/routing/settings_page_access.h"

#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/view/sales_view_access.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QPointer>

namespace qv {

bool settingsAllowedForSession() {
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    // With nobody signed in the rule is asked with nullopt, not with an empty profile name.
    return SalesViewAccess::current().canAccess(SalesView::settings,
                                                user ? std::optional<QString>(user->privilegio) : std::nullopt);
}

QCoro::Task<std::optional<QVariant>> pushSettingsPageFrom(QWidget *from, std::function<QWidget *()> make) {
    if (!from || !make) {
        co_return std::nullopt;
    }
    if (!settingsAllowedForSession()) {
        QuarvFeedback::showErrorSnack(from, SettingsPageAccessTexts::kSemPermissao);
        co_return std::nullopt;
    }
    // make runs only after both checks, so a refusal leaves no widget without an owner.
    auto pushing = Router::pushPageFrom(from, make());
    std::optional<QVariant> result = co_await std::move(pushing);
    co_return result;
}

}  // namespace qv
