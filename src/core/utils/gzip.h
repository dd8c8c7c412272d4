#pragma once

// The gzip stream (RFC 1952) of a byte string, and back, through zlib.
#include <QByteArray>

#include <optional>
#include <stdexcept>

namespace qv {

class GzipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Deflate at the given level with a 15-bit window, memory level 8 and the
// default strategy, framed as gzip; throws GzipError.
QByteArray gzipCompress(const QByteArray &data, int level = 6);
// The bytes of a gzip stream; none when it is not one or is damaged.
std::optional<QByteArray> gzipDecompress(const QByteArray &stream);

}  // namespace qv
