/*
 * Checks the rules of a five-step wizard for a collection: going back, choosing a truck, the
 * checklist, item lines with weights, and the records kept in the queue. Typed text goes through
 * the weight reader and the catalogue to become an item line, and the lines go into the final
 * record. Records are built as ordered fields, so the tests check the order of the keys first and
 * then the values through coletasObjeto().
 */
#include "presentation/features/coletas/state/coletas_wizard_rules.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

// JSON that does not parse gives an empty object and no error, so a typing slip in a literal shows
// up only in the checks that use it.
QJsonObject obj(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Lists the keys in the order they were added. A QJsonObject could not show this, since it keeps
// its keys sorted.
QStringList keys(const OrderedJsonFields &fields) {
    QStringList out;
    for (const auto &f : fields) {
        out.append(f.first);
    }
    return out;
}

TEST(ColetasWizardRulesTest, BackRuleByStep) {
    // Steps count from zero. Going back closes at step 0 and stays put at step 3, so from step 4 a
    // person can return to 3 but no further.
    EXPECT_EQ(coletasVoltarEm(0), ColetasVoltar::fechar);
    EXPECT_EQ(coletasVoltarEm(3), ColetasVoltar::ficar);
    EXPECT_EQ(coletasPassoAoVoltar(1), 0);
    EXPECT_EQ(coletasPassoAoVoltar(2), 1);
    EXPECT_EQ(coletasPassoAoVoltar(3), 3);
    EXPECT_EQ(coletasPassoAoVoltar(4), 3);
    // The title counts from one, so step 2 is "3/5".
    EXPECT_EQ(coletasTituloPasso(2), u"3/5 Cliente da coleta"_s);
}

TEST(ColetasWizardRulesTest, TruckLabelsAndSearch) {
    // Each truck lacks something different: the second has only an id, the third has an id that is
    // no number, and the fourth has no id and a null plate.
    const QList<QJsonObject> veiculos{
        obj(R"({"id": 1, "rotulo": "Truck Azul", "placa": "ABC1D23"})"),
        obj(R"({"id": "7"})"),
        obj(R"({"id": "x9", "modelo": "VW 24.280"})"),
        obj(R"({"placa": null, "modelo": "Cargo"})"),
    };
    EXPECT_EQ(coletasVeiculoTitulo(veiculos[0]), u"Truck Azul"_s);
    // With no label, plate or model the id is the title, yet coletasVeiculoRotulo() still reports
    // no label.
    EXPECT_EQ(coletasVeiculoTitulo(veiculos[1]), u"7"_s);
    EXPECT_FALSE(coletasVeiculoRotulo(veiculos[1]));
    EXPECT_EQ(coletasVeiculoId(veiculos[1]), 7);
    EXPECT_FALSE(coletasVeiculoId(veiculos[2]));
    // A null plate is not present: the model is the label.
    EXPECT_EQ(coletasVeiculoTitulo(veiculos[3]), u"Cargo"_s);

    struct Case {
        const char *busca;
        int count;
    };
    // A blank search keeps all four trucks. Blanks around the text and its case are ignored, and
    // "7" and "vw" show that the id and the model are searched as well.
    for (const Case &c : {Case{"", 4}, Case{"  abc ", 1}, Case{"azul", 1}, Case{"7", 1}, Case{"vw", 1},
                          Case{"zzz", 0}}) {
        EXPECT_EQ(coletasVeiculosFiltrados(veiculos, QString::fromUtf8(c.busca)).size(), c.count) << c.busca;
    }
    // The plate is searched even when the title shows the label.
    EXPECT_EQ(coletasVeiculosFiltrados(veiculos, u"abc1"_s).value(0), veiculos[0]);
}

TEST(ColetasWizardRulesTest, ChecklistNeedsEveryMandatoryMark) {
    // Starts with a mark for each of the ten items, so an item is never missing from the map.
    QMap<QString, bool> marcas = coletasChecklistInicial();
    EXPECT_EQ(marcas.size(), 10);
    for (const ColetasChecklistItem &item : coletasChecklistItens()) {
        // Leaves out one mandatory item, so the first check below fails because of "extintor"
        // alone.
        if (item.obrigatorio && item.chave != u"extintor"_s) {
            marcas[item.chave] = true;
        }
    }
    // An optional tick does not make up for the missing mandatory one.
    marcas[u"lona"_s] = true;
    EXPECT_FALSE(coletasChecklistOk(marcas));
    marcas[u"extintor"_s] = true;
    EXPECT_TRUE(coletasChecklistOk(marcas));

    const OrderedJsonFields registro = coletasChecklistRegistro(marcas, 12, std::nullopt);
    // The ten items come first in their fixed order, then the truck, the plate and the result.
    EXPECT_EQ(keys(registro), (QStringList{u"cnh"_s, u"pneus"_s, u"luz_freio"_s, u"luzes"_s, u"oleo"_s,
                                           u"extintor"_s, u"big_bags"_s, u"paletes"_s, u"cintas"_s, u"lona"_s,
                                           u"veiculo_id"_s, u"placa"_s, u"obrigatorios_ok"_s}));
    const QJsonObject o = coletasObjeto(registro);
    EXPECT_TRUE(o.value(u"lona"_s).toBool());
    EXPECT_FALSE(o.value(u"paletes"_s).toBool());
    // The missing plate is written as null. If the key were left out, value() would give undefined
    // and isNull() would be false.
    EXPECT_TRUE(o.value(u"placa"_s).isNull());
    EXPECT_EQ(o.value(u"veiculo_id"_s).toInteger(), 12);
}

TEST(ColetasWizardRulesTest, WeightsReadShowAndRoundTrip) {
    struct Case {
        const char *typed;
        std::optional<double> kg;
        bool refused;
    };
    // Three digits after a lone point make thousands, so "1.500" is 1500, while "12.5" is twelve
    // and a half. Zero and blank mean no weight and are accepted. A sign, an exponent, words or a
    // fourth decimal are refused. Both groups have no kg, so the flag is what tells them apart.
    for (const Case &c : {Case{"12,5", 12.5, false}, Case{" 12.5 ", 12.5, false}, Case{"1.234,5", 1234.5, false},
                          Case{"1.500", 1500.0, false}, Case{"0,125", 0.125, false}, Case{"0", std::nullopt, false},
                          Case{"", std::nullopt, false}, Case{"-3", std::nullopt, true},
                          Case{"abc", std::nullopt, true}, Case{"1e3", std::nullopt, true},
                          Case{"0,1255", std::nullopt, true}}) {
        EXPECT_EQ(coletasPesoDigitado(QString::fromUtf8(c.typed)), (ColetasPesoDigitado{c.kg, c.refused})) << c.typed;
    }
    EXPECT_EQ(coletasFmtPeso(1234.5), u"1.234,5"_s);
    // Up to three places are shown here, and two in the summary below: 1234.567 becomes 1.234,57.
    EXPECT_EQ(coletasFmtPeso(0.1256), u"0,126"_s);
    EXPECT_EQ(coletasFmtPeso(std::nullopt), u"—"_s);
    EXPECT_EQ(coletasFmtPesoResumo(1234.567), u"1.234,57"_s);
    // A whole weight is shown without decimals.
    EXPECT_EQ(coletasFmtPesoResumo(2000), u"2.000"_s);
    // The edit text reads back as the same weight.
    for (double kg : {1234.5, 12.0, 0.125, 98765.432}) {
        EXPECT_EQ(coletasPesoDigitado(coletasPesoEdicao(kg)).kg, kg) << kg;
    }
    // Text for editing has no point between thousands, unlike the 1.234,5 shown for reading.
    EXPECT_EQ(coletasPesoEdicao(1234.5), u"1234,5"_s);
    // No weight gives an empty field, which reads back as no weight; the dash used for display
    // would not belong in an input.
    EXPECT_EQ(coletasPesoEdicao(std::nullopt), QString());
    EXPECT_EQ(coletasBadgeItens(1), u"1 iten"_s);
    EXPECT_EQ(coletasBadgeItens(2), u"2 itens"_s);
}

TEST(ColetasWizardRulesTest, ItemFormAgainstTheCatalogue) {
    // Ids come as number, as text and as a word, and one name is the beginning of another, which
    // matters for the exact match below.
    const ColetasCatalogo catalogo({obj(R"({"id": 3, "nome": "Cobre"})"), obj(R"({"id": "4", "nome": "Cobre Mel"})"),
                                    obj(R"({"id": "x", "nome": "Latão"})"), obj(R"({"id": 5, "nome": "Alumínio"})")});
    // The filter gives positions in the catalogue, not ids. It ignores case and the leading blank.
    EXPECT_EQ(catalogo.filtrados(u" cob"_s), (QList<int>{0, 1}));
    EXPECT_EQ(catalogo.filtrados(u""_s).size(), 4);
    // The second argument limits how many positions come back.
    EXPECT_EQ(catalogo.filtrados(u""_s, 2).size(), 2);

    // The form needs the whole name but ignores case and outer blanks. The line then carries the
    // catalogue's spelling, "Cobre", and its id 3.
    const ColetasItemFormResultado cobre = coletasLinhaDoForm(catalogo, false, u"  COBRE "_s, u"12,5"_s, {});
    ASSERT_TRUE(cobre.linha);
    EXPECT_EQ(cobre.linha->materialNome, u"Cobre"_s);
    EXPECT_EQ(cobre.linha->materialId, 3);
    EXPECT_EQ(cobre.linha->pesoEstimadoKg, 12.5);
    EXPECT_EQ(cobre.linha->modo, u"CATALOGO"_s);
    EXPECT_FALSE(cobre.linha->descricao);

    // A message without a value means that the line is refused with nothing to tell the person.
    struct Refused {
        const char *material;
        std::optional<QString> message;
    };
    for (const Refused &c : {Refused{"  ", ColetasItemFormTexts::kInformeMaterial},
                             Refused{"Cob", ColetasItemFormTexts::kMaterialInvalido},
                             Refused{"Cobrre", ColetasItemFormTexts::kMaterialInvalido},
                             Refused{"latão", std::nullopt}}) {
        // "Cob" would pass the filter as the start of two names, but here it is no material.
        // "latão" is found, yet its id is no number, so there is no line and no message.
        const ColetasItemFormResultado r = coletasLinhaDoForm(catalogo, false, QString::fromUtf8(c.material), {}, {});
        EXPECT_FALSE(r.linha) << c.material;
        EXPECT_EQ(r.mensagem, c.message) << c.material;
    }

    // A mixed lot is told by its description, and blanks do not count as one.
    EXPECT_EQ(coletasLinhaDoForm(catalogo, true, u"Lote misto"_s, {}, u"  "_s).mensagem,
              ColetasItemFormTexts::kDescrevaLote);
    // A weight that does not read is refused, never taken as no weight.
    for (const bool loteMisto : {false, true}) {
        // The name and the description are both valid, so the weight is the only reason to refuse,
        // in either mode.
        const ColetasItemFormResultado r = coletasLinhaDoForm(catalogo, loteMisto, u"Cobre"_s, u"abc"_s, u"sucata"_s);
        EXPECT_FALSE(r.linha);
        EXPECT_EQ(r.mensagem, ColetasItemFormTexts::kQuantidadeInvalida);
    }
    // A blank weight is accepted as none. The description is trimmed, and a mixed lot carries no
    // material id.
    const ColetasItemFormResultado lote = coletasLinhaDoForm(catalogo, true, u"Lote misto"_s, u" "_s, u" sucata "_s);
    ASSERT_TRUE(lote.linha);
    EXPECT_EQ(lote.linha->modo, u"LOTE_MISTO"_s);
    EXPECT_EQ(lote.linha->descricao, u"sucata"_s);
    EXPECT_FALSE(lote.linha->materialId);
    EXPECT_FALSE(lote.linha->pesoEstimadoKg);
}

TEST(ColetasWizardRulesTest, EditIndexAfterRemoval) {
    // Removing the line being edited ends the edit. Removing an earlier one moves the index down
    // by one, from 2 to 1, and removing a later one leaves it alone.
    EXPECT_EQ(coletasEdicaoAposRemover(2, 2), std::nullopt);
    EXPECT_EQ(coletasEdicaoAposRemover(2, 0), 1);
    EXPECT_EQ(coletasEdicaoAposRemover(1, 3), 1);
    EXPECT_EQ(coletasEdicaoAposRemover(std::nullopt, 0), std::nullopt);
}

TEST(ColetasWizardRulesTest, QueuedRecordsKeepTheirKeys) {
    // An empty position leaves out both coordinates, whereas the missing driver still has his key
    // in the record.
    const OrderedJsonFields semPosicao =
        coletasRascunhoLocal(u"Ferro Velho"_s, std::nullopt, u"ABC1D23"_s, 7, ColetasPosicao{});
    EXPECT_EQ(keys(semPosicao), (QStringList{u"status"_s, u"tipo_registro"_s, u"cliente_nome"_s, u"motorista_nome"_s,
                                             u"placa"_s, u"caminhao_id"_s, u"itens"_s}));
    const OrderedJsonFields comPosicao =
        coletasRascunhoLocal(u"Ferro Velho"_s, u"João"_s, std::nullopt, 7, ColetasPosicao{-23.5, -46.6});
    // The coordinates stand between "caminhao_id", at index 5, and "itens".
    EXPECT_EQ(keys(comPosicao).mid(6, 2), (QStringList{u"latitude"_s, u"longitude"_s}));
    const QJsonObject rascunho = coletasObjeto(comPosicao);
    EXPECT_EQ(rascunho.value(u"status"_s).toString(), u"RASCUNHO"_s);
    EXPECT_TRUE(rascunho.value(u"placa"_s).isNull());
    EXPECT_EQ(rascunho.value(u"itens"_s).toArray().size(), 0);

    // The last value of this line, 99, is not among the keys written for it below.
    ColetasItemLinha cobre{u"CATALOGO"_s, u"Cobre"_s, 3, 12.5, std::nullopt, 99};
    ColetasItemLinha lote{u"LOTE_MISTO"_s, u"Lote misto"_s, std::nullopt, std::nullopt, u"sucata"_s, std::nullopt};
    // Item lines leave out what they lack instead of writing null: "cobre" has no description, and
    // "lote" has neither id nor weight.
    EXPECT_EQ(keys(coletasLinhaRegistro(cobre)),
              (QStringList{u"modo"_s, u"material_id"_s, u"material_nome"_s, u"peso_estimado_kg"_s}));
    EXPECT_EQ(keys(coletasLinhaRegistro(lote)), (QStringList{u"modo"_s, u"material_nome"_s, u"descricao"_s}));

    // The final record has no driver key, but it keeps the plate's key even when no plate is
    // given. As a variable name "final" is legal, because C++ treats it specially only in class
    // and function declarations.
    const OrderedJsonFields final =
        coletasRegistroFinalLocal(u"Ferro Velho"_s, std::nullopt, 7, {cobre, lote}, {u"/a.jpg"_s, u"/b.jpg"_s});
    EXPECT_EQ(keys(final), (QStringList{u"status"_s, u"tipo_registro"_s, u"cliente_nome"_s, u"placa"_s,
                                        u"caminhao_id"_s, u"itens"_s, u"fotos_paths"_s}));
    const QJsonObject f = coletasObjeto(final);
    EXPECT_EQ(f.value(u"status"_s).toString(), u"REGISTRADA"_s);
    EXPECT_EQ(f.value(u"itens"_s).toArray().size(), 2);
    // The lines keep the order they were passed in, so the first is "cobre" with its weight as a
    // number.
    EXPECT_EQ(f.value(u"itens"_s).toArray().at(0).toObject().value(u"peso_estimado_kg"_s).toDouble(), 12.5);
    EXPECT_EQ(f.value(u"fotos_paths"_s).toArray(), QJsonArray({u"/a.jpg"_s, u"/b.jpg"_s}));
}

TEST(ColetasWizardRulesTest, GpsPointAndPendingPhotos) {
    // 42 milliseconds must be written as .042; without the leading zeros they would read as 420.
    const QDateTime momento(QDate(2026, 1, 15), QTime(10, 0, 5, 42));
    const QJsonObject ponto = coletasPontoGps(-23.5, -46.6, momento);
    EXPECT_EQ(ponto.value(u"capturado_em"_s).toString(), u"2026-01-15T10:00:05.042"_s);
    EXPECT_TRUE(QDateTime::fromString(ponto.value(u"capturado_em"_s).toString(), Qt::ISODateWithMs).isValid());

    // Takes the second list out of the first and keeps the order of the rest.
    EXPECT_EQ(coletasFotosPendentes({u"a"_s, u"b"_s, u"c"_s}, {u"b"_s}), (QStringList{u"a"_s, u"c"_s}));
    // The code is read from this spelling too, and a null one gives an empty string.
    EXPECT_EQ(coletasCodigoOperacao(obj(R"({"codigoOperacao": "C-9"})")), u"C-9"_s);
    EXPECT_EQ(coletasCodigoOperacao(obj(R"({"codigo_operacao": null})")), QString());
}

}  // namespace
}  // namespace qv
