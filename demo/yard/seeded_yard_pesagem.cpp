/*
 * Answers the truck-weighing routes of a FakeService from memory, with one Weighing shared by the
 * handlers that seed() registers. A request on a single ticket goes through ticketWrite(), which
 * finds the ticket, looks at method and action, and hands weighings to weigh() and unloads to
 * unload(). Those two take turns: a lower weight leaves a difference in the ticket, and an unload
 * must consume it before the next weighing is accepted. Successful writes answer with the whole
 * ticket through answerOf(), so a client can replace its copy instead of patching it.
 */
#include "seeded_yard_pesagem.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <memory>

namespace qv::test {

namespace yard_pesagem {

// Status and id live only inside fields, so the value the rules check is the same one the client
// reads.
struct Ticket {
    QJsonObject fields;  // the ticket's own keys
    QJsonArray pesagens;
    QJsonArray descargas;
    QJsonArray eventos;
    QJsonArray midias;
    double pesoAnterior = 0;
    double ultimaDiferenca = 0;

    qint64 id() const { return fields.value("id").toInteger(); }
    QString status() const { return fields.value("status").toString(); }
    // Either final state blocks further weighings, header changes and a second closing.
    bool encerrado() const { return status() == QLatin1String("FINALIZADO") || status() == QLatin1String("CANCELADO"); }
};

struct Weighing {
    QList<Ticket> tickets;
    // The seeded ticket holds id 7, so created ones start right after it.
    qint64 nextTicketId = 8;
    // One counter numbers weighings, unloads and camera records, so a row id is unique across the
    // three lists: a first weighing gets 100 and a photo sent after it 101.
    qint64 nextRowId = 100;
    QHash<QString, FakeReply> byKey;  // the answer of each weighing's Idempotency-Key

    // Returns a pointer into the list, valid only until the next append to tickets, or null when
    // no ticket has that id.
    Ticket *ticket(qint64 id) {
        for (Ticket &t : tickets) {
            if (t.id() == id) {
                return &t;
            }
        }
        return nullptr;
    }
};

QString agora() { return QDateTime::currentDateTime().toString(Qt::ISODate); }

// Rounds to two decimals: 12000.504 becomes 12000.5. Weights are rounded before they are compared
// or subtracted, so stored values and their differences agree.
double kg(double value) { return std::round(value * 100.0) / 100.0; }

// A weight as the yard reads it in the events ("18.450,00 kg").
QString kgText(double value) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 2) + QStringLiteral(" kg"); }

QJsonObject answerOf(const Ticket &t) {
    return QJsonObject{{"ticket", t.fields},         {"pesagens", t.pesagens}, {"descargas", t.descargas},
                       {"eventos", t.eventos},       {"midias", t.midias},     {"peso_anterior", t.pesoAnterior},
                       {"ultima_diferenca", t.ultimaDiferenca}};
}

void event(Ticket &t, const QString &tipo, const QString &descricao) {
    t.eventos.append(QJsonObject{{"tipo_evento", tipo}, {"descricao", descricao}, {"criado_em", agora()}});
}

void setStatus(Ticket &t, const QString &status) { t.fields.insert("status", status); }

// The header fields a create or an update carries.
void takeHeader(Ticket &t, const QJsonObject &body) {
    // A key missing from the body leaves the field as it was, so an update with only
    // motorista_nome keeps the plates.
    for (const char *key : {"placa_veiculo", "placa_carreta", "motorista_nome", "transportadora_nome"}) {
        if (body.contains(QLatin1String(key))) {
            t.fields.insert(QLatin1String(key), body.value(QLatin1String(key)).toString());
        }
    }
    // Ids keep the JSON type they were sent with, while the texts above are forced to strings.
    for (const char *key : {"cliente_id", "motorista_id"}) {
        if (body.contains(QLatin1String(key))) {
            t.fields.insert(QLatin1String(key), body.value(QLatin1String(key)));
        }
    }
}

// Takes one weight and moves the ticket on. For example, an entry of 18450 gives DESCARREGANDO
// with a difference of 0; a following 12000.5 gives CONFIRMAR_DESCARGA with peso_anterior 18450
// and a difference of 6449.5.
FakeReply weigh(Weighing &w, Ticket &t, const QJsonObject &body) {
    if (t.encerrado()) {
        return FakeReply::refusal(409, QStringLiteral("Ticket encerrado."));
    }
    if (t.status() == QLatin1String("CONFIRMAR_DESCARGA")) {
        return FakeReply::refusal(409, QStringLiteral("Confirme a descarga antes de nova pesagem."));
    }
    const double peso = kg(body.value("peso_atual").toDouble());
    // A missing or non-numeric peso_atual reads as 0 and is refused here, as is a weight that
    // rounds to 0. The negated test also catches NaN.
    if (!(peso > 0)) {
        return FakeReply::refusal(422, QStringLiteral("Peso invalido."));
    }
    const bool entrada = t.pesagens.isEmpty();
    const double anterior =
        entrada ? 0.0 : t.pesagens.last().toObject().value("peso_atual").toDouble();
    // Equal weights are refused too, so a difference waiting for an unload is above zero.
    if (!entrada && !(peso < anterior)) {
        return FakeReply::refusal(409, QStringLiteral("O peso atual deve ser menor que o anterior."));
    }
    t.pesagens.append(QJsonObject{{"id", w.nextRowId++},
                                  {"peso_atual", peso},
                                  {"peso_anterior", anterior},
                                  {"tipo_camera", body.value("tipo_camera").toString()},
                                  {"operador_id", body.value("operador_id")},
                                  {"criado_em", agora()}});
    // unload() reads ultimaDiferenca later, so it must be set in the same step that asks for
    // confirmation.
    t.pesoAnterior = anterior;
    t.ultimaDiferenca = entrada ? 0.0 : kg(anterior - peso);
    setStatus(t, entrada ? QStringLiteral("DESCARREGANDO") : QStringLiteral("CONFIRMAR_DESCARGA"));
    event(t, QStringLiteral("PESAGEM"), QStringLiteral("Pesagem de ") + kgText(peso));
    return FakeReply::json(answerOf(t), 201);
}

// Turns the pending difference into an unload row. With 6449.5 unloaded, a discount of 49.5 and
// 2.35 per kg, the net weight is 6400 and valor_total 15040. The new status lets weigh() accept
// the next, lower weight.
FakeReply unload(Weighing &w, Ticket &t, const QJsonObject &body) {
    if (t.status() != QLatin1String("CONFIRMAR_DESCARGA")) {
        return FakeReply::refusal(409, QStringLiteral("Nenhuma descarga a confirmar."));
    }
    // The gross weight comes from the stored weighing, not from the body, so a client can't send a
    // different one.
    const double descarregado = t.ultimaDiferenca;
    const double desconto = kg(body.value("peso_desconto").toDouble());
    // A discount larger than the load gives a net weight of 0, not a negative one.
    const double liquido = kg(std::max(0.0, descarregado - desconto));
    const double valorKg = body.value("valor_kg").toDouble();
    QJsonObject descarga{{"id", w.nextRowId++},
                         {"pesagem_id", body.value("pesagem_id")},
                         {"classificacao", body.value("classificacao").toString()},
                         {"peso_descarregado", descarregado},
                         {"peso_desconto", desconto},
                         {"peso_liquido", liquido},
                         {"valor_kg", valorKg},
                         {"valor_total", std::round(liquido * valorKg * 100.0) / 100.0},
                         {"observacoes", body.value("observacoes").toString()},
                         {"criado_em", agora()}};
    if (body.contains("material_id")) {
        descarga.insert("material_id", body.value("material_id"));
    }
    if (body.contains("descricao_material")) {
        descarga.insert("descricao_material", body.value("descricao_material").toString());
    }
    t.descargas.append(descarga);
    setStatus(t, QStringLiteral("AGUARDANDO_RETORNO"));
    event(t, QStringLiteral("DESCARGA"), QStringLiteral("Descarga de ") + kgText(liquido));
    return FakeReply::json(answerOf(t));
}

FakeReply ticketWrite(Weighing &w, const RecordedRequest &r) {
    // /api/pesagem/tickets/<id>[/<action>]
    bool ok = false;
    // The leading slash makes section 0 empty, so in /api/pesagem/tickets/7/pesagem the id is
    // section 4 and the action starts at 5. An id that is not a number gets the same 404 as an
    // unknown one.
    const qint64 id = r.path.section(u'/', 4, 4).toLongLong(&ok);
    Ticket *t = ok ? w.ticket(id) : nullptr;
    if (!t) {
        return FakeReply::refusal(404, QStringLiteral("Ticket nao encontrado."));
    }
    const QString action = r.path.section(u'/', 5);
    const QJsonObject body = r.json().toObject();
    if (r.method == QLatin1String("GET") && action.isEmpty()) {
        return FakeReply::json(answerOf(*t));
    }
    if (r.method == QLatin1String("PUT") && action.isEmpty()) {
        if (t->encerrado()) {
            return FakeReply::refusal(409, QStringLiteral("Ticket encerrado."));
        }
        takeHeader(*t, body);
        return FakeReply::json(answerOf(*t));
    }
    if (r.method != QLatin1String("POST")) {
        return FakeReply::refusal(404, QStringLiteral("not_found"));
    }
    if (action == QLatin1String("pesagem")) {
        // A weighing sent again under its key is answered as it was, stored once.
        const QString key = QString::fromUtf8(r.header("Idempotency-Key")).trimmed();
        // This must come before weigh(): the repeat would find the ticket waiting for
        // confirmation, or a weight no longer lower, and get a 409.
        if (!key.isEmpty() && w.byKey.contains(key)) {
            return w.byKey.value(key);
        }
        FakeReply reply = weigh(w, *t, body);
        // Refusals are not stored, so a client may correct the weight and send it again under the
        // same key.
        if (!key.isEmpty() && reply.status < 300) {
            w.byKey.insert(key, reply);
        }
        return reply;
    }
    if (action == QLatin1String("descarga")) {
        return unload(w, *t, body);
    }
    if (action == QLatin1String("finalizar") || action == QLatin1String("cancelar")) {
        if (t->encerrado()) {
            return FakeReply::refusal(409, QStringLiteral("Ticket encerrado."));
        }
        const bool finalizar = action == QLatin1String("finalizar");
        // Only finishing is held back by an unconfirmed unload; cancelling is allowed in that
        // state and leaves the difference without an unload row.
        if (finalizar && t->status() == QLatin1String("CONFIRMAR_DESCARGA")) {
            return FakeReply::refusal(409, QStringLiteral("Confirme a descarga pendente antes de finalizar."));
        }
        setStatus(*t, finalizar ? QStringLiteral("FINALIZADO") : QStringLiteral("CANCELADO"));
        if (!finalizar && body.contains("motivo")) {
            t->fields.insert("motivo_cancelamento", body.value("motivo").toString());
        }
        event(*t, finalizar ? QStringLiteral("FINALIZADO") : QStringLiteral("CANCELADO"),
              finalizar ? QStringLiteral("Ticket finalizado") : body.value("motivo").toString());
        return FakeReply::json(answerOf(*t));
    }
    if (action == QLatin1String("midia")) {
        // Only the record is kept, no image data; the file name is built from tipo_camera, so
        // "frontal" gives "frontal.jpg".
        t->midias.append(QJsonObject{{"id", w.nextRowId++},
                                     {"etapa_operacao", body.value("etapa_operacao").toString()},
                                     {"tipo_camera", body.value("tipo_camera").toString()},
                                     {"pesagem_id", body.value("pesagem_id")},
                                     {"nome_arquivo", QStringLiteral("%1.jpg").arg(body.value("tipo_camera").toString())},
                                     {"criado_em", agora()}});
        return FakeReply::json(answerOf(*t), 201);
    }
    return FakeReply::refusal(404, QStringLiteral("not_found"));
}

void seed(FakeService &service) {
    // Each handler holds a copy of this shared pointer, which keeps the tickets alive after seed()
    // returns.
    const auto w = std::make_shared<Weighing>();
    Ticket seeded;
    seeded.fields = QJsonObject{{"id", 7},
                                {"codigo_ticket", "TK-7"},
                                {"status", "AGUARDANDO_ENTRADA"},
                                {"placa_veiculo", "ABC1D23"},
                                {"criado_em", agora()}};
    w->tickets.append(seeded);

    // Later routes win: the prefix first, the exact paths under it after.
    for (const char *method : {"GET", "PUT", "POST"}) {
        service.on(QLatin1String(method), QStringLiteral("/api/pesagem/tickets/*"),
                   [w](const RecordedRequest &r) { return ticketWrite(*w, r); });
    }
    service.on("GET", QStringLiteral("/api/pesagem/tickets/aberto"), [w](const RecordedRequest &) {
        // Tickets are appended as they are created, so walking from the end finds the newest open
        // one first.
        for (qsizetype i = w->tickets.size() - 1; i >= 0; --i) {
            if (!w->tickets.at(i).encerrado()) {
                return FakeReply::json(answerOf(w->tickets.at(i)));
            }
        }
        return FakeReply::refusal(404, QStringLiteral("Nenhum ticket aberto."));
    });
    service.on("POST", QStringLiteral("/api/pesagem/tickets"), [w](const RecordedRequest &r) {
        const QJsonObject body = r.json().toObject();
        // Checked before the id is taken, so a refused create uses up no number.
        if (body.value("placa_veiculo").toString().trimmed().isEmpty()) {
            return FakeReply::refusal(422, QStringLiteral("Informe a placa do veiculo."));
        }
        Ticket t;
        const qint64 id = w->nextTicketId++;
        t.fields = QJsonObject{{"id", id},
                               {"codigo_ticket", QStringLiteral("TK-%1").arg(id)},
                               {"status", "AGUARDANDO_ENTRADA"},
                               {"operador_id", body.value("operador_id")},
                               {"criado_em", agora()}};
        takeHeader(t, body);
        event(t, QStringLiteral("CRIADO"), QStringLiteral("Ticket criado"));
        w->tickets.append(t);
        return FakeReply::json(answerOf(t), 201);
    });
}

}  // namespace yard_pesagem

void seedYardPesagem(FakeService &service) { yard_pesagem::seed(service); }

}  // namespace qv::test
