#include "async_helpers.h"

#include "core/storage/key_value_preferences.h"
#include "utils/preferences/balanca_preferences.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

KeyValuePreferences &balancaKv() { return KeyValuePreferences::instance(); }

BalancaConfig balancaSerial(const QString &id, const QString &porta, int baud) {
    BalancaConfig config;
    config.id = id;
    config.nome = QStringLiteral("Balança ") + id;
    config.portaSerial = porta;
    config.baudRate = baud;
    return config;
}

BalancaConfig balancaTcp(const QString &id, const QString &host, int porta) {
    BalancaConfig config;
    config.id = id;
    config.tipo = BalancaTipoConexao::tcp;
    config.host = host;
    config.porta = porta;
    return config;
}

QStringList balancaIds(const QList<BalancaConfig> &lista) {
    QStringList ids;
    for (const BalancaConfig &config : lista) {
        ids.append(config.id);
    }
    return ids;
}

}  // namespace

TEST(BalancaPreferencesTest, NothingStoredGivesNothing) {
    EXPECT_TRUE(runTask(BalancaPreferences::carregarLista()).isEmpty());
    EXPECT_FALSE(runTask(BalancaPreferences::carregarAtivo()).has_value());
    EXPECT_FALSE(runTask(BalancaPreferences::carregarIdAtivo()).has_value());
    EXPECT_FALSE(runTask(BalancaPreferences::carregarUltimaCom()).has_value());
    EXPECT_FALSE(runTask(BalancaPreferences::carregarUltimaPorta()).has_value());
}

TEST(BalancaPreferencesTest, DamagedOrForeignListsReadEmptyAndBadElementsAreSkipped) {
    for (const char *raw : {"not json", "{\"id\": \"a\"}", "42", "[1, 2"}) {
        SCOPED_TRACE(raw);
        balancaKv().setString(BalancaPreferences::kListaKey, QString::fromUtf8(raw));
        EXPECT_TRUE(runTask(BalancaPreferences::carregarLista()).isEmpty());
    }
    balancaKv().setString(BalancaPreferences::kListaKey,
                          R"([{"id": "b", "tipo": "tcp"}, "x", {"id": ""}, {"nome": "sem id"}, null, {"id": "a"}])");
    const QList<BalancaConfig> lista = runTask(BalancaPreferences::carregarLista());
    EXPECT_EQ(balancaIds(lista), (QStringList{"b", "a"}));
    EXPECT_TRUE(lista[0].isTcp());

    // The next save overwrites the damage.
    balancaKv().setString(BalancaPreferences::kListaKey, "garbage");
    runTask(BalancaPreferences::upsert(balancaSerial("c", "COM2", 9600)));
    EXPECT_EQ(balancaIds(runTask(BalancaPreferences::carregarLista())), (QStringList{"c"}));
}

TEST(BalancaPreferencesTest, UpsertKeepsPositionsAndMakesTheScaleActive) {
    runTask(BalancaPreferences::upsert(balancaSerial("a", " COM3 ", 4800)));
    runTask(BalancaPreferences::upsert(balancaTcp("b", "192.168.0.50", 4001)));
    EXPECT_EQ(balancaIds(runTask(BalancaPreferences::carregarLista())), (QStringList{"a", "b"}));
    EXPECT_EQ(runTask(BalancaPreferences::carregarIdAtivo()), QString("b"));
    EXPECT_EQ(runTask(BalancaPreferences::carregarUltimaPorta()), 4001);
    // The TCP save leaves the last serial port as it was.
    EXPECT_EQ(runTask(BalancaPreferences::carregarUltimaCom()), QString("COM3"));

    BalancaConfig changed = balancaSerial("a", "COM4", 19200);
    runTask(BalancaPreferences::upsert(changed));
    const QList<BalancaConfig> lista = runTask(BalancaPreferences::carregarLista());
    EXPECT_EQ(balancaIds(lista), (QStringList{"a", "b"}));
    EXPECT_EQ(lista[0], changed);
    EXPECT_EQ(runTask(BalancaPreferences::carregarAtivo()), changed);
    EXPECT_EQ(runTask(BalancaPreferences::carregarUltimaCom()), QString("COM4"));
    EXPECT_EQ(runTask(BalancaPreferences::carregarUltimaPorta()), 19200);
}

TEST(BalancaPreferencesTest, ActiveIdIsTrimmedAndFallsBackToTheFirstScale) {
    runTask(BalancaPreferences::salvarLista({balancaSerial("a", "COM1", 9600), balancaSerial("b", "COM2", 9600)}));
    runTask(BalancaPreferences::salvarIdAtivo(QString("  b ")));
    EXPECT_EQ(balancaKv().getString(BalancaPreferences::kAtivoIdKey), QString("b"));
    EXPECT_EQ(runTask(BalancaPreferences::carregarAtivo())->id, "b");

    runTask(BalancaPreferences::salvarIdAtivo(QString("deleted")));
    EXPECT_EQ(runTask(BalancaPreferences::carregarAtivo())->id, "a");

    runTask(BalancaPreferences::salvarIdAtivo(QString("   ")));
    EXPECT_FALSE(balancaKv().contains(BalancaPreferences::kAtivoIdKey));
    EXPECT_EQ(runTask(BalancaPreferences::carregarAtivo())->id, "a");
    balancaKv().setString(BalancaPreferences::kAtivoIdKey, "  ");
    EXPECT_FALSE(runTask(BalancaPreferences::carregarIdAtivo()).has_value());
}

TEST(BalancaPreferencesTest, RemovingMovesTheActiveScaleAndKeepsTheLastAddress) {
    runTask(BalancaPreferences::upsert(balancaSerial("a", "COM1", 9600)));
    runTask(BalancaPreferences::upsert(balancaSerial("b", "COM2", 9600)));
    runTask(BalancaPreferences::upsert(balancaSerial("c", "COM5", 4800)));

    // Removing a scale that is not active leaves the active one.
    runTask(BalancaPreferences::remover("a"));
    EXPECT_EQ(runTask(BalancaPreferences::carregarIdAtivo()), QString("c"));
    runTask(BalancaPreferences::remover("c"));
    EXPECT_EQ(balancaIds(runTask(BalancaPreferences::carregarLista())), (QStringList{"b"}));
    EXPECT_EQ(runTask(BalancaPreferences::carregarIdAtivo()), QString("b"));
    runTask(BalancaPreferences::remover("b"));
    EXPECT_TRUE(runTask(BalancaPreferences::carregarLista()).isEmpty());
    EXPECT_FALSE(balancaKv().contains(BalancaPreferences::kAtivoIdKey));
    // What the registration dialog offers next: the last serial address saved.
    EXPECT_EQ(runTask(BalancaPreferences::carregarUltimaPorta()), 4800);
    EXPECT_EQ(runTask(BalancaPreferences::carregarUltimaCom()), QString("COM5"));
}
