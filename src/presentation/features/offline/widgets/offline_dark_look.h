#pragma once

class QWidget;

namespace qv {

// Draws a page of the offline mode in the dark monochrome look, whatever look
// the rest of the program has. Dialogs keep the shared dialog family's look:
// their frame paints with the application's colours.
void applyOfflineDarkLook(QWidget *page);

}  // namespace qv
