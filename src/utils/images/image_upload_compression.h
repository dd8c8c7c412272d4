#pragma once

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// One attempt at shrinking a photo: re-encoded at the quality (0..100) with its
// longer side at most sideBound pixels. None when the photo cannot be encoded.
using UploadImageCompressor = std::function<std::optional<QByteArray>(int quality, int sideBound)>;

// Photos larger than this are shrunk before upload.
inline constexpr qsizetype kUploadImageTargetBytes = 204800;

// The JPEG compressor over a photo's bytes (orientation applied, transparency
// laid on white, never enlarged). The photo is decoded once, at the first
// attempt, by the picture normaliser's bounded read (image_normalizer.h); a
// truncated photo or one above its pixel limit cannot be encoded.
UploadImageCompressor jpegUploadCompressor(QByteArray input);

// The photo as it should be uploaded: unchanged up to 200 KiB, else the first
// attempt that fits, or the last (smallest) one when none does. The attempts
// run off the UI thread.
QCoro::Task<QByteArray> compressImageForUpload(QByteArray bytes);
QCoro::Task<QByteArray> compressImageForUpload(QByteArray bytes, UploadImageCompressor compressor);

// True when the bytes begin as a JPEG does (FF D8 FF).
bool isJpegBytes(const QByteArray &bytes);

// The photo as compressImageForUpload gives it, but always a JPEG: a picture
// in another format (a PNG, even a small one) is re-encoded first, at its own
// size up to the first attempt's bound. None when the bytes are not a picture
// that can be decoded. For uploads that label every photo "image/jpeg".
QCoro::Task<std::optional<QByteArray>> compressImageToJpegForUpload(QByteArray bytes);

}  // namespace qv
