#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace qv::test {

// The yard's remote signing documents, kept as the service keeps them under
// /api/velmora/remoto: the list ({"items": [...]}, newest first, at most
// "limit" rows), one document ({"documento": {...}}), a new one (POST: needs
// "titulo", "texto" and "tipo"; answered with the record, status
// "aguardando" and a fresh six-letter "codigoAcesso"), a cancellation (POST
// …/{id}/cancelar, refused with 409 unless the status is "aguardando" or
// "em_uso"), and the signed PDF (GET …/{id}/pdf, application/pdf) of a
// document whose "temPdf" is true. Every request needs "codigo_cliente" in
// the query (400 without it); an unknown id is answered 404. Every write
// changes what the next read answers.
//
// The seeded rows, newest first:
//   101 "Termo de responsabilidade - Ana Souza"  aguardando  K7Q2MX
//   102 "Recibo de compra 4587"                   em_uso      P4ZT8W (under "codigo_acesso")
//   103 "Venda de materiais - Recicla SA"         assinado    B9H3RD, temPdf, signed by Carlos Lima
//   104 "Termo de carga 88"                       ASSINADO    (capitals) M2V6LC, temPdf
//   105 "Recibo de compra 4511"                   assinado    T5N8QA, no PDF
//   106 "Termo de responsabilidade - Jose"        expirado    R3D7KE
//   107 "Recibo cancelado"                        cancelado   W8C4PJ
//   108 no title                                  "revisao"   no code, a creation date that does not parse
//   (no id) "Documento sem identificador"         aguardando  Z0Z0Z0
void seedYardVelmoraRemoto(FakeService &service);

// The seeded rows as the list first answers them.
QList<QJsonObject> yardVelmoraRemotos();

// The PDF the service holds for a document (empty when it holds none), and a
// line of its text as pdftotext reads it.
QByteArray yardVelmoraRemotoPdf(qint64 id);
QString yardVelmoraRemotoPdfLine(qint64 id);

}  // namespace qv::test
