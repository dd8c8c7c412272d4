/*
 * Answers the fiscal routes of a FakeService from records held in memory. seedYardFiscal() fills
 * one YardFiscal, registers the routes on it and returns that same object, so handlers and caller
 * share one state. A write changes it at once and the next read shows the change: a document that
 * was cancelled comes back as cancelado. The helpers in yard_fiscal make the key, the PDF and the
 * XML from a document's own fields, so these agree with each other. Records are found by the id in
 * the path, and an unknown id gets a 404 with an error code.
 */
#include "seeded_yard_fiscal.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches.
namespace yard_fiscal {

FakeReply listOf(const QList<QJsonObject> &rows) {
    QJsonArray items;
    for (const QJsonObject &row : rows) {
        items.append(row);
    }
    return FakeReply::json(QJsonObject{{u"items"_s, items}});
}

// Gives 44 digits: 25 fixed ones, the number padded with zeros to nine (101 becomes 000000101),
// then ten fixed ones. The same number gives the same key each time. A number longer than nine
// digits would widen the middle, and left(44) then cuts the tail to hold the length.
QString chave(int numero) {
    return u"4125121234567800019555001%1%2"_s.arg(numero, 9, 10, QLatin1Char('0')).arg(u"1234567890"_s).left(44);
}

// A one-page PDF with the document's number and key, written by hand (the
// stand-in runs without a GUI, so no painter is at hand).
QByteArray danfe(const QJsonObject &doc) {
    const QByteArray linha1 = "DANFE - NF " + QByteArray::number(doc.value(u"numero"_s).toInt()) + " Serie " +
                              QByteArray::number(doc.value(u"serie"_s).toInt());
    const QByteArray linha2 = "Chave " + doc.value(u"chave_acesso"_s).toString().toLatin1();
    const QByteArray stream = "BT /F1 14 Tf 60 780 Td (" + linha1 + ") Tj 0 -24 Td (" + linha2 + ") Tj ET";
    // The objects refer to each other by number, which is their place in this list plus one: the
    // page is third, so Kids names 3 0 R. Moving an entry means renumbering the references. Length
    // must be the exact byte count of the stream.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype at = 0; at < objects.size(); ++at) {
        // Taken before the object is appended, as the cross-reference table needs the byte at
        // which each object begins.
        offsets.append(pdf.size());
        pdf += QByteArray::number(at + 1) + " 0 obj\n" + objects.at(at) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        // The format fixes an entry at 20 bytes: ten digits of offset, the generation, the letter
        // n and a two-byte line end. The space before the newline is part of that width.
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The key fills both places marked %1, since arg() replaces each occurrence of the lowest marker.
// The number and the series then fill %2 and %3, so the calls must stay in this order.
QByteArray xml(const QJsonObject &doc) {
    const QString key = doc.value(u"chave_acesso"_s).toString();
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
           "<NFe><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><nNF>%2</nNF><serie>%3</serie></ide></infNFe></NFe>"
           "<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><cStat>100</cStat></infProt></protNFe>"
           "</nfeProc>"_s.arg(key)
        .arg(doc.value(u"numero"_s).toInt())
        .arg(doc.value(u"serie"_s).toInt())
        .toUtf8();
}

}  // namespace yard_fiscal

// The handlers that use the records hold copies of the pointer, so the state lives as long as one
// of them or the caller keeps it. What the caller changes through the result shows in the next
// answer.
std::shared_ptr<YardFiscal> seedYardFiscal(FakeService &service) {
    using namespace yard_fiscal;
    auto yard = std::make_shared<YardFiscal>();
    yard->emitente = QJsonObject{{u"cnpj"_s, u"12345678000195"_s},
                                 {u"razao_social"_s, u"Sucatas Modelo Ltda"_s},
                                 {u"nome_fantasia"_s, u"Sucatas Modelo"_s},
                                 {u"ie"_s, u"1234567890"_s},
                                 {u"im"_s, u""_s},
                                 {u"logradouro"_s, u"Rua das Sucatas"_s},
                                 {u"numero"_s, u"100"_s},
                                 {u"bairro"_s, u"Mooca"_s},
                                 {u"municipio"_s, u"São Paulo"_s},
                                 {u"uf"_s, u"SP"_s},
                                 {u"cep"_s, u"03103000"_s},
                                 {u"codigo_municipio"_s, u"3550308"_s},
                                 {u"email"_s, u"fiscal@exemplo.com.br"_s},
                                 {u"aliquota_interna_icms"_s, 18},
                                 {u"crt"_s, 1},
                                 {u"ambiente_padrao"_s, 2},
                                 {u"serie_padrao"_s, 1}};
    yard->naturezas = {
        QJsonObject{{u"id"_s, 1}, {u"descricao"_s, u"Venda de sucata"_s}, {u"cfop"_s, u"5102"_s}, {u"csosn"_s, u"102"_s},
                    {u"aliquota_icms"_s, 0}, {u"ativo"_s, true}},
        QJsonObject{{u"id"_s, 2}, {u"descricao"_s, u"Venda interestadual"_s}, {u"cfop"_s, u"6102"_s},
                    {u"csosn"_s, u"102"_s}, {u"aliquota_icms"_s, 12}, {u"ativo"_s, true}},
        QJsonObject{{u"id"_s, 3}, {u"descricao"_s, u"Remessa antiga"_s}, {u"cfop"_s, u"5949"_s}, {u"csosn"_s, u"400"_s},
                    {u"aliquota_icms"_s, 0}, {u"ativo"_s, false}},
    };
    const auto material = [](int id, const QString &codigo, const QString &nome, const QString &ncm, QJsonValue natureza,
                             bool configurado) {
        return QJsonObject{{u"material_id"_s, id},  {u"codigo"_s, codigo},        {u"descricao"_s, nome},
                           {u"ncm"_s, ncm},         {u"unidade_fiscal"_s, u"KG"_s}, {u"natureza_id"_s, natureza},
                           {u"origem"_s, 0},        {u"configurado"_s, configurado}, {u"pendente"_s, !configurado}};
    };
    // Material 3 holds its natureza_id as the text "2" where others hold a number, so a reader of
    // this list has to accept both. Material 4 lacks only the natureza; material 5 lacks the ncm
    // as well.
    yard->materiais = {
        material(1, u"001"_s, u"Cobre"_s, u"74040000"_s, 1, true),
        material(2, u"002"_s, u"Alumínio lata"_s, u"76020000"_s, 1, true),
        material(3, u"003"_s, u"Ferro"_s, u"72044900"_s, u"2"_s, true),
        material(4, u"004"_s, u"Latão"_s, u"74040000"_s, QJsonValue(), false),
        material(5, u"005"_s, u"Inox"_s, u""_s, QJsonValue(), false),
        material(6, u"006"_s, u"Bateria"_s, u"85481000"_s, 1, true),
    };
    // documento(7, 101, ...) gets external_pedido_id 5297, the key of number 101 and a date seven
    // days before the seeding. A rejected document has an empty protocol; any other status,
    // cancelado included, has a protocol and the authorised reason.
    const auto documento = [](int id, int numero, const QString &status, bool mock) {
        return QJsonObject{{u"id"_s, id},
                           {u"numero"_s, numero},
                           {u"serie"_s, 1},
                           {u"status"_s, status},
                           {u"mock"_s, mock},
                           {u"chave_acesso"_s, chave(numero)},
                           {u"protocolo_sefaz"_s, status == u"rejeitado"_s ? QString() : u"1412500000%1"_s.arg(numero)},
                           {u"external_pedido_id"_s, QString::number(5290 + id)},
                           {u"x_motivo"_s, status == u"rejeitado"_s ? u"Rejeição: CNPJ do destinatário inválido"_s
                                                                    : u"Autorizado o uso da NF-e"_s},
                           {u"created_at"_s, QDateTime::currentDateTime().addDays(-id).toString(Qt::ISODate)}};
    };
    yard->documentos = {documento(7, 101, u"autorizado"_s, false), documento(6, 100, u"cancelado"_s, false),
                        documento(5, 99, u"rejeitado"_s, false), documento(4, 98, u"autorizado"_s, true)};
    yard->numeracao = {QJsonObject{{u"serie"_s, 1}, {u"ultimo_numero"_s, 101}, {u"ambiente"_s, 2}}};

    service.on("GET", u"/api/fiscal/status"_s,
               FakeReply::json(QJsonObject{{u"ok"_s, true}, {u"sefaz"_s, false}, {u"mock"_s, true}}));
    service.on("GET", u"/api/fiscal/emitente"_s,
               [yard](const RecordedRequest &) { return FakeReply::json(QJsonObject{{u"emitente"_s, yard->emitente}}); });
    // The body replaces the whole record and is not merged, so a field the caller leaves out is
    // gone from the next GET.
    service.on("PUT", u"/api/fiscal/emitente"_s, [yard](const RecordedRequest &r) {
        yard->emitente = r.json().toObject();
        return FakeReply::json(QJsonObject{{u"emitente"_s, yard->emitente}});
    });
    service.on("GET", u"/api/fiscal/naturezas"_s, [yard](const RecordedRequest &) { return listOf(yard->naturezas); });
    service.on("POST", u"/api/fiscal/naturezas"_s, [yard](const RecordedRequest &r) {
        QJsonObject item = r.json().toObject();
        // Overwrites an id sent in the body. The counter starts at 10, clear of the seeded ids 1
        // to 3.
        item.insert(u"id"_s, yard->nextNatureza++);
        yard->naturezas.append(item);
        return FakeReply::json(QJsonObject{{u"item"_s, item}}, 201);
    });
    service.on("PUT", u"/api/fiscal/naturezas/*"_s, [yard](const RecordedRequest &r) {
        // The path begins with a slash, so section 0 is empty and section 4 of
        // /api/fiscal/naturezas/2 is the 2. Text that is not a number becomes 0, which no natureza
        // has, and ends in the 404.
        const qint64 id = r.path.section(u'/', 4, 4).toLongLong();
        for (QJsonObject &natureza : yard->naturezas) {
            if (natureza.value(u"id"_s).toInteger() == id) {
                QJsonObject item = r.json().toObject();
                item.insert(u"id"_s, id);
                natureza = item;
                return FakeReply::json(QJsonObject{{u"item"_s, item}});
            }
        }
        return FakeReply::json(QJsonObject{{u"error"_s, u"natureza_nao_encontrada"_s}}, 404);
    });
    service.on("GET", u"/api/fiscal/materiais"_s, [yard](const RecordedRequest &) { return listOf(yard->materiais); });
    service.on("PUT", u"/api/fiscal/materiais/*"_s, [yard](const RecordedRequest &r) {
        const qint64 id = r.path.section(u'/', 4, 4).toLongLong();
        for (QJsonObject &row : yard->materiais) {
            if (row.value(u"material_id"_s).toInteger() == id) {
                const QJsonObject config = r.json().toObject();
                for (auto it = config.begin(); it != config.end(); ++it) {
                    row.insert(it.key(), it.value());
                }
                // Judged on the merged row and written last, so it overrides a configurado or
                // pendente from the body. A natureza_id of 1 alone completes material 4, which has
                // its ncm, but leaves material 5 pending until an ncm is sent too.
                const bool completo = !row.value(u"ncm"_s).toString().trimmed().isEmpty() &&
                                      !row.value(u"natureza_id"_s).isNull();
                row.insert(u"configurado"_s, completo);
                row.insert(u"pendente"_s, !completo);
                return FakeReply::json(QJsonObject{{u"config"_s, config}});
            }
        }
        return FakeReply::json(QJsonObject{{u"error"_s, u"material_nao_encontrado"_s}}, 404);
    });
    service.on("POST", u"/api/fiscal/nfe/mock/emitir"_s, [yard](const RecordedRequest &r) {
        const QJsonObject body = r.json().toObject();
        // A simulated rejection still answers ok true; the outcome is in the documento's status,
        // empty protocolo and x_motivo.
        const bool rejeitar = body.value(u"simular_rejeicao"_s).toBool();
        // Runs 900, 901 and so on with the length of the list, which gives no number twice because
        // the handlers only add to mockDocs.
        const int numero = 900 + static_cast<int>(yard->mockDocs.size());
        const QJsonObject doc{{u"status"_s, rejeitar ? u"rejeitado"_s : u"autorizado"_s},
                              {u"numero_pedido"_s, body.value(u"numero_pedido"_s)},
                              {u"chave_acesso"_s, chave(numero)},
                              {u"protocolo"_s, rejeitar ? QString() : u"MOCK%1"_s.arg(numero)},
                              {u"x_motivo"_s, rejeitar ? u"Rejeição simulada"_s : u"Autorizado (simulado)"_s}};
        yard->mockDocs.prepend(doc);
        return FakeReply::json(QJsonObject{{u"ok"_s, true}, {u"documento"_s, doc}});
    });
    service.on("GET", u"/api/fiscal/nfe/mock"_s, [yard](const RecordedRequest &) { return listOf(yard->mockDocs); });
    service.on("GET", u"/api/fiscal/ms/documentos"_s, [yard](const RecordedRequest &) { return listOf(yard->documentos); });
    service.on("*", u"/api/fiscal/ms/documentos/*"_s, [yard](const RecordedRequest &r) {
        // Section 5 is the id, and all from section 6 on names the action, empty for the document
        // itself. The answer is chosen by that remainder alone, without looking at the method.
        const qint64 id = r.path.section(u'/', 5, 5).toLongLong();
        const QString below = r.path.section(u'/', 6);
        for (QJsonObject &doc : yard->documentos) {
            if (doc.value(u"id"_s).toInteger() != id) {
                continue;
            }
            if (below == u"danfe"_s) {
                FakeReply reply;
                reply.body = danfe(doc);
                reply.contentType = "application/pdf";
                return reply;
            }
            if (below == u"xml"_s) {
                FakeReply reply;
                reply.body = xml(doc);
                reply.contentType = "application/xml";
                return reply;
            }
            // Later events are kept in the document itself under eventos_. This array is a copy,
            // so an appended event lasts only once insert() writes it back.
            QJsonArray eventos = doc.value(u"eventos_"_s).toArray();
            if (below == u"cancelar"_s || below == u"cce"_s) {
                const bool cancelar = below == u"cancelar"_s;
                eventos.append(QJsonObject{{u"tipo_evento"_s, cancelar ? u"cancelamento"_s : u"cce"_s},
                                           {u"c_stat"_s, cancelar ? 135 : 135},
                                           {u"x_motivo"_s, u"Evento registrado e vinculado a NF-e"_s},
                                           {u"created_at"_s, QDateTime::currentDateTime().toString(Qt::ISODate)}});
                doc.insert(u"eventos_"_s, eventos);
                if (cancelar) {
                    doc.insert(u"status"_s, u"cancelado"_s);
                }
                return FakeReply::json(QJsonObject{
                    {u"ok"_s, true}, {u"resultado"_s, QJsonObject{{u"x_motivo"_s, u"Evento registrado"_s}}}});
            }
            // eventos_ is removed from a copy, as the stored document must keep its events for
            // later reads.
            QJsonObject documento = doc;
            documento.remove(u"eventos_"_s);
            // This first event is built from the document's fields on each read and not stored, so
            // repeated reads do not pile it up. The stored events follow in the order they came.
            eventos.prepend(QJsonObject{{u"tipo_evento"_s, u"autorizacao"_s},
                                        {u"c_stat"_s, doc.value(u"status"_s) == u"rejeitado"_s ? 209 : 100},
                                        {u"x_motivo"_s, doc.value(u"x_motivo"_s)},
                                        {u"created_at"_s, doc.value(u"created_at"_s)}});
            return FakeReply::json(QJsonObject{{u"documento"_s, documento}, {u"eventos"_s, eventos}});
        }
        return FakeReply::json(QJsonObject{{u"error"_s, u"documento_nao_encontrado"_s}}, 404);
    });
    service.on("GET", u"/api/fiscal/ms/health"_s,
               FakeReply::json(QJsonObject{{u"ok"_s, true}, {u"service"_s, u"nfe-ms"_s}, {u"sefaz_tp_amb"_s, 2},
                                           {u"certificado"_s, u"ausente"_s}}));
    service.on("GET", u"/api/fiscal/ms/requisicoes"_s, [yard](const RecordedRequest &) { return listOf(yard->requisicoes); });
    service.on("POST", u"/api/fiscal/ms/requisicoes"_s, [yard](const RecordedRequest &r) {
        QJsonObject req = r.json().toObject();
        req.insert(u"id"_s, yard->nextRequisicao++);
        req.insert(u"status"_s, u"pendente"_s);
        req.insert(u"leituras"_s, 0);
        yard->requisicoes.prepend(req);
        return FakeReply::json(QJsonObject{{u"ok"_s, true}, {u"id"_s, req.value(u"id"_s)}, {u"status"_s, u"pendente"_s}},
                               201);
    });
    service.on("GET", u"/api/fiscal/ms/requisicoes/*"_s, [yard](const RecordedRequest &r) {
        const qint64 id = r.path.section(u'/', 5, 5).toLongLong();
        for (QJsonObject &req : yard->requisicoes) {
            if (req.value(u"id"_s).toInteger() == id) {
                // Reading moves the request along: the first GET counts 1 and still answers
                // pendente, the second counts 2 and answers concluido. Reading the list does not
                // count. The count is part of the answer too.
                const int leituras = req.value(u"leituras"_s).toInt() + 1;
                req.insert(u"leituras"_s, leituras);
                if (leituras >= 2) {
                    req.insert(u"status"_s, u"concluido"_s);
                }
                return FakeReply::json(req);
            }
        }
        return FakeReply::json(QJsonObject{{u"error"_s, u"requisicao_nao_encontrada"_s}}, 404);
    });
    service.on("GET", u"/api/fiscal/ms/certificados"_s, [yard](const RecordedRequest &) { return listOf(yard->certificados); });
    service.on("POST", u"/api/fiscal/ms/certificados"_s, [yard](const RecordedRequest &r) {
        // Only the presence of pfx_base64 counts; its content is not decoded. Without it the
        // answer is ok false and the list stays as it was.
        const bool ok = !r.json().toObject().value(u"pfx_base64"_s).toString().isEmpty();
        if (ok) {
            yard->certificados = {QJsonObject{{u"id"_s, 1}, {u"titular"_s, u"SUCATAS MODELO LTDA"_s},
                                              {u"validade"_s, QDate::currentDate().addYears(1).toString(Qt::ISODate)}}};
        }
        return FakeReply::json(QJsonObject{{u"ok"_s, ok}});
    });
    service.on("GET", u"/api/fiscal/ms/numeracao"_s, [yard](const RecordedRequest &) { return listOf(yard->numeracao); });
    service.on("POST", u"/api/fiscal/ms/numeracao"_s, [yard](const RecordedRequest &r) {
        const QJsonObject body = r.json().toObject();
        // The body becomes the only entry, as sent, so the seeded one is gone after the first
        // POST.
        yard->numeracao = {body};
        return FakeReply::json(QJsonObject{{u"ok"_s, true}, {u"numeracao"_s, body}});
    });
    return yard;
}

}  // namespace qv::test
