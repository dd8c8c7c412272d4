#pragma once

#include "utils/receipts/coupon_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

// What the report of a receivable's received parts is drawn from.
struct CaixaRecebimentoPagoPdfInput {
    QString clientName;
    QDateTime emitidoEm;        // when the report is issued (local time)
    QList<QJsonObject> partes;  // every part of the receivable; the report keeps the received ones
    QString saleNumber;
    double valorOriginal = 0;
    double valorRecebido = 0;
    double valorPendente = 0;
};

// Whether a part counts as received: not forecast, not a reversal entry (by
// its label, its status or its status note) and of more than 0.009 in
// `value`, else `valor`.
bool parteRecebidaNoRelatorio(const QJsonObject &part);

// The report as PDF bytes, on A4 portrait, in the two Open Sans faces the
// writer embeds: the company block (when the company shows its data on
// reports), the sale's figures, the table of received parts and their total,
// with the header and the "Pagina N de M" footer on every page. A missing
// font file fails the build with a UserFacingException.
QCoro::Task<QByteArray> buildCaixaRecebimentoPagoPdf(CaixaRecebimentoPagoPdfInput input);

// The preview's layout callback: whatever page it proposes, the report is
// built anew on A4.
CouponLayoutCallback caixaRecebimentoPagoPdfLayout(CaixaRecebimentoPagoPdfInput input);

}  // namespace qv
