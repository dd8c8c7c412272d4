#pragma once

// Finds Brazilian municipalities in free text (usually its last words, often
// misspelt) by comparing its words with the embedded IBGE list, preferring the
// expected state.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// A guessed municipality.
struct BrMunicipioMatch {
    QString name;  // official spelling (or the user's text where a caller builds one)
    QString uf;
    int wordCount = 1;  // how many trailing words of the query the name covers

    bool operator==(const BrMunicipioMatch &) const = default;
};

// The best municipality named by the text, or none. `uf` is the expected state
// (may be empty).
std::optional<BrMunicipioMatch> guessBrMunicipality(const QString &query, const QString &uf);

// Up to 4 municipalities whose first word is close to a (possibly partial)
// name, best first; empty for fewer than 4 characters.
QList<BrMunicipioMatch> guessBrMunicipalitiesPartial(const QString &name, const QString &uf);

namespace address {

// One row of the embedded list.
struct IbgeMun {
    QString name;
    QString uf;
    // The name without accents, lower case, split at blanks (apostrophes and
    // hyphens stay inside words).
    QStringList tokens;
};

// The parsed list, in row order; parsed once per process.
const QList<IbgeMun> &ibgeMunicipios();

// The embedded rows ("name|UF").
extern const char *const kBrMunicipioRows[];
extern const int kBrMunicipioRowCount;

}  // namespace address
}  // namespace qv
