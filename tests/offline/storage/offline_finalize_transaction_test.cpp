/*
 * Runs storeFinalizedOrder on a database on disk and checks that the order, its local number and
 * the removal of the saved draft happen together or not at all. Each test saves a draft, finalizes
 * a purchase built by purchaseOf, then compares the result object, the stored row, the counter and
 * the draft. Refusals and failed writes are checked by comparing a full dump from before and
 * after. The kill test starts this same test program again as a child process, passes it a mode
 * and a home folder through the environment, and follows it by the words "ready" and "stored" on
 * its output.
 */
#include "offline/offline_test_support.h"

#include "async_helpers.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "offline/storage/offline_database.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

namespace qv::test {
namespace {

// The requests never name this key, so it has to be the one storeFinalizedOrder clears by itself.
const QString kDraftKey = QStringLiteral("purchase_draft_json");
const QString kDraft = QStringLiteral(R"({"lines":[{"material":"Cobre","quantity":10}]})");

// A purchase of `lines` lines, without the writer's keys.
OfflineOrderFinalizeRequest purchaseOf(int lines, bool restricted = false) {
    QJsonObject payload = offlineOrderPayload(-2, -5);
    QJsonArray items;
    for (int i = 0; i < lines; ++i) {
        items.append(QJsonObject{{"material", QStringLiteral("Material %1").arg(i)}, {"material_id", -5 - i},
                                 {"quantity", 10.0 + i}, {"unitPrice", 2.5}, {"total", (10.0 + i) * 2.5}});
    }
    // insert replaces any "items" the base payload already has, so the order holds exactly `lines`
    // lines.
    payload.insert("items", items);
    if (restricted) {
        payload.insert("modo_restrito", true);
    }
    OfflineOrderFinalizeRequest request;
    request.payload = payload;
    request.supplierId = -2;
    request.supplierName = QStringLiteral("Ferro Velho Silva");
    request.total = 25;
    request.restricted = restricted;
    return request;
}

class OfflineFinalizeTransactionTest : public ::testing::Test {
protected:
    // The kill test saves the same pair in its child and after each restart, so that both
    // processes work on one database.
    void SetUp() override { saveTestSession(QStringLiteral("tok"), QStringLiteral("1007")); }
};

// The number is the stored counter plus one, and a missing or unreadable counter counts as zero:
// "41" gives 42, label OFF-42 and 43 as the next number, while "abc" gives 1. Only a restricted
// order gets its number as authCode.
TEST_F(OfflineFinalizeTransactionTest, ANewOrderTakesTheNextNumberAsItsCodeAndTheDraftGoesWithIt) {
    struct Case {
        const char *label;
        std::optional<QString> storedSeq;
        bool restricted;
        qint64 number;
        std::optional<QString> authCode;
    };
    const Case cases[] = {
        {"fresh store, restricted", std::nullopt, true, 1, QStringLiteral("1")},
        {"after 41, restricted", QStringLiteral("41"), true, 42, QStringLiteral("42")},
        {"unreadable counter", QStringLiteral("abc"), false, 1, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one database, so the orders of the case before are removed first.
        for (const OfflineOrderRow &row : db().listOrders()) {
            db().deleteOrder(row.uuid);
        }
        if (c.storedSeq) {
            db().setMeta("local_order_seq", *c.storedSeq);
        } else {
            db().removeMeta("local_order_seq");
        }
        db().setMeta(kDraftKey, kDraft);
        OfflineOrderFinalizeRequest request = purchaseOf(2, c.restricted);
        request.payload.insert("authCode", "999");  // a stale code never survives

        const OfflineOrderFinalizeResult result = db().storeFinalizedOrder(request);

        ASSERT_TRUE(result.stored);
        EXPECT_FALSE(result.updated);
        EXPECT_EQ(result.localOrderNumber, c.number);
        EXPECT_EQ(result.orderLabel, QStringLiteral("OFF-%1").arg(c.number));
        EXPECT_EQ(result.authCode, c.authCode);
        EXPECT_EQ(db().getMeta(kDraftKey), std::nullopt);
        const std::optional<OfflineOrderRow> row = db().getOrder(result.uuid);
        ASSERT_TRUE(row);
        const QJsonObject payload = *row->decodedPayload();
        EXPECT_EQ(payload.value("offline_uuid").toString(), result.uuid);
        EXPECT_EQ(payload.value("offline_order_label").toString(), result.orderLabel);
        // toString() gives an empty string for a missing key too, so only contains() tells "no
        // code" from "an empty code".
        EXPECT_EQ(payload.contains("authCode"), c.authCode.has_value());
        EXPECT_EQ(payload.value("authCode").toString(), c.authCode.value_or(QString()));
        EXPECT_EQ(result.payload, payload);
        EXPECT_EQ(db().peekNextLocalOrderNumber(), c.number + 1);
    }
}

// An edit replaces the content under the same uuid and keeps number 1, which also becomes the code
// because the edit is restricted. The counter stays at 3 after the two orders stored here. An
// order already synced and a uuid that is not in the store are both refused.
TEST_F(OfflineFinalizeTransactionTest, AnEditedOrderKeepsItsNumberAndARefusedOneKeepsTheDraft) {
    const OfflineOrderInsertResult first = storeOfflineOrder();
    const OfflineOrderInsertResult second = storeOfflineOrder();
    ASSERT_TRUE(db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, second.uuid, 7001));

    db().setMeta(kDraftKey, kDraft);
    OfflineOrderFinalizeRequest edit = purchaseOf(3, true);
    edit.editingUuid = first.uuid;
    const OfflineOrderFinalizeResult edited = db().storeFinalizedOrder(edit);
    ASSERT_TRUE(edited.stored);
    EXPECT_TRUE(edited.updated);
    EXPECT_EQ(edited.uuid, first.uuid);
    EXPECT_EQ(edited.orderLabel, "OFF-1");
    EXPECT_EQ(edited.authCode, "1");
    EXPECT_EQ(db().getMeta(kDraftKey), std::nullopt);
    EXPECT_EQ(db().getOrder(first.uuid)->decodedPayload()->value("items").toArray().size(), 3);
    EXPECT_EQ(db().peekNextLocalOrderNumber(), 3) << "an edit allocates no number";

    for (const QString &uuid : {second.uuid, QStringLiteral("00000000-0000-4000-8000-000000000000")}) {
        SCOPED_TRACE(uuid.toStdString());
        db().setMeta(kDraftKey, kDraft);
        // Taken after the draft is saved, so that any difference in the second dump comes from the
        // finalize alone.
        const QString before = sqliteCli(db().currentPath(), ".dump");
        edit.editingUuid = uuid;
        // This refusal comes back as a result with stored == false. A failed write, as in the next
        // test, throws OfflineStoreError instead.
        const OfflineOrderFinalizeResult refused = db().storeFinalizedOrder(edit);
        EXPECT_FALSE(refused.stored);
        EXPECT_EQ(refused.authCode, std::nullopt);
        EXPECT_EQ(sqliteCli(db().currentPath(), ".dump"), before);
        EXPECT_EQ(db().getMeta(kDraftKey), kDraft);
    }
}

// A store that cannot take the write refuses all of it: no order, no number, the draft stays.
TEST_F(OfflineFinalizeTransactionTest, AFullOrReadOnlyStoreStoresNothingAndKeepsTheDraft) {
    storeOfflineOrder();
    db().setMeta(kDraftKey, kDraft);
    const QString path = db().currentPath();
    struct Case {
        const char *label;
        std::function<void()> breakStore;
        // SQLite's primary result codes: 8 is SQLITE_READONLY, 13 is SQLITE_FULL.
        int code;
        const char *words;
    };
    // Counted after the order and the draft are stored. Capping the file at its present size
    // leaves a large write no new pages to grow into.
    QSqlQuery pages(db().open());
    ASSERT_TRUE(pages.exec("PRAGMA page_count") && pages.next());
    const int pageCount = pages.value(0).toInt();
    const Case cases[] = {
        {"read-only", [] { QSqlQuery(db().open()).exec("PRAGMA query_only = 1"); }, 8, "somente leitura"},
        {"full", [pageCount] { QSqlQuery(db().open()).exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pageCount)); },
         13, "disco está cheio"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString before = sqliteCli(path, ".dump");
        c.breakStore();
        // A small order could fit into space left in the existing pages and succeed under the cap.
        // 400 lines and a note of 200,000 characters force the file to grow.
        OfflineOrderFinalizeRequest request = purchaseOf(400);
        request.payload.insert("note", QString(200000, QLatin1Char('x')));
        try {
            db().storeFinalizedOrder(request);
            ADD_FAILURE() << "the order was reported stored";
        } catch (const OfflineStoreError &e) {
            EXPECT_EQ(e.sqliteCode(), c.code);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.words))) << e.message().toStdString();
        }
        QSqlQuery(db().open()).exec("PRAGMA query_only = 0");
        QSqlQuery(db().open()).exec("PRAGMA max_page_count = 1073741823");
        EXPECT_EQ(sqliteCli(path, ".dump"), before);
        EXPECT_EQ(db().getMeta(kDraftKey), kDraft);
        EXPECT_EQ(db().listOrders().size(), 1);
        EXPECT_EQ(db().peekNextLocalOrderNumber(), 2);
    }
}

// The caller owns the returned process and deletes it. HOME travels under a variable of its own,
// and the child copies it back into HOME before it opens the database, so that both use the same
// files.
QProcess *startFinalizeChild() {
    auto *process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildModeVar, QStringLiteral("finalize"));
    env.insert(kChildHomeVar, qEnvironmentVariable("HOME"));
    process->setProcessEnvironment(env);
    process->start(QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=OfflineFinalizeChild.DISABLED_Run", "--gtest_also_run_disabled_tests"});
    return process;
}

// Each run starts from a saved draft and no order; a child finalizes one
// 60-line purchase and is killed at a random moment around its transaction.
TEST_F(OfflineFinalizeTransactionTest, AFinalizeKilledAtRandomMomentsLeavesTheDraftOrOneOrderNeverBoth) {
    int stored = 0;
    int kept = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        for (const OfflineOrderRow &row : db().listOrders()) {
            db().deleteOrder(row.uuid);
        }
        db().setMeta(kDraftKey, kDraft);
        // Closed before the child starts, so that this process holds no connection while the child
        // writes.
        db().close();

        QProcess *child = startFinalizeChild();
        ASSERT_TRUE(child->waitForStarted());
        QByteArray output;
        // Each read takes the bytes out of the pipe, so they are collected. A child that ends
        // early also ends the wait, instead of using up the 30 seconds.
        waitUntil([&] {
            output += child->readAllStandardOutput();
            return output.contains("ready") || child->state() == QProcess::NotRunning;
        }, std::chrono::seconds(30));
        // The bound is exclusive: 0 to 11 ms, so the kill can land before, inside or after the
        // transaction.
        QTest::qWait(QRandomGenerator::global()->bounded(0, 12));
        // The child may have finished already. SIGKILL cannot be caught, so no cleanup runs in the
        // child and SQLite has to recover from what is on disk.
        if (child->state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(child->processId()), SIGKILL);
        }
        child->waitForFinished();
        // Picks up a "stored" printed after the last read, which the check further down depends
        // on.
        output += child->readAllStandardOutput();
        delete child;
        ASSERT_TRUE(output.contains("ready")) << output.toStdString();

        restartApplicationState();
        saveTestSession(QStringLiteral("tok"), QStringLiteral("1007"));
        const int orders = static_cast<int>(db().listOrders().size());
        const bool draft = db().getMeta(kDraftKey).has_value();
        EXPECT_LE(orders, 1);
        // Passes for a draft without an order and for one order without a draft. Both together
        // compare true with true, neither compares false with false, and both of those fail.
        EXPECT_NE(draft, orders == 1) << "draft " << draft << ", orders " << orders;
        // This holds in one direction only: a kill between the commit and the print leaves an
        // order on disk that was never reported.
        if (output.contains("stored")) {
            EXPECT_EQ(orders, 1) << "a finalize reported stored is on disk";
        }
        EXPECT_EQ(sqliteCli(db().currentPath(), "PRAGMA integrity_check"), "ok");
        (orders == 1 ? stored : kept) += 1;
    }
    // The split depends on the random delays, so it is printed and not asserted.
    std::cout << "finalize runs: " << stored << " stored, " << kept << " left the draft" << std::endl;
}

}  // namespace

// The child of the kill test: one finalize of a 60-line purchase.
TEST(OfflineFinalizeChild, DISABLED_Run) {
    // The DISABLED_ prefix keeps this test out of ordinary runs. The variable also stops it when
    // someone runs the disabled tests by hand.
    if (qEnvironmentVariable(kChildModeVar) != u"finalize") {
        GTEST_SKIP() << "runs only as a child of the finalize tests";
    }
    // Set before the session and the database are touched, so that they are looked up under the
    // parent's home.
    qputenv("HOME", qgetenv(kChildHomeVar));
    qputenv("XDG_DOCUMENTS_DIR", qgetenv(kChildHomeVar) + "/Documents");
    saveTestSession(QStringLiteral("tok"), QStringLiteral("1007"));
    ScopedMachineId machine(QStringLiteral("MACHINE-1"));
    // Opened before "ready" is printed, so that the parent's short delay is measured against the
    // finalize and not against opening the file.
    OfflineDatabase::instance().open();
    const OfflineOrderFinalizeRequest request = purchaseOf(60, true);
    // std::endl flushes. Without it the word could stay in the buffer while the parent waits for
    // it.
    std::cout << "ready" << std::endl;
    const OfflineOrderFinalizeResult result = OfflineDatabase::instance().storeFinalizedOrder(request);
    std::cout << "stored " << result.uuid.toStdString() << std::endl;
}

}  // namespace qv::test
