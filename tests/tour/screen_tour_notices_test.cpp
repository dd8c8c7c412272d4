// Stops of the tour at dialogs that show what the service wrote: the
// already-paid notice of a finisher whose name holds markup, "Novo usuário"
// with a phone typed and erased by keys, the offline upload refusal that
// carries the service's reason, and the withdrawal edit form. Each is opened
// over a 1366x768 window on the X server (tests/tools/run_with_display.sh);
// at each stop the window's layout and contrast checks, what is in front,
// and a picture under <build>/tour.

#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "screen_checks.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core/http/api_failure.h"
#include "core/state/app_scope.h"
#include "offline/models/offline_sync_error.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/widgets/caixa_already_paid_dialog.h"
#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"
#include "presentation/features/settings/users/controller/user_management_controller.h"
#include "presentation/features/settings/users/widgets/user_form_dialog.h"
#include "presentation/features/supplies/widgets/supplies_retirada_edit_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace notices_tour {

// Opens one dialog per test over the window that DialogTour provides, checks its text, pictures it
// through stop(), then closes it. The show functions return a task that stays pending while the
// dialog is open; the test holds it in `showing`, works on the route meanwhile, and collects it
// with runTask() after the closing click or key. stop() looks at the last visible route, so it has
// to come before that close.
class ServiceTextDialogsTour : public DialogTour {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DialogTour::SetUp());
        // GTEST_SKIP in the base SetUp() returns from that function alone, and
        // ASSERT_NO_FATAL_FAILURE does not react to a skip, so this one has to leave by itself.
        if (IsSkipped()) {
            return;
        }
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"status", "ok"}}); });
    }

    // One stop: the route in front is checked and pictured.
    void stop(const QString &name) {
        pumpEvents(60ms);
        const QList<QuarvDialogRoute *> routes = visibleRoutes();
        // Keeps routes.last() off an empty list. The assertion returns from stop() only; the test
        // that called it goes on to its next line.
        ASSERT_FALSE(routes.isEmpty()) << name.toStdString();
        QuarvDialogRoute *front = routes.last();
        lookAtStop({.stem = QStringLiteral("avisos-") + name, .windows = {front}, .front = front});
        std::printf("[tour] avisos-%s\n", qPrintable(name));
        // Output to a pipe is buffered, so the flush keeps the stop's name in the log even if a
        // later step crashes.
        std::fflush(stdout);
    }
};

TEST_F(ServiceTextDialogsTour, AlreadyPaidNoticeOfAFinisherNamedWithMarkup) {
    auto showing = showCaixaAlreadyPaidDialog(
        window.get(), std::nullopt,
        QJsonObject{{"confirmedBy", "<b>Ana</b>"}, {"beneficiario", "Joana <i>Souza</i>"}, {"number", "321"}});
    QuarvDialogRoute *route = waitForRoute(CaixaAlreadyPaidTexts::kTitle);
    ASSERT_TRUE(route);
    QLabel *name = findLabel(route, QStringLiteral("<b>Ana</b>"));
    ASSERT_TRUE(name);
    // QLabel's default AutoText format takes a string like this as rich text and would draw a bold
    // Ana. The expected text keeps its tags, so the label has to treat the name as plain text.
    EXPECT_EQ(shownText(name), QStringLiteral("<b>Ana</b>"));
    stop(QStringLiteral("pagamento-ja-realizado"));
    click(findButton(route, QStringLiteral("Entendi")));
    runTask(std::move(showing));
}

TEST_F(ServiceTextDialogsTour, NewUserWithAPhoneTypedAndErased) {
    signInAsMaster();
    auto *dialog = new UserFormDialog(userManagementControllerProvider(AppScope::root()), true);
    auto showing = showQuarvDialogRoute(window.get(), dialog, {.barrierDismissible = false});
    ASSERT_TRUE(waitForRoute(QStringLiteral("Novo usuário")));
    QLineEdit *phone = dialog->phoneField()->lineEdit();
    clickThroughWindow(phone);
    typeThroughWindow(phone->window(), QStringLiteral("11987654321"));
    EXPECT_EQ(phone->text(), QStringLiteral("(11) 98765-4321"));
    // The 11 digits show as 15 characters. Ten plain character deletions would leave "(11) "; ten
    // erased digits leave the first "1", shown as "(1". The count therefore tells whether
    // Backspace gets past the mask's own characters.
    for (int i = 0; i < 10; ++i) {
        pressKeyThroughWindow(phone->window(), Qt::Key_Backspace);
    }
    EXPECT_EQ(phone->text(), QStringLiteral("(1")) << "past \") \" with the keys alone";
    stop(QStringLiteral("novo-usuario-telefone"));
    click(findButton(dialog, QStringLiteral("Cancelar")));
    runTask(std::move(showing));
}

TEST_F(ServiceTextDialogsTour, OfflineRefusalWithTheServicesReason) {
    HttpRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/api/orders");
    HttpResponse response;
    response.request = request;
    response.statusCode = 422;
    // The text looked for in the dialog exists only in this response body, so the check below
    // holds only if fromException() carries the service's "error" through to the route.
    response.data = QJsonObject{{"error", "Estoque insuficiente para o material Cobre"}};
    const OfflineSyncErrorInfo info = OfflineSyncErrorInfo::fromException(
        std::make_exception_ptr(ApiFailure(ApiFailureKind::badResponse, request, QString(), response)));
    auto showing = showOfflineSyncErrorDialog(window.get(), info, QStringLiteral("Ferro Velho Silva · R$ 450,00"));
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Falha ao enviar"));
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Estoque insuficiente para o material Cobre")));
    stop(QStringLiteral("pedido-offline-recusado"));
    click(findButton(route, QStringLiteral("Cancelar envio")));
    runTask(std::move(showing));
}

TEST_F(ServiceTextDialogsTour, WithdrawalEditForm) {
    EdicaoRetirada edicao;
    edicao.id = 8;
    edicao.itemId = 3;
    edicao.quantidade = QStringLiteral("2,5");
    edicao.observacao = QStringLiteral("troca de luvas");
    // The item's id 3 matches edicao.itemId, so the withdrawal refers to an entry of the list
    // given to the form. The item's name holds angle brackets, which a rich-text label would take
    // for a tag.
    auto showing = showSuppliesRetiradaEditDialog(
        window.get(), edicao, {QJsonObject{{"id", 3}, {"nome", "Luva <nitrílica>"}}}, {}, {});
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Editar retirada"));
    ASSERT_TRUE(route);
    stop(QStringLiteral("editar-retirada"));
    pressKeyThroughWindow(route, Qt::Key_Escape);
    // The expected value is an optional that holds false, which differs from an empty optional:
    // Escape has to give an answer, not leave the dialog without one.
    EXPECT_EQ(runTask(std::move(showing)), std::optional<bool>(false)) << "Escape answers as \"Cancelar\"";
}

}  // namespace notices_tour
