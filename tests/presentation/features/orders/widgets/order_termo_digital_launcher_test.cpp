/*
 * Runs the launcher in a coroutine beside the test, presses the dialog's button and checks that
 * the awaited answer is false rather than left unset.
 */
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/orders/widgets/order_termo_digital_launcher.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(OrderTermoDigitalLauncherTest, TellsTheTermIsNotAvailableAndAcceptsNoTerm) {
    QWidget host;
    host.resize(800, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    std::optional<bool> accepted;
    // The pointers come in as parameters, since those are copied into the coroutine's frame;
    // captures would die with the temporary lambda.
    auto task = [](QWidget *context, std::optional<bool> *out) -> QCoro::Task<> {
        auto opening = abrirTermoDigitalParaPedido(context, u"caixa"_s, u" 77 "_s);
        *out = co_await std::move(opening);
    }(&host, &accepted);
    QuarvDialogRoute *route = waitForRoute(OrderTermoDigitalTexts::kNotAvailable);
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(routeShows(route, u"Pedido 77"_s));
    clickThroughWindow(findButton(route, u"Entendi"_s));
    runTask(std::move(task));
    EXPECT_EQ(accepted, false);
}

}  // namespace
