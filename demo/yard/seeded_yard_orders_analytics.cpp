/*
 * Answers the analytics reads of a seeded yard (client gains, loyalty, buying rhythm, payments by
 * range, material totals) from two fixed tables, one of suppliers and one of materials. Nothing is
 * stored between requests: a handler calls orders(), which builds the same purchases and sales
 * again relative to the current clock's day, then filters them by period, side or supplier and
 * sums them into JSON. Suppliers and materials are passed around as indexes into their tables,
 * while the answers carry their ids. The per-supplier figures (gaps, mean, status) rely on
 * purchases arriving oldest first, an order that orders() sets up and purchasesOf() keeps.
 */
#include "seeded_yard_orders_analytics.h"

#include "core/clock/clock.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches with the
// rest of the yard.
namespace yard_orders_analytics {

// The day counts are relative to today, so a supplier's history moves along with the clock and
// keeps its shape. orders() turns one row into up to "purchases" orders.
struct Supplier {
    int payee;            // pagamento id
    const char *name;
    const char *pix;
    // Also the limit of the history: orders() makes no purchase older than this, so a row may
    // yield fewer purchases than it asks for.
    int registeredDaysAgo;
    int lastDaysAgo;      // days since the last purchase
    int rhythm;           // days between purchases
    int purchases;        // how many, counted back from the last one
    // The first id is in every purchase; the others join in every second one. The ids count from
    // 1, and orders() subtracts 1 to index materials().
    QList<int> materials; // the ids of what they bring
};

// Prices are per kilogram, and typicalKg is the weight that weightOf() varies.
struct Material {
    int id;
    const char *name;
    double purchasePrice;
    double salePrice;
    double typicalKg;
};

// The id must equal the position plus one, because orders() finds a material by id - 1 and not by
// searching. The sales in orders() also pick materials by fixed index (0 and 2 to 6), so
// reordering or shortening the table changes or breaks them.
const QList<Material> &materials() {
    static const QList<Material> all{
        {1, "Cobre misto", 36.0, 46.2, 18},      {2, "Alumínio lata", 6.0, 7.44, 65},
        {3, "Ferro pesado", 0.8, 1.02, 900},     {4, "Bateria automotiva", 20.0, 26.0, 12},
        {5, "Latão", 22.0, 28.5, 25},            {6, "Papelão", 0.55, 0.9, 420},
        {7, "PET cristal", 2.2, 3.1, 140},
    };
    return all;
}

// A supplier is known by its position here in Order::supplier. The position also feeds the hour
// and the weights of its orders, so inserting a row in the middle changes the data of the rows
// after it.
const QList<Supplier> &suppliers() {
    static const QList<Supplier> all{
        {201, "Antônio Carlos Ferreira", "antonio.ferreira@gmail.com", 400, 0, 3, 60, {3, 1}},
        {202, "Maria das Graças Souza", "+5541998761234", 200, 0, 2, 80, {6, 7}},
        {203, "João Batista Oliveira", "123.456.789-09", 120, 25, 7, 13, {2, 5}},
        {204, "Francisca Alves Lima", "francisca.lima@hotmail.com", 80, 0, 5, 16, {6, 2}},
        {205, "Sebastião Pereira Santos", "+5541991112233", 55, 9, 6, 8, {3}},
        {206, "Raimunda Costa Ribeiro", "raimunda.ribeiro@yahoo.com.br", 38, 16, 8, 4, {7, 2}},
        {207, "Luiz Fernando Rocha", "987.654.321-00", 24, 2, 4, 5, {1, 4, 5}},
        {208, "Ana Paula Martins", "ana.martins@gmail.com", 16, 3, 4, 3, {2}},
        {209, "Paulo Roberto Gomes", "+5541987005566", 130, 95, 12, 1, {4}},
        {210, "Cícera Nunes Barbosa", "cicera.nunes@gmail.com", 5, 0, 2, 2, {6}},
        {211, "Reciclagem Três Irmãos Ltda", "12.345.678/0001-90", 2, 0, 1, 2, {3, 2, 1}},
        {212, "Ferro Velho São Jorge", "45.987.321/0001-12", 0, 0, 1, 1, {3, 5}},
    };
    return all;
}

// Holds no price: the same item is worth the purchase or the sale price depending on the order it
// sits in.
struct Item {
    int material;  // index in materials()
    double kg;
};

struct Order {
    int number;
    bool sale;
    int supplier;  // index in suppliers(), or the buyer's index for a sale
    QDateTime at;
    QList<Item> items;
};

const QStringList &buyers() {
    static const QStringList all{u"Metais Paraná Ltda"_s, u"Fundição Rio Grande S.A."_s, u"Aparas Curitiba"_s};
    return all;
}

// Reads the day from the current Clock, so the whole history follows that clock.
QDate todayOf() { return Clock::current().now().date(); }

// Rounds each line to the centavo before any sum, so an order's total matches the lines shown in
// its details. For example, 10.8 kg of material 1 bought at 36.00 gives 388.80.
double itemTotal(const Item &item, bool sale) {
    const Material &m = materials().at(item.material);
    return std::round(item.kg * (sale ? m.salePrice : m.purchasePrice) * 100) / 100;
}

// Adds lines that are already rounded; callers round once more before writing the sum out, to drop
// the noise of adding doubles.
double orderTotal(const Order &order) {
    double total = 0;
    for (const Item &item : order.items) {
        total += itemTotal(item, order.sale);
    }
    return total;
}

// A weight near the material's usual one, varied by the order.
double weightOf(int material, int seed) {
    // The factor runs from 0.60 to 1.49 and depends on the seed alone, so weights repeat from run
    // to run. Seed 0 on a typical 900 kg gives 540.0; seed 1 gives 0.97, so 873.0. The seed must
    // not be negative, or the remainder could pull the factor below 0.6.
    const double factor = 0.6 + static_cast<double>((seed * 37) % 90) / 100.0;
    return std::round(materials().at(material).typicalKg * factor * 10) / 10;
}

// Every order, oldest first, numbered from 7001 (purchases) and 8001 (sales).
QList<Order> orders() {
    const QDate today = todayOf();
    QList<Order> purchases;
    for (qsizetype s = 0; s < suppliers().size(); ++s) {
        const Supplier &supplier = suppliers().at(s);
        // Counts back from the latest purchase, with every third one a day further away. For a
        // rhythm of 3 and a last purchase today, the days back run 0, 3, 7, 9, 12, 16, so the gaps
        // repeat 3, 4, 2.
        for (int k = 0; k < supplier.purchases; ++k) {
            // The rhythm wanders a little so the median differs from the mean.
            const int daysAgo = supplier.lastDaysAgo + k * supplier.rhythm + (k % 3 == 2 ? 1 : 0);
            // Days back never shrink as k grows while the rhythm is at least 1, so the first
            // purchase before the registration ends the history. Supplier 206 asks for four
            // purchases at 16, 24, 33 and 40 days, but registered 38 days ago and so gets three.
            if (daysAgo > supplier.registeredDaysAgo) {
                break;
            }
            // The number stays 0 until all purchases are sorted. The hour falls between 7 and 16,
            // shifted by the supplier's index so that purchases of one day spread out.
            Order order{0, false, static_cast<int>(s),
                        QDateTime(today.addDays(-daysAgo), QTime(7 + (k + static_cast<int>(s)) % 10, (k * 13) % 60)),
                        {}};
            for (qsizetype m = 0; m < supplier.materials.size(); ++m) {
                // The first material is always taken, so no purchase is empty. With three
                // materials, an even k takes the first and third, an odd k the first and second.
                if (m == 0 || (k + m) % 2 == 0) {
                    const int material = supplier.materials.at(m) - 1;
                    order.items.append({material, weightOf(material, k + 7 * static_cast<int>(s))});
                }
            }
            purchases.append(order);
        }
    }
    // Purchases were made supplier by supplier and newest first; the sort gives the date order
    // that numbering, gapsOf() and the first() and last() calls depend on.
    std::sort(purchases.begin(), purchases.end(), [](const Order &a, const Order &b) { return a.at < b.at; });
    // Numbers follow the date across all suppliers. The present table gives 194 purchases, 7001 to
    // 7194; more than 999 would run into the 8000s, where the sales begin and the details route no
    // longer matches.
    for (qsizetype i = 0; i < purchases.size(); ++i) {
        purchases[i].number = 7001 + static_cast<int>(i);
    }
    QList<Order> sales;
    // One sale every third day over 360 days: 121 sales, 8001 to 8121, already made oldest first
    // and so in no need of sorting.
    for (int daysAgo = 360; daysAgo >= 0; daysAgo -= 3) {
        const int n = daysAgo / 3;
        Order order{8001 + static_cast<int>(sales.size()), true, n % 3,
                    QDateTime(today.addDays(-daysAgo), QTime(15, 30)), {}};
        order.items.append({n % 2 == 0 ? 2 : 0, weightOf(n % 2 == 0 ? 2 : 0, n) * 6});
        // The index runs from 2 to 6. When n is a multiple of 10 it meets the first item's index
        // 2, so one sale can hold two lines of the same material: n = 0 gives 3240 kg and 2916 kg
        // of Ferro pesado.
        order.items.append({2 + (n % 5), weightOf(2 + (n % 5), n + 3) * 4});
        sales.append(order);
    }
    // Two runs, each oldest first but not merged by date. The readers that depend on date order
    // pick a single side, so they still see it in sequence.
    return purchases + sales;
}

QString sqlDay(const QDateTime &at) { return at.toString(u"yyyy-MM-dd"_s); }
QString isoOf(const QDateTime &at) { return at.toString(Qt::ISODate); }

// The period a request asks for (its "start" and "end", a date or a date and
// time); open ends when they are missing or do not parse.
struct Period {
    QDateTime from;
    QDateTime to;
    // Both edges are included, and an edge that is not valid sets no bound, so a request without
    // dates holds every order.
    bool holds(const QDateTime &at) const {
        return (!from.isValid() || at >= from) && (!to.isValid() || at <= to);
    }
};

// Tries a bare day, then a date with a time after a space, then ISO. Empty or unreadable text ends
// as an invalid QDateTime, which Period takes as an open edge.
QDateTime readEdge(const QString &text, bool end) {
    const QString trimmed = text.trimmed();
    // A bare day covers the whole of it.
    const QDate day = QDate::fromString(trimmed, u"yyyy-MM-dd"_s);
    if (day.isValid()) {
        // As an end, a day reaches its last millisecond; at midnight it would leave out everything
        // that happened during that day.
        return QDateTime(day, end ? QTime(23, 59, 59, 999) : QTime(0, 0));
    }
    const QDateTime at = QDateTime::fromString(trimmed, u"yyyy-MM-dd HH:mm:ss"_s);
    return at.isValid() ? at : QDateTime::fromString(trimmed, Qt::ISODate);
}

Period periodOf(const RecordedRequest &request) {
    return {readEdge(request.query.queryItemValue(u"start"_s, QUrl::FullyDecoded), false),
            readEdge(request.query.queryItemValue(u"end"_s, QUrl::FullyDecoded), true)};
}

// Returns -1 for no limit, which covers a missing, non-numeric, zero or negative value.
int limitOf(const RecordedRequest &request) {
    bool ok = false;
    const int limit = request.query.queryItemValue(u"limit"_s, QUrl::FullyDecoded).toInt(&ok);
    return ok && limit > 0 ? limit : -1;
}

// Cuts only the rows sent. The handlers count their summaries on the full list first, so a limit
// leaves those figures unchanged.
QJsonArray limited(const QJsonArray &rows, int limit) {
    if (limit < 0 || rows.size() <= limit) {
        return rows;
    }
    QJsonArray out;
    for (int i = 0; i < limit; ++i) {
        out.append(rows.at(i));
    }
    return out;
}

QDateTime registeredAt(const Supplier &supplier) {
    return QDateTime(todayOf().addDays(-supplier.registeredDaysAgo), QTime(8, 40));
}

// What one supplier did: its purchases, oldest first.
QList<Order> purchasesOf(const QList<Order> &all, int supplier) {
    QList<Order> out;
    for (const Order &order : all) {
        // The side must be tested too: in a sale the same field is a buyer's index, so index 0
        // would otherwise mix a buyer's sales into the first supplier's purchases.
        if (!order.sale && order.supplier == supplier) {
            out.append(order);
        }
    }
    return out;
}

// Gives one gap fewer than there are purchases, in calendar days regardless of the hour; two
// purchases on one day give 0. The input must be oldest first, or gaps turn negative.
QList<int> gapsOf(const QList<Order> &purchases) {
    QList<int> gaps;
    for (qsizetype i = 1; i < purchases.size(); ++i) {
        gaps.append(static_cast<int>(purchases.at(i - 1).at.date().daysTo(purchases.at(i).at.date())));
    }
    return gaps;
}

// Rounded to one decimal. An empty list gives 0, which behaviourStatus() reads as no rhythm and
// which keeps behaviourRow() from dividing by it.
double meanOf(const QList<int> &values) {
    if (values.isEmpty()) {
        return 0;
    }
    double sum = 0;
    for (const int v : values) {
        sum += v;
    }
    return std::round(sum / static_cast<double>(values.size()) * 10) / 10;
}

// Takes its list by value because it sorts it, leaving the caller's gaps in date order. An even
// count averages the two middle values, dividing by 2.0 to keep the half.
double medianOf(QList<int> values) {
    if (values.isEmpty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 == 1 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}

// Compares the days away with the usual gap. Supplier 205 is 9 days away on a mean of 6, exactly
// 1.5 and still normal; 206 has 16 over 8.5, about 1.9, so atencao; 203 has 25 over 7, about 3.6,
// so risco. A single purchase has no gap to compare with.
QString behaviourStatus(int purchases, int daysSince, double rhythm) {
    if (purchases < 2 || rhythm <= 0) {
        return u"sem_historico"_s;
    }
    const double ratio = daysSince / rhythm;
    if (ratio <= 1.5) {
        return u"normal"_s;
    }
    return ratio <= 2.5 ? u"atencao"_s : u"risco"_s;
}

// Grades how much history backs the figures, not the supplier: 2 or 3 purchases are baixa, 4 to 7
// media, 8 or more alta.
QString reliabilityOf(int purchases) {
    if (purchases < 2) {
        return u"insuficiente"_s;
    }
    if (purchases >= 8) {
        return u"alta"_s;
    }
    return purchases >= 4 ? u"media"_s : u"baixa"_s;
}

QJsonObject behaviourRow(const QList<Order> &all, int s) {
    const Supplier &supplier = suppliers().at(s);
    const QList<Order> purchases = purchasesOf(all, s);
    const QList<int> gaps = gapsOf(purchases);
    const double mean = meanOf(gaps);
    // The -1 for a supplier without purchases never reaches the answer: the status is settled by
    // the count first, and the day fields are added only when a purchase exists.
    const int daysSince =
        purchases.isEmpty() ? -1 : static_cast<int>(purchases.last().at.date().daysTo(todayOf()));
    QJsonObject row{{u"entidadeTipo"_s, u"pagamento"_s},
                    {u"entidadeId"_s, supplier.payee},
                    {u"nome"_s, QString::fromUtf8(supplier.name)},
                    {u"qtdComprasAnalisadas"_s, purchases.size()},
                    {u"freqMediaDias"_s, mean},
                    {u"freqMedianaDias"_s, medianOf(gaps)},
                    {u"status"_s, behaviourStatus(static_cast<int>(purchases.size()), daysSince, mean)},
                    {u"confiabilidade"_s, reliabilityOf(static_cast<int>(purchases.size()))}};
    if (!purchases.isEmpty()) {
        row.insert(u"ultimaCompra"_s, sqlDay(purchases.last().at));
        row.insert(u"diasSemNegociar"_s, daysSince);
        // The index is the unclipped ratio behind the status, to two decimals, such as 1.88 for
        // supplier 206. It is left out when there is no mean to divide by.
        if (mean > 0) {
            row.insert(u"indiceComportamental"_s, std::round(daysSince / mean * 100) / 100);
        }
    }
    return row;
}

double totalOfOrders(const QList<Order> &list) {
    double total = 0;
    for (const Order &order : list) {
        total += orderTotal(order);
    }
    return std::round(total * 100) / 100;
}

// An account as the gains and loyalty lists carry it.
QJsonObject accountRow(const QList<Order> &all, int s) {
    // Counts and totals cover the supplier's whole history, not the period of the request.
    const Supplier &supplier = suppliers().at(s);
    const QList<Order> purchases = purchasesOf(all, s);
    QJsonObject row{{u"id"_s, supplier.payee},
                    {u"nome"_s, QString::fromUtf8(supplier.name)},
                    {u"dataCadastro"_s, isoOf(registeredAt(supplier))},
                    {u"qtdPedidos"_s, purchases.size()},
                    {u"valorTotal"_s, totalOfOrders(purchases)}};
    if (!purchases.isEmpty()) {
        row.insert(u"primeiroPedido"_s, isoOf(purchases.first().at));
        row.insert(u"ultimaMovimentacao"_s, isoOf(purchases.last().at));
    }
    return row;
}

QString groupKey(QDate day, const QString &groupBy) {
    if (groupBy == u"month"_s) {
        return day.toString(u"yyyy-MM"_s);
    }
    if (groupBy == u"week"_s) {
        int year = 0;
        // weekNumber() also gives the year the ISO week belongs to, which can differ from the
        // day's own: 2024-12-30 lies in week 1 of 2025 and gets the key 2025-1.
        const int week = day.weekNumber(&year);
        return QString::number(year) + u'-' + QString::number(week);
    }
    // Any other grouping, a missing one included, falls back to single days.
    return day.toString(u"yyyy-MM-dd"_s);
}

// The accounts registered in the period, its series of registrations, and
// how many of the yard's accounts came back within 30, 60 and 90 days.
FakeReply clientGains(const RecordedRequest &request) {
    const QList<Order> all = orders();
    const Period period = periodOf(request);
    const QString groupBy = request.query.queryItemValue(u"group_by"_s, QUrl::FullyDecoded);
    QJsonArray lista;
    QMap<QString, int> series;
    int converted = 0;
    int recurring = 0;
    for (qsizetype s = 0; s < suppliers().size(); ++s) {
        const Supplier &supplier = suppliers().at(s);
        int inPeriod = 0;
        for (const Order &order : purchasesOf(all, static_cast<int>(s))) {
            inPeriod += period.holds(order.at) ? 1 : 0;
        }
        // Counted before the registration test below, so an older account with two purchases in
        // the period is recurring even though it is not in the list.
        recurring += inPeriod >= 2 ? 1 : 0;
        if (!period.holds(registeredAt(supplier))) {
            continue;
        }
        lista.append(accountRow(all, static_cast<int>(s)));
        series[groupKey(registeredAt(supplier).date(), groupBy)] += 1;
        // Any purchase converts an account, also one outside the period; only the registration has
        // to fall inside.
        converted += purchasesOf(all, static_cast<int>(s)).isEmpty() ? 0 : 1;
    }
    QJsonArray serie;
    for (auto it = series.constBegin(); it != series.constEnd(); ++it) {
        serie.append(QJsonObject{{u"periodo"_s, it.key()}, {u"ganhos"_s, it.value()}});
    }
    // Ignores the requested period and looks back from today. Only accounts at least that many
    // days old count in the base, so new ones do not raise the rate. With the present table, 30
    // days gives 6 of 7, or 85.7; 60 days 4 of 5, or 80; 90 days 3 of 4, or 75.
    const auto retention = [&](int days) {
        int base = 0;
        int back = 0;
        for (qsizetype s = 0; s < suppliers().size(); ++s) {
            const QList<Order> purchases = purchasesOf(all, static_cast<int>(s));
            if (purchases.size() < 1 || suppliers().at(s).registeredDaysAgo < days) {
                continue;
            }
            ++base;
            back += purchases.last().at.date().daysTo(todayOf()) <= days ? 1 : 0;
        }
        return base == 0 ? 0.0 : std::round(100.0 * back / base * 10) / 10;
    };
    const double conversion = lista.isEmpty() ? 0.0 : std::round(1000.0 * converted / lista.size()) / 10;
    return FakeReply::json(QJsonObject{
        {u"resumo"_s, QJsonObject{{u"novosCadastros"_s, lista.size()},
                                  {u"clientesRecorrentes"_s, recurring},
                                  {u"taxaConversao"_s, conversion},
                                  {u"retencao30"_s, retention(30)},
                                  {u"retencao60"_s, retention(60)},
                                  {u"retencao90"_s, retention(90)}}},
        {u"serie"_s, serie},
        {u"lista"_s, limited(lista, limitOf(request))}});
}

// Every account with its class: loyal while it keeps its rhythm, watched when
// it is late, at risk when much later, inactive after 90 days away.
FakeReply clientFidelizacao(const RecordedRequest &request) {
    const QList<Order> all = orders();
    QJsonArray lista;
    int fieis = 0;
    int risco = 0;
    int inativos = 0;
    int observacao = 0;
    for (qsizetype s = 0; s < suppliers().size(); ++s) {
        QJsonObject row = accountRow(all, static_cast<int>(s));
        const QJsonObject behaviour = behaviourRow(all, static_cast<int>(s));
        // A row without purchases lacks this field; the large default then sends it to the
        // inactive class.
        const int daysSince = behaviour.value(u"diasSemNegociar"_s).toInt(9999);
        const QString status = behaviour.value(u"status"_s).toString();
        QString classe;
        // The order of the tests matters. Absence comes first, so supplier 209, with one purchase
        // 95 days ago, is inactive although its status is sem_historico. A normal rhythm with
        // fewer than four purchases, as for 208, falls through to Observacao.
        if (daysSince > 90) {
            classe = u"inativo"_s;
            ++inativos;
        } else if (status == u"normal"_s && row.value(u"qtdPedidos"_s).toInt() >= 4) {
            classe = u"Fidelizado"_s;
            ++fieis;
        } else if (status == u"risco"_s) {
            classe = u"emRisco"_s;
            ++risco;
        } else {
            classe = u"Observacao"_s;
            ++observacao;
        }
        row.insert(u"fidelizacao"_s, classe);
        row.insert(u"diasSemNegociar"_s, behaviour.value(u"diasSemNegociar"_s));
        row.insert(u"freqMediaDias"_s, behaviour.value(u"freqMediaDias"_s));
        lista.append(row);
    }
    return FakeReply::json(QJsonObject{{u"resumo"_s, QJsonObject{{u"totalBase"_s, lista.size()},
                                                                {u"fieis"_s, fieis},
                                                                {u"emRisco"_s, risco},
                                                                {u"inativos"_s, inativos},
                                                                {u"emObservacao"_s, observacao}}},
                                       {u"lista"_s, limited(lista, limitOf(request))}});
}

FakeReply behaviourList(const RecordedRequest &request) {
    const QList<Order> all = orders();
    QJsonArray lista;
    QMap<QString, int> counts;
    for (qsizetype s = 0; s < suppliers().size(); ++s) {
        const QJsonObject row = behaviourRow(all, static_cast<int>(s));
        counts[row.value(u"status"_s).toString()] += 1;
        lista.append(row);
    }
    // Besides the total, the summary has a key only for a status that occurs; one with no supplier
    // is absent, not 0.
    QJsonObject resumo{{u"total"_s, lista.size()}};
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        resumo.insert(it.key(), it.value());
    }
    return FakeReply::json(QJsonObject{{u"lista"_s, limited(lista, limitOf(request))}, {u"resumo"_s, resumo}});
}

// Turns the payee id of a path into a table index, or -1 when no supplier has it.
qsizetype supplierOfPayee(int payee) {
    for (qsizetype s = 0; s < suppliers().size(); ++s) {
        if (suppliers().at(s).payee == payee) {
            return s;
        }
    }
    return -1;
}

FakeReply behaviourDetail(int s) {
    const QList<Order> all = orders();
    QJsonObject item = behaviourRow(all, s);
    const QList<Order> purchases = purchasesOf(all, s);
    item.insert(u"qtdCompras"_s, purchases.size());
    if (!purchases.isEmpty()) {
        item.insert(u"primeiraCompra"_s, sqlDay(purchases.first().at));
    }
    return FakeReply::json(QJsonObject{{u"item"_s, item}});
}

// The mean days between purchases month by month, the last twelve months;
// a supplier whose gaps grow is on a falling trend.
FakeReply behaviourEvolution(int s) {
    // A gap belongs to the month of the later of its two purchases, and the first purchase has
    // none, so qtdCompras counts the purchases that closed a gap.
    const QList<Order> purchases = purchasesOf(orders(), s);
    QMap<QString, QList<int>> byMonth;
    for (qsizetype i = 1; i < purchases.size(); ++i) {
        const QDate day = purchases.at(i).at.date();
        if (day.daysTo(todayOf()) <= 365) {
            byMonth[day.toString(u"yyyy-MM"_s)].append(
                static_cast<int>(purchases.at(i - 1).at.date().daysTo(day)));
        }
    }
    QJsonArray serie;
    for (auto it = byMonth.constBegin(); it != byMonth.constEnd(); ++it) {
        serie.append(QJsonObject{{u"anoMes"_s, it.key()},
                                 {u"freqMediaDias"_s, meanOf(it.value())},
                                 {u"qtdCompras"_s, it.value().size()}});
    }
    // Only the first and last months in the series are compared, and the last must be over 20
    // percent higher: from a mean of 5.0 it must pass 6.0. A single month shows no trend.
    const bool falling = serie.size() >= 2 && serie.last().toObject().value(u"freqMediaDias"_s).toDouble() >
                                                  serie.first().toObject().value(u"freqMediaDias"_s).toDouble() * 1.2;
    return FakeReply::json(QJsonObject{{u"serie"_s, serie}, {u"tendenciaReducao"_s, falling}});
}

FakeReply behaviourOne(const RecordedRequest &request) {
    // /api/fornecedores/comportamento/pagamento/{id}[/evolucao]
    const qsizetype s = supplierOfPayee(request.path.section(u'/', 5, 5).toInt());
    if (s < 0) {
        return FakeReply::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 404);
    }
    const QString below = request.path.section(u'/', 6);
    if (below.isEmpty()) {
        return behaviourDetail(static_cast<int>(s));
    }
    if (below == u"evolucao"_s) {
        return behaviourEvolution(static_cast<int>(s));
    }
    return FakeReply::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 404);
}

// The unit price under valor follows the side of the order, while preco_venda is the sale price in
// both cases.
QJsonArray itemsOf(const Order &order) {
    QJsonArray items;
    for (const Item &item : order.items) {
        const Material &m = materials().at(item.material);
        items.append(QJsonObject{{u"material_id"_s, m.id},
                                 {u"material"_s, QString::fromUtf8(m.name)},
                                 {u"quantity"_s, item.kg},
                                 {u"valor"_s, order.sale ? m.salePrice : m.purchasePrice},
                                 {u"preco_venda"_s, m.salePrice},
                                 {u"total"_s, itemTotal(item, order.sale)}});
    }
    return items;
}

// The purchases of the period, newest first, each with its payee and PIX key.
FakeReply byPaymentRange(const RecordedRequest &request) {
    const Period period = periodOf(request);
    QJsonArray rows;
    const QList<Order> all = orders();
    // Walking backwards passes the sales at the end first and then meets the purchases newest
    // first, so a limit keeps the latest ones.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->sale || !period.holds(it->at)) {
            continue;
        }
        const Supplier &supplier = suppliers().at(it->supplier);
        rows.append(QJsonObject{{u"orderNumber"_s, QString::number(it->number)},
                                {u"clientName"_s, QString::fromUtf8(supplier.name)},
                                {u"pagamentoId"_s, supplier.payee},
                                {u"pixKey"_s, QString::fromUtf8(supplier.pix)},
                                {u"type"_s, u"compra"_s},
                                {u"total"_s, std::round(orderTotal(*it) * 100) / 100},
                                {u"timestamp"_s, isoOf(it->at)},
                                {u"statusPagamento"_s, u"pago"_s}});
    }
    return FakeReply::json(QJsonObject{{u"data"_s, limited(rows, limitOf(request))}});
}

// The items of one purchase (/api/orders/{n}/details); other reads of these
// orders are not served.
FakeReply orderDetails(const RecordedRequest &request) {
    const QString number = request.path.section(u'/', 3, 3);
    if (request.path.section(u'/', 4) != u"details"_s) {
        return FakeReply::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 404);
    }
    for (const Order &order : orders()) {
        if (QString::number(order.number) == number) {
            return FakeReply::json(itemsOf(order));
        }
    }
    // An unknown number answers an empty list, unlike an unknown read below the order, which is a
    // 404.
    return FakeReply::json(QJsonArray{});
}

// The orders of the period and side ("purchase" or "sale"), oldest first,
// at most "limit" of them when given.
QList<Order> ordersOfSide(const RecordedRequest &request) {
    const Period period = periodOf(request);
    // Anything but "sale", a missing status included, means purchases.
    const bool sale = request.query.queryItemValue(u"status"_s, QUrl::FullyDecoded) == u"sale"_s;
    const int limit = limitOf(request);
    QList<Order> out;
    for (const Order &order : orders()) {
        // The limit applies to the orders themselves, so the sums made from this list cover only
        // the oldest orders kept, not the whole period.
        if (order.sale == sale && period.holds(order.at) && (limit < 0 || out.size() < limit)) {
            out.append(order);
        }
    }
    return out;
}

FakeReply materialQuantities(const RecordedRequest &request) {
    const QList<Order> side = ordersOfSide(request);
    // Both maps use the material's name as key, so lines of one material add up across orders and
    // within one order.
    QMap<QString, double> weights;
    QMap<QString, double> values;
    double totalWeight = 0;
    for (const Order &order : side) {
        for (const Item &item : order.items) {
            const QString name = QString::fromUtf8(materials().at(item.material).name);
            weights[name] += item.kg;
            values[name] += itemTotal(item, order.sale);
            totalWeight += item.kg;
        }
    }
    QList<QPair<QString, double>> sorted;
    for (auto it = weights.constBegin(); it != weights.constEnd(); ++it) {
        sorted.append({it.key(), std::round(it.value() * 10) / 10});
    }
    // The maps run by name; the answer goes from the heaviest material to the lightest.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QJsonArray data;
    for (const auto &[material, kg] : sorted) {
        data.append(QJsonObject{{u"material"_s, material},
                                {u"quantity"_s, kg},
                                {u"totalValue"_s, std::round(values.value(material) * 100) / 100}});
    }
    return FakeReply::json(QJsonObject{{u"data"_s, data},
                                       {u"matchedOrders"_s, side.size()},
                                       {u"totalWeight"_s, std::round(totalWeight * 10) / 10}});
}

// The totals of the period and side; the approximate profit is what the
// purchased materials would fetch at the sale price.
FakeReply appliedSummary(const RecordedRequest &request) {
    const QList<Order> side = ordersOfSide(request);
    const bool sale = request.query.queryItemValue(u"status"_s, QUrl::FullyDecoded) == u"sale"_s;
    double total = 0;
    double profit = 0;
    // Distinct suppliers or buyers. Their indexes overlap, but the orders here are all of one
    // side, so they cannot be confused.
    QSet<int> who;
    for (const Order &order : side) {
        total += orderTotal(order);
        who.insert(order.supplier);
        for (const Item &item : order.items) {
            const Material &m = materials().at(item.material);
            // Adds the margin between the two prices, on either side: 10.8 kg of material 1 at
            // 46.20 less 36.00 adds 110.16.
            profit += item.kg * (m.salePrice - m.purchasePrice);
        }
    }
    total = std::round(total * 100) / 100;
    return FakeReply::json(QJsonObject{{u"order_count"_s, side.size()},
                                       {u"total_geral"_s, total},
                                       {u"total_compras"_s, sale ? 0.0 : total},
                                       {u"total_vendas"_s, sale ? total : 0.0},
                                       {u"lucro_aproximado"_s, std::round(profit * 100) / 100},
                                       {u"clientes_atendidos"_s, who.size()}});
}

}  // namespace yard_orders_analytics

// The handlers are plain functions that depend only on the request and the clock, so they need no
// shared book and repeat their answer within the same day.
void seedYardOrdersAnalytics(FakeService &service) {
    using namespace yard_orders_analytics;
    service.on(u"GET"_s, u"/api/orders/client-gains"_s, clientGains);
    service.on(u"GET"_s, u"/api/orders/client-fidelizacao"_s, clientFidelizacao);
    service.on(u"GET"_s, u"/api/fornecedores/comportamento"_s, behaviourList);
    service.on(u"GET"_s, u"/api/fornecedores/comportamento/pagamento/*"_s, behaviourOne);
    service.on(u"GET"_s, u"/api/orders/by-payment-range"_s, byPaymentRange);
    // The purchases are numbered from 7001: their reads, and nothing else of
    // the yard's, begin with /api/orders/7.
    service.on(u"GET"_s, u"/api/orders/7*"_s, orderDetails);
    service.on(u"GET"_s, u"/api/orders/material-quantities"_s, materialQuantities);
    service.on(u"GET"_s, u"/api/orders/applied-summary"_s, appliedSummary);
}

}  // namespace qv::test
