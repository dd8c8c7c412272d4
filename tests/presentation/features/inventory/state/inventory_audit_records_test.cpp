// The stock audit records: how a movement's kind, origin label and direction
// come from the service's fields, the statuses, the readers of numbers sent
// as text, and the pt-BR quantity format.
#include "presentation/features/inventory/state/inventory_audit_records.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::inventory;
using namespace Qt::Literals::StringLiterals;

namespace {

// Feeds small JSON objects to the audit record readers and checks the typed values and labels that
// come out. Movements are built through AuditMovement::fromJson, so the tests cover the reading of
// the fields as well as what kind(), origemLabel() and the direction checks derive from them. Two
// tables drive the kinds and the origin labels, with one trace per case to name the one that
// fails. The rest checks the fallbacks: unreadable numbers, dates, statuses and list entries give
// a default value or are left out.
AuditMovement auditRecordMovement(const QString &tipo, const QString &origem, const QString &classificacao = {}) {
    QJsonObject map{{"tipo", tipo}, {"origem", origem}};
    // The default argument is a null string, which leaves the key out of the JSON. An empty but
    // non-null string would still be sent as a key with empty text.
    if (!classificacao.isNull()) {
        map.insert("classificacao", classificacao);
    }
    return AuditMovement::fromJson(map);
}

// A case that gives {} for `classificacao` has a null string there, so its movement carries no
// classification and its kind must come from origin and direction.
struct AuditKindCase {
    const char *name;
    QString tipo;
    QString origem;
    QString classificacao;
    AuditMovementKind kind;
};

TEST(InventoryAuditRecordsTest, MovementKindsFollowTheClassificationThenOriginAndDirection) {
    // The classification decides first, whatever its case and outer blanks: "COMPRA " beats a sale
    // origin. Next come adjustments, known by origin or by direction alone, then purchases and
    // sales. A direction that contradicts the origin gives `outro`, as with a purchase that leaves
    // or a sale that enters, while a sale with no direction still counts as a sale.
    const QList<AuditKindCase> cases{
        {"classified purchase wins over a sale origin", u"saida"_s, u"venda"_s, u"COMPRA "_s, AuditMovementKind::compra},
        {"classified other", u"entrada"_s, u"pedido_compra"_s, u"outro"_s, AuditMovementKind::outro},
        {"inventory adjustment that leaves", u"saída"_s, u"Ajuste de inventário"_s, {}, AuditMovementKind::ajusteSaida},
        {"inventory count that enters", u"entrada"_s, u"inventario"_s, {}, AuditMovementKind::ajusteEntrada},
        {"adjustment by direction alone", u"ajuste_saida"_s, u""_s, {}, AuditMovementKind::ajusteSaida},
        {"purchase order that leaves", u"saida"_s, u"pedido_compra"_s, {}, AuditMovementKind::outro},
        {"purchase order that enters", u"entrada"_s, u"pedido_compra"_s, {}, AuditMovementKind::compra},
        {"purchase by direction", u"entrada_compra"_s, u"x"_s, {}, AuditMovementKind::compra},
        {"sale that enters", u"entrada"_s, u"venda"_s, {}, AuditMovementKind::outro},
        {"sale that leaves", u"saida"_s, u"venda_recuperado"_s, {}, AuditMovementKind::venda},
        {"sale with no direction", u""_s, u"pedido_venda"_s, {}, AuditMovementKind::venda},
        {"nothing at all", u""_s, u""_s, {}, AuditMovementKind::outro},
        {"a transfer", u"entrada"_s, u"transferencia"_s, {}, AuditMovementKind::outro},
    };
    for (const AuditKindCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(auditRecordMovement(c.tipo, c.origem, c.classificacao).kind(), c.kind);
    }
}

TEST(InventoryAuditRecordsTest, OriginLabelsAndDirections) {
    // The initial balance has to be recognised before the general inventory case:
    // INVENTARIO_INICIAL also contains "inventario", which alone gives "Ajuste", as
    // inventario_ciclico shows. Case is ignored in the match, a blank origin gets the general
    // label, and an unknown one is shown trimmed but otherwise as sent.
    const QList<QPair<QString, QString>> labels{
        {u""_s, u"Movimentação"_s},          {u"  "_s, u"Movimentação"_s},
        {u"INVENTARIO_INICIAL"_s, u"Saldo inicial"_s}, {u"saldo_inicial"_s, u"Saldo inicial"_s},
        {u"reconstrucao_compra"_s, u"Compra"_s}, {u"venda_sem_estoque"_s, u"Venda"_s},
        {u"inventario_ciclico"_s, u"Ajuste"_s},  {u"ajuste_manual"_s, u"Ajuste"_s},
        {u"Transferência"_s, u"Transferência"_s}, {u" devolucao "_s, u"devolucao"_s},
        {u"Devolução Cliente"_s, u"Devolução Cliente"_s},
    };
    for (const auto &[origem, label] : labels) {
        SCOPED_TRACE(origem.toStdString());
        EXPECT_EQ(auditRecordMovement(u"entrada"_s, origem).origemLabel(), label);
    }
    // The direction is matched without regard to case, outer blanks or a suffix; the next check
    // adds the accented spelling.
    EXPECT_TRUE(auditRecordMovement(u" Entrada_X "_s, {}).isEntrada());
    EXPECT_TRUE(auditRecordMovement(u"saída_y"_s, {}).isSaida());
    const AuditMovement neither = auditRecordMovement(u"ajuste"_s, {});
    // A movement can have no direction at all, so code must not take "does not enter" to mean
    // "leaves".
    EXPECT_FALSE(neither.isEntrada());
    EXPECT_FALSE(neither.isSaida());
}

TEST(InventoryAuditRecordsTest, StatusesReadersAndDisplayName) {
    EXPECT_EQ(auditStatusFromApi(u" sobra_elevada "_s), AuditStatus::highSurplus);
    // A part of a status name is not enough: "NEGATIVO" falls back to ok, and only the full
    // ESTOQUE_NEGATIVO gives negative.
    EXPECT_EQ(auditStatusFromApi(u"NEGATIVO"_s), AuditStatus::ok);
    EXPECT_EQ(auditStatusFromApi(u"estoque_negativo"_s), AuditStatus::negative);
    EXPECT_EQ(auditStatusFromApi(u"POSSIVEL_MATERIAL_RELACIONADO"_s), AuditStatus::possibleRelated);
    EXPECT_EQ(auditStatusFromApi({}), AuditStatus::ok);

    // Numbers come as text or as JSON numbers. In text the point groups thousands and the comma
    // starts the decimals, so "1.234,5" is read as 1234.5 and "2,5" as 2.5.
    const AuditItem item = AuditItem::fromJson(QJsonObject{{"materialId", "42"},
                                                           {"estoqueAtual", "2,5"},
                                                           {"totalCompras", "1.234,5"},
                                                           {"totalVendas", "abc"},
                                                           {"saldoCalculado", 7.25},
                                                           {"diferenca", QJsonValue::Null},
                                                           {"status", "ESTOQUE_NEGATIVO"}});
    EXPECT_EQ(item.materialId, 42);
    EXPECT_EQ(item.material, u"Sem nome"_s) << "no key \"material\"";
    EXPECT_EQ(item.displayName(), u"Sem nome"_s) << "an empty code shows the name alone";
    EXPECT_DOUBLE_EQ(item.estoqueAtual, 2.5);
    EXPECT_DOUBLE_EQ(item.totalCompras, 1234.5) << "a thousands point and a decimal comma";
    // Text that is no number is read as 0, which can't be told from a real zero afterwards.
    EXPECT_DOUBLE_EQ(item.totalVendas, 0);
    EXPECT_DOUBLE_EQ(item.saldoCalculado, 7.25);
    EXPECT_EQ(item.status, AuditStatus::negative);
    EXPECT_EQ(AuditItem::fromJson(QJsonObject{{"material", "Cobre"}, {"codigo", "CU"}}).displayName(),
              u"Cobre (CU)"_s);
    // Cuts towards zero; rounding down would give -8.
    EXPECT_EQ(auditReadInt(QJsonValue(-7.9)), -7);
    EXPECT_EQ(auditReadInt(QJsonValue(u"x1"_s)), 0);

    // Tolerance: exactly half of it is neither non-zero nor negative.
    EXPECT_FALSE(auditIsNonZero(0.00005));
    EXPECT_FALSE(auditIsNegative(-0.00005));
    // This value is twice the tolerance of 0.0001, so it counts as negative.
    EXPECT_TRUE(auditIsNegative(-0.0002));
    // The non-zero check goes by size and not by sign.
    EXPECT_TRUE(auditIsNonZero(-2));
}

TEST(InventoryAuditRecordsTest, MovementFieldsAndLabels) {
    const AuditMovement m = AuditMovement::fromJson(QJsonObject{{"tipo", "entrada"},
                                                                {"quantidade", "12,5"},
                                                                {"referenciaId", "  "},
                                                                {"usuario", " ana "},
                                                                {"data", "2025-03-05 23:59:59"},
                                                                {"saldoAposMovimentacao", 100},
                                                                {"classificacao", " VENDA "}});
    EXPECT_DOUBLE_EQ(m.quantidade, 12.5);
    // Already trimmed and lower-cased in the field itself, unlike the user's name below.
    EXPECT_EQ(m.classificacao, u"venda"_s);
    EXPECT_EQ(m.referenceLabel(), u"-"_s);
    EXPECT_EQ(m.userLabel(), u" ana "_s) << "kept untrimmed";
    // The pattern has no seconds, so 23:59:59 is cut to 23:59 and does not round up into the next
    // day. A blank between date and time is accepted.
    EXPECT_EQ(m.dateLabel(u"dd/MM/yyyy HH:mm"_s), u"05/03/2025 23:59"_s);
    // A date that can't be read shows the same dash as a blank reference.
    EXPECT_EQ(AuditMovement::fromJson(QJsonObject{{"data", "nada"}}).dateLabel(u"dd/MM/yyyy"_s), u"-"_s);
}

TEST(InventoryAuditRecordsTest, ReportListsSummaryAndQuantityFormat) {
    const QJsonObject report{
        {"materiais", QJsonArray{QJsonObject{{"material", "A"}}, 5, QJsonObject{{"material", "B"}}}},
        {"movimentacoes", QJsonArray{QJsonObject{{"tipo", "entrada"}}, "x"}},
        {"resumo", QJsonObject{{"materiaisNegativos", "3"}, {"ultimoAjusteRealizadoEm", "2025-03-04 22:30:00Z"}}}};
    const QList<AuditItem> items = auditItemsOf(report);
    // Fatal because at(1) below needs two items. The number 5 in the list is no object and is
    // skipped, so B moves from place 2 in the JSON to place 1 here.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(1).material, u"B"_s);
    EXPECT_EQ(auditMovementsOf(report).size(), 1);
    const AuditSummary summary = auditSummaryOf(report);
    EXPECT_EQ(summary.negativeCount, 3);
    // In a zone three hours ahead of UTC, 22:30Z is already 01:30 on 5 March, so a change to local
    // time before taking the date would give the wrong day.
    EXPECT_EQ(summary.lastAdjustment, QDate(2025, 3, 4)) << "a zoned time keeps its UTC date";
    // An unreadable date leaves the field unset; it doesn't fail the whole summary.
    EXPECT_FALSE(auditSummaryOf(QJsonObject{{"resumo", QJsonObject{{"ultimoAjusteRealizadoEm", "ontem"}}}})
                     .lastAdjustment);
    EXPECT_EQ(auditSummaryOf(QJsonObject{{"resumo", "x"}}), AuditSummary{});

    // At most three decimals, rounded and without trailing zeros: 12.3456 gives "12,346" and
    // 0.12345 gives "0,123". The point in "1.000" groups thousands. -0.0001 rounds to zero and
    // must lose its sign, or it would show as "-0".
    const QList<QPair<double, QString>> formats{
        {1234.5, u"1.234,5"_s}, {1000, u"1.000"_s}, {-2.5, u"-2,5"_s}, {0.12345, u"0,123"_s},
        {-0.0001, u"0"_s},      {0, u"0"_s},        {12.3456, u"12,346"_s},
    };
    for (const auto &[value, text] : formats) {
        EXPECT_EQ(formatAuditQuantity(value), text) << value;
    }
}

}  // namespace
