/*
 * Exercises DvrPreferences against the two process-wide stores it writes to. The DVR list, the
 * active id and the last IP live in KeyValuePreferences, while passwords belong in SecureStore,
 * where a password left in the plain store is moved on first read. The tests call the tasks
 * through runTask and look into the stores directly, both to plant data that the API would not
 * write and to see where a value ended up. They rely on starting with empty stores, since no test
 * clears them itself.
 */
#include "async_helpers.h"
#include "test_environment.h"

#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"
#include "utils/preferences/dvr_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Goes round salvarLista so that malformed or hand-made JSON can sit under the list key.
void storeList(const QByteArray &json) {
    KeyValuePreferences::instance().setString(DvrPreferences::kListaKey, QString::fromUtf8(json));
}

DvrConfig dvr(const QString &id, const QString &ip = QStringLiteral("127.0.0.10")) {
    return DvrConfig{.id = id, .nome = QStringLiteral("DVR ") + id, .ip = ip};
}

// Keeps the order of the list, so a comparison checks positions as well as membership.
QStringList ids(const QList<DvrConfig> &lista) {
    QStringList out;
    for (const DvrConfig &config : lista) {
        out.append(config.id);
    }
    return out;
}

// A cast to a reference throws std::bad_cast when another kind of store is installed, so a test
// stops there instead of working on the wrong store. The concrete type is needed for setFailing.
InMemorySecureStore &secureStore() { return dynamic_cast<InMemorySecureStore &>(SecureStore::instance()); }

// The same key names the password in both stores, which lets a test look for one id in the plain
// and the secure store.
QString senhaKey(const QString &id) { return DvrPreferences::kSenhaPrefix + id; }

}  // namespace

TEST(DvrPreferencesTest, EmptyStoreHasNoDvrNoActiveNoPasswordNoLastIp) {
    EXPECT_TRUE(runTask(DvrPreferences::carregarLista()).isEmpty());
    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo()), std::nullopt);
    EXPECT_EQ(runTask(DvrPreferences::carregarIdAtivo()), std::nullopt);
    EXPECT_EQ(runTask(DvrPreferences::carregarUltimoIp()), std::nullopt);
    // An unknown id gives an empty string here, not nullopt as the other loaders do.
    EXPECT_EQ(runTask(DvrPreferences::carregarSenha(QStringLiteral("nenhum"))), QString());
}

TEST(DvrPreferencesTest, StoredListIsReadLooselyAndAnUnreadableOneIsEmpty) {
    struct Case {
        const char *json;
        QStringList ids;
    };
    // Bad entries are dropped one by one: in the first case the empty id, the missing id, the
    // number and the string go, and "a" and "b" stay. A root that is not an array, or text that is
    // not JSON, gives an empty list and no error.
    const Case cases[] = {
        {R"([{"id":"a"},{"id":""},{"nome":"sem id"},7,"x",{"id":"b"}])", {"a", "b"}},
        {R"([{"id":""}])", {}},
        // One entry whose prefix is a number spoils the whole list.
        {R"([{"id":"a"},{"id":"b","prefixo_rede":192}])", {}},
        {R"({"id":"a"})", {}},
        {"não é json", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        storeList(c.json);
        EXPECT_EQ(ids(runTask(DvrPreferences::carregarLista())), c.ids);
    }
}

TEST(DvrPreferencesTest, FieldsReadWithTheirDefaultsAndLooseChannels) {
    storeList(R"([
        {"id":"txt","canal_tara":"3","canal_bruto":"quatro","stream_leve":"true","prefixo_rede":"  10.0.0 "},
        {"id":"dec","canal_tara":2.5,"canal_bruto":null,"stream_leve":true,"usuario":null,"prefixo_rede":null},
        {"id":"int","ip":"127.0.0.11","usuario":"operador","canal_tara":5,"canal_bruto":6,"nome":"Portaria"}
    ])");
    const QList<DvrConfig> lista = runTask(DvrPreferences::carregarLista());
    ASSERT_EQ(lista.size(), 3);

    // Text holding a number is accepted as a channel, so "3" gives 3, but "quatro" falls back to
    // the default 2. The flag is stricter: the text "true" is not a JSON boolean and reads as
    // false.
    EXPECT_EQ(lista[0].canalTara, 3);
    EXPECT_EQ(lista[0].canalBruto, 2);
    EXPECT_FALSE(lista[0].streamLeve);
    EXPECT_EQ(lista[0].prefixoRede, QString("10.0.0"));
    EXPECT_EQ(lista[0].usuario, QString("admin"));

    // A fractional channel is not truncated: 2.5 gives the default 1, not 2. Null counts as absent
    // for the other fields.
    EXPECT_EQ(lista[1].canalTara, 1);
    EXPECT_EQ(lista[1].canalBruto, 2);
    EXPECT_TRUE(lista[1].streamLeve);
    EXPECT_EQ(lista[1].usuario, QString("admin"));
    EXPECT_EQ(lista[1].prefixoRede, std::nullopt);

    // Comparing the whole struct also checks that the fields missing from this entry keep the
    // defaults of DvrConfig.
    EXPECT_EQ(lista[2], (DvrConfig{.id = "int", .nome = "Portaria", .ip = "127.0.0.11", .usuario = "operador",
                                   .canalTara = 5, .canalBruto = 6}));

    // What is saved reads back the same.
    runTask(DvrPreferences::salvarLista(lista));
    EXPECT_EQ(runTask(DvrPreferences::carregarLista()), lista);
}

TEST(DvrPreferencesTest, ActiveDvrIsTheMatchingEntryElseTheFirst) {
    runTask(DvrPreferences::salvarLista({dvr("a"), dvr("b")}));
    // The blanks are trimmed before storing; otherwise the id would not match the entry "b".
    runTask(DvrPreferences::salvarIdAtivo(QStringLiteral("  b ")));
    EXPECT_EQ(KeyValuePreferences::instance().getString(DvrPreferences::kAtivoIdKey), QString("b"));
    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo())->id, QString("b"));

    // An id without an entry is accepted when saved; the fallback to the first entry happens when
    // the active DVR is read.
    runTask(DvrPreferences::salvarIdAtivo(QStringLiteral("sumiu")));
    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo())->id, QString("a"));

    // An id that is blank after trimming removes the key instead of storing an empty text.
    runTask(DvrPreferences::salvarIdAtivo(QStringLiteral("   ")));
    EXPECT_FALSE(KeyValuePreferences::instance().contains(DvrPreferences::kAtivoIdKey));
    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo())->id, QString("a"));
}

TEST(DvrPreferencesTest, LastIpIsTrimmedAndAnEmptyOneIsWrittenToo) {
    runTask(DvrPreferences::salvarUltimoIp(QStringLiteral(" 127.0.0.12 ")));
    EXPECT_EQ(runTask(DvrPreferences::carregarUltimoIp()), QString("127.0.0.12"));
    // Unlike the active id, an empty address is stored as it is, and the reader turns it into
    // nullopt.
    runTask(DvrPreferences::salvarUltimoIp(QString()));
    EXPECT_EQ(KeyValuePreferences::instance().getString(DvrPreferences::kUltimoIpKey), QString(""));
    EXPECT_EQ(runTask(DvrPreferences::carregarUltimoIp()), std::nullopt);
}

TEST(DvrPreferencesTest, UpsertReplacesInPlaceOrAppendsAndMakesItActive) {
    const QString senha = QStringLiteral(" Dvr#Upsert-17 ");
    registrarSenhaSecretaDeTeste(senha.trimmed());
    runTask(DvrPreferences::salvarLista({dvr("a"), dvr("b"), dvr("c")}));
    // Starting with "c" active shows that replacing an existing entry moves the active id too, not
    // just adding one.
    runTask(DvrPreferences::salvarIdAtivo(QStringLiteral("c")));

    // The blanks around the address let the later check show that upsert leaves a trimmed last IP.
    DvrConfig alterado = dvr("b", QStringLiteral(" 127.0.0.13 "));
    alterado.nome = QStringLiteral("Balança nova");
    runTask(DvrPreferences::upsert(alterado, senha));
    QList<DvrConfig> lista = runTask(DvrPreferences::carregarLista());
    EXPECT_EQ(ids(lista), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(lista[1].nome, QString("Balança nova"));
    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo())->id, QString("b"));
    EXPECT_EQ(runTask(DvrPreferences::carregarUltimoIp()), QString("127.0.0.13"));
    // The password as typed, blanks included, in the secure store only.
    EXPECT_EQ(secureStore().read(senhaKey("b")), senha);
    EXPECT_FALSE(KeyValuePreferences::instance().contains(senhaKey("b")));
    EXPECT_EQ(runTask(DvrPreferences::carregarSenha(QStringLiteral("b"))), senha);

    // The id "d" is not in the list yet, so the entry goes to the end and becomes active.
    runTask(DvrPreferences::upsert(dvr("d"), QStringLiteral("Dvr#Novo-23")));
    lista = runTask(DvrPreferences::carregarLista());
    EXPECT_EQ(ids(lista), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo())->id, QString("d"));
}

TEST(DvrPreferencesTest, RemovingTheActiveDvrActivatesTheFirstAndTheLastRemovesTheKey) {
    // Each upsert activates its own entry, so "b" is the active one after the loop.
    for (const QString &id : {QStringLiteral("a"), QStringLiteral("b")}) {
        runTask(DvrPreferences::upsert(dvr(id), QStringLiteral("Dvr#Remover-") + id));
    }
    // A plain copy is planted beside the secure one to check that remover clears both. Nothing may
    // read this password before the removal, because carregarSenha would already move the plain
    // copy away.
    KeyValuePreferences::instance().setString(senhaKey("b"), QStringLiteral("Dvr#Antiga-b"));
    ASSERT_EQ(runTask(DvrPreferences::carregarIdAtivo()), QString("b"));

    // Removing an inactive one leaves the active id alone.
    runTask(DvrPreferences::upsert(dvr("c"), QStringLiteral("Dvr#Remover-c")));
    // The upsert of "c" made it active, so "b" has to be chosen again before "c" can be removed as
    // an inactive entry.
    runTask(DvrPreferences::salvarIdAtivo(QStringLiteral("b")));
    runTask(DvrPreferences::remover(QStringLiteral("c")));
    EXPECT_EQ(runTask(DvrPreferences::carregarIdAtivo()), QString("b"));

    // With "b" gone the list is just "a", which takes over as active. The stored id is rewritten,
    // not merely resolved on reading.
    runTask(DvrPreferences::remover(QStringLiteral("b")));
    EXPECT_EQ(ids(runTask(DvrPreferences::carregarLista())), QStringList{"a"});
    EXPECT_EQ(runTask(DvrPreferences::carregarIdAtivo()), QString("a"));
    EXPECT_FALSE(secureStore().read(senhaKey("b")).has_value());
    EXPECT_FALSE(KeyValuePreferences::instance().contains(senhaKey("b")));

    runTask(DvrPreferences::remover(QStringLiteral("a")));
    EXPECT_TRUE(runTask(DvrPreferences::carregarLista()).isEmpty());
    EXPECT_FALSE(KeyValuePreferences::instance().contains(DvrPreferences::kAtivoIdKey));
    EXPECT_EQ(runTask(DvrPreferences::carregarSenha(QStringLiteral("a"))), QString());
}

TEST(DvrPreferencesTest, PlainPasswordOfAnOlderInstallationMovesToTheSecureStoreOnce) {
    const QString antiga = QStringLiteral("  Dvr#Legado-42  ");
    registrarSenhaSecretaDeTeste(antiga.trimmed());
    // Both stores hold a password for "x", and they differ. The plain one wins: it overwrites the
    // secure value and is then deleted.
    KeyValuePreferences::instance().setString(senhaKey("x"), antiga);
    secureStore().write(senhaKey("x"), QStringLiteral("Dvr#Superada-1"));

    EXPECT_EQ(runTask(DvrPreferences::carregarSenha(QStringLiteral("x"))), antiga);
    EXPECT_FALSE(KeyValuePreferences::instance().contains(senhaKey("x")));
    EXPECT_EQ(secureStore().read(senhaKey("x")), antiga);
    // Later reads come from the secure store.
    EXPECT_EQ(runTask(DvrPreferences::carregarSenha(QStringLiteral("x"))), antiga);
    // An empty plain copy is not a password: the secure one stands.
    KeyValuePreferences::instance().setString(senhaKey("x"), QString());
    EXPECT_EQ(runTask(DvrPreferences::carregarSenha(QStringLiteral("x"))), antiga);
}

// The plain copy may be deleted only after the secure write has succeeded, or a failure would lose
// the password. The error reaches the caller from reading, from saving and from upsert alike.
TEST(DvrPreferencesTest, FailingSecureStorePropagatesAndKeepsThePlainCopy) {
    KeyValuePreferences::instance().setString(senhaKey("x"), QStringLiteral("Dvr#Legado-77"));
    secureStore().setFailing(true);
    EXPECT_THROW(runTask(DvrPreferences::carregarSenha(QStringLiteral("x"))), SecureStoreError);
    EXPECT_EQ(KeyValuePreferences::instance().getString(senhaKey("x")), QString("Dvr#Legado-77"));
    EXPECT_THROW(runTask(DvrPreferences::salvarSenha(QStringLiteral("x"), QStringLiteral("Dvr#Nova-78"))),
                 SecureStoreError);
    EXPECT_THROW(runTask(DvrPreferences::upsert(dvr("x"), QStringLiteral("Dvr#Nova-78"))), SecureStoreError);
}
