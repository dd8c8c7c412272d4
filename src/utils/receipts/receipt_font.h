#pragma once

#include <QFont>
#include <QString>

namespace qv {

// The family receipts are drawn on screen with: a monospace face (Liberation
// Mono, regular and bold) packaged in the program and registered under the
// family name "Receipt" on first use.
inline constexpr char kReceiptFontFamily[] = "Receipt";

// Registers the faces once (needs the GUI application); the family name.
QString ensureReceiptFontFamily();

// The receipt face at a size in logical pixels (fractions kept) on a device
// of that many logical dots per inch.
QFont receiptFont(double pixelSize, bool bold, double logicalDpi = 96);

}  // namespace qv
