/*
 * Pins down when a write gets an idempotency key, what the key looks like and how long it lasts.
 * The first two tests call static functions of IdempotencyKey, one generating keys and the other
 * deciding from the path alone whether a request needs one. The last test drives a single
 * PayloadKey through a sequence of bodies, so its steps depend on each other and must stay in
 * order.
 */
#include "core/utils/idempotency_key.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace qv;

TEST(IdempotencyKeyTest, CreatesDistinctLowerCaseV4Uuids) {
    // The anchors reject any extra text, such as braces around the UUID. The fixed 4 is the
    // version digit, [89ab] is the variant digit, and the a-f ranges without A-F enforce lower
    // case.
    static const QRegularExpression uuidV4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    // A set drops duplicates, so a single repeated key would leave fewer than 50 entries and fail
    // the size check.
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString key = IdempotencyKey::create();
        EXPECT_TRUE(uuidV4.match(key).hasMatch()) << key.toStdString();
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(IdempotencyKeyTest, DecidesWhichPathsNeedAKey) {
    struct Case {
        const char *path;
        bool needsKey;
    };
    // Many rows come in near pairs that mark where a match ends: /api/orders needs a key but
    // /api/orders/123 does not, while /api/sales also covers /api/sales/42/items. A host or a
    // prefix such as /v2 before /api, or different letter case, must not change the answer. In
    // rows with %2F the escaped slash belongs to an id, so a%2Fb counts as one path segment.
    const Case cases[] = {
        {"/api/orders", true},
        {"/API/Orders", true},
        {"https://host:5050/api/orders", true},
        {"/v2/api/orders", true},
        {"/api/orders/123", false},
        {"/api/orders/items-batch", false},
        {"/api/sales", true},
        {"/api/sales/42/items", true},
        {"/api/caixa/confirm-payment", true},
        {"/api/caixa/review-purchase/7", true},
        {"/api/caixa/movements", true},
        {"/api/caixa/movements/9/estornar", false},
        {"/api/clients/upsert", true},
        {"/api/clients/bulk-upsert", true},
        {"/api/clients", false},
        {"/api/upsert", false},
        // Writes of money, stock and weighings.
        {"/api/materials/transfer", true},
        {"/api/materials/production", true},
        {"/api/materials/ab%201%2Fx/quantity", false},
        {"/api/supplies/stock/movements", true},
        {"/api/produtos-recuperados/venda", true},
        {"/api/produtos-recuperados/upsert", false},
        {"/api/balanceiro/item", true},
        {"/api/balanceiro/operacao/open", false},
        {"/api/employees/F%2001/payments", true},
        {"/api/employees/upsert", false},
        {"/api/employees/F01/payments/9", false},
        {"/api/pesagem/tickets/12/pesagem", true},
        {"/api/pesagem/tickets/12/descarga", false},
        {"/api/pesagem/tickets", false},
        // Partner settlements, partner registration, client credit entries and settlements.
        {"/api/partner-transactions", true},
        {"/api/partners", true},
        {"/api/partners/3", false},
        {"/api/clients/a%2Fb/account-current/entries", true},
        {"/api/clients/7/account-current/entries/12/abate", true},
        {"/api/clients/7/account-current/entries/12/estornar", false},
        {"/api/clients/7/account-current/entries/12", false},
        {"/api/clients/7/account-current", false},
        // Paying an order, adding its files and photos, moving stock and dumpsters.
        {"/api/orders/QV%2F9/payment", true},
        {"/api/orders/9/attachments", true},
        {"/api/orders/9/attachments/content", false},
        {"/api/itens-pedido/31/imagem", true},
        {"/api/itens-pedido/imagem/content", false},
        {"/api/inventory/4/apply", true},
        {"/api/inventory/4/close", false},
        {"/api/inventory/create", false},
        {"/api/produtos-recuperados/estoque/entrada", true},
        {"/api/cacamba/alocar", true},
        {"/api/cacamba/finalizar", false},
        // Error reports never carry a key, even on a path that would otherwise match.
        {"/api/app/erros", false},
        {"/api/app/erros/api/sales", false},
        {"/api/auth/login", false},
        {"", false},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed path tells which row
    // failed.
    for (const Case &c : cases) {
        EXPECT_EQ(IdempotencyKey::pathNeedsIdempotency(QString::fromLatin1(c.path)), c.needsKey)
            << c.path;
    }
}

// A key lasts while its body is the same (key order does not matter); any
// change to the body, or reset() after the write was taken, makes a new one.
TEST(PayloadKeyTest, TheKeyLastsWhileTheBodyIsTheSame) {
    PayloadKey chave;
    EXPECT_TRUE(chave.current().isEmpty());
    const QJsonObject corpo{{"item_id", 1}, {"quantidade", 2}};
    const QString primeira = chave.keyFor(corpo);
    // 36 is the length of a hyphenated UUID: 32 hex digits plus 4 hyphens.
    EXPECT_EQ(primeira.size(), 36);
    // QJsonObject keeps its members sorted by name, so both insertion orders give the same body.
    EXPECT_EQ(chave.keyFor(QJsonObject{{"quantidade", 2}, {"item_id", 1}}), primeira);
    EXPECT_EQ(chave.current(), primeira);
    const QString outra = chave.keyFor(QJsonObject{{"item_id", 1}, {"quantidade", 3}});
    EXPECT_NE(outra, primeira);
    // The comparison is with outra, the key held just before this call.
    EXPECT_NE(chave.keyFor(corpo), outra) << "back to the first body is a new write too";
    chave.reset();
    EXPECT_TRUE(chave.current().isEmpty());
    // This body produced outra earlier, yet it must not bring that key back once reset() has run.
    EXPECT_NE(chave.keyFor(QJsonObject{{"item_id", 1}, {"quantidade", 3}}), outra);
    // Raw bytes follow the same rule: whichever call runs first sets the key for "a", and the
    // other gets it again.
    EXPECT_EQ(chave.keyFor(QByteArray("a")), chave.keyFor(QByteArray("a")));
}
