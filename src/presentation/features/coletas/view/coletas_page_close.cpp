/*
 * Tries the ways back in turn and stops at the first that applies; a page with neither a full-page
 * route nor a router stays as it is.
 */
#include "presentation/features/coletas/view/coletas_page_close.h"

#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"

namespace qv {

void closeColetasPage(QWidget *page) {
    if (FullPageRoute::pop(page)) {
        return;
    }
    Router *router = Router::of(page);
    if (!router) {
        return;
    }
    if (router->canPop()) {
        router->pop();
    } else {
        router->go(QStringLiteral("/coletas"));
    }
}

}  // namespace qv
