#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

inline const QString kApplyPendingUpdateTitle = QStringLiteral("Atualizacao pronta para aplicar");

// The updater's icon: a circling arrow around a download arrow.
QuarvIcon updateDialogIcon();

// Offers to install the downloaded update: the details text and the choices
// "DEPOIS" and "ATUALIZAR". True only for "ATUALIZAR"; a tap outside does not
// close it.
QCoro::Task<bool> showApplyPendingUpdateDialog(QWidget *context, QString details);

}  // namespace qv
