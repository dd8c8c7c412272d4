/*
 * Compresses a byte array to a gzip stream in one zlib call, and inflates one back chunk by chunk.
 * Both directions share the window setting that selects gzip framing. Failure differs by
 * direction: compressing throws GzipError, while decompressing returns an empty optional.
 */
#include "core/utils/gzip.h"

#include <zlib.h>

#include <array>

namespace qv {
namespace {

// windowBits 15 plus 16 asks zlib for the gzip framing instead of zlib's own.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;

// zlib's input pointer is not const by default, though it only reads from it; data must outlive
// the stream's use.
Bytef *inputOf(const QByteArray &data) {
    return reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
}

}  // namespace

QByteArray gzipCompress(const QByteArray &data, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw GzipError("gzip: deflateInit2 failed");
    }
    QByteArray out;
    // deflateBound needs the initialised stream. Its upper bound gives a single Z_FINISH call
    // enough room to end the stream; any status but Z_STREAM_END is an error.
    out.resize(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))));
    stream.next_in = inputOf(data);
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw GzipError("gzip: deflate failed");
    }
    out.resize(static_cast<qsizetype>(written));
    return out;
}

std::optional<QByteArray> gzipDecompress(const QByteArray &input) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) {
        return std::nullopt;
    }
    stream.next_in = inputOf(input);
    stream.avail_in = static_cast<uInt>(input.size());
    QByteArray out;
    std::array<char, 16384> chunk{};
    int status = Z_OK;
    // Runs until the stream ends or fails. Empty input makes no progress, so inflate reports an
    // error and the result is none.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            break;
        }
        out.append(chunk.data(), static_cast<qsizetype>(chunk.size() - stream.avail_out));
        // Spare output room with no input left means the stream was cut off. A full chunk may
        // still have output pending, so it gets another round.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR;  // the stream ended early
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

}  // namespace qv
