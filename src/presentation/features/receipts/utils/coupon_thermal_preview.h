#pragma once

#include "utils/images/qr_code_image.h"
#include "utils/receipts/cupom_termico_builder.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

namespace qv {

// A thermal receipt as a roll printer lays it out, drawn on screen: the text
// lines of CupomTermicoBuilder in the "Receipt" face on a white paper of the
// roll's width, the logo header, the PIX, order and reveal QR codes before the
// footer and, on request, the PIX data after a paper-cut marker. What is
// computed once per receipt (lines, QR codes, the logo at its drawn size) is
// kept apart from the drawing, so drawing is a walk over prepared items.
namespace thermal_preview {

// Logical pixels of a format's paper, its columns and its logo square.
double paperWidth(CouponFormat format);
int columns(CouponFormat format);
double logoSize(CouponFormat format);
// (paper width − 20) / (columns × 0.6), within 7.5 and 11.
double fontSize(CouponFormat format);
// The side of a QR code: the PIX code's or the order's (also the reveal
// link's); compact receipts (restricted, order-QR-only, essentials-only) get
// a larger order code.
double qrSize(CouponFormat format, bool orderKind, bool compact);
// The horizontal squeeze that gives a text in the receipt face the width of
// its columns (0.6 of the size per character) where the font engine rounds
// each character's advance up to whole pixels; 1 when it does not.
double columnScale(const QFont &font, double pixelSize);
// Where the footer starts: the first line holding "emitido via" or the
// product's site, moved back over blank and dash-only lines; the line count
// when there is none.
int indexOfFooter(const QList<ThermalTextLine> &lines);

// The receipt with sample PIX data: the company (or "Empresa Exemplo") as
// beneficiary and a sample CNPJ key and contact.
CouponData withSamplePix(const CouponData &data);
// The receipt without PIX and bank fields.
CouponData withoutPixFields(const CouponData &data);

// What one rebuild reads.
struct Input {
    CouponData data;
    CouponFormat format = CouponFormat::mm80;
    CouponLayoutSettings layout;
    bool showSamplePix = false;
    bool pixAfterCut = false;
    bool showQrCodes = true;
    // The company's logo, used when the receipt carries none.
    std::optional<QByteArray> companyLogo;
    double devicePixelRatio = 1.0;
};

// What one rebuild computes.
struct Content {
    QList<ThermalTextLine> lines;
    bool showLogoHeader = false;
    QImage logo;  // decoded at the drawn size; null when the bytes do not decode
    QString companyName;
    QStringList headerLines;
    bool showOrderQr = false;
    QString orderQrText;
    std::optional<QString> pixPayload;
    std::optional<QString> revealUrl;
    std::optional<CouponData> pixBlock;  // the data of the block after the cut
    bool compact = false;
    std::optional<QrMatrix> pixQr;
    std::optional<QrMatrix> orderQr;
    std::optional<QrMatrix> revealQr;
};

// Whether the rebuild needs the company's logo (the receipt carries none and
// would show one).
bool needsCompanyLogo(const Input &input);
// Never fails on a well-formed receipt; a failure of a builder is thrown.
Content buildContent(const Input &input);

// One thing to draw, in logical pixels of the preview.
struct Item {
    enum class Kind { paper, text, qr, logo, divider, progress };
    Kind kind = Kind::text;
    QRectF rect;
    QString text;
    QFont font;
    int alignment = 0;  // Qt::Alignment of the text in its rect
    QColor color;
    double scale = 1.0;   // a text drawn smaller to fit its rect
    double xScale = 1.0;  // a text drawn narrower to keep to its columns
    int qr = -1;         // index in Layout::qrs
};

struct Layout {
    QSizeF size;
    QList<Item> items;
    QList<QrMatrix> qrs;
    QImage logo;
};

// The drawing of a content (or of the failure text, or of the progress ring
// while there is neither) for the format.
Layout layOut(const std::optional<Content> &content, const QString &failure, CouponFormat format,
              bool pixAfterCut, double logicalDpi = 96);
// Draws the items that meet the exposed area (all of them when it is empty).
void paint(QPainter &painter, const Layout &layout, const QRectF &exposed = QRectF());

}  // namespace thermal_preview

}  // namespace qv
