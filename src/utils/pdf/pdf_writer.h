#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qv {

// The faces a document draws in, all written in WinAnsi (Windows-1252). The
// standard PDF faces (Courier, Helvetica) are not embedded: the reader
// supplies them. Open Sans Regular and Bold are TrueType files embedded in the
// document; they come from the system's font folder (Debian's fonts-open-sans)
// or, on Windows, from beside the program, and are never fetched.
enum class PdfFace { courier, courierBold, helvetica, helveticaBold, helveticaOblique, openSans, openSansBold };

enum class PdfAlign { left, center, right };

// Millimetres to points (1 mm = 72 / 25.4 pt) and back.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double mmToPt(double mm) { return mm * kPointsPerMm; }
constexpr double ptToMm(double pt) { return pt / kPointsPerMm; }

// An image placed in the document once; it may be drawn any number of times.
struct PdfImage {
    void *handle = nullptr;
    int width = 0;   // pixels
    int height = 0;  // pixels
};

// The one PDF writer of the program (over libharu). Coordinates are points
// from the top-left corner of the current page, y growing downwards; a text's
// `top` is the top of its line box (the face's ascent above the baseline).
// Text passes through the receipts' typographic sanitiser and is then written
// in WinAnsi; what that code page cannot hold is dropped.
class PdfWriter {
public:
    PdfWriter();
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    void setTitle(const QString &title);

    // The file an embedded face is read from; empty for a standard face.
    static QString embeddedFacePath(PdfFace face);
    // Loads the face now; throws UserFacingException when its file is
    // missing or unreadable (a standard face always loads).
    void requireFace(PdfFace face);

    // Starts a new page of that size (points); it becomes the current page.
    void addPage(QSizeF size);
    int pageCount() const { return m_pageCount; }
    QSizeF pageSize() const { return m_pageSize; }

    // The text as the document stores it: sanitised Windows-1252 bytes.
    static QByteArray toWinAnsi(const QString &text);

    double textWidth(const QString &text, PdfFace face, double size) const;
    // Distance from the top of the line box to the baseline, and from the
    // baseline to the bottom (both positive).
    double ascent(PdfFace face, double size) const;
    double descent(PdfFace face, double size) const;
    // ascent + descent.
    double lineHeight(PdfFace face, double size) const { return ascent(face, size) + descent(face, size); }

    // The text broken into lines no wider than `width`: words joined by one
    // blank while they fit, a word wider than the line cut where it must;
    // line breaks in the text are kept. An empty text gives one empty line.
    QStringList wrapText(const QString &text, PdfFace face, double size, double width) const;

    void drawText(double x, double top, const QString &text, PdfFace face, double size);
    // The gray level texts are drawn in from now on (0 black, the default).
    void setTextGray(double gray) {
        m_textGray = gray;
        m_textColor.reset();
    }
    // The colour texts are drawn in from now on, until setTextGray.
    void setTextColor(const QColor &color) { m_textColor = color; }
    // The text placed in the span [x, x + width] by the alignment (not cut).
    void drawTextAligned(double x, double top, double width, const QString &text, PdfFace face, double size,
                         PdfAlign align);

    // PNG bytes are placed as they are; any other format QImage reads (and a
    // PNG the writer refuses) is re-encoded as PNG first. None when the bytes
    // are no image.
    std::optional<PdfImage> loadImage(const QByteArray &bytes);
    void drawImage(const PdfImage &image, const QRectF &rect);
    // The largest rectangle of the image's proportions inside the box, centred.
    static QRectF fitCentered(QSizeF imageSize, const QRectF &box);
    // The image scaled to cover the box, centred, and cut to it.
    void drawImageCropped(const PdfImage &image, const QRectF &box);

    // A black QR code of the text filling the square (quiet zone not
    // included: keep white space around it). False when the text cannot be
    // encoded.
    bool drawQrCode(const QString &text, const QRectF &square);

    // Gray levels: 0 black, 1 white; a colour is drawn as RGB.
    void fillRect(const QRectF &rect, double gray);
    void fillRect(const QRectF &rect, const QColor &color);
    // A filled rectangle with rounded corners of the radius (at most half the
    // shorter side).
    void fillRoundedRect(const QRectF &rect, double radius, const QColor &color);
    void strokeRect(const QRectF &rect, double lineWidth, double gray);
    void strokeRect(const QRectF &rect, double lineWidth, const QColor &color);
    // A border with rounded corners of the radius.
    void strokeRoundedRect(const QRectF &rect, double radius, double lineWidth, double gray);
    void strokeRoundedRect(const QRectF &rect, double radius, double lineWidth, const QColor &color);
    void drawLine(QPointF from, QPointF to, double lineWidth, double gray);

    // The finished document. Throws UserFacingException when the writer
    // failed on the way.
    QByteArray save();

private:
    // The rectangle's outline as the current path (square corners at radius 0).
    void shapePath(const QRectF &rect, double radius);
    // Filled or stroked in the colour when given, else in the gray.
    void fillShape(const QRectF &rect, double radius, double gray, const std::optional<QColor> &color);
    void strokeShape(const QRectF &rect, double radius, double lineWidth, double gray,
                     const std::optional<QColor> &color);

    struct State;
    std::unique_ptr<State> m_state;
    int m_pageCount = 0;
    QSizeF m_pageSize;
    double m_textGray = 0;
    std::optional<QColor> m_textColor;
};

}  // namespace qv
