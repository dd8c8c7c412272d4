/*
 * Checks the texts and marks shown when offline orders are listed and sent: supplier and order
 * labels, row marks, the question after login, the sentence about merged orders and the decoding
 * of payloads. The row tests start from a valid order with a positive supplier id and change one
 * thing at a time, so a different label or mark can be traced to that change. Labels draw on both
 * the row's own columns and its JSON payload.
 */
#include "presentation/features/offline/state/offline_orders_sync_format.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Supplier id 45 and the fixed creation time matter to the tests below: a positive id keeps the
// row free of errors, and the time appears literally in the expected labels.
OfflineOrderRow orderRow(const QString &supplier, const QJsonObject &payload, double total = 3125) {
    OfflineOrderRow row;
    row.uuid = QStringLiteral("u-1");
    row.supplierName = supplier;
    row.supplierId = 45;
    row.total = total;
    row.payloadJson = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    row.createdAt = QDateTime(QDate(2026, 1, 15), QTime(9, 30));
    return row;
}

// One item with a positive material id and a quantity is enough for the row check to pass, so a
// row built from this carries no mark.
QJsonObject validPayload(const QString &supplier = QStringLiteral("Ferro Velho Silva")) {
    return QJsonObject{{"supplier", supplier},
                       {"items", QJsonArray{QJsonObject{{"material_id", 12}, {"quantity", 10}}}}};
}

}  // namespace

TEST(OfflineOrdersSyncFormatTest, SupplierLabelFallsBackFromThePlaceholderToThePayloadAndThenToAFixedText) {
    struct Case {
        QString stored;
        QJsonObject payload;
        QString expected;
    };
    // The stored name wins when it is neither blank nor the placeholder, which is recognised with
    // or without accents and in any case. Otherwise the payload's supplier is used, trimmed. If
    // that is blank or not text, such as the number 7, the fixed text appears.
    const QList<Case> cases = {
        {"  Sucataria Boa Vista ", validPayload("Outro"), "Sucataria Boa Vista"},
        {"Não identificado", validPayload("  Maria do Ferro "), "Maria do Ferro"},
        {"NAO IDENTIFICADO", validPayload("Maria do Ferro"), "Maria do Ferro"},
        {"  ", validPayload("Maria do Ferro"), "Maria do Ferro"},
        {"não identificado", validPayload("   "), "Fornecedor não informado"},
        {"", QJsonObject{{"supplier", 7}}, "Fornecedor não informado"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(offlineOrderSupplierLabel(orderRow(c.stored, c.payload)), c.expected) << c.stored.toStdString();
    }
    OfflineOrderRow broken = orderRow("Não identificado", {});
    // A payload that does not parse must end in the same fixed text instead of failing, since the
    // label is still needed for a damaged row.
    broken.payloadJson = QStringLiteral("{não é json");
    EXPECT_EQ(offlineOrderSupplierLabel(broken), "Fornecedor não informado");
}

TEST(OfflineOrdersSyncFormatTest, TheOrderLabelShowsTheTotalExceptForARestrictedPurchase) {
    const OfflineOrderRow plain = orderRow("Ferro Velho Silva", validPayload());
    // The amount follows a no-break space (U+00A0), so an expected text typed with an ordinary
    // space would not match.
    EXPECT_EQ(offlineOrderLabel(plain), QStringLiteral("Ferro Velho Silva · 15/01/2026 09:30 · R$\u00a03.125,00"));

    QJsonObject restrictedPayload = validPayload();
    restrictedPayload.insert("modo_restrito", true);
    restrictedPayload.insert("authCode", "7");
    const OfflineOrderRow restricted = orderRow("Ferro Velho Silva", restrictedPayload);
    // Stops here if the payload does not make the row restricted, because the label checks below
    // would then be testing an ordinary order.
    ASSERT_TRUE(restricted.isRestrictedPurchase());
    EXPECT_EQ(offlineOrderLabel(restricted), QStringLiteral("Ferro Velho Silva · 15/01/2026 09:30"));
    EXPECT_EQ(offlineOrderSyncRowView(restricted).subtitle, QStringLiteral("15/01/2026 09:30"));
}

TEST(OfflineOrdersSyncFormatTest, ARowIsMarkedByItsCheckFirstAndItsLastErrorSecond) {
    OfflineOrderRow valid = orderRow("Ferro Velho Silva", validPayload());
    EXPECT_EQ(offlineOrderSyncRowView(valid).mark, OfflineOrderMark::none);

    valid.lastError = QStringLiteral("   ");
    EXPECT_EQ(offlineOrderSyncRowView(valid).mark, OfflineOrderMark::none) << "a blank error is no error";
    EXPECT_FALSE(offlineOrderSyncRowView(valid).subtitle.contains(u'\n'));

    valid.lastError = QStringLiteral("HTTP 500: falhou");
    const OfflineOrderSyncRowView failed = offlineOrderSyncRowView(valid);
    EXPECT_EQ(failed.mark, OfflineOrderMark::warning);
    EXPECT_TRUE(failed.subtitle.contains(QStringLiteral("\nÚltimo erro: "))) << failed.subtitle.toStdString();

    OfflineOrderRow localSupplier = orderRow("Sucataria Boa Vista", validPayload());
    // The negative supplier id makes the row fail its own check. The row also has a send error,
    // which alone gives only a warning, so the result shows that the check takes precedence.
    localSupplier.supplierId = -1;
    localSupplier.lastError = QStringLiteral("HTTP 500: falhou");
    EXPECT_EQ(offlineOrderSyncRowView(localSupplier).mark, OfflineOrderMark::error);
}

TEST(OfflineOrdersSyncFormatTest, ThePostLoginQuestionNamesOrdersFirstWithTheirOwnPlurals) {
    struct Case {
        int orders;
        int payees;
        QString parts;
    };
    // A zero count leaves out its part, and two zeros give an empty text. Each noun takes its
    // plural from its own count, so 2 and 1 mix a plural with a singular.
    const QList<Case> cases = {
        {1, 0, "1 pedido offline"},
        {4, 0, "4 pedidos offline"},
        {0, 1, "1 cadastro PIX/conta"},
        {1, 3, "1 pedido offline e 3 cadastros PIX/conta"},
        {2, 1, "2 pedidos offline e 1 cadastro PIX/conta"},
        {0, 0, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(offlinePendingUploadParts(c.orders, c.payees), c.parts) << c.orders << "/" << c.payees;
    }
    EXPECT_EQ(offlinePendingUploadMessage(1, 3),
              "Você tem 1 pedido offline e 3 cadastros PIX/conta aguardando envio online.\n\nDeseja enviar agora?");
}

TEST(OfflineOrdersSyncFormatTest, TheMergeOfTheSharedFileNamesEachOrderBeforeAndNow) {
    using Order = OfflineSharedStoreMerge::Order;
    // No merged orders means no sentence, so the caller can test for an empty text.
    EXPECT_EQ(offlineSharedMergeSentence({}), QString());
    EXPECT_EQ(offlineSharedMergeSentence({Order{"OFF-1", "OFF-3"}}),
              "O pedido offline OFF-1, gravado neste computador sem a unidade definida, foi juntado aos desta unidade "
              "como OFF-3.");
    // Several orders switch the sentence to the plural and give two lists, each with "e" before
    // its last entry. Both keep the input order, so names pair up by position: 1a2b3c4d became
    // OFF-7.
    EXPECT_EQ(offlineSharedMergeSentence({Order{"OFF-1", "OFF-5"}, Order{"OFF-2", "OFF-6"}, Order{"1a2b3c4d", "OFF-7"}}),
              "Os pedidos offline OFF-1, OFF-2 e 1a2b3c4d, gravados neste computador sem a unidade definida, foram "
              "juntados aos desta unidade como OFF-5, OFF-6 e OFF-7.");
}

TEST(OfflineOrdersSyncFormatTest, OnlyAnObjectDecodesAsAPayload) {
    EXPECT_TRUE(decodeOfflineOrderPayload(QStringLiteral("{\"a\":1}")).has_value());
    // An array is valid JSON but still refused, because an order payload is read by its keys.
    EXPECT_FALSE(decodeOfflineOrderPayload(QStringLiteral("[1,2]")).has_value());
    EXPECT_FALSE(decodeOfflineOrderPayload(QStringLiteral("")).has_value());
    EXPECT_FALSE(decodeOfflineOrderPayload(QStringLiteral("{quebrado")).has_value());
}
