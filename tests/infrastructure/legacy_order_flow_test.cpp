/*
 * Checks how detectOrderFlow decides whether an order number is a sale, a purchase or a partner
 * order. A legacy SQLite file in the working directory comes first, and when it exists it alone
 * decides, even if it cannot be read; without it the type comes from the service's order. Several
 * tests let the service give a different answer from the file, so the result and the request log
 * together show which source was used.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "infrastructure/sales/sales_local_data_source_legacy_flow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Runs in a temporary working directory, where the legacy file is looked for first.
class LegacyOrderFlowTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        ASSERT_TRUE(workDir.isValid());
        previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
        // Order numbers that no test registered are answered with 404, as for an unknown order.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        saveTestSession(QStringLiteral("tok-1"), {}, QStringLiteral("key-9"));
    }
    // The working directory belongs to the whole process, so it is put back before workDir is
    // destroyed and its folder removed.
    void TearDown() override {
        QDir::setCurrent(previousDir);
        ServiceTestFixture::TearDown();
    }

    // Builds banco_dados.db in the working directory with the sqlite3 tool.
    void makeLegacyFile(const QString &sql) {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {workDir.filePath(QStringLiteral("banco_dados.db"))});
        ASSERT_TRUE(sqlite.waitForStarted());
        sqlite.write(sql.toUtf8());
        // The SQL goes in through standard input; closing the channel is the end of input that
        // makes sqlite3 finish, and without it the wait below would run into its timeout.
        sqlite.closeWriteChannel();
        ASSERT_TRUE(sqlite.waitForFinished());
        ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().constData();
    }

    void serveOrder(const QString &number, const QJsonObject &order) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/") + number, FakeReply::json(order));
    }

    QTemporaryDir workDir;
    QString previousDir;
};

// Order 100 is only in compras, 200 only in vendas and 300 in both. The row ids are 1 and 2, so a
// match on the id column could not pass for a match on the order number.
const QString kSchema = QStringLiteral(
    "CREATE TABLE compras (id INTEGER PRIMARY KEY, numero_pedido TEXT, total REAL);"
    "CREATE TABLE vendas (id INTEGER PRIMARY KEY, cliente TEXT, id_pedido INTEGER);"
    "INSERT INTO compras (numero_pedido, total) VALUES ('100', 10.5), ('300', 1.0);"
    "INSERT INTO vendas (cliente, id_pedido) VALUES ('Ana', 200), ('Bia', 300);");

// Gives an empty array when the file cannot be opened, otherwise the 32 bytes of the hash.
QByteArray fileDigest(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

TEST_F(LegacyOrderFlowTest, LegacyFileAnswersAloneAndIsOnlyRead) {
    makeLegacyFile(kSchema);
    // Contradicts the file, where 100 is a purchase: an answer of "sale" would come from the
    // service.
    serveOrder(QStringLiteral("100"), QJsonObject{{"type", "sale"}});
    const QString file = workDir.filePath(QStringLiteral("banco_dados.db"));
    const QByteArray before = fileDigest(file);
    // The list of names also catches a journal or other side file that SQLite might leave next to
    // the database.
    const QStringList entriesBefore = QDir(workDir.path()).entryList(QDir::Files);
    SalesLocalDataSource ds;

    const QList<QPair<QString, std::optional<QString>>> cases = {
        {"100", QStringLiteral("purchase")},  // compras under numero_pedido
        {"200", QStringLiteral("sale")},      // vendas under id_pedido
        {"300", QStringLiteral("partner")},   // in both
        {"999", std::nullopt},
        // Outside text never becomes SQL.
        {"1' OR '1'='1", std::nullopt},
        {"100; DROP TABLE compras", std::nullopt},
    };
    for (const auto &[number, expected] : cases) {
        EXPECT_EQ(runTask(ds.detectOrderFlow(number)), expected) << number.toStdString();
    }
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(fileDigest(file), before);
    EXPECT_EQ(QDir(workDir.path()).entryList(QDir::Files), entriesBefore);
}

// The 5 stands in the id column of compras, which is no order number, and vendas does not exist.
// The service would say "purchase", so none together with an empty log shows that a readable file
// without the order still ends the search.
TEST_F(LegacyOrderFlowTest, TablesWithoutAnOrderColumnOrMissingNeverHoldTheOrder) {
    makeLegacyFile(QStringLiteral("CREATE TABLE compras (id INTEGER, valor REAL);"
                                  "INSERT INTO compras VALUES (5, 1.0);"
                                  "CREATE TABLE outras (pedido TEXT);"));
    serveOrder(QStringLiteral("5"), QJsonObject{{"type", "purchase"}});
    SalesLocalDataSource ds;
    EXPECT_EQ(runTask(ds.detectOrderFlow(QStringLiteral("5"))), std::nullopt);
    EXPECT_TRUE(service.requests().isEmpty());
}

// The inner block closes the file, and so writes it out, before the data source opens it.
TEST_F(LegacyOrderFlowTest, UnreadableLegacyFileGivesNoneWithoutAskingTheService) {
    {
        QFile junk(workDir.filePath(QStringLiteral("banco_dados.db")));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    serveOrder(QStringLiteral("5"), QJsonObject{{"type", "purchase"}});
    QStringList lines;
    // The sink holds a reference to lines and has to be removed before that list goes out of
    // scope.
    const int sink = addDebugPrintSink([&lines](const QString &line) { lines.append(line); });
    SalesLocalDataSource ds;
    EXPECT_EQ(runTask(ds.detectOrderFlow(QStringLiteral("5"))), std::nullopt);
    removeDebugPrintSink(sink);
    EXPECT_TRUE(service.requests().isEmpty());
    // The caller sees only an empty result; the debug output is where the failure shows.
    EXPECT_FALSE(lines.isEmpty());
}

TEST_F(LegacyOrderFlowTest, WithoutALegacyFileTheServicesOrderTypeDecides) {
    struct Case {
        QString number;
        QJsonObject order;
        std::optional<QString> expected;
    };
    // A purchaseUnitPrice in an item marks a partner order when the type says nothing usable:
    // order 14 has the unknown "Venda" and becomes "partner" through its items, while 13 without
    // items stays undecided. A plain unitPrice, as in 20, is not enough.
    const QJsonArray partnerItems{QJsonObject{{"material", "Cobre"}, {"purchaseUnitPrice", 30.0}}};
    const QList<Case> cases = {
        {"11", QJsonObject{{"type", "Sale"}}, QStringLiteral("sale")},
        {"12", QJsonObject{{"tipo", "venda"}}, QStringLiteral("sale")},
        // The Portuguese words count only as written.
        {"13", QJsonObject{{"type", "Venda"}}, std::nullopt},
        {"14", QJsonObject{{"type", "Venda"}, {"items", partnerItems}}, QStringLiteral("partner")},
        {"15", QJsonObject{{"type", "PURCHASE_ORDER"}}, QStringLiteral("purchase")},
        {"16", QJsonObject{{"type", "compra"}}, QStringLiteral("purchase")},
        {"17", QJsonObject{{"type", "socio"}}, QStringLiteral("partner")},
        {"18", QJsonObject{{"items", partnerItems}}, QStringLiteral("partner")},
        {"19", QJsonObject{{"items", QJsonArray{QJsonObject{{"saleUnitPrice", 1}}}}}, QStringLiteral("partner")},
        {"20", QJsonObject{{"items", QJsonArray{QJsonObject{{"unitPrice", 1}}}}}, std::nullopt},
    };
    for (const Case &c : cases) {
        serveOrder(c.number, c.order);
    }
    SalesLocalDataSource ds;
    for (const Case &c : cases) {
        EXPECT_EQ(runTask(ds.detectOrderFlow(c.number)), c.expected) << c.number.toStdString();
    }
    // An order the service does not know.
    EXPECT_EQ(runTask(ds.detectOrderFlow(QStringLiteral("404"))), std::nullopt);
}

// One data source is used throughout, so a file missing at the first call must not be remembered
// as missing.
TEST_F(LegacyOrderFlowTest, LegacyFileThatAppearsLaterIsFoundByTheNextCall) {
    serveOrder(QStringLiteral("100"), QJsonObject{{"type", "sale"}});
    SalesLocalDataSource ds;
    EXPECT_EQ(runTask(ds.detectOrderFlow(QStringLiteral("100"))), QStringLiteral("sale"));
    EXPECT_FALSE(service.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(workDir.filePath(QStringLiteral("banco_dados.db"))));

    makeLegacyFile(kSchema);
    // Drops the first call's requests, so the empty log below speaks for the second call alone.
    service.clearLog();
    EXPECT_EQ(runTask(ds.detectOrderFlow(QStringLiteral("100"))), QStringLiteral("purchase"));
    EXPECT_TRUE(service.requests().isEmpty());

    // Once found, the file's location is kept even when the working directory changes.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // The new directory has no such file, and the service knows no order 200, so "sale" can only
    // come from the vendas row in the first file.
    EXPECT_EQ(runTask(ds.detectOrderFlow(QStringLiteral("200"))), QStringLiteral("sale"));
    EXPECT_TRUE(service.requests().isEmpty());
    // Leaves the other directory before its QTemporaryDir removes it.
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
}
