/*
 * Turns an icon name of the operation window into a paintable icon, preferring the icon font and
 * falling back to a shared glyph. A request first looks in a process-wide cache; on a miss the
 * name is mapped to a codepoint and a fallback, and the glyph is rasterised once. A null result
 * from the drawing step is what selects the fallback.
 */
#include "presentation/features/sales/widgets/operation_view_icons.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

namespace qv {
namespace {

struct IconEntry {
    char16_t codepoint;  // in the Material Icons font
    QuarvGlyph fallback;
};

IconEntry entryFor(OperationViewIcon icon) {
    switch (icon) {
    case OperationViewIcon::arrowUpward:
        return {0xe5d8, QuarvGlyph::chevronLeft};
    case OperationViewIcon::arrowDownward:
        return {0xe5db, QuarvGlyph::arrowDropDown};
    case OperationViewIcon::photoLibrary:
        return {0xe413, QuarvGlyph::visibility};
    case OperationViewIcon::deleteOutline:
        return {0xe92e, QuarvGlyph::deleteForever};
    case OperationViewIcon::playlistAdd:
        return {0xe03b, QuarvGlyph::list};
    case OperationViewIcon::cancelOutline:
        return {0xe888, QuarvGlyph::close};
    case OperationViewIcon::checkCircleOutline:
        return {0xe92d, QuarvGlyph::checkCircle};
    case OperationViewIcon::personSearch:
        return {0xf106, QuarvGlyph::search};
    case OperationViewIcon::personRemove:
        return {0xef66, QuarvGlyph::close};
    }
    // Reached only by a value outside the enumeration, since the switch names each enumerator.
    return {0, QuarvGlyph::info};
}

// The glyph drawn in black on a transparent square, to be tinted when painted;
// a null icon when the font cannot draw it.
QIcon fontIcon(char16_t codepoint) {
    if (!quarvIconFontLoaded()) {
        return {};
    }
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(48);
    // Without this Qt could take a missing glyph from another installed font, and the fallback
    // would not be chosen.
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || !raw.supportsCharacter(QChar(codepoint))) {
        return {};
    }
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(codepoint)));
    // Glyph index 0 is the font's "missing glyph" box, so it counts as not drawable.
    if (glyphs.size() != 1 || glyphs.first() == 0) {
        return {};
    }
    QPainterPath path = raw.pathForGlyph(glyphs.first());
    // Glyph paths have their baseline at y = 0 and rise into negative y. The shift centres the
    // ascent-to-descent box in the 48 pixel square: with ascent 50 and descent 10 the baseline
    // lands at 50 - 6 = 44, so the box runs from -6 to 54.
    path.translate(0, raw.ascent() - (raw.ascent() + raw.descent() - 48) / 2);
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::black);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

QuarvIcon operationViewIcon(OperationViewIcon icon) {
    // Built once per icon for the process (fonts are process-wide in Qt).
    static QHash<int, QuarvIcon> cache;
    const int key = static_cast<int>(icon);
    auto it = cache.find(key);
    if (it == cache.end()) {
        const IconEntry entry = entryFor(icon);
        const QIcon drawn = fontIcon(entry.codepoint);
        // The fallback is cached like a drawn icon, so the font has to be loaded before an icon is
        // first requested.
        it = cache.insert(key, drawn.isNull() ? QuarvIcon(entry.fallback) : QuarvIcon(drawn));
    }
    return *it;
}

}  // namespace qv
