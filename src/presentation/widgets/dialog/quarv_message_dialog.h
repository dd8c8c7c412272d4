#pragma once

#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// showQuarvDialog with a message and its buttons (the default "Entendi" when
// none are given): completes with the pressed button's value, or nothing.
QCoro::Task<std::optional<QVariant>> showQuarvMessage(QWidget *context, QString title, QuarvDialogType type,
                                                      QString message, QList<QuarvDialogAction> actions = {});

}  // namespace qv
