/*
 * Supplies the colours, glyphs and small widgets from which a production run is shown. Colour and
 * glyph choices are plain functions, so painting code and widgets can draw on the same values, and
 * the type tag's drawing is static so it works on a painter that belongs to someone else. The
 * other widgets are put together once, in their constructors, from labels and layouts. Theme
 * colours are read at that moment and kept, so a widget shows the theme that was current when it
 * was built.
 */
#include "presentation/features/inventory/widgets/production_history_parts.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr QRgb kProdHistoryPressBlue = 0xFF1976D2;     // blue 700
constexpr QRgb kProdHistoryDismantlePurple = 0xFF9C27B0;  // purple
constexpr QRgb kProdHistoryProfitGreen = 0xFF388E3C;   // green 700
constexpr QRgb kProdHistoryLossRed = 0xFFD32F2F;
constexpr int kProdHistoryTagPixelSize = 10;
constexpr int kProdHistoryTagPaddingH = 6;
constexpr int kProdHistoryTagHeight = 18;

// Used for both measuring and drawing the tag; if the two fonts differed, widthFor would no longer
// match the painted text.
QFont prodHistoryTagFont() { return pixelFont(kProdHistoryTagPixelSize, QFont::Bold); }

// The constant's name and the kind's name do not line up: an origin line gets kProdHistoryLossRed,
// while a loss line leaves the switch and takes the theme's muted text colour.
QColor prodHistoryMaterialColour(inventory::ProductionHistoryMaterialLine::Kind kind) {
    using Kind = inventory::ProductionHistoryMaterialLine::Kind;
    // Without a default label, compilers that check enum switches can point out a kind added
    // later; until it is handled it would look like a loss.
    switch (kind) {
        case Kind::origin:
            return QColor::fromRgba(kProdHistoryLossRed);
        case Kind::output:
            return QColor::fromRgba(kProdHistoryProfitGreen);
        case Kind::loss:
            break;
    }
    return AppColors::current().onSurfaceVariant;
}

QuarvGlyph prodHistoryMaterialGlyph(inventory::ProductionHistoryMaterialLine::Kind kind) {
    using Kind = inventory::ProductionHistoryMaterialLine::Kind;
    switch (kind) {
        case Kind::origin:
            return QuarvGlyph::upload;
        case Kind::output:
            return QuarvGlyph::inventory;
        case Kind::loss:
            break;
    }
    return QuarvGlyph::deleteOutline;
}

}  // namespace

QColor productionHistoryTypeColour(bool press) {
    return QColor::fromRgba(press ? kProdHistoryPressBlue : kProdHistoryDismantlePurple);
}

// The threshold belongs to productionHistoryProfitIsGood, so a change to what counts as a good
// result is made there. The green is fixed, while the other colour follows the theme.
QColor productionHistoryProfitColour(qint64 cents) {
    return inventory::productionHistoryProfitIsGood(cents) ? QColor::fromRgba(kProdHistoryProfitGreen)
                                                           : AppColors::current().error;
}

QuarvGlyph productionHistoryTypeGlyph(bool press) { return press ? QuarvGlyph::layers : QuarvGlyph::contentCut; }

// --- type tag ---

ProductionHistoryTypeTag::ProductionHistoryTypeTag(const inventory::ProductionHistorySummary &run, QWidget *parent)
    : QWidget(parent), m_text(run.typeLabel().toUpper()), m_colour(productionHistoryTypeColour(run.isPress())) {
    setObjectName(QStringLiteral("productionHistoryTypeTag"));
    // The label is only painted, with no child widget holding it, so assistive tools need it as
    // the accessible name.
    setAccessibleName(m_text);
    // Fixed in both directions, a layout gives the tag its size hint and does not stretch the
    // coloured box.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Text advance plus the padding on both sides: a label 40 wide gives 40 + 2 * 6 = 52.
int ProductionHistoryTypeTag::widthFor(const QString &label) {
    return QFontMetrics(prodHistoryTagFont()).horizontalAdvance(label) + 2 * kProdHistoryTagPaddingH;
}

QSize ProductionHistoryTypeTag::sizeHint() const { return {widthFor(m_text), kProdHistoryTagHeight}; }

int ProductionHistoryTypeTag::paint(QPainter *painter, const QRect &box, const QString &label, const QColor &colour) {
    const int width = widthFor(label);
    // QRect::right() is the last column inside the rectangle, hence the + 1. In a box from 0 with
    // width 200, right() is 199, so a tag 52 wide starts at 148 and ends on column 199.
    const QRect tag(box.right() - width + 1, box.center().y() - kProdHistoryTagHeight / 2, width, kProdHistoryTagHeight);
    // The painter may be the caller's, so its font, pen and render hints must come back unchanged.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(tag), 6, 6);
    painter->fillPath(path, colour);
    painter->setFont(prodHistoryTagFont());
    painter->setPen(Qt::white);
    painter->drawText(tag, Qt::AlignCenter, label);
    painter->restore();
    return width;
}

void ProductionHistoryTypeTag::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paint(&painter, rect(), m_text, m_colour);
}

// --- section card ---

ProductionHistorySection::ProductionHistorySection(const QString &title, const QString &subtitle, QWidget *parent)
    : QFrame(parent), m_title(title) {
    const AppColors &colors = AppColors::current();
    setObjectName(QStringLiteral("productionHistorySection"));
    setAccessibleName(title);
    // The object name set above is also the selector here. Selecting by name keeps the border and
    // background off the child labels and dividers, which a bare declaration would reach; renaming
    // one without the other loses the card's look.
    setStyleSheet(QStringLiteral("#productionHistorySection { background: %1; border: 1px solid %2; "
                                 "border-radius: 12px; }")
                      .arg(colors.surfaceContainerLow.name(), colors.outlineVariant.name()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    column->addWidget(weightedTextLabel(title, 15, QFont::Bold, this));
    // An empty note adds no label, so no blank line or extra spacing is left under the title.
    if (!subtitle.isEmpty()) {
        column->addWidget(weightedTextLabel(subtitle, 12, QFont::Normal, this, colors.onSurfaceVariant));
    }
    // Rows go into a layout of their own, so whatever is added later through body(), addHeading or
    // addDivider stays below the title and the note.
    m_body = new QVBoxLayout;
    m_body->setSpacing(6);
    column->addLayout(m_body);
}

void ProductionHistorySection::addHeading(const QString &text) {
    auto *heading = weightedTextLabel(text, 13, QFont::DemiBold, this);
    // The 6 on top adds to the body's spacing of 6, so a heading stands 12 below the row before it
    // and reads as the start of a new group.
    heading->setContentsMargins(0, 6, 0, 0);
    m_body->addWidget(heading);
}

void ProductionHistorySection::addDivider() {
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    // A plain line frame is drawn in the palette's WindowText colour. The palette is a copy, so it
    // has to be set back on the divider to take effect.
    QPalette palette = divider->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().outlineVariant);
    divider->setPalette(palette);
    m_body->addWidget(divider);
}

// --- material line ---

ProductionHistoryMaterialRow::ProductionHistoryMaterialRow(const inventory::ProductionHistoryMaterialLine &line,
                                                           QWidget *parent)
    : QWidget(parent), m_line(line) {
    setObjectName(QStringLiteral("productionHistoryMaterialRow"));
    const AppColors &colors = AppColors::current();
    const QColor colour = prodHistoryMaterialColour(line.kind);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    auto *icon = new QLabel(this);
    // The pixmap is rendered for the device pixel ratio at construction, so it is sharp on scaled
    // displays. The fixed label size makes the texts of successive rows start at the same column
    // whatever the glyph.
    icon->setPixmap(QuarvIcon(prodHistoryMaterialGlyph(line.kind)).pixmap(22, colour, devicePixelRatioF()));
    icon->setFixedSize(24, 24);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(weightedTextLabel(line.title, 13, QFont::DemiBold, this));
    if (line.subtitle) {
        texts->addWidget(weightedTextLabel(*line.subtitle, 12, QFont::Normal, this, colors.onSurfaceVariant));
    }
    // The stretch gives the texts the free width, which pushes the trailing value to the right
    // edge.
    row->addLayout(texts, 1);
    if (line.trailing) {
        auto *trailing = weightedTextLabel(*line.trailing, 13, QFont::Bold, this, colour);
        // The value stays on one line; when space is short, the texts beside it give way.
        trailing->setWordWrap(false);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

// --- info row ---

ProductionHistoryInfoRow::ProductionHistoryInfoRow(const QString &label, const QString &value, bool emphasised,
                                                   std::optional<QColor> colour, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("productionHistoryInfoRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_label = weightedTextLabel(label, 13, emphasised ? QFont::DemiBold : QFont::Normal, this);
    row->addWidget(m_label, 1);
    // A missing colour is handed on as a default-constructed QColor, which is invalid and so
    // distinct from every real colour, black included.
    m_value = weightedTextLabel(value, 13, emphasised ? QFont::Bold : QFont::Medium, this,
                                colour.value_or(QColor()));
    m_value->setWordWrap(false);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_value, 0);
}

// Both getters read the labels themselves, so they also reflect a text changed through
// valueLabel().
QString ProductionHistoryInfoRow::label() const { return m_label->text(); }

QString ProductionHistoryInfoRow::value() const { return m_value->text(); }

}  // namespace qv
