/*
 * Opens the coupon action question and the receipt preview question on a shown host window,
 * presses their buttons and checks the answers their tasks give. Other tests call the helpers that
 * supply a coupon's extra values directly: authentication code, counterparty, logo path and
 * operator name. A dialog test holds the unfinished task, finds the route by its title, clicks,
 * and then runs the task to its end. The remembered action outlives a single question, so the
 * steps of the wheel test depend on their order. The fetch tests register a reply with the fake
 * service first and then request the stored order.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "domain/entities/coupon_company_style.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/widgets/receipt_question_dialogs.h"
#include "presentation/features/sales/controller/sales_coupon_extras.h"
#include "presentation/widgets/selection/wheel_selector.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The wheel fixture keeps the route and wheel in QPointers, which turn null when the dialog is
// destroyed. A later openAction() points them at the new dialog.
class ReceiptQuestionTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Opens the action question; `standsOn` is where its wheel stood.
    QCoro::Task<std::optional<CouponAction>> openAction() {
        // QCoro tasks start at once, so the dialog can appear while the task is still pending.
        // This function is no coroutine itself: it hands the task on, and route, wheel and
        // standsOn are set before the caller gets it.
        auto task = askCouponAction(&host);
        route = waitForRoute(kCouponActionTitle);
        wheel = route ? route->findChild<WheelSelector *>(QStringLiteral("couponActionWheel")) : nullptr;
        // -1 is no valid index, so a missing dialog or wheel fails the caller's ASSERT on standsOn
        // before the wheel is dereferenced.
        standsOn = wheel ? wheel->settledIndex() : -1;
        return task;
    }
    int standsOn = -1;
    QWidget host;
    QPointer<QuarvDialogRoute> route;
    QPointer<WheelSelector> wheel;
};

TEST_F(ReceiptQuestionTest, TheConfirmedActionIsRememberedAndACancelKeepsIt) {
    auto task = openAction();
    // Index 0 is expected here because nothing has been confirmed yet; a choice remembered earlier
    // would move the starting point.
    ASSERT_EQ(standsOn, 0) << "the first question stands on Visualizar";
    EXPECT_EQ(wheel->items(), (QStringList{"Visualizar", "Imprimir", "Nenhum"}));
    EXPECT_TRUE(routeShows(route, QStringLiteral("A opção selecionada será lembrada para a próxima finalização.")));
    tapBarrier(route);
    ASSERT_TRUE(stillOpen(route));
    QTest::mouseClick(wheel, Qt::LeftButton, Qt::NoModifier, wheel->labelRect(1).center().toPoint());
    // The click sets the wheel moving. Confirming waits until index 1 is settled and the animation
    // is over, so the answer is the new option and not the one being left.
    ASSERT_TRUE(waitUntil([&] { return wheel->settledIndex() == 1 && !wheel->isAnimating(); }));
    click(findButton(route, QStringLiteral("Confirmar")));
    EXPECT_EQ(runTask(std::move(task)), CouponAction::print);

    task = openAction();
    ASSERT_EQ(standsOn, 1) << "the next question stands on Imprimir";
    QTest::mouseClick(wheel, Qt::LeftButton, Qt::NoModifier, wheel->labelRect(2).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return wheel->settledIndex() == 2 && !wheel->isAnimating(); }));
    click(findButton(route, QStringLiteral("Cancelar")));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);

    task = openAction();
    // The wheel stood on 2 when the question was cancelled, yet this one opens on 1: the choice is
    // stored on confirming, not on turning the wheel.
    ASSERT_EQ(standsOn, 1) << "a cancelled question changes nothing";
    click(findButton(route, QStringLiteral("Confirmar")));
    EXPECT_EQ(runTask(std::move(task)), CouponAction::print);
}

TEST_F(ReceiptQuestionTest, PreviewChoiceAnswersTheButtonPressed) {
    const struct {
        const char *press;
        std::optional<PreviewReceiptChoice> answer;
    } cases[] = {{"Visualizar PDF A4", PreviewReceiptChoice::pdfA4},
                 {"WhatsApp (texto)", PreviewReceiptChoice::whatsappText},
                 {"Cancelar", std::nullopt}};
    for (const auto &c : cases) {
        auto task = askPreviewReceiptChoice(&host);
        QPointer<QuarvDialogRoute> shown = waitForRoute(kPreviewChoiceTitle);
        ASSERT_TRUE(shown);
        click(findButton(shown, QString::fromLatin1(c.press)));
        EXPECT_EQ(runTask(std::move(task)), c.answer) << c.press;
    }
}

// A blank value is treated differently for the two fields. For the code, a blank authCode is
// passed over and " QX9 " is found and trimmed. For the name, a blank clientName ends the search
// with nothing although supplier is filled, while a null clientName lets it go on to partner. With
// two codes present, authenticationCode wins over auth_code, giving A1.
TEST(SalesCouponExtras, HeaderKeysAreSearchedInOrder) {
    const struct {
        const char *header;
        std::optional<QString> code;
        std::optional<QString> name;
    } cases[] = {
        {R"({"authCode": "  ", "codigo_autenticacao": " QX9 ", "supplier": "Ferro Sul"})", "QX9", "Ferro Sul"},
        {R"({"clientName": "  ", "supplier": "Ferro Sul"})", std::nullopt, std::nullopt},
        {R"({"clientName": null, "partner": " Sucata Leste "})", std::nullopt, "Sucata Leste"},
        {R"({"authenticationCode": "A1", "auth_code": "B2"})", "A1", std::nullopt},
        {R"({})", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const QVariantMap header = QJsonDocument::fromJson(c.header).object().toVariantMap();
        EXPECT_EQ(couponExtrasFromHeader(header), (CouponExtras{c.code, c.name})) << c.header;
    }
}

TEST(SalesCouponExtras, SmallReceiptValues) {
    // A positive second argument replaces the code, so 57 beats "QX-7". With 0 or -1 the trimmed
    // code is used, and with no code either the result is an empty string.
    EXPECT_EQ(ensureAuthenticationCode(QStringLiteral("  QX-7  "), 0), QStringLiteral("QX-7"));
    EXPECT_EQ(ensureAuthenticationCode(QStringLiteral("QX-7"), 57), QStringLiteral("57"));
    EXPECT_EQ(ensureAuthenticationCode(std::nullopt, -1), QString());

    CouponCompanyStyle style;
    // An unset path and one of blanks both count as no logo; a real path is returned trimmed.
    EXPECT_EQ(resolveCouponLogoPath(style), std::nullopt);
    style.logoPath = QStringLiteral("   ");
    EXPECT_EQ(resolveCouponLogoPath(style), std::nullopt);
    style.logoPath = QStringLiteral(" /dados/logo.png ");
    EXPECT_EQ(resolveCouponLogoPath(style), QStringLiteral("/dados/logo.png"));

    AppScope &scope = AppScope::root();
    AuthController &auth = scope.get<AuthController>();
    // This must come before the setState calls below, since the controller belongs to the root
    // scope and keeps the user it is given.
    EXPECT_EQ(resolveCouponOperatorName(scope), std::nullopt) << "nobody logged in";
    UserAccount user;
    user.usuarioLogin = QStringLiteral("joana");
    // A full name of blanks counts as missing, so the login name is used in its place.
    user.fullName = QStringLiteral("  ");
    auth.setState(AuthState{.status = AuthStatus::authenticated, .user = user});
    EXPECT_EQ(resolveCouponOperatorName(scope), QStringLiteral("joana"));
    user.fullName = QStringLiteral(" Joana Prado ");
    auth.setState(AuthState{.status = AuthStatus::authenticated, .user = user});
    EXPECT_EQ(resolveCouponOperatorName(scope), QStringLiteral("Joana Prado"));
}

class SalesCouponExtrasFetch : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp() returns from that function alone; the macro stops
        // this one too, before a session is saved on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
    }
};

TEST_F(SalesCouponExtrasFetch, TheStoredOrderGivesItsCodeAndCounterpartyAndAFailureGivesNothing) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/57"),
               FakeReply::json(QJsonDocument::fromJson(R"({"numero_pedido": 57, "authCode": " QX1 ",
                                                           "nome_cliente": "Ferro Sul"})")
                                   .object()));
    const CouponExtras extras = runTask(fetchCouponExtras(SalesLocalDataSource(), 57));
    EXPECT_EQ(extras.authenticationCode, QStringLiteral("QX1"));
    EXPECT_EQ(extras.counterpartyName, QStringLiteral("Ferro Sul"));

    // A server error ends in empty extras, not in an exception, so the caller gets a value it can
    // compare and use.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/58"), FakeReply::empty(500));
    EXPECT_EQ(runTask(fetchCouponExtras(SalesLocalDataSource(), 58)), CouponExtras{});
}

}  // namespace
