/*
 * Plays the organisation's sharing routes over one in-memory Sharing object, which holds the units
 * and the sharing rows. save() and link() change that state, while list() and consult() read it,
 * so a level saved by PUT decides what the next consultation shows. A row has a direction, from
 * the unit that owns the data to the unit that may see it, and the reading side is taken from the
 * session through SeededYardStaff::tenantOf(). The rows a consultation returns are fixed samples
 * chosen by category and level, whatever the origin unit.
 */
#include "seeded_yard_sharing.h"

#include "seeded_yard_staff.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace qv::test {

using namespace Qt::StringLiterals;

namespace {

// Ties the code used in the stored rows to the last path segment that consult() answers for it.
struct Category {
    const char *code;
    const char *segment;  // empty: not consulted
};

const QList<Category> &categories() {
    static const QList<Category> all{{"MATERIAIS", "materiais"}, {"CLIENTES", "clientes"}, {"ESTOQUE", "estoque"},
                                     {"PEDIDOS", "pedidos"},     {"PIX", "pix"},           {"FINANCEIRO", ""}};
    return all;
}

// Tells whether a category accepts a level. MATERIAIS must say whether prices show, so plain
// CONSULTA is refused for it. The category itself is not checked here: an unknown one would accept
// CONSULTA, which is why save() looks it up in categories() as well.
bool takesLevel(const QString &category, const QString &level) {
    if (level == u"NENHUM"_s) {
        return true;
    }
    if (category == u"MATERIAIS"_s) {
        return level == u"CONSULTA_SEM_PRECO"_s || level == u"CONSULTA_COM_PRECO"_s;
    }
    return level == u"CONSULTA"_s;
}

QJsonObject unitRow(qint64 tenant, const QString &name, const QString &kind) {
    return QJsonObject{{u"tenant_id"_s, tenant}, {u"nome_unidade"_s, name}, {u"tipo_unidade"_s, kind}};
}

// "ativo" is derived from the level, so the two cannot disagree: NENHUM gives false and any other
// level true.
QJsonObject sharingRow(qint64 origin, qint64 destination, const QString &category, const QString &level) {
    return QJsonObject{{u"tenant_origem_id"_s, origin},
                       {u"tenant_destino_id"_s, destination},
                       {u"categoria"_s, category},
                       {u"nivel"_s, level},
                       {u"ativo"_s, level != u"NENHUM"_s}};
}

// A few rows of what a unit holds, as a consultation shows them.
QJsonArray consultedRows(const QString &category, const QString &level) {
    if (category == u"MATERIAIS"_s) {
        const bool prices = level == u"CONSULTA_COM_PRECO"_s;
        QJsonArray rows;
        for (const auto &[name, price] : {std::pair{"Cobre misto", 38.5}, std::pair{"Alumínio lata", 6.2},
                                          std::pair{"Ferro pesado", 0.95}}) {
            QJsonObject row{{u"nome"_s, QString::fromUtf8(name)}, {u"unidade"_s, u"kg"_s}};
            // Without the price level the key is left out altogether, not sent as null or 0.
            if (prices) {
                row.insert(u"preco_compra"_s, price);
            }
            rows.append(row);
        }
        return rows;
    }
    if (category == u"CLIENTES"_s) {
        return QJsonArray{QJsonObject{{u"nome"_s, u"Metais Paraná Ltda"_s}, {u"cidade"_s, u"Curitiba"_s}},
                          QJsonObject{{u"nome"_s, u"Sucataria Boa Vista"_s}, {u"cidade"_s, u"São Paulo"_s}}};
    }
    if (category == u"ESTOQUE"_s) {
        return QJsonArray{QJsonObject{{u"material"_s, u"Cobre misto"_s}, {u"saldo_kg"_s, 182.5}},
                          QJsonObject{{u"material"_s, u"Alumínio lata"_s}, {u"saldo_kg"_s, 410.0}},
                          QJsonObject{{u"material"_s, u"Ferro pesado"_s}, {u"saldo_kg"_s, 6400.0}}};
    }
    if (category == u"PEDIDOS"_s) {
        return QJsonArray{QJsonObject{{u"orderNumber"_s, u"1187"_s}, {u"type"_s, u"compra"_s}, {u"total"_s, 640.0}},
                          QJsonObject{{u"orderNumber"_s, u"1188"_s}, {u"type"_s, u"venda"_s}, {u"total"_s, 2310.0}}};
    }
    // FINANCEIRO is a known category without sample rows; consult() does not get here with it,
    // since it has no segment.
    return QJsonArray{};
}

// Holds at most one row for each origin, destination and category. The seeded rows start that way
// and save() keeps it so by replacing a match, which lets rowFor() stop at the first one it finds.
struct Sharing {
    QList<QJsonObject> units{
        unitRow(SeededYardStaff::kHeadOfficeTenant, u"Matriz"_s, u"MATRIZ"_s),
        unitRow(SeededYardStaff::kBranchTenant, SeededYardStaff::kBranchName, u"FILIAL"_s),
    };
    QList<QJsonObject> rows{
        sharingRow(SeededYardStaff::kHeadOfficeTenant, SeededYardStaff::kBranchTenant, u"MATERIAIS"_s,
                   u"CONSULTA_SEM_PRECO"_s),
        sharingRow(SeededYardStaff::kHeadOfficeTenant, SeededYardStaff::kBranchTenant, u"CLIENTES"_s, u"CONSULTA"_s),
        sharingRow(SeededYardStaff::kBranchTenant, SeededYardStaff::kHeadOfficeTenant, u"ESTOQUE"_s, u"CONSULTA"_s),
        sharingRow(SeededYardStaff::kBranchTenant, SeededYardStaff::kHeadOfficeTenant, u"PEDIDOS"_s, u"CONSULTA"_s),
    };

    bool knowsUnit(qint64 tenant) const {
        for (const QJsonObject &unit : units) {
            if (unit.value(u"tenant_id"_s).toInteger() == tenant) {
                return true;
            }
        }
        return false;
    }

    // Returns a pointer into the list, so use it before the list is next changed. It also finds
    // rows that are turned off; a caller that needs an active sharing must test "ativo" itself.
    QJsonObject *rowFor(qint64 origin, qint64 destination, const QString &category) {
        for (QJsonObject &row : rows) {
            if (row.value(u"tenant_origem_id"_s).toInteger() == origin &&
                row.value(u"tenant_destino_id"_s).toInteger() == destination &&
                row.value(u"categoria"_s).toString() == category) {
                return &row;
            }
        }
        return nullptr;
    }

    FakeReply list(const RecordedRequest &request) const {
        // Any other value of "modo", or none, gives the view of the session's unit.
        const bool admin = request.query.queryItemValue(u"modo"_s) == u"admin"_s;
        const qint64 current = SeededYardStaff::tenantOf(request);
        QJsonArray shown;
        for (const QJsonObject &row : rows) {
            // The admin view includes rows turned off. In the other view, with the seeded rows,
            // tenant 12 sees ESTOQUE and PEDIDOS, and tenant 14 sees MATERIAIS and CLIENTES.
            if (admin || (row.value(u"tenant_destino_id"_s).toInteger() == current && row.value(u"ativo"_s).toBool())) {
                shown.append(row);
            }
        }
        QJsonArray unitRows;
        for (const QJsonObject &unit : units) {
            unitRows.append(unit);
        }
        return FakeReply::json(
            QJsonObject{{u"is_admin"_s, true}, {u"unidades"_s, unitRows}, {u"compartilhamentos"_s, shown}});
    }

    FakeReply save(const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        const qint64 origin = body.value(u"tenant_origem_id"_s).toInteger();
        const qint64 destination = body.value(u"tenant_destino_id"_s).toInteger();
        // Stored trimmed and in upper case, since rowFor() and consult() compare the codes
        // exactly.
        const QString category = body.value(u"categoria"_s).toString().trimmed().toUpper();
        const QString level = body.value(u"nivel"_s).toString().trimmed().toUpper();
        // When both ids are missing they read as 0 and are refused here with 400, before the unit
        // lookup could answer 404.
        if (origin == destination) {
            return FakeReply::refusal(400, u"Origem e destino devem ser unidades diferentes."_s);
        }
        if (!knowsUnit(origin) || !knowsUnit(destination)) {
            return FakeReply::refusal(404, u"Unidade não encontrada na organização."_s);
        }
        bool knownCategory = false;
        for (const Category &c : categories()) {
            knownCategory = knownCategory || category == QLatin1String(c.code);
        }
        // FINANCEIRO with CONSULTA passes and is stored, although no consultation route reads it.
        if (!knownCategory || !takesLevel(category, level)) {
            return FakeReply::refusal(400, u"Nível de compartilhamento inválido para esta categoria."_s);
        }
        const QJsonObject saved = sharingRow(origin, destination, category, level);
        // Overwrites in place, so turning a sharing off keeps its row with "ativo" false. Saving
        // 12, 14, MATERIAIS, CONSULTA_COM_PRECO replaces the seeded row, and the branch's next
        // consultation carries prices.
        if (QJsonObject *row = rowFor(origin, destination, category)) {
            *row = saved;
        } else {
            rows.append(saved);
        }
        return FakeReply::json(QJsonObject{{u"success"_s, true}, {u"compartilhamento"_s, saved}});
    }

    FakeReply link(const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        const qint64 tenant = body.value(u"tenant_id"_s).toInteger();
        // A missing or non-numeric tenant_id reads as 0 and ends here.
        if (tenant <= 0) {
            return FakeReply::refusal(400, u"Informe o tenant_id da unidade."_s);
        }
        if (knowsUnit(tenant)) {
            return FakeReply::refusal(409, u"Esta unidade já pertence à organização."_s);
        }
        QString name = body.value(u"nome_unidade"_s).toString().trimmed();
        // Tenant 20 without a name becomes "Filial 20".
        if (name.isEmpty()) {
            name = u"Filial %1"_s.arg(tenant);
        }
        const QJsonObject unit = unitRow(tenant, name, u"FILIAL"_s);
        // Adds the unit but no sharing row: save() accepts it from now on, and consulting it
        // answers 403 until a sharing is saved.
        units.append(unit);
        return FakeReply::json(QJsonObject{{u"success"_s, true}, {u"unidade"_s, unit}});
    }

    FakeReply consult(const RecordedRequest &request) {
        // Takes what follows the last slash, so ".../consulta/Estoque" becomes "estoque" and then
        // the category ESTOQUE.
        const QString segment = request.path.section(u'/', -1).toLower();
        QString category;
        for (const Category &c : categories()) {
            // A path ending in a slash gives an empty segment, which would match FINANCEIRO
            // without the first test.
            if (*c.segment != '\0' && segment == QLatin1String(c.segment)) {
                category = QLatin1String(c.code);
            }
        }
        const qint64 origin = request.query.queryItemValue(u"origem_tenant_id"_s).toLongLong();
        // The origin comes from the query but the destination from the session, so a unit can only
        // consult what is shared with itself. A missing origin reads as 0 and matches no seeded
        // row.
        const QJsonObject *row =
            category.isEmpty() ? nullptr : rowFor(origin, SeededYardStaff::tenantOf(request), category);
        // An unknown segment, no sharing and a sharing turned off all get the same 403.
        if (!row || !row->value(u"ativo"_s).toBool()) {
            return FakeReply::refusal(403, u"Esta unidade não compartilha estes dados com a sua."_s);
        }
        const QString level = row->value(u"nivel"_s).toString();
        return FakeReply::json(QJsonObject{{u"nivel"_s, level}, {u"itens"_s, consultedRows(category, level)}});
    }
};

}  // namespace

void seedYardSharing(FakeService &service) {
    // The handlers capture this pointer by value, which keeps the state alive between requests
    // after this function returns. Each call starts from the seeded rows again.
    const auto sharing = std::make_shared<Sharing>();
    const QString path = u"/api/org/compartilhamentos"_s;
    service.on(u"GET"_s, path, [sharing](const RecordedRequest &request) { return sharing->list(request); });
    service.on(u"PUT"_s, path, [sharing](const RecordedRequest &request) { return sharing->save(request); });
    service.on(u"POST"_s, u"/api/org/admin/vincular-unidade"_s,
               [sharing](const RecordedRequest &request) { return sharing->link(request); });
    service.on(u"GET"_s, u"/api/org/consulta/*"_s,
               [sharing](const RecordedRequest &request) { return sharing->consult(request); });
    service.on(u"GET"_s, u"/api/org/catalogo/envios"_s,
               FakeReply::json(QJsonObject{{u"envios"_s, QJsonArray{}}}));
}

}  // namespace qv::test
