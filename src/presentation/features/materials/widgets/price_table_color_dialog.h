#pragma once

// The colour of a named price table: the palette offered, the rule for a
// colour that counts, and the dialog that picks one. A table's colour is the
// accent of its price dialogs on this machine; the screen's background never
// changes with it. The palette's first entry is transparent and stands for
// "no colour".
#include <QColor>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

namespace qv {

struct PriceTableColorTexts {
    static inline const QString title = QStringLiteral("Escolha uma cor");
    static inline const QString message = QStringLiteral("A cor fica na faixa da tabela. O fundo da tela não muda.");
    static inline const QString cancel = QStringLiteral("Cancelar");
};

// The colours offered, as ARGB, in the order they are shown.
inline constexpr std::array<QRgb, 20> kPriceTablePalette{
    0x00000000u,  // transparent: no colour
    0xFFF44336u, 0xFFFFCDD2u,  // red
    0xFF4CAF50u, 0xFFC8E6C9u,  // green
    0xFF2196F3u, 0xFFBBDEFBu,  // blue
    0xFFFFEB3Bu, 0xFFFFF9C4u,  // yellow
    0xFFFF9800u, 0xFFFFCC80u,  // orange
    0xFF9C27B0u, 0xFFE1BEE7u,  // purple
    0xFF9E9E9Eu, 0xFFE0E0E0u,  // grey
    0xFF009688u, 0xFFB2DFDBu,  // teal
    0xFFE91E63u, 0xFFF8BBD0u,  // pink
    0xFFBCAAA4u,               // brown
};

// A colour that exists and is not (nearly) transparent: alpha above 0.02.
bool isUsableColor(std::optional<QColor> color);

// A picked colour as the table keeps it: a (nearly) transparent one is none.
std::optional<QColor> usableColorOrNone(std::optional<QColor> color);

// Opens the palette with the current colour marked. The tapped colour (the
// transparent entry answers a colour with alpha 0), or none when cancelled.
QCoro::Task<std::optional<QColor>> showPriceTableColorDialog(QWidget *parent, std::optional<QColor> current);

}  // namespace qv
