#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv {

// The pictures packaged with the program under ":/assets/" (the product's
// icon, the recycling mark, the receipt footers' icons). A static library's
// resources are registered by hand: every reader calls this first.
void ensurePackagedAssets();

// The bytes of a packaged resource (":/assets/<name>" or another ":/" path);
// none when it is not there.
std::optional<QByteArray> readPackagedResource(const QString &resourcePath);

}  // namespace qv
