#include "domain/entities/balanca_config.h"

#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include <vector>

using namespace qv;

namespace {

QJsonObject balancaJson(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

}  // namespace

TEST(BalancaConfigTest, IdsAndLabelsOfBothEnumerations) {
    EXPECT_EQ(balancaTiposConexao(), (QList<BalancaTipoConexao>{BalancaTipoConexao::serial, BalancaTipoConexao::tcp}));
    EXPECT_EQ(balancaTipoConexaoLabel(BalancaTipoConexao::serial), "Porta COM (serial)");
    EXPECT_EQ(balancaTipoConexaoLabel(BalancaTipoConexao::tcp), "Rede");
    EXPECT_EQ(balancaProtocoloLabel(BalancaProtocolo::automatico), "Automatico");
    EXPECT_EQ(balancaProtocoloLabel(BalancaProtocolo::linhaNumerica), "Linha numerica");
    EXPECT_EQ(balancaProtocoloLabel(BalancaProtocolo::toledoPrix), "Toledo / Prix");
    for (const BalancaTipoConexao tipo : balancaTiposConexao()) {
        EXPECT_EQ(balancaTipoConexaoFromId(balancaTipoConexaoId(tipo)), tipo);
    }
    for (const BalancaProtocolo protocolo : balancaProtocolos()) {
        EXPECT_EQ(balancaProtocoloFromId(balancaProtocoloId(protocolo)), protocolo);
    }
    // Exact, case-sensitive and untrimmed; anything else is the first value.
    EXPECT_EQ(balancaTipoConexaoFromId("TCP"), BalancaTipoConexao::serial);
    EXPECT_EQ(balancaTipoConexaoFromId(" tcp"), BalancaTipoConexao::serial);
    EXPECT_EQ(balancaProtocoloFromId("linha_numerica"), BalancaProtocolo::linhaNumerica);
    EXPECT_EQ(balancaProtocoloFromId("toledo"), BalancaProtocolo::automatico);
    EXPECT_EQ(balancaProtocoloFromId(""), BalancaProtocolo::automatico);
}

TEST(BalancaConfigTest, IntegerReaderTakesIntegersAndDecimalTextsOnly) {
    struct Case {
        const char *json;
        int expected;
    };
    const std::vector<Case> cases = {
        {R"({"v": 19200})", 19200},   {R"({"v": "19200"})", 19200}, {R"({"v": " 4800 "})", 4800},
        {R"({"v": -3})", -3},         {R"({"v": 9600.0})", 9600},      {R"({"v": 9600.5})", 7},
        {R"({"v": true})", 7},        {R"({"v": null})", 7},        {R"({})", 7},
        {R"({"v": "12ab"})", 7},      {R"({"v": [1]})", 7},         {R"({"v": 99999999999})", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(BalancaConfig::toInt(balancaJson(c.json).value("v"), 7), c.expected);
    }
}

TEST(BalancaConfigTest, RecordsReadWithTheirDefaults) {
    const BalancaConfig empty = BalancaConfig::fromJson({});
    EXPECT_EQ(empty.id, "");
    EXPECT_EQ(empty.nome, "");
    EXPECT_EQ(empty.tipo, BalancaTipoConexao::serial);
    EXPECT_EQ(empty.portaSerial, balancaPortaSerialPadrao());
    EXPECT_EQ(empty.baudRate, 9600);
    EXPECT_EQ(empty.host, "127.0.0.1");
    EXPECT_EQ(empty.porta, 4001);
    EXPECT_EQ(empty.protocolo, BalancaProtocolo::automatico);
    EXPECT_EQ(empty.comandoLeitura, "");

    // No type but a serial port: a serial scale on that port, trimmed.
    const BalancaConfig serial =
        BalancaConfig::fromJson(balancaJson(R"({"id": "a", "porta_serial": " COM3 ", "baud_rate": true})"));
    EXPECT_TRUE(serial.isSerial());
    EXPECT_EQ(serial.portaSerial, "COM3");
    EXPECT_EQ(serial.baudRate, 9600);
    EXPECT_EQ(BalancaConfig::fromJson(balancaJson(R"({"porta_serial": "  "})")).portaSerial,
              balancaPortaSerialPadrao());

    // A TCP record stays TCP whatever serial port it keeps.
    const BalancaConfig tcp = BalancaConfig::fromJson(balancaJson(
        R"({"id": "b", "nome": " Pátio ", "tipo": "tcp", "porta_serial": "COM1", "host": "192.168.0.50", "porta": "4002",
            "comando_leitura": "P\\r\\n"})"));
    EXPECT_TRUE(tcp.isTcp());
    EXPECT_EQ(tcp.nome, " Pátio ");
    EXPECT_EQ(tcp.host, "192.168.0.50");
    EXPECT_EQ(tcp.porta, 4002);
    EXPECT_EQ(tcp.protocolo, BalancaProtocolo::automatico);
    EXPECT_EQ(tcp.comandoLeitura, "P\\r\\n");
    EXPECT_EQ(tcp.rotuloConexao(), "192.168.0.50:4002");
}

TEST(BalancaConfigTest, JsonRoundTripKeepsEveryField) {
    BalancaConfig config;
    config.id = BalancaConfig::novoId();
    config.nome = "Rodoviária ";
    config.tipo = BalancaTipoConexao::serial;
    config.portaSerial = "COM3";
    config.baudRate = 4800;
    config.host = "10.0.0.9";
    config.porta = 5001;
    config.protocolo = BalancaProtocolo::toledoPrix;
    config.comandoLeitura = "\\r";

    const QJsonObject json = config.toJson();
    EXPECT_EQ(json.size(), 9);
    EXPECT_EQ(json.value("tipo").toString(), "serial");
    EXPECT_EQ(json.value("protocolo").toString(), "toledo_prix");
    EXPECT_EQ(json.value("baud_rate").toInt(), 4800);
    // Through the stored text, as the preferences keep it.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
    EXPECT_EQ(BalancaConfig::fromJson(reread), config);
    EXPECT_EQ(config.rotuloConexao(), "COM3 @ 4800 bps");

    const QUuid uuid = QUuid::fromString(config.id);
    EXPECT_FALSE(uuid.isNull());
    EXPECT_EQ(uuid.version(), QUuid::Random);
    EXPECT_NE(BalancaConfig::novoId(), config.id);
}
