// What the audit tab and the movement history compute: the rows a search, a
// kind and an order show; the movements a kind and a period keep, and their
// sums; the period bounds and texts.
#include "presentation/features/inventory/state/inventory_audit_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::inventory;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds audit items and movements in memory, without JSON, and checks the rules that filter,
// order and sum them. Those rules return indexes into the list they were given, so the source list
// must stay unchanged while its indexes are in use. For items, the keys come from auditRowKeysOf,
// and displayedAuditRows then applies search, kind and order in one call. For movements,
// filteredAuditMovements picks the indexes and auditSumsByKind adds up just those.
AuditItem auditRulesRow(const QString &name, const QString &code, double stock) {
    AuditItem item;
    item.material = name;
    item.codigo = code;
    item.estoqueAtual = stock;
    return item;
}

// `rows` must have been computed from this same `items`; the names come out in the order of the
// rows, so the sorting is compared too.
QStringList auditRulesNames(const QList<AuditItem> &items, const QList<int> &rows) {
    QStringList names;
    for (const int row : rows) {
        names.append(items.at(row).material);
    }
    return names;
}

// Type and origin stay empty, so the kind can only come from the classification. nullopt makes a
// movement without a date.
AuditMovement auditRulesMovement(const QString &classificacao, double quantity, std::optional<QDateTime> at) {
    AuditMovement m;
    m.classificacao = classificacao;
    m.quantidade = quantity;
    m.data = std::move(at);
    return m;
}

TEST(InventoryAuditRulesTest, SearchKindAndOrderPickTheRows) {
    QList<AuditItem> items{auditRulesRow(u"Zinco"_s, u"ZN"_s, 0), auditRulesRow(u"Ácido"_s, u"AC"_s, -5),
                           auditRulesRow(u"alumínio"_s, u"AL-1"_s, -12), auditRulesRow(u"Bronze"_s, u"BR"_s, -5)};
    items[0].totalCompras = 0.00005;  // within the tolerance: no purchase
    // A negative total is still a purchase total: the kind filter asks for non-zero, not for
    // positive.
    items[1].totalCompras = -2;
    // This row has a total for other exits and the next one for other entries; either is enough
    // for the kind `outro`.
    items[2].totalOutrosSaida = 1;
    items[3].totalOutrosEntrada = -0.5;
    // Built once from the list and passed along with it in each call below, so keys and items must
    // belong together.
    const AuditRowKeys keys = auditRowKeysOf(items);
    const auto shown = [&](const QString &search, AuditMovementKind kind, AuditSortOrder order) {
        return auditRulesNames(items, displayedAuditRows(items, keys, search, kind, order));
    };

    // Names by code value, lower-cased: an accented first letter comes after z.
    EXPECT_EQ(shown({}, AuditMovementKind::todos, AuditSortOrder::nameAsc),
              (QStringList{u"alumínio"_s, u"Bronze"_s, u"Zinco"_s, u"Ácido"_s}));
    // Stock ascending, ties by name.
    EXPECT_EQ(shown({}, AuditMovementKind::todos, AuditSortOrder::negativeStock),
              (QStringList{u"alumínio"_s, u"Bronze"_s, u"Ácido"_s, u"Zinco"_s}));
    // Ácido passes with -2, while Zinco's 0.00005 counts as zero and keeps it out.
    EXPECT_EQ(shown({}, AuditMovementKind::compra, AuditSortOrder::nameAsc), (QStringList{u"Ácido"_s}));
    EXPECT_EQ(shown({}, AuditMovementKind::outro, AuditSortOrder::nameAsc),
              (QStringList{u"alumínio"_s, u"Bronze"_s}));
    EXPECT_TRUE(shown({}, AuditMovementKind::venda, AuditSortOrder::nameAsc).isEmpty());
    // Upper case with blanks around finds the name or the code in any case.
    EXPECT_EQ(shown(u"  AL-  "_s, AuditMovementKind::todos, AuditSortOrder::nameAsc), (QStringList{u"alumínio"_s}));
    EXPECT_EQ(shown(u" ZIN"_s, AuditMovementKind::todos, AuditSortOrder::nameAsc), (QStringList{u"Zinco"_s}));
    // Search and kind must both match: alumínio also has the kind `outro` but is left out by the
    // text.
    EXPECT_EQ(shown(u"BR"_s, AuditMovementKind::outro, AuditSortOrder::nameAsc), (QStringList{u"Bronze"_s}));
}

TEST(InventoryAuditRulesTest, NegativeStockOrderOfTheDoneWhenRows) {
    // All codes are empty and so is the search, which therefore keeps every row. The order sorts
    // but does not filter: B with stock 0 is still listed, after -12 and -5.
    const QList<AuditItem> items{auditRulesRow(u"A"_s, {}, -5), auditRulesRow(u"B"_s, {}, 0),
                                 auditRulesRow(u"C"_s, {}, -12)};
    const QList<int> rows =
        displayedAuditRows(items, auditRowKeysOf(items), {}, AuditMovementKind::todos, AuditSortOrder::negativeStock);
    EXPECT_EQ(auditRulesNames(items, rows), (QStringList{u"C"_s, u"A"_s, u"B"_s}));
}

TEST(InventoryAuditRulesTest, PeriodBoundsLabelsAndPickerRange) {
    const AuditPeriod period = auditPeriodOfDays(QDate(2025, 3, 3), QDate(2025, 3, 5));
    EXPECT_EQ(*period.start, QDateTime(QDate(2025, 3, 3), QTime(0, 0, 0)));
    // The end is the last second of the closing day and not midnight at its start, so movements
    // made during that day are kept.
    EXPECT_EQ(*period.end, QDateTime(QDate(2025, 3, 5), QTime(23, 59, 59)));
    EXPECT_EQ(auditPeriodLabel(period, kAuditTabOpenPeriod), u"03/03/2025 até 05/03/2025"_s);
    EXPECT_EQ(auditPeriodLabel({}, kAuditTabOpenPeriod), u"Todo o histórico"_s);
    // One bound alone is labelled like no period at all, although filteredAuditMovements does
    // apply that bound.
    EXPECT_EQ(auditPeriodLabel({.start = period.start}, kAuditHistoryOpenPeriod), u"Todo o período"_s);
    // The range goes by whole years: from 1 January five years back, 2026 - 5 = 2021, to 31
    // December of the next year, 2027.
    EXPECT_EQ(auditPickerFirstDay(QDate(2026, 7, 9)), QDate(2021, 1, 1));
    EXPECT_EQ(auditPickerLastDay(QDate(2026, 7, 9)), QDate(2027, 12, 31));
}

TEST(InventoryAuditRulesTest, MovementsByKindAndPeriodAndTheirSums) {
    // Placed around the edges of 3 to 5 March: row 0 lies on the first second, row 1 on the last,
    // row 2 one second after the end and row 4 one second before the start. Row 3 has no date.
    const QList<AuditMovement> movements{
        auditRulesMovement(u"compra"_s, 10, QDateTime(QDate(2025, 3, 3), QTime(0, 0, 0))),
        auditRulesMovement(u"venda"_s, -4, QDateTime(QDate(2025, 3, 5), QTime(23, 59, 59))),
        auditRulesMovement(u"venda"_s, -1, QDateTime(QDate(2025, 3, 6), QTime(0, 0, 0))),
        auditRulesMovement(u"compra"_s, 2.5, std::nullopt),
        auditRulesMovement(u"ajuste_saida"_s, -3, QDateTime(QDate(2025, 3, 2), QTime(23, 59, 59))),
    };
    const AuditPeriod march = auditPeriodOfDays(QDate(2025, 3, 3), QDate(2025, 3, 5));

    EXPECT_EQ(filteredAuditMovements(movements, AuditMovementKind::todos, {}), (QList<int>{0, 1, 2, 3, 4}))
        << "without a period the undated one passes";
    EXPECT_EQ(filteredAuditMovements(movements, AuditMovementKind::todos, march), (QList<int>{0, 1}))
        << "bounds pass; 6 March 00:00 and the undated one do not";
    EXPECT_EQ(filteredAuditMovements(movements, AuditMovementKind::venda, {}), (QList<int>{1, 2}));
    // With no end, row 2 passes. Row 4 lies before the start, and the undated row 3 can't be
    // placed in any period.
    EXPECT_EQ(filteredAuditMovements(movements, AuditMovementKind::todos, {.start = march.start}),
              (QList<int>{0, 1, 2})) << "one bound alone also drops the undated";

    // Signs are kept in the sums: purchases give 10 + 2.5 = 12.5 and sales give -4 - 1 = -5.
    const AuditKindSums all = auditSumsByKind(movements, filteredAuditMovements(movements, AuditMovementKind::todos, {}));
    EXPECT_DOUBLE_EQ(auditSumOf(all, AuditMovementKind::compra), 12.5);
    EXPECT_DOUBLE_EQ(auditSumOf(all, AuditMovementKind::venda), -5);
    EXPECT_DOUBLE_EQ(auditSumOf(all, AuditMovementKind::ajusteSaida), -3);
    const AuditKindSums sales =
        auditSumsByKind(movements, filteredAuditMovements(movements, AuditMovementKind::venda, march));
    // A kind with no movement among the chosen rows reads as 0. The sale of 6 March lies outside
    // the period, which leaves -4 for the sales.
    EXPECT_DOUBLE_EQ(auditSumOf(sales, AuditMovementKind::compra), 0);
    EXPECT_DOUBLE_EQ(auditSumOf(sales, AuditMovementKind::venda), -4);
}

}  // namespace
