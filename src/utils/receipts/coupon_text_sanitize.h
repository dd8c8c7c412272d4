#pragma once

#include <QString>

namespace qv::coupon_text {

// The typographic characters a printer's code page lacks, replaced in this
// order: black and white stars become "*", en and em dashes "-", curly double
// quotes a straight double quote, the right single quote and the grave accent
// an apostrophe. Nothing else changes (accented letters stay).
QString sanitize(const QString &text);

// sanitize(), then every character a printer would not print as text
// dropped: the controls (C0, DEL and C1, line feeds and tabs included, so that
// no text can become a printer command; the writer adds its own line feeds)
// and everything above code 255 (emoji, symbols, the left single quote). What
// is left is printable ISO 8859-1, one byte each.
QString toLatin1Printable(const QString &text);

}  // namespace qv::coupon_text
