/*
 * Builds the ESC/POS bytes for the graphic parts of a receipt: the logo, the company header drawn
 * beside it, and the QR code. Images are drawn or decoded with Qt, reduced to one bit per dot by
 * escPosRasterImageBytes and handed to the caller's write callback. Finished logos and headers are
 * kept in one process-wide cache, whose mutex is held for lookups and inserts but not while
 * decoding or drawing. The logo and header functions report false when they have no image to
 * print, and in that case have written nothing.
 */
#include "utils/receipts/coupon_escpos_io.h"

#include "core/logging/logger.h"
#include "utils/images/packaged_assets.h"
#include "utils/images/qr_code_image.h"
#include "utils/preferences/company_preferences.h"
#include "utils/receipts/coupon_display_lines.h"
#include "utils/receipts/coupon_format.h"
#include "utils/receipts/coupon_shared.h"
#include "utils/receipts/coupon_text_sanitize.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <algorithm>

// The receipt font is packaged in the program (a static library's resources
// are registered by hand, outside any namespace).
static QString loadEscPosFontFamily() {
    Q_INIT_RESOURCE(escpos_fonts);
    QFile file(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    // Registration gives -1 when the data is not a usable font; the family name is then empty, and
    // QFont falls back to a default family.
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

namespace qv {

namespace {

// The packaged fallbacks, tried in this order by resolveEscPosLogoBytes.
const QString kEscPosAppIconAsset = QStringLiteral("api_online/quarvex_icone.png");
const QString kEscPosRecyclingIconAsset = QStringLiteral("reciclar_300x300.png");
// Glyphs of 21 pixels fill the 24-dot lines of the header image.
constexpr int kEscPosFontPixels = 21;
constexpr int kLogoCacheLimit = 16;

// Holds the replaceable asset source; while it is empty, loadLogoAsset reads the packaged
// resources. Swapping the loader needs no cache reset, as the caches are keyed by image bytes and
// not by asset name.
std::function<std::optional<QByteArray>(const QString &)> &logoAssetLoader() {
    static std::function<std::optional<QByteArray>(const QString &)> loader;
    return loader;
}

std::optional<QByteArray> loadLogoAsset(const QString &name) {
    try {
        std::optional<QByteArray> bytes;
        if (const auto &loader = logoAssetLoader()) {
            bytes = loader(name);
        } else {
            bytes = readPackagedResource(QStringLiteral(":/assets/") + name);
        }
        // Empty data is turned into "no asset", so callers have one condition to test. Exceptions
        // end the same way, which keeps a failing loader from stopping the receipt.
        if (bytes && bytes->isEmpty()) {
            bytes.reset();
        }
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

// Normalised logos and their rasters, per process, keyed by the source bytes:
// the same logo is decoded and resized once; a new logo is a new key.
struct LogoCache {
    // Guards the three maps below.
    QMutex mutex;
    // An empty optional is stored too: a logo that does not decode is remembered as such and not
    // tried again.
    QHash<QByteArray, std::optional<QByteArray>> normalized;
    QHash<QByteArray, QByteArray> rasters;
    // Keyed by paper format, header text and logo together, not by the logo alone.
    QHash<QByteArray, QByteArray> headers;
};

LogoCache &logoCache() {
    static LogoCache cache;
    return cache;
}

// The caller must hold the cache mutex. A full map is emptied rather than trimmed: with 16 entries
// stored, the next insert leaves just the new one.
template <typename Map, typename Value>
void remember(Map &map, const QByteArray &key, Value value) {
    if (map.size() >= kLogoCacheLimit) {
        map.clear();
    }
    map.insert(key, std::move(value));
}

std::optional<QImage> decodeLogoBox(const QByteArray &bytes) {
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes) || image.isNull()) {
        return std::nullopt;
    }
    // The aspect ratio is ignored, so a logo that is not square is stretched to the box. The
    // header layout relies on this fixed size.
    return image.scaled(kEscPosLogoBox, kEscPosLogoBox, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

const QString &escPosFontFamily() {
    static const QString family = loadEscPosFontFamily();
    return family;
}

}  // namespace

QString escPosFontFamilyName() { return escPosFontFamily(); }

// Every format other than mm58 gets the default width.
int escPosPaperDots(CouponFormat format) { return format == CouponFormat::mm58 ? kEscPosDotsMm58 : kEscPosDotsDefault; }

void setEscPosLogoAssetLoader(std::function<std::optional<QByteArray>(const QString &asset)> loader) {
    logoAssetLoader() = std::move(loader);
}

QByteArray escPosRasterImageBytes(const QImage &image, int justification, bool lineFeed) {
    // Flatten onto white first: a transparent pixel is paper, not ink.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    const QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);
    const int width = gray.width();
    const int height = gray.height();
    // Eight dots go into a byte and a partial byte is rounded up: 100 pixels need 13 bytes, and
    // the last 4 bits stay blank.
    const int rowBytes = (width + 7) / 8;

    QByteArray out;
    out.reserve(8 + rowBytes * height + 4);
    // The alignment remains in force after the image. A caller that passes something other than 0
    // has to set it back, as appendEscPosQrPayload does.
    out.append('\x1B').append('a').append(static_cast<char>(justification));
    out.append('\x1D').append('v').append('0').append('\0');
    // Width in bytes, then height in dots, each with the low byte first: a height of 300 is sent
    // as 2C 01.
    out.append(static_cast<char>(rowBytes & 0xFF)).append(static_cast<char>((rowBytes >> 8) & 0xFF));
    out.append(static_cast<char>(height & 0xFF)).append(static_cast<char>((height >> 8) & 0xFF));
    for (int y = 0; y < height; ++y) {
        const uchar *line = gray.constScanLine(y);
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            // The cut lies above middle grey, so the half-tones that smooth scaling leaves at dark
            // edges still print, while light greys such as 200 stay paper.
            if (line[x] < 170) {
                // The leftmost dot is the highest bit: x = 10 sets 0x20 in byte 1.
                row[x / 8] = static_cast<char>(static_cast<uchar>(row[x / 8]) | (0x80 >> (x % 8)));
            }
        }
        out.append(row);
    }
    if (lineFeed) {
        out.append('\n');
    }
    return out;
}

void appendEscPosRasterImage(const EscPosWriteBytes &writeBytes, const QImage &image, int justification,
                             bool lineFeed) {
    writeBytes(escPosRasterImageBytes(image, justification, lineFeed));
}

// Returns the logo as a PNG of the box size. The lock is released while decoding, so two threads
// may do the same work at once; the later insert then replaces an equal result.
std::optional<QByteArray> normalizeLogoToEscPosBox(const QByteArray &bytes) {
    LogoCache &cache = logoCache();
    {
        QMutexLocker lock(&cache.mutex);
        if (const auto found = cache.normalized.constFind(bytes); found != cache.normalized.cend()) {
            return *found;
        }
    }
    std::optional<QByteArray> result;
    if (const std::optional<QImage> box = decodeLogoBox(bytes)) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (box->save(&buffer, "PNG")) {
            result = png;
        }
    }
    QMutexLocker lock(&cache.mutex);
    remember(cache.normalized, bytes, result);
    return result;
}

// The sources are tried in order: the receipt's bytes, its file, the company's logo, the packaged
// icons. The first one to yield data decides, so bytes that do not decode give no logo rather than
// a step to the next source. The receipt is taken by value because the coroutine still needs it
// after it suspends.
QCoro::Task<std::optional<QByteArray>> resolveEscPosLogoBytes(CouponData data) {
    if (data.logoBytes && !data.logoBytes->isEmpty()) {
        co_return normalizeLogoToEscPosBox(*data.logoBytes);
    }
    const QString path = data.logoPath.value_or(QString()).trimmed();
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            // readAll() can return part of a file without any other sign of failure, so the error
            // state is checked before the bytes are used.
            if (file.error() == QFileDevice::NoError) {
                co_return normalizeLogoToEscPosBox(bytes);
            }
        }
    }
    std::optional<QByteArray> company;
    // Failing to read the preferences is logged and otherwise treated like having no company logo.
    try {
        company = co_await CompanyPreferences::getLogoBytes();
    } catch (...) {
        debugPrint(QStringLiteral("ESC/POS: logo da empresa indisponivel: ") +
                   describeException(std::current_exception()));
    }
    if (company && !company->isEmpty()) {
        co_return normalizeLogoToEscPosBox(*company);
    }
    std::optional<QByteArray> asset = loadLogoAsset(kEscPosAppIconAsset);
    if (!asset) {
        asset = loadLogoAsset(kEscPosRecyclingIconAsset);
    }
    if (!asset) {
        co_return std::nullopt;
    }
    co_return normalizeLogoToEscPosBox(*asset);
}

bool appendEscPosLogo(const EscPosWriteBytes &writeBytes, const QByteArray &bytes) {
    LogoCache &cache = logoCache();
    QByteArray raster;
    {
        QMutexLocker lock(&cache.mutex);
        raster = cache.rasters.value(bytes);
    }
    // An empty raster means "not cached": a finished one starts with its command bytes and so is
    // never empty.
    if (raster.isEmpty()) {
        const std::optional<QImage> box = decodeLogoBox(bytes);
        if (!box) {
            return false;
        }
        raster = escPosRasterImageBytes(*box, 0, true);
        QMutexLocker lock(&cache.mutex);
        remember(cache.rasters, bytes, raster);
    }
    writeBytes(raster);
    return true;
}

namespace {

QFont escPosHeaderFont() {
    QFont font(escPosFontFamily());
    // The size is in pixels, not points, so the glyphs fit the header lines whatever the
    // resolution of the device.
    font.setPixelSize(kEscPosFontPixels);
    // Smoothed edges would turn ragged when the raster is cut to black and white. Without font
    // merging, no glyphs are borrowed from other fonts.
    font.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::NoAntialias | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

void drawEscPosBitmapText(QImage &canvas, const QString &text, int rightEdge, int top) {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(escPosHeaderFont());
    painter.setPen(Qt::black);
    // The box reaches far to the left: the line keeps its right edge whatever
    // its width (the header wraps its lines before they get here).
    const int reach = 4 * std::max(canvas.width(), rightEdge);
    painter.drawText(QRect(rightEdge - reach, top, reach, kEscPosHeaderLineHeight),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

int escPosBitmapTextWidth(const QString &text) {
    // Measuring against an image of the canvas's format ties the metrics to the resolution the
    // text is drawn at, not to that of a screen.
    static const QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(escPosHeaderFont(), &device);
    // Right-aligned, the ink starts where the advance does, or before it when
    // the first glyph reaches back past its origin.
    const int advance = metrics.horizontalAdvance(text);
    const QRect ink = metrics.boundingRect(text);
    // With an advance of 100 and ink starting at -2 the width is 102; ink starting to the right of
    // the origin leaves it at 100.
    return advance - std::min(0, ink.left());
}

QList<EscPosHeaderRow> escPosCompanyHeaderRows(const QStringList &lines, CouponFormat format) {
    // The width left for text once the right margin, the logo and the gap between them are taken
    // off the paper.
    const int column = escPosPaperDots(format) - kEscPosHeaderRightMargin - kEscPosLogoBox - kEscPosHeaderTextGap;
    QList<EscPosHeaderRow> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first line is the bold one, and every row it wraps into stays bold.
        const bool bold = i == 0;
        // The bold rows are drawn a second time one dot to the left.
        const int room = bold ? column - 1 : column;
        // The text is sanitized before it is measured, so rows are broken by what is really drawn.
        // A line left empty by this still takes one blank row.
        const QStringList pieces = wrapCouponTextToWidth(coupon_text::sanitize(lines[i]), room, [](const QString &row) {
            return static_cast<double>(escPosBitmapTextWidth(row));
        });
        for (const QString &piece : pieces) {
            rows.append(EscPosHeaderRow{piece, bold});
        }
    }
    return rows;
}

QImage escPosCompanyHeaderImage(const QByteArray &logoBytes, const QStringList &lines, CouponFormat format) {
    const std::optional<QImage> logo = decodeLogoBox(logoBytes);
    if (!logo || lines.isEmpty()) {
        return QImage();
    }
    const int paper = escPosPaperDots(format);
    const QList<EscPosHeaderRow> rows = escPosCompanyHeaderRows(lines, format);
    const int textHeight = kEscPosHeaderLineHeight * static_cast<int>(rows.size());
    const int content = std::max(textHeight, kEscPosLogoBox);
    // The canvas is two dots taller than its content. Logo and text both end at the bottom edge,
    // so the two spare rows stay white above the taller of them.
    QImage canvas(paper, content + 2, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // This painter has to end before the text is drawn, since drawEscPosBitmapText opens its
        // own on the same image and Qt allows one active painter per image.
        QPainter painter(&canvas);
        painter.drawImage(0, content + 2 - kEscPosLogoBox, *logo);
    }
    int top = content + 2 - textHeight;
    for (const EscPosHeaderRow &row : rows) {
        drawEscPosBitmapText(canvas, row.text, paper - kEscPosHeaderRightMargin, top);
        if (row.bold) {
            drawEscPosBitmapText(canvas, row.text, paper - kEscPosHeaderRightMargin - 1, top);
        }
        top += kEscPosHeaderLineHeight;
    }
    return canvas;
}

// Gives false, with nothing written, when there is no usable logo or no line of text. The
// arguments are taken by value so that they outlive the suspension at the logo lookup.
QCoro::Task<bool> appendEscPosCompanyHeaderBlock(CouponData data, CouponFormat format, EscPosWriteBytes writeBytes) {
    const std::optional<QByteArray> logo = co_await resolveEscPosLogoBytes(data);
    if (!logo || logo->isEmpty()) {
        co_return false;
    }
    QStringList lines;
    // The name goes first because the first line is printed bold; without a name, the first header
    // line takes that place.
    const QString name = data.companyName.trimmed();
    if (!name.isEmpty()) {
        lines.append(name);
    }
    for (const QString &line : std::as_const(data.headerLines)) {
        if (!line.trimmed().isEmpty()) {
            lines.append(line.trimmed());
        }
    }
    // The drawn header is kept by its logo, lines and paper: the same company
    // prints the same image without drawing it again.
    QByteArray key = couponFormatName(format).toLatin1();
    // The zero bytes keep the parts of the key apart. The logo goes last because its binary data
    // may hold zero bytes of its own.
    key.append('\0').append(lines.join(u'\n').toUtf8()).append('\0').append(*logo);
    LogoCache &cache = logoCache();
    QByteArray raster;
    {
        QMutexLocker lock(&cache.mutex);
        raster = cache.headers.value(key);
    }
    if (raster.isEmpty()) {
        const QImage image = escPosCompanyHeaderImage(*logo, lines, format);
        // A failed drawing is not cached, so the next receipt tries again.
        if (image.isNull()) {
            co_return false;
        }
        raster = escPosRasterImageBytes(image, 0, true);
        QMutexLocker lock(&cache.mutex);
        remember(cache.headers, key, raster);
    }
    writeBytes(raster);
    co_return true;
}

void appendEscPosNativeQr(const EscPosWriteBytes &writeBytes, const QString &text, int moduleSize) {
    const QByteArray data = text.toUtf8();
    // The length sent counts the three command bytes that precede the text as well: 300 bytes of
    // text give 303, sent as 47 and 1.
    const int stored = static_cast<int>(data.size()) + 3;
    const char size = static_cast<char>(std::clamp(moduleSize, 3, 16));
    QByteArray out;
    out.reserve(40 + data.size());
    out.append("\x1B\x61\x01", 3);
    // The lengths are written out because the sequences contain zero bytes, where a plain C string
    // would end.
    out.append("\x1D\x28\x6B\x04\x00\x31\x41\x32\x00", 9);
    out.append("\x1D\x28\x6B\x03\x00\x31\x45\x31", 8);
    out.append("\x1D\x28\x6B\x03\x00\x31\x43", 7).append(size);
    out.append("\x1D\x28\x6B", 3)
        .append(static_cast<char>(stored % 256))
        .append(static_cast<char>((stored / 256) % 256))
        .append("\x31\x50\x30", 3)
        .append(data);
    // Printing comes last, as it uses the settings and data stored by the commands before it; the
    // alignment then goes back to 0.
    out.append("\x1D\x28\x6B\x03\x00\x31\x51\x30", 8);
    out.append("\x1B\x61\x00", 3);
    writeBytes(out);
}

// Gives a null image when the text cannot be encoded. The module size is held to 2 to 5 dots, a
// narrower range than in appendEscPosNativeQr.
QImage buildQrRasterImage(const QString &text, int moduleSize) {
    const std::optional<QrMatrix> matrix = encodeQrText(text, QrErrorLevel::low);
    if (!matrix) {
        return QImage();
    }
    return qrMatrixImage(*matrix, std::clamp(moduleSize, 2, 5), 0);
}

// Sends the code as an image, so the printer needs no QR commands of its own. Blank text writes
// nothing.
void appendEscPosQrPayload(const EscPosWriteBytes &writeBytes, const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    const QImage image = buildQrRasterImage(trimmed, kEscPosRasterQrModule);
    if (image.isNull()) {
        // The log gets the length of the text, not its content.
        debugPrint(QStringLiteral("ESC/POS QR raster falhou (") + QString::number(trimmed.size()) +
                   QStringLiteral(" chars): ") + QStringLiteral("dados longos demais para um QR"));
        QByteArray fallback("\x1B\x61\x01", 3);
        // The message has no accents, so its UTF-8 bytes are plain ASCII and do not depend on the
        // printer's code page. It takes the place of the code, so the gap is explained on paper.
        fallback.append(QStringLiteral("QR indisponivel (dados longos)\n").toUtf8());
        fallback.append("\x1B\x61\x00", 3);
        writeBytes(fallback);
        return;
    }
    appendEscPosRasterImage(writeBytes, image, 1, true);
    // Back to left alignment, or the text after the code would come out centred.
    writeBytes(QByteArray("\x1B\x61\x00", 3));
}

}  // namespace qv
