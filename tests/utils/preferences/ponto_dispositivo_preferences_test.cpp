/*
 * Checks the stored list of clocks, whose records are split on saving: the plain preferences hold
 * a JSON list without passwords, and the secure store holds one password entry per clock id.
 * Reading joins the two again, and a list that still carries passwords is moved to the split form
 * on the way. The list and the active id sit under keys built from the client code saved through
 * AuthPreferences, so that code has to be set before anything is stored, and changing it switches
 * to another set of clocks.
 */
#include "async_helpers.h"
#include "test_environment.h"

#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/ponto_dispositivo_preferences.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using Prefs = PontoDispositivoPreferences;

// The two passwords differ, so a test would notice if the login and web ones were swapped.
const QString kSenhaTcp = QStringLiteral("Rep#Tcp-7731");
const QString kSenhaWeb = QStringLiteral("Rep#Web-5519");

// Casting to a reference throws std::bad_cast if another kind of store is installed, so a wrong
// setup stops the test at once.
InMemorySecureStore &secureStorePonto() { return dynamic_cast<InMemorySecureStore &>(SecureStore::instance()); }

// Fills both passwords, so that a record read back can be compared whole with the one that was
// saved.
PontoDispositivoConfig relogio(const QString &id, const QString &host = QStringLiteral("192.168.0.20")) {
    PontoDispositivoConfig c;
    c.id = id;
    c.nome = QStringLiteral("Ponto ") + id;
    c.host = host;
    c.usuarioLogin = QStringLiteral("epoazwcw");
    c.senhaLogin = kSenhaTcp;
    c.usuarioWeb = QStringLiteral("rep");
    c.senhaWeb = kSenhaWeb;
    return c;
}

// Keeps the order of the list, which the tests compare as well.
QStringList idsPonto(const QList<PontoDispositivoConfig> &lista) {
    QStringList out;
    for (const PontoDispositivoConfig &c : lista) {
        out.append(c.id);
    }
    return out;
}

// A missing key reads as an empty string, so a check that a password is absent proves something
// only when the text is known to be there.
QString textoLista() { return KeyValuePreferences::instance().getString(Prefs::chaveLista()).value_or(QString()); }

class PontoDispositivoPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registrarSenhaSecretaDeTeste(kSenhaTcp);
        registrarSenhaSecretaDeTeste(kSenhaWeb);
        // The client code becomes the end of the storage keys, as in "ponto_dispositivo_lista__7".
        AuthPreferences::saveCodigoCliente(QStringLiteral("7"));
    }
};

}  // namespace

TEST_F(PontoDispositivoPreferencesTest, PasswordsLiveInTheSecureStoreAndComeBackOnReading) {
    runTask(Prefs::salvarLista({relogio(QStringLiteral("a")), relogio(QStringLiteral("b"))}));
    EXPECT_EQ(Prefs::chaveLista(), "ponto_dispositivo_lista__7");
    const QString texto = textoLista();
    // Shows that the list was really written, before the checks below look for what it must not
    // contain.
    EXPECT_TRUE(texto.contains(QStringLiteral("\"local_id\":\"a\"")));
    EXPECT_FALSE(texto.contains(kSenhaTcp));
    EXPECT_FALSE(texto.contains(kSenhaWeb));
    // Not even a password field name may remain, so an emptied field would fail too.
    EXPECT_FALSE(texto.contains(QStringLiteral("senha")));
    const QString entrada = secureStorePonto().read(Prefs::chaveSenhas(QStringLiteral("a"))).value_or(QString());
    EXPECT_TRUE(entrada.contains(kSenhaTcp));

    const QList<PontoDispositivoConfig> lidos = runTask(Prefs::carregarLista());
    ASSERT_EQ(lidos.size(), 2);
    // Full equality, so the passwords from the secure store must be back in their own fields.
    EXPECT_EQ(lidos[0], relogio(QStringLiteral("a")));
    EXPECT_EQ(lidos[1].senhaWeb, kSenhaWeb);

    // A clock no longer listed takes its entry with it; one with no entry
    // reads with the defaults.
    runTask(Prefs::salvarLista({relogio(QStringLiteral("b"))}));
    EXPECT_FALSE(secureStorePonto().read(Prefs::chaveSenhas(QStringLiteral("a"))));
    // Takes the entry away behind the preferences' back, leaving clock b listed but without
    // passwords.
    secureStorePonto().remove(Prefs::chaveSenhas(QStringLiteral("b")));
    const QList<PontoDispositivoConfig> semEntrada = runTask(Prefs::carregarLista());
    ASSERT_EQ(semEntrada.size(), 1);
    // The defaults differ: the login password falls back to a preset value and the web password to
    // an empty one.
    EXPECT_EQ(semEntrada[0].senhaLogin, "587069");
    EXPECT_EQ(semEntrada[0].senhaWeb, "");
}

TEST_F(PontoDispositivoPreferencesTest, AListCarryingPasswordsIsReadAsItIsAndRewrittenWithout) {
    // One password uses the snake_case key and the other the camelCase key, and both must be
    // found. The plain string and the object without an id are dropped.
    KeyValuePreferences::instance().setString(
        Prefs::chaveLista(), QStringLiteral(R"([{"local_id": "velho", "nome": "Portaria", "senha_login": "%1",)"
                                            R"( "senhaWeb": "%2"}, "lixo", {"nome": "sem id"}])")
                                 .arg(kSenhaTcp, kSenhaWeb));
    const QList<PontoDispositivoConfig> lidos = runTask(Prefs::carregarLista());
    ASSERT_EQ(idsPonto(lidos), QStringList{"velho"});
    EXPECT_EQ(lidos[0].senhaLogin, kSenhaTcp);
    EXPECT_EQ(lidos[0].senhaWeb, kSenhaWeb);
    // The read itself rewrote the list, with no separate save.
    EXPECT_FALSE(textoLista().contains(kSenhaTcp));
    EXPECT_FALSE(textoLista().contains(kSenhaWeb));
    // This second read takes the passwords from the secure store, since the text no longer has
    // them, and must give the same records.
    EXPECT_EQ(runTask(Prefs::carregarLista()), lidos);

    // With the secure store failing nothing is lost: the text keeps them.
    const QString comSenhas = QStringLiteral(R"([{"local_id": "outro", "senha_login": "%1"}])").arg(kSenhaTcp);
    KeyValuePreferences::instance().setString(Prefs::chaveLista(), comSenhas);
    secureStorePonto().setFailing(true);
    EXPECT_EQ(runTask(Prefs::carregarLista()).value(0).senhaLogin, kSenhaTcp);
    // The text is stripped only once the passwords have a place in the secure store; rewriting it
    // here would lose them.
    EXPECT_EQ(textoLista(), comSenhas);
    // The store is reached through a shared instance, so the failure mode is switched off again.
    secureStorePonto().setFailing(false);
}

TEST_F(PontoDispositivoPreferencesTest, UnreadableCachesGiveAnEmptyList) {
    // Covers empty text, text that is not JSON, an object where a list is expected, and a list
    // whose entries are not objects.
    for (const char *raw : {"", "não é json", "{\"local_id\": \"a\"}", "[1, 2]"}) {
        KeyValuePreferences::instance().setString(Prefs::chaveLista(), QString::fromUtf8(raw));
        EXPECT_TRUE(runTask(Prefs::carregarLista()).isEmpty()) << raw;
    }
}

TEST_F(PontoDispositivoPreferencesTest, UpsertMakesTheRecordActiveAndRemovingTheActiveOnePicksTheFirstLeft) {
    runTask(Prefs::upsert(relogio(QStringLiteral("a"))));
    runTask(Prefs::upsert(relogio(QStringLiteral("b"))));
    runTask(Prefs::upsert(relogio(QStringLiteral("c"))));
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), "c");

    // Uses an id that is already listed, so the record is replaced in its place. The order stays
    // a, b, c and the active id moves from c to a.
    PontoDispositivoConfig renomeado = relogio(QStringLiteral("a"));
    renomeado.nome = QStringLiteral("Portaria nova");
    runTask(Prefs::upsert(renomeado));
    const QList<PontoDispositivoConfig> lista = runTask(Prefs::carregarLista());
    EXPECT_EQ(idsPonto(lista), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(lista[0].nome, "Portaria nova");
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), "a");

    runTask(Prefs::remover(QStringLiteral("a")));
    // With a gone, b and c are left, and b comes first.
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), "b");
    // Removing one that is not active leaves the active id alone.
    runTask(Prefs::remover(QStringLiteral("c")));
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), "b");
    runTask(Prefs::remover(QStringLiteral("b")));
    EXPECT_FALSE(runTask(Prefs::carregarIdAtivo()));
    // Removing the last clock deletes the key instead of storing an empty id.
    EXPECT_FALSE(KeyValuePreferences::instance().contains(Prefs::chaveIdAtivo()));

    // The id is trimmed before it is stored, and one made of blanks alone clears the active id.
    runTask(Prefs::salvarIdAtivo(QStringLiteral("  x  ")));
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), "x");
    runTask(Prefs::salvarIdAtivo(QStringLiteral("  ")));
    EXPECT_FALSE(KeyValuePreferences::instance().contains(Prefs::chaveIdAtivo()));
}

TEST_F(PontoDispositivoPreferencesTest, EachTenantKeepsItsOwnClocksAndTheFirstTakesOverTheComputersPair) {
    // What an older version left for the whole computer, passwords included.
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    // Written under the keys without a client code, as a pair that belongs to no tenant yet.
    prefs.setString(Prefs::kListaKey,
                    QStringLiteral(R"([{"local_id": "antigo", "nome": "Portaria", "senha_login": "%1"}])")
                        .arg(kSenhaTcp));
    prefs.setString(Prefs::kAtivoIdKey, QStringLiteral("antigo"));

    // Reading as client 7 takes the pair over. The list moves to that client's key and its
    // password to the secure store.
    const QList<PontoDispositivoConfig> doSete = runTask(Prefs::carregarLista());
    ASSERT_EQ(idsPonto(doSete), QStringList{"antigo"});
    EXPECT_EQ(doSete[0].senhaLogin, kSenhaTcp);
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), "antigo");
    // The shared keys must go, or the next client to read would take over the same clocks.
    EXPECT_FALSE(prefs.contains(Prefs::kListaKey));
    EXPECT_FALSE(prefs.contains(Prefs::kAtivoIdKey));
    EXPECT_FALSE(textoLista().contains(kSenhaTcp));

    // Client 9 finds nothing left to take over and starts with an empty list and no active id.
    AuthPreferences::saveCodigoCliente(QStringLiteral("9"));
    EXPECT_TRUE(runTask(Prefs::carregarLista()).isEmpty());
    EXPECT_FALSE(runTask(Prefs::carregarIdAtivo()));
    runTask(Prefs::upsert(relogio(QStringLiteral("nove"))));

    // The clock added under 9 must not have changed the list, the password or the active id of 7.
    AuthPreferences::saveCodigoCliente(QStringLiteral("7"));
    const QList<PontoDispositivoConfig> deVolta = runTask(Prefs::carregarLista());
    EXPECT_EQ(idsPonto(deVolta), QStringList{"antigo"});
    EXPECT_EQ(deVolta[0].senhaLogin, kSenhaTcp);
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), "antigo");
}
