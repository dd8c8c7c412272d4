/*
 * Makes up the yard's finances from the calendar, with nothing stored between requests. dayDetail
 * derives a day's purchases, sales and expenses from a hash of its date; yardFinanceOfDays adds
 * days up for the snapshot and its trends, and clientEntries lists the same purchases and sales
 * one by one, so the amounts of both routes agree. The performance route stands apart and is
 * computed from a fixed table of materials. Daily amounts stay in whole centavos until reais()
 * turns them into JSON numbers.
 */
#include "seeded_yard_finance.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches with the
// rest of the yard.
namespace yard_finance {

// A well-spread 32-bit hash, so neighbouring days get unrelated figures.
quint32 mix(quint32 x) {
    // Each step can be undone, so different inputs never share a result. The unsigned products
    // wrap modulo 2^32 by definition; with a signed type the overflow would be undefined.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The salt is hashed before it meets the seed, so neighbouring salts such as 100 and 101 give
// unrelated draws for the same day.
quint32 mixOf(quint32 seed, quint32 salt) { return mix(seed ^ mix(salt + 0x9e3779b9U)); }

// One day's single purchases and sales (centavos each) and its expenses.
struct DayDetail {
    QList<qint64> purchases;
    QList<qint64> sales;
    // Sales of recovered products, kept apart from `sales` because the snapshot totals and counts
    // them separately.
    QList<qint64> recovered;
    qint64 supplies = 0;
    qint64 employees = 0;
    qint64 operational = 0;
};

// Depends on the date alone, so each route that asks for a day gets the same figures. Changing a
// constant or a salt here changes the snapshot, the trends and the client entries together.
DayDetail dayDetail(const QDate &day) {
    DayDetail d;
    const quint32 h = mix(static_cast<quint32>(day.toJulianDay()));
    const int weekday = day.dayOfWeek();
    // Gives 5 to 11 purchases on a working day.
    int purchases = 5 + static_cast<int>(h % 7);
    // When the hash divides by 6 the day has no sale; otherwise it has one or two.
    int sales = h % 6 == 0 ? 0 : 1 + static_cast<int>((h >> 4) % 2);
    int recovered = static_cast<int>((h >> 9) % 3);
    // Saturday has 2 to 5 purchases and at most one sale, and keeps its recovered products; Sunday
    // has 1 to 3 purchases and nothing sold.
    if (weekday == Qt::Saturday) {
        purchases = 2 + static_cast<int>(h % 4);
        sales = static_cast<int>((h >> 4) % 2);
    } else if (weekday == Qt::Sunday) {
        purchases = 1 + static_cast<int>(h % 3);
        sales = 0;
        recovered = 0;
    }
    for (int i = 0; i < purchases; ++i) {
        // From R$ 350.00 to R$ 2,149.99. Purchases, sales and recovered products draw from salts
        // starting at 100, 200 and 300, so they stay independent while a day has fewer than 100 of
        // each.
        d.purchases.append(35000 + mixOf(h, 100 + i) % 180000);
    }
    for (int i = 0; i < sales; ++i) {
        // From R$ 4,500.00 to R$ 15,499.99.
        d.sales.append(450000 + mixOf(h, 200 + i) % 1100000);
    }
    for (int i = 0; i < recovered; ++i) {
        d.recovered.append(9000 + mixOf(h, 300 + i) % 42000);
    }
    // Uses higher bits of the hash than the counts above; on the days chosen the supplies cost R$
    // 150.00 to R$ 799.99.
    if ((h >> 12) % 3 == 0) {
        d.supplies = 15000 + mixOf(h, 400) % 65000;
    }
    // One value for the whole month, different for each month: December 2024 gives 24300 and
    // January 2025 gives 24301.
    const quint32 month = mix(static_cast<quint32>(day.year() * 12 + day.month()));
    // The fixed expenses fall on set days of the month, weekends included, so a period that misses
    // the 5th shows neither salaries nor rent.
    if (day.day() == 5) {
        d.employees = 1850000 + month % 60000;  // the month's salaries
        d.operational = 650000;                 // the rent
    } else if (day.day() == 20) {
        d.employees = 720000 + (month >> 8) % 30000;  // the advances
    } else if (day.day() == 10) {
        d.operational = 210000 + mixOf(h, 500) % 90000;  // electricity
    } else if (day.day() == 15) {
        d.operational = 38000 + mixOf(h, 600) % 20000;  // water and telephone
    }
    return d;
}

qint64 sum(const QList<qint64> &values) {
    qint64 total = 0;
    for (qint64 v : values) {
        total += v;
    }
    return total;
}

double reais(qint64 cents) { return static_cast<double>(cents) / 100.0; }

// "yyyy-MM-dd HH:mm:ss" as the client sends it, or ISO 8601.
std::optional<QDateTime> readWhen(const QString &text) {
    // The client's format is tried first and ISO second; ISO also takes a date alone, which reads
    // as midnight. Text that fits neither gives nullopt, which snapshot() answers with 400.
    QDateTime when = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid()) {
        when = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    }
    if (!when.isValid()) {
        return std::nullopt;
    }
    return when;
}

QJsonArray trendOf(const QDate &lastDay, bool revenue) {
    QJsonArray trend;
    // Starts from the first of the month because addMonths shortens days that do not exist: 31
    // March less one month would be the last day of February.
    const QDate last(lastDay.year(), lastDay.month(), 1);
    // Six months, oldest first: a last day in March 2024 gives "2023-10" to "2024-03".
    for (int back = 5; back >= 0; --back) {
        const QDate first = last.addMonths(-back);
        // Takes whole months, whatever day the period ends on, so the last point can be larger
        // than the total of a short period. yardFinanceOfDays leaves out days still to come.
        const YardFinanceDay month = yardFinanceOfDays(first, first.addMonths(1).addDays(-1));
        trend.append(QJsonObject{{"label", first.toString(QStringLiteral("yyyy-MM"))},
                                 {"total", reais(revenue ? month.revenueCents() : month.expensesCents())}});
    }
    return trend;
}

FakeReply snapshot(const RecordedRequest &request) {
    const int year = QDate::currentDate().year();
    // Decoded fully: the client may send ':' as %3A and a space as '+'.
    auto item = [&request](const QString &key) {
        // "2024-03-05+10%3A00%3A00" becomes "2024-03-05 10:00:00", the first format readWhen
        // tries.
        return request.query.queryItemValue(key, QUrl::FullyDecoded).replace(u'+', u' ');
    };
    const QString startText = item(QStringLiteral("start"));
    const QString endText = item(QStringLiteral("end"));
    // Only a missing or empty bound falls back to the current year, and each bound does so on its
    // own; other text has to parse.
    const std::optional<QDateTime> start =
        startText.isEmpty() ? std::optional(QDateTime(QDate(year, 1, 1), QTime(0, 0))) : readWhen(startText);
    const std::optional<QDateTime> end =
        endText.isEmpty() ? std::optional(QDateTime(QDate(year, 12, 31), QTime(23, 59, 59))) : readWhen(endText);
    // The empty optionals are ruled out before the comparison reads them. Equal bounds are
    // accepted.
    if (!start || !end || *end < *start) {
        return FakeReply::json(QJsonObject{{"error", "periodo_invalido"}}, 400);
    }
    // Only the dates count from here on: a period from 18:00 to 19:00 still gives the whole day's
    // figures.
    const YardFinanceDay t = yardFinanceOfDays(start->date(), end->date());
    QJsonObject expenses{{"Compras de material", reais(t.purchasesCents)},
                         {"Pagamento aos Colaboradores", reais(t.employeesCents)},
                         {"Suprimentos", reais(t.suppliesCents)},
                         {"Despesas operacionais", reais(t.operationalCents)}};
    QJsonObject revenue{{"Venda de sucata", reais(t.scrapSalesCents)},
                        {"Produtos recuperados", reais(t.recoveredCents)}};
    // projectedRevenue adds a fifth to the scrap sales in whole centavos, dropping the remainder:
    // 100003 becomes 120003, or R$ 1,200.03. orderCount leaves out the recovered products, which
    // have a count of their own.
    return FakeReply::json(QJsonObject{
        {"totalPurchases", reais(t.purchasesCents)},
        {"totalSales", reais(t.scrapSalesCents)},
        {"orderCount", t.purchasesCount + t.scrapSalesCount},
        {"totalExpenses", reais(t.expensesCents())},
        {"totalRevenue", reais(t.revenueCents())},
        {"cashBalance", reais(t.revenueCents() - t.expensesCents())},
        {"projectedRevenue", reais(t.scrapSalesCents + t.scrapSalesCents / 5)},
        {"totalRecuperadosSales", reais(t.recoveredCents)},
        {"expenseBreakdown", expenses},
        {"revenueBreakdown", revenue},
        {"expenseTrend", trendOf(end->date(), false)},
        {"revenueTrend", trendOf(end->date(), true)},
        {"purchasesCount", t.purchasesCount},
        {"salesCount", t.scrapSalesCount},
        {"recuperadosSalesCount", t.recoveredCount},
    });
}

struct Material {
    int id;
    const char *name;
    const char *code;
    double quantity;
    // Empty means that no cost is known, which performance() treats differently from a cost of 0.
    std::optional<double> cost;
    double sale;
    // Set by hand in the table, not worked out from the cost and the sale price.
    bool lowCost;
};

const QList<Material> &materials() {
    // Besides ordinary rows the table holds one of each special case: 12 has negative stock, 13 no
    // cost, 14 a suspiciously low cost and 15 no stock. Removing one leaves its branch or counter
    // in performance() without an example.
    static const QList<Material> all{
        {1, "Cobre misto", "CU-01", 412.5, 36.0, 46.2, false},
        {2, "Alumínio lata", "AL-02", 1830, 6.0, 7.44, false},
        {3, "Ferro pesado", "FE-03", 18400, 0.8, 1.02, false},
        {4, "Bateria automotiva", "BT-04", 96, 20.0, 26.0, false},
        {5, "Latão", "LT-05", 265, 22.0, 28.5, false},
        {6, "Papelão", "PP-06", 5200, 0.55, 0.9, false},
        {7, "PET cristal", "PT-07", 1460, 2.2, 3.1, false},
        {8, "Cobre mel", "CU-08", 138, 41.5, 49.8, false},
        {9, "Alumínio perfil", "AL-09", 720, 8.9, 10.6, false},
        {10, "Inox 304", "IX-10", 540, 5.4, 7.2, false},
        {11, "Metal de motor", "MM-11", 880, 2.6, 3.4, false},
        {12, "Chaparia", "FE-12", -350, 0.55, 0.78, false},
        {13, "Radiador de alumínio", "RA-13", 210, std::nullopt, 9.8, false},
        {14, "Fio de cobre encapado", "FC-14", 325, 0.4, 18.5, true},
        {15, "Plástico misto", "PL-15", 0, 0.7, 1.1, false},
    };
    return all;
}

// Rounds to the nearest centavo; a plain cast would cut 1.15 * 100, which is slightly below 115 in
// binary, down to 114.
qint64 centsOf(double value) { return std::llround(value * 100.0); }

// Goes through the materials once, building each row and the totals together. Money is rounded to
// centavos per row and then added, so a total equals the sum of its rounded rows.
QJsonObject performance() {
    QJsonArray rows;
    qint64 stockValue = 0;
    qint64 stockValueNoCost = 0;
    qint64 potential = 0;
    qint64 profit = 0;
    double marginSum = 0;
    int withStock = 0, noCost = 0, withCost = 0, lowCost = 0, validCost = 0, negative = 0;
    for (const Material &m : materials()) {
        // Negative stock is worth nothing instead of lowering the totals: the -350 of material 12
        // counts as 0 here, while its row still reports -350.
        const double held = std::max(0.0, m.quantity);
        QJsonObject row{{"materialId", m.id},
                        {"materialNome", QString::fromUtf8(m.name)},
                        {"materialCodigo", m.code},
                        {"quantidadeEstoque", m.quantity},
                        {"valorVendaUnitario", m.sale},
                        {"estoqueNegativo", m.quantity < 0},
                        {"custoBaixoSuspeito", m.lowCost},
                        {"semCusto", !m.cost.has_value()}};
        withStock += m.quantity > 0 ? 1 : 0;
        negative += m.quantity < 0 ? 1 : 0;
        potential += centsOf(held * m.sale);
        if (m.cost) {
            // The margin is a share of the sale price, which therefore must not be 0: 36.0 against
            // 46.2 gives 22.08 after rounding.
            const double margin = (m.sale - *m.cost) / m.sale * 100.0;
            const qint64 rowProfit = centsOf(held * (m.sale - *m.cost));
            row.insert("custoUnitario", *m.cost);
            row.insert("margemPercentual", std::round(margin * 100.0) / 100.0);
            row.insert("lucroPotencial", reais(rowProfit));
            stockValue += centsOf(held * *m.cost);
            profit += rowProfit;
            ++withCost;
            // A suspicious cost still counts in the stock value and the profit but stays out of
            // the average margin, which the roughly 98 percent of material 14 would pull up.
            if (m.lowCost) {
                ++lowCost;
            } else {
                ++validCost;
                // Adds the unrounded margin, so the average is rounded only once, at the end.
                marginSum += margin;
            }
        } else {
            row.insert("lucroPotencial", 0.0);
            // Without a cost the stock is valued at its sale price and totalled apart: 210 at 9.8
            // adds R$ 2,058.00.
            stockValueNoCost += centsOf(held * m.sale);
            ++noCost;
        }
        rows.append(row);
    }
    // The average divides by validCost, so it is given as 0 when no material has a usable cost.
    return QJsonObject{{"lucroProjetadoTotal", reais(profit)},
                       {"valorTotalEstoque", reais(stockValue)},
                       {"valorTotalEstoqueSemCusto", reais(stockValueNoCost)},
                       {"receitaPotencial", reais(potential)},
                       {"margemMediaPercentual", validCost ? std::round(marginSum / validCost * 100.0) / 100.0 : 0.0},
                       {"quantidadeMateriaisComEstoque", withStock},
                       {"materiaisSemCusto", noCost},
                       {"materiaisComCusto", withCost},
                       {"materiaisComCustoBaixo", lowCost},
                       {"materiaisComCustoValido", validCost},
                       {"materiaisEstoqueNegativo", negative},
                       {"materiais", rows},
                       {"semFiltroData", true}};
}

QJsonArray clientEntries() {
    QList<QJsonObject> rows;
    static const char *const kBuyers[] = {"Metais Paraná Ltda", "Sucataria Boa Vista", "Fundição Santa Rita",
                                          "Recicla Sul Comércio de Metais"};
    static const char *const kSuppliers[] = {"Antônio Carlos Ferreira", "Maria das Graças Souza",
                                             "João Batista Oliveira", "Francisca Alves Lima",
                                             "Sebastião Pereira Santos", "Luiz Fernando Rocha"};
    const QDate today = QDate::currentDate();
    // Covers today and the 182 days before it, from the same dayDetail as the snapshot. Only scrap
    // sales and purchases become entries; recovered products and expenses do not.
    for (int back = 0; back < 183; ++back) {
        const QDate day = today.addDays(-back);
        const DayDetail d = dayDetail(day);
        const QString stamp = day.toString(QStringLiteral("yyyyMMdd"));
        auto at = [&day](int hour, int minute) {
            return QDateTime(day, QTime(hour, minute)).toString(Qt::ISODate);
        };
        for (qsizetype i = 0; i < d.sales.size(); ++i) {
            // The first sale of each of the last ten days, today included, is still unpaid, so it
            // gets neither "settlementDate" nor "settledBy".
            const bool open = back < 10 && i == 0;
            // The day's number plus the index picks the buyer, so names rotate from day to day yet
            // stay the same for a given sale. A day has at most two sales, at 10:15 and 13:15.
            QJsonObject entry{{"invoiceNumber", QStringLiteral("NF-%1%2").arg(stamp).arg(i + 1)},
                              {"orderNumber", QStringLiteral("V%1-%2").arg(stamp).arg(i + 1)},
                              {"name", QString::fromUtf8(kBuyers[(day.toJulianDay() + i) % 4])},
                              {"type", "venda"},
                              {"total", reais(d.sales.at(i))},
                              {"discount", 0.0},
                              {"status", open ? "pendente" : "pago"},
                              {"paymentMethod", "Boleto"},
                              {"transactionDate", at(10 + static_cast<int>(i) * 3, 15)},
                              {"dueDate", QDateTime(day.addDays(28), QTime(0, 0)).toString(Qt::ISODate)},
                              {"description", "Venda de sucata"}};
            if (!open) {
                entry.insert("settlementDate", QDateTime(day.addDays(7), QTime(9, 0)).toString(Qt::ISODate));
                entry.insert("settledBy", "marta");
            }
            rows.append(entry);
        }
        for (qsizetype i = 0; i < d.purchases.size(); ++i) {
            // Purchases are settled the moment they are made and carry neither an invoice number
            // nor a due date. The tenth one of a day (i = 9) wraps back to the 8 o'clock hour and
            // gets 08:45.
            rows.append(QJsonObject{{"orderNumber", QStringLiteral("C%1-%2").arg(stamp).arg(i + 1)},
                                       {"name", QString::fromUtf8(kSuppliers[(day.toJulianDay() + i) % 6])},
                                       {"type", "compra"},
                                       {"total", reais(d.purchases.at(i))},
                                       {"discount", 0.0},
                                       {"status", "pago"},
                                       {"paymentMethod", i % 3 == 0 ? "Dinheiro" : "PIX"},
                                       {"transactionDate", at(8 + static_cast<int>(i) % 9, 5 * static_cast<int>(i) % 60)},
                                       {"settlementDate", at(8 + static_cast<int>(i) % 9, 5 * static_cast<int>(i) % 60)},
                                       {"settledBy", "caixa1"}});
        }
    }
    // Newest first: ISO texts of one zone sort as their times.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        // The comparison must stay strict: with >= equal times would each come before the other,
        // which the sort does not allow.
        return a.value("transactionDate").toString() > b.value("transactionDate").toString();
    });
    QJsonArray entries;
    for (const QJsonObject &row : rows) {
        entries.append(row);
    }
    return entries;
}

}  // namespace yard_finance

YardFinanceDay yardFinanceOfDays(const QDate &from, const QDate &to) {
    using namespace yard_finance;
    YardFinanceDay total;
    // Days after today have no figures yet: asked on 10 March for the whole year, the sum stops at
    // 10 March, and a later month gives zeros.
    const QDate last = std::min(to, QDate::currentDate());
    // An invalid `from`, or one after the last day, skips the loop and leaves the totals as
    // constructed.
    for (QDate day = from; day.isValid() && day <= last; day = day.addDays(1)) {
        const DayDetail d = dayDetail(day);
        total.purchasesCents += sum(d.purchases);
        total.purchasesCount += d.purchases.size();
        total.scrapSalesCents += sum(d.sales);
        total.scrapSalesCount += d.sales.size();
        total.recoveredCents += sum(d.recovered);
        total.recoveredCount += d.recovered.size();
        total.suppliesCents += d.supplies;
        total.employeesCents += d.employees;
        total.operationalCents += d.operational;
    }
    return total;
}

void seedYardFinance(FakeService &service) {
    using namespace yard_finance;
    // The three handlers capture nothing and compute their answer at each request, so the figures
    // move on with the current date.
    service.on("GET", QStringLiteral("/api/finance/snapshot"), &snapshot);
    service.on("GET", QStringLiteral("/api/finance/performance"),
               [](const RecordedRequest &) { return FakeReply::json(performance()); });
    service.on("GET", QStringLiteral("/api/finance/client-entries"),
               [](const RecordedRequest &) { return FakeReply::json(clientEntries()); });
}

}  // namespace qv::test
