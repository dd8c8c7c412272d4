// The records of a digital term: what their JSON writers put and leave out.
#include "domain/entities/termo_digital.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

// Name and quantity are judged separately: the name is written when something is left after
// trimming, the quantity when it is set and not zero. A blank name with 2.0 thus still writes the
// quantity. Each value goes out under both the snake_case and the camelCase key, and the two must
// appear or vanish together.
TEST(TermoDigitalItemTest, PackagingKeysAppearOnlyWhenTheyMeanSomething) {
    struct Case {
        QString nome;
        std::optional<double> qtd;
        bool nameKeys;
        bool qtdKeys;
    };
    for (const Case &c : {Case{u"  "_s, 0.0, false, false}, Case{u""_s, 2.0, false, true},
                          Case{u" Bag "_s, std::nullopt, true, false}, Case{u"Bag"_s, 3.0, true, true}}) {
        TermoDigitalItem item;
        item.embalagemNome = c.nome;
        item.embalagemQtd = c.qtd;
        const QJsonObject json = item.toJson();
        EXPECT_EQ(json.contains(u"embalagem_nome"_s), c.nameKeys);
        EXPECT_EQ(json.contains(u"embalagemNome"_s), c.nameKeys);
        EXPECT_EQ(json.contains(u"embalagem_qtd"_s), c.qtdKeys);
        EXPECT_EQ(json.contains(u"embalagemQtd"_s), c.qtdKeys);
        if (c.nameKeys) {
            // The name is written trimmed, so " Bag " goes out as "Bag".
            EXPECT_EQ(json.value(u"embalagem_nome"_s).toString(), c.nome.trimmed());
        }
    }
}

TEST(TermoDigitalItemTest, WithoutImagesItStillSaysWhetherTheLineHasPhotos) {
    TermoDigitalItem item;
    item.nome = u"Cobre"_s;
    item.imagens = {{u"foto"_s, u"data:image/jpeg;base64,AAAA"_s}};
    // Passing false leaves out the picture data but keeps the temImagens flag, so a reader of the
    // short form still learns that pictures exist.
    const QJsonObject without = item.toJson(false);
    EXPECT_TRUE(without.value(u"temImagens"_s).toBool());
    EXPECT_FALSE(without.contains(u"imagens"_s));
    const QJsonArray images = item.toJson().value(u"imagens"_s).toArray();
    ASSERT_EQ(images.size(), 1);
    // The picture's address is written under two spellings, and both must carry the same value.
    EXPECT_EQ(images.first().toObject().value(u"data_url"_s), images.first().toObject().value(u"dataUrl"_s));
}

TEST(TermoDigitalPayloadTest, DatesExtrasAndFlowType) {
    TermoDigitalPayload payload;
    EXPECT_FALSE(payload.toJson().contains(u"imagensExtras"_s));
    // A missing key would give an undefined value, for which isNull() is false. The check
    // therefore demands that the key is written with an explicit null, whereas imagensExtras is
    // left out altogether when there is nothing to send.
    EXPECT_TRUE(payload.toJson().value(u"dataHoraPedido"_s).isNull());
    EXPECT_TRUE(payload.toJson().value(u"totalPedido"_s).isNull());
    // The extras are a sequence of key and value pairs, not an object, so their order can be
    // checked: the flow type comes first and the load's packaging, when given, closes the list.
    const auto extras = payload.toVelmoraApiExtras();
    QStringList keys;
    for (const auto &[key, value] : extras) {
        keys.append(key);
        if (key == u"data_hora_carga"_s || key == u"dataHoraCarga"_s) {
            EXPECT_TRUE(value.isNull());
        }
    }
    EXPECT_EQ(keys.first(), u"tipo_fluxo"_s);
    EXPECT_FALSE(keys.contains(u"embalagem_carga_nome"_s));

    payload.embalagemCargaNome = u" Palete "_s;
    payload.embalagemCargaQtd = 4;
    payload.dataHoraPedido = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
    const auto withLoad = payload.toVelmoraApiExtras();
    // With the packaging set, the last two pairs are its trimmed name and then its quantity.
    EXPECT_EQ(withLoad.at(withLoad.size() - 2).second.toString(), u"Palete"_s);
    EXPECT_EQ(withLoad.last().second.toDouble(), 4);
    // The local time is written with milliseconds and without a zone mark.
    EXPECT_EQ(payload.toJson().value(u"dataHoraPedido"_s).toString(), u"2024-05-01T10:00:00.000"_s);

    // The flow type is compared after trimming and without regard to case.
    payload.tipoFluxo = u" Carga_Saida "_s;
    EXPECT_TRUE(payload.isCargaSaida());
    payload.tipoFluxo = u"compra"_s;
    EXPECT_FALSE(payload.isCargaSaida());
}

// Two remote words, "lendo" and "em_assinatura", share one phase. An empty or unknown word falls
// back to waiting for the customer, so a new word from the service never yields an invalid phase.
TEST(TermoDigitalFaseTest, TheServicesPhaseWordsMapToSixPhases) {
    struct Case {
        const char *remote;
        TermoDigitalFase fase;
    };
    for (const Case &c : {Case{"aguardando", TermoDigitalFase::aguardandoCliente},
                          Case{"lendo", TermoDigitalFase::lendo}, Case{"em_assinatura", TermoDigitalFase::lendo},
                          Case{"assinado", TermoDigitalFase::assinado},
                          Case{"selfie_capturada", TermoDigitalFase::selfieCapturada},
                          Case{"aceito", TermoDigitalFase::aceito}, Case{"cancelado", TermoDigitalFase::cancelado},
                          Case{"", TermoDigitalFase::aguardandoCliente},
                          Case{"outra", TermoDigitalFase::aguardandoCliente}}) {
        EXPECT_EQ(termoDigitalFaseFromRemote(QString::fromUtf8(c.remote)), c.fase) << c.remote;
    }
    // The text form carries the type name before the value name, so it differs from the words the
    // service sends.
    EXPECT_EQ(termoDigitalFaseText(TermoDigitalFase::selfieCapturada), u"TermoDigitalFase.selfieCapturada"_s);
}
