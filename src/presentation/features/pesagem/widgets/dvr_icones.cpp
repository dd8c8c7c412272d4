#include "presentation/features/pesagem/widgets/dvr_icones.h"

#include "presentation/widgets/paint/quarv_icon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace qv {
namespace {

// Material Icons codepoints: "videocam", "devices" and "usb".
constexpr char16_t kVideocam = 0xe04b;
constexpr char16_t kDevices = 0xe1b1;
constexpr char16_t kUsb = 0xe1e0;

QIcon iconeFonteDvr(char16_t codepoint, QuarvGlyph reserva, int size, const QColor &color) {
    if (!quarvIconFontLoaded()) {
        return QuarvIcon(reserva).toQIcon(size, color);
    }
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("Material Icons"));
        font.setPixelSize(size * scale);
        font.setStyleStrategy(QFont::NoFontMerging);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(QChar(codepoint)));
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon dvrIconeCamera(int size, const QColor &color) {
    return iconeFonteDvr(kVideocam, QuarvGlyph::info, size, color);
}

QIcon dvrIconeDispositivo(int size, const QColor &color) {
    return iconeFonteDvr(kDevices, QuarvGlyph::help, size, color);
}

QIcon dvrIconeUsb(int size, const QColor &color) { return iconeFonteDvr(kUsb, QuarvGlyph::scale, size, color); }

}  // namespace qv
