#pragma once

#include <QString>

namespace qv {

// A file name that names one file inside a folder, whatever the service or a
// user sent: only the last path component ("../../x.sh" gives "x.sh"),
// without control characters or the characters Windows refuses (<>:"/\|?*),
// without leading dots or blanks and trailing dots or blanks, a reserved
// Windows device name (CON, NUL, COM1, ...) prefixed with "_", and at most 120
// characters with its extension kept. `fallback` when nothing is left.
QString safeFileName(const QString &name, const QString &fallback = QStringLiteral("anexo.bin"));

}  // namespace qv
