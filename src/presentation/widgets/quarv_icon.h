#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

#include <optional>

class QPainter;
class QPainterPath;

namespace qv {

// The glyphs the dialog family draws itself (plain shapes on a 24-unit grid).
enum class QuarvGlyph {
    info,
    checkCircle,
    help,
    warning,
    error,
    priceChange,
    print,
    shoppingCart,
    pointOfSale,
    scale,
    deleteForever,
    logout,
    moreHoriz,
    badge,
    save,
    close,
    chevronRight,
    edit,
};

// An icon of the dialog family: one of our glyphs, or any QIcon. Both are drawn
// in the colour asked for (a QIcon through its alpha mask unless tinting is off).
class QuarvIcon {
public:
    QuarvIcon() = default;
    QuarvIcon(QuarvGlyph glyph);  // NOLINT: a glyph is an icon
    explicit QuarvIcon(QIcon icon, bool tinted = true);

    bool isNull() const { return !m_glyph && m_icon.isNull(); }
    std::optional<QuarvGlyph> glyph() const { return m_glyph; }
    const QIcon &icon() const { return m_icon; }

    void paint(QPainter *painter, const QRectF &rect, const QColor &color) const;
    QPixmap pixmap(int size, const QColor &color, qreal devicePixelRatio = 1.0) const;
    QIcon toQIcon(int size, const QColor &color) const;

    bool operator==(const QuarvIcon &other) const;

private:
    std::optional<QuarvGlyph> m_glyph;
    QIcon m_icon;
    bool m_tinted = true;
};

// The glyph's outline on a 24 × 24 grid.
const QPainterPath &quarvGlyphPath(QuarvGlyph glyph);

}  // namespace qv
