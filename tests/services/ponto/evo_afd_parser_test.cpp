#include "pinned_time_zone.h"

#include "services/ponto/evo_afd_parser.h"

#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Lines in the official layout. The CPF field is twelve positions: eleven
// digits and a blank unless the test gives it whole.
QString afdTesteMarcacao(const char *nsr, const char *dataHora, const char *campoCpf, const char *crc = "A1B2") {
    return QString::fromUtf8(nsr) + QLatin1Char('3') + QString::fromUtf8(dataHora) + QString::fromUtf8(campoCpf) +
           QString::fromUtf8(crc);
}

QString afdTesteColaborador(const char *nsr, char operacao, const char *campoCpf, const QString &nome) {
    return QString::fromUtf8(nsr) + QLatin1Char('5') + QStringLiteral("2024-05-01T09:00:00-0300") +
           QLatin1Char(operacao) + QString::fromUtf8(campoCpf) + nome.leftJustified(52, QLatin1Char(' ')) +
           QStringLiteral("000139053344705") + QStringLiteral("C3D4");
}

const QString kAfdTesteCabecalho = QStringLiteral(
    "0000000001112345678000190             00004004330017683EMPRESA MODELO LTDA"
    "                                                                                                                "
    "                 00004004330017683201020242024051020240510100000-0300");
const QString kAfdTesteEmpresa = QStringLiteral(
    "000000001220240501T08:00:00-03003911111111111111000190                                                     "
    "EMPRESA MODELO LTDA                                                                        RUA DAS FLORES 10");
const QString kAfdTesteTrailer = QStringLiteral("999999999000000000000000002000000000000000000000000000009");

QString afdTesteCampo(const QJsonObject &registro, const char *chave) {
    return registro.value(QLatin1String(chave)).toString();
}

QString afdTesteJuntar(const QStringList &linhas, const char *fim = "\r\n") {
    return linhas.join(QString::fromUtf8(fim)) + QString::fromUtf8(fim);
}

TEST(EvoAfdParser, OfficialLayoutFileGivesEachPunchWithNameAndLocalTime) {
    const qv::test::PinnedTimeZone zone;
    const QStringList linhas = {
        kAfdTesteCabecalho,
        kAfdTesteEmpresa,
        afdTesteColaborador("000000002", 'I', "52998224725 ", QStringLiteral("JOÃO CONCEIÇÃO DA SILVA")),
        afdTesteMarcacao("000000003", "2024-05-10T08:01:00-0300", "52998224725 "),
        afdTesteMarcacao("000000004", "2024-05-10T12:00:30+0000", "11144477735 "),
        // The alteration's other name does not replace the inclusion's.
        afdTesteColaborador("000000005", 'A', "52998224725 ", QStringLiteral("JOAO C SILVA")),
        QStringLiteral("0000000067202405101300-0300000000001234567890100"),
        // A name given after the punch still attaches to it.
        afdTesteColaborador("000000007", 'I', "11144477735 ", QStringLiteral("MARIA DAS DORES")),
        kAfdTesteTrailer,
    };
    const QByteArray latin1 = afdTesteJuntar(linhas).toLatin1();

    const QList<QJsonObject> registros = EvoAfdParser::parseBytes(latin1);
    ASSERT_EQ(registros.size(), 2);
    EXPECT_EQ(registros.at(0), QJsonDocument::fromJson(QStringLiteral(R"({"data_hora": "2024-05-10 08:01:00",
        "matricula_ponto": "52998224725", "cpf_ponto": "52998224725",
        "nome_funcionario": "JOÃO CONCEIÇÃO DA SILVA", "tipo_registro": "3", "nsr": 3,
        "raw_payload": "0000000033)" "2024-05-10T08:01:00-030052998224725 A1B2\"}").toUtf8())
                                   .object());
    // Zero offset: the device's own clock time, unchanged.
    EXPECT_EQ(afdTesteCampo(registros.at(1), "data_hora"), QStringLiteral("2024-05-10 12:00:30"));
    EXPECT_EQ(afdTesteCampo(registros.at(1), "nome_funcionario"), QStringLiteral("MARIA DAS DORES"));
    EXPECT_EQ(registros.at(1).value(QStringLiteral("nsr")).toInteger(), 4);

    // The same file in UTF-8 and with bare line feeds reads the same.
    EXPECT_EQ(EvoAfdParser::parseBytes(afdTesteJuntar(linhas, "\n").toUtf8()), registros);
    EXPECT_EQ(EvoAfdParser::parse(afdTesteJuntar(linhas, "\n")), registros);
}

TEST(EvoAfdParser, CpfFieldRightAlignedOrFollowedByDigits) {
    const qv::test::PinnedTimeZone zone;
    const QStringList linhas = {
        // Behind a "0": the first eleven fail the check digits, the last pass.
        afdTesteColaborador("000000001", 'I', "052998224725", QStringLiteral("ANA ZERO")),
        afdTesteMarcacao("000000002", "2024-05-10T08:00:00-0300", "052998224725"),
        // Behind a blank.
        afdTesteColaborador("000000003", 'I', " 11144477735", QStringLiteral("BETO BRANCO")),
        afdTesteMarcacao("000000004", "2024-05-10T08:05:00-0300", " 11144477735"),
        // Eleven digits and more digits, the first eleven a CPF: those.
        afdTesteMarcacao("000000005", "2024-05-10T08:10:00-0300", "390533447051", "2345"),
        // Neither reading is a CPF: the first eleven, as the layout's left fill.
        afdTesteMarcacao("000000006", "2024-05-10T08:15:00-0300", "123456789012", ""),
        // Too few digits, or two blanks: no punch.
        afdTesteMarcacao("000000007", "2024-05-10T08:20:00-0300", "1234567890", ""),
        afdTesteMarcacao("000000008", "2024-05-10T08:25:00-0300", "  1114447773", "5"),
    };
    const QList<QJsonObject> registros = EvoAfdParser::parse(afdTesteJuntar(linhas));
    ASSERT_EQ(registros.size(), 4);
    const std::pair<const char *, const char *> esperados[] = {
        {"52998224725", "ANA ZERO"}, {"11144477735", "BETO BRANCO"}, {"39053344705", ""}, {"12345678901", ""}};
    for (qsizetype i = 0; i < registros.size(); ++i) {
        const auto &[cpf, nome] = esperados[i];
        EXPECT_EQ(afdTesteCampo(registros.at(i), "cpf_ponto"), QString::fromUtf8(cpf)) << i;
        EXPECT_EQ(afdTesteCampo(registros.at(i), "matricula_ponto"), QString::fromUtf8(cpf)) << i;
        EXPECT_EQ(afdTesteCampo(registros.at(i), "nome_funcionario"), QString::fromUtf8(nome)) << i;
        EXPECT_EQ(registros.at(i).contains(QStringLiteral("nome_funcionario")), *nome != '\0') << i;
    }
}

TEST(EvoAfdParser, UnreadableLinesAreSkippedAndLaterOnesRead) {
    const qv::test::PinnedTimeZone zone;
    const QStringList linhas = {
        afdTesteMarcacao("000000001", "2024-13-40T08:01:00-0300", "52998224725 "),
        afdTesteMarcacao("000000002", "2024-05-10T08:01:00-03:00", "52998224725 "),
        afdTesteMarcacao("00000003", "2024-05-10T08:01:00-0300", "52998224725 "),
        QStringLiteral("000000004"),
        QStringLiteral("   "),
        QStringLiteral("000000005420240510T08:00:00-03002024-05-10T08:30:00-030052998224725 "),
        // An exclusion names nobody.
        afdTesteColaborador("000000006", 'E', "11144477735 ", QStringLiteral("EXCLUIDO")),
        // A name that is not followed by a digit field: no name.
        QStringLiteral("0000000075") + QStringLiteral("2024-05-01T09:00:00-0300I11144477735 SEM CAMPO"),
        QStringLiteral("\t") + afdTesteMarcacao("000000010", "2024-05-11T07:59:59-0300", "11144477735 ") +
            QStringLiteral("   "),
    };
    const QList<QJsonObject> registros = EvoAfdParser::parse(afdTesteJuntar(linhas));
    ASSERT_EQ(registros.size(), 1);
    EXPECT_EQ(registros.at(0).value(QStringLiteral("nsr")).toInteger(), 10);
    EXPECT_EQ(afdTesteCampo(registros.at(0), "data_hora"), QStringLiteral("2024-05-11 07:59:59"));
    EXPECT_EQ(afdTesteCampo(registros.at(0), "raw_payload"),
              afdTesteMarcacao("000000010", "2024-05-11T07:59:59-0300", "11144477735 "));
    EXPECT_FALSE(registros.at(0).contains(QStringLiteral("nome_funcionario")));

    for (const char *vazio : {"", " \r\n\n\t\n"}) {
        EXPECT_TRUE(EvoAfdParser::parse(QString::fromUtf8(vazio)).isEmpty());
    }
}

TEST(EvoAfdParser, BytesAreUtf8WhenValidElseIsoLatin1) {
    EXPECT_EQ(EvoAfdParser::decodificar(QByteArray("Jo\xc3\xa3o")), QStringLiteral("João"));
    EXPECT_EQ(EvoAfdParser::decodificar(QByteArray("Jo\xe3o Concei\xe7\xe3o")), QStringLiteral("João Conceição"));
    EXPECT_EQ(EvoAfdParser::decodificar(QByteArray("\xef\xbb\xbf" "abc")), QStringLiteral("abc"));
    EXPECT_EQ(EvoAfdParser::decodificar(QByteArray()), QString());
}

TEST(EvoAfdParser, BackgroundParseGivesTheSameRecords) {
    const qv::test::PinnedTimeZone zone;
    const QByteArray arquivo =
        afdTesteJuntar({afdTesteMarcacao("000000001", "2024-05-10T08:01:00-0300", "52998224725 ")}).toLatin1();
    QFuture<QList<QJsonObject>> futuro = EvoAfdParser::parseEmSegundoPlano(arquivo);
    const QList<QJsonObject> registros = futuro.result();
    EXPECT_EQ(registros, EvoAfdParser::parseBytes(arquivo));
    ASSERT_EQ(registros.size(), 1);
}

}  // namespace
