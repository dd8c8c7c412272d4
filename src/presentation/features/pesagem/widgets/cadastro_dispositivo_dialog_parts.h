#pragma once

#include "presentation/widgets/dialog/quarv_dialog_buttons.h"

#include <QString>

class QWidget;

namespace qv {

// What the device registration dialogs (scales, DVRs) share.

// The save button: the primary colour, the save icon, the label given.
QuarvFormCancelSaveOptions saveOptionsCadastroDispositivo(const QString &label, bool saving);

// 55 % of the window's width, between 420 and 760.
qreal larguraCadastroDispositivo(QWidget *parent);

}  // namespace qv
