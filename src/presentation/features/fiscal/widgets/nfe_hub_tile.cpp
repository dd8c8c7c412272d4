/*
 * Draws a clickable card by hand on top of QAbstractButton, which supplies the clicks, the
 * keyboard handling and the enabled state. The constructor passes the texts to the base class and
 * to accessibility, while paintEvent() works out the whole layout from the current rect(): icon at
 * the left, chevron at the right, and two elided text lines in the width between them.
 */
#include "presentation/features/fiscal/widgets/nfe_hub_tile.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/text_style.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

constexpr int kHubTileHeight = 72;
constexpr int kHubTilePadding = 14;
constexpr int kHubTileIcon = 26;

}  // namespace

NfeHubTile::NfeHubTile(QuarvGlyph glyph, QString title, QString subtitle, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph), m_title(std::move(title)), m_subtitle(std::move(subtitle)) {
    // The base class paints nothing, so this text is not what appears on the card; paintEvent()
    // draws m_title.
    setText(m_title);
    setAccessibleName(m_title);
    setAccessibleDescription(m_subtitle);
    setToolTip(m_subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint when the pointer enters or leaves; without it the underMouse() fill could
    // stay out of date.
    setAttribute(Qt::WA_Hover, true);
    // The width of 360 in sizeHint() is only a preference, while the height of 72 is fixed.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize NfeHubTile::sizeHint() const { return QSize(360, kHubTileHeight); }

void NfeHubTile::paintEvent(QPaintEvent *) {
    const AppColors &colors = AppColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect card = rect();
    QPainterPath frame;
    // The half-pixel inset centres the one-pixel outline on a row of pixels, which keeps it sharp
    // and inside the widget.
    frame.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QColor fill = colors.surfaceContainerLow.isValid() ? colors.surfaceContainerLow : colors.surface;
    if (isEnabled() && underMouse()) {
        fill = colors.surfaceContainer.isValid() ? colors.surfaceContainer : fill;
    }
    painter.fillPath(frame, fill);
    painter.setPen(QPen(hasFocus() ? colors.primary : (colors.outlineVariant.isValid() ? colors.outlineVariant
                                                                                        : colors.onSurface),
                        hasFocus() ? 2 : 1));
    painter.drawPath(frame);

    // Set after the card and its outline are painted, so a disabled tile fades only its icons and
    // texts.
    const qreal opacity = isEnabled() ? 1.0 : 0.45;
    painter.setOpacity(opacity);
    const QRect icon(card.left() + kHubTilePadding, card.center().y() - kHubTileIcon / 2, kHubTileIcon, kHubTileIcon);
    QuarvIcon(m_glyph).paint(&painter, QRectF(icon), colors.primary);
    const QRect chevron(card.right() - kHubTilePadding - 20, card.center().y() - 10, 20, 20);
    QuarvIcon(QuarvGlyph::chevronRight).paint(&painter, QRectF(chevron), colors.onSurfaceVariant);

    const int textLeft = icon.right() + 16;
    // In a tile of 360 by 72 the icon ends at x 39, the text starts at 55 and the chevron at 325,
    // which leaves 260 for the text. A very narrow tile gives 0 instead of a negative width.
    const int textWidth = std::max(0, chevron.left() - 10 - textLeft);
    const QFont titleFont = pixelFont(15, QFont::DemiBold);
    const QFont subtitleFont = pixelFont(12, QFont::Normal);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // Centres the two lines as one block: with heights of 18 and 15 and a centre at 35, the title
    // starts at 19 and the subtitle at 37.
    int y = card.center().y() - (titleMetrics.height() + subtitleMetrics.height()) / 2;
    painter.setFont(titleFont);
    painter.setPen(colors.onSurface);
    painter.drawText(QRect(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    y += titleMetrics.height();
    painter.setFont(subtitleFont);
    painter.setPen(colors.onSurfaceVariant);
    painter.drawText(QRect(textLeft, y, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, textWidth));
}

}  // namespace qv
