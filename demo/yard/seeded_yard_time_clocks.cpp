/*
 * Simulates a time-clock service in memory: clock devices, the punches they upload, corrections to
 * those punches and one working-day record. seedYardTimeClocks creates a single TimeClocks and
 * shares it among the route handlers, so what one request writes is what the next one reads.
 * Imported and manual punches go into the same list and draw ids from the same counter; a
 * correction changes the stored punch in place and adds an event to its history. Field values are
 * mostly compared through textOf, which makes a number and its text form equal. The order in which
 * routes are registered decides which handler answers a path that matches two of them.
 */
#include "seeded_yard_time_clocks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <memory>

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches with the
// rest of the yard.
namespace yard_time_clocks {

// The state behind the routes. Ids come from counters that only go up, so the id of a deleted
// device is not given out again.
struct TimeClocks {
    QList<QJsonObject> devices;
    qint64 nextDeviceId = 1;
    // Kept in the order stored, which is also the order punchList answers in.
    QList<QJsonObject> punches;
    qint64 nextPunchId = 1;
    // The punchKey of each imported punch. Manual punches add none, so an import is compared with
    // earlier imports only.
    QSet<QString> punchKeys;
    QHash<qint64, QJsonArray> history;  // a punch's events, by its id
    QJsonObject journey;                // none until one is saved
};

// Gives ids and codes one form for comparing: 7, "7" and " 7 " all become "7". A number that is
// not whole becomes "0", since toInteger falls back to its default. Null, missing, boolean and
// nested values become empty text, which callers treat as "not given".
QString textOf(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString().trimmed();
    }
    if (value.isDouble()) {
        return QString::number(value.toInteger());
    }
    return {};
}

// Builds a record with the same keys a saved device is listed with. The fixed local_id lets a save
// that carries no id replace this record instead of adding another.
QJsonObject seededDevice(const QString &host, qint64 id, const QString &localId, const QString &nome, int porta,
                         bool padrao, const QString &observacao) {
    return QJsonObject{{"id", id},
                       {"local_id", localId},
                       {"nome", nome},
                       {"host", host},
                       {"porta", porta},
                       {"protocolo", "henry_evo"},
                       {"numero_serie", QString()},
                       {"usuario_login", "epoazwcw"},
                       {"senha_login", "587069"},
                       {"usuario_web", "rep"},
                       {"senha_web", "804917"},
                       {"padrao", padrao},
                       {"ativo", true},
                       {"observacao", observacao}};
}

// Both on this computer, so trying the device screens never reaches the
// network: the default one where a stand-in clock listens (port 3000), the
// other at a port where nothing does.
QList<QJsonObject> seededDevices(const QString &host) {
    return {seededDevice(host, 1, QStringLiteral("6f1c2a8e-3b4d-4e5f-9a01-5c7d8e9f0a11"), QStringLiteral("Ponto Portaria"),
                         3000, true, QStringLiteral("Relógio da entrada")),
            seededDevice(host, 2, QStringLiteral("0b9e8d7c-6a5f-4e3d-8c2b-1a0f9e8d7c6b"), QStringLiteral("Ponto Galpão"),
                         3001, false, QStringLiteral("Desligado para manutenção"))};
}

FakeReply deviceList(const TimeClocks &clocks) {
    QJsonArray items;
    for (const QJsonObject &device : clocks.devices) {
        items.append(device);
    }
    return FakeReply::json(QJsonObject{{"items", items}});
}

// Saves as the service does: by "id" when it names a stored device, else by
// "local_id", else as a new device with the next id.
FakeReply saveDevice(TimeClocks &clocks, const RecordedRequest &request) {
    const QJsonValue body = request.json();
    if (!body.isObject()) {
        return FakeReply::refusal(400, QStringLiteral("corpo invalido"));
    }
    // A copy of the body: it becomes the stored record whole, so a key the client leaves out is
    // gone after the save.
    QJsonObject device = body.toObject();
    if (textOf(device.value("nome")).isEmpty()) {
        return FakeReply::refusal(422, QStringLiteral("nome obrigatorio"));
    }
    const QString id = textOf(device.value("id"));
    const QString localId = textOf(device.value("local_id"));
    // local_id is tried only when the body has no id. With devices 1 and 2 stored, a body with id
    // "2" replaces the second, while one with id 9 matches nothing and is added as 3, whatever its
    // local_id says.
    for (QJsonObject &stored : clocks.devices) {
        const bool sameId = !id.isEmpty() && textOf(stored.value("id")) == id;
        const bool sameLocal = id.isEmpty() && !localId.isEmpty() && textOf(stored.value("local_id")) == localId;
        if (sameId || sameLocal) {
            // Puts back the stored id as a number, in case the body sent it as text or, matched by
            // local_id, sent none.
            device.insert("id", stored.value("id").toInteger());
            stored = device;
            return FakeReply::json(QJsonObject{{"ok", true}, {"item", device}});
        }
    }
    device.insert("id", clocks.nextDeviceId++);
    clocks.devices.append(device);
    return FakeReply::json(QJsonObject{{"ok", true}, {"item", device}}, 201);
}

// The path starts with a slash, so section 0 is empty and section 4 is the id:
// "/api/ponto/dispositivos/2" gives "2". The list size before and after tells whether a device was
// removed (204) or none had that id (404).
FakeReply deleteDevice(TimeClocks &clocks, const RecordedRequest &request) {
    const QString id = request.path.section(u'/', 4, 4);
    const qsizetype before = clocks.devices.size();
    clocks.devices.removeIf([&id](const QJsonObject &device) { return textOf(device.value("id")) == id; });
    return clocks.devices.size() < before ? FakeReply::empty(204) : FakeReply::refusal(404, QStringLiteral("not_found"));
}

// What makes two uploads the same punch: its device and clock number, or,
// without a number, its device, employee and time.
QString punchKey(const QJsonObject &punch) {
    // The "|nsr|" and "|emp|" tags keep the two kinds of key apart. Device 1 with number 42 gives
    // "1|nsr|42"; without a number, employee 77 gives "1|emp|77|" followed by the time.
    const QString device = textOf(punch.value("ponto_dispositivo_id"));
    const QString nsr = textOf(punch.value("nsr"));
    if (!nsr.isEmpty()) {
        return device + QStringLiteral("|nsr|") + nsr;
    }
    // The first identifier that is filled in wins, so two uploads of one punch match only if both
    // lead to the same identifier.
    QString employee = textOf(punch.value("cpf_ponto"));
    if (employee.isEmpty()) {
        employee = textOf(punch.value("matricula_ponto"));
    }
    if (employee.isEmpty()) {
        employee = textOf(punch.value("codigo_funcionario"));
    }
    return device + QStringLiteral("|emp|") + employee + QLatin1Char('|') + textOf(punch.value("data_hora"));
}

// Takes a batch and judges each record on its own: a bad or repeated one is counted as ignored and
// the rest still go in. A body that is not an object has no "registros" and is refused like one
// without the list; an empty list is accepted with both counts at 0.
FakeReply importPunches(TimeClocks &clocks, const RecordedRequest &request) {
    const QJsonValue registros = request.json().toObject().value("registros");
    if (!registros.isArray()) {
        return FakeReply::refusal(400, QStringLiteral("registros obrigatorio"));
    }
    int inseridos = 0;
    int ignorados = 0;
    for (const QJsonValue &value : registros.toArray()) {
        if (!value.isObject() || textOf(value.toObject().value("data_hora")).isEmpty()) {
            ++ignorados;
            continue;
        }
        QJsonObject punch = value.toObject();
        const QString key = punchKey(punch);
        if (clocks.punchKeys.contains(key)) {
            ++ignorados;
            continue;
        }
        // The key is recorded inside the loop, so repeats within one batch are caught too. Two
        // identical records and one without data_hora give inseridos 1 and ignorados 2.
        clocks.punchKeys.insert(key);
        // The service's id and status overwrite any the upload carried.
        punch.insert("id", clocks.nextPunchId++);
        punch.insert("status", "ATIVO");
        clocks.punches.append(punch);
        ++inseridos;
    }
    return FakeReply::json(QJsonObject{{"ok", true}, {"inseridos", inseridos}, {"ignorados", ignorados}});
}

// The stored punches of a period ("yyyy-MM-dd HH:mm:ss" bounds compare as text).
FakeReply punchList(const TimeClocks &clocks, const RecordedRequest &request) {
    const QString inicio = request.query.queryItemValue("data_inicio", QUrl::FullyDecoded);
    const QString fim = request.query.queryItemValue("data_fim", QUrl::FullyDecoded);
    const QString codigo = request.query.queryItemValue("codigo_funcionario");
    bool limitOk = false;
    // Without a readable limit, limitOk stays false and the list is not cut. A limit of 0 gives an
    // empty list.
    const int limit = request.query.queryItemValue("limit").toInt(&limitOk);
    QJsonArray items;
    for (const QJsonObject &punch : clocks.punches) {
        const QString dataHora = textOf(punch.value("data_hora"));
        // Both bounds are inclusive and an empty one is open. As whole texts are compared, an end
        // bound holding only a day sorts before any time on that day and leaves that day's punches
        // out.
        if ((!inicio.isEmpty() && dataHora < inicio) || (!fim.isEmpty() && dataHora > fim) ||
            (!codigo.isEmpty() && textOf(punch.value("codigo_funcionario")) != codigo)) {
            continue;
        }
        // Checked after the filters, so the limit counts matching punches, not those looked at.
        if (limitOk && items.size() >= limit) {
            break;
        }
        items.append(punch);
    }
    return FakeReply::json(QJsonObject{{"items", items}});
}

// The punch a path under /api/ponto/registros/{id}/... names, or null.
QJsonObject *punchOfPath(TimeClocks &clocks, const RecordedRequest &request) {
    const QString id = request.path.section(u'/', 4, 4);
    for (QJsonObject &punch : clocks.punches) {
        if (textOf(punch.value("id")) == id) {
            return &punch;
        }
    }
    return nullptr;
}

// Adds to the end, so a punch's events run from oldest to newest; the first event creates its
// array.
void recordEvent(TimeClocks &clocks, const QJsonObject &punch, const QString &evento, const QString &detalhe) {
    clocks.history[punch.value("id").toInteger()].append(
        QJsonObject{{"evento", evento},
                    {"detalhe", detalhe},
                    {"usuario_nome", "Marta Lima"},
                    {"data_hora", QDateTime::currentDateTime().toString(Qt::ISODate)}});
}

// A status change (invalidation or reactivation) and HR's confirmation, as
// the service keeps them on the punch, each with its event.
FakeReply changePunch(TimeClocks &clocks, const RecordedRequest &request) {
    // recordEvent touches only the history, so this pointer stays valid through the whole
    // function.
    QJsonObject *punch = punchOfPath(clocks, request);
    if (!punch) {
        return FakeReply::refusal(404, QStringLiteral("not_found"));
    }
    const QJsonObject body = request.json().toObject();
    // Decided by the path before the body's status is looked at, so a confirmation leaves the
    // status as it is.
    if (request.path.endsWith(QStringLiteral("/confirmar"))) {
        punch->insert("justificativa_confirmada", true);
        punch->insert("usuario_confirmacao_login", "marta");
        recordEvent(clocks, *punch, QStringLiteral("ponto_registro_confirmado"), textOf(body.value("observacao")));
        return FakeReply::json(QJsonObject{{"ok", true}, {"item", *punch}});
    }
    const QString status = textOf(body.value("status"));
    if (status == QStringLiteral("INVALIDADO")) {
        punch->insert("status", status);
        // The values are stored as sent. A missing one is undefined, and inserting that removes
        // the key, so no category from an earlier invalidation is left behind.
        punch->insert("categoria_invalidacao", body.value("categoria"));
        punch->insert("motivo_invalidacao", body.value("motivo"));
        punch->insert("usuario_invalidacao_login", "marta");
        // A new invalidation is pending again, even if an earlier one had been confirmed.
        punch->insert("justificativa_confirmada", false);
        recordEvent(clocks, *punch, QStringLiteral("ponto_registro_invalidado"), textOf(body.value("motivo")));
    } else if (status == QStringLiteral("ATIVO")) {
        // Reactivating drops what invalidation and confirmation had added, so an active punch
        // carries no trace of them; the trace stays in the history.
        for (const char *key : {"categoria_invalidacao", "motivo_invalidacao", "usuario_invalidacao_login",
                                "justificativa_confirmada", "usuario_confirmacao_login"}) {
            punch->remove(QLatin1String(key));
        }
        punch->insert("status", status);
        recordEvent(clocks, *punch, QStringLiteral("ponto_registro_reativado"), textOf(body.value("motivo")));
    } else {
        // Reached before anything on the punch has changed. The status must match exactly,
        // including upper case.
        return FakeReply::refusal(422, QStringLiteral("status invalido"));
    }
    return FakeReply::json(QJsonObject{{"ok", true}, {"item", *punch}});
}

// A punch without events, such as one just imported, answers an empty list; only an unknown id is
// a 404.
FakeReply punchHistory(TimeClocks &clocks, const RecordedRequest &request) {
    const QJsonObject *punch = punchOfPath(clocks, request);
    if (!punch) {
        return FakeReply::refusal(404, QStringLiteral("not_found"));
    }
    return FakeReply::json(
        QJsonObject{{"itens", clocks.history.value(punch->value("id").toInteger())}, {"tabelaDisponivel", true}});
}

// Needs an employee code and a time, and does not look for an existing punch at the same moment.
// Unlike an import, it starts the punch's history with an event.
FakeReply manualPunch(TimeClocks &clocks, const RecordedRequest &request) {
    const QJsonObject body = request.json().toObject();
    if (textOf(body.value("codigo_funcionario")).isEmpty() || textOf(body.value("data_hora")).isEmpty()) {
        return FakeReply::refusal(422, QStringLiteral("colaborador e data obrigatorios"));
    }
    QJsonObject punch{{"id", clocks.nextPunchId++},
                      {"codigo_funcionario", body.value("codigo_funcionario")},
                      {"data_hora", body.value("data_hora")},
                      {"status", "ATIVO"},
                      {"modo_identificacao", "MANUAL"},
                      {"inserido_manualmente", true},
                      {"usuario_inclusao_login", "marta"}};
    if (body.contains("motivo")) {
        punch.insert("motivo_manual", body.value("motivo"));
    }
    clocks.punches.append(punch);
    recordEvent(clocks, punch, QStringLiteral("ponto_registro_manual"), textOf(body.value("motivo")));
    return FakeReply::json(QJsonObject{{"ok", true}, {"item", punch}}, 201);
}

// The period's invalidations, by category.
FakeReply invalidationSummary(const TimeClocks &clocks, const RecordedRequest &request) {
    const QString inicio = request.query.queryItemValue("data_inicio", QUrl::FullyDecoded);
    const QString fim = request.query.queryItemValue("data_fim", QUrl::FullyDecoded);
    const QString codigo = request.query.queryItemValue("codigo_funcionario");
    int total = 0;
    int pendentes = 0;
    // Total and pending count of each category. The map is sorted by key, so the categories are
    // answered in text order.
    QMap<QString, QPair<int, int>> categorias;
    for (const QJsonObject &punch : clocks.punches) {
        const QString dataHora = textOf(punch.value("data_hora"));
        if (textOf(punch.value("status")) != QStringLiteral("INVALIDADO") ||
            (!inicio.isEmpty() && dataHora < inicio.left(10)) || (!fim.isEmpty() && dataHora.left(10) > fim.left(10)) ||
            (!codigo.isEmpty() && textOf(punch.value("codigo_funcionario")) != codigo)) {
            continue;
        }
        // Anything but a true boolean is pending, a missing key included.
        const bool pendente = punch.value("justificativa_confirmada") != QJsonValue(true);
        ++total;
        pendentes += pendente ? 1 : 0;
        // A category seen for the first time starts at 0 and 0; punches without one are grouped
        // under the empty name. Two punches of one category, one of them confirmed, end as total 2
        // and pendentes 1.
        auto &categoria = categorias[textOf(punch.value("categoria_invalidacao"))];
        ++categoria.first;
        categoria.second += pendente ? 1 : 0;
    }
    QJsonArray porCategoria;
    for (auto it = categorias.cbegin(); it != categorias.cend(); ++it) {
        porCategoria.append(
            QJsonObject{{"categoria", it.key()}, {"total", it.value().first}, {"pendentes", it.value().second}});
    }
    return FakeReply::json(
        QJsonObject{{"total_invalidacoes", total}, {"pendentes_confirmacao", pendentes}, {"por_categoria", porCategoria}});
}

// An empty object means that nothing is saved, so saving {} makes this answer 404 again.
FakeReply journeyRead(const TimeClocks &clocks) {
    if (clocks.journey.isEmpty()) {
        return FakeReply::refusal(404, QStringLiteral("Registro nao encontrado."));
    }
    return FakeReply::json(QJsonObject{{"ok", true}, {"item", clocks.journey}});
}

// Replaces the whole record; keys of the previous one are not merged in.
FakeReply journeySave(TimeClocks &clocks, const RecordedRequest &request) {
    if (!request.json().isObject()) {
        return FakeReply::refusal(400, QStringLiteral("corpo invalido"));
    }
    clocks.journey = request.json().toObject();
    return FakeReply::json(QJsonObject{{"ok", true}, {"item", clocks.journey}});
}

}  // namespace yard_time_clocks

void seedYardTimeClocks(FakeService &service, const QString &host) {
    using namespace yard_time_clocks;
    // Each handler that needs the state captures this pointer by value, which keeps it alive after
    // this function returns. Every call builds a separate state.
    const auto clocks = std::make_shared<TimeClocks>();
    clocks->devices = seededDevices(host);
    // Continues after the seeded ids 1 and 2, so the first device added gets 3.
    clocks->nextDeviceId = clocks->devices.size() + 1;

    // Later routes win: the prefix comes before the exact path under it.
    service.on("DELETE", QStringLiteral("/api/ponto/dispositivos/*"),
               [clocks](const RecordedRequest &r) { return deleteDevice(*clocks, r); });
    service.on("GET", QStringLiteral("/api/ponto/dispositivos"),
               [clocks](const RecordedRequest &) { return deviceList(*clocks); });
    service.on("POST", QStringLiteral("/api/ponto/dispositivos"),
               [clocks](const RecordedRequest &r) { return saveDevice(*clocks, r); });
    // A punch's corrections and history, HR's summary, manual punches and the
    // company's working day; the exact paths after the prefixes they sit under.
    service.on("PATCH", QStringLiteral("/api/ponto/registros/*"),
               [clocks](const RecordedRequest &r) { return changePunch(*clocks, r); });
    // A fixed answer for a POST under any punch, whether or not that punch exists; it changes
    // nothing.
    service.on("POST", QStringLiteral("/api/ponto/registros/*"), FakeReply::json(QJsonObject{{"inconsistente", false}}));
    service.on("GET", QStringLiteral("/api/ponto/registros/*"),
               [clocks](const RecordedRequest &r) { return punchHistory(*clocks, r); });
    // Must follow the prefix above, or punchHistory would take "resumo-invalidacoes" for a punch
    // id and answer 404.
    service.on("GET", QStringLiteral("/api/ponto/registros/resumo-invalidacoes"),
               [clocks](const RecordedRequest &r) { return invalidationSummary(*clocks, r); });
    // Likewise after the POST prefix, whose fixed answer would otherwise be given and no punch
    // stored.
    service.on("POST", QStringLiteral("/api/ponto/registros/manual"),
               [clocks](const RecordedRequest &r) { return manualPunch(*clocks, r); });
    service.on("GET", QStringLiteral("/api/ponto/jornada"), [clocks](const RecordedRequest &) { return journeyRead(*clocks); });
    // Both methods save in the same way, so a client may use either.
    for (const char *method : {"PUT", "POST"}) {
        service.on(QString::fromLatin1(method), QStringLiteral("/api/ponto/jornada"),
                   [clocks](const RecordedRequest &r) { return journeySave(*clocks, r); });
    }
    service.on("POST", QStringLiteral("/api/ponto/registros"),
               [clocks](const RecordedRequest &r) { return importPunches(*clocks, r); });
    service.on("GET", QStringLiteral("/api/ponto/registros"),
               [clocks](const RecordedRequest &r) { return punchList(*clocks, r); });
}

}  // namespace qv::test
