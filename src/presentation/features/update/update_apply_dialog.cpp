/*
 * Draws the updater's icon in code and asks whether a downloaded update should be installed now.
 * The icon is painted at three sizes and handed to the dialog, whose two buttons carry the boolean
 * that the awaited call returns.
 */
#include "presentation/features/update/update_apply_dialog.h"

#include "presentation/widgets/quarv_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qv {

namespace {

QPixmap paintUpdateGlyph(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a 24 by 24 grid and scaled, pen included: at size 48 the factor
    // is 2 and the 2.2 stroke becomes 4.4 pixels.
    painter.scale(size / 24.0, size / 24.0);

    // Circling arrow: an open ring with its head at the top right.
    QPen pen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF ring(3.5, 3.5, 17, 17);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
    // ring starts at 60 and sweeps 300 degrees, leaving the gap between 0 and 60 for the arrow
    // head.
    painter.drawArc(ring, 60 * 16, 300 * 16);
    QPainterPath head;
    head.moveTo(16.8, 2.6);
    head.lineTo(16.6, 6.8);
    head.lineTo(12.6, 6.0);
    painter.drawPath(head);

    // Download arrow in the middle.
    painter.drawLine(QPointF(12, 8.6), QPointF(12, 15.2));
    QPainterPath tip;
    tip.moveTo(9.4, 12.8);
    tip.lineTo(12, 15.4);
    tip.lineTo(14.6, 12.8);
    painter.drawPath(tip);
    return pixmap;
}

}  // namespace

QuarvIcon updateDialogIcon() {
    QIcon icon;
    for (int size : {24, 48, 96}) {
        icon.addPixmap(paintUpdateGlyph(size));
    }
    return QuarvIcon(icon, true);
}

QCoro::Task<bool> showApplyPendingUpdateDialog(QWidget *context, QString details) {
    auto *text = new QLabel(details);
    text->setObjectName(QStringLiteral("updateApplyDetails"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QuarvDialogOptions options;
    options.priority = QuarvDialogPriority::important;
    options.barrierDismissible = false;
    options.icon = updateDialogIcon();
    options.details = text;
    options.detailsMaxHeight = 320;
    options.actions = QList<QuarvDialogAction>{
        {.label = QStringLiteral("DEPOIS"), .value = QVariant(false)},
        {.label = QStringLiteral("ATUALIZAR"), .value = QVariant(true), .primary = true},
    };
    auto dialog = showQuarvDialogAs<bool>(context, kApplyPendingUpdateTitle, QuarvDialogType::info,
                                          std::move(options));
    const std::optional<bool> answer = co_await std::move(dialog);
    // A dialog that ends without an answer counts as "DEPOIS".
    co_return answer.value_or(false);
}

}  // namespace qv
