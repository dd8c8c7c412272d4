// The load tab's rules: reading the service's draft records, the line
// counter after a restore, and the bodies the draft's writes send.
#include "presentation/features/sales/balanceiro/state/entrada_saida_carga_state.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// The counter looks at the key alone, so the other fields keep their defaults.
ItemCargaRascunho linhaComChave(const QString &key) {
    ItemCargaRascunho item;
    item.key = key;
    return item;
}

}  // namespace

TEST(EntradaSaidaCargaState, FieldsReadAsTheServiceMaySendThem) {
    struct Inteiro {
        QJsonValue value;
        std::optional<qint64> expected;
    };
    // The text has to be a number in full, so `12a` is refused, and 4.5 is refused instead of
    // being cut to 4. Null and undefined both give no value.
    const Inteiro inteiros[] = {
        {12, 12}, {u"12"_s, 12}, {u"12a"_s, std::nullopt}, {4.5, std::nullopt}, {u"x"_s, std::nullopt},
        {QJsonValue(), std::nullopt}, {QJsonValue::Undefined, std::nullopt},
    };
    for (const Inteiro &c : inteiros) {
        EXPECT_EQ(cargaInteiro(c.value), c.expected) << c.value.toVariant().toString().toStdString();
    }

    struct Decimal {
        QJsonValue value;
        std::optional<double> expected;
    };
    // Unreadable text gives no value here and not 0, so a missing weight stays different from a
    // weight of 0.
    const Decimal decimais[] = {
        {2.5, 2.5}, {u"2,5"_s, 2.5}, {u"1500"_s, 1500.0}, {u"abc"_s, std::nullopt}, {QJsonValue(), std::nullopt},
    };
    for (const Decimal &c : decimais) {
        EXPECT_EQ(cargaDecimal(c.value), c.expected) << c.value.toVariant().toString().toStdString();
    }

    for (const QJsonValue &yes : {QJsonValue(true), QJsonValue(1), QJsonValue(u" Sim "_s), QJsonValue(u"T"_s),
                                  QJsonValue(u"true"_s), QJsonValue(u"1"_s)}) {
        EXPECT_TRUE(cargaVerdadeiro(yes)) << yes.toVariant().toString().toStdString();
    }
    // Among the numbers 1 means yes but 2 does not; being other than zero is not enough.
    for (const QJsonValue &no : {QJsonValue(false), QJsonValue(0), QJsonValue(2), QJsonValue(u"0"_s),
                                 QJsonValue(u"nao"_s), QJsonValue(), QJsonValue(QJsonValue::Undefined)}) {
        EXPECT_FALSE(cargaVerdadeiro(no)) << no.toVariant().toString().toStdString();
    }
}

TEST(EntradaSaidaCargaState, ARecordBecomesADraftLine) {
    // Ids may be text or numbers, and `1250,5` becomes 1250.5. The second argument is the line's
    // place and serves only when the record has no key; here `l3` wins over place 1.
    const ItemCargaRascunho pesada = itemCargaDeRegistro(
        QJsonObject{{"id", "41"}, {"linha_key", "l3"}, {"material_nome", "Cobre"}, {"material_id", 9},
                    {"pesado", true}, {"peso_kg", "1250,5"}, {"embalagem_item_id", "5"},
                    {"embalagem_nome", "  Big bag "}, {"embalagem_qtd", "2"}},
        1);
    EXPECT_EQ(pesada.key, u"l3"_s);
    EXPECT_EQ(pesada.id, 41);
    EXPECT_EQ(pesada.materialId, 9);
    EXPECT_TRUE(pesada.pesado);
    EXPECT_EQ(pesada.pesoKg, 1250.5);
    EXPECT_EQ(pesada.embalagemNome, u"Big bag"_s);
    EXPECT_TRUE(pesada.temEmbalagem());

    // Only the boolean true weighs; a weight of an unweighed line is not taken;
    // a line without key gets its place.
    const ItemCargaRascunho semPeso = itemCargaDeRegistro(
        QJsonObject{{"id", 42}, {"pesado", "true"}, {"peso_kg", 300}, {"embalagem_nome", "  "}}, 4);
    EXPECT_EQ(semPeso.key, u"l4"_s);
    // This is stricter than `cargaVerdadeiro`, which accepts the text `true`. The 300 in the
    // record is dropped as a consequence.
    EXPECT_FALSE(semPeso.pesado);
    EXPECT_EQ(semPeso.pesoKg, std::nullopt);
    // A blank packaging name becomes no value, while a missing material name becomes an empty
    // text.
    EXPECT_EQ(semPeso.embalagemNome, std::nullopt);
    EXPECT_EQ(semPeso.materialNome, QString());
}

TEST(EntradaSaidaCargaState, TheCounterAfterARestoreNeverGivesAKeyTheDraftHolds) {
    struct Case {
        QStringList keys;
        int atual;
        int expected;
    };
    // The result is the largest of three values: the highest number in a key made of `l` and
    // digits, the count of lines, and the current counter. With `x9`, `l` and `l2b` no key has
    // that form, so the count 3 decides; with `l2` and a counter of 5, the 5 stays.
    const Case cases[] = {
        {{u"l1"_s, u"l3"_s}, 0, 3},          // a gap: the next key is l4, not l3
        {{u"l1"_s, u"l2"_s}, 0, 2},
        {{u"l7"_s}, 0, 7},
        {{u"x9"_s, u"l"_s, u"l2b"_s}, 0, 3}, // keys of another form count as lines only
        {{}, 0, 0},
        {{u"l2"_s}, 5, 5},                   // the counter never goes back
    };
    for (const Case &c : cases) {
        QList<ItemCargaRascunho> itens;
        for (const QString &key : c.keys) {
            itens.append(linhaComChave(key));
        }
        EXPECT_EQ(contadorAposRestauro(itens, c.atual), c.expected) << c.keys.join(u',').toStdString();
    }
    EXPECT_EQ(numeroChaveLinha(u"l12"_s), 12);
    EXPECT_EQ(numeroChaveLinha(u"L12"_s), std::nullopt);
    EXPECT_EQ(numeroChaveLinha(u"l-1"_s), std::nullopt);
}

TEST(EntradaSaidaCargaState, ClientAndOperationCodeAsTheRequestsSendThem) {
    // The same state passes through no name, a blank name and a real one. The flag then overrides
    // the name, although ` Metal Sul ` is still stored.
    EntradaSaidaCargaState state;
    EXPECT_FALSE(cargaTemCliente(state));
    EXPECT_EQ(cargaClienteNomePayload(state), std::nullopt);
    state.clienteNome = u"   "_s;
    EXPECT_FALSE(cargaTemCliente(state));
    state.clienteNome = u" Metal Sul "_s;
    EXPECT_EQ(cargaClienteNomePayload(state), u"Metal Sul"_s);
    state.clienteNaoIdentificado = true;
    EXPECT_EQ(cargaClienteNomePayload(state), u"Usuário não identificado"_s);

    EXPECT_EQ(cargaCodigoOperacao(state), std::nullopt);
    // 0 counts as no number, so a code `GC-0` is not built.
    state.numeroOperacao = 0;
    EXPECT_EQ(cargaCodigoOperacao(state), std::nullopt);
    state.numeroOperacao = 17;
    EXPECT_EQ(cargaCodigoOperacao(state), u"GC-17"_s);
}

TEST(EntradaSaidaCargaState, TheHeaderAlwaysCarriesTheClientSoAClearedOneIsClearedOnTheService) {
    EntradaSaidaCargaState state;
    state.sentido = kCargaSentidoEntrada;
    state.motoristaNome = u"  "_s;
    const QJsonObject criacao = cargaCorpoCriacaoRascunho(state, u"balanca"_s);
    const QJsonObject cabecalho = cargaCorpoCabecalhoRascunho(state, u"balanca"_s);
    // In both bodies plate and truck are sent as null when unknown, while an unknown driver is
    // left out altogether. The separate `contains` check states that the plate's key is there.
    for (const QJsonObject &body : {criacao, cabecalho}) {
        EXPECT_EQ(body.value("sentido"_L1), u"ENTRADA"_s);
        EXPECT_TRUE(body.value("placa"_L1).isNull());
        EXPECT_TRUE(body.contains("placa"_L1));
        EXPECT_TRUE(body.value("caminhao_id"_L1).isNull());
        EXPECT_EQ(body.value("usuario_login"_L1), u"balanca"_s);
        EXPECT_FALSE(body.contains("motorista_id"_L1));
        EXPECT_FALSE(body.contains("motorista_nome"_L1));
    }
    // Creating a draft leaves an unknown client out. The header has to send an explicit null,
    // because a missing key would not tell the service to clear a client it already holds.
    EXPECT_FALSE(criacao.contains("cliente_nome"_L1));
    ASSERT_TRUE(cabecalho.contains("cliente_nome"_L1));
    EXPECT_TRUE(cabecalho.value("cliente_nome"_L1).isNull());

    state.placa = u"ABC1D23"_s;
    state.caminhaoId = 3;
    state.motoristaId = 8;
    state.motoristaNome = u" Zé "_s;
    state.clienteNome = u"Ana"_s;
    const QJsonObject cheio = cargaCorpoCabecalhoRascunho(state, u"balanca"_s);
    EXPECT_EQ(cheio.value("placa"_L1), u"ABC1D23"_s);
    EXPECT_EQ(cheio.value("caminhao_id"_L1).toInteger(), 3);
    EXPECT_EQ(cheio.value("motorista_id"_L1).toInteger(), 8);
    EXPECT_EQ(cheio.value("motorista_nome"_L1), u"Zé"_s);
    EXPECT_EQ(cheio.value("cliente_nome"_L1), u"Ana"_s);
}

TEST(EntradaSaidaCargaState, TheDevicePayloadAddsOnlyWhatIsKnown) {
    EntradaSaidaCargaState state;
    const QJsonObject body{{"sentido", "SAIDA"}};
    EXPECT_EQ(cargaPayloadDispositivo(state, body), body);
    state.dispositivoId = u" MACHINE-1 "_s;
    state.dispositivoNome = u"  "_s;
    // The whole object is compared, so an extra `dispositivo_nome` made from the blank name would
    // fail. The id is sent trimmed.
    EXPECT_EQ(cargaPayloadDispositivo(state, body),
              (QJsonObject{{"sentido", "SAIDA"}, {"dispositivo_id", "MACHINE-1"}}));
    state.dispositivoNome = u"balanca-pc"_s;
    EXPECT_EQ(cargaPayloadDispositivo(state, body).value("dispositivo_nome"_L1), u"balanca-pc"_s);
}

TEST(EntradaSaidaCargaState, TheNoticeNamesTheOtherComputer) {
    // The name is trimmed, and an empty one is replaced by `outro computador` inside the brackets,
    // so the sentence stays complete.
    EXPECT_EQ(cargaAvisoOutroComputador(u" PC-2 "_s),
              u"Há operação em andamento em outro computador (PC-2). Ela só pode ser finalizada lá."_s);
    EXPECT_EQ(cargaAvisoOutroComputador(QString()),
              u"Há operação em andamento em outro computador (outro computador). Ela só pode ser finalizada lá."_s);
}

TEST(EntradaSaidaCargaState, ClearingKeepsTheCounterAndTheDirectionOnlyAfterARegistration) {
    // Operation, lines, client, notice, typed text and device are all filled, so the checks can
    // show what a clearing removes and what it keeps.
    EntradaSaidaCargaState state;
    state.sentido = kCargaSentidoEntrada;
    state.grupoId = u"g1"_s;
    state.numeroOperacao = 4;
    state.contadorLinhas = 6;
    state.itens = {linhaComChave(u"l6"_s)};
    state.placa = u"ABC1D23"_s;
    state.clienteNaoIdentificado = true;
    state.aviso = u"x"_s;
    state.materialTexto = u"Cob"_s;
    state.dispositivoId = u"MACHINE-1"_s;
    const QDateTime agora(QDate(2026, 3, 1), QTime(8, 30));

    EntradaSaidaCargaState registrado = state;
    // The state is changed in place, hence a copy for each outcome. The counter stays at 6
    // although the lines are gone, so the next line does not reuse the key `l6`. The device id is
    // not part of the operation and stays as well.
    cargaLimparOperacao(registrado, true, agora);
    EXPECT_EQ(registrado.sentido, kCargaSentidoEntrada);
    EXPECT_EQ(registrado.contadorLinhas, 6);
    EXPECT_EQ(registrado.grupoId, std::nullopt);
    EXPECT_EQ(registrado.numeroOperacao, std::nullopt);
    EXPECT_TRUE(registrado.itens.isEmpty());
    EXPECT_FALSE(cargaTemConteudo(registrado));
    EXPECT_EQ(registrado.aviso, std::nullopt);
    EXPECT_TRUE(registrado.materialTexto.isEmpty());
    // The load's time becomes the moment passed in, which lets the test use a fixed one.
    EXPECT_EQ(registrado.dataHora, agora);
    EXPECT_EQ(registrado.dispositivoId, u"MACHINE-1"_s);

    EntradaSaidaCargaState descartado = state;
    cargaLimparOperacao(descartado, false, agora);
    // Without a registration the direction falls back to departure, while the counter is kept in
    // this case too.
    EXPECT_EQ(descartado.sentido, kCargaSentidoSaida);
    EXPECT_EQ(descartado.contadorLinhas, 6);
}
