// The offline queue and the driver notes over a real INI file: what another
// program reads there (Python's json and datetime), the order of entries, an
// unreadable value kept aside before it is replaced, and a store that refuses
// its writes.
#include "core/clock/clock.h"
#include "core/errors/state_error.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "infrastructure/coletas/coletas_notes_store.h"
#include "infrastructure/coletas/coletas_offline_queue.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Reads the INI file as another program would: Qt's quoting and escapes
// undone, each value of [General] decoded by json, each created_at parsed by
// datetime.fromisoformat. Prints {key: value} as JSON.
const char *kIniReader = R"PY(
import json, sys, datetime
def unescape(v):
    v = v.strip()
    if len(v) >= 2 and v[0] == '"' and v[-1] == '"':
        v = v[1:-1]
    out, i = [], 0
    while i < len(v):
        c = v[i]
        if c == '\\' and i + 1 < len(v):
            n = v[i + 1]
            if n == 'x':
                j = i + 2
                while j < len(v) and j < i + 6 and v[j] in '0123456789abcdefABCDEF':
                    j += 1
                out.append(chr(int(v[i + 2:j], 16))); i = j; continue
            out.append({'n': '\n', 't': '\t', 'r': '\r', '0': '\0'}.get(n, n)); i += 2; continue
        out.append(c); i += 1
    return ''.join(out)
values, section = {}, None
for line in open(sys.argv[1], encoding='utf-8'):
    line = line.rstrip('\n')
    if line.startswith('['):
        section = line; continue
    if section == '[General]' and '=' in line:
        k, v = line.split('=', 1)
        values[k] = unescape(v)
out = {}
for k, v in values.items():
    try:
        parsed = json.loads(v)
    except ValueError:
        out[k] = v; continue
    if isinstance(parsed, list):
        for e in parsed:
            if isinstance(e, dict) and 'created_at' in e:
                e['created_at_parsed'] = datetime.datetime.fromisoformat(e['created_at']).isoformat()
                e['keys'] = list(e.keys())[:3]
    out[k] = parsed
print(json.dumps(out))
)PY";

// Gives each test an INI file in a temporary folder of its own and a clock that moves only when
// the test advances it, so ids and created_at values can be compared exactly.
class ColetasLocalStoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        usePreferencesAt(dir.filePath(u"preferences.ini"_s));
    }

    // Points both sides of a test at one file: iniPath for the Python reader, and the override for
    // the stores. The instance in use is dropped before the new factory is set, which lets a test
    // switch files halfway through. The lambda keeps its own copy of path because the factory can
    // run after this call has returned.
    void usePreferencesAt(const QString &path) {
        iniPath = path;
        AppScope::root().invalidate<KeyValuePreferences>();
        AppScope::root().overrideWith<KeyValuePreferences>(
            [path](AppScope &) { return std::make_shared<IniKeyValuePreferences>(path); });
    }

    // Runs the script in a separate process, so it sees only what has reached the disk and not a
    // value still held in memory. The checks are EXPECT because ASSERT needs a function that
    // returns void. When Python fails, its error text is shown and the unparsable output becomes
    // an empty object, so the caller's own checks fail as well.
    QJsonObject readWithPython() const {
        QProcess python;
        python.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(kIniReader), iniPath});
        EXPECT_TRUE(python.waitForFinished(15000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    QTemporaryDir dir;
    QString iniPath;
    // Starts 250 ms past the second so that the fraction in created_at is tested too: after an
    // advance of 1500 ms, 08:15:30.250 becomes 08:15:31.750.
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(8, 15, 30, 250))};
    // Holds the address of clock, so it must be declared after it: members are destroyed in
    // reverse order, and the scope ends while the clock still exists.
    ScopedClock scopedClock{&clock};
};

TEST_F(ColetasLocalStoresTest, QueuedCollectionsAreReadByPythonInOrderWithTheirMoments) {
    EXPECT_EQ(ColetasOfflineQueue::count(), 0);
    // The comma and the quotes mean something in an INI file and the quotes in JSON as well, so
    // this name comes back unchanged only if both layers of escaping are undone correctly.
    ColetasOfflineQueue::enqueue(QJsonObject{{"status", "RASCUNHO"}, {"cliente_nome", "Ferro & Cia, \"Sul\""}});
    clock.advance(1500ms);
    // The second form of payload: OrderedJsonFields is written in the order given, while a
    // QJsonObject sorts its keys.
    ColetasOfflineQueue::enqueue(
        OrderedJsonFields{{u"status"_s, u"REGISTRADA"_s}, {u"fotos_paths"_s, QJsonArray{u"/f/ã 1.jpg"_s}}});

    const QList<QJsonObject> entries = ColetasOfflineQueue::list();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).value(u"payload"_s).toObject().value(u"status"_s).toString(), u"RASCUNHO"_s);
    EXPECT_EQ(entries.at(1).value(u"payload"_s).toObject().value(u"status"_s).toString(), u"REGISTRADA"_s);

    const QJsonArray stored = readWithPython().value(ColetasOfflineQueue::kKey).toArray();
    ASSERT_EQ(stored.size(), 2);
    const QJsonObject first = stored.at(0).toObject();
    // Parsing into a QJsonObject loses the order of the keys, so the order on disk is checked
    // through the list of the first three keys that the Python script adds to each entry.
    EXPECT_EQ(first.value(u"keys"_s).toArray(), (QJsonArray{"id", "created_at", "payload"}));
    // The id is the clock's millisecond at the moment of queueing. The clock has moved 1500 ms
    // since the first entry, so that much is taken off again.
    EXPECT_EQ(first.value(u"id"_s).toString(), QString::number(clock.nowMs() - 1500));
    EXPECT_EQ(first.value(u"created_at"_s).toString(), u"2026-03-02T08:15:30.250"_s);
    // Python's isoformat() prints six fraction digits, so .250 returning as .250000 shows that the
    // milliseconds were parsed as a fraction.
    EXPECT_EQ(first.value(u"created_at_parsed"_s).toString(), u"2026-03-02T08:15:30.250000"_s);
    EXPECT_EQ(first.value(u"payload"_s).toObject().value(u"cliente_nome"_s).toString(), u"Ferro & Cia, \"Sul\""_s);
    EXPECT_EQ(stored.at(1).toObject().value(u"created_at"_s).toString(), u"2026-03-02T08:15:31.750"_s);
    EXPECT_EQ(stored.at(1).toObject().value(u"payload"_s).toObject().value(u"fotos_paths"_s).toArray(),
              (QJsonArray{u"/f/ã 1.jpg"_s}));
}

// Reading never throws on these values. Text that is blank, broken or not an array counts as an
// empty list, and an array gives its object elements only: of 1, "x" and two objects, two remain.
TEST_F(ColetasLocalStoresTest, StoredValuesOfOtherShapesReadAsEmptyOrKeepTheirObjects) {
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    struct Case {
        const char *name;
        QString stored;
        int queueEntries;
    };
    for (const Case &c : QList<Case>{{"blanks", u"   "_s, 0},
                                     {"broken", u"[{"_s, 0},
                                     {"object", u"{\"a\":1}"_s, 0},
                                     {"mixed array", u"[1,\"x\",{\"id\":\"a\"},{\"id\":\"b\"}]"_s, 2}}) {
        prefs.setString(ColetasOfflineQueue::kKey, c.stored);
        prefs.setString(ColetasNotesStore::kKey, c.stored);
        EXPECT_EQ(ColetasOfflineQueue::count(), c.queueEntries) << c.name;
        EXPECT_EQ(ColetasNotesStore::list().size(), c.queueEntries) << c.name;
    }
    // Reads what the last case left in the store, so the mixed array has to stay at the end of the
    // table.
    const QList<QJsonObject> kept = ColetasOfflineQueue::list();
    EXPECT_EQ(kept.at(0).value(u"id"_s).toString(), u"a"_s);
    EXPECT_EQ(kept.at(1).value(u"id"_s).toString(), u"b"_s);
}

// Replacing an unreadable queue would lose every collection in it: the text
// is kept, byte for byte, under its side key before the new queue is written.
TEST_F(ColetasLocalStoresTest, AnUnreadableValueIsKeptAsideByteIdenticalBeforeTheNextWrite) {
    // The last brace closes only the payload. The entry and the array around it stay open, so the
    // text is not valid JSON although a person can still read the collection in it.
    const QString unreadable = u"[{\"id\":\"1\",\"payload\":{\"cliente_nome\":\"Sucata Sul\"}"_s;
    KeyValuePreferences::instance().setString(ColetasOfflineQueue::kKey, unreadable);
    KeyValuePreferences::instance().setString(ColetasNotesStore::kKey, u"nota solta"_s);
    ColetasOfflineQueue::enqueue(QJsonObject{{"status", "RASCUNHO"}});
    // The side key ends in the millisecond of the write that replaced the value, so this step
    // gives the two stores different suffixes: the queue's is 5 ms older than the clock now shows.
    clock.advance(5ms);
    ColetasNotesStore::add(u"levar lona"_s);

    const QJsonObject ini = readWithPython();
    const QString queueAside = ColetasOfflineQueue::kKey + u"_ilegivel_"_s + QString::number(clock.nowMs() - 5);
    // The Python script passes on a value that json cannot decode as plain text, so the damaged
    // queue arrives here as a string and can be compared with the original.
    EXPECT_EQ(ini.value(queueAside).toString(), unreadable);
    EXPECT_EQ(KeyValuePreferences::instance().getString(queueAside), unreadable);
    EXPECT_EQ(ini.value(ColetasNotesStore::kKey + u"_ilegivel_"_s + QString::number(clock.nowMs())).toString(),
              u"nota solta"_s);
    ASSERT_EQ(ini.value(ColetasOfflineQueue::kKey).toArray().size(), 1);
    ASSERT_EQ(ColetasNotesStore::list().size(), 1);

    // A blank value is simply replaced.
    KeyValuePreferences::instance().setString(ColetasOfflineQueue::kKey, u"  "_s);
    // The side key made earlier is still in the file, so what matters is that the count does not
    // grow. At this later moment another side key would have a new name and raise it.
    const int keysBefore = static_cast<int>(KeyValuePreferences::instance().keys().size());
    clock.advance(5ms);
    ColetasOfflineQueue::enqueue(QJsonObject{});
    EXPECT_EQ(KeyValuePreferences::instance().keys().size(), keysBefore);
}

// A run's key and tenant go after the payload; recording progress and
// removing a run rewrite only those members and entries: every other byte
// stays as written (an old entry, the payloads' own key order, a stray value).
TEST_F(ColetasLocalStoresTest, RunMembersAreAddedAfterThePayloadAndEverythingElseKeepsItsBytes) {
    // The name holds escaped quotes and the characters ]} inside a string. Code that looks for the
    // end of an entry by counting brackets, without following strings, would cut this entry short.
    const QString antiga =
        u"{\"id\":\"1700000000000\",\"created_at\":\"2025-11-14T19:13:20.000\",\"payload\":"
        u"{\"status\":\"RASCUNHO\",\"cliente_nome\":\"Ferro \\\"Velho\\\", Sul]}\",\"placa\":null}}"_s;
    // The spaces around the elements and the number 7 are there to be traced: queueing and
    // rewriting treat the spaces differently, and neither may drop the 7.
    KeyValuePreferences::instance().setString(ColetasOfflineQueue::kKey, u"[ "_s + antiga + u" , 7 ]"_s);
    ColetasOfflineQueue::enqueue(OrderedJsonFields{{u"status"_s, u"RASCUNHO"_s}, {u"cliente_nome"_s, u"Sul"_s}},
                                 u"k-1"_s, u"1005"_s);
    clock.advance(1ms);
    // Shares the key k-1 with the entry before it, so one run has two entries, and is queued
    // without a tenant.
    ColetasOfflineQueue::enqueue(OrderedJsonFields{{u"status"_s, u"REGISTRADA"_s}, {u"itens"_s, QJsonArray{}}},
                                 u"k-1"_s, std::nullopt);
    ColetasOfflineQueue::enqueue(OrderedJsonFields{{u"status"_s, u"RASCUNHO"_s}}, u"k-2"_s, u"1005"_s);
    const QString antes = *KeyValuePreferences::instance().getString(ColetasOfflineQueue::kKey);
    // Queueing adds to the end of the existing text without writing the array again, so even the
    // spaces between the old elements are still there.
    EXPECT_TRUE(antes.startsWith(u"[ "_s + antiga + u" , 7 ,"_s)) << antes.toStdString();

    const QJsonObject envio{{u"operacao_id"_s, 21}, {u"itens_enviados"_s, 1}};
    // Two entries carry k-1, hence 2. The payload member in the list is passed over: the stored
    // text checked below still has the first entry's own payload and not an empty object.
    EXPECT_EQ(ColetasOfflineQueue::setRunMembers(u"k-1"_s, {{ColetasOfflineQueue::kEnvio, envio},
                                                           {u"payload"_s, QJsonObject{}}}),
              2);
    // Setting the same member a second time replaces its value. The empty envio is what the later
    // checks find, directly after codigo_cliente, with no trace of the first one.
    EXPECT_EQ(ColetasOfflineQueue::setRunMembers(u"k-1"_s, {{ColetasOfflineQueue::kEnvio, QJsonObject{}}}), 2);
    EXPECT_EQ(ColetasOfflineQueue::setRunMembers(u"nenhuma"_s, {{ColetasOfflineQueue::kEnvio, envio}}), 0);
    const QString depois = *KeyValuePreferences::instance().getString(ColetasOfflineQueue::kKey);
    // Unlike queueing, setting members joins the elements again: the spaces between them are gone,
    // while the bytes inside each element are the same.
    EXPECT_TRUE(depois.startsWith(u"["_s + antiga + u",7,"_s)) << depois.toStdString();

    const QJsonArray stored = readWithPython().value(ColetasOfflineQueue::kKey).toArray();
    // The old entry, the number 7 and the three queued collections.
    ASSERT_EQ(stored.size(), 5);
    EXPECT_EQ(stored.at(1).toInt(), 7);
    const QJsonObject primeira = stored.at(2).toObject();
    EXPECT_EQ(primeira.value(u"keys"_s).toArray(), (QJsonArray{"id", "created_at", "payload"}));
    EXPECT_EQ(primeira.value(u"chave"_s).toString(), u"k-1"_s);
    EXPECT_EQ(primeira.value(u"codigo_cliente"_s).toString(), u"1005"_s);
    EXPECT_EQ(primeira.value(u"envio"_s).toObject(), QJsonObject{});
    // A missing member would read as undefined, for which isNull() is false. This therefore proves
    // that a run without a tenant gets the member with an explicit null.
    EXPECT_TRUE(stored.at(3).toObject().value(u"codigo_cliente"_s).isNull());
    EXPECT_FALSE(stored.at(4).toObject().contains(u"envio"_s));
    EXPECT_TRUE(depois.contains(u"\"payload\":{\"status\":\"RASCUNHO\",\"cliente_nome\":\"Sul\"},\"chave\":\"k-1\","
                                u"\"codigo_cliente\":\"1005\",\"envio\":{}}"_s))
        << depois.toStdString();

    // The return value is the number of entries removed, so removing the same run again gives 0
    // and is not an error.
    EXPECT_EQ(ColetasOfflineQueue::removeRun(u"k-1"_s), 2);
    EXPECT_EQ(ColetasOfflineQueue::removeRun(u"k-1"_s), 0);
    const QList<QJsonObject> resto = ColetasOfflineQueue::list();
    // list() leaves out the 7, so two objects remain: the old entry, which has no key and belongs
    // to no run, and the one of k-2.
    ASSERT_EQ(resto.size(), 2);
    EXPECT_EQ(resto.at(0).value(u"id"_s).toString(), u"1700000000000"_s);
    EXPECT_EQ(resto.at(1).value(u"chave"_s).toString(), u"k-2"_s);
    EXPECT_TRUE(KeyValuePreferences::instance().getString(ColetasOfflineQueue::kKey)->startsWith(u"["_s + antiga + u",7,"_s));
}

// Four notes are added but three are stored: the one made of spaces only is dropped without an
// error.
TEST_F(ColetasLocalStoresTest, NotesComeBackNewestFirstTrimmedAndRemovedById) {
    ColetasNotesStore::add(u"  abastecer no posto 3 "_s);
    ColetasNotesStore::add(u"   "_s);
    clock.advance(2s);
    ColetasNotesStore::add(u"ligar para o pátio"_s);
    // Added without moving the clock, so two notes share a millisecond and must still get
    // different ids. Otherwise remove() could not tell them apart.
    ColetasNotesStore::add(u"mesmo milissegundo"_s);

    QList<QJsonObject> notes = ColetasNotesStore::list();
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes.at(2).value(u"texto"_s).toString(), u"abastecer no posto 3"_s);
    QStringList ids;
    for (const QJsonObject &note : notes) {
        ids.append(note.value(u"id"_s).toString());
    }
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3) << ids.join(u',').toStdString();
    // An id is the clock's millisecond times 1000. The oldest note comes last in the list and was
    // added 2000 ms before the clock's present time.
    EXPECT_EQ(ids.at(2), QString::number((clock.nowMs() - 2000) * 1000));

    // Stored out of order, they still read newest first; python reads them too.
    const QJsonObject ini = readWithPython();
    const QJsonArray stored = ini.value(ColetasNotesStore::kKey).toArray();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.at(0).toObject().value(u"keys"_s).toArray(), (QJsonArray{"id", "texto", "created_at"}));
    // The 2025 note is stored before the 2026 one, and the third has no date. Reading sorts by
    // created_at, newest first, and puts the undated note at the end.
    KeyValuePreferences::instance().setString(
        ColetasNotesStore::kKey,
        u"[{\"id\":\"1\",\"texto\":\"velha\",\"created_at\":\"2025-01-01T00:00:00.000\"},"
        u"{\"id\":\"2\",\"texto\":\"nova\",\"created_at\":\"2026-01-01T00:00:00.000\"},{\"id\":\"3\",\"texto\":\"sem data\"}]"_s);
    notes = ColetasNotesStore::list();
    EXPECT_EQ(notes.at(0).value(u"texto"_s).toString(), u"nova"_s);
    EXPECT_EQ(notes.at(2).value(u"texto"_s).toString(), u"sem data"_s);

    ColetasNotesStore::remove(u"nenhuma"_s);
    // An unknown id is no error and leaves the list as it was.
    EXPECT_EQ(ColetasNotesStore::list(), notes);
    ColetasNotesStore::remove(u"2"_s);
    ASSERT_EQ(ColetasNotesStore::list().size(), 2);
    EXPECT_EQ(ColetasNotesStore::list().at(0).value(u"texto"_s).toString(), u"velha"_s);
}

TEST_F(ColetasLocalStoresTest, AStoreThatCannotBeWrittenFailsTheChangeAndLosesNothing) {
    // The INI path is a folder: every sync fails.
    usePreferencesAt(dir.path());
    // The refusal must reach the caller as a StateError. If it were swallowed, a driver would
    // believe a collection was queued when nothing had been saved.
    EXPECT_THROW(ColetasOfflineQueue::enqueue(QJsonObject{{"status", "RASCUNHO"}}), StateError);
    EXPECT_THROW(ColetasNotesStore::add(u"nota"_s), StateError);
    // The failed writes must not have put a file in place of the folder.
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());

    // A working file next to it stays writable after a refused write elsewhere.
    usePreferencesAt(dir.filePath(u"ok.ini"_s));
    EXPECT_NO_THROW(ColetasOfflineQueue::enqueue(QJsonObject{}));
    // A collection with an empty payload is still an entry and counts.
    EXPECT_EQ(ColetasOfflineQueue::count(), 1);
}

}  // namespace
