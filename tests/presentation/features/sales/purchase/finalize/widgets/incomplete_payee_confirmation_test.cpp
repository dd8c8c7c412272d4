/*
 * Checks the question asked before a purchase is finalized for a payee whose document or contact
 * is missing. The fixture puts a fixed code and a scripted correction into the application scope,
 * then runs the confirmation as a coroutine that leaves its outcome in a shared result. A test
 * starts that coroutine, finds the dialog it opened, drives the panel and waits for the result to
 * be filled. Two further tests use the standard classes: the code source by itself, and the
 * correction with a router and a scripted detail sheet.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/features/sales/purchase/finalize/widgets/incomplete_payee_confirmation.h"
#include "presentation/navigation/router.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString kIncompletePayeesPath = QStringLiteral("/api/usuarios-pagamento");

// A fixed draw lets the tests know both the text the dialog shows, "4 8 2 1", and the code it
// accepts.
class IncompleteFixedCode final : public IncompletePayeeCodeSource {
public:
    QString draw() override { return QStringLiteral("4821"); }
};

// Replaces the screen that corrects a payee: it notes the id it was opened with and answers at
// once with whatever record the test has set. An empty record stands for a correction that brings
// nothing back.
class IncompleteScriptedCorrection final : public PurchasePayeeCorrection {
public:
    QCoro::Task<std::optional<QJsonObject>> openForCorrection(QWidget *, qint64 payeeId) override {
        openedWith = payeeId;
        std::optional<QJsonObject> answer = record;
        co_return answer;
    }
    std::optional<qint64> openedWith;
    std::optional<QJsonObject> record;
};

// Stands in for the payee's detail sheet: notes the screen that opened it.
class IncompleteScriptedSheet final : public PayeeDetailSheetLauncher {
public:
    QCoro::Task<> show(QWidget *context, PayeeDetailSheetRequest request) override {
        auto *screen = qobject_cast<PaymentUserManagementScreen *>(context);
        // The title stays empty when the context is some other widget, so a title found later also
        // proves that the management screen opened the sheet.
        if (screen) {
            title = screen->options().title;
        }
        editMode = request.startInEditMode;
        co_return;
    }
    std::optional<QString> title;
    bool editMode = false;
};

// An empty phone or document makes the gap under test, and an empty id forces a lookup by name.
// The key and its type are filled in, so they are not among the gaps.
PixInfo incompletePayee(std::optional<qint64> id, const QString &name, std::optional<QString> phone,
              std::optional<QString> cpf) {
    PixInfo info;
    info.payeeId = id;
    info.name = name;
    info.type = pix_type_label::email;
    info.key = QStringLiteral("a@b.c");
    info.phone = std::move(phone);
    info.cpfCnpj = std::move(cpf);
    return info;
}

class IncompletePayeeTest : public PurchaseTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion leaves just the function it stands in. Without this wrapper a failed
        // base set-up would be followed by the overrides below.
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        AppScope::root().overrideInstance<IncompletePayeeCodeSource>(std::make_shared<IncompleteFixedCode>());
        // The fixture keeps its own share of the object, so a test can script the record
        // beforehand and read the id afterwards.
        correction = std::make_shared<IncompleteScriptedCorrection>();
        AppScope::root().overrideInstance<PurchasePayeeCorrection>(correction);
    }

    // The payee is taken by value, so it lives in the coroutine frame while the dialog is open.
    // The result is written after the wait ends, which is why an empty result means that the
    // question is still open.
    QCoro::Task<> confirm(PixInfo info) {
        auto asking = confirmFinalizePurchaseWithIncompleteBeneficiario(&host, SalesLocalDataSource(), info);
        result = co_await std::move(asking);
    }
    // The route must not be null. The answer is null when the route holds no such panel, hence the
    // assertions at the callers that go on to use it.
    static IncompletePayeeConfirmPanel *panelOf(QuarvDialogRoute *route) {
        return route->findChild<IncompletePayeeConfirmPanel *>();
    }

    std::shared_ptr<IncompleteScriptedCorrection> correction;
    std::optional<IncompleteBeneficiarioConfirmResult> result;
};

}  // namespace

TEST_F(IncompletePayeeTest, CompletePayeesProceedWithoutAnyScreen) {
    // A contact counts with ten digits or with eleven, whatever the punctuation: the first has 2 +
    // 8 digits, the second 2 + 9.
    for (const char *phone : {"(11) 3333-4444", "11 9 1234-5678"}) {
        runTask(confirm(incompletePayee(3, QStringLiteral("ANA"), QString::fromLatin1(phone), QStringLiteral("529.982.247-25"))));
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->proceed) << phone;
        EXPECT_FALSE(result->updatedPayee);
        EXPECT_TRUE(visibleRoutes().isEmpty());
    }
}

TEST_F(IncompletePayeeTest, MissingItemsAreListedAndOnlyTheShownCodeProceeds) {
    // The phone holds a text that says nothing was given, and it has to count as missing just as
    // the empty document does.
    auto task = confirm(incompletePayee(3, QStringLiteral("ANA SOUZA"), QStringLiteral("NÃO INFORMADO"), std::nullopt));
    QPointer<QuarvDialogRoute> route = waitForRoute(kIncompletePayeeTitle);
    ASSERT_TRUE(route);
    IncompletePayeeConfirmPanel *panel = panelOf(route);
    ASSERT_TRUE(panel);
    QStringList items;
    for (QWidget *box : panel->findChildren<QWidget *>(QStringLiteral("incompletePayeeMissing"))) {
        items.append(box->property("missingItem").toString());
    }
    // The comparison covers the order too: the document comes before the contact.
    EXPECT_EQ(items, (QStringList{QStringLiteral("CPF/CNPJ"), QStringLiteral("contato")}));
    EXPECT_TRUE(routeShows(route, QStringLiteral("ANA SOUZA")));
    EXPECT_TRUE(routeShows(route, QStringLiteral("4 8 2 1")));
    // It covers the window but for 12 points on each side, and nothing of it
    // lies outside the window.
    const QRect box = route->contentGeometry();
    EXPECT_EQ(box.width(), host.width() - 24);
    // Integer arithmetic: a host 800 high would give 800 * 92 / 100 = 736.
    EXPECT_EQ(box.height(), host.height() * 92 / 100);
    EXPECT_TRUE(route->rect().contains(box)) << box.x() << "," << box.y();

    // Digits only, at most four.
    QTest::keyClicks(panel->codeField(), QStringLiteral("12a345"));
    EXPECT_EQ(panel->codeField()->text(), QStringLiteral("1234"));
    click(panel->continueButton());
    pumpEvents();
    EXPECT_TRUE(stillOpen(route));
    EXPECT_FALSE(result);
    EXPECT_EQ(panel->errorLabel()->text(), QStringLiteral("Código incorreto. Digite 4821."));
    // Enter in the field checks the code as well; it never presses "Voltar e corrigir".
    panel->errorLabel()->clear();
    // The label was emptied just before, so finding the same message again shows that Enter ran a
    // new check.
    QTest::keyClick(panel->codeField(), Qt::Key_Return);
    pumpEvents();
    EXPECT_TRUE(stillOpen(route));
    EXPECT_FALSE(result);
    EXPECT_EQ(panel->errorLabel()->text(), QStringLiteral("Código incorreto. Digite 4821."));

    // Setting the text replaces the full field at once; typed digits would find no room behind
    // 1234.
    panel->codeField()->setText(QStringLiteral("4821"));
    click(panel->continueButton());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->proceed);
    EXPECT_FALSE(result->updatedPayee);
}

TEST_F(IncompletePayeeTest, CorrectingAPayeeWithoutIdFindsItByNameAndComesBackWithThatId) {
    // The first row has id 0 and another name, so it must not be chosen. The second carries its id
    // as a string, which has to be read as the number 42.
    service.on("GET", kIncompletePayeesPath,
               FakeReply::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 0}, {"nome_completo", "X"}},
                                                               QJsonObject{{"id", "42"}, {"nome_completo", "ANA"}}}}}));
    // The record read back carries no id of its own.
    correction->record = QJsonObject{{"nome_completo", "ANA SOUZA"},
                                     {"telefone", "11912345678"},
                                     {"pix_principal", QJsonObject{{"chave_pix", "ana@x.com"}, {"tipo_chave_pix", "email"}}}};
    // The spaces around the name must be gone from the search, as the query checked below is
    // "ANA".
    auto task = confirm(incompletePayee(std::nullopt, QStringLiteral(" ANA "), std::nullopt, std::nullopt));
    QPointer<QuarvDialogRoute> route = waitForRoute(kIncompletePayeeTitle);
    ASSERT_TRUE(route);
    click(panelOf(route)->correctButton());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(service.lastRequest("GET", kIncompletePayeesPath).query.queryItemValue("q"), QStringLiteral("ANA"));
    EXPECT_EQ(correction->openedWith, std::optional<qint64>(42));
    // A correction does not let the purchase through by itself: the caller receives the changed
    // payee and has to go on from there.
    EXPECT_FALSE(result->proceed);
    ASSERT_TRUE(result->updatedPayee);
    EXPECT_EQ(result->updatedPayee->payeeId, std::optional<qint64>(42));
    // The record read back says nothing about a photo, and that is taken as having none.
    EXPECT_FALSE(result->updatedPayee->hasPhoto);
}

TEST_F(IncompletePayeeTest, APayeeThatCannotBeFoundIsReportedAndNothingProceeds) {
    service.on("GET", kIncompletePayeesPath, FakeReply::json(QJsonObject{{"message", "erro"}}, 500));
    // The document is present here, so the missing phone alone is enough to raise the question.
    auto task = confirm(incompletePayee(std::nullopt, QStringLiteral("ANA"), std::nullopt, QStringLiteral("529.982.247-25")));
    QPointer<QuarvDialogRoute> route = waitForRoute(kIncompletePayeeTitle);
    ASSERT_TRUE(route);
    click(panelOf(route)->correctButton());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->proceed);
    EXPECT_FALSE(result->updatedPayee);
    // With no id found there is nothing to open, so the correction must not have been called.
    EXPECT_FALSE(correction->openedWith);
    EXPECT_TRUE(waitForSnack(kIncompletePayeeNotFound));
}

TEST(IncompletePayeeCode, DrawsFourDigitCodes) {
    IncompletePayeeCodeSource source;
    // The draw may differ from call to call, hence many rounds. The lower bound of 1000 rules out
    // a leading zero, and a text that is no number would give 0 and fail there.
    for (int i = 0; i < 200; ++i) {
        const int code = source.draw().toInt();
        ASSERT_GE(code, 1000);
        ASSERT_LE(code, 9999);
    }
}

TEST_F(IncompletePayeeTest, TheCorrectionOpensTheTitledManagementScreenOnTheEditFormAndComesBackWithTheRecord) {
    auto *stack = new QStackedWidget(&host);
    stack->resize(host.size());
    stack->show();
    Router router;
    // The router needs its stack and a first page before the correction can open a screen through
    // it.
    router.attach(stack);
    router.addRoute({"/", "home", [](const RouteMatch &) { return new QWidget; }});
    router.go("/");
    IncompleteScriptedSheet &sheet = putInScope<PayeeDetailSheetLauncher, IncompleteScriptedSheet>();
    service.on("GET", kIncompletePayeesPath + QStringLiteral("/42"),
               FakeReply::json(QJsonObject{{"data", QJsonObject{{"id", 42}, {"nome_completo", "ANA SOUZA"}}}}));

    PurchasePayeeCorrection standard;
    // The scripted sheet returns at once, so the task can run to its end without a click. The
    // record then comes from the reply served for id 42.
    const std::optional<QJsonObject> record = runTask(standard.openForCorrection(&host, 42));
    EXPECT_EQ(sheet.title, std::optional<QString>(PaymentUserManagementTexts::kTitle));
    EXPECT_TRUE(sheet.editMode);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(QStringLiteral("nome_completo")).toString(), QStringLiteral("ANA SOUZA"));
}
