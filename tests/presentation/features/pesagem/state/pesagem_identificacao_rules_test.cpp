/*
 * Pins the rules that turn a weighing ticket, a recorder setup and what was picked on screen into
 * the camera to mark, the channel to show, a client id, a truck plate and the record of a manual
 * picture. Tickets are built through PesagemTicketOperacional::fromJson, as a service answer would
 * be, so the rules see parsed data and not hand-filled fields. The table tests run one rule over
 * many inputs, with SCOPED_TRACE naming the failing row. The rules are free functions and the
 * tests share no state, so they can run in any order.
 */
#include "presentation/features/pesagem/state/pesagem_identificacao_rules.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

TEST(PesagemIdentificacaoRulesTest, TheMarkedCameraIsTheOneOfTheTicketsStep) {
    // With no ticket at all the entry camera is marked, the same answer as for a ticket that has
    // just arrived.
    EXPECT_EQ(pesagemCameraDestacada(nullptr), PesagemCameraOperacional::entradaFrontal);
    struct Caso {
        std::optional<QString> status;
        PesagemCameraOperacional camera;
    };
    // The status is compared exactly: the lower-case "descarregando" ends at ocrPlaca like the
    // unknown "OUTRO", while the upper-case one gives saidaTraseira. A missing status counts as
    // the start of the operation and not as an unknown one.
    const QList<Caso> casos = {
        {std::nullopt, PesagemCameraOperacional::entradaFrontal},
        {u"AGUARDANDO_ENTRADA"_s, PesagemCameraOperacional::entradaFrontal},
        {u"PRIMEIRA_PESAGEM"_s, PesagemCameraOperacional::entradaFrontal},
        {u"DESCARREGANDO"_s, PesagemCameraOperacional::saidaTraseira},
        {u"AGUARDANDO_RETORNO"_s, PesagemCameraOperacional::saidaTraseira},
        {u"CONFIRMAR_DESCARGA"_s, PesagemCameraOperacional::lateralPatio},
        {u"FINALIZADO"_s, PesagemCameraOperacional::ocrPlaca},
        {u"descarregando"_s, PesagemCameraOperacional::ocrPlaca},
        {u"OUTRO"_s, PesagemCameraOperacional::ocrPlaca},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.status.value_or(u"<none>"_s).toStdString());
        QJsonObject ticket{{"id", 5}};
        // For the nullopt row the key is left out of the JSON altogether, which is not the same
        // input as an empty or null status.
        if (caso.status) {
            ticket.insert("status", *caso.status);
        }
        const std::optional<PesagemTicketOperacional> lido =
            PesagemTicketOperacional::fromJson(QJsonObject{{"ticket", ticket}});
        // An ASSERT, because the next line dereferences the ticket.
        ASSERT_TRUE(lido);
        EXPECT_EQ(pesagemCameraDestacada(&*lido), caso.camera);
    }
}

TEST(PesagemIdentificacaoRulesTest, EachCameraShowsItsChannelOfTheDvr) {
    DvrConfig dvr;
    dvr.id = u"dvr-9"_s;
    // Two values that differ from each other and from the 3 and 4 expected below, so a mixed-up
    // channel cannot pass by chance.
    dvr.canalTara = 5;
    dvr.canalBruto = 6;
    EXPECT_EQ(pesagemCameraCanal(dvr, PesagemCameraOperacional::entradaFrontal), 5);
    EXPECT_EQ(pesagemCameraCanal(dvr, PesagemCameraOperacional::saidaTraseira), 6);
    // The side and plate cameras take neither canalTara nor canalBruto: they stay on 3 and 4 while
    // those two are set to 5 and 6.
    EXPECT_EQ(pesagemCameraCanal(dvr, PesagemCameraOperacional::lateralPatio), 3);
    EXPECT_EQ(pesagemCameraCanal(dvr, PesagemCameraOperacional::ocrPlaca), 4);

    // Any part of the key changing means another view.
    EXPECT_EQ(pesagemCameraChaveView(dvr, PesagemCameraOperacional::entradaFrontal, 0), u"dvr-9-5-entrada_frontal-0"_s);
    // The key joins recorder id, channel, camera name and the number passed in: "dvr-9", 4,
    // "ocr_placa" and 2 give "dvr-9-4-ocr_placa-2".
    EXPECT_EQ(pesagemCameraChaveView(dvr, PesagemCameraOperacional::ocrPlaca, 2), u"dvr-9-4-ocr_placa-2"_s);
    DvrConfig outroCanal = dvr;
    outroCanal.canalTara = 7;
    EXPECT_NE(pesagemCameraChaveView(outroCanal, PesagemCameraOperacional::entradaFrontal, 0),
              pesagemCameraChaveView(dvr, PesagemCameraOperacional::entradaFrontal, 0));
}

TEST(PesagemIdentificacaoRulesTest, APickedClientsIdIsReadAsAWholeNumber) {
    struct Caso {
        std::optional<QString> id;
        std::optional<qint64> esperado;
    };
    // Spaces around the number are dropped, but the rest must be digits to the end: "12a" gives no
    // id instead of 12. Empty text and a missing id give none too, never 0.
    const QList<Caso> casos = {
        {u"12"_s, 12}, {u" 40 "_s, 40}, {u"abc"_s, std::nullopt}, {u"12a"_s, std::nullopt},
        {u""_s, std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.id.value_or(u"<none>"_s).toStdString());
        ContactSummary cliente;
        cliente.nome = u"Cliente"_s;
        cliente.id = caso.id;
        EXPECT_EQ(pesagemClienteId(cliente), caso.esperado);
    }
}

TEST(PesagemIdentificacaoRulesTest, ADriversDefaultPlateFillsOnlyABlankTruckPlate) {
    struct Caso {
        QString placaAtual;
        std::optional<QString> padrao;
        std::optional<QString> esperado;
    };
    // A current plate made of spaces counts as blank. The driver's default is then trimmed and put
    // in upper case, so " abc-1d23 " gives "ABC-1D23" with its hyphen kept. nullopt means the
    // field is to be left as it is.
    const QList<Caso> casos = {
        {u""_s, u" abc-1d23 "_s, u"ABC-1D23"_s},
        {u"   "_s, u"xyz9k88"_s, u"XYZ9K88"_s},
        // A plate typed or chosen before stays.
        {u"QQQ1234"_s, u"ABC1D23"_s, std::nullopt},
        {u""_s, u"   "_s, std::nullopt},
        {u""_s, std::nullopt, std::nullopt},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.placaAtual.toStdString());
        MotoristaItem motorista;
        motorista.id = 3;
        motorista.nome = u"Ana"_s;
        motorista.placaVeiculoPadrao = caso.padrao;
        EXPECT_EQ(pesagemPlacaCavaloDoMotorista(caso.placaAtual, motorista), caso.esperado);
    }
}

TEST(PesagemIdentificacaoRulesTest, ACameraPictureNamesTheStepTheLatestWeighingAndTheCamera) {
    // This answer has no "pesagens" key at all, so the picture has no weighing to point to and
    // pesagemId must stay unset.
    const QJsonObject semPesagem{{"ticket", QJsonObject{{"id", 31}, {"status", "PRIMEIRA_PESAGEM"}}}};
    const std::optional<PesagemTicketOperacional> novo = PesagemTicketOperacional::fromJson(semPesagem);
    ASSERT_TRUE(novo);
    SalesLocalDataSource::PesagemMidia midia = pesagemMidiaManual(*novo, 8, PesagemCameraOperacional::lateralPatio);
    EXPECT_EQ(midia.ticketId, 31);
    EXPECT_EQ(midia.operadorId, 8);
    EXPECT_EQ(midia.etapaOperacao, u"PRIMEIRA_PESAGEM"_s);
    EXPECT_EQ(midia.tipoCamera, u"lateral_patio"_s);
    EXPECT_FALSE(midia.pesagemId);

    QJsonObject comPesagens = semPesagem;
    // The last entry of the array counts as the latest weighing, and its id may come as text: "9"
    // is read as 9.
    comPesagens.insert("pesagens", QJsonArray{QJsonObject{{"id", 4}}, QJsonObject{{"id", "9"}}});
    midia = pesagemMidiaManual(*PesagemTicketOperacional::fromJson(comPesagens), 8,
                               PesagemCameraOperacional::ocrPlaca);
    EXPECT_EQ(midia.pesagemId, 9);

    // A latest weighing without an id sends none.
    comPesagens.insert("pesagens", QJsonArray{QJsonObject{{"id", 4}}, QJsonObject{{"peso_atual", 100}}});
    // The earlier id 4 is not taken as a substitute, which would tie the picture to the wrong
    // weighing.
    midia = pesagemMidiaManual(*PesagemTicketOperacional::fromJson(comPesagens), 8,
                               PesagemCameraOperacional::ocrPlaca);
    EXPECT_FALSE(midia.pesagemId);
}

}  // namespace
