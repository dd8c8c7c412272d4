/*
 * Covers the rules behind a list of receivables: turning the search text into a filter, spotting
 * overdue rows, summing what can still be received, choosing status looks and dates, and keeping a
 * picked date range in order. They are plain functions over rows and values. Today's date is
 * passed in rather than read from the clock, which keeps the overdue cases stable.
 */
#include "presentation/features/caixa/state/caixa_recebimentos_tab_state.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// Sets just the fields these rules read; canReceive and the pending amount matter to the summary
// alone.
CashReceivable row(const QString &status, const QString &due, bool canReceive = true, double pending = 0) {
    CashReceivable r;
    r.status = status;
    r.dueDate = due;
    r.canReceive = canReceive;
    r.valorPendente = pending;
    return r;
}

}  // namespace

// Trimmed text made of digits alone fills the second filter, and anything else goes whole into the
// first. The number stays text, so the leading zeros of 000123 are kept.
TEST(CaixaRecebimentosRules, SearchTextPicksTheFilter) {
    EXPECT_EQ(resolveCaixaRecebimentosSearch(u"  "_s), CaixaRecebimentosSearch{});
    EXPECT_EQ(resolveCaixaRecebimentosSearch(u" 000123 "_s), (CaixaRecebimentosSearch{{}, u"000123"_s}));
    EXPECT_EQ(resolveCaixaRecebimentosSearch(u"Maria 2"_s), (CaixaRecebimentosSearch{u"Maria 2"_s, {}}));
    EXPECT_EQ(resolveCaixaRecebimentosSearch(u"12-3"_s), (CaixaRecebimentosSearch{u"12-3"_s, {}}));
}

// Days are compared and the time ignored: due 09/03 at 23:59 is overdue on 10/03, while due on
// 10/03 itself is not. Status is trimmed and lower-cased first, and a missing or unreadable date
// never counts as overdue.
TEST(CaixaRecebimentosRules, OverdueIsADueDayBeforeTodayOfAnOpenReceivable) {
    const QDate today(2025, 3, 10);
    struct Case {
        const char *name;
        CashReceivable row;
        bool overdue;
    };
    const Case cases[] = {
        {"pendente due yesterday", row(u"pendente"_s, u"2025-03-09"_s), true},
        {"parcial due yesterday, spaced and upper-cased", row(u" PARCIAL "_s, u"2025-03-09T23:59:00"_s), true},
        {"pendente due today", row(u"pendente"_s, u"2025-03-10"_s), false},
        {"pago due yesterday", row(u"pago"_s, u"2025-03-09"_s), false},
        {"cancelado due yesterday", row(u"cancelado"_s, u"2025-03-09"_s), false},
        {"cancelada due yesterday", row(u"cancelada"_s, u"2025-03-09"_s), false},
        {"pendente without a due date", row(u"pendente"_s, {}), false},
        {"pendente with an unreadable due date", row(u"pendente"_s, u"ontem"_s), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(caixaReceivableOverdue(c.row, today), c.overdue) << c.name;
    }
}

// Rows that cannot be received are left out of both figures: 10 + 12.5 = 22.5 over two rows, and
// the pago row's 99 is ignored.
TEST(CaixaRecebimentosRules, SummaryCountsReceivableRowsAndIsPartialAtTheRequestLimit) {
    const QList<CashReceivable> rows{row(u"pendente"_s, {}, true, 10), row(u"parcial"_s, {}, true, 12.5),
                                     row(u"pago"_s, {}, false, 99)};
    const CaixaRecebimentosSummary summary = caixaRecebimentosSummary(rows);
    EXPECT_EQ(summary.count, 2);
    EXPECT_DOUBLE_EQ(summary.total, 22.5);
    EXPECT_FALSE(summary.partial);
    EXPECT_EQ(caixaRecebimentosCountLabel(summary), u"2 pedidos"_s);
    EXPECT_EQ(caixaRecebimentosCountLabel({1, 0, false}), u"1 pedido"_s);
    EXPECT_EQ(caixaRecebimentosCountLabel({0, 0, false}), u"0 pedidos"_s);

    // A list as long as the request limit may have been cut off by it, so the summary is marked
    // partial and the label gets a plus sign.
    QList<CashReceivable> full(kCaixaRecebimentosRequestLimit, row(u"pendente"_s, {}, true, 1));
    const CaixaRecebimentosSummary cut = caixaRecebimentosSummary(full);
    EXPECT_TRUE(cut.partial);
    EXPECT_EQ(caixaRecebimentosCountLabel(cut), u"500+ pedidos"_s);
}

// Known statuses are matched trimmed and in any letter case. An unknown one is shown exactly as
// received, blank included, and without a colour; an empty one shows a dash.
TEST(CaixaRecebimentosRules, StatusLooksAndPaymentDates) {
    EXPECT_EQ(caixaReceivableStatusLook(u" PAGO "_s).label, u"Pago"_s);
    EXPECT_EQ(caixaReceivableStatusLook(u" PAGO "_s).argb, 0xFF388E3Cu);
    EXPECT_EQ(caixaReceivableStatusLook(u"Parcial"_s).argb, 0xFFEF6C00u);
    EXPECT_EQ(caixaReceivableStatusLook(u"pendente"_s).argb, 0xFFD32F2Fu);
    EXPECT_EQ(caixaReceivableStatusLook(u" em análise"_s).label, u" em análise"_s);
    EXPECT_FALSE(caixaReceivableStatusLook(u"x"_s).argb);
    EXPECT_EQ(caixaReceivableStatusLook({}).label, u"-"_s);

    CashReceivable paid = row(u"pago"_s, {});
    paid.lastPaymentDate = u"2025-03-09T10:00:00"_s;
    paid.registeredAt = u"2025-03-08T08:30:00"_s;
    // The payment date is shown as a day, the registration with its hour and minute.
    EXPECT_EQ(caixaReceivablePaymentDates(paid),
              (QStringList{u"Recebido em: 09/03/2025"_s, u"Adicionado em: 08/03/2025 08:30"_s}));
    // The dates cell lower-cases without trimming: a spaced status shows none.
    paid.status = u" PAGO "_s;
    EXPECT_TRUE(caixaReceivablePaymentDates(paid).isEmpty());

    EXPECT_EQ(caixaRecebimentosFormatDate(u" "_s), u"-"_s);
    // The two formatters differ on unreadable text: this one hands it back, the sale date and time
    // one shows a dash.
    EXPECT_EQ(caixaRecebimentosFormatDate(u"amanha"_s), u"amanha"_s);
    EXPECT_EQ(caixaRecebimentosFormatSaleDateTime(u"amanha"_s), u"-"_s);
}

// The flag tells whether the start (true) or the end (false) was picked. A start of 9 March after
// an end of 5 March moves the end to 9 March too, so the range never runs backwards. A pick inside
// the range moves one end, and an end that was not set stays unset.
TEST(CaixaRecebimentosRules, APickedDayPullsTheOtherEndAlong) {
    const QDate march1(2025, 3, 1);
    const QDate march5(2025, 3, 5);
    const QDate march9(2025, 3, 9);
    EXPECT_EQ(caixaRecebimentosPick({march1, march5}, true, march9), (CaixaRecebimentosRange{march9, march9}));
    EXPECT_EQ(caixaRecebimentosPick({march5, march9}, false, march1), (CaixaRecebimentosRange{march1, march1}));
    EXPECT_EQ(caixaRecebimentosPick({march1, march9}, true, march5), (CaixaRecebimentosRange{march5, march9}));
    EXPECT_EQ(caixaRecebimentosPick({}, false, march5), (CaixaRecebimentosRange{std::nullopt, march5}));
}
