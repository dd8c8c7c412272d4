#pragma once

class QWidget;

namespace qv {

// Draws a window of the offline mode in the dark monochrome look, whatever
// look the rest of the program has.
void applyOfflineDarkLook(QWidget *widget);

}  // namespace qv
