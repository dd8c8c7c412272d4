/*
 * Serves the yard's stock screens from memory: balances, transfers, counting sessions, the audit,
 * the purchase trace and production runs. seedYardStock builds one Stock, fills it with materials,
 * sessions, movements and past runs, and hands it to the route handlers, which share it, so a
 * write through one route shows in the reads of the others. The handlers that change a balance set
 * the new quantity first and then record a Movement, because the movement copies the balance it
 * finds. The audit and the trace work from those movements, so a balance changed without one shows
 * up there as a difference. Transfers and production runs also keep their answer by idempotency
 * key, so a repeated request is answered without moving stock again.
 */
#include "seeded_yard_stock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <cmath>
#include <memory>
#include <optional>

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches with the
// rest of the yard.
namespace yard_stock {

// The code is the key by which movements, session items and request bodies refer to a material, so
// it must be unique: Stock::material returns the first match. The id matters too, since
// seededMovements derives suppliers, references and the kind of adjustment from it.
struct Material {
    int id = 0;
    QString code;
    QString name;
    QString unit;
    double price = 0;        // purchase price
    double salePrice = 0;
    // Moves only when goods arrive by transfer or production, weighted by quantity; balance writes
    // and inventory adjustments leave it alone.
    double averageCost = 0;
    // May be negative: two seeded materials start below zero, and a balance write can take one
    // there. Transfers and production runs refuse to draw more than is on hand.
    double quantity = 0;
    double gainToday = 0;    // what came in today; 0 sends none
};

struct SessionItem {
    QString code;
    // Not refreshed afterwards, neither by a recount nor by applying the session, so the
    // difference stays readable in a closed count.
    double system = 0;              // the balance when the session began or the item was counted
    std::optional<double> counted;  // none until it is counted
    // Set once the difference has gone into the balance. From then on the item can't be counted
    // again and applySession passes over it.
    bool adjusted = false;

    // Positive when more was found than the system had: system 90 and counted 95.2 give 5.2. An
    // item not counted yet gives 0, which lets applySession skip it with the same test as an item
    // that matched.
    double difference() const { return counted ? *counted - system : 0.0; }
};

// A session starts open and closes once; nothing here opens it again. Counting and applying need
// it open, and applying doesn't close it.
struct Session {
    qint64 id = 0;
    QString status;  // "aberto" or "fechado"
    QDateTime start;
    std::optional<QDateTime> end;
    QString user;
    QString note;
    QList<SessionItem> items;
};

// A repeated transfer's answer, as it was first given.
struct StoredAnswer {
    // The HTTP status is kept beside the body because refusals are stored and repeated as well,
    // not just successes.
    int status = 200;
    QJsonObject body;
};

// One change of a material's balance, as the audit lists it.
struct Movement {
    // Ties the movement to its material by code, not by pointer or id; the audit and the trace
    // both filter on it.
    QString code;
    QString tipo;        // "entrada_compra", "saida_venda", "ajuste_entrada", "saida", ...
    double quantidade = 0;  // signed: exits are negative
    // The audit sorts its totals by this field, not by the type above: purchases, sales,
    // adjustments (by hand or from a count), and the rest as other entries and exits.
    QString origem;      // "pedido_compra", "venda", "ajuste", "inventario", "transferencia", "producao"
    QString referencia;
    QString usuario;
    QDateTime data;
    // The material's balance right after this movement.
    double saldoApos = 0;
    // A purchase's supplier, payee and payment, for the origin trace.
    QString fornecedor;
    // Filled in by seededMovements alone; record leaves the supplier and payment fields empty.
    QString beneficiario;
    QString pagamento;
    QString formaPagamento;
};

// The whole state behind the routes. The lists described as oldest first must stay so: the history
// and session lists walk them backwards, the trace consumes purchases in list order, and the audit
// takes the last adjustment it meets as the latest. Appending at the end keeps that order.
struct Stock {
    QList<Material> materials;
    QList<Session> sessions;  // oldest first
    // Must stay above the ids in use, as Stock::session returns the first session with a matching
    // id.
    qint64 nextSessionId = 1;
    QMap<QByteArray, StoredAnswer> transfers;  // by Idempotency-Key
    QList<Movement> movements;                 // oldest first
    QList<QJsonObject> productions;            // the history rows, oldest first
    qint64 nextProductionId = 1;
    // Kept apart from the transfer answers, so a key used for a transfer doesn't answer a
    // production run.
    QMap<QByteArray, StoredAnswer> productionAnswers;  // by Idempotency-Key

    // Call it after the material's quantity has been updated: saldoApos is read from the material,
    // and an earlier call would note the old balance. The delta is signed, negative for an exit.
    // The time is local, which the audit's period bounds rely on.
    void record(const Material &m, double delta, const QString &tipo, const QString &origem,
                const QString &referencia = {}, const QString &usuario = {}) {
        movements.append(Movement{.code = m.code, .tipo = tipo, .quantidade = delta, .origem = origem,
                                  .referencia = referencia, .usuario = usuario,
                                  .data = QDateTime::currentDateTime(), .saldoApos = m.quantity});
    }

    // Gives null for an unknown code, which callers must check. The pointer leads into the list
    // itself, so writes through it change the stock. Materials are neither added nor removed after
    // seeding, which is why a transfer can hold two such pointers at once.
    Material *material(const QString &code) {
        for (Material &m : materials) {
            if (m.code == code) {
                return &m;
            }
        }
        return nullptr;
    }
    // Gives null for an unknown id. Unlike materials, sessions do get appended, and that may move
    // the list's elements, so look the session up again for each request instead of keeping the
    // pointer.
    Session *session(qint64 id) {
        for (Session &s : sessions) {
            if (s.id == id) {
                return &s;
            }
        }
        return nullptr;
    }
};

// Absorbs floating-point noise in comparisons. Balances are rounded to four decimals, so the
// smallest real difference between two of them, 0.0001, lies far above it.
constexpr double kNoDifference = 1e-9;

// Balances kept to four decimals, as the service stores them.
double stored(double value) { return std::round(value * 10000.0) / 10000.0; }

// Converts to UTC before formatting, so the text ends in "Z"; the ISO form used drops the
// milliseconds.
QString isoUtc(const QDateTime &at) { return at.toUTC().toString(Qt::ISODate); }

// The order here is the order of the material list, the audit and the items of a new session.
QList<Material> seededMaterials() {
    // The first four are the ones the other screens' fixtures name (ids, codes,
    // names and prices); the rest fill the stock screen: negative balances, a
    // zero one, both units, goods that came in today.
    const auto m = [](int id, const char *code, const char *name, const char *unit, double price, double sale,
                      double cost, double quantity, double gain = 0) {
        // The names hold accented letters, so the literals are decoded as UTF-8. Sale price and
        // cost are given apart from the purchase price and needn't follow from it.
        return Material{id, QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(unit),
                        price, sale, cost, quantity, gain};
    };
    return {
        m(1, "CB-01", "Cobre misto", "KG", 38.5, 38.5 * 1.2, 38.5, 412.35, 12.5),
        m(2, "AL-02", "Alumínio lata", "KG", 6.2, 6.2 * 1.2, 6.2, 1280.4),
        m(3, "FE-03", "Ferro pesado", "KG", 0.85, 0.85 * 1.2, 0.85, 8640, 350),
        m(4, "BT-04", "Bateria automotiva", "UN", 22.0, 22.0 * 1.2, 22.0, 46),
        m(5, "FC-05", "Fio de cobre limpo", "KG", 42.0, 47.5, 41.2, -3.5),
        m(6, "LT-06", "Latão", "KG", 24.0, 28.0, 23.4, 95.2),
        m(7, "IN-07", "Inox 304", "KG", 6.8, 8.1, 6.55, 0),
        m(8, "PA-08", "Perfil de alumínio", "KG", 8.9, 10.4, 8.7, 310.75),
        m(9, "CH-09", "Chumbo", "KG", 5.4, 6.3, 5.1, -12),
        m(10, "ME-10", "Motor elétrico", "UN", 35.0, 48.0, 33.0, 7),
        m(11, "PT-11", "Plástico PET", "KG", 1.6, 2.1, 1.55, 540),
        m(12, "PP-12", "Papelão", "KG", 0.45, 0.62, 0.44, 2150),
    };
}

// Sends the same value under several keys, so a reader of either the Portuguese or the English
// name finds it. A change to one field must reach all its keys or the two readings drift apart.
QJsonObject materialRow(const Material &m) {
    QJsonObject row{{"id", m.id},
                    {"code", m.code},
                    {"codigo", m.code},
                    {"name", m.name},
                    {"nome", m.name},
                    {"unit", m.unit},
                    {"unidade", m.unit},
                    {"price", m.price},
                    {"preco", m.price},
                    {"precoCompra", m.price},
                    {"precoVenda", m.salePrice},
                    {"salePrice", m.salePrice},
                    {"valor_medio", m.averageCost},
                    {"quantity", m.quantity},
                    {"quantidade", m.quantity},
                    {"ativo", true}};
    // The key is left out, not sent as 0, when nothing came in today; only CB-01 and FE-03 carry
    // it in the seeded stock.
    if (m.gainToday != 0) {
        row.insert("stock_gain_today", m.gainToday);
    }
    return row;
}

// Two past counts: one of last month, one of three days ago.
QList<Session> seededSessions() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // LT-06 was counted 5.2 above the system's 90 and adjusted. IN-07 was counted at exactly its
    // balance, so it stays unadjusted, as applySession would leave it.
    Session older{.id = 13,
                  .status = QStringLiteral("fechado"),
                  .start = now.addDays(-35),
                  .end = now.addDays(-35).addSecs(3600),
                  .user = QStringLiteral("marta"),
                  .note = QString(),
                  .items = {{QStringLiteral("LT-06"), 90, 95.2, true}, {QStringLiteral("IN-07"), 0, 0, false}}};
    // Its summary reads 3 items, 2 with a difference and 2 adjusted: CB-01 is 12.35 over, FE-03 is
    // 60 short and BT-04 matches. This session has the higher id and must come last, because the
    // next id is taken from the end of the list.
    Session recent{.id = 14,
                   .status = QStringLiteral("fechado"),
                   .start = now.addDays(-3),
                   .end = now.addDays(-3).addSecs(5400),
                   .user = QStringLiteral("marta"),
                   .note = QStringLiteral("Contagem mensal do pátio"),
                   .items = {{QStringLiteral("CB-01"), 400, 412.35, true},
                             {QStringLiteral("FE-03"), 8700, 8640, true},
                             {QStringLiteral("BT-04"), 46, 46, false}}};
    return {older, recent};
}

// Each material's past: two purchases, one inventory adjustment and one sale
// that end at its seeded balance, so the audit and the origin trace agree with
// the stock list.
QList<Movement> seededMovements(const QList<Material> &materials) {
    struct Supplier {
        const char *fornecedor;
        const char *beneficiario;
        const char *pagamento;
        const char *forma;
    };
    const QList<Supplier> suppliers = {
        {"Metais Paraná Ltda", "", "", "TRANSFERENCIA"},
        {"João Batista Sucatas", "João Batista", "", "PIX"},
        {"NAO IDENTIFICADO", "", "PIX Maria Souza", "PIX"},
        {"Sucataria Boa Vista", "", "", ""},
    };
    // Taken once, so the dates of all materials count back from the same day even if midnight
    // passes during seeding.
    const QDateTime now = QDateTime::currentDateTime();
    const auto at = [&now](int daysAgo, int hour, int minute) {
        return QDateTime(now.date().addDays(-daysAgo), QTime(hour, minute));
    };
    QList<Movement> movements;
    for (const Material &m : materials) {
        // Goods sold by the piece get whole numbers: BT-04 with 46 pieces buys 36 and 25, gains 1
        // and sells 16.
        const bool counted = m.unit == QLatin1String("UN");
        // The size of the purchases follows the distance from zero, so a material with a negative
        // balance still gets positive purchases. The fixed amounts added below give one at zero
        // some history as well.
        const double base = std::abs(m.quantity);
        const double first = counted ? std::round(base * 0.7) + 4 : stored(base * 0.7 + 40);
        const double second = counted ? std::round(base * 0.5) + 2 : stored(base * 0.5 + 20);
        // Materials whose id divides by 3 lose stock in the count and the others gain, so the
        // seeded audit shows adjustments both ways.
        const double adjustment = m.id % 3 == 0 ? (counted ? -1 : -2.5) : (counted ? 1 : 1.5);
        const double sold = stored(first + second + adjustment - m.quantity);
        // The two purchases come from neighbouring suppliers in the list, wrapping round at its
        // end: id 3 takes the last one and then the first.
        const Supplier &a = suppliers.at(m.id % suppliers.size());
        const Supplier &b = suppliers.at((m.id + 1) % suppliers.size());
        double balance = 0;
        // Keeps the running balance in step with the movement it appends, so the calls below must
        // come in date order. Reference 0 stands for no reference, and a null supplier leaves the
        // purchase fields empty.
        const auto add = [&](double delta, const char *tipo, const char *origem, int reference, QDateTime when,
                             const Supplier *supplier) {
            balance = stored(balance + delta);
            Movement movement{.code = m.code, .tipo = QString::fromUtf8(tipo), .quantidade = delta,
                              .origem = QString::fromUtf8(origem),
                              .referencia = reference ? QString::number(reference) : QString(),
                              .usuario = QStringLiteral("marta"), .data = when, .saldoApos = balance};
            if (supplier) {
                movement.fornecedor = QString::fromUtf8(supplier->fornecedor);
                movement.beneficiario = QString::fromUtf8(supplier->beneficiario);
                movement.pagamento = QString::fromUtf8(supplier->pagamento);
                movement.formaPagamento = QString::fromUtf8(supplier->forma);
            }
            movements.append(movement);
        };
        add(first, "entrada_compra", "pedido_compra", 5100 + m.id, at(20, 9, 15), &a);
        add(second, "entrada_compra", "pedido_compra", 5200 + m.id, at(9, 14, 30), &b);
        // The type follows the sign of the adjustment, the same rule the live adjustments use.
        add(adjustment, adjustment < 0 ? "ajuste_saida" : "ajuste_entrada", "inventario", 0, at(5, 17, 0), nullptr);
        add(-sold, "saida_venda", "venda", 5300 + m.id, at(2, 11, 45), nullptr);
    }
    // The loop appends material by material, while the stock's list must run from oldest to newest
    // overall. The materials share the same four times, and a stable sort keeps them in list order
    // within each; every material's own movements were already in date order, so its running
    // balances still read correctly.
    std::stable_sort(movements.begin(), movements.end(),
                     [](const Movement &x, const Movement &y) { return x.data < y.data; });
    return movements;
}

// Two past runs: a press run and a dismantling run.
QList<QJsonObject> seededProductions() {
    const QDateTime now = QDateTime::currentDateTime();
    const auto when = [&now](int daysAgo) {
        return QDateTime(now.date().addDays(-daysAgo), QTime(10, 20)).toString(Qt::ISODate);
    };
    // The figures add up as a live run's do: 300 at 6.2 cost 1860, the press adds 50, and the
    // single output carries the whole 1910. Output 292 and loss 8 account for the 300 consumed.
    QJsonObject press{
        {"producao_id", 1},
        {"tipo_producao", "PRENSA"},
        {"data_processo", when(12)},
        {"descricao", "Fardos de lata para a fundição"},
        {"nome", "Marta"},
        {"sobrenome", "Lima"},
        {"source", QJsonObject{{"code", "AL-02"}, {"name", "Alumínio lata"}, {"quantity", 300},
                               {"custo_unitario", 6.2}, {"preco_venda", 7.44}}},
        {"targets", QJsonArray{QJsonObject{{"code", "PA-08"}, {"name", "Perfil de alumínio"}, {"quantity", 292},
                                           {"custo_rateado", 1910}, {"preco_venda", 10.4}}}},
        {"custos_adicionais", QJsonArray{QJsonObject{{"tipo", "ENERGIA"}, {"descricao", "Prensa"}, {"valor", 50}}}},
        {"custo_total_insumos", 1860},
        {"custo_total_adicionais", 50},
        {"valor_recuperado_perda", 0},
        {"custo_producao_liquido", 1910},
        {"qtd_perda", 8},
        {"destino_perda", "DESCARTADA"},
    };
    // Inputs of 105 (3 at 35) plus 20 of labour make 125, shared as 80 and 45. This row has no
    // "descricao" and a blank surname, so the history also holds a row with those gaps.
    QJsonObject dismantling{
        {"producao_id", 2},
        {"tipo_producao", "DESMANCHE"},
        {"data_processo", when(4)},
        {"nome", "Marta"},
        {"sobrenome", " "},
        {"source", QJsonObject{{"code", "ME-10"}, {"name", "Motor elétrico"}, {"quantity", 3},
                               {"custo_unitario", 35}, {"preco_venda", 48}}},
        {"targets", QJsonArray{QJsonObject{{"code", "CB-01"}, {"name", "Cobre misto"}, {"quantity", 2},
                                           {"custo_rateado", 80}, {"preco_venda", 46.2}},
                               QJsonObject{{"code", "FE-03"}, {"name", "Ferro pesado"}, {"quantity", 1},
                                           {"custo_rateado", 45}, {"preco_venda", 1.02}}}},
        {"custos_adicionais", QJsonArray{QJsonObject{{"tipo", "MAO_OBRA"}, {"descricao", "Desmontagem"},
                                                     {"valor", 20}}}},
        {"custo_total_insumos", 105},
        {"custo_total_adicionais", 20},
        {"valor_recuperado_perda", 0},
        {"custo_producao_liquido", 125},
        {"qtd_perda", 0},
        {"destino_perda", "DESCARTADA"},
    };
    return {press, dismantling};
}

// For refusals that aren't kept. Transfers and production runs build the same body as a
// StoredAnswer instead, so that it can be stored under the request's key.
FakeReply refusal(int status, const QString &error) {
    return FakeReply::json(QJsonObject{{"success", false}, {"error", error}}, status);
}

// A number of the body, or none when it is missing or not a number.
std::optional<double> numberOf(const QJsonObject &body, const char *key) {
    const QJsonValue value = body.value(QLatin1String(key));
    // A number sent as text, such as "12", counts as none too; nothing is converted. Callers can
    // thus tell a missing quantity from a real 0.
    if (!value.isDouble()) {
        return std::nullopt;
    }
    return value.toDouble();
}

// --- the material list ---

FakeReply materialList(const Stock &stock, const RecordedRequest &r) {
    // A missing or unreadable limit becomes 0, which means no limit.
    const int limit = r.query.queryItemValue(QStringLiteral("limit")).toInt();
    const QString search = r.query.queryItemValue(QStringLiteral("search")).trimmed();
    QJsonArray rows;
    for (const Material &m : stock.materials) {
        // Tested against the rows already taken, so materials the search leaves out don't use up
        // the limit: "cobre" with a limit of 2 gives CB-01 and FC-05, though three others stand
        // between them.
        if (limit > 0 && rows.size() >= limit) {
            break;
        }
        // A match in either the name or the code is enough. Case is ignored but accents aren't:
        // "latao" doesn't find "Latão".
        if (!search.isEmpty() && !m.name.contains(search, Qt::CaseInsensitive) &&
            !m.code.contains(search, Qt::CaseInsensitive)) {
            continue;
        }
        rows.append(materialRow(m));
    }
    return FakeReply::json(rows);
}

// --- balance writes: PUT /api/materials/<code>/quantity ---

FakeReply balanceWrite(Stock &stock, const RecordedRequest &r) {
    // The path begins with a slash, so part 0 is empty, part 3 is the code and part 4 onwards must
    // be exactly "quantity". The route takes in any path under the prefix, so other endings are
    // turned away here.
    if (r.path.section(u'/', 4) != QLatin1String("quantity")) {
        return refusal(404, QStringLiteral("not_found"));
    }
    Material *m = stock.material(r.path.section(u'/', 3, 3));
    if (!m) {
        return refusal(404, QStringLiteral("Material não encontrado"));
    }
    const QJsonObject body = r.json().toObject();
    // A missing field and an empty one read alike, and both are refused before the balance is
    // looked at.
    if (body.value("senha").toString().isEmpty()) {
        return refusal(401, QStringLiteral("Senha obrigatória"));
    }
    // The balance the user saw: another write since then refuses this one.
    if (const std::optional<double> expected = numberOf(body, "saldo_esperado");
        expected && std::abs(*expected - m->quantity) > kNoDifference) {
        // If the user saw 46 and another write has since made it 40, the difference of 6 refuses
        // this one. A request without "saldo_esperado" skips the test.
        return refusal(409, QStringLiteral("Saldo alterado"));
    }
    const QString action = body.value("acao").toString();
    // The new balance is built in a local variable, so a refusal in a branch below leaves the
    // material as it was.
    double balance = m->quantity;
    if (action == QLatin1String("zero")) {
        balance = 0;
    } else if (action == QLatin1String("adjust")) {
        // The quantity here is the new balance itself, not a change, and it may be negative.
        const std::optional<double> quantity = numberOf(body, "quantity");
        if (!quantity) {
            return refusal(400, QStringLiteral("Quantidade inválida"));
        }
        balance = *quantity;
    } else if (action == QLatin1String("manual_add") || action == QLatin1String("manual_remove")) {
        const std::optional<double> delta = numberOf(body, "delta_quantity");
        // The direction comes from the action, so the amount must be positive; a negative one
        // would turn an addition into a removal.
        if (!delta || *delta <= 0) {
            return refusal(400, QStringLiteral("Quantidade inválida"));
        }
        balance = action == QLatin1String("manual_add") ? balance + *delta : balance - *delta;
    } else {
        return refusal(400, QStringLiteral("Ação inválida"));
    }
    // Taken before the quantity is overwritten, as the old balance is needed. Removing 6 from 46
    // gives -6, an "ajuste_saida"; zeroing a balance of -3.5 gives 3.5, an "ajuste_entrada". A
    // write that changes nothing is still recorded, as an entry of 0.
    const double delta = stored(balance - m->quantity);
    m->quantity = stored(balance);
    stock.record(*m, delta, delta < 0 ? QStringLiteral("ajuste_saida") : QStringLiteral("ajuste_entrada"),
                 QStringLiteral("ajuste"), {}, body.value("usuario").toString());
    return FakeReply::json(QJsonObject{{"success", true},
                                       {"code", m->code},
                                       {"saldo", m->quantity},
                                       {"quantity", m->quantity}});
}

// --- transfers: POST /api/materials/transfer ---

StoredAnswer transferAnswer(Stock &stock, const QJsonObject &body) {
    // Refusals are built as data, not as a reply, so that transfer can store them and repeat them.
    const auto refused = [](int status, const QString &error) {
        return StoredAnswer{status, QJsonObject{{"success", false}, {"error", error}}};
    };
    if (body.value("senha").toString().isEmpty()) {
        return refused(401, QStringLiteral("Senha obrigatória"));
    }
    const QString sourceCode = body.value("source_code").toString();
    const QString targetCode = body.value("target_code").toString();
    // Tested before the lookup, so two equal codes are refused this way even if unknown, as are
    // two missing ones. Past this point the two pointers lead to different materials.
    if (sourceCode == targetCode) {
        return refused(400, QStringLiteral("Origem e destino devem ser diferentes"));
    }
    Material *source = stock.material(sourceCode);
    Material *target = stock.material(targetCode);
    if (!source || !target) {
        return refused(404, QStringLiteral("Material não encontrado"));
    }
    const std::optional<double> quantity = numberOf(body, "quantity");
    if (!quantity || *quantity <= 0) {
        return refused(400, QStringLiteral("Quantidade inválida"));
    }
    // The tolerance lets the whole balance be moved when the two numbers differ by floating-point
    // noise alone.
    if (*quantity > source->quantity + kNoDifference) {
        return refused(409, QStringLiteral("Saldo de origem insuficiente"));
    }
    // The average cost follows the quantity moved.
    const double targetBefore = std::max(target->quantity, 0.0);
    if (targetBefore + *quantity > 0) {
        // Must run before the balances change, since it weighs by the old one. Moving 4.8 at 38.5
        // into LT-06, which holds 95.2 at 23.4, gives (2227.68 + 184.8) / 100 = 24.1248.
        target->averageCost =
            stored((targetBefore * target->averageCost + *quantity * source->averageCost) / (targetBefore + *quantity));
    }
    source->quantity = stored(source->quantity - *quantity);
    target->quantity = stored(target->quantity + *quantity);
    const QString user = body.value("usuario").toString();
    // One movement on each side, and each names the other material as its reference. The origin is
    // neither purchase nor sale, so the audit counts them among the other entries and exits.
    stock.record(*source, -*quantity, QStringLiteral("saida"), QStringLiteral("transferencia"), target->code, user);
    stock.record(*target, *quantity, QStringLiteral("entrada"), QStringLiteral("transferencia"), source->code, user);
    return StoredAnswer{200, QJsonObject{{"success", true},
                                         {"source", QJsonObject{{"code", source->code}, {"saldo", source->quantity}}},
                                         {"target", QJsonObject{{"code", target->code}, {"saldo", target->quantity}}}}};
}

FakeReply transfer(Stock &stock, const RecordedRequest &r) {
    // A key of nothing but spaces counts as no key, and requests without a key are carried out
    // each time they come.
    const QByteArray key = r.header("Idempotency-Key").trimmed();
    if (!key.isEmpty()) {
        // The key alone decides: the new body isn't compared with the first. A kept refusal
        // repeats as well, so a transfer refused for lack of stock needs a new key once the stock
        // is there.
        if (const auto kept = stock.transfers.constFind(key); kept != stock.transfers.constEnd()) {
            return FakeReply::json(kept->body, kept->status);
        }
    }
    const StoredAnswer answer = transferAnswer(stock, r.json().toObject());
    if (!key.isEmpty()) {
        stock.transfers.insert(key, answer);
    }
    return FakeReply::json(answer.body, answer.status);
}

// --- inventory sessions ---

QJsonObject sessionSummary(const Session &s) {
    int withDifference = 0;
    int adjusted = 0;
    for (const SessionItem &item : s.items) {
        // Adjusted items are counted only among those with a difference, so the adjusted figure
        // can't exceed the other. Applying a session leaves system and counted as they were, which
        // keeps the difference in this total afterwards.
        if (std::abs(item.difference()) > kNoDifference) {
            ++withDifference;
            adjusted += item.adjusted ? 1 : 0;
        }
    }
    QJsonObject summary{{"id", s.id},
                        {"status", s.status},
                        {"data_inicio", isoUtc(s.start)},
                        {"usuario", s.user},
                        {"total_itens", static_cast<int>(s.items.size())},
                        {"itens_com_diferenca", withDifference},
                        {"itens_ajustados", adjusted}};
    // An open session has no end, and the key is then absent instead of empty.
    if (s.end) {
        summary.insert("data_fim", isoUtc(*s.end));
    }
    if (!s.note.isEmpty()) {
        summary.insert("observacao", s.note);
    }
    return summary;
}

// Extends the summary, so the totals in the list and in the detail come from the same code.
QJsonObject sessionDetail(Stock &stock, const Session &s) {
    QJsonObject detail = sessionSummary(s);
    QJsonArray items;
    for (const SessionItem &item : s.items) {
        // Name and unit are looked up now, not kept in the session; without a material the code
        // stands in for the name and the unit is empty.
        const Material *m = stock.material(item.code);
        // An item not counted yet stands at the system's balance.
        const double counted = item.counted.value_or(item.system);
        items.append(QJsonObject{{"codigo", item.code},
                                 {"material", m ? m->name : item.code},
                                 {"unidade", m ? m->unit : QString()},
                                 {"estoque_sistema", item.system},
                                 {"estoque_real", counted},
                                 {"diferenca", stored(item.difference())},
                                 {"ajustado", item.adjusted}});
    }
    detail.insert("itens", items);
    return detail;
}

FakeReply createSession(Stock &stock, const RecordedRequest &r) {
    const QJsonObject body = r.json().toObject();
    // The end is left unset, which marks the session as not closed in its summary.
    Session s{.id = stock.nextSessionId++,
              .status = QStringLiteral("aberto"),
              .start = QDateTime::currentDateTimeUtc(),
              .user = body.value("usuario").toString(),
              .note = body.value("observacao").toString().trimmed()};
    // A missing list and an empty one both come out as an empty array, and so choose every
    // material.
    const QJsonArray codes = body.value("material_codes").toArray();
    for (const Material &m : stock.materials) {
        // Without a choice the session holds every material.
        if (codes.isEmpty() || codes.contains(QJsonValue(m.code))) {
            // Walking the stock, not the request, means a code sent twice makes one item and an
            // unknown code makes none. The balance is copied now, so later writes don't shift what
            // the count is measured against.
            s.items.append(SessionItem{.code = m.code, .system = m.quantity});
        }
    }
    stock.sessions.append(s);
    return FakeReply::json(QJsonObject{{"success", true}, {"id", s.id}});
}

// The session of /api/inventory/<id>[/...], or none.
Session *sessionOf(Stock &stock, const RecordedRequest &r) {
    bool ok = false;
    // Text that isn't a number fails the conversion and gives null, as an unknown id does, so
    // callers answer both the same way.
    const qint64 id = r.path.section(u'/', 3, 3).toLongLong(&ok);
    return ok ? stock.session(id) : nullptr;
}

FakeReply countItem(Stock &stock, Session &s, const RecordedRequest &r) {
    if (s.status != QLatin1String("aberto")) {
        return refusal(409, QStringLiteral("Inventário já fechado"));
    }
    const QJsonObject body = r.json().toObject();
    const QString code = body.value("material_code").toString();
    // The material must exist in the stock, though it needn't be in the session yet.
    const Material *m = stock.material(code);
    if (!m) {
        return refusal(404, QStringLiteral("Material não encontrado"));
    }
    const std::optional<double> counted = numberOf(body, "estoque_real");
    // Counting 0 is valid, since a bin may be empty; a negative count isn't.
    if (!counted || *counted < 0) {
        return refusal(400, QStringLiteral("Estoque real inválido"));
    }
    SessionItem *item = nullptr;
    for (SessionItem &existing : s.items) {
        if (existing.code == code) {
            item = &existing;
        }
    }
    // A material left out when the session was created joins it at its first count, measured
    // against the balance of this moment.
    if (!item) {
        s.items.append(SessionItem{.code = code, .system = m->quantity});
        // Taken after the append, which may move the list's elements.
        item = &s.items.last();
    }
    // A new item is never adjusted, so this refusal can't follow the append above and leave an
    // uncounted item behind.
    if (item->adjusted) {
        return refusal(409, QStringLiteral("Item já ajustado"));
    }
    // Until the item is adjusted a recount replaces the last one. The system balance stays as
    // first taken, so the difference is measured from the same starting point.
    item->counted = stored(*counted);
    return FakeReply::json(QJsonObject{{"success", true},
                                       {"material_code", code},
                                       {"diferenca", stored(item->difference())}});
}

FakeReply applySession(Stock &stock, Session &s) {
    if (s.status != QLatin1String("aberto")) {
        return refusal(409, QStringLiteral("Inventário já fechado"));
    }
    int applied = 0;
    for (SessionItem &item : s.items) {
        const double difference = item.difference();
        // Skips items already applied, those that matched and those not counted. Applying twice is
        // thus harmless: the second call adjusts nothing and answers with 0.
        if (item.adjusted || std::abs(difference) <= kNoDifference) {
            continue;
        }
        if (Material *m = stock.material(item.code)) {
            // Adds the difference instead of setting the counted amount, so that movements made
            // since the session began are kept. With 400 in the system, 412.35 counted and 50
            // transferred out meanwhile, the balance goes from 350 to 362.35, not to 412.35.
            m->quantity = stored(m->quantity + difference);
            // The reference is the session's id and the user is the one who opened it; the request
            // that applies it isn't consulted.
            stock.record(*m, stored(difference),
                         difference < 0 ? QStringLiteral("ajuste_saida") : QStringLiteral("ajuste_entrada"),
                         QStringLiteral("inventario"), QString::number(s.id), s.user);
        }
        item.adjusted = true;
        ++applied;
    }
    return FakeReply::json(QJsonObject{{"success", true}, {"id", s.id}, {"ajustados", applied}});
}

// Serves both PUT and POST: the method and the rest of the path together choose the action, and a
// mismatch, such as a POST to "item", is not found. The session is looked up first, so an unknown
// id is reported before an unknown action.
FakeReply sessionWrite(Stock &stock, const RecordedRequest &r) {
    Session *s = sessionOf(stock, r);
    if (!s) {
        return refusal(404, QStringLiteral("Inventário não encontrado"));
    }
    const QString tail = r.path.section(u'/', 4);
    if (r.method == QLatin1String("PUT") && tail == QLatin1String("item")) {
        return countItem(stock, *s, r);
    }
    if (r.method == QLatin1String("POST") && tail == QLatin1String("apply")) {
        return applySession(stock, *s);
    }
    if (r.method == QLatin1String("POST") && tail == QLatin1String("close")) {
        // Closing twice succeeds but keeps the first end time. Differences not applied by then
        // stay unapplied, as applySession refuses a closed session.
        if (s->status == QLatin1String("aberto")) {
            s->status = QStringLiteral("fechado");
            s->end = QDateTime::currentDateTimeUtc();
        }
        return FakeReply::json(QJsonObject{{"success", true}, {"id", s->id}, {"status", s->status}});
    }
    return refusal(404, QStringLiteral("not_found"));
}

FakeReply sessionList(const Stock &stock, const RecordedRequest &r) {
    const int limit = r.query.queryItemValue(QStringLiteral("limit")).toInt();
    QJsonArray sessions;
    // Walks from the end because new sessions are appended there, so a limit keeps the newest.
    for (auto it = stock.sessions.crbegin(); it != stock.sessions.crend(); ++it) {
        if (limit > 0 && sessions.size() >= limit) {
            break;
        }
        sessions.append(sessionSummary(*it));
    }
    return FakeReply::json(QJsonObject{{"sessions", sessions}});
}

// --- the stock audit: GET /api/inventory/audit ---

std::optional<QDateTime> auditBound(const RecordedRequest &r, const char *key) {
    const QString text = r.query.queryItemValue(QString::fromLatin1(key));
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Read as local time, like the times the movements carry. Text in another format counts as no
    // bound, which leaves that side of the period open.
    const QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
}

QJsonObject movementRow(const Movement &m) {
    QString classification;
    if (m.origem == QLatin1String("pedido_compra")) {
        classification = QStringLiteral("compra");
    } else if (m.origem == QLatin1String("venda")) {
        classification = QStringLiteral("venda");
    }
    QJsonObject row{{"tipo", m.tipo},
                    {"quantidade", m.quantidade},
                    {"origem", m.origem},
                    {"referenciaId", m.referencia},
                    {"usuario", m.usuario},
                    {"data", m.data.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                    {"saldoAposMovimentacao", m.saldoApos}};
    // Only purchases and sales have a classification; for other origins the key is left out.
    if (!classification.isEmpty()) {
        row.insert("classificacao", classification);
    }
    return row;
}

FakeReply auditReport(const Stock &stock, const RecordedRequest &r) {
    const std::optional<QDateTime> start = auditBound(r, "start");
    const std::optional<QDateTime> end = auditBound(r, "end");
    const int limit = r.query.queryItemValue(QStringLiteral("limit")).toInt();
    const int materialId = r.query.queryItemValue(QStringLiteral("material_id")).toInt();
    // Only the exact text "true" turns the movements on.
    const bool withMovements = r.query.queryItemValue(QStringLiteral("include_movements")) == QLatin1String("true");
    const int movementsLimit = r.query.queryItemValue(QStringLiteral("movements_limit")).toInt();
    const auto inPeriod = [&](const Movement &m) {
        // Both ends are included, and a missing bound admits everything on its side.
        return (!start || m.data >= *start) && (!end || m.data <= *end);
    };
    QJsonArray rows;
    QJsonArray movements;
    int negatives = 0;
    for (const Material &material : stock.materials) {
        if (materialId > 0 && material.id != materialId) {
            continue;
        }
        // Comes after the material filter, so the limit counts reported rows alone.
        if (limit > 0 && rows.size() >= limit) {
            break;
        }
        double compras = 0, vendas = 0, ajusteEntrada = 0, ajusteSaida = 0, outrosEntrada = 0, outrosSaida = 0;
        double calculated = 0;
        for (const Movement &m : stock.movements) {
            if (m.code != material.code) {
                continue;
            }
            // Summed before the period test on purpose: the current balance is the result of all
            // movements, so comparing it with those of one period would show false differences.
            // For the seeded CB-01 the sum is 412.35 and the difference 0, whatever period is
            // asked.
            calculated += m.quantidade;
            if (!inPeriod(m)) {
                continue;
            }
            if (m.origem == QLatin1String("pedido_compra")) {
                compras += m.quantidade;
            } else if (m.origem == QLatin1String("venda")) {
                // Exits are stored as negative numbers; the sign is turned so the total reads as a
                // positive amount sold.
                vendas += -m.quantidade;
            } else if (m.origem == QLatin1String("ajuste") || m.origem == QLatin1String("inventario")) {
                (m.quantidade < 0 ? ajusteSaida : ajusteEntrada) += std::abs(m.quantidade);
            } else {
                (m.quantidade < 0 ? outrosSaida : outrosEntrada) += std::abs(m.quantidade);
            }
            // Movements are listed only when one material was asked for; a report on the whole
            // stock has totals but no movement rows.
            if (withMovements && materialId > 0 && (movementsLimit <= 0 || movements.size() < movementsLimit)) {
                movements.append(movementRow(m));
            }
        }
        QString status;
        // A negative balance takes precedence over the surplus test.
        if (material.quantity < -kNoDifference) {
            status = QStringLiteral("ESTOQUE_NEGATIVO");
            ++negatives;
        } else if (compras > 0 && material.quantity > compras * 1.5) {
            // Compares today's balance with the purchases of the period, so the answer depends on
            // the dates. CB-01 holds 412.35: over its whole history 1.5 times 554.82 is 832.23 and
            // it is "OK", but a period with only the second purchase gives 339.2625 and marks it.
            // With no purchases in the period the test is skipped.
            status = QStringLiteral("SOBRA_ELEVADA");
        } else {
            status = QStringLiteral("OK");
        }
        rows.append(QJsonObject{{"materialId", material.id},
                                {"codigo", material.code},
                                {"material", material.name},
                                {"estoqueAtual", material.quantity},
                                {"saldoCalculado", stored(calculated)},
                                {"diferenca", stored(material.quantity - calculated)},
                                {"totalCompras", stored(compras)},
                                {"totalVendas", stored(vendas)},
                                {"totalAjusteEntrada", stored(ajusteEntrada)},
                                {"totalAjusteSaida", stored(ajusteSaida)},
                                {"totalOutrosEntrada", stored(outrosEntrada)},
                                {"totalOutrosSaida", stored(outrosSaida)},
                                {"status", status}});
    }
    // Newest first, as the service lists a material's movements.
    QJsonArray newestFirst;
    for (qsizetype i = movements.size() - 1; i >= 0; --i) {
        newestFirst.append(movements.at(i));
    }
    QString lastAdjustment;
    // Looks at the whole stock, ignoring the material and the period asked. The list runs from
    // oldest to newest, so the last match is the latest adjustment; without one the text stays
    // empty.
    for (const Movement &m : stock.movements) {
        if (m.origem == QLatin1String("ajuste") || m.origem == QLatin1String("inventario")) {
            lastAdjustment = m.data.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
    }
    // The totals cover the rows reported, so a filter or a limit lowers them too.
    const QJsonObject summary{{"totalMateriais", rows.size()},
                              {"materiaisNegativos", negatives},
                              {"ultimoAjusteRealizadoEm", lastAdjustment}};
    return FakeReply::json(QJsonObject{{"resumo", summary}, {"materiais", rows}, {"movimentacoes", newestFirst}});
}

// --- the origin trace: GET /api/inventory/trace-origin ---

// The purchases still on hand, first in first out: every exit consumes the
// oldest purchase first.
FakeReply traceOrigin(const Stock &stock, const RecordedRequest &r) {
    const int materialId = r.query.queryItemValue(QStringLiteral("material_id")).toInt();
    const QString code = r.query.queryItemValue(QStringLiteral("code"));
    const Material *material = nullptr;
    for (const Material &m : stock.materials) {
        // Either the id or the code is enough. If they name different materials, the one earlier
        // in the stock list is used.
        if ((materialId > 0 && m.id == materialId) || (!code.isEmpty() && m.code == code)) {
            material = &m;
            break;
        }
    }
    if (!material) {
        return refusal(404, QStringLiteral("Material não encontrado"));
    }
    // Runs parallel to the list below it: entry i of one belongs to entry i of the other. The
    // pointers lead into the stock's movements, which don't change during this call.
    QList<const Movement *> purchases;
    QList<double> remaining;
    double exits = 0;
    for (const Movement &m : stock.movements) {
        if (m.code != material->code) {
            continue;
        }
        // Entries that aren't purchases, such as a positive adjustment or a transfer in, are
        // counted on neither side. They have no supplier to trace and end up in the divergence.
        if (m.origem == QLatin1String("pedido_compra") && m.quantidade > 0) {
            purchases.append(&m);
            remaining.append(m.quantidade);
        } else if (m.quantidade < 0) {
            exits += -m.quantidade;
        }
    }
    for (qsizetype i = 0; i < remaining.size() && exits > kNoDifference; ++i) {
        // For CB-01 the exits of 143.97 come wholly out of the first purchase of 328.645, leaving
        // 184.675; the second keeps its 226.175. Exits beyond the total purchased leave the
        // purchases at 0 and the rest is dropped.
        const double taken = std::min(remaining[i], exits);
        remaining[i] -= taken;
        exits -= taken;
    }
    QJsonArray origins;
    double identified = 0;
    for (qsizetype i = 0; i < purchases.size(); ++i) {
        // Used-up purchases are left out, and a material at or below zero has no origins whatever
        // the sums say.
        if (remaining[i] <= kNoDifference || material->quantity <= 0) {
            continue;
        }
        const Movement &p = *purchases[i];
        identified += remaining[i];
        QJsonObject origin{{"nomeFornecedor", p.fornecedor},
                           {"quantidadeRemanescente", stored(remaining[i])},
                           {"quantidadeOriginal", p.quantidade},
                           {"quantidadeConsumida", stored(p.quantidade - remaining[i])},
                           {"dataCompra", p.data.toUTC().toString(Qt::ISODate)},
                           {"numeroPedido", p.referencia},
                           {"cpfCnpj", QStringLiteral("12.345.678/0001-90")},
                           {"telefoneContato", QStringLiteral("(41) 99876-5432")}};
        // The payee, payment name and payment method are sent only when known, so a reader must
        // expect the keys to be absent.
        if (!p.beneficiario.isEmpty()) {
            origin.insert("beneficiario", p.beneficiario);
        }
        if (!p.pagamento.isEmpty()) {
            origin.insert("nomePagamento", p.pagamento);
        }
        if (!p.formaPagamento.isEmpty()) {
            origin.insert("formaPagamento", p.formaPagamento);
        }
        origins.append(origin);
    }
    // The divergence is the part of the balance no purchase explains. CB-01 has 410.85 identified
    // out of 412.35, and the 1.5 between them is its inventory adjustment. LT-06, whose adjustment
    // was an exit, comes out at 0.
    return FakeReply::json(QJsonObject{{"material", material->name},
                                       {"unidade", material->unit},
                                       {"estoqueAtual", material->quantity},
                                       {"rastreavel", material->quantity > 0},
                                       {"totalRemanescenteFifo", stored(identified)},
                                       {"divergenciaFifo", stored(std::abs(material->quantity - identified))},
                                       {"historicoMovimentacoesCompleto", true},
                                       {"origens", origins}});
}

// --- production runs: POST /api/materials/production and its history ---

StoredAnswer productionAnswer(Stock &stock, const QJsonObject &body) {
    // All refusals come before the first write, so a refused run leaves balances, costs, movements
    // and the next id untouched. A new check belongs above that point as well.
    const auto refused = [](int status, const QString &error) {
        return StoredAnswer{status, QJsonObject{{"success", false}, {"error", error}}};
    };
    const QString kind = body.value("tipo_producao").toString();
    if (kind != QLatin1String("PRENSA") && kind != QLatin1String("DESMANCHE")) {
        return refused(400, QStringLiteral("Tipo de produção inválido"));
    }
    // A missing source gives an empty object, whose empty code matches no material, so it falls
    // into the refusal below.
    const QJsonObject sourceBody = body.value("source").toObject();
    Material *source = stock.material(sourceBody.value("code").toString());
    const std::optional<double> consumed = numberOf(sourceBody, "quantity");
    if (!source || !consumed || *consumed <= 0) {
        return refused(400, QStringLiteral("Material de origem inválido"));
    }
    if (*consumed > source->quantity + kNoDifference) {
        return refused(409, QStringLiteral("Estoque insuficiente do material de origem"));
    }
    struct Output {
        Material *material;
        double quantity;
    };
    // Outputs are gathered and checked before stock is touched; one bad entry late in the list
    // refuses the whole run.
    QList<Output> outputs;
    double produced = 0;
    for (const QJsonValue &value : body.value("targets").toArray()) {
        const QJsonObject target = value.toObject();
        Material *m = stock.material(target.value("code").toString());
        const std::optional<double> quantity = numberOf(target, "quantity");
        if (!m || !quantity || *quantity <= 0) {
            return refused(400, QStringLiteral("Material de saída inválido"));
        }
        outputs.append({m, *quantity});
        produced += *quantity;
    }
    // Also catches a missing target list, which the loop above passes over.
    if (outputs.isEmpty()) {
        return refused(400, QStringLiteral("Informe ao menos um material de saída"));
    }
    const QJsonObject loss = body.value("perda").toObject();
    const double lost = numberOf(loss, "quantidade").value_or(0);
    // Outputs and loss together may not exceed the input, give or take 0.01 for rounding: 292 and
    // a loss of 8 from 300 pass, while 293 and 8 are refused. A total below the input is accepted.
    if (produced + lost > *consumed + 0.01) {
        return refused(400, QStringLiteral("Saídas maiores que a origem"));
    }
    double extra = 0;
    QJsonArray costs;
    for (const QJsonValue &value : body.value("custos_adicionais").toArray()) {
        // An entry without a numeric value adds 0, but it is still copied into the history as
        // sent.
        extra += value.toObject().value("valor").toDouble();
        costs.append(value);
    }
    const double recovered = numberOf(loss, "valor_recuperado").value_or(0);
    // The input is valued at its average cost, not at its purchase price.
    const double inputCost = stored(*consumed * source->averageCost);
    // Extra costs make the outputs dearer and what was recovered from the loss makes them cheaper:
    // 1860 + 50 - 0 = 1910.
    const double netCost = stored(inputCost + extra - recovered);
    const qint64 id = stock.nextProductionId++;
    const QString user = body.value("usuario").toString();

    // The writes start here. The source goes down before the outputs go up, and each movement is
    // recorded right after its own balance changes.
    source->quantity = stored(source->quantity - *consumed);
    stock.record(*source, -*consumed, QStringLiteral("saida"), QStringLiteral("producao"), QString::number(id), user);
    QJsonArray targets;
    for (const Output &o : outputs) {
        // The cost is shared by quantity, so the outputs of a run have the same unit cost: 125
        // over 2 and 1 gives 83.3333 and 41.6667. The loss takes no share, and so its cost falls
        // on what was produced.
        const double share = produced > 0 ? netCost * o.quantity / produced : 0;
        // Read before this output's balance goes up, with a negative balance counted as 0, as in a
        // transfer.
        const double before = std::max(o.material->quantity, 0.0);
        const double unitCost = o.quantity > 0 ? share / o.quantity : 0;
        if (before + o.quantity > 0) {
            // Making 292 of PA-08 for 1910 with 310.75 on hand at 8.7 gives (2703.525 + 1910) /
            // 602.75 = 7.6541.
            o.material->averageCost =
                stored((before * o.material->averageCost + o.quantity * unitCost) / (before + o.quantity));
        }
        o.material->quantity = stored(o.material->quantity + o.quantity);
        stock.record(*o.material, o.quantity, QStringLiteral("entrada"), QStringLiteral("producao"),
                     QString::number(id), user);
        targets.append(QJsonObject{{"code", o.material->code},
                                   {"name", o.material->name},
                                   {"quantity", o.quantity},
                                   {"custo_rateado", stored(share)},
                                   {"preco_venda", o.material->salePrice}});
    }
    // The row uses the keys of the seeded runs, so the history reads alike for both, except that a
    // live run names its user under "usuario" instead of a first name and surname.
    stock.productions.append(QJsonObject{
        {"producao_id", id},
        {"tipo_producao", kind},
        {"data_processo", QDateTime::currentDateTime().toString(Qt::ISODate)},
        {"descricao", body.value("descricao").toString()},
        {"usuario", user},
        {"source", QJsonObject{{"code", source->code}, {"name", source->name}, {"quantity", *consumed},
                               {"custo_unitario", source->averageCost}, {"preco_venda", source->salePrice}}},
        {"targets", targets},
        {"custos_adicionais", costs},
        {"custo_total_insumos", inputCost},
        {"custo_total_adicionais", stored(extra)},
        {"valor_recuperado_perda", recovered},
        {"custo_producao_liquido", netCost},
        {"qtd_perda", lost},
        {"destino_perda", loss.value("destino").toString()},
    });
    // Success is marked by "ok" and the status "produced", while a refusal carries "success" set
    // to false.
    return StoredAnswer{200, QJsonObject{{"ok", true}, {"status", "produced"}, {"producao_id", id}}};
}

// Follows the same rule as transfer: the first answer for a key, refusal or not, is repeated
// without consuming stock again, and a request without a key runs each time.
FakeReply production(Stock &stock, const RecordedRequest &r) {
    const QByteArray key = r.header("Idempotency-Key").trimmed();
    if (!key.isEmpty()) {
        if (const auto kept = stock.productionAnswers.constFind(key); kept != stock.productionAnswers.constEnd()) {
            return FakeReply::json(kept->body, kept->status);
        }
    }
    const StoredAnswer answer = productionAnswer(stock, r.json().toObject());
    if (!key.isEmpty()) {
        stock.productionAnswers.insert(key, answer);
    }
    return FakeReply::json(answer.body, answer.status);
}

FakeReply productionHistory(const Stock &stock) {
    QJsonArray rows;
    // Runs are appended as they happen, so walking backwards lists the newest first.
    for (auto it = stock.productions.crbegin(); it != stock.productions.crend(); ++it) {
        rows.append(*it);
    }
    return FakeReply::json(QJsonObject{{"history", rows}});
}

}  // namespace yard_stock

void seedYardStock(FakeService &service) {
    using namespace yard_stock;
    // The handlers each hold a copy of this pointer, which keeps the state alive after this
    // function returns. Another call builds a fresh Stock, so changes made through earlier routes
    // don't carry over.
    const auto stock = std::make_shared<Stock>();
    stock->materials = seededMaterials();
    stock->sessions = seededSessions();
    // Relies on the last seeded session having the highest id: 14 gives 15.
    stock->nextSessionId = stock->sessions.last().id + 1;
    // Needs the materials in place, because the movements are computed from their balances.
    stock->movements = seededMovements(stock->materials);
    stock->productions = seededProductions();
    // Two runs numbered 1 and 2 give 3; seeded runs with gaps in their ids would break this.
    stock->nextProductionId = stock->productions.size() + 1;

    // Later routes win: each prefix comes before the exact paths under it.
    service.on("GET", QStringLiteral("/api/materials"),
               [stock](const RecordedRequest &r) { return materialList(*stock, r); });
    service.on("PUT", QStringLiteral("/api/materials/*"),
               [stock](const RecordedRequest &r) { return balanceWrite(*stock, r); });
    service.on("POST", QStringLiteral("/api/materials/transfer"),
               [stock](const RecordedRequest &r) { return transfer(*stock, r); });
    // One material's price, as a sale or a purchase line asks it: the
    // material's own price under every table.
    service.on("GET", QStringLiteral("/api/price-tables/resolve"), [stock](const RecordedRequest &r) {
        // Despite its name, the parameter may hold either the numeric id or the code.
        const QString id = r.query.queryItemValue(QStringLiteral("material_id")).trimmed();
        for (const Material &m : stock->materials) {
            if (QString::number(m.id) == id || m.code == id) {
                // Anything other than "sale", a missing type included, gets the purchase price.
                // The table's name is sent back as asked and doesn't affect the price.
                const bool sale = r.query.queryItemValue(QStringLiteral("price_type")) == QLatin1String("sale");
                return FakeReply::json(QJsonObject{{"material_id", m.id},
                                                   {"table", r.query.queryItemValue(QStringLiteral("table"))},
                                                   {"price", sale ? m.salePrice : m.price},
                                                   {"purchasePrice", m.price},
                                                   {"salePrice", m.salePrice},
                                                   {"basePrice", m.price},
                                                   {"baseSalePrice", m.salePrice}});
            }
        }
        return FakeReply::json(QJsonObject{{"error", "not_found"}}, 404);
    });

    // Only the bare session path is answered; anything after the id is not found, as is an id that
    // is unknown or not a number.
    service.on("GET", QStringLiteral("/api/inventory/*"), [stock](const RecordedRequest &r) {
        Session *s = r.path.section(u'/', 4).isEmpty() ? sessionOf(*stock, r) : nullptr;
        return s ? FakeReply::json(sessionDetail(*stock, *s)) : refusal(404, QStringLiteral("not_found"));
    });
    // PUT and POST go to the same handler, which tells them apart by the request's method.
    service.on("PUT", QStringLiteral("/api/inventory/*"),
               [stock](const RecordedRequest &r) { return sessionWrite(*stock, r); });
    service.on("POST", QStringLiteral("/api/inventory/*"),
               [stock](const RecordedRequest &r) { return sessionWrite(*stock, r); });
    // Must stay after the POST prefix above: there "create" would be read as a session id and
    // answered as not found.
    service.on("POST", QStringLiteral("/api/inventory/create"),
               [stock](const RecordedRequest &r) { return createSession(*stock, r); });
    // This and the two GET routes after it depend on the same order, or the session detail handler
    // would take their names for ids.
    service.on("GET", QStringLiteral("/api/inventory/sessions"),
               [stock](const RecordedRequest &r) { return sessionList(*stock, r); });
    service.on("GET", QStringLiteral("/api/inventory/audit"),
               [stock](const RecordedRequest &r) { return auditReport(*stock, r); });
    service.on("GET", QStringLiteral("/api/inventory/trace-origin"),
               [stock](const RecordedRequest &r) { return traceOrigin(*stock, r); });
    service.on("POST", QStringLiteral("/api/materials/production"),
               [stock](const RecordedRequest &r) { return production(*stock, r); });
    service.on("GET", QStringLiteral("/api/materials/production/history"),
               [stock](const RecordedRequest &) { return productionHistory(*stock); });
}

}  // namespace qv::test
