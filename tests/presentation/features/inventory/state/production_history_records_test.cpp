// Reading one past production run from the service's loose row: numbers and
// texts in any form, the operator's keys, the date, the origin and outputs,
// and the figures of the comparison, in whole centavos.
#include "presentation/features/inventory/state/production_history_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::inventory;
using namespace Qt::Literals::StringLiterals;

namespace {

// Literal rows go through readProductionHistorySummary, and the tests check the fields read and
// the texts and figures the summary derives from them. The reader does not refuse a row: a value
// it cannot use becomes 0, an empty text or a missing date, and the remaining fields are still
// read. Costs and prices are held as doubles, while the comparison methods answer in whole
// centavos. The readers for numbers, integers and the operator are also called on their own.
QJsonObject prodHistoryJson(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(ProductionHistoryRecords, NumbersAndIntegersReadAsTheServiceWritesThem) {
    struct Case {
        QJsonValue value;
        double number;
    };
    // QJsonValue() is a JSON null, and Undefined is what a QJsonObject returns for an absent key.
    // Both read as 0, as do a bool and a text that is no number, so callers cannot tell a missing
    // value from a zero.
    const Case cases[] = {
        {QJsonValue(12.5), 12.5},   {QJsonValue(u"12,5"_s), 12.5}, {QJsonValue(u" 7.25 "_s), 7.25},
        {QJsonValue(u"1.234,5"_s), 1234.5},  // the later separator is the decimal one
        {QJsonValue(u"abc"_s), 0},  {QJsonValue(true), 0},         {QJsonValue(), 0},
        {QJsonValue(QJsonValue::Undefined), 0},
    };
    for (const Case &c : cases) {
        // A QJsonDocument holds only an array or an object at its root, so the value is wrapped in
        // an array to be printed.
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.value}).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_DOUBLE_EQ(productionHistoryNumber(c.value), c.number);
    }
    EXPECT_EQ(productionHistoryInteger(QJsonValue(41)), 41);
    // The fraction is cut off, not rounded: 41.9 gives 41.
    EXPECT_EQ(productionHistoryInteger(QJsonValue(41.9)), 41);
    EXPECT_EQ(productionHistoryInteger(QJsonValue(u"77"_s)), 77);
    // The whole text has to be a number. A leading digit is not enough, so "7x" gives 0 and not 7.
    EXPECT_EQ(productionHistoryInteger(QJsonValue(u"7x"_s)), 0);
    EXPECT_EQ(productionHistoryInteger(QJsonValue()), 0);
    // Converting a double to an integer type that cannot hold it is undefined behaviour in C++, so
    // the range has to be checked before the conversion.
    EXPECT_EQ(productionHistoryInteger(QJsonValue(1e300)), 0) << "out of range is no id";
}

TEST(ProductionHistoryRecords, AnEmptyOrMalformedRowStillGivesASummary) {
    // With no keys at all the type falls back to DESMANCHE, the id and the costs to 0, and the
    // texts for display to a dash.
    const ProductionHistorySummary empty = readProductionHistorySummary({});
    EXPECT_EQ(empty.id, 0);
    EXPECT_EQ(empty.typeCode, u"DESMANCHE"_s);
    EXPECT_FALSE(empty.isPress());
    EXPECT_EQ(empty.typeLabel(), u"Desmanche"_s);
    EXPECT_EQ(empty.dateDisplay(u"dd/MM/yyyy HH:mm"_s), u"—"_s);
    EXPECT_EQ(empty.materialSummary(), u"—"_s);
    EXPECT_TRUE(empty.outputs.isEmpty());
    EXPECT_EQ(empty.netCostCents(), 0);

    // Fields fall back one by one, so a bad value does not spoil its neighbours: the id still
    // reads from the text "15" and the FE target survives among three elements that are dropped.
    const ProductionHistorySummary odd = readProductionHistorySummary(prodHistoryJson(R"({
        "id": "15", "tipo": null, "tipo_producao": null, "source": "CU",
        "targets": [3, "x", null, {"code": "FE", "quantity": "2,5"}],
        "custos_adicionais": {"tipo": "FRETE"},
        "custo_producao_liquido": "cem", "data_processo": "ontem"
    })"));
    EXPECT_EQ(odd.id, 15);
    EXPECT_EQ(odd.typeCode, u"DESMANCHE"_s) << "both type keys null";
    EXPECT_TRUE(odd.originLabel.isEmpty()) << "a source that is no object";
    ASSERT_EQ(odd.outputs.size(), 1) << "elements that are no object are skipped";
    EXPECT_EQ(odd.outputs.at(0).label, u"FE"_s);
    EXPECT_DOUBLE_EQ(odd.outputs.at(0).quantity, 2.5);
    EXPECT_TRUE(odd.costs.isEmpty()) << "a cost list that is no list";
    EXPECT_EQ(odd.netCost, 0);
    // The date stays empty, but the text sent is kept beside it, so "ontem" can still be shown.
    EXPECT_FALSE(odd.date);
    EXPECT_EQ(odd.dateDisplay(u"dd/MM/yyyy HH:mm"_s), u"ontem"_s) << "a date that does not read shows as sent";

    // An epoch beyond what a date holds reads as a date that does not read.
    const ProductionHistorySummary far =
        readProductionHistorySummary(prodHistoryJson(R"({"data_processo": "99999999999999999999"})"));
    EXPECT_FALSE(far.date);
    EXPECT_EQ(far.dateDisplay(u"dd/MM/yyyy HH:mm"_s), u"99999999999999999999"_s);
}

TEST(ProductionHistoryRecords, TheKeysAreTriedInTheirOrder) {
    // The competing keys hold different values, so the result shows which one won: producao_id 9
    // over id 8 and processo_id 7, tipo_producao over tipo, and descricao over observacao.
    // data_processo is present but null, and the reader moves on to data_fim instead of stopping
    // there.
    const ProductionHistorySummary run = readProductionHistorySummary(prodHistoryJson(R"({
        "producao_id": 9, "id": 8, "processo_id": 7,
        "tipo_producao": "prensa x", "tipo": "DESMANCHE",
        "data_processo": null, "data_fim": "2025-03-05T14:30:00Z", "data_inicio": "2025-03-01T08:00:00",
        "descricao": "  fardo de latas  ", "observacao": "outra",
        "custo_total_adicionais": 30, "valor_recuperado_perda": "12,5", "qtd_perda": 4,
        "destino_perda": "REPROCESSADA",
        "source": {"name": "Latas", "code": "LT", "quantity": 40, "custo_total_producao": 100, "salePrice": 3},
        "custos_adicionais": [{"tipo": "MAO_OBRA", "descricao": "Ajudante", "valor": "12,50"}, {"tipo": "FRETE"}]
    })"));
    EXPECT_EQ(run.id, 9);
    EXPECT_TRUE(run.isPress()) << "a type with the word in any case and other text around it";
    EXPECT_EQ(run.typeLabel(), u"Prensa"_s);
    // The Z is not used to convert to local time. 14:30 is shown as 14:30 whatever the machine's
    // time zone, so the test does not depend on where it runs.
    EXPECT_EQ(run.dateDisplay(u"dd/MM/yyyy HH:mm"_s), u"05/03/2025 14:30"_s) << "clock fields as sent";
    EXPECT_EQ(run.note, u"fardo de latas"_s);
    EXPECT_EQ(run.originLabel, u"Latas (LT)"_s);
    EXPECT_DOUBLE_EQ(run.inputCost, 100) << "the origin's total when the run has none";
    // The row has no unit cost for the origin, so it is worked out as 100 / 40 = 2.5.
    EXPECT_DOUBLE_EQ(run.originUnitCost, 2.5) << "the input cost over the origin quantity";
    EXPECT_DOUBLE_EQ(run.originSalePrice, 3);
    EXPECT_DOUBLE_EQ(run.recoveredValue, 12.5);
    EXPECT_EQ(run.lossDestination, u"REPROCESSADA"_s);
    // The second cost has neither value nor description and still counts as an entry.
    ASSERT_EQ(run.costs.size(), 2);
    EXPECT_EQ(run.costs.at(0).kind, u"MAO_OBRA"_s);
    EXPECT_DOUBLE_EQ(run.costs.at(0).value, 12.5);
    EXPECT_TRUE(run.costs.at(1).description.isEmpty());

    const ProductionHistorySummary fallback = readProductionHistorySummary(
        prodHistoryJson(R"({"processo_id": 7, "tipo": "Desmanche", "data_inicio": "2025-03-01T08:00:00",
                        "observacao": "só a observação", "custo_total_insumos": 80,
                        "source": {"name": "Cobre", "code": "", "quantity": 0, "custo_unitario": 0}})"));
    // Only the last id key is present here, and the date likewise comes from data_inicio and the
    // note from observacao.
    EXPECT_EQ(fallback.id, 7);
    EXPECT_FALSE(fallback.isPress());
    EXPECT_EQ(fallback.dateDisplay(u"dd/MM/yyyy HH:mm"_s), u"01/03/2025 08:00"_s);
    EXPECT_EQ(fallback.note, u"só a observação"_s);
    EXPECT_EQ(fallback.originLabel, u"Cobre"_s) << "the name alone without a code";
    // The input cost is 80, but the quantity is 0, so the unit cost stays 0 and no division takes
    // place.
    EXPECT_EQ(fallback.originUnitCost, 0) << "no quantity to divide by";
}

TEST(ProductionHistoryRecords, TheOperatorIsTheFirstKeyThatSaysSomething) {
    struct Case {
        const char *row;
        QString expected;
    };
    // Blank texts and the word null in any case count as nothing said, and the search goes on to
    // the next key. nome and sobrenome form one name, but only when nome says something: with nome
    // "null" the surname Souza is passed over for username, and a surname alone gives an empty
    // text. A number such as 42 is taken as text.
    const Case cases[] = {
        {R"({"nome": "Ana", "sobrenome": "   "})", u"Ana"_s},
        {R"({"nome": "  Ana ", "sobrenome": " Souza "})", u"Ana Souza"_s},
        {R"({"operador_nome": "NULL", "operadorNome": " ", "nome_completo": "Null", "usuario": "joao"})", u"joao"_s},
        {R"({"nome": "null", "sobrenome": "Souza", "username": "ana.s"})", u"ana.s"_s},
        {R"({"display_name": "Bia", "nome": "Ana"})", u"Bia"_s},
        {R"({"user": 42})", u"42"_s},
        {R"({"sobrenome": "Souza"})", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(productionHistoryOperator(prodHistoryJson(c.row)), c.expected);
    }
}

TEST(ProductionHistoryRecords, OutputsReadTheirNameCodeQuantityAndUnitCost) {
    const ProductionHistorySummary run = readProductionHistorySummary(prodHistoryJson(R"({"targets": [
        {"name": "Cobre mel", "code": "CM", "quantity": 10, "valor_medio_resultante": 0, "custo_rateado": 50,
         "preco_venda": 40},
        {"material_nome": "Latão", "code": "LA", "quantidade": "2,5", "valor_medio_resultante": 3.25,
         "custo_rateado": 100, "salePrice": "12,5"},
        {"name": "Sucata", "quantity": 0, "custo_rateado": 50},
        {"code": "FE", "quantity": "1.234,5"}
    ]})"));
    ASSERT_EQ(run.outputs.size(), 4);
    // The four outputs mix the accepted spellings: name or material_nome, quantity or quantidade,
    // preco_venda or salePrice.
    EXPECT_EQ(run.outputs.at(0).label, u"Cobre mel (CM)"_s);
    // A resulting average of 0 counts as not given, so the cost is worked out as 50 / 10 = 5.
    EXPECT_DOUBLE_EQ(run.outputs.at(0).unitCost, 5) << "the shared cost over the quantity";
    EXPECT_DOUBLE_EQ(run.outputs.at(0).salePrice, 40);
    EXPECT_EQ(run.outputs.at(1).label, u"Latão (LA)"_s);
    EXPECT_DOUBLE_EQ(run.outputs.at(1).quantity, 2.5);
    // The shared cost would give 100 / 2.5 = 40. The average of 3.25 is above 0, so it wins.
    EXPECT_DOUBLE_EQ(run.outputs.at(1).unitCost, 3.25) << "the resulting average first";
    EXPECT_DOUBLE_EQ(run.outputs.at(1).salePrice, 12.5);
    // The origin's label drops the parentheses when there is no code, but an output's label keeps
    // them. The two must not be merged into one helper without deciding which text is to change.
    EXPECT_EQ(run.outputs.at(2).label, u"Sucata ()"_s) << "a name without a code keeps its parentheses";
    EXPECT_EQ(run.outputs.at(2).shortName, u"Sucata"_s);
    EXPECT_EQ(run.outputs.at(2).unitCost, 0) << "no quantity";
    // Without a name the code serves as the short name.
    EXPECT_EQ(run.outputs.at(3).shortName, u"FE"_s);
    EXPECT_EQ(run.outputs.at(3).quantity, 1234.5) << "a thousands point with a decimal comma";
}

TEST(ProductionHistoryRecords, TheMaterialSummaryJoinsTheOriginAndTheOutputs) {
    struct Case {
        const char *row;
        QString expected;
    };
    // With no outputs the origin shows its full label, code included. Once there are outputs they
    // follow an arrow under their short names, "Cobre" and not "Cobre (CU)". If only the origin is
    // missing the text before the arrow stays blank; the dash is for a row with neither.
    const Case cases[] = {
        {R"({})", u"—"_s},
        {R"({"source": {"name": "Motor", "code": "MT"}})", u"Motor (MT)"_s},
        {R"({"source": {"code": "MT"}, "targets": [{"name": "Cobre", "code": "CU"}, {"code": "FE"}]})",
         u"MT → Cobre, FE"_s},
        {R"({"targets": [{"name": "Cobre"}]})", u" → Cobre"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(readProductionHistorySummary(prodHistoryJson(c.row)).materialSummary(), c.expected);
    }
}

TEST(ProductionHistoryRecords, TheComparisonFiguresAreWholeCentavos) {
    // 100 kg bought for 200.00, sale price 3.00; outputs 60 × 4.10 and 30 × 0.1 (noisy in binary).
    const ProductionHistorySummary run = readProductionHistorySummary(prodHistoryJson(R"({
        "custo_total_insumos": 200, "custo_producao_liquido": 230,
        "source": {"quantity": 100, "preco_venda": 3},
        "targets": [{"code": "A", "quantity": 60, "preco_venda": 4.1}, {"code": "B", "quantity": 30, "preco_venda": 0.1}]
    })"));
    EXPECT_EQ(run.originSaleCents(), 30000);
    // 60 × 4.10 is 246.00 and 30 × 0.10 is 3.00. Both have to come out as exact centavos although
    // neither price has an exact binary form.
    EXPECT_EQ(run.outputSaleCents(0), 24600);
    EXPECT_EQ(run.outputSaleCents(1), 300);
    // An index past the last output gives 0, so the caller needs no check of its own.
    EXPECT_EQ(run.outputSaleCents(2), 0);
    EXPECT_EQ(run.revenueWithProductionCents(), 24900);
    // The profit with production takes the net cost of 230.00 off the revenue, 24900 - 23000 =
    // 1900. The one without takes the input cost of 200.00 off the origin's sale, 30000 - 20000 =
    // 10000. The gain is the difference, here -8100, so this run did worse than a plain sale.
    EXPECT_EQ(run.profitWithProductionCents(), 24900 - 23000);
    EXPECT_EQ(run.profitWithoutProducingCents(), 30000 - 20000);
    EXPECT_EQ(run.productionGainCents(), 1900 - 10000);

    // Revenue exactly the net cost plus the profit without producing: a gain of zero, not a noisy negative.
    const ProductionHistorySummary even = readProductionHistorySummary(prodHistoryJson(R"({
        "custo_total_insumos": 0.3, "custo_producao_liquido": 0.2,
        "source": {"quantity": 1, "preco_venda": 0.2},
        "targets": [{"code": "A", "quantity": 1, "preco_venda": 0.1}]
    })"));
    // In centavos the run gives 10 - 20 = -10 and the plain sale 20 - 30 = -10, so the gain is 0.
    // The same sums in doubles leave a tiny negative rest, which would show a loss where there is
    // none.
    EXPECT_EQ(even.productionGainCents(), 0);
}

}  // namespace
