#pragma once

// The one normaliser of the pictures a person picks or a camera takes: the
// declared size is read first and a picture above 100 megapixels is refused
// before anything is decoded; a JPEG is decoded reduced by 1/2, 1/4 or 1/8
// inside libjpeg, the most that keeps it at least the output bound (one of
// twice that bound or more is then never whole in memory); a PNG is
// read scaled to twice the bound (Qt's PNG reader decodes the whole picture
// before scaling, so PNG, like WebP, which is decoded whole, runs under a
// raised allocation limit); a picture whose bytes stop short
// (a JPEG without its end marker, a PNG without its IEND chunk, a WebP shorter
// than its RIFF size) is refused. The picture is laid on white, brought down to
// the output bound with a bicubic filter and encoded as JPEG at the first
// quality that fits the byte limit, else smaller at the fallback quality; a
// picture still above the limit then is refused. Large files or pictures are
// normalised on a worker thread. A picked file is refused by its size on disk
// before a byte of it is read.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qv {

struct ImageNormalizeTexts {
    static inline const QString unsupported =
        QStringLiteral("Formato de imagem não suportado. Use JPG, PNG ou WEBP.");
    static inline const QString processing = QStringLiteral("Não foi possível processar a imagem selecionada.");
    static inline const QString fileTooLarge = QStringLiteral("A imagem selecionada excede o limite de 30 MB.");
    static inline const QString unreadable = QStringLiteral("Não foi possível ler a imagem selecionada.");
    static inline const QString processedTooLarge = QStringLiteral("A imagem processada excede o limite de 8 MB.");
};

struct ImageNormalizeLimits {
    // A picture declaring more pixels than this is refused undecoded.
    static constexpr qint64 kMaxPixels = 100'000'000;
    // Above either of these the work goes to a worker thread.
    static constexpr qint64 kForegroundMaxBytes = 524'288;
    static constexpr qint64 kForegroundMaxPixels = 4'000'000;
    // PNG and WebP are decoded whole under this allocation limit (MiB),
    // enough for the largest picture accepted at 4 bytes a pixel.
    static constexpr int kWholeDecodeAllocationMb = 400;
    // A picked file larger than this (30 MiB) is refused unread.
    static constexpr qint64 kMaxFileBytes = 31'457'280;
};

struct ImageNormalizeOptions {
    // The larger side of the output, in pixels.
    int largerSide = 1280;
    // The JPEG qualities tried in turn while the result exceeds maxBytes.
    QList<int> qualities{60, 50};
    qint64 maxBytes = 8'388'608;
    // The last resort: this larger side at this quality.
    int fallbackLargerSide = 960;
    int fallbackQuality = 45;
    // Called on the thread that decodes, right before decoding.
    std::function<void()> beforeDecode;
};

// What a normalisation gave: the JPEG, or the text that refuses the picture.
struct ImageNormalizeResult {
    QByteArray jpeg;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// A decoded picture (opaque RGB32, upright), or the text that refuses it.
struct BoundedImage {
    QImage image;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The size of a picture whose larger side becomes `larger` (each side
// rounded, at least 1); the same size when it is not larger than that.
QSize boundedImageSize(QSize size, int larger);

// Scales with libswscale's bicubic filter; the result is RGB32.
QImage scaleImageBicubic(const QImage &image, QSize size);

// Whether the bytes run to the end their format marks: the JPEG's end marker
// after its last scan, the PNG's IEND chunk, the whole RIFF size of a WebP.
// Other formats count as complete.
bool imageBytesComplete(const QByteArray &bytes, const QByteArray &format);

// Decodes the picture for an output whose larger side is `largerSide`: the
// declared size checked first, JPEG read reduced to no less than that bound
// and PNG to no less than twice it (see the file comment), a truncated
// picture refused. Never throws.
BoundedImage readImageBounded(const QByteArray &bytes, int largerSide,
                              const std::function<void()> &beforeDecode = {});

// Whether normalising these bytes belongs on a worker thread: above
// kForegroundMaxBytes, or declaring more than kForegroundMaxPixels.
bool imageNormalizeOffThread(const QByteArray &bytes);

// A picked file's bytes: refused with fileTooLarge above maxBytes by its size
// on disk (nothing read), with unreadable when it cannot be read or is empty.
struct ImageFileRead {
    QByteArray bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
ImageFileRead readImageFileBounded(const QString &path, qint64 maxBytes = ImageNormalizeLimits::kMaxFileBytes);

// The name a normalised picture is sent under: the given name with its last
// extension replaced by ".jpg" ("foto.PNG" is "foto.jpg", "a.b.png" "a.b.jpg",
// ".png" ".jpg", "imagem" "imagem.jpg"); a blank name gives blankName.
QString normalizedJpegFileName(const QString &name, const QString &blankName);

// Decodes, bounds and encodes the bytes (see the file comment). Never throws.
ImageNormalizeResult normalizeImageBytes(const QByteArray &bytes, const ImageNormalizeOptions &options = {});

// The same, on a worker thread when imageNormalizeOffThread says so, else here.
QCoro::Task<ImageNormalizeResult> normalizeImage(QByteArray bytes, ImageNormalizeOptions options = {});

}  // namespace qv
