// The page read straight from the answer's bytes against the same bytes
// decoded into a JSON document and walked the long way (parseOrdersPage of the
// document, then OrderSummary::fromJson of each row): every field of every row,
// the rows' maps, their order keys and the page's meta must agree.
#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "domain/entities/order_summary.h"
#include "infrastructure/sales/order_page_parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Rows as the service may send them: numbers as texts and texts as numbers,
// missing keys and nulls, payment words nested in maps and lists, names
// beyond ASCII, ids past 64 bits, the time in every form the list reads.
const char *const kTrickyRows[] = {
    R"({"numero_pedido": 77, "nome_cliente": "  Ana ", "cliente_id": "9", "tipo": "venda", "authCode": "X1",
        "total": "12,5", "data_hora": "05/01/2024 14:30", "extra": [1, 2]})",
    R"({"orderNumber": "  00123 ", "total": "1.234,50", "usuario": null})",
    R"({"orderNumber": null, "numero_pedido": "88", "total": null, "timestamp": null,
        "data_hora": "2024-03-05T10:15:07.123Z"})",
    R"({"numero_pedido": 9223372036854775807, "cliente_id": 9223372036854775807,
        "pagamento_id": "9223372036854775808"})",
    R"({"numero_pedido": 12345678901234567890, "cliente_id": 1.5e3, "pagamentoId": 4.5, "pagamento_id": 8})",
    R"({"orderNumber": 12.0, "total": 1e2, "clienteId": -0, "timestamp": "2024-01-01 08:00:00"})",
    R"({"nome_cliente": "José Ângelo da Conceição — Sucatas ÇÃ", "usuario": " joão ",
        "nome_completo": "João Ñandú 🚚", "timestamp": "2024-03-05T23:59:59.999"})",
    R"({"clientName": "", "nome_cliente": "ignored", "type": "", "tipo": "compra"})",
    R"({"transactionType": "  ", "type": "venda", "user": "rui"})",
    R"({"transactionType": 5, "tipo": "venda", "usuario": 12})",
    R"({"status_pagamento": {"forma": "pix", "valor": 10}, "paymentStatus": "", "statusPagamento": "  parcial "})",
    R"({"status_pagamento": ["pago", "pendente"], "forma_pagamento": {"pix": {"valor": "10,00"}}})",
    R"({"financeiro_imutavel": "sim", "alreadyPaid": "talvez"})",
    R"({"financeiroImutavel": 0, "alreadyPaid": null, "financeiro_imutavel": "x"})",
    R"({"alreadyPaid": "NÃO", "total": "abc"})",
    R"({"timestamp": 1700000000, "numero_pedido": "0042"})",
    R"({"timestamp": "1700000000123", "total": " 7.5 "})",
    R"({"timestamp": "2024-02-30 10:00:00", "orderNumber": "30"})",
    R"({"timestamp": "2024-03-05T10:15:07+02:00"})",
    R"({"data_hora": "  2024-03-05 10:15:07  "})",
    R"({"data_hora": "5/3/2024"})",
    R"({"data_hora": "ontem", "timestamp": ""})",
    R"({"timestamp": true, "total": true})",
    R"({"timestamp": 1e300, "total": 1e300})",
    R"({"nome": " Rui ", "sobrenome": "Lima", "usuario_nome": "x"})",
    R"({"name": "", "last_name": "Souza", "operador_nome": "Outro"})",
    R"({"authenticationCode": "   ", "authCode": 42, "codigo_autenticacao": "Z"})",
    R"({"clienteId": "abc", "cliente_id": 5, "pagamentoId": null, "pagamento_id": " 17 "})",
    R"({"orderNumber": "A\"B\\C\u00e9\ud83d\ude9a", "total": -0.0, "extra": {"a": [1, {"b": null}]}, "usuario": false})",
    R"({"pagamento_id": true, "itens": [], "data_hora": "2024-03-05T10:15:07.123456", "clienteId": [3]})",
    R"({"nome_cliente": "\u00a0Ana\t", "usuario": "\t rui \u2003", "tipo": " venda\n", "authCode": "\u00a0"})",
};

// The meta text is spliced in right after the list's closing bracket, so it must be empty or begin
// with a comma: rows {} with meta , "page": 1 give {"data": [{}], "page": 1}.
QByteArray pageOf(const QByteArray &rows, const char *meta) {
    return QByteArray(R"({"data": [)") + rows + "]" + meta + "}";
}

// The rows are joined without outer brackets, so a test can put them under the "data" key or send
// them as a bare list.
QByteArray trickyRows() {
    QByteArray rows;
    for (const char *row : kTrickyRows) {
        rows += row;
        // A comma follows the last row as well. That is valid JSON because the entries appended
        // below come after it; without them the text would not parse, and the page comparison
        // would end at its first check.
        rows += ",\n";
    }
    // Entries of the list that are not rows are passed over.
    rows += R"("not a row", 5, null, [1])";
    return rows;
}

// The fields are compared one by one so that a failure names the field, and the closing equality
// also goes through the type's own operator.
void expectSameSummary(const OrderSummary &read, const OrderSummary &walked) {
    EXPECT_EQ(read.orderNumber, walked.orderNumber);
    EXPECT_EQ(read.clientName, walked.clientName);
    EXPECT_EQ(read.total, walked.total);
    // Presence is compared before the values: a time found on one side alone fails here, and the
    // block below then skips reading through an empty optional.
    EXPECT_EQ(read.timestamp.has_value(), walked.timestamp.has_value());
    if (read.timestamp && walked.timestamp) {
        // QDateTime equality compares instants, so 10:15 UTC would equal 12:15 at +02:00. The text
        // and the time spec are compared instead, to catch a reader that gets the moment right but
        // the clock or zone wrong.
        EXPECT_EQ(read.timestamp->toString(Qt::ISODateWithMs), walked.timestamp->toString(Qt::ISODateWithMs));
        EXPECT_EQ(read.timestamp->timeSpec(), walked.timestamp->timeSpec());
    }
    EXPECT_EQ(read.transactionType, walked.transactionType);
    EXPECT_EQ(read.authenticationCode, walked.authenticationCode);
    EXPECT_EQ(read.usuario, walked.usuario);
    EXPECT_EQ(read.operadorNome, walked.operadorNome);
    EXPECT_EQ(read.clienteId, walked.clienteId);
    EXPECT_EQ(read.pagamentoId, walked.pagamentoId);
    EXPECT_EQ(read.paymentStatus, walked.paymentStatus);
    EXPECT_EQ(read.alreadyPaid, walked.alreadyPaid);
    EXPECT_EQ(read, walked);
}

// The page walked the long way, from a JSON document of the bytes.
struct WalkedPage {
    OrderPage page;
    QJsonObject serviceMeta;
    // One place per entry of page.orders, at the same index.
    QList<OrderRowPlace> places;
};

// Gives the reference answer for the same bytes, or nothing when they are no JSON map or list. The
// direct reader has to agree on that choice too.
std::optional<WalkedPage> walk(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || (!doc.isObject() && !doc.isArray())) {
        return std::nullopt;
    }
    WalkedPage walked;
    // For a bare list, toObject() of the body gives an empty map, so the service's meta comes out
    // empty without a separate branch.
    const QJsonValue body = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    walked.serviceMeta = body.toObject().value(QLatin1String("meta")).toObject();
    walked.page = parseOrdersPage(body);
    for (const QJsonObject &row : walked.page.orders) {
        OrderRowPlace place;
        // A throw while reading the time counts as no time, so one odd date does not end the walk
        // over the remaining rows.
        try {
            place.timestamp = parseApiDateTime(jsonFirstOf(row, {"timestamp", "data_hora"}));
        } catch (...) {
            place.timestamp.reset();
        }
        bool ok = false;
        // The number is read from trimmed text and must fit 64 bits: "0042" gives 42, while "abc"
        // or an empty text fails the conversion and gives 0.
        const qint64 n = jsonText(jsonFirstOf(row, {"orderNumber", "numero_pedido"}), {.trim = true}).toLongLong(&ok);
        place.number = ok ? n : 0;
        walked.places.append(place);
    }
    return walked;
}

// An ASSERT in here leaves this helper alone, so the loops in the tests still go on to their next
// page.
void expectSamePage(const QByteArray &bytes) {
    SCOPED_TRACE(bytes.left(120).toStdString());
    const std::optional<WalkedPage> walked = walk(bytes);
    const std::optional<DecodedOrdersPage> read = decodeOrdersPage(bytes);
    // Both readers must agree on whether the bytes are a page. Past this line the two optionals
    // are both filled or both empty, so testing one is enough for both.
    ASSERT_EQ(read.has_value(), walked.has_value());
    if (!read) {
        return;
    }
    // The loop uses one index for both sides, so differing row counts have to stop the helper
    // here.
    ASSERT_EQ(read->page.rows.size(), walked->page.orders.size());
    for (qsizetype i = 0; i < read->page.rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const OrderSummary walkedRow = OrderSummary::fromJson(walked->page.orders.at(i));
        expectSameSummary(read->page.rows.at(i), walkedRow);
        // parseOrdersPage fills typed rows beside its maps, and these are held to the same
        // reference as the direct reader's rows.
        EXPECT_EQ(walked->page.rows.at(i), walkedRow);
        // The maps are checked singly here, which names the row that differs, and as a whole list
        // after the loop.
        EXPECT_EQ(read->page.orders.value(i), walked->page.orders.at(i));
        const OrderRowPlace &place = read->places.at(i);
        EXPECT_EQ(place.timestamp, walked->places.at(i).timestamp);
        EXPECT_EQ(place.number, walked->places.at(i).number);
    }
    EXPECT_EQ(read->page.orders.list(), walked->page.orders.list());
    EXPECT_EQ(read->page.meta, walked->page.meta);
    EXPECT_EQ(read->serviceMeta, walked->serviceMeta);
    EXPECT_TRUE(read->page == walked->page);
}

}  // namespace

TEST(OrderPageReaderTest, EveryFieldOfTrickyRowsAgreesWithTheDocumentWalk) {
    const QByteArray rows = trickyRows();
    // The meta mixes counts sent as text, a fractional page count, a nested map of unknown name
    // and the service's own "meta", so lifting and converting entries is compared along with the
    // rows.
    expectSamePage(pageOf(rows, R"(, "total_count": "40", "page": "2", "total_pages": 4.9, "total_valor": "1500,25",
        "totalSales": 10, "custom": {"kept": ["as", "is"]}, "meta": {"has_more": false, "last_id": "1", "x": 1})"));
    expectSamePage("[" + rows + "]");
    // Each row alone, so one that disagrees is named by itself.
    for (const char *row : kTrickyRows) {
        expectSamePage(QByteArray("[") + row + "]");
    }
}

TEST(OrderPageReaderTest, PagesWithoutRowsAndBytesThatAreNoPage) {
    // The bodies cover an empty list, "data" that is a map, a map without "data", bare scalars, a
    // cut-off text, trailing text and no bytes at all. The helper asks for agreement between the
    // readers, not for a particular outcome.
    for (const QByteArray &bytes : {
             QByteArray(R"({"data": [], "page": 1})"),
             QByteArray(R"({"data": {"orderNumber": "1"}, "page": 1, "meta": {"has_more": true}})"),
             QByteArray(R"({"rows": [{"orderNumber": "1"}], "meta": {"last_id": "7"}})"),
             QByteArray(R"({"data": [{"orderNumber": "1"}]})"),
             QByteArray(R"([])"),
             QByteArray(R"("just text")"),
             QByteArray(R"(42)"),
             QByteArray(R"({"data": [{"orderNumber": "1"})"),
             QByteArray(R"([{"orderNumber": "1"}] trailing)"),
             QByteArray(""),
         }) {
        expectSamePage(bytes);
    }
    // Agreement alone would also hold if both readers took bad bytes for a page, so one result is
    // fixed outright.
    EXPECT_FALSE(decodeOrdersPage("not json").has_value());
}
