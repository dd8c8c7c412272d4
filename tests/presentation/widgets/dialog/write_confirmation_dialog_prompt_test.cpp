/*
 * Runs a gated HTTP client against a fake service, with a visible window for the dialog to open
 * over. The same delete is sent twice, first cancelled and then confirmed, and the service's list
 * of requests shows whether it went out.
 */
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"

#include "core/state/app_scope.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/write_confirmation_dialog_prompt.h"

#include <QJsonObject>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

// An edit sent through a gated client opens the code dialog over the main window;
// only the typed code lets the request reach the service.
TEST(WriteConfirmationDialogPromptTest, EditIsSentOnlyAfterTheShownCodeIsTyped) {
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(std::make_shared<WriteConfirmationDialogPrompt>());
    // Keeps the last code handed out, so the test can type it without reading it from the dialog.
    RecordingCodeSource &codes = putInScope<ConfirmCodeSource, RecordingCodeSource>();
    QWidget window;
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    FakeService service;
    ASSERT_NE(service.start(), 0);
    // Answers any request with an empty JSON object, so a delete that gets through succeeds.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
    HttpClientOptions options;
    options.baseUrl = service.baseUrl();
    HttpClient client(options);
    WriteConfirmationGate::attachTo(client);

    auto refused = client.del(QStringLiteral("/api/clients/5"));
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Confirmar alteração"));
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Digite o código abaixo para excluir este cliente.")));
    click(findButton(route, QStringLiteral("Cancelar")));
    // Cancelling reaches the caller as an exception, not as an empty reply.
    EXPECT_THROW(runTask(std::move(refused)), ApiFailure);
    EXPECT_TRUE(service.requests().isEmpty());

    auto accepted = client.del(QStringLiteral("/api/clients/5"));
    route = waitForRoute(QStringLiteral("Confirmar alteração"));
    ASSERT_TRUE(route);
    auto *field = route->findChild<QLineEdit *>(QStringLiteral("quarvConfirmCodeField"));
    ASSERT_TRUE(field);
    typeText(field, codes.last);
    click(findButton(route, QStringLiteral("Confirmar")));
    runTask(std::move(accepted));
    // Still 1 after two attempts: the cancelled delete was not sent late.
    EXPECT_EQ(service.requests().size(), 1);
}
