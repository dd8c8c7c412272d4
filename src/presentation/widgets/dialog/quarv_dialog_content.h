#pragma once

#include "presentation/widgets/dialog/quarv_dialog_types.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

// What a shared dialog shows and how its frame is laid out: the one set of
// fields of the standard dialog (QuarvDialog) and of the frame that draws it
// (QuarvDialogShell).
struct QuarvDialogContent {
    QuarvDialogType type = QuarvDialogType::info;
    QString title;
    QString message;
    QString contextChip;
    QWidget *details = nullptr;  // taken over
    std::optional<qreal> detailsMaxHeight;
    QList<QuarvDialogAction> actions;
    std::optional<QuarvIcon> icon;
    std::optional<QColor> accentColor;
    std::optional<QColor> primaryActionColor;
    std::function<void(const QuarvDialogAction &)> onAction;
    QList<QWidget *> footer;  // taken over; replaces actions when not empty
    qreal maxWidth = 420;
    bool compactHeader = false;
    bool dense = false;
    bool scrollable = true;
    // Enter presses the primary action (it is the dialog's default button).
    bool enterPressesPrimary = false;
};

}  // namespace qv
