// The origin trace's readings of the service's answer and the rules the
// dialog shows them by.
#include "pinned_time_zone.h"

#include "presentation/features/inventory/state/inventory_trace_rules.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;
using namespace qv::inventory;
using namespace Qt::Literals::StringLiterals;

namespace {

// The name, unit and quantity are the values a summary falls back to when the answer lacks them.
// The default of 40 keeps the item in stock, which matters because being traceable depends on it.
InventoryItem traceItem(double quantity = 40) {
    InventoryItem item;
    item.code = u"CU"_s;
    item.name = u"Cobre mel"_s;
    item.unit = u"KG"_s;
    item.quantity = quantity;
    item.materialId = 7;
    return item;
}

TEST(InventoryTraceRules, TheSummaryReadsEachValueOrItsFallback) {
    // An answer without keys leaves the item's own values in place. It is still traceable because
    // the fallback stock of 40 is above zero, and it is not an error.
    const TraceSummary empty = readTraceSummary(QJsonObject{}, traceItem(40));
    EXPECT_EQ(empty.materialName, u"Cobre mel"_s);
    EXPECT_EQ(empty.unit, u"KG"_s);
    EXPECT_EQ(empty.currentStock, 40);
    EXPECT_TRUE(empty.traceable);
    EXPECT_EQ(empty.identifiedTotal, 0);
    EXPECT_EQ(empty.divergence, 0);
    EXPECT_FALSE(empty.historyComplete);
    EXPECT_TRUE(empty.origins.isEmpty());
    EXPECT_FALSE(empty.error);

    const TraceSummary full = readTraceSummary(
        QJsonObject{{"material", "  Cobre misto "},
                    {"unidade", "  "},
                    {"estoqueAtual", "12,5"},
                    {"totalRemanescenteFifo", QJsonValue::Null},
                    {"totalComprasRastreadas", 11},
                    {"divergenciaFifo", "0,25"},
                    {"historicoMovimentacoesCompleto", "true"},
                    {"origens", QJsonArray{QJsonObject{{"numeroPedido", "1"}}, 3, "x", QJsonObject{}}}},
        traceItem(40));
    EXPECT_EQ(full.materialName, u"Cobre misto"_s);
    EXPECT_EQ(full.unit, u"KG"_s);  // a blank unit keeps the item's
    // Numbers may come as text with a decimal comma: "12,5" reads 12.5.
    EXPECT_EQ(full.currentStock, 12.5);
    // A null totalRemanescenteFifo counts as absent, so the total comes from
    // totalComprasRastreadas, 11.
    EXPECT_EQ(full.identifiedTotal, 11);
    EXPECT_EQ(full.divergence, 0.25);
    EXPECT_FALSE(full.historyComplete);  // only the flag true counts
    EXPECT_EQ(full.origins.size(), 2);   // the objects only, in order
    EXPECT_EQ(full.origins.first().value("numeroPedido").toString(), u"1"_s);

    // The error flag has to be the boolean true. The text "true" does not set it.
    EXPECT_TRUE(readTraceSummary(QJsonObject{{"erroApi", true}}, traceItem()).error);
    EXPECT_FALSE(readTraceSummary(QJsonObject{{"erroApi", "true"}}, traceItem()).error);
    // An object where the list of origins is expected gives no origins instead of being read as
    // one entry.
    EXPECT_TRUE(readTraceSummary(QJsonObject{{"origens", QJsonObject{}}}, traceItem()).origins.isEmpty());
}

TEST(InventoryTraceRules, TraceableAndTheExportOffered) {
    struct Case {
        const char *name;
        QJsonObject answer;
        double itemQuantity;
        bool traceable;
        // The trailing underscore is needed because export is a C++ keyword.
        bool export_;
    };
    const QJsonArray one{QJsonObject{{"quantidadeRemanescente", 5}}};
    const QList<Case> cases{
        {"stock with an entry", QJsonObject{{"origens", one}}, 40, true, true},
        {"stock without entries", QJsonObject{{"origens", QJsonArray{}}}, 40, true, false},
        {"rastreavel false", QJsonObject{{"rastreavel", false}, {"origens", one}}, 40, false, false},
        {"rastreavel true over no stock", QJsonObject{{"rastreavel", true}, {"estoqueAtual", 0}, {"origens", one}},
         40, false, false},
        {"the service's stock, not the item's", QJsonObject{{"estoqueAtual", -3}, {"origens", one}}, 40, false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TraceSummary summary = readTraceSummary(c.answer, traceItem(c.itemQuantity));
        // The answer can deny tracing with rastreavel false, but true does not override an empty
        // stock. A stock given by the service replaces the item's: -3 makes it untraceable
        // although the item holds 40.
        EXPECT_EQ(summary.traceable, c.traceable);
        // The export needs both a traceable item and at least one entry. The second case has stock
        // but an empty list, so it is traceable without an export.
        EXPECT_EQ(traceExportOffered(summary), c.export_);
    }
}

TEST(InventoryTraceRules, TheDivergenceWarning) {
    struct Case {
        double divergence;
        QJsonValue complete;
        bool traceable;
        std::optional<QString> warning;
    };
    // The fixed text used when the history is not flagged complete. It names no amount, unlike the
    // warning for a complete history.
    const QString incomplete = inventory_trace_texts::kIncompleteHistory;
    const QList<Case> cases{
        {0.05, QJsonValue(), true, std::nullopt},
        {0.06, QJsonValue(), true, incomplete},
        {0.06, QJsonValue(u"true"_s), true, incomplete},
        {0.06, QJsonValue(true), true,
         u"Atenção: diferença de 0,06 KG entre o total identificado e o estoque atual."_s},
        {-5, QJsonValue(true), true, std::nullopt},
        {3, QJsonValue(true), false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.divergence << " complete " << c.complete.toVariant().toString().toStdString());
        // The case reaches its traceable state through the stock, 10 or 0, which takes the place
        // of the 40 that traceItem holds.
        QJsonObject answer{{"divergenciaFifo", c.divergence}, {"estoqueAtual", c.traceable ? 10 : 0}};
        if (!c.complete.isUndefined()) {
            answer.insert("historicoMovimentacoesCompleto", c.complete);
        }
        // A divergence of 0.05 is still tolerated and 0.06 is not. Negative divergences and
        // untraceable items give no warning. The text "true" does not count as a complete history,
        // so it gets the general text instead of the amount.
        EXPECT_EQ(traceDivergenceWarning(readTraceSummary(answer, traceItem())), c.warning);
    }
}

TEST(InventoryTraceRules, TheSharesOfTheBalance) {
    const QList<TraceOrigin> two = readTraceOrigins(
        {QJsonObject{{"quantidadeRemanescente", 30}}, QJsonObject{{"quantidadeRemanescente", "10"}}});
    // The sum of the entries, whatever the stock.
    const double base = traceShareBase(two, 400);
    // 30 plus the text "10" gives 40. The stock of 400 is not used while the entries hold
    // something.
    EXPECT_EQ(base, 40);
    EXPECT_EQ(traceSharePercent(two.at(0).remaining, base), u"75,0%"_s);
    EXPECT_EQ(traceSharePercent(two.at(1).remaining, base), u"25,0%"_s);
    EXPECT_EQ(traceOriginsLine(two, u"KG"_s), u"2 entrada(s) · total 40,00 KG"_s);

    // Entries all at 0: the shares of the stock, 0.0%.
    const QList<TraceOrigin> spent = readTraceOrigins(
        {QJsonObject{{"quantidadeRemanescente", 0}, {"quantidade", 9}}, QJsonObject{{"quantidade", "x"}}});
    // With the entries summing to 0 the base falls back to the stock, 50, so the shares come out
    // as 0,0% and nothing is divided by zero.
    EXPECT_EQ(traceShareBase(spent, 50), 50);
    EXPECT_EQ(traceSharePercent(spent.at(0).remaining, 50), u"0,0%"_s);
    // Nothing to share: 0, not a division by zero.
    EXPECT_EQ(traceShare(5, 0), 0);
    // A negative base is treated like an empty one, so no negative percentage appears.
    EXPECT_EQ(traceSharePercent(5, -1), u"0,0%"_s);
    EXPECT_EQ(traceOriginsLine({}, u" "_s), u"0 entrada(s) · total 0,00 UN"_s);
}

TEST(InventoryTraceRules, TheNameAnEntryIsShownUnder) {
    struct Case {
        const char *name;
        QJsonObject origin;
        QString display;
        std::optional<QString> paymentLine;
    };
    const QList<Case> cases{
        {"the supplier", QJsonObject{{"nomeFornecedor", " Sucatas Silva "}, {"nomePagamento", "Caixa"}},
         u"Sucatas Silva"_s, u"Pagamento: Caixa"_s},
        {"NAO IDENTIFICADO without a payee: the payment name",
         QJsonObject{{"nomeFornecedor", "NAO IDENTIFICADO"}, {"beneficiario", "  "}, {"nomePagamento", "João"}},
         u"João"_s, std::nullopt},
        {"não identificado: the payee, in key order",
         QJsonObject{{"nomeFornecedor", "Não Identificado"}, {"nomeBeneficiario", "Maria"},
                     {"nome_beneficiario", "Outra"}, {"pagamento", "PIX 12"}},
         u"Maria"_s, u"Pagamento: PIX 12"_s},
        {"a payee that is itself unknown", QJsonObject{{"beneficiario", "nao identificado"}, {"pagamento", "Ana"}},
         u"Ana"_s, std::nullopt},
        {"nothing at all", QJsonObject{}, u"Não identificado"_s, std::nullopt},
        {"the same name in another case", QJsonObject{{"nomeFornecedor", "ANA"}, {"nomePagamento", "ana"}}, u"ANA"_s,
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TraceOrigin origin = readTraceOrigin(c.origin);
        // The supplier is shown unless it is missing or says it is not identified, whatever its
        // case or accents. Then comes the payee under the same test, then the payment name, and
        // last the fixed "Não identificado".
        EXPECT_EQ(origin.displayName, c.display);
        // The payment line is left out when it would repeat the displayed name. Case is ignored
        // there, so "ana" under "ANA" adds nothing.
        EXPECT_EQ(tracePaymentLine(origin), c.paymentLine);
    }
}

TEST(InventoryTraceRules, TheLinesOfAnEntry) {
    // Has to be a named local: it must live through the whole loop for the dates to be read under
    // the pinned zone.
    qv::test::PinnedTimeZone zone;
    struct Case {
        const char *name;
        QJsonObject origin;
        std::optional<QString> boughtUsed;
        std::optional<QString> orderDate;
    };
    const QList<Case> cases{
        {"order and a Z date, the service's clock kept",
         QJsonObject{{"numeroPedido", 881}, {"dataCompra", "2024-05-10T13:00:00Z"}, {"quantidadeOriginal", "12,5"},
                     {"quantidadeConsumida", 2}},
         u"Comprado: 12,50 KG   Utilizado nas saídas: 2,00 KG"_s, u"Pedido 881 · 10/05/2024 13:00"_s},
        {"a date that does not read, without an order", QJsonObject{{"dataCompra", "  ontem  "}}, std::nullopt,
         u"ontem"_s},
        {"a date alone", QJsonObject{{"dataCompra", "2024-05-10 08:05:00"}, {"quantidadeConsumida", 1}},
         u"Utilizado nas saídas: 1,00 KG"_s, u"10/05/2024 08:05"_s},
        {"neither", QJsonObject{{"dataCompra", " "}, {"quantidadeOriginal", 0}}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TraceOrigin origin = readTraceOrigin(c.origin);
        // Each half is dropped when its quantity is missing or 0, and with both gone there is no
        // line at all.
        EXPECT_EQ(traceBoughtUsedLine(origin, u"KG"_s), c.boughtUsed);
        // Purchase dates are not converted to local time: 13:00 with a Z stays 13:00, unlike the
        // start of a count session. A date that does not read is shown as its trimmed text, and a
        // blank one is dropped.
        EXPECT_EQ(traceOrderDateLine(origin), c.orderDate);
    }
    // The unit is trimmed and the quantity rounded to two decimals, 3.456 to 3,46. An empty unit
    // becomes UN.
    EXPECT_EQ(traceQuantity(u" kg "_s, 3.456), u"3,46 kg"_s);
    EXPECT_EQ(traceQuantity(QString(), 1), u"1,00 UN"_s);
}

}  // namespace
