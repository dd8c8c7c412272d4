/*
 * Checks how a list of order objects becomes a per-client analysis: grouped, searched, and summed
 * by material. Grouping yields sorted rows plus two tables under the same group key, one with
 * order numbers and one with pix keys, whose positions must correspond. Those order numbers then
 * decide which items still have to be read, where an order's items come from, and which pix key is
 * shown. The inputs mix camel-case, snake-case and Portuguese field names, and numbers written as
 * JSON numbers or as text. Money is compared in whole cents.
 */
#include "presentation/features/orders/state/orders_client_analysis_rules.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// The fields are taken by value, so adding the number changes a copy and not the caller's object.
QJsonObject clientRulesOrder(const QString &number, QJsonObject fields) {
    fields.insert(u"orderNumber"_s, number);
    return fields;
}

// Joins name and count as in "Ana=3", so one list comparison covers names, counts and row order.
QStringList clientRulesNames(const QList<ClientAnalysisEntry> &rows) {
    QStringList names;
    for (const ClientAnalysisEntry &row : rows) {
        names.append(row.name + u"="_s + QString::number(row.orderCount));
    }
    return names;
}

}  // namespace

TEST(OrdersClientAnalysisRulesTest, UnknownNamesAndFirstNotEmpty) {
    // Blank text, the word null and "não identificado" with or without its accent count as
    // unknown, after trimming and in any case.
    for (const QString &text : {u""_s, u"  "_s, u"null"_s, u" NULL "_s, u"Não identificado"_s, u"NÃO IDENTIFICADO"_s,
                                u"nao Identificado"_s}) {
        EXPECT_TRUE(clientAnalysisIsUnknownName(text)) << text.toStdString();
    }
    // Near misses stay real names: the whole text has to match, so nulo and the feminine
    // "identificada" are accepted as clients.
    for (const QString &text : {u"Ana"_s, u"nulo"_s, u"Não identificada"_s}) {
        EXPECT_FALSE(clientAnalysisIsUnknownName(text)) << text.toStdString();
    }
    // The keys are tried in the order of the list, not of the object. An absent key, a null and a
    // blank text are passed over, then the number 17 is returned as text and "d" is not used.
    const QJsonObject map{{"a", QJsonValue::Null}, {"b", "  "}, {"c", 17}, {"d", "x"}};
    EXPECT_EQ(clientAnalysisFirstNotEmpty(map, {"missing", "a", "b", "c", "d"}), u"17"_s);
    EXPECT_EQ(clientAnalysisFirstNotEmpty(map, {"missing", "a", "b"}), QString());
}

TEST(OrdersClientAnalysisRulesTest, GroupsByPayeeElseByNameAndSortsByCountThenName) {
    // The order of this list matters: the displayed name comes from the last order of a group, and
    // the order numbers are kept as received. The payee id 17 appears as text, as a number and
    // with spaces, and all three must land in one group.
    const QList<QJsonObject> orders{
        clientRulesOrder(u"1"_s, {{"pagamentoId", "17"}, {"clientName", "Ana"}, {"pixKey", ""}}),
        clientRulesOrder(u"2"_s, {{"pagamentoId", 17}, {"clientName", "Ana Souza"}, {"chave_pix", "ana@pix"}}),
        clientRulesOrder(u"3"_s, {{"pagamento_id", " 17 "}, {"clientName", "Ana S."}, {"pix", "outra"}}),
        // Unknown names, whatever the supplier says, form one group.
        clientRulesOrder(u"4"_s, {{"clientName", "null"}, {"supplier", "Ferro Velho"}}),
        clientRulesOrder(u"5"_s, {{"clientName", "NÃO IDENTIFICADO"}}),
        // No payee: names differing only in case are one group named after the later.
        clientRulesOrder(u"6"_s, {{"pagamentoId", "abc"}, {"nome_cliente", "joão"}}),
        clientRulesOrder(u"7"_s, {{"fornecedor", "JOÃO"}, {"pix", "joao-pix"}}),
        // Equal counts go by name in any case.
        clientRulesOrder(u"8"_s, {{"pagamentoId", 3}, {"clientName", "bruno"}}),
        clientRulesOrder(u"9"_s, {{"pagamentoId", 4}, {"clientName", "Carla"}}),
        clientRulesOrder(u"10"_s, {{"pagamentoId", 5}, {"clientName", "alice"}}),
        // Without a number: skipped and not counted.
        QJsonObject{{"pagamentoId", 17}, {"clientName", "Ana"}},
        QJsonObject{{"orderNumber", "  "}, {"clientName", "Ana"}},
        // Listed once per row of the answer.
        QJsonObject{{"numero_pedido", 11}, {"pagamentoId", 5}, {"clientName", "alice"}},
        QJsonObject{{"numero_pedido", 11}, {"pagamentoId", 5}, {"clientName", "alice"}},
    };
    const ClientAnalysisGrouping grouping = clientAnalysisGroup(orders);
    // Fourteen objects less the two without a usable number give 12. Order 11 appears twice and
    // counts twice.
    EXPECT_EQ(grouping.ordersRead, 12);
    // The counts add up to the 12 orders read. Ties ignore case: alice precedes Ana S., and bruno
    // precedes Carla, which plain character order would reverse.
    EXPECT_EQ(clientRulesNames(grouping.rows),
              (QStringList{u"alice=3"_s, u"Ana S.=3"_s, u"JOÃO=2"_s, u"Não identificado=2"_s, u"bruno=1"_s,
                           u"Carla=1"_s}));

    // Grouping orders read beforehand gives the same groups.
    const ClientAnalysisGrouping fromRead = clientAnalysisGroup(clientAnalysisReadOrders(orders));
    // All three parts are compared, so a caller that keeps the read orders and groups them again
    // can rely on the same rows, order lists and count.
    EXPECT_EQ(fromRead.rows, grouping.rows);
    EXPECT_EQ(fromRead.groupOrders, grouping.groupOrders);
    EXPECT_EQ(fromRead.ordersRead, grouping.ordersRead);

    const ClientAnalysisEntry &ana = grouping.rows[1];
    EXPECT_EQ(ana.groupKey, u"pid:17"_s);
    EXPECT_EQ(ana.firstName, u"Ana"_s);       // the first order's name
    EXPECT_EQ(ana.pixKey, u"ana@pix"_s);      // the first non-empty key
    EXPECT_EQ(grouping.groupOrders.value(u"pid:17"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // Repeated order numbers stay in the list, so code that reads items per order has to reduce it
    // first, as clientAnalysisDistinctOrders does. The numeric 11 under numero_pedido has become
    // text.
    EXPECT_EQ(grouping.groupOrders.value(u"pid:5"_s), (QStringList{u"10"_s, u"11"_s, u"11"_s}));

    const ClientAnalysisEntry &joao = grouping.rows[2];
    // Without a usable payee the key is a prefix plus the lower-cased name, accented letters
    // included, which is why joão and JOÃO meet. The payee text "abc" on order 6 does not count as
    // an id.
    EXPECT_EQ(joao.groupKey, u"pid:unknown:joão"_s);
    EXPECT_EQ(joao.firstName, u"JOÃO"_s);
    EXPECT_TRUE(joao.pixKey.isEmpty());       // name groups keep no key
    EXPECT_EQ(grouping.groupPix.value(joao.groupKey), (QStringList{QString(), u"joao-pix"_s}));
    // One slot per order, in step with groupOrders: order 1 has an empty key, order 2 has ana@pix,
    // and order 3 stays empty although it carries a value under pix.
    EXPECT_EQ(grouping.groupPix.value(u"pid:17"_s), (QStringList{QString(), u"ana@pix"_s, QString()}));
    // Order 6 already has an entry and an empty slot in the group, so "amended" must survive.
    // Order 7 has no entry and receives joao-pix. The two lists passed in are matched by position.
    QHash<QString, QString> pix{{u"6"_s, u"amended"_s}};
    clientAnalysisSeedPix(pix, grouping.groupOrders.value(joao.groupKey), grouping.groupPix.value(joao.groupKey));
    EXPECT_EQ(pix, (QHash<QString, QString>{{u"6"_s, u"amended"_s}, {u"7"_s, u"joao-pix"_s}}));
    EXPECT_EQ(grouping.rows[3].groupKey, u"pid:unknown:não identificado"_s);
    // Order 4 says null and order 5 says NÃO IDENTIFICADO, yet both fall under one key.
    EXPECT_EQ(grouping.groupOrders.value(grouping.rows[3].groupKey), (QStringList{u"4"_s, u"5"_s}));
}

TEST(OrdersClientAnalysisRulesTest, SearchIsTrimmedAndMatchesNamePixOrFirstNameInAnyCase) {
    // The fields are name, order count, group key, pix key and first name. Bruno has no pix key
    // and a first name that differs from the shown one, so a match on the first name can be told
    // apart.
    const QList<ClientAnalysisEntry> rows{
        {u"Ana Souza"_s, 3, u"pid:1"_s, u"ana@PIX.com"_s, u"Ana"_s},
        {u"Bruno"_s, 2, u"pid:2"_s, {}, u"Metais Bruno"_s},
        {u"Carla"_s, 1, u"pid:3"_s, u"11999"_s, u"Carla"_s},
    };
    const auto names = [&](const QString &search) { return clientRulesNames(clientAnalysisVisibleRows(rows, search)); };
    // A search of blanks trims to nothing and leaves all rows visible.
    EXPECT_EQ(names(u"   "_s).size(), 3);
    EXPECT_EQ(names(u"  SOUZA "_s), (QStringList{u"Ana Souza=3"_s}));
    EXPECT_EQ(names(u"pix.COM"_s), (QStringList{u"Ana Souza=3"_s}));
    // "metais" occurs in Bruno's first name alone, not in the name displayed.
    EXPECT_EQ(names(u"metais"_s), (QStringList{u"Bruno=2"_s}));
    // Matching rows keep their incoming order; Ana Souza has no r in name, key or first name.
    EXPECT_EQ(names(u"r"_s), (QStringList{u"Bruno=2"_s, u"Carla=1"_s}));
    EXPECT_TRUE(names(u"zz"_s).isEmpty());
}

TEST(OrdersClientAnalysisRulesTest, ItemsAreReadSummedByMaterialAndSorted) {
    // The outer list has one entry per order and the inner lists hold its items. Cobre appears in
    // both orders, so its sums must cross from one order to the next.
    const QList<QList<QJsonObject>> items{
        {
            // "12,5" kg at 2 without a line total: 25.
            QJsonObject{{"material", "Cobre"}, {"quantidade", "12,5"}, {"unitPrice", 2}},
            // 10 kg, sale price 3, no purchase price, line total 20: profit (3 - 2) x 10.
            QJsonObject{{"name", "Alumínio"}, {"quantity", 10}, {"salePrice", 3}, {"total", 20}},
            QJsonObject{{"material", " "}, {"description", "Ferro"}, {"quantity", "1.5"}, {"preco", "0,10"}},
            QJsonObject{{"material", "Cobre"}, {"quantity", 0}, {"total", 99}},      // no quantity
            QJsonObject{{"quantity", 5}, {"total", 99}},                             // no name
            QJsonObject{{"material", "Latão"}, {"quantity", "abc"}, {"total", 99}},  // unreadable
        },
        {
            QJsonObject{{"material", "Cobre"}, {"quantity", 2.5}, {"valor_total", "5,00"}, {"purchase_price", 1},
                        {"preco_venda", 1.5}},
            QJsonObject{{"material", "cobre"}, {"quantity", 1}, {"total", 20}},  // another name: case differs
        },
    };
    const ClientMaterialSummary summary = clientAnalysisMaterials(items);
    // Stops here on a wrong size, because the following checks index the rows directly.
    ASSERT_EQ(summary.rows.size(), 4);
    // Quantity is 12.5 + 2.5 = 15. The total is 12.5 x 2 = 25.00 plus the stated 5.00, so 3000
    // cents. Profit comes from the second item alone: (1.5 - 1) x 2.5 = 1.25, so 125 cents; the
    // first has no sale price and adds none.
    EXPECT_EQ(summary.rows[0], (ClientMaterialRow{u"Cobre"_s, 15.0, 3000, 125}));
    // Equal totals: the larger quantity first.
    // Equal totals: the larger quantity first.
    EXPECT_EQ(summary.rows[1], (ClientMaterialRow{u"Alumínio"_s, 10.0, 2000, 1000}));
    EXPECT_EQ(summary.rows[2], (ClientMaterialRow{u"cobre"_s, 1.0, 2000, 0}));
    // The blank material gives way to the description. The quantity uses a point and the price a
    // comma: 1.5 x 0.10 = 0.15, so 15 cents.
    EXPECT_EQ(summary.rows[3], (ClientMaterialRow{u"Ferro"_s, 1.5, 15, 0}));
    // The grand totals are the sums of the four rows: 15 + 10 + 1 + 1.5 kg, 3000 + 2000 + 2000 +
    // 15 cents, and 125 + 1000 cents of profit. The three skipped items leave no trace.
    EXPECT_DOUBLE_EQ(summary.quantity, 27.5);
    EXPECT_EQ(summary.totalCents, 7015);
    EXPECT_EQ(summary.profitCents, 1125);

    // Quantities are written with two decimals, a decimal comma and a point between thousands.
    EXPECT_EQ(clientAnalysisQuantityText(12.5), u"12,50"_s);
    EXPECT_EQ(clientAnalysisQuantityText(1234.5), u"1.234,50"_s);
    // The currency format puts a no-break space after the symbol.
    EXPECT_EQ(clientAnalysisMoneyText(2500), u"R$\u00A025,00"_s);
    EXPECT_EQ(clientAnalysisMoneyText(123456), u"R$\u00A01.234,56"_s);
    EXPECT_EQ(clientAnalysisOrdersReadText(5000), u"Pedidos lidos: 5.000"_s);
    // Text is trimmed and a comma is the decimal sign. In "1.234,5" the point separates thousands,
    // whereas the "1.5" quantity above, having no comma, reads its point as decimal. A boolean
    // gives 0.
    EXPECT_EQ(clientAnalysisNumber(QJsonValue(u" 3,25 "_s)), 3.25);
    EXPECT_EQ(clientAnalysisNumber(QJsonValue(true)), 0);
    EXPECT_EQ(clientAnalysisNumber(QJsonValue(u"1.234,5"_s)), 1234.5);
}

TEST(OrdersClientAnalysisRulesTest, OrdersToCompleteItemsOfAndPixShown) {
    const QJsonObject item{{"material", "Cobre"}, {"quantity", 1}};
    // Order 1 has items in the batch, order 3 in the cache, order 2 is empty in both, and order 4
    // is in neither and is listed twice.
    const QMap<QString, QList<QJsonObject>> batch{{u"1"_s, {item}}, {u"2"_s, {}}};
    const QHash<QString, QList<QJsonObject>> cache{{u"3"_s, {item, item}}, {u"2"_s, {}}};
    const QStringList orders{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"4"_s};
    // An empty list does not count as having items, so order 2 still needs its own read. Order 4
    // is returned once despite being listed twice, which avoids reading it again.
    EXPECT_EQ(clientAnalysisOrdersToComplete(orders, batch, cache), (QStringList{u"2"_s, u"4"_s}));
    EXPECT_EQ(clientAnalysisDistinctOrders(orders), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));

    // An order the batch answered without items counts with what its own read
    // brought into the cache.
    QHash<QString, QList<QJsonObject>> filled = cache;
    filled.insert(u"2"_s, {item});
    // Order 1 comes from the batch, order 2 falls through its empty batch entry to the cache,
    // order 3 is in the cache alone, and order 4 yields an empty list.
    EXPECT_EQ(clientAnalysisItemsOf(u"1"_s, batch, filled).size(), 1);
    EXPECT_EQ(clientAnalysisItemsOf(u"2"_s, batch, filled).size(), 1);
    EXPECT_EQ(clientAnalysisItemsOf(u"3"_s, batch, filled).size(), 2);
    EXPECT_TRUE(clientAnalysisItemsOf(u"4"_s, batch, filled).isEmpty());

    // A key already held wins over the header. A blank one counts as none, and then the header's
    // own blank pix is passed over for chavePix.
    EXPECT_EQ(clientAnalysisPixWithHeader(u"kept"_s, QJsonObject{{"chave_pix", "new"}}), u"kept"_s);
    EXPECT_EQ(clientAnalysisPixWithHeader(u" "_s, QJsonObject{{"pix", " "}, {"chavePix", "from-header"}}),
              u"from-header"_s);

    const ClientAnalysisEntry withKey{u"Ana"_s, 1, u"pid:1"_s, u"ana@pix"_s, u"Ana"_s};
    const ClientAnalysisEntry without{u"Ana"_s, 1, u"pid:1"_s, {}, u"Ana"_s};
    const QHash<QString, QString> pix{{u"1"_s, u" "_s}, {u"2"_s, u"second"_s}};
    // The group's own key comes first, even when the order has another. Without it the orders are
    // walked in the given sequence, skipping the blank key of order 1, and a dash stands for no
    // key at all.
    EXPECT_EQ(clientAnalysisShownPix(withKey, {u"2"_s}, pix), u"ana@pix"_s);
    EXPECT_EQ(clientAnalysisShownPix(without, {u"1"_s, u"2"_s}, pix), u"second"_s);
    EXPECT_EQ(clientAnalysisShownPix(without, {u"1"_s}, pix), u"-"_s);
}
