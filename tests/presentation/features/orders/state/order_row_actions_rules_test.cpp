// What a row of the orders list paints and offers, by type, paid state and rights.
#include "presentation/features/orders/state/order_row_actions_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Keeps the ids in the order the entries came, so comparing with a QStringList checks the sequence
// of the menu as well as its contents.
QStringList ids(const QList<OrderRowMenuEntry> &entries) {
    QStringList out;
    for (const OrderRowMenuEntry &entry : entries) {
        out.append(entry.id);
    }
    return out;
}

// Number and total are the same for each caller. A null type leaves transactionType as
// OrderSummary sets it up, which stands for an order without a type.
OrderSummary order(const char *type) {
    OrderSummary o;
    o.orderNumber = u"45"_s;
    o.total = 1234.5;
    if (type) {
        o.transactionType = QString::fromLatin1(type);
    }
    return o;
}

}  // namespace

TEST(OrderRowMenu, EntriesFollowTypePaidStateAndRights) {
    const OrderRowRights all{true, true, true, true, true};
    const OrderRowRights none{};
    struct Case {
        const char *name;
        bool marked, paid, purchase, sale;
        OrderRowRights rights;
        QStringList expected;
    };
    // The booleans read marked, paid, purchase, sale. Compared with the open purchase, paying
    // drops pagar, edit, delete and conferir; a sale loses the two termo entries; an order that is
    // neither also loses pagar and conferir. Mark and print remain even without rights.
    const Case cases[] = {
        {"an open purchase, every right", false, false, true, false, all,
         {u"pagar"_s, u"edit"_s, u"delete"_s, u"conferir"_s, u"mark"_s, u"print"_s, u"attachments"_s, u"ver_termo"_s,
          u"termo_digital"_s}},
        {"a paid purchase", false, true, true, false, all,
         {u"mark"_s, u"print"_s, u"attachments"_s, u"ver_termo"_s, u"termo_digital"_s}},
        {"an open sale", false, false, false, true, all,
         {u"pagar"_s, u"edit"_s, u"delete"_s, u"conferir"_s, u"mark"_s, u"print"_s, u"attachments"_s}},
        {"neither purchase nor sale", false, false, false, false, all,
         {u"edit"_s, u"delete"_s, u"mark"_s, u"print"_s, u"attachments"_s}},
        {"no rights", true, false, true, false, none, {u"mark"_s, u"print"_s}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ids(orderRowMenuEntries(c.marked, c.paid, c.purchase, c.sale, c.rights)), c.expected) << c.name;
    }
    // An open sale with all rights, so the indexes follow the list above: 0 is pagar, 2 is delete,
    // 4 is mark. The pagar entry reads Receber on a sale and Pagar on a purchase, and mark turns
    // into Desmarcar on a marked row.
    const QList<OrderRowMenuEntry> sale = orderRowMenuEntries(true, false, false, true, all);
    EXPECT_EQ(sale.first().label, u"Receber"_s);
    EXPECT_EQ(sale.at(4).label, u"Desmarcar"_s);
    EXPECT_TRUE(sale.at(2).destructive);
    EXPECT_EQ(orderRowMenuEntries(false, false, true, false, all).first().label, u"Pagar"_s);
}

TEST(OrderRowTexts, TotalsDatesOperatorsAndTypes) {
    // With the flag true the purchase total is masked while the sale total still shows. The sale
    // is matched by its digits alone, leaving the currency symbol and its spacing out of the
    // check.
    EXPECT_EQ(orderRowTotalText(order("compra"), true), u"••••••"_s);
    EXPECT_TRUE(orderRowTotalText(order("venda"), true).contains(u"1.234,50"_s));
    EXPECT_EQ(orderRowDateText(order("venda")), u"Data: --"_s);
    OrderSummary dated = order("venda");
    dated.timestamp = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7));
    EXPECT_EQ(orderRowDateText(dated), u"Data: 04/03/2026 09:05:07"_s);

    // The stored user is compared with the login trimmed and in any case: " Marta " matches marta
    // and gives the display name, while for joao the trimmed stored text is shown. An
    // operadorNome, once set, wins over both.
    OrderSummary mine = order("compra");
    mine.usuario = u" Marta "_s;
    EXPECT_EQ(orderRowOperatorLabel(mine, u"marta"_s, u"Marta Lima"_s), u"Marta Lima"_s);
    EXPECT_EQ(orderRowOperatorLabel(mine, u"joao"_s, u"João"_s), u"Marta"_s);
    mine.operadorNome = u"Operadora"_s;
    EXPECT_EQ(orderRowOperatorLabel(mine, u"marta"_s, u"Marta Lima"_s), u"Operadora"_s);
    EXPECT_EQ(orderRowOperatorLabel(order("compra"), u"marta"_s, u"Marta"_s), std::nullopt);

    // The name falls back step by step: trimmed login, display name, the operator on the order,
    // then sistema. By now mine carries both usuario and operadorNome, and the latter is used.
    EXPECT_EQ(orderRowActingUserName(mine, u" marta "_s, u"Marta Lima"_s), u"marta"_s);
    EXPECT_EQ(orderRowActingUserName(mine, QString(), u"Marta Lima"_s), u"Marta Lima"_s);
    EXPECT_EQ(orderRowActingUserName(mine, QString(), QString()), u"Operadora"_s);
    EXPECT_EQ(orderRowActingUserName(order("compra"), QString(), QString()), u"sistema"_s);

    EXPECT_EQ(orderRowTypeWord(order("venda")), u"Venda"_s);
    EXPECT_EQ(orderRowTypeWord(order("purchase")), u"Compra"_s);
    EXPECT_EQ(orderRowTypeWord(order(nullptr)), QString());
    EXPECT_EQ(orderRowTypeColor(order("venda")), u"#E64A19"_s);
    EXPECT_EQ(orderRowTypeColor(order("parceiro")), std::nullopt);
}
