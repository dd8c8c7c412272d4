/*
 * Simulates the time clock endpoints of the service in memory: listing, saving and deleting clock
 * devices, and uploading and listing punches. Seeding creates one state object, fills it with two
 * devices and registers five routes whose handlers share it, so what one request stores the next
 * one sees. Device and punch ids come from counters that only go up, and a set of keys built from
 * each punch keeps a repeated upload from being stored twice. Refused requests get a JSON error
 * with a 4xx status and leave the state as it was.
 */
#include "seeded_yard_time_clocks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <memory>

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches with the
// rest of the yard.
namespace yard_time_clocks {

// Ids are handed out from the two counters and are not reused after a delete. punchKeys holds the
// key of each punch in punches, so both must grow together: a punch added without its key could be
// imported again.
struct TimeClocks {
    QList<QJsonObject> devices;
    qint64 nextDeviceId = 1;
    QList<QJsonObject> punches;
    qint64 nextPunchId = 1;
    QSet<QString> punchKeys;
};

// Brings a JSON field to one comparable form: the number 42, "42" and " 42 " all become "42", so
// ids match whichever way a client sends them. A missing field, null, a boolean, an array or an
// object gives an empty string, which callers treat as not given.
QString textOf(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString().trimmed();
    }
    if (value.isDouble()) {
        return QString::number(value.toInteger());
    }
    return {};
}

QJsonObject seededDevice(qint64 id, const QString &localId, const QString &nome, int porta, bool padrao,
                         const QString &observacao) {
    return QJsonObject{{"id", id},
                       {"local_id", localId},
                       {"nome", nome},
                       {"host", "127.0.0.1"},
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
QList<QJsonObject> seededDevices() {
    return {seededDevice(1, QStringLiteral("6f1c2a8e-3b4d-4e5f-9a01-5c7d8e9f0a11"), QStringLiteral("Ponto Portaria"),
                         3000, true, QStringLiteral("Relógio da entrada")),
            seededDevice(2, QStringLiteral("0b9e8d7c-6a5f-4e3d-8c2b-1a0f9e8d7c6b"), QStringLiteral("Ponto Galpão"),
                         3001, false, QStringLiteral("Desligado para manutenção"))};
}

// The same text goes under both keys, so a client that reads either one finds it.
FakeReply refusal(int status, const QString &message) {
    return FakeReply::json(QJsonObject{{"error", message}, {"message", message}}, status);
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
        return refusal(400, QStringLiteral("corpo invalido"));
    }
    QJsonObject device = body.toObject();
    // A name made only of spaces is refused too, since textOf trims it.
    if (textOf(device.value("nome")).isEmpty()) {
        return refusal(422, QStringLiteral("nome obrigatorio"));
    }
    const QString id = textOf(device.value("id"));
    const QString localId = textOf(device.value("local_id"));
    for (QJsonObject &stored : clocks.devices) {
        // A given id rules out matching by local_id: a body with id 9 and the local_id of device 1
        // matches nothing here and is added as a new device. Two empty values do not count as a
        // match either.
        const bool sameId = !id.isEmpty() && textOf(stored.value("id")) == id;
        const bool sameLocal = id.isEmpty() && !localId.isEmpty() && textOf(stored.value("local_id")) == localId;
        if (sameId || sameLocal) {
            // The stored id is put back as a number, so a body that sent "2" does not turn it into
            // text. The body then replaces the whole device; fields it leaves out are dropped, not
            // kept from before.
            device.insert("id", stored.value("id").toInteger());
            stored = device;
            return FakeReply::json(QJsonObject{{"ok", true}, {"item", device}});
        }
    }
    // Overwrites whatever id the body carried, so an unknown id sent by the client is not adopted.
    device.insert("id", clocks.nextDeviceId++);
    clocks.devices.append(device);
    return FakeReply::json(QJsonObject{{"ok", true}, {"item", device}}, 201);
}

FakeReply deleteDevice(TimeClocks &clocks, const RecordedRequest &request) {
    // The path starts with a slash, so section 0 is empty: in /api/ponto/dispositivos/2, section 3
    // is "dispositivos" and section 4 is "2".
    const QString id = request.path.section(u'/', 4, 4);
    const qsizetype before = clocks.devices.size();
    clocks.devices.removeIf([&id](const QJsonObject &device) { return textOf(device.value("id")) == id; });
    // A size that did not shrink means no device had that id. Punches of a deleted device stay
    // stored.
    return clocks.devices.size() < before ? FakeReply::empty(204) : refusal(404, QStringLiteral("not_found"));
}

// What makes two uploads the same punch: its device and clock number, or,
// without a number, its device, employee and time.
QString punchKey(const QJsonObject &punch) {
    const QString device = textOf(punch.value("ponto_dispositivo_id"));
    const QString nsr = textOf(punch.value("nsr"));
    // Device 1 with number 42 gives "1|nsr|42". The "nsr" and "emp" marks keep the two kinds of
    // key apart, so a number cannot be taken for an employee code.
    if (!nsr.isEmpty()) {
        return device + QStringLiteral("|nsr|") + nsr;
    }
    // The first identifier that is filled in stands for the employee, so the order matters: the
    // same punch sent once with cpf_ponto and once with only matricula_ponto gets two different
    // keys.
    QString employee = textOf(punch.value("cpf_ponto"));
    if (employee.isEmpty()) {
        employee = textOf(punch.value("matricula_ponto"));
    }
    if (employee.isEmpty()) {
        employee = textOf(punch.value("codigo_funcionario"));
    }
    return device + QStringLiteral("|emp|") + employee + QLatin1Char('|') + textOf(punch.value("data_hora"));
}

FakeReply importPunches(TimeClocks &clocks, const RecordedRequest &request) {
    const QJsonValue registros = request.json().toObject().value("registros");
    // A body that is not a JSON object also ends here, because toObject() then gives an empty
    // object without the field.
    if (!registros.isArray()) {
        return refusal(400, QStringLiteral("registros obrigatorio"));
    }
    int inseridos = 0;
    int ignorados = 0;
    for (const QJsonValue &value : registros.toArray()) {
        // An entry without a time is counted as ignored and does not fail the rest of the upload.
        if (!value.isObject() || textOf(value.toObject().value("data_hora")).isEmpty()) {
            ++ignorados;
            continue;
        }
        QJsonObject punch = value.toObject();
        const QString key = punchKey(punch);
        // Keys are added as the loop runs, so a repeat inside one upload is caught as well as one
        // from an earlier upload. Three entries of which two are equal give inseridos 2 and
        // ignorados 1.
        if (clocks.punchKeys.contains(key)) {
            ++ignorados;
            continue;
        }
        clocks.punchKeys.insert(key);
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
    // Stays false when the limit is missing or not a number, and the list is then not cut.
    bool limitOk = false;
    const int limit = request.query.queryItemValue("limit").toInt(&limitOk);
    QJsonArray items;
    for (const QJsonObject &punch : clocks.punches) {
        const QString dataHora = textOf(punch.value("data_hora"));
        // Both bounds are inclusive and an empty one is open. The text order equals the time order
        // only while both sides have the same zero-padded form; an end of "2024-05-10" leaves out
        // "2024-05-10 08:00:00", because the longer text sorts after it.
        if ((!inicio.isEmpty() && dataHora < inicio) || (!fim.isEmpty() && dataHora > fim) ||
            (!codigo.isEmpty() && textOf(punch.value("codigo_funcionario")) != codigo)) {
            continue;
        }
        // Checked after the filters, so only matching punches count towards the limit. The ones
        // kept are the first imported, not the latest by time.
        if (limitOk && items.size() >= limit) {
            break;
        }
        items.append(punch);
    }
    return FakeReply::json(QJsonObject{{"items", items}});
}

}  // namespace yard_time_clocks

void seedYardTimeClocks(FakeService &service) {
    using namespace yard_time_clocks;
    // Each handler holds a copy of this pointer, so the state lives as long as the routes do, and
    // seeding another service gives it a state of its own.
    const auto clocks = std::make_shared<TimeClocks>();
    clocks->devices = seededDevices();
    // Holds because the seeded ids run from 1 without gaps: two devices make the next id 3.
    clocks->nextDeviceId = clocks->devices.size() + 1;

    // Later routes win: the prefix comes before the exact path under it.
    service.on("DELETE", QStringLiteral("/api/ponto/dispositivos/*"),
               [clocks](const RecordedRequest &r) { return deleteDevice(*clocks, r); });
    service.on("GET", QStringLiteral("/api/ponto/dispositivos"),
               [clocks](const RecordedRequest &) { return deviceList(*clocks); });
    service.on("POST", QStringLiteral("/api/ponto/dispositivos"),
               [clocks](const RecordedRequest &r) { return saveDevice(*clocks, r); });
    service.on("POST", QStringLiteral("/api/ponto/registros"),
               [clocks](const RecordedRequest &r) { return importPunches(*clocks, r); });
    service.on("GET", QStringLiteral("/api/ponto/registros"),
               [clocks](const RecordedRequest &r) { return punchList(*clocks, r); });
}

}  // namespace qv::test
