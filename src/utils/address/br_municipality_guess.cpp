/*
 * Matches free-text Brazilian addresses against a table of municipality rows that is parsed once
 * and shared by both lookups. The address lookup compares the last words of the query with whole
 * names, then falls back to comparing the last word with the first word of each name. The partial
 * lookup ranks up to four candidates for a name typed on its own. In both, lower scores win and a
 * matching state lowers the score.
 */
#include "utils/address/br_municipality_guess.h"

#include "utils/address/address_text_matching.h"

#include <algorithm>

namespace qv {
namespace address {

const QList<IbgeMun> &ibgeMunicipios() {
    static const QList<IbgeMun> list = [] {
        QList<IbgeMun> out;
        out.reserve(kBrMunicipioRowCount);
        for (int i = 0; i < kBrMunicipioRowCount; ++i) {
            const QString row = QString::fromUtf8(kBrMunicipioRows[i]);
            const qsizetype bar = row.lastIndexOf(QLatin1Char('|'));
            // Drops rows with no separator (-1) or with an empty name (0).
            if (bar <= 0) {
                continue;
            }
            IbgeMun mun;
            mun.name = row.left(bar);
            mun.uf = row.mid(bar + 1);
            // Tokens are lowercased without accents for comparison, while name keeps its original
            // spelling for the results.
            mun.tokens = stripAccents(mun.name).toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            out.append(std::move(mun));
        }
        return out;
    }();
    return list;
}

}  // namespace address

using namespace address;

std::optional<BrMunicipioMatch> guessBrMunicipality(const QString &query, const QString &uf) {
    const QStringList q = addressQueryTokens(query);
    if (q.isEmpty()) {
        return std::nullopt;
    }
    const QString expectedUf = uf.toUpper();
    const bool hasUf = !uf.isEmpty();
    const QList<IbgeMun> &list = ibgeMunicipios();

    std::optional<BrMunicipioMatch> best;
    int bestScore = 1 << 20;

    const qsizetype maxWords = std::min<qsizetype>(5, q.size());
    for (qsizetype i = 1; i <= maxWords; ++i) {
        const QStringList tail = q.mid(q.size() - i);
        if (std::all_of(tail.begin(), tail.end(), [](const QString &w) { return isStreetTypeToken(w); })) {
            continue;
        }
        for (const IbgeMun &mun : list) {
            if (mun.tokens.size() != i) {
                continue;
            }
            // A one-word tail under five letters can't claim a longer one-word name, even when a
            // single edit separates them.
            if (i == 1 && tail.first().size() < 5 && mun.tokens.first().size() >= 5) {
                continue;
            }
            const std::optional<int> d = alignedPhraseDistance(tail, mun.tokens);
            if (!d || *d > i) {
                continue;
            }
            // Each matched word is worth 100, more than the state bonus and the edits together:
            // three words with 3 edits score -297, two exact words in the expected state -250.
            int score = *d - 100 * static_cast<int>(i);
            if (hasUf && mun.uf == expectedUf) {
                score -= 50;
            }
            if (score < bestScore) {
                best = BrMunicipioMatch{mun.name, mun.uf, static_cast<int>(i)};
                bestScore = score;
            }
        }
    }
    if (best && best->wordCount >= 2) {
        return best;
    }

    const QString last = q.last();
    if (last.size() < 4 || isStreetTypeToken(last)) {
        return best;
    }
    for (const IbgeMun &mun : list) {
        if (mun.tokens.isEmpty()) {
            continue;
        }
        const int b = damerauDistance(last, mun.tokens.first());
        if (b > 1) {
            const bool prefix =
                stripAccents(mun.name).toLower().startsWith(last) || mun.tokens.first().startsWith(last);
            if (!prefix) {
                continue;
            }
        }
        // Capping the distance at 2 keeps a prefix such as "camp" for "campinas" (4 edits) from
        // being penalised by its missing letters. A three-word name in the expected state with an
        // equal first word scores 0 - 33 - 80 = -113, replacing an exact one-word match elsewhere
        // at -100.
        int score = std::min(b, 2) - 11 * static_cast<int>(mun.tokens.size());
        if (hasUf && mun.uf == expectedUf) {
            score -= 80;
        }
        if (score < bestScore) {
            best = BrMunicipioMatch{mun.name, mun.uf, 1};
            bestScore = score;
        }
    }
    return best;
}

QList<BrMunicipioMatch> guessBrMunicipalitiesPartial(const QString &name, const QString &uf) {
    const QString s = stripAccents(name.trimmed().toLower());
    if (s.size() < 4) {
        return {};
    }
    const QString expectedUf = uf.toUpper();
    struct Ranked {
        BrMunicipioMatch m;
        int rank = 0;
    };
    std::vector<Ranked> ranked;
    for (const IbgeMun &mun : ibgeMunicipios()) {
        if (mun.tokens.isEmpty()) {
            continue;
        }
        const QString &first = mun.tokens.first();
        const int a = damerauDistance(s, first);
        const bool prefixOk = first.startsWith(s) || (s.startsWith(first) && first.size() >= 4);
        if (a >= 2 && !prefixOk) {
            continue;
        }
        // "camp" against "campinas" ranks 40 - 1 = 39, or -61 in the expected state.
        int rank = 10 * a - static_cast<int>(mun.tokens.size());
        if (mun.uf == expectedUf) {
            rank -= 100;
        }
        ranked.push_back({BrMunicipioMatch{mun.name, mun.uf, 1}, rank});
    }
    // Stability keeps equal ranks in table order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &x, const Ranked &y) { return x.rank < y.rank; });
    QList<BrMunicipioMatch> out;
    for (size_t i = 0; i < ranked.size() && i < 4; ++i) {
        out.append(ranked[i].m);
    }
    return out;
}

}  // namespace qv
