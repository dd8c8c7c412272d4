/*
 * Draws a material row as a rounded card whose geometry is computed from the row's rectangle
 * alone, so painting and hit areas agree as long as both go through thumbnailRect() and
 * actionsRect(). paint() takes the material and its row state from the model's roles, then lays
 * out two text lines from the left edge up to a right limit set by the picture or the compact
 * actions button. The theme copy and the compact flag are the only state; both are read again on
 * every paint.
 */
#include "presentation/features/materials/widgets/material_card_delegate.h"

#include "core/utils/money_cents.h"

#include "domain/entities/material_item.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/widgets/materials_inventory_surface.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

// Moves each channel by the given share and rounds: 100 toward 255 at 0.12 is 100 + 18.6, so 119.
// Alpha is not carried over; the result is opaque.
QColor mixed(const QColor &color, const QColor &toward, qreal amount) {
    const auto mix = [amount](int a, int b) { return qRound(a + (b - a) * amount); };
    return QColor(mix(color.red(), toward.red()), mix(color.green(), toward.green()), mix(color.blue(), toward.blue()));
}

}  // namespace

// The theme is copied here, so a later theme change reaches the cards only through setTheme().
MaterialCardDelegate::MaterialCardDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_theme(MaterialsInventorySurface::current()) {}

// The gap between cards is part of the row: 64 + 6 = 70 high, and paint() takes the 6 off the
// bottom again.
QSize MaterialCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return {option.rect.width(), kCardHeight + kSpacing};
}

// In a compact row with right() at 399 the picture's box ends before x = 353 (399 - 10 - 36),
// while actionsRect() starts at 359, so the two never overlap. Changing one offset means checking
// the other.
QRect MaterialCardDelegate::thumbnailRect(const QRect &row) const {
    const int right = row.right() - 10 - (m_compact ? kActionsWidth : 0);
    return {right - MaterialsListModel::kThumbnailSide, row.top() + 4, MaterialsListModel::kThumbnailSide,
            MaterialsListModel::kThumbnailSide};
}

QRect MaterialCardDelegate::actionsRect(const QRect &row) const {
    return {row.right() - kActionsWidth - 4, row.top() + 4, kActionsWidth, kActionsWidth};
}

QColor MaterialCardDelegate::dotColor(int position) const {
    const QColor colors[] = {m_theme.primary,          m_theme.secondary,          m_theme.tertiary,
                             m_theme.primaryContainer, m_theme.secondaryContainer, m_theme.tertiaryContainer,
                             m_theme.error,            m_theme.outlineVariant};
    // The second modulo keeps a negative position inside the table: -1 gives 7, where a plain %
    // would index before the array. Position 9 gives 1.
    const QColor base = colors[((position % 8) + 8) % 8];
    return mixed(base.isValid() ? base : QColor(Qt::gray), m_theme.surface.isValid() ? m_theme.surface : QColor(Qt::white),
                 0.12);
}

QString MaterialCardDelegate::money(double value) const {
    return brlCurrencyText(value);
}

void MaterialCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const auto material = index.data(MaterialsListModel::MaterialRole).value<MaterialItem>();
    const int position = index.data(MaterialsListModel::PositionRole).toInt();
    const QRect card = option.rect.adjusted(0, 0, -1, -kSpacing);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the one-pixel border on whole pixels, which keeps it sharp
    // under antialiasing and inside the card.
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(shape, MaterialsInventorySurface::card(m_theme));
    painter->setPen(option.state & QStyle::State_Selected ? m_theme.primary : MaterialsInventorySurface::borda(m_theme));
    painter->drawPath(shape);

    const QColor text = m_theme.onSurface.isValid() ? m_theme.onSurface : option.palette.color(QPalette::Text);
    QFont font = option.font;
    const QFontMetrics metrics(font);
    const int left = card.left() + 12;
    const bool picture = index.data(MaterialsListModel::HasPictureRole).toBool();
    // Right limit shared by both text lines. thumbnailRect() already leaves room for the compact
    // actions button, so its width is subtracted here only when there is no picture.
    const int right = (picture ? thumbnailRect(option.rect).left() : card.right() - (m_compact ? kActionsWidth : 0)) - 8;
    const int firstLine = card.top() + 8;
    const int lineHeight = metrics.height();

    // Code, dot, name.
    const QString code = material.code.trimmed().isEmpty() ? QStringLiteral("—") : material.code.trimmed();
    painter->setPen(text);
    painter->setFont(font);
    const int codeWidth = metrics.horizontalAdvance(code);
    painter->drawText(QRect(left, firstLine, codeWidth + 2, lineHeight), Qt::AlignVCenter | Qt::AlignLeft, code);
    // The dot is 8 wide with 8 free on both sides: a code 40 wide starting at 12 puts the dot at
    // 60 to 68 and the name at 76.
    const int dotX = left + codeWidth + 8;
    painter->setPen(Qt::NoPen);
    painter->setBrush(dotColor(position));
    painter->drawEllipse(QPoint(dotX + 4, firstLine + lineHeight / 2), 4, 4);
    QFont bold = font;
    bold.setWeight(QFont::DemiBold);
    painter->setFont(bold);
    painter->setPen(text);
    const int nameLeft = dotX + 16;
    // Measured with the bold font that draws it, since the regular metrics would elide too late. A
    // long code can push nameLeft past right, hence the floor of 0.
    const QString name = QFontMetrics(bold).elidedText(material.name, Qt::ElideRight, std::max(0, right - nameLeft));
    painter->drawText(QRect(nameLeft, firstLine, std::max(0, right - nameLeft), lineHeight),
                      Qt::AlignVCenter | Qt::AlignLeft, name);

    // Prices.
    const int secondLine = firstLine + lineHeight + 8;
    painter->setFont(font);
    // The purchase price comes from its own role, whereas the sale price below is read from the
    // material itself.
    const double purchase = index.data(MaterialsListModel::PurchasePriceRole).toDouble();
    painter->drawText(QRect(left, secondLine, std::max(0, right - left), lineHeight), Qt::AlignVCenter | Qt::AlignLeft,
                      QStringLiteral("Compra: ") + money(purchase));
    painter->setFont(bold);
    painter->drawText(QRect(left, secondLine, std::max(0, right - left), lineHeight), Qt::AlignVCenter | Qt::AlignRight,
                      QStringLiteral("Venda: ") + money(material.salePrice));

    // Picture.
    if (picture) {
        const QRect thumb = thumbnailRect(option.rect);
        const QImage image = index.data(MaterialsListModel::ThumbnailRole).value<QImage>();
        QPainterPath clip;
        clip.addRoundedRect(QRectF(thumb), 6, 6);
        painter->setClipPath(clip);
        if (!image.isNull()) {
            // Scaled to cover the square, not to fit in it: a 200 by 100 picture becomes twice as
            // wide as the box and exactly as high, and the clip cuts the same amount off both
            // sides.
            const QSize scaled = image.size().scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
            const QRect target(thumb.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled);
            painter->drawImage(target, image);
        } else {
            // Without an image the box is filled as a placeholder; the cross is added only when
            // the model reports that the picture failed.
            painter->fillRect(thumb, MaterialsInventorySurface::borda(m_theme));
            if (index.data(MaterialsListModel::PictureFailedRole).toBool()) {
                painter->setClipping(false);
                painter->setPen(text);
                painter->drawText(thumb, Qt::AlignCenter, QStringLiteral("✕"));
            }
        }
        // The clip has to go before the actions button is drawn, because that lies outside the
        // picture's box.
        painter->setClipping(false);
    }
    if (m_compact) {
        painter->setPen(text);
        painter->setFont(bold);
        painter->drawText(actionsRect(option.rect), Qt::AlignCenter, QStringLiteral("⋮"));
    }
    painter->restore();
}

}  // namespace qv
