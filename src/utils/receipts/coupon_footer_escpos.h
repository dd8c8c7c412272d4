#pragma once

#include "utils/receipts/coupon_escpos_io.h"
#include "utils/receipts/coupon_format.h"
#include "utils/receipts/coupon_layout_settings.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// The images the footer graphics draw, packaged with the application.
inline const QString kCouponFooterGoogleMapsAsset = QStringLiteral("assets/coupon_footer/google_maps.png");
inline const QString kCouponFooterInstagramAsset = QStringLiteral("assets/coupon_footer/instagram.png");

// Prints a receipt footer on an ESC/POS stream: its lines centred and wrapped
// to the width (those naming the product's domain bold), the leading part and
// the custom part apart with a dashed line, and for the two templates a
// graphic: five stars beside the Google Maps icon, or the Instagram icon. An
// image that cannot be loaded is left out; nothing reaches the stream as an
// error.
QCoro::Task<> appendCouponFooterEscPosBlock(QString footer, CouponFormat format, int width,
                                            EscPosWriteBytes writeBytes, EscPosWriteText writeText);

// Word wrap for the stream: no line for a blank text, the trimmed text as one
// line when the width is below 1.
QStringList wrapCouponTextLines(const QString &text, int width);

// Where the footer images come from: the application's packaged assets by
// default; tests hand in their own (an empty function restores the default).
void setCouponFooterAssetLoader(std::function<std::optional<QByteArray>(const QString &asset)> loader);

namespace coupon_footer_detail {
int paperDots(CouponFormat format);
QString dashedLine(int width);
// The asset decoded and resized to the width (when above 0) or else the
// height, keeping its aspect ratio; none when it cannot be loaded.
std::optional<QImage> loadAssetRaster(const QString &asset, int maxWidth, int maxHeight);
QImage centerOnPaper(const QImage &image, CouponFormat format);
QImage buildStarBitmap(int size);
QImage buildFiveStarsRow(int gap, int size);
QVector<QPointF> starVertices(double cx, double cy, double outer, double inner);
bool pointInPolygon(const QVector<QPointF> &points, double x, double y);
// The stars-and-icon row of the Google Maps template, centred on the paper.
QImage googleMapsFooterImage(CouponFormat format);
}  // namespace coupon_footer_detail

}  // namespace qv
