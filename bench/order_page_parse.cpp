// Parsing one page of 300 orders, as the service sends it, into list rows.
// Time per iteration is time per page; bytes per second count the page's JSON.
// BM_SimdjsonReference reads the same fields of the same page with simdjson's
// on-demand parser, as the yardstick of BM_BytesToListRows (the list's whole
// way from the page's bytes to its rows). The 10,000-order cases measure the
// list itself: one search keystroke's filter, one painted viewport, and the
// memory the rows take.
#include "core/clock/local_time_zone.h"
#include "domain/entities/order_summary.h"
#include "infrastructure/sales/order_page_parser.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/widgets/orders_list_model.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <unistd.h>

namespace {

// The page's totals in pageBytes() fit this size: 4812 orders at 300 a page need 17 pages, and the
// last row is number 120299.
constexpr int kRowsPerPage = 300;

// A service row with the aliases and extras a real page carries.
QJsonObject serviceRow(int i) {
    // Each row depends on i alone, so all benchmarks read identical bytes, and the remainders mix
    // the forms a field can take. Row 0 is a sale with the text total "100,00", a day-first date
    // and a null payment id. Row 1 is a purchase with the numeric total 1235.5, an ISO timestamp
    // and payment id 301.
    const bool sale = i % 3 == 0;
    QJsonObject row{
        {"numero_pedido", 120000 + i},
        {"nome_cliente", QStringLiteral("Cliente %1 Reciclagem e Sucata Ltda").arg(i)},
        {"cliente_id", 4000 + i % 250},
        {"usuario", QStringLiteral("operador%1").arg(i % 7)},
        {"nome_completo", QStringLiteral("Operador Número %1").arg(i % 7)},
        {"tipo", sale ? QStringLiteral("venda") : QStringLiteral("compra")},
        {"codigo_autenticacao", QStringLiteral("QV%1X%2").arg(i * 7919 % 100000, 5, 10, QLatin1Char('0')).arg(i % 10)},
        {"total", i % 4 == 0 ? QJsonValue(QStringLiteral("%1,%2").arg(100 + i).arg(i % 100, 2, 10, QLatin1Char('0')))
                             : QJsonValue(1234.5 + i)},
        {"data_hora", i % 5 == 0 ? QStringLiteral("%1/03/2024 %2:15").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 24, 2, 10, QLatin1Char('0'))
                                 : QStringLiteral("2024-03-%1T%2:%3:07.123Z")
                                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                       .arg(i % 24, 2, 10, QLatin1Char('0'))
                                       .arg(i % 60, 2, 10, QLatin1Char('0'))},
        {"status_pagamento", i % 2 ? QStringLiteral("pago") : QStringLiteral("pendente")},
        {"financeiro_imutavel", i % 2 == 1},
        {"pagamento_id", i % 9 == 0 ? QJsonValue() : QJsonValue(300 + i % 40)},
        {"forma_pagamento", QStringLiteral("pix")},
        {"valor_pago", i % 2 ? 1234.5 + i : 0.0},
        {"peso_total", 850.25 + i},
        {"placa_veiculo", QStringLiteral("ABC%1D%2").arg(i % 10).arg(i % 100, 2, 10, QLatin1Char('0'))},
        {"observacao", QStringLiteral("Carga de sucata mista, conferida na balança de entrada")},
        {"itens_count", 1 + i % 6},
    };
    return row;
}

// Builds the page once per benchmark, outside the timed loop. The totals mix forms as the rows do:
// total_valor is text with grouping dots and a decimal comma, and equals the sum of the numeric
// total_sales and total_purchases.
QByteArray pageBytes() {
    QJsonArray rows;
    for (int i = 0; i < kRowsPerPage; ++i) {
        rows.append(serviceRow(i));
    }
    const QJsonObject body{
        {"data", rows},
        {"page", 1},
        {"pageSize", kRowsPerPage},
        {"total_count", 4812},
        {"total_pages", 17},
        {"total_valor", "5.912.004,75"},
        {"total_quantidade", 1204332.5},
        {"total_sales", 2100400.0},
        {"total_purchases", 3811604.75},
        {"meta", QJsonObject{{"has_more", true}, {"last_id", "120299"}, {"last_ts", "2024-03-28T23:59:07"}}},
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The worker's part: the decoded body to rows.
void BM_ParseOrdersPage(benchmark::State &state) {
    const QByteArray bytes = pageBytes();
    // Decoded before the loop, so only the mapping from JSON values to rows is timed, although the
    // byte rate still refers to the page's text.
    const QJsonValue body = QJsonDocument::fromJson(bytes).object();
    for (auto _ : state) {
        qv::OrderPage page = qv::parseOrdersPage(body);
        benchmark::DoNotOptimize(page);
    }
    // The library expects totals for the whole run and divides them by the time itself: 100
    // iterations report 30,000 items.
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * kRowsPerPage);
    state.counters["page_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseOrdersPage)->Unit(benchmark::kMillisecond);

// The whole way from the bytes on the wire to rows through a JSON document
// (the way the list no longer takes).
void BM_DecodeAndParseOrdersPage(benchmark::State &state) {
    const QByteArray bytes = pageBytes();
    for (auto _ : state) {
        // The decoding sits inside the loop here, so the difference from BM_ParseOrdersPage is the
        // price of building the JSON document.
        const QJsonValue body = QJsonDocument::fromJson(bytes).object();
        qv::OrderPage page = qv::parseOrdersPage(body);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * kRowsPerPage);
}
BENCHMARK(BM_DecodeAndParseOrdersPage)->Unit(benchmark::kMillisecond);

// The list's way, as its worker runs it: the page's bytes to the list's rows
// (the rows' maps stay as text until a reader asks for them). Its bound: at
// most twice the simdjson reference of the same run.
void BM_BytesToListRows(benchmark::State &state) {
    const QByteArray bytes = pageBytes();
    for (auto _ : state) {
        const std::optional<qv::DecodedOrdersPage> decoded = qv::decodeOrdersPage(bytes);
        // QList shares its data implicitly, so taking the list out of the const result adds a
        // reference rather than a copy of 300 rows.
        QList<qv::OrderSummary> rows = decoded->page.rows;
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * kRowsPerPage);
    // The label only prints the bound beside the result. The run does not compare the two times,
    // so that is left to whoever reads the report.
    state.SetLabel("within 2x BM_SimdjsonReference");
}
BENCHMARK(BM_BytesToListRows)->Unit(benchmark::kMillisecond);

// The reference: the same fields of the same page, into QStrings and numbers.
struct ReferenceRow {
    QString orderNumber;
    QString clientName;
    double total = 0;
    // Stays as text, so the reference spends nothing on turning either date form into a QDateTime.
    QString timestamp;
    QString type;
    QString authenticationCode;
    QString usuario;
    QString operadorNome;
    qint64 clienteId = 0;
    // Zero stands for no payment, which is what rows with a null pagamento_id keep.
    qint64 pagamentoId = 0;
    QString paymentStatus;
    bool alreadyPaid = false;
};

// Turns a string or a number into text, since numero_pedido arrives as a number but is kept as a
// QString: 120005 becomes "120005". Asking for the type does not consume the value, so it can
// still be read once afterwards.
QString textOf(simdjson::ondemand::value value) {
    switch (value.type()) {
    case simdjson::ondemand::json_type::string: {
        // The view points into the parser's own buffer, which the next iterate() reuses, so the
        // text must be copied into a QString here.
        const std::string_view view = value.get_string();
        return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
    }
    case simdjson::ondemand::json_type::number:
        // Seventeen significant digits are enough to restore any double exactly, and whole numbers
        // of this size come out without a decimal point.
        return QString::number(double(value.get_double()), 'g', 17);
    // Null, booleans, arrays and objects give a null QString. The value is left unread, and the
    // parser skips it when it moves to the next field.
    default:
        return {};
    }
}

void BM_SimdjsonReference(benchmark::State &state) {
    const QByteArray bytes = pageBytes();
    // simdjson may read a little past the end of its input, so it needs a buffer with padding. The
    // copy is made once, outside the timed loop, and must outlive each document iterated over it.
    const simdjson::padded_string padded(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Kept across iterations so that its buffers are allocated once and then reused.
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        QList<ReferenceRow> rows;
        rows.reserve(kRowsPerPage);
        // An on-demand document is read forwards and only once, so each iteration starts a new one
        // over the same bytes.
        simdjson::ondemand::document doc = parser.iterate(padded);
        for (simdjson::ondemand::object row : doc["data"].get_array()) {
            ReferenceRow r;
            // Takes the fields in the order they stand in the text, in a single pass, so the order
            // of the branches below does not affect the result. Fields without a branch, such as
            // observacao, are passed over without being converted.
            for (auto field : row) {
                const std::string_view key = field.unescaped_key();
                simdjson::ondemand::value value = field.value();
                if (key == "numero_pedido") {
                    r.orderNumber = textOf(value);
                } else if (key == "nome_cliente") {
                    r.clientName = textOf(value);
                } else if (key == "cliente_id") {
                    r.clienteId = int64_t(value.get_int64());
                } else if (key == "usuario") {
                    r.usuario = textOf(value);
                } else if (key == "nome_completo") {
                    r.operadorNome = textOf(value);
                } else if (key == "tipo") {
                    r.type = textOf(value);
                } else if (key == "codigo_autenticacao") {
                    r.authenticationCode = textOf(value);
                } else if (key == "total") {
                    // Every fourth row sends its total as text with a decimal comma: row 4 has
                    // "104,04", which becomes "104.04" and then 104.04. Swapping the comma is
                    // enough because serviceRow() writes no grouping dots here.
                    if (value.type() == simdjson::ondemand::json_type::number) {
                        r.total = double(value.get_double());
                    } else {
                        r.total = textOf(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
                    }
                } else if (key == "data_hora") {
                    r.timestamp = textOf(value);
                } else if (key == "status_pagamento") {
                    r.paymentStatus = textOf(value);
                } else if (key == "financeiro_imutavel") {
                    r.alreadyPaid = bool(value.get_bool());
                } else if (key == "pagamento_id") {
                    // Reading a null as an integer would throw, so it is tested first. Row 9 is
                    // such a case and keeps the default of 0.
                    if (!value.is_null()) {
                        r.pagamentoId = int64_t(value.get_int64());
                    }
                }
            }
            rows.append(std::move(r));
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * kRowsPerPage);
}
BENCHMARK(BM_SimdjsonReference)->Unit(benchmark::kMillisecond);

// ---- the list with 10,000 orders ----

constexpr int kListOrders = 10000;

// Orders run from newest to oldest, 30 seconds apart, so the last one lies 299,970 seconds, about
// three and a half days, before the current time.
QList<qv::OrderSummary> tenThousandOrders() {
    QList<qv::OrderSummary> rows;
    rows.reserve(kListOrders);
    const QDateTime base = QDateTime::currentDateTime();
    for (int i = 0; i < kListOrders; ++i) {
        qv::OrderSummary s;
        s.orderNumber = QString::number(200000 + i);
        s.clientName = QStringLiteral("Cliente %1 Reciclagem e Sucata Ltda").arg(i);
        s.total = 1234.5 + i;
        s.timestamp = base.addSecs(-i * 30);
        s.transactionType = i % 3 == 0 ? QStringLiteral("venda") : QStringLiteral("compra");
        s.usuario = QStringLiteral("operador%1").arg(i % 7);
        s.operadorNome = QStringLiteral("Operador Número %1").arg(i % 7);
        s.alreadyPaid = i % 2 == 0;
        rows.append(std::move(s));
    }
    return rows;
}

// One search keystroke: the rows to show computed again.
void BM_FilterTenThousandOrders(benchmark::State &state) {
    qv::OrdersState orders;
    orders.orders = tenThousandOrders();
    // Read once, so that every keystroke is filtered against the same moment and the clock is not
    // part of the timing.
    const QDateTime now = QDateTime::currentDateTime();
    // The queries differ in how much they can find in the generated texts: "al" and "alu" occur
    // nowhere, "Cliente 12" begins 111 names (12, 120 to 129 and 1200 to 1299), and every third
    // order is a "venda". The reported time is a mean over this mix.
    const QStringList queries{QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("alu"),
                              QStringLiteral("cliente 12"), QStringLiteral("venda")};
    int i = 0;
    for (auto _ : state) {
        orders.query = queries.at(i++ % queries.size());
        const QList<qv::OrderSummary> shown = qv::OrdersController::filterOrders(orders, now);
        benchmark::DoNotOptimize(shown.size());
    }
    state.counters["orders"] = kListOrders;
}
BENCHMARK(BM_FilterTenThousandOrders)->Unit(benchmark::kMillisecond);

// The second field of statm is the number of resident pages, so it is multiplied by the page size:
// 25,600 pages of 4096 bytes are 100 MiB. Where the file cannot be opened the result is 0, and the
// growth computed from it is 0 as well.
qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// One scrolled viewport of the desktop list painted, and the memory the rows
// took from the empty list.
void BM_PaintTenThousandOrderViewport(benchmark::State &state) {
    // Taken before the model and the view exist, while the second reading follows the first event
    // pass. The growth therefore includes what the view allocates as well as the rows.
    const qint64 before = residentBytes();
    // Declared before the view so that it is destroyed after it, as the view does not own its
    // model.
    qv::OrdersListModel model(nullptr);
    QListView view;
    // Lets the view measure one row and use that size for all, instead of asking the delegate for
    // 10,000 sizes during layout.
    view.setUniformItemSizes(true);
    view.setModel(&model);
    // setItemDelegate() does not take ownership, so the view is passed as the parent that deletes
    // the delegate.
    view.setItemDelegate(new qv::OrdersRowDelegate(&view));
    view.resize(1200, 700);
    model.setRows(tenThousandOrders());
    // Showing the view and running the events lays out the rows, which gives the scroll bar its
    // range. The loop divides by that maximum, so it must be above zero by then.
    view.show();
    QCoreApplication::processEvents();
    const qint64 after = residentBytes();
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // Each step moves on by 700 scroll-bar units and wraps at the end. With a maximum of
        // 9,980, step 15 lands on 10,500 % 9,980 = 520, so later rounds show other rows than the
        // first.
        view.verticalScrollBar()->setValue((step++ * 700) % view.verticalScrollBar()->maximum());
        QPainter painter(&image);
        // render() paints at once into the image, so the iteration holds the whole painting and
        // does not wait for a paint event.
        view.viewport()->render(&painter);
    }
    state.counters["rss_growth_mb"] = static_cast<double>(after - before) / (1024.0 * 1024.0);
    state.counters["orders"] = kListOrders;
}
BENCHMARK(BM_PaintTenThousandOrderViewport)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    // As the program's main() does.
    qv::readLocalTimeZoneOnce();
    // Must come before QApplication, whose constructor loads the platform plugin. Any value
    // already set is kept, even an empty one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize() removes the flags it knows from argv, so whatever is left is a mistake, and the
    // program ends with code 1 before measuring anything.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
