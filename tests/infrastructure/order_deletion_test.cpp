/*
 * Tests order deletion with its local log, and the two calls that reserve and confirm a
 * verification term, against a fake HTTP service. A successful deletion that was given a snapshot
 * of the order appends one JSON line to a log in the private data folder, and trouble with that
 * log does not alter the result. The fixture fixes the clock and the working directory, because
 * the entry's timestamp comes from the first and the legacy log is looked up under the second. A
 * legacy log is taken over during the next logged deletion, with no separate call. The term tests
 * compare whole request bodies and show which statuses give a record, none, or an ApiFailure.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/http/http_client.h"
#include "core/storage/app_paths.h"
#include "infrastructure/sales/sales_local_data_source_orders_deletion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv;
using namespace qv::test;

namespace {

// Ends up unchanged under "data" in the log entry. It has to be non-empty content, since a
// deletion called without a snapshot writes no log.
const QJsonObject kSnapshot{{"header", QJsonObject{{"total", 150.5}}}, {"items", QJsonArray{1, 2}}};

// Runs in a temporary working directory, where earlier versions kept the log.
class OrderDeletionTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        ASSERT_TRUE(workDir.isValid());
        // Read before setCurrent, or TearDown would have no directory to return to.
        previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
        // Passed as a pointer to the member, so a later clock.advance shows in the next timestamp
        // without setting the clock again.
        Clock::setCurrent(&clock);
        saveTestSession(QStringLiteral("tok-1"), {}, QStringLiteral("key-9"));
    }
    // Leaves the temporary directory first: workDir deletes it when the fixture is destroyed, and
    // the process should not be standing in it by then.
    void TearDown() override {
        QDir::setCurrent(previousDir);
        ServiceTestFixture::TearDown();
    }
    static QString logPath() { return SalesLocalDataSource::deletionLogPath(); }
    // Built from workDir as an absolute path, yet it names the same file as
    // data/order_deletions.json relative to the working directory set above.
    QString legacyLogPath() const { return workDir.filePath(QStringLiteral("data/order_deletions.json")); }
    // The log's entries, oldest first.
    static QJsonArray readLog() {
        // The log holds one object per line. Two entries "A\nB\n" split into three pieces, and the
        // empty last one is skipped. A missing file gives an empty array, while a line that does
        // not parse still counts, as an empty object.
        QFile f(logPath());
        QJsonArray entries;
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : f.readAll().split('\n')) {
                if (!line.isEmpty()) {
                    entries.append(QJsonDocument::fromJson(line).object());
                }
            }
        }
        return entries;
    }
    // The mask leaves the nine permission bits, at most 0777, so the 0xFFFF returned on failure
    // cannot match a real mode.
    static unsigned modeOf(const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0xFFFF;
    }
    // Tells an append from a replacement: writing into the same file keeps the inode, whereas
    // renaming a new file over it brings another. Failure gives 0, so two failures would compare
    // equal; the test using this first makes sure the log could be read.
    static ino_t inodeOf(const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    }
    // No coroutine itself, it passes on the task of deleteOrderCascade for the caller to finish
    // with runTask. The number is given twice because the confirmation must be supplied too, and
    // false leaves out the consent to insufficient stock.
    QCoro::Task<OrderDeletionResult> deleteLogged(SalesLocalDataSource &ds, const QString &number,
                                                  const QJsonObject &snapshot = kSnapshot) {
        return ds.deleteOrderCascade(number, number, QStringLiteral("teste"), QStringLiteral("ana"), false, snapshot);
    }

    QTemporaryDir workDir;
    QString previousDir;
    // A fixed local time, which the log writes as 2026-03-09T14:05:07.000.
    FakeClock clock{QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7))};
};


}  // namespace

TEST_F(OrderDeletionTest, DeletionBodyCarriesBothConfirmationsAndAnEmptyPassword) {
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/QV-10/7"), FakeReply::json(QJsonObject{}));
    SalesLocalDataSource ds;
    const OrderDeletionResult plain = runTask(ds.deleteOrderCascade(
        QStringLiteral("QV-10/7"), QStringLiteral("QV-10/7"), QStringLiteral(""), QStringLiteral("ana")));
    EXPECT_EQ(plain, (OrderDeletionResult{true, std::nullopt}));
    const RecordedRequest &sent = service.requests().last();
    // The slash inside the order number is encoded in the path, while the body below carries it
    // plain.
    EXPECT_EQ(sent.rawPath, QStringLiteral("/api/orders/QV-10%2F7"));
    // Comparing the whole object also proves that proceedWithInsufficientStock is absent unless
    // asked for, and that an empty reason is still sent as a key.
    EXPECT_EQ(sent.json().toObject(), (QJsonObject{{"confirmation", "QV-10/7"},
                                                   {"confirmacao", "QV-10/7"},
                                                   {"usuario", "ana"},
                                                   {"senha", ""},
                                                   {"motivo", ""}}));

    runTask(ds.deleteOrderCascade(QStringLiteral("QV-10/7"), QStringLiteral("QV-10/7"), QStringLiteral("duplicado"),
                                  QStringLiteral("ana"), true));
    const QJsonObject forced = service.requests().last().json().toObject();
    EXPECT_EQ(forced.value("proceedWithInsufficientStock"), QJsonValue(true));
    EXPECT_EQ(forced.value("motivo"), QJsonValue("duplicado"));
    // No picture of the order was given: nothing is logged.
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(OrderDeletionTest, OutcomesAndTheirTexts) {
    // Expected whenever the service supplies no message of its own, whether it answered 500 with
    // an empty body or gave no answer at all.
    const QString fixed = QStringLiteral("Falha de comunicacao ao excluir pedido.");
    struct Case {
        FakeReply reply;
        OrderDeletionResult expected;
    };
    // The connection is cut before the reply arrives, so its status of 200 must not be mistaken
    // for success.
    FakeReply dropped = FakeReply::empty(200);
    dropped.dropConnection = true;
    // A failure reply with a "mensagem" hands that text to the caller, as the 409 row shows; the
    // two rows after it fall back to the fixed text.
    const QList<Case> cases = {
        {FakeReply::empty(204), {true, std::nullopt}},
        {FakeReply::json(QJsonObject{{"mensagem", "Estoque insuficiente"}}, 409), {false, "Estoque insuficiente"}},
        {FakeReply::empty(500), {false, fixed}},
        {dropped, {false, fixed}},
    };
    SalesLocalDataSource ds;
    // Every case passes a snapshot, so a failed deletion that wrote to the log would push the
    // final count above one.
    for (const Case &c : cases) {
        service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/12"), c.reply);
        EXPECT_EQ(runTask(ds.deleteOrderCascade(QStringLiteral("12"), QStringLiteral("12"), QStringLiteral("erro"),
                                                QStringLiteral("ana"), false, kSnapshot)),
                  c.expected)
            << c.reply.status;
    }
    // Only the successful deletion was logged.
    EXPECT_EQ(readLog().size(), 1);
}

// The log lies in the private data folder, readable by its owner only, and a
// deletion appends its line: the file is never written anew for one entry.
TEST_F(OrderDeletionTest, LogIsPrivateAndAppended) {
    // The wildcard lets one registration answer for orders 41 and 42.
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/*"), FakeReply::empty(204));
    SalesLocalDataSource ds;

    runTask(deleteLogged(ds, QStringLiteral("41")));
    EXPECT_EQ(QFileInfo(logPath()).absolutePath(), QDir(appDataDir()).absolutePath());
    // Reading and writing for the owner alone; the folder below also needs the execute bit,
    // without which its files could not be reached.
    EXPECT_EQ(modeOf(logPath()), 0600u);
    EXPECT_EQ(modeOf(appDataDir()), 0700u);
    QJsonArray log = readLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).toObject(), (QJsonObject{{"orderNumber", "41"},
                                                 {"user", "ana"},
                                                 {"reason", "teste"},
                                                 {"timestamp", "2026-03-09T14:05:07.000"},
                                                 {"data", kSnapshot}}));
    // Taken after the first entry has created the file, to be compared once the second is in.
    const ino_t first = inodeOf(logPath());

    // Moves 14:05:07 to 14:06:07, so the second timestamp shows that the clock is read for each
    // entry.
    clock.advance(std::chrono::minutes(1));
    runTask(ds.deleteOrderCascade(QStringLiteral("42"), QStringLiteral("42"), QStringLiteral(""),
                                  QStringLiteral("bia"), false, QJsonObject{{"x", 1}}));
    log = readLog();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.at(0).toObject().value("orderNumber"), QJsonValue("41"));
    EXPECT_EQ(log.at(1).toObject().value("orderNumber"), QJsonValue("42"));
    EXPECT_EQ(log.at(1).toObject().value("timestamp"), QJsonValue("2026-03-09T14:06:07.000"));
    EXPECT_EQ(inodeOf(logPath()), first) << "appended in place, not replaced";
    // Logging must not bring back the legacy folder in the working directory.
    EXPECT_FALSE(QFile::exists(workDir.filePath(QStringLiteral("data"))));
}

// A log at its cap drops its oldest entries; the newest always stay.
TEST_F(OrderDeletionTest, LogKeepsAtMostTheNewestThousandEntries) {
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/*"), FakeReply::empty(204));
    // QFile::open creates no folders, and nothing has been logged yet that would have made this
    // one.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(logPath()).absolutePath()));
    {
        // The block closes the file, and so flushes it, before the data source reads it.
        QFile full(logPath());
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        // Entries are numbered from 1 up to the cap, so a number later tells which of the old
        // entries survived.
        for (int i = 1; i <= SalesLocalDataSource::kDeletionLogMaxEntries; ++i) {
            full.write(QJsonDocument(QJsonObject{{"orderNumber", QString::number(i)}}).toJson(QJsonDocument::Compact) +
                       '\n');
        }
    }
    SalesLocalDataSource ds;
    // The file starts exactly at its cap, so the first deletion already forces a trim. The limit
    // and the newest entry are checked after each one, not just at the end.
    for (const char *number : {"N1", "N2", "N3"}) {
        runTask(deleteLogged(ds, QString::fromLatin1(number)));
        const QJsonArray log = readLog();
        EXPECT_LE(log.size(), SalesLocalDataSource::kDeletionLogMaxEntries);
        EXPECT_EQ(log.last().toObject().value("orderNumber"), QJsonValue(QString::fromLatin1(number)));
    }
    const QJsonArray log = readLog();
    // Trimming may drop more than one entry at a time, but what remains must not fall below nine
    // tenths of the cap.
    EXPECT_GE(log.size(), SalesLocalDataSource::kDeletionLogMaxEntries * 9 / 10);
    // The kept ones are the newest, in order.
    const qsizetype oldestKept = log.at(0).toObject().value("orderNumber").toString().toInt();
    // Three of the entries are new, so size - 3 old ones remain, and they must be the highest
    // numbers. With a cap of 1000 and 903 entries left, 900 old ones remain and the oldest is 1000
    // - 900 + 1 = 101.
    EXPECT_EQ(oldestKept, SalesLocalDataSource::kDeletionLogMaxEntries - (log.size() - 3) + 1);
    EXPECT_EQ(modeOf(logPath()), 0600u);
}

// The open log of earlier versions in the working folder moves into the
// private one, its entries before the new one, and is removed once they are
// there; one that does not read (a cut file) is kept aside under a new name,
// never deleted, and the deletion is logged all the same.
TEST_F(OrderDeletionTest, AnEarlierLogMovesIntoThePrivateOne) {
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/*"), FakeReply::empty(204));
    // legacy holds the bytes put in the working folder, expected the order numbers then found in
    // the private log, and keptAside whether the legacy bytes must survive under another name.
    struct Case {
        const char *name;
        QByteArray legacy;
        QStringList expected;
        bool keptAside;
    };
    // The second text lacks its closing brace and the third stops inside its second record.
    // Nothing is salvaged from the cut one: order 7 is complete there, but only 50 reaches the new
    // log.
    const Case cases[] = {
        {"an array", R"([{"orderNumber":"7","user":"ana"},{"orderNumber":"8","user":"bia"}])", {"7", "8", "50"}, false},
        {"corrupt", R"({"not": "an array")", {"50"}, true},
        {"cut", R"([{"orderNumber":"7","user":"ana"},{"orderNumber":"8","us)", {"50"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both logs are cleared for each case, or the entry for 50 from one case would show up in
        // the next.
        QFile::remove(logPath());
        QDir data(workDir.filePath(QStringLiteral("data")));
        data.removeRecursively();
        ASSERT_TRUE(QDir(workDir.path()).mkpath(QStringLiteral("data")));
        {
            QFile legacy(legacyLogPath());
            ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
            legacy.write(c.legacy);
        }
        SalesLocalDataSource ds;
        runTask(deleteLogged(ds, QStringLiteral("50")));
        QStringList numbers;
        for (const QJsonValue &entry : readLog()) {
            numbers.append(entry.toObject().value("orderNumber").toString());
        }
        EXPECT_EQ(numbers, c.expected);
        // Holds for every case, since the legacy name is given up both after a move and after
        // setting the file aside. The next deletion therefore does not meet the same file again.
        EXPECT_FALSE(QFile::exists(legacyLogPath()));
        const QStringList left = data.entryList(QDir::Files);
        if (!c.keptAside) {
            EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
            continue;
        }
        // What did not read keeps its bytes beside, under a name of its own.
        ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
        // Only the beginning is fixed; the rest of the name is left open.
        EXPECT_TRUE(left.first().startsWith(QStringLiteral("order_deletions.json."))) << left.first().toStdString();
        QFile aside(data.filePath(left.first()));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), c.legacy);
    }
}

// The private log cannot be written (a file stands where its folder should
// be): the deletion succeeds and the earlier log stays whole where it was.
TEST_F(OrderDeletionTest, AnEarlierLogStaysWholeWhenTheNewOneCannotBeWritten) {
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/*"), FakeReply::empty(204));
    const QByteArray entries = R"([{"orderNumber":"7","user":"ana"},{"orderNumber":"8","user":"bia"}])";
    ASSERT_TRUE(QDir(workDir.path()).mkpath(QStringLiteral("data")));
    {
        QFile legacy(legacyLogPath());
        ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
        legacy.write(entries);
    }
    // A plain file takes the folder's name, so neither the folder nor a log inside it can be
    // created. removeRecursively also reports success if the folder did not exist.
    const QString folder = QFileInfo(logPath()).absolutePath();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    }
    SalesLocalDataSource ds;
    EXPECT_EQ(runTask(deleteLogged(ds, QStringLiteral("51"))), (OrderDeletionResult{true, std::nullopt}));
    QFile legacy(legacyLogPath());
    ASSERT_TRUE(legacy.open(QIODevice::ReadOnly)) << "the earlier log is still there";
    EXPECT_EQ(legacy.readAll(), entries);
    // The legacy file keeps its name as well as its bytes: a target that cannot be written is not
    // handled like a legacy log that cannot be read, which would have been renamed.
    EXPECT_EQ(QDir(workDir.filePath(QStringLiteral("data"))).entryList(QDir::Files),
              QStringList{QStringLiteral("order_deletions.json")});
    // With the blocking file gone, the folder can be created again by the next logged deletion.
    ASSERT_TRUE(QFile::remove(folder));
    // Once the folder can be made again, the next deletion moves them over.
    runTask(deleteLogged(ds, QStringLiteral("52")));
    QStringList numbers;
    for (const QJsonValue &entry : readLog()) {
        numbers.append(entry.toObject().value("orderNumber").toString());
    }
    // The legacy entries come first, then 52. Order 51 is missing, because an entry that could not
    // be written is not made up for later.
    EXPECT_EQ(numbers, (QStringList{"7", "8", "52"}));
    EXPECT_FALSE(QFile::exists(legacyLogPath()));
}

TEST_F(OrderDeletionTest, ALogThatCannotBeWrittenDoesNotChangeTheResult) {
    // Differs from the blocked folder above: here the folder exists and only the log file itself
    // cannot be opened. The 200 also shows that 204 is not the only success status for a deletion.
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/5"), FakeReply::empty(200));
    // A folder where the log file should be.
    ASSERT_TRUE(QDir().mkpath(logPath()));
    SalesLocalDataSource ds;
    EXPECT_EQ(runTask(ds.deleteOrderCascade(QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("r"),
                                            QStringLiteral("ana"), false, kSnapshot)),
              (OrderDeletionResult{true, std::nullopt}));
}

TEST_F(OrderDeletionTest, TermReservationSendsOnlyGivenFieldsAndAcceptsCreated) {
    // A 201 counts as success for a reservation, unlike for the confirmation tested below.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/orders/88/termo-verificacao/reservar"),
               FakeReply::json(QJsonObject{{"codigo_validacao", "ABCD-1234"}}, 201));
    SalesLocalDataSource ds;

    const auto reserved = runTask(ds.reservarTermoVerificacao(QStringLiteral("88"), QStringLiteral("  João Silva "),
                                                              QStringLiteral("   "), 1250.75));
    ASSERT_TRUE(reserved.has_value());
    EXPECT_EQ(reserved->value("codigo_validacao"), QJsonValue("ABCD-1234"));
    // The name arrives trimmed and the blank company is dropped. Whole-object equality also rules
    // out null or empty keys for the dates and the session id that were not given.
    EXPECT_EQ(service.requests().last().json().toObject(),
              (QJsonObject{{"assinante_nome", "João Silva"}, {"valor", 1250.75}}));

    // The first time becomes data_assinatura and the second, 60 seconds later, data_aceite.
    // Different values would reveal the two being swapped.
    const QDateTime signedAt(QDate(2026, 3, 9), QTime(10, 30));
    runTask(ds.reservarTermoVerificacao(QStringLiteral("88"), QStringLiteral("Ana"), QStringLiteral("Sucata SA"),
                                        std::nullopt, signedAt, signedAt.addSecs(60), QStringLiteral(" s-9 ")));
    // The missing amount leaves no "valor" key at all, and " s-9 " is trimmed like the names.
    EXPECT_EQ(service.requests().last().json().toObject(), (QJsonObject{{"sessao_velmora_id", "s-9"},
                                                                         {"empresa_nome", "Sucata SA"},
                                                                         {"assinante_nome", "Ana"},
                                                                         {"data_assinatura", "2026-03-09T10:30:00.000"},
                                                                         {"data_aceite", "2026-03-09T10:31:00.000"}}));

    // A success that is no record gives none.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/orders/88/termo-verificacao/reservar"),
               FakeReply::empty(204));
    EXPECT_FALSE(runTask(ds.reservarTermoVerificacao(QStringLiteral("88"), QStringLiteral("Ana"), QString()))
                     .has_value());
}

TEST_F(OrderDeletionTest, TermConfirmationNeedsA200AndRaisesServiceErrors) {
    SalesLocalDataSource ds;
    // Sends the same arguments each time, so only the registered reply changes the outcome. The
    // code is padded and the fourth argument is empty, to show trimming and omission in the body
    // below.
    auto confirm = [&] {
        return runTask(ds.confirmarTermoVerificacao(QStringLiteral("88"), QStringLiteral(" ABCD-1234 "),
                                                    QStringLiteral("e3b0c442"), QStringLiteral(""),
                                                    QStringLiteral("termo_88.pdf"), QStringLiteral("Ana"),
                                                    QStringLiteral("Sucata SA"), 10.0));
    };
    const QString path = QStringLiteral("/api/orders/88/termo-verificacao/confirmar");

    service.on(QStringLiteral("POST"), path, FakeReply::json(QJsonObject{{"ok", true}}));
    const auto confirmed = confirm();
    ASSERT_TRUE(confirmed.has_value());
    // Six keys for seven values after the order number: the empty one is left out, and the code
    // has lost its blanks.
    EXPECT_EQ(service.requests().last().json().toObject(), (QJsonObject{{"codigo_validacao", "ABCD-1234"},
                                                                         {"hash_sha256_pdf", "e3b0c442"},
                                                                         {"nome_arquivo", "termo_88.pdf"},
                                                                         {"empresa_nome", "Sucata SA"},
                                                                         {"assinante_nome", "Ana"},
                                                                         {"valor", 10.0}}));

    // Same body as before with another status: a 201 is not an error, so nothing is thrown, but it
    // yields no record either.
    service.on(QStringLiteral("POST"), path, FakeReply::json(QJsonObject{{"ok", true}}, 201));
    EXPECT_FALSE(confirm().has_value());

    // An error status raises ApiFailure in place of an empty result, so callers of the term
    // methods have to handle both outcomes.
    service.on(QStringLiteral("POST"), path, FakeReply::json(QJsonObject{{"mensagem", "Codigo expirado"}}, 422));
    EXPECT_THROW(confirm(), ApiFailure);
    // Reserving raises errors the same way, here for a 404, although its 204 above merely gave no
    // record.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/orders/88/termo-verificacao/reservar"),
               FakeReply::json(QJsonObject{{"mensagem", "Pedido nao encontrado"}}, 404));
    EXPECT_THROW(runTask(ds.reservarTermoVerificacao(QStringLiteral("88"), QStringLiteral("Ana"), QString())),
                 ApiFailure);
}
