// The seeded yard's stock keeps what the stock screen writes: a person trying
// the screen against the stand-in service sees each write in the next read.
#include "core/state/app_scope.h"
#include "async_helpers.h"
#include "fake_service.h"
#include "seeded_yard.h"
#include "seeded_yard_write_fixture.h"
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

// Exercises the stock calls of the sales data source against the seeded yard: manual balance
// changes, transfers, count sessions, audit reports and production runs. The tests read a balance,
// write, and read again, so most expectations are relative to what the seed held. balanceOf does a
// full stock read on each call and keeps nothing, which is why tests save a balance in a local
// before they change it. Writes that carry a key are sent twice to show that the second changes
// nothing.
class SeededYardStockTest : public SeededYardWriteFixture {
protected:
    // The balance of one material in a fresh read of the stock.
    double balanceOf(const QString &code) {
        const SalesLocalDataSource::InventoryStock stock = runTask(ds.fetchInventoryStock());
        for (const InventoryItem &item : stock.items) {
            if (item.code == code) {
                return item.quantity;
            }
        }
        // An unknown code marks the test as failed but does not stop it, so the caller goes on
        // with 0 and later balance checks may fail as a consequence.
        ADD_FAILURE() << "no material " << code.toStdString();
        return 0;
    }

};

}  // namespace

TEST_F(SeededYardStockTest, BalanceWritesAndTransfersChangeTheNextRead) {
    const SalesLocalDataSource::InventoryStock stock = runTask(ds.fetchInventoryStock());
    ASSERT_TRUE(stock.answered);
    EXPECT_TRUE(stock.complete);
    EXPECT_GE(stock.items.size(), 12);
    // The two flags stay true once set, so one negative and one zero balance anywhere in the list
    // are enough.
    bool negative = false;
    bool zero = false;
    QSet<QString> units;
    for (const InventoryItem &item : stock.items) {
        negative = negative || item.quantity < 0;
        zero = zero || item.quantity == 0;
        units.insert(item.unit);
    }
    EXPECT_TRUE(negative && zero) << "the screen's edge balances are there";
    // Compared as a whole set, so a third unit in the seed fails as much as a missing one.
    EXPECT_EQ(units, (QSet<QString>{"KG", "UN"}));

    // Kept after the first write as well: it then serves as the outdated balance that the refused
    // adjustment is sent with.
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
    // Had the refused adjustment gone through, the balance would be 1.
    EXPECT_DOUBLE_EQ(balanceOf("CB-01"), cobre - 2.5);
    // Zeroing gives no new quantity, but it must still state the current balance, which is now 2.5
    // below the first reading.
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
    // The whole answer is compared, so the repeat has to return the same two balances as the first
    // call, not ones moved by another 40.
    EXPECT_EQ(runTask(ds.transferMaterial(transfer, QStringLiteral("key-1"))), answer);
    EXPECT_DOUBLE_EQ(balanceOf("FE-03"), ferro - 40);
    EXPECT_DOUBLE_EQ(balanceOf("AL-02"), aluminio + 40);

    // More than the source holds: the service's words, and nothing moves.
    try {
        // A new key makes this a transfer of its own, not a repeat of key-1. The refusal comes out
        // of runTask as an exception, so the line after the call is reached only if the transfer
        // was accepted.
        runTask(ds.transferMaterial({.password = "segredo", .sourceCode = "BT-04", .targetCode = "ME-10",
                                     .user = "marta", .quantity = 1e6},
                                    QStringLiteral("key-2")));
        ADD_FAILURE() << "a transfer beyond the balance went through";
    } catch (const UserFacingException &e) {
        EXPECT_EQ(e.message(), "Saldo de origem insuficiente");
    }
    // This is the seed's own balance written as a literal, since none was read beforehand; a
    // change to that material in the seed must be made here too.
    EXPECT_DOUBLE_EQ(balanceOf("BT-04"), 46);
}

TEST_F(SeededYardStockTest, ACountSessionAppliesItsDifferencesAndIsListedWithItsItems) {
    const SalesLocalDataSource::InventorySessionList before = runTask(ds.fetchInventorySessionList());
    ASSERT_TRUE(before.answered);
    // With an older session already in the list, finding the new one first below shows the order
    // of the list and not just that it is there.
    ASSERT_FALSE(before.sessions.isEmpty());

    const double latao = balanceOf("LT-06");
    const double inox = balanceOf("IN-07");
    const std::optional<qint64> id =
        runTask(ds.startInventoryAudit({"LT-06", "IN-07"}, QStringLiteral("Contagem do galpão"), "marta"));
    ASSERT_TRUE(id);
    // Only LT-06 is counted. IN-07 belongs to the session but is left without a count, to show
    // what applying does to it.
    ASSERT_TRUE(runTask(ds.addInventoryAuditItem(*id, "LT-06", latao + 4.5)));
    EXPECT_FALSE(runTask(ds.addInventoryAuditItem(*id, "XX-99", 1))) << "an unknown material";
    const std::optional<QJsonObject> applied = runTask(ds.applyInventoryAuditAdjustments(*id, "marta"));
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->value("ajustados").toInt(), 1);
    EXPECT_DOUBLE_EQ(balanceOf("LT-06"), latao + 4.5);
    // A material without a count keeps its balance; it is not taken as counted at zero.
    EXPECT_DOUBLE_EQ(balanceOf("IN-07"), inox);
    // Closing comes after applying, and from then on the session refuses counts even for a
    // material it was opened with.
    ASSERT_TRUE(runTask(ds.closeInventoryAudit(*id)));
    EXPECT_FALSE(runTask(ds.addInventoryAuditItem(*id, "IN-07", 3))) << "a closed session takes no count";

    const SalesLocalDataSource::InventorySessionList after = runTask(ds.fetchInventorySessionList());
    // Fatal, because the newest session is taken from the front of the list next.
    ASSERT_EQ(after.sessions.size(), before.sessions.size() + 1);
    const QJsonObject newest = after.sessions.first();
    EXPECT_EQ(newest.value("id").toInteger(), *id);
    EXPECT_EQ(newest.value("status").toString(), "fechado");
    // This counts the materials the session was opened with, not those that were counted, so it is
    // 2 while the two numbers below are 1.
    EXPECT_EQ(newest.value("total_itens").toInt(), 2);
    EXPECT_EQ(newest.value("itens_com_diferenca").toInt(), 1);
    EXPECT_EQ(newest.value("itens_ajustados").toInt(), 1);
    EXPECT_EQ(newest.value("observacao").toString(), "Contagem do galpão");

    const std::optional<QJsonObject> detail = runTask(ds.fetchInventorySessionDetail(*id));
    ASSERT_TRUE(detail);
    const QJsonArray items = detail->value("itens").toArray();
    ASSERT_EQ(items.size(), 2);
    // The items come in the order the codes were given at the start, so LT-06 is first and the
    // uncounted IN-07 second.
    const QJsonObject counted = items.at(0).toObject();
    EXPECT_EQ(counted.value("codigo").toString(), "LT-06");
    EXPECT_EQ(counted.value("unidade").toString(), "KG");
    // The session keeps the balance from before the adjustment, although the stock itself now
    // stands 4.5 higher. The difference is the counted amount less this one.
    EXPECT_DOUBLE_EQ(counted.value("estoque_sistema").toDouble(), latao);
    EXPECT_DOUBLE_EQ(counted.value("estoque_real").toDouble(), latao + 4.5);
    EXPECT_DOUBLE_EQ(counted.value("diferenca").toDouble(), 4.5);
    EXPECT_TRUE(counted.value("ajustado").toBool());
    EXPECT_FALSE(items.at(1).toObject().value("ajustado").toBool());
    // An unknown session gives an empty result, not an empty object.
    EXPECT_FALSE(runTask(ds.fetchInventorySessionDetail(9999)));
}

// The audit's computed balance, the origin trace and the stock list tell one
// story, before and after a production run; a run repeated under its key is
// applied once and listed once in the history.
TEST_F(SeededYardStockTest, AuditTraceAndProductionRunsAgreeWithTheStockList) {
    // Rows are keyed by code, so two rows for one material would collapse into one and show up in
    // the size comparison below. The check inside is a non-fatal one because gtest's fatal
    // assertions cannot be used in a function that returns a value.
    const auto auditRows = [this] {
        QMap<QString, QJsonObject> rows;
        const SalesLocalDataSource::InventoryAuditReport audit =
            runTask(ds.fetchInventoryAuditReport({.limit = 2000}));
        EXPECT_TRUE(audit.answered);
        for (const QJsonValue &row : audit.report.value("materiais").toArray()) {
            rows.insert(row.toObject().value("codigo").toString(), row.toObject());
        }
        return rows;
    };
    // This returns nothing, so a fatal assertion is allowed inside, but it leaves only the lambda
    // and the test goes on after the call.
    const auto expectAgreement = [&](const char *when) {
        const QMap<QString, QJsonObject> rows = auditRows();
        const SalesLocalDataSource::InventoryStock stock = runTask(ds.fetchInventoryStock());
        ASSERT_EQ(rows.size(), stock.items.size()) << when;
        for (const InventoryItem &item : stock.items) {
            const QJsonObject row = rows.value(item.code);
            EXPECT_NEAR(row.value("estoqueAtual").toDouble(), item.quantity, 1e-9) << when << item.code.toStdString();
            // The balance worked out by the audit must match the listed one, with a wider
            // tolerance than the stored balance above.
            EXPECT_NEAR(row.value("saldoCalculado").toDouble(), item.quantity, 1e-6) << when << item.code.toStdString();
            // Compares two truth values, so it checks both ways: a negative balance must have the
            // status, and a zero or positive one must not.
            EXPECT_EQ(row.value("status").toString() == QLatin1String("ESTOQUE_NEGATIVO"), item.quantity < 0)
                << when << item.code.toStdString();
            const QJsonObject trace = runTask(ds.fetchInventoryTraceOrigin(item.code, item.materialId));
            EXPECT_FALSE(trace.value("erroApi").toBool());
            // Only a positive balance can be traced. For zero or less the answer must say so and,
            // further down, list no origins.
            EXPECT_EQ(trace.value("rastreavel").toBool(), item.quantity > 0) << when << item.code.toStdString();
            double remaining = 0;
            for (const QJsonValue &origin : trace.value("origens").toArray()) {
                remaining += origin.toObject().value("quantidadeRemanescente").toDouble();
            }
            // What is left of each origin must add up to the total that the same answer reports.
            EXPECT_NEAR(remaining, trace.value("totalRemanescenteFifo").toDouble(), 1e-6);
            if (item.quantity <= 0) {
                EXPECT_TRUE(trace.value("origens").toArray().isEmpty()) << item.code.toStdString();
            }
        }
    };
    expectAgreement("seeded");

    // One material's movements, newest first, within the period.
    const SalesLocalDataSource::InventoryAuditReport history = runTask(ds.fetchInventoryAuditReport(
        {.start = QDateTime::currentDateTime().addDays(-30), .includeMovements = true, .materialId = 1,
         .movementsLimit = 1500}));
    const QJsonArray movements = history.report.value("movimentacoes").toArray();
    // Fatal, because the first and last movements are read next. The seed must keep four movements
    // of material 1 within the last 30 days for this to hold.
    ASSERT_EQ(movements.size(), 4);
    EXPECT_EQ(movements.first().toObject().value("origem").toString(), QStringLiteral("venda"));
    EXPECT_EQ(movements.last().toObject().value("classificacao").toString(), QStringLiteral("compra"));

    const double copper = balanceOf(QStringLiteral("CB-01"));
    const double iron = balanceOf(QStringLiteral("FE-03"));
    const double lead = balanceOf(QStringLiteral("CH-09"));
    // The run balances by weight: 100 taken from the source gives 60 + 30 in targets and 10 in
    // loss.
    const SalesLocalDataSource::ProductionRun run{
        .kind = "DESMANCHE",
        .source = {.code = "CB-01", .quantity = 100},
        .targets = {{.code = "FE-03", .quantity = 60}, {.code = "CH-09", .quantity = 30}},
        .user = "marta",
        .additionalCosts = {{.tipo = "MAO_OBRA", .descricao = "Equipe", .valor = 30}},
        .loss = {.quantidade = 10, .destino = "DESCARTADA"}};
    // Read before the loop, so that the two attempts together may add only one run.
    const int runsBefore = runTask(ds.fetchProductionHistoryList()).runs.size();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::optional<QJsonObject> answer = runTask(ds.createProduction(run, QStringLiteral("prod-1")));
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(answer->value("ok").toBool());
    }
    // The source gives up the full 100, loss included, and only once; a second application would
    // leave it 200 lower.
    EXPECT_NEAR(balanceOf(QStringLiteral("CB-01")), copper - 100, 1e-9);
    EXPECT_NEAR(balanceOf(QStringLiteral("FE-03")), iron + 60, 1e-9);
    EXPECT_NEAR(balanceOf(QStringLiteral("CH-09")), lead + 30, 1e-9);
    const SalesLocalDataSource::ProductionHistory runs = runTask(ds.fetchProductionHistoryList());
    ASSERT_TRUE(runs.answered);
    ASSERT_EQ(runs.runs.size(), runsBefore + 1);
    EXPECT_EQ(runs.runs.first().value("tipo_producao").toString(), QStringLiteral("DESMANCHE"));
    // The run must also reach the audit and the origin trace. A run that changed only the stock
    // list would fail here.
    expectAgreement("after the run");

    // More than the source holds is refused and moves nothing.
    const SalesLocalDataSource::ProductionRun tooMuch{.kind = "PRENSA",
                                                      .source = {.code = "IN-07", .quantity = 5},
                                                      .targets = {{.code = "FE-03", .quantity = 5}}};
    const std::optional<QJsonObject> refused = runTask(ds.createProduction(tooMuch));
    // Here a refusal is an ordinary answer with an error text, unlike the transfer, whose refusal
    // is thrown.
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->value("error").toString().isEmpty());
    // Checks the target, which would stand 5 higher if the refused run had been applied in part.
    EXPECT_NEAR(balanceOf(QStringLiteral("FE-03")), iron + 60, 1e-9);
}
