// The seeded yard's stock keeps what the stock screen writes: a person trying
// the screen against the stand-in service sees each write in the next read.
#include "core/state/app_scope.h"
#include "async_helpers.h"
#include "fake_service.h"
#include "seeded_yard.h"
#include "service_client_probes.h"
#include "service_test_fixture.h"

#include "core/errors/user_facing_exception.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class SeededYardStockTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        SeededYard::seed(service);
        saveTestSession(QStringLiteral("tok-y"), QStringLiteral("1012"), QStringLiteral("key-y"));
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(std::make_shared<ScriptedWritePrompt>(true));
        ds = SalesLocalDataSource();
    }

    // The balance of one material in a fresh read of the stock.
    double balanceOf(const QString &code) {
        const SalesLocalDataSource::InventoryStock stock = runTask(ds.fetchInventoryStock());
        for (const InventoryItem &item : stock.items) {
            if (item.code == code) {
                return item.quantity;
            }
        }
        ADD_FAILURE() << "no material " << code.toStdString();
        return 0;
    }

    SalesLocalDataSource ds;
};

}  // namespace

TEST_F(SeededYardStockTest, BalanceWritesAndTransfersChangeTheNextRead) {
    const SalesLocalDataSource::InventoryStock stock = runTask(ds.fetchInventoryStock());
    ASSERT_TRUE(stock.answered);
    EXPECT_TRUE(stock.complete);
    EXPECT_GE(stock.items.size(), 12);
    bool negative = false;
    bool zero = false;
    QSet<QString> units;
    for (const InventoryItem &item : stock.items) {
        negative = negative || item.quantity < 0;
        zero = zero || item.quantity == 0;
        units.insert(item.unit);
    }
    EXPECT_TRUE(negative && zero) << "the screen's edge balances are there";
    EXPECT_EQ(units, (QSet<QString>{"KG", "UN"}));

    const double cobre = balanceOf("CB-01");
    ASSERT_TRUE(runTask(ds.updateMaterialStockMovement({.action = "manual_remove", .key = "CB-01",
                                                        .movementType = "saida", .password = "segredo",
                                                        .reason = "quebra", .expectedBalance = cobre,
                                                        .quantity = 2.5, .user = "marta"})));
    EXPECT_DOUBLE_EQ(balanceOf("CB-01"), cobre - 2.5);
    // A write from a balance that is no longer there is refused and moves nothing.
    EXPECT_FALSE(runTask(ds.updateMaterialQuantity({.action = "adjust", .key = "CB-01", .password = "segredo",
                                                    .reason = "contagem", .user = "marta",
                                                    .expectedBalance = cobre, .newQuantity = 1})));
    EXPECT_DOUBLE_EQ(balanceOf("CB-01"), cobre - 2.5);
    ASSERT_TRUE(runTask(ds.updateMaterialQuantity({.action = "zero", .key = "CB-01", .password = "segredo",
                                                   .reason = "contagem", .user = "marta",
                                                   .expectedBalance = cobre - 2.5})));
    EXPECT_DOUBLE_EQ(balanceOf("CB-01"), 0);

    // A transfer answers both balances; its key sent again moves nothing more.
    const double ferro = balanceOf("FE-03");
    const double aluminio = balanceOf("AL-02");
    const SalesLocalDataSource::MaterialTransfer transfer{
        .password = "segredo", .sourceCode = "FE-03", .targetCode = "AL-02", .user = "marta", .quantity = 40};
    const QJsonObject answer = runTask(ds.transferMaterial(transfer, QStringLiteral("key-1")));
    EXPECT_DOUBLE_EQ(answer.value("source").toObject().value("saldo").toDouble(), ferro - 40);
    EXPECT_DOUBLE_EQ(answer.value("target").toObject().value("saldo").toDouble(), aluminio + 40);
    EXPECT_EQ(runTask(ds.transferMaterial(transfer, QStringLiteral("key-1"))), answer);
    EXPECT_DOUBLE_EQ(balanceOf("FE-03"), ferro - 40);
    EXPECT_DOUBLE_EQ(balanceOf("AL-02"), aluminio + 40);

    // More than the source holds: the service's words, and nothing moves.
    try {
        runTask(ds.transferMaterial({.password = "segredo", .sourceCode = "BT-04", .targetCode = "ME-10",
                                     .user = "marta", .quantity = 1e6},
                                    QStringLiteral("key-2")));
        ADD_FAILURE() << "a transfer beyond the balance went through";
    } catch (const UserFacingException &e) {
        EXPECT_EQ(e.message(), "Saldo de origem insuficiente");
    }
    EXPECT_DOUBLE_EQ(balanceOf("BT-04"), 46);
}

TEST_F(SeededYardStockTest, ACountSessionAppliesItsDifferencesAndIsListedWithItsItems) {
    const SalesLocalDataSource::InventorySessionList before = runTask(ds.fetchInventorySessionList());
    ASSERT_TRUE(before.answered);
    ASSERT_FALSE(before.sessions.isEmpty());

    const double latao = balanceOf("LT-06");
    const double inox = balanceOf("IN-07");
    const std::optional<qint64> id =
        runTask(ds.startInventoryAudit({"LT-06", "IN-07"}, QStringLiteral("Contagem do galpão"), "marta"));
    ASSERT_TRUE(id);
    ASSERT_TRUE(runTask(ds.addInventoryAuditItem(*id, "LT-06", latao + 4.5)));
    EXPECT_FALSE(runTask(ds.addInventoryAuditItem(*id, "XX-99", 1))) << "an unknown material";
    const std::optional<QJsonObject> applied = runTask(ds.applyInventoryAuditAdjustments(*id, "marta"));
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->value("ajustados").toInt(), 1);
    EXPECT_DOUBLE_EQ(balanceOf("LT-06"), latao + 4.5);
    EXPECT_DOUBLE_EQ(balanceOf("IN-07"), inox);
    ASSERT_TRUE(runTask(ds.closeInventoryAudit(*id)));
    EXPECT_FALSE(runTask(ds.addInventoryAuditItem(*id, "IN-07", 3))) << "a closed session takes no count";

    const SalesLocalDataSource::InventorySessionList after = runTask(ds.fetchInventorySessionList());
    ASSERT_EQ(after.sessions.size(), before.sessions.size() + 1);
    const QJsonObject newest = after.sessions.first();
    EXPECT_EQ(newest.value("id").toInteger(), *id);
    EXPECT_EQ(newest.value("status").toString(), "fechado");
    EXPECT_EQ(newest.value("total_itens").toInt(), 2);
    EXPECT_EQ(newest.value("itens_com_diferenca").toInt(), 1);
    EXPECT_EQ(newest.value("itens_ajustados").toInt(), 1);
    EXPECT_EQ(newest.value("observacao").toString(), "Contagem do galpão");

    const std::optional<QJsonObject> detail = runTask(ds.fetchInventorySessionDetail(*id));
    ASSERT_TRUE(detail);
    const QJsonArray items = detail->value("itens").toArray();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject counted = items.at(0).toObject();
    EXPECT_EQ(counted.value("codigo").toString(), "LT-06");
    EXPECT_EQ(counted.value("unidade").toString(), "KG");
    EXPECT_DOUBLE_EQ(counted.value("estoque_sistema").toDouble(), latao);
    EXPECT_DOUBLE_EQ(counted.value("estoque_real").toDouble(), latao + 4.5);
    EXPECT_DOUBLE_EQ(counted.value("diferenca").toDouble(), 4.5);
    EXPECT_TRUE(counted.value("ajustado").toBool());
    EXPECT_FALSE(items.at(1).toObject().value("ajustado").toBool());
    EXPECT_FALSE(runTask(ds.fetchInventorySessionDetail(9999)));
}
