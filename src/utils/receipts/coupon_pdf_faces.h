#pragma once

#include "utils/pdf/pdf_writer.h"
#include "utils/receipts/coupon_shared.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// The pair of faces of the A4 receipt: the standard Helvetica and
// Helvetica-Bold, never embedded.
struct PdfFonts {
    PdfFace regular = PdfFace::helvetica;
    PdfFace bold = PdfFace::helveticaBold;
};

QCoro::Task<PdfFonts> loadPdfFonts();

// The logo heading a receipt's PDF pages, first match wins: the receipt's own
// bytes; its logo path read as an http(s) address (4 s to connect, a 2xx
// answer with a body), then as a file (an empty file gives empty bytes), then
// as an application asset; the company logo; the application's icon, then its
// recycling icon. Every failure falls through; none when nothing is left.
QCoro::Task<std::optional<QByteArray>> resolveLogoBytes(CouponData data);

// The application assets the lookup reads (":/assets/<name>"); tests put their
// own reader in place; an empty function restores it.
void setCouponLogoAssetLoaderForTests(std::function<std::optional<QByteArray>(const QString &asset)> loader);

}  // namespace qv
