#pragma once

#include <QString>

namespace qv {

// A name from outside (a service's attachment name, a download) made fit to be
// written under a folder of ours: only its last path component is kept, every
// character but ASCII letters, digits, ".", "-" and "_" becomes "_", leading
// dots are dropped (no hidden file, no ".."), and it is cut to 120
// characters keeping its extension. A name left empty gives the fallback.
QString safeBareFileName(const QString &name, const QString &fallback = QStringLiteral("anexo"));

}  // namespace qv
