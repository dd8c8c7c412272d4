/*
 * Answers the remote document routes from a list held in memory. Seeding builds the rows and hands
 * one shared state to four handlers, each wrapped in the client code check. The GET handlers only
 * look at that state, while creating and cancelling change it in place, so later reads show the
 * result. PDFs are not stored with the rows: they are built on request from the document's id.
 */
#include "seeded_yard_velmora_remoto.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>

#include <memory>

using namespace Qt::StringLiterals;

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches with the
// rest of the yard.
namespace yard_velmora_remoto {

// One instance per seeding call, shared by its four handlers. New ids start at 201, clear of the
// seeded 101 to 108, so no lookup by id can find two documents.
struct Remotos {
    QList<QJsonObject> documents;  // newest first
    qint64 nextId = 201;
};

// An empty title or code leaves its key out of the row altogether, instead of storing an empty
// string.
QJsonObject seededRow(qint64 id, const QString &titulo, const QString &status, const QString &codigo,
                      const QString &criadoEm) {
    QJsonObject row{{u"id"_s, id}, {u"status"_s, status}, {u"criadoEm"_s, criadoEm}, {u"temPdf"_s, false}};
    if (!titulo.isEmpty()) {
        row.insert(u"titulo"_s, titulo);
    }
    if (!codigo.isEmpty()) {
        row.insert(u"codigoAcesso"_s, codigo);
    }
    return row;
}

QList<QJsonObject> seededRows() {
    QJsonObject termo = seededRow(101, u"Termo de responsabilidade - Ana Souza"_s, u"aguardando"_s, u"K7Q2MX"_s,
                                  u"2025-03-10T09:15:00"_s);
    termo.insert(u"tipo"_s, u"termo"_s);

    // The empty code keeps "codigoAcesso" out, so this row carries its code only under the other
    // spelling.
    QJsonObject emUso =
        seededRow(102, u"Recibo de compra 4587"_s, u"em_uso"_s, QString(), u"2025-03-09T16:40:00"_s);
    emUso.insert(u"codigo_acesso"_s, u"P4ZT8W"_s);
    emUso.insert(u"tipo"_s, u"recibo"_s);

    QJsonObject venda = seededRow(103, u"Venda de materiais - Recicla SA"_s, u"assinado"_s, u"B9H3RD"_s,
                                  u"2025-03-08T13:30:00"_s);
    venda.insert(u"tipo"_s, u"venda_materiais"_s);
    venda.insert(u"temPdf"_s, true);
    venda.insert(u"assinanteNome"_s, u"Carlos Lima"_s);
    venda.insert(u"assinadoEm"_s, u"2025-03-08T14:02:00"_s);

    QJsonObject capitals =
        seededRow(104, u"Termo de carga 88"_s, u"ASSINADO"_s, u"M2V6LC"_s, u"2025-03-07T10:05:00"_s);
    capitals.insert(u"temPdf"_s, true);
    capitals.insert(u"assinanteNome"_s, u"Marta Reis"_s);

    // "temPdf" stays false from seededRow, which makes this a signed document whose PDF request is
    // refused.
    QJsonObject semPdf =
        seededRow(105, u"Recibo de compra 4511"_s, u"assinado"_s, u"T5N8QA"_s, u"2025-03-06T08:00:00"_s);
    semPdf.insert(u"assinanteNome"_s, u"Joao Prado"_s);

    // The 0 is only a placeholder, removed again below. Without an id the row shows up in the
    // list, but documentOf can never find it.
    QJsonObject semId = seededRow(0, u"Documento sem identificador"_s, u"aguardando"_s, u"Z0Z0Z0"_s,
                                  u"2025-03-01T07:00:00"_s);
    semId.remove(u"id"_s);

    return {
        termo,
        emUso,
        venda,
        capitals,
        semPdf,
        seededRow(106, u"Termo de responsabilidade - Jose"_s, u"expirado"_s, u"R3D7KE"_s,
                  u"2025-03-05T11:20:00"_s),
        seededRow(107, u"Recibo cancelado"_s, u"cancelado"_s, u"W8C4PJ"_s, u"2025-03-04T15:45:00"_s),
        seededRow(108, QString(), u"revisao"_s, QString(), u"ontem"_s),
        semId,
    };
}

// The ids here must stay in step with the rows whose "temPdf" is true: read serves a PDF only when
// the flag is set and this line is not empty.
QString pdfLine(qint64 id) {
    switch (id) {
    case 103: return u"Venda de materiais assinada por Carlos Lima"_s;
    case 104: return u"Termo de carga 88 assinado por Marta Reis"_s;
    default: return {};
    }
}

// Parentheses delimit a PDF string and the backslash escapes, so each gets a backslash in front:
// "a(b" becomes "a\(b". Latin-1 bytes suit the WinAnsiEncoding that the font object declares.
QByteArray pdfEscaped(const QString &text) {
    QByteArray out;
    for (const char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// A one-page PDF with two lines in Helvetica, offsets and cross-reference
// table written as a reader expects them.
QByteArray onePagePdf(const QString &title, const QString &line) {
    // Td moves relative to the start of the current line, so the second line lands at 760 - 28 =
    // 732.
    const QByteArray content = "BT /F1 16 Tf 72 760 Td (" + pdfEscaped(title) + ") Tj 0 -28 Td /F1 12 Tf (" +
                               pdfEscaped(line) + ") Tj ET\n";
    // The position in this list fixes the object number: index 0 becomes object 1. References such
    // as "2 0 R" rely on it, so reordering or inserting an entry means renumbering them.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at its "N 0 obj" line.
        // The first is 9, the length of the header line.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count includes the free entry 0, hence 6 for five objects. Each entry must be exactly 20
    // bytes, which is why a space precedes the newline: offset 9 gives "0000000009 00000 n ".
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

FakeReply refusal(int status, const QString &error, const QString &message = {}) {
    QJsonObject body{{u"error"_s, error}};
    if (!message.isEmpty()) {
        body.insert(u"message"_s, message);
    }
    return FakeReply::json(body, status);
}

// A code made only of blanks counts as missing.
bool hasClientCode(const RecordedRequest &request) {
    return !request.query.queryItemValue(u"codigo_cliente"_s).trimmed().isEmpty();
}

// The id of a path "/api/velmora/remoto/{id}[/action]"; 0 when it is not a number.
qint64 idOf(const RecordedRequest &request) {
    // The leading slash makes section 0 empty, so in "/api/velmora/remoto/101/pdf" section 4 is
    // "101".
    bool ok = false;
    const qint64 id = request.path.section(u'/', 4, 4).toLongLong(&ok);
    return ok ? id : 0;
}
// Takes everything after the id, so "pdf/x" stays whole and matches no action; empty when the path
// ends at the id.
QString actionOf(const RecordedRequest &request) { return request.path.section(u'/', 5); }

// The pointer leads into the list itself, so cancel can edit the record through it; use it before
// anything is added to or removed from the list. The id > 0 test keeps a path with a non-numeric
// id, read as 0, from matching the row that has no id.
QJsonObject *documentOf(Remotos &remotos, qint64 id) {
    for (QJsonObject &document : remotos.documents) {
        if (id > 0 && document.value(u"id"_s).toInteger() == id) {
            return &document;
        }
    }
    return nullptr;
}

// A limit that is missing, not a number, zero or negative returns the whole list; limit=2 on the
// seeded rows returns 101 and 102.
FakeReply list(const Remotos &remotos, const RecordedRequest &request) {
    bool ok = false;
    const int limit = request.query.queryItemValue(u"limit"_s).toInt(&ok);
    QJsonArray items;
    for (const QJsonObject &document : remotos.documents) {
        if (ok && limit > 0 && items.size() >= limit) {
            break;
        }
        items.append(document);
    }
    return FakeReply::json(QJsonObject{{u"items"_s, items}});
}

QString accessCode(qint64 id) {
    // Six letters and digits, different for each document.
    static const QString alphabet = u"ABCDEFGHJKLMNPQRSTUVWXYZ23456789"_s;
    QString code;
    // The multiplier is odd and the alphabet has 32 characters, so six steps use the low 30 bits
    // and ids less than 2^30 apart cannot share a code. For id 201 the first remainders are 25 and
    // 31, so its code begins "39".
    quint64 n = static_cast<quint64>(id) * 2654435761ULL;
    for (int i = 0; i < 6; ++i) {
        code += alphabet.at(static_cast<qsizetype>(n % alphabet.size()));
        n /= alphabet.size();
    }
    return code;
}

FakeReply create(Remotos &remotos, const RecordedRequest &request) {
    const QJsonObject body = request.json().toObject();
    // Checked before an id is taken, so a refused request leaves the counter and the list
    // untouched. A value that is not a string reads as empty and is refused too.
    for (const QString &key : {u"titulo"_s, u"texto"_s, u"tipo"_s}) {
        if (body.value(key).toString().trimmed().isEmpty()) {
            return refusal(400, u"payload_invalido"_s);
        }
    }
    const qint64 id = remotos.nextId++;
    QJsonObject document{{u"id"_s, id},
                         {u"status"_s, u"aguardando"_s},
                         {u"codigoAcesso"_s, accessCode(id)},
                         {u"titulo"_s, body.value(u"titulo"_s)},
                         {u"tipo"_s, body.value(u"tipo"_s)},
                         {u"texto"_s, body.value(u"texto"_s)},
                         {u"criadoEm"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                         {u"temPdf"_s, false}};
    // Minutes, 60 when absent or not a number; the default puts "expiraEm" 60 * 60 = 3600 seconds
    // ahead.
    const qint64 ttl = body.value(u"ttlMinutos"_s).toInteger(60);
    document.insert(u"expiraEm"_s, QDateTime::currentDateTimeUtc().addSecs(ttl * 60).toString(Qt::ISODate));
    for (const QString &key : {u"nomeEmpresa"_s, u"operador"_s, u"usuario_id"_s, u"estrutura"_s}) {
        if (body.contains(key)) {
            document.insert(key, body.value(key));
        }
    }
    // Goes to the front because list answers in stored order, newest first.
    remotos.documents.prepend(document);
    return FakeReply::json(document, 201);
}

// The status test makes a repeated cancellation fail: the first sets "cancelado", so the second
// gets 409. The answer is taken after the change and carries the new status.
FakeReply cancel(Remotos &remotos, const RecordedRequest &request) {
    QJsonObject *document = documentOf(remotos, idOf(request));
    if (!document) {
        return refusal(404, u"not_found"_s);
    }
    const QString status = document->value(u"status"_s).toString();
    if (status != u"aguardando"_s && status != u"em_uso"_s) {
        return refusal(409, u"documento_nao_cancelavel"_s, u"Este documento nao pode mais ser cancelado."_s);
    }
    document->insert(u"status"_s, u"cancelado"_s);
    return FakeReply::json(QJsonObject{{u"ok"_s, true}, {u"documento"_s, *document}});
}

FakeReply read(Remotos &remotos, const RecordedRequest &request) {
    const qint64 id = idOf(request);
    const QJsonObject *document = documentOf(remotos, id);
    const QString action = actionOf(request);
    if (!document || (!action.isEmpty() && action != u"pdf"_s)) {
        return refusal(404, u"not_found"_s);
    }
    if (action.isEmpty()) {
        return FakeReply::json(QJsonObject{{u"documento"_s, *document}});
    }
    const QByteArray pdf = yardVelmoraRemotoPdf(id);
    // Comparing with a JSON true means a missing or non-boolean "temPdf" counts as no PDF.
    // Documents made by create start with false, so they end here too.
    if (document->value(u"temPdf"_s) != QJsonValue(true) || pdf.isEmpty()) {
        return refusal(404, u"pdf_indisponivel"_s);
    }
    FakeReply reply;
    reply.body = pdf;
    reply.contentType = "application/pdf";
    return reply;
}

// Every route first asks for the client code.
FakeHandler withClientCode(std::function<FakeReply(const RecordedRequest &)> handler) {
    // The check runs before the wrapped handler, so a request without the code gets 400 even when
    // its id is unknown, and changes nothing.
    return [handler = std::move(handler)](const RecordedRequest &request) {
        if (!hasClientCode(request)) {
            return refusal(400, u"codigo_cliente e obrigatorio"_s);
        }
        return handler(request);
    };
}

}  // namespace yard_velmora_remoto

// Builds the rows anew on each call, so writes made through a service never show here.
QList<QJsonObject> yardVelmoraRemotos() { return yard_velmora_remoto::seededRows(); }

QByteArray yardVelmoraRemotoPdf(qint64 id) {
    const QString line = yard_velmora_remoto::pdfLine(id);
    if (line.isEmpty()) {
        return {};
    }
    return yard_velmora_remoto::onePagePdf(u"Documento assinado remotamente"_s, line);
}

QString yardVelmoraRemotoPdfLine(qint64 id) { return yard_velmora_remoto::pdfLine(id); }

void seedYardVelmoraRemoto(FakeService &service) {
    using namespace yard_velmora_remoto;
    // Each handler holds its own copy of this pointer, so the state lives as long as any of them,
    // well after this function returns.
    const auto remotos = std::make_shared<Remotos>();
    remotos->documents = seededRows();

    // Later routes win: each prefix comes before the exact path above it.
    service.on(u"GET"_s, u"/api/velmora/remoto/*"_s,
               withClientCode([remotos](const RecordedRequest &r) { return read(*remotos, r); }));
    service.on(u"POST"_s, u"/api/velmora/remoto/*"_s, withClientCode([remotos](const RecordedRequest &r) {
                   return actionOf(r) == u"cancelar"_s ? cancel(*remotos, r) : refusal(404, u"not_found"_s);
               }));
    service.on(u"GET"_s, u"/api/velmora/remoto"_s,
               withClientCode([remotos](const RecordedRequest &r) { return list(*remotos, r); }));
    service.on(u"POST"_s, u"/api/velmora/remoto"_s,
               withClientCode([remotos](const RecordedRequest &r) { return create(*remotos, r); }));
}

}  // namespace qv::test
