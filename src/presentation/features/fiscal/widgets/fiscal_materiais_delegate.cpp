/*
 * Paints a material row from the right inwards: the background, then the chip, whose width depends
 * on its text, then the title and subtitle in the space left over, and last a dividing line. Texts
 * and state come from FiscalMateriaisModel through its roles, so the delegate keeps no state of
 * its own.
 */
#include "presentation/features/fiscal/widgets/fiscal_materiais_delegate.h"

#include "presentation/features/fiscal/state/fiscal_materiais_rules.h"
#include "presentation/features/fiscal/widgets/fiscal_materiais_model.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace qv {

void FiscalMateriaisDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    painter->save();
    const QRect rect = option.rect;
    const QPalette &palette = option.palette;
    // Selection is tested first, so a selected row under the mouse keeps its selection colour.
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(rect, palette.highlight().color().lighter(180));
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(rect, palette.alternateBase());
    }

    const bool configurado = index.data(FiscalMateriaisModel::ConfiguradoRole).toBool();
    const QString chip = configurado ? fiscal_materiais_texts::kConfigurado : fiscal_materiais_texts::kPendente;
    QFont chipFont = option.font;
    chipFont.setPointSizeF(chipFont.pointSizeF() * 0.85);
    const QFontMetrics chipMetrics(chipFont);
    // Measured with the reduced chip font: 10 pixels are left at each side and 4 above and below.
    // A text 60 wide and 14 high gives a chip of 80 by 22.
    const int chipWidth = chipMetrics.horizontalAdvance(chip) + 20;
    const int chipHeight = chipMetrics.height() + 8;
    const QRect chipRect(rect.right() - 12 - chipWidth, rect.center().y() - chipHeight / 2, chipWidth, chipHeight);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(configurado ? kConfiguradoColor : kPendenteColor);
    // A radius of half the height makes the ends full half circles.
    painter->drawRoundedRect(chipRect, chipHeight / 2.0, chipHeight / 2.0);
    // The chip fills are fixed light colours, so the text is a fixed dark one; the palette's text
    // colour could be light in a dark theme.
    painter->setPen(QColor(0x21, 0x21, 0x21));
    painter->setFont(chipFont);
    painter->drawText(chipRect, Qt::AlignCenter, chip);

    // The 28 is the left margin of 16 plus a gap of 12 before the chip. With the row at 0 and the
    // chip at 300, the text runs from 16 to 288.
    const QRect textRect(rect.left() + 16, rect.top() + 6, chipRect.left() - rect.left() - 28, rect.height() - 12);
    QFont titleFont = option.font;
    titleFont.setWeight(QFont::DemiBold);
    const QFontMetrics titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(palette.text().color());
    const QString title = titleMetrics.elidedText(index.data(FiscalMateriaisModel::TitleRole).toString(),
                                                  Qt::ElideRight, textRect.width());
    painter->drawText(QRect(textRect.left(), textRect.top(), textRect.width(), titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, title);
    const QFontMetrics subMetrics(option.font);
    painter->setFont(option.font);
    painter->setPen(palette.placeholderText().color());
    const QString subtitle = subMetrics.elidedText(index.data(FiscalMateriaisModel::SubtitleRole).toString(),
                                                   Qt::ElideRight, textRect.width());
    // Anchored to the bottom of the text area while the title hangs from its top, so the two lines
    // keep their places whatever the font height leaves between them.
    painter->drawText(QRect(textRect.left(), textRect.bottom() - subMetrics.height(), textRect.width(),
                            subMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, subtitle);

    painter->setPen(palette.mid().color());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

QSize FiscalMateriaisDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return {option.rect.width(), kRowHeight};
}

}  // namespace qv
