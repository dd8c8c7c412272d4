/*
 * Answers the yard's stock requests from one in-memory state, so a write changes what later reads
 * return. seedYardStock fills a Stock and registers routes whose handlers share it: material list,
 * balance writes, transfers between materials and inventory sessions. A session freezes each
 * item's balance, takes counts against it and then applies the differences to the live balances.
 * Handlers check the request first and change state only once nothing can refuse it, so a refusal
 * leaves balances and counts as they were. Quantities are rounded by stored() on each write, and
 * comparisons allow kNoDifference.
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

// One row of the stock. Its code is the key that lookups, transfers and sessions use, compared
// exactly and with case. Writes change only quantity and, for a transfer's target, averageCost;
// prices and gainToday stay as seeded.
struct Material {
    int id = 0;
    QString code;
    QString name;
    QString unit;
    double price = 0;        // purchase price
    double salePrice = 0;
    double averageCost = 0;
    double quantity = 0;
    double gainToday = 0;    // what came in today; 0 sends none
};

// One material inside a session. The system balance is a snapshot, so later balance writes do not
// alter the difference shown; the adjusted flag records that the difference has already gone into
// the live balance.
struct SessionItem {
    QString code;
    double system = 0;              // the balance when the session began or the item was counted
    std::optional<double> counted;  // none until it is counted
    bool adjusted = false;

    // An item not counted yet reports 0, the same as one counted without difference. With system
    // 400 and counted 412.35 it gives about 12.35; a shortage is negative.
    double difference() const { return counted ? *counted - system : 0.0; }
};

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
    int status = 200;
    QJsonObject body;
};

// The state behind all routes. Materials keep their seeded order, which is also the order of the
// list and of a new session's items. Sessions are only appended, with growing ids, which is what
// lets sessionList give the newest first by walking backwards.
struct Stock {
    QList<Material> materials;
    QList<Session> sessions;  // oldest first
    qint64 nextSessionId = 1;
    QMap<QByteArray, StoredAnswer> transfers;  // by Idempotency-Key

    // The pointer goes into the list itself, so writes through it change the stock. Null means no
    // such code.
    Material *material(const QString &code) {
        for (Material &m : materials) {
            if (m.code == code) {
                return &m;
            }
        }
        return nullptr;
    }
    // The pointer holds only until a session is appended, since the list may then move its
    // elements; use it within one request.
    Session *session(qint64 id) {
        for (Session &s : sessions) {
            if (s.id == id) {
                return &s;
            }
        }
        return nullptr;
    }
};

// Absorbs the noise of double arithmetic. Balances carry four decimals, so a real difference is at
// least about 0.0001, far above this limit.
constexpr double kNoDifference = 1e-9;

// Balances kept to four decimals, as the service stores them.
double stored(double value) { return std::round(value * 10000.0) / 10000.0; }

QString isoUtc(const QDateTime &at) { return at.toUTC().toString(Qt::ISODate); }

QList<Material> seededMaterials() {
    // The first four are the ones the other screens' fixtures name (ids, codes,
    // names and prices); the rest fill the stock screen: negative balances, a
    // zero one, both units, goods that came in today.
    const auto m = [](int id, const char *code, const char *name, const char *unit, double price, double sale,
                      double cost, double quantity, double gain = 0) {
        // Positional: the values follow the order in which Material declares its members. Moving a
        // field there would shift numbers into the wrong one without a compile error. fromUtf8
        // keeps the accents of the names intact.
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

// Several values go out under more than one key, such as code and codigo, or quantity and
// quantidade. Change them together, or readers of different keys would disagree.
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
    // The key is left out rather than sent as 0, so a reader has to cope with its absence.
    if (m.gainToday != 0) {
        row.insert("stock_gain_today", m.gainToday);
    }
    return row;
}

// Two past counts: one of last month, one of three days ago.
QList<Session> seededSessions() {
    // Read once, so that every start and end below is offset from the same instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The items are positional too: code, system balance, counted, adjusted. In both sessions the
    // counted values equal the balances seeded for those materials (LT-06 95.2, CB-01 412.35), as
    // if the counts had been applied and nothing had moved since. Keep them in step when a seeded
    // balance changes.
    Session older{.id = 13,
                  .status = QStringLiteral("fechado"),
                  .start = now.addDays(-35),
                  .end = now.addDays(-35).addSecs(3600),
                  .user = QStringLiteral("marta"),
                  .note = QString(),
                  .items = {{QStringLiteral("LT-06"), 90, 95.2, true}, {QStringLiteral("IN-07"), 0, 0, false}}};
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

FakeReply refusal(int status, const QString &error) {
    return FakeReply::json(QJsonObject{{"success", false}, {"error", error}}, status);
}

// A number of the body, or none when it is missing or not a number.
std::optional<double> numberOf(const QJsonObject &body, const char *key) {
    // Only a JSON number counts: the text "12" gives none, and so does null. Callers can thus tell
    // a missing value from a real 0.
    const QJsonValue value = body.value(QLatin1String(key));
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
        // Tested before the search filter but against the rows already taken, so the limit counts
        // matches, not materials looked at.
        if (limit > 0 && rows.size() >= limit) {
            break;
        }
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
    // Split at the slashes, "/api/materials/CB-01/quantity" has an empty section 0, the code in
    // section 3 and the rest from section 4 on. The route takes any path under the prefix, so
    // other tails are turned away here.
    if (r.path.section(u'/', 4) != QLatin1String("quantity")) {
        return refusal(404, QStringLiteral("not_found"));
    }
    Material *m = stock.material(r.path.section(u'/', 3, 3));
    if (!m) {
        return refusal(404, QStringLiteral("Material não encontrado"));
    }
    const QJsonObject body = r.json().toObject();
    // Any non-empty password passes; only its presence is checked.
    if (body.value("senha").toString().isEmpty()) {
        return refusal(401, QStringLiteral("Senha obrigatória"));
    }
    // The balance the user saw: another write since then refuses this one.
    if (const std::optional<double> expected = numberOf(body, "saldo_esperado");
        expected && std::abs(*expected - m->quantity) > kNoDifference) {
        return refusal(409, QStringLiteral("Saldo alterado"));
    }
    // A request without saldo_esperado skips the check above. With it, a user who saw 46 is
    // refused once another write has made the balance 40, whatever the action.
    const QString action = body.value("acao").toString();
    double balance = m->quantity;
    if (action == QLatin1String("zero")) {
        balance = 0;
    } else if (action == QLatin1String("adjust")) {
        const std::optional<double> quantity = numberOf(body, "quantity");
        if (!quantity) {
            return refusal(400, QStringLiteral("Quantidade inválida"));
        }
        balance = *quantity;
    } else if (action == QLatin1String("manual_add") || action == QLatin1String("manual_remove")) {
        const std::optional<double> delta = numberOf(body, "delta_quantity");
        if (!delta || *delta <= 0) {
            return refusal(400, QStringLiteral("Quantidade inválida"));
        }
        // The delta is always positive and the action gives its sign. There is no floor at zero:
        // removing 10 from 7 leaves -3, a state the seeded data also contains.
        balance = action == QLatin1String("manual_add") ? balance + *delta : balance - *delta;
    } else {
        return refusal(400, QStringLiteral("Ação inválida"));
    }
    m->quantity = stored(balance);
    return FakeReply::json(QJsonObject{{"success", true},
                                       {"code", m->code},
                                       {"saldo", m->quantity},
                                       {"quantity", m->quantity}});
}

// --- transfers: POST /api/materials/transfer ---

StoredAnswer transferAnswer(Stock &stock, const QJsonObject &body) {
    const auto refused = [](int status, const QString &error) {
        return StoredAnswer{status, QJsonObject{{"success", false}, {"error", error}}};
    };
    if (body.value("senha").toString().isEmpty()) {
        return refused(401, QStringLiteral("Senha obrigatória"));
    }
    const QString sourceCode = body.value("source_code").toString();
    const QString targetCode = body.value("target_code").toString();
    // Comes before the lookups, so two equal codes are answered 400 even when no such material
    // exists.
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
    // The tolerance lets the whole balance be moved despite rounding noise. A source at zero or
    // below has nothing to give and is refused for any quantity this check lets matter.
    if (*quantity > source->quantity + kNoDifference) {
        return refused(409, QStringLiteral("Saldo de origem insuficiente"));
    }
    // The average cost follows the quantity moved.
    const double targetBefore = std::max(target->quantity, 0.0);
    if (targetBefore + *quantity > 0) {
        // A mean weighted by quantity, taken from the target's balance before the move. With 7 at
        // 33 and 4 arriving at 22 it is (231 + 88) / 11 = 29. The source's own average cost does
        // not change.
        target->averageCost =
            stored((targetBefore * target->averageCost + *quantity * source->averageCost) / (targetBefore + *quantity));
    }
    source->quantity = stored(source->quantity - *quantity);
    target->quantity = stored(target->quantity + *quantity);
    return StoredAnswer{200, QJsonObject{{"success", true},
                                         {"source", QJsonObject{{"code", source->code}, {"saldo", source->quantity}}},
                                         {"target", QJsonObject{{"code", target->code}, {"saldo", target->quantity}}}}};
}

// Makes a repeated request harmless: the first answer given for a key is returned again and
// nothing moves twice.
FakeReply transfer(Stock &stock, const RecordedRequest &r) {
    const QByteArray key = r.header("Idempotency-Key").trimmed();
    if (!key.isEmpty()) {
        // The key alone decides, before the body is read: the same key with another body still
        // gets the first answer.
        if (const auto kept = stock.transfers.constFind(key); kept != stock.transfers.constEnd()) {
            return FakeReply::json(kept->body, kept->status);
        }
    }
    const StoredAnswer answer = transferAnswer(stock, r.json().toObject());
    if (!key.isEmpty()) {
        // Refusals are kept as well, so a corrected request needs a new key. Without a key nothing
        // is kept and each request is carried out.
        stock.transfers.insert(key, answer);
    }
    return FakeReply::json(answer.body, answer.status);
}

// --- inventory sessions ---

QJsonObject sessionSummary(const Session &s) {
    int withDifference = 0;
    int adjusted = 0;
    for (const SessionItem &item : s.items) {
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
    // An open session has no data_fim key at all.
    if (s.end) {
        summary.insert("data_fim", isoUtc(*s.end));
    }
    if (!s.note.isEmpty()) {
        summary.insert("observacao", s.note);
    }
    return summary;
}

QJsonObject sessionDetail(Stock &stock, const Session &s) {
    QJsonObject detail = sessionSummary(s);
    QJsonArray items;
    for (const SessionItem &item : s.items) {
        // Read at answer time for the name and unit only; the balance shown is the session's
        // snapshot, not the material's current one.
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

// Opens a session with a snapshot of the chosen materials' balances. Several sessions may be open
// at once, as nothing here looks at the others.
FakeReply createSession(Stock &stock, const RecordedRequest &r) {
    const QJsonObject body = r.json().toObject();
    Session s{.id = stock.nextSessionId++,
              .status = QStringLiteral("aberto"),
              .start = QDateTime::currentDateTimeUtc(),
              .user = body.value("usuario").toString(),
              .note = body.value("observacao").toString().trimmed()};
    const QJsonArray codes = body.value("material_codes").toArray();
    // Walking the materials instead of the codes keeps the stock's order, drops unknown codes
    // silently and yields one item for a code sent twice.
    for (const Material &m : stock.materials) {
        // Without a choice the session holds every material.
        if (codes.isEmpty() || codes.contains(QJsonValue(m.code))) {
            s.items.append(SessionItem{.code = m.code, .system = m.quantity});
        }
    }
    stock.sessions.append(s);
    return FakeReply::json(QJsonObject{{"success", true}, {"id", s.id}});
}

// The session of /api/inventory/<id>[/...], or none.
Session *sessionOf(Stock &stock, const RecordedRequest &r) {
    // A segment that is not a number must give none, not id 0, hence the flag.
    bool ok = false;
    const qint64 id = r.path.section(u'/', 3, 3).toLongLong(&ok);
    return ok ? stock.session(id) : nullptr;
}

// Records the count of one material in an open session. Counting again replaces the earlier count
// until the item is adjusted; the live balance is untouched until applySession runs.
FakeReply countItem(Stock &stock, Session &s, const RecordedRequest &r) {
    if (s.status != QLatin1String("aberto")) {
        return refusal(409, QStringLiteral("Inventário já fechado"));
    }
    const QJsonObject body = r.json().toObject();
    const QString code = body.value("material_code").toString();
    const Material *m = stock.material(code);
    if (!m) {
        return refusal(404, QStringLiteral("Material não encontrado"));
    }
    const std::optional<double> counted = numberOf(body, "estoque_real");
    if (!counted || *counted < 0) {
        return refusal(400, QStringLiteral("Estoque real inválido"));
    }
    SessionItem *item = nullptr;
    for (SessionItem &existing : s.items) {
        if (existing.code == code) {
            item = &existing;
        }
    }
    // A material outside the session's first choice joins it here, with its balance of this moment
    // as the snapshot. The pointer is taken after the append, which may move the items.
    if (!item) {
        s.items.append(SessionItem{.code = code, .system = m->quantity});
        item = &s.items.last();
    }
    // The difference is already in the live balance. A new count would change the difference shown
    // without changing what was applied.
    if (item->adjusted) {
        return refusal(409, QStringLiteral("Item já ajustado"));
    }
    item->counted = stored(*counted);
    return FakeReply::json(QJsonObject{{"success", true},
                                       {"material_code", code},
                                       {"diferenca", stored(item->difference())}});
}

// Moves the counted differences into the live balances. The session stays open, so more items can
// be counted and applied later; a second call without new counts answers 0 adjusted.
FakeReply applySession(Stock &stock, Session &s) {
    if (s.status != QLatin1String("aberto")) {
        return refusal(409, QStringLiteral("Inventário já fechado"));
    }
    int applied = 0;
    for (SessionItem &item : s.items) {
        const double difference = item.difference();
        // Items not counted have a difference of 0 and are passed over here too, so they can still
        // be counted and applied afterwards.
        if (item.adjusted || std::abs(difference) <= kNoDifference) {
            continue;
        }
        if (Material *m = stock.material(item.code)) {
            // Adds the difference instead of setting the counted value, so movements since the
            // snapshot survive. With system 400, counted 412.35 and a balance now at 390, the
            // result is 402.35, not 412.35.
            m->quantity = stored(m->quantity + difference);
        }
        item.adjusted = true;
        ++applied;
    }
    return FakeReply::json(QJsonObject{{"success", true}, {"id", s.id}, {"ajustados", applied}});
}

// Serves both the PUT and the POST wildcard routes, so the method is checked together with the
// tail: a PUT on "apply" ends in the 404 below.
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
        // Closing twice succeeds and keeps the first end time. Differences not yet applied stay
        // unapplied, and from then on countItem and applySession refuse the session.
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
    // Backwards over an oldest-first list, so the limit keeps the newest sessions.
    for (auto it = stock.sessions.crbegin(); it != stock.sessions.crend(); ++it) {
        if (limit > 0 && sessions.size() >= limit) {
            break;
        }
        sessions.append(sessionSummary(*it));
    }
    return FakeReply::json(QJsonObject{{"sessions", sessions}});
}

}  // namespace yard_stock

// Builds a fresh stock on each call, so two seeded services do not share balances or sessions.
void seedYardStock(FakeService &service) {
    using namespace yard_stock;
    // Each route's lambda holds a copy of this pointer, which keeps the one stock alive after this
    // function returns and lets all routes see the same changes.
    const auto stock = std::make_shared<Stock>();
    stock->materials = seededMaterials();
    stock->sessions = seededSessions();
    // Relies on the seeded list not being empty and ending with its highest id: after 14 the next
    // session is 15.
    stock->nextSessionId = stock->sessions.last().id + 1;

    // Later routes win: each prefix comes before the exact paths under it.
    service.on("GET", QStringLiteral("/api/materials"),
               [stock](const RecordedRequest &r) { return materialList(*stock, r); });
    service.on("PUT", QStringLiteral("/api/materials/*"),
               [stock](const RecordedRequest &r) { return balanceWrite(*stock, r); });
    service.on("POST", QStringLiteral("/api/materials/transfer"),
               [stock](const RecordedRequest &r) { return transfer(*stock, r); });

    service.on("GET", QStringLiteral("/api/inventory/*"), [stock](const RecordedRequest &r) {
        // Only the bare session path is readable; anything after the id gives 404.
        Session *s = r.path.section(u'/', 4).isEmpty() ? sessionOf(*stock, r) : nullptr;
        return s ? FakeReply::json(sessionDetail(*stock, *s)) : refusal(404, QStringLiteral("not_found"));
    });
    service.on("PUT", QStringLiteral("/api/inventory/*"),
               [stock](const RecordedRequest &r) { return sessionWrite(*stock, r); });
    service.on("POST", QStringLiteral("/api/inventory/*"),
               [stock](const RecordedRequest &r) { return sessionWrite(*stock, r); });
    // Under the wildcard, "create" would be read as a session id, fail to parse and be answered
    // 404.
    service.on("POST", QStringLiteral("/api/inventory/create"),
               [stock](const RecordedRequest &r) { return createSession(*stock, r); });
    service.on("GET", QStringLiteral("/api/inventory/sessions"),
               [stock](const RecordedRequest &r) { return sessionList(*stock, r); });
}

}  // namespace qv::test
