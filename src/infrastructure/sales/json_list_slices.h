#pragma once

// A long JSON list read in slices on the pool's threads: the answer is walked
// once to find where each run of elements begins, each run is then read as a
// list of its own, and the parts are joined in order by the caller. Used by
// the simdjson readers of long answers (supply movements, the recovered
// products' catalogue).
#include <QList>
#include <QtConcurrent/QtConcurrentMap>

// As the library was built (its CMake package gives this define to its users).
#ifndef SIMDJSON_THREADS_ENABLED
#define SIMDJSON_THREADS_ENABLED 1
#endif
#include <simdjson.h>

#include <atomic>
#include <optional>
#include <vector>

namespace qv {

// A run of a list's elements: bytes [from, to) of the buffer that was walked.
struct JsonListSlice {
    qsizetype from = 0;
    qsizetype to = 0;
    // How many elements the run holds (`perSlice`, fewer in the last run).
    qsizetype elements = 0;
};

// The runs of `perSlice` elements of the list in `padded`; none when it is not
// one list with nothing but JSON blanks after it. An element is not read past
// its first byte (its slice's reader reads it). Throws simdjson's error for a
// list it cannot walk.
std::optional<QList<JsonListSlice>> jsonListSlices(const simdjson::padded_string &padded, qsizetype perSlice);

// The run's elements as a list of their own ("[" … "]"), the separator after
// the last one dropped. A separator before the whole list's closing bracket
// (`last`) is refused with simdjson's error, as the document reader refuses it.
simdjson::padded_string jsonListSliceAsList(const char *buffer, const JsonListSlice &slice, bool last);

// read(slice, last) for every run, on the pool's threads; the parts in the
// runs' order, or none when any reader threw simdjson's error.
template <class Part, class Read>
std::optional<std::vector<Part>> readJsonListSlices(const QList<JsonListSlice> &slices, Read read) {
    std::vector<std::optional<Part>> parts(static_cast<size_t>(slices.size()));
    std::atomic<bool> failed{false};
    QList<qsizetype> indexes;
    indexes.reserve(slices.size());
    for (qsizetype at = 0; at < slices.size(); ++at) {
        indexes.append(at);
    }
    QtConcurrent::blockingMap(indexes, [&](qsizetype at) {
        try {
            parts[static_cast<size_t>(at)] = read(slices.at(at), at == slices.size() - 1);
        } catch (const simdjson::simdjson_error &) {
            failed = true;
        }
    });
    if (failed) {
        return std::nullopt;
    }
    std::vector<Part> joined;
    joined.reserve(parts.size());
    for (std::optional<Part> &part : parts) {
        joined.push_back(std::move(*part));
    }
    return joined;
}

}  // namespace qv
