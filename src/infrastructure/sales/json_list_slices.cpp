/*
 * Cuts a long JSON list into runs of elements that can be parsed separately. jsonListSlices walks
 * the list once and records byte offsets; jsonListSliceAsList later copies one run out of the same
 * buffer and puts brackets round it. The offsets have meaning only for the buffer that was walked.
 */
#include "infrastructure/sales/json_list_slices.h"

#include <string>
#include <string_view>

namespace qv {
namespace {

namespace sj = simdjson::ondemand;

bool isJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where one element begins (its first byte in the buffer the parser reads).
const char *elementStart(sj::value &element) {
    switch (element.type().value()) {
        case sj::json_type::object: return sj::object(element.get_object()).raw_json().value().data();
        case sj::json_type::array: return sj::array(element.get_array()).raw_json().value().data();
        default: return element.raw_json_token().data();
    }
}

}  // namespace

std::optional<QList<JsonListSlice>> jsonListSlices(const simdjson::padded_string &padded, qsizetype perSlice) {
    // One parser per thread, so its buffers are reused from call to call; a new iterate
    // invalidates the previous document.
    thread_local sj::parser parser;
    sj::document document = parser.iterate(padded);
    if (document.type().value() != sj::json_type::array) {
        return std::nullopt;
    }
    const std::string_view body = sj::array(document.get_array()).raw_json();
    for (const char *at = body.data() + body.size(); at < padded.data() + padded.size(); ++at) {
        if (!isJsonBlank(*at)) {
            return std::nullopt;
        }
    }
    // raw_json above has consumed the list, so the document must go back to its start before the
    // elements can be iterated.
    document.rewind();
    QList<JsonListSlice> slices;
    qsizetype count = 0;
    for (sj::value element : document.get_array()) {
        const char *start = elementStart(element);
        // With perSlice 2 and five elements, runs open at elements 0, 2 and 4 and hold 2, 2 and 1.
        // Opening a run also closes the one before it; perSlice must not be zero.
        if (count % perSlice == 0) {
            if (!slices.isEmpty()) {
                slices.last().to = start - padded.data();
            }
            slices.append(JsonListSlice{start - padded.data(), 0, 0});
        }
        ++slices.last().elements;
        ++count;
    }
    if (!slices.isEmpty()) {
        // The last run ends at the list's closing bracket.
        slices.last().to = (body.data() + body.size() - 1) - padded.data();
    }
    return slices;
}

simdjson::padded_string jsonListSliceAsList(const char *buffer, const JsonListSlice &slice, bool last) {
    std::string_view text(buffer + slice.from, static_cast<size_t>(slice.to - slice.from));
    while (!text.empty() && isJsonBlank(text.back())) {
        text.remove_suffix(1);
    }
    // A run such as {"a":1}, loses its one comma here. A second comma would stay in the text for
    // the run's reader to judge.
    if (!text.empty() && text.back() == ',') {
        if (last) {
            throw simdjson::simdjson_error(simdjson::TAPE_ERROR);
        }
        text.remove_suffix(1);
    }
    std::string list;
    list.reserve(text.size() + 2);
    list.append(1, '[').append(text).append(1, ']');
    return simdjson::padded_string(list);
}

}  // namespace qv
