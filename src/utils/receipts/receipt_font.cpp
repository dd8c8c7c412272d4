#include "utils/receipts/receipt_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

// A static library's resources are registered by hand, outside any namespace.
static QString registerReceiptFaces() {
    Q_INIT_RESOURCE(receipt_fonts);
    QString family;
    for (const char *face : {":/fonts/LiberationMono-Regular.ttf", ":/fonts/LiberationMono-Bold.ttf"}) {
        QFile file(QString::fromLatin1(face));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty()) {
            family = families.first();
        }
    }
    return family;
}

namespace qv {

QString ensureReceiptFontFamily() {
    // Fonts are process-wide in Qt: registered once, kept for the process.
    static const bool registered = [] {
        const QString face = registerReceiptFaces();
        // Without the packaged face, any monospace face of the system.
        QFont::insertSubstitution(QString::fromLatin1(kReceiptFontFamily),
                                  face.isEmpty() ? QStringLiteral("monospace") : face);
        return !face.isEmpty();
    }();
    Q_UNUSED(registered);
    return QString::fromLatin1(kReceiptFontFamily);
}

QFont receiptFont(double pixelSize, bool bold, double logicalDpi) {
    QFont font(ensureReceiptFontFamily());
    font.setStyleHint(QFont::Monospace);
    // In points, so fractional sizes keep.
    font.setPointSizeF(pixelSize * 72.0 / (logicalDpi > 0 ? logicalDpi : 96.0));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    // Unhinted, so a line of the roll's columns keeps the face's exact width
    // (0.6 of the size per character) and fits the paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace qv
