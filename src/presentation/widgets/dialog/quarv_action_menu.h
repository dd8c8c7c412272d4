#pragma once

#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

class QAbstractButton;

namespace qv {

// One entry of an action menu.
struct QuarvActionMenuItem {
    QString id;
    QString label;
    QuarvIcon icon;
    bool destructive = false;
};

struct QuarvActionMenuOptions {
    std::optional<QuarvIcon> icon;  // default: three dots
    QString message;
    QuarvDialogType type = QuarvDialogType::info;
};

// Height limits of the menu's list and details for a window.
struct QuarvActionMenuLimits {
    qreal listMaxHeight = 0;
    qreal detailsMaxHeight = 0;
};
QuarvActionMenuLimits quarvActionMenuLimits(QSize window, bool hasMessage);
// The list's height limit in a dialog frame: the height the frame leaves its
// details (so that every entry that room holds shows), never below the
// window's list limit above.
qreal quarvActionMenuListHeight(const QuarvDialogContent &frame, const QuarvScreenMetrics &screen, bool hasMessage);

// The lines a menu row draws its label in (a row is a QAbstractButton named
// "quarvActionMenuRow", its text the label): one where it fits, else two
// broken at a word; only what two lines cannot hold ends in an ellipsis.
QStringList quarvActionMenuRowLabelLines(const QAbstractButton *row);

// Offers the actions that apply to one thing; completes with the chosen item's
// id, or nothing when the user cancelled.
QCoro::Task<std::optional<QString>> showQuarvActionMenu(QWidget *context, QList<QuarvActionMenuItem> items,
                                                        QString title, QuarvActionMenuOptions options = {});

}  // namespace qv
