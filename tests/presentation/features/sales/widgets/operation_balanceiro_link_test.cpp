// The scale operator's link on its own: whose counterparty a restored
// weighing picks, and the section's hold around the code dialog.
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "async_helpers.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/storage/key_value_preferences.h"
#include "presentation/features/sales/widgets/operation_balanceiro_link.h"

#include <QJsonArray>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kLinkKey = u"link_test_balanceiro_codigo"_s;

class OperationBalanceiroLinkTest : public PurchaseTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PurchaseTestFixture::SetUp());
        section = new QWidget(&host);
        section->resize(host.size());
        section->show();
        // The supplier list holds the clients and the suppliers; only the
        // supplier spells the weighing's client as "Metal Sul Ltda".
        service.on("GET", "/api/clients", FakeReply::json(QJsonArray{QJsonObject{{"nome", "Ana Souza"}}}));
        service.on("GET", "/api/suppliers", FakeReply::json(QJsonArray{QJsonObject{{"nome", "Metal Sul Ltda"}}}));
        service.on("GET", "/api/balanceiro/operacao/XY9",
                   FakeReply::json(QJsonObject{{"codigo", "XY9"}, {"cliente_nome", "metal sul"}}));
    }

    OperationBalanceiroLink *makeLink(BalanceiroPedidoTipo tipo, std::function<bool()> hold = {}) {
        OperationBalanceiroLinkHooks hooks;
        hooks.importacao.tipo = tipo;
        hooks.holdChange = std::move(hold);
        return new OperationBalanceiroLink(controller.get(), section, QColor(Qt::darkGreen), kLinkKey,
                                           std::move(hooks));
    }

    QWidget *section = nullptr;
};

TEST_F(OperationBalanceiroLinkTest, ARestoredWeighingsClientBecomesThePurchasesSupplierOrTheSalesClient) {
    const struct {
        const char *name;
        BalanceiroPedidoTipo tipo;
        std::optional<QString> supplier;
        std::optional<QString> client;
    } cases[] = {
        {"purchase", BalanceiroPedidoTipo::compra, u"Metal Sul Ltda"_s, std::nullopt},
        {"sale", BalanceiroPedidoTipo::venda, std::nullopt, u"metal sul"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        controller->selectSupplier(std::nullopt);
        controller->selectClient(std::nullopt);
        KeyValuePreferences::instance().setString(kLinkKey, u"xy9"_s);
        OperationBalanceiroLink *link = makeLink(c.tipo);
        spawn(link->restore());
        ASSERT_TRUE(waitUntil([link] { return !link->isRestoring(); }, 10s));
        EXPECT_EQ(link->codigo(), u"XY9"_s);
        EXPECT_EQ(controller->state().selectedSupplier, c.supplier);
        EXPECT_EQ(controller->state().selectedClient, c.client);
        delete link;
    }
}

TEST_F(OperationBalanceiroLinkTest, AHeldOperationOpensNoDialogAndTakesNoAnswerGivenMeanwhile) {
    bool held = true;
    int asked = 0;
    OperationBalanceiroLink *link = makeLink(BalanceiroPedidoTipo::compra, [&] {
        ++asked;
        return held;
    });

    spawn(link->showCodeDialog());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "held: no dialog";

    // Free when it opens, held by the time the code is typed (a finalize
    // started meanwhile): the code is not looked up.
    held = false;
    spawn(link->showCodeDialog());
    QuarvDialogRoute *route = waitForRoute(u"Vincular Código do Balanceiro"_s);
    ASSERT_TRUE(route);
    held = true;
    route->findChild<QLineEdit *>(u"balanceiroCodigoField"_s)->setText(u"xy9"_s);
    click(findButton(route, u"Vincular"_s));
    // The answer is weighed against the hold as soon as the dialog closes.
    ASSERT_TRUE(waitUntil([&] { return asked == 3; }));
    EXPECT_EQ(service.count("GET", "/api/balanceiro/operacao/XY9"), 0);
    EXPECT_FALSE(link->codigo());
    EXPECT_FALSE(KeyValuePreferences::instance().getString(kLinkKey));
}

}  // namespace
