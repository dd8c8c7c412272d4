#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The icon of an expense category or subtype, by its Material icon name (the
// name quarvGlyphForIconName of presentation/widgets/paint/quarv_icon.h turns
// into the glyph to paint).
//
// The code (the icon code stored with a subtype; none counts as empty) is
// trimmed and lower-cased and looked up among the known codes: every icon is
// chosen by its own name and by a few codes of the service ("diesel",
// "ipva", ...). An unknown or empty code falls through to the name: lower-cased
// as it is, the first keyword it contains decides ("combust", "seguro", ...).
// Otherwise the icon is "category".
QString despesaIconePorCodigo(std::optional<QString> codigo, const QString &nome);

// Every icon despesaIconePorCodigo can answer, each once.
const QStringList &despesaIconeNomes();

}  // namespace qv
