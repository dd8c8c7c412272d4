// The supplies and expenses screen opens only for a user with its right: the
// drawer's "Suprimentos / Despesas" of a user without it lands on the
// operation window, as the drawer's other entries that user may not open do.
#include "signed_in_window.h"

#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"

#include <QSignalSpy>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The requests that write (anything but a read), of the supplies' routes.
int suppliesWrites(const FakeService &service) {
    int writes = 0;
    for (const RecordedRequest &request : service.requests()) {
        if (request.method != u"GET"_s && request.path.startsWith(u"/api/supplies"_s)) {
            ++writes;
        }
    }
    return writes;
}

class SuppliesRouteRightTest : public SignedInWindowTest {};

}  // namespace

TEST_F(SuppliesRouteRightTest, TheDrawersEntryOpensTheScreenOnlyWithItsRight) {
    struct Case {
        const char *who;
        QString login;
        bool opens;
    };
    const Case cases[] = {
        {"the HR clerk, without the supplies right", SeededYardStaff::kHrClerk, false},
        {"the manager, with it", SeededYardStaff::kManager, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        ASSERT_TRUE(logInByKeys(c.login));
        QSignalSpy moves(&router(), &Router::locationChanged);
        ASSERT_TRUE(chooseDrawerEntry(u"Suprimentos / Despesas"_s));
        // The drawer's delay over, the router has answered the entry.
        ASSERT_TRUE(waitUntil([&] { return moves.count() > 0; }));
        if (c.opens) {
            EXPECT_EQ(router().currentLocation(), u"/supplies"_s);
            EXPECT_TRUE(waitUntil([&] { return shown<GestaoSuprimentosScreen>() != nullptr; }));
        } else {
            EXPECT_EQ(router().currentLocation(), u"/sales"_s);
            EXPECT_TRUE(waitUntil([&] { return router().currentPage() && router().currentPage()->isVisible(); }));
            EXPECT_EQ(shown<GestaoSuprimentosScreen>(), nullptr);
            EXPECT_EQ(suppliesWrites(service), 0);
        }
        runTask(AppScope::root().get<AuthController>().logout());
        window.reset();
        AppScope::root().invalidate<AppRouter>();
        pumpEvents(20ms);
    }
}
