/*
 * Decides where a session may go in the field-collection product and builds the router that
 * applies it. coletasRedirect is handed to prepareProductRouter, which runs it again on session
 * changes, so a login or logout moves the user without a screen asking for it. The route table
 * mixes real screens, which receive the AppScope, with placeholder pages. The scope has to outlive
 * the router, because the page factories keep a plain pointer to it.
 */
#include "presentation/routing/coletas_router.h"

#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/coletas/view/coletas_abastecimento_screen.h"
#include "presentation/features/coletas/view/coletas_checklist_screen.h"
#include "presentation/features/coletas/view/coletas_notas_screen.h"
#include "presentation/features/coletas/view/coletas_wizard_screen.h"
#include "presentation/routing/app_router.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "utils/access/coletas_access.h"

using namespace Qt::StringLiterals;

namespace qv {
namespace {

const QString kStartColetasRouter = u"/"_s;
const QString kHome = u"/coletas"_s;
const QString kLoginColetasRouter = u"/coletas/login"_s;

// The screens of the field-collection product are not part of this build.
QWidget *productPage(const RouteMatch &) { return new FeatureUnavailablePage(u"Coletas"_s); }

}  // namespace

std::optional<QString> coletasRedirect(const RouteMatch &match, const AuthState &session) {
    const QString &path = match.path;
    // The cases below test the path while this compares the whole location, so a visitor at
    // "/coletas/login?x=1" counts as being on the login page and stays there with the query
    // intact.
    const auto to = [&match](const QString &target) -> std::optional<QString> {
        return target == match.location ? std::nullopt : std::optional<QString>(target);
    };
    switch (session.status) {
    case AuthStatus::unknown:
        return path == kStartColetasRouter ? std::nullopt : to(kStartColetasRouter);
    case AuthStatus::authenticated:
        if (ColetasAccess::isColetasUser(session.user)) {
            // Drivers move freely inside their area.
            if (path == kLoginColetasRouter || !ColetasAccess::isColetasRoute(path)) {
                // Naming the login page in the test sends a driver who has just logged in on to
                // "/coletas", whatever isColetasRoute says of that path.
                return to(kHome);
            }
            return std::nullopt;
        }
        // Logged in but not a user of this product: "/" and "/coletas/nova" alike lead to the
        // login page.
        return path == kLoginColetasRouter ? std::nullopt : to(kLoginColetasRouter);
    case AuthStatus::unauthenticated:
        return path == kStartColetasRouter || path == kLoginColetasRouter ? std::nullopt : to(kLoginColetasRouter);
    }
    return std::nullopt;
}

qint64 coletasDetalheId(const RouteMatch &match) {
    bool ok = false;
    // A missing id reads as an empty string, which fails to parse just as "abc" does, so both give
    // 0; "42" gives 42.
    const qint64 id = match.params.value(u"id"_s).toLongLong(&ok);
    return ok ? id : 0;
}

std::unique_ptr<Router> createColetasRouter(AppScope &scope) {
    auto router = std::make_unique<Router>();
    // The start page's factory needs the router's address, which stays the same when the
    // unique_ptr is moved to the caller.
    Router *r = router.get();
    prepareProductRouter(*r, scope.get<AuthController>(), coletasRedirect);

    r->addRoute({kStartColetasRouter, u"splash"_s, [r](const RouteMatch &) { return splashPage(r); }});
    r->addRoute({kLoginColetasRouter, u"coletas-login"_s, productPage});
    r->addRoute({kHome, u"coletas-home"_s, productPage});
    AppScope *const appScope = &scope;
    r->addRoute({u"/coletas/nova"_s, u"coletas-nova"_s,
                 [appScope](const RouteMatch &) { return new ColetasWizardScreen(*appScope); }});
    r->addRoute({u"/coletas/notas"_s, u"coletas-notas"_s,
                 [appScope](const RouteMatch &) { return new ColetasNotasScreen(*appScope); }});
    r->addRoute({u"/coletas/disponiveis"_s, u"coletas-disponiveis"_s, productPage});
    r->addRoute({u"/coletas/abastecimento"_s, u"coletas-abastecimento"_s,
                 [appScope](const RouteMatch &) { return new ColetasAbastecimentoScreen(*appScope); }});
    r->addRoute({u"/coletas/checklist"_s, u"coletas-checklist"_s,
                 [appScope](const RouteMatch &) { return new ColetasChecklistScreen(*appScope); }});
    r->addRoute({u"/coletas/detalhe/:id"_s, u"coletas-detalhe"_s, productPage});
    return router;
}

}  // namespace qv
