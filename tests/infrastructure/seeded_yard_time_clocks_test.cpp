// The seeded yard's time clocks keep what the device store and the punch
// upload write: a person trying the device screens and the import against the
// stand-in service sees each write in the next read.
#include "async_helpers.h"
#include "fake_service.h"
#include "seeded_yard.h"
#include "service_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source_time_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

QJsonObject objSeededClock(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

class SeededYardTimeClocksTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        SeededYard::seed(service);
        saveTestSession(QStringLiteral("tok-p"), QStringLiteral("1012"), QStringLiteral("key-p"));
        ds = SalesLocalDataSource();
    }

    SalesLocalDataSource ds;
};

}  // namespace

TEST_F(SeededYardTimeClocksTest, DeviceSavesAndRemovalsChangeTheNextList) {
    const QList<QJsonObject> seeded = runTask(ds.fetchPontoDispositivos());
    ASSERT_EQ(seeded.size(), 2);
    EXPECT_EQ(seeded[0].value("host").toString(), "127.0.0.1");
    EXPECT_EQ(seeded[0].value("porta").toInt(), 3000);
    EXPECT_EQ(seeded[0].value("padrao"), QJsonValue(true));

    // A new device gets the next id; saving it again by its local id changes it in place.
    const auto novo = runTask(ds.upsertPontoDispositivo(objSeededClock(R"({"local_id": "u-9", "nome": "Balança"})")));
    ASSERT_TRUE(novo);
    EXPECT_EQ(novo->value("id").toInt(), 3);
    const auto renomeado =
        runTask(ds.upsertPontoDispositivo(objSeededClock(R"({"local_id": "u-9", "nome": "Pátio"})")));
    ASSERT_TRUE(renomeado);
    EXPECT_EQ(renomeado->value("id").toInt(), 3);
    const auto porId = runTask(ds.upsertPontoDispositivo(objSeededClock(R"({"id": 2, "nome": "Galpão B"})")));
    ASSERT_TRUE(porId);
    EXPECT_EQ(porId->value("id").toInt(), 2);
    EXPECT_FALSE(runTask(ds.upsertPontoDispositivo(objSeededClock(R"({"local_id": "u-10", "nome": ""})"))));

    QList<QJsonObject> lista = runTask(ds.fetchPontoDispositivos());
    ASSERT_EQ(lista.size(), 3);
    EXPECT_EQ(lista[1].value("nome").toString(), "Galpão B");
    EXPECT_EQ(lista[2].value("nome").toString(), "Pátio");

    EXPECT_TRUE(runTask(ds.deletePontoDispositivo(3)));
    EXPECT_EQ(service.count("DELETE", "/api/ponto/dispositivos/99"), 0);
    runTask(ds.deletePontoDispositivo(99));
    EXPECT_EQ(service.count("DELETE", "/api/ponto/dispositivos/99"), 1);
    EXPECT_EQ(runTask(ds.fetchPontoDispositivos()).size(), 2);
}

TEST_F(SeededYardTimeClocksTest, AnUploadCountsOnlyPunchesTheServiceDidNotHave) {
    const QList<QJsonObject> primeiro{
        objSeededClock(R"({"ponto_dispositivo_id": 1, "nsr": 10, "cpf_ponto": "11144477735",
                           "data_hora": "2026-03-05 07:04:09"})"),
        objSeededClock(R"({"ponto_dispositivo_id": 1, "matricula_ponto": "25",
                           "data_hora": "2026-03-05 07:10:00"})"),
    };
    EXPECT_EQ(runTask(ds.importPontoRegistros(primeiro)), 2);

    const QList<QJsonObject> segundo{
        // The same number of the same clock, whatever its time: not new.
        objSeededClock(R"({"ponto_dispositivo_id": 1, "nsr": "10", "data_hora": "2026-03-05 07:05:00"})"),
        // The same employee and time without a number: not new.
        objSeededClock(R"({"ponto_dispositivo_id": 1, "matricula_ponto": "25",
                           "data_hora": "2026-03-05 07:10:00"})"),
        // The same number on another clock, and a later punch: new.
        objSeededClock(R"({"ponto_dispositivo_id": 2, "nsr": 10, "data_hora": "2026-03-05 07:04:09"})"),
        objSeededClock(R"({"ponto_dispositivo_id": 1, "matricula_ponto": "25",
                           "data_hora": "2026-03-05 12:00:00"})"),
    };
    EXPECT_EQ(runTask(ds.importPontoRegistros(segundo)), 2);

    const QList<QJsonObject> manha = runTask(
        ds.fetchPontoRegistros(QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("2026-03-05 11:59:59"), 100));
    ASSERT_EQ(manha.size(), 3);
    EXPECT_EQ(manha[0].value("status").toString(), "ATIVO");
    EXPECT_EQ(runTask(ds.fetchPontoRegistros(QString(), QString(), 100)).size(), 4);
}
