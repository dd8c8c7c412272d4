/*
 * Wraps, measures and draws stacks of text lines, each line with its own face, size, gap and
 * optional colour. Wrapping is a separate first step: the measuring functions and the drawing take
 * the lines as given and break none of them. Height and drawing advance by the same gap plus line
 * height, so the measured height is what the drawing takes up.
 */
#include "utils/pdf/pdf_text_stack.h"

#include <algorithm>

namespace qv {

QList<PdfStackLine> wrapPdfStack(const PdfWriter &writer, const QList<PdfStackLine> &lines, double width) {
    QList<PdfStackLine> out;
    for (const PdfStackLine &line : lines) {
        // An empty text still comes back as one empty piece, so a blank line keeps its height in
        // the stack.
        const QStringList pieces = writer.wrapText(line.text, line.face, line.size, width);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            PdfStackLine piece = line;
            piece.text = pieces[i];
            if (i > 0) {
                piece.gapBefore = 0.0;
            }
            out.append(piece);
        }
    }
    return out;
}

double pdfStackHeight(const PdfWriter &writer, const QList<PdfStackLine> &lines) {
    double height = 0;
    for (const PdfStackLine &line : lines) {
        height += line.gapBefore + writer.lineHeight(line.face, line.size);
    }
    return height;
}

double pdfStackWidth(const PdfWriter &writer, const QList<PdfStackLine> &lines) {
    double width = 0;
    for (const PdfStackLine &line : lines) {
        width = std::max(width, writer.textWidth(line.text, line.face, line.size));
    }
    return width;
}

void drawPdfStack(PdfWriter &writer, const QList<PdfStackLine> &lines, double x, double top, double width,
                  PdfAlign align) {
    double y = top;
    for (const PdfStackLine &line : lines) {
        y += line.gapBefore;
        if (line.color) {
            writer.setTextColor(*line.color);
        }
        writer.drawTextAligned(x, y, width, line.text, line.face, line.size, align);
        if (line.color) {
            writer.setTextGray(0);
        }
        y += writer.lineHeight(line.face, line.size);
    }
}

}  // namespace qv
