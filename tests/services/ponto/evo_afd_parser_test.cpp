/*
 * Builds AFD files line by line and checks which lines EvoAfdParser turns into punches, and with
 * what CPF, name, local time and NSR. Helpers write punch lines (type 3) and employee lines (type
 * 5); the parser joins them by CPF, so a name may come before or after its punch. Tests that check
 * times pin the time zone first, because stamps are converted to local time. Refused lines simply
 * give no record, so most checks compare the number of records and the NSR of those left.
 */
#include "pinned_time_zone.h"

#include "services/ponto/evo_afd_parser.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

using namespace qv;

namespace {

// Lines in the official layout. The CPF field is twelve positions: eleven
// digits and a blank unless the test gives it whole.
QString afdTesteMarcacao(const char *nsr, const char *dataHora, const char *campoCpf, const char *crc = "A1B2") {
    // A full line is 50 characters: 9 for the NSR, the type, 24 for the stamp, 12 for the CPF
    // field and 4 for the CRC. Tests pass other lengths for the CPF field or the CRC to shift or
    // cut the end of the line.
    return QString::fromUtf8(nsr) + QLatin1Char('3') + QString::fromUtf8(dataHora) + QString::fromUtf8(campoCpf) +
           QString::fromUtf8(crc);
}

QString afdTesteColaborador(const char *nsr, char operacao, const char *campoCpf, const QString &nome) {
    // The name fills 52 columns and a digit field follows at once, which is what marks the end of
    // the name. leftJustified pads a shorter name but does not cut a longer one, so a name over 52
    // characters would push the later fields to the right.
    return QString::fromUtf8(nsr) + QLatin1Char('5') + QStringLiteral("2024-05-01T09:00:00-0300") +
           QLatin1Char(operacao) + QString::fromUtf8(campoCpf) + nome.leftJustified(52, QLatin1Char(' ')) +
           QStringLiteral("000139053344705") + QStringLiteral("C3D4");
}

// The character after the nine-digit NSR is the record type: 1 here and 2 on the company line
// below. Neither gives a punch.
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

// The last line gets a terminator too, so the text ends with a line break as well as having them
// between lines.
QString afdTesteJuntar(const QStringList &linhas, const char *fim = "\r\n") {
    return linhas.join(QString::fromUtf8(fim)) + QString::fromUtf8(fim);
}

TEST(EvoAfdParser, OfficialLayoutFileGivesEachPunchWithNameAndLocalTime) {
    // The pinned zone is three hours behind UTC on the dates used here, so a stamp with -0300
    // keeps its clock time whatever zone the machine is set to.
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
    // As Latin-1 each accented letter is a single byte. The "ÃO" in the name gives C3 4F, which is
    // not valid UTF-8, so this call takes the fallback decoding.
    const QByteArray latin1 = afdTesteJuntar(linhas).toLatin1();

    const QList<QJsonObject> registros = EvoAfdParser::parseBytes(latin1);
    ASSERT_EQ(registros.size(), 2);
    // Whole objects are compared, so an extra or missing key fails too. The raw literal stops
    // after "0000000033" (NSR 000000003 and type 3) and an ordinary literal carries on, hence the
    // escaped quote at its end.
    EXPECT_EQ(registros.at(0), QJsonDocument::fromJson(QStringLiteral(R"({"data_hora": "2024-05-10 08:01:00",
        "matricula_ponto": "52998224725", "cpf_ponto": "52998224725",
        "nome_funcionario": "JOÃO CONCEIÇÃO DA SILVA", "tipo_registro": "3", "nsr": 3,
        "raw_payload": "0000000033)" "2024-05-10T08:01:00-030052998224725 A1B2\"}").toUtf8())
                                   .object());
    // Zero offset: the device's own clock time, unchanged.
    EXPECT_EQ(afdTesteCampo(registros.at(1), "data_hora"), QStringLiteral("2024-05-10 12:00:30"));
    // This punch has NSR 4 and its employee line NSR 7, so names can be attached only after the
    // later lines have been read.
    EXPECT_EQ(afdTesteCampo(registros.at(1), "nome_funcionario"), QStringLiteral("MARIA DAS DORES"));
    EXPECT_EQ(registros.at(1).value(QStringLiteral("nsr")).toInteger(), 4);

    // The same file in UTF-8 and with bare line feeds reads the same.
    EXPECT_EQ(EvoAfdParser::parseBytes(afdTesteJuntar(linhas, "\n").toUtf8()), registros);
    EXPECT_EQ(EvoAfdParser::parse(afdTesteJuntar(linhas, "\n")), registros);
}

TEST(EvoAfdParser, CpfFieldIsReadByItsAlignmentNeverByCheckDigits) {
    const qv::test::PinnedTimeZone zone;
    const QStringList linhas = {
        // Behind a "0", the CPF's own first digit a zero too.
        afdTesteColaborador("000000001", 'I', "052998224725", QStringLiteral("ANA ZERO")),
        afdTesteMarcacao("000000002", "2024-05-10T08:00:00-0300", "052998224725"),
        // Behind a blank.
        afdTesteColaborador("000000003", 'I', " 11144477735", QStringLiteral("BETO BRANCO")),
        afdTesteMarcacao("000000004", "2024-05-10T08:05:00-0300", " 11144477735"),
        // Behind a "0" where the first eleven digits also pass the check: the
        // last eleven all the same.
        afdTesteColaborador("000000005", 'I', "066910514750", QStringLiteral("CAIO DUPLO")),
        afdTesteMarcacao("000000006", "2024-05-10T08:10:00-0300", "066910514750"),
        // Aligned left with the line's trailing blank trimmed away.
        afdTesteMarcacao("000000007", "2024-05-10T08:15:00-0300", "39053344705", ""),
        // Twelve digits not behind a "0", eleven digits run into the next
        // field, too few digits, two blanks: no CPF, no punch.
        afdTesteMarcacao("000000008", "2024-05-10T08:20:00-0300", "390533447051", "2345"),
        afdTesteMarcacao("000000009", "2024-05-10T08:25:00-0300", "39053344705", "A1B2"),
        afdTesteMarcacao("000000010", "2024-05-10T08:30:00-0300", "1234567890", ""),
        afdTesteMarcacao("000000011", "2024-05-10T08:35:00-0300", "  1114447773", "5"),
    };
    const QList<QJsonObject> registros = EvoAfdParser::parse(afdTesteJuntar(linhas));
    // Eight punch lines go in and four come out. "39053344705" at the end of a line is accepted
    // (NSR 7), but the same digits followed by "A1B2" (NSR 9) put a letter in the twelfth position
    // and the line is refused.
    ASSERT_EQ(registros.size(), 4);
    const std::pair<const char *, const char *> esperados[] = {
        {"52998224725", "ANA ZERO"}, {"11144477735", "BETO BRANCO"}, {"66910514750", "CAIO DUPLO"}, {"39053344705", ""}};
    // The size assertion above also keeps this loop inside the four-entry array.
    for (qsizetype i = 0; i < registros.size(); ++i) {
        const auto &[cpf, nome] = esperados[i];
        EXPECT_EQ(afdTesteCampo(registros.at(i), "cpf_ponto"), QString::fromUtf8(cpf)) << i;
        EXPECT_EQ(afdTesteCampo(registros.at(i), "matricula_ponto"), QString::fromUtf8(cpf)) << i;
        EXPECT_EQ(afdTesteCampo(registros.at(i), "nome_funcionario"), QString::fromUtf8(nome)) << i;
        // A punch without a name must lack the key altogether; an empty value would pass the
        // comparison above but fail here.
        EXPECT_EQ(registros.at(i).contains(QStringLiteral("nome_funcionario")), *nome != '\0') << i;
    }
}

// A valid CPF: nine random digits and their two check digits.
QString afdTesteCpfAleatorio(std::mt19937 &gerador) {
    std::uniform_int_distribution<int> digito(0, 9);
    QString cpf;
    for (int i = 0; i < 9; ++i) {
        cpf.append(QChar(u'0' + digito(gerador)));
    }
    // The weights start at 10 in the first round and 11 in the second, and fall to 2. For
    // 529982247 the first sum is 295 and 2950 % 11 = 2; with that 2 appended the second sum is 347
    // and 3470 % 11 = 5, giving 52998224725.
    for (int rodada = 0; rodada < 2; ++rodada) {
        int soma = 0;
        const int peso = static_cast<int>(cpf.size()) + 1;
        for (qsizetype i = 0; i < cpf.size(); ++i) {
            soma += cpf.at(i).digitValue() * (peso - static_cast<int>(i));
        }
        // A remainder of 10 would not fit one digit; the last % 10 turns it into 0.
        cpf.append(QChar(u'0' + (soma * 10 % 11) % 10));
    }
    return cpf;
}

TEST(EvoAfdParser, GeneratedFileGivesEveryCpfOfEachAlignmentWithItsName) {
    const qv::test::PinnedTimeZone zone;
    constexpr int kPorAlinhamento = 10000;
    struct Alinhamento {
        const char *nome;
        // Lays an eleven-digit CPF out as the twelve-character field. The lambdas below capture
        // nothing, so they convert to this plain function pointer.
        QString (*campo)(const QString &cpf);
    };
    const Alinhamento alinhamentos[] = {
        {"left", [](const QString &cpf) { return cpf + QLatin1Char(' '); }},
        {"right behind a blank", [](const QString &cpf) { return QLatin1Char(' ') + cpf; }},
        {"right behind a zero", [](const QString &cpf) { return QLatin1Char('0') + cpf; }},
    };
    // The fixed seed makes a failure repeatable with the same standard library. Another library
    // may draw other digits, as uniform_int_distribution is not specified to give the same
    // sequence everywhere.
    std::mt19937 gerador(20240510);
    for (const Alinhamento &alinhamento : alinhamentos) {
        QHash<QString, QString> nomes;
        QStringList cpfs;
        QStringList linhas;
        int nsr = 0;
        while (cpfs.size() < kPorAlinhamento) {
            const QString cpf = afdTesteCpfAleatorio(gerador);
            // A repeated CPF would overwrite its entry in the name table and leave two punches
            // sharing one name, so it is drawn again. The loop counts accepted CPFs, not draws.
            if (nomes.contains(cpf)) {
                continue;
            }
            // A name of letters only: a blank and a digit would end it, as in the layout.
            QString letras;
            // Writes the index in base 26 with A as zero, so each CPF gets a different name: 0
            // gives "A", 25 gives "Z" and 26 gives "BA". The isEmpty test lets index 0 produce its
            // one letter.
            for (qsizetype n = cpfs.size(); letras.isEmpty() || n > 0; n /= 26) {
                letras.prepend(QChar(u'A' + static_cast<char16_t>(n % 26)));
            }
            const QString nome = QStringLiteral("COLABORADOR ") + letras + QStringLiteral(" DA SILVA");
            nomes.insert(cpf, nome);
            cpfs.append(cpf);
            // The field and NSR bytes are kept in named variables because the line helpers take
            // raw pointers, which must stay valid during the call.
            const QByteArray campo = alinhamento.campo(cpf).toLatin1();
            const QByteArray nsrTexto = QByteArray::number(++nsr).rightJustified(9, '0');
            linhas.append(afdTesteColaborador(nsrTexto.constData(), 'I', campo.constData(), nome));
            const QByteArray nsrMarcacao = QByteArray::number(++nsr).rightJustified(9, '0');
            // Each employee line has an odd NSR and its punch the next even one. Punches are added
            // in the order of cpfs, which the check below relies on when it compares by index.
            linhas.append(afdTesteMarcacao(nsrMarcacao.constData(), "2024-05-10T08:01:00-0300", campo.constData()));
        }
        const QList<QJsonObject> registros = EvoAfdParser::parse(afdTesteJuntar(linhas));
        ASSERT_EQ(registros.size(), kPorAlinhamento) << alinhamento.nome;
        int errados = 0;
        for (qsizetype i = 0; i < registros.size(); ++i) {
            const QString &cpf = cpfs.at(i);
            const bool certo = afdTesteCampo(registros.at(i), "cpf_ponto") == cpf &&
                               afdTesteCampo(registros.at(i), "matricula_ponto") == cpf &&
                               afdTesteCampo(registros.at(i), "nome_funcionario") == nomes.value(cpf);
            // Counts every mismatch but prints only the first three, so a general failure does not
            // flood the log with thousands of entries. The total is checked after the loop.
            if (!certo && ++errados <= 3) {
                ADD_FAILURE() << alinhamento.nome << ": " << cpf.toStdString() << " read as "
                              << afdTesteCampo(registros.at(i), "cpf_ponto").toStdString() << " / "
                              << afdTesteCampo(registros.at(i), "nome_funcionario").toStdString();
            }
        }
        EXPECT_EQ(errados, 0) << alinhamento.nome;
    }
}

TEST(EvoAfdParser, LongRunsOfBlanksReadInLinearTime) {
    const qv::test::PinnedTimeZone zone;
    // Two to the twentieth blanks. Backtracking over such a run from each starting position would
    // take on the order of 10^12 steps.
    const QString brancos(1024 * 1024, QLatin1Char(' '));
    const QStringList linhas = {
        // An employee line whose name field runs into a megabyte of blanks.
        QStringLiteral("0000000015") + QStringLiteral("2024-05-01T09:00:00-0300I52998224725 ") + brancos +
            QStringLiteral("X ") + brancos + QStringLiteral("1"),
        // A punch line padded the same way after its CPF.
        afdTesteMarcacao("000000002", "2024-05-10T08:01:00-0300", "52998224725 ") + brancos + QStringLiteral("9"),
        QStringLiteral("0000000035") + brancos + QStringLiteral("0"),
    };
    // Started once the long lines exist, so the limit covers only joining and parsing them.
    QElapsedTimer relogio;
    relogio.start();
    const QList<QJsonObject> registros = EvoAfdParser::parse(afdTesteJuntar(linhas));
    // A quadratic reading of these lines takes minutes; a linear one, milliseconds.
    EXPECT_LT(relogio.elapsed(), 5000);
    ASSERT_EQ(registros.size(), 1);
    EXPECT_EQ(afdTesteCampo(registros.at(0), "cpf_ponto"), QStringLiteral("52998224725"));
    // The padded employee line carries the same CPF as the punch, so the missing key shows that no
    // name was taken from it.
    EXPECT_FALSE(registros.at(0).contains(QStringLiteral("nome_funcionario")));
}

TEST(EvoAfdParser, ImpossibleOffsetsRefuseTheirLines) {
    const qv::test::PinnedTimeZone zone;
    const QStringList linhas = {
        afdTesteMarcacao("000000001", "2024-05-10T08:00:00-2400", "52998224725 "),
        afdTesteMarcacao("000000002", "2024-05-10T08:00:00+1500", "52998224725 "),
        afdTesteMarcacao("000000003", "2024-05-10T08:00:00-0360", "52998224725 "),
        afdTesteMarcacao("000000004", "2024-05-10T08:00:00-1400", "52998224725 "),
    };
    const QList<QJsonObject> registros = EvoAfdParser::parse(afdTesteJuntar(linhas));
    ASSERT_EQ(registros.size(), 1);
    EXPECT_EQ(registros.at(0).value(QStringLiteral("nsr")).toInteger(), 4);
    // Only -1400 is within range: 08:00 there is 22:00 UTC, which is 19:00 in the pinned zone. The
    // others fail on the hours (24 and 15) or on the minutes (60).
    EXPECT_EQ(afdTesteCampo(registros.at(0), "data_hora"), QStringLiteral("2024-05-10 19:00:00"));
}

// Punches share their time stamps (a whole shift punches in the same minute):
// each stamp is read by its whole text, the offset's sign and digits included,
// and a stamp that does not read refuses every line that carries it.
TEST(EvoAfdParser, SharedTimeStampsReadByTheirWholeText) {
    const qv::test::PinnedTimeZone zone;
    // A null second value means the line must be refused. 08:00+0300 is 05:00 UTC and so 02:00
    // local, 08:00-0030 is 08:30 UTC and so 05:30, while +0000 keeps its 08:00. Good and bad
    // stamps return after different ones, so a remembered result must belong to exactly that text.
    const std::pair<const char *, const char *> casos[] = {
        {"2024-05-10T08:00:00-0300", "2024-05-10 08:00:00"},
        {"2024-05-10T08:00:00+0300", "2024-05-10 02:00:00"},
        {"2024-05-10T08:00:00-0030", "2024-05-10 05:30:00"},
        {"2024-05-10T08:00:00-0300", "2024-05-10 08:00:00"},
        {"2024-05-10T08:00:00+0000", "2024-05-10 08:00:00"},
        {"2024-05-10T08:00:00-2400", nullptr},
        {"2024-05-10T08:00:01-0300", "2024-05-10 08:00:01"},
        {"2024-05-10T08:00:00-2400", nullptr},
        {"2024-02-30T08:00:00-0300", nullptr},
        {"2024-02-29T08:00:00-0300", "2024-02-29 08:00:00"},
        {"2024-02-30T08:00:00-0300", nullptr},
        {"2024-05-10T08:00:00+0300", "2024-05-10 02:00:00"},
    };
    QStringList linhas;
    QList<qint64> nsrEsperados;
    QStringList datasEsperadas;
    for (qsizetype i = 0; i < std::ssize(casos); ++i) {
        // The NSR is the row number plus one, so the surviving NSRs name the rows that were read:
        // 1, 2, 3, 4, 5, 7, 10 and 12.
        const QByteArray nsr = QByteArray::number(i + 1).rightJustified(9, '0');
        linhas.append(afdTesteMarcacao(nsr.constData(), casos[i].first, "52998224725 "));
        if (casos[i].second != nullptr) {
            nsrEsperados.append(i + 1);
            datasEsperadas.append(QString::fromUtf8(casos[i].second));
        }
    }
    const QList<QJsonObject> registros = EvoAfdParser::parse(afdTesteJuntar(linhas));
    QList<qint64> nsrs;
    QStringList datas;
    for (const QJsonObject &registro : registros) {
        nsrs.append(registro.value(QStringLiteral("nsr")).toInteger());
        datas.append(afdTesteCampo(registro, "data_hora"));
    }
    // Lists are compared instead of asserting a size first, so a failure shows which rows were
    // wrongly kept or dropped.
    EXPECT_EQ(nsrs, nsrEsperados);
    EXPECT_EQ(datas, datasEsperadas);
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
    // The refused punch lines have, in order, a month 13, a colon in the offset, and an NSR of
    // only eight digits. The rest are a bare NSR, a line of blanks, and one with extra text
    // between the type and the stamp. None of them stops the reading of the last line.
    ASSERT_EQ(registros.size(), 1);
    EXPECT_EQ(registros.at(0).value(QStringLiteral("nsr")).toInteger(), 10);
    EXPECT_EQ(afdTesteCampo(registros.at(0), "data_hora"), QStringLiteral("2024-05-11 07:59:59"));
    // The leading tab and the trailing blanks around the line are not part of the stored payload.
    EXPECT_EQ(afdTesteCampo(registros.at(0), "raw_payload"),
              afdTesteMarcacao("000000010", "2024-05-11T07:59:59-0300", "11144477735 "));
    // This punch shares its CPF with both the exclusion line and the line whose name has no digit
    // field after it, so the missing key proves that neither supplied a name.
    EXPECT_FALSE(registros.at(0).contains(QStringLiteral("nome_funcionario")));

    // Empty text and text made only of blanks and line breaks give an empty list, not an error.
    for (const char *vazio : {"", " \r\n\n\t\n"}) {
        EXPECT_TRUE(EvoAfdParser::parse(QString::fromUtf8(vazio)).isEmpty());
    }
}

TEST(EvoAfdParser, BytesAreUtf8WhenValidElseIsoLatin1) {
    EXPECT_EQ(EvoAfdParser::decodificar(QByteArray("Jo\xc3\xa3o")), QStringLiteral("João"));
    // The byte E3 opens a three-byte UTF-8 sequence, but the "o" after it cannot continue one, so
    // the whole input is read as Latin-1.
    EXPECT_EQ(EvoAfdParser::decodificar(QByteArray("Jo\xe3o Concei\xe7\xe3o")), QStringLiteral("João Conceição"));
    // A leading byte order mark is dropped. The literal is split because "a", "b" and "c" are hex
    // digits and would otherwise be taken into the \xbf escape.
    EXPECT_EQ(EvoAfdParser::decodificar(QByteArray("\xef\xbb\xbf" "abc")), QStringLiteral("abc"));
    EXPECT_EQ(EvoAfdParser::decodificar(QByteArray()), QString());
}

TEST(EvoAfdParser, BackgroundParseGivesTheSameRecords) {
    const qv::test::PinnedTimeZone zone;
    const QByteArray arquivo =
        afdTesteJuntar({afdTesteMarcacao("000000001", "2024-05-10T08:01:00-0300", "52998224725 ")}).toLatin1();
    QFuture<QList<PontoMarcacao>> futuro = EvoAfdParser::lerEmSegundoPlano(arquivo);
    // result() blocks until the background work has finished, so the comparison needs no event
    // loop.
    const QList<PontoMarcacao> marcacoes = futuro.result();
    EXPECT_EQ(marcacoes, EvoAfdParser::lerMarcacoesBytes(arquivo));
    ASSERT_EQ(marcacoes.size(), 1);
    // Ties the two forms of output together: a punch turned into JSON equals the record that
    // parseBytes gives for the same bytes.
    EXPECT_EQ(marcacoes.first().paraJson(), EvoAfdParser::parseBytes(arquivo).first());
}

TEST(EvoAfdParser, PunchesKeepTheirLinesAndNamesOnceTheTextIsGone) {
    const qv::test::PinnedTimeZone zone;
    const QString primeira = afdTesteMarcacao("000000001", "2024-05-10T08:01:00-0300", "52998224725 ");
    const QString segunda = afdTesteMarcacao("000000003", "2024-05-09T17:00:00-0300", " 11144477735");
    QList<PontoMarcacao> marcacoes;
    {
        QString texto = afdTesteJuntar(
            {primeira, afdTesteColaborador("000000002", 'I', "52998224725 ", QStringLiteral("ANA LIMA")), segunda});
        marcacoes = EvoAfdParser::lerMarcacoes(texto);
        // Overwrites the text before it goes out of scope, so a punch that merely pointed into
        // this buffer would show "x" instead of passing by luck on freed memory. If the punches
        // hold a shared QString, fill detaches first and their text stays as it was.
        texto.fill(u'x');
    }
    ASSERT_EQ(marcacoes.size(), 2);
    EXPECT_EQ(marcacoes.at(0).rawPayload(), primeira);
    // The payload keeps the blank in front of the CPF as it stood in the line, while the CPF read
    // below comes without it.
    EXPECT_EQ(marcacoes.at(1).rawPayload(), segunda);
    EXPECT_EQ(marcacoes.at(0).texto(PontoMarcacao::Nome), QStringLiteral("ANA LIMA"))
        << "an employee line after the punch still names it";
    // The only employee line in the text is for the other CPF, so this punch must report no name
    // at all.
    EXPECT_FALSE(marcacoes.at(1).tem(PontoMarcacao::Nome));
    EXPECT_EQ(marcacoes.at(1).texto(PontoMarcacao::Cpf), QStringLiteral("11144477735"));
    EXPECT_EQ(marcacoes.at(1).nsr(), 3);

    // Filtered, sent, and read back from the record: the same punch.
    const PontoMarcacoesDesde desde = pontoMarcacoesDesde(marcacoes, QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    // The cut is local midnight on 10 May: the punch of 9 May at 17:00 is counted as ignored and
    // the one of 10 May at 08:01 passes.
    EXPECT_EQ(desde.ignoradas, 1);
    ASSERT_EQ(desde.passaram.size(), 1);
    const QJsonObject registro = pontoMarcacoesParaEnvio(desde.passaram, std::nullopt).first();
    EXPECT_EQ(afdTesteCampo(registro, "raw_payload"), primeira);
    EXPECT_EQ(afdTesteCampo(registro, "data_hora"), QStringLiteral("2024-05-10 08:01:00"));
    EXPECT_EQ(PontoMarcacao::deRegistro(registro), desde.passaram.first());
    // Guards the equality check above: an operator that held any two punches equal would pass
    // there and fail here.
    EXPECT_NE(PontoMarcacao::deRegistro(registro), marcacoes.at(1));
}

}  // namespace
