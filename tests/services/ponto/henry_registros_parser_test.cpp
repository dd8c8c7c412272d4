#include "pinned_time_zone.h"

#include "services/ponto/henry_registros_parser.h"
#include "services/ponto/ponto_marcacao.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QJsonObject henryTesteObjeto(const char *json) { return QJsonDocument::fromJson(json).object(); }

QList<QJsonObject> henryTesteLer(const char *dados) {
    return HenryRegistrosParser::parseResposta(QString::fromUtf8(dados));
}

TEST(HenryRegistrosParser, FullBlockGivesTheWholePunch) {
    const qv::test::PinnedTimeZone zone;
    const QList<QJsonObject> registros = henryTesteLer("123]512]05/03/2024 08:01:02]1");
    ASSERT_EQ(registros.size(), 1);
    EXPECT_EQ(registros.at(0), henryTesteObjeto(R"({"matricula_ponto": "512", "data_hora": "2024-03-05 08:01:02",
        "modo_identificacao": "1", "tipo_registro": "marcacao", "nsr": 123,
        "raw_payload": "123]512]05/03/2024 08:01:02]1"})"));
    EXPECT_TRUE(registros.at(0).value(QStringLiteral("nsr")).isDouble());
}

TEST(HenryRegistrosParser, LinesAreBlocksAndTheirEndsAreTrimmed) {
    const qv::test::PinnedTimeZone zone;
    const QList<QJsonObject> registros =
        henryTesteLer("\r\n 1]10]05/03/2024 08:01]2\r\n\r\n   \r\nNSR 0002] 11 ]05/03/2024  17:30:59]\r\n");
    ASSERT_EQ(registros.size(), 2);
    EXPECT_EQ(registros.at(0).value(QStringLiteral("raw_payload")).toString(), QStringLiteral("1]10]05/03/2024 08:01]2"));
    EXPECT_EQ(registros.at(0).value(QStringLiteral("data_hora")).toString(), QStringLiteral("2024-03-05 08:01:00"));
    EXPECT_EQ(registros.at(1), henryTesteObjeto(R"({"matricula_ponto": "11", "data_hora": "2024-03-05 17:30:59",
        "tipo_registro": "marcacao", "nsr": 2, "raw_payload": "NSR 0002] 11 ]05/03/2024  17:30:59]"})"));
}

TEST(HenryRegistrosParser, OptionalPiecesAreLeftOutWhenAbsent) {
    const qv::test::PinnedTimeZone zone;
    // Three pieces: no identification mode; no digits in piece 0: no NSR.
    const QList<QJsonObject> registros = henryTesteLer("abc]7]05/03/2024 08:01:02\n9]8]05/03/2024 08:01:02]  ]x");
    ASSERT_EQ(registros.size(), 2);
    EXPECT_FALSE(registros.at(0).contains(QStringLiteral("nsr")));
    EXPECT_FALSE(registros.at(0).contains(QStringLiteral("modo_identificacao")));
    EXPECT_FALSE(registros.at(1).contains(QStringLiteral("modo_identificacao")));
    EXPECT_EQ(registros.at(1).value(QStringLiteral("nsr")).toInteger(), 9);
    // Digits beyond any integer: no NSR, the punch is kept.
    const QList<QJsonObject> enorme = henryTesteLer("99999999999999999999999]7]05/03/2024 08:01");
    ASSERT_EQ(enorme.size(), 1);
    EXPECT_FALSE(enorme.at(0).contains(QStringLiteral("nsr")));
}

TEST(HenryRegistrosParser, DatesRollOverAsCalendarArithmetic) {
    const qv::test::PinnedTimeZone zone;
    const std::pair<const char *, const char *> cases[] = {
        {"1]1]31/02/2024 08:00", "2024-03-02 08:00:00"},
        {"1]1]10/05/2024 24:00:00", "2024-05-11 00:00:00"},
        {"1]1]01/13/2023 07:00", "2024-01-01 07:00:00"},
        {"1]1]00/01/2024 07:00", "2023-12-31 07:00:00"},
        // An ISO piece is read too; its "Z" marks the yard's clock time.
        {"1]1]2024-05-10T08:01:00Z", "2024-05-10 08:01:00"},
        {"1]1]2024-05-10T08:01:00+01:00", "2024-05-10 04:01:00"},
    };
    for (const auto &[dados, esperado] : cases) {
        const QList<QJsonObject> registros = henryTesteLer(dados);
        ASSERT_EQ(registros.size(), 1) << dados;
        EXPECT_EQ(registros.at(0).value(QStringLiteral("data_hora")).toString(), QString::fromUtf8(esperado)) << dados;
    }
}

TEST(HenryRegistrosParser, DateFoundElsewhereGivesOnlyTimeAndPayload) {
    const qv::test::PinnedTimeZone zone;
    const QJsonObject soData =
        henryTesteObjeto(R"({"data_hora": "2024-03-05 08:01:00", "raw_payload": "5]9]x]ok 05/03/2024 08:01 fim"})");
    EXPECT_EQ(henryTesteLer("5]9]x]ok 05/03/2024 08:01 fim"), QList<QJsonObject>{soData});

    // Several records on one line: one punch, the full first record when its
    // piece 2 is a date ...
    const QList<QJsonObject> juntos = henryTesteLer("1]10]05/03/2024 08:01]1]2]11]05/03/2024 09:02]1");
    ASSERT_EQ(juntos.size(), 1);
    EXPECT_EQ(juntos.at(0).value(QStringLiteral("matricula_ponto")).toString(), QStringLiteral("10"));
    // ... else the first date and time found in the line.
    const QList<QJsonObject> semPeca =
        henryTesteLer("cabecalho]05/03/2024 07:00:05]x]06/03/2024 09:00");
    ASSERT_EQ(semPeca.size(), 1);
    EXPECT_EQ(semPeca.at(0).value(QStringLiteral("data_hora")).toString(), QStringLiteral("2024-03-05 07:00:05"));
    EXPECT_FALSE(semPeca.at(0).contains(QStringLiteral("matricula_ponto")));
}

TEST(HenryRegistrosParser, NeighbouringPiecesAreTriedOnlyWhenNoBlockReads) {
    const qv::test::PinnedTimeZone zone;
    // Date and time cut by a line feed: no line reads alone, the pair does;
    // the date-time sits in an inner piece, so both of its pairs find it.
    const QList<QJsonObject> registros = henryTesteLer("1]05/03/2024\n08:01]2");
    ASSERT_EQ(registros.size(), 2);
    EXPECT_EQ(registros.at(0), henryTesteObjeto(R"({"data_hora": "2024-03-05 08:01:00",
        "raw_payload": "1]05/03/2024\n08:01"})"));
    EXPECT_EQ(registros.at(1).value(QStringLiteral("raw_payload")).toString(), QStringLiteral("05/03/2024\n08:01]2"));

    // A line that reads stops the pair search for the whole reply.
    EXPECT_EQ(henryTesteLer("1]05/03/2024\n08:01]2\n3]4]05/03/2024 10:00").size(), 1);
}

TEST(HenryRegistrosParser, NothingReadableGivesAnEmptyList) {
    const qv::test::PinnedTimeZone zone;
    for (const char *dados : {"", "  \r\n \n", "1]2]3]4", "sem registros", "1]2]32/13/20x4 08:00", "]]]"}) {
        EXPECT_TRUE(henryTesteLer(dados).isEmpty()) << dados;
    }
}

// The clock session's punches travel as plain punches to where they are sent:
// each form of block comes back as the very record it was read as.
TEST(HenryRegistrosParser, EveryFormOfRecordSurvivesThePlainPunch) {
    const qv::test::PinnedTimeZone zone;
    const QList<QJsonObject> registros = henryTesteLer(
        "123]512]05/03/2024 08:01:02]1\n"
        "NSR]]05/03/2024 09:00]\n"
        "sem data no terceiro campo 06/03/2024 10:15:00\n"
        "7] 88 ]07/03/2024 11:00:00");
    ASSERT_EQ(registros.size(), 4);
    EXPECT_FALSE(registros.at(1).contains(QStringLiteral("nsr")));
    EXPECT_FALSE(registros.at(2).contains(QStringLiteral("matricula_ponto")));
    for (const QJsonObject &registro : registros) {
        EXPECT_EQ(PontoMarcacao::deRegistro(registro).paraJson(), registro)
            << registro.value(QStringLiteral("raw_payload")).toString().toStdString();
    }
}

}  // namespace
