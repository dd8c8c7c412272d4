/*
 * Tests the JSON file behind LocalAppConfigStore: where it lies, how it is formatted, and what
 * happens when it is missing, damaged, unreadable or changed by hand. The store reads the file
 * once into memory, answers reads from there and writes the whole object back on a change, so the
 * tests compare memory and disk separately. Restarting the application state drops the memory copy
 * and makes the next access read the disk again. The last test covers batches, which hold back
 * writes until the outermost commit.
 */
#include "async_helpers.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "utils/preferences/local_app_config_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

class LocalAppConfigStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept from the start so that the expected paths do not move when a test changes the
        // environment.
        home = QDir::homePath();
    }

    QString configPath() const { return home + QStringLiteral("/.quarvex/config.json"); }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper only; the
    // calling test goes on.
    void writeFile(const QByteArray &content) const {
        QDir().mkpath(home + QStringLiteral("/.quarvex"));
        QFile file(configPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A file that is missing or cannot be opened gives empty content, the same as an empty file.
    QByteArray fileContent(const QString &path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the file
    // holds no JSON object, the check fails and an empty object comes back.
    QJsonObject fileObject() const {
        const QJsonDocument doc = QJsonDocument::fromJson(fileContent(configPath()));
        EXPECT_TRUE(doc.isObject());
        return doc.object();
    }

    // Finds the copies of unusable files by their name prefix; a missing folder simply gives an
    // empty list.
    QStringList asideFiles() const {
        return QDir(home + QStringLiteral("/.quarvex"))
            .entryList({QStringLiteral("config.json.corrupt-*")}, QDir::Files);
    }

    static void load() { runTask(LocalAppConfigStore::ensureLoaded()); }
    // The restart must come first: without it the store counts as loaded and would not look at the
    // disk.
    static void reload() {
        restartApplicationState();
        load();
    }

    QString home;
};

// Sets or unsets environment variables for one test and restores them after.
class EnvOverride {
public:
    void set(const char *name, const QByteArray &value) {
        // The old value has to be recorded before the variable is overwritten.
        remember(name);
        qputenv(name, value);
    }
    void unset(const char *name) {
        remember(name);
        qunsetenv(name);
    }
    ~EnvOverride() {
        for (const auto &[name, value] : m_saved) {
            if (value) {
                qputenv(name.constData(), *value);
            } else {
                qunsetenv(name.constData());
            }
        }
    }

private:
    void remember(const char *name) {
        // No value means that the variable was not set, which is kept apart from one set to an
        // empty text.
        std::optional<QByteArray> value;
        if (qEnvironmentVariableIsSet(name)) {
            value = qgetenv(name);
        }
        m_saved.emplace_back(QByteArray(name), value);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

}  // namespace

TEST_F(LocalAppConfigStoreTest, FileLocationFollowsUserProfileThenHomeThenCurrentFolder) {
    EnvOverride env;
    // A set profile wins over the home folder on every platform, not just Windows. The two
    // branches differ only in the separators: elsewhere the profile text stays as it is and the
    // rest is joined with forward slashes.
    env.set("USERPROFILE", "C:\\Users\\balanca");
#ifdef Q_OS_WIN
    EXPECT_EQ(LocalAppConfigStore::filePath(), QStringLiteral("C:\\Users\\balanca\\Documents\\Quarvex_\\config.json"));
#else
    EXPECT_EQ(LocalAppConfigStore::filePath(), QStringLiteral("C:\\Users\\balanca/Documents/Quarvex_/config.json"));
#endif
    // A profile made of blanks counts as missing. The fallback uses another folder name as well,
    // ".quarvex" directly under the home folder.
    env.set("USERPROFILE", "   ");
    EXPECT_EQ(LocalAppConfigStore::filePath(), home + QStringLiteral("/.quarvex/config.json"));
}

TEST_F(LocalAppConfigStoreTest, WithoutProfileOrHomeTheFileGoesToTheCurrentFolder) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The current folder belongs to the whole process, so it is restored before the temporary
    // folder is deleted and other tests run.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    {
        // Loading and writing both happen inside this block, because the store has to work out its
        // path while neither variable is usable.
        EnvOverride env;
        env.set("USERPROFILE", " ");
        env.unset("HOME");
        load();
        runTask(LocalAppConfigStore::writeString(QStringLiteral("cash_mode"), QStringLiteral("caixa")));
    }
    QDir::setCurrent(previous);
    const QString expected = QDir(work.path()).canonicalPath() + QStringLiteral("/.quarvex/config.json");
    ASSERT_TRUE(QFile::exists(expected));
    EXPECT_EQ(QJsonDocument::fromJson(fileContent(expected)).object().value(QStringLiteral("cash_mode")).toString(),
              QStringLiteral("caixa"));
}

TEST_F(LocalAppConfigStoreTest, WritesAreKeptAndReadBackAfterARestartWithTwoSpaceIndent) {
    load();
    EXPECT_FALSE(LocalAppConfigStore::readString(QStringLiteral("coupon_preferred_printer")).has_value());
    runTask(LocalAppConfigStore::writeString(QStringLiteral("coupon_preferred_printer"), QStringLiteral("EPSON TM-T20")));
    runTask(LocalAppConfigStore::writeString(QStringLiteral("cash_active"), QStringLiteral("true")));
    runTask(LocalAppConfigStore::writeString(QStringLiteral("quick_notes_text"), QStringLiteral("linha 1\nlinha \"2\"")));
    // The keys come out sorted, not in the order of writing, and the file ends without a line
    // break. Qt's own indented output uses four spaces and a final line break, so comparing the
    // exact bytes guards the store's own layout. The text "true" stays a quoted string.
    EXPECT_EQ(fileContent(configPath()),
              QByteArray("{\n"
                         "  \"cash_active\": \"true\",\n"
                         "  \"coupon_preferred_printer\": \"EPSON TM-T20\",\n"
                         "  \"quick_notes_text\": \"linha 1\\nlinha \\\"2\\\"\"\n"
                         "}"));

    reload();
    EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("coupon_preferred_printer")), QStringLiteral("EPSON TM-T20"));
    EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("quick_notes_text")), QStringLiteral("linha 1\nlinha \"2\""));

    runTask(LocalAppConfigStore::deleteKey(QStringLiteral("cash_active")));
    // Reading again from disk shows that the key is gone from the file and not just from memory.
    reload();
    EXPECT_FALSE(LocalAppConfigStore::readString(QStringLiteral("cash_active")).has_value());
    EXPECT_EQ(fileObject().keys(), QStringList({QStringLiteral("coupon_preferred_printer"), QStringLiteral("quick_notes_text")}));
}

TEST_F(LocalAppConfigStoreTest, NestedValuesWrittenByHandKeepTwoSpaceIndentOnSave) {
    writeFile(R"({"ops": {"a": [1, {"b": true}]}})");
    load();
    // Deleting a key that does not exist forces a save without changing the content. The indent
    // grows by two spaces per level, through arrays as well as objects, so "b" at the fourth level
    // gets eight.
    runTask(LocalAppConfigStore::deleteKey(QStringLiteral("absent")));
    EXPECT_EQ(fileContent(configPath()),
              QByteArray("{\n"
                         "  \"ops\": {\n"
                         "    \"a\": [\n"
                         "      1,\n"
                         "      {\n"
                         "        \"b\": true\n"
                         "      }\n"
                         "    ]\n"
                         "  }\n"
                         "}"));
}

TEST_F(LocalAppConfigStoreTest, ValuesWrittenByHandAsOtherJsonTypesReadAsText) {
    writeFile(R"({"sales_quantity_decimal_places": 3, "ratio": 2.5, "cash_active": true,
                  "ops_sale_finalize_receipt": null, "coupon_layout_a4": {"x": 1}})");
    load();
    // Other JSON types are turned into text on reading: 3 gives "3", 2.5 gives "2.5", true gives
    // "true", and an object gives its compact JSON. Null reads as if the key were absent.
    EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("sales_quantity_decimal_places")), QStringLiteral("3"));
    EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("ratio")), QStringLiteral("2.5"));
    EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("cash_active")), QStringLiteral("true"));
    EXPECT_FALSE(LocalAppConfigStore::readString(QStringLiteral("ops_sale_finalize_receipt")).has_value());
    EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("coupon_layout_a4")), QStringLiteral(R"({"x":1})"));

    // A later save keeps them as they were written.
    runTask(LocalAppConfigStore::writeString(QStringLiteral("cash_mode"), QStringLiteral("caixa")));
    // toInt gives 0 for a JSON string, so getting 3 proves that the value is still a number and
    // was not saved as the text "3".
    EXPECT_EQ(fileObject().value(QStringLiteral("sales_quantity_decimal_places")).toInt(), 3);
}

TEST_F(LocalAppConfigStoreTest, DeletingAnAbsentKeyStillRewritesTheFile) {
    writeFile(R"({"cash_mode":"caixa"})");
    load();
    runTask(LocalAppConfigStore::deleteKey(QStringLiteral("balanceiro_printer_id")));
    EXPECT_EQ(fileContent(configPath()), QByteArray("{\n  \"cash_mode\": \"caixa\"\n}"));

    // The store still holds the content in memory, so the next save creates the whole file again,
    // even though the key to delete is absent.
    QFile::remove(configPath());
    runTask(LocalAppConfigStore::deleteKey(QStringLiteral("balanceiro_printer_id")));
    EXPECT_EQ(fileContent(configPath()), QByteArray("{\n  \"cash_mode\": \"caixa\"\n}"));
}

TEST_F(LocalAppConfigStoreTest, UnusableFilesAreSetAsideAndNeverOverwritten) {
    // The clock is fixed because the time becomes part of the new name: 5:06:07 on that day gives
    // the ending 20260304-050607.
    FakeClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    ScopedClock scoped(&clock);
    const struct {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"array", "[1, 2, 3]"},
        {"truncated object", "{\"coupon_preferred_printer\": \"EPSON\", \"cash_mode\": "},
        {"text", "not json at all"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still, so a copy left from the case before would already hold the
        // expected name. Clearing the folder gives each case a fresh start.
        QDir(home + QStringLiteral("/.quarvex")).removeRecursively();
        writeFile(c.content);
        reload();
        EXPECT_FALSE(LocalAppConfigStore::readString(QStringLiteral("cash_mode")).has_value());

        runTask(LocalAppConfigStore::writeString(QStringLiteral("cash_mode"), QStringLiteral("caixa")));
        EXPECT_EQ(fileObject(), QJsonObject({{QStringLiteral("cash_mode"), QStringLiteral("caixa")}}));
        // Also protects the next line, which calls first() on the list.
        ASSERT_EQ(asideFiles(), QStringList({QStringLiteral("config.json.corrupt-20260304-050607")}));
        EXPECT_EQ(fileContent(home + QStringLiteral("/.quarvex/") + asideFiles().first()), c.content);
    }

    // A second unusable file in the same second gets a name of its own.
    writeFile("[]");
    // The array is valid JSON but not an object, so it is unusable too. No write follows, which
    // shows that the file is set aside during the load. The count is two: the copy from the last
    // case and this one.
    reload();
    EXPECT_EQ(asideFiles().size(), 2);
}

TEST_F(LocalAppConfigStoreTest, AFileThatCannotBeReadIsLeftAloneAndChangesStayInMemory) {
    // A folder where the file should be: it exists but cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(configPath() + QStringLiteral("/inner")));
    load();
    // The change cannot be saved, yet the call does not throw, and the value can be read back for
    // the rest of the run.
    runTask(LocalAppConfigStore::writeString(QStringLiteral("cash_mode"), QStringLiteral("caixa")));
    EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("cash_mode")), QStringLiteral("caixa"));
    EXPECT_TRUE(QFileInfo(configPath()).isDir());
    EXPECT_TRUE(QFileInfo::exists(configPath() + QStringLiteral("/inner")));
    // Only content that was read and found unusable is set aside; something that cannot be read
    // keeps its name.
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(LocalAppConfigStoreTest, SavesReplaceTheFileAtomicallyAndTheFileIsReadOnlyOnce) {
    writeFile(R"({"cash_mode":"caixa"})");
    load();
    // Changes by hand after the load are not read and are overwritten by the next save.
    writeFile(R"({"cash_mode":"hand edit"})");
    runTask(LocalAppConfigStore::ensureLoaded());
    EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("cash_mode")), QStringLiteral("caixa"));

    // The file is opened before the save so that the handle stays on the old file. If the store
    // rewrote it in place, this handle would show the new content.
    QFile before(configPath());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    runTask(LocalAppConfigStore::writeString(QStringLiteral("cash_operation_mode"), QStringLiteral("pdv")));
    // The old file was replaced by a new one, not rewritten in place.
    EXPECT_EQ(before.readAll(), QByteArray(R"({"cash_mode":"hand edit"})"));
    EXPECT_EQ(fileObject(), QJsonObject({{QStringLiteral("cash_mode"), QStringLiteral("caixa")},
                                         {QStringLiteral("cash_operation_mode"), QStringLiteral("pdv")}}));
    // Hidden files are listed as well, so a temporary file left over from the save would be
    // noticed.
    EXPECT_EQ(QDir(home + QStringLiteral("/.quarvex")).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("config.json")}));
}

TEST_F(LocalAppConfigStoreTest, AChangeOrReadBeforeTheFirstLoadKeepsTheStoredKeys) {
    const QJsonObject stored{{QStringLiteral("cash_mode"), QStringLiteral("caixa")},
                             {QStringLiteral("balanceiro_printer_id"), QStringLiteral("7")}};
    // Each access is the first contact with the store after a restart, with no explicit load. If a
    // write did not load the file first, it would save an object holding its own key alone, and
    // the two stored keys would be lost.
    const struct {
        const char *name;
        std::function<void()> access;
        QJsonObject expected;
    } cases[] = {
        {"write",
         [] { runTask(LocalAppConfigStore::writeString(QStringLiteral("ops_sale_finalize_receipt"), QStringLiteral("a4"))); },
         QJsonObject{{QStringLiteral("cash_mode"), QStringLiteral("caixa")},
                     {QStringLiteral("balanceiro_printer_id"), QStringLiteral("7")},
                     {QStringLiteral("ops_sale_finalize_receipt"), QStringLiteral("a4")}}},
        {"delete", [] { runTask(LocalAppConfigStore::deleteKey(QStringLiteral("balanceiro_printer_id"))); },
         QJsonObject{{QStringLiteral("cash_mode"), QStringLiteral("caixa")}}},
        {"read",
         [] { EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("cash_mode")), QStringLiteral("caixa")); },
         stored},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts both keys back for each case, since the write and delete cases change the file.
        writeFile(QJsonDocument(stored).toJson());
        restartApplicationState();
        c.access();
        EXPECT_TRUE(LocalAppConfigStore::isLoaded());
        EXPECT_EQ(fileObject(), c.expected);
        EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("cash_mode")), QStringLiteral("caixa"));
    }
}

namespace {

// A batch opened inside another joins it: only the outermost commit writes,
// and reports, the changes of both. A failed write may keep the changes in
// memory for the run instead of putting them back.
TEST_F(LocalAppConfigStoreTest, AnInnerBatchJoinsTheOuterOneWhichWritesAndReports) {
    writeFile("{\n  \"a\": \"1\"\n}\n");
    runTask(LocalAppConfigStore::ensureLoaded());
    {
        // The batches live in blocks of their own, because one still open would be joined by the
        // next instead of letting it write.
        LocalAppConfigStore::Batch outer;
        runTask(LocalAppConfigStore::writeString(QStringLiteral("a"), QStringLiteral("2")));
        {
            LocalAppConfigStore::Batch inner;
            runTask(LocalAppConfigStore::writeString(QStringLiteral("b"), QStringLiteral("3")));
            // True here does not mean that the file was written; the inner batch has only handed
            // its change to the outer one.
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_FALSE(fileContent(configPath()).contains("\"b\"")) << "the inner commit writes nothing";
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(QJsonDocument::fromJson(fileContent(configPath())).object(),
              (QJsonObject{{QStringLiteral("a"), QStringLiteral("2")}, {QStringLiteral("b"), QStringLiteral("3")}}));

    // A directory in place of the file makes the following saves fail, while the store keeps what
    // it already has in memory.
    ASSERT_TRUE(QFile::remove(configPath()));
    ASSERT_TRUE(QDir().mkpath(configPath()));
    {
        LocalAppConfigStore::Batch outer;
        runTask(LocalAppConfigStore::writeString(QStringLiteral("a"), QStringLiteral("kept")));
        // The result still reports the failure, although "kept" stays readable in memory.
        EXPECT_FALSE(outer.commit(LocalAppConfigStore::Batch::OnFailure::keep));
    }
    EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("a")), QStringLiteral("kept"));
    {
        LocalAppConfigStore::Batch outer;
        runTask(LocalAppConfigStore::writeString(QStringLiteral("a"), QStringLiteral("lost")));
        // Without the keep option a failed commit undoes the batch. It goes back to the values
        // from when the batch began, so "a" returns to "kept", not to the "2" that was last
        // written to disk.
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(LocalAppConfigStore::readString(QStringLiteral("a")), QStringLiteral("kept"));
}

}  // namespace
