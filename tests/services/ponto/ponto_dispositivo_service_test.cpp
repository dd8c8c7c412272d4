#include "async_helpers.h"
#include "fake_service.h"
#include "seeded_yard_time_clocks.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/storage/key_value_preferences.h"
#include "services/ponto/ponto_dispositivo_service.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/ponto_dispositivo_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using Prefs = PontoDispositivoPreferences;

const QString kSenhaStore = QStringLiteral("Rep#Loja-6402");
const QString kDispositivosPath = QStringLiteral("/api/ponto/dispositivos");

QJsonObject objStore(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

FakeReply listaDoServico(const char *items) {
    return FakeReply::json(QJsonObject{{"items", QJsonDocument::fromJson(QByteArray(items)).array()}});
}

QStringList idsStore(const QList<PontoDispositivoConfig> &lista) {
    QStringList out;
    for (const PontoDispositivoConfig &c : lista) {
        out.append(c.id);
    }
    return out;
}

PontoDispositivoConfig novoRelogio(const QString &host, int porta = 3000) {
    PontoDispositivoConfig c;
    c.id = PontoDispositivoConfig::kIdNaoSalvo;
    c.nome = QStringLiteral("Ponto Balança");
    c.host = host;
    c.porta = porta;
    c.usuarioLogin = QStringLiteral("epoazwcw");
    c.senhaLogin = kSenhaStore;
    return c;
}

class PontoDispositivoServiceTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        registrarSenhaSecretaDeTeste(kSenhaStore);
        saveTestSession(QStringLiteral("T"), QStringLiteral("7"));
        // Made once the service's address is set.
        store = PontoDispositivoService();
    }

    // The service out of reach for the device routes.
    void servicoFora() {
        service.on("GET", kDispositivosPath, FakeReply::empty(503));
        FakeReply drop;
        drop.dropConnection = true;
        service.on("POST", kDispositivosPath, drop);
    }

    PontoDispositivoService store;
};

}  // namespace

TEST_F(PontoDispositivoServiceTest, LoadingKeepsTheNamedServiceRecordsAndFallsBackToTheCache) {
    service.on("GET", kDispositivosPath, listaDoServico(R"([
        {"id": 1, "local_id": "a", "nome": "Portaria", "host": "10.0.0.1"},
        {"id": 2, "nome": "Galpão", "host": "10.0.0.2", "padrao": true, "senha_login": "x"},
        {"id": 3, "nome": "", "host": "10.0.0.3"}])"));
    const QList<PontoDispositivoConfig> lista = runTask(store.carregarLista());
    ASSERT_EQ(idsStore(lista), (QStringList{"a", "2"}));
    EXPECT_EQ(lista[1].apiId, 2);
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), "2");
    EXPECT_EQ(runTask(store.carregarAtivo())->id, "2");
    // The cached text holds no password, the record read back does.
    EXPECT_FALSE(KeyValuePreferences::instance().getString(Prefs::chaveLista())->contains(QStringLiteral("senha")));
    EXPECT_EQ(runTask(Prefs::carregarLista()), lista);

    // Out of reach, or an empty answer: the cache.
    servicoFora();
    EXPECT_EQ(runTask(store.carregarLista()), lista);
    service.on("GET", kDispositivosPath, listaDoServico("[]"));
    EXPECT_EQ(runTask(store.carregarLista()), lista);

    // A stored active id wins over the default mark.
    runTask(Prefs::salvarIdAtivo(QStringLiteral("a")));
    EXPECT_EQ(runTask(store.carregarAtivo())->id, "a");

    // Records that all lack a name: nothing listed, and the cache emptied.
    service.on("GET", kDispositivosPath, listaDoServico(R"([{"id": 9, "nome": ""}])"));
    EXPECT_TRUE(runTask(store.carregarLista()).isEmpty());
    EXPECT_TRUE(runTask(Prefs::carregarLista()).isEmpty());
    EXPECT_FALSE(runTask(store.carregarAtivo()));
}

TEST_F(PontoDispositivoServiceTest, SavingReadsBackTheStoredRecordKeepingTheLocalIdentity) {
    service.on("POST", kDispositivosPath, [](const RecordedRequest &r) {
        QJsonObject item = r.json().toObject();
        item.insert("id", 40);
        item.insert("numero_serie", "SER-1");
        // A service that does not echo the passwords.
        item.remove("senha_login");
        return FakeReply::json(QJsonObject{{"ok", true}, {"item", item}}, 201);
    });
    const PontoDispositivoConfig salvo = runTask(store.salvar(novoRelogio(QStringLiteral("10.0.0.5"))));
    EXPECT_FALSE(QUuid::fromString(salvo.id).isNull());
    EXPECT_EQ(salvo.apiId, 40);
    EXPECT_EQ(salvo.numeroSerie, "SER-1");
    EXPECT_EQ(salvo.senhaLogin, kSenhaStore);
    const QJsonObject enviado = service.lastRequest("POST", kDispositivosPath).json().toObject();
    EXPECT_EQ(enviado.value("local_id").toString(), salvo.id);
    EXPECT_EQ(enviado.value("senha_login").toString(), kSenhaStore);
    EXPECT_FALSE(enviado.contains("id"));
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), salvo.id);

    // A record already saved keeps its own id whatever the answer's local id.
    service.on("POST", kDispositivosPath,
               FakeReply::json(objStore(R"({"item": {"id": "41", "local_id": "outro", "nome": "Balança"}})")));
    PontoDispositivoConfig existente = salvo;
    existente.id = QStringLiteral("meu-id");
    const PontoDispositivoConfig regravado = runTask(store.definirPadrao(existente));
    EXPECT_EQ(regravado.id, "meu-id");
    EXPECT_EQ(regravado.apiId, 41);
    EXPECT_EQ(service.lastRequest("POST", kDispositivosPath).json().toObject().value("padrao"), QJsonValue(true));
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), "meu-id");
}

TEST_F(PontoDispositivoServiceTest, AClockSavedOfflineSurvivesTheNextAnswerAndIsSentThen) {
    seedYardTimeClocks(service);
    servicoFora();
    const PontoDispositivoConfig offline = runTask(store.salvar(novoRelogio(QStringLiteral("10.0.0.77"))));
    EXPECT_FALSE(QUuid::fromString(offline.id).isNull());
    EXPECT_FALSE(offline.apiId);
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), offline.id);
    EXPECT_EQ(idsStore(runTask(Prefs::carregarLista())), QStringList{offline.id});

    // The service is back: its clocks first, the local one after and sent
    // again; the service's default becomes active, and the resend leaves it so.
    seedYardTimeClocks(service);
    service.clearLog();
    const QList<PontoDispositivoConfig> lista = runTask(store.carregarLista());
    ASSERT_EQ(lista.size(), 3);
    EXPECT_EQ(lista.last().id, offline.id);
    EXPECT_EQ(lista.last().senhaLogin, kSenhaStore);
    ASSERT_EQ(service.count("POST", kDispositivosPath), 1);
    const QJsonObject reenviado = service.lastRequest("POST", kDispositivosPath).json().toObject();
    EXPECT_EQ(reenviado.value("local_id").toString(), offline.id);
    EXPECT_TRUE(lista.last().apiId);
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), lista.first().id);

    // Now stored on the service: the next load lists it once and sends nothing.
    service.clearLog();
    const QList<PontoDispositivoConfig> depois = runTask(store.carregarLista());
    EXPECT_EQ(depois.size(), 3);
    EXPECT_EQ(service.count("POST", kDispositivosPath), 0);
}

TEST_F(PontoDispositivoServiceTest, AClockSavedOfflineGivesWayToAServiceRecordAtItsAddress) {
    servicoFora();
    const PontoDispositivoConfig offline = runTask(store.salvar(novoRelogio(QStringLiteral("10.0.0.9"), 3001)));
    service.on("GET", kDispositivosPath, listaDoServico(R"([
        {"id": 5, "nome": "Balança", "host": "10.0.0.9", "porta": "3001"}])"));
    service.clearLog();
    const QList<PontoDispositivoConfig> lista = runTask(store.carregarLista());
    EXPECT_EQ(idsStore(lista), QStringList{"5"});
    EXPECT_EQ(service.count("POST", kDispositivosPath), 0);
    EXPECT_EQ(idsStore(runTask(Prefs::carregarLista())), QStringList{"5"});
    EXPECT_NE(lista.first().id, offline.id);
}

TEST_F(PontoDispositivoServiceTest, RemovingDeletesOnTheServiceAndMakesTheFirstLeftActive) {
    seedYardTimeClocks(service);
    const QList<PontoDispositivoConfig> lista = runTask(store.carregarLista());
    ASSERT_EQ(lista.size(), 2);
    runTask(Prefs::salvarIdAtivo(lista[1].id));
    runTask(store.remover(lista[1]));
    EXPECT_EQ(service.count("DELETE", kDispositivosPath + QStringLiteral("/2")), 1);
    EXPECT_EQ(runTask(Prefs::carregarIdAtivo()), lista[0].id);
    EXPECT_EQ(idsStore(runTask(store.carregarLista())), QStringList{lista[0].id});

    // Without a service id nothing is sent, and a failing delete still removes here.
    servicoFora();
    const PontoDispositivoConfig local = runTask(store.salvar(novoRelogio(QStringLiteral("10.0.0.8"))));
    service.clearLog();
    runTask(store.remover(local));
    EXPECT_EQ(service.requests().size(), 0);
    service.on("DELETE", kDispositivosPath + QStringLiteral("/*"), FakeReply::empty(500));
    runTask(store.remover(lista[0]));
    EXPECT_TRUE(runTask(Prefs::carregarLista()).isEmpty());
    EXPECT_FALSE(runTask(Prefs::carregarIdAtivo()));
}

TEST_F(PontoDispositivoServiceTest, ATenantWithoutClocksNeverListsAnotherTenants) {
    seedYardTimeClocks(service);
    EXPECT_EQ(runTask(store.carregarLista()).size(), 2);
    ASSERT_TRUE(runTask(store.carregarAtivo()));

    saveTestSession(QStringLiteral("T"), QStringLiteral("9"));
    service.on("GET", kDispositivosPath, listaDoServico("[]"));
    EXPECT_TRUE(runTask(store.carregarLista()).isEmpty());
    EXPECT_FALSE(runTask(store.carregarAtivo()));

    saveTestSession(QStringLiteral("T"), QStringLiteral("7"));
    EXPECT_EQ(runTask(store.carregarLista()).size(), 2);
}
