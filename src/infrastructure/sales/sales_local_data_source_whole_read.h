#pragma once

// How the service client reads a list that must come whole (the material
// catalogue, the stock list): the service answers at most `limit` rows, so the
// read asks first with a limit the list cannot fill and, while an answer fills
// the limit it was asked with, asks again with a four times larger one, up to
// the largest limit. Only the client's own source files include this.
#include "core/logging/logger.h"

#include <qcoro/qcorotask.h>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

namespace qv::sales_calls {

constexpr int kWholeReadFirstLimit = 1000;
constexpr int kWholeReadGrowth = 4;
constexpr int kWholeReadMaxLimit = 16000;

// The limit a whole read asks with first: the caller's, but never below the
// first limit.
constexpr int wholeReadFirstLimit(int asked) { return std::max(asked, kWholeReadFirstLimit); }

// The limit to ask with after an answer filled `limit`; none once `limit` is the
// largest.
constexpr std::optional<int> wholeReadNextLimit(int limit) {
    if (limit >= kWholeReadMaxLimit) {
        return std::nullopt;
    }
    return std::min(limit * kWholeReadGrowth, kWholeReadMaxLimit);
}

// The last answer of a whole read and whether it held the whole list.
template <typename Page>
struct WholeRead {
    Page page;
    bool complete = false;
};

// Reads a whole list. `readPage(limit)` answers a task of a page with
// `answered` (the service answered with a list) and `rows` (how many rows that
// answer held, before any was skipped). A page that was not answered ends the
// read as it is. `listName` names the list in the warning written when even the
// largest limit comes back full.
template <typename Page, typename ReadPage>
QCoro::Task<WholeRead<Page>> readWholeList(int askedLimit, ReadPage readPage, QString listName) {
    int limit = wholeReadFirstLimit(askedLimit);
    for (;;) {
        auto reading = readPage(limit);
        Page page = co_await std::move(reading);
        if (!page.answered) {
            co_return WholeRead<Page>{.page = std::move(page), .complete = false};
        }
        if (page.rows < limit) {
            co_return WholeRead<Page>{.page = std::move(page), .complete = true};
        }
        const std::optional<int> next = wholeReadNextLimit(limit);
        if (!next) {
            static const Logger logger(QStringLiteral("SalesLocalDataSource"));
            logger.warning(QStringLiteral("SalesLocalDataSource: the %1 fills the largest limit (%2); it is read "
                                          "incomplete")
                               .arg(listName)
                               .arg(limit));
            co_return WholeRead<Page>{.page = std::move(page), .complete = false};
        }
        limit = *next;
    }
}

}  // namespace qv::sales_calls
