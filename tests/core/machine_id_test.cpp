/*
 * Follows the machine id from its source through the secure store to a generated UUID, then tests
 * the parts that feed it: the registry query, the parser of its output and the file source. The
 * tests put their own MachineIdSource into the root AppScope, and resolveMachineId() asks it on
 * each call. A usable answer wins over the persisted id and replaces it; a persisted id in turn
 * wins over a new UUID. The store is shared state, so what one call persists decides what the next
 * one gives.
 */
#include "async_helpers.h"

#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "core/utils/machine_id.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;
using namespace qv::test;

namespace {

// The tests read and write this entry directly, to see or to set what a later start finds.
const QString kKey = QString::fromLatin1(kPersistedDeviceUuidKey);

// Answers whatever the test scripted, or throws, and counts the reads.
class ScriptedSource : public MachineIdSource {
public:
    // nothing is an orderly empty answer and fail an exception; resolveMachineId() has to get past
    // both in the same way.
    enum class Mode { answer, nothing, fail };

    QCoro::Task<std::optional<QString>> readMachineGuid() override {
        // Counted before the mode is looked at, so a read that throws counts too.
        ++reads;
        if (mode == Mode::fail) {
            // Thrown inside a coroutine, so the task holds it and it comes out where the task is
            // awaited.
            throw std::runtime_error("registry query failed");
        }
        if (mode == Mode::nothing) {
            co_return std::nullopt;
        }
        co_return value;
    }

    Mode mode = Mode::nothing;
    QString value;
    int reads = 0;
};

// The cast to a reference throws std::bad_cast if another kind of store is in place, so a test
// stops there instead of writing to it.
InMemorySecureStore &store() { return dynamic_cast<InMemorySecureStore &>(SecureStore::instance()); }

// Takes lower case without braces. The third group must start with the version digit 4 and the
// fourth with the variant, one of 8, 9, a or b.
bool isUuidV4(const QString &text) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return uuid.match(text).hasMatch();
}

class MachineIdTest : public ::testing::Test {
protected:
    // The scope and the fixture share one object, so a change of mode or value in the middle of a
    // test shows in the next call. Each test gets a new fixture, hence a source with no reads and
    // the mode nothing.
    void SetUp() override { AppScope::root().overrideInstance<MachineIdSource>(source); }
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
};

}  // namespace

TEST_F(MachineIdTest, FailingSourceGetsANewUuidThatStaysUntilTheRegistryAnswers) {
    // First start: the query throws, nothing persisted yet.
    source->mode = ScriptedSource::Mode::fail;
    const QString first = runTask(resolveMachineId());
    EXPECT_TRUE(isUuidV4(first)) << first.toStdString();
    // Without this entry the next start would make up another id.
    EXPECT_EQ(store().read(kKey), first);

    // Later starts while the source keeps failing or answering nothing.
    EXPECT_EQ(runTask(resolveMachineId()), first);
    source->mode = ScriptedSource::Mode::nothing;
    EXPECT_EQ(runTask(resolveMachineId()), first);
    source->mode = ScriptedSource::Mode::answer;
    // An answer of blanks counts as none; taken as it is, it would replace a good id with an empty
    // one.
    source->value = QStringLiteral("   ");
    EXPECT_EQ(runTask(resolveMachineId()), first);

    // The registry answers: its GUID replaces the persisted one, and is kept.
    source->value = QStringLiteral(" 4C4C4544-0042-3510-8052-B4C04F564433 ");
    // The outer blanks go, but the upper case stays as the registry wrote it.
    EXPECT_EQ(runTask(resolveMachineId()), QStringLiteral("4C4C4544-0042-3510-8052-B4C04F564433"));
    EXPECT_EQ(store().read(kKey), QStringLiteral("4C4C4544-0042-3510-8052-B4C04F564433"));
    source->mode = ScriptedSource::Mode::fail;
    EXPECT_EQ(runTask(resolveMachineId()), QStringLiteral("4C4C4544-0042-3510-8052-B4C04F564433"));
    // No caching: every call asks the source again.
    EXPECT_EQ(source->reads, 6);
}

TEST_F(MachineIdTest, PersistedValueIsTrimmedAndABlankOneIsReplaced) {
    // The source keeps its first mode, nothing, so the persisted entry alone decides the result.
    store().write(kKey, QStringLiteral("  kept-id \n"));
    EXPECT_EQ(runTask(resolveMachineId()), QStringLiteral("kept-id"));

    store().write(kKey, QStringLiteral("   "));
    const QString fresh = runTask(resolveMachineId());
    EXPECT_TRUE(isUuidV4(fresh));
    EXPECT_EQ(store().read(kKey), fresh);
}

TEST_F(MachineIdTest, NeverFailsWhenTheSecureStoreFails) {
    store().setFailing(true);
    source->mode = ScriptedSource::Mode::answer;
    source->value = QStringLiteral("abc-123");
    // The answer must come back even though it cannot be persisted.
    EXPECT_EQ(runTask(resolveMachineId()), QStringLiteral("abc-123"));

    source->mode = ScriptedSource::Mode::fail;
    // With source and store both failing a UUID is still made. Nothing is expected of a second
    // call, as there is no entry to repeat it from.
    const QString a = runTask(resolveMachineId());
    EXPECT_TRUE(isUuidV4(a));
}

TEST(MachineIdRegistryTest, QueriesTheGuidWithTheGivenView) {
    // Every argument is an entry of its own and the view comes last, so the backslashes of the key
    // need no quoting.
    EXPECT_EQ(regQueryArguments(QStringLiteral("/reg:32")),
              (QStringList{QStringLiteral("query"), QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Cryptography"),
                           QStringLiteral("/v"), QStringLiteral("MachineGuid"), QStringLiteral("/reg:32")}));
}

TEST(MachineIdRegistryTest, ParsesRegQueryOutput) {
    const QByteArray sample =
        "\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n"
        "    MachineGuid    REG_SZ    9f1c2e7a-55b3-4c1d-8e0f-2a6b7c8d9e01\r\n\r\n";
    // The arguments are the exit code, standard output and standard error.
    EXPECT_EQ(parseRegMachineGuid(0, sample, {}), QStringLiteral("9f1c2e7a-55b3-4c1d-8e0f-2a6b7c8d9e01"));
    // The value as written, upper case kept.
    EXPECT_EQ(parseRegMachineGuid(0, "MachineGuid\tREG_SZ\tABCDEF12-3456\r\n", {}),
              QStringLiteral("ABCDEF12-3456"));
    // A value printed on standard error still counts, and malformed bytes do not break it.
    EXPECT_EQ(parseRegMachineGuid(0, "\xff\xfe garbage", "MachineGuid    REG_SZ    0a-1b"),
              QStringLiteral("0a-1b"));
    // A non-zero exit code gives nothing even when a value line was printed.
    EXPECT_EQ(parseRegMachineGuid(1, sample, {}), std::nullopt);
    EXPECT_EQ(parseRegMachineGuid(1, {}, "ERRO: o sistema nao encontrou a chave"), std::nullopt);
    // Other value types or no value line.
    EXPECT_EQ(parseRegMachineGuid(0, "    MachineGuid    REG_DWORD    0x1\r\n", {}), std::nullopt);
    EXPECT_EQ(parseRegMachineGuid(0, {}, {}), std::nullopt);
}

TEST(MachineIdFileTest, ReadsTheTrimmedFileAndGivesNothingWhenMissingOrBlank) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("machine-id"));

    // Nothing has been written to the new folder yet, so this is the missing file. The temporary
    // source lives to the end of the full expression, past runTask(), so its coroutine can still
    // use it.
    EXPECT_EQ(runTask(FileMachineIdSource(path).readMachineGuid()), std::nullopt);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\n");
    // Closing writes out what QFile has buffered; the source opens the path by itself and could
    // otherwise find the file empty.
    file.close();
    EXPECT_EQ(runTask(FileMachineIdSource(path).readMachineGuid()), std::nullopt);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("0123456789abcdef0123456789abcdef\n");
    file.close();
    EXPECT_EQ(runTask(FileMachineIdSource(path).readMachineGuid()),
              QStringLiteral("0123456789abcdef0123456789abcdef"));

    // As the machine's source it becomes the machine id.
    AppScope::root().overrideInstance<MachineIdSource>(std::make_shared<FileMachineIdSource>(path));
    EXPECT_EQ(runTask(resolveMachineId()), QStringLiteral("0123456789abcdef0123456789abcdef"));
}
