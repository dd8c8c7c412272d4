#pragma once

#include <QColor>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// "Cor personalizada": one field for an ARGB colour in eight hexadecimal
// digits, starting with the current seed. "Aplicar" checks the text and, when
// it passes, closes with the colour; "Cancelar" and the close button close
// with nothing. A tap outside does not close it.
QCoro::Task<std::optional<QRgb>> showThemeCustomColorDialog(QWidget *context, QRgb currentSeed);

}  // namespace qv
