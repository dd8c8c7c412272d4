#pragma once

#include <QString>

namespace qv::coupon_text {

// The typographic characters a printer's code page lacks, replaced in this
// order: black and white stars become "*", en and em dashes "-", curly double
// quotes a straight double quote, the right single quote and the grave accent
// an apostrophe. Nothing else changes (accented letters stay).
QString sanitize(const QString &text);

// sanitize(), then every character above code 255 dropped (emoji, symbols, the
// left single quote): the text as ISO 8859-1 can carry it.
QString toLatin1Printable(const QString &text);

}  // namespace qv::coupon_text
