/*
 * Checks how an order summary is read from rows whose keys and value forms vary, and how it is
 * written back. Each field has its own list of keys and its own rule for when a value is passed
 * over, so the tests go field by field: operator name, paid flag and timestamp have tables of
 * their own. A round trip through toJson and fromJson ties writer and reader together. The rest
 * covers the words for purchase and sale and the sorting of inserted items.
 */
#include "domain/entities/inserted_order_item.h"
#include "domain/entities/order_summary.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QJsonObject row(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Builds the expected time in the machine's own zone, the same one in which the reader places a
// wall-clock text.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

}  // namespace

TEST(OrderSummaryTest, ReadsTheFirstUsableAliasOfEachField) {
    const OrderSummary s = OrderSummary::fromJson(row(R"({
        "orderNumber": null, "numero_pedido": 123, "nome_cliente": "Ferro Velho Sul",
        "transactionType": "", "type": "sale",
        "authenticationCode": " ", "authCode": " QX7 ",
        "paymentStatus": "", "statusPagamento": "parcial",
        "usuario": "   ", "user": "maria",
        "total": "12.5", "clienteId": "42", "pagamento_id": 9
    })"));
    // The null under orderNumber is passed over, and the number 123 under the next key becomes
    // text.
    EXPECT_EQ(s.orderNumber, QStringLiteral("123"));
    EXPECT_EQ(s.clientName, QStringLiteral("Ferro Velho Sul"));
    // A blank first key of the type is not skipped; for the code and the
    // payment status a blank value passes on to the next key.
    EXPECT_EQ(s.transactionType, std::nullopt);
    EXPECT_EQ(s.authenticationCode, QStringLiteral("QX7"));
    EXPECT_EQ(s.paymentStatus, QStringLiteral("parcial"));
    // A blank usuario ends the search with no value, although "user" holds a name.
    EXPECT_EQ(s.usuario, std::nullopt);
    EXPECT_DOUBLE_EQ(s.total, 12.5);
    EXPECT_EQ(s.clienteId, 42);
    EXPECT_EQ(s.pagamentoId, 9);
    EXPECT_EQ(s.timestamp, std::nullopt);
    EXPECT_EQ(s.alreadyPaid, std::nullopt);

    // Unreadable input does not fail the whole summary: texts stay empty, the total reads 0 and
    // the optional id stays unset.
    const OrderSummary empty = OrderSummary::fromJson(row(R"({"total": "doze", "clienteId": "x"})"));
    EXPECT_EQ(empty.orderNumber, QString());
    EXPECT_EQ(empty.clientName, QString());
    EXPECT_EQ(empty.total, 0.0);
    EXPECT_EQ(empty.clienteId, std::nullopt);
}

// A full name wins if anything is left after trimming. Otherwise the first and last names are
// trimmed and joined by one space, and a part that is missing adds no space: only "Souza" gives
// "Souza".
TEST(OrderSummaryTest, OperatorNameFallsBackToFirstAndLastName) {
    struct Case {
        const char *json;
        std::optional<QString> expected;
    } cases[] = {
        {R"({"nome_completo": "  Ana Souza  ", "nome": "Outra"})", QStringLiteral("Ana Souza")},
        {R"({"nome": "  Ana  ", "sobrenome": "Souza"})", QStringLiteral("Ana Souza")},
        {R"({"nome_completo": "  ", "operator_last_name": "Souza"})", QStringLiteral("Souza")},
        {R"({"operador_nome": "Rui"})", QStringLiteral("Rui")},
        {R"({"nome": " ", "sobrenome": ""})", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OrderSummary::fromJson(row(c.json)).operadorNome, c.expected) << c.json;
    }
}

// A value that is neither yes nor no, such as "talvez", passes the question on to the next key,
// but a clear no ends it: "NÃO" gives false although financeiro_imutavel says true. If no key
// decides, the result stays unset, which is not the same as unpaid.
TEST(OrderSummaryTest, AlreadyPaidIsDecidedByTheFirstKeyThatSaysYesOrNo) {
    struct Case {
        const char *json;
        std::optional<bool> expected;
    } cases[] = {
        {R"({"alreadyPaid": "talvez", "financeiro_imutavel": 1})", true},
        {R"({"alreadyPaid": "NÃO", "financeiro_imutavel": true})", false},
        {R"({"alreadyPaid": null, "financeiroImutavel": " Sim "})", true},
        {R"({"alreadyPaid": 0})", false},
        {R"({"financeiro_imutavel": "yes"})", true},
        {R"({"alreadyPaid": "talvez"})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OrderSummary::fromJson(row(c.json)).alreadyPaid, c.expected) << c.json;
    }
}

TEST(OrderSummaryTest, ReadsTimestampsInTheServiceForms) {
    // The same instant is expected from seconds, from milliseconds and from seconds given as text.
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(1704465000, Qt::LocalTime);
    // The size of a number decides its unit: 1704465000000 is read as milliseconds, while 1e12
    // still counts as seconds and becomes 1e15 milliseconds. 9e18 is rejected. In texts, a
    // fraction is cut to milliseconds, so ",12345" gives 123, and dates with slashes are day
    // first, so 05/01/2024 is 5 January.
    struct Case {
        QJsonValue value;
        std::optional<QDateTime> expected;
    } cases[] = {
        {QJsonValue(1704465000), instant},
        {QJsonValue(qint64(1704465000000)), instant},
        {QJsonValue(QStringLiteral("1704465000")), instant},
        {QJsonValue(1e12), QDateTime::fromMSecsSinceEpoch(qint64(1e15), Qt::LocalTime)},
        // The wall-clock time is kept: a "Z" or an offset after it is ignored.
        {QJsonValue(QStringLiteral("2024-03-10T08:15:30.5Z")), local(2024, 3, 10, 8, 15, 30, 500)},
        {QJsonValue(QStringLiteral("2024-03-10 08:15:30,12345-03:00")), local(2024, 3, 10, 8, 15, 30, 123)},
        {QJsonValue(QStringLiteral("2024-03-10")), local(2024, 3, 10)},
        {QJsonValue(QStringLiteral("05/01/2024")), local(2024, 1, 5)},
        {QJsonValue(QStringLiteral("05/01/2024 14:30")), local(2024, 1, 5, 14, 30)},
        {QJsonValue(QStringLiteral("2024-1-5  7:05")), local(2024, 1, 5, 7, 5)},
        {QJsonValue(QStringLiteral("ontem")), std::nullopt},
        {QJsonValue(QStringLiteral("  ")), std::nullopt},
        {QJsonValue(QJsonValue::Null), std::nullopt},
        {QJsonValue(9e18), std::nullopt},
    };
    for (const Case &c : cases) {
        // The value is wrapped in an array because a JSON document can print only an array or an
        // object.
        EXPECT_EQ(OrderSummary::readDateTime(c.value), c.expected) << QJsonDocument(QJsonArray{c.value}).toJson().constData();
    }
    // An offset is honoured only when the text is not in the wall-clock form.
    const auto withZone = OrderSummary::readDateTime(QJsonValue(QStringLiteral("2024-03-10T08:15Z")));
    ASSERT_TRUE(withZone);
    EXPECT_EQ(withZone->toUTC(), QDateTime(QDate(2024, 3, 10), QTime(8, 15), Qt::UTC));

    const OrderSummary s = OrderSummary::fromJson(row(R"({"data_hora": "2024-03-10 08:15:30"})"));
    EXPECT_EQ(s.timestamp, std::nullopt) << "only the timestamp key is read";
}

TEST(OrderSummaryTest, ToJsonReadsBackToAnEqualSummary) {
    // All the optional fields are set, with milliseconds in the time and alreadyPaid as false, so
    // a writer that drops fractions or treats false as unset would break the round trip.
    OrderSummary full{QStringLiteral("881"), QStringLiteral("Sucata Norte"), 1520.75,
                      local(2024, 6, 1, 9, 30, 0, 250), QStringLiteral("compra")};
    full.authenticationCode = QStringLiteral("AB12CD");
    full.usuario = QStringLiteral("joao");
    full.operadorNome = QStringLiteral("João Lima");
    full.clienteId = 77;
    full.pagamentoId = 3;
    full.paymentStatus = QStringLiteral("pendente");
    full.alreadyPaid = false;
    EXPECT_EQ(OrderSummary::fromJson(full.toJson()), full);

    // The opposite end: fields that are unset must come back unset and not as blank texts or
    // zeros.
    const OrderSummary minimal{QStringLiteral("1"), QString(), 0, std::nullopt, std::nullopt};
    EXPECT_EQ(OrderSummary::fromJson(minimal.toJson()), minimal);

    // Equality keeps an unknown paid state apart from a definite no.
    OrderSummary other = full;
    other.alreadyPaid = std::nullopt;
    EXPECT_NE(other, full);
}

// The words are matched without regard to case. Partner words, a blank and no word at all are
// neither purchase nor sale, so code must not take "not a purchase" to mean a sale.
TEST(OrderSummaryTest, RecognisesPurchaseAndSaleTypeWords) {
    struct Case {
        std::optional<QString> word;
        bool purchase;
        bool sale;
    } cases[] = {
        {QStringLiteral("C"), true, false},
        {QStringLiteral("ENTRADA"), true, false},
        {QStringLiteral("purchase"), true, false},
        {QStringLiteral("Compra"), true, false},
        {QStringLiteral("V"), false, true},
        {QStringLiteral("Venda"), false, true},
        {QStringLiteral("saida"), false, true},
        {QStringLiteral("socio"), false, false},
        {QStringLiteral("partner"), false, false},
        {QStringLiteral("   "), false, false},
        {std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isPurchaseTransactionType(c.word), c.purchase) << c.word.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(isSaleTransactionType(c.word), c.sale) << c.word.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(InsertedOrderItemTest, LineOrderIsPositionThenIdWithUnknownPositionsLast) {
    // The first number is the id and the second the position. Positions of 0 and below count as
    // unknown and go last, ordered by id: 40 at position 1, then 11 and 12 sharing position 2,
    // then 5 and 30.
    QList<InsertedOrderItem> items = {
        {30, 0, std::nullopt}, {12, 2, 5}, {11, 2, std::nullopt}, {40, 1, 7}, {5, -1, std::nullopt}};
    sortInsertedOrderItems(items);
    const QList<InsertedOrderItem> expected = {
        {40, 1, 7}, {11, 2, std::nullopt}, {12, 2, 5}, {5, -1, std::nullopt}, {30, 0, std::nullopt}};
    EXPECT_EQ(items, expected);
}
